/*
 * Draws one textured quad, or a gauge of up to four triangles. The texture comes from a
 * reference-counted client, or for the quad from a raw pointer that takes its place. Parsing and
 * SetUVs only store values and raise a flag, which the quad's Render turns into vertices. The
 * frame is picked before binding, because binding is skipped when the shared last-texture record
 * already holds the same pointer. The reading and state functions also serve the texture box.
 */
#include "nodes/CFWorldNodeTextureOverlay.h"

#include <cmath>

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFTextureResource.h"
#include "kernel/heap.h"
#include "nodes/CECPieChartOverlay.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/effect_drawing.h"
#include "nodes/fClassParameters.h"
#include "nodes/fOverlayClients.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr float kDegrees = 3.14159265f / 180.0f;
// Bits of the texture wrap state: repeat u, repeat v, clamp u, clamp v.
constexpr unsigned kRepeatU = 1, kRepeatV = 2, kClampU = 4, kClampV = 8;

void place(_TBPrimVertex& v, float x, float y) { v.x = x, v.y = y, v.z = 0.0f; }
void paint(_TBPrimVertex& v, const uint8_t* c) { v.r = c[0], v.g = c[1], v.b = c[2], v.a = c[3]; }
void map(_TBPrimVertex& v, float u, float t) { v.u = u, v.v = t; }

}  // namespace

void fReadOverlayTexture(CFWorldFileParser* p, const char* node, uint32_t* name, int32_t* deploy, uint8_t* colour,
                         int32_t* blendMode) {
  *name = fTokenCrc(p, node, "texture", true);
  *deploy = p->fGetNextInt();
  for (int i = 0; i < 4; ++i) colour[i] = p->fGetNextIntOf<uint8_t>();
  *blendMode = p->fGetNextInt();
}

void fSetOverlayTextureStates(int32_t blendMode, unsigned int wrap, bool noCulling) {
  if (noCulling) bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  fSetEffectBlendStates(blendMode);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, wrap, 0);
  bdSetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 1, 0);
}

CFWorldNodeTextureOverlay::CFWorldNodeTextureOverlay() : CFWorldNodeOverlay(1) {
  for (_TBPrimVertex& v : vertices) v = _TBPrimVertex{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0.0f, 0.0f};
}

CFWorldNodeTextureOverlay::~CFWorldNodeTextureOverlay() {
  textureClient = nullptr;
  rawTexture = nullptr;
}

void CFWorldNodeTextureOverlay::ParseNode(CFMode_World* world) {
  CFWorldNodeOverlay::ParseNode(world);
  CFWorldFileParser* p = world;
  fReadOverlayTexture(p, "CFWorldNodeTextureOverlay", &textureName, &textureDeploy, colour, &blendMode);
  uLeft = p->fGetNextFloat();
  uRight = p->fGetNextFloat();
  vTop = p->fGetNextFloat();
  vBottom = p->fGetNextFloat();
  uvChanged = 1;
  // A colour byte of 127 becomes 1.0 and 254 becomes 2.0; the texture box divides by 128 instead.
  for (int i = 0; i < 4; ++i) fePropertyInit(&properties[FOVERLAY_RED + i], colour[i] / 127.0f, FPROPERTY_COMPOSE);
}

void CFWorldNodeTextureOverlay::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                        unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  if (!textureClient) textureClient = fShareOrRegisterTexture(world, packageA, packageB, textureName, textureDeploy);
}

void CFWorldNodeTextureOverlay::UnregisterResourceClients() {
  if (textureClient) textureClient->Release();
  textureClient = nullptr;
  // No reference was taken on the raw texture, so it is only forgotten.
  rawTexture = nullptr;
  CFWorldNode::UnregisterResourceClients();
}

void CFWorldNodeTextureOverlay::takeClient(CFTextureResource* client) {
  // The new client is obtained before the old one is let go; if none can be had, the overlay keeps
  // what it shows.
  CFResourceClient* taken = fShareOrReplicateClient(client, World());
  if (!taken) return;
  if (textureClient) textureClient->Release();
  textureClient = static_cast<CFTextureResource*>(taken);
}

void CFWorldNodeTextureOverlay::fReplicateNodeData(CFWorldNode* copyNode) {
  CFWorldNodeOverlay::fReplicateNodeData(copyNode);
  auto* copy = static_cast<CFWorldNodeTextureOverlay*>(copyNode);
  copy->textureName = textureName;
  copy->textureDeploy = textureDeploy;
  copy->blendMode = blendMode;
  copy->uLeft = uLeft, copy->uRight = uRight, copy->vTop = vTop, copy->vBottom = vBottom;
  copy->frameTime = frameTime;
  copy->frame = frame;
  copy->uvChanged = 1;
  for (int i = 0; i < 4; ++i) {
    copy->colour[i] = colour[i];
    fePropertyInit(&copy->properties[FOVERLAY_RED + i], colour[i] / 127.0f, FPROPERTY_COMPOSE);
  }
  copy->takeClient(textureClient);
}

void CFWorldNodeTextureOverlay::InitialiseFromStructure(void* init) {
  if (!init) return;
  const auto* s = static_cast<const TFTextureOverlayStructure*>(init);
  // Without a client nothing is done, not even joining the set; with a client but no set, only the
  // texture changes.
  if (!s->textureClient) return;
  takeClient(s->textureClient);
  if (!s->overlaySet) return;
  ReattachNode(s->overlaySet, nullptr);
  s->overlaySet->AddOverlay(this);
}

void CFWorldNodeTextureOverlay::SetUVs(float left, float top, float right, float bottom) {
  uLeft = left, vTop = top, uRight = right, vBottom = bottom;
  uvChanged = 1;
}

void CFWorldNodeTextureOverlay::SetTexture(CFTextureResource* client) {
  // The reference is added before the release, so passing the client already held cannot drop its
  // last reference in between.
  if (client) client->AddRef();
  if (textureClient) textureClient->Release();
  textureClient = client;
  rawTexture = nullptr;
}

void CFWorldNodeTextureOverlay::SetTexture(_TBTexture* texture) { rawTexture = texture; }

_TBTexture* CFWorldNodeTextureOverlay::ClientTexture() const {
  return textureClient && textureClient->IsLoaded() ? textureClient->texture : nullptr;
}

void CFWorldNodeTextureOverlay::SelectClientFrame() {
  // A single frame or an unloaded texture needs no choice, and the last-texture record is left
  // alone so that equal textures in a row are bound once.
  if (!ClientTexture() || textureClient->frameCount <= 1) return;
  // The frame changes the texture's image under the same pointer: it must be bound again.
  CFWorldNodeOverlaySet::lastTexture = CFWorldNodeOverlaySet::kNoTexture;
  if (frame >= 0) {
    textureClient->SetFrame(frame);
    return;
  }
  frameTime = ComposedTime();
  textureClient->SetFrameByTime(frameTime);
}

void CFWorldNodeTextureOverlay::BindOnce(_TBTexture* texture) {
  // The record is static and shared, so it has to match what stage 0 holds. Null is bound like a
  // texture; setting the record to kNoTexture is what forces the next bind.
  if (texture == CFWorldNodeOverlaySet::lastTexture) return;
  bdSetTexture(0, texture);
  CFWorldNodeOverlaySet::lastTexture = texture;
}

void CFWorldNodeTextureOverlay::Render() {
  if (colourDirty)
    for (_TBPrimVertex& v : vertices) paint(v, colour);
  if (uvChanged) {
    map(vertices[0], uLeft, vTop);
    map(vertices[1], uLeft, vBottom);
    map(vertices[2], uRight, vTop);
    map(vertices[3], uRight, vBottom);
    uvChanged = 0;
  }
  if (sizeChanged) {
    const float w = width, h = height, ax = anchorX, ay = anchorY;
    // The origin is the anchor, with y upward: anchor 0, 0 spans x from 0 to width and y from 0
    // down to -height; anchor 1, 1 spans x from -width to 0 and y from height down to 0.
    place(vertices[0], -ax * w, ay * h);
    place(vertices[1], -ax * w, (ay - 1.0f) * h);
    place(vertices[2], (1.0f - ax) * w, ay * h);
    place(vertices[3], (1.0f - ax) * w, (ay - 1.0f) * h);
    sizeChanged = 0;
  }
  const int32_t mode = overlaySet ? overlaySet->mode : 0;
  bdSetProjectionMode(mode == 0 ? 0u : 1u, 0);
  bdSetObjectMatrix(objectMatrix);
  // A right coordinate of 2 and a bottom of 1 give repeat u plus clamp v, 1 + 8 = 9. Exactly 1
  // still clamps.
  if (!fEffectOwnRenderStates(this))
    fSetOverlayTextureStates(blendMode, (uRight > 1.0f ? kRepeatU : kClampU) + (vBottom > 1.0f ? kRepeatV : kClampV),
                             true);
  if (rawTexture) {
    if (frame >= 0) {
      bdSetTextureFrame(rawTexture, frame);
    } else {
      frameTime = ComposedTime();
      // The composed time is scaled to a whole number here: 1.5 is passed as 1500.
      bdSetTextureFrameByTime(rawTexture, static_cast<int>(1000.0f * frameTime));
    }
  } else {
    SelectClientFrame();
  }
  BindOnce(rawTexture ? rawTexture : ClientTexture());
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, vertices, 4);
}

void CFWorldNodePieChartOverlay::Render() {
  const TECPieChartOverlayParameters& p =
      fClassParameters<TECPieChartOverlayParameters>(entityClass, fPieChartOverlayDescriptor);
  // An end before the start would give each quadrant it touches a sector drawn backwards: the gauge is empty.
  if (p.endAngle < p.startAngle) return;
  int available = 0;
  CFMode_World* world = World();
  // Four quadrants of three vertices make 12 at most, within the 16 asked for. Once the lock
  // succeeds nothing returns before the unlock at the end, so the two stay paired even when count
  // is 0.
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 16) : nullptr);
  if (!out) return;
  const float w = width, h = height;
  // The rectangle's centre measured from the anchor: anchor 0 and width 100 put cx at 50, anchor
  // 0.5 puts it at 0.
  const float cx = (0.5f - anchorX) * w, cy = (anchorY - 0.5f) * h;
  // The radius as a share of width and height. At 45 degrees it reaches the rectangle's corner,
  // 0.707 * 0.707 = 0.5. Across a full quadrant the straight outer edge comes no nearer the centre
  // than 0.5, so it touches the inscribed circle without cutting into it.
  const float k = 0.5f * std::sqrt(2.0f);
  int count = 0;
  auto vertex = [&](float x, float y, float u, float t) {
    out[count++] = _TBPrimVertex{x, y, 0.0f, 0.0f, 0.0f, 1.0f, colour[0], colour[1], colour[2], colour[3], u, t};
  };
  for (int q = 0; q < 4; ++q) {
    const float base = 90.0f * float(q);
    if (p.endAngle < base) break;
    if (p.startAngle > base + 90.0f) continue;
    vertex(cx, cy, 0.5f, 0.5f);
    // Start 30 and end 120 give 30 to 90 in the first quadrant and 90 to 120 in the second, and
    // the third ends the loop: six vertices. An end exactly on a boundary adds a triangle without
    // area.
    for (const float a : {p.startAngle > base ? p.startAngle : base, p.endAngle < base + 90.0f ? p.endAngle : base + 90.0f}) {
      const float s = std::sin(a * kDegrees), c = std::cos(a * kDegrees);
      // At 0 degrees v is 0.5 + 0.707 = 1.207, past the image's edge; the clamp wrap set below
      // keeps the image from repeating there.
      vertex(cx + k * s * w, cy + k * c * h, 0.5f + k * s, 0.5f + k * c);
    }
  }
  bdSetProjectionMode(0, 0);
  bdSetObjectMatrix(objectMatrix);
  // The gauge leaves culling as it is.
  if (!fEffectOwnRenderStates(this)) fSetOverlayTextureStates(blendMode, kClampU | kClampV, false);
  SelectClientFrame();
  BindOnce(ClientTexture());
  world->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_TRIANGLELIST, const_cast<char*>("3D Verts"));
}

CFWorldNode* NodeFactory_CFWorldNodeTextureOverlay() { return bkNew(kObjectTag) CFWorldNodeTextureOverlay(); }
CFWorldNode* NodeFactory_CFWorldNodePieChartOverlay() { return bkNew(kObjectTag) CFWorldNodePieChartOverlay(); }
