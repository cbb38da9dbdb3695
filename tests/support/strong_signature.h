// The strong bench signature the tests hold the search to, kept in one data file so that a
// deliberate change to the strong search's order of work is one edit (`strong_bench --signature`
// prints the new value).
#pragma once
#include <fstream>
#include <string>

namespace kh_test {

// 0 when the file cannot be read, which no bench total can equal.
inline long long StrongBenchSignature() {
    std::ifstream in(std::string(KH_TEST_DATA) + "/strong_bench_signature.txt");
    long long expected = 0;
    in >> expected;
    return expected;
}

}  // namespace kh_test
