#include "game/effects/CPropFoliage.h"

#include <cfloat>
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

// fFoliageSettings with no call for a node of the foliage class itself, as most are: it is asked every frame.
const TECFoliageParameters* settingsOf(CFEntityClass* c) {
  if (c && c->classId == FENTCLASS_FOLIAGE)
    return reinterpret_cast<const TECFoliageParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return fFoliageSettings(c);
}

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
  const TECFoliageParameters* s = settingsOf(CFWorldNode::entityClass);
  if (!s) return 0.0f;
  // Above 0 and finite, in one range test (NaN fails both ends).
  if (s->foliageStiffness > 0.0f && s->foliageStiffness <= FLT_MAX) return s->foliageStiffness;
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

namespace {

using bmgc::Row;
using bmgc::Store;

constexpr uint32_t kPlacementFlags = FTRANSFORM_HAS_ROTATION | FTRANSFORM_HAS_SCALE;

// Row r of shear . m for a shear row (x, y, z, w): the product's own sums.
Row shearRow(Row shear, const float (*m)[4]) { return bmgc::Combine4(shear, bmgc::Load(m[0]), bmgc::Load(m[1]), bmgc::Load(m[2]), bmgc::Load(m[3])); }

// Rows 0, 2 and 3 of the shear are the identity's: so are their products with m whatever the sway.
void shearFixedRows(float (*out)[4], const float (*m)[4]) {
  Store(out[0], shearRow(Row{1.0f, 0.0f, 0.0f, 0.0f}, m));
  Store(out[1], shearRow(Row{0.0f, 0.0f, 1.0f, 0.0f}, m));
  Store(out[2], shearRow(Row{0.0f, 0.0f, 0.0f, 1.0f}, m));
}

typedef uint32_t Bits __attribute__((vector_size(16)));

Bits bitsOf(const float* a) {
  Bits x;
  std::memcpy(&x, a, sizeof x);
  return x;
}

// Every bit the same: a transform that has not moved gives the same matrices.
bool samePlace(const CPropFoliage::Placement& p, const CFTransform* t) {
  const Bits d = (bitsOf(p.position) ^ bitsOf(t->position)) | (bitsOf(p.rotation) ^ bitsOf(t->rotation)) |
                 (bitsOf(p.scale) ^ bitsOf(t->scale));
  uint64_t lanes[2];
  std::memcpy(lanes, &d, sizeof lanes);
  return ((lanes[0] | lanes[1]) == 0) & (p.flags == (t->flags & kPlacementFlags));
}

}  // namespace

void CPropFoliage::placeFrom(const CFTransform* t) {
  Placement& p = placement;
  const uint32_t flags = t->flags & kPlacementFlags;
  p.flags = flags;
  std::memcpy(p.position, t->position, sizeof p.position);
  std::memcpy(p.rotation, t->rotation, sizeof p.rotation);
  std::memcpy(p.scale, t->scale, sizeof p.scale);
  t->GetMatrix(p.matrix);
  p.windBin = CWindSourceGrid::BinOf(p.position);
  p.boxKept.version = 0;
  // Unscaled, the matrix's rotation rows are R(q)'s times 1, the same bits: its transpose is the inverse.
  if ((flags & FTRANSFORM_HAS_ROTATION) && !(flags & FTRANSFORM_HAS_SCALE)) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) p.inverse[i][j] = p.matrix[j][i];
      p.inverse[i][3] = 0.0f;
    }
  } else {
    float inverse[4][4];
    bmVanillaQuatInvToMatrix(inverse, t->rotation);
    std::memcpy(p.inverse, inverse, sizeof p.inverse);
  }
  shearFixedRows(p.sheared, p.matrix);
  if (flags & FTRANSFORM_HAS_SCALE) {
    t->GetMatrixNoScale(p.unscaled);
    shearFixedRows(p.unscaledSheared, p.unscaled);
  }
}

int CPropFoliage::UserFunction3(void*) {
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  CFTransform* t = currentTransform;
  if (!instance || !t) return 0;
  const float stiffness = Stiffness();
  if (stiffness <= 0.0f) return 0;
  if (!samePlace(placement, t)) placeFrom(t);
  const Placement& p = placement;
  auto* wind = static_cast<CWindManager*>(g_globalData.m_pxWindManager);
  // Lane 3 is never read.
  Row w = wind ? wind->WindAtBin(bmgc::Load(p.position), p.windBin) : Row{0.0f, 0.0f, 0.0f, 1.0f};
  // A moving prop feels the wind relative to its own motion.
  if (t->flags & FTRANSFORM_MOVING) w -= bmgc::Load(motion);
  w /= stiffness;
  const float length2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  if (length2 > 1.0f) w *= 1.0f / std::sqrt(length2);
  const Row local = bmgc::Load(p.inverse[0]) * w[0] + bmgc::Load(p.inverse[1]) * w[1] + bmgc::Load(p.inverse[2]) * w[2];
  // Not clamped: a stiffness of 0.25 or less snaps to the wind or overshoots it.
  const float lag = FOLIAGE_LAG / stiffness;
  const Row before = bmgc::Load(sway);
  Row after = before + (local - before) * lag;
  after[3] = before[3];
  Store(sway, after);

  const Row shear = {after[0], 1.0f, after[2], 0.0f};
  const Row rows[4] = {bmgc::Load(p.sheared[0]), shearRow(shear, p.matrix), bmgc::Load(p.sheared[1]),
                       bmgc::Load(p.sheared[2])};
  float (*world)[4] = instance->worldMatrix;
  for (int r = 0; r < 4; ++r) Store(world[r], rows[r]);
  if (!(instance->flags & BACTORINST_NOSCALE)) {
    float (*unscaled)[4] = instance->unscaledWorldMatrix;
    // Without a scale the unscaled matrix is the one just made.
    if (p.flags & FTRANSFORM_HAS_SCALE) {
      Store(unscaled[0], bmgc::Load(p.unscaledSheared[0]));
      Store(unscaled[1], shearRow(shear, p.unscaled));
      Store(unscaled[2], bmgc::Load(p.unscaledSheared[1]));
      Store(unscaled[3], bmgc::Load(p.unscaledSheared[2]));
    } else {
      for (int r = 0; r < 4; ++r) Store(unscaled[r], rows[r]);
    }
  }
  instance->flags &= uint16_t(~BACTORINST_WTOOVALID);
  // The world matrix is the placement's sheared in row 1, as the sheared box test takes it.
  instance->visibility = uint16_t(bdTestBBVisibilitySheared(&placement.boxKept, p.matrix, after[0], after[2],
                                                            instance->worldMatrix, instance->boxMin, instance->boxMax));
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
