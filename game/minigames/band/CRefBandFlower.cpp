/*
 * Draws a textured square that turns a little on each update. RegisterResourceClients obtains the
 * texture, PostLoadFixup reads the settings, builds the four vertices and asks for polling, Update
 * advances the angle, and Render_Foreground combines that angle with the node's transform. The
 * vertices never change after fix-up; only the matrix does. One render state block is shared by
 * all flowers, and each constructor fills it with the same values.
 */
#include "game/minigames/band/CRefBandFlower.h"

#include <cmath>

#include "display/texture.h"
#include "display/view.h"
#include "framework/CFTextureResource.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "game/minigames/band/BandNodes.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "world/CFMode_World.h"

TBRenderStateBlock CRefBandFlower::ms_xRenderStateBlock{};

namespace {
constexpr float kSizeUnit = 60.0f;
constexpr float kSpinUnit = 0.02f;
}  // namespace

CRefBandFlower::CRefBandFlower() {
  TBRenderStateBlock& b = ms_xRenderStateBlock;
  bdInitRenderStateBlock(&b);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_BLENDING, 1, 0);
  // Depth is compared but not written: nearer geometry can hide the flower, while the blended
  // square leaves nothing in the depth buffer to hide what is drawn after it.
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_COLOURWRITE, 1, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_TEXTUREWRAP, 12, 0);
}

CRefBandFlower::~CRefBandFlower() {
  if (CGameMode_FennBand* band = band::mode()) band->Forget(this);
}

void CRefBandFlower::RegisterResourceClients(CFMode_World* world, unsigned int globalLocation,
                                             unsigned int sectorLocation) {
  CFWorldNodeRefPoint::RegisterResourceClients(world, globalLocation, sectorLocation);
  const TECFennBandFlowerParameters* s = fFennBandFlowerSettings(entityClass);
  // A node without settings gets the same picture as kind 0.
  const char* picture = s && s->kind ? "song_stage_flower_t" : "song_stage_flower2_t";
  // If the allocation fails the texture pointer stays null, and Render_Foreground then draws
  // nothing.
  auto* made = GAME_NEW CFTextureResource(0u, bkStringLwrCRC(picture, 0));
  m_pxTexture = made ? static_cast<CFTextureResource*>(
                           fRegisterResourceClientEx(made, world, globalLocation, sectorLocation, FDEPLOY_ANY, 1))
                     : nullptr;
}

void CRefBandFlower::UnregisterResourceClients() {
  if (m_pxTexture) m_pxTexture->Release();
  // Cleared after the release so that neither a later draw nor a second unregister uses the
  // released resource.
  m_pxTexture = nullptr;
  CFWorldNodeRefPoint::UnregisterResourceClients();
}

void CRefBandFlower::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // Without settings the member defaults of 60 units and 0.02 radians stay in force.
  if (const TECFennBandFlowerParameters* s = fFennBandFlowerSettings(entityClass)) {
    m_fSize = s->size * kSizeUnit;
    m_fSpin = s->spin * kSpinUnit * (s->direction ? 1.0f : -1.0f);
  }
  const float h = m_fSize * 0.5f;
  // Each row is x, y, u, v, ordered for a triangle strip: corners 0, 1, 2 and 1, 2, 3 form two
  // triangles sharing a diagonal. V is 1 at the lower edge and 0 at the upper one. With a size of
  // 60, h is 30 and the square is centred on the node.
  const float corners[4][4] = {{-h, -h, 0.0f, 1.0f}, {-h, h, 0.0f, 0.0f}, {h, -h, 1.0f, 1.0f}, {h, h, 1.0f, 0.0f}};
  for (int k = 0; k < 4; ++k) {
    _TBPrimVertex& v = m_axVerts[k];
    v.x = corners[k][0], v.y = corners[k][1], v.z = 0.0f;
    v.nx = 0.0f, v.ny = 0.0f, v.nz = -1.0f;
    v.r = v.g = v.b = v.a = 127;
    v.u = corners[k][2], v.v = corners[k][3];
  }
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND, FPOLL_UPDATE | FPOLL_FOREGROUND);
}

void CRefBandFlower::Update() {
  // Kept within a turn, so that a long show loses no precision.
  m_fAngle = std::fmod(m_fAngle + m_fSpin, 6.2831853f);
  CFWorldNodeRefPoint::Update();
}

void CRefBandFlower::Render_Foreground(TFRoomViewInfo*) {
  _TBTexture* texture = m_pxTexture ? m_pxTexture->texture : nullptr;
  if (!currentTransform || !(nodeFlags & FNODE_SHOWN) || !texture) return;
  // The spin is combined with the node's rotation in local arrays, so the node's own transform is
  // left unchanged and the angle is not added twice.
  float spin[4], turned[4];
  bmVanillaQuatZRotation(spin, m_fAngle);
  bmVanillaQuatMultiply(turned, currentTransform->rotation, spin);
  float m[4][4] = {};
  bmVanillaQuatToMatrix33(m, turned);
  // The position goes in the fourth row and the fourth column is 0, 0, 0, 1, so the matrix must be
  // filled in this layout.
  m[0][3] = m[1][3] = m[2][3] = 0.0f;
  for (int k = 0; k < 3; ++k) m[3][k] = currentTransform->position[k];
  m[3][3] = 1.0f;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  bdSetObjectMatrix(m);
  bdSetTexture(0, texture);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, m_axVerts, 4);
}

CFWorldNode* NodeFactory_CRefBandFlower() { return gNodeFactory<CRefBandFlower>(); }
