# The speech tool: espeak-ng (Debian's espeak-ng and libespeak-ng-dev) speaks a
# speech group's lines into a stream package at build time; only this program links it.
pkg_check_modules(ESPEAKNG REQUIRED IMPORTED_TARGET espeak-ng)
add_executable(speechbuild ${CMAKE_SOURCE_DIR}/tools/speechbuild/main.cpp)
target_compile_options(speechbuild PRIVATE ${TESS_WARNINGS})
target_link_libraries(speechbuild PRIVATE assets PkgConfig::ESPEAKNG)
