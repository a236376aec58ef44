// The driving level's skid-mark picture: a tyre's tread across the mark (u
// runs from one edge of the mark to the other), white ribs with dark grooves
// between in both colour and alpha, so the marks' shade darkens the ground in
// ribs.
#pragma once
#include <string>

namespace revtool {

/// Writes skid.png into dir; false with error.
bool writeDemoSkid(const std::string& dir, std::string* error);

}  // namespace revtool
