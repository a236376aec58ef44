// The pause menu's bubbles and motes: found on every opening with effects,
// the motes switched on and, on closing, off, hidden and disabled; the
// rising bubbles placed ahead of and below the camera with half the emitter's
// particles at a time and their rise along its up axis, the old bubbles
// cleared only when too few slots are free; while closed they keep rising
// with the view; the frame's bloom drawn once whichever world draws first;
// a list that bursts bubbles from the item the selection moves onto.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "display/displayeffect.h"
#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFTransform.h"
#include "game/core/CBloomEffect.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "game/hud/pausemenu/PauseMenuBubbles.h"
#include "kernel/resource.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi_host.h"
#include "tests/game/hud/pause_mode_fixture.h"

namespace {

struct PauseBubblesTest : PauseModeTest {
  void SetUp() override {
    PauseModeTest::SetUp();
    savedView = bViewInfo;
    CFWorldSector* sector = bkNew(0x100D) CFWorldSector("World", nullptr, menu);
    sectors.push_back(sector);
    menu->sectorTable = sectors.data();
    menu->sectorCount = int32_t(sectors.size());
    spawn = bkNew(0x100D) CFWorldNodeParticleSystem();
    spawn->nameCrc = bkStringLwrCRC("Bubble Spawn", 0);
    spawn->entityClass = fCreateEntityClass(&fDefaultParticleSystemDescriptor);
    spawn->currentParameters = spawn->entityClass;
    ++spawn->entityClass->referenceCount;
    spawn->currentTransform = bkNew(0x100D) CFTransform(0u);
    spawn->currentTransform->AddRef(FREF_STRONG);
    LogOf([&] { spawn->AllocateParticles(); });
    motes = bkNew(0x100D) CFWorldNodeEffect();
    motes->nameCrc = bkStringLwrCRC("Volumetric Particles", 0);
    sector->AttachSiblingNode(spawn, nullptr);
    sector->AttachSiblingNode(motes, nullptr);
    menu->BalanceBinarySearchTree();  // the sector deletes its nodes
    look({10.0f, 20.0f, 30.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  }
  void TearDown() override {
    bViewInfo = savedView;
    PauseModeTest::TearDown();
  }
  // The camera at `eye`, its up and forward axes as given.
  static void look(std::array<float, 3> eye, std::array<float, 3> up, std::array<float, 3> forward) {
    for (int c = 0; c < 3; ++c) {
      bViewInfo.position[c] = eye[c];
      bViewInfo.cameraOrientation[1][c] = up[c];
      bViewInfo.cameraOrientation[2][c] = forward[c];
    }
  }
  TECDefaultParticleSystemParameters& values() { return *gPauseBubbleValues(spawn); }
  std::array<float, 3> at(const float* p) const { return {p[0], p[1], p[2]}; }
  int alive() const { return spawn->particleCount - gPauseBubblesDead(spawn); }

  _TBViewInfo savedView{};
  CFWorldNodeParticleSystem* spawn = nullptr;
  CFWorldNodeEffect* motes = nullptr;
};
using P = std::array<float, 3>;

TEST_F(PauseBubblesTest, OpeningFindsTheEffectsSendsUpBubblesAndClosingPutsTheMotesAway) {
  listPage("Variable Menu", "Variable Menu Set", 5);
  ASSERT_EQ(values().maxParticles, 50);
  LogOf([&] { ASSERT_EQ(gPauseMenuOpen(menu, PAUSEPAGE_MAIN), 1); });
  EXPECT_EQ(menu->m_pxBubbleSpawn, spawn);
  EXPECT_EQ(menu->m_pxVolumetricParticles, motes);
  EXPECT_FALSE(motes->effectFlags & FEFFECT_FINISHED) << "the motes run while the menu is open";
  EXPECT_TRUE(motes->nodeFlags & FNODE_SHOWN);
  // 100 ahead of the camera and 20 below it; half the particles at a time, rising at 300.
  EXPECT_EQ(at(spawn->currentTransform->position), (P{10.0f, 0.0f, 130.0f}));
  EXPECT_EQ(at(spawn->previousEmitterPosition), (P{10.0f, 0.0f, 130.0f})) << "the emitter jumps";
  EXPECT_EQ(values().emitCount, 25);
  EXPECT_EQ(at(values().acceleration), (P{0.0f, 300.0f, 0.0f}));
  EXPECT_FALSE(spawn->effectFlags & FEFFECT_FINISHED);
  EXPECT_TRUE(spawn->nodeFlags & FNODE_ENABLED);

  // Closed by the page's own close (no bubbles asked): the motes off, hidden and disabled, the bubbles left.
  look({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(menu->Deactivate(0), 1);
  EXPECT_TRUE(motes->effectFlags & FEFFECT_SWITCHINGOFF);
  EXPECT_FALSE(motes->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED));
  EXPECT_EQ(at(spawn->currentTransform->position), (P{10.0f, 0.0f, 130.0f}));
  // Opened and closed with the pause button: the bubbles go up again from the camera's new place.
  g_globalData.m_unFrameCounter += 10;
  LogOf([&] { ASSERT_EQ(gPauseMenuOpen(menu, PAUSEPAGE_MAIN), 1); });
  look({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(menu->Deactivate(1), 1);
  EXPECT_EQ(at(spawn->currentTransform->position), (P{100.0f, 0.0f, -20.0f}));
  EXPECT_EQ(at(values().acceleration), (P{0.0f, 0.0f, 300.0f}));
  EXPECT_EQ(menu->Deactivate(1), 0) << "closed already: no bubbles";
}

// A game particle system's bubbles follow the emitter while the menu is closed and stay where they rise while
// it is open; a burst from a list item never follows.
TEST_F(PauseBubblesTest, AGameParticleSystemsBubblesFollowTheEmitterOnlyWhileTheMenuIsClosed) {
  CFEntityClass* plain = spawn->entityClass;
  CFEntityClass* game = fCreateEntityClass(&fQLDefaultParticleSystemDescriptor);
  spawn->entityClass = game;
  menu->m_pxBubbleSpawn = spawn;
  TECQLParticleValues* q = fQLParticleValues(game);
  ASSERT_NE(q, nullptr);
  menu->m_boActive = 0;
  menu->StartBubbles();
  EXPECT_EQ(q->stayAtEmitter, 1);
  menu->m_boActive = 1;
  menu->StartBubbles();
  EXPECT_EQ(q->stayAtEmitter, 0);
  menu->m_boActive = 0;
  menu->StartBubbles();
  CFWorldNodeTextureOverlay item;
  gPauseMenuBurstBubbles(&item);
  EXPECT_EQ(q->stayAtEmitter, 0);
  spawn->entityClass = plain;
  fDestroyEntityClass(game);
}

// Switched on again while its last bubbles still rise, the emitter keeps them while at least three quarters of
// an emission's slots are free; with fewer free, they go at once.
TEST_F(PauseBubblesTest, TheOldBubblesGoOnlyWhenTooFewSlotsAreFree) {
  menu->m_pxBubbleSpawn = spawn;
  struct Case {
    int living;  // of 50; an emission is 25, three quarters of it 18.75
    int after;
  };
  for (const Case& c : {Case{31, 31}, Case{32, 0}, Case{50, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.living);
    for (int i = 0; i < spawn->particleCount; ++i) spawn->particles[i].life = i < c.living ? 1.0f : 0.0f;
    spawn->effectFlags &= ~FEFFECT_FINISHED;  // still lingering
    menu->StartBubbles();
    EXPECT_EQ(alive(), c.after);
  }
}

// While closed the emitter's last bubbles rise from the same point in front of the moving view; while open, or
// once the emitter is off, nothing moves it.
TEST_F(PauseBubblesTest, ClosedTheBubblesKeepRisingInFrontOfTheView) {
  menu->m_pxBubbleSpawn = spawn;
  spawn->EnableNode(1);
  look({0.0f, 50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
  menu->RenderNodes();
  EXPECT_EQ(at(spawn->currentTransform->position), (P{0.0f, 30.0f, -100.0f}));
  EXPECT_EQ(at(spawn->previousEmitterPosition), (P{0.0f, 30.0f, -100.0f}));
  EXPECT_EQ(at(values().acceleration), (P{0.0f, 300.0f, 0.0f}));
  menu->m_boActive = 1;
  look({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  menu->RenderNodes();
  EXPECT_EQ(at(spawn->currentTransform->position), (P{0.0f, 30.0f, -100.0f})) << "open";
  menu->m_boActive = 0;
  spawn->EnableNode(0);
  menu->RenderNodes();
  EXPECT_EQ(at(spawn->currentTransform->position), (P{0.0f, 30.0f, -100.0f})) << "off";
  EXPECT_EQ(at(values().acceleration), (P{0.0f, 300.0f, 0.0f}));
}

// On an open display: the pause world's drawing applies the frame's bloom unless another world of the frame
// did; and a list whose page asks for them bursts bubbles 1000 from the camera on the ray through the new
// item's bubble, an eighth of the emitter's particles at a time.
struct PauseBubblesDrawnTest : PauseBubblesTest {
  void SetUp() override {
    PauseBubblesTest::SetUp();
    savedDisplay = bDisplayInfo;
    hostViReset();
    hostClockUseFake(true, 0);
    LogOf([] {
      bInitResourceTree();
      bInitDisplay();
      bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    });
    system.height = 480;
    bdSetViewIdentity();
    bdSetupView();
  }
  void TearDown() override {
    LogOf([] {
      bdCloseDisplay();
      bShutdownDisplay();
    });
    hostClockUseFake(false);
    hostViReset();
    bDisplayInfo = savedDisplay;
    PauseBubblesTest::TearDown();
  }
  _TBDisplayInfo savedDisplay{};
};

TEST_F(PauseBubblesDrawnTest, TheBloomIsDrawnOnceAFrame) {
  CGameMode_ResidentData* resident = nullptr;
  LogOf([&] { resident = bkNew(0x100D) CGameMode_ResidentData(); });
  g_globalData.m_pxResidentData = resident;
  const _TBEffectBloom saved = bEffectBloom;
  bEffectBloom.enabled = 1;
  CBloomEffect& bloom = *resident->m_pxBloomEffect;
  menu->RenderNodes();
  EXPECT_EQ(bloom.m_nApplied, 1);
  menu->RenderNodes();
  resident->Render();
  EXPECT_EQ(bloom.m_nApplied, 1) << "once a frame";
  resident->Render();
  EXPECT_EQ(bloom.m_nApplied, 2) << "a frame the pause world did not draw";
  bEffectBloom.enabled = 0;
  menu->RenderNodes();
  resident->Render();
  EXPECT_EQ(bloom.m_nApplied, 2) << "no bloom showing";
  bEffectBloom = saved;
  g_globalData.m_pxResidentData = nullptr;
  LogOf([&] { resident->Release(); });
}

TEST_F(PauseBubblesDrawnTest, AMoveBurstsBubblesFromTheNewItemOnlyWhenThePageAsks) {
  CPauseOverlayMenu* list = listPage("LoadSave Menu", "Load Game Set", 3);
  menu->m_pxBubbleSpawn = spawn;
  list->m_pxController = &controller;
  // Item 1's bubble, 100 by 60, centred 160 right of and 120 above the screen's centre.
  auto* bubble = GAME_NEW CFWorldNodeTextureOverlay();
  bubble->currentTransform = bkNew(0x100D) CFTransform(0u);
  bubble->currentTransform->AddRef(FREF_STRONG);
  bubble->InitialiseProperties();
  bubble->width = 100.0f, bubble->height = 60.0f, bubble->anchorX = 0.5f, bubble->anchorY = 0.5f;
  bubble->properties[FOVERLAY_X].value = 160.0f;
  bubble->properties[FOVERLAY_Y].value = 120.0f;
  list->members[1]->firstChild = bubble;
  auto down = [&] {
    pressOnly({PAUSECHANNEL_PADY});
    channels[PAUSECHANNEL_PADY].value = -1;
    LogOf([&] { list->Update(); });
  };
  spawn->currentTransform->position[0] = 7.0f;
  down();
  ASSERT_EQ(list->m_nSelectedIndex, 1);
  EXPECT_EQ(spawn->currentTransform->position[0], 7.0f) << "no bubbles unless the page asks";
  EXPECT_TRUE(spawn->effectFlags & FEFFECT_FINISHED);
  list->m_boBubblesOnMove = 1;
  list->SelectIndex(0);
  down();
  ASSERT_EQ(list->m_nSelectedIndex, 1);
  EXPECT_FALSE(spawn->effectFlags & FEFFECT_FINISHED);
  EXPECT_EQ(values().emitCount, 6);
  EXPECT_EQ(at(values().acceleration), (P{0.0f, 300.0f, 0.0f}));
  // On the ray through the bubble's centre, 1000 from the camera.
  const float* p = spawn->currentTransform->position;
  EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1000.0f, 0.5f);
  float screen[4];
  const float point[4] = {p[0], p[1], p[2], 1.0f};
  bdProjectVertices(screen, point, 1);
  EXPECT_NEAR(screen[0], 160.0f, 0.5f);
  EXPECT_NEAR(screen[1], 120.0f, 0.5f);
  // An item without a bubble sends none.
  spawn->currentTransform->position[0] = 7.0f;
  down();
  EXPECT_EQ(list->m_nSelectedIndex, 2);
  EXPECT_EQ(spawn->currentTransform->position[0], 7.0f);
  list->members[1]->firstChild = nullptr;
  bubble->Delete();
}

}  // namespace
