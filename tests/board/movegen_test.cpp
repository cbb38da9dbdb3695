// Move lists: which entries, in which order, with which flags and ordering scores; the list of
// one piece type's moves to a square against the full list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/notation.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

// "e7d8n/49/1000002" per entry: text, bits and score in one comparable word.
std::string Describe(const GenMove& g) {
    return std::string(MoveToText(g.move)) + "/" + std::to_string(g.move.bits) + "/" + std::to_string(g.score);
}

// Turning a whole list into strings lets one EXPECT_EQ check length, order, flags and scores
// together, and a failure prints the entries in readable form.
std::vector<std::string> Describe(const std::vector<GenMove>& list) {
    std::vector<std::string> out;
    for (const GenMove& g : list) out.push_back(Describe(g));
    return out;
}

// The entries of one piece, in list order.
std::vector<std::string> From(const std::vector<GenMove>& list, const char* square) {
    // The filter keeps list order, so comparing the result still checks the order of one piece's
    // moves. Other pieces' moves may stand between them without affecting the result.
    std::vector<GenMove> mine;
    for (const GenMove& g : list)
        if (g.move.from == Sq(square)) mine.push_back(g);
    return Describe(mine);
}

class MoveGen : public BoardFixture {};

// The generator lists moves before their legality is tested. Its 22 entries are 16 pawn moves, 4
// knight moves and 2 castling moves, and the castling entries appear although the squares between
// king and rook are occupied.
TEST_F(MoveGen, InitialPositionListAndOrder) {
    const std::vector<std::string> expected = {
        "a2a3/16/0", "a2a4/24/0", "b2b3/16/0", "b2b4/24/0", "c2c3/16/0", "c2c4/24/0", "d2d3/16/0", "d2d4/24/0",
        "e2e3/16/0", "e2e4/24/0", "f2f3/16/0", "f2f4/24/0", "g2g3/16/0", "g2g4/24/0", "h2h3/16/0", "h2h4/24/0",
        "b1c3/0/0",  "b1a3/0/0",  "g1h3/0/0",  "g1f3/0/0",  "e1g1/2/0",  "e1c1/2/0",
    };
    EXPECT_EQ(Describe(ListAtPly0(GenMoves)), expected);
    // A ply's list fills the half-open range from first_move[ply] to first_move[ply + 1], so
    // ending ply 0 also fixes where ply 1 starts. After this list ply_end[0] holds the same end,
    // 22.
    EXPECT_EQ(first_move[0], 0);
    EXPECT_EQ(ply_end[0], 22);
    EXPECT_EQ(first_move[1], 22);
    int legal = 0;
    // MakeMove returns zero for a move it refuses, and then there is nothing to take back. Only
    // the two castling entries drop out here: 22 - 2 = 20.
    for (int i = 0; i < 22; ++i)
        if (MakeMove(move_stack[i].move)) {
            ++legal;
            TakeBack();
        }
    EXPECT_EQ(legal, 20);

    EXPECT_TRUE(ListAtPly0(GenCaptures).empty());
    // An empty list still has to write its end. Otherwise first_move[1] would keep the 22 left by
    // the full list above, and stale entries would be read as captures.
    EXPECT_EQ(first_move[1], first_move[0]);
    EXPECT_EQ(ply_end[0], first_move[0]);
}

TEST_F(MoveGen, PromotionsComeAsBlocksOfFour) {
    // The field all is what the full generator must list for the pawn, and captures is what the
    // capture generator must list. Promotions by a plain advance belong to the first only.
    struct Case {
        const char* name;
        std::initializer_list<Placed> pieces;
        int to_move;
        const char* pawn;
        std::vector<std::string> all, captures;
    };
    // Captures precede the advance, and each destination gives knight, bishop, rook, queen in that
    // order. Bits 49 are promotion 32 + pawn 16 + capture 1, and an advance has 48. The score is
    // 1000000 plus the promotion piece, so a queen (5) gives 1000005 whether or not the move
    // captures.
    const Case cases[] = {
        {"white capture then advance",
         {{"e7", PAWN, WHITE}, {"d8", ROOK, BLACK}, {"a1", KING, WHITE}, {"h5", KING, BLACK}},
         WHITE,
         "e7",
         {"e7d8n/49/1000002", "e7d8b/49/1000003", "e7d8r/49/1000004", "e7d8q/49/1000005", "e7e8n/48/1000002",
          "e7e8b/48/1000003", "e7e8r/48/1000004", "e7e8q/48/1000005"},
         {"e7d8n/49/1000002", "e7d8b/49/1000003", "e7d8r/49/1000004", "e7d8q/49/1000005"}},
        {"black lower file first",
         {{"b2", PAWN, BLACK}, {"a1", ROOK, WHITE}, {"c1", KNIGHT, WHITE}, {"h1", KING, WHITE}, {"h8", KING, BLACK}},
         BLACK,
         "b2",
         {"b2a1n/49/1000002", "b2a1b/49/1000003", "b2a1r/49/1000004", "b2a1q/49/1000005", "b2c1n/49/1000002",
          "b2c1b/49/1000003", "b2c1r/49/1000004", "b2c1q/49/1000005", "b2b1n/48/1000002", "b2b1b/48/1000003",
          "b2b1r/48/1000004", "b2b1q/48/1000005"},
         {"b2a1n/49/1000002", "b2a1b/49/1000003", "b2a1r/49/1000004", "b2a1q/49/1000005", "b2c1n/49/1000002",
          "b2c1b/49/1000003", "b2c1r/49/1000004", "b2c1q/49/1000005"}},
        {"blocked pawn promotes only by capture",
         {{"g7", PAWN, WHITE}, {"g8", KNIGHT, BLACK}, {"h8", BISHOP, BLACK}, {"a1", KING, WHITE}, {"a8", KING, BLACK}},
         WHITE,
         "g7",
         {"g7h8n/49/1000002", "g7h8b/49/1000003", "g7h8r/49/1000004", "g7h8q/49/1000005"},
         {"g7h8n/49/1000002", "g7h8b/49/1000003", "g7h8r/49/1000004", "g7h8q/49/1000005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.pieces, c.to_move);
        EXPECT_EQ(From(ListAtPly0(GenMoves), c.pawn), c.all);
        EXPECT_EQ(From(ListAtPly0(GenCaptures), c.pawn), c.captures);
        ply = 0;
        // The capture list has just been written over the same stack, so the full list is
        // generated again before its raw entries are read.
        GenMoves();
        for (int i = 0; i < first_move[1]; ++i) {
            const Move m = move_stack[i].move;
            if (m.bits & MOVE_PROMOTION) {
                // The fifth character of the move text is the promotion letter. The two dots fill
                // indexes 0 and 1, so knight 2 maps to 'n' and queen 5 to 'q'.
                EXPECT_EQ(MoveToText(m)[4], "..nbrq"[m.promote]);
            }
        }
    }
}

TEST_F(MoveGen, EnPassantAfterPawnMovesLowerFileFirst) {
    struct Case {
        const char* name;
        std::initializer_list<Placed> pieces;
        int to_move;
        const char* ep;
        std::vector<std::string> head;  // the list starts with these entries
        std::vector<std::string> captures;
    };
    // Each head runs on to the first king move, which pins en passant between the pawn moves and
    // the piece moves. Bits 21 are pawn 16 + en passant 4 + capture 1. The fixed score 99999 sorts
    // just below ordinary captures, whose lowest possible value is 100000 + 10 - 6 = 100004, a
    // king taking a pawn.
    const Case cases[] = {
        {"white, both sides of d6",
         {{"c5", PAWN, WHITE}, {"e5", PAWN, WHITE}, {"d5", PAWN, BLACK}, {"h1", KING, WHITE}, {"h8", KING, BLACK}},
         WHITE,
         "d6",
         {"c5c6/16/0", "e5e6/16/0", "c5d6/21/99999", "e5d6/21/99999", "h1g1/0/0"},
         {"c5d6/21/99999", "e5d6/21/99999"}},
        {"black, both sides of e3",
         {{"d4", PAWN, BLACK}, {"f4", PAWN, BLACK}, {"e4", PAWN, WHITE}, {"a1", KING, WHITE}, {"a8", KING, BLACK}},
         BLACK,
         "e3",
         {"d4d3/16/0", "f4f3/16/0", "d4e3/21/99999", "f4e3/21/99999", "a8b8/0/0"},
         {"d4e3/21/99999", "f4e3/21/99999"}},
        // On the a- and h-files the square beyond the edge belongs to the other wing.
        {"white, a-file target, pawn on h4 does not wrap",
         {{"b5", PAWN, WHITE}, {"h5", PAWN, WHITE}, {"a5", PAWN, BLACK}, {"e1", KING, WHITE}, {"e8", KING, BLACK}},
         WHITE,
         "a6",
         {"b5b6/16/0", "h5h6/16/0", "b5a6/21/99999", "e1f1/0/0"},
         {"b5a6/21/99999"}},
        {"black, h-file target, pawn on a4 does not wrap",
         {{"g4", PAWN, BLACK}, {"a4", PAWN, BLACK}, {"h4", PAWN, WHITE}, {"e1", KING, WHITE}, {"e8", KING, BLACK}},
         BLACK,
         "h3",
         {"a4a3/16/0", "g4g3/16/0", "g4h3/21/99999", "e8f8/0/0"},
         {"g4h3/21/99999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.pieces, c.to_move, 0, Sq(c.ep));
        const std::vector<std::string> all = Describe(ListAtPly0(GenMoves));
        // This must be an ASSERT: with a list shorter than the head, the iterator arithmetic on
        // the next line would run past the end of the vector.
        ASSERT_GE(all.size(), c.head.size());
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + c.head.size()), c.head);
        std::vector<std::string> captures = Describe(ListAtPly0(GenCaptures));
        EXPECT_EQ(captures, c.captures);
    }
}

TEST_F(MoveGen, CaptureScoresByVictimAndAttacker) {
    struct Case {
        int attacker;
        const char* from;
        int victim;
        const char* to;
        int score;
    };
    // The score is 100000 + 10 * victim - attacker, with pieces numbered from pawn 1 to king 6. A
    // pawn taking a queen gives 100000 + 50 - 1 = 100049, and a queen taking a pawn gives 100000 +
    // 10 - 5 = 100005. The victim therefore decides first, and the cheaper attacker breaks ties.
    const Case cases[] = {
        {PAWN, "e4", PAWN, "d5", 100009},   {QUEEN, "d1", PAWN, "d5", 100005},  {PAWN, "e4", QUEEN, "d5", 100049},
        {KNIGHT, "c3", ROOK, "d5", 100038}, {KING, "e4", QUEEN, "d5", 100044},  {BISHOP, "a2", KNIGHT, "d5", 100017},
        {ROOK, "d1", BISHOP, "d5", 100026}, {PAWN, "c6", KNIGHT, "d7", 100019},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, piece_char[c.attacker]) + c.from + "x" + c.to);
        Build({{c.from, c.attacker, WHITE}, {c.to, c.victim, BLACK}, {"h1", KING, WHITE}, {"a8", KING, BLACK}}, WHITE);
        // Both generators must give a capture the same score and flags, so each runs on the same
        // position.
        for (auto generator : std::initializer_list<void (*)()>{GenMoves, GenCaptures}) {
            int found = 0;
            for (const GenMove& g : ListAtPly0(generator)) {
                if (g.move.from != Sq(c.from) || g.move.to != Sq(c.to)) continue;
                ++found;
                EXPECT_EQ(g.score, c.score);
                EXPECT_EQ(g.move.bits, c.attacker == PAWN ? MOVE_CAPTURE | MOVE_PAWN : MOVE_CAPTURE);
            }
            // Without this count a missing capture would pass unnoticed, since the checks in the
            // loop would never run. It also catches a capture listed twice.
            EXPECT_EQ(found, 1);
        }
    }
}

TEST_F(MoveGen, QuietScoresComeFromTheHistoryTable) {
    // The table is indexed by from-square, then to-square. The three values differ, so a mixed-up
    // lookup shows, and the third shows that castling takes its score from the table as well.
    history[Sq("g1")][Sq("f3")] = 123;
    history[Sq("e2")][Sq("e4")] = 7;
    history[Sq("e1")][Sq("g1")] = 55;
    int seen = 0;
    for (const GenMove& g : ListAtPly0(GenMoves)) {
        const std::string text = MoveToText(g.move);
        const int want = text == "g1f3" ? 123 : text == "e2e4" ? 7 : text == "e1g1" ? 55 : 0;
        EXPECT_EQ(g.score, want) << text;
        // Counting the nonzero expectations proves that all three marked moves were in the list.
        // If one were missing, the score comparison alone would not notice.
        seen += want != 0;
    }
    EXPECT_EQ(seen, 3);
}

// Neither occupied squares between king and rook nor a missing king keeps a castling entry out of
// the list. Code that walks a generated list must therefore rely on MakeMove to refuse castling
// that cannot be played.
TEST_F(MoveGen, CastlingEntriesFollowTheRightsAlone) {
    struct Case {
        const char* name;
        int to_move;
        int rights;
        bool keep_pieces;  // initial position, or an empty board
        std::vector<std::string> castles;
    };
    const Case cases[] = {
        {"home pieces, no rights", WHITE, 0, true, {}},
        {"king-side right with f1 and g1 occupied", WHITE, CASTLE_WK, true, {"e1g1/2/0"}},
        {"queen-side only", WHITE, CASTLE_WQ, true, {"e1c1/2/0"}},
        {"black: king-side before queen-side", BLACK, 15, true, {"e8g8/2/0", "e8c8/2/0"}},
        {"white rights give black nothing", BLACK, CASTLE_WK | CASTLE_WQ, true, {}},
        {"empty board with every right", WHITE, 15, false, {"e1g1/2/0", "e1c1/2/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(1);
        if (!c.keep_pieces) ClearBoard();
        // These fields are written directly, so their dependents must follow by hand: xside has to
        // be the opposite of side, and the key is recomputed because side and castling rights
        // enter it.
        side = c.to_move;
        xside = side ^ 1;
        castle = c.rights;
        hash = ComputeHash();
        std::vector<std::string> castles;
        for (const GenMove& g : ListAtPly0(GenMoves))
            if (g.move.bits & MOVE_CASTLE) castles.push_back(Describe(g));
        EXPECT_EQ(castles, c.castles);
    }
}

TEST_F(MoveGen, LeaperAndPawnEdges) {
    struct Case {
        const char* name;
        std::initializer_list<Placed> pieces;
        const char* square;
        std::vector<std::string> moves;
    };
    // Squares count from a1 = 0 to h8 = 63, so a pawn's diagonal step can run over the board edge.
    // From a4 (24) the steps +7 and +9 reach h4 (31) and b5 (33), and only b5 is a real capture.
    // From h4 (31) they reach g5 (38) and a6 (40), and only g5 is.
    const Case cases[] = {
        {"knight in the corner", {{"a1", KNIGHT, WHITE}}, "a1", {"a1c2/0/0", "a1b3/0/0"}},
        {"a-file pawn does not take on the h-file",
         {{"a4", PAWN, WHITE}, {"h4", ROOK, BLACK}, {"b5", ROOK, BLACK}},
         "a4",
         {"a4b5/17/100039", "a4a5/16/0"}},
        {"h-file pawn does not take on the a-file",
         {{"h4", PAWN, WHITE}, {"a6", ROOK, BLACK}, {"g5", ROOK, BLACK}},
         "h4",
         {"h4g5/17/100039", "h4h5/16/0"}},
        {"double step needs both squares empty", {{"e2", PAWN, WHITE}, {"e4", KNIGHT, BLACK}}, "e2", {"e2e3/16/0"}},
        {"blocked pawn", {{"e2", PAWN, WHITE}, {"e3", KNIGHT, WHITE}}, "e2", {}},
        {"no double step off the second rank", {{"e3", PAWN, WHITE}}, "e3", {"e3e4/16/0"}},
        {"own pieces are not captured",
         {{"d3", PAWN, WHITE}, {"c4", KNIGHT, WHITE}, {"e4", KNIGHT, WHITE}},
         "d3",
         {"d3d4/16/0"}},
        // A set-up can leave a pawn on its last rank; it has nowhere to go.
        {"white pawn on the eighth rank", {{"d8", PAWN, WHITE}, {"c8", ROOK, BLACK}}, "d8", {}},
        {"rook stops at the first piece",
         {{"a1", ROOK, WHITE}, {"a3", PAWN, BLACK}, {"c1", PAWN, WHITE}},
         "a1",
         {"a1b1/0/0", "a1a2/0/0", "a1a3/1/100006"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Most of these set-ups have no kings. That works because the test only generates lists
        // and never makes a move.
        Build(c.pieces, WHITE);
        EXPECT_EQ(From(ListAtPly0(GenMoves), c.square), c.moves);
    }
    // The black pawn's last rank is the first.
    Build({{"d1", PAWN, BLACK}, {"c1", ROOK, WHITE}}, BLACK);
    EXPECT_TRUE(From(ListAtPly0(GenMoves), "d1").empty());
}

TEST_F(MoveGen, EntriesCarryNoStalePromotionByte) {
    // Fill the stack with the leftovers of earlier lists, as the search leaves it.
    for (GenMove& g : move_stack) g = GenMove{Move{63, 63, QUEEN, 0x3F}, -1};
    // The position mixes the kinds of entry that could inherit an old byte: castling, quiet moves,
    // the rook's capture on h5 and en passant on e6, beside promotions on a8 and b8.
    Build({{"e1", KING, WHITE},
           {"h1", ROOK, WHITE},
           {"b7", PAWN, WHITE},
           {"d5", PAWN, WHITE},
           {"e5", PAWN, BLACK},
           {"c3", KNIGHT, WHITE},
           {"d6", QUEEN, BLACK},
           {"e8", KING, BLACK},
           {"a8", ROOK, BLACK},
           {"h5", KNIGHT, BLACK}},
          WHITE, CASTLE_WK, Sq("e6"));
    // The order matters. GenMoves writes over the filler, then GenCaptures writes over the full
    // list, whose first eight slots hold the b7 promotions. The captures on h5 and e6 land in
    // slots 4 and 5, where b7b8n and b7b8b left promotion values 2 and 3.
    for (auto generator : std::initializer_list<void (*)()>{GenMoves, GenCaptures}) {
        const std::vector<GenMove> list = ListAtPly0(generator);
        // An empty list would pass the loop below without checking anything.
        ASSERT_FALSE(list.empty());
        for (const GenMove& g : list) {
            SCOPED_TRACE(Describe(g));
            if (!(g.move.bits & MOVE_PROMOTION)) {
                EXPECT_EQ(g.move.promote, 0);
            }
        }
    }
}

TEST_F(MoveGen, ListsOfLaterPliesFollowOneAnother) {
    ply = 0;
    GenMoves();
    // The first list ends at 22, so the list of ply 1 starts there and ends at 44. Generating at
    // ply 1 must leave that boundary alone, or the list of ply 0 would change its length.
    const int end0 = first_move[1];
    ply = 1;
    GenMoves();
    EXPECT_EQ(first_move[1], end0);
    EXPECT_EQ(first_move[2], 2 * end0);  // the same position lists the same moves again
    // The capture generator starts at the list's beginning whatever the running end says.
    ply_end[1] = 1000;
    ClearBoard();
    SetSquare(Sq("d4"), QUEEN, WHITE);
    SetSquare(Sq("d5"), PAWN, BLACK);
    hash = ComputeHash();
    GenCaptures();
    // The queen's capture on d5 is the only one on the board, so the list is the single slot 22
    // and ends at 23. A generator that appended at ply_end[1] would have written to slot 1000.
    EXPECT_EQ(first_move[2], end0 + 1);
    EXPECT_EQ(ply_end[1], end0 + 1);
    EXPECT_EQ(MoveToText(move_stack[end0].move), std::string("d4d5"));
    ply = 0;
}

// Through random games on a position of its own, with en passant, promotions and castling
// rights on the way: for every piece type and square, the moves the shorter list holds to that
// square are the full list's, castling aside, entry for entry and in the same order; a piece's
// list holds nothing else.
TEST_F(MoveGen, MovesOfOnePieceToASquareAreTheFullListsOwn) {
    const char* fens[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"};
    const auto own = std::make_unique<Position>();
    // The fixed seed makes every run play the same games, so a reported FEN and ply can be
    // reproduced.
    std::uint32_t random = 2024;
    for (const char* fen : fens) {
        LoadFenText(fen);
        *own = game_position;
        for (int made = 0; made < 60; ++made) {
            // MakeMove raises ply, so it is reset for each position. Otherwise the lists would
            // climb the move stack as the game goes on, and first_move[0] would no longer mark the
            // current one.
            own->ply = 0;
            GenMoves(*own);
            // The full list has to be copied, because GenMovesTo below writes its own list over
            // the same part of the stack.
            std::vector<GenMove> full(own->move_stack.begin() + own->first_move[0],
                                      own->move_stack.begin() + own->first_move[1]);
            for (int piece = PAWN; piece <= KING; ++piece)
                for (int to = 0; to < 64; ++to) {
                    std::vector<GenMove> want, got;
                    for (const GenMove& g : full)
                        if (g.move.to == to && own->board[g.move.from].piece == piece && !(g.move.bits & MOVE_CASTLE))
                            want.push_back(g);
                    GenMovesTo(*own, piece, to);
                    // A pawn's list may also hold moves to other squares, so only entries that
                    // reach the wanted square are compared.
                    for (int i = own->first_move[0]; i < own->first_move[1]; ++i)
                        if (own->move_stack[i].move.to == to && !(own->move_stack[i].move.bits & MOVE_CASTLE))
                            got.push_back(own->move_stack[i]);
                    ASSERT_EQ(Describe(got), Describe(want)) << fen << " ply " << made << " piece " << piece;
                    // A piece's list holds nothing else: only a pawn's may.
                    if (piece != PAWN) {
                        // The count is taken before any filtering. A castling entry in the king's
                        // list would thus fail here, although the loop above skips it.
                        ASSERT_EQ(own->first_move[1] - own->first_move[0], int(want.size()));
                    }
                }
            // The game goes on with legal moves only. Each candidate is made and taken back at
            // once, so the position is unchanged when the next one is tried.
            std::vector<Move> legal;
            for (const GenMove& g : full) {
                if (!MakeMove(*own, g.move)) continue;
                TakeBack(*own);
                legal.push_back(g.move);
            }
            // The game ends at mate or stalemate, or when the move history is almost full. The
            // first test also protects the remainder below from a division by zero.
            if (legal.empty() || HistRoom(*own) < 2) break;
            // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat after
            // short periods, so the index drops eight of them. The first step from 2024 gives
            // 131874305, shifted 515134, and 515134 % 20 = 14 picks h2h3 from the 20 legal opening
            // moves.
            random = random * 1103515245u + 12345u;
            ASSERT_EQ(MakeMove(*own, legal[(random >> 8) % legal.size()]), 1);
        }
    }
}

}  // namespace
