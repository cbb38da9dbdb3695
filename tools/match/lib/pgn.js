'use strict';
// Games written as PGN, one appended as soon as it ends, and read back to resume a match: the
// Round tag is the game's number in the schedule.
const fs = require('fs');
const { DEFAULT_POSITION } = require('chess.js');

function quote(s) {
    return String(s).replace(/\\/g, '\\\\').replace(/"/g, '\\"');
}

function wrap(tokens, width) {
    const lines = [];
    let line = '';
    for (const t of tokens) {
        if (line && line.length + 1 + t.length > width) {
            lines.push(line);
            line = t;
        } else {
            line = line ? `${line} ${t}` : t;
        }
    }
    if (line) lines.push(line);
    return lines.join('\n');
}

// tags: ordered [name, value] rows; game: { fen, book, record, result, reason }.
function gameText(tags, game) {
    const head = tags.map(([k, v]) => `[${k} "${quote(v)}"]`);
    const fenTurn = game.fen.split(' ')[1], fenMove = Number(game.fen.split(' ')[5]) || 1;
    if (game.fen !== DEFAULT_POSITION) head.push('[SetUp "1"]', `[FEN "${game.fen}"]`);
    const moves = [...game.book.map((san) => ({ san, comment: '' })), ...game.record];
    if (game.book.length) moves[game.book.length - 1].comment = 'book';
    // One comment per move (readers such as chess.js take no second one): the reason the game
    // ended joins the last move's.
    const end = moves.length ? moves[moves.length - 1] : null;
    if (end) end.comment = end.comment ? `${end.comment}, ${game.reason}` : game.reason;
    const tokens = [];
    moves.forEach((m, i) => {
        const ply = i + (fenTurn === 'b' ? 1 : 0);
        const number = fenMove + Math.floor(ply / 2);
        if (ply % 2 === 0) tokens.push(`${number}.`);
        else if (i === 0) tokens.push(`${number}...`);
        tokens.push(m.san);
        if (m.comment) tokens.push(`{${m.comment}}`);
    });
    if (!end) tokens.push(`{${game.reason}}`);
    tokens.push(game.result);
    return `${head.join('\n')}\n\n${wrap(tokens, 79)}\n\n`;
}

// The finished games of an earlier run: { round, white, black, result, reason } per game.
function readGames(file) {
    if (!fs.existsSync(file)) return [];
    const text = fs.readFileSync(file, 'utf8');
    return text.split(/\n(?=\[Event )/).map((g) => {
        const raw = (k) => (g.match(new RegExp(`^\\[${k} "((?:[^"\\\\]|\\\\.)*)"\\]`, 'm')) || [])[1];
        const tag = (k) => (raw(k) === undefined ? undefined : raw(k).replace(/\\(.)/g, '$1'));
        const reason = ((g.match(/\{([^}]*)\}\s*(1-0|0-1|1\/2-1\/2)\s*$/) || [])[1] || '').replace(/^.*, /, '');
        return { round: Number(tag('Round')), white: tag('White'), black: tag('Black'), result: tag('Result'), reason };
    }).filter((g) => g.round > 0 && ['1-0', '0-1', '1/2-1/2'].includes(g.result));
}

module.exports = { gameText, readGames };
