// The network's loops are written for the compiler's vectoriser, and built twice where the
// compiler can: for processors with AVX2 and for the baseline, and the program takes the one its
// processor runs at start-up. The sanitizers'
// start-up comes too late for that choice, so their builds take the baseline alone.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KH_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KH_VECTOR_CLONES
#endif

// A loop the vectoriser must leave alone: the plain reference of a vectorised one.
#if defined(__GNUC__) && !defined(__clang__)
#define KH_PLAIN_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define KH_PLAIN_LOOPS
#endif
