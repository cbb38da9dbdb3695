'use strict';
// Opening positions for a match, read from one of three kinds of file:
//   - lines of `ECO|Name|movetext` (tools/openings.txt) or of bare SAN movetext from the start,
//   - FEN or EPD lines (one position per line; EPD operations after the fourth field are dropped),
//   - a PGN file (every game's moves, from its FEN tag if it has one).
// Blank lines and lines starting with '#' are skipped. Every move is replayed with chess.js, so a
// file with an illegal move is refused with its line number.
const fs = require('fs');
const { Chess, DEFAULT_POSITION } = require('chess.js');

function looksLikeFen(line) {
    const first = line.trim().split(/\s+/)[0];
    return (first.match(/\//g) || []).length === 7;
}

function fenOfEpd(line) {
    const f = line.trim().split(/\s+/);
    const counters = /^\d+$/.test(f[4] || '') && /^\d+$/.test(f[5] || '') ? [f[4], f[5]] : ['0', '1'];
    return [...f.slice(0, 4), ...counters].join(' ');
}

// Replays SAN movetext (move numbers, comments and results are ignored) from a FEN.
function fromMovetext(fen, movetext, name, where) {
    const chess = new Chess(fen);
    const text = movetext.replace(/\{[^}]*\}/g, ' ').replace(/\([^)]*\)/g, ' ');
    const uci = [];
    for (const token of text.split(/\s+/)) {
        if (token === '' || /^\d+\.+$/.test(token) || /^(1-0|0-1|1\/2-1\/2|\*)$/.test(token)) continue;
        const san = token.replace(/^\d+\.+/, '');
        let move;
        try {
            move = chess.move(san);
        } catch {
            throw new Error(`${where}: "${san}" is not a legal move`);
        }
        uci.push(move.lan);
    }
    return { name, fen, moves: uci };
}

function fromPgn(text, file) {
    const games = text.split(/\n(?=\s*\[Event )/).filter((g) => g.trim() !== '');
    return games.map((g, i) => {
        const tag = (k) => (g.match(new RegExp(`^\\[${k} "([^"]*)"\\]`, 'm')) || [])[1];
        const movetext = g.replace(/^\[.*\]\s*$/gm, '');
        const name = [tag('ECO'), tag('Opening') || tag('Event')].filter(Boolean).join(' ');
        return fromMovetext(tag('FEN') || DEFAULT_POSITION, movetext, name, `${file}: game ${i + 1}`);
    });
}

function fromLines(text, file) {
    const out = [];
    text.split('\n').forEach((raw, i) => {
        const line = raw.trim();
        if (line === '' || line.startsWith('#')) return;
        const where = `${file}:${i + 1}`;
        if (line.includes('|')) {
            const f = line.split('|');
            out.push(fromMovetext(DEFAULT_POSITION, f[f.length - 1], f.slice(0, -1).join(' '), where));
        } else if (looksLikeFen(line)) {
            const fen = fenOfEpd(line);
            try {
                new Chess(fen);
            } catch (e) {
                throw new Error(`${where}: ${e.message}`);
            }
            const id = (line.match(/\bid\s+"([^"]*)"/) || [])[1];
            out.push({ name: id || fen, fen, moves: [] });
        } else {
            out.push(fromMovetext(DEFAULT_POSITION, line, `line ${i + 1}`, where));
        }
    });
    return out;
}

function loadOpenings(file) {
    const text = fs.readFileSync(file, 'utf8').replace(/\r/g, '');
    const list = /\.pgn$/i.test(file) ? fromPgn(text, file) : fromLines(text, file);
    if (list.length === 0) throw new Error(`${file}: no openings`);
    return list;
}

// A reproducible order: Fisher-Yates driven by a small linear congruential generator.
function shuffled(list, seed) {
    const out = list.slice();
    let s = seed >>> 0 || 1;
    const next = () => (s = (Math.imul(s, 1664525) + 1013904223) >>> 0) / 4294967296;
    for (let i = out.length - 1; i > 0; i--) {
        const j = Math.floor(next() * (i + 1));
        [out[i], out[j]] = [out[j], out[i]];
    }
    return out;
}

module.exports = { loadOpenings, shuffled, DEFAULT_POSITION };
