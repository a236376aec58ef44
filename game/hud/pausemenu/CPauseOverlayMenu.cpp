/*
 * Drives a pause page's list: each Update ages the selection fade, refreshes every member's look,
 * then turns controller edges into moves and callback reports. SetOverlaySelected keeps one alpha
 * per button glyph in a table on the list, and the text callback reads that table to tint and fade
 * the glyphs, so both sides index it by the same character offset. PostLoadFixup comes first, as
 * it installs the callback and fetches the class settings. FindNextItem changes only the index;
 * SelectIndex brings the current item and the highlight bar into line with it.
 */
#include "game/hud/pausemenu/CPauseOverlayMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/CFController.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "kernel/crc.h"
#include "kernel/random.h"
#include "framework/CFTextureResource.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/hud/pausemenu/PauseMenuBubbles.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "sound/sound.h"

CFWorldNode* NodeFactory_CPauseOverlayMenu() { return gNodeFactory<CPauseOverlayMenu>(); }

// The name is hashed on the first call only; later calls return the kept value.
uint32_t gMenuSoundMove() {
  static const uint32_t crc = bkStringCRC("s_move.wav", 0);
  return crc;
}

void gPlayMenuSound(CFSoundContext* context, uint32_t sound) {
  if (context && g_globalData.m_boMenuSoundsAllowed) context->PlaySound(sound, 255, 0);
}

bool gPauseChannelPressed(const CFController* controller, int channel) {
  const _TBIInputChannel* c = controller ? controller->Channel(channel) : nullptr;
  return c && c->edge != 0;
}

int gPauseHorizontalMove(const CFController* controller, bool newPressOnly) {
  if (!controller) return 0;
  const _TBIInputChannel* pad = controller->Channel(PAUSECHANNEL_PADX);
  const _TBIInputChannel* stickX = controller->Channel(PAUSECHANNEL_STICKX);
  const _TBIInputChannel* stickY = controller->Channel(PAUSECHANNEL_STICKY);
  int edge = 0;
  // The pad is asked first. The stick counts only without a pad edge and when its sideways value
  // strictly outweighs the vertical one, so an exact diagonal gives no move.
  if (pad && pad->edge)
    edge = pad->edge;
  else if (stickX && stickX->edge && std::abs(stickX->value) > std::abs(stickY ? stickY->value : 0))
    edge = stickX->edge;
  if (!edge || (newPressOnly && edge != 2)) return 0;
  // Left needs both values below 1: pad 0 with stick -60 gives -1, while pad 1 gives 1.
  const bool left = (pad ? pad->value : 0) < 1 && (stickX ? stickX->value : 0) < 1;
  return left ? -1 : 1;
}

namespace {
// The place in the private range of the button glyph the text begins with, or -1 when it begins with none.
int buttonGlyph(const CFWorldNodeStringOverlay* text) {
  // Missing or empty text reads as character 0, which lies below the range and gives -1. The range
  // is inclusive: 0xE000 maps to 0 and 0xE100 to 256, the last entry of the alpha table.
  const unsigned short first = text && text->textBuffer ? text->textBuffer[0] : 0;
  if (first < CPauseOverlayMenu::kButtonGlyphFirst || first > CPauseOverlayMenu::kButtonGlyphLast) return -1;
  return first - CPauseOverlayMenu::kButtonGlyphFirst;
}

bool pressed(const CFController* controller, int channel) { return gPauseChannelPressed(controller, channel); }
int32_t value(const CFController* controller, int channel) {
  const _TBIInputChannel* c = controller ? controller->Channel(channel) : nullptr;
  return c ? c->value : 0;
}
CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
}  // namespace

// One wave mixes palette rows 0 and 1 into a resting colour, the other mixes rows 2 and 3 into the
// selected one, and t blends the two. At time 0, glyph 0, both waves are 0.5: a base red of 100
// gives 25 and 37.5, so t = 0.5 stores 31. No share exceeds 1, so a channel never rises above its
// base.
void gPauseMenuGradientColour(const uint8_t base[4], int glyph, float t, float time, uint8_t out[4]) {
  // The four palette colours as shares of the base's red, green and blue.
  static constexpr float vColourMul[4][3] = {{0.25f, 0.6f, 0.9f}, {0.25f, 0.7f, 1.0f}, {0.25f, 0.3f, 1.0f},
                                             {0.5f, 1.0f, 0.6f}};
  // The first wave has no time term and stands still along the text. The second gains 10 radians a
  // second and loses half a radian per glyph, so its crests travel 20 glyphs a second.
  static constexpr float STRING_OVERLAY_PHASE_TIME[2] = {0.0f, 10.0f};
  static constexpr float STRING_OVERLAY_PHASE_CHARACTER[2] = {2.0f, -0.5f};
  constexpr float kTwoPi = 6.28318530718f;
  auto wave = [&](int k) {
    const float phase = time * STRING_OVERLAY_PHASE_TIME[k] + float(glyph) * STRING_OVERLAY_PHASE_CHARACTER[k];
    const float angle = std::fmod(phase, kTwoPi);
    return 0.5f * (1.0f + std::sin(angle));
  };
  const float a = wave(0), b = wave(1);
  for (int c = 0; c < 3; ++c) {
    const float low = base[c] * (vColourMul[0][c] + (vColourMul[1][c] - vColourMul[0][c]) * a);
    const float high = base[c] * (vColourMul[2][c] + (vColourMul[3][c] - vColourMul[2][c]) * b);
    out[c] = uint8_t(low + (high - low) * t);
  }
  out[3] = base[3];
}

// With item alpha 1, intensity 40 and fade 0.25, a selected glyph gets 30, and a deselected one
// standing at 30 drops to min(30, 10) = 10. The min keeps a glyph that never fully faded in from
// jumping up when it loses the selection.
int gPauseMenuGlyphAlpha(int selected, float itemAlpha, float intensity, float fade, int current) {
  const float alpha = selected ? itemAlpha * intensity * (1.0f - fade)
                               : itemAlpha * std::min(float(current), intensity * fade);
  return std::clamp(int(alpha), 0, 255);
}

// An alpha of 30 at intensity 40 and item alpha 1 gives 0.75. The test on the product also keeps a
// fully faded item from dividing by zero.
float gPauseMenuGlyphBlend(int glyphAlpha, float intensity, float itemAlpha) {
  const float full = intensity * itemAlpha;
  return full > 0.0f ? std::clamp(float(glyphAlpha) / full, 0.0f, 1.0f) : 0.0f;
}

float CPauseOverlayMenu::GlyphIntensity() const { return m_pxParameters ? m_pxParameters->glyphIntensity : 40.0f; }

void CPauseOverlayMenu::PostProcessStringVertsCallback(CFWorldNodeStringOverlay* text, void* list,
                                                       _TFGlyphPosColour* glyphs, int count) {
  if (!glyphs || count <= 0) return;
  uint8_t base[4];
  // The base is copied out because the loop below overwrites the first glyph's colour, from which
  // all the others are derived.
  for (int c = 0; c < 4; ++c) base[c] = glyphs[0].colour[c];
  const auto* menu = static_cast<const CPauseOverlayMenu*>(list);
  const int glyph = menu ? buttonGlyph(text) : -1;
  // The gradient blends toward the selected palette as the item's button glyph fades in.
  const float t = glyph < 0 ? 0.0f
                            : gPauseMenuGlyphBlend(menu->m_auGlyphAlpha[glyph], menu->GlyphIntensity(),
                                                   text->properties[FOVERLAY_ALPHA].value);
  for (int j = 0; j < count; ++j)
    gPauseMenuGradientColour(base, j, t, CFSystem::timeRunningSeconds, glyphs[j].colour);
  // The button glyph is the text's first glyph, drawn as its own quad: its alpha is the glyph's.
  if (glyph >= 0) glyphs[0].colour[3] = uint8_t(std::min<int>(menu->m_auGlyphAlpha[glyph], 127));
}

void CPauseOverlayMenu::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeGroup::PostLoadFixup(world, pass);
  if (pass != 0) return;
  for (int i = 0; i < memberCount; ++i) {
    CFWorldNodeOverlay* item = asOverlay(members[i]);
    if (CFWorldNodeStringOverlay* text = item ? item->AsStringOverlay() : nullptr) {
      text->glyphCallback = PostProcessStringVertsCallback;
      // The callback is static, so this pointer is its only way to the list's glyph alphas.
      text->glyphCallbackData = this;
    }
    if (CFWorldNodeTextureOverlay* bubble = item ? fAsTextureOverlay(item->firstChild) : nullptr)
      startBubbleWobble(bubble, i);
  }
  // The settings are fetched before any item is selected, because SetOverlaySelected leaves bubble
  // textures alone without them.
  m_pxParameters =
      static_cast<TECPauseMenuGroupParameters*>(fPauseMenuClassSettings(entityClass, FENTCLASS_PAUSEMENUGROUP));
  if (m_pxCurrentItem) SetOverlaySelected(m_pxCurrentItem, 0);
  SelectIndex(m_nSelectedIndex);
}

void CPauseOverlayMenu::startBubbleWobble(CFWorldNodeOverlay* bubble, int index) {
  constexpr float START_SCALE = 0.7f, END_SCALE = 1.0f;
  constexpr float SCALE_DURATION_MIN = 1.0f, SCALE_DURATION_MAX = 1.5f, SCALE_OFFSET = 0.1f;
  constexpr float ORIENT = 30.0f;
  const float s = bubble->properties[FOVERLAY_YSCALE].value;
  // Each bubble breathes at its own pace and leans its own way, so the list never pulses in step.
  const float u = float(bkRandomDraw()) / 32767.0f;
  // A draw of u = 0.5 gives a duration of 1.25, and item 3 gets an offset of 0.3.
  bubble->AlterScale(START_SCALE * s, END_SCALE * s, END_SCALE * s, START_SCALE * s,
                     SCALE_DURATION_MIN + (SCALE_DURATION_MAX - SCALE_DURATION_MIN) * u, float(index) * SCALE_OFFSET,
                     FPROPERTYCURVE_EASEINOUT, FPROPERTYLOOP_BOUNCE, 0);
  const float v = float(bkRandomDraw()) / 32767.0f;
  // The draw is spread evenly to both sides: v = 0.75 leans by 15, v = 0.25 by -15.
  bubble->AlterToOrientation(ORIENT * (2.0f * v - 1.0f), 0.0f, FPROPERTYCURVE_LINEAR, 0);
  // The bubble keeps its own colour; only its alpha follows the item's fades.
  for (int p = FOVERLAY_RED; p <= FOVERLAY_BLUE; ++p) bubble->properties[p].compositionFlags &= ~FPROPERTY_COMPOSE;
  bubble->colourDirty = 2;
}

void CPauseOverlayMenu::SelectIndex(int index) {
  if (index < 0 || index >= memberCount) {
    // An index outside the list, as any is when the list is empty, clears the current item but
    // leaves the stored index and the bar where they were.
    m_pxCurrentItem = nullptr;
    return;
  }
  m_nSelectedIndex = index;
  m_pxCurrentItem = members[index];
  SetOverlaySelected(m_pxCurrentItem, 1);
  moveHighlight();
}

void CPauseOverlayMenu::moveHighlight() {
  CFWorldNodeOverlay* item = asOverlay(m_pxCurrentItem);
  if (m_pxHighlight && item) m_pxHighlight->AlterToPositionY(item->properties[FOVERLAY_Y].value, 0.0f, 0, 0);
}

void CPauseOverlayMenu::SetOverlaySelected(CFWorldNode* item, int selected) {
  CFWorldNodeOverlay* overlay = asOverlay(item);
  if (!overlay) return;
  // A texture bubble shows the list's selected or unselected texture; a texture the class names none of (no
  // client) leaves what the bubble shows.
  if (CFWorldNodeTextureOverlay* texture = fAsTextureOverlay(overlay->firstChild); texture && m_pxParameters) {
    // While input is disabled even the selected item takes the unselected look, here and for its
    // glyph below.
    const TFTextureClientValue& wanted =
        selected && !m_boInputDisabled ? m_pxParameters->selectedTexture : m_pxParameters->unselectedTexture;
    auto* client = static_cast<CFTextureResource*>(wanted.client);
    if (client && texture->textureClient != client) texture->SetTexture(client);
  }
  // The bubble behind the item shows only while the item can be chosen.
  if (CFWorldNode* bubble = overlay->firstChild) {
    const bool enabled = (overlay->nodeFlags & FNODE_ENABLED) != 0;
    if (((bubble->nodeFlags & FNODE_SHOWN) != 0) != enabled) bubble->ShowNode(enabled ? 1 : 0);
  }
  CFWorldNodeStringOverlay* text = overlay->AsStringOverlay();
  const int glyph = text && text->LoadedFont() ? buttonGlyph(text) : -1;
  if (glyph >= 0)
    m_auGlyphAlpha[glyph] =
        uint8_t(gPauseMenuGlyphAlpha(selected && !m_boInputDisabled, overlay->properties[FOVERLAY_ALPHA].value,
                                     GlyphIntensity(), m_fSelectionFade, m_auGlyphAlpha[glyph]));
}

// The search steps before it tests and stops on returning to its start, so it needs a starting
// index inside the list. With only items 0 and 2 of four enabled, going forward from 2 skips 3 and
// wraps to 0.
void CPauseOverlayMenu::FindNextItem(int backwards) {
  if (memberCount <= 0) return;
  const int start = m_nSelectedIndex;
  int index = start;
  do {
    if (backwards)
      index = index == 0 ? memberCount - 1 : index - 1;
    else
      index = index == memberCount - 1 ? 0 : index + 1;
  } while (index != start && !(members[index] && (members[index]->nodeFlags & FNODE_ENABLED)));
  m_nSelectedIndex = index;
}

void CPauseOverlayMenu::call(EMenuCallbackReason reason) {
  if (m_pfnCallback) m_pfnCallback(reason, unsigned(m_nSelectedIndex), m_pxCallbackUser);
}

void CPauseOverlayMenu::Update() {
  CFWorldNode::Update();
  if (!g_globalData.m_boControllerReady) return;
  // At 5 per second a fade set to 1 runs out in 0.2 seconds.
  m_fSelectionFade -= PAUSE_MENU_SELECTION_DELTA_T * CFSystem::deltaTSeconds;
  if (m_fSelectionFade < 0.0f) m_fSelectionFade = 0.0f;
  // This comes before the input check, so fades finish and bubbles follow their items' enabled
  // state even while the list takes no input.
  for (int i = 0; i < memberCount; ++i) SetOverlaySelected(members[i], i == m_nSelectedIndex);
  if (m_boInputDisabled || memberCount <= 0 || !m_pxController) return;
  const int before = m_nSelectedIndex;
  const int32_t stickX = value(m_pxController, PAUSECHANNEL_STICKX);
  const int32_t stickY = value(m_pxController, PAUSECHANNEL_STICKY);
  const bool pad = pressed(m_pxController, PAUSECHANNEL_PADY);
  const bool stick = pressed(m_pxController, PAUSECHANNEL_STICKY) && std::abs(stickY) > std::abs(stickX);
  if ((pad || stick) && memberCount > 1) {
    // A positive pad value or a negative stick value steps backwards; the conditional covers the
    // whole OR.
    FindNextItem(value(m_pxController, PAUSECHANNEL_PADY) > 0 || stickY < 0 ? 1 : 0);
    if (const TGameOptions* options = g_globalData.m_pxGameOptions) bsSetGlobalSampleVolume(options->m_nEffectsVolume);
    gPlayMenuSound(m_pxSoundContext, gMenuSoundMove());
  }
  if (m_nSelectedIndex != before) {
    // The fade restarts before either item is redrawn: at 1 the new item's glyph begins at alpha
    // 0, while the old one keeps its alpha up to the full intensity.
    m_fSelectionFade = 1.0f;
    if (m_pxCurrentItem) SetOverlaySelected(m_pxCurrentItem, 0);
    // The current item still names the old one until this call, which is why the old one is
    // deselected first. The page's callback then finds the new item already in place.
    SelectIndex(m_nSelectedIndex);
    call(MENUCALLBACK_MOVED);
    if (CFWorldNodeOverlay* item = asOverlay(m_pxCurrentItem); item && m_boBubblesOnMove)
      if (CFWorldNodeTextureOverlay* bubble = fAsTextureOverlay(item->firstChild)) gPauseMenuBurstBubbles(bubble);
  }
  // Choice is read after the move, so pressing both in one frame chooses the item moved to.
  if (pressed(m_pxController, PAUSECHANNEL_CHOOSE)) call(MENUCALLBACK_CHOSEN);
  if (pressed(m_pxController, PAUSECHANNEL_BACK)) call(MENUCALLBACK_BACK);
}
