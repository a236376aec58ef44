/*
 * Turns plain structs of effect settings into class records. Each function starts a record with
 * its fixed name, signature and value count, then appends the values in file order. Order and
 * count have to stay in step with the writes, as nothing here checks them.
 */
#include "tools/world_writer_effects.h"

namespace tools {

namespace {
// The count is of single values, not of struct fields: a colour adds four and a vector three.
WorldClassRecord head(const char* name, int32_t mode, uint32_t signature, int32_t count) {
  WorldClassRecord r;
  r.name = name;
  r.mode = mode;
  r.signature = signature;
  r.valueCount = count;
  return r;
}
// Taking the array by reference to its exact size makes the compiler reject any colour without
// four components.
void colour(WorldScriptWriter& w, const int32_t (&c)[4]) {
  for (int32_t v : c) w.integer(v);
}
void vector(WorldScriptWriter& w, const float (&v)[3]) {
  for (float f : v) w.real(f);
}
}  // namespace

WorldClassRecord singleTrailEffectClass(const WorldSingleTrailEffectClass& c, int32_t mode) {
  // The 21 values are 4 for the colour, 5 from texture to blend mode, 5 from width to fade, 6 for
  // the two vectors and 1 flag.
  WorldClassRecord r = head("DefaultSingleTrailEffect", mode, 0x16555213u, 21);
  WorldScriptWriter& w = r.values;
  colour(w, c.colour);
  w.hex8(c.texture).integer(c.textureDeployLocation).real(c.textureAcross).real(c.textureAlong).integer(c.blendMode);
  w.real(c.startWidth).real(c.widthGrowth).real(c.pointInterval).real(c.pointLifetime).real(c.fadeOutTime);
  vector(w, c.acceleration);
  vector(w, c.randomVelocity);
  w.integer(c.inheritVelocity);
  return r;
}

WorldClassRecord singleElectricityEffectClass(const WorldSingleElectricityEffectClass& c, int32_t mode) {
  WorldClassRecord r = head("DefaultSingleElectricityEffect", mode, 0xA9066361u, 18);
  WorldScriptWriter& w = r.values;
  colour(w, c.colour);
  w.integer(c.pointCount).hex8(c.texture).integer(c.textureDeployLocation).integer(c.blendMode);
  w.real(c.startWidth).real(c.middleWidth).real(c.endWidth).real(c.waveCount).real(c.waveAmplitude);
  w.real(c.wavePeriod).real(c.jitter).integer(c.flag);
  // The end nodes are given by name and hashed here, whereas the texture field already holds a
  // CRC.
  w.hex8(worldNameCrc(c.startNode)).hex8(worldNameCrc(c.endNode));
  return r;
}

WorldClassRecord sparkEffectClass(const WorldSparkEffectClass& c, int32_t mode) {
  WorldClassRecord r = head("DefaultSparkEffect", mode, 0xAAD2BCD2u, 29);
  WorldScriptWriter& w = r.values;
  w.integer(c.maxSparks).integer(c.pointsPerSpark).hex8(c.texture).integer(c.textureDeployLocation);
  colour(w, c.colour);
  w.integer(c.blendMode).real(c.emitInterval).integer(c.sparksPerEmission).real(c.speed).real(c.speedRandom);
  vector(w, c.gravity);
  w.real(c.lifetime).real(c.lifetimeRandom).real(c.width).real(c.widthRandom).integer(c.simulated);
  w.integer(c.evenSpread).real(c.spreadAngleX).real(c.spreadAngleY).real(c.minStartDistance);
  w.real(c.maxStartDistance).integer(c.inheritVelocity).real(c.drag).real(c.fadeOutTime);
  return r;
}

}  // namespace tools
