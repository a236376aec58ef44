/*
 * Shows the overlay items that belong to a minigame screen, fills the results rows and reveals a
 * prompt after a delay. ShowItemsForScreen comes first for each screen, because it rewinds the row
 * count and the delay and hides the rows; AddResultsItem then fills them from the top. The overlay
 * nodes and the delay come from the class settings, while the set itself keeps only the progress.
 */
#include "game/minigames/CMiniGameOverlaySet.h"

#include <cstdio>

#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr int kPromptHudVariable = 26;  // the HUD overlay that the prompt replaces
constexpr int kTextLength = 32;

CFWorldNodeStringOverlay* textOf(CFWorldNode* node) {
  CFWorldNodeOverlayBase* overlay =
      node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlayBase*>(node) : nullptr;
  return overlay ? overlay->AsStringOverlay() : nullptr;
}

void show(CFWorldNode* node, bool shown) {
  // ShowNode is called only on a real change, and an item left empty in the settings is skipped.
  if (node && ((node->nodeFlags & FNODE_SHOWN) != 0) != shown) node->ShowNode(shown ? 1 : 0);
}

// The number, then the "PERCENT" string of the overlay's table: that string is the sign and its spacing as the
// language writes it; a plain "%" without one.
void writeNumber(CFWorldNodeStringOverlay* text, int value, int percent) {
  // Both loops below stop at 31 characters, which leaves room for the closing zero.
  unsigned short out[kTextLength] = {};
  char digits[16];
  // The longest int, -2147483648, takes 11 characters, so digits cannot be cut short and n is its
  // true length.
  int n = std::snprintf(digits, sizeof digits, "%d", value);
  int at = 0;
  for (int i = 0; i < n && at < kTextLength - 1; ++i) out[at++] = static_cast<unsigned char>(digits[i]);
  if (percent) {
    // Only a table that has the entry: a missing one reads as the table's "NO STRING" stand-in.
    CFStringTableResource* table = text->stringTable;
    const unsigned short* sign =
        table && table->FindStringTableEntry("PERCENT", 0) ? table->FindString("PERCENT", 0) : nullptr;
    static const unsigned short kPlain[] = {'%', 0};
    for (const unsigned short* c = sign ? sign : kPlain; *c && at < kTextLength - 1; ++c) out[at++] = *c;
  }
  out[at] = 0;
  text->SetString(out);
}
}  // namespace

TECMiniGameOverlaySetParameters* CMiniGameOverlaySet::settings() const {
  return fMiniGameOverlaySetSettings(entityClass);
}

void CMiniGameOverlaySet::ShowItemsForScreen(int screen) {
  // Without this reset a second results screen would go on after the last one's rows and soon run
  // out of them.
  m_nRows = 0;
  m_fPromptTime = 0.0f;
  const TECMiniGameOverlaySetParameters* s = settings();
  if (!s) return;
  show(s->introItem.node, screen == MINIGAMESCREEN_INTRO);
  show(s->hiddenOnResults.node, screen != MINIGAMESCREEN_RESULTS);
  for (const TFNodeValue& item : s->resultsItems) show(item.node, screen == MINIGAMESCREEN_RESULTS);
  // Rows start hidden and AddResultsItem shows those it fills, so unused rows do not keep old text
  // on the screen.
  for (int i = 0; i < MINIGAMEOVERLAY_RESULT_ROWS; ++i) show(s->rowLabels[i].node, false), show(s->rowValues[i].node, false);
  show(s->delayedItem.node, false);
}

bool CMiniGameOverlaySet::AddResultsItem(uint32_t labelCrc, int value, int percent) {
  if (m_nRows >= MINIGAMEOVERLAY_RESULT_ROWS) return false;
  // The row is taken before the settings or overlays are checked, so a row with a missing overlay
  // still uses up its place and returns true.
  const int row = m_nRows++;
  const TECMiniGameOverlaySetParameters* s = settings();
  if (!s) return true;
  if (CFWorldNodeStringOverlay* label = textOf(s->rowLabels[row].node)) {
    label->SetString(labelCrc, 0);
    show(label, true);
  }
  if (CFWorldNodeStringOverlay* text = textOf(s->rowValues[row].node)) {
    // -1 marks a row with a label and no number, so a real result of -1 cannot be displayed.
    if (value == -1) {
      show(text, false);
    } else {
      writeNumber(text, value, percent);
      show(text, true);
    }
  }
  return true;
}

bool CMiniGameOverlaySet::PromptShown() const {
  const TECMiniGameOverlaySetParameters* s = settings();
  CFWorldNode* prompt = s ? s->delayedItem.node : nullptr;
  // A set without a prompt counts as shown, so a caller waiting for it is not held up.
  return !prompt || (prompt->nodeFlags & FNODE_SHOWN);
}

void CMiniGameOverlaySet::CountPromptDelay() {
  // Rendering may come more than once in a frame; the unchanged time stops a second pass from
  // adding the same delta again.
  if (CFSystem::timeRunningSeconds == m_fLastFrameTime) return;
  m_fLastFrameTime = CFSystem::timeRunningSeconds;
  m_fPromptTime += CFSystem::deltaTSeconds;
  const TECMiniGameOverlaySetParameters* s = settings();
  CFWorldNode* prompt = s ? s->delayedItem.node : nullptr;
  // Leaving once the prompt is shown makes the HUD call below run once per showing. With a delay
  // of 0 the prompt appears at the first counted frame.
  if (!prompt || (prompt->nodeFlags & FNODE_SHOWN) || m_fPromptTime < s->delay) return;
  prompt->ShowNode(1);
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  gHudHideOverlayByType(resident ? resident->m_pxOverlayManager : nullptr, kPromptHudVariable, 1);
}

void CMiniGameOverlaySet::Render_Foreground(TFRoomViewInfo* view) {
  // Counted here: the world, and so the set's update, stands still while a screen is up.
  CountPromptDelay();
  CFWorldNodeOverlaySet::Render_Foreground(view);
}

CMiniGameOverlaySet* gMiniGameOverlaySetOf(CFWorldNode* node) { return dynamic_cast<CMiniGameOverlaySet*>(node); }

CFWorldNode* NodeFactory_CMiniGameOverlaySet() { return gNodeFactory<CMiniGameOverlaySet>(); }
