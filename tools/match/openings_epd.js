#!/usr/bin/env node
'use strict';
// Writes the positions of an openings file (any kind match.js reads: ECO|Name|moves lines, SAN
// lines, FEN/EPD lines, PGN games) as EPD lines, for match runners that take positions rather
// than move lists (fastchess's `-openings format=epd`). Each line carries the opening's name and
// ply as its id. A few hundred lines are too few for the thousands of games a sequential test
// plays, so `-plies 12,18,24` also writes every line's position after those plies (where the line
// is that long), which multiplies the distinct starts while keeping them inside opening theory.
// Repeated positions (transpositions) are written once.
// Usage: node tools/match/openings_epd.js [-plies LIST] [openings file] > openings.epd
const path = require('path');
const { Chess } = require('chess.js');
const { loadOpenings } = require('./lib/openings');

const args = process.argv.slice(2);
let plies = [];
const at = args.indexOf('-plies');
if (at >= 0) {
    plies = args[at + 1].split(',').map(Number);
    if (plies.some((p) => !Number.isInteger(p) || p < 1)) throw new Error('-plies takes whole numbers from 1');
    args.splice(at, 2);
}
const file = args[0] || path.join(__dirname, '..', 'openings.txt');

const seen = new Set();
function write(chess, name, ply) {
    // EPD keeps the first four FEN fields; the counters ride along as hmvc and fmvn.
    const [board, side, castling, ep, halfmove, fullmove] = chess.fen().split(' ');
    const key = `${board} ${side} ${castling} ${ep}`;
    if (seen.has(key)) return;
    seen.add(key);
    const id = `${name} (ply ${ply})`.replace(/"/g, "'");
    console.log(`${key} hmvc ${halfmove}; fmvn ${fullmove}; id "${id}";`);
}

for (const opening of loadOpenings(file)) {
    const chess = new Chess(opening.fen);
    opening.moves.forEach((move, i) => {
        chess.move(move);
        if (plies.includes(i + 1) && i + 1 < opening.moves.length) write(chess, opening.name, i + 1);
    });
    write(chess, opening.name, opening.moves.length);
}
