#!/bin/sh
# Debian's fairymax as tools/gauntlet.sh starts it under xboard. Fed its first lines in one
# burst, as xboard sends them, fairymax now and then loses those after one it does not know
# (xboard's "computer") and never moves in the first game, which then stalls the match; and a
# SIGINT xboard sends before fairymax has set it aside ends fairymax. So the line is left out
# and the signal ignored. Usage: fairymax_filtered.sh [fairymax's arguments]
trap "" INT
grep --line-buffered -v "^computer$" | fairymax "$@"
