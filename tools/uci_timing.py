#!/usr/bin/env python3
"""How promptly a UCI engine answers: movetime, stop, isready during a search, and small clocks.

Prints one line per measurement, in milliseconds from the command's line leaving this script to
the answer's line arriving. Figures, not a verdict; run it beside another engine for reference:

    python3 tools/uci_timing.py build/play/kestrelhaven /usr/games/stockfish
    python3 tools/uci_timing.py build/play/kestrelhaven,SearchMode=classic,"Move Overhead=0"

An engine argument may carry options to set after the handshake, separated by commas.

Each engine runs in a scratch folder of its own with its book switched off (OwnBook false, where
it has the option), from a middlegame position, several times per figure (median and maximum).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

POSITION = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
REPEATS = 5


class Engine:
    def __init__(self, engine_line):
        command, *settings = engine_line.split(",")
        self.folder = tempfile.mkdtemp(prefix="kh-timing-")
        self.proc = subprocess.Popen([os.path.abspath(command)], cwd=self.folder, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.options = [l for l in self.until("uciok") if l.startswith("option name")]
        self.name = command
        if any(l.startswith("option name OwnBook ") for l in self.options):
            self.send("setoption name OwnBook value false")
        for setting in settings:
            name, _, value = setting.partition("=")
            self.send(f"setoption name {name} value {value}")
        self.send("isready")
        self.until("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the engine ended its output while we waited for " + prefix)
            lines.append(line.strip())
            if line.startswith(prefix):
                return lines

    def timed(self, line, prefix, before=None):
        """Milliseconds from sending `line` until a line starting with `prefix` arrives."""
        if before:
            before()
        start = time.monotonic()
        self.send(line)
        self.until(prefix)
        return (time.monotonic() - start) * 1000

    def quit(self):
        self.send("quit")
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def figures(engine):
    rows = []

    def measure(label, run):
        values = [run() for _ in range(REPEATS)]
        rows.append((label, statistics.median(values), max(values)))

    engine.send(POSITION)
    for ms in (100, 500, 1000):
        measure(f"go movetime {ms}", lambda ms=ms: engine.timed(f"go movetime {ms}", "bestmove"))
    for clock in ("wtime 30 btime 30", "wtime 30 btime 30 winc 0 binc 0", "wtime 2000 btime 2000",
                  "wtime 10000 btime 10000 winc 100 binc 100", "wtime 1000 btime 1000 movestogo 1"):
        measure(f"go {clock}", lambda clock=clock: engine.timed(f"go {clock}", "bestmove"))

    def start_infinite():
        engine.send("go infinite")
        time.sleep(0.3)

    def isready_during_search():
        value = engine.timed("isready", "readyok", before=start_infinite)
        engine.send("stop")
        engine.until("bestmove")
        return value

    measure("isready during go infinite", isready_during_search)
    measure("stop after 0.3 s of go infinite", lambda: engine.timed("stop", "bestmove", before=start_infinite))
    return rows


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    results = []
    for command in sys.argv[1:]:
        engine = Engine(command)
        results.append((command, figures(engine)))
        engine.quit()
    width = max(len(label) for label, _, _ in results[0][1])
    print(f"{'ms: median / max of ' + str(REPEATS):<{width}}  " + "  ".join(f"{c[-24:]:>24}" for c, _ in results))
    for i, (label, _, _) in enumerate(results[0][1]):
        cells = "  ".join(f"{r[i][1]:>11.1f} / {r[i][2]:>10.1f}" for _, r in results)
        print(f"{label:<{width}}  {cells}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
