// The world-script record of a "controller" node: its player index, its
// named channels with their remote bindings, and its two sticks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/world_writer.h"

namespace tools {

/// One binding of a channel: keys are remote input codes (317 to 342); negative makes the key read its
/// negative direction.
struct WorldControllerBinding {
  int32_t key = 0;
  int32_t secondKey = 0;
  int32_t percent = 0;  // 0 means 100
  int32_t negative = 0;
};

struct WorldControllerChannel {
  std::string name;
  int32_t autoRepeat = 0;
  float repeatDelay = 0.0f;   // seconds
  float repeatPeriod = 0.0f;  // seconds
  int32_t range = 0;          // 0: the channel's default
  std::vector<WorldControllerBinding> bindings;
};

struct WorldControllerStick {
  int32_t xChannel = 0, yChannel = 0;  // both 0: the stick is not set up
  float smoothing = 0.0f;              // 0 follows the input at once
};

/// A "controller" node's values after the node record.
struct WorldControllerRecord {
  int32_t player = 0;
  std::vector<WorldControllerChannel> channels;
  WorldControllerStick sticks[2];
};

}  // namespace tools
