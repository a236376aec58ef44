// Engine verbs on a node's counter, timer and flag word.
#include <algorithm>

#include "kernel/random.h"
#include "world/CFWorldNode.h"
#include "world/fEngineVerbs.h"
#include "world/fVerbFactories.h"

namespace {
// Gives scripts small pieces of state on a node: an integer counter, a float timer and single bits
// of its flag word. The Fa verbs write a value and return 1; the Ff verbs compare it and return
// the answer, 0 when the node is missing. Node references are used as they stand in the
// parameters, without being resolved here. Setting and testing can take a second node, whose own
// counter or timer is added to the script's value.
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  return static_cast<Verb*>(parms)->parameters;
}

// r × (1 / 32767) of the shared generator, in single precision.
float randomFraction() {
  const float factor = 1.0f / 32767.0f;
  // A draw of 0 gives 0 and a draw of 32767 gives about 1, so the far end of a range can be
  // reached.
  return static_cast<float>(bkRandomDraw()) * factor;
}
}  // namespace

int FaSetNodeCounter(CFFunctionActionParms* parms) {
  TFVerbNodeNodeInt& p = parametersOf<CFFaSetNodeCounter>(parms);
  if (!p.node.node) return 1;
  // Counters wrap rather than overflow.
  p.node.node->counter = p.value;
  if (p.other.node) p.node.node->counter = int32_t(uint32_t(p.value) + uint32_t(p.other.node->counter));
  return 1;
}

int FaIncrementNodeCounter(CFFunctionActionParms* parms) {
  TFVerbNodeInt& p = parametersOf<CFFaIncrementNodeCounter>(parms);
  // The sum is done unsigned, where overflow is defined: 2147483647 plus 1 becomes -2147483648. A
  // negative value counts down.
  if (p.node.node) p.node.node->counter = int32_t(uint32_t(p.node.node->counter) + uint32_t(p.value));
  return 1;
}

int FaRandomiseNodeCounter(CFFunctionActionParms* parms) {
  TFVerbNodeIntInt& p = parametersOf<CFFaRandomiseNodeCounter>(parms);
  if (!p.node.node) return 1;
  // Wide enough for any two script ints; the product stays within float's range.
  const float span = static_cast<float>(static_cast<int64_t>(p.second) - p.first);
  // The step carries the span's sign: from 10 to 4 the span is -6, a fraction of 0.5 gives -3, and
  // the counter becomes 7. The later cast cuts towards zero, so the second end comes up only at
  // the very top of the draw.
  const float step = span * randomFraction();
  // The float span of a wide range rounds up past its end: kept between the two ends, it cannot wrap.
  const int64_t value = p.first + static_cast<int64_t>(step);
  // The ends may come in either order, while clamp needs the lower one first.
  p.node.node->counter = static_cast<int32_t>(std::clamp<int64_t>(value, std::min(p.first, p.second),
                                                                   std::max(p.first, p.second)));
  return 1;
}

int FfTestNodeCounter(CFFunctionActionParms* parms) {
  TFVerbTestNodeCounter& p = parametersOf<CFFfTestNodeCounter>(parms);
  if (!p.node.node) return 0;
  // Summed in 64 bits, so unlike the stored counters the reference does not wrap: 2147483647 plus
  // 1 is compared as 2147483648.
  const int64_t reference = int64_t(p.value) + (p.other.node ? p.other.node->counter : 0);
  return fCompareByCode<int64_t>(p.node.node->counter, reference, p.comparison);
}

int FaSetNodeTimer(CFFunctionActionParms* parms) {
  TFVerbNodeNodeFloat& p = parametersOf<CFFaSetNodeTimer>(parms);
  if (!p.node.node) return 1;
  p.node.node->timer = p.value;
  if (p.other.node) p.node.node->timer += p.other.node->timer;
  return 1;
}

int FaIncrementNodeTimer(CFFunctionActionParms* parms) {
  TFVerbNodeFloat& p = parametersOf<CFFaIncrementNodeTimer>(parms);
  if (p.node.node) p.node.node->timer += p.value;
  return 1;
}

int FaRandomiseNodeTimer(CFFunctionActionParms* parms) {
  TFVerbNodeFloatFloat& p = parametersOf<CFFaRandomiseNodeTimer>(parms);
  // Works with the ends in either order: from 5 to 2 a fraction of 0.5 gives 3.5.
  if (p.node.node) p.node.node->timer = p.first + (p.second - p.first) * randomFraction();
  return 1;
}

int FaPauseNodeTimer(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaPauseNodeTimer>(parms);
  if (!p.node.node) return 1;
  // The flag means paused but the bit means running, hence the inversion. The timer's value is
  // kept.
  if (p.flag) {
    p.node.node->nodeFlags &= ~FNODE_TIMERRUNS;
  } else {
    p.node.node->nodeFlags |= FNODE_TIMERRUNS;
  }
  return 1;
}

int FfTestNodeTimer(CFFunctionActionParms* parms) {
  TFVerbTestNodeTimer& p = parametersOf<CFFfTestNodeTimer>(parms);
  if (!p.node.node) return 0;
  const float reference = p.value + (p.other.node ? p.other.node->timer : 0.0f);
  return fCompareByCode<float>(p.node.node->timer, reference, p.comparison);
}

int FaSetUserFlag(CFFunctionActionParms* parms) {
  TFVerbSetUserFlag& p = parametersOf<CFFaSetUserFlag>(parms);
  // Bits outside the 32-bit word change nothing.
  if (!p.node.node || p.bit < 0 || p.bit > 31) return 1;
  // The one is unsigned so that bit 31 gives 0x80000000. The word also holds engine flags such as
  // FNODE_TIMERRUNS, so a bit number can name one of those.
  const uint32_t bit = 1u << p.bit;
  if (p.set) {
    p.node.node->nodeFlags |= bit;
  } else {
    p.node.node->nodeFlags &= ~bit;
  }
  return 1;
}

int FfTestUserFlag(CFFunctionActionParms* parms) {
  TFVerbNodeInt& p = parametersOf<CFFfTestUserFlag>(parms);
  // The range is tested before the shift, which is undefined for 32 or more; a bit outside the
  // word reads as clear.
  if (!p.node.node || p.value < 0 || p.value > 31) return 0;
  return (p.node.node->nodeFlags & (1u << p.value)) ? 1 : 0;
}

FVERB_FACTORY(FaSetNodeCounter)
FVERB_FACTORY(FaIncrementNodeCounter)
FVERB_FACTORY(FaRandomiseNodeCounter)
FVERB_FACTORY(FfTestNodeCounter)
FVERB_FACTORY(FaSetNodeTimer)
FVERB_FACTORY(FaIncrementNodeTimer)
FVERB_FACTORY(FaRandomiseNodeTimer)
FVERB_FACTORY(FaPauseNodeTimer)
FVERB_FACTORY(FfTestNodeTimer)
FVERB_FACTORY(FaSetUserFlag)
FVERB_FACTORY(FfTestUserFlag)
