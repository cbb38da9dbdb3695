#!/usr/bin/env node
'use strict';
// Strength-limited games through the match runner, chess.js checking every move: the engine at
// the lowest rating plays the engine at two higher ones under a short clock, and every game is
// legal, on time, free of faults, and ends by the rules (or the runner's draw rule), its PGN
// replaying to that end. Exit status 77 (a skip) when chess.js is not installed.
//   usage: node tools/match/test/strength_test.js ENGINE SCRATCH_DIR
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Chess, engine, scratch, runner, check, finish } = require('./harness');

const limited = (name, elo) => ['-engine', `name=${name}`, `cmd=${engine}`, 'option.UCI_LimitStrength=true',
    `option.UCI_Elo=${elo}`];
const pgn = path.join(scratch, 'strength.pgn');
const out = execFileSync('node', [runner, ...limited('E1320', 1320), ...limited('E1900', 1900),
    ...limited('E2600', 2600), '-each', 'tc=3+0.05', 'option.OwnBook=false', 'option.Hash=8', '-games', '2',
    '-concurrency', '4', '-maxplies', '300', '-pgnout', pgn], { encoding: 'utf8', timeout: 150000 });
console.log(out.trim().split('\n').slice(-3).join('\n'));

const games = fs.readFileSync(pgn, 'utf8').split(/\n(?=\[Event )/).filter((g) => g.trim());
check(games.length === 4, `four games in the PGN (${games.length})`);
for (const text of games) {
    const chess = new Chess();
    chess.loadPgn(text);
    const h = chess.getHeaders();
    const what = `${h.White}-${h.Black}`;
    check(!/on time|illegal|disconnects|stalls/.test(text), `${what}: no fault (${h.Termination || h.Result})`);
    check(chess.isGameOver() || /adjudication/.test(text), `${what}: replays to its end by the rules`);
    check(Number(h.PlyCount) === chess.history().length, `${what}: PlyCount counts the moves`);
}
check(!/faults/.test(out), 'the summary names no fault');
finish();
