/*
 * Streams the sky box, splash and decal records to a script writer as bare values, with no field
 * names passed, so the order of the calls is the format.
 */
#include "tools/world_writer_sky.h"

namespace tools {

// Writes 27 values whatever the switches hold: with sun, glare and lens at 0 their sizes, colours
// and textures still go out, which keeps later values in position.
WorldScriptWriter& writeSkyBox(WorldScriptWriter& w, const WorldSkyBoxRecord& r) {
  w.real(r.sideTopV).real(r.sideBottomV).real(r.rotationPeriod);
  for (int32_t c : r.boxColour) w.integer(c);
  w.integer(r.sun).real(r.sunSize).integer(r.sunYawFollowsNode).real(r.sunYaw).real(r.sunPitch).integer(r.glare);
  for (int32_t c : r.glareColour) w.integer(c);
  w.integer(r.lens).integer(r.deployLocation);
  for (uint32_t crc : r.faces) w.hex8(crc);
  return w.hex8(r.sunTexture).hex8(r.lensTexture);
}

WorldScriptWriter& writeSplash(WorldScriptWriter& w, const WorldSplashRecord& r) {
  return w.hex8(r.splash).integer(r.deployLocation);
}

WorldScriptWriter& writeDecalSystem(WorldScriptWriter& w, const WorldDecalSystemRecord& r) {
  return w.integer(r.maxVertices).integer(r.maxDecals).integer(r.maxMovingDecals).hex8(r.texture)
      .integer(r.deployLocation).integer(r.blockSize).integer(r.spareBlockSize).real(r.zBias)
      .integer(r.maxFacingDecals).integer(r.facingUpdatesPerSecond).real(r.facingAngle).real(r.facingDistance)
      .integer(r.replaceOldest);
}

}  // namespace tools
