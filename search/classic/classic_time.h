// How long the classic search may think on one move under a driver's limits.
#pragma once
#include <cstdint>

#include "search/searcher.h"
#include "search/time_budget.h"

TimeBudget ClassicBudget(const GoLimits& limits);
