/*
 * Allocates a fixed pool of patches and one vertex buffer large enough for all of them on the
 * first fixup pass; after that it only moves and draws them. Patches wait on a free list until
 * SetupNewParticle puts them on the active list, which Update and Render_Foreground walk. Update
 * drifts each centre in world space and wraps it in the box's own space. Render_Foreground turns
 * each patch to the camera, finds where it falls on the screen and writes its grid as triangle
 * strips, joined so that a single draw call is enough.
 */
#include "game/effects/CHeatHazeParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/displayeffect.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/screentexture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeTrigger.h"

namespace {
float fraction() { return float(bkRandomDraw()) / 32767.0f; }
// A draw of 0 gives -1 and a draw of 32767 gives 1.
float signedFraction() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

// Row vector times matrix with the translation in row 3, so p[3] must be 1 for a point to be
// moved. The result is gathered in r first because Update passes the same array as out and p.
void transformPoint(float* out, const float* p, const float m[4][4]) {
  float r[4];
  for (int j = 0; j < 4; ++j) r[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + p[3] * m[3][j];
  std::memcpy(out, r, sizeof r);
}

// One strip's slots: two vertices for each of the columns + 1 grid lines, plus a repeated vertex
// at each end. The count is even, so each strip starts with the same winding as the one before.
constexpr uint64_t stripSlots(uint32_t columns) { return 2 * uint64_t(columns) + 4; }
}  // namespace

CHeatHazeParticleEffect::CHeatHazeParticleEffect() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND,
                  FPOLL_UPDATE | FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_EXTRA);
  drawLayers[FRENDERPASS_FOREGROUND] = 66;
}

CHeatHazeParticleEffect::~CHeatHazeParticleEffect() { freePatches(); }

// Two patches of 4 columns and 3 rows need 2 × 3 × 12 + 1 = 73 slots; the extra one closes the
// last strip.
uint64_t CHeatHazeParticleEffect::VertexCountFor(uint64_t patches, uint32_t columns, uint32_t rows) {
  return patches * std::max(rows, 1u) * stripSlots(std::max(columns, 1u)) + 1;
}

// Rises over the lower third and falls over the rest: with bottom 10 and height 6, y = 11 (t =
// 1/6) and y = 14 (t = 2/3) both give 0.5.
float CHeatHazeParticleEffect::HeightFade(float y, float bottom, float height) {
  if (height == 0.0f) return 1.0f;  // a box without height fades nothing
  const float t = (y - bottom) / height;
  return t < 1.0f / 3.0f ? 3.0f * t : 1.5f * (1.0f - t);
}

// Resets the list heads, counts and buffer pointer after freeing, so PostLoadFixup, PreShutdown
// and the destructor can each call it without freeing anything twice.
void CHeatHazeParticleEffect::freePatches() {
  for (TPARTICLE* list : {activeList, freeList})
    while (list) {
      TPARTICLE* next = list->next;
      bkHeapFree(list->uvOffsets);
      bkHeapFree(list);
      list = next;
    }
  activeList = freeList = nullptr;
  activeCount = patchCount = 0;
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
  vertexBuffer = nullptr;
  vertexCount = 0;
}

void CHeatHazeParticleEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // Drops what an earlier fixup made, so a repeat does not leak, and leaves the counts at 0 for
  // the early returns below.
  freePatches();
  const TECHeatHazeParticleEffectParameters* p = fHeatHazeParticleEffectParameters(currentParameters);
  if (!p) return;
  patchCount = p->patchCount;
  patchSize = p->patchSize;
  warpAmount = p->warp;
  for (int axis = 0; axis < 3; ++axis) {
    driftRange[2 * axis] = p->speedMin[axis];
    driftRange[2 * axis + 1] = p->speedMax[axis];
  }
  CFWorldNode* node = p->volume.node;
  // The cast holds only for box triggers. With any other node volume stays null, SetupNewParticle
  // hands out no patch and nothing is drawn.
  volume = node && node->type == FNODETYPE_TRIGGER && node->subType == FTRIGGER_BOX
               ? static_cast<CFWorldNodeTriggerBox*>(node)
               : nullptr;
  // The grid's steps divide by these.
  columns = std::max<uint32_t>(p->columns, 1);
  rows = std::max<uint32_t>(p->rows, 1);
  heightFade = (p->flags & HEATHAZE_HEIGHTFADE) ? 1 : 0;
  warpEveryFrame = (p->flags & HEATHAZE_REWARPEACHFRAME) ? 1 : 0;

  const uint64_t wanted = VertexCountFor(patchCount, columns, rows);
  // The size is checked in 64 bits before the cast to int. On failure no patches are allocated,
  // and the null buffer makes Render_Foreground return at once.
  if (wanted > HEATHAZE_MAX_VERTICES ||
      !bdVertexBufferCreate(&vertexBuffer, int(wanted), BVERTTYPE_SINGLE, 0, 1)) {
    vertexBuffer = nullptr;
    patchCount = 0;
    bkPrintf("DVNO: CHeatHazeParticleEffect::PostLoadFixup - Could not create render buffer for heathaze vertices\n");
    return;
  }
  vertexCount = int32_t(wanted);

  const float h = patchSize * 0.5f;
  // Corner 0 starts the grid, corner 2 lies at the far end of the columns and corner 1 at the far
  // end of the rows; Render_Foreground takes its steps from this order.
  const float corners[4][2] = {{-h, h}, {-h, -h}, {h, h}, {h, -h}};
  for (int k = 0; k < 4; ++k) {
    quadTemplate[k][0] = corners[k][0];
    quadTemplate[k][1] = corners[k][1];
    quadTemplate[k][2] = 0.0f;
    quadTemplate[k][3] = 1.0f;
  }
  const unsigned offsetBytes = unsigned((columns + 1) * (rows + 1) * sizeof(float[2]));
  for (uint32_t i = 0; i < patchCount; ++i) {
    auto* patch = static_cast<TPARTICLE*>(bkHeapAlloc(sizeof(TPARTICLE), "File", 0, 0x1001));
    if (!patch) {
      bkPrintf("DVNO: CHeatHazeParticleEffect::PostLoadFixup - Could not create a new particle\n");
      break;
    }
    std::memset(patch, 0, sizeof *patch);
    patch->uvOffsets = static_cast<float(*)[2]>(bkHeapAlloc(offsetBytes, "File", 0, 0x1001));
    // The patch is on no list yet, so freePatches could not reach it and it is freed here. Patches
    // made earlier stay in use as a smaller pool.
    if (!patch->uvOffsets) {
      bkHeapFree(patch);
      bkPrintf("DVNO: CHeatHazeParticleEffect::PostLoadFixup - Could not create a new particle UV array\n");
      break;
    }
    patch->next = freeList;
    if (freeList) freeList->previous = patch;
    freeList = patch;
  }
  // Also ends when there is no box or when failed allocations left fewer patches than patchCount,
  // since SetupNewParticle then returns 0.
  while (activeCount < patchCount && SetupNewParticle()) {
  }
}

void CHeatHazeParticleEffect::PreShutdown(int pass) {
  CFWorldNodeEffect::PreShutdown(pass);
  if (pass == fLastShutdownPassNumber) freePatches();
}

int CHeatHazeParticleEffect::SetupNewParticle() {
  if (!volume || !freeList) return 0;
  TPARTICLE* patch = freeList;
  freeList = patch->next;
  if (freeList) freeList->previous = nullptr;
  patch->previous = nullptr;
  patch->next = activeList;
  if (activeList) activeList->previous = patch;
  activeList = patch;
  ++activeCount;

  for (int axis = 0; axis < 3; ++axis) {
    const float low = driftRange[2 * axis], high = driftRange[2 * axis + 1];
    patch->drift[axis] = low + (high - low) * fraction();
  }
  patch->drift[3] = 1.0f;
  float offset[4];
  // Each offset runs from minus to plus the full box size about the transform's origin. In an
  // unscaled box from -5 to 5, an offset of 7 is wrapped to -3 by the next Update, drift aside.
  for (int axis = 0; axis < 3; ++axis) offset[axis] = (volume->boxMax[axis] - volume->boxMin[axis]) * signedFraction();
  offset[3] = 1.0f;
  float rotation[4][4];
  volume->currentTransform->GetMatrixNoScale(rotation);
  float centre[4];
  bmVanillaMatMultiply33Vector2(centre, rotation, offset);
  bmVanillaMatTranslate(patch->placement, centre[0] + rotation[3][0], centre[1] + rotation[3][1],
                        centre[2] + rotation[3][2]);
  // WarpInnerUVs never writes the border, so its zeros must come from here; they let the patch's
  // edge show the screen unshifted, without a visible seam.
  std::memset(patch->uvOffsets, 0, (columns + 1) * (rows + 1) * sizeof(float[2]));
  WarpInnerUVs(patch);
  return 1;
}

void CHeatHazeParticleEffect::WarpInnerUVs(TPARTICLE* patch) {
  const float cc = float(columns + 1) / 2.0f, cr = float(rows + 1) / 2.0f;
  for (uint32_t r = 1; r < rows; ++r)
    for (uint32_t c = 1; c < columns; ++c) {
      float* uv = patch->uvOffsets[r * (columns + 1) + c];
      // The cube gathers the shift toward the middle: with 4 columns cc is 2.5, so column 1 gets
      // 0.4³ = 0.064 of warpAmount and column 2 gets 0.8³ = 0.512. With a single row or column
      // there are no inner points and no ripple.
      const float fu = 1.0f - std::fabs(cc - float(c)) / cc;
      uv[0] = warpAmount * fu * fu * fu * signedFraction();
      const float fv = 1.0f - std::fabs(cr - float(r)) / cr;
      uv[1] = warpAmount * fv * fv * fv * signedFraction();
    }
}

void CHeatHazeParticleEffect::Update() {
  CFWorldNodeEffect::Update();
  if (deleted || !volume) return;
  // Drawn exactly when the box is seen.
  SetPollingFlags(volume->pollingFlags & FPOLL_VISIBLE, FPOLL_TESTVISIBILITY | FPOLL_VISIBLE);
  float matrix[4][4], inverse[4][4];
  volume->currentTransform->GetBothMatrices(matrix, inverse);
  const float dt = CFSystem::deltaTSeconds;
  // The drift is applied in world space, then the centre goes through the box's inverse so that
  // the wrap also works for a turned or moving box.
  for (TPARTICLE* patch = activeList; patch; patch = patch->next) {
    float* at = patch->placement[3];
    float p[4] = {at[0] + patch->drift[0] * dt, at[1] + patch->drift[1] * dt, at[2] + patch->drift[2] * dt, 1.0f};
    transformPoint(p, p, inverse);
    for (int axis = 0; axis < 3; ++axis) {
      const float size = volume->boxMax[axis] - volume->boxMin[axis];
      // A patch that leaves one face comes back in at the opposite one: with a box from -5 to 5,
      // 5.5 becomes -4.5. One size is added or taken per frame, so a centre further out needs
      // several frames.
      if (p[axis] < volume->boxMin[axis])
        p[axis] += size;
      else if (p[axis] > volume->boxMax[axis])
        p[axis] -= size;
    }
    transformPoint(p, p, matrix);
    at[0] = p[0], at[1] = p[1], at[2] = p[2];
    if (warpEveryFrame) WarpInnerUVs(patch);
  }
}

void CHeatHazeParticleEffect::Render_Foreground(TFRoomViewInfo*) {
  if (!vertexBuffer) return;
  auto* slots = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!slots) {
    bkPrintf("DVNO: CHeatHazeParticleEffect::Render_Foreground - Could not lock heathaze vertex buffer\n");
    return;
  }
  // The camera's rotation serves all patches and only row 3 changes per patch, which keeps each
  // quad parallel to the view plane.
  float r[4][4];
  if (fCurrentCamera && fCurrentCamera->transform)
    fCurrentCamera->transform->GetMatrixNoScale(r);
  else
    std::memcpy(r, bViewInfo.cameraOrientation, sizeof r);
  float bottom = 0.0f, height = 0.0f;
  if (heightFade && volume) {
    float m[4][4], low[4], high[4];
    volume->currentTransform->GetMatrix(m);
    transformPoint(low, volume->boxMin, m);
    transformPoint(high, volume->boxMax, m);
    bottom = low[1];
    height = high[1] - bottom;
  }
  auto fade = [&](float y) { return heightFade ? HeightFade(y, bottom, height) : 1.0f; };
  _TBScreenAsTextureInfo* screen = bEffectUserScreenAsTextureInfo;
  // The corners are already in world space, so the projection and the identity object matrix must
  // be set before bdProjectClipVertices and stay for the draw.
  bdPushProjectionMode(BDPROJECTION_PERSPECTIVE);
  bdSetIdentityObjectMatrix();

  const float width = float(bDisplayInfo.width), displayHeight = float(bDisplayInfo.height);
  const uint32_t perPatch = uint32_t(rows * stripSlots(columns));
  int next = 0;  // the lead slot of the next strip
  // The + 1 keeps room for the closing slot: with 73 slots and 36 per patch, patches start at 0
  // and 36, and a third would not fit.
  for (TPARTICLE* patch = activeList; patch && next + int(perPatch) + 1 <= vertexCount; patch = patch->next) {
    r[3][0] = patch->placement[3][0], r[3][1] = patch->placement[3][1], r[3][2] = patch->placement[3][2];
    r[3][3] = 1.0f;
    float k[4][4], screenAt[4][4];
    for (int i = 0; i < 4; ++i) transformPoint(k[i], quadTemplate[i], r);
    int all = 0, any = 0;
    bdProjectClipVertices(&screenAt[0][0], &k[0][0], 4, &all, &any);
    // A skipped patch leaves next alone, so the following one is packed right behind the last one
    // written.
    if (all) continue;
    float u[4], v[4];
    for (int i = 0; i < 4; ++i) {
      // Projected positions count from the view centre with y upward: with a width of 640 and a
      // centre of 320, x = -160 gives u = 0.25.
      u[i] = (bViewInfo.vpCentreX + screenAt[i][0]) / width;
      v[i] = (bViewInfo.vpCentreY - screenAt[i][1]) / displayHeight;
    }
    float colStep[3], rowStep[3];
    for (int a = 0; a < 3; ++a) {
      colStep[a] = (k[2][a] - k[0][a]) / float(columns);
      rowStep[a] = (k[1][a] - k[0][a]) / float(rows);
    }
    // Even steps are enough because the quad has one depth throughout, so perspective does not
    // bend the grid.
    const float uStep = (u[2] - u[0]) / float(columns), vStep = (v[1] - v[0]) / float(rows);
    auto put = [&](_TBPrimVertex* out, const float* at, float tu, float tv, const float* offset) {
      const float f = fade(at[1]);
      out->x = at[0], out->y = at[1], out->z = at[2];
      out->nx = out->ny = out->nz = 0.0f;
      out->r = out->g = out->b = out->a = 127;
      out->u = std::clamp(tu + offset[0] * f, 0.0f, 1.0f);
      out->v = std::clamp(tv + offset[1] * f, 0.0f, 1.0f);
    };
    for (uint32_t row = 0; row < rows; ++row) {
      _TBPrimVertex* strip = slots + next + 1;
      for (uint32_t c = 0; c <= columns; ++c) {
        float top[3], below[3];
        for (int a = 0; a < 3; ++a) {
          top[a] = k[0][a] + float(c) * colStep[a] + float(row) * rowStep[a];
          below[a] = top[a] + rowStep[a];
        }
        const float tu = u[0] + float(c) * uStep, tv = v[0] + float(row) * vStep;
        put(strip + 2 * c, top, tu, tv, patch->uvOffsets[row * (columns + 1) + c]);
        put(strip + 2 * c + 1, below, tu, tv + vStep, patch->uvOffsets[(row + 1) * (columns + 1) + c]);
      }
      const int last = 2 * int(columns) + 1;
      // The repeated first and last vertices make triangles without area between strips, so
      // nothing is drawn across the gap. With 4 columns the strip fills 0 to 9 and the copies go
      // to -1 and 10.
      strip[-1] = strip[0];
      strip[last + 1] = strip[last];
      next += int(stripSlots(columns));
    }
  }
  // The last slot drawn only closes a triangle of two equal vertices: a copy keeps it defined.
  if (next > 0) slots[next] = slots[next - 1];
  bdVertexBufferUnlock(vertexBuffer);
  if (next > 0 && screen) {
    screen->flags = 7;
    bdSetScreenAsTexture(0, screen);
    // Blending is off because the patch replaces the pixels with shifted copies of them. The depth
    // test keeps nearer scenery in front, and without depth writes a patch hides nothing drawn
    // later.
    bdPushRenderState(BDRENDERSTATE_BLENDING, 0, 0);
    bdPushRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
    bdPushRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdPushRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, vertexBuffer, 0, next + 1);
    bdPopRenderState(BDRENDERSTATE_LIGHTING);
    bdPopRenderState(BDRENDERSTATE_DEPTHWRITE);
    bdPopRenderState(BDRENDERSTATE_DEPTHCOMPARE);
    bdPopRenderState(BDRENDERSTATE_BLENDING);
  }
  bdPopProjectionMode();
}

CFWorldNode* NodeFactory_CHeatHazeParticleEffect() { return gNodeFactory<CHeatHazeParticleEffect>(); }
