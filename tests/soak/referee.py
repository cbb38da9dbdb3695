#!/usr/bin/env python3
"""Self-play soak: two engines play each other through the xboard protocol, and a third
instance at its console prompt keeps the score sheet and judges every move.

The judge is the engine's own console: a move it answers with "Illegal Move" or with the check
warning is illegal, its result lines say when a game is over, and "legalgen" lists the legal
moves for the random opening plies that vary the games. The players must print a proper result
line for every game that ends on the board, and must never crash, hang or say anything that
shows they disagree about the position.

Usage: referee.py ENGINE PLAY_DIR [--games N] [--max-plies N] [--seed N] [--long-game]
"""
import argparse
import os
import queue
import random
import re
import subprocess
import sys
import threading

MOVE_TIMEOUT = 60.0  # seconds any single answer may take; fixed shallow depths need far less
RESULT_RE = re.compile(r"(1-0|0-1|1/2-1/2) \{[^}]*\}")
COORD_RE = re.compile(r"^[a-h][1-8][a-h][1-8][nbrq]?$")


class EngineError(Exception):
    pass


class Engine:
    """One engine process with a reader thread, so every read can time out."""

    def __init__(self, binary, cwd, name):
        self.name = name
        self.proc = subprocess.Popen([binary], cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.lines = queue.Queue()
        self.log = []
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, text):
        self.log.append("> " + text)
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError) as e:
            raise EngineError(f"{self.name}: cannot write ({e}); exit status {self.proc.poll()}")

    def line(self, timeout=MOVE_TIMEOUT):
        try:
            got = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise EngineError(f"{self.name}: no answer within {timeout} s (hang)")
        if got is None:
            raise EngineError(f"{self.name}: output ended; exit status {self.proc.wait()}")
        self.log.append("< " + got)
        if "Assertion" in got or "runtime error" in got or "Sanitizer" in got:
            raise EngineError(f"{self.name}: {got}")
        return got

    def until(self, predicate, timeout=MOVE_TIMEOUT):
        """Lines up to and including the first one the predicate accepts."""
        seen = []
        while True:
            got = self.line(timeout)
            seen.append(got)
            if predicate(got):
                return seen

    def close(self, command):
        try:
            self.send(command)
            self.proc.stdin.close()
        except (EngineError, OSError):
            pass
        try:
            status = self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise EngineError(f"{self.name}: did not end after {command}")
        return status

    def tail(self, n=30):
        return "\n".join(self.log[-n:])


class Player(Engine):
    """An engine under the protocol. "protover 2" doubles as a ping: its feature lines end with
    "feature done=1" and a flush, so everything printed before it has arrived by then."""

    def __init__(self, binary, cwd, name):
        super().__init__(binary, cwd, name)
        self.send("xboard")
        self.sync()

    def sync(self):
        """Everything the engine printed before now, without the ping's answer."""
        self.send("protover 2")
        return [l for l in self.until(lambda l: l == "feature done=1") if not l.startswith("feature ")]

    def move(self):
        """The engine's next move, and the lines before it."""
        seen = self.until(lambda l: l.startswith("move ") or l.startswith("Error") or l == "(no legal moves)")
        last = seen[-1]
        if not last.startswith("move "):
            raise EngineError(f"{self.name}: expected a move, got {last!r}")
        return last[5:].strip(), seen


class Judge(Engine):
    """The engine at its console prompt: the referee's score sheet."""

    def __init__(self, binary, cwd):
        super().__init__(binary, cwd, "judge")
        self.query("new")

    def query(self, command):
        """The output of a command, up to the key line that follows it."""
        self.send(command)
        self.send("zobrist")
        seen = self.until(lambda l: "Zobrist key:" in l)
        return seen

    def play(self, move):
        """(legal, result or None) for a move by the side to move."""
        seen = self.query(move)
        text = "\n".join(seen)
        if "Illegal Move" in text or "would leave your king in check" in text:
            return False, None
        found = RESULT_RE.search(text)
        return True, found.group(0) if found else None

    def legal_moves(self):
        seen = self.query("legalgen")
        for i, l in enumerate(seen):
            if "Possible Moves:" in l:
                return seen[i + 1].split()
        raise EngineError("judge: no move list")


def play_game(number, players, judge, rng, max_plies, depth):
    """Plays one game; returns a short description of how it ended."""
    judge.query("new")
    for p in players:
        p.send("new")
        p.send("force")
        p.send(f"sd {depth}")
    # Random legal opening plies vary the games beyond what the book does.
    plies = 0
    for _ in range(rng.randrange(0, 5)):
        moves = judge.legal_moves()
        if not moves:
            break
        m = rng.choice(moves)
        legal, result = judge.play(m)
        if not legal or result:
            raise EngineError(f"judge refused its own listed move {m} ({result})")
        for p in players:
            p.send(m)
        plies += 1
    for p in players:
        for l in p.sync():
            if l.startswith("Error") or RESULT_RE.search(l):
                raise EngineError(f"{p.name}: {l!r} during the opening plies")
    # players[0] plays the side to move now.
    mover, other = players[plies % 2], players[(plies + 1) % 2]
    mover.send("time 100000")
    mover.send("otim 100000")
    mover.send("go")
    started_other = False
    while True:
        m, before = mover.move()
        for l in before:
            if l.startswith("Error") or RESULT_RE.search(l):
                raise EngineError(f"{mover.name}: {l!r} before its move")
        if not COORD_RE.match(m):
            raise EngineError(f"{mover.name}: malformed move {m!r}")
        legal, result = judge.play(m)
        if not legal:
            raise EngineError(f"{mover.name}: illegal move {m} at ply {plies + 1}")
        plies += 1
        if result:
            # The mover announces the end right after its move, the other side on receiving it.
            other.send(m)
            for p in (mover, other):
                said = [l for l in p.sync() if RESULT_RE.search(l)]
                if said != [result]:
                    raise EngineError(f"{p.name}: result lines {said}, the judge says {result!r}")
            return f"{result} after {plies} plies"
        for l in mover.sync():
            if l.startswith("Error") or RESULT_RE.search(l):
                raise EngineError(f"{mover.name}: {l!r} after its move")
        if plies >= max_plies:
            for p in players:
                p.send("force")
                p.sync()
            return f"adjudicated draw after {plies} plies"
        other.send("time 100000")
        other.send("otim 100000")
        other.send(m)
        if not started_other:
            other.send("go")
            started_other = True
        mover, other = other, mover


def run_soak(args):
    rng = random.Random(args.seed)
    players = [Player(args.engine, args.play_dir, "white-first"), Player(args.engine, args.play_dir, "black-first")]
    judge = Judge(args.engine, args.play_dir)
    outcomes = {}
    try:
        for g in range(args.games):
            depth = 2 if g % 2 == 0 else 3
            how = play_game(g, players if g % 2 == 0 else players[::-1], judge, rng, args.max_plies, depth)
            key = how.split(" after")[0]
            outcomes[key] = outcomes.get(key, 0) + 1
            if args.verbose:
                print(f"game {g + 1}: {how}", flush=True)
        for p in players:
            status = p.close("quit")
            if status != 0:
                raise EngineError(f"{p.name}: quit gave exit status {status}")
        status = judge.close("exit")
        if status != 0:
            raise EngineError(f"judge: exit gave exit status {status}")
    except EngineError as e:
        print(f"FAIL in game {g + 1}: {e}", file=sys.stderr)
        for p in players + [judge]:
            print(f"--- {p.name}\n{p.tail()}", file=sys.stderr)
            p.proc.kill()
        return 1
    print(f"{args.games} games: " + ", ".join(f"{v} {k}" for k, v in sorted(outcomes.items())))
    return 0


def long_game_moves(engine, play_dir, target):
    """A deterministic game of `target` half-moves that neither repeats a position nor runs into
    the fifty-move rule: at each ply the first listed legal move that reaches a new position,
    with pieces moving while the count allows and pawns or captures before it runs out."""
    judge = Judge(engine, play_dir)
    seen_keys = set()
    moves = []
    fifty = 0

    def key():
        out = judge.query("off")
        return next(l for l in out if "Zobrist key:" in l).split(":")[1].strip()

    seen_keys.add(key())
    while len(moves) < target:
        listed = judge.legal_moves()
        # Pieces first while the count is low, then pawns (their moves reset it).
        board_text = judge.query("d")
        pawn_from, occupied = set(), set()
        rows = [l for l in board_text if re.match(r"^\s*[1-8]  ", l.replace("\t", " "))]
        for row in rows:
            cells = row.split()
            rank = cells[0]
            for f, c in enumerate(cells[1:9]):
                if c in "Pp":
                    pawn_from.add("abcdefgh"[f] + rank)
                if c != ".":
                    occupied.add("abcdefgh"[f] + rank)
        pieces = [m for m in listed if m[:2] not in pawn_from]
        pawns = [m for m in listed if m[:2] in pawn_from]
        order = (pieces + pawns) if fifty < 80 else (pawns + pieces)
        for m in order:
            legal, result = judge.play(m)
            if not legal:
                raise EngineError(f"judge refused its own listed move {m}")
            if result and len(moves) + 1 < target:
                # The game ended early: start over and avoid this move here.
                judge.close("exit")
                judge = Judge(engine, play_dir)
                for old in moves:
                    judge.play(old)
                continue
            if result:
                moves.append(m)
                judge.close("exit")
                return moves, result
            k = key()
            if k in seen_keys:
                judge.query("undo")
                continue
            seen_keys.add(k)
            moves.append(m)
            fifty = 0 if m[:2] in pawn_from or m[2:4] in occupied else fifty + 1
            break
        else:
            raise EngineError(f"no move leads on after {len(moves)} plies")
    judge.close("exit")
    return moves, None


def run_long_game(args):
    """Feeds a game longer than the history through the protocol in force mode: the history
    ends it as a draw by game length exactly when it is full, and the driver goes on with a
    new game afterwards."""
    target = 800
    try:
        moves, result = long_game_moves(args.engine, args.play_dir, target)
        if len(moves) != target or result != "1/2-1/2 {Draw by game length}":
            raise EngineError(f"the console ended the {len(moves)}-ply game with {result!r}")
        p = Player(args.engine, args.play_dir, "long")
        p.send("new")
        p.send("force")
        for i, m in enumerate(moves):
            p.send(m)
            if i % 100 == 99 or i == target - 1:
                said = [l for l in p.sync() if l.startswith("Error") or RESULT_RE.search(l)]
                want = ["1/2-1/2 {Draw by game length}"] if i == target - 1 else []
                if said != want:
                    raise EngineError(f"after {i + 1} half-moves the driver said {said}, expected {want}")
        # Half-moves 801 on: the ended game was replaced by a new one.
        for m in ("e2e4", "e7e5", "g1f3"):
            p.send(m)
        said = [l for l in p.sync() if l.startswith("Error") or RESULT_RE.search(l)]
        if said:
            raise EngineError(f"the new game after the full history answered {said}")
        p.send("go")
        m, _ = p.move()
        if not COORD_RE.match(m):
            raise EngineError(f"no move after the long game: {m!r}")
        if p.close("quit") != 0:
            raise EngineError("quit gave a non-zero status")
    except EngineError as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    print(f"long game: {target} half-moves, then a new game")
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine")
    ap.add_argument("play_dir")
    ap.add_argument("--games", type=int, default=200)
    ap.add_argument("--max-plies", type=int, default=300)
    ap.add_argument("--seed", type=int, default=20110707)
    ap.add_argument("--long-game", action="store_true")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    args.engine = os.path.abspath(args.engine)
    return run_long_game(args) if args.long_game else run_soak(args)


if __name__ == "__main__":
    sys.exit(main())
