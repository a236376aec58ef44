/*
 * Turns the explosion settings into a class record by appending them one after another in file
 * order.
 */
#include "tools/world_writer_explosion.h"

namespace tools {

WorldClassRecord explosionEffectClass(const WorldExplosionEffectClass& c, int32_t mode) {
  WorldClassRecord r;
  r.name = "Explosion Effect";
  r.mode = mode;
  r.signature = 0xDD905318u;
  // Must equal the number of values written below. The three colours take 12 of the 44 and the
  // single fields the other 32.
  r.valueCount = 44;
  WorldScriptWriter& w = r.values;
  w.real(c.radius).integer(c.fireOn);
  for (int32_t v : c.fireColour) w.integer(v);
  w.hex8(c.fireTexture).integer(c.fireTextureDeployLocation).integer(c.fireballOn);
  for (int32_t v : c.fireballTopColour) w.integer(v);
  for (int32_t v : c.fireballColour) w.integer(v);
  w.hex8(c.fireballTexture).integer(c.fireballTextureDeployLocation).integer(c.streakersOn).integer(c.streakerCount);
  w.hex8(c.streakTexture).integer(c.streakTextureDeployLocation).integer(c.headStyle).integer(c.trailStyle);
  w.real(c.streakerSpeed).real(c.streakLength).real(c.streakLengthVariation).integer(c.shakeOn);
  w.real(c.shakeAmplitude).real(c.shakeDuration).real(c.shakeFalloff).integer(c.rumbleOn).real(c.rumbleStrength);
  // Despite its name, unused37 has to be written: it is the 37th value, and without it the seven
  // after it would each move up one place.
  w.real(c.rumbleDuration).integer(c.probeGround).real(c.unused37).integer(c.groundGlowOn).hex8(c.glowTexture);
  w.integer(c.glowTextureDeployLocation).integer(c.particleCount).real(c.minApparentSize);
  w.integer(c.fireAlphaReference).real(c.speed);
  return r;
}

}  // namespace tools
