// The flying reticule: the levels that keep it hidden, its three squares in
// the spline-travel camera's orientation about the player, nothing drawn
// without that camera or its texture; and the reticules' classes: their
// records, the clients each lets go and the band overlay's empty record.
#include <cmath>

#include "display/view.h"
#include "game/core/CGameMode_World.h"
#include "tests/game/hud/reticule_fixture.h"

using reticule_test::ReticuleTest;

namespace {
/// A node with a placement, the player's spline-travel camera in these tests.
tools::WorldNode cameraPlace() { return player_world::PlayerWorldTest::spawnPoint("Flight Camera", 0.0f, 0.0f, 0.0f); }
}  // namespace

// Fixture for a world that holds the pointer's set-up, the flying reticule and a camera place in
// one load. A test looks the camera up by name and hands it to the player when it wants spline
// travel, so a freshly loaded world has no such camera set.
struct FlyingReticuleTest : ReticuleTest {
  // The empty callback leaves the pointer's record as the fixture makes it. The name looked up
  // here has to match the one flyingNode() gives its node.
  CRefPointFlyingReticule* loadFlying() {
    loadPointer([](TECRefPointDPDReticuleParameters&) {}, player_world::playerPad(), {flyingNode(), cameraPlace()});
    return as<CRefPointFlyingReticule>("Guide");
  }
};

TEST_F(FlyingReticuleTest, TheFirstFixUpBuildsTheSquaresAndLevelsTwentyOneTwentyEightAndThirtyOneHideIt) {
  CRefPointFlyingReticule* f = loadFlying();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->drawLayers[FRENDERPASS_FOREGROUND], 120);
  // Masked and compared with both flags together, so the check fails if either one is missing.
  EXPECT_EQ(f->pollingFlags & (FPOLL_UPDATE | FPOLL_FOREGROUND), uint32_t(FPOLL_UPDATE | FPOLL_FOREGROUND));
  const uint8_t alphas[3] = {127, 96, 64};
  const float depths[3] = {500.0f, 1000.0f, 2000.0f};
  // Four vertices make a square, so 4 * q is its first corner and 4 * q + 3 its last: for q = 2,
  // vertex 8 has alpha 64 and vertex 11 has depth 2000.
  for (int q = 0; q < 3; ++q) {
    EXPECT_EQ(f->verts[4 * q].a, alphas[q]);
    EXPECT_EQ(f->verts[4 * q + 3].z, depths[q]);
  }
  EXPECT_FLOAT_EQ(f->verts[1].x, -100.0f);
  EXPECT_FLOAT_EQ(f->verts[1].y, 100.0f);
  EXPECT_FLOAT_EQ(f->verts[1].v, 1.0f);
  const TBRenderStateBlock& b = CRefPointFlyingReticule::ms_xRenderStateBlock_FlyingReticule;
  struct Pair {
    int state;
    uint32_t value;
  };
  // The first number is an index into the block's pairs, the second the value expected there.
  for (Pair p : {Pair{7, 2}, Pair{5, 0}, Pair{11, 1}, Pair{6, 1}, Pair{10, 0}, Pair{2, 12}})
    EXPECT_EQ(b.pairs[p.state].value, p.value) << p.state;
  // Level 20 is the control: the same steps must leave the node shown and enabled.
  for (int32_t reference : {21, 28, 31, 20}) {
    SCOPED_TRACE(reference);
    // Both flags are set again before each fix-up, so a level is judged by its own pass and not by
    // what the level before it left.
    f->ShowNode(1);
    f->EnableNode(1);
    giveLevelInformation()->levelReference = reference;
    f->PostLoadFixup(world, fFirstFixupPassNumber);
    EXPECT_EQ((f->nodeFlags & FNODE_SHOWN) == 0, reference != 20);
    EXPECT_EQ((f->nodeFlags & FNODE_ENABLED) == 0, reference != 20);
  }
  // Hidden in level 28 even in spline travel: nothing drawn.
  giveLevelInformation()->levelReference = 28;
  f->PostLoadFixup(world, fFirstFixupPassNumber);
  // With camera and texture both present, the level is the only reason left for an empty draw.
  snivvet->splineTravelCamera = node("Flight Camera");
  loadTexture(fFlyingReticuleSettings(f->entityClass)->texture);
  EXPECT_TRUE(reticule_test::begunCounts(drawn(f)).empty());
  giveLevelInformation()->levelReference = 0;
}

TEST_F(FlyingReticuleTest, TheSquaresStandAlongTheCameraAxisAboutThePlayer) {
  CRefPointFlyingReticule* f = loadFlying();
  snivvet->currentTransform->position[0] = 0.0f;
  snivvet->currentTransform->position[1] = 0.0f;
  snivvet->currentTransform->position[2] = 0.0f;
  f->Update();
  EXPECT_EQ(f->currentTransform->position[2], 0.0f) << "it follows the player";
  // Without the camera or the texture nothing is drawn.
  EXPECT_TRUE(reticule_test::begunCounts(drawn(f)).empty());
  snivvet->splineTravelCamera = node("Flight Camera");
  // The camera is set but the texture is not loaded yet, so this checks the texture condition by
  // itself.
  EXPECT_TRUE(reticule_test::begunCounts(drawn(f)).empty());
  loadTexture(fFlyingReticuleSettings(f->entityClass)->texture);
  const std::vector<std::string> calls = drawn(f);
  EXPECT_EQ(reticule_test::begunCounts(calls), (std::vector<unsigned>{4, 4, 4}));
  // The camera faces along +z: the object matrix is the player's place alone.
  const float (*m)[4] = bViewInfo.objectMatrix;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << i << j;
  const std::vector<std::vector<float>> at = reticule_test::sentPositions(calls);
  // An assertion, because the loops below index up to 4 * 2 + 3 = 11.
  ASSERT_EQ(at.size(), 12u);
  for (int q = 0; q < 3; ++q) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(at[size_t(4 * q + k)][2], q == 0 ? 500.0f : q == 1 ? 1000.0f : 2000.0f);
      // Only the distance from the axis is checked here, not which corner has which sign.
      EXPECT_FLOAT_EQ(std::fabs(at[size_t(4 * q + k)][0]), 100.0f);
      EXPECT_FLOAT_EQ(std::fabs(at[size_t(4 * q + k)][1]), 100.0f);
    }
  }
  // Moved with the player.
  snivvet->currentTransform->position[0] = 40.0f;
  f->Update();
  // Called for its effect on the view's object matrix, which the next check reads; row 3 holds the
  // translation.
  drawn(f);
  EXPECT_FLOAT_EQ(bViewInfo.objectMatrix[3][0], 40.0f);
  // Without a player: nothing moves and nothing is drawn.
  g_globalData.m_apxPlayers[0] = nullptr;
  // The player object still exists and moves to 80, so a reticule that stayed at 40 must have gone
  // by the emptied player slot.
  snivvet->currentTransform->position[0] = 80.0f;
  f->Update();
  EXPECT_FLOAT_EQ(f->currentTransform->position[0], 40.0f);
  EXPECT_TRUE(reticule_test::begunCounts(drawn(f)).empty());
  g_globalData.m_apxPlayers[0] = snivvet;
}

TEST_F(FlyingReticuleTest, ThePointerReticuleLetsGoOfEveryClientTheFlyingOneOnlyOfAClientThatIsGone) {
  struct Case {
    const TFEntityClassDescriptor* d;
    bool keptWhileReferenced;
  };
  for (Case c : {Case{&fRefPointDPDReticuleDescriptor, false}, Case{&fRefPointFlyingReticuleDescriptor, true}}) {
    SCOPED_TRACE(c.d->name);
    CFEntityClass* k = fCreateEntityClass(c.d);
    ASSERT_NE(k, nullptr);
    // Reads the start of the record as a resource value, so the test relies on a texture value
    // standing first in both classes' records.
    auto* value = reinterpret_cast<TFResourceValue*>(static_cast<CECDescribedEntityClass*>(k)->Parameters());
    auto* client = new ("File", 0, 0x1001) CFResource(0, value->nameCrc, FRESCLIENT_TEXTURE);
    // This second reference keeps the client alive through the unregistering, which makes the two
    // classes differ: one clears its pointer regardless, the other keeps it while references
    // remain.
    client->AddRef();  // another holder
    value->client = client;
    k->flags |= FENTCLASS_CLIENTSREGISTERED;  // as its registration leaves it
    k->UnregisterResourceClients();
    EXPECT_EQ(value->client != nullptr, c.keptWhileReferenced);
    // A result of 0 means exactly one reference was left, so unregistering gave up one in both
    // cases, even where the pointer was kept.
    EXPECT_EQ(client->Release(), 0);
    // The client's last reference has just gone, so the pointer is cleared before the class is
    // destroyed and could use it.
    value->client = nullptr;
    fDestroyEntityClass(k);
  }
  // The defaults.
  CFEntityClass* pointerClass = fCreateEntityClass(&fRefPointDPDReticuleDescriptor);
  const TECRefPointDPDReticuleParameters* s = fDPDReticuleSettings(pointerClass);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ring.nameCrc, 0xB604E791u);
  EXPECT_EQ(s->indicator.nameCrc, 0x31DD7414u);
  EXPECT_EQ(s->arrow.nameCrc, 0x404FB004u);
  EXPECT_EQ(s->ring.location, 4);
  EXPECT_EQ(s->smoothing, 1);
  EXPECT_FLOAT_EQ(s->smoothingRate, 20.0f);
  EXPECT_FALSE(pointerClass->HasParentClass(FENTCLASS_REFPOINTDPDRETICULE));
  fDestroyEntityClass(pointerClass);
  CFEntityClass* flying = fCreateEntityClass(&fRefPointFlyingReticuleDescriptor);
  EXPECT_EQ(fFlyingReticuleSettings(flying)->texture.nameCrc, 0x4A43EC75u);
  // The pointer's settings lookup answers null for a class of the other kind, so callers can't
  // read the wrong record through it.
  EXPECT_EQ(fDPDReticuleSettings(flying), nullptr);
  fDestroyEntityClass(flying);
  EXPECT_EQ(fBandReticuleOverlayDescriptor.blockSize, 0u);
  EXPECT_EQ(fBandReticuleOverlayDescriptor.nodeClassCrc, bkStringCRC("CBandReticuleOverlay", 0));
}

TEST_F(FlyingReticuleTest, ARecordWhoseTextureIsZeroRegistersNoClientForIt) {
  // The record is changed through the load callback, so the zero name is already there when the
  // ring's client is checked.
  CRefPointDPDReticule* r = loadPointer([](TECRefPointDPDReticuleParameters& s) {
    s.ring.nameCrc = 0;
    s.smoothing = 0;
  });
  TECRefPointDPDReticuleParameters* s = fDPDReticuleSettings(r->entityClass);
  EXPECT_EQ(s->ring.client, nullptr);
  // The other two textures are loaded, leaving the ring as the only one absent when the look is
  // drawn.
  loadTexture(s->indicator);
  loadTexture(s->arrow);
  pointer(1.0f, 0.0f, 2);
  look(true);
  r->Update();
  EXPECT_TRUE(reticule_test::begunCounts(drawn(r)).empty()) << "no ring: no look draws";
}
