# Every source follows .clang-format; the test names the files that do not.
find_program(KH_CLANG_FORMAT NAMES clang-format-14 clang-format)
if(KH_CLANG_FORMAT)
  add_test(NAME source_format
           COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_format.sh ${KH_CLANG_FORMAT})
  set_tests_properties(source_format PROPERTIES LABELS format TIMEOUT 120)
else()
  message(STATUS "clang-format not found: the format check is left out (install clang-format)")
endif()
