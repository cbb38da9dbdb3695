# The match runner (tools/match) end to end, where Node.js is installed. Skipped without
# chess.js (npm ci).
find_program(KH_NODE node)
function(kh_match_test name script)
  add_test(NAME ${name}
           COMMAND ${KH_NODE} ${CMAKE_SOURCE_DIR}/tools/match/test/${script}
                   $<TARGET_FILE:kestrelhaven> ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set_tests_properties(${name} PROPERTIES LABELS match TIMEOUT 180 SKIP_RETURN_CODE 77)
endfunction()
if(KH_NODE)
  # Self-play to a result that its PGN replays to, and the faults the runner must catch.
  kh_match_test(match_runner run_test.js)
  # Strength-limited games through the same runner: legal, on time and without faults.
  kh_match_test(match_strength strength_test.js)
endif()
