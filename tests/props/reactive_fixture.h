// A level of reactive objects: their nodes in a simulation "Phys" from
// their class blocks, the level's message manager over hand-made floating
// texts, and the hit-text strings in a resident string table.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/core/CGameManagers.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/hud/overlays/COverlayFloatingText.h"
#include "game/props/CMessageManager.h"
#include "game/props/CPropDestructionObject.h"
#include "game/props/CPropReactiveObject.h"
#include "tests/effects/text_effect_fixture.h"
#include "tests/props/platform_fixture.h"

namespace reactive {

using Edit = std::function<void(TECReactiveObjectParameters&)>;
constexpr int kKind = 14;
constexpr uint32_t kKindBit = 1u << (31 - kKind);  // as stored

/// A reactive node of class d whose reactive values `edit` sets (hit kind 14 accepted), at x.
template <class Block = TECReactiveObjectParameters>
tools::WorldNode reactiveNode(const std::string& name, const std::type_identity_t<std::function<void(Block&)>>& edit,
                              const TFEntityClassDescriptor& d = fReactiveObjectDescriptor,
                              const char* nodeClass = "CPropReactiveObject", float x = 0.0f) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = simnode::bodyNode(name, fixed, x, 0, 0);
  n.className = nodeClass;
  n.entityClass = platforms::classRecord<Block>(d, [&](Block& b) {
    reinterpret_cast<TECReactiveObjectParameters&>(b).hitMask = kKindBit;
    edit(b);
  });
  return n;
}

/// Stages of these healths.
inline Edit stages(std::vector<float> health) {
  return [health](TECReactiveObjectParameters& s) {
    s.stageCount = uint8_t(health.size());
    float* h[5] = {&s.stageHealth1, &s.stageHealth2, &s.stageHealth3, &s.stageHealth4, &s.stageHealth5};
    for (size_t i = 0; i < health.size() && i < 5; ++i) *h[i] = health[i];
  };
}

struct ReactiveTest : platforms::PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    fInstallFloatingTextHooks();
    g_globalData.m_pxResidentStringTable = &strings.client;
  }
  void TearDown() override {
    g_globalData.m_pxResidentStringTable = nullptr;
    if (strings_) strings_->firstChild = nullptr;
    for (CFWorldNode* n : texts) n->Delete();
    texts.clear();
    if (strings_) strings_->Delete();
    g_floatingTextHooks = {};
    PlatformTest::TearDown();
  }
  /// The nodes in "Phys", the others beside it; no error logged unless errorsAllowed.
  void load(std::vector<tools::WorldNode> nodes, std::vector<tools::WorldNode> beside = {},
            bool errorsAllowed = false) {
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = std::move(nodes);
    beside.insert(beside.begin(), sim);
    if (errorsAllowed)
      ASSERT_TRUE(SimNodeTest::load({beside}));
    else
      loadWorld({beside});
    world->state = FWORLDSTATE_RUNNING;
    world->fixupPass = fLastFixupPassNumber + 1;  // fixed up: a clone takes every pass at once
  }
  /// `count` floating texts as the children of a strings node, the message manager's cursor on the first.
  void floatingTexts(int count) {
    CMessageManager* m = game->m_pxMessageManager;
    ASSERT_NE(m, nullptr);
    strings_ = GAME_NEW CFWorldNode(FNODETYPE_NODE, 0);
    for (int i = 0; i < count; ++i) {
      auto* t = GAME_NEW COverlayFloatingText();
      t->classNameCrc = bkStringCRC("COverlayFloatingText", 0);
      t->entityClass = fCreateEntityClass(&fFloatingTextOverlayDescriptor);
      t->entityClass->flags &= ~FENTCLASS_SHARED;
      t->colour[0] = t->colour[1] = t->colour[2] = t->colour[3] = 127;
      texts.push_back(t);
    }
    for (int i = 0; i < count; ++i) {
      texts[size_t(i)]->nextSibling = texts[size_t((i + 1) % count)];
      texts[size_t((i + 1) % count)]->previousSibling = texts[size_t(i)];
    }
    strings_->firstChild = count ? texts[0] : nullptr;
    m->m_pStringsNode = strings_;
    m->m_pFirstString = m->m_pNextString = strings_->firstChild;
  }
  COverlayFloatingText* text(int i) { return static_cast<COverlayFloatingText*>(texts[size_t(i)]); }
  static std::string shown(const COverlayFloatingText* t) {
    std::string s;
    for (const unsigned short* c = t->textBuffer; c && *c; ++c) s.push_back(char(*c));
    return s;
  }
  CPropReactiveObject* reactiveObject(const char* name) { return gReactiveObjectOf(node(name)); }
  /// A hit of kind 14 (or another) then the object's update.
  static int hit(CPropReactiveObject* r, float amount, int kind = kKind, float* vector = nullptr) {
    return r->Hit(EQMVHitType(kind), nullptr, vector, nullptr, amount);
  }
  static void step(CPropBase* p, int frames = 1) {
    for (int i = 0; i < frames; ++i) p->Update();
  }

  TextEffectStrings strings{{{"FLOATING_HIT_REMAINING_PERCENT", "%d%%"},
                             {"FLOATING_HIT_REMAINING_PLURAL", "%d hits"},
                             {"FLOATING_HIT_REMAINING_SINGULAR", "last hit"}}};
  std::vector<CFWorldNode*> texts;
  CFWorldNode* strings_ = nullptr;
};

}  // namespace reactive
