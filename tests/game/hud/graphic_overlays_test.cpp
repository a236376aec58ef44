// The graphic variable overlays: the gauge's needle, the slider's bar, its
// texture cut and marker, the switch's bit test and enlargement, and the
// indicator's sound and pulse.
#include <cmath>

#include "game/core/CGameManagers.h"
#include "game/hud/overlays/COverlayVariableGauge.h"
#include "game/hud/overlays/COverlayVariableSlider.h"
#include "game/hud/overlays/COverlayVariableSwitch.h"
#include "game/hud/overlays/COverlayVariableTexture.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "tests/game/hud/hud_fixture.h"

namespace {
// Runs the gauge, slider, switch and indicator overlays against real overlay nodes and checks what
// they write into them. A test picks the class through descriptor, makes its nodes with node(),
// which names them and links them into the world's tree, and then calls overlay(), whose fix-up
// resolves the names and applies the current value. The game value therefore has to be set before
// overlay() when the first result matters. Later values reach the nodes through frame(), or
// through Update() alone.
struct Plain : CFWorldNodeOverlay {
  Plain() : CFWorldNodeOverlay(0) {}
};
bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
// The property runs from 0 to 1, so a tolerance of 1 on the scaled result allows an error of
// 1/127.
float alpha(const CFWorldNodeOverlay* o) { return o->properties[FOVERLAY_ALPHA].value * 127.0f; }
// Where a property is heading and over how long (0 when it was set at once).
struct Heading {
  float to, duration;
};
// A property without a task has no entry in the pool, so that case is answered from its own value
// before the pool is indexed.
Heading heading(const _TFProperty& p) {
  if (p.task == FPROPERTY_NOTASK) return {p.value, 0.0f};
  const _TFPropertyTask& t = propertyTaskPool[p.task];
  return {t.to, t.duration};
}
// The cast checks nothing: P has to be the parameter block of the class that descriptor names,
// because that is the instance overlay() created.
template <class P>
P& kind(TECVariableOverlaySetParameters& p) {
  return reinterpret_cast<P&>(p);
}
}  // namespace

struct GraphicOverlayTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    world = bkNew(0x100D) CGameMode_World();
    // overlay() hands this world to both fix-up passes, so it must be set before the first overlay
    // is made.
    fixupWorld = world;
  }
  void TearDown() override {
    HudTest::TearDown();
    for (CFWorldNodeOverlay* n : nodes) n->Delete();
    // The tree still links the nodes just deleted, so it is emptied before the world is released.
    world->treeRoot = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    LogOf([&] { world->Release(); });
  }
  template <class N = Plain>
  N* node(float x = 0.0f, float y = 0.0f, float w = 0.0f, float h = 0.0f) {
    N* n = GAME_NEW N();
    n->InitialiseProperties();
    n->properties[FOVERLAY_X].value = x, n->properties[FOVERLAY_Y].value = y;
    // Names count up from 0x1000 with the size of the list, so the name must be taken before the
    // node is pushed.
    n->width = w, n->height = h;
    // Named into the world's tree, where the class's fix-up finds it.
    n->nameCrc = 0x1000u + uint32_t(nodes.size());
    // Follows the right links to the first null one, which also covers an empty tree. As names
    // only rise, appending at the right end keeps the tree ordered by name.
    CFWorldNode** at = &world->treeRoot;
    while (*at) at = &(*at)->treeRight;
    *at = n;
    nodes.push_back(n);
    return n;
  }
  // Owned by the fixture, which deletes them in TearDown after the base has deleted the overlays
  // bound to them.
  std::vector<CFWorldNodeOverlay*> nodes;
  CGameMode_World* world = nullptr;
};

TEST_F(GraphicOverlayTest, TheGaugeNeedleStandsAtTheFractionOfItsSweepAndNeverMovesWithEqualLimits) {
  descriptor = &fVariableGaugeOverlayDescriptor;
  Plain* needle = node();
  // Half of the range gives -90 + 0.5 * 180 = 0 degrees, and the fix-up alone must set it, as no
  // frame runs before the check.
  player->fuel = 50.0f;  // variable 8: 0 to 100
  overlay<COverlayVariableGauge>([&](TECVariableOverlaySetParameters& p) {
    p.variable = 8;
    p.noShowOnChange = 1;
    auto& g = kind<TECVariableGaugeOverlayParameters>(p);
    g.needle.crc = needle->nameCrc;
    g.lowerAngle = -90.0f, g.upperAngle = 90.0f;
  });
  EXPECT_NEAR(needle->properties[FOVERLAY_ROTATION].value, 0.0f, 1e-3f);
  // A quarter gives -90 + 0.25 * 180 = -45, which is stored as 315.
  player->fuel = 25.0f;
  frame();
  EXPECT_NEAR(needle->properties[FOVERLAY_ROTATION].value, 315.0f, 1e-3f) << "-45 degrees, one turn added";

  Plain* still = node();
  // 12 is neither an end nor the middle of the 0 to 180 sweep, so a write by the gauge would show.
  still->properties[FOVERLAY_ROTATION].value = 12.0f;
  CWakeyShakeyControllerRevolution::m_fTimeRemaining = 3.0f;  // variable 31: limits 0 and 0
  overlay<COverlayVariableGauge>([&](TECVariableOverlaySetParameters& p) {
    p.variable = 31;
    p.noShowOnChange = 1;
    auto& g = kind<TECVariableGaugeOverlayParameters>(p);
    g.needle.crc = still->nameCrc;
    g.lowerAngle = 0.0f, g.upperAngle = 180.0f;
  });
  // The value really changes here, so the needle stays because the limits leave no range to divide
  // by, not because there was nothing to update.
  CWakeyShakeyControllerRevolution::m_fTimeRemaining = 4.0f;
  frame();
  EXPECT_EQ(still->properties[FOVERLAY_ROTATION].value, 12.0f);
}

TEST_F(GraphicOverlayTest, AHorizontalSliderGrowsItsBarCutsItsTextureAndPlacesItsMarker) {
  struct Case {
    bool reversed, mirrored;
    // The cut keeps a quarter of the texture. Reversed keeps the right end, 1 - 0.25 = 0.75 to 1;
    // mirrored runs from 1 down to 1 - 0.25 = 0.75.
    float uLeft, uRight, markerX;
  };
  // The bar at x 30, length 200, at a quarter: 50 wide; the marker 50 right of the bar (left when reversed).
  for (const Case& c : {Case{false, false, 0.0f, 0.25f, 80.0f}, Case{true, false, 0.75f, 1.0f, -20.0f},
                        Case{false, true, 1.0f, 0.75f, 80.0f}}) {
    SCOPED_TRACE(std::to_string(c.reversed) + " " + std::to_string(c.mirrored));
    descriptor = &fVariableSliderOverlayDescriptor;
    // Each round gets fresh nodes with new names, so the overlays of earlier rounds stay bound to
    // their own.
    auto* bar = node<CFWorldNodeTextureOverlay>(30.0f, 7.0f, 200.0f, 10.0f);
    bar->SetUVs(c.mirrored ? 1.0f : 0.0f, 0.0f, c.mirrored ? 0.0f : 1.0f, 1.0f);
    Plain* marker = node(0.0f, 9.0f);
    player->fuel = 25.0f;
    COverlayVariableSlider* o = overlay<COverlayVariableSlider>([&](TECVariableOverlaySetParameters& p) {
      p.variable = 8;
      p.noShowOnChange = 1;
      auto& s = kind<TECVariableSliderOverlayParameters>(p);
      s.bar.crc = bar->nameCrc, s.marker.crc = marker->nameCrc;
      s.reversed = c.reversed;
    });
    // The full length is kept apart from the node, since the node's width is overwritten with the
    // filled part; a later fraction taken of 50 would shrink the bar again.
    EXPECT_EQ(o->m_fBarLength, 200.0f);
    EXPECT_FLOAT_EQ(bar->width, 50.0f);
    EXPECT_EQ(bar->height, 10.0f);
    EXPECT_FLOAT_EQ(bar->uLeft, c.uLeft);
    EXPECT_FLOAT_EQ(bar->uRight, c.uRight);
    EXPECT_EQ(bar->vTop, 0.0f);
    EXPECT_EQ(bar->vBottom, 1.0f);
    EXPECT_FLOAT_EQ(marker->properties[FOVERLAY_X].value, c.markerX);
    // The marker keeps its own y of 9 and does not take the bar's 7: a horizontal slider moves it
    // along x alone.
    EXPECT_EQ(marker->properties[FOVERLAY_Y].value, 9.0f);
  }
}

TEST_F(GraphicOverlayTest, AVerticalSliderCutsAnUpsideDownTextureFromItsOtherEnd) {
  descriptor = &fVariableSliderOverlayDescriptor;
  auto* bar = node<CFWorldNodeTextureOverlay>(0.0f, 40.0f, 10.0f, 100.0f);
  bar->SetUVs(0.0f, 1.0f, 1.0f, 0.0f);
  Plain* marker = node();
  player->fuel = 25.0f;
  overlay<COverlayVariableSlider>([&](TECVariableOverlaySetParameters& p) {
    p.variable = 8;
    p.noShowOnChange = 1;
    auto& s = kind<TECVariableSliderOverlayParameters>(p);
    s.bar.crc = bar->nameCrc, s.marker.crc = marker->nameCrc;
    s.vertical = 1;
  });
  EXPECT_FLOAT_EQ(bar->height, 25.0f);
  // The bar's texture runs from v 1 at the top to 0 at the bottom. The top edge moves and the
  // bottom stays, so the quarter next to v 0 remains.
  EXPECT_FLOAT_EQ(bar->vTop, 0.25f) << "1 - (1 - 0.25)";
  EXPECT_EQ(bar->vBottom, 0.0f);
  // The bar's y of 40 plus the filled 25.
  EXPECT_FLOAT_EQ(marker->properties[FOVERLAY_Y].value, 65.0f);
}

TEST_F(GraphicOverlayTest, ASwitchInBitModeTestsFromTheMostSignificantBit) {
  struct Case {
    uint32_t word;
    int bit;
    bool on;
  };
  // Bit n is tested as 0x80000000 shifted right by n, so bit 31 is the lowest. Bit 200 lies past
  // the word and counts as off even when all 32 bits are set.
  for (const Case& c : {Case{0x80000000u, 0, true}, Case{0x00000001u, 0, false}, Case{0x00000001u, 31, true},
                        Case{0xFFFFFFFFu, 200, false}}) {
    SCOPED_TRACE(std::to_string(c.word) + " bit " + std::to_string(c.bit));
    descriptor = &fVariableSwitchOverlayDescriptor;
    // The four coordinates differ from each other and from the marker's starting 0, so a mixed-up
    // node or axis cannot pass.
    Plain* on = node(10.0f, 20.0f);
    Plain* off = node(50.0f, 60.0f);
    Plain* marker = node();
    player->flightMessageMask = c.word;  // variable 21: a bit word
    overlay<COverlayVariableSwitch>([&](TECVariableOverlaySetParameters& p) {
      p.variable = 21;
      p.noShowOnChange = 1;
      p.bitMode = 1, p.bitNumber = uint8_t(c.bit);
      auto& s = kind<TECVariableSwitchOverlayParameters>(p);
      s.switchMode = 2;
      s.enlargedOn.crc = on->nameCrc, s.enlargedOff.crc = off->nameCrc, s.enlargedMarker.crc = marker->nameCrc;
    });
    EXPECT_EQ(marker->properties[FOVERLAY_X].value, c.on ? 10.0f : 50.0f);
    EXPECT_EQ(marker->properties[FOVERLAY_Y].value, c.on ? 20.0f : 60.0f);
  }
}

TEST_F(GraphicOverlayTest, AnAnimatedSwitchSnapsItsFirstValueAndGrowsLaterOnesOverHalfASecond) {
  descriptor = &fVariableSwitchOverlayDescriptor;
  Plain* on = node(10.0f, 0.0f);
  Plain* off = node(50.0f, 0.0f);
  Plain* marker = node();
  // Zero is off, so the off node is the one enlarged at fix-up.
  player->states.Drive.checkpointTimer.lap = 0;  // variable 14, an integer
  overlay<COverlayVariableSwitch>([&](TECVariableOverlaySetParameters& p) {
    p.variable = 14;
    p.noShowOnChange = 1;
    auto& s = kind<TECVariableSwitchOverlayParameters>(p);
    s.switchMode = 2;
    s.enlargedOn.crc = on->nameCrc, s.enlargedOff.crc = off->nameCrc, s.enlargedMarker.crc = marker->nameCrc;
    s.animateEnlargement = 1;
    s.normalScale = 1.0f, s.enlargedScale = 2.0f;
  });
  Heading first = heading(off->properties[FOVERLAY_XSCALE]);
  EXPECT_EQ(first.to, 2.0f);
  EXPECT_EQ(first.duration, 0.0f) << "snapped";
  EXPECT_EQ(heading(on->properties[FOVERLAY_XSCALE]).to, 1.0f);
  // The on and off nodes now swap sizes through property tasks, so the checks read where each
  // scale is heading, not its value after one frame.
  player->states.Drive.checkpointTimer.lap = 1;
  frame();
  const Heading grow = heading(on->properties[FOVERLAY_YSCALE]);
  EXPECT_EQ(grow.to, 2.0f);
  EXPECT_EQ(grow.duration, 0.5f);
  EXPECT_EQ(heading(off->properties[FOVERLAY_XSCALE]).to, 1.0f);
  // The marker is already in place after one frame; it does not wait for the half second of
  // growth.
  EXPECT_EQ(marker->properties[FOVERLAY_X].value, 10.0f);
}

TEST_F(GraphicOverlayTest, AnIndicatorStartsItsSoundOnceWhileOnStopsItOffAndPulses) {
  // The sound counts below are read from this world's manager, so it becomes the current world
  // before the overlay exists.
  g_globalData.m_pxCurrentWorld = world;
  CSFXManager& sounds = *world->m_pxSFXManager;
  descriptor = &fVariableTextureOverlayDescriptor;
  Plain* indicator = node();
  Plain* second = node();
  player->states.Drive.checkpointTimer.lap = 0;
  COverlayVariableTexture* o = overlay<COverlayVariableTexture>([&](TECVariableOverlaySetParameters& p) {
    p.variable = 14;
    p.noShowOnChange = 1;
    auto& t = kind<TECVariableTextureOverlayParameters>(p);
    t.indicator.crc = indicator->nameCrc, t.second.crc = second->nameCrc;
    t.onSound = 0xABCD1234u;
  });
  EXPECT_FALSE(shown(indicator));
  EXPECT_EQ(sounds.m_nAdvancedSounds, 0);
  player->states.Drive.checkpointTimer.lap = 3;
  frame();
  EXPECT_TRUE(shown(indicator));
  EXPECT_TRUE(shown(second));
  EXPECT_EQ(sounds.m_nAdvancedSounds, 1);
  EXPECT_EQ(sounds.m_unLastAdvancedSound, 0xABCD1234u);
  player->states.Drive.checkpointTimer.lap = 5;
  frame();
  EXPECT_EQ(sounds.m_nAdvancedSounds, 1) << "3 and 5 are both on";
  EXPECT_EQ(sounds.m_nStoppedSounds, 0);
  // The pulse: a sine over the period of 0.75 s, peaking half way.
  const float t0 = o->m_fIndicatorPulse;
  // Takes off the phase the earlier frames built up, so this one step lands on 0.375 s, half of
  // the period. Update() is called without the manager, which does not see the long step.
  CFSystem::deltaTSeconds = 0.375f - t0;
  o->Update();
  EXPECT_NEAR(alpha(indicator), 127.0f, 1.0f);
  EXPECT_NEAR(alpha(second), 127.0f, 1.0f);
  // A second half period brings the phase to 0.75 s, where it returns to 0 and the alpha with it.
  CFSystem::deltaTSeconds = 0.375f;
  o->Update();
  EXPECT_NEAR(o->m_fIndicatorPulse, 0.0f, 1e-5f) << "wrapped at the period";
  EXPECT_NEAR(alpha(indicator), 0.0f, 1.0f);
  // The normal step comes back before the manager runs again in frame().
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  player->states.Drive.checkpointTimer.lap = 0;
  frame();
  EXPECT_FALSE(shown(indicator));
  EXPECT_EQ(sounds.m_nStoppedSounds, 1);
  EXPECT_EQ(sounds.m_nLastStoppedSound, 1) << "the handle the start gave";
}
