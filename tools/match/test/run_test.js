#!/usr/bin/env node
'use strict';
// The match runner end to end: two instances of the engine play two games at a fixed node count
// to a result by the rules, whose PGN chess.js replays to the same end; two Chess960 games the
// same way, replayed by the runner's Chess960 referee; and an engine that plays
// an illegal move, dies, or stays silent under a clock loses both of its games for that reason.
// Exit status 77 (a skip) when chess.js is not installed.
//   usage: node tools/match/test/run_test.js ENGINE SCRATCH_DIR
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Chess, engine, scratch, runner, check, finish } = require('./harness');

function games(file) {
    return fs.readFileSync(file, 'utf8').split(/\n(?=\[Event )/).filter((g) => g.trim()).map((text) => {
        const chess = new Chess();
        chess.loadPgn(text);
        return { chess, headers: chess.getHeaders(), text };
    });
}

// The runner's output, and its games as chess.js reads them (none for Chess960, which it cannot).
function run(name, extra) {
    const pgn = path.join(scratch, `${name}.pgn`);
    const out = execFileSync('node', [runner, '-engine', 'name=A', `cmd=${engine}`, ...extra, '-games', '2',
        '-concurrency', '2', '-pgnout', pgn], { encoding: 'utf8', timeout: 120000 });
    return { out, games: extra.includes('-variant') ? [] : games(pgn) };
}

// Self-play at 3000 nodes: the games end by the rules, the PGN replays to that end.
const self = run('self', ['-engine', 'name=B', `cmd=${engine}`, 'option.SearchMode=classic', '-each', 'nodes=3000',
    'option.Hash=8', '-maxplies', '600']);
check(self.games.length === 2, 'self-play: two games in the PGN');
for (const g of self.games) {
    const byRules = g.chess.isGameOver();
    check(byRules || /adjudication/.test(g.text), `game ${g.headers.Round} replays to its end (${g.headers.Result})`);
    if (g.chess.isCheckmate()) check(g.headers.Result === (g.chess.turn() === 'w' ? '0-1' : '1-0'), 'the mated side lost');
    else if (byRules) check(g.headers.Result === '1/2-1/2', `game ${g.headers.Round} drawn by the rules is a draw`);
    check(Number(g.headers.PlyCount) === g.chess.history().length, 'PlyCount counts the moves');
}
check(/A vs B: 2 games {2}\+\d =\d -\d/.test(self.out), 'self-play: the summary counts two games');

// Chess960 self-play at 3000 nodes: every move, castlings written as the king taking its rook
// included, passes the Chess960 referee, and the PGN replays to the same end with it.
const { Chess960 } = require('../lib/chess960');
const c960 = run('chess960', ['-engine', 'name=B', `cmd=${engine}`, '-each', 'nodes=3000', 'option.Hash=8',
    '-maxplies', '600', '-variant', 'chess960', '-shuffle', '3']);
const c960Games = fs.readFileSync(path.join(scratch, 'chess960.pgn'), 'utf8').split(/\n(?=\[Event )/).filter((g) => g.trim());
check(c960Games.length === 2, 'Chess960: two games in the PGN');
for (const text of c960Games) {
    const tag = (k) => (text.match(new RegExp(`^\\[${k} "([^"]*)"\\]`, 'm')) || [])[1];
    check(tag('Variant') === 'Chess960' && tag('FEN'), 'Chess960: the PGN names the variant and the start');
    check(!/illegal|disconnects|stalls|on time/.test(text), `Chess960 game ${tag('Round')} ends without a fault`);
    const board = new Chess960(tag('FEN'));
    const movetext = text.replace(/^\[.*\]\s*$/gm, '').replace(/\{[^}]*\}/g, ' ');
    let replayed = true;
    for (const token of movetext.split(/\s+/)) {
        if (!token || /^\d+\.+$/.test(token) || /^(1-0|0-1|1\/2-1\/2|\*)$/.test(token)) continue;
        try {
            board.move(token);
        } catch {
            replayed = false;
            break;
        }
    }
    check(replayed && (board.isGameOver() || /adjudication/.test(text)), `Chess960 game ${tag('Round')} replays to its end`);
    check(Number(tag('PlyCount')) === board.history().length, 'Chess960: PlyCount counts the moves');
}
console.log(`Chess960: ${(c960Games.join('').match(/O-O/g) || []).length} castlings in the two games`);

// Each fault, under a 1 s + 0.1 s clock, loses both games with the fault's name.
const faults = [
    { mode: 'illegal', reason: /makes an illegal move: a1a8/, count: '2 illegal' },
    { mode: 'crash', reason: /disconnects/, count: '2 crash' },
    { mode: 'silent', reason: /wins on time/, count: '2 time' },
];
for (const f of faults) {
    const r = run(f.mode, ['-engine', 'name=F', `cmd=${path.join(__dirname, 'fake_engine.js')}`, `arg=${f.mode}`,
        '-each', 'tc=1+0.1']);
    check(r.games.length === 2 && r.games.every((g) => f.reason.test(g.text)), `${f.mode}: both games end so`);
    check(r.games.every((g) => (g.headers.White === 'A') === (g.headers.Result === '1-0')), `${f.mode}: A wins both`);
    check(r.out.includes(`faults F: ${f.count}`), `${f.mode}: the summary names the fault`);
}
finish();
