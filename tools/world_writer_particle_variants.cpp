/*
 * Pairs a function that fills a variant's parameter block with defaults and one that turns such a
 * block into an "effect" node. The defaults come from the class descriptors, through defaultsOf,
 * and one acceleration element is then set by hand. The caller may change fields in the returned
 * block before passing it to the matching node function. That function goes through effectNode,
 * which builds a plain particle-system node and swaps in the variant's class name and class
 * record. Each variant's block type, descriptor and class name must stay matched, because the
 * block travels as an untyped pointer.
 */
#include "tools/world_writer_particle_variants.h"

#include "tools/world_writer_classes.h"
#include "tools/world_writer_particles.h"

namespace tools {
namespace {
// Every class in the chain writes through the same base pointer, so T must begin with its
// ancestors' values, laid out as their descriptors expect.
template <class T>
T defaultsOf(const TFEntityClassDescriptor& d) {
  T v{};
  // The ancestors' rows first, each class's init after its rows, as a fresh instance gets them.
  const TFEntityClassDescriptor* chain[8] = {};
  // The array holds eight classes, d itself included, and the walk stops there even if a parent
  // remains.
  int n = 0;
  // This collects from the class up to its root. For a class with a parent and a grandparent,
  // chain[0] is the class and chain[2] the grandparent, so the next loop runs backwards to let a
  // derived class override its ancestors.
  for (const TFEntityClassDescriptor* c = &d; c && n < 8; c = c->parent) chain[n++] = c;
  for (int i = n - 1; i >= 0; --i) {
    fInitValues(reinterpret_cast<uint8_t*>(&v), chain[i]->values);
    // The hook gets null as its first argument, since only a bare value block exists here; an init
    // added to one of these classes must cope with that.
    if (chain[i]->hooks && chain[i]->hooks->init) chain[i]->hooks->init(nullptr, reinterpret_cast<uint8_t*>(&v));
  }
  return v;
}

// The values pointer must address a block of the type d describes, as nothing here can check it.
WorldNode effectNode(const std::string& name, const char* className, const TFEntityClassDescriptor& d,
                     const void* values, float x, float y, float z) {
  WorldEffectRecord e;
  e.noLifetime = 1;
  WorldNodeRecord r;
  r.transformKind = 1;
  r.placement.position[0] = x;
  r.placement.position[1] = y;
  r.placement.position[2] = z;
  WorldNode n = worldParticleSystemNode(name, WorldParticleSystemClass{}, e, r);
  // These two assignments must follow worldParticleSystemNode, which has already stored the plain
  // particle class in both fields.
  n.className = className;
  n.entityClass = worldClassRecordOf(d, 1, static_cast<const uint8_t*>(values));
  return n;
}
}  // namespace

TECCoverAreaSpriteEffectParameters coverAreaSpriteDefaults() {
  TECCoverAreaSpriteEffectParameters v = defaultsOf<TECCoverAreaSpriteEffectParameters>(fCoverAreaSpriteEffectDescriptor);
  // Set after defaultsOf returns, so neither a descriptor row nor an init hook can overwrite it.
  v.parent.base.acceleration[3] = 1.0f;
  return v;
}

TECCoverAreaActorEffectParameters coverAreaActorDefaults() {
  TECCoverAreaActorEffectParameters v = defaultsOf<TECCoverAreaActorEffectParameters>(fCoverAreaActorEffectDescriptor);
  // The actor block nests the shared particle values one level deeper than the sprite block, hence
  // the second base.
  v.parent.base.base.acceleration[3] = 1.0f;
  return v;
}

WorldNode coverAreaSpriteNode(const std::string& name, const TECCoverAreaSpriteEffectParameters& values, float x,
                              float y, float z) {
  return effectNode(name, "CCoverAreaSpriteEffect", fCoverAreaSpriteEffectDescriptor, &values, x, y, z);
}

WorldNode coverAreaActorNode(const std::string& name, const TECCoverAreaActorEffectParameters& values, float x,
                             float y, float z) {
  return effectNode(name, "CCoverAreaActorEffect", fCoverAreaActorEffectDescriptor, &values, x, y, z);
}

TECDangerousParticleSystemParameters dangerousParticleDefaults() {
  TECDangerousParticleSystemParameters v =
      defaultsOf<TECDangerousParticleSystemParameters>(fDangerousParticleSystemDescriptor);
  v.parent.base.acceleration[3] = 1.0f;
  return v;
}

WorldNode dangerousParticleNode(const std::string& name, const TECDangerousParticleSystemParameters& values, float x,
                                float y, float z) {
  return effectNode(name, "CFxDangerousParticle", fDangerousParticleSystemDescriptor, &values, x, y, z);
}

TECCloudParticleEffectParameters cloudParticleDefaults() {
  TECCloudParticleEffectParameters v = defaultsOf<TECCloudParticleEffectParameters>(fCloudParticleEffectDescriptor);
  v.dangerous.parent.base.acceleration[3] = 1.0f;
  return v;
}

WorldNode cloudParticleNode(const std::string& name, const TECCloudParticleEffectParameters& values, float x, float y,
                            float z) {
  return effectNode(name, "CCloudParticleEffect", fCloudParticleEffectDescriptor, &values, x, y, z);
}

TECSplineParticleEffectParameters splineParticleDefaults() {
  TECSplineParticleEffectParameters v = defaultsOf<TECSplineParticleEffectParameters>(fSplineParticleEffectDescriptor);
  v.parent.acceleration[3] = 1.0f;
  return v;
}

WorldNode splineParticleNode(const std::string& name, const TECSplineParticleEffectParameters& values, float x,
                             float y, float z) {
  return effectNode(name, "CFxSplineParticleSystem", fSplineParticleEffectDescriptor, &values, x, y, z);
}

TECAsteroidsShieldEffectParameters asteroidsShieldDefaults() {
  TECAsteroidsShieldEffectParameters v =
      defaultsOf<TECAsteroidsShieldEffectParameters>(fAsteroidsShieldEffectDescriptor);
  v.parent.acceleration[3] = 1.0f;
  return v;
}

WorldNode asteroidsShieldNode(const std::string& name, const TECAsteroidsShieldEffectParameters& values, float x,
                              float y, float z) {
  return effectNode(name, "CFxAsteroidsShield", fAsteroidsShieldEffectDescriptor, &values, x, y, z);
}

}  // namespace tools
