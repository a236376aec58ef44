// The credits overlay, character-selection controller and shop viewer
// classes: their defaults, and the credits overlay's string table, which each
// instance holds a client of its own for.
#include <gtest/gtest.h>

#include "game/entityclasses/frontend/CECShopCreditsClasses.h"
#include "tests/game/game_class_table_fixture.h"

namespace {
using ShopCreditsClassesTest = GameResourceClassTest;

TECGameCreditsOverlayParameters* credits(CFEntityClass* c) {
  return static_cast<TECGameCreditsOverlayParameters*>(fShopCreditsClassSettings(c, FENTCLASS_GAMECREDITSOVERLAY));
}

// The credits table defaults to "gamecreditsstringtable" in any loaded package; the controller's nine nodes and
// the credits' three default to none; the viewer has no values; no class has a parent.
TEST_F(ShopCreditsClassesTest, Defaults) {
  CFEntityClass* c = EntityClassFactory_GameCreditsOverlay();
  const TECGameCreditsOverlayParameters* p = credits(c);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->stringTable.nameCrc, GAMECREDITS_DEFAULT_TABLE);
  EXPECT_EQ(p->stringTable.location, FDEPLOY_ANY);
  EXPECT_EQ(p->textTemplate.crc | p->pictureTemplate.crc | p->controller.crc, 0u);
  EXPECT_EQ(fShopCreditsClassSettings(c, FENTCLASS_CHARACTERSELECTIONCONTROLLER), nullptr);
  fDestroyEntityClass(c);
  for (EFEntityClassId id : {FENTCLASS_GAMECREDITSOVERLAY, FENTCLASS_CHARACTERSELECTIONCONTROLLER,
                             FENTCLASS_REFPOINTSHOPCONCEPTVIEWER}) {
    SCOPED_TRACE(id);
    ASSERT_NE(fGlobalEntityClasses[id], nullptr);
    for (EFEntityClassId other : {EFEntityClassId(0), EFEntityClassId(60), EFEntityClassId(294)})
      EXPECT_FALSE(fGlobalEntityClasses[id]->HasParentClass(other));
  }
  EXPECT_EQ(fRefPointShopConceptViewerDescriptor.blockSize, 0u);
}

// Value 3 at 0 registers no table. Two overlays naming one table hold a client each: the second does not take a
// reference to the first one's. Unregistering releases each and clears the pointer.
TEST_F(ShopCreditsClassesTest, EachCreditsOverlayHoldsAStringTableClientOfItsOwn) {
  CFEntityClass* none = EntityClassFactory_GameCreditsOverlay();
  credits(none)->stringTable.nameCrc = 0;
  none->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(credits(none)->stringTable.client, nullptr);
  none->UnregisterResourceClients();
  fDestroyEntityClass(none);

  CFEntityClass* a = EntityClassFactory_GameCreditsOverlay();
  CFEntityClass* b = EntityClassFactory_GameCreditsOverlay();
  a->RegisterResourceClients(world, 0, 0);
  b->RegisterResourceClients(world, 0, 0);
  CFResourceClient* first = credits(a)->stringTable.client;
  CFResourceClient* second = credits(b)->stringTable.client;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->type, FRESCLIENT_STRINGTABLE);
  EXPECT_EQ(first->refCount, 1);
  a->UnregisterResourceClients();
  b->UnregisterResourceClients();
  EXPECT_EQ(credits(a)->stringTable.client, nullptr);
  EXPECT_EQ(credits(b)->stringTable.client, nullptr);
  fDestroyEntityClass(a);
  fDestroyEntityClass(b);
}
}  // namespace
