// World-script records of the particle-system variants: cover-area sprite
// and actor effects, dangerous particles, clouds, spline particles and the
// asteroids shield on "effect" nodes with their own class blocks.
#pragma once
#include <string>

#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "tools/world_writer.h"

namespace tools {

/// The class defaults (the parents' values first, the sphere's centre above the emitter).
TECCoverAreaSpriteEffectParameters coverAreaSpriteDefaults();
TECCoverAreaActorEffectParameters coverAreaActorDefaults();
/// An "effect" node of class CCoverAreaSpriteEffect (or CCoverAreaActorEffect) at (x, y, z), placed enabled and of
/// no lifetime.
WorldNode coverAreaSpriteNode(const std::string& name, const TECCoverAreaSpriteEffectParameters& values,
                              float x = 0.0f, float y = 0.0f, float z = 0.0f);
WorldNode coverAreaActorNode(const std::string& name, const TECCoverAreaActorEffectParameters& values,
                             float x = 0.0f, float y = 0.0f, float z = 0.0f);

/// The dangerous class defaults and its "effect" node of class CFxDangerousParticle.
TECDangerousParticleSystemParameters dangerousParticleDefaults();
WorldNode dangerousParticleNode(const std::string& name, const TECDangerousParticleSystemParameters& values,
                                float x = 0.0f, float y = 0.0f, float z = 0.0f);

/// The cloud class defaults and its "effect" node of class CCloudParticleEffect.
TECCloudParticleEffectParameters cloudParticleDefaults();
WorldNode cloudParticleNode(const std::string& name, const TECCloudParticleEffectParameters& values, float x = 0.0f,
                            float y = 0.0f, float z = 0.0f);

/// The spline particle class defaults and its "effect" node of class CFxSplineParticleSystem.
TECSplineParticleEffectParameters splineParticleDefaults();
WorldNode splineParticleNode(const std::string& name, const TECSplineParticleEffectParameters& values,
                             float x = 0.0f, float y = 0.0f, float z = 0.0f);

/// The asteroids shield class defaults and its "effect" node of class CFxAsteroidsShield.
TECAsteroidsShieldEffectParameters asteroidsShieldDefaults();
WorldNode asteroidsShieldNode(const std::string& name, const TECAsteroidsShieldEffectParameters& values,
                              float x = 0.0f, float y = 0.0f, float z = 0.0f);

}  // namespace tools
