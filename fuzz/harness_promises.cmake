# What the harness promises its campaigns. Each input replays alone: a setting one input
# changes is back at its default for the next, so an artifact found late in a campaign fails the
# same way when it is run by itself. And a session asks for no table larger than the cap, however
# it writes the number. Each case runs two inputs through one target's process, in order, with
# the sessions' output shown, and looks at what they printed.
set(threads_set "option name Threads type spin default 3 ")
# target  first input  second input  text the output must not hold
set(cases
    "uci|setoption name Threads value 3\nquit\n|quit\n|${threads_set}"
    "console|xboard\ncores 3\nquit\n|uci\nquit\n|${threads_set}"
    # A table of gigabytes is refused by the fuzzer as running out of memory; the console's
    # UCI session gets the UCI target's cap.
    "console|uci\nsetoption name Hash value 4000\nisready\nquit\n|quit\n|out-of-memory"
    # The driver reads the number after any blanks and with its sign, and so does the cap.
    "uci|setoption name Hash value \t+4000\nisready\nquit\n|quit\n|out-of-memory")
set(ENV{KH_FUZZ_VERBOSE} 1)
set(n 0)
foreach(case IN LISTS cases)
  math(EXPR n "${n} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 target)
  list(GET fields 1 first)
  list(GET fields 2 second)
  list(GET fields 3 unwanted)
  string(REPLACE "\\n" "\n" first "${first}")
  string(REPLACE "\\n" "\n" second "${second}")
  file(WRITE ${WORK}/${n}.first "${first}")
  file(WRITE ${WORK}/${n}.second "${second}")
  execute_process(
    COMMAND ${FUZZ_DIR}/fuzz_${target} -rss_limit_mb=2048 ${WORK}/${n}.first ${WORK}/${n}.second
    WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  string(FIND "${out}${err}" "${unwanted}" at)
  if(NOT rc EQUAL 0 OR NOT at EQUAL -1)
    message(FATAL_ERROR "fuzz_${target}, case ${n} (exit ${rc}): the inputs printed \"${unwanted}\"\n${out}${err}")
  endif()
endforeach()
