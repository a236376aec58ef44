/*
 * Draws batches of camera-projected sprites, each batch with one texture and one blend mode.
 * Registration gives a batch its texture client, and the foreground pass turns the sprites into
 * screen-space quads in a vertex area borrowed from the world, then draws each batch in one call.
 * That area is refilled from its start for each batch. The bounds come from the sprites unless the
 * node was given its own.
 */
#include "nodes/CFWorldNodeSpriteBatches.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/sprite.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFTextureResource.h"
#include "kernel/heap.h"
#include "nodes/fNodeDrawing.h"
#include "world/CFMode_World.h"

namespace {
constexpr unsigned short kNewTag = 0x1001;
// The world's sprite-vertex area holds six screen-space vertices for each unit the world block asks for.
constexpr int32_t kAreaVerticesPerUnit = 6;
}  // namespace

CFWorldNodeSpriteBatches::CFWorldNodeSpriteBatches() : CFWorldNodeAdvanced(FNODETYPE_SPRITEBATCHES, 0) {
  nodeFlags |= FNODE_SHOWN | FNODE_ENABLED | FNODE_STATIC;
  pollingFlags = (pollingFlags & ~FPOLL_TESTVISIBILITY) | FPOLL_FOREGROUND | FPOLL_VISIBLE;
}

void CFWorldNodeSpriteBatches::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                       unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  for (int32_t b = 0; b < batchCount; ++b) {
    TFSpriteBatch& batch = batches[b];
    // Stays null for a batch with no texture CRC or when the client cannot be allocated; rendering
    // and unregistering both test for that.
    batch.textureClient = nullptr;
    if (!batch.textureCrc) continue;
    CFResourceClient* client = new ("File", 0, kNewTag) CFTextureResource(0, batch.textureCrc);
    if (!client) continue;
    // Keep the client this call returns, not the one just made: that is the one drawn with and
    // released later.
    batch.textureClient = static_cast<CFTextureResource*>(fRegisterResourceClientEx(
        client, world, packageA, packageB, static_cast<EFDeployLocation>(batch.deployLocation), 1));
  }
}

void CFWorldNodeSpriteBatches::UnregisterResourceClients() {
  for (int32_t b = 0; b < batchCount; ++b) {
    if (batches[b].textureClient) batches[b].textureClient->Release();
    // Cleared so that a second call does not release the same client again.
    batches[b].textureClient = nullptr;
  }
}

int CFWorldNodeSpriteBatches::CalculateBounds() {
  if (nodeFlags & FNODE_BOUNDSGIVEN) return 0;
  for (int i = 0; i < 3; ++i) {
    // Starts inside out, so the first sprite sets both ends on each axis.
    boundsMin[i] = FLT_MAX;
    boundsMax[i] = -FLT_MAX;
  }
  for (int32_t b = 0; b < batchCount; ++b) {
    for (int32_t s = 0; s < batches[b].spriteCount; ++s) {
      const TFSprite& sprite = batches[b].sprites[s];
      // Width serves for depth as well as x. These are full sizes while drawing uses halves, so
      // the box has room to spare.
      const float reach[3] = {sprite.width, sprite.height, sprite.width};
      for (int i = 0; i < 3; ++i) {
        boundsMin[i] = std::min(boundsMin[i], sprite.position[i] - reach[i]);
        boundsMax[i] = std::max(boundsMax[i], sprite.position[i] + reach[i]);
      }
    }
  }
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // The farther side on each axis gives the box corner farthest from the origin: a box from (-1,
    // -2, 0) to (3, 1, 4) yields 3, 2 and 4, a radius of about 5.39.
    const float e = std::max(std::fabs(boundsMin[i]), std::fabs(boundsMax[i]));
    sum += e * e;
  }
  boundingRadius = std::sqrt(sum);
  return 1;
}

void CFWorldNodeSpriteBatches::Render_Foreground(TFRoomViewInfo*) {
  if (batchCount == 0) return;
  if (!fApplyNodeRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 12, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  }
  bdSetIdentityObjectMatrix();
  CFMode_World* world = World();
  auto* area = world ? static_cast<_TBPrimVertex2D*>(world->spriteMemory) : nullptr;
  // Counted in vertices; without an area it is 0 and no sprite is built. 100 units make 600
  // vertices, enough for 150 sprites in each batch, and sprites beyond that are left out.
  const int32_t room = area ? world->spriteScratchQuads * kAreaVerticesPerUnit : 0;
  _TBTexture* lastTexture = nullptr;
  int32_t lastBlend = -1;
  for (int32_t b = 0; b < batchCount; ++b) {
    const TFSpriteBatch& batch = batches[b];
    // Set again for each batch, because drawing the one before left mode 2 in force.
    bdSetProjectionMode(1, 0);
    if (batch.textureClient) {
      if (batch.textureClient->texture != lastTexture) {
        bdSetTexture(0, batch.textureClient->texture);
        lastTexture = batch.textureClient->texture;
      }
    } else {
      bdSetTexture(0, nullptr);
      lastTexture = nullptr;
    }
    // A node that keeps its render states ignores the batches' blend modes. Otherwise opaque
    // batches write depth and blended ones do not, and a run of batches with the same mode sets it
    // once.
    if (batch.blendMode != lastBlend && !(nodeFlags & FNODE_KEEPRENDERSTATES)) {
      if (batch.blendMode == FSPRITEBATCH_OPAQUE) {
        bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
        bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
      } else {
        bdSetRenderState(BDRENDERSTATE_BLENDMODE, static_cast<unsigned int>(batch.blendMode), 0);
        bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
        bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
      }
      lastBlend = batch.blendMode;
    }
    int32_t n = 0;
    for (int32_t s = 0; s < batch.spriteCount && n + 4 <= room; ++s) {
      TFSprite& sprite = batch.sprites[s];
      if (bdDrawFlatSprite(sprite.position, 0.5f * sprite.width, 0.5f * sprite.height, sprite.angle, nullptr,
                           sprite.frame[0], sprite.frame[1], sprite.colour[0], sprite.colour[1], sprite.colour[2],
                           sprite.colour[3], area + n, sprite.parameter))
        n += 4;
    }
    if (n > 0) {
      bdSetProjectionMode(2, 0);
      bdDrawPrimitive(BDPRIMTYPE_QUADLIST_ORDERED, area, n, 1);
    }
  }
}

CFWorldNode* NodeFactory_CFWorldNodeSpriteBatches() { return bkNew(0x100D) CFWorldNodeSpriteBatches(); }

CFWorldNode* fMakeSpriteBatches(TFSpriteBatch* batches, int32_t count) {
  auto* node = bkNew(0x100D) CFWorldNodeSpriteBatches();
  if (!node) return nullptr;
  // The node takes the pointer, not a copy, so the array must stay valid for as long as the node
  // uses it. When null is returned, the array has not been taken over.
  node->batches = batches;
  node->batchCount = count;
  return node;
}
