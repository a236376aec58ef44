/*
 * Places band nodes on a spline's knot or at another node, and switches them on or off. Both
 * placings check their nodes first, then share one helper that writes a transform and teleports.
 */
#include "game/minigames/band/BandNodes.h"

#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeSpline.h"
#include "world/CFWorldNode.h"

namespace {
// As a teleport: the placement the node moves by next, then at once.
void placeAt(CFWorldNode* node, const float* p) {
  // The callers have checked currentTransform, so this fallback is not null.
  CFTransform* next = node->nextTransform ? node->nextTransform : node->currentTransform;
  for (int k = 0; k < 3; ++k) next->position[k] = p[k];
  next->flags |= FTRANSFORM_CHANGED;
  node->Teleport();
}
}  // namespace

namespace band {
int placeOnKnot(CFWorldNode* node, CFWorldNode* spline, int knot) {
  if (!node || !spline || spline->type != FNODETYPE_SPLINE || !node->currentTransform) return 0;
  auto* s = static_cast<CFWorldNodeSpline*>(spline);
  if (s->knotCount <= 0) return 0;
  float p[4];
  // With 5 knots, -1 and 7 both give knot 4.
  s->GetTransformedKnotPosition(unsigned(knot < 0 || knot >= s->knotCount ? s->knotCount - 1 : knot), p);
  placeAt(node, p);
  return 1;
}

int placeAtNode(CFWorldNode* node, const CFWorldNode* to) {
  if (!node || !to || !node->currentTransform || !to->currentTransform) return 0;
  placeAt(node, to->currentTransform->position);
  return 1;
}

void showNode(CFWorldNode* node, int show) {
  if (!node) return;
  // Showing and enabling are separate switches, kept in step here.
  node->ShowNode(show);
  node->EnableNode(show);
}
}  // namespace band
