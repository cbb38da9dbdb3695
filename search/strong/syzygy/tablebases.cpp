#include "search/strong/syzygy/tablebases.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "board/strong/movegen.h"
#include "search/score.h"
#include "search/strong/syzygy/tb_table.h"

namespace syzygy {

namespace {

#ifdef _WIN32
constexpr char PATH_SEPARATOR = ';';
#else
constexpr char PATH_SEPARATOR = ':';
#endif

enum OpenState { NOT_TRIED, READY, BROKEN };

struct TablePair {
    TableFile wdl, dtz;
    std::string wdl_path, dtz_path;  // dtz_path empty when the material has no DTZ file
    std::atomic<int> wdl_state{NOT_TRIED}, dtz_state{NOT_TRIED};
};

// Written only by LoadTables, which never runs beside a search; read by every search thread.
std::vector<std::unique_ptr<TablePair>> pairs;
std::unordered_map<std::uint64_t, TablePair*> by_key;
TableCensus census;

// Opening a table on its first probe, and the complaints of tables that would not open.
std::mutex open_mutex;
std::vector<std::string> complaints;

std::vector<std::string> SplitPaths(const std::string& paths) {
    std::vector<std::string> folders;
    std::size_t at = 0;
    while (at <= paths.size()) {
        const std::size_t end = std::min(paths.find(PATH_SEPARATOR, at), paths.size());
        if (end > at) folders.push_back(paths.substr(at, end - at));
        at = end + 1;
    }
    return folders;
}

// A file that can be a table: a regular file of a table's size. Its magic and layout are read
// when the table is first probed.
bool LooksLikeTable(const std::filesystem::path& path, std::string& why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = "not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size % 64 != 16) {
        why = "its size is no table's";
        return false;
    }
    return true;
}

// Opens the table under the lock, once; a table that fails stays BROKEN until the next load.
bool Ready(TableFile& t, std::atomic<int>& state, const std::string& path) {
    const int seen = state.load(std::memory_order_acquire);
    if (seen != NOT_TRIED) return seen == READY;
    std::lock_guard<std::mutex> lock(open_mutex);
    if (state.load(std::memory_order_relaxed) != NOT_TRIED) return state.load(std::memory_order_relaxed) == READY;
    std::string why;
    const bool ok = t.bytes.Open(path, why) && ReadTableLayout(t, why);
    if (!ok) {
        t.bytes.Close();
        complaints.push_back("Syzygy table " + path + " not used: " + why);
    }
    state.store(ok ? READY : BROKEN, std::memory_order_release);
    return ok;
}

void MarkBroken(std::atomic<int>& state, const std::string& path) {
    std::lock_guard<std::mutex> lock(open_mutex);
    if (state.exchange(BROKEN) == READY)
        complaints.push_back("Syzygy table " + path + " not used: a probe found it damaged");
}

// Only positions a table can hold: a king each, no pawn on the first or last rank, the side
// that just moved not in check, at most the largest table's pieces, and no castling rights.
bool Probeable(const strong::Board& p) {
    if (Current(p).castle != 0) return false;
    if (PopCount(Occupied(p)) > census.largest) return false;
    // Most materials of the largest tables' size have none: no moves are tried for them.
    if (PopCount(Occupied(p)) > 2 && by_key.find(MaterialKeyOf(MaterialOf(p))) == by_key.end()) return false;
    if (PopCount(p.pieces[KING]) != 2 || PopCount(Pieces(p, WHITE, KING)) != 1) return false;
    if (p.pieces[PAWN] & 0xFF000000000000FFULL) return false;
    if (strong::Attacked(p, strong::KingOf(p, p.side ^ 1), p.side)) return false;
    // Probes make moves: leave the stack room for them.
    return p.sp + 2 * MAX_TABLE_PIECES + 4 < strong::MAX_STATES;
}

enum class Status { FAIL, OK, ZEROING_BEST, OTHER_SIDE };

// The table's value for the position, with no look at its captures.
int ProbeTable(const strong::Board& p, TableKind kind, int wdl, Status& status) {
    if (PopCount(Occupied(p)) == 2) return 0;  // the kings alone
    const auto found = by_key.find(MaterialKeyOf(MaterialOf(p)));
    if (found == by_key.end()) {
        status = Status::FAIL;
        return 0;
    }
    TablePair& pair = *found->second;
    const bool wdl_kind = kind == TableKind::WDL;
    TableFile& t = wdl_kind ? pair.wdl : pair.dtz;
    std::atomic<int>& state = wdl_kind ? pair.wdl_state : pair.dtz_state;
    const std::string& path = wdl_kind ? pair.wdl_path : pair.dtz_path;
    if (path.empty() || !Ready(t, state, path)) {
        status = Status::FAIL;
        return 0;
    }
    int value = 0;
    switch (LookUp(t, p, wdl, value)) {
        case LookupResult::OK: return value;
        case LookupResult::OTHER_SIDE: status = Status::OTHER_SIDE; return 0;
        case LookupResult::BROKEN: break;
    }
    MarkBroken(state, path);
    status = Status::FAIL;
    return 0;
}

bool Zeroing(const strong::Board& p, strong::Move16 m) {
    return strong::IsCapture(p, m) || strong::TypeOf(strong::MovedPiece(p, m)) == PAWN;
}

// The tables leave out what captures settle: a position whose side to move wins by a capture may
// hold any value, and one drawn by a capture may hold a loss. So the captures (with the pawn
// moves too, for DTZ, whose tables do not count a winning pawn move) are searched and the best
// of them and the table's value is the result. ZEROING_BEST tells that a capture or pawn move
// is the best move (or the only kind there is), where a DTZ table holds no distance.
int SearchZeroing(strong::Board& p, bool pawn_moves_too, Status& status) {
    strong::MoveList list;
    list.count = strong::GenerateLegal(p, list.moves.data());
    int best = -2, considered = 0;
    for (int i = 0; i < list.count; ++i) {
        const strong::Move16 m = list.moves[std::size_t(i)];
        if (!strong::IsCapture(p, m) && (!pawn_moves_too || strong::TypeOf(strong::MovedPiece(p, m)) != PAWN)) continue;
        ++considered;
        strong::DoMove(p, m);
        const int value = -SearchZeroing(p, false, status);
        strong::UndoMove(p);
        if (status == Status::FAIL) return 0;
        if (value > best) {
            best = value;
            if (value >= 2) {
                status = Status::ZEROING_BEST;
                return value;
            }
        }
    }
    // Every legal move tried: the table, which knows nothing of en passant, is not needed.
    const bool all_tried = considered > 0 && considered == list.count;
    int value = best;
    if (!all_tried) {
        value = ProbeTable(p, TableKind::WDL, 0, status);
        if (status == Status::FAIL) return 0;
    }
    if (best >= value) {
        status = best > 0 || all_tried ? Status::ZEROING_BEST : Status::OK;
        return best;
    }
    status = Status::OK;
    return value;
}

// The DTZ of the move before a zeroing move that reaches a position of this result.
int DtzBeforeZeroing(int wdl) {
    constexpr int dtz_of[5] = {-1, -101, 0, 101, 1};
    return dtz_of[wdl + 2];
}

int Sign(int v) { return (v > 0) - (v < 0); }

int DtzOf(strong::Board& p, Status& status) {
    status = Status::OK;
    const int wdl = SearchZeroing(p, true, status);
    if (status == Status::FAIL || wdl == 0) return 0;
    if (status == Status::ZEROING_BEST) return DtzBeforeZeroing(wdl);
    const int dtz = ProbeTable(p, TableKind::DTZ, wdl, status);
    if (status == Status::FAIL) return 0;
    if (status != Status::OTHER_SIDE) return (dtz + (wdl == 1 || wdl == -1 ? 100 : 0)) * Sign(wdl);

    // The table holds the other side to move: one ply of search, the quickest winning (or
    // slowest losing) move's DTZ.
    strong::MoveList list;
    list.count = strong::GenerateLegal(p, list.moves.data());
    int best = 0xFFFF;
    for (int i = 0; i < list.count; ++i) {
        const strong::Move16 m = list.moves[std::size_t(i)];
        const bool zeroing = Zeroing(p, m);
        strong::DoMove(p, m);
        status = Status::OK;
        int value = zeroing ? -DtzBeforeZeroing(SearchZeroing(p, false, status)) : -DtzOf(p, status);
        if (value == 1 && InCheck(p)) {
            strong::MoveList replies;
            if (strong::GenerateLegal(p, replies.moves.data()) == 0) best = 1;
        }
        strong::UndoMove(p);
        if (status == Status::FAIL) return 0;
        if (!zeroing) value += Sign(value);
        if (value < best && Sign(value) == Sign(wdl)) best = value;
    }
    status = Status::OK;
    return best == 0xFFFF ? -1 : best;
}

// Did the position occur before since the last capture or pawn move?
bool Repeated(const strong::Board& p) {
    const strong::State& st = Current(p);
    int reach = std::min(st.fifty, st.plies_from_null);
    if (reach > p.sp) reach = p.sp;
    for (int i = 4; i <= reach; i += 2)
        if (p.states[std::size_t(p.sp - i)].key == st.key) return true;
    return false;
}

bool Mated(strong::Board& p) {
    strong::MoveList replies;
    return InCheck(p) && strong::GenerateLegal(p, replies.moves.data()) == 0;
}

}  // namespace

TableCensus LoadTables(const std::string& paths) {
    InitIndexing();
    by_key.clear();
    pairs.clear();
    census = TableCensus{};
    {
        std::lock_guard<std::mutex> lock(open_mutex);
        complaints.clear();
    }
    for (const std::string& folder : SplitPaths(paths)) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            census.refused.push_back("Syzygy folder " + folder + " not found");
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            files.push_back(it->path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& path : files) {
            const std::string extension = path.extension().string();
            if (extension != ".rtbw" && extension != ".rtbz") continue;
            const TableKind kind = extension == ".rtbw" ? TableKind::WDL : TableKind::DTZ;
            const std::string name = path.stem().string();
            Material m;
            std::string why;
            if (!ParseMaterialName(name, m)) {
                census.refused.push_back("Syzygy file " + path.string() + " not used: its name is no table's");
                continue;
            }
            if (!LooksLikeTable(path, why)) {
                census.refused.push_back("Syzygy file " + path.string() + " not used: " + why);
                continue;
            }
            const std::uint64_t key = MaterialKeyOf(m);
            TablePair* pair;
            const auto found = by_key.find(key);
            if (found != by_key.end()) {
                pair = found->second;
            } else {
                pairs.push_back(std::make_unique<TablePair>());
                pair = pairs.back().get();
                if (!DescribeTable(pair->wdl, TableKind::WDL, m) || !DescribeTable(pair->dtz, TableKind::DTZ, m)) {
                    pairs.pop_back();
                    census.refused.push_back("Syzygy file " + path.string() + " not used: no table has its pieces");
                    continue;
                }
                by_key[key] = pair;
                by_key[pair->wdl.key_reversed] = pair;
            }
            std::string& taken = kind == TableKind::WDL ? pair->wdl_path : pair->dtz_path;
            // A material met again in a later folder keeps its first file, as a path search would.
            if (!taken.empty()) continue;
            taken = path.string();
            ++(kind == TableKind::WDL ? census.wdl : census.dtz);
        }
    }
    // A material needs its WDL table; one with only a DTZ file is left out.
    for (auto it = by_key.begin(); it != by_key.end();)
        it = it->second->wdl_path.empty() ? by_key.erase(it) : std::next(it);
    for (const auto& pair : pairs)
        if (!pair->wdl_path.empty()) {
            census.largest = std::max(census.largest, pair->wdl.piece_count);
        } else {
            census.refused.push_back("Syzygy file " + pair->dtz_path + " not used: its WDL table is missing");
            if (!pair->dtz_path.empty()) --census.dtz;
        }
    return census;
}

const TableCensus& TablesInUse() { return census; }

int LargestTable() { return census.largest; }

std::vector<std::string> TakeTableComplaints() {
    std::lock_guard<std::mutex> lock(open_mutex);
    std::vector<std::string> taken;
    taken.swap(complaints);
    return taken;
}

bool ProbeWdl(strong::Board& p, int& wdl) {
    if (census.largest == 0 || !Probeable(p)) return false;
    Status status = Status::OK;
    wdl = SearchZeroing(p, false, status);
    return status != Status::FAIL;
}

bool ProbeDtz(strong::Board& p, int& dtz) {
    if (census.largest == 0 || !Probeable(p)) return false;
    Status status = Status::OK;
    dtz = DtzOf(p, status);
    return status != Status::FAIL;
}

RootVerdict RankRootMoves(strong::Board& p, std::vector<strong::Move16>& moves, bool fifty_move_rule) {
    RootVerdict verdict;
    if (moves.empty() || census.largest == 0 || !Probeable(p)) return verdict;
    // Ranks: a certain win above a win the rule may spoil, above a draw, above a loss the rule
    // may save, above a certain loss; among certain wins the shorter DTZ, among certain losses
    // the longer one.
    constexpr int TOP = 1 << 18;
    const int fifty = Current(p).fifty;
    const bool repeated = Repeated(p);
    std::vector<int> ranks;
    std::vector<int> dtzs;
    for (const strong::Move16 m : moves) {
        strong::DoMove(p, m);
        Status status = Status::OK;
        int dtz;
        if (Current(p).fifty == 0) {
            // A capture or pawn move: the result after it decides.
            int wdl = 0;
            status = ProbeWdl(p, wdl) ? Status::OK : Status::FAIL;
            dtz = DtzBeforeZeroing(-wdl);
        } else if ((fifty_move_rule && Current(p).fifty >= 100) || Repeated(p)) {
            dtz = 0;
        } else {
            int child = 0;
            status = ProbeDtz(p, child) ? Status::OK : Status::FAIL;
            dtz = -child;
            dtz += Sign(dtz);
        }
        if (dtz == 2 && Mated(p)) dtz = 1;
        strong::UndoMove(p);
        if (status == Status::FAIL) return RootVerdict{};
        int rank;
        if (dtz > 0)
            rank = dtz + fifty <= 99 && !repeated ? TOP - dtz : TOP / 2 - (dtz + fifty);
        else if (dtz < 0)
            rank = -dtz * 2 + fifty < 100 ? -TOP - dtz : -TOP / 2 + (-dtz + fifty);
        else
            rank = 0;
        ranks.push_back(rank);
        dtzs.push_back(dtz);
    }
    const int best = *std::max_element(ranks.begin(), ranks.end());
    std::vector<strong::Move16> kept;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (ranks[i] == best) kept.push_back(moves[i]);
    moves.swap(kept);

    // A win the rule cannot spoil scores as a table win; one it may spoil scores as a small
    // edge that grows as the win nears, or as a win when the rule is not kept.
    const int certain = fifty_move_rule ? TOP / 2 - 100 : 1;
    verdict.ranked = true;
    if (best >= certain)
        verdict.score = TB_WIN_SCORE;
    else if (best > 0)
        verdict.score = std::max(3, best - (TOP / 2 - 200)) / 2;
    else if (best == 0)
        verdict.score = 0;
    else if (best > -certain)
        verdict.score = std::min(-3, best + (TOP / 2 - 200)) / 2;
    else
        verdict.score = -TB_WIN_SCORE;
    return verdict;
}

}  // namespace syzygy
