# Self-play through the protocol: 200 games of the real engine against itself, every move
# judged by a third instance, and a deterministic game that fills the whole history.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME soak_selfplay
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/soak/referee.py
                   $<TARGET_FILE:kestrelhaven> ${KH_PLAY_DIR} --games 200 --max-plies 300)
  set_tests_properties(soak_selfplay PROPERTIES LABELS soak TIMEOUT 900)
  add_test(NAME soak_long_game
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/soak/referee.py
                   $<TARGET_FILE:kestrelhaven> ${KH_PLAY_DIR} --long-game)
  set_tests_properties(soak_long_game PROPERTIES LABELS soak TIMEOUT 300)
endif()
