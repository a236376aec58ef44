/*
 * Maps two distances along a spline onto the width of a bar. PostLoadFixup collects the nodes and
 * the bar's width; ValueChanged reads the runner's spline manager, places the runner's marker
 * directly and eases the pursuer's marker toward its nearest place on the spline.
 * m_fPursuerDistance carries over between calls as the state of that easing.
 */
#include "game/hud/overlays/COverlayVariableSplineProgress.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "game/entityclasses/overlays/CECVariableOverlayClasses.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "nodes/CFWorldNodeOverlay.h"

namespace {
// Null for a missing node or one without a transform, so the caller tests one pointer.
const float* placeOf(const CFWorldNode* node) {
  return node && node->currentTransform ? node->currentTransform->position : nullptr;
}
}  // namespace

CFWorldNode* NodeFactory_COverlayVariableSplineProgress() { return gNodeFactory<COverlayVariableSplineProgress>(); }

void COverlayVariableSplineProgress::PostLoadFixup(CFMode_World* world, int pass) {
  COverlayVariableSet::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const auto* c =
      fVariableOverlayKindSettings<TECVariableGiantProgressParameters>(this, FENTCLASS_VARIABLEGIANTPROGRESS);
  if (!c) return;
  m_pxBar = fAsOverlay(c->bar.node);
  m_pxRunner = fAsSplineDumrelNPC(c->runner.node);
  m_pxRunnerMarker = fAsOverlay(c->runnerMarker.node);
  // Nothing here reads from this node, but ValueChanged does nothing unless it exists.
  m_pxRequired = c->required.node;
  m_pxPursuerMarker = fAsOverlay(c->pursuerMarker.node);
  if (!m_pxBar) {
    m_fBarWidth = 0.0f;
    return;
  }
  m_fBarWidth = m_pxBar->width;
  // Both markers start at the bar's own x, which stands for distance 0.
  const float x = m_pxBar->properties[FOVERLAY_X].value;
  if (m_pxRunnerMarker) m_pxRunnerMarker->AlterToPositionX(x, 0.0f, 0, 0);
  if (m_pxPursuerMarker) m_pxPursuerMarker->AlterToPositionX(x, 0.0f, 0, 0);
}

void COverlayVariableSplineProgress::ValueChanged() {
  COverlayVariableSet::ValueChanged();
  if (!m_pxBar || !m_pxRunner || !m_pxRunnerMarker || !m_pxRequired || !m_pxPursuerMarker) return;
  CSplineManager* manager = m_pxRunner->m_pxSplineManager;
  // No manager gives length 0, and the length test below then returns; that is what makes the
  // later use of manager without a null test sound.
  m_fSplineLength = manager ? manager->Length() : 0.0f;
  m_fRunnerDistance = manager ? manager->time : 0.0f;
  // A spline of no length has no place along it: the markers stay where they are.
  if (!(m_fSplineLength > 0.0f)) return;
  const float x = m_pxBar->properties[FOVERLAY_X].value;
  // With the bar at x 50 and 200 wide, 30 along a spline of 120 puts the marker at 100.
  m_pxRunnerMarker->AlterToPositionX(x + m_fBarWidth * m_fRunnerDistance / m_fSplineLength, 0.0f, 0, 0);

  const CFWorldNode* pursuer = m_pxRunner->m_pxPursuer;
  // Stays 0 without a pursuer or its transform, so the marker eases back to the bar's start.
  float d = 0.0f;
  if (const float* at = placeOf(pursuer)) {
    d = manager->GetClosestPointOnSpline(at, m_fPursuerDistance);
  }
  const TECVariableOverlaySetParameters* c = Settings();
  const float rate = c ? c->smoothingRate : 1.0f;
  // One step per call, with no frame time in it: at rate 0.1 a target of 100 is approached from 0
  // as 10, then 19. Without settings the rate is 1 and the marker jumps.
  m_fPursuerDistance += rate * (d - m_fPursuerDistance);
  m_pxPursuerMarker->AlterToPositionX(x + m_fBarWidth * m_fPursuerDistance / m_fSplineLength, 0.0f, 0, 0);
}
