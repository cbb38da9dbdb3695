# Kestrelhaven in a real GUI: xboard under Xvfb, in match mode, against fairymax and against
# itself, and under its UCI driver through polyglot (ctest -L gui). Each match is a test of its own on its own virtual display, and the
# longest (tc, four games) plays as two instances of two games, with the same colours as games
# 1-2 and 3-4 of one match. Every match reserves a core (only one side thinks at a time; xboard,
# Xvfb and the waiting engine are idle meanwhile), so that tests running beside it cannot take
# the engines' thinking time; nothing else is shared (each match has its own display, HOME and
# folder). The
# PGN files, xboard's debug logs and a screenshot of the board go to gui-artifacts/<match> in the
# build folder.
find_program(KH_BASH bash)
if(KH_BASH)
  set(KH_GUI_ARTIFACTS ${CMAKE_BINARY_DIR}/gui-artifacts)
  set(KH_GUI_MATCHES
      # test      matches  environment
      tc_1        tc       KH_GUI_TC_GAMES=2
      tc_2        tc       KH_GUI_TC_GAMES=2
      st          st       -
      self        self     -
      fen         fen      -
      # Set-ups whose castling rights and en-passant square only setboard can carry: kings
      # and rooks at home without the right to castle, a first move that may take en passant,
      # and a check that only taking en passant answers, which the engine plays once and
      # receives once. The engine plays itself there, so that both sides read the set-ups.
      setup       fen      KH_GUI_POSITIONS=${CMAKE_SOURCE_DIR}/tests/gui/setup_positions.fen|KH_GUI_FEN_OPPONENT=self|KH_GUI_FEN_GAMES=6
      # The engine copied alone into its folder, as users install engines: it starts on the
      # book and settings built into it.
      lone        tc       KH_GUI_LONE=1|KH_GUI_TC_GAMES=2
      # Pondering, asked for by xboard: under the xboard driver, and under UCI through polyglot
      # (go ponder, ponderhit).
      ponder      tc       KH_GUI_PONDER=1|KH_GUI_TC_GAMES=2
      uci_ponder  uci      KH_GUI_PONDER=1|KH_GUI_UCI_GAMES=2
      # The engine under its UCI driver, reached through polyglot as xboard's -fUCI adapter,
      # against fairymax at a Fischer clock.
      uci         uci      -)
  list(LENGTH KH_GUI_MATCHES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET KH_GUI_MATCHES ${i} name)
    list(GET KH_GUI_MATCHES ${j} matches)
    list(GET KH_GUI_MATCHES ${k} env)
    set(extra)
    if(NOT env STREQUAL "-")
      string(REPLACE "|" ";" extra "${env}")
    endif()
    add_test(NAME gui_match_${name}
             COMMAND ${CMAKE_COMMAND} -E env KH_GUI_MATCHES=${matches} ${extra}
                     ${KH_BASH} ${CMAKE_SOURCE_DIR}/tests/gui/run_gui_match.sh
                     $<TARGET_FILE:kestrelhaven> ${KH_PLAY_DIR} ${KH_GUI_ARTIFACTS}/${name})
    set_tests_properties(gui_match_${name} PROPERTIES
                         LABELS gui
                         TIMEOUT 1500
                         PROCESSORS 1)
  endforeach()
endif()
