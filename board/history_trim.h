// Room in the game history for games longer than it holds.
#pragma once

// Drops the oldest records so that at most `keep` remain; the position is unchanged and
// TakeBack can no longer go below the first record kept.
void TrimHistory(int keep);
// Trims the history when fewer than `room` records are free, keeping the reversible moves
// that the repetition test reads (the fifty-move count and one more).
void MakeHistoryRoom(int room);
