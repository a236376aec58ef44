// A level's world mode with the mechanism node classes registered, over a
// world of motion-controlled objects and object movers that a test gives
// from edited class values; a sound context records the sounds played.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/props/CPropMotionControlledObject.h"
#include "game/props/CPropObjectMover.h"
#include "tests/props/game_world_fixture.h"
#include "tests/support/mechanism_nodes.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"

namespace movers {

/// Records the sounds the world's sound context is asked to play.
struct SoundRecorder : CFSoundContext {
  SoundRecorder() : CFSoundContext("SoundRecorder") {}
  int PlaySound(unsigned int crc, int, unsigned int) override {
    played.push_back(crc);
    return 1;
  }
  int PlaySoundPositional(unsigned int crc, int, float*, float, float, unsigned int) override {
    played.push_back(crc);
    return 1;
  }
  int count(uint32_t crc) const {
    int n = 0;
    for (uint32_t c : played) n += c == crc ? 1 : 0;
    return n;
  }
  std::vector<uint32_t> played;
};

using mechanisms::crcOf;
using mechanisms::moverDefaults;
using mechanisms::motionDefaults;

/// A node of the class with those values, as its own class record; on a fixed box body unless bodyless.
template <class Block>
tools::WorldNode mechanismNode(const char* name, const char* nodeClass, const TFEntityClassDescriptor& d,
                               const Block& values, float x = 0.0f, float y = 0.0f, float z = 0.0f,
                               bool withBody = true) {
  if (!withBody) return mechanisms::plainNode(name, nodeClass, d, values, x, y, z);
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = simnode::bodyNode(name, fixed, x, y, z);
  mechanisms::giveClass(n, nodeClass, d, values);
  return n;
}
inline tools::WorldNode gateNode(const char* name, const TECMotionControlledObjectParameters& p, float x = 0.0f,
                                 bool withBody = true) {
  return mechanismNode(name, "CPropMotionControlledObject", fMotionControlledObjectDescriptor, p, x, 0.0f, 0.0f,
                       withBody);
}
inline tools::WorldNode crankNode(const char* name, const TECObjectMoverParameters& p) {
  return mechanismNode(name, "CPropObjectMover", fObjectMoverDescriptor, p, 0.0f, 0.0f, -50.0f);
}

struct MoverTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // The runtime's start dropped what was registered after the engine's classes.
    for (const char* name : {"CPropMotionControlledObject", "CPropObjectMover"})
      frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    g_globalData.m_pxCurrentWorld = game;
    PowLookUpTablesInit();  // as the game's boot fills them
    CFSystem::deltaT60ths = 1.0f;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());
    heldContext = game->soundContext;
    game->soundContext = &sounds;
  }
  void TearDown() override {
    game->soundContext = heldContext;
    GameWorldTest::TearDown();
    frSetVerbRegistries(nullptr, nullptr);
    g_globalData.m_pxCurrentWorld = nullptr;
  }
  /// The nodes under one simulation node (bodyless ones beside it); the load's log kept.
  void loadNodes(std::vector<tools::WorldNode> bodies, std::vector<tools::WorldNode> plain = {}) {
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = std::move(bodies);
    plain.insert(plain.begin(), sim);
    log = LogOf([&] { ASSERT_TRUE(load({plain})); });
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
  }
  CPropMotionControlledObject* gate(const char* name) { return gMotionControlledObjectOf(node(name)); }
  CPropObjectMover* crank(const char* name) { return gObjectMoverOf(node(name)); }
  /// A list of one "faSetUserFlag" entry per bit, setting it on the node, fixed up in the world.
  CFActionListEntry* flagList(const char* nodeName, std::vector<int> bits) {
    tools::WorldScriptWriter w;
    for (int bit : bits) {
      tools::WorldActionEntry e;
      e.key = tools::worldVerbKey("faSetUserFlag");
      e.signature = 0x9B805FF7u;
      e.parameterCount = 3;
      w.actionEntry(e).hex8(crcOf(nodeName)).integer(bit).integer(1);
    }
    ScriptParser s(w.text());
    CFActionListEntry* list = s.parser.fParseActionList(int(bits.size()));
    fPostLoadFixupActionList(list, game);
    return list;
  }

  SoundRecorder sounds;
  CFSoundContext* heldContext = nullptr;
  std::string log;  // of the last load
};

}  // namespace movers
