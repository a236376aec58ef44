#include "nodes/CFWorldNodeOverlay.h"

#include <cmath>
#include <cstring>

#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr float kDegrees = 3.14159265f / 180.0f;

// Bytes stay in range whatever the property holds: far outside 0-2 the product would not fit a byte.
uint8_t colourByte(float product) {
  if (!(product > 0.0f)) return 0;
  if (product > 255.0f) return 255;
  return static_cast<uint8_t>(product);
}

void screenHalfSize(float* halfWidth, float* halfHeight) {
  *halfWidth = static_cast<float>(feSystem->width) * 0.5f;
  *halfHeight = static_cast<float>(feSystem->height) * 0.5f;
}
}  // namespace

CFWorldNodeOverlay::CFWorldNodeOverlay(EFWorldNodeSubType subType)
    : CFWorldNodeOverlayBase(subType), ringPrev(this), ringNext(this) {
  std::memcpy(objectMatrix, bIdentityMatrix, sizeof objectMatrix);
  // The set updates and draws its overlays: no sector polls them.
  pollingFlags = 0;
  feInitProperties(properties, FOVERLAY_PROPERTIES);
}

CFWorldNodeOverlay::~CFWorldNodeOverlay() {
  if (overlaySet) overlaySet->RemoveOverlay(this);
  ringPrev = ringNext = this;
  overlaySet = nullptr;
  parentOverlay = nullptr;
  feFreeProperties(properties, FOVERLAY_PROPERTIES);
}

void CFWorldNodeOverlay::InitialiseProperties() {
  const CFTransform* t = currentTransform;
  fePropertyInit(&properties[0], t ? t->position[0] : 0.0f, 0);
  fePropertyInit(&properties[1], t ? t->position[1] : 0.0f, 0);
  for (int i = 2; i <= 4; ++i) fePropertyInit(&properties[i], 0.0f, 1);
  fePropertyInit(&properties[5], t ? t->scale[0] : 1.0f, 0);
  fePropertyInit(&properties[6], t ? t->scale[1] : 1.0f, 0);
  for (int i = FOVERLAY_RED; i <= FOVERLAY_ALPHA; ++i) fePropertyInit(&properties[i], 1.0f, FPROPERTY_COMPOSE);
  fePropertyInit(&properties[FOVERLAY_TIME], 0.0f, FPROPERTY_COMPOSE | FPROPERTY_COMPOSEADD);
}

void CFWorldNodeOverlay::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  const int32_t layerGiven = p->fGetNextInt();
  const int32_t layerValue = p->fGetNextInt();
  if (layerGiven) layer = static_cast<int8_t>(layerValue);
  frReleaseEntityClass(secondEntityClass);
  secondEntityClass = p->fGetNextEntityClass(1);
  InitialiseProperties();
  width = p->fGetNextFloat();
  height = p->fGetNextFloat();
  anchorX = p->fGetNextFloat();
  anchorY = p->fGetNextFloat();
  clipChildren = p->fGetNextIntOf<uint8_t>();
}

void CFWorldNodeOverlay::fReplicateNodeData(CFWorldNode* copyNode) {
  CFWorldNode::fReplicateNodeData(copyNode);
  auto* copy = static_cast<CFWorldNodeOverlay*>(copyNode);
  // The copy's tasks are its own: values and flags only, never the source's task index.
  for (int i = 0; i < FOVERLAY_PROPERTIES; ++i)
    fePropertyInit(&copy->properties[i], properties[i].value, static_cast<char>(properties[i].compositionFlags));
  copy->layer = layer;
  copy->width = width;
  copy->height = height;
  copy->anchorX = anchorX;
  copy->anchorY = anchorY;
  for (int i = 0; i < 4; ++i) copy->colour[i] = colour[i];
  copy->matrixDirty = 2;
  copy->colourDirty = 2;
  copy->sizeChanged = 1;
  for (CFWorldNode* n = copy->parent; n; n = n->parent) {
    if (n->type != FNODETYPE_OVERLAYSET) continue;
    static_cast<CFWorldNodeOverlaySet*>(n)->AddOverlay(copy);
    break;
  }
}

void CFWorldNodeOverlay::ShowNode(int show) {
  if ((show & 1) && !(nodeFlags & FNODE_SHOWN)) markMatrix();
  CFWorldNode::ShowNode(show);
}

void CFWorldNodeOverlay::AlterColour(uint8_t fromR, uint8_t fromG, uint8_t fromB, uint8_t fromA, uint8_t toR,
                                              uint8_t toG, uint8_t toB, uint8_t toA, float period, float startTime,
                                              char curve, char loop) {
  const uint8_t from[4] = {fromR, fromG, fromB, fromA}, to[4] = {toR, toG, toB, toA};
  for (int i = 0; i < 4; ++i)
    fePropertyAlterLooping(&properties[FOVERLAY_RED + i], from[i] / 127.0f, to[i] / 127.0f, period, startTime, curve,
                           loop, 0);
  markColour();
}

void CFWorldNodeOverlay::AlterAlpha(uint8_t from, uint8_t to, float period, float startTime, char curve,
                                             char loop) {
  fePropertyAlterLooping(&properties[FOVERLAY_ALPHA], from / 127.0f, to / 127.0f, period, startTime, curve, loop, 0);
  markColour();
}

void CFWorldNodeOverlay::AlterToColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float time, char curve) {
  AlterToRGB(r, g, b, time, curve);
  AlterToAlpha(a, time, curve);
}

void CFWorldNodeOverlay::AlterToRGB(uint8_t r, uint8_t g, uint8_t b, float time, char curve) {
  const uint8_t to[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) fePropertyAlterTo(&properties[FOVERLAY_RED + i], to[i] / 127.0f, time, curve, 0);
  markColour();
}

void CFWorldNodeOverlay::AlterToAlpha(uint8_t a, float time, char curve) {
  fePropertyAlterTo(&properties[FOVERLAY_ALPHA], a / 127.0f, time, curve, 0);
  markColour();
}

void CFWorldNodeOverlay::AlterPosition(float x1, float y1, float x2, float y2, float period, float startTime,
                                                char curve, char loop, int relative) {
  fePropertyAlterLooping(&properties[FOVERLAY_X], x1, x2, period, startTime, curve, loop, relative);
  fePropertyAlterLooping(&properties[FOVERLAY_Y], y1, y2, period, startTime, curve, loop, relative);
  markMatrix();
}

void CFWorldNodeOverlay::AlterToPosition(float x, float y, float time, char curve, int relative) {
  AlterToPositionX(x, time, curve, relative);
  AlterToPositionY(y, time, curve, relative);
}

void CFWorldNodeOverlay::AlterToPositionX(float x, float time, char curve, int relative) {
  fePropertyAlterTo(&properties[FOVERLAY_X], x, time, curve, relative);
  markMatrix();
}

void CFWorldNodeOverlay::AlterToPositionY(float y, float time, char curve, int relative) {
  fePropertyAlterTo(&properties[FOVERLAY_Y], y, time, curve, relative);
  markMatrix();
}

void CFWorldNodeOverlay::AlterScale(float sx1, float sy1, float sx2, float sy2, float period, float startTime,
                                             char curve, char loop, int relative) {
  fePropertyAlterLooping(&properties[FOVERLAY_XSCALE], sx1, sx2, period, startTime, curve, loop, relative);
  fePropertyAlterLooping(&properties[FOVERLAY_YSCALE], sy1, sy2, period, startTime, curve, loop, relative);
  markMatrix();
}

void CFWorldNodeOverlay::AlterToScale(float sx, float sy, float time, char curve, int relative) {
  fePropertyAlterTo(&properties[FOVERLAY_XSCALE], sx, time, curve, relative);
  fePropertyAlterTo(&properties[FOVERLAY_YSCALE], sy, time, curve, relative);
  markMatrix();
}

void CFWorldNodeOverlay::AlterToOrientation(float angle, float time, char curve, int relative) {
  fePropertyAlterTo(&properties[FOVERLAY_ROTATION], angle, time, curve, relative);
  markMatrix();
}

void CFWorldNodeOverlay::AlterFromOrientation(float angle, float time, char curve, int relative) {
  fePropertyAlterFrom(&properties[FOVERLAY_ROTATION], angle, time, curve, relative);
  markMatrix();
}

void CFWorldNodeOverlay::AlterToTime(float value, float duration, char curve, int relative) {
  fePropertyAlterTo(&properties[FOVERLAY_TIME], value, duration, curve, relative);
}

void CFWorldNodeOverlay::SetSize(float w, float h) {
  width = w;
  height = h;
  sizeChanged = 1;
}
void CFWorldNodeOverlay::SetWidth(float w) { SetSize(w, height); }
void CFWorldNodeOverlay::SetHeight(float h) { SetSize(width, h); }

void CFWorldNodeOverlay::RecalculateObjectMatrix() {
  if (parentOverlay && parentOverlay->matrixDirty) {
    parentOverlay->RecalculateObjectMatrix();
    parentOverlay->matrixDirty = 1;
    matrixDirty = 2;
  }
  const int32_t mode = overlaySet ? overlaySet->mode : 0;
  if (mode != 0) matrixDirty = 2;
  if (matrixDirty == 0) return;
  if (matrixDirty == 2 && currentTransform) {
    CFTransform* t = currentTransform;
    t->position[0] = properties[0].value;
    t->position[1] = properties[1].value;
    if (properties[2].value != 0.0f || properties[3].value != 0.0f || properties[4].value != 0.0f) {
      bmVanillaEulerToQuatZYX(t->rotation, properties[2].value * kDegrees, properties[3].value * kDegrees,
                              properties[4].value * kDegrees);
      t->SetFlags(FTRANSFORM_HAS_ROTATION, FTRANSFORM_HAS_ROTATION);
    } else {
      t->SetFlags(0, FTRANSFORM_HAS_ROTATION);
    }
    if (properties[5].value != 1.0f || properties[6].value != 1.0f) {
      t->scale[0] = properties[5].value;
      t->scale[1] = properties[6].value;
      t->SetFlags(FTRANSFORM_HAS_SCALE, FTRANSFORM_HAS_SCALE);
    } else {
      t->SetFlags(0, FTRANSFORM_HAS_SCALE);
    }
    float local[4][4];
    t->GetMatrix(local);
    if (parentOverlay) {
      bmVanillaMatMultiplyUnaligned44(objectMatrix, local, parentOverlay->objectMatrix);
    } else {
      float screen[4][4];
      std::memcpy(screen, bIdentityMatrix, sizeof screen);
      screen[0][0] = static_cast<float>(feSystem->width) / 640.0f;
      screen[1][1] = static_cast<float>(feSystem->height) / 480.0f;
      bmVanillaMatMultiplyUnaligned44(objectMatrix, local, screen);
    }
  }
  if (!parentOverlay && overlaySet && mode != 0) {
    float placed[4][4], setMatrix[4][4];
    overlaySet->PlacementMatrix(setMatrix);
    bmVanillaMatMultiplyUnaligned44(placed, objectMatrix, setMatrix);
    std::memcpy(objectMatrix, placed, sizeof objectMatrix);
  }
  --matrixDirty;
}

void CFWorldNodeOverlay::RecalculateColour() {
  if (parentOverlay && parentOverlay->colourDirty) colourDirty = 2;
  if (colourDirty == 2) {
    for (int i = 0; i < 4; ++i) {
      const _TFProperty& p = properties[FOVERLAY_RED + i];
      const bool composed = parentOverlay && (p.compositionFlags & FPROPERTY_COMPOSE);
      colour[i] = colourByte(composed ? p.value * parentOverlay->colour[i] : p.value * 127.001f);
    }
  }
  if (colourDirty) --colourDirty;
}

int CFWorldNodeOverlay::TestVisibility() {
  if (nodeFlags & FNODE_BOUNDSEVERYTEST) CalculateBounds();
  const float x0 = -anchorX * width, x1 = (1.0f - anchorX) * width;
  const float y0 = -anchorY * height, y1 = (1.0f - anchorY) * height;
  if (overlaySet && overlaySet->mode != 0) return bdTestBBVisibility(objectMatrix, x0, x1, y0, y1, 0.0f, 0.0f) != 0;
  float hw, hh;
  screenHalfSize(&hw, &hh);
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  unsigned all = 15;
  for (const auto& c : corners) {
    const float x = c[0] * objectMatrix[0][0] + c[1] * objectMatrix[1][0] + objectMatrix[3][0];
    const float y = c[0] * objectMatrix[0][1] + c[1] * objectMatrix[1][1] + objectMatrix[3][1];
    const unsigned code = (x < -hw ? 1u : 0u) | (x > hw ? 2u : 0u) | (y < -hh ? 4u : 0u) | (y > hh ? 8u : 0u);
    all &= code;
  }
  return all == 0;
}

void CFWorldNodeOverlay::SetClipArea() {
  if (width < 1.0f || height < 1.0f) return;
  const float x0 = -anchorX * width, x1 = (1.0f - anchorX) * width;
  const float y0 = (anchorY - 1.0f) * height, y1 = anchorY * height;
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const auto& c : corners) {
    const float x = c[0] * objectMatrix[0][0] + c[1] * objectMatrix[1][0] + objectMatrix[3][0];
    const float y = c[0] * objectMatrix[0][1] + c[1] * objectMatrix[1][1] + objectMatrix[3][1];
    minX = std::fmin(minX, x), maxX = std::fmax(maxX, x);
    minY = std::fmin(minY, y), maxY = std::fmax(maxY, y);
  }
  float hw, hh;
  screenHalfSize(&hw, &hh);
  if (maxX < -hw || minX > hw || maxY < -hh || minY > hh) return;
  bdSetClipRectangle(static_cast<int>(minX + hw), static_cast<int>(hh - maxY), static_cast<int>(maxX - minX),
                     static_cast<int>(maxY - minY));
}

float CFWorldNodeOverlay::ComposedTime() {
  _TFProperty* own = &properties[FOVERLAY_TIME];
  return parentOverlay ? fePropertyCompose(own, &parentOverlay->properties[FOVERLAY_TIME]) : own->value;
}

CFWorldNode* NodeFactory_CFWorldNodeOverlay() { return bkNew(0x100D) CFWorldNodeOverlay(0); }
