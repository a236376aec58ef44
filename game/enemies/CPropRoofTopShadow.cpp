/*
 * Keeps a flat square's alpha and half-size and draws it at the node's position. Update moves both
 * values by the class's rates according to the mode, and Render_Foreground builds the square from
 * them and the transform. The code here never starts the growing or the fading; it just ends a
 * fade by going idle and hiding the node.
 */
#include "game/enemies/CPropRoofTopShadow.h"

#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "kernel/debug.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kZBias = -0.1f;
constexpr uint8_t kGrey = 0x7F;
}  // namespace

CPropRoofTopShadow* gRoofTopShadowOf(CFWorldNode* node) {
  // The factory registered for the class CRC tells the exact class, which makes the cast below
  // valid; a node made by another factory gives null.
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropRoofTopShadow) return nullptr;
  return static_cast<CPropRoofTopShadow*>(node);
}

CPropRoofTopShadow::CPropRoofTopShadow() {
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

const TECRefPointRoofTopShadowParameters* CPropRoofTopShadow::Settings() const {
  return fRoofTopShadowSettings(entityClass);
}

void CPropRoofTopShadow::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  // The settings belong to the entity class, so a value repaired here changes for each node that
  // shares the class.
  auto* s = const_cast<TECRefPointRoofTopShadowParameters*>(Settings());
  if (pass != fLastFixupPassNumber || !s) return;
  const struct {
    float* value;
    float fallback;
    const char* name;
  } checks[] = {{&s->fadeRate, ROOFTOPSHADOW_DEFAULT_FADE_RATE, "alpha rate"},
                {&s->growthRate, ROOFTOPSHADOW_DEFAULT_GROWTH_RATE, "growth rate"},
                {&s->maxHalfSize, ROOFTOPSHADOW_DEFAULT_MAX_HALF_SIZE, "largest half-size"}};
  // A NaN would slip past the clamps in Update, as comparisons with NaN are false, and would then
  // stay in alpha or halfSize.
  for (const auto& c : checks) {
    if (std::isfinite(*c.value)) continue;
    bkPrintf("CPropRoofTopShadow: 0x%08X %s is no number, %g taken\n", nameCrc, c.name, double(c.fallback));
    *c.value = c.fallback;
  }
}

void CPropRoofTopShadow::SetShown(bool shown) {
  const uint32_t bits = FNODE_SHOWN | FNODE_ENABLED;
  nodeFlags = shown ? nodeFlags | bits : nodeFlags & ~bits;
}

void CPropRoofTopShadow::Update() {
  CFWorldNodeRefPoint::Update();
  const TECRefPointRoofTopShadowParameters* s = Settings();
  if (!s) return;
  if (mode == ROOFTOPSHADOW_GROWING) {
    // With the default rates and both values at zero, alpha is full after 1 second and the
    // half-size reaches 180 after 180 / 2.5 = 72 sixtieths, or 1.2 seconds.
    alpha += s->fadeRate * CFSystem::deltaTSeconds;
    if (alpha > 1.0f) alpha = 1.0f;
    halfSize += s->growthRate * CFSystem::deltaT60ths;
    if (halfSize > s->maxHalfSize) halfSize = s->maxHalfSize;
  } else if (mode == ROOFTOPSHADOW_FADING) {
    alpha -= s->fadeRate * CFSystem::deltaTSeconds;
    if (alpha < 0.0f) {
      alpha = 0.0f;
      mode = ROOFTOPSHADOW_IDLE;
      SetShown(false);
    }
  }
}

void CPropRoofTopShadow::Render_Foreground(TFRoomViewInfo*) {
  if (!currentTransform) return;
  const TECRefPointRoofTopShadowParameters* s = Settings();
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdPushRenderState(BDRENDERSTATE_BLENDMODE, 3, 0);
  bdPushRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdPushRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  bdSetZBias(kZBias);
  bdSetTexture(0, s ? fEffectTexture(s->texture) : nullptr);
  const float* c = currentTransform->position;
  const float h = halfSize;
  // Triangle strip order: the two corners at -h in x, then the two at +h, so four vertices make
  // both triangles.
  const struct {
    float dx, dz, u, v;
  } corners[4] = {{-h, -h, 1.0f, 1.0f}, {-h, h, 0.0f, 1.0f}, {h, -h, 1.0f, 0.0f}, {h, h, 0.0f, 0.0f}};
  _TBPrimVertex v[4] = {};
  const float a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
  for (int i = 0; i < 4; ++i) {
    v[i].x = c[0] + corners[i].dx, v[i].y = c[1], v[i].z = c[2] + corners[i].dz;
    v[i].nx = 0.0f, v[i].ny = 1.0f, v[i].nz = 0.0f;
    v[i].r = v[i].g = v[i].b = kGrey;
    // Full alpha is written as 127, and 0.5 gives 63.
    v[i].a = uint8_t(int(127.0f * a));
    v[i].u = corners[i].u, v[i].v = corners[i].v;
  }
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, v, 4);
  // The bias is not on the render state stack, so it is put back by hand beside the four pops.
  bdSetZBias(0.0f);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_BLENDMODE);
  bdPopRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdPopRenderState(BDRENDERSTATE_DEPTHCOMPARE);
}

CFWorldNode* NodeFactory_CPropRoofTopShadow() { return gNodeFactory<CPropRoofTopShadow>(); }
