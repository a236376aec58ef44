// The turret's class on the destructable object: its record's length, its
// ancestors and node class, its defaults, and the values a blend mixes.
#include <gtest/gtest.h>

#include <vector>

#include "game/entityclasses/props/CECTurretClasses.h"
#include "kernel/crc.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

TEST_F(GameWorldTest, TheTurretClassFollowsTheDestructableValues) {
  // The layout below only points into this vector, so the rows need a name and must outlive the
  // call.
  const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(fTurretDescriptor);
  // The destructable object's values take 127 tokens of the record, and the turret adds 13 of its
  // own, 140 in all.
  EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), fTurretDescriptor.blockSize}),
            127 + 13);
  EXPECT_EQ(fTurretDescriptor.nodeClassCrc, bkStringCRC("CPropTurret", 0));
  CFEntityClass* shared = fGlobalEntityClasses[FENTCLASS_TURRET];
  ASSERT_NE(shared, nullptr);
  for (EFEntityClassId a : {FENTCLASS_PROPDESTRUCTABLEOBJECT, FENTCLASS_REACTIVEOBJECT, EFEntityClassId(334),
                            EFEntityClassId(64)})
    EXPECT_TRUE(shared->HasParentClass(a)) << a;
  const TECTurretParameters* t = fTurretSettings(shared);
  ASSERT_NE(t, nullptr);
  // The destructable settings are embedded in the turret's block, so asking a turret for them must
  // give that very member and not a copy.
  EXPECT_EQ(fPropDestructableObjectSettings(shared), &t->destructable);
  // The other direction fails with null: a plain destructable object has no turret values.
  EXPECT_EQ(fTurretSettings(fGlobalEntityClasses[FENTCLASS_PROPDESTRUCTABLEOBJECT]), nullptr);
  EXPECT_EQ(t->turnRate, 0.025f);
  EXPECT_EQ(t->fireRange, 5000.0f);
  EXPECT_EQ(t->repeatDelayMin, 2.0f);
  EXPECT_EQ(t->repeatDelayMax, 5.0f);
  EXPECT_EQ(t->burstMin, 2);
  EXPECT_EQ(t->burstMax, 4);
  EXPECT_EQ(t->closeDelay, 3.0f);
  EXPECT_EQ(t->autoRepeat, 0);
  EXPECT_EQ(t->destructable.pickupOffset[1], 60.0f);  // the destructable's own default comes first
}

TEST_F(GameWorldTest, TurretBlendsMixTheRatesRangesDelaysAndShotsAndKeepTheSwitches) {
  CFEntityClass* a = fCreateEntityClass(&fTurretDescriptor);
  CFEntityClass* b = fCreateEntityClass(&fTurretDescriptor);
  CFEntityClass* out = fCreateEntityClass(&fTurretDescriptor);
  TECTurretParameters* pa = fTurretSettings(a);
  TECTurretParameters* pb = fTurretSettings(b);
  // Halfway between the two sources: 0.1 and 0.3 give 0.2, the whole numbers 2 and 6 give 4, and
  // 1.0 and 3.0 give 2.0.
  pa->turnRate = 0.1f, pb->turnRate = 0.3f;
  pa->burstMax = 2, pb->burstMax = 6;
  pa->closeDelay = 1.0f, pb->closeDelay = 3.0f;
  // Both sources hold the same value, so any mixing or copying would give 1 here and 5 for the
  // projectile. The zeros found below can only be the values `out` was created with.
  pa->autoRepeat = 1, pb->autoRepeat = 1;
  pa->faceTargetOnWake = 1, pb->faceTargetOnWake = 1;
  pa->projectileType = 5, pb->projectileType = 5;
  out->BlendValues(a, b, 0.5f);
  const TECTurretParameters* p = fTurretSettings(out);
  EXPECT_FLOAT_EQ(p->turnRate, 0.2f);
  EXPECT_EQ(p->burstMax, 4);
  EXPECT_FLOAT_EQ(p->closeDelay, 2.0f);
  // Kept as the blend's own.
  EXPECT_EQ(p->autoRepeat, 0);
  EXPECT_EQ(p->faceTargetOnWake, 0);
  EXPECT_EQ(p->projectileType, 0);
  // pa, pb and p point into these classes and are not to be used after this.
  for (CFEntityClass* c : {a, b, out}) fDestroyEntityClass(c);
}
