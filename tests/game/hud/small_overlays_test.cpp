// The small overlay variants: the pulsing overlays' alpha through a period
// and while hidden, the animated texture's clock under the pause menu, the
// alpha-threshold overlay's states around its draw, and the info-text set
// that gathers nothing. The hot-or-cold tracker's value and its overlays.
#include <vector>

#include "display/renderstate.h"
#include "display/texture.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/HudHooks.h"
#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"
#include "game/hud/overlays/CAnimatedTextureOverlay.h"
#include "game/hud/overlays/COverlayInfoText.h"
#include "game/hud/overlays/CPulsingOverlay.h"
#include "game/hud/overlays/CTextureOverlayAlphaThreshold.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/props/CHotOrColdManager.h"
#include "kernel/resource.h"
#include "tests/game/hud/world_overlay_fixture.h"
#include "tests/support/registered_texture.h"

namespace {
// The property holds alpha as a fraction of 127. Adding 0.5 before the cast rounds to the nearest
// step, so 64 / 127 reads back as 64 even if the product falls just short of it.
int alphaOf(const CFWorldNodeOverlay* o) { return int(o->properties[FOVERLAY_ALPHA].value * 127.0f + 0.5f); }
using Pulse = TECPulsingOverlayParameters;
}  // namespace

struct SmallOverlayTest : WorldOverlayTest {
  // The alpha and the class both have to be set before the fixup, which prepares the pulse from
  // them: its base alpha is already there before the first draw.
  template <class N>
  N* pulsing(const TFEntityClassDescriptor& d, float period, int minimum, uint8_t alpha = 127) {
    N* o = node<N>();
    o->colour[3] = alpha;
    o->entityClass = classOf<Pulse>(d, [&](Pulse& p) {
      p.period = period;
      p.minAlpha = uint8_t(minimum);
    });
    fixup(o);
    return o;
  }
  /// One draw of o after `seconds`, and the alpha it set.
  template <class N>
  int drawAfter(N* o, float seconds) {
    // The step stays in the global after the draw, so a later Render or Update that sets none of
    // its own runs with this one.
    CFSystem::deltaTSeconds = seconds;
    o->Render();
    return alphaOf(o);
  }
};

TEST_F(SmallOverlayTest, APulseFallsToItsMinimumOverHalfAPeriodAndComesBack) {
  for (const TFEntityClassDescriptor* d : {&fPulsingOverlayDescriptor, &fPulsingStringOverlayDescriptor}) {
    SCOPED_TRACE(d->name);
    // A generic lambda, because the two overlays are different types with the same m_xPulse. With
    // a period of 0.5 the fall takes 0.25 s: the first 0.125 s is half way down, the second
    // reaches the minimum of 2, and the next 0.25 s climbs back to 127.
    auto check = [&](auto* o) {
      EXPECT_EQ(o->m_xPulse.baseAlpha, 127);
      EXPECT_EQ(drawAfter(o, 0.0f), 127);
      EXPECT_EQ(drawAfter(o, 0.125f), 64) << "2 + 125 x 0.5, truncated";
      EXPECT_EQ(drawAfter(o, 0.125f), 2);
      EXPECT_EQ(drawAfter(o, 0.25f), 127);
      EXPECT_EQ(drawAfter(o, 0.125f), 64) << "a new period from the top";
    };
    if (d == &fPulsingOverlayDescriptor) check(pulsing<CPulsingOverlay>(*d, 0.5f, 2));
    else check(pulsing<CPulsingStringOverlay>(*d, 0.5f, 2));
  }
}

TEST_F(SmallOverlayTest, APeriodOfOneAndMinimumNoneFadesFullyOutAndBack) {
  auto* o = pulsing<CPulsingOverlay>(fPulsingOverlayDescriptor, 1.0f, 0);
  // Half of a one-second period lands exactly on the minimum, and 0 is taken as a real minimum,
  // not as "none given".
  EXPECT_EQ(drawAfter(o, 0.5f), 0);
  EXPECT_EQ(drawAfter(o, 0.5f), 127);
}

TEST_F(SmallOverlayTest, AHiddenPulseKeepsItsPhaseUntilItIsDrawnAgain) {
  auto* o = pulsing<CPulsingOverlay>(fPulsingOverlayDescriptor, 0.5f, 2);
  drawAfter(o, 0.125f);
  const float phase = o->m_xPulse.timer;
  CFSystem::deltaTSeconds = 0.1f;
  // Update must leave the pulse's timer alone; only a draw moves it on.
  for (int frame = 0; frame < 10; ++frame) o->Update();  // not drawn
  EXPECT_EQ(o->m_xPulse.timer, phase);
  // The phase goes on from 0.125 s to 0.25 s, the bottom of the pulse. Had it started over, this
  // draw would give 64.
  EXPECT_EQ(drawAfter(o, 0.125f), 2);
}

TEST_F(SmallOverlayTest, AMinimumAboveTheOverlaysAlphaIsThatAlphaAndNoPeriodNoPulse) {
  // The minimum of 120 lies above the overlay's own alpha of 100 and is brought down to it, which
  // leaves no range to pulse in. Otherwise the overlay would grow brighter at the bottom of its
  // pulse.
  auto* high = pulsing<CPulsingOverlay>(fPulsingOverlayDescriptor, 0.5f, 120, 100);
  EXPECT_EQ(drawAfter(high, 0.125f), 100);
  EXPECT_EQ(drawAfter(high, 0.125f), 100);
  auto* still = pulsing<CPulsingOverlay>(fPulsingOverlayDescriptor, 0.0f, 2);
  // With a period of 0 the draw must not write the alpha at all: 90, set from outside, has to
  // survive it. There is also no period to divide the time by.
  still->AlterToAlpha(90, 0.0f, 0);
  EXPECT_EQ(drawAfter(still, 0.125f), 90);
}

TEST_F(SmallOverlayTest, TheAnimatedTextureStandsUnderThePauseMenuExceptOnTheCountdownPage) {
  auto* o = node<CAnimatedTextureOverlay>();
  auto* menu = bkNew(0x100D) CGameMode_PauseMenu();
  g_globalData.m_pxPauseMenu = menu;
  // Each draw that lets the clock run adds 0.25, so the totals below count the draws that did.
  CFSystem::deltaTSeconds = 0.25f;
  o->Render();
  EXPECT_FLOAT_EQ(o->properties[FOVERLAY_TIME].value, 0.25f) << "the menu not active";
  menu->m_boActive = 1;
  menu->m_eCurrentPage = PAUSEMENU_LOADGAME;  // page 5: stands
  o->Render();
  // A second page that is not the countdown, so that standing still is shown not to be special to
  // the load page.
  menu->m_eCurrentPage = 3;
  o->Render();
  EXPECT_FLOAT_EQ(o->properties[FOVERLAY_TIME].value, 0.25f);
  // The menu is still active, but on this page the clock runs again: 0.25 becomes 0.5, with
  // nothing made up for the two draws that stood.
  menu->m_eCurrentPage = PAUSEMENU_COUNTDOWN;
  o->Render();
  EXPECT_FLOAT_EQ(o->properties[FOVERLAY_TIME].value, 0.5f);
  // The global is cleared before the menu is released, so nothing can reach the menu through it
  // afterwards.
  g_globalData.m_pxPauseMenu = nullptr;
  menu->m_boActive = 0;
  LogOf([&] { menu->Release(); });
}

namespace {
// binds counts every bind, while the three states are those of the first one only.
struct StatesAtBind {
  unsigned alphaTest = 0, alphaReference = 0, filter = 0;
  int binds = 0;
};
// The states are read from inside the bind because Render puts the usual ones back before it
// returns, so afterwards the draw's own can no longer be seen.
int recordStates(_TBTexture*, int, void* data) {
  auto* s = static_cast<StatesAtBind*>(data);
  if (s->binds++) return 1;  // the draw's bind; a filter change binds the texture again after it
  unsigned param = 0;
  // The call returns the state's value and writes its parameter through the pointer: for the alpha
  // test that is the comparison and then the reference.
  s->alphaTest = bdGetRenderState(BDRENDERSTATE_ALPHATEST, &param);
  s->alphaReference = param;
  s->filter = bdGetRenderState(BDRENDERSTATE_TEXTUREFILTER, &param);
  return 1;
}
}  // namespace

TEST_F(SmallOverlayTest, TheAlphaThresholdOverlayDrawsThroughItsTestAndRestoresTheUsualStates) {
  bInitResourceTree();
  bSetInitialRenderStates(1);  // stage 0 on, as the display opens it
  _TBTexture* picture = AddRegisteredTexture("threshold");
  ASSERT_NE(picture, nullptr);
  StatesAtBind seen;
  // The callback keeps the address of a local, so it has to be taken off the texture before the
  // test ends.
  bdSetTextureCallback(picture, BTEXCALLBACK_BIND, recordStates, &seen);
  auto* o = node<CTextureOverlayAlphaThreshold>();
  // The defaults, compare 2 with reference 0, are checked before the test puts in values that
  // differ both from them and from the restored 7 and 0.
  EXPECT_EQ(o->m_nAlphaCompare, 2);
  EXPECT_EQ(o->m_nAlphaReference, 0);
  o->SetTexture(picture);
  o->m_nAlphaCompare = 4;
  o->m_nAlphaReference = 64;
  // The set remembers the texture it bound last. Resetting that makes sure the draw really binds,
  // since the callback is the only witness to its states.
  CFWorldNodeOverlaySet::lastTexture = CFWorldNodeOverlaySet::kNoTexture;
  o->Render();
  EXPECT_GE(seen.binds, 1);
  EXPECT_EQ(seen.alphaTest, 4u);
  EXPECT_EQ(seen.alphaReference, 64u);
  EXPECT_EQ(seen.filter, 1u) << "point sampled";
  // Starts at a value that is not expected, so that the 0 below must have been written by the
  // call.
  unsigned param = 99;
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, &param), 7u);
  EXPECT_EQ(param, 0u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_TEXTUREFILTER, &param), 2u);
  // The overlay lets go of the texture and the callback is removed first; only then are the
  // resources deleted.
  o->SetTexture(static_cast<_TBTexture*>(nullptr));
  bdSetTextureCallback(picture, BTEXCALLBACK_BIND, nullptr, nullptr);
  bDeleteAllResources(nullptr);
}

TEST_F(SmallOverlayTest, TheInfoTextSetGathersNothingAndRunsNothing) {
  auto* set = node<COverlayInfoText>();
  auto* text = GAME_NEW CFWorldNodeOverlay(0);
  text->InitialiseProperties();
  text->parent = set;  // a ring of one below the set
  set->firstChild = text;
  set->entityClass = classOf<TECInfoTextOverlayParameters>(fInfoTextOverlayDescriptor,
                                                           [](TECInfoTextOverlayParameters&) {});
  fixup(set);
  // The child is linked below the set and still is not gathered: the ring stays empty and the
  // child knows no set, both after the fixup and after an Update.
  EXPECT_EQ(set->ringHead, nullptr);
  EXPECT_EQ(text->overlaySet, nullptr);
  set->Update();
  EXPECT_EQ(set->ringHead, nullptr);
  // The links were made by hand and are undone by hand, so the set is not left with a pointer to
  // the deleted child.
  set->firstChild = nullptr;
  text->parent = nullptr;
  text->Delete();
}

struct HotOrColdTest : WorldOverlayTest {
  void SetUp() override {
    WorldOverlayTest::SetUp();
    // The tracker measures from the player, so the player needs a transform. The tests then move
    // the target along x alone, and its x is the distance.
    player->currentTransform = bkNew(0x100D) CFTransform(0u);
    player->currentTransform->AddRef(FREF_STRONG);
    target = node<HudPlainNode>();
    tracker.m_pxTarget = target;
    tracker.m_fOffsetDistance = 100.0f;
    tracker.m_fRange = 50.0f;
    tracker.m_boActive = 1;
  }
  CFWorldNode* target = nullptr;
  CHotOrColdManager tracker;
};

TEST_F(HotOrColdTest, ReferenceHundredRangeFiftyGivesHotToCold) {
  // The cases fit 1 - (distance - 100) / 50, held between -1 and 1. At 125 this is 1 - 0.5 = 0.5
  // and at 150 it is 0; at 80 it would be 1.4 and is cut to 1, at 300 it would be -3 and is cut to
  // -1.
  struct Case {
    float distance, value;
  } cases[] = {{80.0f, 1.0f}, {125.0f, 0.5f}, {150.0f, 0.0f}, {300.0f, -1.0f}, {100.0f, 1.0f}};
  for (const Case& c : cases) {
    target->currentTransform->position[0] = c.distance;
    tracker.Update();
    EXPECT_NEAR(tracker.m_fCloseness, c.value, 0.01f) << c.distance;
  }
  g_globalData.m_apxPlayers[0] = nullptr;
  target->currentTransform->position[0] = 80.0f;
  tracker.Update();
  EXPECT_NEAR(tracker.m_fCloseness, 1.0f, 0.01f) << "without a player nothing changes";
  // The fixture's player goes back into the globals, so that the teardown finds them as the setup
  // left them.
  g_globalData.m_apxPlayers[0] = player;
}

TEST_F(HotOrColdTest, DeactivatingKeepsTheValueAndHidesVariableTwentyThreeNotInstantly) {
  // The descriptor has to be chosen before overlay() is called, which builds the entity class from
  // it.
  descriptor = &fVariableOverlaySetDescriptor;
  COverlayVariableSet* gauge = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = HOTORCOLD_VARIABLE;
    p.transitionTime = 0.5f;
  });
  fInstallOverlayManagerHooks();
  auto* resident = bkNew(0x100D) CGameMode_ResidentData();
  // The resident's own manager is put aside so that the fixture's, which holds the gauge, is the
  // one found through the global resident data. It is put back before the release, so the resident
  // ends with its own.
  COverlayManager* own = resident->m_pxOverlayManager;
  resident->m_pxOverlayManager = manager;
  g_globalData.m_pxResidentData = resident;
  target->currentTransform->position[0] = 125.0f;
  tracker.Update();
  tracker.ActivateTracker(1);
  // The gauge's record is looked at after a frame has run, as showing takes effect there.
  frame();
  EXPECT_TRUE(fOverlayStateShowing(record(gauge)->m_eState));
  tracker.ActivateTracker(0);
  EXPECT_EQ(tracker.m_boActive, 0);
  EXPECT_NEAR(tracker.m_fCloseness, 0.5f, 0.01f);
  EXPECT_NE(record(gauge)->m_eState, OVERLAYSTATE_HIDDEN) << "faded, not hidden at once";
  EXPECT_FALSE(fOverlayStateShowing(record(gauge)->m_eState));
  // At 300 a running tracker would give -1, so a value still at 0.5 proves that an inactive one
  // does not measure.
  target->currentTransform->position[0] = 300.0f;
  tracker.Update();
  EXPECT_NEAR(tracker.m_fCloseness, 0.5f, 0.01f) << "inactive: the value stays";
  g_globalData.m_pxResidentData = nullptr;
  resident->m_pxOverlayManager = own;
  LogOf([&] { resident->Release(); });
  // The hooks are global and were installed by this test, so they are emptied again for the tests
  // that follow.
  g_hudHooks = THudHooks{};
}
