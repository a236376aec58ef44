// A text-script world with the player's character: a controller node "Pad"
// on port 0 with the player's thirteen channels (stick 0 and 1; A 4; C 5;
// B 6; Z 7; 1 8; 2 10; MINUS 11; PLUS 12) and a "Main Character" player
// "Snivvet" steered by it, on a capsule body. Each frame reads the remotes,
// lets the level read the players' input, runs the trigger boxes, then the
// nodes. For the cameras: a chase camera on the player, walls, a pillar that
// fades before the camera, camera-hint boxes and walls with ledges. The level's pieces a test may
// add: checkpoint boxes with spawn points, death boxes, and the level's
// settings with its start checkpoint. The driving course: a looped race
// spline, boxes on it that report checkpoints and the lap line, a speed pad,
// a wall, and the car's smoke and skid-mark nodes riding on it.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxHotRodSmoke.h"
#include "game/effects/CFxSkidMarks.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/entityclasses/sectors/CECNormalSector.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "tests/props/platform_fixture.h"
#include "tests/props/trigger_box_fixture.h"
#include "tests/simulation/player_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_crowd.h"
#include "tools/world_writer_giant.h"
#include "tools/world_writer_nodes.h"
#include "tools/world_writer_spline.h"
#include "tools/world_writer_trails.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"

namespace player_world {

/// The player's controller: channel i is the i-th row; 2, 3 and 9 are the d-pad's, which the player leaves alone.
inline tools::WorldControllerRecord playerPad() {
  tools::WorldControllerRecord r;
  using players::channel;
  r.channels = {channel("MoveX", {{BI_KEY_STICK_X, 0, 0, 0}}), channel("MoveY", {{BI_KEY_STICK_Y, 0, 0, 1}}),
                channel("LookX", {{BI_KEY_DPAD_RIGHT, 0, 0, 0}}), channel("LookY", {{BI_KEY_DPAD_UP, 0, 0, 0}}),
                channel("Jump", {{BI_KEY_A, 0, 0, 0}}),           channel("Special", {{BI_KEY_C, 0, 0, 0}}),
                channel("Attack", {{BI_KEY_B, 0, 0, 0}}),         channel("Bounce", {{BI_KEY_Z, 0, 0, 0}}),
                channel("One", {{BI_KEY_1, 0, 0, 0}}),            channel("Down", {{BI_KEY_DPAD_DOWN, 0, 0, 0}}),
                channel("Two", {{BI_KEY_2, 0, 0, 0}}),            channel("Minus", {{BI_KEY_MINUS, 0, 0, 0}}),
                channel("Plus", {{BI_KEY_PLUS, 0, 0, 0}})};
  r.sticks[0] = {0, 1, 0.0f};
  r.sticks[1] = {2, 3, 0.0f};
  return r;
}

/// A record of the class `d` from its defaults as `edit` leaves them.
template <class Edit>
tools::WorldClassRecord classRecord(const TFEntityClassDescriptor& d, Edit edit) {
  CFEntityClass* defaults = fCreateEntityClass(&d);
  edit(defaults);
  const tools::WorldClassRecord cls =
      tools::worldClassRecordOf(d, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
  fDestroyEntityClass(defaults);
  return cls;
}

/// A fixed box of size (sx, sy, sz) centred on (x, y, z), for a simulation's children.
inline tools::WorldNode wall(const std::string& name, float x, float y, float z, float sx, float sy, float sz) {
  tools::WorldSimBodyClass c;
  c.size[0] = sx;
  c.size[1] = sy;
  c.size[2] = sz;
  c.dynamic = 0;
  return players::bodyNode(name, c, x, y, z);
}

/// A ledge for the ledge test: a fixed wall whose face looks along +Z at z = -100 and whose top stands `top` above
/// the floor at y = 0, `width` wide about x, 100 deep; tilted `tiltDegrees` about Z (along its edge) or sloped
/// back `slopeDegrees` about X (its face's normal then rises).
inline tools::WorldNode ledgeWall(const std::string& name, float top, float width = 400.0f, float tiltDegrees = 0.0f,
                                  float slopeDegrees = 0.0f, float x = 0.0f) {
  tools::WorldSimBodyClass c;
  c.size[0] = width;
  c.size[1] = top;
  c.size[2] = 100.0f;
  c.dynamic = 0;
  tools::WorldNode n = players::bodyNode(name, c, x, top / 2.0f, -150.0f);
  // One turn or the other, as a quaternion about its axis.
  const float half = 0.5f * 0.017453292f * (tiltDegrees != 0.0f ? tiltDegrees : slopeDegrees);
  float* q = n.record.placement.rotation;
  q[tiltDegrees != 0.0f ? 2 : 0] = std::sin(half);
  q[3] = std::cos(half);
  return n;
}
/// The floor the ledges stand on: its top at y = 0.
inline tools::WorldNode ledgeFloor() { return wall("Floor", 0.0f, -50.0f, 0.0f, 4000.0f, 100.0f, 4000.0f); }

/// A scenic prop of that box that fades before the camera instead of blocking it, for a simulation's children.
inline tools::WorldNode fadingPillar(const std::string& name, float x, float y, float z, float sx, float sy, float sz) {
  tools::WorldNode n = wall(name, x, y, z, sx, sy, sz);
  n.entityClass =
      classRecord(fScenicDescriptor, [](CFEntityClass* c) { fPropBaseSettings(c)->fadeWhenBlockingCamera = 1; });
  n.className = "CPropScenic";
  return n;
}

/// An active camera-hint box, a cube of half-size `half` about `at`, its values given.
inline tools::WorldNode hintBox(const std::string& name, const float (&at)[3], float half,
                                const TECTriggerBoxCameraHintParameters& hint) {
  const tools::WorldClassRecord cls = classRecord(fTriggerBoxCameraHintDescriptor, [&](CFEntityClass* c) {
    TECTriggerBoxCameraHintParameters* s = fTriggerBoxCameraHintSettings(c);
    *s = hint;
    s->box.active = 1;
    s->box.triggerType = 3;
  });
  return tools::worldTriggerBoxNode(name, cls, at, half);
}

/// A chase camera node of the class's defaults on the node `target`, which also steers it, at `at`.
inline tools::WorldNode chaseCamera(const std::string& name, const char* target, const float (&at)[3]) {
  const tools::WorldClassRecord cls = classRecord(fChaseCameraDescriptor, [&](CFEntityClass* c) {
    TECCameraBaseParameters* s = fCameraBaseSettings(c);
    s->targetNode.crc = s->controllerNode.crc = bkStringLwrCRC(target, 0);
  });
  return tools::worldCameraNode(name, "CChaseCameraNode", cls, at, tools::WorldCameraRecord{});
}

struct PlayerWorldTest : players::PlayerTest {
  void SetUp() override {
    PlayerTest::SetUp();
    frShutdownRuntime();
    // The game's node classes by name ahead of the runtime's, as the game's start-up has them.
    gInitProps();
    gRegisterNodeFactories();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    // The runtime's start dropped what was registered after the engine's classes.
    for (const char* name : {"CTriggerBoxBase", "CTriggerBoxCheckpoint", "CTriggerBoxDeathbox", "CTriggerBoxOperator"})
      frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    world->Release();
    gameWorld = bkNew(0x100D) CGameMode_World();
    world = gameWorld;
    world->SetWorld("Demo", "Disc", nullptr);
    g_globalData.m_pxCurrentWorld = gameWorld;
  }
  void TearDown() override {
    g_globalData.m_pxCurrentWorld = nullptr;
    PlayerTest::TearDown();
  }
  /// The level's settings on the global sector (the runtime's "World Sector" class), as a level has them; the
  /// player sets itself up only with them.
  TECWorldSectorParameters* giveLevelInformation() {
    CFEntityClass* levelInformation = fGlobalEntityClasses[FENTCLASS_WORLDSECTOR];
    if (levelInformation && world->globalSector && !world->globalSector->entityClass) {
      ++levelInformation->referenceCount;  // the sector's reference, released with it
      world->globalSector->entityClass = levelInformation;
    }
    return gameWorld->WorldSettings();
  }
  /// The "Main Character" class steered by the pad named padName, of that level kind.
  static tools::WorldClassRecord playerClass(const char* padName = "pad", int32_t levelKind = 0) {
    CFEntityClass* defaults = EntityClassFactory_MainCharacter();
    TECMainCharacterParameters* m = fMainCharacterSettings(defaults);
    m->controllerNode.crc = bkStringLwrCRC(padName, 0);
    m->characterKind = levelKind;
    m->damageFlashMode = 0;  // blinking
    const tools::WorldClassRecord cls = tools::worldClassRecordOf(
        fMainCharacterDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
    fDestroyEntityClass(defaults);
    return cls;
  }
  /// A checkpoint box centred at (x, y, z), naming its spawn node (empty: none); it commits when asked.
  static tools::WorldNode checkpointBox(const char* name, const char* spawn, bool commits, float x, float y, float z,
                                        float half = 50.0f) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08x", *spawn ? bkStringLwrCRC(spawn, 0) : 0u);
    return triggerbox::boxNode(
        {name, "Trigger Box Checkpoint", {crc, "0x00000000", commits ? "1" : "0"}, 1, 0, x, y, z, half});
  }
  /// A death box of no delay centred at (x, y, z).
  static tools::WorldNode deathBox(const char* name, float x, float y, float z, float half = 50.0f) {
    return triggerbox::boxNode({name, "Trigger Box Deathbox", {"0.0"}, 1, 1, x, y, z, half});
  }
  /// A place to be put at: a node with a transform at (x, y, z).
  static tools::WorldNode spawnPoint(const char* name, float x, float y, float z) {
    tools::WorldNode n;
    n.name = name;
    n.record.transformKind = 1;
    n.record.placement.position[0] = x, n.record.placement.position[1] = y, n.record.placement.position[2] = z;
    return n;
  }
  static tools::WorldNode player(const std::string& name, const tools::WorldClassRecord& cls) {
    tools::WorldSimBodyClass capsule;
    capsule.name = "SimBodyCapsule";
    return players::playerNode(name, "CPropMainCharacter", cls, capsule);
  }
  /// The pad and the player on the input script, the world of game type gameType; more nodes after them. In a
  /// simulation, `bodies` join the player there.
  void loadWorld(const std::string& remote, int32_t gameType = MAINCHARACTER_ON_FOOT,
                 const tools::WorldControllerRecord& pad = playerPad(), std::vector<tools::WorldNode> more = {},
                 int32_t levelKind = 0, bool inSimulation = false, const std::vector<tools::WorldNode>& bodies = {}) {
    script(remote);
    std::vector<tools::WorldNode> nodes = {players::controllerNode("Pad", pad),
                                           player("Snivvet", playerClass("pad", levelKind))};
    if (inSimulation) {
      // Without gravity, so that the ground the test gives stays as given.
      tools::WorldSimulationRecord still;
      still.gravity[1] = 0.0f;
      tools::WorldNode physics = players::simulationNode("Physics", still);
      physics.children = {nodes[1]};
      physics.children.insert(physics.children.end(), bodies.begin(), bodies.end());
      nodes[1] = physics;
    }
    for (tools::WorldNode& n : more) nodes.push_back(std::move(n));
    log = LogOf([&] { ASSERT_TRUE(load(nodes)); });
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
    snivvet = as<CPropMainCharacter>("Snivvet");
    ASSERT_NE(snivvet, nullptr);
    gameWorld->m_eGameType = gameType;
    giveLevelInformation();
  }
  /// The driving course, the player in Drive on a floor 30 below it (its probes reach 60 below): the race spline
  /// "RaceSpline", a loop of 8 knots 2000 from the origin (knot i at (2000 sin a, 0, -2000 cos a), a = i pi/4),
  /// boxes "Checkpoint1" to "Checkpoint3" on knots 2, 4 and 6 running "DrivingReachCheckpoint" for checkpoints
  /// 1 to 3 (5 s each) and "LapLine" on knot 0 for the lap line (checkpoint 4, 10 s), all 200 across; the speed
  /// pad "Booster" (factor 1.5) on knot 1; the wall "Wall" outside knot 3; the car's smoke ("SmokeLeft",
  /// "SmokeRight") and skid marks ("SkidLeft", "SkidRight") attached to it at (-/+25, 10, -80) and
  /// (-/+40, -30, -60). The level: no start at once, two nitros, 60 s, the race spline.
  void loadDrivingCourse(const std::string& remote) {
    constexpr float kRadius = 2000.0f, kTurn = 0.78539816f;
    auto knot = [&](int i, float* at) {
      at[0] = kRadius * std::sin(kTurn * float(i));
      at[1] = 0.0f;
      at[2] = -kRadius * std::cos(kTurn * float(i));
    };
    tools::WorldSplineRecord race;
    for (int i = 0; i < 8; ++i) {
      tools::WorldSplineKnot k;
      knot(i, k.position);
      race.knots.push_back(k);
    }
    for (int i = 0; i < 8; ++i) {
      tools::WorldSplineSegment g;
      g.startKnot = i;
      g.endKnot = (i + 1) % 8;
      float d[3];
      for (int c = 0; c < 3; ++c) d[c] = race.knots[size_t(g.endKnot)].position[c] - race.knots[size_t(i)].position[c];
      for (int c = 0; c < 3; ++c) g.controlPoint1[c] = d[c];
      g.length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      race.splineLength += g.length;
      race.segments.push_back(g);
    }
    tools::WorldNode spline;
    spline.keyword = "spline";
    spline.name = "RaceSpline";
    spline.record.transformKind = 1;
    spline.own.advanced(tools::WorldAdvancedRecord{});
    tools::writeSpline(spline.own, race);
    std::vector<tools::WorldNode> more{spline};
    // Each box reports its checkpoint as the car enters it; the lists outlive the load that reads them.
    static tools::WorldScriptWriter lists[4];
    const struct {
      const char* name;
      int knot, checkpoint, lapLine;
      float bonus;
    } boxes[] = {{"Checkpoint1", 2, 1, 0, 5.0f}, {"Checkpoint2", 4, 2, 0, 5.0f}, {"Checkpoint3", 6, 3, 0, 5.0f},
                 {"LapLine", 0, 4, 1, 10.0f}};
    for (size_t b = 0; b < 4; ++b) {
      lists[b] = tools::WorldScriptWriter{};
      tools::WorldActionEntry reach;
      reach.key = tools::worldVerbKey("DrivingReachCheckpoint");
      reach.parameterCount = 4;
      reach.signature = 0x70A234B1u;
      lists[b].actionEntry(reach).real(boxes[b].bonus).integer(0).integer(boxes[b].checkpoint).integer(
          boxes[b].lapLine);
      float at[3];
      knot(boxes[b].knot, at);
      tools::WorldNode box = checkpointBox(boxes[b].name, "", false, at[0], 0.0f, at[2], 100.0f);
      box.record.actionCount = 1;
      box.record.actions = &lists[b];
      more.push_back(box);
    }
    auto attached = [](tools::WorldNode n, float x, float y, float z) {
      n.record.hasAttachment = true;
      n.record.attachment.target = "Snivvet";
      n.record.attachment.hasOffset = true;
      n.record.attachment.offset.position[0] = x;
      n.record.attachment.offset.position[1] = y;
      n.record.attachment.offset.position[2] = z;
      return n;
    };
    const char* smoke[2] = {"SmokeLeft", "SmokeRight"};
    const char* skids[2] = {"SkidLeft", "SkidRight"};
    for (int side = 0; side < 2; ++side) {
      const float sign = side ? 1.0f : -1.0f;
      more.push_back(attached(tools::hotRodSmokeNode(smoke[side], tools::hotRodSmokeDefaults(), 0.0f, 0.0f, 0.0f),
                              25.0f * sign, 10.0f, -80.0f));
      more.push_back(attached(tools::skidmarkNode(skids[side], tools::skidmarkDefaults(), 0.0f, 0.0f, 0.0f),
                              40.0f * sign, -30.0f, -60.0f));
    }
    frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());  // the boxes' scripts name game actions
    gSetNodeFactory("CFxSkidMarks", NodeFactory_CFxSkidMarks);  // as the effects' start-up does
    gSetNodeFactory("CFxHotRodSmoke", NodeFactory_CFxHotRodSmoke);
    tools::WorldSimBodyClass fixed;
    fixed.dynamic = 0;
    float padAt[3], wallAt[3];
    knot(1, padAt);
    knot(3, wallAt);
    tools::WorldNode pad = players::bodyNode("Booster", fixed, padAt[0], -20.0f, padAt[2]);
    pad.className = "CPropDrivingSpeedupPad";
    pad.entityClass = platforms::classRecord<TECDrivingSpeedupPadParameters>(
        fDrivingSpeedupPadDescriptor, [](TECDrivingSpeedupPadParameters& v) { v.boostScaleA = 1.5f; });
    loadWorld(remote, MAINCHARACTER_DRIVING, playerPad(), more, 0, true,
              {wall("Floor", 0.0f, -80.0f, 0.0f, 6000.0f, 100.0f, 6000.0f),
               wall("Wall", wallAt[0] * 1.2f, 0.0f, wallAt[2] * 1.2f, 100.0f, 200.0f, 600.0f), pad});
    TECWorldSectorParameters* level = giveLevelInformation();
    ASSERT_NE(level, nullptr);
    level->driveStateFlag = 0;
    level->driveCheckpointFlag = 2;
    level->raceTime = 60.0f;
    level->driveNode.node = node("RaceSpline");
    ASSERT_NE(level->driveNode.node, nullptr);
    TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
    ASSERT_NE(m, nullptr);
    const char* drivingNodes[4] = {smoke[0], smoke[1], skids[0], skids[1]};
    for (int i = 0; i < 4; ++i) {
      m->drivingNode[i].crc = tools::worldNameCrc(drivingNodes[i]);
      m->drivingNode[i].node = node(drivingNodes[i]);
      ASSERT_NE(m->drivingNode[i].node, nullptr) << drivingNodes[i];
    }
    snivvet->InitDriving(0);
    snivvet->stateSystem.ApplyPendingState();
    ASSERT_EQ(snivvet->stateSystem.currentState, &snivvet->states.Drive);
  }
  /// One frame: the remotes, the players' input as the level reads it, then the nodes.
  void playerFrame() {
    input();
    for (CFWorldNode* p : g_globalData.m_apxPlayers)
      if (p && (gameWorld->m_unActiveMask & MAINCHARACTER_HOLD_BIT)) {
        g_levelHooks.clearInput(p);
        g_levelHooks.readInput(p);
      }
    if (gameWorld->m_pxTriggerBoxManager) gameWorld->m_pxTriggerBoxManager->Update();
    runNodes();
  }
  /// Stands the player on level ground (or lifts it off) as its character sees it.
  void ground(bool on, float normalY = 1.0f, float normalZ = 0.0f) {
    ASSERT_NE(snivvet->character, nullptr);
    snivvet->character->groundBody = on ? snivvet->body : nullptr;
    if (on) snivvet->character->characterFlags &= ~CHARACTER_CONTROLLER_NOTSTANDING;  // a jump's step is over
    snivvet->character->groundNormal[0] = 0.0f;
    snivvet->character->groundNormal[1] = normalY;
    snivvet->character->groundNormal[2] = normalZ;
  }
  /// The first frames: the player set up and in Move.
  void start() {
    playerFrame();
    playerFrame();
    ASSERT_EQ(snivvet->stateSystem.currentState, &snivvet->states.Move);
  }
  /// Makes the requested state current at once, as the player's post-update would.
  void enter(CMainCharacterState* state) {
    snivvet->stateSystem.ChangeToState(state);
    snivvet->stateSystem.ApplyPendingState();
  }
  /// Channel i of the player's controller.
  _TBIInputChannel* channel(int i) const { return snivvet->controller ? snivvet->controller->Channel(i) : nullptr; }
  const char* current() const {
    return snivvet->stateSystem.currentState ? snivvet->stateSystem.currentState->name : "";
  }

  CGameMode_World* gameWorld = nullptr;
  CPropMainCharacter* snivvet = nullptr;
  std::string log;
};

/// The giant-form level's pieces (level kind 7), for loadWorld's `bodies` (the simulation's) and `more`: two
/// breakable blocks "BlockA" and "BlockB" ahead along +Z, a scenic wall "Refuser" that refuses the beam along -Z,
/// a hit charger "Charger", a trip hazard "Trip", a parked helicopter "Parked" and a
/// flying one "Flyer" 1500 up, a vehicle "Van" on its child route "VanRoute" (2000 along +X), the collision
/// cylinder "Shin"; then the crowd "Crowd" and four waypoints, "SpawnA" (6 figures) and "SpawnB" (4) spawners.
/// Their node classes are built and their rows in the full registry point at them (the fixture registered the
/// stand-ins). The net copters' hazard has no node class built, so the level has none.
struct GiantLevel {
  std::vector<tools::WorldNode> bodies, more;
};
inline GiantLevel giantLevel() {
  gInitEnemies();
  gInitCameras();
  for (const char* name : {"CPropReactiveObject", "CPropScenic", "CPropHitCharger", "CPropTripAnimHazard",
                           "CPropGiantSnivvetHelicopter", "CPropGiantSnivvetVehicleEnemy",
                           "CPropGiantSnivvetCollisionCylinder", "CSplineManager", "CFleeingCrowdManager",
                           "CFleeingCrowdWaypoint"})
    for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
      if (fRegisteredNodeFactories[i].classNameCrc == bkStringCRC(name, 0))
        fRegisteredNodeFactories[i].factory = gBuiltNodeFactory(name);
  GiantLevel g;
  tools::WorldSimBodyClass box;
  box.size[0] = box.size[1] = box.size[2] = 200.0f;
  box.dynamic = 0;
  const auto of = [&](const char* name, const TFEntityClassDescriptor& d, float x, float y, float z) {
    tools::WorldNode n = players::bodyNode(name, box, x, y, z);
    n.entityClass = classRecord(d, [](CFEntityClass*) {});
    n.className = d.nodeClassName;
    return n;
  };
  g.bodies = {of("BlockA", fReactiveObjectDescriptor, -300.0f, 100.0f, 1500.0f),
              of("BlockB", fReactiveObjectDescriptor, 300.0f, 100.0f, 1500.0f),
              of("Refuser", fScenicDescriptor, 0.0f, 500.0f, -2500.0f),
              of("Charger", fHitChargerDescriptor, 1500.0f, 100.0f, 0.0f),
              of("Trip", fTripAnimHazardDescriptor, -1500.0f, 100.0f, 0.0f)};
  // The machines from their classes' defaults, as a level's designer starts them.
  const auto defaults = [](const TFEntityClassDescriptor& d, void* out, size_t size) {
    CFEntityClass* c = fCreateEntityClass(&d);
    std::memcpy(out, static_cast<CECDescribedEntityClass*>(c)->Parameters(), size);
    fDestroyEntityClass(c);
  };
  tools::WorldSimBodyClass sphere;
  sphere.name = "SimBodySphere";
  TECGiantSnivvetHelicopterParameters heli{};
  defaults(fGiantSnivvetHelicopterDescriptor, &heli, sizeof heli);
  heli.engageRange = 8000.0f;
  heli.hoverDistanceMin = 1000.0f;
  heli.hoverDistanceMax = 1500.0f;
  heli.startsLanded = 1;
  g.bodies.push_back(tools::giantHelicopterNode("Parked", 3000.0f, 0.0f, 3000.0f, heli, sphere));
  heli.startsLanded = 0;
  g.bodies.push_back(tools::giantHelicopterNode("Flyer", -3000.0f, 1500.0f, 3000.0f, heli, sphere));
  TECGiantSnivvetVehicleParameters van{};
  defaults(fGiantSnivvetVehicleDescriptor, &van, sizeof van);
  van.engageRange = 6000.0f;
  van.splineSpeed = 10.0f;
  van.movingShotInterval = 2.0f;
  tools::WorldSplineRecord route;
  route.splineLength = 2000.0f;
  route.knots = {{{2000.0f, 0.0f, -2000.0f}, {}}, {{4000.0f, 0.0f, -2000.0f}, {}}};
  tools::WorldSplineSegment s;
  s.controlPoint1[0] = 2000.0f;
  s.length = 2000.0f;
  route.segments = {s};
  g.bodies.push_back(tools::giantVehicleNode("Van", 2000.0f, 0.0f, -2000.0f, van, sphere,
                                             tools::splineManagerNode("VanRoute", route)));
  TECPropBaseParameters cylinder{};
  defaults(fGiantSnivvetCollisionCylinderDescriptor, &cylinder, sizeof cylinder);
  g.bodies.push_back(tools::giantCollisionCylinderNode("Shin", 0.0f, 300.0f, 4000.0f, cylinder, box));

  g.more = {tools::crowdManagerNode("Crowd", tools::crowdManagerDefaults())};
  TECFleeingCrowdWaypointParameters spawn = tools::crowdWaypointDefaults();
  spawn.initialState = 2;  // strolling
  spawn.crowdSize = 6;
  g.more.push_back(tools::crowdWaypointNode("SpawnA", 1000.0f, 0.0f, 2000.0f, spawn));
  spawn.crowdSize = 4;
  g.more.push_back(tools::crowdWaypointNode("SpawnB", -1000.0f, 0.0f, 2000.0f, spawn));
  g.more.push_back(tools::crowdWaypointNode("Corner", 4000.0f, 0.0f, 4000.0f, tools::crowdWaypointDefaults()));
  g.more.push_back(tools::crowdWaypointNode("Square", -4000.0f, 0.0f, 4000.0f, tools::crowdWaypointDefaults()));
  return g;
}

}  // namespace player_world
