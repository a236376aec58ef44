/*
 * Draws sprites in batches: those that share a texture, blend mode, animation rate and depth
 * setting sit in one list, which becomes a single triangle strip and one draw call. The manager
 * keeps the lists in an opaque and a translucent set, drawn in the midground and foreground
 * passes. Adding a sprite picks the set, then finds or makes the list. Update advances each list's
 * clock, from which Render picks the animation frame. Sprites and lists are themselves list
 * entries, so hiding a sprite means moving it to another list.
 */
#include "game/effects/CSpriteManager.h"

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "kernel/debug.h"
#include "world/CFWorldNodeRoom.h"

namespace {
constexpr int kVerticesPerSprite = 6;  // four corners and the two that join the strip
constexpr int kMidgroundLayer = 0;
constexpr int kForegroundLayer = 30;

_TBTexture* textureOf(CFResourceClient* client) {
  return client ? static_cast<CFTextureResource*>(client)->texture : nullptr;
}

// Opaque is a marker for choosing the set, not a mode to draw with, so it is stored as 0.
int storedBlend(int blendMode) { return blendMode == SPRITE_OPAQUE_BLEND ? 0 : blendMode; }

void copyVertex(_TBPrimVertex* out, const _TBPrimVertex& in) { *out = in; }

// The shared states of a pass: perspective, stage 0 clamped, unlit, identity object matrix.
void passStates() {
  bdSetProjectionMode(1, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 12, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetIdentityObjectMatrix();
}

void renderSet(Util_CList& set) {
  for (Util_CListEntry* e = set.First(); e != set.End(); e = e->next) {
    auto* list = static_cast<CSpriteList*>(e);
    if (list->count > 0) list->Render();
  }
}
}  // namespace

// Clears the holder's pointer so that it does not dangle; the slot itself must therefore outlive
// the sprite or be unset first.
CSprite::~CSprite() {
  if (ownerSlot) *ownerSlot = nullptr;
}

// Render walks the list itself and not its hidden entries, so a sprite moved there is not drawn.
// Its home stays set, which lets Show bring it back.
void CSprite::Hide() {
  if (home) home->hidden.AddEntry(this, 1);
}

void CSprite::Show() {
  if (home) home->AddEntry(this, 1);
}

CSpriteList::CSpriteList(CSpriteManager* owner, CFResourceClient* textureClient, int blend, int frames, int columnCount,
                         int size, int animationRate, int depth)
    : manager(owner),
      texture(textureClient),
      blendMode(blend),
      rate(animationRate),
      frameCount(frames),
      columns(columnCount),
      frameSize(size),
      depthWrite(depth) {
  // The frame tables hold 64 entries, and a row needs a column: out-of-range sheets are held to them.
  if (frameCount > SPRITELIST_MAX_FRAMES) {
    bkPrintf("CSpriteList: ERROR - a sheet of %d frames, %d kept\n", frameCount, SPRITELIST_MAX_FRAMES);
    frameCount = SPRITELIST_MAX_FRAMES;
  }
  if (columns < 1) {
    bkPrintf("CSpriteList: ERROR - a sheet of %d columns, 1 kept\n", columns);
    columns = 1;
  }
  int width = 0, height = 0;
  if (_TBTexture* t = textureOf(texture)) bdGetTextureInfo(t, &width, &height, nullptr, nullptr, nullptr);
  if (width <= 0 || height <= 0) {
    // Nothing to cut frames from: the plotted coordinates, the whole texture, stay.
    frameCount = frameCount > 1 ? 1 : frameCount;
    return;
  }
  // A size of 0 means the columns fill the width: 256 texels in 4 columns make frames of 64.
  if (frameSize == 0) frameSize = width / columns;
  // Square sheets cut the same by width and height; a sheet of fewer rows than columns is cut by its own height.
  for (int i = 0; i < frameCount; ++i) {
    // Frames run left to right, then down. On a 256 by 128 sheet with 4 columns of 64, frame 5 is
    // column 1, row 1: u = 0.25, v = 0.5.
    frameU[i] = float((i % columns) * frameSize) / float(width);
    frameV[i] = float((i / columns) * frameSize) / float(height);
  }
  // One texel short of the full frame, 63 rather than 64, which keeps the far edge from touching
  // the next frame.
  frameExtent = float(frameSize - 1) / float(width);
  frameExtentV = float(frameSize - 1) / float(height);
}

// The position is kept as a pointer, not copied: the sprite follows whatever the caller writes
// there, and the floats must stay valid as long as the sprite is drawn.
CSprite* CSpriteList::AddSprite(float* at, float spriteSize, float second, float spriteAngle, unsigned char fu,
                                unsigned char fv, unsigned char r, unsigned char g, unsigned char b, unsigned char a,
                                float spareValue, int start, CFWorldNodeRoom* inRoom) {
  CSprite* s = GAME_NEW CSprite();
  if (!s) return nullptr;
  s->position = at;
  s->size = spriteSize;
  s->secondSize = second;
  s->angle = spriteAngle;
  s->flipU = fu;
  s->flipV = fv;
  s->red = r;
  s->green = g;
  s->blue = b;
  s->alpha = a > 127 ? 127 : a;
  s->spare = spareValue;
  s->startFrame = start;
  s->room = inRoom;
  s->home = this;
  AddEntry(s, 1);
  return s;
}

// The rate counts whole cycles per 60 seconds: 8 frames at rate 30 give frame 4 after one second.
// The result grows without wrapping, and Render takes the remainder.
int CSpriteList::AnimationFrame() const {
  if (rate == 0) return 0;
  return int(float(frameCount) * clock * float(rate) / 60.0f);
}

// Returns the number of vertices drawn, or 0. Once the buffer is locked, every way out must go
// through the unlock, even with nothing to draw.
int CSpriteList::Render() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (!world) return 0;
  int capacity = 0;
  auto* out = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&capacity, 0));
  if (!out) return 0;
  const int frame = AnimationFrame();
  const float halfW = bViewInfo.vpHalfWidth, halfH = bViewInfo.vpHalfHeight;
  int written = 0;
  for (Util_CListEntry* e = First(); e != End(); e = e->next) {
    // The first sprite takes four vertices, each later one six.
    if (written + (written ? kVerticesPerSprite : 4) > capacity) break;
    auto* s = static_cast<CSprite*>(e);
    // A sprite given a room is drawn only while that room has been seen this frame; one without a
    // room skips this test.
    if (s->room && !(s->room->roomFlags & FROOM_SEENTHISFRAME)) continue;
    if (s->alpha == 0 || !s->position) continue;
    float screen[4];
    bdProjectVertices(screen, s->position, 1);
    if (screen[2] < 0.0f || screen[2] > 1.0f) continue;
    if (screen[0] + s->size <= -halfW || screen[0] - s->size >= halfW) continue;
    if (screen[1] + s->size <= -halfH || screen[1] - s->size >= halfH) continue;
    // Every sprite after the first is joined to the strip by two repeated vertices.
    _TBPrimVertex* quad = out + written + (written ? 2 : 0);
    UtilPlotFlatSprite3D(s->position, s->size, s->angle, s->flipU, s->flipV, s->red, s->green, s->blue, s->alpha,
                         quad);
    if (frameCount > 1) {
      // The start frame puts sprites on the shared clock out of step: frame 9 with a start of 2 on
      // an 8-frame sheet shows frame 3.
      const int k = (frame + s->startFrame) % frameCount;
      const float u = frameU[k], v = frameV[k], x = frameExtent, y = frameExtentV;
      // Replaces the plotted whole-texture coordinates; corner 0 takes the far u and v, corner 3
      // the near ones.
      quad[0].u = u + x, quad[0].v = v + y;
      quad[1].u = u, quad[1].v = v + y;
      quad[2].u = u + x, quad[2].v = v;
      quad[3].u = u, quad[3].v = v;
    }
    // Repeating the last vertex and the next quad's first makes triangles of no area, so the strip
    // jumps unseen between sprites. With 4 vertices written, the joins go to 4 and 5 and the quad
    // to 6; three sprites take 16.
    if (written) {
      copyVertex(out + written, out[written - 1]);
      copyVertex(out + written + 1, quad[0]);
      written += 2;
    }
    written += 4;
  }
  if (written < 4) {
    world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
    return 0;
  }
  bdSetTexture(0, textureOf(texture));
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(blendMode), 0);
  // Set for each list, overriding the depth write that the pass chose for its set.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, unsigned(depthWrite), 0);
  world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_TRIANGLESTRIP, const_cast<char*>("3D Verts"));
  return written;
}

CSpriteManager::CSpriteManager() {
  SetPollingFlags(FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_FOREGROUND,
                  FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY);
  g_globalData.m_pxSpriteManager = this;
}

// The global is cleared only if it still points here, so a manager built later stays registered.
// The loops rely on Destroy unlinking the entry, since each turn takes the first one again.
CSpriteManager::~CSpriteManager() {
  if (g_globalData.m_pxSpriteManager == this) g_globalData.m_pxSpriteManager = nullptr;
  while (opaque.First() != opaque.End()) opaque.First()->Destroy();
  while (translucent.First() != translucent.End()) translucent.First()->Destroy();
}

void CSpriteManager::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  drawLayers[FRENDERPASS_MIDGROUND] = kMidgroundLayer;
  drawLayers[FRENDERPASS_FOREGROUND] = kForegroundLayer;
}

void CSpriteManager::Update() {
  CFWorldNodeRefPoint::Update();
  // Advanced here and not in Render, so drawing a list more than once in a frame does not speed up
  // its animation.
  for (Util_CList* set : {&opaque, &translucent})
    for (Util_CListEntry* e = set->First(); e != set->End(); e = e->next)
      static_cast<CSpriteList*>(e)->clock += CFSystem::deltaTSeconds;
}

void CSpriteManager::Render_Midground(TFRoomViewInfo*) {
  if (opaque.count == 0) return;
  passStates();
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  renderSet(opaque);
}

void CSpriteManager::Render_Foreground(TFRoomViewInfo*) {
  if (translucent.count == 0) return;
  passStates();
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  renderSet(translucent);
}

CSprite* CSpriteManager::AddSprite(CFResourceClient* texture, int blendMode, float* position, float size,
                                   float secondSize, float angle, unsigned char flipU, unsigned char flipV,
                                   unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha,
                                   float spare, int frameCount, int columns, int frameSize, int rate, int startFrame,
                                   int depthWrite, CFWorldNodeRoom* room) {
  // An alpha above 127 also means opaque, whatever the blend mode: 128 goes here and is later
  // stored as 127. The test has to see the value before that cap.
  Util_CList& set = (blendMode == SPRITE_OPAQUE_BLEND || alpha > 127) ? opaque : translucent;
  const int blend = storedBlend(blendMode);
  CSpriteList* list = nullptr;
  for (Util_CListEntry* e = set.First(); e != set.End() && !list; e = e->next) {
    auto* l = static_cast<CSpriteList*>(e);
    // Frame count, columns and frame size are not compared: the sprite that creates the list fixes
    // how the sheet is cut, and later ones share that cut and the running clock.
    if (l->texture == texture && l->rate == rate && l->blendMode == blend && l->depthWrite == depthWrite) list = l;
  }
  if (!list) {
    list = GAME_NEW CSpriteList(this, texture, blend, frameCount, columns, frameSize, rate, depthWrite);
    if (!list) return nullptr;
    set.AddEntry(list, 1);
  }
  return list->AddSprite(position, size, secondSize, angle, flipU, flipV, red, green, blue, alpha, spare, startFrame,
                         room);
}

// Null once the registered manager has been destroyed.
CSpriteManager* gSpriteManager() { return static_cast<CSpriteManager*>(g_globalData.m_pxSpriteManager); }

CFWorldNode* NodeFactory_CSpriteManager() { return gNodeFactory<CSpriteManager>(); }
