#include "demo/DemoRoomTour.h"

#include <cstring>
#include <string>

#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFClassRegistry.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeRoom.h"

namespace {
constexpr const char* kRooms[] = {"Porch", "Gallery", "Garden"};
constexpr float kStep = 1.0f;  // along +z each frame
constexpr float kStart = 0.5f;  // never in a portal's plane
constexpr float kEnd = 80.0f;

// A reference-point node, so that it updates before the portals fade by the camera's distance.
class CDemoRoomTour : public CFWorldNodeAdvanced {
 public:
  CDemoRoomTour() : CFWorldNodeAdvanced(FNODETYPE_REFERENCEPOINT, 0) { pollingFlags |= FPOLL_UPDATE; }
  ~CDemoRoomTour() override {
    if (camera) camera->Release();
  }
  void Update() override;

 private:
  bool start(CFMode_World* world);
  const char* nameOf(const CFWorldNodeRoom* r) const;

  CFCamera* camera = nullptr;
  CFWorldNodeRoom* rooms[3] = {};
  CFWorldNodeRoom* lastRoom = nullptr;
  std::string lastSeen = "-";
  int32_t lastFlip[4] = {-1, -1, -1, -1};
};

const char* CDemoRoomTour::nameOf(const CFWorldNodeRoom* r) const {
  for (int i = 0; i < 3; ++i)
    if (rooms[i] == r) return kRooms[i];
  return "none";
}

bool CDemoRoomTour::start(CFMode_World* world) {
  if (!world->cameraContext) return false;
  camera = static_cast<CFCamera*>(feCreateClass("CFCamera"));
  if (!camera) return false;
  world->cameraContext->AddCamera(camera);
  world->cameraContext->SetActiveCamera(camera, FCHANGE_NONE, 0.0f);
  camera->transform->position[2] = kStart;
  std::memcpy(world->cameraPosition, camera->transform->position, sizeof world->cameraPosition);
  for (int i = 0; i < 3; ++i) {
    CFWorldNode* n = world->FindNode(kRooms[i], nullptr, 1);
    rooms[i] = n && n->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(n) : nullptr;
  }
  // The frame is cleared with the flip colour of the current sector or room.
  if (world->displayContext) world->displayContext->flags |= FDISPLAY_CLEARCOLOUR;
  world->SetCurrentRoom(room);
  return true;
}

void CDemoRoomTour::Update() {
  CFMode_World* world = World();
  if (!world) return;
  // The first frame only starts the tour: the portals then fade by the tour camera before its first walk.
  if (!camera) {
    if (start(world)) world->cameraContext->SetupView();
    return;
  }
  if (world->currentRoom != lastRoom) {
    lastRoom = world->currentRoom;
    bkPrintf("Demo rooms: the camera is in the %s\n", nameOf(lastRoom));
  }
  // The view and the portal tests are the tour camera's, whichever camera another mode set up last.
  CFCameraContext* cameras = world->cameraContext;
  if (cameras->activeCamera != camera) cameras->SetActiveCamera(camera, FCHANGE_NONE, 0.0f);
  cameras->SetupView();
  CFTransform* t = camera->transform;
  if (t->position[2] < kEnd) t->position[2] += kStep;
  std::string seen;
  for (int i = 0; i < 3; ++i)
    if (rooms[i] && (rooms[i]->roomFlags & FROOM_SEENTHISFRAME)) seen += std::string(seen.empty() ? "" : ", ") + kRooms[i];
  // The flip colour the world's display context changes to, each time it moves on.
  if (const CFDisplayContext* display = world->displayContext) {
    const int32_t* c = display->flipColour;
    if (c[0] != lastFlip[0] || c[1] != lastFlip[1] || c[2] != lastFlip[2]) {
      std::memcpy(lastFlip, c, sizeof lastFlip);
      bkPrintf("Demo rooms: flip colour %d %d %d\n", c[0], c[1], c[2]);
    }
  }
  if (seen != lastSeen) {
    lastSeen = seen;
    bkPrintf("Demo rooms: in view %s (camera at z %.0f)\n", seen.empty() ? "none" : seen.c_str(), t->position[2]);
  }
}
}  // namespace

CFWorldNode* NodeFactory_CDemoRoomTour() { return bkNew(0x100D) CDemoRoomTour(); }
