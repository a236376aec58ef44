/*
 * Draws one upright model on another node, sized from that node's bounds and faded by the player's
 * horizontal distance. RegisterResourceClients makes the actor and its transform, Update stores
 * alpha, and Render_Foreground fills in the transform and draws. Update and Render_Foreground both
 * ask Followed for the node, so the fade and the placing agree. Bad sizes found in PostLoadFixup
 * set refused, which finishes the effect and stops the drawing.
 */
#include "game/effects/CFxLightShaft.h"

#include <algorithm>
#include <cmath>

#include "actor/meshdraw.h"
#include "display/renderstate.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/FxActors.h"
#include "game/effects/FxQuads.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"

CFxLightShaft::CFxLightShaft() {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE,
                  FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

CFxLightShaft::~CFxLightShaft() { gFxReleaseActor(model, modelTransform); }

CFxLightShaft* CFxLightShaft::From(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_EFFECT || !node->entityClass) return nullptr;
  const CFEntityClass* c = node->entityClass;
  if (c->classId != FENTCLASS_LIGHTSHAFTEFFECT && !c->HasParentClass(FENTCLASS_LIGHTSHAFTEFFECT)) return nullptr;
  // The class id does not prove the C++ type: a node of a matching class that was built as
  // something else gives null here.
  return dynamic_cast<CFxLightShaft*>(node);
}

void CFxLightShaft::MoveTo(CFWorldNode* node) {
  if (!node || !node->currentTransform || node == this) return;
  // Followed puts target before the block's node and the parent, so the latest MoveTo wins over
  // both.
  target = node;
  ReattachNode(node, nullptr);
  Reset();
  SwitchOn();
}

void CFxLightShaft::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECLightShaftEffectParameters* v = fLightShaftEffectParameters(currentParameters);
  if (!v) return;
  // The model sides are divisors in Render_Foreground, so they must be above 0. The negated test
  // refuses a NaN side as well.
  if (!(v->modelHeight > 0.0f) || !(v->modelWidth > 0.0f) || v->shaftHeight < 0.0f || v->widthFactor < 0.0f) {
    refused = 1;
    gFxRefuse(this, "CFxLightShaft", "a model side of 0 or less, or a negative size");
    return;
  }
}

void CFxLightShaft::RegisterResourceClients(CFMode_World* world, unsigned int global, unsigned int local) {
  CFWorldNodeEffect::RegisterResourceClients(world, global, local);
  const TECLightShaftEffectParameters* v = fLightShaftEffectParameters(currentParameters);
  // The old actor goes first, so registering twice does not leave two.
  gFxReleaseActor(model, modelTransform);
  if (v) model = gFxMakeActor(world, global, local, v->model, &modelTransform);
}

void CFxLightShaft::UnregisterResourceClients() {
  gFxReleaseActor(model, modelTransform);
  CFWorldNodeEffect::UnregisterResourceClients();
}

CFWorldNode* CFxLightShaft::Followed() const {
  const TECLightShaftEffectParameters* v = fLightShaftEffectParameters(currentParameters);
  if (target) return target;
  if (v && v->followed.node) return v->followed.node;
  return v && v->followParent ? parent : nullptr;
}

float CFxLightShaft::AlphaAt(float d) const {
  const TECLightShaftEffectParameters* v = fLightShaftEffectParameters(currentParameters);
  if (!v) return 1.0f;
  if (d <= v->nearDistance) return v->nearAlpha;
  // The second test catches distances that are equal or reversed, which would make the divisor
  // below 0 or negative. With near 2 at alpha 1 and far 10 at alpha 0, a distance of 4 gives f
  // 0.25 and alpha 0.75.
  if (d >= v->farDistance || !(v->farDistance > v->nearDistance)) return v->farAlpha;
  const float f = (d - v->nearDistance) / (v->farDistance - v->nearDistance);
  return v->nearAlpha + (v->farAlpha - v->nearAlpha) * f;
}

void CFxLightShaft::Update() {
  if (refused) effectFlags |= FEFFECT_FINISHED;
  const CFWorldNode* player = g_globalData.m_apxPlayers[0];
  CFWorldNode* on = Followed();
  if (!refused && player && player->currentTransform && on && on->currentTransform) {
    const float* a = player->currentTransform->position;
    const float* b = on->currentTransform->position;
    // Height is left out, so a player far above or below still counts as near.
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    alpha = std::clamp(AlphaAt(std::sqrt(dx * dx + dz * dz)), 0.0f, 1.0f);
  } else {
    // With no distance to measure, a huge one picks the far alpha.
    alpha = std::clamp(AlphaAt(3.4e38f), 0.0f, 1.0f);
  }
  CFWorldNodeEffect::Update();
}

void CFxLightShaft::Render_Foreground(TFRoomViewInfo*) {
  const TECLightShaftEffectParameters* v = fLightShaftEffectParameters(currentParameters);
  CFWorldNode* on = Followed();
  const CFTransform* at = on && on->currentTransform ? on->currentTransform : currentTransform;
  if (!v || refused || !model || !modelTransform || !at || (effectFlags & FEFFECT_FINISHED)) return;
  // Alpha is cut to 127 steps: 0.5 becomes 63 and is drawn as 63/127, and anything under 1/127 is
  // not drawn.
  const int shown = int(127.0f * alpha);
  if (shown <= 0) return;
  // The followed node's bounds are its own: its scale takes them into the world.
  const float* k = at->scale;
  const float extent =
      on ? std::max((on->boundsMax[0] - on->boundsMin[0]) * k[0], (on->boundsMax[2] - on->boundsMin[2]) * k[2]) : 0.0f;
  // Without usable bounds the extent counts as 1. An extent of 6, a factor of 1.5 and a model 3
  // wide give a scale of 3.
  const float across = (extent > 0.0f ? extent : 1.0f) * v->widthFactor / v->modelWidth;
  for (int c = 0; c < 3; ++c) modelTransform->position[c] = at->position[c];
  modelTransform->position[3] = 1.0f;
  // No rotation, so the shaft stays upright however its node is turned.
  for (int c = 0; c < 4; ++c) modelTransform->rotation[c] = c == 3 ? 1.0f : 0.0f;
  modelTransform->scale[0] = modelTransform->scale[2] = across;
  modelTransform->scale[1] = v->shaftHeight / v->modelHeight;
  modelTransform->scale[3] = 1.0f;
  gFxDrawActor(model, float(shown) / 127.0f);
}

CFWorldNode* NodeFactory_CFxLightShaft() { return gNodeFactory<CFxLightShaft>(); }
