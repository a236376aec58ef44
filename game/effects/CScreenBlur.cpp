#include "game/effects/CScreenBlur.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"

namespace {
float approach(float value, float target, float step) {
  if (value < target) return std::fmin(value + step, target);
  return std::fmax(value - step, target);
}

// The rate that covers the distance in the seconds; with no time the value jumps instead (the caller sets it).
float rateOver(float from, float to, float seconds) { return std::fabs(to - from) / seconds; }
}  // namespace

CScreenBlur* CScreenBlur::From(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_EFFECT || !node->entityClass) return nullptr;
  const CFEntityClass* c = node->entityClass;
  if (c->classId != FENTCLASS_SCREENBLUREFFECT && !c->HasParentClass(FENTCLASS_SCREENBLUREFFECT)) return nullptr;
  return dynamic_cast<CScreenBlur*>(node);
}

void CScreenBlur::SetAlpha(float value, float seconds) {
  targetAlpha = value;
  if (seconds > 0.0f) {
    alphaRate = rateOver(alpha, value, seconds);
  } else {
    alpha = value;
    alphaRate = 0.0f;
  }
}

void CScreenBlur::SetScale(float value, float seconds) {
  targetScale = value;
  if (seconds > 0.0f) {
    scaleRate = rateOver(scale, value, seconds);
  } else {
    scale = value;
    scaleRate = 0.0f;
  }
}

void CScreenBlur::Update() {
  const float dt = CFSystem::deltaTSeconds;
  alpha = approach(alpha, targetAlpha, alphaRate * dt);
  scale = approach(scale, targetScale, scaleRate * dt);
  CFWorldNodeEffect::Update();
}

CFWorldNode* NodeFactory_CScreenBlur() { return gNodeFactory<CScreenBlur>(); }
