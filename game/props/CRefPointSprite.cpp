#include "game/props/CRefPointSprite.h"

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/sprite.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "framework/CFTransform.h"
#include "game/entityclasses/levelitems/CECRefPointSpriteClasses.h"
#include "nodes/fNodeDrawing.h"

CRefPointSprite::CRefPointSprite() = default;

const TECRefPointSpriteParameters* CRefPointSprite::SpriteSettings() const {
  return fRefPointSpriteSettings(entityClass);
}

void CRefPointSprite::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // Drawn as any other node in view; a square is tested against the frustum by its point and size.
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_UPDATE, FPOLL_FOREGROUND | FPOLL_UPDATE);
  if (const TECRefPointSpriteParameters* s = SpriteSettings(); s && boundingRadius < s->size)
    boundingRadius = s->size;
}

void CRefPointSprite::Update() {
  CFWorldNodeRefPoint::Update();
  if (fadeOn) fadeTime += CFSystem::deltaTSeconds;
  frameTime += CFSystem::deltaTSeconds;
}

void CRefPointSprite::StartFade(int on, float time, float duration) {
  fadeOn = on;
  fadeTime = time;
  fadeDuration = duration;
}

int32_t CRefPointSprite::Alpha() const {
  if (!fadeOn || fadeDuration <= 0.0f || fadeTime >= fadeDuration) return REFPOINTSPRITE_FULL_ALPHA;
  if (fadeTime <= 0.0f) return 0;
  return static_cast<int32_t>(float(REFPOINTSPRITE_FULL_ALPHA) * fadeTime / fadeDuration);
}

void CRefPointSprite::FrameCoordinates(const TECRefPointSpriteParameters* s, int32_t frame, int32_t width,
                                       int32_t height, float out[4]) {
  out[0] = out[1] = 0.0f;
  out[2] = out[3] = 1.0f;
  if (!s || s->frameCount <= 1 || s->columns == 0 || width <= 0 || height <= 0) return;
  const int32_t columns = s->columns;
  const int32_t rows = (s->frameCount + columns - 1) / columns;
  const int32_t f = frame % s->frameCount;
  const float cellU = s->cellSize ? float(s->cellSize) / float(width) : 1.0f / float(columns);
  const float cellV = s->cellSize ? float(s->cellSize) / float(height) : 1.0f / float(rows);
  out[0] = float(f % columns) * cellU;
  out[1] = float(f / columns) * cellV;
  out[2] = out[0] + cellU;
  out[3] = out[1] + cellV;
}

void CRefPointSprite::Render_Foreground(TFRoomViewInfo*) {
  const TECRefPointSpriteParameters* s = SpriteSettings();
  if (!s || !currentTransform || !(nodeFlags & FNODE_SHOWN)) return;
  auto* client = static_cast<CFTextureResource*>(s->texture.client);
  _TBTexture* texture = client ? client->texture : nullptr;
  if (!fApplyNodeRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 12, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    if (s->blendMode == 4) {
      bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    } else {
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, static_cast<unsigned int>(s->blendMode), 0);
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, s->depthWrite ? 1 : 0, 0);
    }
  }
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  _TBPrimVertex2D quad[4];
  float at[4] = {currentTransform->position[0], currentTransform->position[1], currentTransform->position[2], 1.0f};
  if (!bdDrawFlatSprite(at, s->size, s->size, 0.0f, nullptr, 0, 0, 127, 127, 127, Alpha(), quad, 0.0f)) {
    bdSetProjectionMode(2, 0);
    return;
  }
  const int32_t frame = static_cast<int32_t>(frameTime * float(s->animationRate));
  float uv[4];
  FrameCoordinates(s, frame, texture ? texture->width : 0, texture ? texture->height : 0, uv);
  // The flat sprite's corners take u 1 on the right and v 1 below; the frame's cell takes their place.
  for (_TBPrimVertex2D& v : quad) {
    v.u = uv[0] + v.u * (uv[2] - uv[0]);
    v.v = uv[1] + v.v * (uv[3] - uv[1]);
  }
  bdSetTexture(0, texture);
  bdSetProjectionMode(2, 0);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST_ORDERED, quad, 4, 1);
}
