# The engine started from an empty folder finds its ini and book: beside its executable (the
# play folder of the build in WORK), and after cmake --install in the prefix's
# share/kestrelhaven. A file in the current folder still comes first.
# Usage: cmake -DWORK=... -P installed_engine.cmake   (WORK: the build of play_build.cmake)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${prefix} ${WORK}/empty ${WORK}/own)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${WORK} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "cmake --install failed:\n${out}\n${err}")
endif()
foreach(name bin/kestrelhaven share/kestrelhaven/kestrelhaven_5_00.ini share/kestrelhaven/iccf10k.khv)
  if(NOT EXISTS ${prefix}/${name})
    message(FATAL_ERROR "the installation lacks ${name}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK}/empty ${WORK}/own)
file(WRITE ${WORK}/exit.in "exit\n")

# Starts ENGINE in FOLDER and checks that its output holds every line of the remaining arguments
# and no "not found" (which xboard takes for a failed start).
function(expect_start engine folder)
  execute_process(COMMAND ${engine} INPUT_FILE ${WORK}/exit.in WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  foreach(line ${ARGN})
    string(FIND "${out}" "${line}\n" at)
    if(rc OR at LESS 0)
      message(FATAL_ERROR "${engine} in ${folder}: exit ${rc}, no \"${line}\":\n${out}\n${err}")
    endif()
  endforeach()
  string(FIND "${out}" "not found" at)
  if(at GREATER -1)
    message(FATAL_ERROR "${engine} in ${folder} says \"not found\":\n${out}")
  endif()
endfunction()

set(found "kestrelhaven_5_00.ini found. Loading engine attributes.")
set(loaded "Opening book iccf10k.khv loaded!")
expect_start(${prefix}/bin/kestrelhaven ${WORK}/empty "${found}" "${loaded}"
             "Table size: 2666666\tTable memory footprint: 64 MB")
expect_start(${WORK}/play/kestrelhaven ${WORK}/empty "${found}" "${loaded}")
file(WRITE ${WORK}/own/kestrelhaven_5_00.ini "#TRANSPOSITION_TABLE_MEMORY_MB 8\n")
expect_start(${prefix}/bin/kestrelhaven ${WORK}/own "${found}" "${loaded}"
             "Table size: 333333\tTable memory footprint: 8 MB")
