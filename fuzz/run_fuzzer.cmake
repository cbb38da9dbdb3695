# Runs one fuzz target on a copy of its seeds for a fixed number of inputs; any crash, leak,
# sanitizer report or per-input timeout fails the test. The run is bounded by its input count
# alone. Seed files are copied under "<folder>_<name>", so files of the same name from
# different test folders (every ini test's ini has one name) stay apart.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
string(REPLACE "," ";" globs "${SEEDS}")
foreach(glob IN LISTS globs)
  if(glob STREQUAL "")
    continue()
  endif()
  file(GLOB seeds LIST_DIRECTORIES false ${glob})
  foreach(seed IN LISTS seeds)
    get_filename_component(folder ${seed} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    get_filename_component(name ${seed} NAME)
    configure_file(${seed} ${WORK}/corpus/${folder}_${name} COPYONLY)
  endforeach()
endforeach()
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -timeout=60 -rss_limit_mb=2048 -seed=1 -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed with ${rc}; the input that failed is in ${WORK}/artifacts")
endif()
