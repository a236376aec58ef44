// Pooled projectiles: pools built from the level's templates (sizes, the cap
// of 120, a second template of a type, an eleventh type, effects cloned per
// clone), handing out and recycling, creation blocked; flight (lifetime,
// homing that stops near its target, the wobble's decay); collision groups
// by who fires; the collision callback's hit kinds, the owner ignored and the
// destroy request honoured by the next update with the impact effect; the
// reflection back at the owner; and a long run that takes nothing from the heap.
#include <array>
#include <cmath>
#include <cstdio>

#include "framework/CFActorResource.h"
#include "framework/CFCameraContext.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameProgress.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/props/CPropCannon.h"
#include "game/script/actions/fActionVerbs.h"

#include "game/entityclasses/props/CECPropBase.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeEffect.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/simulation_contact.h"
#include "tests/props/projectile_fixture.h"
#include "tests/support/log_capture.h"

namespace projectiles {
namespace {

// kind is a pool's index in the order its template registered, not the projectile type: with types
// 4 and 8 loaded in that order, type 8 is kind 1.
int freeCount(CProjectileManager* m, int kind) { return m->m_axFree[kind].count; }
int activeCount(CProjectileManager* m, int kind) { return m->m_axActive[kind].count; }

// Reads three components, so four-float positions and velocities can be passed and their fourth is
// left out.
float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

/// A prop that records the hits it is sent.
struct HitRecorder : CPropBase {
  // kinds grows by one per hit and so doubles as the hit count, while from and last keep just the
  // latest hit.
  int Hit(EQMVHitType kind, CPropBase* source, float*, float*, float amount) override {
    kinds.push_back(int(kind));
    from = source;
    last = amount;
    return 1;
  }
  std::vector<int> kinds;
  CPropBase* from = nullptr;
  float last = 0.0f;
};

TEST_F(ProjectileTest, PoolsTakeWhatTheirTemplatesAskWithinTheCap) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> templates;  // type, pool size
    // Templates the manager took on; a negative pool size still counts, since that template
    // registers and merely gets no clones.
    int registered;
    std::vector<int> clones;  // per kind
  };
  // Within a case the templates register in the order listed. With 100 and 50 asked, the first
  // takes 100 of the 120 and the second gets the 20 left over.
  const Case cases[] = {
      {"one of three", {{4, 3}}, 1, {3}},
      {"100 and 50 share the 120", {{1, 100}, {2, 50}}, 2, {100, 20}},
      {"a second template of a type stays a plain node", {{3, 2}, {3, 5}}, 1, {2}},
      {"a negative size makes none", {{3, -4}, {5, 1}}, 2, {0, 1}},
      {"an eleventh type stays a plain node",
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}},
       10,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tools::WorldNode> nodes;
    for (size_t i = 0; i < c.templates.size(); ++i)
      nodes.push_back(projectileNode("Shot" + std::to_string(i), c.templates[i].first, c.templates[i].second));
    // Each load frees the previous world and replaces the manager, so no node or clone pointer
    // from an earlier case may be used past this call.
    loadProjectiles(nodes);
    EXPECT_EQ(manager->m_nTemplateCount, c.registered);
    int total = 0;
    for (size_t k = 0; k < c.clones.size(); ++k) {
      EXPECT_EQ(freeCount(manager, int(k)), c.clones[k]) << k;
      total += c.clones[k];
    }
    EXPECT_EQ(manager->m_nCloneCount, total);
    // The resting state of a pooled clone: its body and callback are ready, but it is disabled,
    // hidden and kept out of the simulation until it is handed out.
    for (int i = 0; i < manager->m_nCloneCount; ++i) {
      CPropProjectile* p = manager->m_apxClones[i];
      EXPECT_TRUE(p->nodeFlags & FNODE_RUNTIMECLONE);
      // The mask holds both flags, so this fails if either one is set.
      EXPECT_FALSE(p->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN));
      EXPECT_TRUE(p->simFlags & FSIMOBJ_EXCLUDED);
      ASSERT_NE(p->body, nullptr);
      EXPECT_EQ(p->body->collisionCallback, &CPropProjectile::CollisionCallback);
      EXPECT_TRUE(p->body->flags & BBODYFLAG_NOGRAVITY);  // flag index 0 clear
    }
    // Unregistered templates are ordinary nodes: still in the simulation.
    const int unregistered = int(c.templates.size()) - c.registered;
    // In both cases with a refused template it is the last one listed, so the last name finds it:
    // Shot1 for the repeated type, Shot10 for the eleventh.
    if (unregistered > 0) {
      auto* extra = static_cast<CPropProjectile*>(object(("Shot" + std::to_string(c.templates.size() - 1)).c_str()));
      ASSERT_NE(extra, nullptr);
      EXPECT_FALSE(extra->simFlags & FSIMOBJ_EXCLUDED);
    }
  }
}

TEST_F(ProjectileTest, AFullPoolRefusesOrRecyclesTheOldestAndBlockedCreationGivesNothing) {
  loadProjectiles({projectileNode("Shot", 4, 3)});
  CPropProjectile* first = fire(4);
  CPropProjectile* second = fire(4);
  CPropProjectile* third = fire(4);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(first->nodeFlags & FNODE_ENABLED);
  EXPECT_TRUE(first->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(first->simFlags & FSIMOBJ_EXCLUDED);
  EXPECT_EQ(fire(4), nullptr);     // full, no recycle
  EXPECT_EQ(fire(7), nullptr);     // no template of that type
  EXPECT_EQ(fire(4, 1), first);    // recycled: the oldest
  // The live list runs from oldest to newest. Recycling moved first to the end, which leaves
  // second, third, first.
  EXPECT_EQ(manager->FirstActive(0), second);
  EXPECT_EQ(manager->m_axActive[0].head.prev, static_cast<Util_CListEntry*>(first));  // now the newest
  EXPECT_EQ(activeCount(manager, 0), 3);
  // Returning a projectile twice must not link it into the free list twice; the free count of 1
  // below checks that.
  manager->DestroyProjectile(second);
  manager->DestroyProjectile(second);  // out of play already: nothing
  EXPECT_EQ(freeCount(manager, 0), 1);
  EXPECT_FALSE(second->nodeFlags & FNODE_ENABLED);
  // The block is tested in Create, which fire goes through, and not in GetProjectile, which still
  // hands out a clone below.
  manager->m_nCreationBlocked = 1;
  EXPECT_EQ(fire(4), nullptr);
  // This takes the one free clone, so all three are live again and DestroyAllActive has three to
  // return.
  EXPECT_NE(manager->GetProjectile(4, 0), nullptr);  // handing out itself still works
  manager->m_nCreationBlocked = 0;
  manager->DestroyAllActive();
  EXPECT_EQ(activeCount(manager, 0), 0);
  EXPECT_EQ(freeCount(manager, 0), 3);
}

TEST_F(ProjectileTest, AHandedOutProjectileIsOpaqueAgain) {
  loadProjectiles({projectileNode("Shot", 4, 1)});
  CPropProjectile* clone = manager->m_apxClones[0];
  // The resource is attached by hand so that the clone has an alpha to restore.
  clone->actorResource = bkNew(0x100D) CFActorResource(0u, "ball", 0, 0);
  clone->actorResource->alpha = 0.25f;  // faded out when it last flew
  // With a pool of one, the projectile handed out has to be the clone that was faded.
  ASSERT_EQ(fire(4), clone);
  EXPECT_FLOAT_EQ(clone->actorResource->alpha, 1.0f);
}

TEST_F(ProjectileTest, AFullCutsceneOrALoadedLevelStatusSendsEveryLiveProjectileBack) {
  loadProjectiles({projectileNode("Shot", 4, 3), projectileNode("Ball", 8, 2, {}, 50.0f)});
  CGameProgress progress;
  // Saved up front so that the last case has a status in slot 0 to load.
  progress.SaveLevelStatus(0);
  CCutsceneManager cutscenes;
  struct Case {
    const char* what;
    std::function<void()> run;
    int returned;  // 1: all back in their pools
  };
  // The order of the cases matters: the second plays the request that the first left waiting, so
  // they can't be shuffled or run alone.
  const Case cases[] = {
      {"a cutscene kept while another plays", [&] { cutscenes.StartFullCutscene(node("Crate"), 0, 0, 1); }, 0},
      {"a delayed cutscene that plays", [&] { cutscenes.EndCutscene(); }, 1},
      {"a full cutscene", [&] {
         // The cutscene begun by the case before counts as still running; clearing the state lets
         // this request play at once instead of being kept.
         cutscenes.m_nState = 0;
         cutscenes.StartFullCutscene(node("Crate"), 0, 0, 1);
       }, 1},
      {"a level status loaded", [&] { progress.LoadLevelStatus(0); }, 1},
  };
  cutscenes.m_nState = 1;  // busy: the first request is kept
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fires only when the case before emptied the pools. The first case returns nothing, so its
    // three live projectiles carry over into the second.
    if (!manager->FirstActive(0)) {
      ASSERT_NE(fire(4), nullptr);
      ASSERT_NE(fire(4), nullptr);
      ASSERT_NE(fire(8), nullptr);
    }
    c.run();
    EXPECT_EQ(activeCount(manager, 0), c.returned ? 0 : 2);
    EXPECT_EQ(activeCount(manager, 1), c.returned ? 0 : 1);
    // Two of the three clones of type 4 were fired, so one is free while they fly and three once
    // they are back.
    EXPECT_EQ(freeCount(manager, 0), c.returned ? 3 : 1);
  }
}

TEST_F(ProjectileTest, EveryCloneHasItsOwnEffectsAndAHiddenKindIsOnlyEnabled) {
  loadProjectiles({projectileNode("Shot", 2, 2,
                                  [](TECProjectileParameters& s) {
                                    s.ImpactEffect.crc = tools::worldNameCrc("Bang");
                                    s.TrailEffect.crc = tools::worldNameCrc("Trail");
                                    s.AltImpactEffect.crc = tools::worldNameCrc("Nowhere");  // names nothing
                                    // Added with an or, so the template's default flags stay set
                                    // beside the hidden one.
                                    s.ProjectileFlags |= PROJECTILEFLAG_HIDDEN;
                                  })},
                  {effectNode("Bang"), effectNode("Trail")});
  ASSERT_EQ(manager->m_nCloneCount, 2);
  CPropProjectile* a = manager->m_apxClones[0];
  CPropProjectile* b = manager->m_apxClones[1];
  ASSERT_NE(a->impactEffect, nullptr);
  ASSERT_NE(a->trailEffect, nullptr);
  // Each clone needs effects of its own, or two shots in the air would restart and move the same
  // one. The level's own node stays apart as well, as the check against Bang shows.
  EXPECT_NE(a->impactEffect, b->impactEffect);
  EXPECT_NE(a->trailEffect, b->trailEffect);
  EXPECT_NE(a->impactEffect, node("Bang"));
  EXPECT_EQ(a->altImpactEffect, nullptr);
  CPropProjectile* p = fire(2);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->nodeFlags & FNODE_ENABLED);
  EXPECT_FALSE(p->nodeFlags & FNODE_SHOWN);
  // Firing started the trail even though the projectile itself isn't shown.
  EXPECT_EQ(static_cast<CFWorldNodeEffect*>(p->trailEffect)->effectFlags & FEFFECT_FINISHED, 0u);
}

TEST_F(ProjectileTest, CollisionGroupsFollowWhoFires) {
  struct Case {
    int32_t type;
    int fromPlayer;
    uint32_t member, ignored;
  };
  // From the player, types 1 and 5 share one pair of masks. From anyone else the member group is
  // the same for types 1, 5 and 6, but 5 and 6 ignore a different set than 1.
  const Case cases[] = {
      {1, 1, 0x00200000u, 0x08E80000u}, {5, 1, 0x00200000u, 0x08E80000u}, {5, 0, 0x00400000u, 0xFFF70000u},
      {6, 0, 0x00400000u, 0xFFF70000u}, {1, 0, 0x00400000u, 0x09E40000u},
  };
  loadProjectiles({projectileNode("One", 1, 2), projectileNode("Five", 5, 2), projectileNode("Six", 6, 2)});
  const float at[4] = {0.0f, 100.0f, 0.0f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.fromPlayer ? " from the player" : ""));
    // The orientation is null here, where fire passes an identity quaternion; Create has to accept
    // both.
    CPropProjectile* p =
        manager->Create(c.type, nullptr, at, nullptr, 1, c.fromPlayer, PROJECTILE_TARGET_NONE, nullptr);
    ASSERT_NE(p, nullptr);
    // Just the upper 16 bits are compared, so the lower half of both masks is left open by this
    // test.
    EXPECT_EQ(p->body->collisionNode->memberGroups & 0xFFFF0000u, c.member);
    EXPECT_EQ(p->body->collisionNode->ignoredGroups & 0xFFFF0000u, c.ignored);
  }
}

TEST_F(ProjectileTest, ALifetimeOfZeroLivesOnAndAnEndedLifeGoesBackToThePool) {
  loadProjectiles({projectileNode("Forever", 1, 1, [](TECProjectileParameters& s) { s.Lifetime = 0.0f; }),
                   projectileNode("Brief", 2, 1, [](TECProjectileParameters& s) { s.Lifetime = 0.5f; })});
  CPropProjectile* forever = fire(1);
  CPropProjectile* brief = fire(2);
  ASSERT_NE(forever, nullptr);
  ASSERT_NE(brief, nullptr);
  // At 60 frames a second a life of 0.5 lasts 30 frames. Checking after 29 and again after 31
  // leaves a frame on each side for rounding in the summed age.
  step(29);
  EXPECT_EQ(activeCount(manager, 1), 1);
  step(2);
  EXPECT_EQ(activeCount(manager, 1), 0);
  EXPECT_EQ(freeCount(manager, 1), 1);
  // This makes 631 frames, about 10.5 seconds, hence the age above 10 for the projectile whose
  // lifetime is zero.
  step(600);
  EXPECT_EQ(activeCount(manager, 0), 1);
  EXPECT_GT(forever->age, 10.0f);
}

TEST_F(ProjectileTest, HomingStopsNearItsTargetAndKeepsItsVelocity) {
  loadProjectiles({projectileNode("Seeker", 1, 1, [](TECProjectileParameters& s) {
    s.Lifetime = 0.0f;
    s.LaunchVelocity[2] = 600.0f;  // 10 a 60th; homing stops within 30
  })});
  CFWorldNode* target = node("Crate");
  ASSERT_NE(target, nullptr);
  CPropProjectile* p = fire(1);
  ASSERT_NE(p, nullptr);
  // fire creates the projectile without a target, so homing is switched on here by setting the
  // kind and the node directly.
  p->targetKind = PROJECTILE_TARGET_NODE;
  p->targetNode = target;
  int frames = 0;
  // The crate is about 510 units from the launch point, some 50 frames at 10 a frame. The limit of
  // 400 only ends the loop if homing never lets go.
  for (; frames < 400 && p->targetKind != PROJECTILE_TARGET_NONE; ++frames) {
    step();
    // The flight as the simulation would move it: a 60th's velocity at a time.
    for (int k = 0; k < 3; ++k) p->nextTransform->position[k] += p->TransformVelocity()[k];
  }
  ASSERT_EQ(p->targetKind, PROJECTILE_TARGET_NONE) << frames;
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = target->nextTransform->position[k] - p->nextTransform->position[k];
  // Homing lets go inside step, before the loop moves the projectile once more, so the last move
  // of up to 10 is added to the stopping distance of 30.
  EXPECT_LE(length3(d), 30.0f + 10.0f);
  float kept[4];
  for (int k = 0; k < 4; ++k) kept[k] = p->TransformVelocity()[k];
  step(5);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p->TransformVelocity()[k], kept[k]);
}

TEST_F(ProjectileTest, AWobbleThatDecaysInTwoSecondsEndsOnTheLaunchVelocity) {
  loadProjectiles({projectileNode("Wobbler", 1, 1, [](TECProjectileParameters& s) {
    s.Lifetime = 0.0f;
    s.Wobble = 1;
    s.WobbleDecayTime = 2.0f;
    // Without variation the starting amplitude is exactly the template's, which lets the test
    // compare it with 30 degrees in radians, about 0.5236.
    s.WobbleAmplitudeVariation = 0.0f;
    s.LaunchVelocity[2] = 600.0f;
  })});
  CPropProjectile* p = fire(1);
  ASSERT_NE(p, nullptr);
  step();
  float launch[4];
  for (int k = 0; k < 4; ++k) launch[k] = p->launchVelocity[k];
  EXPECT_FLOAT_EQ(p->wobbleStartAmplitude, 30.0f * 3.14159265f / 180.0f);
  // A wobble can pass through the launch direction on some frames, so one clear difference over
  // the whole flight is enough.
  bool turned = false;
  // Stops short of the two-second decay so that the amplitude can still be checked as above zero.
  while (p->age < 1.9f) {
    step();
    float diff = 0.0f;
    for (int k = 0; k < 3; ++k) diff += std::fabs(p->TransformVelocity()[k] - launch[k]);
    turned = turned || diff > 1e-3f;
  }
  EXPECT_TRUE(turned);
  EXPECT_GT(p->wobbleAmplitude, 0.0f);
  while (p->age < 2.0f) step();
  // The amplitude has to land on exactly zero and not merely come close; the step after this
  // checks that the velocity then stays put.
  EXPECT_EQ(p->wobbleAmplitude, 0.0f);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p->TransformVelocity()[k], launch[k], 1e-4f);
  step();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p->TransformVelocity()[k], launch[k], 1e-4f);
}

struct CallbackTest : ProjectileTest {
  /// The callback for a contact of p's body (first or second) with the recorder's.
  int touch(CPropProjectile* p, HitRecorder* other, bool projectileSecond = false) {
    // The body lives on the stack and is there just for the call. Its owner field is how the
    // callback gets from a contact to the recorder.
    _TBBody otherBody{};
    otherBody.owner = static_cast<CFWorldNode*>(other);
    _TBSimulationCollision c{};
    // The contact is at height 40 with its normal straight up, so an effect offset by 5 along the
    // normal is expected at 45.
    c.collision.point[1] = 40.0f;
    c.collision.normal[1] = 1.0f;
    c.bodyA = projectileSecond ? &otherBody : p->body;
    c.bodyB = projectileSecond ? p->body : &otherBody;
    return CPropProjectile::CollisionCallback(nullptr, c.bodyA, c.bodyB, &c, 0);
  }
  HitRecorder* recorder(bool secondaryImpact = false) {
    auto* r = bkNew(0x100D) HitRecorder();
    CFEntityClass*& c = static_cast<CFWorldNode*>(r)->entityClass;  // the node's class, not its body's
    // The recorder isn't loaded from a level, so it needs a class record made here; its
    // secondaryImpactEffect setting decides which impact effect a projectile plays.
    c = fCreateEntityClass(&fPropBaseDescriptor);
    fPropBaseSettings(c)->secondaryImpactEffect = secondaryImpact ? 1 : 0;
    // The fixture owns the recorder from here on and deletes it in TearDown; tests must not delete
    // it themselves.
    made.push_back(r);
    return r;
  }
  // Each class record is destroyed and its pointer cleared before the recorder is deleted, so
  // nothing is left pointing at a freed record. The recorders go before the base fixture is torn
  // down.
  void TearDown() override {
    for (HitRecorder* r : made) {
      CFEntityClass*& c = static_cast<CFWorldNode*>(r)->entityClass;
      fDestroyEntityClass(c);
      c = nullptr;
      delete r;
    }
    ProjectileTest::TearDown();
  }
  std::vector<HitRecorder*> made;
};

TEST_F(CallbackTest, HitKindsByClassAndTheOwnerIsNeverHit) {
  struct Case {
    int32_t type;
    uint32_t flags;
    int kind;
    int resolved;
  };
  // Types 1, 9 and 2 give three different hit kinds. The destroy-on-hit row also delivers its hit,
  // but the callback returns 0 for it.
  const Case cases[] = {
      {1, PROJECTILEFLAG_REFLECTABLE, 12, 1},
      {9, 0, 7, 1},
      {2, 0, 1, 1},
      {3, PROJECTILEFLAG_DESTROYONHIT, 1, 0},
  };
  std::vector<tools::WorldNode> nodes;
  for (const Case& c : cases)
    nodes.push_back(projectileNode("Shot" + std::to_string(c.type), c.type, 1, [&](TECProjectileParameters& s) {
      s.ProjectileFlags = c.flags;
      s.Damage = 2.5f;
    }));
  loadProjectiles(nodes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    HitRecorder* owner = recorder();
    HitRecorder* other = recorder();
    CPropProjectile* p = fire(c.type, 0, owner);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(touch(p, owner), 0);  // ignored, unresolved
    EXPECT_TRUE(owner->kinds.empty());
    // The projectile is passed as the second body here and as the first above, since the callback
    // must recognise it in either place.
    EXPECT_EQ(touch(p, other, true), c.resolved);
    ASSERT_EQ(other->kinds.size(), 1u);
    EXPECT_EQ(other->kinds[0], c.kind);
    EXPECT_EQ(other->from, p);
    EXPECT_FLOAT_EQ(other->last, 2.5f);
  }
}

TEST_F(CallbackTest, WithTheProjectileLogEachHitDeliveredIsLoggedWithItsKind) {
  loadProjectiles({projectileNode("Ball", 8, 1, [](TECProjectileParameters& s) {
    // With no flags the first contact doesn't ask for destruction, so the same projectile can hit
    // again once logging is on.
    s.ProjectileFlags = 0;
    s.Damage = 1.0f;
  })});
  HitRecorder* other = recorder();
  // Set by hand so that the expected log line can spell out the name of the prop that was hit.
  static_cast<CFWorldNode*>(other)->nameCrc = 0x0C0FFEE0u;
  CPropProjectile* p = fire(8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(LogOf([&] { touch(p, other); }).find("CPropProjectile"), std::string::npos) << "quiet by default";
  manager->m_nLogHits = 1;
  char line[96];
  std::snprintf(line, sizeof line, "CPropProjectile: 0x%08X hits 0x0C0FFEE0 with kind 1 for 1.00\n",
                unsigned(p->nameCrc));
  EXPECT_NE(LogOf([&] { touch(p, other); }).find(line), std::string::npos);
}

TEST_F(CallbackTest, ADestroyOnHitEndsAtTheNextUpdateWithItsImpactEffect) {
  loadProjectiles({projectileNode("Shot", 3, 1,
                                  [](TECProjectileParameters& s) {
                                    s.ProjectileFlags = PROJECTILEFLAG_DESTROYONHIT;
                                    s.ImpactEffect.crc = tools::worldNameCrc("Bang");
                                    s.AltImpactEffect.crc = tools::worldNameCrc("Puff");
                                    s.ImpactOffset = 5.0f;
                                  })},
                  {effectNode("Bang"), effectNode("Puff")});
  struct Case {
    bool secondary;
    bool alternative;
  };
  // The pool holds one clone, so the second case can fire only because step returned it at the end
  // of the first.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.secondary);
    CPropProjectile* p = fire(3);
    ASSERT_NE(p, nullptr);
    auto* bang = static_cast<CFWorldNodeEffect*>(p->impactEffect);
    auto* puff = static_cast<CFWorldNodeEffect*>(p->altImpactEffect);
    ASSERT_NE(bang, nullptr);
    ASSERT_NE(puff, nullptr);
    // Both effects are switched off first; otherwise a cleared finished flag wouldn't prove that
    // this hit started one.
    bang->SwitchOff();
    puff->SwitchOff();
    HitRecorder* other = recorder(c.secondary);
    EXPECT_EQ(touch(p, other), 0);
    EXPECT_EQ(p->destroyRequest, 1);
    EXPECT_EQ(touch(p, other), 0);  // a second contact is ignored
    EXPECT_EQ(other->kinds.size(), 1u);
    CFWorldNodeEffect* played = c.alternative ? puff : bang;
    CFWorldNodeEffect* quiet = c.alternative ? bang : puff;
    EXPECT_EQ(played->effectFlags & FEFFECT_FINISHED, 0u);
    // An effect told to switch off may still be winding down, so either flag counts as not played.
    EXPECT_NE(quiet->effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF), 0u);
    CFTransform* playedAt = played->nextTransform ? played->nextTransform : played->currentTransform;
    ASSERT_NE(playedAt, nullptr);
    EXPECT_FLOAT_EQ(playedAt->position[1], 45.0f);  // the point moved along the normal
    EXPECT_EQ(activeCount(manager, 0), 1);  // the callback leaves the lists alone
    step();
    EXPECT_EQ(activeCount(manager, 0), 0);
    // The request must be cleared on return, or the clone would carry it into its next flight.
    EXPECT_EQ(p->destroyRequest, 0);
  }
}

TEST_F(CallbackTest, AReflectableShotHitByTheAttackFliesAtItsOwnerInThePlayersGroups) {
  loadProjectiles({projectileNode("Shot", 1, 1, [](TECProjectileParameters& s) {
    s.ProjectileFlags = PROJECTILEFLAG_REFLECTABLE;
    s.LaunchVelocity[2] = 600.0f;
  })});
  CFWorldNode* owner = node("Crate");
  CPropProjectile* p = fire(1, 0, owner);
  ASSERT_NE(p, nullptr);
  // Given an age so that the reset to zero by the reflection can be seen.
  p->age = 1.0f;
  EXPECT_EQ(p->Hit(EQMVHitType(4), nullptr, nullptr, nullptr, 0.0f), 0);  // another kind: nothing
  EXPECT_EQ(p->owner, owner);
  EXPECT_EQ(p->Hit(EQMVHitType(0), nullptr, nullptr, nullptr, 0.0f), 0);
  // The reflection uses up the owner, so a projectile can be turned back once; the last Hit of
  // this test relies on that.
  EXPECT_EQ(p->owner, nullptr);
  EXPECT_EQ(p->age, 0.0f);
  EXPECT_EQ(p->body->collisionNode->memberGroups & 0xFFFF0000u, PROJECTILE_PLAYER_GROUPS);
  EXPECT_EQ(p->body->collisionNode->ignoredGroups & 0xFFFF0000u, PROJECTILE_PLAYER_IGNORED);
  const float* v = p->TransformVelocity();
  float d[3];
  const float* at = static_cast<CFWorldNodeSimulationObject*>(owner)->body->position;
  for (int k = 0; k < 3; ++k) d[k] = at[k] - p->body->position[k];
  // The speed survives the reflection and only the direction changes: 600 a second is 10 a 60th.
  EXPECT_NEAR(length3(v), 10.0f, 1e-3f);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], d[k] / length3(d) * 10.0f, 1e-3f);
  EXPECT_EQ(p->Hit(EQMVHitType(0), nullptr, nullptr, nullptr, 0.0f), 0);  // no owner: nothing more
}

TEST_F(CallbackTest, FiringHittingAndRecyclingForSixHundredFramesTakesNothingFromTheHeap) {
  loadProjectiles({projectileNode("Shot", 1, 4,
                                  [](TECProjectileParameters& s) {
                                    s.ProjectileFlags = PROJECTILEFLAG_REFLECTABLE | PROJECTILEFLAG_DESTROYONHIT;
                                    s.ImpactEffect.crc = tools::worldNameCrc("Bang");
                                    s.Wobble = 1;
                                    s.Lifetime = 0.3f;
                                  })},
                  {effectNode("Bang")});
  HitRecorder* other = recorder();
  CFWorldNode* owner = node("Crate");
  // One shot a frame with recycling on. A life of 0.3 seconds is 18 frames, far longer than four
  // clones can cover, so the pool fills and the oldest is taken back. Every third shot hits and
  // every fifth is reflected.
  auto frame = [&](int i) {
    CPropProjectile* p = fire(1, 1, owner);
    if (p && i % 3 == 0) touch(p, other);
    if (p && i % 5 == 0) p->Hit(EQMVHitType(0), nullptr, nullptr, nullptr, 0.0f);
    step();
  };
  // Warm-up frames, so that anything allocated on first use is in place before the heap is
  // measured.
  for (int i = 0; i < 10; ++i) frame(i);
  int largestBefore = 0;
  // The largest free block is compared along with the total, since fragmentation could shrink it
  // while the total stays the same.
  const int before = bkHeapFreeSpace(&largestBefore);
  for (int i = 0; i < 600; ++i) frame(i);
  int largestAfter = 0;
  EXPECT_EQ(bkHeapFreeSpace(&largestAfter), before);
  EXPECT_EQ(largestAfter, largestBefore);
  // One frame in three hits: 200 in the long run and 4 in the warm-up. Well over 150 shows that
  // shots kept coming and the heap figures weren't met by an idle loop.
  EXPECT_GT(other->kinds.size(), 150u);
}

}  // namespace
}  // namespace projectiles

namespace projectiles {
namespace {

// Stands in as the world's camera context and records each shake it is asked for; the type is
// stored as a float so one array holds the whole call.
struct WobbleSpy : CFCameraContext {
  WobbleSpy() : CFCameraContext("CFCameraContext") {}
  void Wobble(float amplitude, float duration, int type, float frequency) override {
    calls.push_back({amplitude, duration, float(type), frequency});
  }
  std::vector<std::array<float, 4>> calls;
};

TEST_F(ProjectileTest, ACannonWithoutBonesFiresABallFromItsOwnPlaceAlongItsElevation) {
  tools::WorldClassRecord cls =
      platforms::classRecord<TECCannonParameters>(fCannonDescriptor, [](TECCannonParameters& c) {
        c.m_fElevation = 30.0f;
        c.m_pMuzzleFlashEffect.crc = tools::worldNameCrc("Flash");
      });
  tools::WorldNode cannon = platforms::platformNode("Cannon", "CPropCannon", cls, 300.0f, 40.0f);
  loadProjectiles({projectileNode("Ball", PROJECTILE_TYPE_CANNONBALL, 2,
                                  [](TECProjectileParameters& s) { s.LaunchVelocity[2] = 600.0f; }),
                   cannon},
                  {effectNode("Flash")});
  WobbleSpy* spy = bkNew(0x100D) WobbleSpy();
  CFCameraContext* kept = world->cameraContext;
  world->SetCameraContext(spy);
  CPropCannon* c = gCannonOf(node("Cannon"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(gCannonOf(node("Crate")), nullptr);
  EXPECT_FLOAT_EQ(c->m_fElevationRadians, 30.0f * 0.01745329f);
  auto* flash = static_cast<CFWorldNodeEffect*>(node("Flash"));
  ASSERT_EQ(c->m_pMuzzleFlash, flash);
  // Switched off so that the cleared finished flag further down shows that the shot started it.
  flash->SwitchOff();
  CFFireCannonball verb;
  verb.parameters.node.node = c;
  FireCannonball(&verb);
  verb.parameters.node.node = node("Crate");  // no cannon: nothing
  FireCannonball(&verb);
  // Put back before spy is deleted, and before the ASSERT on its calls, which would leave the test
  // early on failure.
  world->SetCameraContext(kept);
  EXPECT_EQ(c->m_bHasTurret, 0);  // no actor: looked for once
  EXPECT_EQ(c->m_bHasMuzzle, 0);
  ASSERT_EQ(spy->calls.size(), 1u);
  EXPECT_EQ(spy->calls[0], (std::array<float, 4>{15.0f, 0.5f, 2.0f, 4.0f}));
  delete spy;
  EXPECT_EQ(flash->effectFlags & FEFFECT_FINISHED, 0u);
  CFTransform* flashAt = flash->nextTransform ? flash->nextTransform : flash->currentTransform;
  ASSERT_NE(flashAt, nullptr);
  EXPECT_FLOAT_EQ(flashAt->position[0], 300.0f);
  CPropProjectile* ball = manager->FirstActive(0);
  ASSERT_NE(ball, nullptr);
  // Two verbs ran but one ball is live, so the one aimed at the crate fired nothing.
  EXPECT_EQ(activeCount(manager, 0), 1);
  EXPECT_FLOAT_EQ(ball->body->position[0], 300.0f);
  EXPECT_FLOAT_EQ(ball->body->position[2], 40.0f);
  EXPECT_EQ(ball->body->collisionNode->memberGroups & 0xFFFF0000u, PROJECTILE_PLAYER_GROUPS);
  // Launched along (0, 0, 600) turned by the half turn and the elevation downwards: up and back along -z.
  const float* v = ball->TransformVelocity();
  EXPECT_NEAR(v[0], 0.0f, 1e-4f);
  // With a speed of 10 a 60th and 30 degrees of elevation, this is 5 upwards, and the next line
  // about 8.66 along -z.
  EXPECT_NEAR(v[1], 10.0f * std::sin(30.0f * 0.01745329f), 1e-3f);
  EXPECT_NEAR(v[2], -10.0f * std::cos(30.0f * 0.01745329f), 1e-3f);
}

}  // namespace
}  // namespace projectiles
