// The resident package's button textures: eleven clients registered in
// their slots, each installing its bind callback once loaded; a one-frame
// texture keeps its frame when bound, an animated one follows the running
// time.
#include <gtest/gtest.h>

#include "display/texture.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/ButtonTextures.h"
#include "game/core/CGlobalData.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/resource.h"
#include "tests/world/world_fixture.h"

namespace {

// Sets up just what a texture client needs: events, the resource tree and the package and resource
// handlers. The button slots live in g_globalData and outlast the test, so TearDown has to empty
// them.
struct ButtonTexturesTest : WorldHeapTest {
  // Set in the constructor because the base SetUp runs after it.
  ButtonTexturesTest() { withNodeSubsystems = false; }
  void SetUp() override {
    WorldHeapTest::SetUp();
    bInitEvents();
    bInitResourceTree();
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
  }
  void TearDown() override {
    for (CFTextureResource*& slot : g_globalData.m_apxButtonTextures) {
      // The test points clients at textures on its own stack, which are gone by now. Clearing the
      // pointer first keeps Release from reaching them.
      if (slot) slot->texture = nullptr;
      if (slot) slot->Release();
      slot = nullptr;
    }
    // The clients are released above while both handlers still exist; only then are the handlers
    // taken down.
    fePackageHandler->fShutdown();
    delete feResourceHandler;
    feResourceHandler = nullptr;
    delete fePackageHandler;
    fePackageHandler = nullptr;
    bDeleteAllResources(nullptr);
    WorldHeapTest::TearDown();
  }
};

TEST_F(ButtonTexturesTest, AnimatedButtonsFollowTheRunningTime) {
  g_globalData.SetupButtonTextures();
  CFTextureResource* const* slots = g_globalData.m_apxButtonTextures;
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(g_aszButtonTextureNames[i]);
    ASSERT_NE(slots[i], nullptr);
    EXPECT_EQ(slots[i]->nameCRC, bkStringLwrCRC(g_aszButtonTextureNames[i], 0));
    EXPECT_EQ(slots[i]->packageCRC, bkStringCRC("residentpackage", 0));
    EXPECT_TRUE(slots[i]->IsRegistered());
    ASSERT_NE(slots[i]->callbacks, nullptr) << "waits for its texture";
    EXPECT_EQ(slots[i]->callbacks->function, ButtonTextureResCallback);
    // The user data is the slot's address, not the client, so the callback gets to the client
    // through the slot.
    EXPECT_EQ(slots[i]->callbacks->user, &g_globalData.m_apxButtonTextures[i]);
  }
  EXPECT_STREQ(g_aszButtonTextureNames[0], "btn_start");
  EXPECT_STREQ(g_aszButtonTextureNames[10], "menu_btn_rotate");

  // Frames of 100, 200 and 300 ms; one of a single frame.
  int32_t durations[3] = {100, 200, 300};
  _TBTexture animated{}, still{};
  animated.frameCount = 3;
  // The sum of the three durations, 100 + 200 + 300; keep it in step with them, since the time
  // wraps at this length.
  animated.totalDuration = 600;
  animated.frameDurations = durations;
  still.frameCount = 1;
  CFTextureResource* a = slots[2];
  CFTextureResource* s = slots[9];
  a->texture = &animated;
  s->texture = &still;
  // Called directly with another reason first, while the bind callback is still null, to show that
  // nothing is installed.
  ButtonTextureResCallback(FRESCLIENTREASON_UNLOADING, a, nullptr, a->callbacks->user);
  EXPECT_EQ(animated.bindCallback, nullptr) << "only a load installs it";
  for (CFTextureResource* c : {a, s}) c->fCallCallbacks(FRESCLIENTREASON_LOADED, nullptr);
  ASSERT_EQ(animated.bindCallback, SwapButtonTextureCallback);
  EXPECT_EQ(animated.bindData, &g_globalData.m_apxButtonTextures[2]);
  ASSERT_EQ(still.bindCallback, SwapButtonTextureCallback);

  // The running time is shared by the whole process, so it is put back at the end for later tests.
  const float saved = CFSystem::timeRunningSeconds;
  // The frames cover 0-100, 100-300 and 300-600 ms. 1.55 s is 1550 ms, which leaves 350 after two
  // rounds of 600: frame 2. 0.65 s leaves 50: frame 0 again.
  struct Case {
    float seconds;
    int animatedFrame;
  } const cases[] = {{0.05f, 0}, {0.25f, 1}, {0.45f, 2}, {1.55f, 2}, {0.65f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    CFSystem::timeRunningSeconds = c.seconds;
    // Cleared before each bind, so a bind that asks for an upload would show.
    still.uploadNeeded = 0;
    EXPECT_EQ(animated.bindCallback(&animated, 0, animated.bindData), 1);
    EXPECT_EQ(still.bindCallback(&still, 0, still.bindData), 1);
    EXPECT_EQ(animated.currentFrame, c.animatedFrame);
    EXPECT_EQ(still.currentFrame, 0);
    EXPECT_EQ(still.uploadNeeded, 0) << "the one-frame texture is left as it is";
  }
  // A null texture is accepted and gives the same result.
  EXPECT_EQ(SwapButtonTextureCallback(nullptr, 0, animated.bindData), 1);
  CFSystem::timeRunningSeconds = saved;
}

}  // namespace
