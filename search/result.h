// Finished games: mate, stalemate, repetition, the fifty-move rule.
#pragma once

// Earlier positions equal to the current one within the reversible moves since the last
// set-up, judged by the squares the moves touched.
int Reps();
// Prints the result line and returns 1 when the game is over, else 0. Unlike the search's Reps,
// a repetition here is the same position by its key.
int PrintResult();
