# Runs one fuzz target on a copy of its seed corpus: a fixed number of inputs, at most a
# minute, and any crash, leak, sanitizer report or timeout fails the test. The timeout is
# generous: two plies in a position crowded with queens and rooks take seconds under the
# sanitizers, more on a loaded machine, and are slow rather than stuck.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB seeds ${SEEDS}/*)
if(seeds)
  file(COPY ${seeds} DESTINATION ${WORK}/corpus)
endif()
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -max_total_time=60 -timeout=90 -rss_limit_mb=2048 -seed=1
          -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed with ${rc}; the input that failed is in ${WORK}/artifacts")
endif()
