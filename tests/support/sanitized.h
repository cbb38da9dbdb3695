// What a test may expect of the engine in a sanitized build. The sanitizers' runtimes reserve
// terabytes of shadow memory (so no address-space limit lets the binary start), want to be the
// first library loaded (so no LD_PRELOAD shim), and slow the engine several times over, so
// deadlines that tell "answers" from "hangs" stretch, and wall-clock bounds on a move mean
// nothing there: they are checked by the Release build.
#pragma once

namespace kh_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool SANITIZED = true;
inline constexpr int DEADLINE_SCALE = 6;
#else
inline constexpr bool SANITIZED = false;
inline constexpr int DEADLINE_SCALE = 1;
#endif

}  // namespace kh_test
