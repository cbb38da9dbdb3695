// Making and taking back single moves: the recorded state, the refusals and the exact restore.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/notation.h"
#include "frontend/fen.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

constexpr int DOUBLE = MOVE_PAWN | MOVE_PAWN_DOUBLE;
constexpr int CAPTURE = MOVE_CAPTURE;
constexpr int PAWN_CAPTURE = MOVE_PAWN | MOVE_CAPTURE;
// An en passant move carries the capture flag as well, 16 + 1 + 4 = 21, although its target square
// is empty.
constexpr int EP = MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT;

class MakeMoveTest : public BoardFixture {};

TEST_F(MakeMoveTest, KingPawnOpeningAndBack) {
    const Snapshot start = Take();
    ASSERT_EQ(MakeMove(M("e2", "e4", DOUBLE)), 1);
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(xside, WHITE);
    // The square behind the pawn is recorded after a double step even though no black pawn stands
    // ready to take there.
    EXPECT_EQ(ep, Sq("e3"));
    EXPECT_EQ(fifty, 0);
    EXPECT_EQ(castle, 15);
    EXPECT_EQ(hply, 1);
    EXPECT_EQ(ply, 1);
    // A fixed number ties down how keys are built; comparing an updated key with a recomputed one
    // would miss a change that affects both alike.
    EXPECT_EQ(hash, 0x5B61F487B1D62AB2ULL);
    EXPECT_EQ(board[Sq("e4")].piece, PAWN);
    EXPECT_EQ(board[Sq("e4")].color, WHITE);
    EXPECT_EQ(board[Sq("e2")].piece, EMPTY);
    EXPECT_EQ(board[Sq("e2")].color, NONE);
    // The record holds what the move itself cannot give back: the captured piece, and the rights,
    // ep square, count and key from before the move. Hence ep here is NO_SQUARE and not e3.
    const HistRecord& r = HistAt(0);
    EXPECT_EQ(MoveId(r.move), 0x18001C0Cu);
    EXPECT_EQ(r.capture, EMPTY);
    EXPECT_EQ(r.castle, 15);
    EXPECT_EQ(r.ep, NO_SQUARE);
    EXPECT_EQ(r.fifty, 0);
    EXPECT_EQ(r.hash, 0x5B28478314A5305EULL);
    EXPECT_TRUE(Consistent());
    TakeBack();
    EXPECT_TRUE(SameAs(start));
    EXPECT_TRUE(Consistent());
}

TEST_F(MakeMoveTest, FiftyMoveCount) {
    struct Case {
        const char* name;
        Move move;
        int fifty_before, fifty_after;
    };
    // Starting at 41 makes a reset to 0 distinct from a count that was left alone or raised to 42.
    const Case cases[] = {
        {"knight move counts", M("g1", "f3", 0), 0, 1},
        {"quiet move adds one", M("g1", "f3", 0), 41, 42},
        {"pawn move resets", M("e2", "e3", MOVE_PAWN), 41, 0},
        {"capture resets", M("d1", "d7", CAPTURE), 41, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(1);
        // Taking the d2 pawn off opens the d-file, which the queen needs to get from d1 to d7.
        SetSquare(Sq("d2"), EMPTY, NONE);
        fifty = c.fifty_before;
        // SetSquare and the assignment to fifty bypass MakeMove, so the key is rebuilt before the
        // move updates it.
        hash = ComputeHash();
        ASSERT_EQ(MakeMove(c.move), 1);
        EXPECT_EQ(fifty, c.fifty_after);
        EXPECT_EQ(ep, NO_SQUARE);
        TakeBack();
        // After a reset the old count cannot be worked out from 0, so it has to come from the
        // history record.
        EXPECT_EQ(fifty, c.fifty_before);
    }
}

TEST_F(MakeMoveTest, MovesThatExposeTheKingAreRefused) {
    struct Case {
        const char* name;
        std::initializer_list<Placed> pieces;
        int to_move;
        int ep_square;
        Move move;
    };
    // In each case the moving side's king stands attacked once the move is done. In the last one
    // the pawn leaves e7 for d8, and the rook on e8 then sees down the open e-file to e1.
    const Case cases[] = {
        {"pinned bishop leaves the file",
         {{"e1", KING, WHITE}, {"e2", BISHOP, WHITE}, {"e8", ROOK, BLACK}, {"a8", KING, BLACK}},
         WHITE,
         NO_SQUARE,
         M("e2", "d3", 0)},
        {"pinned knight",
         {{"a8", KING, BLACK}, {"b7", KNIGHT, BLACK}, {"h1", BISHOP, WHITE}, {"e1", KING, WHITE}},
         BLACK,
         NO_SQUARE,
         M("b7", "c5", 0)},
        {"king steps into a pawn's attack",
         {{"e1", KING, WHITE}, {"e3", PAWN, BLACK}, {"a8", KING, BLACK}},
         WHITE,
         NO_SQUARE,
         M("e1", "f2", 0)},
        {"king takes a defended piece",
         {{"e1", KING, WHITE}, {"e2", KNIGHT, BLACK}, {"e8", ROOK, BLACK}, {"a8", KING, BLACK}},
         WHITE,
         NO_SQUARE,
         M("e1", "e2", CAPTURE)},
        {"in check, a move that does not help",
         {{"e1", KING, WHITE}, {"a2", PAWN, WHITE}, {"e8", ROOK, BLACK}, {"a8", KING, BLACK}},
         WHITE,
         NO_SQUARE,
         M("a2", "a3", MOVE_PAWN)},
        // Taking en passant removes two pawns from the fifth rank and opens it.
        {"en passant opens the rank",
         {{"a5", KING, WHITE}, {"b5", PAWN, WHITE}, {"c5", PAWN, BLACK}, {"h5", ROOK, BLACK}, {"e8", KING, BLACK}},
         WHITE,
         Sq("c6"),
         M("b5", "c6", EP)},
        {"pinned pawn promotes by capture",
         {{"e1", KING, WHITE}, {"e7", PAWN, WHITE}, {"e8", ROOK, BLACK}, {"d8", KNIGHT, BLACK}, {"a5", KING, BLACK}},
         WHITE,
         NO_SQUARE,
         M("e7", "d8", PAWN_CAPTURE | MOVE_PROMOTION, QUEEN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.pieces, c.to_move, 0, c.ep_square);
        // A count other than 0 lets SameAs notice a pawn move or capture that was refused but had
        // already reset it.
        fifty = 7;
        hash = ComputeHash();
        const Snapshot before = Take();
        EXPECT_EQ(MakeMove(c.move), 0);
        // Refusal must leave no trace: if the move is tried on the board first, it has to be
        // undone completely, the count of records included.
        EXPECT_TRUE(SameAs(before));
        EXPECT_TRUE(Consistent());
    }
}

// King on e1 with both rooks at home; the extra pieces decide whether castling is allowed.
TEST_F(MakeMoveTest, CastlingSquareConditions) {
    struct Case {
        const char* name;
        std::vector<Placed> extra;
        const char* king_to;
        int allowed;
    };
    // Castling needs the king's start square, the square it crosses and its target free from
    // attack, and the squares between king and rook empty. So the pawn on g2 forbids g1 by hitting
    // f1 (14 - 9 = 5), while a rook hitting b1 does no harm, as the king does not cross that
    // square.
    const Case white[] = {
        {"free king side", {}, "g1", 1},
        {"free queen side", {}, "c1", 1},
        {"f1 attacked", {{"f8", ROOK, BLACK}}, "g1", 0},
        {"g1 attacked", {{"g8", ROOK, BLACK}}, "g1", 0},
        {"g1 attacked by a knight", {{"h3", KNIGHT, BLACK}}, "g1", 0},
        {"f1 attacked by a pawn", {{"g2", PAWN, BLACK}}, "g1", 0},
        {"h1 attacked is no matter", {{"h8", ROOK, BLACK}}, "g1", 1},
        {"f1 occupied", {{"f1", BISHOP, WHITE}}, "g1", 0},
        {"g1 occupied by the enemy", {{"g1", KNIGHT, BLACK}}, "g1", 0},
        {"king in check", {{"e8", ROOK, BLACK}}, "g1", 0},
        {"king in check, queen side", {{"b4", BISHOP, BLACK}}, "c1", 0},
        {"b1 attacked but empty", {{"b8", ROOK, BLACK}}, "c1", 1},
        {"c1 attacked", {{"c8", ROOK, BLACK}}, "c1", 0},
        {"d1 attacked", {{"d8", ROOK, BLACK}}, "c1", 0},
        {"b1 occupied", {{"b1", KNIGHT, WHITE}}, "c1", 0},
        {"d1 occupied", {{"d1", QUEEN, WHITE}}, "c1", 0},
        {"a1 attacked is no matter", {{"a8", ROOK, BLACK}}, "c1", 1},
        {"attack on the other wing is no matter", {{"f8", ROOK, BLACK}}, "c1", 1},
    };
    for (const Case& c : white) {
        SCOPED_TRACE(std::string("white: ") + c.name);
        // All four rights are set although black has no rook at home. The move should strip
        // white's two, and black's bits show that it leaves the rest.
        Build({{"e1", KING, WHITE}, {"a1", ROOK, WHITE}, {"h1", ROOK, WHITE}, {"a5", KING, BLACK}}, WHITE, 15);
        for (const Placed& p : c.extra) SetSquare(Sq(p.square), p.piece, p.color);
        hash = ComputeHash();
        const Snapshot before = Take();
        // One call serves both outcomes: an allowed castling is checked and taken back, a refused
        // one must already equal the snapshot.
        ASSERT_EQ(MakeMove(M("e1", c.king_to, MOVE_CASTLE)), c.allowed);
        if (c.allowed) {
            const bool king_side = std::string(c.king_to) == "g1";
            EXPECT_EQ(board[Sq(c.king_to)].piece, KING);
            EXPECT_EQ(board[Sq(king_side ? "f1" : "d1")].piece, ROOK);
            EXPECT_EQ(board[Sq(king_side ? "f1" : "d1")].color, WHITE);
            EXPECT_EQ(board[Sq(king_side ? "h1" : "a1")].piece, EMPTY);
            EXPECT_EQ(board[Sq("e1")].piece, EMPTY);
            EXPECT_EQ(castle, CASTLE_BK | CASTLE_BQ);
            // Castling is neither a pawn move nor a capture, so it adds one to the count.
            EXPECT_EQ(fifty, 1);
            EXPECT_TRUE(Consistent());
            TakeBack();
        }
        EXPECT_TRUE(SameAs(before));
        EXPECT_TRUE(Consistent());
    }
    const Case black[] = {
        {"free king side", {}, "g8", 1},
        {"free queen side", {}, "c8", 1},
        {"f8 attacked", {{"f1", ROOK, WHITE}}, "g8", 0},
        {"g8 attacked by a pawn", {{"h7", PAWN, WHITE}}, "g8", 0},
        {"b8 attacked but empty", {{"b1", ROOK, WHITE}}, "c8", 1},
        {"d8 attacked", {{"d1", ROOK, WHITE}}, "c8", 0},
        {"b8 occupied", {{"b8", KNIGHT, BLACK}}, "c8", 0},
        {"king in check", {{"c6", KNIGHT, WHITE}}, "c8", 0},
    };
    // The same rules on the eighth rank; here white's rights are the ones that must survive the
    // move.
    for (const Case& c : black) {
        SCOPED_TRACE(std::string("black: ") + c.name);
        Build({{"e8", KING, BLACK}, {"a8", ROOK, BLACK}, {"h8", ROOK, BLACK}, {"a4", KING, WHITE}}, BLACK, 15);
        for (const Placed& p : c.extra) SetSquare(Sq(p.square), p.piece, p.color);
        hash = ComputeHash();
        const Snapshot before = Take();
        ASSERT_EQ(MakeMove(M("e8", c.king_to, MOVE_CASTLE)), c.allowed);
        if (c.allowed) {
            const bool king_side = std::string(c.king_to) == "g8";
            EXPECT_EQ(board[Sq(king_side ? "f8" : "d8")].piece, ROOK);
            EXPECT_EQ(board[Sq(king_side ? "h8" : "a8")].piece, EMPTY);
            EXPECT_EQ(castle, CASTLE_WK | CASTLE_WQ);
            EXPECT_TRUE(Consistent());
            TakeBack();
        }
        EXPECT_TRUE(SameAs(before));
    }
}

// Rights that the board does not back (from a FEN or the clear command) must not let a
// castling move shift empty squares about and spoil the key.
TEST_F(MakeMoveTest, CastlingWithoutThePiecesIsRefused) {
    struct Case {
        const char* name;
        std::vector<Placed> pieces;
        int to_move;
        Move move;
    };
    // Each case keeps castle at 15 and breaks at least one other condition: own king on its home
    // square, own rook in the corner, the matching side to move, a proper castling target. Piece
    // and colour both count, as the black rook on h1 and the white knight on a1 show.
    const Case cases[] = {
        {"empty board", {}, WHITE, M("e1", "g1", MOVE_CASTLE)},
        {"no rook on h1", {{"e1", KING, WHITE}}, WHITE, M("e1", "g1", MOVE_CASTLE)},
        {"no rook on a1", {{"e1", KING, WHITE}, {"h1", ROOK, WHITE}}, WHITE, M("e1", "c1", MOVE_CASTLE)},
        {"king not at home",
         {{"f2", KING, WHITE}, {"h1", ROOK, WHITE}, {"a1", ROOK, WHITE}},
         WHITE,
         M("e1", "g1", MOVE_CASTLE)},
        {"enemy rook in the corner", {{"e1", KING, WHITE}, {"h1", ROOK, BLACK}}, WHITE, M("e1", "g1", MOVE_CASTLE)},
        {"a knight in the corner", {{"e1", KING, WHITE}, {"a1", KNIGHT, WHITE}}, WHITE, M("e1", "c1", MOVE_CASTLE)},
        {"enemy king at home", {{"e1", KING, BLACK}, {"h1", ROOK, WHITE}}, WHITE, M("e1", "g1", MOVE_CASTLE)},
        {"black without a rook", {{"e8", KING, BLACK}, {"a8", BISHOP, BLACK}}, BLACK, M("e8", "c8", MOVE_CASTLE)},
        {"white's castling with black to move",
         {{"e1", KING, WHITE}, {"h1", ROOK, WHITE}, {"e8", KING, BLACK}, {"h8", ROOK, BLACK}},
         BLACK,
         M("e1", "g1", MOVE_CASTLE)},
        {"a castling flag on a one-square king move",
         {{"e1", KING, WHITE}, {"h1", ROOK, WHITE}},
         WHITE,
         M("e1", "f1", MOVE_CASTLE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(1);
        ClearBoard();  // castle stays 15, as after the console's clear
        for (const Placed& p : c.pieces) SetSquare(Sq(p.square), p.piece, p.color);
        side = c.to_move;
        xside = side ^ 1;
        hash = ComputeHash();
        const Snapshot before = Take();
        EXPECT_EQ(MakeMove(c.move), 0);
        EXPECT_TRUE(SameAs(before));
        EXPECT_TRUE(Consistent());
        // Everything the generator offers here is made or refused without tripping the key check.
        ply = 0;
        GenMoves();
        // The walk relies on MakeMove and TakeBack leaving the list on move_stack as it is.
        for (int i = 0; i < first_move[1]; ++i)
            if (MakeMove(move_stack[i].move)) {
                EXPECT_TRUE(Consistent()) << MoveToText(move_stack[i].move);
                TakeBack();
            }
        EXPECT_TRUE(SameAs(before));
    }
}

TEST_F(MakeMoveTest, CastlingRightsFollowKingsAndRooks) {
    struct Case {
        const char* name;
        Move move;
        int to_move;
        int castle_after;
    };
    // A right goes when its king or rook leaves home, and also when the rook is captured there.
    // Rook a8 takes a1 touches two corners: 15 & 7 & 13 = 5, which is CASTLE_WK | CASTLE_BK.
    const Case cases[] = {
        {"a1 rook moves", M("a1", "a2", 0), WHITE, 15 & ~CASTLE_WQ},
        {"h1 rook moves", M("h1", "h2", 0), WHITE, 15 & ~CASTLE_WK},
        {"white king moves", M("e1", "f1", 0), WHITE, CASTLE_BK | CASTLE_BQ},
        {"black king moves", M("e8", "d8", 0), BLACK, CASTLE_WK | CASTLE_WQ},
        {"the h8 rook is taken", M("b2", "h8", CAPTURE), WHITE, 15 & ~CASTLE_BK},
        {"rook takes rook in the corner", M("a8", "a1", CAPTURE), BLACK, CASTLE_WK | CASTLE_BK},
        {"other moves keep them", M("b2", "c3", 0), WHITE, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({{"e1", KING, WHITE},
               {"a1", ROOK, WHITE},
               {"h1", ROOK, WHITE},
               {"b2", BISHOP, WHITE},
               {"e8", KING, BLACK},
               {"a8", ROOK, BLACK},
               {"h8", ROOK, BLACK}},
              c.to_move, 15);
        const Snapshot before = Take();
        ASSERT_EQ(MakeMove(c.move), 1);
        EXPECT_EQ(castle, c.castle_after);
        EXPECT_TRUE(Consistent());
        TakeBack();
        EXPECT_TRUE(SameAs(before));
    }
    // The masks themselves: every square keeps all rights except the six home squares.
    for (int sq = 0; sq < 64; ++sq) {
        // A mask clears the rights lost when a move touches that square: a1 gives 13 = 15 - 2
        // (CASTLE_WQ), e1 gives 12 = 15 - 1 - 2 (both white rights), h8 gives 11 = 15 - 4
        // (CASTLE_BK).
        const int want = sq == 0 ? 13 : sq == 4 ? 12 : sq == 7 ? 14 : sq == 56 ? 7 : sq == 60 ? 3 : sq == 63 ? 11 : 15;
        EXPECT_EQ(castle_mask[sq], want) << SquareName(sq);
    }
    // 12 & 11 = 8: a move touching both squares would leave just CASTLE_BQ.
    EXPECT_EQ(castle_mask[Sq("e1")] & castle_mask[Sq("h8")], CASTLE_BQ);
}

TEST_F(MakeMoveTest, EnPassantCaptureAndBack) {
    Build({{"e1", KING, WHITE}, {"e5", PAWN, WHITE}, {"d7", PAWN, BLACK}, {"e8", KING, BLACK}}, BLACK);
    fifty = 3;
    hash = ComputeHash();
    ASSERT_EQ(MakeMove(M("d7", "d5", DOUBLE)), 1);
    // 43 is d6: five full ranks of 8 and then file 3.
    EXPECT_EQ(ep, 43);
    const Snapshot after_double = Take();
    ASSERT_EQ(MakeMove(M("e5", "d6", EP)), 1);
    // The captured pawn stands beside the capturer and not on the target: with the target d6 (43)
    // it is on 43 - 8 = 35, d5. For black it lies the other way, c3 (18) + 8 = 26, c4.
    EXPECT_EQ(board[Sq("d5")].piece, EMPTY);
    EXPECT_EQ(board[Sq("d5")].color, NONE);
    EXPECT_EQ(board[Sq("d6")].piece, PAWN);
    EXPECT_EQ(board[Sq("d6")].color, WHITE);
    EXPECT_EQ(board[Sq("e5")].piece, EMPTY);
    EXPECT_EQ(fifty, 0);
    EXPECT_EQ(ep, NO_SQUARE);
    // The record names what stood on the target square, and that was nothing. On take-back the
    // pawn on d5 therefore has to come from the en passant flag and not from capture.
    EXPECT_EQ(HistAt(hply - 1).capture, EMPTY);
    EXPECT_TRUE(Consistent());
    TakeBack();
    EXPECT_TRUE(SameAs(after_double));
    EXPECT_EQ(board[Sq("d5")].color, BLACK);
    EXPECT_TRUE(Consistent());

    // Black takes the other way.
    Build({{"e1", KING, WHITE}, {"c2", PAWN, WHITE}, {"b4", PAWN, BLACK}, {"e8", KING, BLACK}}, WHITE);
    ASSERT_EQ(MakeMove(M("c2", "c4", DOUBLE)), 1);
    EXPECT_EQ(ep, Sq("c3"));
    const Snapshot before = Take();
    ASSERT_EQ(MakeMove(M("b4", "c3", EP)), 1);
    EXPECT_EQ(board[Sq("c4")].piece, EMPTY);
    EXPECT_EQ(board[Sq("c3")].color, BLACK);
    EXPECT_TRUE(Consistent());
    TakeBack();
    EXPECT_TRUE(SameAs(before));
}

TEST_F(MakeMoveTest, EnPassantWithoutAPawnToTakeIsRefused) {
    struct Case {
        const char* name;
        std::vector<Placed> pieces;
    };
    // White pawn on e5, ep square d6: what stands on d5 and d6 decides.
    const Case cases[] = {
        {"nothing on d5", {}},
        {"own pawn on d5", {{"d5", PAWN, WHITE}}},
        {"a black knight on d5", {{"d5", KNIGHT, BLACK}}},
        {"d6 occupied", {{"d5", PAWN, BLACK}, {"d6", BISHOP, BLACK}}},
    };
    // The white pawn and the ep square fit in all four cases, so the refusal must rest on looking
    // at d5 and d6. In the last case there is a pawn on d5 to take, but the bishop fills d6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({{"e1", KING, WHITE}, {"e5", PAWN, WHITE}, {"e8", KING, BLACK}}, WHITE, 0, Sq("d6"));
        for (const Placed& p : c.pieces) SetSquare(Sq(p.square), p.piece, p.color);
        hash = ComputeHash();
        const Snapshot before = Take();
        EXPECT_EQ(MakeMove(M("e5", "d6", EP)), 0);
        EXPECT_TRUE(SameAs(before));
        EXPECT_TRUE(Consistent());
    }
}

TEST_F(MakeMoveTest, PromotionAndBack) {
    struct Case {
        const char* name;
        Move move;
        int to_move;
        const char* to;
        int promote;
    };
    // One set-up serves all four moves: e7 can advance or take on d8, b2 can advance or take on
    // a1.
    const Case cases[] = {
        {"white queen by advance", M("e7", "e8", MOVE_PAWN | MOVE_PROMOTION, QUEEN), WHITE, "e8", QUEEN},
        {"white knight by capture", M("e7", "d8", PAWN_CAPTURE | MOVE_PROMOTION, KNIGHT), WHITE, "d8", KNIGHT},
        {"black rook by advance", M("b2", "b1", MOVE_PAWN | MOVE_PROMOTION, ROOK), BLACK, "b1", ROOK},
        {"black bishop takes on a1", M("b2", "a1", PAWN_CAPTURE | MOVE_PROMOTION, BISHOP), BLACK, "a1", BISHOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({{"h1", KING, WHITE},
               {"e7", PAWN, WHITE},
               {"d8", ROOK, BLACK},
               {"a1", QUEEN, WHITE},
               {"b2", PAWN, BLACK},
               {"g8", KING, BLACK}},
              c.to_move);
        const Snapshot before = Take();
        ASSERT_EQ(MakeMove(c.move), 1);
        EXPECT_EQ(board[Sq(c.to)].piece, c.promote);
        EXPECT_EQ(board[Sq(c.to)].color, c.to_move);
        EXPECT_EQ(board[c.move.from].piece, EMPTY);
        EXPECT_EQ(fifty, 0);
        EXPECT_TRUE(Consistent());
        // Undoing must put a pawn back on the start square, not the promoted piece, and for the
        // captures also the rook on d8 or the queen on a1.
        TakeBack();
        EXPECT_TRUE(SameAs(before));
        EXPECT_TRUE(Consistent());
    }
}

TEST_F(MakeMoveTest, TakeBackWithoutHistoryDoesNothing) {
    const Snapshot start = Take();
    TakeBack();
    EXPECT_TRUE(SameAs(start));
    ASSERT_EQ(MakeMove(M("g1", "f3", 0)), 1);
    TakeBack();
    // The second call finds no record and must leave the position and hply alone; otherwise hply
    // would drop below its start.
    TakeBack();
    EXPECT_TRUE(SameAs(start));
}

// Knights shuffle until the history is full; the move that finds no room is refused and every
// record already written is still there to take back.
TEST_F(MakeMoveTest, FullHistoryRefusesFurtherMoves) {
    struct Case {
        const char* name;
        const char* fen;
    };
    const Case cases[] = {
        {"new game", nullptr},
        {"set up at move 400", "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 400"},
    };
    // Four moves that end where they began, so made % 4 picks a playable one for as long as the
    // loop runs: after g1f3 and b8c6 both knights go home and the cycle restarts.
    const Move shuffle[] = {M("g1", "f3", 0), M("b8", "c6", 0), M("f3", "g1", 0), M("c6", "b8", 0)};
    const Move white_shuffle[] = {M("g1", "f3", 0), M("e8", "d8", 0), M("f3", "g1", 0), M("d8", "e8", 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fen)
            LoadFenText(c.fen);
        else
            NewGame(1);
        const Move* moves = c.fen ? white_shuffle : shuffle;
        const Snapshot start = Take();
        // hply need not start at 0 for a set-up position; room is counted from where it starts, so
        // HIST_SIZE moves fit either way.
        const int first = hply;
        std::vector<std::uint64_t> keys;
        int made = 0;
        while (HistRoom() > 0) {
            const Move m = moves[made % 4];
            // keys[k] is the key before move k, which is what taking back record k must bring
            // back.
            keys.push_back(hash);
            ASSERT_EQ(MakeMove(m), 1) << "move " << made;
            ++made;
        }
        EXPECT_EQ(made, HIST_SIZE);
        EXPECT_EQ(hply, first + HIST_SIZE);
        const Snapshot full = Take();
        // A copy, not a reference: if a refused move overwrote the record, a reference would show
        // the new contents and the comparison would pass.
        const HistRecord last = HistAt(hply - 1);
        EXPECT_EQ(MakeMove(moves[made % 4]), 0);
        EXPECT_EQ(MakeMove(M("e2", "e4", DOUBLE)), 0);
        EXPECT_TRUE(SameAs(full));
        EXPECT_EQ(MoveId(HistAt(hply - 1).move), MoveId(last.move));
        EXPECT_EQ(HistAt(hply - 1).hash, last.hash);
        for (int k = made - 1; k >= 0; --k) {
            TakeBack();
            ASSERT_EQ(hash, keys[k]) << "record " << k;
        }
        EXPECT_TRUE(SameAs(start));
        // One call past the first record; it has to stop at the start of this history, even where
        // hply is not 0.
        TakeBack();
        EXPECT_TRUE(SameAs(start));
    }
}

// A pass hands the move to the other side, drops the en-passant square and keeps the key equal
// to the recomputation; taking it back restores the position field for field, also between
// real moves, and a full history refuses the pass as it refuses a move.
TEST_F(MakeMoveTest, NullMovePassesAndTakesBack) {
    struct Case {
        const char* fen;
    } cases[] = {
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},  // en passant open
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 30"},
        {"8/8/8/4k3/8/8/8/4K3 w - - 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        LoadFenText(c.fen);
        const Snapshot before = Take();
        ASSERT_EQ(MakeNullMove(), 1);
        EXPECT_EQ(side, before.side ^ 1);
        EXPECT_EQ(ep, NO_SQUARE);
        // A pass counts towards the fifty moves like a quiet move.
        EXPECT_EQ(fifty, before.fifty + 1);
        EXPECT_EQ(hply, before.hply + 1);
        EXPECT_EQ(ply, before.ply + 1);
        EXPECT_NE(hash, before.hash);
        EXPECT_TRUE(Consistent());
        // A real move after the pass and back again.
        ply = 0;
        const std::uint32_t reply = FirstLegalMove();
        // 0 stands for no legal move. No real move packs to it, as it would go from a1 to a1.
        if (reply != 0) {
            ASSERT_EQ(MakeMove(MoveFromId(reply)), 1);
            TakeBack();
        }
        // The generator needed ply 0, while the pass had left ply at 1. It is put back so that
        // TakeNullMove counts down to the value in the snapshot.
        ply = 1;
        TakeNullMove();
        EXPECT_TRUE(SameAs(before));
        EXPECT_TRUE(Consistent());
    }
    // Each pass uses up one history record, just as a move does, so the loop ends when the room is
    // gone.
    LoadFenText("8/8/8/4k3/8/8/8/4K3 w - - 0 1");
    while (HistRoom() > 0) ASSERT_EQ(MakeNullMove(), 1);
    const std::uint64_t key = hash;
    EXPECT_EQ(MakeNullMove(), 0);
    EXPECT_EQ(hash, key);
}

}  // namespace
