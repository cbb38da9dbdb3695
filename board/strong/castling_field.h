// A FEN's castling field under Chess960 rules, in both spellings GUIs send: X-FEN's KQkq (the
// outermost rook on that side of the king, and a file letter only for an inner rook) and
// Shredder-FEN's file letters (HAha). Standard chess reads the same: KQkq, or HAha, for rooks
// on a1 and h1 and the king on e1.
#pragma once
#include <string>

#include "board/strong/position.h"

namespace strong {

// "" when the field is "-" or letters a castling field may hold, else why it is not.
std::string CastlingFieldError(const std::string& field);
// Gives p the castlings the field names for the pieces on its board, with their rights, under
// Chess960 rules. A right whose king or rook is not on its back rank is dropped, as the strict
// reader of standard FENs drops it; so is a second right for the same side of a king. The key
// is left to FinishSetup.
void ReadCastlingField(Board& p, const std::string& field);
// The rights of p as X-FEN writes them: KQkq for the outermost rooks, file letters otherwise.
std::string WriteCastlingField(const Board& p);

}  // namespace strong
