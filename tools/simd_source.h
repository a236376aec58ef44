// The text source of simulation data for revtool's `simd` line: shapes,
// bodies, joints and a vehicle's gearbox, steering and brake, by name
// (tools/README.md describes the lines).
#pragma once
#include <string>

#include "tools/simd_writer.h"

namespace tools {

/// Reads a source file; false with "PATH:LINE: why" in error on a bad line.
bool readSimdSource(const std::string& path, SimdData* data, std::string* error);

}  // namespace tools
