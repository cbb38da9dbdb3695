'use strict';
// One UCI engine process: the handshake, its options, and searches that end in a `bestmove`,
// a timeout or the process's death. Every wait has a deadline, so an engine that hangs or dies
// costs the game it is in and never the match.
const { spawn } = require('child_process');
const readline = require('readline');
const { performance } = require('perf_hooks');

class EngineError extends Error {
    constructor(kind, message) {
        super(message);
        this.kind = kind; // 'timeout' or 'crash'
    }
}

// The score and depth of an `info` line, or null when it carries no exact score: bounds from an
// aspiration window are not the engine's opinion of the position, and an `info string` is text.
function parseInfo(line) {
    const t = line.split(/\s+/);
    if (t[1] === 'string') return null;
    const at = t.indexOf('score');
    if (at < 0 || t.includes('lowerbound') || t.includes('upperbound')) return null;
    const kind = t[at + 1], value = Number(t[at + 2]);
    if (!Number.isFinite(value)) return null;
    const d = t.indexOf('depth');
    const depth = d >= 0 ? Number(t[d + 1]) : 0;
    if (kind === 'cp') return { cp: value, mate: 0, depth };
    if (kind === 'mate') return { cp: value > 0 ? 100000 - value : -100000 - value, mate: value, depth };
    return null;
}

class UciEngine {
    // setup: { name, cmd, args, dir, options: [[name, value]] }; log(line) records the traffic.
    constructor(setup, log) {
        this.setup = setup;
        this.log = log || (() => {});
        this.proc = null;
        this.alive = false;
        this.waiter = null;
        this.onInfo = null;
        this.idName = '';
    }

    async start(timeoutMs) {
        const { cmd, args, dir } = this.setup;
        this.proc = spawn(cmd, args || [], { cwd: dir || undefined, stdio: ['pipe', 'pipe', 'ignore'] });
        this.alive = true;
        this.proc.on('error', (e) => this.died(`cannot run ${cmd}: ${e.message}`));
        this.proc.on('exit', (code, signal) => this.died(`exited (${signal || code})`));
        this.proc.stdin.on('error', () => {});
        readline.createInterface({ input: this.proc.stdout }).on('line', (l) => this.line(l));
        this.send('uci');
        await this.expect((l) => l === 'uciok', timeoutMs, 'uciok');
        for (const [name, value] of this.setup.options || []) {
            this.send(value === undefined ? `setoption name ${name}` : `setoption name ${name} value ${value}`);
        }
        await this.ready(timeoutMs);
    }

    died(why) {
        if (!this.alive) return;
        this.alive = false;
        this.log(`${this.setup.name} ${why}`);
        if (this.waiter) this.settle(null, new EngineError('crash', `${this.setup.name} ${why}`));
    }

    line(l) {
        const text = l.trim();
        this.log(`${this.setup.name} > ${text}`);
        if (text.startsWith('id name ')) this.idName = text.slice(8);
        if (this.onInfo && text.startsWith('info ')) this.onInfo(text);
        if (this.waiter && this.waiter.match(text)) this.settle(text, null);
    }

    settle(value, error) {
        const w = this.waiter;
        this.waiter = null;
        clearTimeout(w.timer);
        if (error) w.reject(error);
        else w.resolve(value);
    }

    send(text) {
        if (!this.alive) return;
        this.log(`${this.setup.name} < ${text}`);
        this.proc.stdin.write(text + '\n');
    }

    // The first line that `match` accepts, within timeoutMs.
    expect(match, timeoutMs, what) {
        if (!this.alive) return Promise.reject(new EngineError('crash', `${this.setup.name} is not running`));
        return new Promise((resolve, reject) => {
            const timer = setTimeout(
                () => this.settle(null, new EngineError('timeout', `${this.setup.name}: no ${what} in ${timeoutMs} ms`)),
                timeoutMs,
            );
            this.waiter = { match, resolve, reject, timer };
        });
    }

    ready(timeoutMs) {
        this.send('isready');
        return this.expect((l) => l === 'readyok', timeoutMs, 'readyok');
    }

    async newGame(timeoutMs) {
        this.send('ucinewgame');
        await this.ready(timeoutMs);
    }

    // Sends the position and the go command; resolves with the move, the last exact score and
    // the time taken, or rejects with an EngineError after timeoutMs.
    async search(position, go, timeoutMs) {
        let info = null;
        this.onInfo = (l) => {
            const i = parseInfo(l);
            if (i) info = i;
        };
        this.send(position);
        this.send(go);
        const t0 = performance.now();
        try {
            const line = await this.expect((l) => /^bestmove(\s|$)/.test(l), timeoutMs, 'bestmove');
            const elapsed = performance.now() - t0;
            return { move: line.split(/\s+/)[1] || '', info, elapsed };
        } finally {
            this.onInfo = null;
        }
    }

    // After a lost search: ask for the move and wait a little; an engine that stays silent is
    // stopped, so the next game starts with a fresh process.
    async abandon(timeoutMs) {
        if (!this.alive) return;
        this.send('stop');
        try {
            await this.expect((l) => /^bestmove(\s|$)/.test(l), timeoutMs, 'bestmove after stop');
            await this.ready(timeoutMs);
        } catch {
            this.kill();
        }
    }

    async quit() {
        if (!this.alive) return;
        this.send('quit');
        const gone = new Promise((r) => this.proc.once('exit', r));
        const timer = setTimeout(() => this.kill(), 2000);
        await gone;
        clearTimeout(timer);
    }

    kill() {
        if (!this.proc || !this.alive) return;
        this.proc.kill('SIGKILL');
        this.died('was stopped');
    }
}

module.exports = { UciEngine, EngineError, parseInfo };
