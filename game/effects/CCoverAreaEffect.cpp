/*
 * Scatters newborn particles over the surface of a box or a sphere, for a sprite effect and an
 * actor effect that share the same two helpers. The base class places the particle first, then
 * boxPoint or spherePoint adds an offset to that position, chosen by the shape in the area values.
 * The box turns with the emitter, through a matrix kept for the frame, while the sphere is not
 * turned. Without area values the base's placing stands.
 */
#include "game/effects/CCoverAreaEffect.h"

#include <cstring>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "world/CFWorldNode.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// A draw of 0 gives 0 and one of 32767 gives 1, which hi - (hi - lo) * u() turns into hi and lo.
float u() { return float(bkRandomDraw()) / 32767.0f; }

void boxPoint(const TECCoverAreaValues& area, const CFTransform* emitter, TCoverAreaRotation& rotation,
              float* position) {
  float lo[3], hi[3];
  if (area.shape == COVERAREA_NODEBOX) {
    const CFWorldNode* node = area.coveredNode.node;
    if (!node) return;
    // Only the extents of the covered node are used, not its place: the box lies about the
    // position that the base class gave the particle.
    for (int k = 0; k < 3; ++k) lo[k] = node->boundsMin[k], hi[k] = node->boundsMax[k];
  } else {
    // A boxSize of 4 in height runs from -2 to 2, or from 0 to 4 when the box rests on its base;
    // the other two axes stay centred.
    for (int k = 0; k < 3; ++k) lo[k] = -0.5f * area.boxSize[k], hi[k] = 0.5f * area.boxSize[k];
    if (area.restsOnBase) lo[1] = 0.0f, hi[1] = area.boxSize[1];
  }
  // Four sides and the top: never the bottom.
  float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The faces are drawn alike whatever their area, so a small face is covered more densely than a
  // large one.
  const int face = bkRandomDraw() % 5;
  switch (face) {
    case 0:
    case 1:
      p[0] = face == 0 ? lo[0] : hi[0];
      p[1] = hi[1] - (hi[1] - lo[1]) * u();
      p[2] = hi[2] - (hi[2] - lo[2]) * u();
      break;
    case 2:
    case 3:
      p[2] = face == 2 ? lo[2] : hi[2];
      p[0] = hi[0] - (hi[0] - lo[0]) * u();
      p[1] = hi[1] - (hi[1] - lo[1]) * u();
      break;
    default:
      p[1] = hi[1];
      p[0] = hi[0] - (hi[0] - lo[0]) * u();
      p[2] = hi[2] - (hi[2] - lo[2]) * u();
      break;
  }
  // One turn a game frame: particles born in the same frame share it.
  const int32_t frame = int32_t(g_globalData.m_unFrameCounter);
  // The matrix is fetched again only when the frame counter has changed, so 50 births in one frame
  // cost one fetch.
  if (rotation.frame != frame) {
    if (emitter) emitter->GetMatrix(rotation.matrix);
    else std::memcpy(rotation.matrix, bIdentityMatrix, sizeof rotation.matrix);
    // p is an offset with a w of 1, so a translation left in the matrix would be added to it and
    // shift the whole box.
    rotation.matrix[3][0] = rotation.matrix[3][1] = rotation.matrix[3][2] = 0.0f;
    rotation.matrix[3][3] = 1.0f;
    rotation.frame = frame;
  }
  float turned[4];
  bmVanillaMatMultiplyVector2(turned, rotation.matrix, p);
  for (int k = 0; k < 3; ++k) position[k] += turned[k];
}

void spherePoint(const TECCoverAreaValues& area, float* position) {
  float radius, centre[3];
  if (area.shape == COVERAREA_NODESPHERE) {
    const CFWorldNode* node = area.coveredNode.node;
    if (!node) return;
    radius = node->boundingRadius;
    centre[0] = centre[2] = 0.0f, centre[1] = radius;  // resting on the emitter
  } else {
    radius = area.sphereRadius;
    for (int k = 0; k < 3; ++k) centre[k] = area.sphereCentre[k];
  }
  // The vector starts on the z axis at the radius. The turn about x sets its height, the one about
  // y its bearing, and neither changes its length, so the point lies on the surface and not
  // inside.
  float v[4] = {0.0f, 0.0f, radius, 1.0f};
  // Two angles drawn apart: the points gather at the poles.
  bmVanillaVectorRotateX(v, 2.0f * kPi * u());
  bmVanillaVectorRotateY(v, 2.0f * kPi * u());
  for (int k = 0; k < 3; ++k) position[k] += v[k] + centre[k];
}
}  // namespace

// While the values are null, births keep the base's placing.
void CCoverAreaSpriteEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CQLDefaultParticleSystem::PostLoadFixup(world, pass);
  parameters = fCoverAreaValues(entityClass);
}

// The base call has to come first, since the box and sphere steps add to the position it leaves in
// the particle.
void CCoverAreaSpriteEffect::SetParticleStartPosition(_TFParticle* particle, float fraction) {
  CQLDefaultParticleSystem::SetParticleStartPosition(particle, fraction);
  const int32_t shape = parameters ? parameters->shape : -1;
  if (shape == COVERAREA_NODEBOX || shape == COVERAREA_BOX) SetParticleStartPositionBox(particle);
  else if (shape == COVERAREA_NODESPHERE || shape == COVERAREA_SPHERE) SetParticleStartPositionSphere(particle);
}

void CCoverAreaSpriteEffect::SetParticleStartPositionBox(_TFParticle* particle) {
  if (parameters) boxPoint(*parameters, currentTransform, emitterRotation, particle->position);
}

void CCoverAreaSpriteEffect::SetParticleStartPositionSphere(_TFParticle* particle) {
  if (parameters) spherePoint(*parameters, particle->position);
}

// The actor effect keeps its values in areaParameters, where the sprite effect uses parameters.
// Otherwise the two classes run the same steps, so a change to how one places its particles
// belongs in the other too.
void CCoverAreaActorEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CQLDefaultActorParticleSystem::PostLoadFixup(world, pass);
  areaParameters = fCoverAreaValues(entityClass);
}

void CCoverAreaActorEffect::SetParticleStartPosition(_TFParticle* particle, float fraction) {
  CQLDefaultActorParticleSystem::SetParticleStartPosition(particle, fraction);
  const int32_t shape = areaParameters ? areaParameters->shape : -1;
  if (shape == COVERAREA_NODEBOX || shape == COVERAREA_BOX) SetParticleStartPositionBox(particle);
  else if (shape == COVERAREA_NODESPHERE || shape == COVERAREA_SPHERE) SetParticleStartPositionSphere(particle);
}

void CCoverAreaActorEffect::SetParticleStartPositionBox(_TFParticle* particle) {
  if (areaParameters) boxPoint(*areaParameters, currentTransform, emitterRotation, particle->position);
}

void CCoverAreaActorEffect::SetParticleStartPositionSphere(_TFParticle* particle) {
  if (areaParameters) spherePoint(*areaParameters, particle->position);
}

CFWorldNode* NodeFactory_CCoverAreaSpriteEffect() { return gNodeFactory<CCoverAreaSpriteEffect>(); }
CFWorldNode* NodeFactory_CCoverAreaActorEffect() { return gNodeFactory<CCoverAreaActorEffect>(); }
