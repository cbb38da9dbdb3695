# Self-play through the protocol: 200 games of the real engine against itself, every move
# judged by a third instance, in four shards of 50 games with seeds of their own (the first
# shard plays the first 50 games of the single 200-game run of seed 20110707), and a
# deterministic game that fills the whole history.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  foreach(shard RANGE 0 3)
    math(EXPR seed "20110707 + ${shard}")
    add_test(NAME soak_selfplay_${shard}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/soak/referee.py
                     $<TARGET_FILE:kestrelhaven> ${KH_PLAY_DIR} --games 50 --max-plies 300 --seed ${seed})
    set_tests_properties(soak_selfplay_${shard} PROPERTIES LABELS soak TIMEOUT 900)
  endforeach()
  add_test(NAME soak_long_game
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/soak/referee.py
                   $<TARGET_FILE:kestrelhaven> ${KH_PLAY_DIR} --long-game)
  set_tests_properties(soak_long_game PROPERTIES LABELS soak TIMEOUT 300)
endif()
