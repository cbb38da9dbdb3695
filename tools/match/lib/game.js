'use strict';
// One game between two UCI engines from an opening. chess.js, not the engines, decides what is
// legal and when the game is over; the clocks are kept here, from the moment `go` is written to
// the moment `bestmove` is read.
const { Chess, DEFAULT_POSITION } = require('chess.js');

// limits: { base, inc, moves } in ms (a clock), or { nodes, depth, movetime } for fixed searches.
function goCommand(chess, limits, clocks, movesToGo) {
    const parts = ['go'];
    const white = limits.w, black = limits.b;
    if (white.base !== undefined || black.base !== undefined) {
        const side = chess.turn();
        const own = side === 'w' ? white : black;
        parts.push(`wtime ${Math.max(0, Math.round(clocks.w))}`, `btime ${Math.max(0, Math.round(clocks.b))}`);
        parts.push(`winc ${Math.round(white.inc || 0)}`, `binc ${Math.round(black.inc || 0)}`);
        if (own.moves) parts.push(`movestogo ${movesToGo[side]}`);
    }
    const own = chess.turn() === 'w' ? white : black;
    if (own.movetime) parts.push(`movetime ${own.movetime}`);
    if (own.nodes) parts.push(`nodes ${own.nodes}`);
    if (own.depth) parts.push(`depth ${own.depth}`);
    return parts.join(' ');
}

function positionCommand(fen, moves) {
    const start = fen === DEFAULT_POSITION ? 'position startpos' : `position fen ${fen}`;
    return moves.length ? `${start} moves ${moves.join(' ')}` : start;
}

function scoreText(info) {
    if (!info) return '';
    if (info.mate) return `${info.mate > 0 ? '+' : '-'}M${Math.abs(info.mate)}/${info.depth}`;
    return `${info.cp >= 0 ? '+' : ''}${(info.cp / 100).toFixed(2)}/${info.depth}`;
}

const colourName = { w: 'White', b: 'Black' };
const other = { w: 'b', b: 'w' };

function win(side, why) {
    return { result: side === 'w' ? '1-0' : '0-1', reason: why, loser: other[side] };
}

function draw(why) {
    return { result: '1/2-1/2', reason: why, loser: null };
}

// The end of the game by the rules after a move, or null.
function ruleEnd(chess) {
    if (chess.isCheckmate()) return win(other[chess.turn()], `${colourName[other[chess.turn()]]} mates`);
    if (chess.isStalemate()) return draw('Draw by stalemate');
    if (chess.isInsufficientMaterial()) return draw('Draw by insufficient mating material');
    if (chess.isThreefoldRepetition()) return draw('Draw by 3-fold repetition');
    if (chess.isDrawByFiftyMoves()) return draw('Draw by fifty moves rule');
    return null;
}

// Score adjudication: resign when both engines agree for long enough that one side is lost, draw
// when both see a level game for long enough after a given move number.
function adjudicate(chess, scores, adj) {
    const last = (side, n) => scores[side].slice(-n);
    const { resign, draw: drawRule } = adj;
    if (resign) {
        for (const side of ['w', 'b']) {
            const mine = last(side, resign.movecount), theirs = last(other[side], resign.movecount);
            if (mine.length === resign.movecount && theirs.length === resign.movecount &&
                mine.every((s) => s !== null && s <= -resign.score) &&
                theirs.every((s) => s !== null && s >= resign.score)) {
                return win(other[side], `${colourName[other[side]]} wins by adjudication`);
            }
        }
    }
    if (drawRule && chess.moveNumber() > drawRule.movenumber) {
        const all = [...last('w', drawRule.movecount), ...last('b', drawRule.movecount)];
        if (all.length === 2 * drawRule.movecount && all.every((s) => s !== null && Math.abs(s) <= drawRule.score)) {
            return draw('Draw by adjudication');
        }
    }
    if (adj.maxplies && chess.history().length >= adj.maxplies) return draw('Draw by adjudication: game too long');
    return null;
}

// engines: { w, b } UciEngine; limits: { w, b } per side; opening: { fen, moves }.
// settings: { margin, hangMs, adjudication, board }; board(fen), when given, makes the referee
// instead of chess.js (lib/chess960.js for Chess960). Resolves with the result, the reason, the moves
// (SAN and comment) and the engine that misbehaved, if one did.
async function playGame(engines, limits, opening, settings) {
    const chess = settings.board ? settings.board(opening.fen) : new Chess(opening.fen);
    const book = opening.moves.map((m) => chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] }).san);
    const played = opening.moves.slice();
    const record = [];
    const clocks = { w: limits.w.base || 0, b: limits.b.base || 0 };
    const movesToGo = { w: limits.w.moves || 0, b: limits.b.moves || 0 };
    const scores = { w: [], b: [] };
    let end = ruleEnd(chess);
    while (!end) {
        const side = chess.turn();
        const engine = engines[side], own = limits[side];
        const clocked = own.base !== undefined;
        const allowed = clocked ? clocks[side] + settings.margin
            : own.movetime ? own.movetime + settings.margin : settings.hangMs;
        let answer;
        try {
            answer = await engine.search(positionCommand(opening.fen, played),
                goCommand(chess, limits, clocks, movesToGo), Math.max(allowed, 1) + 1);
        } catch (e) {
            if (e.kind === 'crash') end = win(other[side], `${colourName[side]} disconnects`);
            else if (clocked || own.movetime) end = win(other[side], `${colourName[other[side]]} wins on time`);
            else end = win(other[side], `${colourName[side]} stalls`);
            end.fault = e.kind === 'crash' ? 'crash' : clocked || own.movetime ? 'time' : 'hang';
            await engine.abandon(1000);
            break;
        }
        if (answer.elapsed > allowed) {
            end = win(other[side], `${colourName[other[side]]} wins on time`);
            end.fault = 'time';
            break;
        }
        if (clocked) {
            clocks[side] = Math.max(0, clocks[side] - answer.elapsed) + (own.inc || 0);
            if (own.moves && --movesToGo[side] === 0) {
                movesToGo[side] = own.moves;
                clocks[side] += own.base;
            }
        }
        const legal = chess.moves({ verbose: true }).find((m) => m.lan === answer.move);
        if (!legal) {
            end = win(other[side], `${colourName[side]} makes an illegal move: ${answer.move || '(none)'}`);
            end.fault = 'illegal';
            break;
        }
        chess.move(legal.san);
        played.push(legal.lan);
        scores[side].push(answer.info ? answer.info.cp : null);
        const comment = [scoreText(answer.info), `${(answer.elapsed / 1000).toFixed(answer.elapsed < 1000 ? 3 : 2)}s`];
        record.push({ san: legal.san, comment: comment.filter(Boolean).join(' ') });
        end = ruleEnd(chess) || adjudicate(chess, scores, settings.adjudication);
    }
    if (end.fault) end.faulty = end.loser;
    return { ...end, book, record, plies: chess.history().length, finalFen: chess.fen() };
}

module.exports = { playGame, positionCommand, goCommand };
