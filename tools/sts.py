#!/usr/bin/env python3
"""Solved positions and points on a positional test suite in EPD (such as STS 1-15): each position
is searched for a fixed time; it is solved when the move played is the suite's best, and the move
earns the points the suite gives it.

    python3 tools/sts.py SUITE.epd ENGINE [ENGINE ...] [--movetime MS] [--workers N] [--hash MB]

A position's points come from its `c9` (the moves in coordinate notation) and `c8` (their points)
operations, as STS writes them; a line without them scores its `bm` moves (given in coordinate
notation) at 10 points each. An engine argument may carry options to set after the handshake,
separated by commas, as in tools/uci_timing.py:

    python3 tools/sts.py STS1-STS15_LAN_v3.epd build/play/kestrelhaven /usr/games/toga2 --workers 4

Every engine gets the same positions, time and table size, one thread, its book off. The suite
is not part of the repository. Figures, not a verdict: a loaded machine gives fewer points.
"""
import argparse
import os
import re
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_timing import Engine  # noqa: E402  the one UCI client of the tools


def operation(text, name):
    match = re.search(r'\b' + name + r'\s+"([^"]*)"', text)
    return match.group(1) if match else None


def parse_line(line):
    """(fen, id, {move: points}) of one EPD line, or None for a line that is not a position."""
    fields = line.split()
    if len(fields) < 5:
        return None
    fen = " ".join(fields[:4])
    rest = " ".join(fields[4:])
    # An EPD may carry the move counters; they are not operations.
    if re.match(r"\d+ \d+\b", rest):
        fen += " " + " ".join(rest.split()[:2])
        rest = " ".join(rest.split()[2:])
    else:
        fen += " 0 1"
    moves, points = operation(rest, "c9"), operation(rest, "c8")
    if moves and points:
        table = dict(zip(moves.split(), (int(p) for p in points.split())))
    else:
        best = re.search(r"\bbm\s+([^;]*);", rest)
        table = {m: 10 for m in best.group(1).split()} if best else {}
    if not table:
        return None
    return fen, operation(rest, "id") or "", table


def theme(identity):
    """The suite's part, 'STS(v1.0) Undermine.001' -> 'STS(v1.0) Undermine'."""
    return identity.rsplit(".", 1)[0] if "." in identity else identity


def run_engine(engine_line, positions, movetime, workers, hash_mb):
    results = [(0, False)] * len(positions)
    next_index = [0]
    lock = threading.Lock()

    def work():
        engine = Engine(engine_line + f",Threads=1,Hash={hash_mb}")
        try:
            while True:
                with lock:
                    index = next_index[0]
                    next_index[0] += 1
                if index >= len(positions):
                    return
                fen, _, table = positions[index]
                engine.send("ucinewgame")
                engine.send("position fen " + fen)
                engine.send(f"go movetime {movetime}")
                move = engine.until("bestmove")[-1].split()[1]
                results[index] = (table.get(move, 0), table.get(move, 0) == max(table.values()))
        finally:
            engine.quit()

    threads = [threading.Thread(target=work) for _ in range(workers)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("suite")
    parser.add_argument("engines", nargs="+")
    parser.add_argument("--movetime", type=int, default=200, help="milliseconds a position (200)")
    parser.add_argument("--workers", type=int, default=1, help="positions searched at once (1)")
    parser.add_argument("--hash", type=int, default=16, help="table size in MB (16)")
    args = parser.parse_args()
    with open(args.suite) as suite:
        positions = [p for p in (parse_line(line) for line in suite) if p]
    most = sum(max(table.values()) for _, _, table in positions)
    themes = sorted({theme(identity) for _, identity, _ in positions}, key=lambda t: [
        int(n) if n.isdigit() else n for n in re.split(r"(\d+)", t)])
    totals = []
    for engine_line in args.engines:
        points = run_engine(engine_line, positions, args.movetime, args.workers, args.hash)
        totals.append(points)
        print(f"{engine_line}: {sum(s for _, s in points)} of {len(positions)} solved, "
              f"{sum(p for p, _ in points)} of {most} points at {args.movetime} ms", flush=True)
    print()
    width = max(len(t) for t in themes)
    # Each engine's column: solved/points.
    print(" " * width + "".join(f"  {os.path.basename(e.split(',')[0])[:14]:>14}" for e in args.engines))
    for part in themes + ["total"]:
        row = []
        for points in totals:
            mine = [r for r, (_, identity, _) in zip(points, positions) if part in ("total", theme(identity))]
            row.append(f"{sum(s for _, s in mine)}/{sum(p for p, _ in mine)}")
        print(f"{part:<{width}}" + "".join(f"  {r:>14}" for r in row))


if __name__ == "__main__":
    main()
