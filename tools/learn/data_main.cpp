// kestrelhaven-data: the self-play chunks kept in the repository, and their manifest.
//   kestrelhaven-data seal --chunk FILE --manifest FILE --engine COMMIT --network NAME
//   kestrelhaven-data verify --manifest FILE
//   kestrelhaven-data to-records (--manifest FILE | --chunk FILE) --out FILE
//   kestrelhaven-data from-records --records FILE --out FILE
//   kestrelhaven-data from-pgn --pgn FILE --out FILE
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "book/files/input_file.h"
#include "book/files/output_file.h"
#include "book/pgn/pgn_lexer.h"
#include "book/pgn/pgn_stream.h"
#include "frontend/uci_position.h"
#include "learn/data/game_record.h"
#include "learn/data/manifest.h"
#include "learn/data/pgn_games.h"
#include "learn/data/sha256.h"
#include "learn/data/training_file.h"
#include "learn/datagen/progress_file.h"
#include "tools/learn/flags.h"

namespace {

// Seals finished self-play chunks into a manifest, checks them against it, and converts between
// chunks, training records and PGN games. main reads the name and value pairs into one Options,
// prepares the global tables and board, and hands the options to the command named first on the
// line. A field left empty counts as not given, and each command tests for the ones it needs. The
// commands that write build their output in memory and write it in one call, so an error while
// reading leaves the output file untouched. The status is 0 for success, 1 from Fail and 2 from
// Usage.
struct Options {
    std::string chunk, manifest, engine, network, out, records, pgn;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: kestrelhaven-data seal --chunk FILE --manifest FILE --engine COMMIT --network NAME\n"
                 "       kestrelhaven-data verify --manifest FILE\n"
                 "       kestrelhaven-data to-records (--manifest FILE | --chunk FILE) --out FILE\n"
                 "       kestrelhaven-data from-records --records FILE --out FILE\n"
                 "       kestrelhaven-data from-pgn --pgn FILE --out FILE\n");
    return 2;
}

// Looks the name up in a table of member pointers, so a new text option needs only a field and a
// row here. It does not know which command is running: an option that the command has no use for
// is accepted and ignored. When a name is repeated, the last value stands.
bool ReadOption(Options& o, const char* name, const char* value) {
    struct Field {
        const char* name;
        std::string Options::*field;
    };
    static constexpr Field fields[] = {{"--chunk", &Options::chunk},   {"--manifest", &Options::manifest},
                                       {"--engine", &Options::engine}, {"--network", &Options::network},
                                       {"--out", &Options::out},       {"--records", &Options::records},
                                       {"--pgn", &Options::pgn}};
    for (const Field& f : fields)
        if (!std::strcmp(name, f.name)) return o.*f.field = value, true;
    return false;
}

// Returns the exit status so that a command can report and leave in one statement. The helpers
// that return bool write `return Fail(why), false`, which prints the reason and drops the status.
int Fail(const std::string& why) {
    std::fprintf(stderr, "kestrelhaven-data: %s\n", why.c_str());
    return 1;
}

// Takes the size first and then demands exactly that many bytes, so a short read counts as a
// failure. An empty regular file succeeds with no bytes. After a false the vector may hold zeros
// or part of the file and must not be used.
bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    bytes.assign(std::size_t(std::filesystem::file_size(path, error)), 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const bool read = f && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    return read && !error;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteWholeFile(path.c_str(), bytes.data(), bytes.size());
}

// A finished chunk joins the manifest: its settings from its progress file, its counts from a
// replay of every game, its size and hash from its bytes. The progress file goes, since the
// chunk is complete and the manifest now speaks for it.
int Seal(const Options& o) {
    if (o.chunk.empty() || o.manifest.empty() || o.engine.empty() || o.network.empty()) return Usage();
    GeneratorProgress progress;
    // A chunk with no games is refused here, because the last game computed below would fall
    // before the first.
    if (!ReadProgress(o.chunk, progress) || progress.games == 0)
        return Fail("cannot read the games of " + ProgressPath(o.chunk));
    std::vector<std::uint8_t> bytes;
    // The size must equal what the progress file recorded, so a chunk cut short or with bytes
    // added behind its last recorded game is turned away before the replay.
    if (!ReadBytes(o.chunk, bytes) || (long long)bytes.size() != progress.bytes)
        return Fail(o.chunk + " does not match " + ProgressPath(o.chunk));
    ReplayCounts counts;
    // The callback does nothing because only the counts matter here. One game that does not
    // replay, or a total other than the progress file's, stops the sealing.
    if (!ReplayChunk(
            bytes, [](const ReplayedPly&) {}, counts) ||
        counts.bad_games || counts.games != progress.games)
        return Fail(o.chunk + " does not replay as " + std::to_string(progress.games) + " games");
    std::vector<ChunkEntry> entries;
    std::string why;
    // A manifest that does not exist yet counts as empty, so the first seal creates it.
    if (std::filesystem::exists(o.manifest) && !ReadManifest(o.manifest, entries, why)) return Fail(why);
    ChunkEntry e;
    // Only the file name goes into the entry, without its folder. This is why the name must be
    // unique in the manifest and why the chunk must lie in the manifest's own folder.
    e.name = std::filesystem::path(o.chunk).filename().string();
    for (const ChunkEntry& old : entries)
        if (old.name == e.name) return Fail(e.name + " is in the manifest already");
    if (std::filesystem::absolute(o.chunk).parent_path() != std::filesystem::absolute(o.manifest).parent_path())
        return Fail(o.chunk + " is not in the manifest's folder");
    const ProgressSettings& s = progress.settings;
    e.first_game = s.first_game;
    // Both ends are inclusive: 500 games from game 1000 on give a last game of 1499, and Verify
    // gets back 1499 - 1000 + 1 = 500.
    e.last_game = s.first_game + progress.games - 1;
    e.seed = s.seed;
    e.nodes = s.nodes;
    e.random_plies = s.random_plies;
    e.engine = o.engine;
    e.network = o.network;
    e.plies = counts.plies;
    // Only the trainable plies count as positions, the same ones that ToRecords writes out.
    e.positions = counts.trainable;
    e.bytes = (long long)bytes.size();
    e.sha256 = Sha256Hex(bytes);
    std::vector<std::uint8_t> text;
    // The manifest is read a second time as raw bytes, so its earlier lines are written back
    // exactly as they stood and not formatted anew from the parsed entries.
    if (std::filesystem::exists(o.manifest) && !ReadBytes(o.manifest, text)) return Fail("cannot read " + o.manifest);
    const std::string line = FormatEntry(e) + "\n";
    text.insert(text.end(), line.begin(), line.end());
    if (!WriteBytes(o.manifest, text)) return Fail("writing " + o.manifest + " failed");
    std::error_code error;
    // This must come after the manifest is written: if that write fails, the progress file is
    // still there and the chunk can be sealed again. An error in the removal itself is ignored,
    // since the entry is already in place.
    std::filesystem::remove(ProgressPath(o.chunk), error);
    std::printf("%s", line.c_str());
    return 0;
}

// Every chunk of the manifest, checked; `each` sees each chunk's bytes.
template <class Each>
bool ForEachChunk(const std::string& manifest, Each each) {
    std::vector<ChunkEntry> entries;
    std::string why;
    if (!ReadManifest(manifest, entries, why)) return Fail(why), false;
    std::vector<std::uint8_t> bytes;
    for (const ChunkEntry& e : entries) {
        // The walk ends at the first chunk that does not load, so later chunks are not looked at.
        // The one buffer serves all chunks in turn, and `each` must copy whatever it wants to
        // keep.
        if (!LoadChunk(manifest, e, bytes, why)) return Fail(why), false;
        if (!each(e, bytes)) return false;
    }
    return true;
}

int Verify(const Options& o) {
    if (o.manifest.empty()) return Usage();
    ReplayCounts total;
    long long bytes_total = 0;
    const bool ok = ForEachChunk(o.manifest, [&](const ChunkEntry& e, const std::vector<std::uint8_t>& bytes) {
        // Fresh counts for each chunk, since they are compared with that chunk's own line; the
        // totals are added up separately.
        ReplayCounts counts;
        if (!ReplayChunk(
                bytes, [](const ReplayedPly&) {}, counts) ||
            counts.bad_games || counts.games != e.last_game - e.first_game + 1 || counts.plies != e.plies ||
            counts.trainable != e.positions)
            return Fail(e.name + " does not replay as its manifest line says"), false;
        total.games += counts.games;
        total.plies += counts.plies;
        total.trainable += counts.trainable;
        bytes_total += e.bytes;
        return true;
    });
    if (!ok) return 1;
    std::printf("%lld games, %lld plies, %lld positions, %lld bytes: every chunk as its manifest line says\n",
                total.games, total.plies, total.trainable, bytes_total);
    return 0;
}

bool HasKing(const TrainingPosition& p, int color) {
    for (const Square& s : p.squares)
        if (s.piece == KING && s.color == color) return true;
    return false;
}

void AppendRecord(std::vector<std::uint8_t>& out, const TrainingPosition& p) {
    const TrainingRecord r = PackPosition(p);
    out.insert(out.end(), r.begin(), r.end());
}

int ToRecords(const Options& o) {
    // Comparing the two empty() results demands exactly one source: with both given it is false ==
    // false, with neither true == true, and either way the usage is shown.
    if (o.out.empty() || o.manifest.empty() == o.chunk.empty()) return Usage();
    std::vector<std::uint8_t> out;
    ReplayCounts counts;
    // Shared by both branches below, so a single chunk and a whole manifest give their records in
    // the same form, appended to `out` in replay order.
    auto keep = [&](const ReplayedPly& ply) {
        if (ply.trainable) AppendRecord(out, ply.position);
    };
    if (!o.chunk.empty()) {
        std::vector<std::uint8_t> bytes;
        if (!ReadBytes(o.chunk, bytes)) return Fail("cannot read " + o.chunk);
        if (!ReplayChunk(bytes, keep, counts)) return Fail(o.chunk + " is not a chunk file");
    } else if (!ForEachChunk(o.manifest, [&](const ChunkEntry&, const std::vector<std::uint8_t>& bytes) {
                   return ReplayChunk(bytes, keep, counts);
               })) {
        return 1;
    }
    if (!WriteBytes(o.out, out)) return Fail("writing " + o.out + " failed");
    std::printf("%lld games, %lld positions written, %lld games that did not replay left out\n", counts.games,
                counts.trainable, counts.bad_games);
    return 0;
}

// Each record becomes a game of its own: its position as the start and one ply without a move
// that carries its score.
int FromRecords(const Options& o) {
    if (o.records.empty() || o.out.empty()) return Usage();
    TrainingReader reader;
    if (!OpenTrainingReader(reader, o.records)) return Fail("cannot read " + o.records);
    std::vector<std::uint8_t> out = ChunkHeader();
    long long kept = 0, skipped = 0;
    TrainingRecord r;
    TrainingPosition p;
    while (ReadRecord(reader, r)) {
        // UnpackPosition has to come first, since it fills the position that HasKing looks at. A
        // record without a king of either colour is counted as skipped and never reaches the
        // board.
        if (!UnpackPosition(r, p) || !HasKing(p, WHITE) || !HasKing(p, BLACK)) {
            ++skipped;
            continue;
        }
        // CurrentFen takes no argument and describes the global board, so the position must be
        // placed there before the call.
        PlaceOnBoard(p);
        AppendGame(out, GameRecordData{p.result, CurrentFen(), {GamePly{NO_MOVE_CODE, std::int16_t(p.score)}}});
        ++kept;
    }
    CloseTrainingReader(reader);
    if (!WriteBytes(o.out, out)) return Fail("writing " + o.out + " failed");
    std::printf("%lld positions written, %lld records that are not positions left out\n", kept, skipped);
    return 0;
}

// Games a match runner wrote (fastchess, OpenBench's data generation), with each move's search
// from its comment, become a chunk of game records, read in runs of whole games so that a
// collection of any size fits.
int FromPgn(const Options& o) {
    if (o.pgn.empty() || o.out.empty()) return Usage();
    std::FILE* in = OpenInputStream(o.pgn.c_str());
    if (!in) return Fail("cannot read " + o.pgn);
    std::vector<std::uint8_t> out = ChunkHeader();
    PgnGameCounts counts;
    PgnChunkReader reader(in);
    GameRecordData record;
    PgnGame game;
    for (std::string text; reader.Next(text);) {
        // Each run of text gets a lexer of its own. That works because a run holds whole games, so
        // no game has to be carried over from one lexer to the next.
        PgnLexer lexer(text);
        while (lexer.Next(game))
            if (GameFromPgn(game, record, counts)) AppendGame(out, record);
    }
    // Next ends the loop both at the end of the file and on a read error; only Failed tells them
    // apart. It is asked before the file is closed, and on failure nothing is written.
    const bool failed = reader.Failed();
    std::fclose(in);
    if (failed) return Fail("reading " + o.pgn + " failed");
    if (!WriteBytes(o.out, out)) return Fail("writing " + o.out + " failed");
    std::printf(
        "%lld games, %lld plies, %lld of them with a search's score, written; left out: %lld games without a "
        "result, %lld that did not replay\n",
        counts.games, counts.plies, counts.scored, counts.no_result, counts.not_replayed);
    return 0;
}

struct Command {
    const char* name;
    int (*run)(const Options&);
};

// main compares the first argument with these names; a new command needs a row here and a line in
// Usage.
constexpr Command commands[] = {{"seal", Seal},
                                {"verify", Verify},
                                {"to-records", ToRecords},
                                {"from-records", FromRecords},
                                {"from-pgn", FromPgn}};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    if (!std::strcmp(argv[1], "--help")) {
        Usage();
        return 0;
    }
    Options options;
    // Shifting by one puts the command in the place where ReadPairs expects the program's name, so
    // the pairs start at argv[2].
    if (!learn_flags::ReadPairs(argc - 1, argv + 1, "kestrelhaven-data",
                                [&](const char* name, const char* value) { return ReadOption(options, name, value); }))
        return Usage();
    // The tables and the starting board are set up before any command runs, as the commands replay
    // games and place positions on the global board.
    InitMoveTables();
    InitZobrist();
    NewGame(0);
    for (const Command& c : commands)
        if (!std::strcmp(argv[1], c.name)) return c.run(options);
    // An unknown command is noticed only here, after its options were read.
    return Usage();
}
