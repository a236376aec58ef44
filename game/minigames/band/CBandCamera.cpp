/*
 * Each update places the camera at its rest point or on a spline of the played instrument, then
 * turns it to the aim point. playedGroup reads the band mode's state and selected instrument,
 * glide advances m_fGlide along a spline from PickSpline, and AimPoint finds the target.
 * PostLoadFixup has to store the rest place and the look-at node first, as Update starts from
 * them.
 */
#include "game/minigames/band/CBandCamera.h"

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/minigames/band/BandNodes.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "kernel/crc.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeSpline.h"

namespace {
// One glide from a spline's first knot to its last, whatever its length: the shots keep one pace.
constexpr float kGlideSeconds = 8.0f;
constexpr float kPermille = 1000.0f;

bool isSpline(const CFWorldNode* n) { return n && n->type == FNODETYPE_SPLINE; }

// The spline group of the instrument being played, or null between pieces.
CFWorldNode* playedGroup() {
  CGameMode_FennBand* band = band::mode();
  if (!band || band->m_eState != BANDSTATE_PLAYING) return nullptr;
  const int i = band->m_nSelectedInstrument;
  auto* instrument = i >= 0 && i < BAND_INSTRUMENTS ? static_cast<CPropBandInstrument*>(band->m_apxInstruments[i])
                                                    : nullptr;
  const TECFennBandInstrumentParameters* s = instrument ? instrument->Settings() : nullptr;
  return s ? s->cameraSplineGroup.node : nullptr;
}
}  // namespace

void CBandCamera::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeCamera::PostLoadFixup(world, pass);
  // The look-at node and the rest place are taken once, in the last pass; m_afRest is not written
  // again, so gliding never shifts the place the camera returns to.
  if (pass != fLastFixupPassNumber) return;
  const auto* s = band::settingsOf<TECBandCameraParameters>(entityClass, FENTCLASS_BANDCAMERA);
  m_pxLookAt = s ? s->lookAtNode.node : nullptr;
  SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  if (currentTransform)
    for (int k = 0; k < 4; ++k) m_afRest[k] = currentTransform->position[k];
}

CFWorldNode* CBandCamera::PickSpline(CFWorldNode* group) {
  if (!group || group->type != FNODETYPE_GROUP) return nullptr;
  auto* g = static_cast<CFWorldNodeGroup*>(group);
  // The splines are counted first so that the draw runs over them alone: with members spline,
  // prop, spline the count is 2, and a pick of 1 lands on the third member.
  int splines = 0;
  for (int m = 0; m < g->memberCount; ++m) splines += isSpline(g->members[m]);
  if (splines == 0) return nullptr;
  int pick = bkRandomDraw() % splines;
  for (int m = 0; m < g->memberCount; ++m)
    if (isSpline(g->members[m]) && pick-- == 0) return g->members[m];
  return nullptr;
}

void CBandCamera::glide(CFWorldNode* group, float* from) {
  // While no spline is held, a pick is tried again each frame; a group without splines leaves
  // `from` at the rest place.
  if (group != m_pxGroup || !m_pxSpline || m_fGlide >= kGlideSeconds) {
    // A new piece, or the end of a glide: another shot of the same instrument.
    m_pxGroup = group;
    m_pxSpline = PickSpline(group);
    m_fGlide = 0.0f;
  }
  if (!m_pxSpline) return;
  auto* spline = static_cast<CFWorldNodeSpline*>(m_pxSpline);
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Two seconds in, this asks for 1000 * 2 / 8 = 250 permille. A negative result leaves `from` as
  // it was.
  if (spline->EvalSpline(at, nullptr, kPermille * m_fGlide / kGlideSeconds, QMV_SPLINEPOS_PERMILLE,
                         QMV_SPLINELOOP_CLAMP, 1, nullptr) >= 0)
    for (int k = 0; k < 3; ++k) from[k] = at[k];
  m_fGlide += CFSystem::deltaTSeconds;
}

int CBandCamera::AimPoint(float* out) const {
  if (!m_pxLookAt || !m_pxLookAt->currentTransform) return 0;
  for (int k = 0; k < 4; ++k) out[k] = m_pxLookAt->currentTransform->position[k];
  out[3] = 1.0f;
  // The character's actor, when it has one.
  const CFActorResource* actor = m_pxLookAt->AttachmentActor();
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  static const uint32_t kHeadCrc = bkStringCRC("head", 0);
  if (_TBActorNodeInstance* head = instance ? baFindNodeByCRC(instance->nodes, kHeadCrc) : nullptr) {
    // The fourth row of the bone's object matrix holds its position, which the instance's world
    // matrix then takes into the world.
    const float local[4] = {head->objectMatrix[3][0], head->objectMatrix[3][1], head->objectMatrix[3][2], 1.0f};
    bmVanillaMatMultiplyVector2(out, instance->worldMatrix, local);
    out[3] = 1.0f;
  }
  return 1;
}

void CBandCamera::Update() {
  // Placed as the node moves: through the transform the node commits after its update.
  CFTransform* t = nextTransform ? nextTransform : currentTransform;
  if (t) {
    float from[4] = {m_afRest[0], m_afRest[1], m_afRest[2], 1.0f};
    if (CFWorldNode* group = playedGroup()) {
      glide(group, from);
    } else {
      // Dropping the spline makes the next piece pick afresh and start at 0 seconds, even on the
      // same group.
      m_pxGroup = m_pxSpline = nullptr;
    }
    float aim[4];
    if (AimPoint(aim)) {
      t->SetLookAt(from, aim, 0.0f);
    } else {
      // Without a target only the position is written, and the transform is flagged as changed by
      // hand.
      for (int k = 0; k < 3; ++k) t->position[k] = from[k];
      t->flags |= FTRANSFORM_CHANGED;
    }
  }
  CFWorldNodeCamera::Update();
}

CFWorldNode* NodeFactory_CBandCamera() { return gNodeFactory<CBandCamera>(); }
