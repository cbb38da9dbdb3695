# Kestrelhaven in a real GUI: xboard under Xvfb, in match mode, against fairymax and against
# itself (ctest -L gui). The three matches run side by side for about ten minutes; RUN_SERIAL keeps
# other tests from stealing the engines' thinking time. The PGN files, xboard's debug logs and a
# screenshot of the board go to gui-artifacts in the build folder.
find_program(KH_BASH bash)
if(KH_BASH)
  set(KH_GUI_ARTIFACTS ${CMAKE_BINARY_DIR}/gui-artifacts)
  add_test(NAME gui_match
           COMMAND ${KH_BASH} ${CMAKE_SOURCE_DIR}/tests/gui/run_gui_match.sh
                   $<TARGET_FILE:kestrelhaven> ${KH_PLAY_DIR} ${KH_GUI_ARTIFACTS})
  set_tests_properties(gui_match PROPERTIES
                       LABELS gui
                       TIMEOUT 1500
                       RUN_SERIAL TRUE)
  # The same judging for the engine under its UCI driver, reached through polyglot as xboard's
  # -fUCI adapter, against fairymax at a Fischer clock.
  add_test(NAME gui_uci_match
           COMMAND ${KH_BASH} ${CMAKE_SOURCE_DIR}/tests/gui/run_gui_match.sh
                   $<TARGET_FILE:kestrelhaven> ${KH_PLAY_DIR} ${KH_GUI_ARTIFACTS}-uci)
  set_tests_properties(gui_uci_match PROPERTIES
                       ENVIRONMENT "KH_GUI_MATCHES=uci"
                       LABELS gui
                       TIMEOUT 1500
                       RUN_SERIAL TRUE)
endif()
