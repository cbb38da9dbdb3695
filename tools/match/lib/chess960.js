'use strict';
// Chess960 for the match runner. chess.js checks every move but castling, which it knows only
// in standard chess; castling is checked here by the Chess960 rules and written as UCI_Chess960
// writes it, the king taking its own rook. chess.js holds the position without castling rights,
// the rights live here (a rook file per side and wing), and chess.js starts afresh from the
// position whenever they change: no position before that can come again after it, so its
// repetition count stays right.
const { Chess } = require('chess.js');

const FILES = 'abcdefgh';
const other = { w: 'b', b: 'w' };

// Start position number n (0 to 959, 518 being standard chess) in the usual numbering: the
// bishops, the queen and the knights by the digits of n, then rook, king, rook on the squares
// left.
const KNIGHT_PAIRS = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]];
function startFen(n) {
    const rank = Array(8).fill('');
    let q = n;
    rank[2 * (q % 4) + 1] = 'b';
    q = Math.floor(q / 4);
    rank[2 * (q % 4)] = 'b';
    q = Math.floor(q / 4);
    const empty = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0);
    rank[empty()[q % 6]] = 'q';
    q = Math.floor(q / 6);
    const free = empty();
    for (const k of KNIGHT_PAIRS[q]) rank[free[k]] = 'n';
    empty().forEach((i, k) => (rank[i] = 'rkr'[k]));
    const rooks = rank.map((p, i) => (p === 'r' ? FILES[i] : '')).filter(Boolean).reverse().join('');
    const black = rank.join('');
    return `${black}/pppppppp/8/8/8/8/PPPPPPPP/${black.toUpperCase()} w ${rooks.toUpperCase()}${rooks} - 0 1`;
}

const span = (a, b) => Array.from({ length: Math.abs(a - b) + 1 }, (_, i) => Math.min(a, b) + i);

class Chess960 {
    constructor(fen) {
        const f = fen.trim().split(/\s+/);
        this.chess = new Chess([f[0], f[1], '-', ...f.slice(3)].join(' '));
        this.rights = { w: { k: null, q: null }, b: { k: null, q: null } };
        this.sans = [];
        for (const c of f[2] === '-' ? '' : f[2] || '') this.grant(c);
    }

    backRank(side) { return side === 'w' ? '1' : '8'; }

    kingFile(side) {
        for (let i = 0; i < 8; i++) {
            const p = this.chess.get(FILES[i] + this.backRank(side));
            if (p && p.type === 'k' && p.color === side) return i;
        }
        return -1;
    }

    isRook(side, file) {
        const p = this.chess.get(FILES[file] + this.backRank(side));
        return Boolean(p) && p.type === 'r' && p.color === side;
    }

    // One letter of an X-FEN or Shredder-FEN castling field.
    grant(letter) {
        const side = letter === letter.toUpperCase() ? 'w' : 'b';
        const l = letter.toLowerCase(), king = this.kingFile(side);
        if (king < 0) throw new Error(`castling right ${letter} without a king on the back rank`);
        let rook = -1;
        if (l === 'k') for (let i = 7; i > king && rook < 0; i--) rook = this.isRook(side, i) ? i : -1;
        else if (l === 'q') for (let i = 0; i < king && rook < 0; i++) rook = this.isRook(side, i) ? i : -1;
        else if (FILES.includes(l) && this.isRook(side, FILES.indexOf(l))) rook = FILES.indexOf(l);
        if (rook < 0 || rook === king) throw new Error(`castling right ${letter} without its rook`);
        this.rights[side][rook > king ? 'k' : 'q'] = rook;
    }

    // The castlings the side to move may make: { lan, san, fen } with the position after each.
    castlings() {
        const side = this.chess.turn(), rank = this.backRank(side), out = [];
        const kf = this.kingFile(side);
        if (kf < 0 || this.chess.inCheck()) return out;
        for (const wing of ['k', 'q']) {
            const rf = this.rights[side][wing];
            if (rf === null) continue;
            const kt = wing === 'k' ? 6 : 2, rt = wing === 'k' ? 5 : 3;
            const path = new Set([...span(kf, kt), ...span(rf, rt)]);
            if ([...path].some((i) => i !== kf && i !== rf && this.chess.get(FILES[i] + rank))) continue;
            if (span(kf, kt).some((i) => i !== kf && this.chess.isAttacked(FILES[i] + rank, other[side]))) continue;
            const after = new Chess(this.chess.fen());
            after.remove(FILES[kf] + rank);
            after.remove(FILES[rf] + rank);
            after.put({ type: 'k', color: side }, FILES[kt] + rank);
            after.put({ type: 'r', color: side }, FILES[rt] + rank);
            if (after.isAttacked(FILES[kt] + rank, other[side])) continue;
            const f = after.fen().split(' ');
            const fen = [f[0], other[side], '-', '-', String(Number(f[4]) + 1),
                String(Number(f[5]) + (side === 'b' ? 1 : 0))].join(' ');
            const next = new Chess(fen);
            const mark = next.isCheckmate() ? '#' : next.inCheck() ? '+' : '';
            out.push({ lan: FILES[kf] + rank + FILES[rf] + rank, san: (wing === 'k' ? 'O-O' : 'O-O-O') + mark, fen });
        }
        return out;
    }

    turn() { return this.chess.turn(); }

    moves() {
        return [...this.chess.moves({ verbose: true }).map((m) => ({ lan: m.lan, san: m.san })), ...this.castlings()];
    }

    // A move as SAN text or { from, to, promotion }; returns { lan, san }.
    move(m) {
        const lan = typeof m === 'string' ? null : m.from + m.to + (m.promotion || '');
        const chosen = this.moves().find((x) => (lan ? x.lan === lan : x.san === m));
        if (!chosen) throw new Error(`illegal move ${lan || m}`);
        const side = this.chess.turn();
        const before = JSON.stringify(this.rights);
        if (chosen.fen) {
            this.rights[side] = { k: null, q: null };
            this.chess = new Chess(chosen.fen);
        } else {
            const from = chosen.lan.slice(0, 2), to = chosen.lan.slice(2, 4);
            if (this.chess.get(from).type === 'k') this.rights[side] = { k: null, q: null };
            // A rook leaving home, or taken there, ends its castling.
            for (const s of ['w', 'b']) {
                for (const wing of ['k', 'q']) {
                    const home = this.rights[s][wing] === null ? '' : FILES[this.rights[s][wing]] + this.backRank(s);
                    if (home === from || home === to) this.rights[s][wing] = null;
                }
            }
            this.chess.move(chosen.san);
            if (JSON.stringify(this.rights) !== before) this.chess = new Chess(this.chess.fen());
        }
        this.sans.push(chosen.san);
        return chosen;
    }

    history() { return this.sans.slice(); }
    moveNumber() { return this.chess.moveNumber(); }
    inCheck() { return this.chess.inCheck(); }
    isCheckmate() { return this.chess.isCheckmate(); }  // castling is never a way out of check
    isStalemate() { return !this.chess.inCheck() && this.moves().length === 0; }
    isInsufficientMaterial() { return this.chess.isInsufficientMaterial(); }
    isThreefoldRepetition() { return this.chess.isThreefoldRepetition(); }
    isDrawByFiftyMoves() { return this.chess.isDrawByFiftyMoves(); }
    isGameOver() {
        return this.isCheckmate() || this.isStalemate() || this.isInsufficientMaterial() ||
            this.isThreefoldRepetition() || this.isDrawByFiftyMoves();
    }

    // Shredder-FEN: the rook files of the rights.
    fen() {
        const f = this.chess.fen().split(' ');
        let field = '';
        for (const s of ['w', 'b']) {
            for (const wing of ['k', 'q']) {
                const r = this.rights[s][wing];
                if (r !== null) field += s === 'w' ? FILES[r].toUpperCase() : FILES[r];
            }
        }
        f[2] = field || '-';
        return f.join(' ');
    }
}

module.exports = { Chess960, startFen };
