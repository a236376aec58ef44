// The text-holding reference point and its entity class: every value of the
// class written by the world-script writer and read back exactly, its
// defaults, a text longer than its field cut, blends of the colour alone, and the node that copies the
// text at fix-up, drawn in midground layer 1 only while enabled.
#include <gtest/gtest.h>

#include <string>

#include "nodes/CECWorldNodeTextHolderRefPoint.h"
#include "nodes/CFWorldNodeRefPoint.h"
#include "tests/nodes/node_records.h"

namespace {

using TextHolder = NodeRecordTest;

// Parses the same values once per encoding into one class object, so the second pass overwrites
// what the first one stored and the caller sees the result of the last. The caller owns the
// returned class and has to destroy it.
CFEntityClass* parsedClass(const tools::WorldScriptWriter& values) {
  CFEntityClass* c = fCreateEntityClass(&fWorldNodeTextHolderRefPointDescriptor);
  // A copy takes the marker, so the caller's writer stays as it was and can be passed in again, as
  // the node test does on each turn of its loop.
  tools::WorldScriptWriter w = values;
  w.integer(NodeRecordTest::kMarker);
  for (const auto& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    EXPECT_EQ(c->Parse(&s.parser), 0);
    // Reading the marker next shows that Parse took exactly its own values, no fewer and no more.
    EXPECT_EQ(s.parser.fGetNextInt(), NodeRecordTest::kMarker);
    EXPECT_FALSE(s.parser.fFailed());
  }
  return c;
}

TEST_F(TextHolder, ClassValuesReadBackExactly) {
  EXPECT_EQ(fWorldNodeTextHolderRefPointDescriptor.id, 31);
  EXPECT_EQ(fWorldNodeTextHolderRefPointDescriptor.signature, 0x94DB4909u);
  CFEntityClass* c = fCreateEntityClass(&fWorldNodeTextHolderRefPointDescriptor);
  TECWorldNodeTextHolderRefPointParameters* p = fTextHolderParameters(c);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->text, "");
  for (uint8_t v : p->textColour) EXPECT_EQ(v, 127);
  fDestroyEntityClass(c);

  tools::WorldScriptWriter w;
  // Four different numbers, so that two swapped channels would show.
  w.token("Hello_there").integer(11).integer(22).integer(33).integer(44);
  c = parsedClass(w);
  // Fetched again because the earlier pointer belonged to the class destroyed above.
  p = fTextHolderParameters(c);
  EXPECT_STREQ(p->text, "Hello_there");
  EXPECT_EQ(p->textColour[0], 11);
  EXPECT_EQ(p->textColour[1], 22);
  EXPECT_EQ(p->textColour[2], 33);
  EXPECT_EQ(p->textColour[3], 44);
  fDestroyEntityClass(c);

  // An empty text stays empty; one past 127 characters is cut to fit.
  for (const std::string& text : {std::string(), std::string(127, 'y'), std::string(128, 'z'), std::string(200, 'x')}) {
    // 127 characters is the longest text kept whole and 128 the first to lose one.
    tools::WorldScriptWriter v;
    v.quoted(text).integer(1).integer(2).integer(3).integer(4);
    LogOf([&] { c = parsedClass(v); });
    p = fTextHolderParameters(c);
    EXPECT_EQ(std::string(p->text), text.substr(0, 127));
    // The last channel still reads 4 after a cut text, so the characters dropped are consumed and
    // not taken for the colour.
    EXPECT_EQ(p->textColour[3], 4);
    fDestroyEntityClass(c);
  }
  CFEntityClass* other = EntityClassFactory_NULL();
  // A class of another kind and a null class both give null, which callers have to check for.
  EXPECT_EQ(fTextHolderParameters(other), nullptr);
  EXPECT_EQ(fTextHolderParameters(nullptr), nullptr);
  fDestroyEntityClass(other);
}

TEST_F(TextHolder, ABlendMixesTheColourAndKeepsTheText) {
  tools::WorldScriptWriter w;
  w.token("first").integer(0).integer(100).integer(127).integer(255);
  CFEntityClass* a = parsedClass(w);
  tools::WorldScriptWriter v;
  v.token("second").integer(100).integer(0).integer(127).integer(1);
  CFEntityClass* b = parsedClass(v);
  CFEntityClass* blend = fCreateEntityClass(&fWorldNodeTextHolderRefPointDescriptor);
  // The copy puts "first" into the new class, whose text starts empty; taking b's text in the
  // blend would show as "second".
  blend->CopyEntityClass(a);
  blend->BlendValues(a, b, 0.5f);
  const TECWorldNodeTextHolderRefPointParameters* p = fTextHolderParameters(blend);
  EXPECT_STREQ(p->text, "first");
  EXPECT_EQ(p->textColour[0], 50);
  EXPECT_EQ(p->textColour[1], 50);
  EXPECT_EQ(p->textColour[2], 127);
  // (255 + 1) / 2 = 128, whereas signed bytes would be -1 and 1 and give 0.
  EXPECT_EQ(p->textColour[3], 128);  // unsigned bytes: 255 and 1
  for (CFEntityClass* c : {blend, a, b}) fDestroyEntityClass(c);
}

TEST_F(TextHolder, NodeCopiesTheTextAtFixup) {
  tools::WorldScriptWriter w;
  w.token("Score").integer(1).integer(2).integer(3).integer(4);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    tools::WorldNodeRecord record;
    record.enabled = enabled;
    tools::WorldScriptWriter advanced;
    advanced.advanced({});
    auto* node = static_cast<CFWorldNodeTextHolderRefPoint*>(NodeFactory_CFWorldNodeTextHolderRefPoint());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type, FNODETYPE_REFERENCEPOINT);
    EXPECT_EQ(node->drawLayers[FRENDERPASS_MIDGROUND], 1);
    // The polling bit is already set before the record is read, so its absence at the end for a
    // disabled node means it was cleared on the way.
    EXPECT_TRUE(node->pollingFlags & FPOLL_MIDGROUND);
    script(tools::WorldScriptWriter{}.node(record).append(advanced).integer(kMarker).text());
    place(node, enabled ? "shown" : "hidden", [&] { node->ParseNode(world); });
    // Attached before the fix-up, which is when the text is copied from it.
    node->entityClass = parsedClass(w);
    fixUp(node);
    // The class keeps 8-bit characters and the node 16-bit ones, so the copy widens each.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(node->text)), u"Score");
    EXPECT_EQ((node->nodeFlags & FNODE_SHOWN) != 0, enabled);
    EXPECT_EQ((node->pollingFlags & FPOLL_MIDGROUND) != 0, enabled);
  }
  // Without a class of its kind the text is empty.
  auto* bare = static_cast<CFWorldNodeTextHolderRefPoint*>(NodeFactory_CFWorldNodeTextHolderRefPoint());
  sector->AttachSiblingNode(bare, nullptr);
  // Made non-zero first, so the 0 found afterwards must have been written by the fix-up.
  bare->text[0] = 'x';
  fixUp(bare);
  EXPECT_EQ(bare->text[0], 0);
  // A plain reference point: the advanced record and nothing more.
  tools::WorldScriptWriter advanced;
  advanced.advanced({});
  auto* point = parse<CFWorldNodeRefPoint>(FNODETYPE_REFERENCEPOINT, 0, "point", {}, advanced);
  EXPECT_EQ(point->type, FNODETYPE_REFERENCEPOINT);
}

}  // namespace
