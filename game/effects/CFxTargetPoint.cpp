/*
 * Animates spinning, pulsing markers and draws them as sprites through a parent list. Each point
 * only advances its own angle, size and colour in Update; the list reads those values from its
 * children when the foreground is drawn, builds one quad per usable point in a local buffer and
 * submits that buffer once or twice. A bad setup found at the first fixup pass sets refused, which
 * keeps the node from being drawn and makes its next Update mark it finished.
 */
#include "game/effects/CFxTargetPoint.h"

#include <cmath>

#include "display/primitive.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/FxQuads.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr int kNoSecondPass = 4;
constexpr int kMostPoints = 64;

// Needs f within 0 to 1 so the result fits a byte; the fraction is cut off, so mixing 0 and 255 at
// 0.5 gives 127.
uint8_t mix(uint8_t a, uint8_t b, float f) { return uint8_t(float(a) + (float(b) - float(a)) * f); }

// The children of a node, once round their sibling ring.
template <class F>
void eachChild(CFWorldNode* node, F f) {
  CFWorldNode* first = node->firstChild;
  // The next sibling is read after f returns, so f must not unlink c. Both a null link and a
  // return to first end the walk.
  for (CFWorldNode* c = first; c; c = c->nextSibling == first ? nullptr : c->nextSibling) f(c);
}
}  // namespace

CFxTargetPoint* CFxTargetPoint::From(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_EFFECT || !node->entityClass) return nullptr;
  const CFEntityClass* c = node->entityClass;
  if (c->classId != FENTCLASS_TARGETPOINTEFFECT && !c->HasParentClass(FENTCLASS_TARGETPOINTEFFECT)) return nullptr;
  return dynamic_cast<CFxTargetPoint*>(node);
}

void CFxTargetPoint::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECTargetPointEffectParameters* v = fTargetPointEffectParameters(currentParameters);
  if (!v) return;
  if (v->size1 < 0.0f || v->size2 < 0.0f || v->halfPeriod < 0.0f) {
    refused = 1;
    gFxRefuse(this, "CFxTargetPoint", "a negative size or half period");
    return;
  }
  // Gives the point its unpulsed look, so a list drawn before the first Update has a size and
  // colour to use.
  size = v->size1;
  for (int c = 0; c < 4; ++c) colour[c] = v->colour1[c];
}

void CFxTargetPoint::Update() {
  const TECTargetPointEffectParameters* v = fTargetPointEffectParameters(currentParameters);
  if (refused) effectFlags |= FEFFECT_FINISHED;
  if (v && !refused) {
    const float dt = CFSystem::deltaTSeconds;
    angle = std::fmod(angle + v->spinSpeed * dt, kTwoPi);
    // fmod keeps the sign of its input, so a backward spin from 0.1 by 0.3 gives -0.2, lifted here
    // to about 6.08.
    if (angle < 0.0f) angle += kTwoPi;
    float f = 0.0f;
    // A zero half period leaves f at 0, holding the first size and colour, and avoids dividing by
    // zero.
    if (v->halfPeriod > 0.0f) {
      pulseTime = std::fmod(pulseTime + dt, 2.0f * v->halfPeriod);
      // With a half period of 2, time wraps at 4: the cosine gives 0.5 at 1, 1 at 2 and 0.5 at 3,
      // while flash jumps from 0 to 1 at 2.
      f = v->flash ? (pulseTime >= v->halfPeriod ? 1.0f : 0.0f)
                   : 0.5f - 0.5f * std::cos(kPi * pulseTime / v->halfPeriod);
    }
    size = v->size1 + (v->size2 - v->size1) * f;
    for (int c = 0; c < 4; ++c) colour[c] = mix(v->colour1[c], v->colour2[c], f);
  }
  CFWorldNodeEffect::Update();
}

CFxTargetPointList::CFxTargetPointList() { SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND); }

void CFxTargetPointList::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECTargetPointListEffectParameters* v = fTargetPointListEffectParameters(currentParameters);
  if (!v) return;
  SetPollingFlags(v->testedForVisibility ? FPOLL_TESTVISIBILITY : FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE,
                  FPOLL_TESTVISIBILITY | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE);
  int points = 0;
  // Counted by class alone, so a refused point still counts.
  eachChild(this, [&](CFWorldNode* c) { points += CFxTargetPoint::From(c) ? 1 : 0; });
  if (points == 0) {
    refused = 1;
    gFxRefuse(this, "CFxTargetPointList", "no target point among its children");
  }
}

void CFxTargetPointList::Update() {
  if (refused) effectFlags |= FEFFECT_FINISHED;
  CFWorldNodeEffect::Update();
}

int CFxTargetPointList::PlotPoints(_TBPrimVertex* out, int max) {
  int n = 0;
  eachChild(this, [&](CFWorldNode* c) {
    CFxTargetPoint* t = CFxTargetPoint::From(c);
    // The walk cannot stop early, so once max is reached the remaining children are visited but
    // skipped.
    if (!t || n >= max || t->refused || !t->currentTransform || (t->effectFlags & FEFFECT_FINISHED)) return;
    UtilPlotFlatSprite3D(t->currentTransform->position, t->size, t->angle, 0, 0, t->colour[0], t->colour[1],
                         t->colour[2], t->colour[3], out + 4 * n);
    // Advances only for plotted points, keeping the quads contiguous for a single draw of 4 * n
    // vertices.
    ++n;
  });
  return n;
}

void CFxTargetPointList::Render_Foreground(TFRoomViewInfo*) {
  const TECTargetPointListEffectParameters* v = fTargetPointListEffectParameters(currentParameters);
  if (!v || refused) return;
  _TBPrimVertex quads[4 * kMostPoints];
  const int n = PlotPoints(quads, kMostPoints);
  if (n == 0) return;
  _TBTexture* texture = fEffectTexture(v->spriteTexture);
  gFxBeginQuads(texture, v->blendMode1);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quads, 4 * n);
  if (v->blendMode2 == kNoSecondPass) return;
  gFxBeginQuads(texture, v->blendMode2);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quads, 4 * n);
}

CFWorldNode* NodeFactory_CFxTargetPoint() { return gNodeFactory<CFxTargetPoint>(); }
CFWorldNode* NodeFactory_CFxTargetPointList() { return gNodeFactory<CFxTargetPointList>(); }
