// The front end's classes: counts, signatures, node classes and parents; the
// defaults (the locked bubble's three changed template textures, the ring
// offset's fourth component 1.0 without the file holding it); a bubble record
// read back field by field with its names cut to 31 characters; the first-pass
// references and what a blend mixes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFEntityClass.h"
#include "world/values.h"

namespace {
// Gives typed access to a class's value block. Nothing checks T, so it must be the parameter
// struct that belongs to the class passed in.
template <class T>
T* params(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

using FrontEndClassTest = GameClassTableTest;
}  // namespace

// Compares each class's descriptor with its row, then asks each of the five instances about all
// five ids.
TEST_F(FrontEndClassTest, CountsSignaturesNodeClassesAndParents) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    // Tokens in a record, with inherited ones counted: the locked bubble's 35 are the bubble's 28
    // and 7 more.
    int values;
    uint32_t signature;
    EFEntityClassId parent;  // 0: none
  } cases[] = {
      {140, "Prop FrontEnd Menu Bubble", "CPropFrontEndMenuBubble", 28, 0x7B04E859u, 0},
      {75, "Prop Locked Frontend Menu Bubble", "CPropLockedFrontEndMenuBubble", 35, 0x820D26C5u, 140},
      {182, "Overlay FrontEnd Bubble Label", "COverlayFrontEndBubbleLabel", 4, 0xAF8D1A41u, 0},
      {223, "FullFrontEndOverlay", "CFullFrontEndOverlay", 4, 0x120A94DAu, 0},
      {370, "Group FrontEnd Menu", "CGroupFrontEndMenu", 24, 0x1E1F2AF4u, 0},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor* d = table.factories[c.id];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    EXPECT_EQ(d->nodeClassCrc, bkStringCRC(c.nodeClass, 0));
    // Must outlive the layout below, which holds a pointer into it.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d->blockSize}), c.values);
    // Of the 25 pairs only 75 with 140 may be true. A class asked about its own id must answer
    // false, and the test for 0 keeps "no parent" from being taken for an id.
    for (const Case& other : cases)
      EXPECT_EQ(fGlobalEntityClasses[c.id]->HasParentClass(other.id), c.parent != 0 && other.id == c.parent)
          << other.id;
  }
}

// Looks at the global instances as they stand without a record, and at how the settings accessors
// treat a class that is not theirs.
TEST_F(FrontEndClassTest, Defaults) {
  const auto* bubble = fFrontEndBubbleSettings(fGlobalEntityClasses[140]);
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->m_uInsideSlotTexture.nameCrc, 0u);
  EXPECT_EQ(bubble->m_iInsideSlotTextureDeploy, 4);
  EXPECT_EQ(bubble->m_iOutsidePictureDeploy, 4);
  EXPECT_EQ(bubble->m_uBubbleActorCRC, 0xDC0E0F20u);
  EXPECT_EQ(bubble->m_iParam10Int, 4);
  EXPECT_EQ(bubble->m_iAction, 0);
  EXPECT_STREQ(bubble->m_szLevelWorld, "");
  EXPECT_EQ(bubble->m_fDriftRadius, 5.0f);
  EXPECT_EQ(bubble->m_fDriftRadiusRange, 5.0f);
  EXPECT_EQ(bubble->m_fParam25Real, 0.25f);
  EXPECT_EQ(bubble->m_fParam26Real, 0.5f);
  EXPECT_EQ(bubble->m_fAttraction, 0.4f);
  EXPECT_EQ(bubble->m_fDrag, 0.06f);
  // The accessor for the locked bubble refuses its parent class. The other direction works: the
  // bubble accessor accepts class 75 and returns the bubble part inside the locked block.
  EXPECT_EQ(fLockedFrontEndBubbleSettings(fGlobalEntityClasses[140]), nullptr);

  const auto* locked = fLockedFrontEndBubbleSettings(fGlobalEntityClasses[75]);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(fFrontEndBubbleSettings(fGlobalEntityClasses[75]), &locked->bubble);
  EXPECT_EQ(locked->bubble.m_uInsideSlotTexture.nameCrc, 0xD0DC641Du);
  // The one texture of the four that keeps the plain bubble's 0; the other three have names of
  // their own in the locked class.
  EXPECT_EQ(locked->bubble.m_uInsidePicture.nameCrc, 0u);
  EXPECT_EQ(locked->bubble.m_uOutsideSlotTexture.nameCrc, 0xB2D6245Fu);
  EXPECT_EQ(locked->bubble.m_uOutsidePicture.nameCrc, 0x23EFEC5Bu);
  EXPECT_EQ(locked->bubble.m_iInsideSlotTextureDeploy, 4);
  EXPECT_EQ(locked->m_bStartsLocked, 0);
  EXPECT_EQ(locked->m_iLockedPictureDeploy, 4);
  for (uint8_t c : locked->m_uParam32Colour) EXPECT_EQ(c, 255);

  // The accessor does not return the struct's own type, so the constant passed to it and the
  // struct in the cast must be changed together.
  const auto* label = static_cast<TECOverlayFrontEndBubbleLabelParameters*>(
      fFrontEndClassSettings(fGlobalEntityClasses[182], FENTCLASS_OVERLAYFRONTENDBUBBLELABEL));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->unusedA, 10.0f);
  EXPECT_EQ(label->unusedB, 90.0f);
  EXPECT_EQ(label->centreAngleDegrees, 225.0f);
  EXPECT_EQ(label->radius, 25.0f);
  const auto* pulse = static_cast<TECFullFrontEndOverlayParameters*>(
      fFrontEndClassSettings(fGlobalEntityClasses[223], FENTCLASS_FULLFRONTENDOVERLAY));
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->maximumAlpha, 70);
  EXPECT_EQ(pulse->minimumAlpha, 10);
  EXPECT_EQ(pulse->period, 2.0f);
  EXPECT_EQ(pulse->startingAlpha, 50);
  const auto* group = static_cast<TECGroupFrontEndMenuParameters*>(
      fFrontEndClassSettings(fGlobalEntityClasses[370], FENTCLASS_GROUPFRONTENDMENU));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->ringRadius, 80.0f);
  EXPECT_EQ(group->ringDistance, 250.0f);
  EXPECT_EQ(group->unused, 30.0f);
  EXPECT_EQ(group->selectChannel, 2);
  EXPECT_EQ(group->selectedScale, 1.2f);
  EXPECT_EQ(group->normalScale, 1.0f);
  EXPECT_EQ(group->previousScale, 1.1f);
  EXPECT_EQ(group->nextScale, 1.1f);
  EXPECT_EQ(group->ringOffset[3], 1.0f);
  // Asking for a kind that the class does not have gives null, not a block of the wrong type.
  EXPECT_EQ(fFrontEndClassSettings(fGlobalEntityClasses[370], FENTCLASS_FULLFRONTENDOVERLAY), nullptr);
}

// A locked level bubble with an action, a long level name, a transition world, an unlock index and the lock set:
// each value lands in its own field, the names keep at most 31 characters, and the next token follows.
TEST_F(FrontEndClassTest, TheLockedBubbleRecordReadsBackFieldByField) {
  // A zeroed block of the struct's size, filled through byte pointers just as the descriptors and
  // the record writer expect it.
  std::vector<uint8_t> block(sizeof(TECPropLockedFrontendMenuBubbleParameters));
  // The parent's defaults go in first and the locked bubble's own second, so that its values win
  // where both layers set one.
  fInitValues(block.data(), fPropFrontEndMenuBubbleDescriptor.values);
  fInitValues(block.data(), fPropLockedFrontendMenuBubbleDescriptor.values);
  auto* in = reinterpret_cast<TECPropLockedFrontendMenuBubbleParameters*>(block.data());
  in->bubble.m_iAction = FEBUBBLE_STARTLEVEL;
  std::strcpy(in->bubble.m_szLevelWorld, "demolevel");
  // Has spaces in it but must travel as a single token. Its 23 characters fit the field, so it
  // comes back whole.
  std::strcpy(in->bubble.m_szLoadingWorld, "Demo Loading TransWorld");
  in->bubble.m_bTransitionFlag = 1;
  in->bubble.m_iUnlockIndex = 7;
  in->bubble.m_fDrag = 0.125f;
  in->m_bStartsLocked = 1;
  // Changes one colour byte of the four; the check that the next one is still 255 shows that the
  // bytes are neither shifted nor merged.
  in->m_uParam32Colour[2] = 9;
  tools::WorldScriptWriter w;
  tools::writeEntityClassRecordOf(w, fPropLockedFrontendMenuBubbleDescriptor, 1, block.data());
  // Follows the record and is read back as the next integer, which works only if the parser took
  // exactly the record's 35 values.
  w.integer(4242);
  for (const std::vector<uint8_t>& bytes : {w.text(), w.binary()}) {
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s.parser.fGetNextInt(), 4242);
    const TECPropLockedFrontendMenuBubbleParameters* out = fLockedFrontEndBubbleSettings(c);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->bubble.m_iAction, FEBUBBLE_STARTLEVEL);
    EXPECT_STREQ(out->bubble.m_szLevelWorld, "demolevel");
    EXPECT_STREQ(out->bubble.m_szLoadingWorld, "Demo Loading TransWorld");
    // An empty name still takes its place in the record; if it were skipped, the values after it
    // would move up by one.
    EXPECT_STREQ(out->bubble.m_szVideoName, "");
    EXPECT_EQ(out->bubble.m_bTransitionFlag, 1);
    EXPECT_EQ(out->bubble.m_iUnlockIndex, 7);
    EXPECT_EQ(out->bubble.m_fDrag, 0.125f);
    EXPECT_EQ(out->bubble.m_uBubbleActorCRC, 0xDC0E0F20u);
    EXPECT_EQ(out->m_bStartsLocked, 1);
    EXPECT_EQ(out->m_uParam32Colour[2], 9);
    EXPECT_EQ(out->m_uParam32Colour[3], 255);
    frReleaseEntityClass(c);
  }
}

// The group resolves its four references at the first pass only; the bubble its three. A blend of the group mixes
// its ring, scales and offset, never its flags or channel; the bubble's blends only its motion values.
TEST_F(FrontEndClassTest, ReferencesAtTheFirstPassAndBlendsMixOnlyTheirValues) {
  CFEntityClass* group = fCreateEntityClass(&fGroupFrontEndMenuDescriptor);
  auto* g = params<TECGroupFrontEndMenuParameters>(group);
  // Not a node: just a non-null address that the test compares and never follows. It shows whether
  // the fixup wrote to a pointer at all.
  CFWorldNode* somewhere = reinterpret_cast<CFWorldNode*>(g);
  g->controller.node = g->parentMenu.node = g->titleLabelSet.node = g->initialBubble.node = somewhere;
  // Pass 1 has to be tried first. Pass 0 replaces the pointers with null, and after that an
  // untouched pointer could no longer be told from a cleared one.
  group->PostLoadFixup(nullptr, 1);
  EXPECT_EQ(g->initialBubble.node, somewhere);
  group->PostLoadFixup(nullptr, 0);
  for (const TFNodeValue* v : {&g->controller, &g->parentMenu, &g->titleLabelSet, &g->initialBubble})
    EXPECT_EQ(v->node, nullptr);
  fDestroyEntityClass(group);

  CFEntityClass* bubble = fCreateEntityClass(&fPropFrontEndMenuBubbleDescriptor);
  auto* b = params<TECPropFrontEndMenuBubbleParameters>(bubble);
  // The same marker in the bubble's three references; pass 0 must overwrite each of them.
  b->m_pLabelNode.node = b->m_pSelectedOverlay.node = b->m_pTargetMenuGroup.node = somewhere;
  bubble->PostLoadFixup(nullptr, 0);
  for (const TFNodeValue* v : {&b->m_pLabelNode, &b->m_pSelectedOverlay, &b->m_pTargetMenuGroup})
    EXPECT_EQ(v->node, nullptr);
  fDestroyEntityClass(bubble);

  {
    CFEntityClass* a = fCreateEntityClass(&fGroupFrontEndMenuDescriptor);
    CFEntityClass* z = fCreateEntityClass(&fGroupFrontEndMenuDescriptor);
    CFEntityClass* m = fCreateEntityClass(&fGroupFrontEndMenuDescriptor);
    auto* pa = params<TECGroupFrontEndMenuParameters>(a);
    auto* pz = params<TECGroupFrontEndMenuParameters>(z);
    // Half way between 60 and 100 is 80. These inputs and results are exact in binary, so plain
    // equality is enough for the group.
    pa->ringRadius = 60.0f, pz->ringRadius = 100.0f;
    pa->ringOffset[1] = -10.0f, pz->ringOffset[1] = 10.0f;
    pa->nextScale = 1.0f, pz->nextScale = 2.0f;
    // A mix of 1 and 5 would give 3. The expected 2 is the target's own default, which the blend
    // must leave as it is.
    pa->selectChannel = 1, pz->selectChannel = 5;
    pa->showBack = 0, pz->showBack = 1;
    m->BlendValues(a, z, 0.5f);
    const auto* pm = params<TECGroupFrontEndMenuParameters>(m);
    EXPECT_EQ(pm->ringRadius, 80.0f);
    EXPECT_EQ(pm->ringOffset[1], 0.0f);
    EXPECT_EQ(pm->nextScale, 1.5f);
    EXPECT_EQ(pm->selectChannel, 2) << "not blended";
    EXPECT_EQ(pm->showBack, 0) << "not blended";
    for (CFEntityClass* c : {a, z, m}) fDestroyEntityClass(c);
  }
  {
    CFEntityClass* a = fCreateEntityClass(&fPropLockedFrontendMenuBubbleDescriptor);
    CFEntityClass* z = fCreateEntityClass(&fPropLockedFrontendMenuBubbleDescriptor);
    CFEntityClass* m = fCreateEntityClass(&fPropLockedFrontendMenuBubbleDescriptor);
    auto* pa = fLockedFrontEndBubbleSettings(a);
    auto* pz = fLockedFrontEndBubbleSettings(z);
    // 0.2 and 0.6 have no exact binary form, so the result is compared with a float tolerance.
    pa->bubble.m_fAttraction = 0.2f, pz->bubble.m_fAttraction = 0.6f;
    pa->bubble.m_iAction = 1, pz->bubble.m_iAction = 9;
    // The middle of 100 and 201 is 150.5. The blend drops the fraction when it stores the byte, so
    // 150 is expected and not 151.
    pa->m_uParam32Colour[0] = 100, pz->m_uParam32Colour[0] = 201;
    m->BlendValues(a, z, 0.5f);
    const auto* pm = fLockedFrontEndBubbleSettings(m);
    EXPECT_FLOAT_EQ(pm->bubble.m_fAttraction, 0.4f);
    // The sources hold 1 and 9, whose middle is 5; the action keeps the target's default 0
    // instead.
    EXPECT_EQ(pm->bubble.m_iAction, 0) << "not blended";
    EXPECT_EQ(pm->m_uParam32Colour[0], 150) << "truncated";
    for (CFEntityClass* c : {a, z, m}) fDestroyEntityClass(c);
  }
}

// A bubble whose three names are longer than their fields: each keeps its first 31 characters and its zero, and
// the values after them still land in their own fields.
TEST_F(FrontEndClassTest, LongNamesAreCutToThirtyOneCharacters) {
  // 46 characters. The cut after 31 falls right behind "thirty", which leaves
  // "a_level_name_well_beyond_thirty".
  const std::string level = "a_level_name_well_beyond_thirty_one_characters";
  // 43 characters, of which "videorev/a_very_long_attract_mo" remains: the cut goes by length
  // alone, so the extension is lost too.
  const std::string video = "videorev/a_very_long_attract_movie_name.thp";
  const std::string loading = "Some Very Long Loading Transition World";
  const TFEntityClassDescriptor& d = fPropFrontEndMenuBubbleDescriptor;
  tools::WorldScriptWriter w;
  // The count of 28 must match the tokens written below. They are written singly because names of
  // this length do not fit the struct's fields.
  w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 28);
  for (int i = 0; i < 4; ++i) w.hex8(0).integer(4);         // 1-8: textures and their deploy locations
  w.hex8(0xDC0E0F20u).integer(4);                           // 9-10
  w.hex8(0).hex8(0);                                        // 11-12: label and selected overlay
  w.integer(FEBUBBLE_STARTLEVEL).integer(3);                // 13-14
  // Long names on both sides of a plain integer: if the rest of one were left unread, that integer
  // and the third name would be read from the wrong place.
  w.token(level).token(video).integer(0).token(loading);   // 15-18
  w.integer(1).integer(0).hex8(0).integer(40);              // 19-22
  // The first is the drift radius, 6.0 where the default is 5.0. Reading it back correctly shows
  // that the values after all three names are still in step.
  w.real(6.0f).real(5.0f).real(0.25f).real(0.5f).real(0.4f).real(0.06f);  // 23-28
  w.integer(4242);
  for (const std::vector<uint8_t>& bytes : {w.text(), w.binary()}) {
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    // Checked before the fields, as it tells whether the record was consumed exactly, cut names
    // included.
    EXPECT_EQ(s.parser.fGetNextInt(), 4242);
    const TECPropFrontEndMenuBubbleParameters* out = fFrontEndBubbleSettings(c);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out->m_szLevelWorld), level.substr(0, 31));
    EXPECT_EQ(std::string(out->m_szVideoName), video.substr(0, 31));
    EXPECT_EQ(std::string(out->m_szLoadingWorld), loading.substr(0, 31));
    EXPECT_EQ(out->m_bTransitionFlag, 1);
    EXPECT_EQ(out->m_iUnlockIndex, 40);
    EXPECT_EQ(out->m_fDriftRadius, 6.0f);
    frReleaseEntityClass(c);
  }
}
