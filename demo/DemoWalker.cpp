// The walker of the demo world: it closes the middle zone of the "Floor"
// navigation mesh and plans a walk from one corner to the opposite one with
// the world's shared route finder, 64 steps a frame until it answers; the
// route's points are logged, then the walker follows them at a steady pace,
// moving its transform and logging each point it reaches.
#include "demo/DemoWalker.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_route.h"
#include "world/CFMode_World.h"

namespace {

constexpr int kStepsAFrame = 64;
constexpr float kPace = 0.1f;  // units a sixtieth of a second

class CDemoWalker : public CFWorldNode {
 public:
  CDemoWalker() : CFWorldNode(FNODETYPE_NODE, 0) { pollingFlags |= FPOLL_UPDATE; }
  ~CDemoWalker() override {
    if (route) route->Free();
  }
  void Update() override;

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
  CFWorldNode::Update();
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

}  // namespace

CFWorldNode* NodeFactory_CDemoWalker() { return bkNew(0x100D) CDemoWalker(); }
