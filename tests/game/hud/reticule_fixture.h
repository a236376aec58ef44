// The pointer and flying reticules in a text-script world with the player and
// its pad, the display open: each reticule's class made from its defaults as
// a test edits them, its texture clients loaded with 64 x 64 textures of the
// resource tree when asked, the remote's pointer set directly in the player's
// motion record and its look channel in the player's controller, and the
// graphics calls of a draw read back.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "display/texture.h"
#include "game/core/CRevolutionController.h"
#include "game/entityclasses/overlays/CECReticuleClasses.h"
#include "game/hud/overlays/CRefPointDPDReticule.h"
#include "game/hud/overlays/CRefPointFlyingReticule.h"
#include "kernel/resource.h"
#include "platform/gx/gx_record.h"
#include "platform/vi/vi_host.h"
#include "tests/support/player_world.h"
#include "tools/texr_writer.h"

namespace reticule_test {

/// A square texture of side `side` in the resource tree under the CRC `crc`.
inline _TBTexture* addTexture(uint32_t crc, int side = 64) {
  tools::TexrSpec recipe;
  recipe.frames.push_back(tools::TexrImage{side, side, std::vector<uint8_t>(size_t(side * side * 4), 0x80)});
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  _TBTexture* t = bDecodeTexture(bytes.data(), static_cast<int>(bytes.size()), 0, crc);
  if (!t) return nullptr;
  t->info.crc = crc;
  bAddGlobalResource(&t->info, nullptr, EBRESTYPE_TEXTURE, 0);
  return t;
}

/// The vertex counts of the primitives begun, in order.
inline std::vector<unsigned> begunCounts(const std::vector<std::string>& calls) {
  std::vector<unsigned> out;
  for (const std::string& c : calls) {
    unsigned type = 0, count = 0;
    int format = 0;
    if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) == 3) out.push_back(count);
  }
  return out;
}

/// The model-view matrices loaded, each as its twelve values.
inline std::vector<std::vector<float>> loadedMatrices(const std::vector<std::string>& calls) {
  std::vector<std::vector<float>> out;
  for (const std::string& c : calls) {
    std::vector<float> m(12);
    unsigned id = 0;
    if (std::sscanf(c.c_str(), "GXLoadPosMtxImm(%g %g %g %g / %g %g %g %g / %g %g %g %g, %u)", &m[0], &m[1], &m[2],
                    &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9], &m[10], &m[11], &id) == 13)
      out.push_back(m);
  }
  return out;
}

/// The positions sent, in order.
inline std::vector<std::vector<float>> sentPositions(const std::vector<std::string>& calls) {
  std::vector<std::vector<float>> out;
  for (const std::string& c : calls) {
    std::vector<float> p(3);
    if (std::sscanf(c.c_str(), "GXPosition3f32(%g, %g, %g)", &p[0], &p[1], &p[2]) == 3) out.push_back(p);
  }
  return out;
}

struct ReticuleTest : player_world::PlayerWorldTest {
  void SetUp() override {
    // In their rows of the game's table, as the HUD's start-up puts them, before the runtime registers the rows.
    gSetNodeFactory("CRefPointDPDReticule", NodeFactory_CRefPointDPDReticule);
    gSetNodeFactory("CRefPointFlyingReticule", NodeFactory_CRefPointFlyingReticule);
    PlayerWorldTest::SetUp();
    hostViReset();
    displayBefore = bDisplayInfo;
    LogOf([&] {
      bInitResourceTree();
      ASSERT_EQ(bInitDisplay(), 1);
      ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    });
    fInstallReticuleHooks();
    g_globalData.m_eMajorLevel = 11;
    g_globalData.m_boWideScreen = 0;
    remote() = CRevolutionController();
  }
  void TearDown() override {
    hostGxRecord(false);
    // The tree's textures go with the display; the clients forget them first.
    for (CFResource* c : loaded) c->resource = nullptr, c->flags &= ~FRESCLIENT_LOADED;
    world->Free();
    g_reticuleHooks = {};
    remote() = CRevolutionController();
    g_globalData.m_boWideScreen = 0;
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
    });
    bDisplayInfo = displayBefore;  // the render mode the tests after these find
    hostViReset();
    PlayerWorldTest::TearDown();
  }
  static CRevolutionController& remote() { return CRevolutionController::ms_Controllers[0]; }
  /// The pointer as the remote's last read left it: validity above 1 tracked, 1 weak, 0 lost.
  static void pointer(float x, float y, int validity) {
    remote().pointerRead = 1;
    remote().pointer.posX = x, remote().pointer.posY = y;
    remote().pointer.valid = validity;
  }

  /// A reference point "dpd-reticule" of the pointer reticule's class as edit leaves it.
  static tools::WorldNode pointerNode(const std::function<void(TECRefPointDPDReticuleParameters&)>& edit) {
    tools::WorldNode n;
    n.keyword = "refpoint";
    n.name = "dpd-reticule";
    n.entityClass = player_world::classRecord(fRefPointDPDReticuleDescriptor,
                                              [&](CFEntityClass* c) { edit(*fDPDReticuleSettings(c)); });
    n.className = "CRefPointDPDReticule";
    n.record.transformKind = 1;
    n.own.advanced(tools::WorldAdvancedRecord{});
    return n;
  }
  /// A reference point "Guide" of the flying reticule's class.
  static tools::WorldNode flyingNode() {
    tools::WorldNode n;
    n.keyword = "refpoint";
    n.name = "Guide";
    n.entityClass = player_world::classRecord(fRefPointFlyingReticuleDescriptor, [](CFEntityClass*) {});
    n.className = "CRefPointFlyingReticule";
    n.record.transformKind = 1;
    n.own.advanced(tools::WorldAdvancedRecord{});
    return n;
  }
  /// The player and its pad (of the given channels) with the pointer reticule; more nodes after them.
  CRefPointDPDReticule* loadPointer(const std::function<void(TECRefPointDPDReticuleParameters&)>& edit =
                                        [](TECRefPointDPDReticuleParameters&) {},
                                    const tools::WorldControllerRecord& pad = player_world::playerPad(),
                                    std::vector<tools::WorldNode> more = {}) {
    more.insert(more.begin(), pointerNode(edit));
    loadWorld("frame 0\nport 0 type nunchuk\n", MAINCHARACTER_ON_FOOT, pad, more);
    // The clients the sector's package would bind, for every node of the world.
    for (const char* name : {"dpd-reticule", "Guide"})
      if (CFWorldNode* n = node(name); n && n->entityClass) n->entityClass->RegisterResourceClients(world, 0, 0);
    return as<CRefPointDPDReticule>("dpd-reticule");
  }
  /// The client of a texture value loaded with a 64 x 64 texture (side given) of its CRC.
  void loadTexture(TFResourceValue& value, int side = 64) {
    auto* client = static_cast<CFResource*>(value.client);
    ASSERT_NE(client, nullptr);
    _TBTexture* t = addTexture(value.nameCrc, side);
    ASSERT_NE(t, nullptr);
    client->resource = &t->info;
    client->flags |= FRESCLIENT_LOADED;
    loaded.push_back(client);
  }
  /// The player's look channel held or released, as its controller last read it.
  void look(bool held) {
    _TBIInputChannel* c = channel(DPDRETICULE_LOOK_CHANNEL);
    ASSERT_NE(c, nullptr);
    c->value = held ? 1 : 0;
  }
  /// The graphics calls of the node's foreground pass.
  static std::vector<std::string> drawn(CFWorldNodeAdvanced* node) {
    hostGxRecord(true);
    node->Render_Foreground(nullptr);
    std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    return calls;
  }

  std::vector<CFResource*> loaded;
  _TBDisplayInfo displayBefore{};
};

}  // namespace reticule_test
