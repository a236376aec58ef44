#include "game/effects/CPropFoliage.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CWindManager.h"
#include "game/entityclasses/props/CECScenery.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/systems/simulation_system.h"

namespace {

constexpr uint32_t kLowHalf = 0x0000FFFFu;
constexpr uint32_t kHighHalf = 0xFFFF0000u;

}  // namespace

void CPropFoliage::ParseNode(CFMode_World* w) {
  CPropBase::ParseNode(w);
  collisionGroups = (collisionGroups & kLowHalf) | (FOLIAGE_GROUPS << 16);
  ignoredGroups = (ignoredGroups & kLowHalf) | (FOLIAGE_IGNORED_GROUPS << 16);
  const int ignoredMask = int(kHighHalf | (ignoredGroups & kLowHalf));
  if (kind == 0 && body && body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(kHighHalf), int(collisionGroups), ignoredMask,
                                      int(ignoredGroups), 1, 1);
  else if (kind == 1 && system)
    bcSystemSetCollisionGroups(system, int(kHighHalf), int(collisionGroups), ignoredMask, int(ignoredGroups), 0);
}

void CPropFoliage::PostLoadFixup(CFMode_World* w, int pass) {
  CPropBase::PostLoadFixup(w, pass);
  if (pass != fFirstFixupPassNumber) return;
  for (int k = 0; k < 3; ++k) motion[k] = sway[k] = 0.0f;
  motion[3] = sway[3] = 1.0f;
  // In the class itself: nodes sharing one class move its value once each, in fix-up order.
  if (TECFoliageParameters* s = fFoliageSettings(CFWorldNode::entityClass)) {
    const float u = float(bkRandomDraw()) / 32767.0f;
    s->foliageStiffness += FOLIAGE_STIFFNESS_SPREAD * s->foliageStiffness * (2.0f * u - 1.0f);
  }
}

float CPropFoliage::Stiffness() {
  const TECFoliageParameters* s = fFoliageSettings(CFWorldNode::entityClass);
  if (!s) return 0.0f;
  if (std::isfinite(s->foliageStiffness) && s->foliageStiffness > 0.0f) return s->foliageStiffness;
  if (!stiffnessLogged)
    bkPrintf("CPropFoliage: ERROR - node 0x%08X: sway stiffness %g cannot divide; it keeps still\n", nameCrc,
             double(s->foliageStiffness));
  stiffnessLogged = 1;
  return 0.0f;
}

void CPropFoliage::PostUpdate() {
  CPropBase::PostUpdate();
  if (parent) {
    if (parent->type < FNODE_NUMADVANCEDTYPES && (parent->nodeFlags & FNODE_ENABLED) &&
        !(parent->nodeFlags & FNODE_STATIC))
      static_cast<CFWorldNodeAdvanced*>(parent)->fDoEndUpdate();
    UpdateAttachment();
  }
  if (!currentTransform) return;
  const CFTransform* next = nextTransform ? nextTransform : currentTransform;
  for (int k = 0; k < 3; ++k) motion[k] = next->position[k] - currentTransform->position[k];
  motion[3] = 1.0f;
}

int CPropFoliage::UserFunction3(void*) {
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  CFTransform* t = currentTransform;
  if (!instance || !t) return 0;
  const float stiffness = Stiffness();
  if (stiffness <= 0.0f) return 0;
  auto* wind = static_cast<CWindManager*>(g_globalData.m_pxWindManager);
  float w[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (wind) wind->GetWindForPosition(w, t->position, 0.0f);
  // A moving prop feels the wind relative to its own motion.
  if (t->flags & FTRANSFORM_MOVING)
    for (int k = 0; k < 3; ++k) w[k] -= motion[k];
  for (int k = 0; k < 3; ++k) w[k] /= stiffness;
  const float length2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  if (length2 > 1.0f) {
    const float scale = 1.0f / std::sqrt(length2);
    for (int k = 0; k < 3; ++k) w[k] *= scale;
  }
  float m[4][4];
  t->GetMatrix(m);
  // Unscaled, the matrix's rotation rows are R(q)'s times 1, the same bits: its transpose is the inverse.
  float inverse[4][4];
  if ((t->flags & FTRANSFORM_HAS_ROTATION) && !(t->flags & FTRANSFORM_HAS_SCALE)) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) inverse[i][j] = m[j][i];
  } else {
    bmVanillaQuatInvToMatrix(inverse, t->rotation);
  }
  float local[3];
  for (int j = 0; j < 3; ++j) local[j] = w[0] * inverse[0][j] + w[1] * inverse[1][j] + w[2] * inverse[2][j];
  // Not clamped: a stiffness of 0.25 or less snaps to the wind or overshoots it.
  const float lag = FOLIAGE_LAG / stiffness;
  for (int k = 0; k < 3; ++k) sway[k] += (local[k] - sway[k]) * lag;

  float shear[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // One store for the sheared row: the product reads it whole, and a row put together a float at a time
  // cannot be forwarded to that read.
  bmgc::Store(shear[1], bmgc::Row{sway[0], 1.0f, sway[2], 0.0f});
  bmGCMatMultiply44(instance->worldMatrix, m, shear);
  if (!(instance->flags & BACTORINST_NOSCALE)) {
    // Without a scale the unscaled matrix is the one just made.
    if (t->flags & FTRANSFORM_HAS_SCALE) {
      float unscaled[4][4];
      t->GetMatrixNoScale(unscaled);
      bmGCMatMultiply44(instance->unscaledWorldMatrix, unscaled, shear);
    } else {
      std::memcpy(instance->unscaledWorldMatrix, instance->worldMatrix, sizeof instance->worldMatrix);
    }
  }
  instance->flags &= uint16_t(~BACTORINST_WTOOVALID);
  instance->visibility = uint16_t(bdTestBBVisibility(instance->worldMatrix, instance->boxMin, instance->boxMax));
  return 0;
}

void CPropFoliage::keepSway() {
  if (actorResource && actorResource->instance) actorResource->actorFlags &= ~(FACTOR_PLACE_ONCE | FACTOR_PLACE_ALWAYS);
}

void CPropFoliage::Render_Midground(TFRoomViewInfo* view) {
  if (!actorResource) return;
  keepSway();
  CPropBase::Render_Midground(view);
}

void CPropFoliage::Render_Foreground(TFRoomViewInfo* view) {
  if (!actorResource) return;
  keepSway();
  CPropBase::Render_Foreground(view);
}

CFWorldNode* NodeFactory_CPropFoliage() {
  auto* node = static_cast<CPropFoliage*>(gNodeFactory<CPropFoliage>());
  // The frame loop calls its post-update; the game world's render pass its once-a-frame hook.
  if (node) node->pollingFlags |= FPOLL_POSTUPDATE | FPOLL_PRERENDER;
  return node;
}
