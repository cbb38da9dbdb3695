# The build a user without GoogleTest gets, in a folder of its own: it must give a complete play
# folder. The build runs on its own cores.
set(KH_STANDALONE ${CMAKE_BINARY_DIR}/standalone)
add_test(NAME play_build_without_gtest
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DWORK=${KH_STANDALONE}
                 -DGENERATOR=${CMAKE_GENERATOR} -DREFERENCE_BOOK=${KH_BOOK_FILE} -DJOBS=4
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/install/play_build.cmake)
set_tests_properties(play_build_without_gtest PROPERTIES
                     LABELS install
                     PROCESSORS 4
                     TIMEOUT 900)
