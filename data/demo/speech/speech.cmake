# The demo disc's spoken lines, spoken by espeak-ng at build time: speech
# group 0's stream package "speech00" from the lines of talklevel.txt (the talk
# level's conversation), group 1's "speech01" from cutlevel.txt (the cut
# level's scene), group 2's "speech02" from demolevel.txt (the demo level's).
set(TESS_DEMO_SPEECH ${TESS_DISC_DIR}/PACKAGES_REV/speech00.rev)
add_custom_command(OUTPUT ${TESS_DEMO_SPEECH}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
  COMMAND speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/talklevel.txt ${TESS_DEMO_SPEECH} --group 0
  DEPENDS speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/talklevel.txt
  COMMENT "Speaking the demo's lines"
  VERBATIM)
list(APPEND TESS_DEMO_PACKAGES ${TESS_DEMO_SPEECH})

set(TESS_DEMO_CUT_SPEECH ${TESS_DISC_DIR}/PACKAGES_REV/speech01.rev)
add_custom_command(OUTPUT ${TESS_DEMO_CUT_SPEECH}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
  COMMAND speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/cutlevel.txt ${TESS_DEMO_CUT_SPEECH} --group 1 --id 0x5EED
  DEPENDS speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/cutlevel.txt
  COMMENT "Speaking the cut level's line"
  VERBATIM)
list(APPEND TESS_DEMO_PACKAGES ${TESS_DEMO_CUT_SPEECH})

set(TESS_DEMO_LEVEL_SPEECH ${TESS_DISC_DIR}/PACKAGES_REV/speech02.rev)
add_custom_command(OUTPUT ${TESS_DEMO_LEVEL_SPEECH}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
  COMMAND speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/demolevel.txt ${TESS_DEMO_LEVEL_SPEECH} --group 2 --id 0x5EEE
  DEPENDS speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/demolevel.txt
  COMMENT "Speaking the demo level's lines"
  VERBATIM)
list(APPEND TESS_DEMO_PACKAGES ${TESS_DEMO_LEVEL_SPEECH})
