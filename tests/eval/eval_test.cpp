// Known evaluation values: material, placement, the phase switch, pawn structure, king safety,
// and the colour symmetry every term must keep.
#include <cctype>
#include <string>

#include "eval/eval.h"
#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

// The same position seen from the other side: ranks reversed, colours and the side to move
// swapped, castling rights and the en-passant square carried across.
std::string MirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, stm, castling, ep, rest;
    in >> placement >> stm >> castling >> ep;
    std::getline(in, rest);
    std::vector<std::string> ranks;
    std::string rank;
    for (char c : placement + "/") {
        if (c == '/') {
            ranks.push_back(rank);
            rank.clear();
        } else {
            rank += std::isalpha(static_cast<unsigned char>(c))
                        ? char(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c))
                        : c;
        }
    }
    std::string out;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    std::string rights;
    for (char c : std::string("KQkq")) {
        const char from = char(std::isupper(c) ? std::tolower(c) : std::toupper(c));
        if (castling.find(from) != std::string::npos) rights += c;
    }
    if (rights.empty()) rights = "-";
    if (ep != "-") ep[1] = char('1' + '8' - ep[1]);
    return out + " " + (stm == "w" ? "b" : "w") + " " + rights + " " + ep + rest;
}

class Evaluation : public EngineTest {};

struct KnownScore {
    const char* name;
    const char* fen;
    int score;
};

TEST_F(Evaluation, KnownPositionsScoreExactly) {
    const KnownScore cases[] = {
        {"start, White to move", START_FEN, 0},
        {"start, Black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
        // e-pawn: +20 placement, -20 structure.
        {"after 1.e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0},
        // Knight g1 -10 to f3 +10, seen from Black.
        {"after 1.Nf3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1", -20},
        // White 90 - 5 + 430 - 5 against the black king's 17 on e6.
        {"king and pawn", "8/8/4k3/8/8/8/4P3/4K3 w - - 0 1", 493},
        // White's king safety -15 on the edge against 17.
        {"bare kings", "8/8/4k3/8/8/8/8/4K3 w - - 0 1", -32},
        {"bare kings, Black to move", "8/8/4k3/8/8/8/8/4K3 b - - 0 1", 32},
        // Kings d4 (+20, safety 0) and a8 (-10) for White against a cornered h1 king (-10, -25).
        {"two white kings", "K7/8/8/8/3K4/8/8/7k w - - 0 1", 45},
    };
    for (const auto& c : cases) {
        LoadFenText(c.fen);
        EXPECT_EQ(Evaluate(), c.score) << c.name;
    }
}

TEST_F(Evaluation, WorkingValuesOfTheStartPosition) {
    Evaluate();
    for (int c = WHITE; c <= BLACK; ++c) {
        EXPECT_EQ(eval_material[c], 3970);
        EXPECT_EQ(eval_positional[c], -65 + 70);  // placement, then pawn structure
        EXPECT_EQ(eval_total[c], 3975);
    }
    EXPECT_FALSE(eval_endgame);
}

struct Phase {
    const char* name;
    const char* fen;
    int white_material, black_material;
    bool endgame;
};

TEST_F(Evaluation, EndgameStartsStrictlyBelowTwelveHundred) {
    const Phase cases[] = {
        {"rook, knight, bishop and pawn", "r3k3/8/8/8/8/8/P7/RNB1K2q w - - 0 1", 1215, 1500, false},
        {"the same without the pawn", "r3k3/8/8/8/8/8/8/RNB1K2q w - - 0 1", 1125, 1500, true},
        {"three knights and three pawns each", "1nn1k1n1/ppp5/8/8/8/8/PPP5/1NN1K1N1 w - - 0 1", 1200, 1200, false},
        {"one pawn fewer for Black", "1nn1k1n1/pp6/8/8/8/8/PPP5/1NN1K1N1 w - - 0 1", 1200, 1110, true},
        {"a lone king is below", "4k3/8/8/8/8/8/PPP5/QR2K3 w - - 0 1", 1770, 0, true},
        {"rook and two pawns against queen and rook", "r3k3/pp6/8/8/8/8/8/R2QK3 w - - 0 1", 1500, 680, true},
        {"queen and four pawns against queen and rook", "rr2k3/pppp4/8/8/8/8/8/R2QK3 w - - 0 1", 1500, 1360, false},
        {"pawns count toward the threshold", "r3k3/p7/8/8/2b5/1n6/8/R2QK3 w - - 0 1", 1500, 1215, false},
        {"black rook alone", "4k3/8/8/8/8/8/8/R2QK2r w - - 0 1", 1500, 500, true},
    };
    for (const auto& c : cases) {
        LoadFenText(c.fen);
        Evaluate();
        EXPECT_EQ(eval_material[WHITE], c.white_material) << c.name;
        EXPECT_EQ(eval_material[BLACK], c.black_material) << c.name;
        EXPECT_EQ(eval_endgame, c.endgame) << c.name;
    }
}

TEST_F(Evaluation, PhaseSwitchesTheKingTable) {
    // The white king on g1 is worth 20 in the middlegame table and 0 in the endgame one.
    LoadFenText("r3k3/8/8/8/8/8/P7/RNB3K1 w - - 0 1");  // 1215 against 500: endgame by Black's side
    Evaluate();
    EXPECT_TRUE(eval_endgame);
    LoadFenText("rnb1k3/p7/8/8/8/8/P7/RNB3K1 w - - 0 1");  // 1215 each: not an endgame
    const int middlegame = Evaluate();
    EXPECT_FALSE(eval_endgame);
    // Symmetric but for the kings: e8 (-15 for Black, mirrored) against g1 (+20).
    EXPECT_EQ(middlegame, 20 - (-15));
    LoadFenText("rnb1k3/8/8/8/8/8/P7/RNB3K1 w - - 0 1");  // Black 1125: endgame
    Evaluate();
    EXPECT_TRUE(eval_endgame);
}

struct PawnCase {
    const char* name;
    const char* fen;
    int white, black;
};

TEST_F(Evaluation, PawnStructure) {
    const PawnCase cases[] = {
        {"start", START_FEN, 70, 70},
        {"after 1.e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 50, 70},
        // -30 isolated, +400 against no pawns, +10 for a, b, c, d, g and h.
        {"lone white pawn", "8/8/4k3/8/8/8/4P3/4K3 w - - 0 1", 430, 0},
        // -50 doubled, -30 isolated, +60 for six empty pairs, each side.
        {"doubled e-pawns", "4k3/4p3/4p3/8/8/4P3/4P3/4K3 w - - 0 1", -20, -20},
        // Three on a file: -100 doubled, -30 isolated, +60.
        {"tripled", "4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1", -70 + 400, 0},
        // a- and b-pawns on rank 2: b matches a, c..h empty: c fails against b, d..h match.
        {"connected pair", "4k3/8/8/8/8/8/PP6/4K3 w - - 0 1", 10 + 5 * 10 + 400, 0},
        // Fronts compare with the more advanced pawn of a doubled file.
        // d4 is the d-file's front: c2 (rank 2) fails against it, where d3 would have matched.
        {"doubled, front decides", "4k3/8/8/8/3P4/3P4/2P5/4K3 w - - 0 1", -50 + 5 * 10 + 400, 0},
        {"no pawns at all", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
    };
    for (const auto& c : cases) {
        LoadFenText(c.fen);
        BuildPawnTables();
        EXPECT_EQ(EvaluatePawns(WHITE), c.white) << c.name;
        EXPECT_EQ(EvaluatePawns(BLACK), c.black) << c.name;
    }
}

TEST_F(Evaluation, PawnTablesHoldFrontsAndSentinels) {
    LoadFenText("4k3/1p6/1p6/8/8/6P1/6P1/4K3 w - - 0 1");
    BuildPawnTables();
    EXPECT_EQ(pawn_total[WHITE], 2);
    EXPECT_EQ(pawn_total[BLACK], 2);
    EXPECT_EQ(pawn_file_count[WHITE][7], 2);
    EXPECT_EQ(pawn_file_count[BLACK][2], 2);
    EXPECT_EQ(pawn_front_rank[WHITE][7], 2);  // g3 beats g2
    EXPECT_EQ(pawn_front_rank[BLACK][2], 2);  // b6 beats b7, counted from rank 8
    for (int f : {0, 1, 2, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(pawn_front_rank[WHITE][f], PAWN_RANK_NONE) << f;
    EXPECT_EQ(pawn_file_count[WHITE][0] + pawn_file_count[WHITE][9], 0);
}

struct SafetyCase {
    const char* name;
    const char* fen;
    int white, black;
};

TEST_F(Evaluation, KingSafety) {
    const SafetyCase cases[] = {
        {"start", START_FEN, 35, 35},
        {"lone kings in corners", "k7/8/8/8/8/8/8/7K w - - 0 1", -25, -25},
        // d1, e2 and f2 attacked, d2 holds the queen and counts nothing; three edge directions.
        {"queen next to the king", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", -60, -15},
        // b1 holds a white knight that the bishop on e4 attacks: -15 + 10 on top of the corner's -25.
        {"own piece attacked", "4k3/8/8/8/4b3/8/8/KN6 w - - 0 1", -30, -15},
        {"own piece safe", "4k3/8/8/8/8/8/8/KN6 w - - 0 1", -15, -15},
        // The lower-numbered king, d4, is assessed; a8 would give -25.
        {"two white kings", "K7/8/8/8/3K4/8/8/7k w - - 0 1", 0, -25},
        {"two white kings, corner first", "3K4/8/8/8/8/8/8/K6k w - - 0 1", -25, -25},
        // A pawn attacks diagonally forward only: the black pawn on e3 hits d2 and f2, not e2.
        {"pawn attacks", "7k/8/8/8/8/4p3/8/4K3 w - - 0 1", -15 - 30, -25},
        // The rook's file is blocked by the white pawn on e2, which is covered (+10) but attacked (-15).
        {"slider stopped by a blocker", "4r2k/8/8/8/8/8/4P3/4K3 w - - 0 1", -15 - 5, -25},
    };
    for (const auto& c : cases) {
        LoadFenText(c.fen);
        EXPECT_EQ(KingSafety(WHITE), c.white) << c.name;
        EXPECT_EQ(KingSafety(BLACK), c.black) << c.name;
    }
}

TEST_F(Evaluation, MirroredPositionsScoreAlike) {
    const char* fens[] = {
        START_FEN,
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 w - - 0 40",
        "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1",
        "8/8/4k3/8/8/8/4P3/4K3 w - - 0 1",
        "2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/P4PPP/R2Q1RK1 b - - 3 15",
        "8/1p4p1/p1p2k2/P1P2p2/1P3P2/6KP/8/8 w - - 0 45",
    };
    for (const char* fen : fens) {
        const std::string mirrored = MirrorFen(fen);
        LoadFenText(fen);
        const int score = Evaluate();
        const bool endgame = eval_endgame;
        BuildPawnTables();
        const int white_pawns = EvaluatePawns(WHITE), black_pawns = EvaluatePawns(BLACK);
        const int white_king = KingSafety(WHITE), black_king = KingSafety(BLACK);
        LoadFenText(mirrored.c_str());
        EXPECT_EQ(Evaluate(), score) << fen << " / " << mirrored;
        EXPECT_EQ(eval_endgame, endgame) << fen;
        BuildPawnTables();
        EXPECT_EQ(EvaluatePawns(BLACK), white_pawns) << fen;
        EXPECT_EQ(EvaluatePawns(WHITE), black_pawns) << fen;
        EXPECT_EQ(KingSafety(BLACK), white_king) << fen;
        EXPECT_EQ(KingSafety(WHITE), black_king) << fen;
    }
}

TEST_F(Evaluation, MirrorOfTheFixtureHelper) {
    // The helper itself: mirroring twice gives the original back.
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq e3 0 1";
    EXPECT_EQ(MirrorFen(fen), "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R w Qk e6 0 1");
    EXPECT_EQ(MirrorFen(MirrorFen(fen)), fen);
}

TEST_F(Evaluation, SideToMoveOnlyFlipsTheSign) {
    for (const char* fen : {"8/8/4k3/8/8/8/4P3/4K3 w - - 0 1", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1",
                            "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4"}) {
        LoadFenText(fen);
        const int white = Evaluate();
        side = BLACK;
        xside = WHITE;
        EXPECT_EQ(Evaluate(), -white) << fen;
    }
}

}  // namespace
}  // namespace kh_test
