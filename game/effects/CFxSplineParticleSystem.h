// Spline particles: the engine's particle system whose newborns are placed
// along a spline, a step apart or a random number of places on, jittered, and
// optionally drawn as flat quads. The node sits at the centre of the spline's
// bounds so that its visibility covers the whole path. Without a spline it
// runs as the engine's particle system.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeParticleSystem.h"

class CSplineBase;
struct TECSplineParticleEffectParameters;

class CFxSplineParticleSystem : public CFWorldNodeParticleSystem {
 public:
  /// The engine's fix-up; on the last pass the spline, the step and places, the node moved to the spline's
  /// centre with bounds holding it, and the birth callback.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The node's flag word, one aligned word.
  int UserFunction1(void* data) override;
  int UserFunction2(void* data) override;
  /// Flat quads when the block asks for them, else the engine's drawing.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Moves a newborn onto the spline at the emit distance, jitters it and steps the distance on.
  void ParticleAddedCallback(_TFParticle* particle);
  static void ParticleAddedCallbackStatic(CFWorldNodeParticleSystem* system, _TFParticle* particle, void* data);

  /// The block's own values, or null.
  const TECSplineParticleEffectParameters* SplineValues() const;
  /// The curve parameter (segment index + fraction) of a distance along the spline.
  float ParameterAt(float distance) const;

  CSplineBase* spline = nullptr;
  int32_t spare = 0;
  float emitDistance = 0.0f;
  float step = 0.0f;
  int32_t placeCount = 0;

  /// Flat particles lie in the XZ plane: a quarter turn about X, set by the factory.
  static float ms_mOrient[3][4];
};

CFWorldNode* NodeFactory_CFxSplineParticleSystem();
