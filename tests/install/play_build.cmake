# A machine without GoogleTest: configures and builds this source tree in WORK with GoogleTest
# hidden and checks that the play folder holds everything a game needs, that the book is the one
# the main build made, and that the engine started there loads both of its files. Then the user
# changes the ini and loses the book: configuring and building again must keep the changed ini
# and bring the book back.
# Usage: cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DREFERENCE_BOOK=... -DJOBS=n -P play_build.cmake
function(configure_and_build)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
                          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "configure without GoogleTest failed:\n${out}\n${err}")
  endif()
  string(FIND "${out}" "GoogleTest not found" at)
  if(at LESS 0)
    message(FATAL_ERROR "configure did not say how to get the tests:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} -j ${JOBS}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "build without GoogleTest failed:\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
configure_and_build()
if(EXISTS ${WORK}/tests)
  message(FATAL_ERROR "the tests were configured although GoogleTest was hidden")
endif()

foreach(name kestrelhaven kestrelhaven_5_00.ini iccf10k.khv)
  if(NOT EXISTS ${WORK}/play/${name})
    message(FATAL_ERROR "play folder lacks ${name}")
  endif()
endforeach()
file(SHA256 ${WORK}/play/iccf10k.khv built)
file(SHA256 ${REFERENCE_BOOK} reference)
if(NOT built STREQUAL reference)
  message(FATAL_ERROR "the book built here differs from ${REFERENCE_BOOK}")
endif()

file(WRITE ${WORK}/exit.in "exit\n")
execute_process(COMMAND ${WORK}/play/kestrelhaven INPUT_FILE ${WORK}/exit.in WORKING_DIRECTORY ${WORK}/play
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(line "kestrelhaven_5_00.ini found. Loading engine attributes." "Opening book iccf10k.khv loaded!")
  string(FIND "${out}" "${line}" at)
  if(rc OR at LESS 0)
    message(FATAL_ERROR "engine in the play folder: exit ${rc}, no \"${line}\":\n${out}\n${err}")
  endif()
endforeach()

set(setting "#TRANSPOSITION_TABLE_MEMORY_MB 16")
file(APPEND ${WORK}/play/kestrelhaven_5_00.ini "${setting}\n")
file(REMOVE ${WORK}/play/iccf10k.khv)
configure_and_build()
file(READ ${WORK}/play/kestrelhaven_5_00.ini ini)
string(FIND "${ini}" "${setting}" at)
if(at LESS 0)
  message(FATAL_ERROR "configuring again reset the user's ini:\n${ini}")
endif()
if(NOT EXISTS ${WORK}/play/iccf10k.khv)
  message(FATAL_ERROR "building again did not bring the missing book back")
endif()
