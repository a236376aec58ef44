/*
 * Turns a controller record into channels, bindings and stick settings on a controller that the
 * parsing world creates. ParseNode goes on reading when there is no controller or a channel could
 * not be made, so that the parser stays in step with the record; only the calls on the controller
 * are skipped. The mode that made the controller is remembered beside it, because the destructor
 * must hand it back there.
 */
#include "nodes/CFWorldNodeController.h"

#include <cmath>

#include "framework/CFController.h"
#include "input/input.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

/// Seconds from the script as whole milliseconds, kept within what a channel's timer holds.
int milliseconds(float seconds) {
  // A time of 0.25 gives 250. The negated test below also sends a NaN to 0, and the cap keeps the
  // conversion to int within range.
  const float ms = seconds * 1000.0f;
  if (!(ms > 0.0f)) return 0;
  return ms >= 1.0e9f ? 1000000000 : static_cast<int>(ms);
}

/// A key that names one of the remote's inputs (buttons and stick axes).
bool remoteCode(int key) {
  const int part = key & static_cast<int>(BI_CODE_KEY_MASK);
  return part >= BI_KEY_FIRST && part <= BI_KEY_LAST;
}

}  // namespace

CFWorldNodeController::~CFWorldNodeController() {
  if (controller && controllerMode) controllerMode->ReleaseController(controller);
  controller = nullptr;
}

void CFWorldNodeController::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  const int32_t player = p->fGetNextInt();
  const int32_t channelCount = p->fGetNextInt();
  if (!controller) {
    controller = world->CreateController();
    controllerMode = controller ? world : nullptr;
  }
  if (controller) controller->CreateControllerMap(player, channelCount, nullptr, nullptr);
  for (int32_t i = 0; i < channelCount && !p->fFailed(); ++i) {
    char name[64];
    p->fGetNextToken(name, sizeof name);
    const int32_t repeats = p->fGetNextInt();
    const int delay = milliseconds(p->fGetNextFloat());
    const int period = milliseconds(p->fGetNextFloat());
    const int32_t range = p->fGetNextInt();
    // The index the channel takes: the bindings below name it.
    const int index = controller ? controller->channelCount : -1;
    // A channel that does not repeat gets 0 for both times, whatever the record says.
    const bool made = controller && controller->CreateChannel(name, "", 0, range, repeats ? delay : 0,
                                                              repeats ? period : 0);
    const int32_t bindings = p->fGetNextInt();
    for (int32_t b = 0; b < bindings && !p->fFailed(); ++b) {
      int key = p->fGetNextInt();
      const int second = p->fGetNextInt();
      const int percent = p->fGetNextInt();
      if (p->fGetNextInt()) key |= static_cast<int>(BI_CODE_NEGATIVE);
      // A binding needs at least one code; a zero in one place means that place is unused and
      // skips the range test below.
      if (!made || (key == 0 && second == 0)) continue;
      if ((key != 0 && !remoteCode(key)) || (second != 0 && !remoteCode(second))) continue;
      controller->BindInput(index, key, second, percent);
    }
  }
  for (int stick = 0; stick < 2; ++stick) {
    const int32_t x = p->fGetNextInt();
    const int32_t y = p->fGetNextInt();
    const float smoothing = p->fGetNextFloat();
    if (controller && (x != 0 || y != 0))
      controller->SetInputStick(static_cast<EFInputStickID>(stick), x, y, 1.0f - smoothing);
  }
}

CFWorldNode* NodeFactory_CFWorldNodeController() { return bkNew(0x100D) CFWorldNodeController(0); }
