// How long the classic search may think on one move under a driver's limits.
#pragma once
#include <cstdint>

#include "search/limits.h"
#include "search/searcher.h"

TimeBudget ClassicBudget(const GoLimits& limits);
