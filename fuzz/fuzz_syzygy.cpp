// Syzygy table bytes: the header read as the table of each of a set of materials (the file's
// own name is not in its bytes), and for every material whose layout it passes, lookups of
// positions of that material. A damaged table may give a wrong value, but its reading must stay
// inside the file, end, and give values of the table's range.
#include <array>
#include <cstdint>

#include "board/strong/position.h"
#include "fuzz/harness.h"
#include "search/strong/syzygy/tb_table.h"
#include "tests/support/material_positions.h"

// A small table of three or four pieces whole, or the head of a larger one.
KH_FUZZ_MAX_LEN(32768)

namespace {

// Without pawns and with, one side's material or both, the same material on both sides.
constexpr const char* MATERIALS[] = {"KQvK",   "KRvK",   "KBvK",  "KNvK",  "KPvK",   "KRvKB",  "KQvKR",
                                     "KBvKB",  "KNvKN",  "KRvKR", "KPvKP", "KQvKP",  "KBBvK",  "KBNvK",
                                     "KNNvK",  "KPPvK",  "KRPvK", "KQRvK", "KRPvKR", "KBBvKN", "KBNvKB",
                                     "KQRvKQ", "KRRvKR", "KQQvK", "KBPvK", "KNPvK"};
constexpr int POSITIONS = 24;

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
            kh_test::MaterialPlacer r{0x9E3779B97F4A7C15ULL ^ size};
            for (int i = 0; i < POSITIONS; ++i) {
                if (!r.Place(m, p)) continue;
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
