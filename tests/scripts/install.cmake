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

# The engine as OpenBench's client builds and checks it: `make -j EXE=...` from a source archive
# of HEAD, its bench read with the client's own patterns in two copies at once and against the
# signature, EVALFILE with the built-in network and with another, genfens twice. Commit first:
# the archive holds HEAD, not the working tree. One build folder for all three makes.
find_program(KH_PYTHON3 python3)
if(KH_PYTHON3)
  add_test(NAME openbench_contract
           COMMAND ${KH_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/install/openbench_contract.py ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/openbench ${CMAKE_CURRENT_SOURCE_DIR}/data/strong_bench_signature.txt 4)
  set_tests_properties(openbench_contract PROPERTIES
                       LABELS "install;slow"
                       PROCESSORS 4
                       SKIP_RETURN_CODE 77
                       TIMEOUT 900)
endif()
