// The walker of the demo world: it closes the middle zone of the "Floor"
// navigation mesh and plans a walk from one corner to the opposite one with
// the world's shared route finder, 64 steps a frame until it answers; the
// route's points are logged, then the walker follows them at a steady pace,
// moving its transform and logging each point it reaches. The world draws it
// in its foreground pass as a map in the corner of the screen: the floor's
// outline, its closed middle, the route as a line and the walker's marker.
#include "demo/DemoWalker.h"

#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_route.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"

namespace {

constexpr int kStepsAFrame = 64;
constexpr float kPace = 0.1f;  // units a sixtieth of a second

// The map: the floor's 6 x 6 units at kScale pixels each, its corner kMapX, kMapY from the screen's centre
// (y up): on the right of the screen, the floor's far corner up and to the right.
constexpr float kFloorSize = 6.0f;
constexpr float kScale = 20.0f;
constexpr float kMapX = 150.0f, kMapY = -80.0f;
constexpr int kMaxDrawn = 64;  // route points drawn

_TBPrimVertex mapVertex(float x, float z, uint8_t r, uint8_t g, uint8_t b) {
  _TBPrimVertex v{};
  v.x = kMapX + kScale * x;
  v.y = kMapY + kScale * z;
  v.r = r, v.g = g, v.b = b, v.a = 128;
  return v;
}

// A square of the floor, (x0, z0) to (x1, z1), filled with one colour.
void drawMapSquare(float x0, float z0, float x1, float z1, uint8_t r, uint8_t g, uint8_t b) {
  _TBPrimVertex quad[4] = {mapVertex(x0, z0, r, g, b), mapVertex(x0, z1, r, g, b), mapVertex(x1, z0, r, g, b),
                           mapVertex(x1, z1, r, g, b)};
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
}

// A reference point, so that the world draws it; it is never tested against the view.
class CDemoWalker : public CFWorldNodeAdvanced {
 public:
  CDemoWalker() : CFWorldNodeAdvanced(FNODETYPE_REFERENCEPOINT, 0) {
    pollingFlags = (pollingFlags | FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE) & ~FPOLL_TESTVISIBILITY;
  }
  ~CDemoWalker() override {
    if (route) route->Free();
  }
  void Update() override;
  void Render_Foreground(TFRoomViewInfo*) override;

 private:
  void plan();
  void search();
  void walk();

  enum { kFinding, kSearching, kWalking, kDone } state = kFinding;
  CFWorldNodeNavMesh* floor = nullptr;
  _TFNavMeshRoute* route = nullptr;
  int frames = 0;
  int next = 0;  // the route point walked to (points run from the goal back to the start)
  float at[3] = {};
};

void CDemoWalker::Update() {
  CFWorldNodeAdvanced::Update();
  switch (state) {
    case kFinding: plan(); break;
    case kSearching: search(); break;
    case kWalking: walk(); break;
    case kDone: break;
  }
}

void CDemoWalker::plan() {
  CFMode_World* world = World();
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode("floor", &sector, 1) : nullptr;
  if (!node || node->type != FNODETYPE_NAVIGATIONMESH) return;
  floor = static_cast<CFWorldNodeNavMesh*>(node);
  if (!floor->routeFinder) return;
  const float middle[3] = {3.0f, 0.0f, 3.0f};
  float local[3];
  floor->ToLocal(middle, local);
  if (_TFNavMeshZone* zone = floor->FindZoneFromLocalPosition(local[0], local[1], local[2], nullptr, 0)) {
    zone->flags |= FNAVZONE_CLOSED;
    bkPrintf("CDemoWalker: closed the floor's middle zone\n");
  }
  float start[4] = {0.5f, 0.0f, 0.5f, 1.0f}, goal[4] = {5.5f, 0.0f, 5.5f, 1.0f};
  for (int c = 0; c < 3; ++c) at[c] = start[c];
  floor->routeFinder->Reset(start, goal, nullptr, nullptr, nullptr, nullptr, floor, floor, nullptr);
  state = kSearching;
}

void CDemoWalker::search() {
  ++frames;
  const int result = floor->SearchRoute(floor->routeFinder, kStepsAFrame);
  if (result == 0) return;
  route = result == 1 ? floor->routeFinder->InitRoute(0) : nullptr;
  if (!route || !floor->routeFinder->GetRoute(route) || route->pointCount < 1) {
    bkPrintf("CDemoWalker: no route over the floor\n");
    state = kDone;
    return;
  }
  bkPrintf("CDemoWalker: route found after %d frames, %d points\n", frames, route->pointCount);
  for (int i = route->pointCount - 1; i >= 0; --i)
    bkPrintf("CDemoWalker: route point (%.2f, %.2f)\n", double(route->points[i][0]), double(route->points[i][2]));
  next = route->pointCount - 1;
  for (int c = 0; c < 3; ++c) at[c] = route->points[next][c];
  state = kWalking;
}

void CDemoWalker::walk() {
  const float* target = route->points[next];
  const float dx = target[0] - at[0], dz = target[2] - at[2];
  const float distance = std::sqrt(dx * dx + dz * dz);
  const float pace = kPace * CFSystem::deltaT60ths;
  if (distance <= pace) {
    for (int c = 0; c < 3; ++c) at[c] = target[c];
    bkPrintf("CDemoWalker: reached (%.2f, %.2f)\n", double(at[0]), double(at[2]));
    if (--next < 0) {
      bkPrintf("CDemoWalker: arrived\n");
      state = kDone;
    }
  } else {
    at[0] += dx / distance * pace;
    at[2] += dz / distance * pace;
  }
  if (nextTransform) {
    for (int c = 0; c < 3; ++c) nextTransform->position[c] = at[c];
    nextTransform->flags |= FTRANSFORM_CHANGED;
  }
}

void CDemoWalker::Render_Foreground(TFRoomViewInfo*) {
  // The map is drawn flat over the world's view, which is put back afterwards.
  float view[4][4], eye[4];
  std::memcpy(view, bViewInfo.viewRotation, sizeof view);
  std::memcpy(eye, bViewInfo.position, sizeof eye);
  const unsigned int projection = bViewInfo.projectionMode;
  bdSetViewIdentity();
  bdSetupView();
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetTexture(0, nullptr);
  // The floor, dark, with its closed middle cell reddish and its outline grey.
  const float f = kFloorSize;
  drawMapSquare(0, 0, f, f, 30, 40, 52);
  drawMapSquare(2, 2, 4, 4, 110, 30, 30);
  _TBPrimVertex outline[5] = {mapVertex(0, 0, 160, 160, 160), mapVertex(f, 0, 160, 160, 160),
                              mapVertex(f, f, 160, 160, 160), mapVertex(0, f, 160, 160, 160),
                              mapVertex(0, 0, 160, 160, 160)};
  bdDrawPrimitive(BDPRIMTYPE_LINESTRIP, outline, 5);
  // The route, from the start to the goal.
  if (route && route->pointCount > 1) {
    _TBPrimVertex line[kMaxDrawn];
    int n = 0;
    for (int i = route->pointCount - 1; i >= 0 && n < kMaxDrawn; --i)
      line[n++] = mapVertex(route->points[i][0], route->points[i][2], 255, 210, 0);
    bdDrawPrimitive(BDPRIMTYPE_LINESTRIP, line, n);
  }
  // The walker: a small white square where it stands.
  const float m = 0.15f;
  drawMapSquare(at[0] - m, at[2] - m, at[0] + m, at[2] + m, 255, 255, 255);
  bdSetViewPosition(eye[0], eye[1], eye[2]);
  bdSetViewMatrix(view);
  bdSetupView();
  bdSetProjectionMode(projection, 1);
}

}  // namespace

CFWorldNode* NodeFactory_CDemoWalker() { return bkNew(0x100D) CDemoWalker(); }
