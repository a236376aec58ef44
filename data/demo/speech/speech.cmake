# The demo disc's spoken lines, spoken by espeak-ng at build time: speech
# group 0's stream package "speech00" from the lines of talklevel.txt (the talk
# level's conversation), group 1's "speech01" from cutlevel.txt (the cut
# level's scene), group 2's "speech02" from demolevel.txt (the demo level's).

# One speech group's stream package from a file of lines; the extra arguments go to speechbuild.
function(tess_demo_speech group lines comment)
  set(package ${TESS_DISC_DIR}/PACKAGES_REV/speech0${group}.rev)
  add_custom_command(OUTPUT ${package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
    COMMAND speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/${lines} ${package} --group ${group} ${ARGN}
    DEPENDS speechbuild ${CMAKE_SOURCE_DIR}/data/demo/speech/${lines}
    COMMENT "${comment}"
    VERBATIM)
  set(TESS_DEMO_PACKAGES ${TESS_DEMO_PACKAGES} ${package} PARENT_SCOPE)
endfunction()

tess_demo_speech(0 talklevel.txt "Speaking the demo's lines")
tess_demo_speech(1 cutlevel.txt "Speaking the cut level's line" --id 0x5EED)
tess_demo_speech(2 demolevel.txt "Speaking the demo level's lines" --id 0x5EEE)
