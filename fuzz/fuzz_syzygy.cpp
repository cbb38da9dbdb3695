// Syzygy table bytes: the header read as the table of each of a set of materials (the file's
// own name is not in its bytes), and for every material whose layout it passes, lookups of
// positions of that material. A damaged table may give a wrong value, but its reading must stay
// inside the file, end, and give values of the table's range.
#include <array>
#include <cstdint>

#include "fuzz/harness.h"
#include "search/strong/position/position.h"
#include "search/strong/syzygy/tb_table.h"

// A small table of three or four pieces whole, or the head of a larger one.
KH_FUZZ_MAX_LEN(32768)

namespace {

// Without pawns and with, one side's material or both, the same material on both sides.
constexpr const char* MATERIALS[] = {"KQvK",   "KRvK",   "KBvK",  "KNvK",  "KPvK",   "KRvKB",  "KQvKR",
                                     "KBvKB",  "KNvKN",  "KRvKR", "KPvKP", "KQvKP",  "KBBvK",  "KBNvK",
                                     "KNNvK",  "KPPvK",  "KRPvK", "KQRvK", "KRPvKR", "KBBvKN", "KBNvKB",
                                     "KQRvKQ", "KRRvKR", "KQQvK", "KBPvK", "KNPvK"};
constexpr int POSITIONS = 24;

struct Random {
    std::uint64_t state;
    int Next(int n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return int(state % std::uint64_t(n));
    }
};

// A legal position of the material, White's side on the table's white side or the other way
// round, or none after a few tries.
bool Place(const syzygy::Material& m, Random& r, strong::Board& p) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        strong::ClearPosition(p);
        bool fits = true;
        const int swap = r.Next(2);
        for (int c = 0; c < 2 && fits; ++c)
            for (int type = PAWN; type <= KING && fits; ++type)
                for (int n = 0; n < m[std::size_t(c)][std::size_t(type)]; ++n) {
                    int sq = 0, tries = 0;
                    do sq = r.Next(64);
                    while ((p.squares[std::size_t(sq)] != 0 || (type == PAWN && (sq < 8 || sq >= 56))) && ++tries < 64);
                    if (tries >= 64) fits = false;
                    strong::PutPiece(p, sq, strong::MakePiece(c ^ swap, type));
                }
        if (!fits) continue;
        p.side = r.Next(2);
        strong::FinishSetup(p);
        const int wk = strong::KingOf(p, WHITE), bk = strong::KingOf(p, BLACK);
        if (std::abs(File(wk) - File(bk)) <= 1 && std::abs(Rank(wk) - Rank(bk)) <= 1) continue;
        if (strong::Attacked(p, strong::KingOf(p, p.side ^ 1), p.side)) continue;
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    strong::InitAttacks();
    static strong::Board p;
    for (const char* name : MATERIALS) {
        syzygy::Material m;
        if (!syzygy::ParseMaterialName(name, m)) fuzz::Fail("a material of the target does not read");
        for (const syzygy::TableKind kind : {syzygy::TableKind::WDL, syzygy::TableKind::DTZ}) {
            syzygy::TableFile t;
            if (!syzygy::DescribeTable(t, kind, m)) fuzz::Fail("a material of the target has no table format");
            t.bytes.Assign(data, size);
            std::string why;
            if (!syzygy::ReadTableLayout(t, why)) {
                if (why.empty()) fuzz::Fail("a refused table gave no reason");
                continue;
            }
            Random r{0x9E3779B97F4A7C15ULL ^ size};
            for (int i = 0; i < POSITIONS; ++i) {
                if (!Place(m, r, p)) continue;
                const int wdl = kind == syzygy::TableKind::WDL ? 0 : (r.Next(2) ? 1 : -1) * (1 + r.Next(2));
                int value = 0;
                const syzygy::LookupResult result = syzygy::LookUp(t, p, wdl, value);
                if (result != syzygy::LookupResult::OK) continue;
                if (kind == syzygy::TableKind::WDL && (value < -2 || value > 2)) fuzz::Fail("a WDL value out of range");
                if (kind == syzygy::TableKind::DTZ && (value < 1 || value > 2 * 65536 + 1))
                    fuzz::Fail("a DTZ value out of range");
            }
        }
    }
    return 0;
}
