#include "tools/world_writer_particles.h"

#include "tools/name_crc.h"

namespace tools {

WorldClassRecord worldParticleSystemClass(const WorldParticleSystemClass& v, int32_t mode) {
  WorldClassRecord r;
  r.name = "DefaultParticleSystem";
  r.mode = mode;
  r.nodeClassCrc = nameCrc("CFWorldNodeParticleSystem");
  r.signature = 0xDA655BFBu;
  r.valueCount = 51;
  WorldScriptWriter& w = r.values;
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
  return r;
}

WorldNode worldParticleSystemNode(const std::string& name, const WorldParticleSystemClass& values,
                                  const WorldEffectRecord& effect, const WorldNodeRecord& record) {
  WorldNode n;
  n.keyword = "effect";
  n.name = name;
  n.entityClass = worldParticleSystemClass(values);
  n.className = "CFWorldNodeParticleSystem";
  n.record = record;
  n.own.advanced(WorldAdvancedRecord{}).effect(effect);
  return n;
}

}  // namespace tools
