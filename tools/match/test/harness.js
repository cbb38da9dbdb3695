'use strict';
// What the runner's end-to-end tests share: chess.js (or a skip, status 77, without it), the
// engine and scratch folder from the command line, the runner's path, and failed checks counted
// for the exit status.
const fs = require('fs');
const path = require('path');

let Chess;
try {
    ({ Chess } = require('chess.js'));
} catch {
    console.log('chess.js is not installed (cd tools/match && npm ci): skipped');
    process.exit(77);
}
const [engine, scratch] = process.argv.slice(2);
const runner = path.join(__dirname, '..', 'match.js');
fs.mkdirSync(scratch, { recursive: true });

let failures = 0;
const check = (ok, what) => {
    if (!ok) {
        failures++;
        console.log(`FAIL: ${what}`);
    }
};
const finish = () => {
    console.log(failures ? `${failures} checks failed` : 'all checks passed');
    process.exit(failures ? 1 : 0);
};

module.exports = { Chess, engine, scratch, runner, check, finish };
