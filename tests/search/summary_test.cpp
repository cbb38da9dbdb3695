// The branching ratios of the console summary, in single precision like their running sum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/classic/summary.h"

namespace {

std::string Ratios(const std::vector<std::int64_t>& by_iteration) {
    std::array<std::int64_t, MAX_PLY + 2> counts{};
    for (std::size_t i = 0; i < by_iteration.size(); ++i) counts[i + 1] = by_iteration[i];
    ::testing::internal::CaptureStdout();
    PrintRatios("Bfact: ", "AveBfact", counts, int(by_iteration.size()));
    return ::testing::internal::GetCapturedStdout();
}

TEST(BranchingRatios, SinglePrecision) {
    struct Case {
        std::vector<std::int64_t> counts;
        const char* line;
    } cases[] = {
        // 109/40 = 2.725 lies a hair below it in single precision and a hair above in double,
        // which would print 2.73; 297/40 = 7.425 lies the other way round.
        {{40, 109}, "Bfact:  2.72  AveBfact: 2.72\n"},
        {{40, 297}, "Bfact:  7.43  AveBfact: 7.43\n"},
        {{21, 61, 271}, "Bfact:  2.90 4.44  AveBfact: 3.67\n"},
        {{21}, "Bfact: \n"},
        // The list ends at the first iteration without nodes.
        {{21, 0, 271}, "Bfact: \n"},
        {{21, 61, 0}, "Bfact:  2.90  AveBfact: 2.90\n"},
        // Every leaf answered by the table leaves nothing to divide by.
        {{0, 12}, "Bfact:  inf  AveBfact: inf\n"},
        // Counts past 2^31 divide like any others.
        {{2147483648, 6442450944}, "Bfact:  3.00  AveBfact: 3.00\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ratios(c.counts), c.line);
}

}  // namespace
