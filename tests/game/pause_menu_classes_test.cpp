// The pause world's classes and the controller help class: their counts,
// signatures and defaults, the help record read back field by field (the
// caption's fourth component 1.0 without the file holding it), the node
// references' fix-up and what a blend mixes.
#include <gtest/gtest.h>

#include <vector>

#include "game/entityclasses/pausemenu/CECControllerHelpOverlayRef.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFEntityClass.h"
#include "world/values.h"

namespace {
// Views a class's parameter block as T with no check at all, so T must be the struct that the
// class's descriptor lays out. A wrong T would still compile and simply read other fields' bytes.
template <class T>
T* params(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

using PauseMenuClassTest = GameClassTableTest;
}  // namespace

TEST_F(PauseMenuClassTest, CountsSignaturesNodeClassesAndNoParents) {
  // A null nodeClass means that the descriptor must carry a node class CRC of 0; values is the
  // number of tokens a written record holds, not the number of struct fields.
  struct Case {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    int values;
    uint32_t signature;
  } cases[] = {
      {198, "Pause Menu Texture Box", "COverlayPauseMenuTextureBox", 11, 0xEA40B0AFu},
      {253, "Pause Menu Screen Sector", nullptr, 2, 0xBC1921D3u},
      {254, "Character Entry Overlay Set", "COverlayCharacterEntry", 8, 0x00C38277u},
      {356, "Pause Menu Group", "CPauseOverlayMenu", 8, 0x10D8F6E2u},
      {368, "321Go Overlay", nullptr, 9, 0x53A6026Du},
      {99, "Controller Help Overlay Ref", nullptr, 84, 0x319AF5CBu},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is indexed by class id. The assert stops the test before a missing entry is
    // dereferenced, and the id check below shows that the entry sits in its own slot.
    const TFEntityClassDescriptor* d = table.factories[c.id];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    EXPECT_EQ(d->parent, nullptr);
    EXPECT_EQ(d->nodeClassCrc, c.nodeClass ? bkStringCRC(c.nodeClass, 0) : 0u);
    EXPECT_EQ(tools::worldVerbTokenCount(d->values), c.values);
    // The inner loop also meets c itself, so this checks both that the six classes are unrelated
    // and that a class does not count as its own parent.
    for (const Case& other : cases) EXPECT_FALSE(fGlobalEntityClasses[c.id]->HasParentClass(other.id));
  }
}

TEST_F(PauseMenuClassTest, Defaults) {
  // The defaults are read from the shared global instances, so the pointers stay const: a write
  // here would change what later reads of the same class see.
  const auto* box = params<TECPauseMenuTextureBoxParameters>(fGlobalEntityClasses[198]);
  EXPECT_EQ(box->textureDeploy, 4);
  EXPECT_EQ(box->scrollSpeed, 0.15f);
  const uint8_t bands[8] = {40, 109, 126, 63, 41, 125, 61, 63};
  // The eight expected bytes run across both bands: i = 5 is compared with band1[1], which must be
  // 125.
  for (int i = 0; i < 8; ++i) EXPECT_EQ((i < 4 ? box->band0[i] : box->band1[i - 4]), bands[i]) << i;
  const auto* entry = params<TECCharacterEntryOverlaySetParameters>(fGlobalEntityClasses[254]);
  EXPECT_EQ(entry->layout, 1);
  EXPECT_EQ(entry->firstCharacter, 'A');
  EXPECT_EQ(entry->lastCharacter, 'Z');
  EXPECT_EQ(entry->spacingX, 5.0f);
  EXPECT_EQ(entry->spacingY, 5.0f);
  const auto* group = params<TECPauseMenuGroupParameters>(fGlobalEntityClasses[356]);
  EXPECT_EQ(group->unusedA, 1.0f);
  EXPECT_EQ(group->selectedDeploy, 4);
  EXPECT_EQ(group->unselectedDeploy, 4);
  EXPECT_EQ(group->glyphIntensity, 40.0f);
  const TECControllerHelpOverlayRefParameters* help = fControllerHelpSettings(fGlobalEntityClasses[99]);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->enabled, 0);
  // Every page and every caption is visited, so a default that reached only the first element of
  // either array would fail here.
  for (const TECControllerHelpPage& page : help->pages) {
    EXPECT_EQ(page.pictureDeploy, 4);
    for (const TECControllerHelpCaption& caption : page.captions) EXPECT_EQ(caption.position[3], 1.0f);
  }
  // The typed accessor answers null for a class of another kind instead of casting its block.
  EXPECT_EQ(fControllerHelpSettings(fGlobalEntityClasses[356]), nullptr);
  // Comparing pointers shows that the lookup returns the instance's own block, not a copy; asked
  // with an id that is not the instance's, it returns null.
  EXPECT_EQ(fPauseMenuClassSettings(fGlobalEntityClasses[356], FENTCLASS_PAUSEMENUGROUP), group);
  EXPECT_EQ(fPauseMenuClassSettings(fGlobalEntityClasses[356], FENTCLASS_321GOOVERLAY), nullptr);
}

// A help record with pages 1 and 3 present, the third caption of page 3 placed, and the corner 7: each value
// lands in its own field, and the last value is followed by the next token.
TEST_F(PauseMenuClassTest, TheHelpRecordReadsBackFieldByField) {
  std::vector<uint8_t> block(sizeof(TECControllerHelpOverlayRefParameters));
  // The defaults go in before the test's values, because the whole block is written out later:
  // fields not set below, such as position[3], must already hold their defaults.
  fInitValues(block.data(), fControllerHelpOverlayRefDescriptor.values);
  auto* in = reinterpret_cast<TECControllerHelpOverlayRefParameters*>(block.data());
  in->enabled = 1;
  // Pages 0 and 2 are set and page 1 is left out, so a reader that packed the present pages
  // together would put the third page's values in the wrong place.
  in->pages[0].present = 1;
  in->pages[2].present = 1;
  in->pages[2].pictureDeploy = 2;
  TECControllerHelpCaption& caption = in->pages[2].captions[2];
  caption.present = 1;
  caption.stringId = 0xC0FFEE01u;
  caption.position[0] = -120.0f, caption.position[1] = 64.5f, caption.position[2] = 3.0f;
  in->backCorner = 7;
  tools::WorldScriptWriter w;
  tools::writeEntityClassRecordOf(w, fControllerHelpOverlayRefDescriptor, 1, block.data());
  // A marker right behind the record: a reader that took one value too many or too few would not
  // find 4242 as its next integer.
  w.integer(4242);
  // The same record is read once from its text form and once from its binary form, each with a
  // fresh parser.
  for (const std::vector<uint8_t>& bytes : {w.text(), w.binary()}) {
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s.parser.fGetNextInt(), 4242);
    const TECControllerHelpOverlayRefParameters* out = fControllerHelpSettings(c);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->enabled, 1);
    EXPECT_EQ(out->shownByLevel, 0);
    // The sum alone does not say which pages are present; together with the zero for pages[1]
    // below, flags of 0 or 1 can only be 1 + 0 + 1.
    EXPECT_EQ(out->pages[0].present + out->pages[1].present + out->pages[2].present, 2);
    EXPECT_EQ(out->pages[1].present, 0);
    EXPECT_EQ(out->pages[2].pictureDeploy, 2);
    const TECControllerHelpCaption& got = out->pages[2].captions[2];
    EXPECT_EQ(got.present, 1);
    EXPECT_EQ(got.stringId, 0xC0FFEE01u);
    EXPECT_EQ(got.position[0], -120.0f);
    EXPECT_EQ(got.position[1], 64.5f);
    EXPECT_EQ(got.position[2], 3.0f);
    EXPECT_EQ(got.position[3], 1.0f);
    // The neighbouring caption must stay empty, which a read shifted by one caption would break.
    EXPECT_EQ(out->pages[2].captions[3].present, 0);
    EXPECT_EQ(out->backCorner, 7) << "kept as read; the page maps it";
    // Each round gets an instance of its own from the parser and gives it back before the next
    // encoding is read.
    frReleaseEntityClass(c);
  }
}

// The list binding resolves its two references at the first pass only; a blend of the menu list mixes its two
// kept floats and the glyph intensity, never the textures' deploy locations.
TEST_F(PauseMenuClassTest, ReferencesAtTheFirstPassAndBlendsMixOnlyTheirValues) {
  CFEntityClass* binding = fCreateEntityClass(&fPauseMenuScreenSectorDescriptor);
  auto* b = params<TECPauseMenuScreenSectorParameters>(binding);
  // Just a non-null value to recognise later. It is the address of the parameter block and not a
  // node, so nothing may follow it.
  CFWorldNode* somewhere = reinterpret_cast<CFWorldNode*>(b);
  b->list.node = b->highlight.node = somewhere;
  // Pass 1 has to be tried before pass 0: once pass 0 has cleared the pointers, a pass 1 that
  // wrongly touched them could no longer be noticed.
  binding->PostLoadFixup(nullptr, 1);
  EXPECT_EQ(b->list.node, somewhere);
  binding->PostLoadFixup(nullptr, 0);
  EXPECT_EQ(b->list.node, nullptr);
  EXPECT_EQ(b->highlight.node, nullptr);
  fDestroyEntityClass(binding);

  CFEntityClass* a = fCreateEntityClass(&fPauseMenuGroupDescriptor);
  CFEntityClass* z = fCreateEntityClass(&fPauseMenuGroupDescriptor);
  CFEntityClass* m = fCreateEntityClass(&fPauseMenuGroupDescriptor);
  auto* pa = params<TECPauseMenuGroupParameters>(a);
  auto* pz = params<TECPauseMenuGroupParameters>(z);
  pa->glyphIntensity = 20.0f, pz->glyphIntensity = 60.0f;
  // Only a's value is set; z keeps the default 1.0, so halfway between them is 0.5, which differs
  // from m's own default.
  pa->unusedA = 0.0f;
  // Halfway between 1 and 3 would be 2, and between 2 and 8 would be 5. The target m must instead
  // keep its own defaults, 4 and 0, which shows that these fields are skipped.
  pa->selectedDeploy = 1, pz->selectedDeploy = 3;
  pa->unusedByte = 2, pz->unusedByte = 8;
  m->BlendValues(a, z, 0.5f);
  const auto* pm = params<TECPauseMenuGroupParameters>(m);
  EXPECT_EQ(pm->glyphIntensity, 40.0f);
  EXPECT_EQ(pm->unusedA, 0.5f);
  EXPECT_EQ(pm->selectedDeploy, 4) << "not blended";
  EXPECT_EQ(pm->unusedByte, 0) << "not blended";
  // These instances were created by the test and are not in the global table, so the test destroys
  // them itself.
  for (CFEntityClass* c : {a, z, m}) fDestroyEntityClass(c);
}
