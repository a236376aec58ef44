// The conversation subtitles' two cross-fading texts, the subtitles option
// fading a line away, the paging text restarted with each new text, and the
// chase bar's runner and smoothed pursuer markers.
#include <string>

#include "game/cameras/CSplineManager.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/hud/overlays/COverlayVariableDualString.h"
#include "game/hud/overlays/COverlayVariableInfo.h"
#include "game/hud/overlays/COverlayVariableSplineProgress.h"
#include "game/presentation/COverlaySubtitleScrolling.h"
#include "tests/game/hud/hud_fixture.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {
constexpr uint32_t kSubtitlesShown = 0x10000000u;
// Nodes are found by this number alone, so the name CRCs in these tests are free choices that only
// have to differ within the sector.
constexpr uint32_t kPagingCrc = 0x9A61u;

// Where the alpha is heading and over how long (0 when it was set at once).
std::pair<float, float> alphaHeading(const CFWorldNodeOverlay* o) {
  const _TFProperty& p = o->properties[FOVERLAY_ALPHA];
  // Without a running task the property is already at rest, so its own value is the answer. With
  // one, the goal and the duration come from the shared task pool, where p.task is the index.
  if (p.task == FPROPERTY_NOTASK) return {p.value, 0.0f};
  const _TFPropertyTask& t = propertyTaskPool[p.task];
  return {t.to, t.duration};
}

// The paging text's class: one made for the test under its id.
constexpr TFEntityClassDescriptor kPagingDescriptor = fDescribeEntityClass(
    "Paging Text", FENTCLASS_OVERLAYPAGINGTEXT, nullptr, "COverlaySubtitleScrolling", 0u,
    TFValueLayout{nullptr, 0, 0}, 0, nullptr, nullptr);
}  // namespace

// node() makes its nodes without arguments, so the base overlay needs this default constructor.
struct PlainOverlay : CFWorldNodeOverlay {
  PlainOverlay() : CFWorldNodeOverlay(0) {}
};

// Sets up a world with a single sector in which the overlays under test find their texts, markers
// and splines by name CRC. Tests make those nodes with node() first and build the overlay
// afterwards, since its fix-up looks them up in fixupWorld. Later changes to the watched variable
// reach the overlay through an update or a direct ValueChanged call.
struct ChaseAndSubtitleTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    world = bkNew(0x100D) CGameMode_World();
    sector = bkNew(0x100D) CFWorldSector("HUD", nullptr, world);
    // The table is simply the address of the fixture's own pointer, so TearDown must detach it
    // before the world is released.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    fixupWorld = world;
  }
  void TearDown() override {
    // The base teardown goes first, while the world and sector still exist. The nodes left in the
    // sector are deleted next, and the tree root is cleared because it would point at them. The
    // world goes last.
    HudTest::TearDown();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    world->treeRoot = nullptr;
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    sector->Release();
    LogOf([&] { world->Release(); });
  }
  template <class T>
  T* node(uint32_t name) {
    T* n = bkNew(0x100D) T();
    n->nameCrc = name;
    // Splines and NPCs are not overlays and have no such properties, so this step is compiled only
    // for overlay types.
    if constexpr (std::is_base_of_v<CFWorldNodeOverlay, T>) n->InitialiseProperties();
    // The name is set before the node is attached and the tree rebuilt, so that a lookup by CRC
    // finds it.
    sector->AttachSiblingNode(n, nullptr);
    world->BalanceBinarySearchTree();
    return n;
  }
  COverlayVariableDualString* dual(int variable, float fade = 0.5f) {
    // Chosen before overlay() is called, because the settings block made from this descriptor has
    // to be the larger type that the cast below reads.
    descriptor = &fVariableDualStringOverlayDescriptor;
    text = node<CFWorldNodeStringOverlay>(0x7E47u);
    return overlay<COverlayVariableDualString>(
        [&](TECVariableOverlaySetParameters& p) {
          p.variable = variable;
          p.noShowOnChange = 1;
          auto& d = reinterpret_cast<TECVariableDualStringOverlayParameters&>(p);
          d.string.text.crc = text->nameCrc;
          d.string.stringIdMode = 1;
          d.colourVariable = 27;
          d.crossFadeTime = fade;
        },
        true, nullptr, 0.0f, 0.0f, sector);
  }
  CGameMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  CFWorldNodeStringOverlay* text = nullptr;
};

TEST_F(ChaseAndSubtitleTest, EachLineFlipsToTheOtherTextAndAnEmptyLineOnlyFadesOut) {
  options.m_unFlags |= kSubtitlesShown;
  // The red part is checked below as 100 / 127, so a colour value of 127 stands for a full 1.0.
  g_globalData.m_aucSubtitleColour[0] = 100, g_globalData.m_aucSubtitleColour[1] = 50;
  g_globalData.m_aucSubtitleColour[2] = 25;
  // Starting from no line makes the first line below count as a change.
  g_globalData.m_unSubtitleInfo = 0;
  COverlayVariableDualString* o = dual(26);
  ASSERT_NE(o->m_apxTexts[1], nullptr) << "the clone";
  EXPECT_NE(o->m_apxTexts[1], o->m_apxTexts[0]);
  EXPECT_EQ(o->m_apxTexts[1]->sector, sector);
  EXPECT_EQ(alphaHeading(o->m_apxTexts[1]).first, 0.0f);
  // The first text is current at the start, so three lines flip to 1, 0 and 1.
  const int expected[] = {1, 0, 1};
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    // Each pass uses a different value, because only a changed variable brings a new line.
    g_globalData.m_unSubtitleInfo = 0x51u + uint32_t(line);
    o->Update();
    ASSERT_EQ(o->m_nCurrent, expected[line]);
    CFWorldNodeStringOverlay* now = o->m_apxTexts[o->m_nCurrent];
    EXPECT_EQ(o->m_pxText, now) << "the string writes into the current text";
    EXPECT_EQ(alphaHeading(now), std::make_pair(1.0f, 0.5f));
    EXPECT_EQ(alphaHeading(o->m_apxTexts[1 - o->m_nCurrent]), std::make_pair(0.0f, 0.5f));
    EXPECT_FLOAT_EQ(now->properties[FOVERLAY_RED].value, 100.0f / 127.0f) << "tinted by the colour variable";
  }
  // Zero means no line. The current text fades out where it is, without a flip, and the other one
  // is already heading for 0.
  g_globalData.m_unSubtitleInfo = 0;
  o->Update();
  EXPECT_EQ(o->m_nCurrent, 1) << "no new text";
  EXPECT_EQ(alphaHeading(o->m_apxTexts[1]), std::make_pair(0.0f, 0.5f));
  EXPECT_EQ(alphaHeading(o->m_apxTexts[0]).first, 0.0f);
}

TEST_F(ChaseAndSubtitleTest, WithSubtitlesOffAShownLineFadesThenHides) {
  options.m_unFlags |= kSubtitlesShown;
  g_globalData.m_unSubtitleInfo = 0;
  COverlayVariableDualString* o = dual(26, 0.1f);
  g_globalData.m_unSubtitleInfo = 0x51u;
  o->Update();
  ASSERT_TRUE(fOverlayStateShowing(record(o)->m_eState));
  CFWorldNodeStringOverlay* current = o->m_apxTexts[o->m_nCurrent];
  // Update is not called here, so the fade is advanced by hand. At sixty frames a second, 12
  // frames make 0.2 seconds, more than the 0.1 the fade takes.
  for (int i = 0; i < 12; ++i) feUpdateProperties(current->properties, FOVERLAY_PROPERTIES, CFSystem::deltaTSeconds);
  ASSERT_EQ(current->properties[FOVERLAY_ALPHA].value, 1.0f) << "faded in";
  options.m_unFlags &= ~kSubtitlesShown;
  int frames = 0;
  // The limit of 60 makes an overlay that never hides fail the checks below, not hang the test. In
  // each pass Update decides on the state first and the alpha moves after it.
  for (; frames < 60 && fOverlayStateShowing(record(o)->m_eState); ++frames) {
    o->Update();
    feUpdateProperties(current->properties, FOVERLAY_PROPERTIES, CFSystem::deltaTSeconds);
  }
  EXPECT_LE(current->properties[FOVERLAY_ALPHA].value, 0.01f);
  EXPECT_FALSE(fOverlayStateShowing(record(o)->m_eState)) << frames;
  EXPECT_GT(frames, 1) << "it fades before it hides";
}

TEST_F(ChaseAndSubtitleTest, APagingTextRestartsWithEachNewText) {
  COverlaySubtitleScrolling* paging = node<COverlaySubtitleScrolling>(kPagingCrc);
  // A paging text is recognised by its class name as well as its entity class, so the name is
  // registered and set on the node before the check.
  frRegisterNodeFactoryCrc(bkStringCRC("COverlaySubtitleScrolling", 0), NodeFactory_COverlaySubtitleScrolling);
  paging->classNameCrc = bkStringCRC("COverlaySubtitleScrolling", 0);
  paging->entityClass = fCreateEntityClass(&kPagingDescriptor);
  ASSERT_EQ(fAsPagingText(paging), paging);

  descriptor = &fVariableStringOverlayDescriptor;
  progress->m_nSeedCountA = 3;
  overlay<COverlayVariableString>([&](TECVariableOverlaySetParameters& p) {
    p.variable = 79;
    p.noShowOnChange = 1;
    reinterpret_cast<TECVariableStringOverlayParameters&>(p).text.crc = kPagingCrc;
  });
  // Building the overlay already writes its first text, which counts as one restart.
  EXPECT_EQ(paging->m_nRestarts, 1);
  EXPECT_EQ(paging->m_nMode, 0);
  // Variable 79 follows seed count A here, so going from 3 to 4 changes the text and restarts the
  // paging.
  progress->m_nSeedCountA = 4;
  frame();
  EXPECT_EQ(paging->m_nRestarts, 2);

  descriptor = &fVariableInfoOverlayDescriptor;
  auto* info = overlay<COverlayVariableInfo>([&](TECVariableOverlaySetParameters& p) {
    reinterpret_cast<TECVariableInfoOverlayParameters&>(p).text.crc = kPagingCrc;
  });
  // With this option set, the info's own time of 2 seconds reaches the paging text, which then
  // runs in mode 1.
  options.m_unFlags |= GAMEOPTION_INFOTEXTTIME;
  info->SetInfo(0xA1u, 10, 2.0f);
  EXPECT_EQ(paging->m_nRestarts, 3);
  EXPECT_EQ(paging->m_nMode, 1);
  EXPECT_EQ(paging->m_fTime, 2.0f);
  // The text is the same and only the time differs, so the paging goes on from where it is.
  info->SetInfo(0xA1u, 10, 3.0f);
  EXPECT_EQ(paging->m_nRestarts, 3) << "the same text, already shown";

  // A plain string overlay under the class is not a paging text.
  CFWorldNodeStringOverlay* plain = node<CFWorldNodeStringOverlay>(0x9A62u);
  plain->entityClass = paging->entityClass;
  EXPECT_EQ(fAsPagingText(plain), nullptr);
  // The class is shared by two nodes, so it is taken off both around its destruction and neither
  // keeps a pointer to it during teardown.
  plain->entityClass = nullptr;
  fDestroyEntityClass(paging->entityClass);
  paging->entityClass = nullptr;
}

TEST_F(ChaseAndSubtitleTest, TheRunnerSitsAlongTheBarAndThePursuerClosesByTheRate) {
  CFWorldNodeOverlay* bar = node<PlainOverlay>(0xBA7u);
  // The bar starts at x = -50 and is 200 wide, so a marker halfway along stands at -50 + 200 * 500
  // / 1000 = 50.
  bar->width = 200.0f;
  bar->AlterToPositionX(-50.0f, 0.0f, 0, 0);
  CFWorldNodeOverlay* runnerMarker = node<PlainOverlay>(0x12u);
  CFWorldNodeOverlay* pursuerMarker = node<PlainOverlay>(0x13u);
  CPropSplineDumrelNPC* runner = node<CPropSplineDumrelNPC>(0x14u);
  frRegisterNodeFactoryCrc(bkStringCRC("CPropSplineDumrelNPC", 0), NodeFactory_CPropSplineDumrelNPC);
  runner->classNameCrc = bkStringCRC("CPropSplineDumrelNPC", 0);
  CSplineManager* spline = node<CSplineManager>(0x15u);
  spline->splineLength = 1000.0f;
  spline->time = 500.0f;
  runner->m_pxSplineManager = spline;

  descriptor = &fVariableGiantProgressDescriptor;
  auto* o = overlay<COverlayVariableSplineProgress>([&](TECVariableOverlaySetParameters& p) {
    p.variable = 79;
    p.noShowOnChange = 1;
    p.smoothingRate = 0.1f;
    auto& c = reinterpret_cast<TECVariableGiantProgressParameters&>(p);
    c.bar.crc = 0xBA7u, c.runnerMarker.crc = 0x12u, c.pursuerMarker.crc = 0x13u, c.runner.crc = 0x14u;
    c.required.crc = 0x15u;
  });
  ASSERT_EQ(o->m_pxRunner, runner);
  EXPECT_EQ(runnerMarker->properties[FOVERLAY_X].value, 50.0f) << "halfway along 1000 on a bar 200 wide";

  // Without a pursuer it heads for 0, a tenth of the gap each change.
  o->m_fPursuerDistance = 100.0f;
  o->ValueChanged();
  // The gap to 0 is 100 and the rate 0.1, so one change takes off 10 and leaves 90. The marker is
  // then at -50 + 18 = -32.
  EXPECT_FLOAT_EQ(o->m_fPursuerDistance, 90.0f);
  EXPECT_FLOAT_EQ(pursuerMarker->properties[FOVERLAY_X].value, -50.0f + 200.0f * 90.0f / 1000.0f);

  // A spline of no length leaves both markers where they are.
  spline->splineLength = 0.0f;
  spline->time = 900.0f;
  o->ValueChanged();
  EXPECT_EQ(runnerMarker->properties[FOVERLAY_X].value, 50.0f);
  EXPECT_FLOAT_EQ(pursuerMarker->properties[FOVERLAY_X].value, -50.0f + 200.0f * 90.0f / 1000.0f);

  // A runner that is no spline NPC moves nothing.
  runner->classNameCrc = 0;
  EXPECT_EQ(fAsSplineDumrelNPC(runner), nullptr);
}
