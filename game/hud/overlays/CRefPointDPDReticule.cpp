/*
 * Moves a pointer-driven reticule over the screen and draws it in one of several forms. Update
 * eases position and colour, reads the pointer, then builds the matrices for the stretched ring
 * and the direction arrow; Render_Foreground picks one form from the flags and draws with those
 * results. The flags word links the two halves and is also changed from outside through the hooks
 * installed at the end. Vertices are built once a ring texture exists and are then patched in
 * place, so the forms share and overwrite the same ring vertices.
 */
#include "game/hud/overlays/CRefPointDPDReticule.h"

#include <cmath>

#include "display/gcDisplay.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/SectorSettings.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/overlays/CECReticuleClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr float kPi = 3.14159265358979f;
constexpr float kPointerScale = 300.0f;  // normalised pointer units to screen units
constexpr int32_t kDimmedAlpha = 48;
constexpr float kLostAlphaRate = 128.0f;
constexpr float kArrowDistance = 32.0f;
constexpr float kPlayerRaise = 32.0f;
constexpr float fMinDistance = 56.0f;
constexpr float fMaxScale = 2.0f;
constexpr float fSillyValue = 0.35f;
constexpr float kMaxStretch = 1.75f;
constexpr float kMaxSquidgeOfHeight = 0.45f;
constexpr int kNoLevelGroupReticule = 7;
constexpr int32_t kNoReticuleLevel = 11;
char kVertexLabel[] = "3D Verts";

// Gives null unless the first player's prop is a main character, so each caller has to handle
// having no player.
CPropMainCharacter* mainCharacter() {
  CPropBase* prop = gPropBaseOf(g_globalData.m_apxPlayers[0]);
  return prop && prop->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(prop) : nullptr;
}

/// A value moved toward its target by step without passing it; the float result truncated toward zero.
int32_t approach(int32_t current, int32_t target, float step) {
  if (current == target) return current;
  // With a step of 2.5, 100 goes to 102 on the way up but to 97 on the way down, because the
  // fraction is dropped in both directions.
  if (current < target) {
    const float next = float(current) + step;
    return next >= float(target) ? target : int32_t(next);
  }
  const float next = float(current) - step;
  return next <= float(target) ? target : int32_t(next);
}

int32_t clampChannel(int32_t v) { return v < 0 ? 0 : v > 127 ? 127 : v; }

void setVertex(_TBPrimVertex& v, float x, float y, float u, float t) {
  v.x = x, v.y = y, v.z = 0.0f;
  v.nx = 0.0f, v.ny = 0.0f, v.nz = 1.0f;
  v.u = u, v.v = t;
}
void setColour(_TBPrimVertex& v, const int32_t* c, int32_t alpha) {
  v.r = uint8_t(c[0]), v.g = uint8_t(c[1]), v.b = uint8_t(c[2]), v.a = uint8_t(alpha);
}

/// The angle, clockwise from straight up, of the direction of (x, y); 0 for a zero vector.
float clockwiseAngle(float x, float y) {
  const float v[4] = {x, y, 0.0f, 0.0f};
  float n[4] = {};
  if (bmVanillaVectorNorm(n, v) == 0.0f) return 0.0f;
  const float up = n[1];
  // Rounding can leave the normalised component slightly outside -1 to 1, where acos has no
  // result, so both ends are handled by hand.
  float theta = up > 1.0f ? 0.0f : up < -1.0f ? kPi : std::acos(up);
  // The arc cosine covers only the right half of the circle; the left half is mirrored. For (-1,
  // 0) it gives pi/2, which becomes 3pi/2.
  if (n[0] < 0.0f) theta = 2.0f * kPi - theta;
  return theta;
}

/// m := rows that turn +y onto (sin theta, cos theta), scaled by (sx, sy) before (scaleFirst) or after the turn,
/// with the translation (tx, ty, 0, tw).
void turnAndScale(float m[4][4], float theta, float sx, float sy, bool scaleFirst, float tx, float ty, float tw) {
  const float c = std::cos(theta), s = std::sin(theta);
  // The turn alone has rows (c, -s) and (s, c): a scale before it scales its rows, a scale after it its columns.
  m[0][0] = c * sx, m[0][1] = -s * (scaleFirst ? sx : sy);
  // Points are row vectors here. For a quarter turn with sx 1 and sy 2, the point (0, 1) lands on
  // (2, 0) when scaled first, but on (1, 0) when scaled after the turn.
  m[1][0] = s * (scaleFirst ? sy : sx), m[1][1] = c * sy;
  m[0][2] = m[0][3] = m[1][2] = m[1][3] = 0.0f;
  m[2][0] = m[2][1] = m[2][3] = 0.0f, m[2][2] = 1.0f;
  m[3][0] = tx, m[3][1] = ty, m[3][2] = 0.0f, m[3][3] = tw;
}
}  // namespace

CRefPointDPDReticule::CRefPointDPDReticule() {
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
  bdInitRenderStateBlock(&spriteStates);
  bdSetRenderStateBlockState(&spriteStates, BDRENDERSTATE_BLENDING, 1, 0);
  // The reticule blends over the scene and leaves the depth buffer unwritten; the ring block below
  // does the same.
  bdSetRenderStateBlockState(&spriteStates, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdInitRenderStateBlock(&ringStates);
  bdSetRenderStateBlockState(&ringStates, BDRENDERSTATE_ORTHOOBJECTMATRIX, 1, 0);
  bdSetRenderStateBlockState(&ringStates, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ringStates, BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderStateBlockState(&ringStates, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderStateBlockState(&ringStates, BDRENDERSTATE_TEXTUREWRAP, 12, 0);
  // The newest reticule takes over the global pointer.
  g_globalData.m_pxDPDReticule = this;
}

CRefPointDPDReticule::~CRefPointDPDReticule() {
  // Another reticule may have registered since, and its pointer must survive this one's
  // destruction.
  if (g_globalData.m_pxDPDReticule == this) g_globalData.m_pxDPDReticule = nullptr;
}

const TECRefPointDPDReticuleParameters* CRefPointDPDReticule::Settings() const {
  return fDPDReticuleSettings(entityClass);
}

int CRefPointDPDReticule::LookChannelHeld() {
  const CPropMainCharacter* player = mainCharacter();
  const CFController* c = player ? player->controller : nullptr;
  // The channel count is checked before the channel is fetched, so a controller with too few
  // channels counts as not held.
  if (!c || c->channelCount <= DPDRETICULE_LOOK_CHANNEL) return 0;
  const _TBIInputChannel* look = c->Channel(DPDRETICULE_LOOK_CHANNEL);
  return look && look->value != 0 ? 1 : 0;
}

void CRefPointDPDReticule::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  // The setup below runs once, on the last pass, after the base has done its own work for that
  // pass.
  if (pass != fLastFixupPassNumber) return;
  drawLayers[FRENDERPASS_FOREGROUND] = 120;
  scale = baseScale = 0.4f;
  flags |= DPDRETICULE_DIRECTIONINDICATION | DPDRETICULE_FOLLOWPOINTER;
  const CGameMode_World* current = g_globalData.m_pxCurrentWorld;
  if (!current) return;
  const TECWorldSectorParameters* level = current->WorldSettings();
  // In these two cases the reticule is both hidden and disabled. The level settings may be null,
  // so they are tested before use.
  if (g_globalData.m_eMajorLevel == kNoLevelGroupReticule || (level && level->levelReference == kNoReticuleLevel)) {
    ShowNode(0);
    EnableNode(0);
  }
}

// Both Update and Render_Foreground call this first, so neither relies on texture pointers kept
// from an earlier frame. Without settings both textures become null.
void CRefPointDPDReticule::refreshTextures() {
  const TECRefPointDPDReticuleParameters* s = Settings();
  ringTexture = s ? fEffectTexture(s->ring) : nullptr;
  indicatorTexture = s ? fEffectTexture(s->indicator) : nullptr;
}

void CRefPointDPDReticule::Update() {
  const float dt = CFSystem::deltaTSeconds;
  const TECRefPointDPDReticuleParameters* s = Settings();
  refreshTextures();
  // This moves toward the target stored by the previous Update, since UpdateSelf runs further
  // down. The fraction depends on the frame time: a rate of 10 over a 60th of a second covers a
  // sixth of the gap.
  if (s && s->smoothing) bmVanillaVectorLerp(position, position, targetPosition, s->smoothingRate * dt);
  // SetupLifeRingVerts sets the flag only when it has a ring texture, so this is tried again each
  // frame until one is there.
  if (!(flags & DPDRETICULE_VERTSSETUP)) SetupLifeRingVerts(0);
  UpdateColours();
  // Starting from baseScale each frame keeps the pulse from adding up.
  scale = baseScale;
  // pulseTime counts down, and half a sine wave shapes the extra scale. With a duration of 0.4
  // seconds it peaks when 0.2 are left and is back at nothing when the time runs out.
  if (pulseTime != 0.0f) {
    // A pulse of no length adds nothing and only runs out.
    if (pulseDuration > 0.0f) scale = baseScale + GAME_RETICULE_SCALE_PULSE_MAX_SCALE * std::sin(kPi * pulseTime / pulseDuration);
    pulseTime -= dt;
    if (pulseTime < 0.0f) pulseTime = 0.0f;
  }
  // The pointer is read before the ring and the arrow are worked out, because both are built from
  // position.
  if (flags & DPDRETICULE_FOLLOWPOINTER) UpdateSelf();
  if (flags & DPDRETICULE_SQUIDGY) UpdateSquidgyLifeRing();
  UpdateDirectionIndication();
  const float r = g_globalData.m_boWideScreen ? 16.0f / 9.0f : 4.0f / 3.0f;
  // For 16:9 this gives 0.125, so x is scaled by 0.875 and y by 1.125; for 4:3 it gives 0 and both
  // factors stay 1.
  const float d = 0.5f * (1.0f - (4.0f / 3.0f) / r);
  aspect[0] = 1.0f - d;
  aspect[1] = 1.0f + d;
  CFWorldNodeRefPoint::Update();
}

// Limits the point in place, each axis by itself, and tells whether either axis had to be moved.
bool CRefPointDPDReticule::KeepOnScreen(float* xy) const {
  bool clamped = false;
  auto clamp = [&](float& v, int lo, int hi) {
    if (v < float(lo)) v = float(lo), clamped = true;
    if (v > float(hi)) v = float(hi), clamped = true;
  };
  clamp(xy[0], GAME_RETICULE_MIN_X, GAME_RETICULE_MAX_X);
  clamp(xy[1], GAME_RETICULE_MIN_Y, GAME_RETICULE_MAX_Y);
  return clamped;
}

void CRefPointDPDReticule::UpdateColours() {
  const float dt = CFSystem::deltaTSeconds;
  colour[3] = approach(colour[3], targetAlpha, alphaRate * dt);
  for (int k = 0; k < 3; ++k) colour[k] = approach(colour[k], targetColour[k], colourRate * dt);
  // Targets and alpha can be set through the hooks without a range check. Clamping here keeps the
  // values within 0 to 127 before they are narrowed to bytes for the vertices.
  for (int32_t& c : colour) c = clampChannel(c);
}

void CRefPointDPDReticule::UpdateSelf() {
  const CPropMainCharacter* player = mainCharacter();
  if (!player) return;
  // A player without a controller gets -1, which fails the range test below and leaves the
  // validity at 0, the same as a lost pointer.
  const int index = player->controller ? player->controller->pad : -1;
  int validity = 0;
  float x = 0.0f, y = 0.0f;
  if (index >= 0 && index < 4) {
    const CRevolutionController& remote = CRevolutionController::ms_Controllers[index];
    // The stored validity counts only if the pointer was read; otherwise the old sample is
    // ignored.
    validity = remote.pointerRead ? remote.pointer.valid : 0;
    x = remote.pointer.posX, y = remote.pointer.posY;
  }
  const bool suspended = (flags & DPDRETICULE_SUSPENDED) != 0;
  const bool held = LookChannelHeld() != 0;
  if (validity > 1) {
    // The pointer's y axis runs opposite to the screen's, hence the sign: (0.2, 0.1) becomes (60,
    // -30) before the limits are applied.
    float p[2] = {kPointerScale * x, -kPointerScale * y};
    KeepOnScreen(p);
    const TECRefPointDPDReticuleParameters* s = Settings();
    // With smoothing the sample becomes a target that Update eases toward; without it the reticule
    // jumps there at once.
    float* to = s && s->smoothing ? targetPosition : position;
    to[0] = p[0], to[1] = p[1], to[2] = 0.0f, to[3] = 1.0f;
    flags |= DPDRETICULE_LIFERING | DPDRETICULE_POINTERACTIVE;
    // A suspended reticule still follows the pointer, but its visibility, colour and alpha are
    // left to whoever suspended it.
    if (suspended) return;
    ShowNode(1);
    for (int32_t& c : targetColour) c = 127;
    // Dimming is eased through targetAlpha, while the full alpha is also written straight to
    // colour, so the reticule brightens at once when the look channel is held or the squidgy form
    // is on.
    if (!(flags & DPDRETICULE_SQUIDGY) && !held) {
      targetAlpha = kDimmedAlpha;
    } else {
      targetAlpha = 127;
      colour[3] = 127;
    }
  } else if (validity == 1) {
    // At this validity the position is not updated: the reticule stays where it was and dims.
    if (suspended) return;
    ShowNode(1);
    for (int32_t& c : targetColour) c = 127;
    targetAlpha = kDimmedAlpha;
    if (!held) flags &= ~DPDRETICULE_POINTERACTIVE;
  } else {
    // While the look channel is held a lost pointer changes nothing, so the reticule remains
    // usable at its last place. Otherwise it fades out at 128 per second, which takes about a
    // second from full alpha.
    if (suspended || held) return;
    flags &= ~DPDRETICULE_POINTERACTIVE;
    alphaRate = kLostAlphaRate;
    targetAlpha = 0;
  }
}

void CRefPointDPDReticule::UpdateDirectionIndication() {
  if (!(flags & DPDRETICULE_DIRECTIONINDICATION)) return;
  const float x = position[0], y = position[1];
  // With the hold flag the direction bits stay as they are, and only the arrow's matrix is brought
  // up to date.
  if (!(flags & DPDRETICULE_HOLDDIRECTION)) {
    flags &= ~DPDRETICULE_DIRECTIONS;
    constexpr float D = float(GAME_RETICULE_DEADZONE), Z = float(GAME_RETICULE_ZONEBORDERS);
    // Leaving early keeps an old arrowMatrix, but the direction bits were just cleared, so
    // RenderIndicator does not draw with it.
    if (std::fabs(x) < D && std::fabs(y) < D) return;
    // When there is a main character, directions are given only while its look channel is held;
    // without one they depend on position alone.
    if (mainCharacter() && !LookChannelHeld()) return;
    // Corners are tested first and need both axes past the zone border. A sideways direction needs
    // y inside the border, and what remains is decided by y alone.
    if (x > Z && y > Z)
      flags |= DPDRETICULE_UP | DPDRETICULE_RIGHT;
    else if (x < -Z && y > Z)
      flags |= DPDRETICULE_UP | DPDRETICULE_LEFT;
    else if (x > Z && y < -Z)
      flags |= DPDRETICULE_DOWN | DPDRETICULE_RIGHT;
    else if (x < -Z && y < -Z)
      flags |= DPDRETICULE_DOWN | DPDRETICULE_LEFT;
    else if (x > D && y > -Z && y < Z)
      flags |= DPDRETICULE_RIGHT;
    else if (x < -D && y > -Z && y < Z)
      flags |= DPDRETICULE_LEFT;
    else if (y < -D)
      flags |= DPDRETICULE_DOWN;
    else if (y > D)
      flags |= DPDRETICULE_UP;
  }
  const float theta = clockwiseAngle(x, y);
  // The arrow sits 32 units beyond the reticule, pointing away from the screen centre: at (0, 100)
  // the angle is 0 and the arrow is centred on (0, 132).
  const float ox = kArrowDistance * std::sin(theta), oy = kArrowDistance * std::cos(theta);
  // The scale comes after the turn so that the aspect correction stays on the screen's axes
  // whatever the arrow's angle.
  turnAndScale(arrowMatrix, theta, scale * aspect[0], scale * aspect[1], false, x + ox, y + oy, 1.0f);
}

void CRefPointDPDReticule::UpdateSquidgyLifeRing() {
  const CPropMainCharacter* player = mainCharacter();
  if (!player || !player->currentTransform) return;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  // The player's position goes in without an object transform, so the object matrix has to be
  // identity before the projection.
  bdSetIdentityObjectMatrix();
  const float* at = player->currentTransform->position;
  const float in[4] = {at[0], at[1], at[2], 1.0f};
  float out[4] = {};
  bdProjectVertices(out, in, 1);
  // The vector runs from a point 32 units above the player's projected position to the reticule.
  const float dx = position[0] - out[0], dy = position[1] - (out[1] + kPlayerRaise);
  const float length = std::sqrt(dx * dx + dy * dy);
  // The fallback width keeps the division below defined when the display reports no width.
  const float width = bDisplayInfo.width > 0 ? float(bDisplayInfo.width) : 640.0f;
  // For a length of 216 and a width of 640 this is 1 + 2 * 160 / 640 = 1.5. Up to 56 units there
  // is no stretch.
  float s = length < fMinDistance ? 1.0f : 1.0f + fMaxScale * (length - fMinDistance) / width;
  // On the player's point itself there is no direction: no turn and no stretch.
  const float theta = length > 0.0f ? clockwiseAngle(dx, dy) : 0.0f;
  if (!(length > 0.0f)) s = 1.0f;
  const float stretch = s < 1.0f ? 1.0f : s > kMaxStretch ? kMaxStretch : s;
  // The ring gets narrower as it gets longer: a stretch of 1.5 gives a squash of 0.825, so it is
  // scaled by 0.825 across and about 1.24 along, before scale and aspect.
  const float squash = 1.0f - fSillyValue * (stretch - 1.0f);
  // Scaling before the turn stretches the ring along its own y axis, which the turn then lays
  // along the line from the player.
  turnAndScale(squidgyMatrix, theta, scale * squash * aspect[0], scale * stretch * squash * aspect[1], true,
               position[0], position[1], position[3]);
  // The texture is turned by the same angle about the origin and then moved by a half, which works
  // only with the centred coordinates that SetSquidgy sets up.
  turnAndScale(squidgyTextureMatrix, theta, 1.0f, 1.0f, true, 0.5f, 0.5f, 1.0f);
  const float w = ringTexture ? float(ringTexture->width) : 0.0f;
  const float most = ringTexture ? kMaxSquidgeOfHeight * float(ringTexture->height) : 0.0f;
  // This is how far the ring's centre vertex is pushed along y. A stretch of 1.5 on a texture 128
  // wide gives 22.4, and the result is kept between 0 and 45 percent of the height.
  squidge = fSillyValue * (stretch - 1.0f) * w;
  if (squidge > most) squidge = most;
  if (squidge < 0.0f) squidge = 0.0f;
}

void CRefPointDPDReticule::SetupLifeRingVerts(int centredUVs) {
  if (!ringTexture) return;
  const float h = float(ringTexture->width) / 2.0f;
  // The fan starts at the centre and repeats its first corner at the end to close the square. A
  // separate centre vertex is what lets the squidgy form bend the ring.
  const float corners[6][2] = {{0.0f, 0.0f}, {h, h}, {h, -h}, {-h, -h}, {-h, h}, {h, h}};
  for (int i = 0; i < 6; ++i) {
    setVertex(ringVerts[i], corners[i][0], corners[i][1], 0.0f, 0.0f);
    setColour(ringVerts[i], colour, colour[3]);
  }
  // The vertices were just written with zero coordinates, so this has to follow the loop.
  ResetUVs(centredUVs);
  const float a = h / 2.0f;
  setVertex(arrowVerts[0], -a, -a, 0.0f, 1.0f);
  setVertex(arrowVerts[1], -a, a, 0.0f, 0.0f);
  setVertex(arrowVerts[2], a, -a, 1.0f, 1.0f);
  setVertex(arrowVerts[3], a, a, 1.0f, 0.0f);
  for (_TBPrimVertex& v : arrowVerts) setColour(v, colour, colour[3]);
  // Set only here, after the early return, so it also shows that a ring texture was available.
  flags |= DPDRETICULE_VERTSSETUP;
}

// The centred set runs from -0.5 to 0.5 for use with a texture matrix that adds the half back; the
// other set covers the texture directly.
void CRefPointDPDReticule::ResetUVs(int centred) {
  static const float whole[6][2] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  static const float middle[6][2] = {{0.0f, 0.0f},   {0.5f, 0.5f},  {0.5f, -0.5f},
                                     {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  const float(*uv)[2] = centred ? middle : whole;
  for (int i = 0; i < 6; ++i) ringVerts[i].u = uv[i][0], ringVerts[i].v = uv[i][1];
}

void CRefPointDPDReticule::SetVariantColor(eVariantLifeRingColour kind, int enable) {
  if (enable) {
    if (flags & DPDRETICULE_VARIANT) {
      squidge = 0.0f;
      SetupLifeRingVerts(1);
      scale = baseScale = 0.4f;
    }
    // Each kind shows one quarter of the texture. VARIANTLIFERING_3 has U 0.5 and V -0.5, so its
    // centre is at (0.75, 0.25).
    const float U = (kind == VARIANTLIFERING_1 || kind == VARIANTLIFERING_3) ? 0.5f : 0.0f;
    const float V = (kind == VARIANTLIFERING_2 || kind == VARIANTLIFERING_3) ? -0.5f : 0.0f;
    const float uv[6][2] = {{0.25f + U, 0.75f + V}, {0.5f + U, 1.0f + V}, {0.5f + U, 0.5f + V},
                            {U, 0.5f + V},          {U, 1.0f + V},        {0.5f + U, 1.0f + V}};
    // These go in after any rebuild above, which would otherwise replace them with whole-texture
    // coordinates.
    for (int i = 0; i < 6; ++i) ringVerts[i].u = uv[i][0], ringVerts[i].v = uv[i][1];
  }
  flags = (enable & 1) ? flags | DPDRETICULE_VARIANT : flags & ~DPDRETICULE_VARIANT;
  variantColour = kind;
}

void CRefPointDPDReticule::SetSquidgy(int on) {
  if (!on) {
    flags &= ~DPDRETICULE_SQUIDGY;
    return;
  }
  flags |= DPDRETICULE_SQUIDGY;
  // Rebuilding puts the centre vertex back in the middle and loads the centred coordinates needed
  // by the turning texture matrix.
  SetupLifeRingVerts(1);
  scale = baseScale = 0.4f;
}

void CRefPointDPDReticule::ringMatrix(float m[4][4]) const {
  turnAndScale(m, 0.0f, scale * aspect[0], scale * aspect[1], true, position[0], position[1], 1.0f);
}

void CRefPointDPDReticule::Render_Foreground(TFRoomViewInfo*) {
  if (!(nodeFlags & FNODE_SHOWN)) return;
  refreshTextures();
  if (!ringTexture || !indicatorTexture) return;
  // The order decides when several flags are set: squidgy wins over variant, and variant over the
  // regular ring. The flat sprite is drawn only when none of them is set.
  if (flags & DPDRETICULE_SQUIDGY) {
    RenderSquidgyLifeRing();
    return;
  }
  if (flags & DPDRETICULE_VARIANT) {
    RenderVariantLifeRing();
    return;
  }
  bdSetRenderStateBlock(&spriteStates);
  if (flags & DPDRETICULE_LIFERING) {
    RenderRegularLifeRing();
    return;
  }
  // The vertex buffer comes from the band mode when there is one, otherwise from the current
  // world.
  CFMode_World* buffers = g_globalData.m_pxBandMode ? static_cast<CFMode_World*>(g_globalData.m_pxBandMode)
                                                     : static_cast<CFMode_World*>(g_globalData.m_pxCurrentWorld);
  if (!buffers) return;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, ringTexture);
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(buffers->Lock3DVertexBuffer(&available, 4));
  if (!out || available < 4) {
    // A buffer that was locked must be released even if it is too small, so it is drawn with 0
    // vertices.
    if (out) buffers->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_QUADLIST, kVertexLabel);
    return;
  }
  UtilPlotFlatSprite3D(position, float(ringTexture->width) * scale, float(ringTexture->height) * scale, 0.0f, 0, 0,
                       colour[0], colour[1], colour[2], colour[3], out);
  buffers->UnlockAndDraw3DVertexBuffer(4, BDPRIMTYPE_QUADLIST, kVertexLabel);
}

void CRefPointDPDReticule::RenderRegularLifeRing() {
  // A variant may have left quarter-texture coordinates in the shared vertices, so the whole set
  // is restored before each draw.
  ResetUVs(0);
  RenderVariantLifeRing();
  RenderIndicator();
}

void CRefPointDPDReticule::RenderVariantLifeRing() {
  // Only the alpha is refreshed per draw; red, green and blue stay as the last SetupLifeRingVerts
  // wrote them.
  for (_TBPrimVertex& v : ringVerts) v.a = uint8_t(colour[3]);
  bdSetRenderStateBlock(&ringStates);
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  float m[4][4];
  ringMatrix(m);
  bdSetObjectMatrix(m);
  bdSetTexture(0, ringTexture);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLEFAN, ringVerts, 6);
}

void CRefPointDPDReticule::RenderSquidgyLifeRing() {
  const CPropMainCharacter* player = mainCharacter();
  // This form is tied to the player, so it vanishes when the player is absent or hidden.
  if (!player || !(player->nodeFlags & FNODE_SHOWN)) return;
  // Moving only the centre vertex bends the texture inside the square while the outline stays put.
  // Its texture coordinate is unchanged.
  ringVerts[0].x = 0.0f, ringVerts[0].y = squidge, ringVerts[0].z = 0.0f;
  for (_TBPrimVertex& v : ringVerts) v.a = uint8_t(colour[3]);
  bdSetRenderStateBlock(&ringStates);
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  bdSetObjectMatrix(squidgyMatrix);
  bdEnableTextureMatrix(0, BTEXGEN_TEXCOORD);
  bdSetTextureMatrix(0, squidgyTextureMatrix, nullptr);
  bdSetTexture(0, ringTexture);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLEFAN, ringVerts, 6);
  // Turned off again so that later draws do not have their coordinates turned as well.
  bdDisableTextureMatrix(0);
}

void CRefPointDPDReticule::RenderIndicator() {
  // The ring texture is not tested here although its width is used below; Render_Foreground has
  // already returned if it is null.
  if (!indicatorTexture || !(flags & DPDRETICULE_DIRECTIONINDICATION) || !(flags & DPDRETICULE_DIRECTIONS)) return;
  bdSetRenderStateBlock(&ringStates);
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  float m[4][4];
  ringMatrix(m);
  bdSetObjectMatrix(m);
  bdSetTexture(0, indicatorTexture);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  const float h = float(ringTexture->width) / 2.0f;
  struct Wedge {
    float corners[2][2];
    float uv[3][2];
  };
  // Each wedge runs from the centre to one edge of the ring square and reads its own quarter of
  // the indicator texture. The up wedge uses the quarter centred on (0.25, 0.75).
  static const Wedge up{{{-1, 1}, {1, 1}}, {{0.25f, 0.75f}, {0.0f, 1.0f}, {0.5f, 1.0f}}};
  static const Wedge down{{{1, -1}, {-1, -1}}, {{0.75f, 0.25f}, {1.0f, 0.0f}, {0.5f, 0.0f}}};
  static const Wedge right{{{1, 1}, {1, -1}}, {{0.75f, 0.75f}, {1.0f, 1.0f}, {1.0f, 0.5f}}};
  static const Wedge left{{{-1, -1}, {-1, 1}}, {{0.25f, 0.25f}, {0.0f, 0.0f}, {0.0f, 0.5f}}};
  // The wedges take their colour from the ring's vertices, so the two match.
  const int32_t rgb[3] = {ringVerts[0].r, ringVerts[0].g, ringVerts[0].b};
  auto draw = [&](const Wedge& w) {
    setVertex(indicatorVerts[0], 0.0f, 0.0f, w.uv[0][0], w.uv[0][1]);
    for (int k = 0; k < 2; ++k)
      setVertex(indicatorVerts[1 + k], w.corners[k][0] * h, w.corners[k][1] * h, w.uv[1 + k][0], w.uv[1 + k][1]);
    for (_TBPrimVertex& v : indicatorVerts) setColour(v, rgb, colour[3]);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLELIST, indicatorVerts, 3);
  };
  // A diagonal draws two wedges, one from each pair, such as up and right.
  if (flags & (DPDRETICULE_UP | DPDRETICULE_DOWN)) draw((flags & DPDRETICULE_UP) ? up : down);
  if (flags & (DPDRETICULE_RIGHT | DPDRETICULE_LEFT)) draw((flags & DPDRETICULE_RIGHT) ? right : left);
  const TECRefPointDPDReticuleParameters* s = Settings();
  _TBTexture* arrow = s ? fEffectTexture(s->arrow) : nullptr;
  if (!arrow || (flags & DPDRETICULE_HOLDDIRECTION)) return;
  for (_TBPrimVertex& v : arrowVerts) v.a = uint8_t(colour[3]);
  // The wedges were drawn with blend mode 1, and the arrow needs the ring's mode 0 back.
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetObjectMatrix(arrowMatrix);
  bdSetTexture(0, arrow);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, arrowVerts, 4);
}

CFWorldNode* NodeFactory_CRefPointDPDReticule() { return bkNew(kObjectTag) CRefPointDPDReticule(); }

void fInstallReticuleHooks() {
  // The other hooks cast the node without checking it, so callers must pass only nodes for which
  // this one gives 1.
  g_reticuleHooks.isReticule = [](CFWorldNode* node) {
    return node && node->type == FNODETYPE_REFERENCEPOINT &&
                   node->classNameCrc == fRefPointDPDReticuleDescriptor.nodeClassCrc
               ? 1
               : 0;
  };
  g_reticuleHooks.displayFlags = [](CFWorldNode* r) { return static_cast<CRefPointDPDReticule*>(r)->flags; };
  g_reticuleHooks.changeDisplayFlags = [](CFWorldNode* r, uint32_t set, uint32_t clear) {
    auto* reticule = static_cast<CRefPointDPDReticule*>(r);
    // Clearing comes last, so a bit present in both masks ends up cleared.
    reticule->flags = (reticule->flags | set) & ~clear;
  };
  g_reticuleHooks.setDisplayValues = [](CFWorldNode* r, float alpha, float rate) {
    auto* reticule = static_cast<CRefPointDPDReticule*>(r);
    // Only the target and the rate change here; the visible alpha moves during the following
    // updates.
    reticule->targetAlpha = int32_t(alpha);
    reticule->alphaRate = rate;
  };
  g_reticuleHooks.setSquidgy = [](CFWorldNode* r, int on) { static_cast<CRefPointDPDReticule*>(r)->SetSquidgy(on); };
  g_reticuleHooks.position = [](CFWorldNode* r) -> const float* {
    // The caller gets a pointer to the live position, which changes with each update and is valid
    // only as long as the reticule exists.
    return static_cast<CRefPointDPDReticule*>(r)->position;
  };
  g_reticuleHooks.setLook = [](CFWorldNode* r, int32_t grey, int32_t targetAlpha, int32_t alpha, float scale) {
    auto* reticule = static_cast<CRefPointDPDReticule*>(r);
    for (int32_t& c : reticule->targetColour) c = grey;
    reticule->targetAlpha = targetAlpha;
    // A negative alpha or scale leaves the current value alone, while 0 is applied. The alpha
    // takes effect at once, whereas the grey is only a target that is eased toward.
    if (alpha >= 0) reticule->colour[3] = alpha;
    if (scale >= 0.0f) reticule->scale = reticule->baseScale = scale;
    reticule->ShowNode(1);
  };
}
