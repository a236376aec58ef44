/*
 * Turns particle-system values into class records and builds the "effect" node that carries one.
 * All three class records go through particleClass, which fills in the head and writes the shared
 * values; the trail and actor functions then append their own. The value counts are constants
 * given by hand, so a value added to or removed from a writer needs its count changed as well.
 */
#include "tools/world_writer_particles.h"

#include "tools/name_crc.h"

namespace tools {

namespace {
// The parent's 51 values, which the trail and actor classes read first.
void writeParticleValues(WorldScriptWriter& w, const WorldParticleSystemClass& v) {
  // The order of these calls is the file layout. The tally is 8 values up to blendMode, 8 colour
  // components, 20 from maxParticles to useAcceleration, 3 of acceleration and 12 from
  // particleSize on, 51 in all.
  w.hex8(v.texture).integer(v.textureDeploy).integer(v.normalMapped).integer(v.frameCount).integer(v.frameByRate);
  w.real(v.frameRate).integer(v.randomStartFrame).integer(v.blendMode);
  for (int32_t c : v.startColour) w.integer(c);
  for (int32_t c : v.endColour) w.integer(c);
  w.integer(v.maxParticles).integer(v.allocateWithPackage).real(v.particleLife).real(v.lifeRange).real(v.fadeIn);
  w.real(v.fadeOut).real(v.emitInterval).integer(v.emitCount).real(v.fadeNear).real(v.fadeFar).real(v.speed);
  w.real(v.speedRange).integer(v.inheritVelocity).real(v.drag).real(v.spreadX).real(v.spreadY).integer(v.evenSpread);
  w.real(v.emitRadiusMin).real(v.emitRadiusMax).integer(v.useAcceleration);
  for (float a : v.acceleration) w.real(a);
  w.real(v.particleSize).real(v.sizeRange).real(v.sizeGrowth).real(v.startAngle).real(v.startAngleRange);
  w.real(v.particleSpin).real(v.spinRange).real(v.minSpin).integer(v.floorBounce).real(v.restitution);
  w.real(v.floorHeight).integer(v.simulatedCollision);
}

// The count must include whatever the caller appends afterwards, because this function writes only
// the shared values.
WorldClassRecord particleClass(const char* name, const char* nodeClass, uint32_t signature, int32_t count,
                               int32_t mode, const WorldParticleSystemClass& base) {
  WorldClassRecord r;
  r.name = name;
  r.mode = mode;
  r.nodeClassCrc = nameCrc(nodeClass);
  r.signature = signature;
  r.valueCount = count;
  writeParticleValues(r.values, base);
  return r;
}
}  // namespace

WorldClassRecord worldParticleSystemClass(const WorldParticleSystemClass& v, int32_t mode) {
  return particleClass("DefaultParticleSystem", "CFWorldNodeParticleSystem", 0xDA655BFBu, 51, mode, v);
}

WorldClassRecord worldTrailParticleSystemClass(const WorldTrailParticleSystemClass& v, int32_t mode) {
  WorldClassRecord r =
      particleClass("DefaultTrailParticleSystem", "CFWorldNodeTrailParticleSystem", 0x3FC76C46u, 55, mode, v.base);
  // Four values after the shared 51 give the 55 passed above.
  r.values.real(v.tailFollow).real(v.trailWidth).hex8(v.trailTexture).integer(v.trailTextureDeploy);
  return r;
}

WorldClassRecord worldActorParticleSystemClass(const WorldActorParticleSystemClass& v, int32_t mode) {
  WorldClassRecord r =
      particleClass("DefaultActorParticleSystem", "CFWorldNodeActorParticleSystem", 0x60BA2454u, 53, mode, v.base);
  // Two values after the shared 51 give the 53 passed above.
  r.values.hex8(v.actor).integer(v.actorDeploy);
  return r;
}

WorldNode worldParticleSystemNode(const std::string& name, const WorldParticleSystemClass& values,
                                  const WorldEffectRecord& effect, const WorldNodeRecord& record) {
  WorldNode n;
  n.keyword = "effect";
  n.name = name;
  // The mode is left at its default of 1, so the node keeps a private instance of the class.
  n.entityClass = worldParticleSystemClass(values);
  n.className = "CFWorldNodeParticleSystem";
  n.record = record;
  // The advanced record, here at its defaults, has to come before the effect record.
  n.own.advanced(WorldAdvancedRecord{}).effect(effect);
  return n;
}

}  // namespace tools
