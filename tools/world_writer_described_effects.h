// World-script records of the effects that draw from their block alone
// (flash, swipe, teleport, twister, fire, target points and their list, the
// lightning sky, the screen blur and the light shaft): an "effect" node of a
// node class with its own class record holding a block's values.
#pragma once
#include <cstdint>
#include <string>

#include "tools/world_writer.h"
#include "world/CFEntityClass.h"
#include "world/values.h"

namespace tools {

/// The class defaults of a described block, for a record to start from.
template <class T>
T effectDefaults(const TFEntityClassDescriptor& d) {
  T values{};
  fInitValues(reinterpret_cast<uint8_t*>(&values), d.values);
  return values;
}

/// An endless effect node of the node class at (x, y, z), enabled or not, its class record holding values.
WorldNode describedEffectNode(const std::string& name, const char* className, const TFEntityClassDescriptor& d,
                              const uint8_t* values, float x, float y, float z, bool enabled = true);

/// The same from a block of the descriptor's layout.
template <class T>
WorldNode describedEffectNode(const std::string& name, const char* className, const TFEntityClassDescriptor& d,
                              const T& values, float x, float y, float z, bool enabled = true) {
  return describedEffectNode(name, className, d, reinterpret_cast<const uint8_t*>(&values), x, y, z, enabled);
}

}  // namespace tools
