/*
 * Writes moves as UCI text and reads them by writing out each legal move and comparing, so
 * illegal, malformed or upper-case text simply finds no match.
 */
#include "board/strong/move_text.h"

#include "board/strong/movegen.h"

namespace strong {

namespace {

void AppendSquare(std::string& text, int sq) {
    text += char('a' + File(sq));
    text += char('1' + Rank(sq));
}

}  // namespace

int ShownTo(const Board& p, Move16 m) {
    // With the king on f1, castling to g1 would read like its plain step f1g1; naming the rook's
    // square keeps them apart.
    return Flag(m) == FLAG_CASTLE && p.castling.chess960 ? CastleRuleOf(p, m).rook_from : To(m);
}

std::string MoveText(const Board& p, Move16 m) {
    std::string text;
    AppendSquare(text, From(m));
    AppendSquare(text, ShownTo(p, m));
    if (IsPromotion(m)) text += "nbrq"[PromotionType(m) - KNIGHT];
    return text;
}

Move16 ParseMoveText(const Board& p, const std::string& text) {
    MoveList list;
    list.count = GenerateLegal(p, list.moves.data());
    for (int i = 0; i < list.count; ++i)
        if (MoveText(p, list.moves[i]) == text) return list.moves[i];
    return NO_MOVE;
}

}  // namespace strong
