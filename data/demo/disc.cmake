# Assembles the demo disc from data/demo/ into ${TESS_DISC_DIR}: revtool packs
# every data/demo/packages/NAME.manifest into PACKAGES_REV/NAME.rev, where the
# game's package search ("PACKAGES_REV", then "AUDIOREV") finds it.
file(GLOB TESS_DEMO_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/packages/*.manifest)
file(GLOB_RECURSE TESS_DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/packages/*)
set(TESS_DEMO_PACKAGES)
foreach(manifest ${TESS_DEMO_MANIFESTS})
  get_filename_component(name ${manifest} NAME_WE)
  set(out ${TESS_DISC_DIR}/PACKAGES_REV/${name}.rev)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
    COMMAND revtool pack ${manifest} ${out}
    DEPENDS revtool ${TESS_DEMO_SOURCES}
    COMMENT "Packing ${name}.rev"
    VERBATIM)
  list(APPEND TESS_DEMO_PACKAGES ${out})
endforeach()

add_custom_target(disc ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}
  DEPENDS ${TESS_DEMO_PACKAGES}
  COMMENT "Assembling the demo disc")
