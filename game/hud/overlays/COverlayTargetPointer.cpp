/*
 * Puts a pointer at the projected screen position of a world node, keeps it in a centred box and
 * turns it toward the centre. The fixup passes gather the settings, target, pointer, box and u
 * range, and Update leaves early while target, pointer or settings are absent. A position then
 * runs through projection, clamp, reversal for a target behind the camera, pulse and flip before
 * it is applied. A flip lasts several frames, carried by a timer and flags between Update and
 * FlipPointer.
 */
#include "game/hud/overlays/COverlayTargetPointer.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "nodes/CFWorldNodeCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/hud/overlays/WorldOverlayProjection.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBoxFraction = 0.45f;

/// True when the target lies behind the current camera, as the camera's facing says; false without a camera.
bool behindCamera(const float* target) {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (!world || !world->m_pxCameraManager) return false;
  CFWorldNode* camera = world->m_pxCameraManager->GetActiveCamera();
  if (!camera || !camera->currentTransform) return false;
  float facing[4], toTarget[4];
  bmVanillaQuatToDirection(facing, camera->currentTransform->rotation, nullptr);
  const float* from = camera->currentTransform->position;
  const float d[4] = {target[0] - from[0], target[1] - from[1], target[2] - from[2], 0.0f};
  bmVanillaVectorNorm(toTarget, d);
  return facing[0] * toTarget[0] + facing[1] * toTarget[1] + facing[2] * toTarget[2] >= 0.0f;
}

void scale3(float* p, float s) {
  p[0] *= s;
  p[1] *= s;
  p[2] *= s;
}
}  // namespace

CFWorldNode* NodeFactory_COverlayTargetPointer() { return gNodeFactory<COverlayTargetPointer>(); }

void COverlayTargetPointer::takePointerUs() {
  if (!m_pxPointer) return;
  m_fLeftU = m_pxPointer->uLeft;
  m_fRightU = m_pxPointer->uRight;
}

void COverlayTargetPointer::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    m_pxSettings = fWorldOverlayClassSettings<TECTargetPointerOverlayParameters>(entityClass,
                                                                                 FENTCLASS_TARGETPOINTEROVERLAY);
    m_pxTarget = m_pxSettings ? m_pxSettings->target.node : nullptr;
    m_pxPointer = m_pxSettings ? fAsTextureOverlay(m_pxSettings->pointer.node) : nullptr;
    takePointerUs();
    // Without a system object the size falls back to 640 by 448, giving a box that reaches 288 to
    // each side and 201.6 up and down.
    const int32_t w = feSystem ? feSystem->width : 640, h = feSystem ? feSystem->height : 448;
    m_fHalfWidth = kBoxFraction * float(w);
    m_fHalfHeight = kBoxFraction * float(h);
  }
  if (pass == fLastFixupPassNumber) {
    takePointerUs();
    // FlipPointer takes each squeezed width from this one, not from the current width, so the
    // squeeze does not compound.
    if (m_pxPointer) m_fBaseWidth = m_pxPointer->width;
  }
}

// Needs a pointer, which FlipPointer has checked. Both orders come from the stored u values, so
// repeated mirroring cannot drift, and the flag set at the end stops a second swap within the same
// flip.
void COverlayTargetPointer::setFlipUVs() {
  const float top = m_pxPointer->vTop, bottom = m_pxPointer->vBottom;
  if (m_boFlipped) m_pxPointer->SetUVs(m_fRightU, top, m_fLeftU, bottom);
  else m_pxPointer->SetUVs(m_fLeftU, top, m_fRightU, bottom);
  m_boUVsSwapped = 1;
}

void COverlayTargetPointer::FlipPointer() {
  if (!m_pxPointer || !m_pxSettings) return;
  const float flipTime = m_pxSettings->flipTime;
  m_fFlipTimer += CFSystem::deltaTSeconds;
  // A flip time of 0 (or less) has no squeeze: the flip ends at once, mirrored, at full width.
  const bool instant = !(flipTime > 0.0f);
  if (instant || m_fFlipTimer > flipTime) {
    // Held at the flip time so that the last frame lands on sin(pi), which brings back the full
    // width.
    m_fFlipTimer = instant ? 0.0f : flipTime;
    m_boFlipping = 0;
  }
  // Half a sine over the flip time: with a time of 0.4, s is about 0.71 at 0.1 (29% of the width),
  // 1 at 0.2 and 0 again at 0.4.
  const float s = instant ? 0.0f : bmVanillaSinApprox(kPi * m_fFlipTimer / flipTime);
  const float width = m_fBaseWidth * (1.0f - s);
  m_pxPointer->SetWidth(width);
  if ((width < 1.0f || instant) && !m_boUVsSwapped) setFlipUVs();
}

void COverlayTargetPointer::Update() {
  CFWorldNodeOverlaySet::Update();
  if (!m_pxTarget || !m_pxPointer || !m_pxSettings) return;
  const bool shown = (nodeFlags & FNODE_SHOWN) != 0;
  if (!(m_pxTarget->nodeFlags & FNODE_SHOWN)) {
    if (shown) ShowNode(0);
    return;
  }
  if (!shown) ShowNode(1);
  if (!m_pxTarget->currentTransform) return;
  const float* at = m_pxTarget->currentTransform->position;
  const float world[4] = {at[0], at[1], at[2], 1.0f};
  float p[4];
  fProjectWorldOverlayPoint(p, world, nullptr);

  // Scaling the whole point instead of cutting one coordinate keeps its direction from the centre:
  // (576, 100) with a half width of 288 becomes (288, 50). The height step can only shrink it
  // further, so the width limit still holds.
  if (std::fabs(p[0]) > m_fHalfWidth) scale3(p, m_fHalfWidth / std::fabs(p[0]));
  if (std::fabs(p[1]) > m_fHalfHeight) scale3(p, m_fHalfHeight / std::fabs(p[1]));
  if (behindCamera(world)) scale3(p, -1.0f);
  // Kept before the pulse, so the angle below comes from the unpulsed position.
  const float q[2] = {p[0], p[1]};

  const float period = m_pxSettings->pulsePeriod;
  float s = 0.0f;
  // Without a period there is no pulse (the phase would divide by 0).
  if (period > 0.0f) {
    m_fPulseTimer += CFSystem::deltaTSeconds;
    if (m_fPulseTimer > period) m_fPulseTimer -= period;
    s = bmVanillaSinApprox(kPi * m_fPulseTimer / period);
  }
  const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  if (length != 0.0f) scale3(p, 1.0f - m_pxSettings->pulseDistance * s / length);

  if (m_pxSettings->flip) {
    // A change of side during a flip waits until that flip has ended, and an x of exactly 0 starts
    // none.
    if (m_boFlipping) {
      FlipPointer();
    } else if (!m_boFlipped && p[0] > 0.0f) {
      m_fFlipTimer = 0.0f, m_boFlipped = 1, m_boFlipping = 1, m_boUVsSwapped = 0;
    } else if (m_boFlipped && p[0] < 0.0f) {
      m_fFlipTimer = 0.0f, m_boFlipped = 0, m_boFlipping = 1, m_boUVsSwapped = 0;
    }
  }

  m_pxPointer->AlterToPosition(p[0], p[1], 0.0f, 0, 0);
  const float toCentre[4] = {-q[0], -q[1], 0.0f, 0.0f};
  float d[4] = {};
  bmVanillaVectorNorm(d, toCentre);
  // With x as the first argument the angle is measured from the +y axis: a pointer at (288, 0)
  // looks along (-1, 0), which gives -90 degrees, wrapped to 270.
  float angle = std::atan2(d[0], d[1]);
  if (angle < 0.0f) angle += 2.0f * kPi;
  if (angle > 2.0f * kPi) angle -= 2.0f * kPi;
  m_pxPointer->AlterToOrientation(angle * 57.29578f, 0.0f, 0, 0);
}
