# The UCI driver with polyglot's epd-test as a second client: every position of a small tactics
# suite must get an answer (the score it prints is a figure, not part of the verdict).
find_program(KH_BASH bash)
if(KH_BASH)
  add_test(NAME uci_epd_suite
           COMMAND ${KH_BASH} ${CMAKE_SOURCE_DIR}/tools/epd_suite.sh $<TARGET_FILE:kestrelhaven>
                   ${CMAKE_SOURCE_DIR}/tests/data/tactics.epd 1)
  set_tests_properties(uci_epd_suite PROPERTIES LABELS slow TIMEOUT 120)
endif()
