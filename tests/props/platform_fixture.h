// A level with platforms: a platform manager, a sound context that records
// its one-shots, a simulation node holding the platforms and a crate that
// rides them, and a straight spline "Path" of two segments (0 to 400 to 1000
// along +x). A platform's class record comes from its parameter block.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "game/props/CPlatformManager.h"
#include "game/props/CPropSplinePlatform.h"
#include "simulation/body.h"
#include "tests/props/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_simulation.h"
#include "tools/world_writer_spline.h"
#include "world/CFWorldSector.h"
#include "world/fSaveStream.h"

namespace platforms {

/// The one-shot sounds played, by name.
struct SoundSpy : CFSoundContext {
  SoundSpy() : CFSoundContext("SoundSpy") {}
  int PlaySound(unsigned int name, int, unsigned int) override {
    played.push_back(name);
    return 1;
  }
  int PlaySoundPositional(unsigned int name, int, float*, float, float, unsigned int) override {
    played.push_back(name);
    return 1;
  }
  int count(unsigned int name) const {
    int n = 0;
    for (unsigned int p : played) n += p == name;
    return n;
  }
  std::vector<unsigned int> played;
};

/// The record of a class of descriptor d whose block the edit sets up from the defaults.
template <class Block>
tools::WorldClassRecord classRecord(const TFEntityClassDescriptor& d, const std::function<void(Block&)>& edit) {
  CFEntityClass* defaults = fCreateEntityClass(&d);
  auto* block = static_cast<CECDescribedEntityClass*>(defaults)->Parameters();
  edit(*reinterpret_cast<Block*>(block));
  tools::WorldClassRecord r = tools::worldClassRecordOf(d, 1, block);
  fDestroyEntityClass(defaults);
  return r;
}

inline tools::WorldNode platformNode(const char* name, const char* nodeClass, tools::WorldClassRecord cls, float x,
                                     float z = 0.0f) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = simnode::bodyNode(name, fixed, x, 0, z);
  n.className = nodeClass;
  n.entityClass = std::move(cls);
  return n;
}

/// The straight spline of two segments, 400 and 600 long.
inline tools::WorldNode pathNode(const char* name = "Path") {
  tools::WorldSplineRecord r;
  r.splineLength = 1000.0f;
  r.knots.resize(3);
  r.knots[1].position[0] = 400.0f;
  r.knots[2].position[0] = 1000.0f;
  for (int i = 0; i < 2; ++i) {
    tools::WorldSplineSegment s;
    s.startKnot = i;
    s.endKnot = i + 1;
    s.length = i == 0 ? 400.0f : 600.0f;
    s.controlPoint1[0] = s.length;
    r.segments.push_back(s);
  }
  tools::WorldNode n;
  n.keyword = "spline";
  n.name = name;
  n.record.transformKind = 1;
  n.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeSpline(n.own, r);
  return n;
}

struct PlatformTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // The game's node classes by name ahead of the runtime's, as the game's start-up has them.
    frShutdownRuntime();
    gRegisterNodeFactories();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    manager = GAME_NEW CPlatformManager();
    g_globalData.m_pxPlatformManager = manager;
    g_globalData.m_pxCurrentWorld = game;
    sounds = bkNew(0x100D) SoundSpy();
    game->soundContext = sounds;
  }
  void TearDown() override {
    game->soundContext = nullptr;
    delete sounds;
    g_ppSaveDataPos = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    delete manager;
    GameWorldTest::TearDown();
  }
  /// The platforms and the crate "Crate" (at x = crateX) in "Phys", the path beside them.
  void loadPlatforms(std::vector<tools::WorldNode> platforms, float crateX = 0.0f) {
    tools::WorldSimBodyClass crate;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    platforms.push_back(simnode::bodyNode("Crate", crate, crateX, 50, 0));
    sim.children = std::move(platforms);
    loadWorld({{pathNode(), sim}});
  }
  CPropPlatform* platform(const char* name) { return static_cast<CPropPlatform*>(object(name)); }
  CPropSplinePlatform* splinePlatform(const char* name) { return static_cast<CPropSplinePlatform*>(object(name)); }
  _TBBody* crate() { return object("Crate")->body; }
  /// A contact of the crate with the platform's body whose normal (out of the second body, towards the first)
  /// has this y; the crate is the first body unless crateSecond.
  void touch(CPropPlatform* p, float normalY, bool crateSecond = false) {
    _TBSimulation* s = p->body->simulation;
    ASSERT_NE(s, nullptr);
    _TBSimulationContact& c = s->contacts[0];
    c.bodyA = crateSecond ? p->body : crate();
    c.bodyB = crateSecond ? crate() : p->body;
    c.collision.normal[0] = std::sqrt(std::fmax(0.0f, 1.0f - normalY * normalY));
    c.collision.normal[1] = normalY;
    c.collision.normal[2] = 0.0f;
    p->body->contactSlots[0] = {crate(), 0};
  }
  void untouch(CPropPlatform* p) { p->body->contactSlots[0] = {nullptr, 0}; }
  /// The sector's update, post-update and end-of-update passes.
  void frame() {
    CFWorldSector* sector = world->globalSector;
    sector->ValidatePollFlags();
    sector->UpdateNodes();
    sector->PostUpdateNodes();
    ++bFlipCount;
    sector->EndUpdate();
  }
  std::vector<uint8_t> save(CFWorldNode* n) {
    std::vector<uint8_t> bytes(512, 0xEE);
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    n->UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    bytes.resize(c.pos());
    return bytes;
  }
  void restore(CFWorldNode* n, std::vector<uint8_t> bytes) {
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    n->UserFunction2(nullptr);
    g_ppSaveDataPos = nullptr;
  }
  CPlatformManager* manager = nullptr;
  SoundSpy* sounds = nullptr;
};

}  // namespace platforms
