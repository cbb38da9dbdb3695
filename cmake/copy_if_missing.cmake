# Copies SOURCE into the folder DESTINATION unless a file of that name is already there: once in
# the play folder, the ini and the book are the user's, and a new build must not reset them.
get_filename_component(name ${SOURCE} NAME)
if(NOT EXISTS ${DESTINATION}/${name})
  file(COPY ${SOURCE} DESTINATION ${DESTINATION})
endif()
