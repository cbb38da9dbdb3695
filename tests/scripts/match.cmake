# The match runner (tools/match) end to end, where Node.js is installed: self-play to a result
# that its PGN replays to, and the faults it must catch. Skipped without chess.js (npm ci).
find_program(KH_NODE node)
if(KH_NODE)
  add_test(NAME match_runner
           COMMAND ${KH_NODE} ${CMAKE_SOURCE_DIR}/tools/match/test/run_test.js
                   $<TARGET_FILE:kestrelhaven> ${CMAKE_CURRENT_BINARY_DIR}/match_runner)
  set_tests_properties(match_runner PROPERTIES LABELS match TIMEOUT 180 SKIP_RETURN_CODE 77)
endif()
# Strength-limited games through the same runner: legal, on time and without faults.
if(KH_NODE)
  add_test(NAME match_strength
           COMMAND ${KH_NODE} ${CMAKE_SOURCE_DIR}/tools/match/test/strength_test.js
                   $<TARGET_FILE:kestrelhaven> ${CMAKE_CURRENT_BINARY_DIR}/match_strength)
  set_tests_properties(match_strength PROPERTIES LABELS match TIMEOUT 180 SKIP_RETURN_CODE 77)
endif()
