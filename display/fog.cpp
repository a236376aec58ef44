/*
 * Stores fog settings in the render state and, while fog is on, sets the fog state again so that
 * they take effect.
 */
#include "display/fog.h"

#include "display/renderstate.h"

namespace {

void reapplyFog() {
  const _TBRenderStatePair& fog = bRenderState.current[BDRENDERSTATE_FOG];
  if (fog.value) bSetRenderState(BDRENDERSTATE_FOG, fog.value, fog.param);
}

}  // namespace

void bdSetFogRange(float start, float end) {
  bRenderState.fogStart = start;
  bRenderState.fogEnd = end;
  // 100 to 300 gives 0.005; start and end must differ.
  bRenderState.fogScale = 1.0f / (end - start);
  reapplyFog();
}

void bdSetFogColour(int red, int green, int blue) {
  bRenderState.fogColour[0] = static_cast<uint8_t>(red);
  bRenderState.fogColour[1] = static_cast<uint8_t>(green);
  bRenderState.fogColour[2] = static_cast<uint8_t>(blue);
  bRenderState.fogColour[3] = 255;
  reapplyFog();
}
