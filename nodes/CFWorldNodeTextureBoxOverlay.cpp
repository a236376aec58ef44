/*
 * Draws a stretchable panel as nine textured quads, the outer ones a fixed border wide. The
 * texture client is taken at registration or in replication, and given back at unregistration.
 * Parsing and replication raise boxChanged, and Render rebuilds only the vertex fields whose flags
 * are set, then sets matrix, states and frame before it binds and draws.
 */
#include "nodes/CFWorldNodeTextureBoxOverlay.h"

#include "display/view.h"
#include "framework/CFTextureResource.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "nodes/effect_drawing.h"
#include "nodes/fOverlayClients.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned kClampUV = 12;
constexpr float kColourScale = 0.0078125f;  // 1/128: a colour byte of 128 is full

// The quad of column i and row j: top-left, bottom-left, bottom-right, top-right of the stops.
template <class Write>
void eachCorner(Write write) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Column 1, row 2 starts at 4 * (3 + 2) = 20; the last quad ends at 35, the array's last
      // vertex.
      const int q = 4 * (3 * i + j);
      write(q + 0, i, j);
      write(q + 1, i, j + 1);
      write(q + 2, i + 1, j + 1);
      write(q + 3, i + 1, j);
    }
}
}  // namespace

CFWorldNodeTextureBoxOverlay::CFWorldNodeTextureBoxOverlay() : CFWorldNodeOverlay(4) {
  for (_TBPrimVertex& v : vertices) v = _TBPrimVertex{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0.0f, 0.0f};
}

CFWorldNodeTextureBoxOverlay::~CFWorldNodeTextureBoxOverlay() { textureClient = nullptr; }

void CFWorldNodeTextureBoxOverlay::ParseNode(CFMode_World* world) {
  CFWorldNodeOverlay::ParseNode(world);
  CFWorldFileParser* p = world;
  // The reads follow the record, after the base's part: texture and colours here, then the two
  // border values. None can change places.
  fReadOverlayTexture(p, "CFWorldNodeTextureBoxOverlay", &textureName, &textureDeploy, colour, &blendMode);
  borderSize = p->fGetNextFloat();
  borderUV = p->fGetNextFloat();
  boxChanged = 1;
  for (int i = 0; i < 4; ++i) fePropertyInit(&properties[FOVERLAY_RED + i], colour[i] * kColourScale, FPROPERTY_COMPOSE);
}

void CFWorldNodeTextureBoxOverlay::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                           unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  // A client already held, such as one taken in replication, is kept; registering again would
  // overwrite the pointer and lose its reference.
  if (!textureClient) textureClient = fShareOrRegisterTexture(world, packageA, packageB, textureName, textureDeploy);
}

void CFWorldNodeTextureBoxOverlay::UnregisterResourceClients() {
  if (textureClient) textureClient->Release();
  textureClient = nullptr;
  CFWorldNode::UnregisterResourceClients();
}

void CFWorldNodeTextureBoxOverlay::fReplicateNodeData(CFWorldNode* copyNode) {
  CFWorldNodeOverlay::fReplicateNodeData(copyNode);
  auto* copy = static_cast<CFWorldNodeTextureBoxOverlay*>(copyNode);
  copy->textureName = textureName;
  copy->textureDeploy = textureDeploy;
  copy->blendMode = blendMode;
  copy->borderSize = borderSize;
  copy->borderUV = borderUV;
  copy->boxChanged = 1;
  if (CFResourceClient* taken = fShareOrReplicateClient(textureClient, copy->World())) {
    if (copy->textureClient) copy->textureClient->Release();
    copy->textureClient = static_cast<CFTextureResource*>(taken);
  }
}

void CFWorldNodeTextureBoxOverlay::Render() {
  if (colourDirty)
    for (_TBPrimVertex& v : vertices) v.r = colour[0], v.g = colour[1], v.b = colour[2], v.a = colour[3];
  if (boxChanged) {
    const float e = borderUV;
    // With borderUV 0.25 the stops are 0, 0.25, 0.75 and 1. At 0.5 the middle two meet, and the
    // centre quad stretches a single point of the texture.
    const float stops[4] = {0.0f, e, 1.0f - e, 1.0f};
    eachCorner([&](int n, int i, int j) { vertices[n].u = stops[i], vertices[n].v = stops[j]; });
  }
  // boxChanged counts here as well because the border moves the inner stops, so it is cleared only
  // after both blocks have used it.
  if (sizeChanged || boxChanged) {
    const float w = width, h = height, ax = anchorX, ay = anchorY, b = borderSize;
    // The origin is the anchor and y grows upward. Width 100, anchor 0.5 and border 5 give x -50,
    // -45, 45, 50; height 40 gives y 20, 15, -15, -20.
    const float x[4] = {-ax * w, -ax * w + b, (1.0f - ax) * w - b, (1.0f - ax) * w};
    const float y[4] = {ay * h, ay * h - b, (ay - 1.0f) * h + b, (ay - 1.0f) * h};
    eachCorner([&](int n, int i, int j) { vertices[n].x = x[i], vertices[n].y = y[j], vertices[n].z = 0.0f; });
    sizeChanged = 0;
    boxChanged = 0;
  }
  const int32_t mode = overlaySet ? overlaySet->mode : 0;
  bdSetProjectionMode(mode == 0 ? 0u : 1u, 0);
  bdSetObjectMatrix(objectMatrix);
  if (!fEffectOwnRenderStates(this)) fSetOverlayTextureStates(blendMode, kClampUV, true);
  if (textureClient) {
    if (frame >= 0) {
      textureClient->SetFrame(frame);
    } else {
      frameTime = ComposedTime();
      textureClient->SetFrameByTime(frameTime);
    }
  }
  CFWorldNodeTextureOverlay::BindOnce(textureClient && textureClient->IsLoaded() ? textureClient->texture : nullptr);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST_ORDERED, vertices, 36);
}

CFWorldNode* NodeFactory_CFWorldNodeTextureBoxOverlay() { return bkNew(0x100D) CFWorldNodeTextureBoxOverlay(); }
