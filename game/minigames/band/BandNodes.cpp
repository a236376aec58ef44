#include "game/minigames/band/BandNodes.h"

#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeSpline.h"
#include "world/CFWorldNode.h"

namespace {
void placeAt(CFWorldNode* node, const float* p) {
  float m[4][4];
  node->currentTransform->GetMatrix(m);
  m[3][0] = p[0], m[3][1] = p[1], m[3][2] = p[2];
  node->currentTransform->SetMatrix(m);
}
}  // namespace

namespace band {
int placeOnKnot(CFWorldNode* node, CFWorldNode* spline, int knot) {
  if (!node || !spline || spline->type != FNODETYPE_SPLINE || !node->currentTransform) return 0;
  auto* s = static_cast<CFWorldNodeSpline*>(spline);
  if (s->knotCount <= 0) return 0;
  float p[4];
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
  node->ShowNode(show);
  node->EnableNode(show);
}
}  // namespace band
