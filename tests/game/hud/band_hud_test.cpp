// The band's HUD: the drum set answering each drum type with its cymbal or
// pad for as long as the stroke shows, the synth's level light, the pointer
// reticule following the remote, the choice screens' needed overlays, the
// whistle's plunger, the maracas' turns, the ukulele's hand and chord and the
// harmonica's picture and hole; the harp's and the ukulele's strings plucked
// and settling; the stage's flowers, their size and spin; the choice screens'
// names and arrows; the synth's dials placed and turning after its controls.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "game/core/CGameMode_FennBand.h"
#include "game/core/CRevolutionController.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/entityclasses/overlays/CECReticuleClasses.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/hud/band/CBandInstrumentOverlaySet.h"
#include "game/hud/band/CBandReticuleOverlay.h"
#include "game/hud/band/CBandSelectionOverlaySet.h"
#include "game/hud/band/CBandStringOverlay.h"
#include "game/hud/band/CBandSynthLEDLightOverlay.h"
#include "game/minigames/band/BandNodes.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "game/minigames/band/CPropBandMeshOverlay.h"
#include "game/minigames/band/CRefBandFlower.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "tests/game/hud/hud_fixture.h"

namespace {
// A bare overlay for places where a test only needs flags and properties to read. The sets see it
// as they would any overlay, and its look is left out of the checks.
struct Plain : CFWorldNodeOverlay {
  Plain() : CFWorldNodeOverlay(0) {}
};
bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
// Where a property is heading (its value when it was set at once).
float heading(const _TFProperty& p) { return p.task == FPROPERTY_NOTASK ? p.value : propertyTaskPool[p.task].to; }
}  // namespace

// Holds a world, a band mode and the nodes a test makes. The nodes are linked into the world's
// tree and also listed in `nodes`, and the list is what deletes them. A test that deletes a node
// itself must therefore take it out of both.
struct BandHudTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    world = bkNew(0x100D) CGameMode_World();
    fixupWorld = world;
    band = bkNew(0x100D) CGameMode_FennBand(0, "FennBand World", 0);
    // The controllers are static and outlive a test, so a pointer position left by one test would
    // otherwise reach the next.
    CRevolutionController::ms_Controllers[0].pointer = {};
  }
  void TearDown() override {
    // The world is released last, after its nodes are deleted, so its tree is emptied first and
    // keeps no links to them.
    world->treeRoot = nullptr;
    // Last made first: an overlay leaves its set before the set goes.
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) (*n)->Delete();
    // The nodes go while the band still exists, because a set can write to it on leaving: the
    // choice screens' set clears `m_pxSelectionSet` when deleted.
    band->Release();
    g_globalData.m_pxBandMode = nullptr;
    HudTest::TearDown();
    g_globalData.m_pxCurrentWorld = nullptr;
    LogOf([&] { world->Release(); });
  }
  // Makes a node of type `N`, gives it an entity class of its own when a descriptor is passed, and
  // links it into the tree. The fixture keeps ownership, so the caller must not delete the result
  // without unlinking it.
  template <class N = Plain>
  N* node(const TFEntityClassDescriptor* descriptor = nullptr) {
    N* n = GAME_NEW N();
    if (descriptor) n->entityClass = fCreateEntityClass(descriptor);
    // Decided at compile time, so `N` may also be an instrument or another node that is not an
    // overlay and has no such properties to set up.
    if constexpr (std::is_base_of_v<CFWorldNodeOverlay, N>) n->InitialiseProperties();
    // Named into the world's tree, where a class's fix-up finds it.
    n->nameCrc = 0x1000u + uint32_t(nodes.size());
    // Each new node goes at the end of the `treeRight` chain, so the first node made stays the
    // root and the chain keeps the order of making.
    CFWorldNode** at = &world->treeRoot;
    while (*at) at = &(*at)->treeRight;
    *at = n;
    nodes.push_back(n);
    return n;
  }
  // A class's reference to `n`, as a world file names it.
  static void refer(TFNodeValue& value, CFWorldNode* n) {
    // Both halves are filled: the name for a fix-up that looks the node up in the tree, and the
    // pointer so that the test can follow the reference at once.
    value.crc = n->nameCrc;
    value.node = n;
  }
  // `instrument` held in play with `set` as its HUD, the set fixed up.
  void holdInstrument(CPropBandInstrument* instrument, int index, CFWorldNode* set) {
    // The HUD reference is written by hand before the instrument is registered, so the link from
    // instrument to set is there when the set is fixed up.
    band::settingsOf<TECFennBandInstrumentParameters>(instrument->entityClass, FENTCLASS_FENNBANDINSTRUMENT)
        ->hudOverlay.node = set;  // the instrument's class is not fixed up here
    band->RegisterInstrument(index, instrument, &instrument->m_xVoices);
    // An instrument counts as held when it is the selected one and the band is playing. Calling
    // this again for another instrument moves the hold to that one, which lets one test try
    // several sets in turn.
    band->m_nSelectedInstrument = index;
    band->m_eState = BANDSTATE_PLAYING;
    // Only the first pass is run here. The set is fixed up last, with the instrument already
    // registered, selected and in play.
    set->PostLoadFixup(world, fFirstFixupPassNumber);
  }
  CGameMode_World* world = nullptr;
  CGameMode_FennBand* band = nullptr;
  std::vector<CFWorldNode*> nodes;
};

TEST_F(BandHudTest, EachDrumTypeShowsItsCymbalOrPadForItsTime) {
  auto* drums = node<CPropBandInstrumentDrums>(&fFennBandInstrumentDrumsDescriptor);
  auto* set = node<CBandInstrumentOverlaySetDrums>(&fBandInstrumentOverlaySetDrumsDescriptor);
  TECBandInstrumentOverlaySetDrumsParameters* s = fBandDrumsOverlaySettings(set->entityClass);
  // Each reference gets a node of its own, so one flag can be read without another part's change
  // showing in it.
  for (TECBandCymbalOverlays& c : s->cymbals)
    for (TFNodeValue* v : {&c.rest, &c.stroke, &c.tilt, &c.flash}) refer(*v, node());
  for (TECBandPadOverlays& p : s->pads) refer(p.idle, node()), refer(p.hit, node());
  holdInstrument(drums, 7, set);
  // Checked before any `Update`: the fix-up alone must leave the resting parts shown and the
  // struck ones hidden.
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(shown(s->cymbals[c].rest.node) && !shown(s->cymbals[c].stroke.node));
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(shown(s->pads[p].idle.node) && !shown(s->pads[p].hit.node));
  struct Case {
    int drum, cymbal, pad;  // -1: none of that kind
  };
  // Types 0 to 2 answer with the cymbal of the same index, but the pads are not in the drums'
  // order: type 3 is pad 3, 4 is pad 1, 5 is pad 0 and 6 is pad 2.
  for (const Case& k : {Case{0, 0, -1}, Case{1, 1, -1}, Case{2, 2, -1}, Case{3, -1, 3}, Case{4, -1, 1},
                        Case{5, -1, 0}, Case{6, -1, 2}}) {
    SCOPED_TRACE(testing::Message() << "drum type " << k.drum);
    // The strokes are a mask with one bit for each drum type, so type 4 is 0x10. The count is
    // stepped as well, since the mask alone could not tell a second stroke on the same drum from
    // the first.
    drums->m_unLastStrokes = 1u << k.drum;
    ++drums->m_unStrokeCount;
    set->Update();
    // All three cymbals are looked at for each stroke, so a stroke that also moved a neighbour, or
    // a pad stroke that moved a cymbal, would fail.
    for (int c = 0; c < 3; ++c) {
      const TECBandCymbalOverlays& o = s->cymbals[c];
      EXPECT_EQ(shown(o.stroke.node), c == k.cymbal);
      EXPECT_EQ(shown(o.tilt.node), c == k.cymbal);
      EXPECT_EQ(shown(o.flash.node), c == k.cymbal);
      EXPECT_EQ(shown(o.rest.node), c != k.cymbal);
    }
    for (int p = 0; p < 4; ++p) EXPECT_EQ(shown(s->pads[p].hit.node), p == k.pad);
    // Frames of 1/60 s: the flash goes after 0.04 s (the third), the pad after 0.09 s (the sixth), the cymbal
    // rests after 0.1 s (the sixth as well).
    for (int f = 1; f <= 6; ++f) {
      // The `Update` that showed the stroke is not counted in `f`. After two more frames 0.033 s
      // have passed and the flash still shows; after three it is 0.05 s and the flash is gone. Six
      // frames bring every part back to rest, which the next case relies on.
      set->Update();
      if (k.cymbal >= 0) {
        EXPECT_EQ(shown(s->cymbals[k.cymbal].flash.node), f < 3) << "frame " << f;
        EXPECT_EQ(shown(s->cymbals[k.cymbal].rest.node), f >= 6) << "frame " << f;
      } else {
        EXPECT_EQ(shown(s->pads[k.pad].hit.node), f < 6) << "frame " << f;
        EXPECT_EQ(shown(s->pads[k.pad].idle.node), f >= 6) << "frame " << f;
      }
    }
  }
  // A set whose instrument is not held answers nothing.
  band->m_eState = BANDSTATE_CHOOSEINSTRUMENT;
  drums->m_unLastStrokes = 1u << BANDDRUM_SNARE;
  ++drums->m_unStrokeCount;
  set->Update();
  EXPECT_FALSE(shown(s->pads[1].hit.node));
}

// Dial 0 follows the pointer's height and dial 1 the remote's roll. Each control is held to -1 to
// 1 and multiplied by 180 degrees, so 0.5 gives 90, 0.25 gives 45, and a height of 3 stops at 180.
TEST_F(BandHudTest, TheSynthsDialsArePlacedHiddenAndTurnTowardsHalfATurnTimesTheirControls) {
  auto* synth = node<CPropBandInstrumentSynth>(&fFennBandInstrumentSynthDescriptor);
  auto* set = node<CBandInstrumentOverlaySetSynth>(&fBandInstrumentOverlaySetSynthDescriptor);
  TECBandInstrumentOverlaySetSynthParameters* s = fBandSynthOverlaySettings(set->entityClass);
  CPropBandMeshOverlay* dials[2] = {node<CPropBandMeshOverlay>(&fFennBandOverlayMeshDescriptor),
                                    node<CPropBandMeshOverlay>(&fFennBandOverlayMeshDescriptor)};
  for (int k = 0; k < 2; ++k) refer(s->dials[k], dials[k]);
  holdInstrument(synth, BAND_SYNTH_SLOT, set);
  // The X and Y that the set's fix-up gives each dial. They are read as headings, so the check
  // holds whether the position was set at once or is still being moved to.
  const float placed[2][2] = {{-378.0f, -280.0f}, {380.0f, -275.0f}};
  for (int k = 0; k < 2; ++k) {
    // Enabled but out of the set's drawing: the dial draws itself after the set.
    EXPECT_FALSE(shown(dials[k]));
    EXPECT_TRUE((dials[k]->nodeFlags & FNODE_ENABLED) != 0);
    EXPECT_EQ(dials[k]->m_boDrawsItself, 1);
    EXPECT_FLOAT_EQ(heading(dials[k]->properties[FOVERLAY_X]), placed[k][0]);
    EXPECT_FLOAT_EQ(heading(dials[k]->properties[FOVERLAY_Y]), placed[k][1]);
    EXPECT_FLOAT_EQ(dials[k]->fieldOfView, 20.0f);
    EXPECT_FLOAT_EQ(dials[k]->cameraDistance, 10.0f);
  }
  struct Case {
    float pointerY, roll;
    float degrees[2];  // where each dial settles, half a turn at a control's end
  };
  // The cases run on from one another without a reset: the first dial goes from 90 to -180 and
  // then to 180, so the last case also covers the longest way round.
  for (const Case& c : {Case{0.5f, 0.0f, {90.0f, 0.0f}}, Case{-1.0f, 0.25f, {-180.0f, 45.0f}},
                        Case{3.0f, -2.0f, {180.0f, -180.0f}}}) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.pointerY << " roll " << c.roll);
    synth->m_xLastInput.pointerY = c.pointerY;
    synth->m_xLastInput.roll = c.roll;
    set->Update();
    // A quarter of the way the first frame, then nearer each frame.
    const float before = dials[0]->m_fTurn;
    // Sixty more frames are enough for the longest of these turns, 360 degrees, to come within
    // 0.01 of its end.
    for (int frame = 0; frame < 60; ++frame) set->Update();
    for (int k = 0; k < 2; ++k)
      EXPECT_NEAR(heading(dials[k]->properties[FOVERLAY_ROTATION]), c.degrees[k], 0.01f) << k;
    // A dial that jumped straight to its place would have the same turn after one frame as after
    // all of them, so a difference shows that it moves gradually.
    EXPECT_NE(before, dials[0]->m_fTurn);
  }
}

TEST_F(BandHudTest, TheSynthLightShowsItsPartsAndWidthByLevel) {
  auto* light = node<CBandSynthLEDLightOverlay>(&fBandInstrumentOverlaySynthMainLightDescriptor);
  TECBandInstrumentOverlaySynthMainLightParameters* s = fBandSynthMainLightSettings(light->entityClass);
  Plain* red = node();
  Plain* green = node();
  refer(s->red, red), refer(s->green, green);
  // The fix-up tints the two parts through the light's class. The plain overlays are given no
  // colour by the test.
  light->PostLoadFixup(world, fFirstFixupPassNumber);
  EXPECT_FLOAT_EQ(heading(red->properties[FOVERLAY_RED]), 1.0f);
  EXPECT_FLOAT_EQ(heading(red->properties[FOVERLAY_GREEN]), 0.0f);
  EXPECT_FLOAT_EQ(heading(green->properties[FOVERLAY_GREEN]), 1.0f);
  struct Case {
    float level;
    bool red, green;
    float width;
  };
  // The level is held to 0 to 1 and is then the width itself, so 2 gives 1 and -1 gives 0. The red
  // part shows at 0.25 already, while the green is still hidden at 0.5 and shown at 1.
  for (const Case& c : {Case{0.0f, false, false, 0.0f}, Case{0.25f, true, false, 0.25f}, Case{0.5f, true, false, 0.5f},
                        Case{1.0f, true, true, 1.0f}, Case{2.0f, true, true, 1.0f}, Case{-1.0f, false, false, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    // The level is given directly, so neither an instrument nor the band's state has a part in
    // this test.
    light->SetLevel(c.level);
    EXPECT_EQ(shown(red), c.red);
    EXPECT_EQ(shown(green), c.green);
    EXPECT_FLOAT_EQ(heading(light->properties[FOVERLAY_XSCALE]), c.width);
  }
}

TEST_F(BandHudTest, TheReticuleFollowsThePointerOnScreenAndFadesByItsValidity) {
  auto* synth = node<CPropBandInstrumentSynth>(&fFennBandInstrumentSynthDescriptor);
  auto* set = node<CBandInstrumentOverlaySetSynth>(&fBandInstrumentOverlaySetSynthDescriptor);
  // The root's size and centred anchor set the limits used below: X runs from -320 to 320 and Y
  // from -224 to 224 before the reticule's own size is taken off.
  set->root.width = 640.0f, set->root.height = 448.0f, set->root.anchorX = 0.5f, set->root.anchorY = 0.5f;
  auto* reticule = node<CBandReticuleOverlay>(&fBandReticuleOverlayDescriptor);
  reticule->overlaySet = set;
  reticule->width = reticule->height = 40.0f;
  // The reference must be in the set's class before the fix-up, which is where the set picks up
  // its reticule.
  refer(fBandSynthOverlaySettings(set->entityClass)->set.reticule, reticule);
  holdInstrument(synth, BAND_SYNTH_SLOT, set);
  ASSERT_EQ(set->m_pxReticule, reticule);
  // The scale of 0.4 does not enter the limits: the margin below is half the full 40, which is 20,
  // and not half the scaled size, 8. The alpha starts at 0, so nothing shows before the first
  // `Update`.
  EXPECT_FLOAT_EQ(heading(reticule->properties[FOVERLAY_XSCALE]), 0.4f);
  EXPECT_FLOAT_EQ(heading(reticule->properties[FOVERLAY_ALPHA]), 0.0f);
  struct Case {
    float posX, posY;
    int valid;
    float x, y;
    int alpha;
  };
  // The frame is 640 by 448 about its centre; the reticule's half size (20) stays inside.
  for (const Case& c : {Case{0.0f, 0.0f, 0, 0.0f, 0.0f, 25}, Case{0.5f, -0.5f, 1, 150.0f, 150.0f, 45},
                        Case{-0.2f, 0.4f, 2, -60.0f, -120.0f, 127}, Case{1.5f, 1.0f, 3, 300.0f, -204.0f, 127},
                        Case{-1.2f, -1.0f, -1, -300.0f, 204.0f, 25}}) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.posX << ", " << c.posY << " valid " << c.valid);
    _TBIGCRevPadDPD& pointer = CRevolutionController::ms_Controllers[0].pointer;
    pointer.posX = c.posX, pointer.posY = c.posY, pointer.valid = c.valid;
    set->Update();
    EXPECT_FLOAT_EQ(heading(reticule->properties[FOVERLAY_X]), c.x);
    EXPECT_FLOAT_EQ(heading(reticule->properties[FOVERLAY_Y]), c.y);
    // This is the alpha being faded to, not the one reached: 25 for a validity of 0 or below, 45
    // for 1, and 127 for 2 and 3.
    EXPECT_EQ(reticule->m_nTargetAlpha, c.alpha);
  }
}

TEST_F(BandHudTest, TheChoiceScreensRegisterAndNameEachNeededOverlayMissing) {
  auto* set = node<CBandSelectionOverlaySet>(&fBandSelectionOverlaySetDescriptor);
  TECBandSelectionOverlaySetParameters* s = fBandSelectionOverlaySetSettings(set->entityClass);
  // Only two of the five needed overlays are given, so the fix-up has three to report and the
  // later updates must work with three empty references.
  refer(s->trackName, node());
  refer(s->leftArrow, node());
  const std::string log = LogOf([&] { set->PostLoadFixup(world, fFirstFixupPassNumber); });
  EXPECT_EQ(band->m_pxSelectionSet, set);
  for (const char* missing : {"instructions text", "instrument name", "right arrow"})
    EXPECT_NE(log.find(std::string("CBandSelectionOverlaySet: ERROR - no ") + missing + ": left out"),
              std::string::npos)
        << missing << "\n"
        << log;
  for (const char* present : {"track name", "left arrow"})
    EXPECT_EQ(log.find(std::string("no ") + present), std::string::npos) << present;
  // The screen of the music's choice with the parts it has: the track's name and the arrow.
  band->m_eState = BANDSTATE_CHOOSEMUSIC;
  set->Update();
  EXPECT_TRUE(shown(s->trackName.node));
  EXPECT_TRUE(shown(s->leftArrow.node));
  // Leaving the choice screens must hide what they showed, as the set is still updated while an
  // instrument is played.
  band->m_eState = BANDSTATE_PLAYING;
  set->Update();
  EXPECT_FALSE(shown(s->trackName.node));
  EXPECT_FALSE(shown(s->leftArrow.node));
  // The set was made first, so it is the tree's root and the list's first entry. It is taken out
  // of both before it is deleted here; otherwise `TearDown` would delete it a second time.
  world->treeRoot = set->treeRight;
  nodes.erase(nodes.begin());
  set->Delete();
  EXPECT_EQ(band->m_pxSelectionSet, nullptr);
}

TEST_F(BandHudTest, AnInstrumentWithoutItsHudSetIsSaidOnceAndStillTaken) {
  auto* drums = node<CPropBandInstrumentDrums>(&fFennBandInstrumentDrumsDescriptor);
  // The fix-up runs twice and the instrument is then taken, all within one captured log, so a
  // second report from any of the three calls would be found.
  const std::string log = LogOf([&] {
    drums->PostLoadFixup(world, fFirstFixupPassNumber);
    drums->PostLoadFixup(world, fFirstFixupPassNumber);
    drums->TakeControl();
  });
  const std::string line = "CGameMode_FennBand: ERROR - no HUD set for instrument 7: left out";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  // The search starts one past the first find, so only a repeat can match. If the line were
  // missing altogether, `first + 1` would wrap to 0, and this search would still find nothing and
  // leave the failure to the check above.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
  EXPECT_NE(log.find("CPropBandInstrument: instrument 7 taken"), std::string::npos);
  // The test does not register the drums itself, so the slot must have been filled by the
  // instrument's own calls, in spite of the missing set.
  EXPECT_EQ(band->m_apxInstruments[7], drums);
}

TEST_F(BandHudTest, TheWhistlesPlungerFollowsTheSlideAndTheMaracasTurnOnAShake) {
  auto* whistle = node<CPropBandInstrumentWhistle>(&fFennBandInstrumentWhistleDescriptor);
  auto* set = node<CBandInstrumentOverlaySetWhistle>(&fBandInstrumentOverlaySetWhistleDescriptor);
  TECBandInstrumentOverlaySetWhistleParameters* s = fBandWhistleOverlaySettings(set->entityClass);
  Plain* head = node();
  head->properties[FOVERLAY_Y].value = 100.0f;
  refer(s->head, head), refer(s->plungerEnd, node()), refer(s->plungerRod, node());
  holdInstrument(whistle, 1, set);
  struct Case {
    float pointerY, end, rod;
  };
  // The end's Y is -127 plus 73 times the pointer's height, which is held to -1 to 1: -200 at the
  // bottom, -54 at the top, and still -54 for a height of 3. The rod stands 100 above the end in
  // each case.
  for (const Case& c : {Case{-1.0f, -200.0f, -100.0f}, Case{1.0f, -54.0f, 46.0f}, Case{0.0f, -127.0f, -27.0f},
                        Case{3.0f, -54.0f, 46.0f}}) {
    whistle->m_xLastInput.pointerY = c.pointerY;
    set->Update();
    EXPECT_FLOAT_EQ(heading(static_cast<Plain*>(s->plungerEnd.node)->properties[FOVERLAY_Y]), c.end) << c.pointerY;
    EXPECT_FLOAT_EQ(heading(static_cast<Plain*>(s->plungerRod.node)->properties[FOVERLAY_Y]), c.rod) << c.pointerY;
  }

  auto* maracas = node<CPropBandInstrumentMaracas>(&fFennBandInstrumentMaracasDescriptor);
  auto* shaker = node<CBandInstrumentOverlaySetMaracas>(&fBandInstrumentOverlaySetMaracasDescriptor);
  TECBandInstrumentOverlaySetMaracasParameters* m = fBandMaracasOverlaySettings(shaker->entityClass);
  Plain* left = node();
  Plain* right = node();
  refer(m->left, left), refer(m->right, right);
  // This selects instrument 5, so the whistle is no longer the one held and its set plays no part
  // from here on.
  holdInstrument(maracas, 5, shaker);
  // Reads the value at this moment, where `heading` gives the end of a running task. A shake needs
  // both: the value jumps out at once and a task then brings it back.
  const auto angle = [](Plain* p) { return p->properties[FOVERLAY_ROTATION].value; };
  EXPECT_FLOAT_EQ(angle(right), -25.0f);
  maracas->m_xLastInput.nunchukStrike = 1;  // the left hand
  shaker->Update();
  // The left maraca rests at 0 and is thrown to 50; the right one rests at -25 and is thrown the
  // other way, to -75. Each is thrown 50 degrees from its rest.
  EXPECT_FLOAT_EQ(angle(left), 50.0f);
  EXPECT_FLOAT_EQ(angle(right), -25.0f);
  EXPECT_FLOAT_EQ(heading(left->properties[FOVERLAY_ROTATION]), 0.0f);  // falling back
  EXPECT_FLOAT_EQ(propertyTaskPool[left->properties[FOVERLAY_ROTATION].task].duration, 0.15f);
  // The whole input is cleared, so the nunchuk's strike is not still set when the remote's is
  // tried.
  maracas->m_xLastInput = TBandInput{};
  maracas->m_xLastInput.remoteStrike = 1;
  shaker->Update();
  EXPECT_FLOAT_EQ(angle(right), -75.0f);
  EXPECT_FLOAT_EQ(heading(right->properties[FOVERLAY_ROTATION]), -25.0f);
}

TEST_F(BandHudTest, TheUkulelesHandAndTheHarmonicasHoleFollowThePlay) {
  auto* guitar = node<CPropBandInstrumentGuitar>(&fFennBandInstrumentGuitarDescriptor);
  auto* set = node<CBandInstrumentOverlaySetGuitar>(&fBandInstrumentOverlaySetGuitarDescriptor);
  TECBandInstrumentOverlaySetGuitarParameters* g = fBandGuitarOverlaySettings(set->entityClass);
  for (int k = 0; k < 3; ++k) refer(g->fingerMarkers[k], node()), refer(g->thumbMarkers[k], node()), refer(g->chords[k], node());
  holdInstrument(guitar, 2, set);
  struct Case {
    uint32_t held;
    int chord, pose;
  };
  // The chord and the hand's pose are read from separate buttons of the same mask. 1 and 2 choose
  // the chord, with none held giving chord 0; B and A choose poses 1 and 2. Holding 1 and A
  // together gives chord 1 in pose 2.
  for (const Case& c : {Case{0, 0, 0}, Case{BANDBUTTON_1, 1, 0}, Case{BANDBUTTON_2 | BANDBUTTON_B, 2, 1},
                        Case{BANDBUTTON_A, 0, 2}, Case{BANDBUTTON_1 | BANDBUTTON_A, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << "held " << c.held);
    guitar->m_xLastInput.held = c.held;
    set->Update();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(shown(g->chords[k].node), k == c.chord);
      EXPECT_EQ(shown(g->fingerMarkers[k].node), k == c.pose);
      EXPECT_EQ(shown(g->thumbMarkers[k].node), k == c.pose);
    }
  }
  // The chords' fingers stand left to right: C, F, G.
  float fingerX[3];
  for (int chord = 0; chord < 3; ++chord) {
    // Neither A nor B is held, so the hand stays in pose 0 and marker 0 is the one that is placed
    // for all three chords.
    guitar->m_xLastInput.held = chord == 1 ? BANDBUTTON_1 : chord == 2 ? BANDBUTTON_2 : 0u;
    set->Update();
    fingerX[chord] = heading(static_cast<Plain*>(g->fingerMarkers[0].node)->properties[FOVERLAY_X]);
  }
  EXPECT_LT(fingerX[0], fingerX[1]);
  EXPECT_LT(fingerX[1], fingerX[2]);

  auto* harmonica = node<CPropBandInstrumentHarmonica>(&fFennBandInstrumentHarmonicaDescriptor);
  auto* mouth = node<CBandInstrumentOverlaySetHarmonica>(&fBandInstrumentOverlaySetHarmonicaDescriptor);
  TECBandInstrumentOverlaySetHarmonicaParameters* h = fBandHarmonicaOverlaySettings(mouth->entityClass);
  for (TFNodeValue& p : h->pictures) refer(p, node());
  for (TFNodeValue& p : h->pictures) static_cast<Plain*>(p.node)->properties[FOVERLAY_Y].value = -100.0f;
  auto* light = node<CFWorldNodeTextureOverlay>();
  refer(h->holeLight, light);
  holdInstrument(harmonica, 6, mouth);
  // The picture for no button is shown by the fix-up alone, before the first `Update`.
  EXPECT_TRUE(shown(h->pictures[0].node));
  struct Hole {
    uint32_t held;
    float pointerX;
    int picture;
    float slide, uLeft;
  };
  // The pointer falls into one of five holes, each 0.2 of the texture wide, and the picture slides
  // 40 for each hole away from the middle. At -0.5 it is hole 1: uLeft is 0.2 and the slide (2 -
  // 1) * 40 = 40. At 0.99 it is hole 4, so the slide is a whole -80 and not a share of it.
  for (const Hole& c : {Hole{0, 0.0f, 0, 0.0f, 0.4f}, Hole{BANDBUTTON_A, -1.0f, 1, 80.0f, 0.0f},
                        Hole{BANDBUTTON_B, 0.99f, 2, -80.0f, 0.8f}, Hole{BANDBUTTON_A, -0.5f, 1, 40.0f, 0.2f}}) {
    SCOPED_TRACE(testing::Message() << "held " << c.held << " pointer " << c.pointerX);
    harmonica->m_xLastInput.held = c.held;
    harmonica->m_xLastInput.pointerX = c.pointerX;
    mouth->Update();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(shown(h->pictures[k].node), k == c.picture);
    EXPECT_FLOAT_EQ(heading(static_cast<Plain*>(h->pictures[c.picture].node)->properties[FOVERLAY_X]), c.slide);
    EXPECT_FLOAT_EQ(light->uLeft, c.uLeft);
    EXPECT_FLOAT_EQ(heading(light->properties[FOVERLAY_Y]), -114.0f);
  }
}

TEST_F(BandHudTest, TheHarpPlucksEachStringItsSweepCrossesAndAStrumPlucksEveryUkuleleString) {
  // Lists the strings still swinging, lowest first, so a sweep downwards gives the same order as
  // one upwards.
  const auto plucked = [](const CBandStringOverlay* s) {
    std::vector<int> out;
    for (int k = 0; k < s->m_nStrings; ++k)
      if (s->m_afSwing[k] > 0.0f) out.push_back(k);
    return out;
  };
  auto* harp = node<CPropBandInstrumentHarp>(&fFennBandInstrumentHarpDescriptor);
  auto* set = node<CBandInstrumentOverlaySetHarp>(&fBandInstrumentOverlaySetHarpDescriptor);
  auto* strings = node<CBandStringOverlay>(&fBandInstrumentOverlayStringsDescriptor);
  refer(fBandInstrumentOverlaySetSettings(set->entityClass)->strings, strings);
  holdInstrument(harp, 4, set);
  EXPECT_EQ(strings->m_nStrings, BAND_HARP_STRINGS);
  struct Sweep {
    uint32_t held;
    int pointerOn, from, to;
    std::vector<int> plucked;
  };
  // The string a sweep starts on is left out and the one it ends on is plucked: 3 to 6 gives 4, 5
  // and 6, while 9 to 7 gives 8 and 7. It needs both B held and the pointer on the screen, and
  // staying on one string plucks nothing.
  for (const Sweep& c : {Sweep{BANDBUTTON_B, 1, 3, 6, {4, 5, 6}}, Sweep{BANDBUTTON_B, 1, 9, 7, {7, 8}},
                         Sweep{0, 1, 3, 6, {}}, Sweep{BANDBUTTON_B, 0, 3, 6, {}}, Sweep{BANDBUTTON_B, 1, 5, 5, {}}}) {
    SCOPED_TRACE(testing::Message() << "held " << c.held << " from " << c.from << " to " << c.to);
    // Setting the strings anew stills them, so plucks from the case before are not counted in this
    // one.
    strings->SetStrings(BAND_HARP_STRINGS);
    // With no last string, the first of the two updates only notes where the sweep starts; the
    // second then has a string to sweep from.
    set->m_nLastString = -1;
    harp->m_xLastInput.held = c.held;
    harp->m_xLastInput.pointerOn = c.pointerOn;
    for (int cell : {c.from, c.to}) {
      harp->m_xPlay.lastCell = cell;
      set->Update();
    }
    EXPECT_EQ(plucked(strings), c.plucked);
  }
  // A pluck swings its string and settles over 0.6 s.
  strings->SetStrings(BAND_HARP_STRINGS);
  strings->Pluck(2);
  // The swing falls evenly from 1, so half of the 0.6 s leaves 0.5. The next step brings the total
  // to 0.61 s, just past the end, where the offset must be exactly 0.
  strings->Advance(0.3f);
  EXPECT_NEAR(strings->m_afSwing[2], 0.5f, 1e-5f);
  strings->Advance(0.31f);
  EXPECT_EQ(strings->Offset(2), 0.0f);
  strings->Pluck(BAND_HARP_STRINGS);  // past the strings: nothing
  EXPECT_TRUE(plucked(strings).empty());

  auto* guitar = node<CPropBandInstrumentGuitar>(&fFennBandInstrumentGuitarDescriptor);
  auto* uke = node<CBandInstrumentOverlaySetGuitar>(&fBandInstrumentOverlaySetGuitarDescriptor);
  auto* four = node<CBandStringOverlay>(&fBandInstrumentOverlayStringsDescriptor);
  refer(fBandInstrumentOverlaySetSettings(uke->entityClass)->strings, four);
  holdInstrument(guitar, 2, uke);
  EXPECT_EQ(four->m_nStrings, 4);
  uke->Update();
  // An `Update` without a strike must leave the strings still, so the plucks below can only come
  // from the strum.
  EXPECT_TRUE(plucked(four).empty());
  guitar->m_xLastInput.remoteStrike = 1;
  uke->Update();
  EXPECT_EQ(plucked(four), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(BandHudTest, AStageFlowerIsItsSizeTimesSixtyAndTurnsItsSpinTimesAFiftiethEachUpdate) {
  struct Case {
    float size, spin;
    uint8_t direction;
    float across, step;
  };
  // The turn for each update is the spin divided by 50, and a direction of 0 makes it negative: a
  // spin of 3 gives 0.06, and a spin of 2 with direction 0 gives -0.04.
  for (const Case& c : {Case{1.0f, 1.0f, 1, 60.0f, 0.02f}, Case{2.5f, 3.0f, 1, 150.0f, 0.06f},
                        Case{0.5f, 2.0f, 0, 30.0f, -0.04f}, Case{1.0f, 0.0f, 7, 60.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " spin " << c.spin << " way " << int(c.direction));
    auto* flower = node<CRefBandFlower>(&fFennBandFlowerDescriptor);
    TECFennBandFlowerParameters* s = fFennBandFlowerSettings(flower->entityClass);
    s->size = c.size, s->spin = c.spin, s->direction = c.direction;
    flower->PostLoadFixup(world, fFirstFixupPassNumber);
    // Corners 0 and 3 lie diagonally opposite, so their difference gives the width in X and the
    // height in Y.
    EXPECT_FLOAT_EQ(flower->m_axVerts[3].x - flower->m_axVerts[0].x, c.across);
    EXPECT_FLOAT_EQ(flower->m_axVerts[3].y - flower->m_axVerts[0].y, c.across);
    for (int k = 0; k < 3; ++k) flower->Update();
    // `std::fmod` keeps the sign, so a flower turning the other way is expected at -0.12 after
    // three updates and not at a full turn less 0.12.
    EXPECT_NEAR(flower->m_fAngle, std::fmod(3.0f * c.step, 6.2831853f), 1e-6f);
  }
  // Made and never given values: the class's defaults, size 1 and spin 1 the one way.
  auto* plain = node<CRefBandFlower>(&fFennBandFlowerDescriptor);
  plain->PostLoadFixup(world, fFirstFixupPassNumber);
  EXPECT_FLOAT_EQ(plain->m_fSize, 60.0f);
  EXPECT_FLOAT_EQ(plain->m_fSpin, 0.02f);
}

TEST_F(BandHudTest, TheChoiceScreensNameTheChoiceAndBumpTheArrowOfEachStep) {
  auto* set = node<CBandSelectionOverlaySet>(&fBandSelectionOverlaySetDescriptor);
  TECBandSelectionOverlaySetParameters* s = fBandSelectionOverlaySetSettings(set->entityClass);
  auto* instrument = node<CFWorldNodeStringOverlay>();
  auto* track = node<CFWorldNodeStringOverlay>();
  auto* howTo = node<CFWorldNodeStringOverlay>();
  Plain* left = node();
  Plain* right = node();
  // The arrows' resting places are given before the fix-up. The bumps below are measured from them
  // and must return to them.
  left->properties[FOVERLAY_X].value = -180.0f;
  right->properties[FOVERLAY_X].value = 180.0f;
  refer(s->instrumentName, instrument), refer(s->trackName, track), refer(s->instructionsText, howTo);
  refer(s->leftArrow, left), refer(s->rightArrow, right);
  Plain* panels[2] = {node(), node()};
  // Only the panels of instruments 3 and 7 exist. The others stay empty, and the set must pass
  // over them when instrument 2 is chosen.
  refer(s->instructionPanels[3], panels[0]), refer(s->instructionPanels[7], panels[1]);
  LogOf([&] {
    set->PostLoadFixup(world, fFirstFixupPassNumber);
    set->PostLoadFixup(world, fLastFixupPassNumber);
  });
  // The overlays hold the CRC of a string's name and not its text, so names are compared in that
  // form.
  const auto crc = [](const char* name) { return bkStringCRC(name, 0); };
  band->m_eState = BANDSTATE_CHOOSEINSTRUMENT;
  band->m_nSelectedInstrument = 3;
  set->Update();
  EXPECT_EQ(instrument->stringId, crc("BAND_INSTRUMENT_3"));
  EXPECT_TRUE(shown(instrument) && shown(left) && shown(right));
  EXPECT_FALSE(shown(track) || shown(howTo) || shown(panels[0]));
  struct Step {
    int to;
    bool rightBumps;  // else the left arrow
  };
  // The arrow bumped is the way the choice stepped, however many locked items the step passed.
  for (const Step& k : {Step{7, true}, Step{3, true}, Step{2, false}}) {
    SCOPED_TRACE(testing::Message() << "to " << k.to);
    band->m_nSelectedInstrument = k.to;
    band->m_nChoiceStep = k.rightBumps ? 1 : -1;
    set->Update();
    Plain* bumped = k.rightBumps ? right : left;
    Plain* still = k.rightBumps ? left : right;
    // The arrow jumps 16 outwards from its rest, 180 to 196 or -180 to -196, and a task takes it
    // back.
    EXPECT_FLOAT_EQ(bumped->properties[FOVERLAY_X].value, k.rightBumps ? 196.0f : -196.0f);  // out at once
    EXPECT_FLOAT_EQ(heading(bumped->properties[FOVERLAY_X]), k.rightBumps ? 180.0f : -180.0f);  // and back
    EXPECT_EQ(still->properties[FOVERLAY_X].task, FPROPERTY_NOTASK);
    EXPECT_EQ(instrument->stringId, crc(k.to == 7 ? "BAND_INSTRUMENT_7" : k.to == 3 ? "BAND_INSTRUMENT_3" : "BAND_INSTRUMENT_2"));
    for (Plain* p : {left, right}) {
      // The task must be freed before the value is put back, as writing the value alone would
      // leave it running. The right arrow bumped in the second step would then still have a task
      // in the third, where it has to be the still one.
      feFreeProperties(&p->properties[FOVERLAY_X], 1);
      p->properties[FOVERLAY_X].value = p == left ? -180.0f : 180.0f;
    }
  }
  // The music's screen: the track's name, the chosen instrument's instructions and its panel alone.
  band->m_nSelectedInstrument = 7;
  band->m_nMusicTrack = 2;
  band->m_eState = BANDSTATE_CHOOSEMUSIC;
  set->Update();
  EXPECT_EQ(track->stringId, crc("BAND_MUSIC_2"));
  EXPECT_EQ(howTo->stringId, crc("BAND_HOWTO_7"));
  EXPECT_TRUE(shown(track) && shown(howTo) && shown(panels[1]));
  EXPECT_FALSE(shown(instrument) || shown(panels[0]));
}
