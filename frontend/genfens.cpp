/*
 * Prints a requested number of varied, roughly balanced positions, drawn from a book or the start
 * position by a seeded random stream. GenfensCommand splits the line, ParseGenfens checks it, and
 * RunGenfens loads the book and repeats one attempt: draw an entry, set it up, play a few random
 * legal moves, and search the result briefly. Positions that are finished, already printed or too
 * one-sided are dropped. Functions that return a string give an empty one for success and the
 * problem otherwise.
 */
#include "frontend/genfens.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "board/board.h"
#include "board/movegen.h"
#include "board/splitmix.h"
#include "book/files/input_file.h"
#include "book/pgn/pgn_lexer.h"
#include "book/polyglot/pgn_replay.h"
#include "frontend/bench_command.h"
#include "frontend/strict_fen.h"
#include "frontend/uci_io.h"
#include "frontend/uci_position.h"
#include "search/searcher.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// However unlucky the stream or poor the book, the command ends: this many draws a position.
constexpr long long ATTEMPTS_PER_POSITION = 200;
// This floor decides for up to 50 positions, since 50 * 200 is 10000; a request for 100 may use
// 20000 draws.
constexpr long long MIN_ATTEMPTS = 10000;

bool SameWord(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal would otherwise read past a shorter b. The
    // casts matter as well: std::tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool ReadNumber(const std::string& text, unsigned long long& out) {
    // strtoull would accept leading blanks and a sign, and turn "-1" into a huge value, so the
    // first character must be a digit.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not reset it on success, so an old error has to be
    // cleared first.
    errno = 0;
    out = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// The book's positions, read when drawn: the text of each EPD line or PGN game.
struct Book {
    bool pgn = false;
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> entries;  // offset and length in text
};

std::string ReadBook(const std::string& name, Book& book) {
    if (SameWord(name, "None")) {
        // The start position becomes a book of one entry, so the drawing code needs no separate
        // case.
        book.text = START_FEN;
        book.entries.emplace_back(0, book.text.size());
        return "";
    }
    const std::string problem = RegularFileProblem(name.c_str());
    if (!problem.empty()) return "cannot read the book " + name + ": " + problem;
    std::FILE* f = OpenInputFile(name.c_str(), "rb", Report::QUIET);
    if (!f) return "cannot read the book " + name;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) book.text.append(buffer, n);
    // fread returns 0 both at the end and on an error; only the stream can tell which, and it must
    // be asked before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return "cannot read the book " + name;
    // The length test comes first, because size() - 4 would wrap round for a shorter name.
    book.pgn = name.size() >= 4 && SameWord(std::string_view(name).substr(name.size() - 4), ".pgn");
    if (book.pgn) {
        PgnLexer lexer(book.text);
        PgnGame game;
        while (lexer.Next(game)) book.entries.emplace_back(game.begin, game.end - game.begin);
    } else {
        for (std::size_t at = 0; at < book.text.size();) {
            std::size_t end = book.text.find('\n', at);
            if (end == std::string::npos) end = book.text.size();
            // A blank line is skipped: the search stops at its newline, which is at end and not
            // before it, or finds nothing and gives npos. Counting \r as blank covers files with
            // CRLF line ends.
            if (book.text.find_first_not_of(" \t\r", at) < end) book.entries.emplace_back(at, end - at);
            at = end + 1;
        }
    }
    if (book.entries.empty()) return "the book " + name + " holds no positions";
    return "";
}

// An EPD line's position: its four fields, and the move counters from its hmvc and fmvn
// operations or, as in a FEN, from two numbers after the fields.
bool SetUpEpd(std::string_view line) {
    std::istringstream words{std::string(line)};
    std::vector<std::string> fields;
    for (std::string w; fields.size() < 4 && words >> w;) fields.push_back(w);
    if (fields.size() < 4) return false;
    std::string halfmove = "0", fullmove = "1", w;
    std::vector<std::string> rest;
    while (words >> w) rest.push_back(w);
    // Looks at neighbouring pairs, a name and its value, so "hmvc 3; fmvn 20;" gives 3 and 20 once
    // the semicolons are dropped. Writing i + 1 < size() also keeps an empty list from wrapping.
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
        std::string value = rest[i + 1];
        if (!value.empty() && value.back() == ';') value.pop_back();
        if (rest[i] == "hmvc") halfmove = value;
        if (rest[i] == "fmvn") fullmove = value;
    }
    unsigned long long n;
    // Tested last, so two leading numbers, as in "5 23", take precedence over the operations.
    if (rest.size() >= 2 && ReadNumber(rest[0], n) && ReadNumber(rest[1], n)) halfmove = rest[0], fullmove = rest[1];
    fields.push_back(halfmove);
    fields.push_back(fullmove);
    return SetUpFen(fields).empty();
}

// A PGN game's last position: its main line from its own start position, up to its end or the
// first move that is not legal there.
bool SetUpPgnGame(std::string_view text) {
    PgnLexer lexer(text);
    PgnGame game;
    if (!lexer.Next(game)) return false;
    std::vector<std::string> fields;
    const std::string fen = StartsFromSetUp(game) ? UnescapePgnValue(FindPgnTag(game, "FEN")) : START_FEN;
    std::istringstream words(fen);
    for (std::string w; words >> w;) fields.push_back(w);
    if (!SetUpFen(fields).empty()) return false;
    for (std::string_view san : game.moves) {
        Move played;
        if (!PlayReplaySan(game_position, san, played)) break;
    }
    // The replayed moves are the game's past, so the position reached becomes the root.
    ply = 0;
    return true;
}

bool SetUpEntry(const Book& book, std::size_t index) {
    // A view into book.text, not a copy, so the book must outlive the set-up.
    const std::string_view text =
        std::string_view(book.text).substr(book.entries[index].first, book.entries[index].second);
    return book.pgn ? SetUpPgnGame(text) : SetUpEpd(text);
}

}  // namespace

std::string ParseGenfens(const std::vector<std::string>& words, GenfensRequest& out) {
    // genfens N seed S book B
    unsigned long long count = 0, seed = 0;
    // The size test comes first, so the indexes up to 5 exist; out is not written until every
    // check has passed.
    if (words.size() < 6 || words[0] != "genfens" || words[2] != "seed" || words[4] != "book")
        return "the command is: genfens N seed S book <file.epd|file.pgn|None>";
    // The limit of 2^40 keeps the count within long long, even after RunGenfens multiplies it by
    // 200. A count of 0 is accepted and prints no positions.
    if (!ReadNumber(words[1], count) || count > (1ULL << 40)) return "the count " + words[1] + " is not a count";
    if (!ReadNumber(words[3], seed)) return "the seed " + words[3] + " is not a number below 2^64";
    out.count = static_cast<long long>(count);
    out.seed = seed;
    out.book = words[5];
    out.ignored.assign(words.begin() + 6, words.end());
    return "";
}

// Returns how many positions were printed, which is 0 when the book cannot be read.
long long RunGenfens(const GenfensRequest& request) {
    if (!request.ignored.empty()) {
        std::string text;
        for (const std::string& w : request.ignored) text += " " + w;
        UciSend("info string words after the book are not read here, and were left out:%s", text.c_str());
    }
    Book book;
    const std::string why = ReadBook(request.book, book);
    if (!why.empty()) {
        UciSend("info string %s", why.c_str());
        return 0;
    }
    const bool from_start = SameWord(request.book, "None");
    // Opened only after the book has been read, so a bad book leaves the game and the searcher's
    // settings untouched.
    const FixedSearchScope scope(GENFENS_TABLE_MB);
    std::uint64_t random = request.seed;
    std::unordered_set<std::uint64_t> keys;
    long long printed = 0;
    const long long attempts = std::max(MIN_ATTEMPTS, request.count * ATTEMPTS_PER_POSITION);
    for (long long attempt = 0; attempt < attempts && printed < request.count; ++attempt) {
        const std::size_t entry = std::size_t(NextRandom(random) % book.entries.size());
        // 8 or 9 random plies from the start position, 2 or 3 from a book entry; the odd or even
        // length varies which side is to move.
        const int plies = (from_start ? 8 : 2) + int(NextRandom(random) % 2);
        if (!SetUpEntry(book, entry)) continue;
        bool alive = true;
        for (int i = 0; i < plies && alive; ++i) {
            const std::vector<std::uint32_t> moves = LegalMoveIds();
            // A mate or stalemate on the way ends the attempt, and it also keeps the modulo below
            // from dividing by 0.
            alive = !moves.empty();
            if (alive) MakeMove(MoveFromId(moves[NextRandom(random) % moves.size()]));
            ply = 0;
        }
        // The loop checks for moves before each ply, so the position after the last one needs its
        // own check.
        if (!alive || LegalMoveIds().empty() || keys.count(hash)) continue;
        const std::uint64_t key = hash;
        const std::string fen = CurrentFen();
        // With an empty table the verdict does not depend on what earlier attempts searched.
        BenchSearcher().clear();
        const BenchSearch verdict = SearchToDepth(GENFENS_SEARCH_DEPTH);
        // The absolute value drops positions that are too good for either side. Their keys are not
        // stored, so the same position may be drawn and searched again.
        if (!verdict.best || std::abs(verdict.score) > GENFENS_MAX_SCORE) continue;
        keys.insert(key);
        UciSend("info string genfens %s", fen.c_str());
        ++printed;
    }
    // Too few positions means the loop used up its attempts, so the limit printed is also the
    // number made.
    if (printed < request.count)
        UciSend("info string only %lld of %lld positions were found in %lld attempts", printed, request.count,
                attempts);
    return printed;
}

void GenfensCommand(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    GenfensRequest request;
    const std::string why = ParseGenfens(words, request);
    if (!why.empty()) {
        UciSend("info string %s", why.c_str());
        return;
    }
    RunGenfens(request);
}
