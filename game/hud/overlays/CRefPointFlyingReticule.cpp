/*
 * Keeps a node at the player's place and draws three textured squares ahead of it. PostLoadFixup
 * has to run before the first draw, since it builds the vertices and sets the polling for Update
 * and Render_Foreground. Update copies the player's transform into the node; the draw then takes
 * only the position from it and the orientation from the spline-travel camera. Both look the
 * player up again on each call and return early without one.
 */
#include "game/hud/overlays/CRefPointFlyingReticule.h"

#include <cstring>

#include "display/texture.h"
#include "display/view.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/SectorSettings.h"
#include "game/entityclasses/overlays/CECReticuleClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "nodes/effect_drawing.h"

TBRenderStateBlock CRefPointFlyingReticule::ms_xRenderStateBlock_FlyingReticule{};

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr float kHalfSide = 100.0f;

// The type is tested before the cast, so a slot that is empty or holds another kind of prop gives
// null.
CPropMainCharacter* mainCharacter() {
  CPropBase* prop = gPropBaseOf(g_globalData.m_apxPlayers[0]);
  return prop && prop->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(prop) : nullptr;
}

bool hiddenInLevel(int32_t reference) { return reference == 21 || reference == 28 || reference == 31; }
}  // namespace

CRefPointFlyingReticule::CRefPointFlyingReticule() {
  // The block is static and shared by all instances; each construction writes the same states
  // again, so a further node does not disturb the others.
  TBRenderStateBlock& b = ms_xRenderStateBlock_FlyingReticule;
  bdInitRenderStateBlock(&b);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_COLOURWRITE, 1, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_TEXTUREWRAP, 12, 0);
}

void CRefPointFlyingReticule::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const CGameMode_World* current = g_globalData.m_pxCurrentWorld;
  const TECWorldSectorParameters* level = current ? current->WorldSettings() : nullptr;
  // A level in this list still gets its vertices and polling flags below; Render_Foreground tests
  // FNODE_SHOWN itself before it draws.
  if (level && hiddenInLevel(level->levelReference)) {
    ShowNode(0);
    EnableNode(0);
  }
  SetupVerts();
  drawLayers[FRENDERPASS_FOREGROUND] = 120;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND, FPOLL_UPDATE | FPOLL_FOREGROUND);
}

void CRefPointFlyingReticule::SetupVerts() {
  const float distances[3] = {fRing0, fRing1, fRing2};
  const uint8_t alphas[3] = {127, 96, 64};
  // The corners are in triangle-strip order, left pair then right pair, so four vertices make two
  // triangles that share a diagonal.
  const float corners[4][4] = {{-kHalfSide, -kHalfSide, 0.0f, 0.0f},
                               {-kHalfSide, kHalfSide, 0.0f, 1.0f},
                               {kHalfSide, -kHalfSide, 1.0f, 0.0f},
                               {kHalfSide, kHalfSide, 1.0f, 1.0f}};
  for (int q = 0; q < 3; ++q) {
    for (int k = 0; k < 4; ++k) {
      _TBPrimVertex& v = verts[4 * q + k];
      v.x = corners[k][0], v.y = corners[k][1], v.z = distances[q];
      v.nx = 0.0f, v.ny = 0.0f, v.nz = -1.0f;
      v.r = v.g = v.b = 127, v.a = alphas[q];
      v.u = corners[k][2], v.v = corners[k][3];
    }
  }
}

void CRefPointFlyingReticule::Update() {
  const CPropMainCharacter* player = mainCharacter();
  if (!player) return;
  const CFTransform* from = player->currentTransform;
  // The next placement too, so that the frame's commit keeps what was taken.
  for (CFTransform* to : {currentTransform, nextTransform}) {
    // The same transform may not be both source and target, as memcpy forbids overlap.
    if (!from || !to || to == from) continue;
    std::memcpy(to->position, from->position, sizeof to->position);
    std::memcpy(to->rotation, from->rotation, sizeof to->rotation);
    to->flags |= FTRANSFORM_CHANGED;
  }
  CFWorldNodeRefPoint::Update();
}

void CRefPointFlyingReticule::Render_Foreground(TFRoomViewInfo*) {
  const CPropMainCharacter* player = mainCharacter();
  if (!player || !currentTransform || !(nodeFlags & FNODE_SHOWN)) return;
  const CFWorldNode* camera = player->splineTravelCamera;
  const TECRefPointFlyingReticuleParameters* s = fFlyingReticuleSettings(entityClass);
  _TBTexture* texture = s ? fEffectTexture(s->texture) : nullptr;
  if (!camera || !camera->currentTransform || !texture) return;
  float m[4][4] = {};
  bmVanillaQuatToMatrix33(m, camera->currentTransform->rotation);
  m[0][3] = m[1][3] = m[2][3] = 0.0f;
  // The translation sits in row 3, so with no rotation and the node at (10, 20, 30) the nearest
  // square's corner (-100, -100, 500) lands at (-90, -80, 530).
  m[3][0] = currentTransform->position[0], m[3][1] = currentTransform->position[1];
  m[3][2] = currentTransform->position[2], m[3][3] = 1.0f;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock_FlyingReticule);
  bdSetObjectMatrix(m);
  bdSetTexture(0, texture);
  // The nearest square goes first; with depth writes off it does not hide the two behind it.
  for (int q = 0; q < 3; ++q) bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, verts + 4 * q, 4);
}

CFWorldNode* NodeFactory_CRefPointFlyingReticule() { return bkNew(kObjectTag) CRefPointFlyingReticule(); }
