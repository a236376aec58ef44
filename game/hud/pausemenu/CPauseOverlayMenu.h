// The vertical list of a pause page: a node group whose members are the
// items (text overlays, each with a bubble texture behind it). The pause
// controller moves the selection over the enabled items, the highlight bar
// follows the selected item, and the owning page hears of every move,
// choice and back press through its callback.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeGroup.h"

class CFController;
class CFSoundContext;
class CFWorldNodeOverlay;
class CFWorldNodeStringOverlay;
struct _TFGlyphPosColour;
struct TECPauseMenuGroupParameters;

enum EMenuCallbackReason : int32_t {
  MENUCALLBACK_CHOSEN = 0,  // the selected item was chosen
  MENUCALLBACK_MOVED = 1,   // the selection moved
  MENUCALLBACK_BACK = 2,    // back was pressed
};
typedef void (*TPauseMenuListCallback)(EMenuCallbackReason reason, unsigned int item, void* user);

/// The pause controller's channels, the same on every page.
enum EPauseChannel : int {
  PAUSECHANNEL_PAUSE = 0,
  PAUSECHANNEL_PADX = 1,
  PAUSECHANNEL_PADY = 2,
  PAUSECHANNEL_STICKX = 3,
  PAUSECHANNEL_STICKY = 4,
  PAUSECHANNEL_CHOOSE = 5,
  PAUSECHANNEL_BACK = 6,
  PAUSECHANNEL_THIRD = 7,
  PAUSECHANNEL_PREVIOUS = 8,
  PAUSECHANNEL_NEXT = 9,
  PAUSECHANNEL_CLEAR = 10,
};

class CPauseOverlayMenu : public CFWorldNodeGroup {
 public:
  static constexpr float PAUSE_MENU_SELECTION_DELTA_T = 5.0f;  // selection fade per second
  // A text that begins with a character of this private range begins with a button glyph.
  static constexpr unsigned short kButtonGlyphFirst = 0xE000, kButtonGlyphLast = 0xE100;

  CPauseOverlayMenu() = default;
  ~CPauseOverlayMenu() override = default;
  /// The group's; at the first pass the class, the item at the selected index current and the bar on it.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The fade, every item's look, then the pause controller's moves, choice and back.
  void Update() override;

  /// Steps the selection to the next enabled item (backwards: the previous one), wrapping; stays when none.
  void FindNextItem(int backwards);
  /// Shows an item selected or not: its bubble shown while the item is enabled, the alpha of the button glyph
  /// its text begins with brought a frame on.
  void SetOverlaySelected(CFWorldNode* item, int selected);
  /// The class's glyph intensity (40 without a class).
  float GlyphIntensity() const;
  /// Makes the item at index current and selected and moves the bar to it at once.
  void SelectIndex(int index);
  /// The glyph hook of every text item: one gradient colour per glyph, from the first glyph's colour.
  static void PostProcessStringVertsCallback(CFWorldNodeStringOverlay* text, void* list, _TFGlyphPosColour* glyphs,
                                             int count);

  TPauseMenuListCallback m_pfnCallback = nullptr;
  TECPauseMenuGroupParameters* m_pxParameters = nullptr;
  void* m_pxOwnerScreen = nullptr;  // the page that attached the list
  CFWorldNode* m_pxCurrentItem = nullptr;
  CFWorldNodeOverlay* m_pxHighlight = nullptr;
  CFController* m_pxController = nullptr;
  CFSoundContext* m_pxSoundContext = nullptr;  // the pause mode's, for the move sound
  void* m_pxCallbackUser = nullptr;
  int32_t m_nSelectedIndex = 0;
  int32_t m_boInputDisabled = 0;
  float m_fSelectionFade = 0.0f;
  int32_t m_boBubblesOnMove = 0;
  // The alpha of each button glyph, by its code's place in the private range. Our fonts have no icon table to
  // hold it, so the list keeps it and the glyph's own quad is drawn with it.
  uint8_t m_auGlyphAlpha[kButtonGlyphLast - kButtonGlyphFirst + 1] = {};

 private:
  void moveHighlight();
  /// The looping scale and the lean of an item's bubble, drawn from the global generator.
  void startBubbleWobble(CFWorldNodeOverlay* bubble, int index);
  void call(EMenuCallbackReason reason);
};

CFWorldNode* NodeFactory_CPauseOverlayMenu();

/// The rippling gradient of glyph j of an item's text: from its base colour (RGBA, 0-127), the blend t toward
/// the selected palette (0 to 1) and the running time in seconds; the alpha stays the base's.
void gPauseMenuGradientColour(const uint8_t base[4], int glyph, float t, float time, uint8_t out[4]);

/// A button glyph's alpha after this frame: item alpha × intensity × (1 − fade) while its item is selected
/// and the list takes input, else item alpha × min(current, intensity × fade); truncated, within 0 to 255.
int gPauseMenuGlyphAlpha(int selected, float itemAlpha, float intensity, float fade, int current);
/// The blend of an item's gradient toward the selected palette: its glyph's alpha over intensity × item
/// alpha, within 0 to 1 (0 for an item or intensity of 0).
float gPauseMenuGlyphBlend(int glyphAlpha, float intensity, float itemAlpha);
/// The name CRC of "s_move.wav".
uint32_t gMenuSoundMove();
/// The pause controller's channel is pressed this frame (a first press or a repeat).
bool gPauseChannelPressed(const CFController* controller, int channel);
/// Left (-1) or right (1) this frame on the d-pad, or on the stick when its sideways part dominates; 0 for none.
/// With newPressOnly a repeat of a held direction counts as none.
int gPauseHorizontalMove(const CFController* controller, bool newPressOnly);
/// A menu sound at volume 255 on the context, only while menu sounds are allowed.
void gPlayMenuSound(CFSoundContext* context, uint32_t sound);
