#!/usr/bin/env python3
"""SPSA tuning of the strong search's constants with fastchess playing the games.

Each iteration perturbs every constant at once by +c or -c (a random sign per constant), plays
game pairs between the two perturbed engines (the same tuning build, `-DKH_TUNING=ON`, given
the values as UCI options) from random openings, and moves every constant by the result toward
the side that scored. The schedule is the one OpenBench's SPSA uses: the perturbation shrinks
from c to the row's step over the run (gamma 0.101), the learning rate ends at 0.002 per step²
(alpha 0.602, A a tenth of the iterations), so the input is exactly the `tune-params` lines.

    build-tuning/play/kestrelhaven tune-params > params.txt
    python3 tools/spsa.py --engine build-tuning/play/kestrelhaven --params params.txt \
        --iterations 2000 --pairs 4 --tc 5+0.05 --concurrency 4 --state /tmp/spsa.json

The state file holds the values and the iteration reached after each iteration, so a run
resumes where it stopped; `--only A,B` tunes only those rows. The values it prints are a tuning
build's options; they become defaults in search/strong/search_params.h only after an SPRT
against the old ones passes (tools/sprt.sh).
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ALPHA, GAMMA = 0.602, 0.101


def read_params(path):
    """Rows of `NAME, int, value, min, max, c_end, r_end`."""
    rows = []
    with open(path) as f:
        for line in f:
            fields = [x.strip() for x in line.split(",")]
            if len(fields) != 7 or fields[1] != "int":
                continue
            rows.append({"name": fields[0], "value": float(fields[2]), "min": float(fields[3]),
                         "max": float(fields[4]), "c_end": float(fields[5]), "r_end": float(fields[6])})
    if not rows:
        sys.exit(f"spsa.py: no parameter lines in {path}")
    return rows


def play(args, plus, minus, seed):
    """Wins and losses of the plus engine over the pairs of one iteration."""
    def engine(name, values):
        return ["-engine", f"cmd={os.path.abspath(args.engine)}", f"name={name}", "proto=uci", f"tc={args.tc}",
                "option.Threads=1", "option.Hash=8", "option.OwnBook=false"] + \
               [f"option.{k}={v}" for k, v in values.items()]
    cmd = [args.fastchess] + engine("plus", plus) + engine("minus", minus) + [
        "-openings", f"file={args.openings}", "format=epd", "order=random", "-srand", str(seed),
        "-each", "timemargin=250", "-games", "2", "-rounds", str(args.pairs), "-repeat",
        "-concurrency", str(args.concurrency), "-resign", "movecount=3", "score=400",
        "-draw", "movenumber=40", "movecount=8", "score=10", "-recover"]
    out = subprocess.run(cmd, capture_output=True, text=True).stdout
    found = re.findall(r"Games: (\d+), Wins: (\d+), Losses: (\d+), Draws: (\d+)", out)
    if not found:
        sys.exit("spsa.py: fastchess gave no result:\n" + out[-2000:])
    games, wins, losses, _ = map(int, found[-1])
    return wins, losses, games


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--engine", required=True, help="the tuning build's kestrelhaven")
    p.add_argument("--params", required=True, help="the output of `kestrelhaven tune-params`")
    p.add_argument("--iterations", type=int, default=2000)
    p.add_argument("--pairs", type=int, default=4, help="game pairs per iteration")
    p.add_argument("--tc", default="5+0.05")
    p.add_argument("--concurrency", type=int, default=4)
    p.add_argument("--openings", default=os.path.join(HERE, "openings.epd"))
    p.add_argument("--fastchess", default=os.environ.get("FASTCHESS", "/work/tools/fastchess/fastchess"))
    p.add_argument("--state", required=True, help="JSON file the run keeps and resumes from")
    p.add_argument("--only", default="", help="comma-separated names: tune only these")
    p.add_argument("--seed", type=int, default=1)
    args = p.parse_args()

    rows = read_params(args.params)
    if args.only:
        wanted = set(args.only.split(","))
        rows = [r for r in rows if r["name"] in wanted]
        missing = wanted - {r["name"] for r in rows}
        if missing:
            sys.exit(f"spsa.py: no such parameters: {', '.join(sorted(missing))}")
    state = {"iteration": 0, "games": 0, "values": {r["name"]: r["value"] for r in rows}}
    if os.path.exists(args.state):
        with open(args.state) as f:
            state = json.load(f)

    n = args.iterations
    big_a = n / 10
    for r in rows:
        r["c"] = r["c_end"] * n ** GAMMA
        r["a"] = r["r_end"] * r["c_end"] ** 2 * (big_a + n) ** ALPHA
    rng = random.Random(args.seed * 1000003 + state["iteration"])
    while state["iteration"] < n:
        k = state["iteration"]
        plus, minus, deltas = {}, {}, {}
        for r in rows:
            c_k = r["c"] / (k + 1) ** GAMMA
            delta = rng.choice((-1, 1))
            value = state["values"][r["name"]]
            deltas[r["name"]] = (c_k, delta)
            plus[r["name"]] = int(round(min(max(value + c_k * delta, r["min"]), r["max"])))
            minus[r["name"]] = int(round(min(max(value - c_k * delta, r["min"]), r["max"])))
        wins, losses, games = play(args, plus, minus, args.seed * 7919 + k)
        for r in rows:
            c_k, delta = deltas[r["name"]]
            a_k = r["a"] / (big_a + k + 1) ** ALPHA
            value = state["values"][r["name"]] + a_k * (wins - losses) / (c_k * delta)
            state["values"][r["name"]] = min(max(value, r["min"]), r["max"])
        state["iteration"] = k + 1
        state["games"] += games
        with open(args.state + ".tmp", "w") as f:
            json.dump(state, f, indent=1)
        os.replace(args.state + ".tmp", args.state)
        shown = " ".join(f"{name}={value:.1f}" for name, value in state["values"].items())
        print(f"iteration {k + 1}/{n} games {state['games']} plus {wins}-{losses}: {shown}", flush=True)


if __name__ == "__main__":
    main()
