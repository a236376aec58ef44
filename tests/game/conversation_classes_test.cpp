// The conversation classes with the two rules the conversation manager
// applies to their rows: the standard-speaker fill (each empty value from the
// first standard row of the row's type, once) and the first-matching override
// search; a default conversation finding its camera and standard speakers by
// their names; the end list fixed up on the first pass, copied and freed;
// copies leaving the fourth offset component.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/entityclasses/managers/CECConversationClasses.h"
#include "game/script/fWorldTables.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/fEngineVerbs.h"

namespace {
struct ConversationClassesTest : GameWorldTest {
  /// A data-table node of that name holding the rows (their references handed to it).
  CFWorldNodeDataTable* table(const char* name, const std::vector<CFEntityClass*>& rows) {
    auto* t = bkNew(0x100D) CFWorldNodeDataTable();
    int32_t count = int32_t(rows.size());
    t->InitialiseFromStructure(&count);
    for (size_t i = 0; i < rows.size(); ++i) t->rows[i] = rows[i];
    t->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(t, nullptr);
    return t;
  }
  CFEntityClass* standard(int32_t type, uint32_t talk, uint32_t idle, uint32_t bone, float offset, const char* name,
                          uint8_t alpha) {
    return parse<TECSpeakerSettings>(213, [&](TECSpeakerSettings& s) {
      s.speakerType = type;
      s.talkAnimPartner = talk + 1, s.talkAnim = talk;
      s.idleAnimPartner = idle + 1, s.idleAnim = idle;
      s.focusBonePartner = bone + 1, s.focusBone = bone;
      for (int k = 0; k < 3; ++k) s.focusOffset[k] = offset;
      std::strncpy(s.speakerName, name, sizeof s.speakerName - 1);
      s.subtitleColour[0] = 10, s.subtitleColour[1] = 20, s.subtitleColour[2] = 30, s.subtitleColour[3] = alpha;
    });
  }
};
}  // namespace

TEST_F(ConversationClassesTest, StandardSpeakerFillTakesOnlyEmptyValuesOnce) {
  // Two rows of type 3 (the first applies) and one of type 5.
  CFWorldNodeDataTable* standards = table(
      "Standard Speaker Settings",
      {standard(3, 0x7A1C, 0x1D1E, 0xB0AE, 2.0f, "Hero", 200), standard(3, 0x9999, 0x9999, 0x9999, 9.0f, "Other", 9),
       standard(5, 0x5555, 0x5556, 0x5557, 5.0f, "Five", 50)});
  TECSpeakerSettings row{};
  auto fresh = [&](int32_t type) {
    row = TECSpeakerSettings{};
    row.speakerType = type;
    row.focusOffset[3] = 1.0f;
  };

  // Type 3 with its own idle animation: the talk pair comes, the idle pair stays.
  fresh(3);
  row.idleAnimPartner = 0x0111, row.idleAnim = 0x0222;
  EXPECT_TRUE(fCopySettingsFromStandardSpeaker(&row, standards, false));
  EXPECT_EQ(row.talkAnim, 0x7A1Cu);
  EXPECT_EQ(row.talkAnimPartner, 0x7A1Du);
  EXPECT_EQ(row.idleAnim, 0x0222u);
  EXPECT_EQ(row.idleAnimPartner, 0x0111u);
  EXPECT_EQ(row.focusBone, 0xB0AEu);
  EXPECT_EQ(row.focusOffset[0], 2.0f);
  EXPECT_EQ(row.focusOffset[3], 1.0f);  // with its fourth component
  EXPECT_STREQ(row.speakerName, "Hero");
  EXPECT_EQ(row.speakerType, 0);  // filled once
  // Filled rows are left alone afterwards.
  row.talkAnim = 0;
  EXPECT_FALSE(fCopySettingsFromStandardSpeaker(&row, standards, false));
  EXPECT_EQ(row.talkAnim, 0u);

  // Alpha 0 takes the whole standard colour; colour set with alpha kept stays whole.
  fresh(3);
  row.subtitleColour[0] = 1, row.subtitleColour[1] = 2, row.subtitleColour[2] = 3;
  fCopySettingsFromStandardSpeaker(&row, standards, false);
  const uint8_t standardColour[4] = {10, 20, 30, 200};
  EXPECT_EQ(std::memcmp(row.subtitleColour, standardColour, 4), 0);
  fresh(3);
  const uint8_t own[4] = {1, 2, 3, 4};
  std::memcpy(row.subtitleColour, own, 4);
  row.focusOffset[1] = 0.5f;  // one offset component set: the offset is not empty
  std::strcpy(row.speakerName, "Mine");
  fCopySettingsFromStandardSpeaker(&row, standards, false);
  EXPECT_EQ(std::memcmp(row.subtitleColour, own, 4), 0);
  EXPECT_EQ(row.focusOffset[0], 0.0f);
  EXPECT_EQ(row.focusOffset[1], 0.5f);
  EXPECT_STREQ(row.speakerName, "Mine");

  // A type no standard row has fills nothing and keeps its type; type 0 is never filled.
  fresh(4);
  EXPECT_FALSE(fCopySettingsFromStandardSpeaker(&row, standards, false));
  EXPECT_EQ(row.speakerType, 4);
  EXPECT_EQ(row.talkAnim, 0u);
  fresh(0);
  EXPECT_FALSE(fCopySettingsFromStandardSpeaker(&row, standards, false));
  EXPECT_EQ(row.talkAnim, 0u);
  // No table, or a node that is no table: nothing.
  fresh(5);
  EXPECT_FALSE(fCopySettingsFromStandardSpeaker(&row, nullptr, false));
  EXPECT_FALSE(fCopySettingsFromStandardSpeaker(&row, node("Plain"), false));
  EXPECT_EQ(row.speakerType, 5);

  // A simple conversation's built-in row takes everything, its own values or not.
  fresh(5);
  row.talkAnim = 0x1234;
  std::memcpy(row.subtitleColour, own, 4);
  EXPECT_TRUE(fCopySettingsFromStandardSpeaker(&row, standards, true));
  EXPECT_EQ(row.talkAnim, 0x5555u);
  EXPECT_EQ(row.subtitleColour[3], 50);
  EXPECT_STREQ(row.speakerName, "Five");
  EXPECT_EQ(row.speakerType, 0);
}

TEST_F(ConversationClassesTest, FirstOverrideOfTheLineApplies) {
  auto override = [&](uint32_t line, float delay) {
    return parse<TECConversationOverrideHeaderParameters>(263, [&](TECConversationOverrideHeaderParameters& o) {
      o.lineCrc = line;
      o.delay = delay;
    });
  };
  CFWorldNodeDataTable* overrides = table("Overrides", {override(0x11, 1.0f), override(0x22, 2.0f), override(0x22, 3.0f)});
  TECConversationOverrideHeaderParameters* found = fFindConversationOverride(overrides, 0x22);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->delay, 2.0f);
  EXPECT_EQ(fFindConversationOverride(overrides, 0x33), nullptr);
  EXPECT_EQ(fFindConversationOverride(nullptr, 0x11), nullptr);
}

TEST_F(ConversationClassesTest, NamesOf31CharactersAndCopiesWithoutTheFourthComponent) {
  const std::string name(31, 'n');
  CFEntityClass* row = parse<TECConversationSpeakersHeaderParameters>(
      369, [&](TECConversationSpeakersHeaderParameters& r) {
        std::memcpy(r.settings.speakerName, name.c_str(), 32);
        r.settings.focusOffset[0] = 4.0f;
      });
  ASSERT_NE(row, nullptr);
  auto* r = params<TECConversationSpeakersHeaderParameters>(row);
  EXPECT_EQ(std::string(r->settings.speakerName), name);
  EXPECT_EQ(r->settings.focusOffset[3], 1.0f);
  CFEntityClass* copy = row->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  auto* c = params<TECConversationSpeakersHeaderParameters>(copy);
  c->settings.focusOffset[3] = 7.0f;
  copy->CopyEntityClass(row);
  EXPECT_EQ(c->settings.focusOffset[0], 4.0f);
  EXPECT_EQ(c->settings.focusOffset[3], 7.0f);
  EXPECT_EQ(std::string(c->settings.speakerName), name);
  frReleaseEntityClass(copy);
  frReleaseEntityClass(row);
}

TEST_F(ConversationClassesTest, DefaultConversationFindsItsNodesAndItsListOnTheFirstPass) {
  CFWorldNode* camera = node("Conversation Camera");
  CFWorldNode* speakers = node("Standard Speaker Settings");
  CFWorldNode* door = node("Door");
  world->BalanceBinarySearchTree();
  tools::WorldScriptWriter list;
  tools::WorldActionEntry e;
  e.key = tools::worldVerbKey("faSetUserFlag");
  e.signature = 0x9B805FF7u;
  e.parameterCount = 3;
  list.actionEntry(e).hex8(bkStringLwrCRC("Door", 0)).integer(4).integer(1);
  CFEntityClass* conversation = parse<TECConversationParameters>(135, [](TECConversationParameters&) {}, &list, 1);
  ASSERT_NE(conversation, nullptr);
  auto* p = params<TECConversationParameters>(conversation);
  ASSERT_NE(p->endActions, nullptr);
  auto flagNode = [](CFActionListEntry* entry) {
    TFVerbSetUserFlag f;
    std::memcpy(&f, entry->parameterBlock, sizeof f);
    return f.node.node;
  };
  conversation->PostLoadFixup(world, 1);
  EXPECT_EQ(p->cameraNode.node, nullptr);
  EXPECT_EQ(flagNode(p->endActions), nullptr);
  conversation->PostLoadFixup(world, 0);
  EXPECT_EQ(p->cameraNode.node, camera);
  EXPECT_EQ(p->standardSpeakersNode.node, speakers);
  EXPECT_EQ(p->overridesNode.node, nullptr);
  EXPECT_EQ(flagNode(p->endActions), door);
  CFEntityClass* copy = conversation->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(conversation);
  auto* q = params<TECConversationParameters>(copy);
  ASSERT_NE(q->endActions, nullptr);
  EXPECT_NE(q->endActions, p->endActions);
  EXPECT_EQ(q->resetProps, 1);
  frReleaseEntityClass(copy);
  conversation->FreeData();
  EXPECT_EQ(p->endActions, nullptr);
  frReleaseEntityClass(conversation);
}
