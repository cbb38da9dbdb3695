# The build a user without GoogleTest gets, in a folder of its own: it must give a complete play
# folder that a new build does not reset, and an installation whose engine finds its files from
# any folder. The build runs on cores of its own.
set(KH_STANDALONE ${CMAKE_BINARY_DIR}/standalone)
add_test(NAME play_build_without_gtest
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DWORK=${KH_STANDALONE}
                 -DGENERATOR=${CMAKE_GENERATOR} -DREFERENCE_BOOK=${KH_BOOK_FILE} -DJOBS=4
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/install/play_build.cmake)
set_tests_properties(play_build_without_gtest PROPERTIES
                     LABELS install
                     PROCESSORS 4
                     TIMEOUT 900)
add_test(NAME installed_engine_finds_its_files
         COMMAND ${CMAKE_COMMAND} -DWORK=${KH_STANDALONE} -P ${CMAKE_CURRENT_SOURCE_DIR}/install/installed_engine.cmake)
set_tests_properties(installed_engine_finds_its_files PROPERTIES
                     LABELS install
                     FIXTURES_REQUIRED standalone_build
                     TIMEOUT 120)
set_tests_properties(play_build_without_gtest PROPERTIES FIXTURES_SETUP standalone_build)
