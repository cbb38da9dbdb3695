# Every include of the engine points down its layers; the test names the ones that do not.
add_test(NAME include_layers COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_layers.sh)
set_tests_properties(include_layers PROPERTIES LABELS format TIMEOUT 120)
