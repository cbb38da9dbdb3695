// The search limits that st, sd, time and level set, shared by the console and the protocol.
#pragma once
#include "settings/settings.h"

// Each takes the number as read (or nothing when the conversion failed) and keeps every
// result inside what the search and the clock arithmetic can hold.
void SetMoveTime(bool have_seconds, long long seconds);
void SetFixedDepth(bool have_depth, long long depth);
void SetClockTime(int clock_cs, int increment_ms);
