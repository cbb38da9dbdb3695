# The transcripts again, with every engine run under valgrind: memory errors or leaks in any
# session fail the run through valgrind's own exit status.
find_program(KH_VALGRIND valgrind)
if(KH_VALGRIND)
  add_test(NAME transcripts_valgrind
           COMMAND ${CMAKE_COMMAND} -E env
                   "KH_ENGINE_WRAPPER=${KH_VALGRIND} -q --error-exitcode=99 --leak-check=full"
                   $<TARGET_FILE:kestrel_tests> --gtest_filter=Transcript*)
  set_tests_properties(transcripts_valgrind PROPERTIES LABELS valgrind TIMEOUT 1800)
endif()
