#include "game/minigames/band/CPropBandMeshOverlay.h"

#include "game/core/gNodeFactories.h"

namespace {
// A dial is a knob under the hand: it follows its control over a few frames rather than jumping.
constexpr float kTurnShare = 0.25f;
constexpr float kDegreesPerRadian = 57.29578f;
}  // namespace

void CPropBandMeshOverlay::Place(float x, float y, float distance, float fov) {
  AlterToPosition(x, y, 0.0f, 0, 0);
  cameraDistance = distance;
  fieldOfView = fov;
  EnableNode(1);
  ShowNode(0);
  m_boDrawsItself = 1;
}

void CPropBandMeshOverlay::DrawItself() {
  if (!m_boDrawsItself || !(nodeFlags & FNODE_ENABLED)) return;
  RecalculateObjectMatrix();
  RecalculateColour();
  if (colour[3]) Render();
}

void CPropBandMeshOverlay::TurnTowards(float radians) {
  m_fTurn += (radians - m_fTurn) * kTurnShare;
  AlterToOrientation(m_fTurn * kDegreesPerRadian, 0.0f, 0, 0);
}

CPropBandMeshOverlay* gBandMeshOverlayOf(CFWorldNode* node) { return dynamic_cast<CPropBandMeshOverlay*>(node); }

CFWorldNode* NodeFactory_CPropBandMeshOverlay() { return gNodeFactory<CPropBandMeshOverlay>(); }
