// "Controller Help Overlay Ref" (class 99): a level's controller help, up to
// three pages of a picture with up to four captions, and the corner of the
// back prompt. The help page counts the present flags; it never uses them as
// indices.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_CONTROLLERHELPOVERLAYREF = 99;

struct TECControllerHelpCaption {
  uint8_t present;
  uint32_t unused;
  uint32_t stringId;    // in the resident string table, entry 0
  float position[4];    // x, y on screen; z kept; the fourth 1.0
};

struct TECControllerHelpPage {
  uint8_t present;
  TFTextureClientValue picture;
  int32_t pictureDeploy;
  TECControllerHelpCaption captions[4];
};

struct TECControllerHelpOverlayRefParameters {
  uint8_t enabled;      // without it the help page finishes at once
  uint8_t shownByLevel; // at level start and after a skipped cutscene, with enabled
  TECControllerHelpPage pages[3];
  uint8_t backCorner;   // 0 to 3; any other value puts the back prompt at (0, 0)
};

CFEntityClass* EntityClassFactory_ControllerHelpOverlayRef();

/// The help parameters of a "Controller Help Overlay Ref" instance, or null.
TECControllerHelpOverlayRefParameters* fControllerHelpSettings(CFEntityClass* instance);
/// 1 when the node's help record is enabled and asks the level to show it by itself.
int fControllerHelpShownByLevel(CFWorldNode* helpNode);

namespace help_rows {
using H = TECControllerHelpOverlayRefParameters;
constexpr size_t page(int p) { return offsetof(H, pages) + size_t(p) * sizeof(TECControllerHelpPage); }
constexpr size_t caption(int p, int c) {
  return page(p) + offsetof(TECControllerHelpPage, captions) + size_t(c) * sizeof(TECControllerHelpCaption);
}
}  // namespace help_rows

#define HELP_CAPTION(p, c)                                                                                    \
  fValueUInt(help_rows::caption(p, c) + offsetof(TECControllerHelpCaption, present), 1, 0, FBLEND_KEEP),    \
      fValueHex8(help_rows::caption(p, c) + offsetof(TECControllerHelpCaption, unused), 0, FBLEND_KEEP),    \
      fValueHex8(help_rows::caption(p, c) + offsetof(TECControllerHelpCaption, stringId), 0, FBLEND_KEEP),  \
      fValueVector3(help_rows::caption(p, c) + offsetof(TECControllerHelpCaption, position), 0.0f)
#define HELP_PAGE(p)                                                                                         \
  fValueUInt(help_rows::page(p) + offsetof(TECControllerHelpPage, present), 1, 0, FBLEND_KEEP),             \
      fValueTextureClient(help_rows::page(p) + offsetof(TECControllerHelpPage, picture),                    \
                          help_rows::page(p) + offsetof(TECControllerHelpPage, pictureDeploy)),             \
      fValueInt(help_rows::page(p) + offsetof(TECControllerHelpPage, pictureDeploy), 4, 4, FBLEND_KEEP),    \
      HELP_CAPTION(p, 0), HELP_CAPTION(p, 1), HELP_CAPTION(p, 2), HELP_CAPTION(p, 3)

inline constexpr TFValueDescriptor fControllerHelpOverlayRefValues[] = {
    fValueUInt(offsetof(help_rows::H, enabled), 1, 0, FBLEND_KEEP),
    fValueUInt(offsetof(help_rows::H, shownByLevel), 1, 0, FBLEND_KEEP),
    HELP_PAGE(0),
    HELP_PAGE(1),
    HELP_PAGE(2),
    fValueUInt(offsetof(help_rows::H, backCorner), 1, 0, FBLEND_LERP),
};
#undef HELP_PAGE
#undef HELP_CAPTION

inline constexpr TFEntityClassDescriptor fControllerHelpOverlayRefDescriptor = fDescribeEntityClass(
    "Controller Help Overlay Ref", FENTCLASS_CONTROLLERHELPOVERLAYREF, nullptr, nullptr, 0x319AF5CBu,
    TFValueLayout{fControllerHelpOverlayRefValues,
                  int(sizeof fControllerHelpOverlayRefValues / sizeof fControllerHelpOverlayRefValues[0]),
                  sizeof(TECControllerHelpOverlayRefParameters)},
    sizeof(TECControllerHelpOverlayRefParameters), nullptr, EntityClassFactory_ControllerHelpOverlayRef);
