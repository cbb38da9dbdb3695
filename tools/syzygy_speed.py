#!/usr/bin/env python3
"""Nodes per second of the strong searcher with Syzygy probing on and off, side by side.

For each position of an EPD file (the first four fields are the FEN; the engine's clock and
the machine are shared, so the two settings take turns position by position), one search of
`go movetime MS` with SyzygyPath set to the folder and one without; prints each position's two
figures and the totals (nodes, time, nps, table hits). Figures, not a verdict:

    python3 tools/syzygy_speed.py build/play/kestrelhaven ../shared/data/syzygy positions.epd [MS]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_timing import Engine  # noqa: E402  the one UCI client of the tools


def start(command, tables):
    settings = ["Hash=16"] + (["SyzygyPath=" + os.path.abspath(tables)] if tables else [])
    return Engine(",".join([command] + settings))


def search(engine, fen, ms):
    """The last depth line's nodes, time and table hits of a search of `ms` milliseconds."""
    engine.send("ucinewgame")
    engine.send("position fen " + fen)
    engine.send("go movetime %d" % ms)
    last = {}
    for line in engine.until("bestmove"):
        words = line.split()
        if words[:2] == ["info", "depth"] and "nodes" in words:
            last = {k: int(words[words.index(k) + 1]) for k in ("nodes", "time", "tbhits") if k in words}
    return last


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    engine, tables, epd = sys.argv[1:4]
    ms = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
    fens = [" ".join(l.split()[:4]) + " 0 1" for l in open(epd) if l.strip()]
    on, off = start(engine, tables), start(engine, None)
    totals = {"on": [0, 0, 0], "off": [0, 0, 0]}
    for i, fen in enumerate(fens):
        seen = {}
        for name, e in (("on", on), ("off", off)) if i % 2 == 0 else (("off", off), ("on", on)):
            r = seen[name] = search(e, fen, ms)
            t = totals[name]
            t[0] += r.get("nodes", 0)
            t[1] += r.get("time", 0)
            t[2] += r.get("tbhits", 0)
        nps = {k: v.get("nodes", 0) * 1000 // max(v.get("time", 0), 1) for k, v in seen.items()}
        print("%3d %s: on %d nps (%d hits), off %d nps" % (i + 1, fen, nps["on"], seen["on"].get("tbhits", 0),
                                                        nps["off"]), flush=True)
    for name in ("on", "off"):
        nodes, time, hits = totals[name]
        print("probing %-3s: %d nodes in %d ms, %d nps, %d table hits" % (name, nodes, time, nodes * 1000 // max(time, 1), hits))
    on.quit()
    off.quit()


if __name__ == "__main__":
    main()
