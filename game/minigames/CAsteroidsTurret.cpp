/*
 * Turns the pointer's sideways position into a yaw on each frame of play, poses the node with it,
 * and on a fresh press of B passes the same yaw to the controller's FireLaser. The controller link
 * and field angle are set from outside; with no link, or while the controller is not Playing, the
 * turret neither turns nor fires. The pointer node is one static shared by every instance.
 */
#include "game/minigames/CAsteroidsTurret.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/managers/MinigameTables.h"
#include "game/entityclasses/props/CECMinigamePropClasses.h"
#include "game/minigames/CAsteroidsController.h"
#include "input/input.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"

CFWorldNode* CAsteroidsTurret::m_pDPDPointer = nullptr;

namespace {
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
constexpr int kPort = 0;
}  // namespace

CAsteroidsTurret::CAsteroidsTurret() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

CAsteroidsTurret::~CAsteroidsTurret() {
  m_pDPDPointer = nullptr;  // one turret to a world: its pointer goes with it
}

const TECAsteroidsTurretParameters* CAsteroidsTurret::Settings() const {
  return reinterpret_cast<const TECAsteroidsTurretParameters*>(
      fMinigameClassParameters(entityClass, FENTCLASS_ASTEROIDSTURRET));
}

void CAsteroidsTurret::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber && world) m_pDPDPointer = world->FindNode("DPD Pointer", nullptr, 0);
}

float CAsteroidsTurret::AimFor(float pointerX) const {
  const TECAsteroidsTurretParameters* s = Settings();
  // The class gives degrees, and 70 stands in without class values. At 70 a pointer at 0.5 aims 35
  // degrees, about 0.61 rad; a pointer at 1.4 counts as 1.
  const float limit = (s ? s->m_fMaxYaw : 70.0f) * kDegreesToRadians;
  const float x = pointerX < -1.0f ? -1.0f : pointerX > 1.0f ? 1.0f : pointerX;
  return x * limit;
}

void CAsteroidsTurret::Update() {
  CFWorldNodeRefPoint::Update();
  if (!m_pxController || !m_pxController->Playing()) return;
  if (m_pDPDPointer && !(m_pDPDPointer->nodeFlags & FNODE_SHOWN)) m_pDPDPointer->ShowNode(1);
  _TBIGCRevPadDPD pointer{};
  // Without a valid reading the last aim stays, so the turret holds still.
  if (biGCRevPadReadDPD(kPort, &pointer) && pointer.valid > 0) m_fYaw = AimFor(pointer.posX);
  if (nextTransform) {
    // Turned about Z: the field's rotation, less the aim (the field's lanes run toward +z).
    const float h = 0.5f * (m_fFieldAngle - m_fYaw);
    // The quaternion of a turn takes half the angle: field angle 0 and aim 1.0 give h = -0.5, so z
    // = -0.479 and w = 0.878.
    float* q = nextTransform->rotation;
    q[0] = 0.0f, q[1] = 0.0f, q[2] = std::sin(h), q[3] = std::cos(h);
  }
  int b = 0;
  bReadInput(int(biMakeCode(BI_KEY_B, kPort)), 1, &b);
  const int held = b != 0;
  // Only the change from up to down fires, so holding B gives one shot.
  if (held && !m_boFireHeld) {
    ++m_nShots;
    const int hits = m_pxController->FireLaser(m_fYaw);
    bkPrintf("Asteroids: laser at %.2f rad, %d hit\n", m_fYaw, hits);
    if (const TECAsteroidsTurretParameters* s = Settings())
      UtilSwitchOnEffectRecursive(s->m_pLaserEffect.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
  }
  m_boFireHeld = held;
}

CAsteroidsTurret* gAsteroidsTurretOf(CFWorldNode* node) { return dynamic_cast<CAsteroidsTurret*>(node); }

CFWorldNode* NodeFactory_CAsteroidsTurret() { return gNodeFactory<CAsteroidsTurret>(); }
