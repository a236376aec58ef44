// The overlay manager on a stepped clock (60 frames a second): fades and
// slides and their times, the display time, HUD suspension, the requests for
// all variables, subtitles and objective slots, the aspect ratio, the time
// text, and an overlay of a variable outside the table.
#include <string>

#include "framework/CFModeStack.h"
#include "kernel/strings.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "tests/game/hud/hud_fixture.h"
#include "world/CFWorldSector.h"

namespace {
// Follows the overlay manager's record of each overlay through its states as requests arrive and
// frames pass. A test registers overlays through overlay() or fading(), sends a request by
// variable, type, objective slot or progress type, and reads the state from record() and the
// effect from the root node's properties. A request starts a transition and frame() carries it on,
// so even a transition time of 0 needs a frame to settle. At 60 frames a second a half-second
// transition takes about 30 frames.
float alphaOf(COverlayVariableSet* o) { return o->root.properties[FOVERLAY_ALPHA].value; }
}  // namespace

struct OverlayManagerTest : HudTest {
  // Leaves the transition at the class's default, which is a fade. Several overlays may share a
  // variable, and a request for that variable then reaches them all.
  COverlayVariableSet* fading(int variable, bool startsShown = false, float time = 1.0f) {
    return overlay([=](TECVariableOverlaySetParameters& p) {
      p.variable = variable;
      p.startsShown = startsShown;
      p.transitionTime = time;
      p.displayTime = 0.0f;
    });
  }
  // Counts the frame in which the state is reached, so the least answer is 1 even if the state
  // already holds. The -1 for a state never reached fails the callers' comparisons.
  int framesUntil(COverlayVariableSet* o, int32_t state, int most = 2000) {
    for (int f = 1; f <= most; ++f) {
      frame();
      if (record(o)->m_eState == state) return f;
    }
    return -1;
  }
};

TEST_F(OverlayManagerTest, AFadeOutHalfwayIntoAFadeInTakesHalfTheTime) {
  COverlayVariableSet* o = fading(5);
  EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_HIDDEN);
  EXPECT_EQ(alphaOf(o), 0.0f);
  manager->ShowOverlay(5);
  EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_FADINGIN);
  // 30 frames are half of the one-second fade in.
  for (int f = 0; f < 30; ++f) frame();
  EXPECT_NEAR(alphaOf(o), 0.5f, 0.02f);
  manager->HideOverlay(5);
  const int frames = framesUntil(o, OVERLAYSTATE_HIDDEN);
  // The fade out starts from alpha 0.5 and keeps the same speed, so it needs 30 frames and not 60,
  // plus about one for the state to change.
  EXPECT_NEAR(frames, 31, 2);
  EXPECT_EQ(alphaOf(o), 0.0f);
  // A hidden overlay is also taken out of drawing by its flag, not just made transparent.
  EXPECT_FALSE(o->nodeFlags & FNODE_SHOWN);
}

TEST_F(OverlayManagerTest, ATenSecondDisplayTimeHidesEveryOverlayOfTheVariable) {
  COverlayVariableSet* timed = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = 78;
    p.startsShown = 1;
    p.displayTime = 10.0f;
  });
  COverlayVariableSet* other = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = 78;
    p.startsShown = 1;
    // This overlay has no time-out of its own. It goes because the other one's time-out hides by
    // variable.
    p.noTimeOut = 1;
  });
  // 10 s are 600 frames: at 599 both are still up, and the three frames after that leave room for
  // rounding in the summed time.
  for (int f = 0; f < 599; ++f) frame();
  EXPECT_EQ(record(timed)->m_eState, OVERLAYSTATE_SHOWN);
  EXPECT_EQ(record(other)->m_eState, OVERLAYSTATE_SHOWN);
  for (int f = 0; f < 3; ++f) frame();
  EXPECT_EQ(record(timed)->m_eState, OVERLAYSTATE_HIDDEN);
  EXPECT_EQ(record(other)->m_eState, OVERLAYSTATE_HIDDEN);
}

TEST_F(OverlayManagerTest, TwoSuspensionsNeedTwoRestoresAndTheSecondShowsOnlyWhatWasShown) {
  COverlayVariableSet* health = fading(5, true, 0.0f);
  COverlayVariableSet* fuel = fading(8, false, 0.0f);
  COverlayVariableSet* gauge = fading(9, false, 0.0f);
  manager->SuspendHud(1);
  // The second call finds everything hidden already. It must only deepen the count and not replace
  // the remembered set, or health would not come back.
  manager->SuspendHud(1);
  EXPECT_EQ(manager->m_nSuspendDepth, 2);
  EXPECT_EQ(record(health)->m_eState, OVERLAYSTATE_HIDDEN);
  manager->ShowOverlay(9);  // remembered, not done
  EXPECT_EQ(record(gauge)->m_eState, OVERLAYSTATE_HIDDEN);
  manager->RestoreHud(0);
  frame();
  EXPECT_EQ(record(health)->m_eState, OVERLAYSTATE_HIDDEN) << "still suspended";
  manager->RestoreHud(0);
  EXPECT_EQ(manager->m_nSuspendDepth, 0);
  // The last restore starts the overlays showing; with a transition time of 0 this frame completes
  // it.
  frame();
  EXPECT_EQ(record(health)->m_eState, OVERLAYSTATE_SHOWN);
  EXPECT_EQ(record(fuel)->m_eState, OVERLAYSTATE_HIDDEN);
  EXPECT_EQ(record(gauge)->m_eState, OVERLAYSTATE_SHOWN) << "the request made while suspended";
  // One restore too many must leave the depth at 0, since a negative depth would swallow the next
  // suspension.
  manager->RestoreHud(0);
  EXPECT_EQ(manager->m_nSuspendDepth, 0) << "never below 0";
}

TEST_F(OverlayManagerTest, RequestsForAllReachEveryOverlayThatIsNotFixed) {
  COverlayVariableSet* a = fading(5, false, 0.0f);
  COverlayVariableSet* b = fading(30, false, 0.0f);
  COverlayVariableSet* fixed = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = 8;
    p.fixed = 1;
  });
  manager->ShowOverlayByType(GAMEVARIABLE_ALL);
  // The transition time is 0, yet the state passes through the fade until a frame runs.
  EXPECT_EQ(record(a)->m_eState, OVERLAYSTATE_FADINGIN);
  EXPECT_EQ(record(b)->m_eState, OVERLAYSTATE_FADINGIN);
  EXPECT_EQ(record(fixed)->m_eState, OVERLAYSTATE_HIDDEN);
  // 90 reaches both overlays although neither shows that variable. The second argument of 1 skips
  // the fade, so no frame is needed before the checks.
  manager->HideOverlayByType(90, 1);
  EXPECT_EQ(record(a)->m_eState, OVERLAYSTATE_HIDDEN) << "at once";
  EXPECT_EQ(record(b)->m_eState, OVERLAYSTATE_HIDDEN);
  EXPECT_EQ(a->m_boHeldHidden, 1);
}

// A transition that is neither fade nor slide: requests reach the overlay (its held-hidden flag follows them)
// but nothing moves, fades or changes state.
TEST_F(OverlayManagerTest, AnOverlayOfAnotherTransitionNeverSlidesOrFades) {
  // The returned lambda keeps its own copy of shown, because the parameter is gone by the time
  // overlay() calls it.
  auto other = [](bool shown) {
    return [shown](TECVariableOverlaySetParameters& p) {
      p.variable = 12;
      p.startsShown = shown;
      p.transition = 2;
      p.transitionTime = 1.0f;
      p.displayTime = 0.0f;
    };
  };
  COverlayVariableSet* hidden = overlay(other(false));
  // Placed at 30, 40, away from the fixture's default, so the x checked at the end is this
  // overlay's own.
  COverlayVariableSet* shown = overlay(other(true), true, nullptr, 30.0f, 40.0f);
  EXPECT_EQ(record(hidden)->m_afHome[0], 0.0f) << "no home position of its own";
  manager->HideOverlayByType(12, 0);
  // Only the flag follows the request; the state is still shown at the end of the test.
  EXPECT_EQ(shown->m_boHeldHidden, 1);
  manager->ShowOverlayByType(12);
  EXPECT_EQ(hidden->m_boHeldHidden, 0);
  manager->HideOverlay(12);
  manager->ShowOverlay(12);
  manager->HideOverlayByType(12, 1);
  // One and a half seconds, longer than the transition time, so a transition started by mistake
  // would have finished.
  for (int f = 0; f < 90; ++f) frame();
  EXPECT_EQ(record(hidden)->m_eState, OVERLAYSTATE_HIDDEN);
  EXPECT_EQ(record(shown)->m_eState, OVERLAYSTATE_SHOWN);
  EXPECT_EQ(alphaOf(hidden), 0.0f);
  EXPECT_EQ(alphaOf(shown), 1.0f);
  EXPECT_EQ(shown->root.properties[FOVERLAY_X].value, 30.0f) << "never slid";
  EXPECT_EQ(hidden->nodeFlags & FNODE_SHOWN, 0u);
}

TEST_F(OverlayManagerTest, TheSubtitleLineShowsOnlyWithSubtitlesOnAndADisabledSlotBlocksItsVariable) {
  COverlayVariableSet* line = fading(26);
  manager->ShowOverlay(26);
  EXPECT_EQ(record(line)->m_eState, OVERLAYSTATE_HIDDEN);
  // This option bit turns subtitles on. The earlier request was dropped, not remembered, so it has
  // to be made again.
  options.m_unFlags = 0x10000000u;
  manager->ShowOverlay(26);
  EXPECT_EQ(record(line)->m_eState, OVERLAYSTATE_FADINGIN);

  COverlayVariableSet* objective = fading(42, false, 0.0f);
  // The slot is filled in directly and starts disabled, which is enough to block the ShowOverlay()
  // that follows.
  manager->m_axObjectiveSlots[3] = {objective, 0};
  manager->ShowOverlay(42);
  EXPECT_EQ(record(objective)->m_eState, OVERLAYSTATE_HIDDEN);
  // Enabling the slot shows its overlay by itself, without another request for the variable.
  manager->SetHudObjectiveEnabled(3, 1);
  EXPECT_EQ(record(objective)->m_eState, OVERLAYSTATE_FADINGIN);
  frame();
  manager->SetHudObjectiveEnabled(3, 0);
  EXPECT_EQ(record(objective)->m_eState, OVERLAYSTATE_HIDDEN) << "hidden at once";
  // Slot numbers outside the table must be ignored on both sides; slot 3 keeps its disabled state.
  manager->SetHudObjectiveEnabled(17, 1);  // no such slot
  manager->SetHudObjectiveEnabled(-1, 1);
  EXPECT_EQ(manager->m_axObjectiveSlots[3].m_boEnabled, 0);
  // A collected objective shows its slot's counter; a kind outside or an empty slot does nothing.
  manager->ShowObjectiveCounter(17);
  manager->ShowObjectiveCounter(-1);
  manager->ShowObjectiveCounter(4);  // an empty slot
  EXPECT_EQ(record(objective)->m_eState, OVERLAYSTATE_HIDDEN);
  // Slot 3 is still disabled here and its counter shows all the same: a collected objective is not
  // held back by the flag that blocks ShowOverlay().
  manager->ShowObjectiveCounter(3);
  EXPECT_EQ(record(objective)->m_eState, OVERLAYSTATE_FADINGIN);
  manager->ClearObjectiveSlots();
  EXPECT_EQ(manager->m_axObjectiveSlots[3].m_pxOverlay, nullptr);
}

// A counted object of a progress type shows the first overlay of the variable that counts that type's level
// pickups, unless it is showing or not shown by changes; the binding moves on when that overlay goes.
TEST_F(OverlayManagerTest, ACountedObjectShowsTheCounterOfItsProgressType) {
  COverlayVariableSet* crates = fading(10);        // the level's count of type 0
  COverlayVariableSet* crates2 = fading(10);
  COverlayVariableSet* quiet = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = 56;                               // type 5, not shown by changes
    p.noShowOnChange = 1;
    p.transitionTime = 1.0f;
  });
  COverlayVariableSet* other = fading(5);
  // Two overlays count this type, and the binding is to the one registered first.
  EXPECT_EQ(manager->m_axProgressCounters[0].m_pxRecord, record(crates));
  EXPECT_EQ(manager->m_axProgressCounters[0].m_boShowOnChange, 1);
  EXPECT_EQ(manager->m_axProgressCounters[5].m_pxRecord, record(quiet));
  EXPECT_EQ(manager->m_axProgressCounters[5].m_boShowOnChange, 0);
  // -1 and 12 lie outside the types, 3 has no overlay in this test, and 5 is bound to an overlay
  // that changes do not show.
  for (int type : {-1, 12, 3, 5}) manager->ShowProgressCounter(type);  // outside, no counter, not by changes
  EXPECT_EQ(record(quiet)->m_eState, OVERLAYSTATE_HIDDEN);
  EXPECT_EQ(record(other)->m_eState, OVERLAYSTATE_HIDDEN);
  manager->ShowProgressCounter(0);
  EXPECT_EQ(record(crates)->m_eState, OVERLAYSTATE_FADINGIN);
  // The binding names one record, but the request goes out by variable, so the second counter
  // comes up too.
  EXPECT_EQ(record(crates2)->m_eState, OVERLAYSTATE_FADINGIN);
  EXPECT_EQ(record(other)->m_eState, OVERLAYSTATE_HIDDEN);
  // Showing: left alone (a fade-out started meanwhile is not turned back).
  manager->SetStateInstant(record(crates2), OVERLAYSTATE_FADINGOUT);
  manager->ShowProgressCounter(0);
  EXPECT_EQ(record(crates2)->m_eState, OVERLAYSTATE_HIDDEN);
  manager->UnregisterOverlay(crates);
  // The binding passes to the remaining overlay of the same variable, and becomes null when that
  // one goes as well.
  EXPECT_EQ(manager->m_axProgressCounters[0].m_pxRecord, record(crates2));
  manager->UnregisterOverlay(crates2);
  EXPECT_EQ(manager->m_axProgressCounters[0].m_pxRecord, nullptr);
  manager->ShowProgressCounter(0);  // no counter left
}

TEST_F(OverlayManagerTest, SlidesGoToTheirSidesOffScreenPositionAndBack) {
  // Home (100, 50); a 640 by 448 screen; the root 40 by 20.
  struct Case {
    int side;
    int axis;
    // Positions are measured from the screen's centre. Off screen is half the screen plus the
    // whole root: 320 + 40 = 360 across and 224 + 20 = 244 up or down.
    float off;
  } cases[] = {{0, FOVERLAY_X, -360.0f}, {1, FOVERLAY_X, 360.0f}, {2, FOVERLAY_Y, 244.0f}, {3, FOVERLAY_Y, -244.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    COverlayVariableSet* o = overlay([&](TECVariableOverlaySetParameters& p) {
      p.variable = 5;
      p.startsShown = 1;
      p.transition = OVERLAYTRANSITION_SLIDE;
      p.side = c.side;
      p.transitionTime = 0.5f;
      p.displayTime = 0.0f;
    });
    const float home = c.axis == FOVERLAY_X ? 100.0f : 50.0f;
    EXPECT_EQ(o->root.properties[c.axis].value, home);
    manager->HideOverlay(5);
    EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_SLIDINGOUT);
    EXPECT_NEAR(framesUntil(o, OVERLAYSTATE_HIDDEN), 31, 2);
    EXPECT_FLOAT_EQ(o->root.properties[c.axis].value, c.off);
    manager->ShowOverlay(5);
    EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_SLIDINGIN);
    // 15 of the 30 frames of a half-second slide, so about 15 remain, plus one for the state to
    // change.
    for (int f = 0; f < 15; ++f) frame();
    const float mid = o->root.properties[c.axis].value;
    EXPECT_TRUE(mid != home && mid != c.off) << "mid-slide";
    EXPECT_NEAR(framesUntil(o, OVERLAYSTATE_SHOWN), 16, 2);
    EXPECT_FLOAT_EQ(o->root.properties[c.axis].value, home);
    // Requests for variable 5 would reach this overlay in the later rounds too, so it leaves the
    // fixture's list and is deleted here.
    overlays.pop_back();
    o->Delete();
  }
}

TEST_F(OverlayManagerTest, AnOverlayThatStartsHiddenSlidesInFromOffScreenAndCanBeSeen) {
  // Home x 100 on a 640-wide screen, the root 40 wide: off screen to the right at 360. A fading overlay that
  // starts hidden stays transparent where it is.
  struct Case {
    int transition;
    // A sliding overlay is hidden by its position and keeps alpha 1; at alpha 0 it would slide in
    // without being seen.
    float alpha, x;
  } cases[] = {{OVERLAYTRANSITION_SLIDE, 1.0f, 360.0f}, {OVERLAYTRANSITION_FADE, 0.0f, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transition);
    COverlayVariableSet* o = overlay([&](TECVariableOverlaySetParameters& p) {
      p.variable = 5;
      p.transition = c.transition;
      p.side = 1;
      p.transitionTime = 0.5f;
      p.displayTime = 0.0f;
    });
    EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_HIDDEN);
    EXPECT_FLOAT_EQ(alphaOf(o), c.alpha);
    EXPECT_FLOAT_EQ(o->root.properties[FOVERLAY_X].value, c.x);
    overlays.pop_back();
    o->Delete();
  }
  COverlayVariableSet* o = overlay([](TECVariableOverlaySetParameters& p) {
    p.variable = 5;
    p.transition = OVERLAYTRANSITION_SLIDE;
    p.side = 1;
    p.transitionTime = 0.5f;
    p.displayTime = 0.0f;
  });
  manager->ShowOverlay(5);
  for (int f = 0; f < 15; ++f) frame();
  // Checked strictly between home and the off-screen place, so the overlay is seen to travel and
  // not jump.
  const float mid = o->root.properties[FOVERLAY_X].value;
  EXPECT_TRUE(mid > 100.0f && mid < 360.0f) << mid;
  EXPECT_NEAR(framesUntil(o, OVERLAYSTATE_SHOWN), 16, 2);
  EXPECT_FLOAT_EQ(o->root.properties[FOVERLAY_X].value, 100.0f);
  EXPECT_FLOAT_EQ(alphaOf(o), 1.0f);
}

TEST_F(OverlayManagerTest, TheAspectRatioScalesEveryOverlaySetOfTheWorldsOnTheStack) {
  CGameMode_World* world = bkNew(0x100D) CGameMode_World();
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("World", nullptr, world);
  // The table is the address of a local pointer, so it must be cleared before this function
  // returns.
  world->sectorTable = &sector;
  world->sectorCount = 1;
  CFWorldNodeOverlaySet* set = bkNew(0x100D) CFWorldNodeOverlaySet();
  sector->AttachSiblingNode(set, nullptr);
  CFModeStack* stack = new CFModeStack();
  feModeStack = stack;
  stack->modes[0] = world;
  stack->count = 1;
  // Kept in the fixture's field, so the base teardown deletes it.
  manager = new COverlayManager();
  struct Case {
    int n, d;
    float x, y;
  };
  // With q = (4/3) / (n/d), the expected scales are x = (1 + q) / 2 and y = (3 - q) / 2. For 16:9,
  // q is 0.75, giving 0.875 and 1.125; for 4:3, q is 1 and nothing is scaled.
  for (const Case& c : {Case{16, 9, 0.875f, 1.125f}, Case{4, 3, 1.0f, 1.0f}, Case{1, 1, 1.1666667f, 0.8333333f}}) {
    manager->SetAspectRatio(c.n, c.d);
    EXPECT_FLOAT_EQ(set->root.properties[FOVERLAY_XSCALE].value, c.x) << c.n;
    EXPECT_FLOAT_EQ(set->root.properties[FOVERLAY_YSCALE].value, c.y) << c.n;
  }
  // A value no ratio here produces, so a repeated write would be noticed.
  set->root.properties[FOVERLAY_XSCALE].value = 3.0f;
  manager->SetAspectRatio(1, 1);
  EXPECT_EQ(set->root.properties[FOVERLAY_XSCALE].value, 3.0f) << "the same ratio again: nothing";
  // The stack is emptied before it is deleted; the world is still needed below and is released at
  // the end.
  stack->count = 0;
  feModeStack = nullptr;
  delete stack;
  while (sector->topLevelRing) sector->topLevelRing->Delete();
  world->sectorTable = nullptr;
  world->sectorCount = 0;
  sector->Release();
  world->Release();
}

TEST(ConvertSecondsToTime, MinutesAndSeconds) {
  struct Case {
    int seconds, always;
    const char* text;
  };
  // 75 is one minute and 15 seconds. Under a minute the minutes are left out unless the last
  // argument asks for them, and after a colon the seconds have two digits, as in 10:00.
  for (const Case& c : {Case{75, 0, "1:15"}, Case{45, 0, "45"}, Case{45, 1, "0:45"}, Case{600, 0, "10:00"}}) {
    unsigned short text[16] = {};
    COverlayManager::ConvertSecondsToTime(text, 16, c.seconds, c.always);
    std::string narrow;
    for (int i = 0; text[i]; ++i) narrow += char(text[i]);
    EXPECT_EQ(narrow, c.text);
  }
}

// A variable outside 0 to 80: registered, logged once, reached only by requests for all, and never written into
// the table of wanted variables (which the objective slots follow).
TEST_F(OverlayManagerTest, AVariableOutsideTheTableAnswersOnlyRequestsForAll) {
  // One value just past the end, one well past it and one below 0.
  for (int variable : {90, -4, 81}) {
    SCOPED_TRACE(variable);
    COverlayVariableSet* o = nullptr;
    const std::string log = LogOf([&] { o = fading(variable, false, 0.0f); });
    EXPECT_NE(record(o), nullptr);
    EXPECT_NE(log.find("outside 0 to 80"), std::string::npos) << log;
    // -4 is also the variable of the second round, so even a request with the overlay's own number
    // must not reach it.
    for (int request : {0, 5, 80, -4}) {
      manager->ShowOverlay(request);
      manager->ShowOverlayByType(request);
    }
    EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_HIDDEN);
    manager->ShowOverlayByType(GAMEVARIABLE_ALL);
    EXPECT_TRUE(fOverlayStateShowing(record(o)->m_eState));
    manager->SuspendHud(0);
    // Made while suspended, when requests are remembered and not carried out. An index outside the
    // table would write past it into the objective slots, which the loop below checks are still
    // empty.
    manager->HideOverlayByType(GAMEVARIABLE_ALL, 0);
    for (const COverlayManager::TObjectiveSlot& slot : manager->m_axObjectiveSlots) {
      EXPECT_EQ(slot.m_pxOverlay, nullptr);
      EXPECT_EQ(slot.m_boEnabled, 0);
    }
    manager->RestoreHud(0);
    // Hidden at once, since this overlay stays registered through the rounds that follow.
    manager->HideOverlayByType(GAMEVARIABLE_ALL, 1);
  }
}
