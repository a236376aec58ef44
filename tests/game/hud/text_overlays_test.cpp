// The text kinds of variable overlay: numbers over their upper limit (an
// integer whose limits are reals included), times, percentages, string ids in
// no table, the HUD objective text's slot and its saved word, and the info
// line's priorities and option, and the Z count's popping, wobbling icon.
#include <string>

#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/hud/overlays/COverlayVariableHUDString.h"
#include "game/hud/overlays/COverlayVariableInfo.h"
#include "game/hud/overlays/COverlayVariableZPickup.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud/hud_fixture.h"
#include "world/fSaveStream.h"

namespace {
// A bare overlay will do for the icon, as the tests look only at its shown flag and its scales.
struct Icon : CFWorldNodeOverlay {
  Icon() : CFWorldNodeOverlay(0) {}
};
bool shownNode(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
// Where a property is heading and over how long (0 when it was set at once).
std::pair<float, float> heading(const _TFProperty& p) {
  // A property without a task is where it is going already; otherwise its task is an index into
  // the shared pool, where the target value and the duration are found.
  if (p.task == FPROPERTY_NOTASK) return {p.value, 0.0f};
  const _TFPropertyTask& t = propertyTaskPool[p.task];
  return {t.to, t.duration};
}
}  // namespace

struct TextOverlaysTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    world = bkNew(0x100D) CGameMode_World();
    fixupWorld = world;
    text = bkNew(0x100D) CFWorldNodeStringOverlay();
    text->InitialiseProperties();
    text->nameCrc = 0x7200u;
    // The text is the root of the world's tree, so the fixup, which runs on this world, can find
    // it by its crc.
    world->treeRoot = text;
  }
  void TearDown() override {
    HudTest::TearDown();
    text->Delete();
    // The text has just been deleted and the world still names it as its root, so the pointer is
    // cleared before the world is released.
    world->treeRoot = nullptr;
    LogOf([&] { world->Release(); });
  }
  /// A string overlay of the class `d` over the variable, its text node the fixture's.
  template <class T = COverlayVariableString>
  T* stringOverlay(const TFEntityClassDescriptor* d, int variable,
                   const std::function<void(TECVariableStringOverlayParameters&)>& edit) {
    descriptor = d;
    return overlay<T>([&](TECVariableOverlaySetParameters& p) {
      p.variable = variable;
      p.noShowOnChange = 1;
      // The string settings begin with the common set settings, so the same block can be read as
      // either; the descriptor chosen above has to be one of the string kinds.
      auto& s = reinterpret_cast<TECVariableStringOverlayParameters&>(p);
      s.text.crc = text->nameCrc;
      edit(s);
    });
  }
  std::string shown() const { return narrow(text->textBuffer); }
  CGameMode_World* world = nullptr;
  CFWorldNodeStringOverlay* text = nullptr;
};

TEST_F(TextOverlaysTest, NumbersPrintPlainAsPercentOverTheirLimitAndAsTimes) {
  struct Case {
    int variable;
    int format;
    bool overLimit;
    const char* expected;
  };
  progress->m_nSeedCountA = 3;       // 79: an integer of 0 to 27
  options.m_nMusicVolume = 100;      // 1: an integer whose limits are the reals 0 and 255
  player->health = 2.5f;  // 5: a real of 0 to 5
  player->states.Drive.checkpointTimer.lap = 75;  // 14: an integer
  // Integers print without decimals and reals with two. Over a limit the variable's own type
  // decides, so variable 1 prints 255 and not 255.00. The time format splits 75 seconds into 1:15.
  for (const Case& c : {Case{79, 0, true, "3/27"}, Case{1, 0, true, "100/255"}, Case{5, 0, true, "2.50/5.00"},
                        Case{79, 0, false, "3"}, Case{79, 2, false, "3%"}, Case{5, 2, false, "2.50%"},
                        Case{5, 0, false, "2.50"}, Case{14, 1, false, "1:15"}}) {
    SCOPED_TRACE(std::to_string(c.variable) + " " + c.expected);
    stringOverlay(&fVariableStringOverlayDescriptor, c.variable, [&](TECVariableStringOverlayParameters& s) {
      s.numberFormat = c.format;
      s.overUpperLimit = c.overLimit;
    });
    // No Update has run: the text must be written while the overlay is being set up.
    EXPECT_EQ(shown(), c.expected);
  }
}

TEST_F(TextOverlaysTest, ATimeTicksOnlyOnceItChangesAfterItsFirstText) {
  player->states.Drive.checkpointTimer.lap = 75;
  COverlayVariableString* o =
      stringOverlay(&fVariableStringOverlayDescriptor, 14,
                    [](TECVariableStringOverlayParameters& s) { s.numberFormat = VARNUMBER_TIME; });
  EXPECT_EQ(shown(), "1:15");
  // The crc of the last time text is how a change is noticed. It is already set after the first
  // text, so the next one has something to differ from.
  const uint32_t first = o->m_unLastTimeCrc;
  EXPECT_NE(first, 0u);
  player->states.Drive.checkpointTimer.lap = 74;
  o->Update();
  EXPECT_EQ(shown(), "1:14");
  EXPECT_NE(o->m_unLastTimeCrc, first);
  // Seen again: its next text is a first one, with no tick.
  o->VisibilityStateChanged(1);
  EXPECT_EQ(shown(), "1:14");
}

TEST_F(TextOverlaysTest, AStringIdInNoTableShowsTheBadStringAndAnIdShowsTheVariable) {
  // The id is larger than a float can hold exactly: passed through one, 0x12345678 would come back
  // as 0x12345680. The check on m_xDisplay.u catches such a loss.
  g_xHudPlayerValues.giantStringId = 0x12345678u;  // 28: a string id
  COverlayVariableString* o = stringOverlay(&fVariableStringOverlayDescriptor, 28, [](auto& s) {
    s.stringIdMode = 1;
    // Turned back on for this test, because it is the change of the id that has to bring the
    // overlay up.
    s.set.noShowOnChange = 0;
  });
  EXPECT_EQ(o->m_xDisplay.u, 0x12345678u) << "the id kept whole";
  EXPECT_EQ(shown(), narrow(CFStringTableResource::badString));
  ASSERT_NE(record(o), nullptr);
  EXPECT_EQ(record(o)->m_eState, OVERLAYSTATE_HIDDEN);
  o->Update();
  EXPECT_TRUE(fOverlayStateShowing(record(o)->m_eState));
  // An id of zero means that there is no text to show, so the overlay goes away again.
  g_xHudPlayerValues.giantStringId = 0;
  o->Update();
  EXPECT_FALSE(fOverlayStateShowing(record(o)->m_eState));
}

TEST_F(TextOverlaysTest, AHudStringTakesItsSlotSavesItsFlagAndALoadAppliesIt) {
  struct Case {
    int slot;
    bool enabled;
    uint32_t saved, loaded;
    bool shownAfterLoad;
  };
  // Slots 17 and -1 are out of range: no slot is taken and the saved word is 1 although
  // slotEnabled is off. Slot 3 saves its real flag. The loaded 7 turns a disabled slot on, and the
  // loaded 0 turns an enabled one off.
  for (const Case& c : {Case{17, false, 1, 0, false}, Case{-1, false, 1, 0, false}, Case{3, false, 0, 7, true},
                        Case{3, true, 1, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.enabled));
    auto* o = stringOverlay<COverlayVariableHUDString>(&fVariableStringHUDOverlayDescriptor, 79, [&](auto& s) {
      auto& h = reinterpret_cast<TECVariableStringHUDOverlayParameters&>(s);
      h.objectiveSlot = c.slot;
      h.slotEnabled = c.enabled;
    });
    int taken = 0;
    // Counted over all the slots, so that an overlay placed in a wrong slot, or in two, is found
    // as well.
    for (const auto& s : manager->m_axObjectiveSlots) taken += s.m_pxOverlay == o;
    EXPECT_EQ(taken, c.slot == 3 ? 1 : 0);
    if (c.slot == 3) {
      EXPECT_EQ(fOverlayStateShowing(record(o)->m_eState), c.enabled);
    }
    uint8_t buffer[16] = {};
    // The save functions work through the global cursor. Here it points at a local one, so it is
    // set to null once the loading is done.
    CFSaveCursor cursor(buffer, sizeof buffer);
    g_ppSaveDataPos = &cursor;
    o->UserFunction1(nullptr);
    // A new cursor on the same buffer starts at its beginning and so reads what was just written.
    CFSaveCursor back(buffer, sizeof buffer);
    g_ppSaveDataPos = &back;
    EXPECT_EQ(back.GetInt(), c.saved);
    // A word other than 0 or 1 reads as 1.
    CFSaveCursor out(buffer, sizeof buffer);
    g_ppSaveDataPos = &out;
    out.PutInt(c.loaded);
    CFSaveCursor in(buffer, sizeof buffer);
    g_ppSaveDataPos = &in;
    // Called for the overlays without a slot too, for which the load simply has to do no harm.
    o->UserFunction2(nullptr);
    g_ppSaveDataPos = nullptr;
    if (c.slot == 3) {
      EXPECT_EQ(manager->m_axObjectiveSlots[3].m_boEnabled, c.loaded != 0 ? 1 : 0);
      EXPECT_EQ(fOverlayStateShowing(record(o)->m_eState), c.shownAfterLoad);
    }
    // The overlay is taken off the fixture's list before it is deleted here, and the slots are
    // emptied so that the next case can take slot 3 again.
    overlays.pop_back();
    o->Delete();
    manager->ClearObjectiveSlots();
  }
}

TEST_F(TextOverlaysTest, AnInfoTextYieldsOnlyToEqualOrHigherPriorityAndTheOptionOffHidesIt) {
  descriptor = &fVariableInfoOverlayDescriptor;
  auto* o = overlay<COverlayVariableInfo>([&](TECVariableOverlaySetParameters& p) {
    reinterpret_cast<TECVariableInfoOverlayParameters&>(p).text.crc = text->nameCrc;
  });
  EXPECT_EQ(o->Settings()->variable, 70) << "the class's own default";
  // The option has to be on first; with it off, the line is hidden at its next Update.
  options.m_unFlags |= GAMEOPTION_INFOTEXTTIME;
  o->SetInfo(0xA1u, 10, 2.0f);
  EXPECT_EQ(o->m_nPriority, 10);
  EXPECT_EQ(text->stringId, 0xA1u);
  EXPECT_TRUE(fOverlayStateShowing(record(o)->m_eState));
  o->SetInfo(0xB2u, 5, 2.0f);
  EXPECT_EQ(text->stringId, 0xA1u) << "a lower priority loses";
  o->SetInfo(0xC3u, 10, 2.0f);
  EXPECT_EQ(text->stringId, 0xC3u) << "an equal one wins";
  // An Update with the option on keeps the line up, so the hiding further down can only be due to
  // the option.
  o->Update();
  EXPECT_TRUE(fOverlayStateShowing(record(o)->m_eState));
  options.m_unFlags &= ~GAMEOPTION_INFOTEXTTIME;
  o->Update();
  EXPECT_FALSE(fOverlayStateShowing(record(o)->m_eState));
  // The priority and the time are dropped as well, so the text that was hidden can neither block a
  // later one nor return by itself.
  EXPECT_EQ(o->m_nPriority, 0);
  EXPECT_EQ(o->m_fTimeLeft, 0.0f);
}

TEST_F(TextOverlaysTest, TheZIconPopsInThenWobblesAndASlideHidesItWithTheText) {
  Icon* icon = bkNew(0x100D) Icon();
  icon->InitialiseProperties();
  icon->nameCrc = 0x7201u;
  // The icon hangs beside the text in the world's tree, because the fixup looks it up there by its
  // crc.
  text->treeRight = icon;
  auto* o = stringOverlay<COverlayVariableZPickup>(&fVariableZPickupHUDOverlayDescriptor, 78, [&](auto& s) {
    reinterpret_cast<TECVariableZPickupHUDOverlayParameters&>(s).icon.crc = icon->nameCrc;
  });
  ASSERT_EQ(o->m_pxIcon, icon);
  ASSERT_EQ(record(o)->m_pfnCallback, &COverlayVariableZPickup::StateChangedCallback);
  // The callback is called directly with the state it would be told of. Being shown starts the
  // pop: the scale jumps to 0.1 and heads for 1 over half a second.
  COverlayVariableZPickup::StateChangedCallback(OVERLAYSTATE_SHOWN, o);
  EXPECT_TRUE(shownNode(icon));
  EXPECT_EQ(o->m_boPopping, 1);
  EXPECT_EQ(icon->properties[FOVERLAY_XSCALE].value, 0.1f);
  EXPECT_EQ(heading(icon->properties[FOVERLAY_XSCALE]), std::make_pair(1.0f, 0.5f));
  for (int wobble = 0; wobble < 20; ++wobble) {
    // Nothing here runs the property tasks, so the scale is put at its end value by hand; that is
    // how Update learns that the pop is over.
    if (wobble == 0) icon->properties[FOVERLAY_XSCALE].value = 1.0f;  // the pop has ended
    const float before = o->m_fWobblePeriod;
    // The first round waits for the pop to end, the later ones for a new period, which is the sign
    // of the next wobble. The limit of 60 updates keeps the test from hanging if neither comes.
    for (int f = 0; f < 60 && (wobble == 0 ? o->m_boPopping : o->m_fWobblePeriod == before); ++f) o->Update();
    EXPECT_EQ(o->m_boWobbling, 1);
    EXPECT_GE(o->m_fWobblePeriod, 0.4f);
    EXPECT_LE(o->m_fWobblePeriod, 0.9f);
    const auto [to, over] = heading(icon->properties[FOVERLAY_YSCALE]);
    EXPECT_GE(to, 0.9f);
    EXPECT_LE(to, 1.1f);
    // The stretch takes exactly as long as the wobble's period, so one wobble has arrived when the
    // next begins.
    EXPECT_EQ(over, o->m_fWobblePeriod);
    if (wobble == 0) {
      EXPECT_TRUE(shownNode(text));
      EXPECT_EQ(heading(text->properties[FOVERLAY_ALPHA]).second, 0.5f) << "the text fades in";
    }
  }
  // A slide out stops the wobble and hides both nodes at once, without waiting for the slide to
  // end.
  COverlayVariableZPickup::StateChangedCallback(OVERLAYSTATE_SLIDINGOUT, o);
  EXPECT_EQ(o->m_boWobbling, 0);
  EXPECT_FALSE(shownNode(icon));
  EXPECT_FALSE(shownNode(text));
  overlays.pop_back();
  o->Delete();
  // The icon is unlinked from the text before it is deleted, so the tree keeps no pointer to it.
  text->treeRight = nullptr;
  icon->Delete();
}

// The info-line verbs find the line as the first overlay of variable 70: a text at its priority, the objective
// at 100.
TEST_F(TextOverlaysTest, TheInfoTextVerbsWriteTheInfoLine) {
  descriptor = &fVariableInfoOverlayDescriptor;
  auto* o = overlay<COverlayVariableInfo>([&](TECVariableOverlaySetParameters& p) {
    reinterpret_cast<TECVariableInfoOverlayParameters&>(p).text.crc = text->nameCrc;
  });
  options.m_unFlags |= GAMEOPTION_INFOTEXTTIME;
  auto* resident = bkNew(0x100D) CGameMode_ResidentData();
  // The verbs find the info line through the resident data's overlay manager, so the fixture's
  // manager is lent to it and taken back before the release.
  resident->m_pxOverlayManager = manager;
  g_globalData.m_pxResidentData = resident;
  // This local hides the fixture's member of the same name, and the global pointer to it is
  // cleared before it goes out of scope.
  CGameProgress progress;
  progress.m_unObjectiveTextCRC = 0xD4u;
  g_globalData.m_pxGameProgress = &progress;
  CFShowGameInfoText info;
  // The second value is the string id, followed further on by the seconds and the priority, here
  // 50.
  info.parameters = {0, 0xA1u, 0, 2.0f, 50};
  ShowGameInfoText(&info);
  EXPECT_EQ(text->stringId, 0xA1u);
  EXPECT_EQ(o->m_nPriority, 50);
  CFShowGameObjectiveText objective;
  objective.parameters = {0, 3.0f};
  // The action carries no string id: the text comes from the progress's m_unObjectiveTextCRC. Its
  // priority of 100 beats the 50 still standing; a lower one would be turned away.
  ShowGameObjectiveText(&objective);
  EXPECT_EQ(text->stringId, 0xD4u);
  EXPECT_EQ(o->m_nPriority, 100);
  g_globalData.m_pxGameProgress = nullptr;
  g_globalData.m_pxResidentData = nullptr;
  resident->m_pxOverlayManager = nullptr;
  resident->Release();
}
