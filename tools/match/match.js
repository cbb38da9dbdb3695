#!/usr/bin/env node
'use strict';
const HELP = `Matches and gauntlets between UCI engines; chess.js checks every move and ends the games.

usage: node tools/match/match.js -engine KEY=VALUE... -engine KEY=VALUE... [options]

  -engine ...   one engine (give two or more). Keys:
                  name=NAME     its name in the PGN and the tables (default: the program's name)
                  cmd=PATH      the program (required); arg=A adds one argument (repeatable)
                  dir=DIR       its working folder
                  option.N=V    "setoption name N value V" after "uci" (repeatable; option.N= with
                                nothing after sends "setoption name N", for buttons)
                  tc=B+I        clock: B seconds for the game, I seconds added per move; also
                                M/B+I (B seconds for every M moves)
                  st=S          S seconds per move (go movetime); nodes=N, depth=N: fixed searches
  -each ...     the same keys, for every engine (an engine's own keys win)
  -games N      games per opponent, played in pairs: each opening once with each colour (default 2)
  -openings F   opening positions: ECO|Name|SAN lines, SAN lines, FEN/EPD lines or a .pgn file
                (default tools/openings.txt); taken in order, from the first
  -shuffle SEED take the openings in a reproducible shuffled order
  -variant chess960   Chess960: every engine gets "setoption name UCI_Chess960 value true", the
                openings are the 960 start positions by number (0 to 959, 518 being standard
                chess; -shuffle mixes them), castling is checked by the Chess960 rules and
                written as the king taking its rook, and the PGN says [Variant "Chess960"]
  -concurrency N  games played at the same time (default 1)
  -pgnout F     the games, appended as each ends (default match.pgn)
  -resume       keep the games already in the -pgnout file and play only the missing ones (same
                engines, openings and -shuffle as before; a larger -games extends the match, since
                a game's number depends only on its pair, opponent and colour); without it the
                file is started afresh
  -timemargin MS  a move may overrun its clock by this much before it loses on time (default 100)
  -hang S       a fixed-nodes or fixed-depth move, a handshake or a new game longer than S seconds
                loses the game as "stalls" (default 60)
  -resign movecount=N score=CP   a side loses when for its last N moves its own score was at most
                -CP and its opponent's at least CP
  -draw movenumber=M movecount=N score=CP   a draw when after move M both sides' last N scores
                were within CP of zero
  -maxplies N   a draw when the game reaches N half-moves
  -sprt elo0=E0 elo1=E1 [alpha=0.05] [beta=0.05]   after every game, the log-likelihood ratio of
                elo1 against elo0 over game pairs (logistic Elo); an opponent's games stop when
                it leaves [log(beta/(1-alpha)), log((1-beta)/alpha)]; the ratio is 0 until the
                pairs have ended in two different ways
  -restart      a fresh process for every game (otherwise each is reused: ucinewgame, isready)
  -log F        every line to and from the engines, with the time and the game
  -event NAME   the PGN's Event tag (default "Kestrelhaven match")
  -help         this text

With two engines it is a match; with more, the first plays each of the others (a gauntlet). Each
finished game prints a line; at the end (or on Ctrl-C) the table per opponent, from the first
engine's side:
  A vs B: N games  +W =D -L  score S %  Elo E +/- M (95 %)  [pairs LL LD DD|WL WD WW]  faults
(with "(95 %: LO .. HI)" instead of "+/- M" when the interval reaches 0 % or 100 %).
Faults count, per engine, time losses, illegal moves, crashes and stalls. The exit status is 0
when the games were played (whatever their results), 1 when a faulty engine or option made the
match impossible, 2 for a usage error.

Example (10 s + 0.1 s, 40 games, 4 at a time):
  node tools/match/match.js -engine name=Kestrelhaven cmd=build/play/kestrelhaven dir=build/play \\
    -engine cmd=/usr/games/toga2 option.OwnBook=false option.Hash=64 -each tc=10+0.1 \\
    -games 40 -concurrency 4 -pgnout /tmp/toga.pgn

Setup: (cd tools/match && npm ci) installs chess.js from the lockfile; tools/setup.sh does it too.`;

const fs = require('fs');
const path = require('path');
const { performance } = require('perf_hooks');
let chessjs;
try {
    chessjs = require('chess.js');
} catch {
    console.error('match: chess.js is missing; run (cd tools/match && npm ci) or bash tools/setup.sh');
    process.exit(1);
}
const { UciEngine } = require('./lib/uci_engine');
const { playGame } = require('./lib/game');
const { loadOpenings, shuffled } = require('./lib/openings');
const { gameText, readGames } = require('./lib/pgn');
const { eloEstimate, sprt, formatElo } = require('./lib/stats');
const { Chess960, startFen } = require('./lib/chess960');

function fail(message, status = 2) {
    console.error(`match: ${message}`);
    process.exit(status);
}

// --- the command line ---------------------------------------------------------------------------
function keyValues(words, what) {
    return words.map((w) => {
        const at = w.indexOf('=');
        if (at <= 0) fail(`${what}: "${w}" is not KEY=VALUE`);
        return [w.slice(0, at), w.slice(at + 1)];
    });
}

function parseArgs(argv) {
    const a = { engines: [], each: [], games: 2, openings: path.join(__dirname, '..', 'openings.txt'),
        shuffle: null, concurrency: 1, pgnout: 'match.pgn', resume: false, margin: 100, hang: 60,
        resign: null, draw: null, maxplies: 0, sprt: null, restart: false, log: null,
        event: 'Kestrelhaven match', variant: null, openingsGiven: false };
    let i = 0;
    const group = () => {
        const out = [];
        while (i < argv.length && !argv[i].startsWith('-')) out.push(argv[i++]);
        return out;
    };
    const one = (flag) => {
        if (i >= argv.length) fail(`${flag} needs a value`);
        return argv[i++];
    };
    const number = (flag) => {
        const v = Number(one(flag));
        if (!Number.isFinite(v) || v < 0) fail(`${flag} needs a number`);
        return v;
    };
    const numbers = (flag, wanted, defaults = {}) => {
        const o = { ...defaults };
        for (const [k, v] of keyValues(group(), flag)) {
            if (!wanted.includes(k) || !Number.isFinite(Number(v))) fail(`${flag}: bad ${k}=${v}`);
            o[k] = Number(v);
        }
        for (const k of wanted) if (o[k] === undefined) fail(`${flag} needs ${k}=`);
        return o;
    };
    while (i < argv.length) {
        const flag = argv[i++];
        switch (flag) {
            case '-engine': a.engines.push(keyValues(group(), flag)); break;
            case '-each': a.each.push(...keyValues(group(), flag)); break;
            case '-games': a.games = Math.max(2, Math.ceil(number(flag) / 2) * 2); break;
            case '-openings': a.openings = one(flag); a.openingsGiven = true; break;
            case '-variant': a.variant = one(flag); break;
            case '-shuffle': a.shuffle = number(flag); break;
            case '-concurrency': a.concurrency = Math.max(1, Math.floor(number(flag))); break;
            case '-pgnout': a.pgnout = one(flag); break;
            case '-resume': a.resume = true; break;
            case '-timemargin': a.margin = number(flag); break;
            case '-hang': a.hang = number(flag); break;
            case '-resign': a.resign = numbers(flag, ['movecount', 'score']); break;
            case '-draw': a.draw = numbers(flag, ['movenumber', 'movecount', 'score']); break;
            case '-maxplies': a.maxplies = number(flag); break;
            case '-sprt': a.sprt = numbers(flag, ['elo0', 'elo1', 'alpha', 'beta'], { alpha: 0.05, beta: 0.05 }); break;
            case '-restart': a.restart = true; break;
            case '-log': a.log = one(flag); break;
            case '-event': a.event = one(flag); break;
            case '-help': case '--help': case '-h': console.log(HELP); process.exit(0); break;
            default: fail(`unknown option ${flag} (see -help)`);
        }
    }
    if (a.engines.length < 2) fail('give at least two -engine (see -help)');
    if (a.variant !== null && a.variant !== 'chess960') fail(`-variant ${a.variant}: only chess960 is known`);
    if (a.variant && a.openingsGiven) fail('-variant chess960 plays the 960 start positions; -openings does not go with it');
    return a;
}

function parseTc(text, name) {
    const m = /^(?:(\d+)\/)?(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/.exec(text);
    if (!m) fail(`${name}: tc=${text} is not B+I or M/B+I (seconds)`);
    return { base: Number(m[2]) * 1000, inc: Number(m[3] || 0) * 1000, moves: Number(m[1] || 0) };
}

// An engine's set-up and limits from -each followed by its own keys.
function engineSetup(pairs, each, index) {
    const setup = { name: '', cmd: '', args: [], dir: '', options: [] };
    const limits = {};
    const options = new Map();
    for (const [k, v] of [...each, ...pairs]) {
        if (k === 'name') setup.name = v;
        else if (k === 'cmd') setup.cmd = v;
        else if (k === 'dir') setup.dir = v;
        else if (k === 'arg') setup.args.push(v);
        else if (k.startsWith('option.')) options.set(k.slice(7), v === '' ? undefined : v);
        else if (k === 'tc') Object.assign(limits, parseTc(v, `engine ${index + 1}`));
        else if (k === 'st') limits.movetime = Math.round(Number(v) * 1000);
        else if (k === 'nodes') limits.nodes = Math.floor(Number(v));
        else if (k === 'depth') limits.depth = Math.floor(Number(v));
        else fail(`engine ${index + 1}: unknown key ${k}`);
    }
    if (!setup.cmd) fail(`engine ${index + 1} has no cmd=`);
    if (!setup.name) setup.name = path.basename(setup.cmd);
    if (limits.base === undefined && !limits.movetime && !limits.nodes && !limits.depth) {
        fail(`${setup.name}: give tc=, st=, nodes= or depth= (in -engine or -each)`);
    }
    if (limits.base !== undefined && limits.movetime) fail(`${setup.name}: tc= and st= exclude each other`);
    setup.options = [...options];
    return { setup, limits };
}

// --- the schedule and the score -----------------------------------------------------------------
// Round r (1-based) of opponent j in pair p: openings are shared by all opponents, so each one
// meets the same positions; the first engine has White in the first game of a pair.
function schedule(opponents, games, openings) {
    const jobs = [];
    for (let p = 0; p < games / 2; p++) {
        for (let j = 0; j < opponents; j++) {
            for (let c = 0; c < 2; c++) {
                jobs.push({ round: (p * opponents + j) * 2 + c + 1, opponent: j + 1, pair: p, firstWhite: c === 0,
                    openingIndex: p % openings.length });
            }
        }
    }
    return jobs;
}

class Tally {
    constructor(first, opponent) {
        this.first = first;
        this.opponent = opponent;
        this.w = this.d = this.l = 0;
        this.pairs = [0, 0, 0, 0, 0];
        this.halves = new Map();
        this.faults = {};
        this.verdict = '';
    }

    // points: the first engine's score in the game (1, 0.5, 0).
    add(pair, points, faulty, fault) {
        if (points === 1) this.w++;
        else if (points === 0) this.l++;
        else this.d++;
        if (this.halves.has(pair)) this.pairs[(this.halves.get(pair) + points) * 2]++;
        else this.halves.set(pair, points);
        if (fault) {
            const who = (this.faults[faulty] = this.faults[faulty] || {});
            who[fault] = (who[fault] || 0) + 1;
        }
    }

    line(sprtBounds) {
        const e = eloEstimate(this.w, this.d, this.l);
        let s = `${this.first} vs ${this.opponent}: ${e.games} games  +${this.w} =${this.d} -${this.l}`;
        // A margin reaching 0 % or 100 % has an infinite side: then the interval says more.
        s += `  score ${(100 * e.score).toFixed(1)} %  Elo ${formatElo(e.elo)} `;
        s += Number.isFinite(e.margin) ? `+/- ${e.margin.toFixed(1)} (95 %)` : `(95 %: ${formatElo(e.lo)} .. ${formatElo(e.hi)})`;
        s += `  [pairs ${this.pairs.join(' ')}]`;
        if (sprtBounds) {
            const t = sprt(this.pairs, sprtBounds);
            s += `  LLR ${t.llr.toFixed(2)} (${t.lower.toFixed(2)}, ${t.upper.toFixed(2)})`;
            if (this.verdict) s += ` ${this.verdict} accepted`;
        }
        const faults = Object.entries(this.faults).map(([who, f]) =>
            `${who}: ${Object.entries(f).map(([k, n]) => `${n} ${k}`).join(', ')}`);
        if (faults.length) s += `  faults ${faults.join('; ')}`;
        return s;
    }
}

// --- playing ------------------------------------------------------------------------------------
async function main() {
    const args = parseArgs(process.argv.slice(2));
    const chess960 = args.variant === 'chess960';
    // The option comes first, so that an engine's own option.UCI_Chess960 still wins.
    const each = chess960 ? [['option.UCI_Chess960', 'true'], ...args.each] : args.each;
    const players = args.engines.map((pairs, i) => engineSetup(pairs, each, i));
    const seen = new Set();
    for (const p of players) {
        if (seen.has(p.setup.name)) fail(`two engines are named ${p.setup.name}; give name=`);
        seen.add(p.setup.name);
    }
    let openings;
    try {
        openings = chess960 ? Array.from({ length: 960 }, (_, n) => ({ name: `Chess960 #${n}`, fen: startFen(n), moves: [] }))
            : loadOpenings(args.openings);
    } catch (e) {
        fail(e.message);
    }
    if (args.shuffle !== null) openings = shuffled(openings, args.shuffle);
    const hangMs = args.hang * 1000;
    const t0 = performance.now();
    const logStream = args.log ? fs.createWriteStream(args.log, { flags: 'a' }) : null;
    const logger = (tag) => (logStream ? (l) => logStream.write(`${((performance.now() - t0) / 1000).toFixed(3)} ${tag} ${l}\n`) : null);

    // Each engine once, to learn that it starts and takes its options before any game counts.
    for (const p of players) {
        const e = new UciEngine(p.setup, logger('check'));
        try {
            await e.start(hangMs);
            await e.quit();
        } catch (err) {
            e.kill();
            fail(`${p.setup.name} does not start as a UCI engine: ${err.message}`, 1);
        }
    }

    const first = players[0].setup.name;
    const tallies = players.slice(1).map((p) => new Tally(first, p.setup.name));
    const jobs = schedule(players.length - 1, args.games, openings);
    const done = new Set();
    const record = (job, result, faulty, fault) => {
        const points = result === '1/2-1/2' ? 0.5 : (result === '1-0') === job.firstWhite ? 1 : 0;
        const tally = tallies[job.opponent - 1];
        tally.add(job.pair, points, faulty, fault);
        if (args.sprt && !tally.verdict) tally.verdict = sprt(tally.pairs, args.sprt).verdict;
        done.add(job.round);
    };
    if (args.resume) {
        const faultOf = { 'on time': 'time', 'illegal move': 'illegal', disconnects: 'crash', stalls: 'hang' };
        for (const g of readGames(args.pgnout)) {
            const job = jobs[g.round - 1];
            const names = job && [job.firstWhite ? first : players[job.opponent].setup.name,
                job.firstWhite ? players[job.opponent].setup.name : first];
            if (!job || done.has(g.round) || g.white !== names[0] || g.black !== names[1]) continue;
            const key = Object.keys(faultOf).find((k) => g.reason.includes(k));
            const loser = g.result === '0-1' ? g.white : g.black;
            record(job, g.result, key ? loser : null, key ? faultOf[key] : null);
        }
        if (fs.existsSync(args.pgnout) && !/(^|\n\n)$/.test(fs.readFileSync(args.pgnout, 'utf8'))) {
            fs.appendFileSync(args.pgnout, '\n\n');
        }
        console.log(`resumed: ${done.size} games already in ${args.pgnout}`);
    } else {
        fs.writeFileSync(args.pgnout, '');
    }

    const sideOf = (job) => (job.firstWhite ? [0, job.opponent] : [job.opponent, 0]);
    const tcText = (l) => (l.base !== undefined ? `${l.moves ? `${l.moves}/` : ''}${l.base / 1000}+${l.inc / 1000}`
        : [l.movetime && `${l.movetime / 1000}s/move`, l.nodes && `nodes=${l.nodes}`, l.depth && `depth=${l.depth}`]
            .filter(Boolean).join(' '));
    console.log(`${players.map((p) => `${p.setup.name} (${tcText(p.limits)})`).join(', ')}; ` +
        `${jobs.length} games, ${openings.length} openings, ${args.concurrency} at a time`);

    const live = new Set();
    let next = 0, finished = done.size;
    const takeJob = () => {
        while (next < jobs.length) {
            const job = jobs[next++];
            if (!done.has(job.round) && !tallies[job.opponent - 1].verdict) return job;
        }
        return null;
    };
    const settings = { margin: args.margin, hangMs, adjudication: { resign: args.resign, draw: args.draw, maxplies: args.maxplies },
        board: chess960 ? (fen) => new Chess960(fen) : null };

    const worker = async (id) => {
        const mine = new Map();
        for (let job = takeJob(); job; job = takeJob()) {
            const [wi, bi] = sideOf(job);
            const engines = {};
            let failed = null;
            for (const [side, idx] of [['w', wi], ['b', bi]]) {
                const p = players[idx];
                let e = mine.get(p.setup.name);
                if (e && (args.restart || !e.alive)) {
                    await e.quit();
                    e = null;
                }
                try {
                    if (!e) {
                        e = new UciEngine(p.setup, logger(`g${job.round}`));
                        live.add(e);
                        mine.set(p.setup.name, e);
                        await e.start(hangMs);
                    }
                    e.log = logger(`g${job.round}`) || (() => {});
                    await e.newGame(hangMs);
                } catch (err) {
                    failed = failed || { side, err };
                    e.kill();
                }
                engines[side] = e;
            }
            for (const [name, e] of mine) {
                if (e !== engines.w && e !== engines.b) {
                    await e.quit();
                    live.delete(e);
                    mine.delete(name);
                }
            }
            const opening = openings[job.openingIndex];
            let game;
            if (failed) {
                const loser = failed.side;
                game = { result: loser === 'w' ? '0-1' : '1-0', loser, faulty: loser, book: [], record: [], plies: 0,
                    fault: failed.err.kind === 'timeout' ? 'hang' : 'crash',
                    reason: `${loser === 'w' ? 'White' : 'Black'} ${failed.err.kind === 'timeout' ? 'stalls' : 'disconnects'}` };
            } else {
                game = await playGame(engines, { w: players[wi].limits, b: players[bi].limits }, opening, settings);
            }
            const names = [players[wi].setup.name, players[bi].setup.name];
            const date = new Date().toISOString().slice(0, 10).replace(/-/g, '.');
            const tags = [['Event', args.event], ['Site', '?'], ['Date', date], ['Round', job.round],
                ['White', names[0]], ['Black', names[1]], ['Result', game.result],
                ...(chess960 ? [['Variant', 'Chess960']] : []),
                ['TimeControl', players[wi].limits.base !== undefined ? tcText(players[wi].limits) : '-'],
                ['Opening', opening.name], ['PlyCount', game.plies || game.book.length + game.record.length],
                ['Termination', game.fault === 'time' ? 'time forfeit' : game.fault ? 'rules infraction'
                    : /adjudication/.test(game.reason) ? 'adjudication' : 'normal']];
            fs.appendFileSync(args.pgnout, gameText(tags, { fen: opening.fen, ...game }));
            record(job, game.result, game.faulty ? names[game.faulty === 'w' ? 0 : 1] : null, game.fault);
            finished++;
            const tally = tallies[job.opponent - 1];
            console.log(`[${String(finished).padStart(String(jobs.length).length)}/${jobs.length}] game ${job.round} ` +
                `${names[0]} - ${names[1]} ${game.result} {${game.reason}} opening ${job.openingIndex + 1}  |  ` +
                tally.line(args.sprt).replace(/ {2}faults.*/, ''));
            if (tally.verdict && args.sprt) console.log(`SPRT: ${tally.verdict} accepted against ${tally.opponent}`);
        }
        for (const e of mine.values()) {
            await e.quit();
            live.delete(e);
        }
    };

    const summary = () => {
        const secs = ((performance.now() - t0) / 1000).toFixed(0);
        console.log(`\nFinished in ${secs} s; games in ${args.pgnout}`);
        for (const t of tallies) console.log(t.line(args.sprt));
    };
    const interrupted = () => {
        for (const e of live) e.kill();
        summary();
        console.log('interrupted: run again with -resume to play the missing games');
        process.exit(130);
    };
    process.on('SIGINT', interrupted);
    process.on('SIGTERM', interrupted);

    await Promise.all(Array.from({ length: args.concurrency }, (_, id) => worker(id)));
    summary();
    if (logStream) logStream.end();
}

main().catch((e) => fail(e.stack || String(e), 1));
