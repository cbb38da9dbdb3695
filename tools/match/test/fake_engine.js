#!/usr/bin/env node
'use strict';
// A UCI engine that misbehaves on purpose, for the runner's test: its first `go` of a game is
// answered with an illegal move, an exit, or silence, by the mode given as the first argument.
const readline = require('readline');
const mode = process.argv[2];
readline.createInterface({ input: process.stdin }).on('line', (line) => {
    const word = line.trim().split(/\s+/)[0];
    if (word === 'uci') console.log('id name Faulty\nuciok');
    else if (word === 'isready') console.log('readyok');
    else if (word === 'quit') process.exit(0);
    else if (word === 'go') {
        if (mode === 'illegal') console.log('bestmove a1a8');
        else if (mode === 'crash') process.exit(3);
    }
});
