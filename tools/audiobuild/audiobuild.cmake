# audiobuild makes the disc's sounds and music at build time; FluidSynth (Debian's libfluidsynth-dev) renders
# the music's MIDI and is linked into this tool only.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
file(GLOB audiobuild_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/audiobuild/*.cpp)
add_executable(audiobuild ${audiobuild_srcs})
target_compile_options(audiobuild PRIVATE ${TESS_WARNINGS})
target_link_libraries(audiobuild PRIVATE assets PkgConfig::FLUIDSYNTH)
