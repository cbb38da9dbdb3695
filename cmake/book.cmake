# The default opening book, compiled at build time from the PGN sources in data/book by the
# engine's own compiler, so that its keys always match the engine that loads it. It is made in
# book/ of the build folder; the play folder and the installation take their copies from there.
set(KH_BOOK_FILE ${CMAKE_BINARY_DIR}/book/iccf10k.khv)
set(KH_BOOK_PLY 20)  # the think driver probes the book while at most 20 half-moves are played

# Real games first, then the opening lines. The glob only makes the build look again when a
# PGN file appears in data/book, so that openings.pgn joins once it is there.
file(GLOB KH_BOOK_PGN_FOUND CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/book/*.pgn)
set(KH_BOOK_PGN)
foreach(name wcc-1886-1985.pgn openings.pgn)
  if(EXISTS ${CMAKE_SOURCE_DIR}/data/book/${name})
    list(APPEND KH_BOOK_PGN ${CMAKE_SOURCE_DIR}/data/book/${name})
  endif()
endforeach()

add_executable(makebook ${CMAKE_SOURCE_DIR}/tools/makebook.cpp)
target_link_libraries(makebook PRIVATE kestrel_core)
target_compile_options(makebook PRIVATE ${KH_WARNINGS})

# The tool links the engine statically, so any change to the engine rebuilds it and, through
# it, the book.
add_custom_command(
  OUTPUT ${KH_BOOK_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/book
  COMMAND makebook ${KH_BOOK_FILE} ${KH_BOOK_PLY} ${CMAKE_BINARY_DIR}/makebook.log ${KH_BOOK_PGN}
  DEPENDS makebook ${KH_BOOK_PGN}
  COMMENT "Compiling the opening book iccf10k.khv"
  VERBATIM)
add_custom_target(default_book ALL DEPENDS ${KH_BOOK_FILE})
