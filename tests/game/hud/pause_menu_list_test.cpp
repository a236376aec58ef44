// The pause pages' list: the pause controller's pad and stick move the
// selection over enabled items only, wrapping; choose and back reach the
// page in that order in one frame; one item never moves and makes no sound;
// a frozen list takes no input; the bar follows the selected item.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/CFController.h"
#include "framework/CFProperty.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/core/CGameMode_World.h"
#include "game/hud/pausemenu/CPauseOverlayMenu.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "kernel/random.h"
#include "tests/game/hud/hud_fixture.h"

namespace {
struct RecordingSounds : CFSoundContext {
  RecordingSounds() : CFSoundContext("test sounds") {}
  int PlaySound(unsigned int nameCrc, int volume, unsigned int) override {
    played.push_back({nameCrc, volume});
    return 0;
  }
  std::vector<std::pair<unsigned, int>> played;
};

struct PauseListTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    for (_TBIInputChannel& c : channels) c = _TBIInputChannel{};
    for (int i = 0; i < 11; ++i) pointers[i] = &channels[i];
    controller.channels = pointers;
    controller.channelCount = 11;
    g_globalData.m_boControllerReady = 1;
    g_globalData.m_boMenuSoundsAllowed = 1;
  }
  void TearDown() override {
    controller.channels = nullptr;
    controller.channelCount = 0;
    if (list) list->Delete();
    for (CFWorldNodeOverlay* o : items) o->Delete();
    if (bar) bar->Delete();
    HudTest::TearDown();
  }
  // A list of `count` items at y = 100, 80, …; enabled[i] false leaves item i disabled.
  void build(const std::vector<bool>& enabled) {
    list = GAME_NEW CPauseOverlayMenu();
    bar = GAME_NEW CFWorldNodeOverlay(0);
    bar->InitialiseProperties();
    if (!enabled.empty())
      list->members = static_cast<CFWorldNode**>(
          bkHeapAlloc(unsigned(sizeof(CFWorldNode*) * enabled.size()), __FILE__, __LINE__, 0x2001));
    list->memberCount = list->memberCapacity = int32_t(enabled.size());
    for (size_t i = 0; i < enabled.size(); ++i) {
      CFWorldNodeOverlay* item = GAME_NEW CFWorldNodeOverlay(2);
      item->InitialiseProperties();
      item->AlterToPositionY(100.0f - 20.0f * float(i), 0.0f, 0, 0);
      item->EnableNode(enabled[i] ? 1 : 0);
      items.push_back(item);
      list->members[i] = item;
    }
    list->m_pxHighlight = bar;
    list->m_pxController = &controller;
    list->m_pxSoundContext = &sounds;
    list->m_pfnCallback = [](EMenuCallbackReason reason, unsigned item, void* user) {
      static_cast<PauseListTest*>(user)->calls.push_back({reason, item});
    };
    list->m_pxCallbackUser = this;
    list->SelectIndex(0);
  }
  // One frame with the given channels pressed (channel, value); the rest released.
  void frame(std::initializer_list<std::pair<int, int32_t>> pressed) {
    for (_TBIInputChannel& c : channels) c.edge = 0, c.value = 0;
    for (const auto& [channel, value] : pressed) channels[channel].edge = 2, channels[channel].value = value;
    list->Update();
  }

  _TBIInputChannel channels[11];
  _TBIInputChannel* pointers[11];
  CFController controller;
  RecordingSounds sounds;
  CPauseOverlayMenu* list = nullptr;
  CFWorldNodeOverlay* bar = nullptr;
  std::vector<CFWorldNodeOverlay*> items;
  std::vector<std::pair<EMenuCallbackReason, unsigned>> calls;
};
}  // namespace

// Down is a negative pad value (next item), up a positive one; the stick's vertical part must dominate.
TEST_F(PauseListTest, MovesSkipDisabledItemsBothWaysAndWrap) {
  struct Step {
    std::initializer_list<std::pair<int, int32_t>> pressed;
    int selected;
  };
  build({true, false, true, false});
  const Step steps[] = {
      {{{PAUSECHANNEL_PADY, -1}}, 2},                                  // down past the disabled 1
      {{{PAUSECHANNEL_PADY, -1}}, 0},                                  // past 3, wrapping
      {{{PAUSECHANNEL_PADY, 1}}, 2},                                   // up, wrapping past 3
      {{{PAUSECHANNEL_STICKY, 500}, {PAUSECHANNEL_STICKX, 200}}, 0},   // stick down, vertical dominates
      {{{PAUSECHANNEL_STICKY, -500}, {PAUSECHANNEL_STICKX, 600}}, 0},  // horizontal dominates: no move
      {{{PAUSECHANNEL_STICKY, -500}}, 2},                              // stick up
  };
  for (const Step& s : steps) {
    frame(s.pressed);
    EXPECT_EQ(list->m_nSelectedIndex, s.selected);
    EXPECT_EQ(list->m_pxCurrentItem, items[size_t(s.selected)]);
    EXPECT_EQ(bar->properties[FOVERLAY_Y].value, 100.0f - 20.0f * float(s.selected)) << "the bar follows at once";
  }
  // Five moves reported, five move sounds (the refused stick press makes none).
  EXPECT_EQ(calls.size(), 5u);
  for (const auto& c : calls) EXPECT_EQ(c.first, MENUCALLBACK_MOVED);
  EXPECT_EQ(sounds.played.size(), 5u);
  EXPECT_EQ(list->m_fSelectionFade, 1.0f) << "restarted by the last move";
}

TEST_F(PauseListTest, NoOtherEnabledItemKeepsTheSelection) {
  build({true, false, false, false});
  frame({{PAUSECHANNEL_PADY, -1}});
  frame({{PAUSECHANNEL_PADY, 1}});
  EXPECT_EQ(list->m_nSelectedIndex, 0);
  EXPECT_TRUE(calls.empty()) << "no move, no report";
  EXPECT_EQ(sounds.played.size(), 2u) << "the press still sounds";
}

TEST_F(PauseListTest, ChooseAndBackInOneFrameReportChosenThenBack) {
  build({true, true, true, true});
  frame({{PAUSECHANNEL_PADY, -1}, {PAUSECHANNEL_CHOOSE, 1}, {PAUSECHANNEL_BACK, 1}});
  const std::vector<std::pair<EMenuCallbackReason, unsigned>> expected = {
      {MENUCALLBACK_MOVED, 1}, {MENUCALLBACK_CHOSEN, 1}, {MENUCALLBACK_BACK, 1}};
  EXPECT_EQ(calls, expected);
}

TEST_F(PauseListTest, OneItemNeverMovesAndMakesNoSound) {
  build({true});
  frame({{PAUSECHANNEL_PADY, -1}});
  frame({{PAUSECHANNEL_STICKY, 900}});
  EXPECT_EQ(list->m_nSelectedIndex, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(sounds.played.empty());
  frame({{PAUSECHANNEL_CHOOSE, 1}});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, MENUCALLBACK_CHOSEN);
}

TEST_F(PauseListTest, FrozenListsControllersNotReadyAndDisallowedSounds) {
  build({true, true});
  list->m_boInputDisabled = 1;
  frame({{PAUSECHANNEL_PADY, -1}, {PAUSECHANNEL_CHOOSE, 1}});
  EXPECT_EQ(list->m_nSelectedIndex, 0);
  EXPECT_TRUE(calls.empty());
  list->m_boInputDisabled = 0;
  g_globalData.m_boControllerReady = 0;
  frame({{PAUSECHANNEL_CHOOSE, 1}});
  EXPECT_TRUE(calls.empty());
  g_globalData.m_boControllerReady = 1;
  g_globalData.m_boMenuSoundsAllowed = 0;
  frame({{PAUSECHANNEL_PADY, -1}});
  EXPECT_EQ(list->m_nSelectedIndex, 1);
  EXPECT_TRUE(sounds.played.empty());
  g_globalData.m_boMenuSoundsAllowed = 1;
  frame({{PAUSECHANNEL_PADY, -1}});
  ASSERT_EQ(sounds.played.size(), 1u);
  EXPECT_EQ(sounds.played[0], std::make_pair(gMenuSoundMove(), 255));
}

// An item's bubble shows while the item can be chosen, frozen list or not.
TEST_F(PauseListTest, BubblesShowOnlyBehindEnabledItems) {
  build({true, false});
  CFWorldNodeTextureOverlay* bubbles[2];
  for (int i = 0; i < 2; ++i) {
    bubbles[i] = GAME_NEW CFWorldNodeTextureOverlay();
    bubbles[i]->ShowNode(i == 1 ? 1 : 0);
    items[size_t(i)]->firstChild = bubbles[i];
  }
  list->m_boInputDisabled = 1;
  frame({});
  EXPECT_NE(bubbles[0]->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(bubbles[1]->nodeFlags & FNODE_SHOWN, 0u);
  for (int i = 0; i < 2; ++i) {
    items[size_t(i)]->firstChild = nullptr;
    bubbles[i]->Delete();
  }
}

// The selected item's bubble shows the class's selected texture, the others the unselected one; a frozen list
// shows every bubble unselected; a class naming no texture leaves what the bubble shows.
TEST_F(PauseListTest, BubblesShowTheSelectedAndUnselectedTextures) {
  build({true, true});
  CFEntityClass* group = fCreateEntityClass(&fPauseMenuGroupDescriptor);
  auto* parameters =
      static_cast<TECPauseMenuGroupParameters*>(fPauseMenuClassSettings(group, FENTCLASS_PAUSEMENUGROUP));
  auto* selected = bkNew(0x100D) CFTextureResource(0, "selected");
  auto* unselected = bkNew(0x100D) CFTextureResource(0, "unselected");
  auto* own = bkNew(0x100D) CFTextureResource(0, "own");
  parameters->selectedTexture.client = selected;
  parameters->unselectedTexture.client = unselected;
  list->m_pxParameters = parameters;
  CFWorldNodeTextureOverlay* bubbles[2];
  for (int i = 0; i < 2; ++i) {
    bubbles[i] = GAME_NEW CFWorldNodeTextureOverlay();
    items[size_t(i)]->firstChild = bubbles[i];
  }
  frame({});
  EXPECT_EQ(bubbles[0]->textureClient, selected);
  EXPECT_EQ(bubbles[1]->textureClient, unselected);
  frame({{PAUSECHANNEL_PADY, -1}});
  EXPECT_EQ(bubbles[0]->textureClient, unselected);
  EXPECT_EQ(bubbles[1]->textureClient, selected);
  list->m_boInputDisabled = 1;
  frame({});
  EXPECT_EQ(bubbles[1]->textureClient, unselected) << "a frozen list shows every item unselected";
  list->m_boInputDisabled = 0;
  bubbles[0]->SetTexture(own);
  parameters->unselectedTexture.client = nullptr;
  frame({});
  EXPECT_EQ(bubbles[0]->textureClient, own) << "no unselected texture: the bubble keeps its own";
  list->m_pxParameters = nullptr;
  for (int i = 0; i < 2; ++i) {
    bubbles[i]->SetTexture(static_cast<CFTextureResource*>(nullptr));
    items[size_t(i)]->firstChild = nullptr;
    bubbles[i]->Delete();
  }
  parameters->selectedTexture.client = nullptr;
  fDestroyEntityClass(group);
  for (CFTextureResource* t : {selected, unselected, own}) t->Release();
}

// At the list's fix-up every item's bubble starts breathing: X from 0.7 s to s and Y from s to 0.7 s (s its Y
// scale), back and forth over 1 to 1.5 s by one draw, item i 0.1 i s in, leaning by a second draw within
// 30 degrees; its red, green and blue no longer follow the item's colour, its alpha still does.
TEST_F(PauseListTest, FixUpStartsEachBubblesOwnBreathingAndLean) {
  build({true, true});
  CGameMode_World* world = bkNew(0x100D) CGameMode_World();
  CFWorldNodeTextureOverlay* bubbles[2];
  for (int i = 0; i < 2; ++i) {
    items[size_t(i)]->nameCrc = 0x7200u + uint32_t(i);
    list->members[i] = reinterpret_cast<CFWorldNode*>(uintptr_t(items[size_t(i)]->nameCrc));
    bubbles[i] = GAME_NEW CFWorldNodeTextureOverlay();
    bubbles[i]->InitialiseProperties();
    bubbles[i]->AlterToScale(2.0f, 2.0f, 0.0f, 0, 0);
    for (int p = FOVERLAY_RED; p <= FOVERLAY_ALPHA; ++p) bubbles[i]->properties[p].compositionFlags |= FPROPERTY_COMPOSE;
    items[size_t(i)]->firstChild = bubbles[i];
  }
  world->treeRoot = items[0];
  items[0]->treeRight = items[1];
  bHoldRand = 1;
  unsigned x = 1;
  auto draw = [&x] {
    x = x * 214013u + 2531011u;
    return float((x >> 16) & 0x7fffu) / 32767.0f;
  };
  list->PostLoadFixup(world, 0);
  for (int i = 0; i < 2; ++i) {
    const float u = draw(), v = draw();
    const _TFProperty* props = bubbles[i]->properties;
    ASSERT_NE(props[FOVERLAY_XSCALE].task, FPROPERTY_NOTASK) << i;
    const _TFPropertyTask& sx = propertyTaskPool[props[FOVERLAY_XSCALE].task];
    const _TFPropertyTask& sy = propertyTaskPool[props[FOVERLAY_YSCALE].task];
    EXPECT_FLOAT_EQ(sx.from, 1.4f) << i;
    EXPECT_FLOAT_EQ(sx.to, 2.0f) << i;
    EXPECT_FLOAT_EQ(sy.from, 2.0f) << i;
    EXPECT_FLOAT_EQ(sy.to, 1.4f) << i;
    EXPECT_EQ(sx.loop, FPROPERTYLOOP_BOUNCE);
    EXPECT_FLOAT_EQ(sx.duration * 2.0f, 1.0f + 0.5f * u) << i;
    EXPECT_FLOAT_EQ(sx.time, 0.1f * float(i)) << i;
    EXPECT_FLOAT_EQ(props[FOVERLAY_ROTATION].value, 30.0f * (2.0f * v - 1.0f)) << i;
    for (int p = FOVERLAY_RED; p <= FOVERLAY_BLUE; ++p) EXPECT_EQ(props[p].compositionFlags & FPROPERTY_COMPOSE, 0) << p;
    EXPECT_NE(props[FOVERLAY_ALPHA].compositionFlags & FPROPERTY_COMPOSE, 0);
  }
  EXPECT_EQ(bHoldRand, x) << "two draws an item, no more";
  for (int i = 0; i < 2; ++i) {
    items[size_t(i)]->firstChild = nullptr;
    bubbles[i]->Delete();
    items[size_t(i)]->treeRight = nullptr;
  }
  world->treeRoot = nullptr;
  LogOf([&] { world->Release(); });
}

// A list without members takes no input and reports nothing.
TEST_F(PauseListTest, AnEmptyListTakesNoInput) {
  build({});
  frame({{PAUSECHANNEL_PADY, -1}, {PAUSECHANNEL_CHOOSE, 1}});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(list->m_pxCurrentItem, nullptr);
}

// The gradient runs from the first glyph's colour: the palette's shares of its red, green and blue, rippling
// along the text; the blend toward the selected palette mixes the second pair in.
TEST(PauseListGradient, PaletteSharesAlongTheTextAndTheBlend) {
  struct Case {
    int glyph;
    float t;
    uint8_t expected[4];
  } cases[] = {
      {0, 0.0f, {25, 65, 95, 127}},  // a = 0.5: halfway between the first two colours
      {0, 1.0f, {37, 65, 80, 127}},  // b = 0.5: halfway between the last two
      {1, 0.0f, {25, 69, 99, 127}},  // a = (1 + sin 2) / 2
  };
  const uint8_t base[4] = {100, 100, 100, 127};
  for (const Case& c : cases) {
    uint8_t out[4];
    gPauseMenuGradientColour(base, c.glyph, c.t, 0.0f, out);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.expected[k]) << c.glyph << " " << c.t << " " << k;
  }
}

// A button glyph fades in on the selected item as the selection fade falls, and out again from where it was
// once the item is no longer selected (or the list is frozen); the gradient's blend is its share of full.
TEST(PauseListGlyph, TheGlyphsAlphaAndTheGradientsBlend) {
  struct Case {
    int selected;
    float itemAlpha, fade;
    int current, expected;
  } cases[] = {
      {1, 1.0f, 1.0f, 0, 0},    // just selected: not yet shown
      {1, 1.0f, 0.5f, 0, 20},   // halfway: half of the intensity
      {1, 1.0f, 0.0f, 7, 40},   // settled: the intensity
      {1, 0.5f, 0.0f, 0, 20},   // a half-faded item: half of it
      {0, 1.0f, 1.0f, 40, 40},  // just left: where it was
      {0, 1.0f, 0.25f, 40, 10}, // falling with the fade
      {0, 1.0f, 0.5f, 12, 12},  // never above where it was
      {0, 1.0f, 0.0f, 40, 0},   // gone
  };
  for (const Case& c : cases)
    EXPECT_EQ(gPauseMenuGlyphAlpha(c.selected, c.itemAlpha, 40.0f, c.fade, c.current), c.expected)
        << c.selected << " " << c.itemAlpha << " " << c.fade << " " << c.current;
  EXPECT_FLOAT_EQ(gPauseMenuGlyphBlend(40, 40.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(gPauseMenuGlyphBlend(10, 40.0f, 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(gPauseMenuGlyphBlend(20, 40.0f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(gPauseMenuGlyphBlend(40, 40.0f, 0.0f), 0.0f);  // an item faded out blends nothing
}

// The text hook: a text that begins with a button glyph blends its gradient by the glyph's alpha and draws the
// glyph's own quad with it; any other text keeps the plain gradient and its alpha.
TEST_F(PauseListTest, TheTextHookBlendsByTheButtonGlyphAndDrawsItWithItsAlpha) {
  build({true});
  CFWorldNodeStringOverlay* text = GAME_NEW CFWorldNodeStringOverlay();
  text->InitialiseProperties();
  unsigned short withGlyph[] = {0xE003, 'O', 'K', 0}, plain[] = {'O', 'K', 0};
  list->m_auGlyphAlpha[3] = 20;
  const uint8_t base[4] = {100, 100, 100, 127};
  for (unsigned short* words : {withGlyph, plain}) {
    text->textBuffer = words;
    _TFGlyphPosColour glyphs[3] = {};
    for (_TFGlyphPosColour& g : glyphs)
      for (int k = 0; k < 4; ++k) g.colour[k] = base[k];
    CPauseOverlayMenu::PostProcessStringVertsCallback(text, list, glyphs, 3);
    const bool glyph = words == withGlyph;
    for (int j = 0; j < 3; ++j) {
      uint8_t expected[4];
      gPauseMenuGradientColour(base, j, glyph ? 0.5f : 0.0f, CFSystem::timeRunningSeconds, expected);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(glyphs[j].colour[k], expected[k]) << glyph << " " << j << " " << k;
      EXPECT_EQ(glyphs[j].colour[3], glyph && j == 0 ? 20 : 127) << glyph << " " << j;
    }
  }
  text->textBuffer = nullptr;
  text->Delete();
}
