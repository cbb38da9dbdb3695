// Chess960 under UCI through the real binary: castlings in and out as the king taking its rook
// on both wings (a king that does not move, king and rook trading squares, a rook that shields
// the king), X-FEN and Shredder-FEN set-ups, leaf counts equal to the published ones, lines
// and moves that read back as legal, and standard chess as ever once the option is off.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

class Chess960Engine : public kh_test::EnginePipe {
public:
    Chess960Engine() : EnginePipe("chess960") {
        Send("uci");
        Until("uciok");
        Send("setoption name UCI_Chess960 value true");
    }

    std::string Fen() {
        Send("d");
        const std::string line = Last("info string fen ");
        Until("info string key ");
        return line.substr(std::string("info string fen ").size());
    }

    // The info strings the engine sent in answer to `line`.
    std::vector<std::string> Notes(const std::string& line) {
        Send(line);
        Send("isready");
        std::vector<std::string> notes;
        for (const std::string& l : Until("readyok"))
            if (l.rfind("info string", 0) == 0) notes.push_back(l);
        return notes;
    }

    unsigned long long Perft(int depth) {
        Send("go perft " + std::to_string(depth));
        const std::string line = Last("info string perft");
        return std::stoull(line.substr(line.rfind(' ') + 1));
    }
};

std::string BestMove(const std::string& line) {
    std::smatch m;
    static const std::regex re(R"(^bestmove (\S+))");
    return std::regex_search(line, m, re) ? m[1].str() : "<" + line + ">";
}

// The moves of the last line's pv.
std::vector<std::string> LastPv(const std::vector<std::string>& lines) {
    std::vector<std::string> pv;
    for (const std::string& l : lines) {
        const std::size_t at = l.find(" pv ");
        if (l.rfind("info depth", 0) != 0 || at == std::string::npos) continue;
        pv.clear();
        std::istringstream in(l.substr(at + 4));
        for (std::string m; in >> m;) pv.push_back(m);
    }
    return pv;
}

struct PositionCase {
    const char* position;
    const char* fen;  // as the engine shows it, X-FEN
};

// Castling both ways, for both colours, in standard chess and in Chess960 set-ups.
const PositionCase positions[] = {
    {"startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1h1 e8h8",
     "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w - - 6 5"},
    {"fen r3kbnr/pppppppp/8/8/8/8/PPPPPPPP/R3KBNR w KQkq - 0 1 moves e1a1 e8a8",
     "2kr1bnr/pppppppp/8/8/8/8/PPPPPPPP/2KR1BNR w - - 2 2"},
    // King and rook trade squares.
    {"fen b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9 moves f1g1",
     "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRRKB b - - 2 9"},
    // The king stays where it is.
    {"fen n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBN1KR w Hhf - 1 9 moves g1h1",
     "n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBNRK1 b kq - 2 9"},
    // Shredder-FEN and X-FEN name the same rights; X-FEN's letter for an inner rook.
    {"fen 1r1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R1RK2R w HDhd - 0 1",
     "1r1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R1RK2R w KDkd - 0 1"},
    {"fen 1r1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R1RK2R w KDkd - 0 1 moves e1d1 e8d8",
     "1rkr3r/pppppppp/8/8/8/8/PPPPPPPP/1RKR3R w - - 2 2"},  // the rook stays where it is
    {"fen 1r1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R1RK2R w KQkq - 0 1",
     "1r1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R1RK2R w KQkq - 0 1"},
    {"fen 4k3/8/8/8/8/8/8/RKR5 w CA - 0 1 moves b1c1", "4k3/8/8/8/8/8/8/R4RK1 b - - 1 1"},
};

TEST(UciChess960, CastlingBothWaysAsTheKingTakingItsRook) {
    Chess960Engine e;
    for (const PositionCase& c : positions) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(e.Notes(std::string("position ") + c.position), std::vector<std::string>{});
        EXPECT_EQ(e.Fen(), c.fen);
    }
}

struct RefusedCase {
    const char* position;
    const char* note;
    const char* fen;  // the position the engine holds afterwards
};

const RefusedCase refused[] = {
    // The king's two-square step is no castling under these rules.
    {"fen rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1 moves e1g1",
     "info string move 1 (e1g1) is not legal here; it and the moves after it were not played",
     "rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1"},
    // The rook on b1 shields c1 from the rook on a1.
    {"fen 4k3/8/8/8/8/8/8/rR2K3 w B - 0 1 moves e1b1",
     "info string move 1 (e1b1) is not legal here; it and the moves after it were not played",
     "4k3/8/8/8/8/8/8/rR2K3 w Q - 0 1"},
    // The king already stands on c1; its rook leaving b1 opens the line from a1.
    {"fen 4k3/8/8/8/8/8/8/rRK5 w B - 0 1 moves c1b1 a1c1",
     "info string move 1 (c1b1) is not legal here; it and the moves after it were not played",
     "4k3/8/8/8/8/8/8/rRK5 w Q - 0 1"},
    // The other rook stands where this one would land.
    {"fen n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBNRK1 b kq - 2 9 moves g8h8",
     "info string move 1 (g8h8) is not legal here; it and the moves after it were not played",
     "n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBNRK1 b kq - 2 9"},
    {"fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqX - 0 1",
     "info string FEN not used (the castling field is \"KQkqX\"); the position stays as it was",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
};

TEST(UciChess960, IllegalCastlingsAndUnreadableFieldsAreRefused) {
    Chess960Engine e;
    for (const RefusedCase& c : refused) {
        SCOPED_TRACE(c.position);
        e.Send("position startpos");
        EXPECT_EQ(e.Notes(std::string("position ") + c.position), std::vector<std::string>{c.note});
        EXPECT_EQ(e.Fen(), c.fen);
    }
}

// Leaf counts from the Chess Programming Wiki's "Chess960 Perft Results"
// (https://www.chessprogramming.org/Chess960_Perft_Results), through go perft.
TEST(UciChess960, PerftCountsThePublishedLeaves) {
    struct Case {
        const char* fen;
        int depth;
        unsigned long long leaves;
    };
    const Case cases[] = {
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 4, 326672},
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", 4, 326672},
        {"2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", 4, 667366},
        {"b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", 4, 273318},
        {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1", 4, 201143},
        // Counted with Stockfish 15.1: castling on c1/c8 would leave the king in check.
        {"4k3/8/8/8/8/8/8/rRK5 w B - 0 1", 1, 5},
        {"Qrk5/8/8/8/8/8/8/4K3 b b - 0 1", 1, 4},
        {"r1rkr3/2p1p3/1N6/8/8/8/1P6/rRK5 w B - 0 1", 4, 81565},
    };
    Chess960Engine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        e.Send(std::string("position fen ") + c.fen);
        EXPECT_EQ(e.Perft(c.depth), c.leaves);
    }
}

// Castlings the search must play, limited to them by searchmoves: the move played and the
// line shown write them as the king taking its rook, and every line reads back as legal.
TEST(UciChess960, SearchesPlayAndShowCastlingsInTheirText) {
    struct Case {
        const char* fen;
        const char* castling;
    };
    const Case cases[] = {
        {"n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBN1KR w Hhf - 1 9", "g1h1"},
        {"b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", "f1g1"},
        {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", "b1c1"},
        {"r3kbnr/pppppppp/8/8/8/8/PPPPPPPP/R3KBNR b KQkq - 0 1", "e8a8"},
    };
    Chess960Engine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        e.Send(std::string("position fen ") + c.fen);
        e.Send(std::string("go depth 6 searchmoves ") + c.castling);
        const std::vector<std::string> lines = e.Until("bestmove");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(BestMove(lines.back()), c.castling);
        const std::vector<std::string> pv = LastPv(lines);
        ASSERT_FALSE(pv.empty());
        EXPECT_EQ(pv[0], c.castling);
        std::string moves;
        for (const std::string& m : pv) moves += " " + m;
        EXPECT_EQ(e.Notes(std::string("position fen ") + c.fen + " moves" + moves), std::vector<std::string>{});
    }
}

// The classic searcher cannot castle as Chess960 does: the strong one answers for it, and says
// so. Off again, the option gives standard chess back: the king's step castles, and the
// position shows its rights as ever.
TEST(UciChess960, TheClassicSearcherIsBypassedAndTheOptionSwitchesBack) {
    Chess960Engine e;
    e.Send("setoption name SearchMode value classic");
    e.Send("position fen n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBN1KR w Hhf - 1 9");
    e.Send("go depth 4 searchmoves g1h1");
    const std::vector<std::string> lines = e.Until("bestmove");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "info string the classic searcher plays standard chess only; the strong searcher answers"),
              lines.end());
    EXPECT_EQ(BestMove(lines.back()), "g1h1");
    e.Send("setoption name UCI_Chess960 value false");
    EXPECT_EQ(e.Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(e.Notes("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8"), std::vector<std::string>{});
    EXPECT_EQ(e.Fen(), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2");
    e.Send("go depth 3");
    EXPECT_EQ(e.Until("bestmove").size() > 1, true);
}

}  // namespace
