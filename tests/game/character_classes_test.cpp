// The characters' classes and the managers' three small ones beyond what the
// every-class table reads: the main character's defaults, parents, names,
// shared resources and blend; the roof-top manager's blend; the footstep rule
// over a table of rows; the bump-map header's clients.
#include <gtest/gtest.h>

#include <cstring>

#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "tests/game/game_class_table_fixture.h"
#include "world/CFEntityClass.h"

namespace {
using CharacterClassTest = GameClassTableTest;

template <class T>
T* params(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

// The main character's six resources, in file order.
TFResourceValue* resources(TECMainCharacterParameters* m, int i) {
  // Builds the table of addresses on every call, so the pointer handed back reaches into the
  // caller's own block and writes through it change that class. The index must be 0 to 5; nothing
  // checks it.
  TFResourceValue* all[6] = {&m->stretchArmTexture, &m->boostFlameAltTexture, &m->spareResource[0],
                             &m->spareResource[1], &m->spareResource[2], &m->spareResource[3]};
  return all[i];
}
}  // namespace

TEST_F(CharacterClassTest, AMainCharacterMadeByItsFactoryHoldsItsDefaultsAndNullElsewhere) {
  // The factory makes an instance that belongs to the test, which is why it is destroyed at the
  // end, unlike the shared entries of fGlobalEntityClasses used further down.
  CFEntityClass* c = EntityClassFactory_MainCharacter();
  ASSERT_NE(c, nullptr);
  TECMainCharacterParameters* m = fMainCharacterSettings(c);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->hitEffectEnabled, 1);
  EXPECT_EQ(m->flightShootingEnabled, 1);
  EXPECT_EQ(m->hitRemarkChance, 75);
  EXPECT_EQ(m->enemyHitRemarkChance, 50);
  // An unnamed resource is not all zero: its location is already 4. The row loop below therefore
  // tests only the name of a resource value.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(resources(m, i)->location, 4) << i;
    EXPECT_EQ(resources(m, i)->nameCrc, 0u);
    EXPECT_EQ(resources(m, i)->client, nullptr);
  }
  // Every other value of the main character's own is 0 or null, once the six set above are cleared.
  TECMainCharacterParameters cleared = *m;
  // These four defaults are not zero, so they are zeroed in the copy and the row loop can demand
  // zero of every row without exceptions. A new value with a non-zero default has to be cleared
  // here too, or the loop fails on it.
  cleared.hitEffectEnabled = cleared.flightShootingEnabled = cleared.hitRemarkChance = cleared.enemyHitRemarkChance = 0;
  const uint8_t* block = reinterpret_cast<const uint8_t*>(&cleared);
  // Walks the descriptor's own rows, reading each value at its offset, so a row added to the table
  // is covered without a change here.
  for (int i = 0; i < fMainCharacterValues.count; ++i) {
    const TFValueDescriptor& v = fMainCharacterValues.rows[i];
    SCOPED_TRACE(i);
    if (v.kind == FVALUE_NODE) {
      TFNodeValue n;
      std::memcpy(&n, block + v.offset, sizeof n);
      EXPECT_EQ(n.crc, 0u);
      EXPECT_EQ(n.node, nullptr);
    } else if (v.kind == FVALUE_RESOURCE) {
      TFResourceValue r;
      std::memcpy(&r, block + v.offset, sizeof r);
      EXPECT_EQ(r.nameCrc, 0u);
    } else {
      // A value may be narrower than the word. Starting from zero keeps the bytes that are not
      // copied at zero: with a width of 1, one byte is read and the other three cannot disturb the
      // comparison. A width above 4 would overrun the word.
      uint32_t word = 0;
      std::memcpy(&word, block + v.offset, v.width);
      EXPECT_EQ(word, 0u);
    }
  }
  // The character's own defaults below it.
  const TECCharacterParameters& ch = m->character;
  for (uint8_t k : ch.footprintKind) EXPECT_EQ(k, 1);
  EXPECT_EQ(ch.wobbleAmplitude, 15.0f);
  EXPECT_EQ(ch.wobbleAmplitudeOther, 30.0f);
  EXPECT_EQ(ch.wobbleModeOther, 2);
  EXPECT_EQ(ch.wobbleFrequencyOther, 12.0f);
  EXPECT_EQ(ch.projectileType, 4);
  fDestroyEntityClass(c);
}

TEST_F(CharacterClassTest, ParentsNamesAndNodeClasses) {
  CFEntityClass* character = fGlobalEntityClasses[FENTCLASS_CHARACTER];
  CFEntityClass* player = fGlobalEntityClasses[FENTCLASS_MAINCHARACTER];
  ASSERT_NE(character, nullptr);
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->HasParentClass(FENTCLASS_CHARACTER));
  // A class does not count as its own parent, so a test for "this class or one below it" cannot
  // rest on HasParentClass alone.
  EXPECT_FALSE(character->HasParentClass(FENTCLASS_CHARACTER));
  for (CFEntityClass* c : {character, player}) {
    EXPECT_FALSE(c->HasParentClass(FENTCLASS_MAINCHARACTER));
    EXPECT_TRUE(c->HasParentClass(FENTCLASS_GAMEOBJECT));
    EXPECT_TRUE(c->HasParentClass(FENTCLASS_PROPBASE));
    EXPECT_NE(fCharacterSettings(c), nullptr);
  }
  // The accessors answer null for a class of the wrong kind. The character's accepts the main
  // character as well, as the loop above shows, but the main character's does not accept a plain
  // character.
  EXPECT_EQ(fMainCharacterSettings(character), nullptr);
  EXPECT_EQ(fCharacterSettings(fGlobalEntityClasses[FENTCLASS_GAMEOBJECT]), nullptr);
  EXPECT_EQ(fCharacterDescriptor.nameCrc, 0x0278EF99u);
  EXPECT_EQ(fMainCharacterDescriptor.nameCrc, 0x3AD881ABu);
  EXPECT_EQ(fCharacterDescriptor.nodeClassCrc, 0x6530B0DEu);
  EXPECT_EQ(fMainCharacterDescriptor.nodeClassCrc, 0x1FFDC053u);
  for (EFEntityClassId id : {FENTCLASS_ROOFTOPMANAGER, FENTCLASS_FOOTSTEPSOUNDHEADER, FENTCLASS_BUMPMAPHEADER}) {
    CFEntityClass* c = fGlobalEntityClasses[id];
    ASSERT_NE(c, nullptr) << id;
    EXPECT_FALSE(c->HasParentClass(FENTCLASS_PROPBASE));
    EXPECT_EQ(static_cast<CECDescribedEntityClass*>(c)->descriptor->nodeClassName, nullptr);
  }
  EXPECT_EQ(fRoofTopManagerSettings(fGlobalEntityClasses[FENTCLASS_ROOFTOPMANAGER])->hurtRecoveryTime, 3.0f);
}

// Only the character's footprint kinds and wobble floats blend (not the modes), only 96, 167, 180 and 183 of
// the main character's own, only the recovery time of the roof-top manager's.
TEST_F(CharacterClassTest, BlendsTouchOnlyTheirNumbers) {
  CFEntityClass* a = EntityClassFactory_MainCharacter();
  CFEntityClass* b = EntityClassFactory_MainCharacter();
  // The output starts with the same defaults as the first input, so a value the blend leaves alone
  // reads as its default here, whatever the second input holds.
  CFEntityClass* out = EntityClassFactory_MainCharacter();
  TECMainCharacterParameters* pa = fMainCharacterSettings(a);
  TECMainCharacterParameters* pb = fMainCharacterSettings(b);
  pa->character.footprintKind[3] = 0;
  pb->character.footprintKind[3] = 10;
  pb->character.wobbleAmplitude = 25.0f;
  pb->character.wobbleMode = 6;
  pb->character.expressionKind = 4;
  pb->character.object.shadowScale = 3.0f;
  pb->splineTravelPercent = 50.0f;
  pb->drivingContactValue = 2.0f;
  pb->hitRemarkChance = 25;
  pb->enemyHitRemarkChance = 100;
  pb->characterKind = 8;
  pb->hitEffectEnabled = 0;
  pb->drivingHandlingSet = 1;
  out->BlendValues(a, b, 0.5f);
  const TECMainCharacterParameters* o = fMainCharacterSettings(out);
  // Halfway between 0 and 10. The percentages work the same way from their defaults: 75 and 25
  // give 50, and 50 and 100 give 75.
  EXPECT_EQ(o->character.footprintKind[3], 5);
  EXPECT_EQ(o->character.wobbleAmplitude, 20.0f);
  // Still the default. A blended mode would have been 4, halfway between 2 and 6.
  EXPECT_EQ(o->character.wobbleMode, 2);
  EXPECT_EQ(o->character.expressionKind, 0);
  // This value belongs to the game object part beneath the character, so the blend must also run
  // through the inherited layers.
  EXPECT_EQ(o->character.object.shadowScale, 2.0f);
  EXPECT_EQ(o->splineTravelPercent, 25.0f);
  EXPECT_EQ(o->drivingContactValue, 1.0f);
  EXPECT_EQ(o->hitRemarkChance, 50);
  EXPECT_EQ(o->enemyHitRemarkChance, 75);
  EXPECT_EQ(o->characterKind, 0);
  EXPECT_EQ(o->hitEffectEnabled, 1);
  EXPECT_EQ(o->drivingHandlingSet, 0);
  for (CFEntityClass* c : {a, b, out}) fDestroyEntityClass(c);

  CFEntityClass* ra = EntityClassFactory_RoofTopManager();
  CFEntityClass* rb = EntityClassFactory_RoofTopManager();
  fRoofTopManagerSettings(rb)->hurtRecoveryTime = 5.0f;
  fRoofTopManagerSettings(rb)->projectileNode.crc = 0x1234u;
  // The output is also the first input here, so the blend has to work in place: 3.0 and 5.0 give
  // 4.0, while the node's CRC keeps the output's 0.
  ra->BlendValues(ra, rb, 0.5f);
  EXPECT_EQ(fRoofTopManagerSettings(ra)->hurtRecoveryTime, 4.0f);
  EXPECT_EQ(fRoofTopManagerSettings(ra)->projectileNode.crc, 0u);
  fDestroyEntityClass(ra);
  fDestroyEntityClass(rb);
}

// Footstep rows by footfall kind, entries by surface: a short table, a surface past the row, a kind outside
// 0-2 and a row of another class play nothing.
TEST_F(CharacterClassTest, TheFootstepRuleReadsRowByKindAndEntryBySurface) {
  CFWorldNodeDataTable table;
  table.rowCount = 3;
  // The third row is deliberately of another class: kind 2 lies within the row count, so only a
  // check of the row's class can turn it away.
  CFEntityClass* rows[3] = {EntityClassFactory_FootStepSoundHeader(), EntityClassFactory_FootStepSoundHeader(),
                            EntityClassFactory_RoofTopManager()};
  table.rows = rows;
  for (int r = 0; r < 2; ++r)
    for (int n = 0; n < FOOTSTEP_SURFACES; ++n) {
      // The tag is the same in every entry and differs from every sound, so a lookup that returned
      // the wrong field would show up.
      fFootStepSoundHeaderSettings(rows[r])->entries[n].surfaceTag = 0xAAu;
      // Each sound encodes its place: row 1, surface 3 gives 0x100 * 2 + 3 = 0x203. None is 0, so
      // a 0 from the lookup can only mean that nothing plays.
      fFootStepSoundHeaderSettings(rows[r])->entries[n].surfaceSound = uint32_t(0x100 * (r + 1) + n);
    }
  struct Case {
    int kind;
    unsigned surface;
    uint32_t sound;
  };
  // Surface 14 is the last that answers and 15 the first that does not. Kinds 3 and -1 try both
  // sides of the valid range.
  const Case cases[] = {{0, 0, 0x100}, {0, 14, 0x10E}, {1, 3, 0x203}, {0, 15, 0}, {1, 200, 0},
                        {2, 0, 0} /* not a footstep row */, {3, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(fFootStepSound(&table, c.kind, c.surface), c.sound) << c.kind << " " << c.surface;
  // Only the count shrinks; the second row is still in the array with its sound 0x203. The lookup
  // must go by the count, not by what the pointer reaches.
  table.rowCount = 1;
  EXPECT_EQ(fFootStepSound(&table, 1, 3), 0u) << "fewer rows than the kind asks for";
  EXPECT_EQ(fFootStepSound(nullptr, 0, 0), 0u);
  CFWorldNode plain(FNODETYPE_NODE, 0);
  EXPECT_EQ(fFootStepSound(&plain, 0, 0), 0u) << "not a table";
  // The table only points at the local array. It is emptied before the classes are destroyed, so
  // it holds no pointer to a destroyed row when it goes out of scope itself.
  table.rows = nullptr;
  table.rowCount = 0;
  for (CFEntityClass* c : rows) fDestroyEntityClass(c);
}

using CharacterResourceTest = GameResourceClassTest;

// The six resources of kind 0 each get a client when named, shared with an equal one already registered,
// and are released once each; CRC 0 registers none and unregisters cleanly.
TEST_F(CharacterResourceTest, SixPlainResourcesRegisteredAndReleasedOnceEach) {
  CFEntityClass* none = EntityClassFactory_MainCharacter();
  none->RegisterResourceClients(world, 0, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(resources(fMainCharacterSettings(none), i)->client, nullptr);
  none->UnregisterResourceClients();
  fDestroyEntityClass(none);

  CFEntityClass* a = EntityClassFactory_MainCharacter();
  CFEntityClass* b = EntityClassFactory_MainCharacter();
  for (int i = 0; i < 6; ++i) {
    // The names differ within one class and match across the two, 0x5000 to 0x5005, so both
    // sharing and separateness can be seen.
    resources(fMainCharacterSettings(a), i)->nameCrc = 0x5000u + unsigned(i);
    resources(fMainCharacterSettings(b), i)->nameCrc = 0x5000u + unsigned(i);
  }
  a->RegisterResourceClients(world, 0, 0);
  b->RegisterResourceClients(world, 0, 0);
  CFResourceClient* clients[6];
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Kept aside because unregistering nulls the class's own pointer. The saved ones may be read
    // only while the second class still holds its references.
    clients[i] = resources(fMainCharacterSettings(a), i)->client;
    ASSERT_NE(clients[i], nullptr);
    EXPECT_EQ(clients[i]->type, FRESCLIENT_TEXTURE);
    EXPECT_EQ(resources(fMainCharacterSettings(b), i)->client, clients[i]) << "shared";
    // One reference from each of the two classes.
    EXPECT_EQ(clients[i]->refCount, 2);
    for (int j = 0; j < i; ++j) EXPECT_NE(clients[j], clients[i]);
  }
  a->UnregisterResourceClients();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(resources(fMainCharacterSettings(a), i)->client, nullptr);
    EXPECT_EQ(clients[i]->refCount, 1) << i;
  }
  a->UnregisterResourceClients();  // a second time releases nothing more
  for (int i = 0; i < 6; ++i) EXPECT_EQ(clients[i]->refCount, 1) << i;
  b->UnregisterResourceClients();
  // The last references are gone, so the saved pointers must not be read any more; the handler is
  // asked by name instead.
  EXPECT_EQ(feResourceHandler->FindResourceClientEx(0x5000u, FRESCLIENT_TEXTURE, world, 0, 0, FDEPLOY_ANY, 1, 0),
            nullptr);
  fDestroyEntityClass(a);
  fDestroyEntityClass(b);
}

TEST_F(CharacterResourceTest, ABumpMapHeaderRegistersOnlyTheTexturesItNames) {
  CFEntityClass* c = EntityClassFactory_RevolutionShaderTextureBumpMapHeader();
  TECBumpMapHeaderParameters* p = fBumpMapHeaderSettings(c);
  EXPECT_EQ(p->bumpTextureA.location, 4);
  EXPECT_EQ(p->bumpTextureB.location, 4);
  // With both names still 0 this registers nothing, so the second registration below needs no
  // unregistering before it.
  c->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(p->bumpTextureA.client, nullptr);
  EXPECT_EQ(p->bumpTextureB.client, nullptr);
  p->bumpTextureB.nameCrc = 0x7777u;
  c->RegisterResourceClients(world, 0, 0);
  // Each texture is judged by its own name: naming the second does not give the first a client.
  EXPECT_EQ(p->bumpTextureA.client, nullptr);
  ASSERT_NE(p->bumpTextureB.client, nullptr);
  EXPECT_EQ(p->bumpTextureB.client->type, FRESCLIENT_TEXTURE);
  c->UnregisterResourceClients();
  EXPECT_EQ(p->bumpTextureB.client, nullptr);
  fDestroyEntityClass(c);
}
