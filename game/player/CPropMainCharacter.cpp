#include "game/player/CPropMainCharacter.h"

#include <cmath>

#include "framework/CFCamera.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "simulation/nodes/player_controls.h"

namespace {
constexpr float kPer60th = 1.0f / 60.0f;

float yawOf(const float* q) {
  float yaw = 0.0f;
  bmVanillaQuatToEulerYZX(q, nullptr, &yaw, nullptr);
  return yaw;
}
}  // namespace

CPropMainCharacter::~CPropMainCharacter() { leavePlayerSlot(); }

TECMainCharacterParameters* CPropMainCharacter::MainCharacterSettings() const {
  return fMainCharacterSettings(CFWorldNode::entityClass);
}

void CPropMainCharacter::leavePlayerSlot() {
  if (g_globalData.m_apxPlayers[0] == this) g_globalData.m_apxPlayers[0] = nullptr;
}

void CPropMainCharacter::PostLoadFixup(CFMode_World* w, int pass) {
  CPropCharacter::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) g_globalData.m_apxPlayers[0] = this;
}

void CPropMainCharacter::PreShutdown(int pass) {
  CPropCharacter::PreShutdown(pass);
  leavePlayerSlot();
}

void CPropMainCharacter::Update() {
  CFCamera* noted = fCurrentCamera;
  CPropCharacter::Update();
  const TECMainCharacterParameters* m = MainCharacterSettings();
  CFController* controller = m ? fPlayerController(m->controllerNode) : nullptr;
  if (!controller || !currentTransform) return;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  const _TFInputStick& stick = controller->sticks[0];
  const float f = stick.strength;
  if (f > 0.0f) {
    const float target = bmVanillaAngularLimit(fPlayerCameraYaw(noted) + stick.angle);
    const float share = 1.0f - std::pow(1.0f - MAINCHARACTER_TURN_SHARE, CFSystem::deltaT60ths);
    bmVanillaEulerToQuatXYZ(next->rotation, 0.0f, bmVanillaAngleSlerp(yawOf(next->rotation), target, share), 0.0f);
    next->flags |= FTRANSFORM_CHANGED;
  }
  float v[4];
  fPlayerForward(v, next->rotation, -MAINCHARACTER_WALK_SPEED * f);
  if (simulationNode) {
    Character_SetInputVelocity(v, 0);
  } else if (currentTransform->flags & FTRANSFORM_MOVING) {
    float* velocity = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    for (int k = 0; k < 3; ++k) velocity[k] = v[k] * kPer60th;
  }
  currentTransform->flags |= FTRANSFORM_CHANGED;
  next->flags |= FTRANSFORM_CHANGED;
}

CFWorldNode* NodeFactory_CPropMainCharacter() {
  CPropMainCharacter* node = GAME_NEW CPropMainCharacter();
  if (!node) return nullptr;
  node->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  node->SetCharacter(1, 1, 1, 1);
  return node;
}
