// The strict FEN reader of the protocol drivers: a position a GUI sends is either taken whole
// (placement, side, castling rights, en-passant square, move counters) or refused with the
// reason, the position held before staying in place.
#pragma once
#include <string>
#include <vector>

// Sets up the position of a FEN's fields (placement, side, and optionally castling, en
// passant, half-move and full-move counts). Returns "" on success, else why the FEN is not
// usable, with the position unchanged.
std::string SetUpFen(const std::vector<std::string>& fields);
