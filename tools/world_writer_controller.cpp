/*
 * Writes a controller's values as one flat run of tokens, where a count precedes each
 * variable-length list so that a reader knows where it ends.
 */
#include "tools/world_writer_controller.h"

namespace tools {

WorldScriptWriter& WorldScriptWriter::controller(const WorldControllerRecord& r) {
  integer(r.player).integer(static_cast<int32_t>(r.channels.size()));
  for (const WorldControllerChannel& c : r.channels) {
    token(c.name).integer(c.autoRepeat).real(c.repeatDelay).real(c.repeatPeriod).integer(c.range);
    integer(static_cast<int32_t>(c.bindings.size()));
    for (const WorldControllerBinding& b : c.bindings)
      integer(b.key).integer(b.secondKey).integer(b.percent).integer(b.negative);
  }
  // No count goes before the sticks because the record holds exactly two, even when unused.
  for (const WorldControllerStick& s : r.sticks) integer(s.xChannel).integer(s.yChannel).real(s.smoothing);
  return *this;
}

}  // namespace tools
