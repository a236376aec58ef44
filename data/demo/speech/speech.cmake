# The demo disc's spoken lines: speech group 0's stream package "speech00",
# spoken by espeak-ng at build time from the lines of talklevel.txt (the talk
# level's conversation).
set(TESS_DEMO_SPEECH ${TESS_DISC_DIR}/PACKAGES_REV/speech00.rev)
add_custom_command(OUTPUT ${TESS_DEMO_SPEECH}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
  COMMAND speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/talklevel.txt ${TESS_DEMO_SPEECH} --group 0
  DEPENDS speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/talklevel.txt
  COMMENT "Speaking the demo's lines"
  VERBATIM)
list(APPEND TESS_DEMO_PACKAGES ${TESS_DEMO_SPEECH})
