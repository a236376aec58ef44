# Assembles the demo disc from data/demo/ into build/disc/.
add_custom_target(disc ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}
  COMMENT "Assembling the demo disc")
