#include "game/effects/CDecalSystemAdvanced.h"

#include <cmath>
#include <utility>

#include "game/core/gNodeFactories.h"

_TFDecalInfo* CDecalSystemAdvanced::AddDecal(const float* position, const float* normal, int variant, int mirrored,
                                             float heading, int fresh) {
  const int32_t images = imageCount > 0 ? imageCount : 1;
  const int32_t image = imageIndex < 0 ? 0 : imageIndex >= images ? images - 1 : imageIndex;
  float uStart = float(image) / float(images);
  float uEnd = float(image + 1) / float(images);
  if (mirrored) std::swap(uStart, uEnd);
  const float up[3] = {std::sin(heading), 0.0f, std::cos(heading)};
  _TFDecalInfo* decal =
      AddSimpleDecal(position, normal, decalSize, 127, 127, 127, 127, decalLife, uEnd, 1.0f, uStart, 0.0f, up);
  lastVariant = variant;
  if (decal) {
    ++decalsAdded;
    if (!fresh) decal->flags &= ~FDECAL_FRESH;
  }
  return decal;
}

CFWorldNode* NodeFactory_CDecalSystemAdvanced() { return gNodeFactory<CDecalSystemAdvanced>(); }

CDecalSystemAdvanced* gDecalSystemAdvancedOf(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_DECALSYSTEM || node->classNameCrc != DECALSYSTEMADVANCED_CLASS_CRC)
    return nullptr;
  return static_cast<CDecalSystemAdvanced*>(node);
}
