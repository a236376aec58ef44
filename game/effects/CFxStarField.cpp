#include "game/effects/CFxStarField.h"

#include <algorithm>
#include <cmath>

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "kernel/random.h"

namespace {
constexpr uint8_t kStarGrey = 120;
constexpr unsigned kBlendAdd = 1;

float fraction() { return float(bkRandomDraw()) / 32767.0f; }

// A star at centre + offset - spread·u on each axis, the fractions drawn for z, then y, then x.
void place(float* star, const float* centre, float offset, float spread) {
  for (int axis = 2; axis >= 0; --axis) star[axis] = centre[axis] + offset - spread * fraction();
  star[3] = 1.0f;
}
}  // namespace

CFxStarField::CFxStarField() = default;

void CFxStarField::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  nodeFlags |= FNODE_SHOWN;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
  if (pass != fLastFixupPassNumber) return;
  const TECStarFieldEffectParameters* p = fStarFieldEffectParameters(entityClass);
  radius = p ? p->radius : 0.0f;
  count = p ? std::clamp<int32_t>(p->starCount, 0, STARFIELD_MAX_STARS) : 0;
  alpha = p ? p->alpha : 0;
  const float* at = currentTransform ? currentTransform->position : nullptr;
  const float origin[3] = {at ? at[0] : 0.0f, at ? at[1] : 0.0f, at ? at[2] : 0.0f};
  // Until the first update the stars fill the cube of half-size R about the node itself.
  for (int i = 0; i < count; ++i) place(stars[i], origin, -radius, -2.0f * radius);
}

void CFxStarField::Update() {
  CFWorldNodeRefPoint::Update();
  // Without a camera the field keeps its stars where they are.
  if (!fCurrentCamera) return;
  // The view the camera last set up: its place and its forward axis (a level's camera node may hold its
  // transform turned about from the way the view looks).
  const float* eye = bViewInfo.position;
  const float* forward = bViewInfo.cameraOrientation[2];
  const float centre[3] = {eye[0] + forward[0] * radius, eye[1] + forward[1] * radius, eye[2] + forward[2] * radius};
  for (int i = 0; i < count; ++i) {
    float* star = stars[i];
    if (std::fabs(centre[0] - star[0]) > radius || std::fabs(centre[1] - star[1]) > radius ||
        std::fabs(centre[2] - star[2]) > radius)
      place(star, centre, 0.5f * radius, radius);
    _TBPrimVertex& v = starVertices[i];
    v.x = star[0], v.y = star[1], v.z = star[2];
    v.r = v.g = v.b = kStarGrey;
    v.a = uint8_t(alpha);
  }
}

void CFxStarField::Render_Foreground(TFRoomViewInfo*) {
  if (count <= 0) return;
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, kBlendAdd, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, nullptr);
  bdDrawPrimitive(BDPRIMTYPE_POINTLIST, starVertices, count);
}

CFWorldNode* NodeFactory_CFxStarField() { return gNodeFactory<CFxStarField>(); }
