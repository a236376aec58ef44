/*
 * Gives up the light's one reference to its engine source, and stores a colour with its largest
 * channel's reciprocal: 100, 50, 0 gives 0.01.
 */
#include "world/CFWorldNodeLight.h"

#include "actor/lights.h"
#include "framework/CFLightingContext.h"

CFWorldNodeLightBase::~CFWorldNodeLightBase() {
  if (lightSource) lightSource->Release();
}

void CFWorldNodeLightBase::SetColour(unsigned char r, unsigned char g, unsigned char b) {
  red = r;
  green = g;
  blue = b;
  unsigned char brightest = r > g ? r : g;
  if (b > brightest) brightest = b;
  intensityScale = 1.0f / static_cast<float>(brightest > 1 ? brightest : 1);
  if (lightSource) baSetLightColour(lightSource, r, g, b);
}
