'use strict';
// Scores, Elo differences and the sequential probability ratio test of a match. Elo here is the
// logistic difference: a score p means -400 log10(1/p - 1).

const Z95 = 1.959964;

function eloOf(p) {
    if (p <= 0) return -Infinity;
    if (p >= 1) return Infinity;
    return -400 * Math.log10(1 / p - 1);
}

function scoreOf(elo) {
    return 1 / (1 + Math.pow(10, -elo / 400));
}

// Mean and variance of a score distribution given as [value, count] rows.
function moments(rows) {
    const n = rows.reduce((a, [, c]) => a + c, 0);
    if (n === 0) return { n: 0, mean: 0.5, variance: 0 };
    const mean = rows.reduce((a, [v, c]) => a + v * c, 0) / n;
    const variance = rows.reduce((a, [v, c]) => a + c * (v - mean) * (v - mean), 0) / n;
    return { n, mean, variance };
}

// Score and Elo with its 95 % interval from wins, draws and losses (each game on its own).
function eloEstimate(w, d, l) {
    const m = moments([[1, w], [0.5, d], [0, l]]);
    const half = Z95 * Math.sqrt(m.variance / Math.max(m.n, 1));
    const lo = eloOf(m.mean - half), hi = eloOf(m.mean + half);
    return { games: m.n, score: m.mean, elo: eloOf(m.mean), lo, hi, margin: (hi - lo) / 2 };
}

// The log-likelihood ratio of elo1 against elo0 by the normal approximation (generalised SPRT),
// over game pairs: the two games of an opening with both colours are one sample, which removes
// the openings' bias from the variance. Until the pairs have ended in two different ways there
// is no variance to measure, and the ratio stays 0 (a start of won pairs proves nothing yet).
function sprt(pairs, { elo0, elo1, alpha, beta }) {
    const values = [0, 0.25, 0.5, 0.75, 1];
    const m = moments(values.map((v, i) => [v, pairs[i] || 0]));
    const s0 = scoreOf(elo0), s1 = scoreOf(elo1);
    const llr = m.variance > 0 ? (m.n * (s1 - s0) * (2 * m.mean - s0 - s1)) / (2 * m.variance) : 0;
    const lower = Math.log(beta / (1 - alpha)), upper = Math.log((1 - beta) / alpha);
    const verdict = llr >= upper ? 'H1' : llr <= lower ? 'H0' : '';
    return { llr, lower, upper, verdict };
}

function formatElo(x) {
    if (x === Infinity) return '+inf';
    if (x === -Infinity) return '-inf';
    return (x >= 0 ? '+' : '') + x.toFixed(1);
}

module.exports = { eloOf, scoreOf, eloEstimate, sprt, formatElo };
