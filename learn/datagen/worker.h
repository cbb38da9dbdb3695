// A worker process of the data generator: plays the games of its share of the indices on its own
// engine and sends each finished game down a pipe to the collector.
#pragma once
#include <cstdint>

#include "learn/datagen/generator.h"

// What precedes each game's records on the pipe.
struct GameMessage {
    long long index;
    int result;
    int plies;
    int count;  // bytes of the game's record that follow
};

// Plays games first, first + stride, ... below settings.games, writing to fd. Returns the exit
// status of the worker: 0 when every game was played.
int RunWorker(const GeneratorSettings& settings, long long first, int stride, int fd);
