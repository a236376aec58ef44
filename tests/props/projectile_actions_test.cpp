// The projectile actions of animation events: shots from the event bone
// forwards (type by class and game type, level when asked), at the player and
// at a platform enemy's target point; nothing without a free projectile, a
// bone or the right kind of node; and a character's current projectile hung
// at the bone, thrown or sent back to its pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFTransform.h"
#include "game/enemies/CPropRoofTopProjectile.h"
#include "game/enemies/gInitEnemies.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/actions/fEnemyAttackVerbs.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "tests/props/projectile_fixture.h"
#include "tests/support/log_capture.h"
#include "world/fAnimationEvents.h"

namespace projectiles {
namespace {

constexpr float kLaunch = 600.0f;  // along -Z, the facing: 10 a 60th

// Sets up three projectile classes, one actor with one bone in the global event parameters, and
// props that a test makes as shooters. The actions read the acting node and the event parameters
// from globals, so a test steers them by changing those.
struct ProjectileActionsTest : ProjectileTest {
  void SetUp() override {
    ProjectileTest::SetUp();
    gInitEnemies();  // the enemy classes made by their own node classes
    // Shared by the three classes. The attach offset has a different value on each axis, so a
    // swapped axis would show.
    const Edit ahead = [](TECProjectileParameters& s) {
      s.LaunchVelocity[0] = s.LaunchVelocity[1] = 0.0f;
      s.LaunchVelocity[2] = -kLaunch;
      s.AttachOffset[0] = 1.0f;
      s.AttachOffset[1] = 2.0f;
      s.AttachOffset[2] = 3.0f;
    };
    // The load order gives the kind index that the tests compare: type 7 is kind 0, type 4 kind 1
    // and type 3 kind 2. The third argument is the pool size, and type 3 has a single projectile
    // on purpose.
    loadProjectiles({projectileNode("Seven", 7, 2, ahead), projectileNode("Four", 4, 2, ahead, 100.0f),
                     projectileNode("Three", 3, 1, ahead, 200.0f)});
    // Both matrices start as identity with the translation in row 3. Combined, they put the bone
    // at (100, 50, 0), away from the props at the origin, so a shot from the node instead of the
    // bone would be noticed.
    for (int k = 0; k < 4; ++k) instance.worldMatrix[k][k] = bone.objectMatrix[k][k] = 1.0f;
    instance.worldMatrix[3][0] = 100.0f;  // the bone 50 above an actor at x 100
    bone.objectMatrix[3][1] = 50.0f;
    bone.nameCRC = 0x0B0E0001u;
    // Holds addresses of fixture members, which is why TearDown empties it.
    fAnimEventParms = {&instance, &bone, nullptr, 0, 1};
  }
  void TearDown() override {
    fAnimEventParms = {};
    fCurrentActionNode = nullptr;
    for (CPropBase* n : nodes) {
      // A projectile may still hang on a prop when a test ends. The list head is read again on
      // each pass, since breaking an attachment takes it off the list; deleting the prop first
      // would leave the attachment aimed at freed memory.
      for (TFAttachment* a; (a = n->incomingAttachments) != nullptr;) a->owner->BreakAttachment();
      delete n;
    }
    // The player was one of the nodes just deleted, so the global must not keep its address into
    // the base teardown.
    g_globalData.m_apxPlayers[0] = nullptr;
    ProjectileTest::TearDown();
  }
  /// A prop of class d (null: a prop base) at the origin, built by the class's own node class.
  template <class T>
  T* prop(const TFEntityClassDescriptor& d, int32_t projectileType = -1) {
    T* n = GAME_NEW T();
    n->CFWorldNode::entityClass = fCreateEntityClass(&d);
    n->classNameCrc = d.nodeClassCrc;
    // Only a negative type leaves the class's own setting alone; 0 is written like other types, as
    // the thrower tests do. The settings are a character's, so a plain prop has to pass the
    // default.
    if (projectileType >= 0) fCharacterSettings(n->CFWorldNode::entityClass)->projectileType = projectileType;
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    t->position[3] = 1.0f;
    n->currentTransform = t;
    // The list owns the prop from here on, and TearDown deletes it.
    nodes.push_back(n);
    return n;
  }
  /// The one projectile handed out since the start, or null (and a failure for more).
  CPropProjectile* onlyActive() {
    CPropProjectile* found = nullptr;
    int count = 0;
    // Goes through the active lists of all kinds, not just the expected one, so a projectile fired
    // from the wrong pool is found too. The projectile is itself the list entry, which makes the
    // cast below valid.
    for (int k = 0; k < CProjectileManager::kKindCount; ++k)
      for (Util_CListEntry* e = manager->m_axActive[k].First(); e != manager->m_axActive[k].End(); e = e->next) {
        found = static_cast<CPropProjectile*>(e);
        ++count;
      }
    EXPECT_LE(count, 1);
    return found;
  }
  // Checks direction and speed at once. The given vector may have any length but zero: it is
  // scaled to the 10 units a frame of kLaunch, so (0, 0, 500) expects (0, 0, 10).
  static void expectDirection(const float* v, float x, float y, float z) {
    const float n = std::sqrt(x * x + y * y + z * z);
    EXPECT_NEAR(v[0], 10.0f * x / n, 1e-3f);
    EXPECT_NEAR(v[1], 10.0f * y / n, 1e-3f);
    EXPECT_NEAR(v[2], 10.0f * z / n, 1e-3f);
  }
  CPropMainCharacter* player(float x, float y, float z) {
    auto* p = prop<CPropMainCharacter>(fMainCharacterDescriptor);
    p->currentTransform->position[0] = x;
    p->currentTransform->position[1] = y;
    p->currentTransform->position[2] = z;
    // The actions aim at whoever stands in slot 0, so a test without this call has no player to
    // shoot at.
    g_globalData.m_apxPlayers[0] = p;
    return p;
  }

  _TBActorInstance instance{};
  _TBActorNodeInstance bone{};
  std::vector<CPropBase*> nodes;
};

TEST_F(ProjectileActionsTest, ForwardsTakesTheClasssTypeElseSevenOnFootAndFourElsewhere) {
  struct Case {
    const char* what;
    int32_t characterType;  // -1: no character class
    int32_t gameType;
    int32_t kind;  // of the templates: 0 type 7, 1 type 4, 2 type 3
  };
  // Without a character class the game type decides: 1 gives type 7 and the others tried here give
  // type 4. A character's own type wins in both game types.
  const Case cases[] = {{"no class, on foot", -1, 1, 0},     {"no class, driving", -1, 2, 1},
                        {"no class, in flight", -1, 3, 1},   {"no class, giant", -1, 7, 1},
                        {"a character's type", 3, 1, 2},     {"a character's type elsewhere", 3, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sends the previous row's shot back. Otherwise onlyActive would count two, and the last row
    // would find the single type 3 projectile already taken.
    manager->DestroyAllActive();
    game->m_eGameType = c.gameType;
    CPropBase* shooter = c.characterType < 0 ? prop<CPropBase>(fPropBaseDescriptor)
                                             : prop<CPropCharacter>(fCharacterDescriptor, c.characterType);
    fCurrentActionNode = shooter;
    CFFireProjectileForwards action;
    action.parameters.value = 0;
    EXPECT_EQ(FireProjectileForwards(&action), 1);
    CPropProjectile* p = onlyActive();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, c.kind);
    EXPECT_EQ(p->owner, shooter);
    // The shot starts at the bone's world place, not at the shooter, which stands at the origin.
    EXPECT_FLOAT_EQ(p->currentTransform->position[0], 100.0f);
    EXPECT_FLOAT_EQ(p->currentTransform->position[1], 50.0f);
    // The node's orientation turned half about Y: an unturned node fires along +Z.
    expectDirection(p->TransformVelocity(), 0.0f, 0.0f, 1.0f);
  }
}

TEST_F(ProjectileActionsTest, AHorizontalShotFromAPitchedNodeFliesLevel) {
  game->m_eGameType = 1;
  CPropBase* shooter = prop<CPropBase>(fPropBaseDescriptor);
  // Half a radian of pitch, enough to tilt a shot clearly.
  bmVanillaQuatXRotation(shooter->currentTransform->rotation, 0.5f);
  fCurrentActionNode = shooter;
  float expected[4], turn[4];
  bmVanillaQuatYRotation(turn, 3.14159265f);
  // The expected direction is worked out here with the same rule as a forward shot: the node's
  // rotation combined with a half turn about Y, applied to the launch velocity.
  bmVanillaQuatMultiply(expected, shooter->currentTransform->rotation, turn);
  float along[4];
  const float launch[4] = {0.0f, 0.0f, -kLaunch, 1.0f};
  bmVanillaQuatRotateVector2(along, expected, launch);
  // Guards the test itself. The tilt is about 600 x sin(0.5) = 288 up or down; with no tilt the
  // level and the plain shot would look alike and both rows would pass for nothing.
  ASSERT_GT(std::fabs(along[1]), 1.0f) << "the pitch tilts a plain shot";
  for (int8_t horizontal : {0, 1}) {
    SCOPED_TRACE(int(horizontal));
    manager->DestroyAllActive();
    CFFireProjectileForwards action;
    action.parameters.value = horizontal;
    EXPECT_EQ(FireProjectileForwards(&action), 1);
    CPropProjectile* p = onlyActive();
    ASSERT_NE(p, nullptr);
    const float* v = p->TransformVelocity();
    if (horizontal) {
      EXPECT_NEAR(v[1], 0.0f, 1e-4f);
      // Levelling drops the vertical part and keeps the speed. About 527 of the 600 lies along Z,
      // and the level shot still flies at 10 a frame, not at 8.8.
      expectDirection(v, along[0], 0.0f, along[2]);
    } else {
      expectDirection(v, along[0], along[1], along[2]);
    }
  }
}

TEST_F(ProjectileActionsTest, AShotAtThePlayerAimsAtItsPlacePlusTheOffset) {
  // The player's (100, 40, 500) plus the offset of 10 up is level with the bone at (100, 50, 0),
  // so the aim is straight along +Z. Without the offset the shot would dip.
  player(100.0f, 40.0f, 500.0f);
  CPropCharacter* shooter = prop<CPropCharacter>(fCharacterDescriptor, 4);
  fCurrentActionNode = shooter;
  CFFireProjectileAtPlayer action;
  action.parameters = {{0.0f, 10.0f, 0.0f, 1.0f}};
  EXPECT_EQ(FireProjectileAtPlayer(&action), 1);
  CPropProjectile* p = onlyActive();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, 1);
  expectDirection(p->TransformVelocity(), 0.0f, 0.0f, 500.0f);
  // Without a character class: type 7.
  manager->DestroyAllActive();
  fCurrentActionNode = prop<CPropBase>(fPropBaseDescriptor);
  EXPECT_EQ(FireProjectileAtPlayer(&action), 1);
  ASSERT_NE(onlyActive(), nullptr);
  EXPECT_EQ(onlyActive()->kind, 0);
}

TEST_F(ProjectileActionsTest, AShotAtTheTargetNeedsAPlatformEnemyElseItIsLoggedOnceAndNothingFlies) {
  // A patrolling enemy is a platform enemy by its class's parent.
  auto* enemy = prop<CPropPatrollingEnemy>(fPatrollingEnemyDescriptor, 3);
  const float target[4] = {100.0f, 50.0f, -300.0f, 1.0f};
  // The point is written into the enemy directly, so no behaviour has to run to choose a target.
  std::memcpy(enemy->attackTargetPoint, target, sizeof target);
  fCurrentActionNode = enemy;
  CFFireProjectileAtTarget action;
  // The aim becomes (100, 50, -400), straight along -Z from the bone. The enemy faces the other
  // way for a forward shot, so the sign shows that the target was used.
  action.parameters = {{0.0f, 0.0f, -100.0f, 1.0f}};
  EXPECT_EQ(FireProjectileAtTarget(&action), 1);
  CPropProjectile* p = onlyActive();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, 2) << "the enemy class's type";
  expectDirection(p->TransformVelocity(), 0.0f, 0.0f, -1.0f);
  manager->DestroyAllActive();
  // A character, but not a platform enemy, so it has no target point to aim at. The action still
  // answers 1.
  fCurrentActionNode = prop<CPropCharacter>(fCharacterDescriptor, 3);
  const std::string log = LogOf([&] {
    EXPECT_EQ(FireProjectileAtTarget(&action), 1);
    EXPECT_EQ(FireProjectileAtTarget(&action), 1);
  });
  EXPECT_EQ(onlyActive(), nullptr);
  size_t lines = 0;
  for (size_t at = log.find("FireProjectileAtTarget: ERROR"); at != std::string::npos;
       at = log.find("FireProjectileAtTarget: ERROR", at + 1))
    ++lines;
  // An upper bound: two refused shots must not write two lines.
  EXPECT_LE(lines, 1u) << log;
}

TEST_F(ProjectileActionsTest, NoFreeProjectileNoBoneOrNoActingNodeFiresNothing) {
  CPropCharacter* shooter = prop<CPropCharacter>(fCharacterDescriptor, 3);
  fCurrentActionNode = shooter;
  CFFireProjectileForwards action;
  action.parameters.value = 0;
  EXPECT_EQ(FireProjectileForwards(&action), 1);
  ASSERT_NE(onlyActive(), nullptr);
  // The action answers 1 whether or not something was fired, so these checks look at the active
  // lists and not at the result.
  EXPECT_EQ(FireProjectileForwards(&action), 1);  // the pool of one is out
  EXPECT_NE(onlyActive(), nullptr);
  // Frees the pool's one projectile. Without this the next two shots would fail for want of a
  // projectile, not for the missing bone or node.
  manager->DestroyAllActive();
  fAnimEventParms.nodeInstance = nullptr;
  EXPECT_EQ(FireProjectileForwards(&action), 1);
  // The bone is put back so that the missing node is the only thing lacking.
  fAnimEventParms.nodeInstance = &bone;
  fCurrentActionNode = nullptr;
  EXPECT_EQ(FireProjectileForwards(&action), 1);
  EXPECT_EQ(onlyActive(), nullptr);
}

TEST_F(ProjectileActionsTest, ACarriedProjectileHangsAtTheBoneAndIsThrownOrSentBack) {
  CPropCharacter* thrower = prop<CPropCharacter>(fCharacterDescriptor, 0);
  CPropBase* mark = prop<CPropBase>(fPropBaseDescriptor);
  CFSetCurrentProjectile current;
  current.parameters.character.node = thrower;
  current.parameters.projectileType = 4;
  current.parameters.launchMode = PROJECTILE_TARGET_NODE;
  const float spin[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  std::memcpy(current.parameters.spin, spin, sizeof spin);
  current.parameters.target.node = mark;
  // This only fills a record on the character. The projectile itself is made by the later create
  // action, which reads that record.
  EXPECT_EQ(SetCurrentProjectile(&current), 1);
  EXPECT_EQ(thrower->currentProjectile.type, 4);
  EXPECT_EQ(thrower->currentProjectile.targetKind, PROJECTILE_TARGET_NODE);
  EXPECT_EQ(thrower->currentProjectile.targetNode, mark);
  EXPECT_FLOAT_EQ(thrower->currentProjectile.spin[2], 3.0f);

  fCurrentActionNode = thrower;
  CFCreateAndActorAttachCurrentProjectile create;
  // This value shows in the attachment flags: 1 gives 0xC0000000 here, while the 0 of the typed
  // action further down gives 0xE0000000.
  create.parameters.value = 1;
  EXPECT_EQ(CreateAndActorAttachCurrentProjectile(&create), 1);
  CPropProjectile* p = onlyActive();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, 1);
  ASSERT_NE(p->attachment, nullptr);
  EXPECT_EQ(p->attachment->target, thrower);
  EXPECT_EQ(p->attachment->subNodeCrc, bone.nameCRC);
  EXPECT_EQ(p->attachment->flags, 0xC0000000u);
  ASSERT_NE(p->attachment->offset, nullptr);
  EXPECT_FLOAT_EQ(p->attachment->offset->position[2], 3.0f) << "the class's attach offset";
  EXPECT_EQ(p->targetNode, mark);
  EXPECT_EQ(p->targetKind, PROJECTILE_TARGET_NODE);
  // Carrying does not make the thrower the owner; launching does, as checked below.
  EXPECT_EQ(p->owner, nullptr);

  // Another bone carries nothing: the launch there does nothing.
  _TBActorNodeInstance otherBone = bone;
  // The launch looks for what hangs on the acting node at the event's bone, compared by name CRC.
  // A changed CRC is enough to make it find nothing.
  otherBone.nameCRC = 0x0B0E0002u;
  fAnimEventParms.nodeInstance = &otherBone;
  EXPECT_EQ(LaunchActorAttachedProjectile(nullptr), 1);
  EXPECT_NE(p->attachment, nullptr);
  fAnimEventParms.nodeInstance = &bone;
  EXPECT_EQ(LaunchActorAttachedProjectile(nullptr), 1);
  EXPECT_EQ(p->attachment, nullptr);
  EXPECT_EQ(p->owner, thrower);
  EXPECT_EQ(p->targetKind, PROJECTILE_TARGET_NODE);
  // The spin set in the character's record has reached the projectile by the time it is launched.
  EXPECT_FLOAT_EQ(p->spin[1], 2.0f);

  // The typed one: its own type and flags, nothing of the current record.
  CFCreateAndActorAttachProjectile typed;
  // Type 7 with the flag value 0. It is found in the list of kind 0, and the record's type 4 and
  // target node play no part.
  typed.parameters = {7, 0};
  EXPECT_EQ(CreateAndActorAttachProjectile(&typed), 1);
  CPropProjectile* q = manager->FirstActive(0);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(q->attachment, nullptr);
  EXPECT_EQ(q->attachment->flags, 0xE0000000u);
  EXPECT_EQ(q->targetNode, nullptr);
  EXPECT_EQ(q->targetKind, PROJECTILE_TARGET_NONE);
  EXPECT_EQ(DestroyActorAttachedProjectile(nullptr), 1);
  EXPECT_EQ(q->attachment, nullptr);
  // The action only detaches the projectile and marks it. The next step takes it out of the active
  // list, so the lists must not be checked before that.
  EXPECT_EQ(q->destroyRequest, 1);
  step();
  EXPECT_EQ(manager->FirstActive(0), nullptr) << "back in its pool";

  // A node that is no character carries nothing.
  fCurrentActionNode = mark;
  // The mark is a plain prop, so the action answers 1 and creates nothing.
  EXPECT_EQ(CreateAndActorAttachProjectile(&typed), 1);
  EXPECT_EQ(manager->FirstActive(0), nullptr);
}

TEST_F(ProjectileActionsTest, ADropLaunchFliesFromWhereItHungAndFlagsOnlyARooftopProjectile) {
  CPropCharacter* thrower = prop<CPropCharacter>(fCharacterDescriptor, 0);
  fCurrentActionNode = thrower;
  // A pooled plain projectile, or a rooftop projectile hung at the bone by hand.
  const auto pooled = [&]() -> CPropProjectile* {
    CFCreateAndActorAttachCurrentProjectile create;
    create.parameters.value = 1;
    CreateAndActorAttachCurrentProjectile(&create);
    return onlyActive();
  };
  const auto rooftop = [&]() -> CPropProjectile* {
    auto* p = prop<CPropRoofTopProjectile>(fRooftopProjectileDescriptor);
    // This projectile does not come from the loaded templates, so it needs the same launch
    // velocity set by hand.
    TECProjectileParameters* s = p->ProjectileSettings();
    s->LaunchVelocity[0] = s->LaunchVelocity[1] = 0.0f;
    s->LaunchVelocity[2] = -kLaunch;
    p->sector = manager->m_apxClones[0]->sector;  // the world whose attachment records it takes
    // Uses the bone and flags that the create action would have used, so that the launch finds it
    // in the same way.
    p->MakeAttachment(thrower, bone.nameCRC, 0xC0000000u, nullptr);
    return p;
  };
  struct Case {
    const char* what;
    std::function<CPropProjectile*()> make;
    int32_t targetKind;
    int32_t dropFlag;
  };
  const Case cases[] = {
      {"a rooftop projectile dropped", rooftop, PROJECTILE_TARGET_DROP, 1},
      {"a plain projectile dropped", pooled, PROJECTILE_TARGET_DROP, 0},
      {"a rooftop projectile thrown", rooftop, PROJECTILE_TARGET_NONE, 0},
  };
  thrower->currentProjectile.type = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before make(), because the create action hands the target kind on to the projectile it
    // makes.
    thrower->currentProjectile.targetKind = c.targetKind;
    CPropProjectile* p = c.make();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->attachment, nullptr);
    // Takes the projectile out of the simulation first, so that the last check can see the launch
    // bring a thrown one back.
    p->ExcludeFromSimulation(1);
    LaunchActorAttachedProjectile(nullptr);
    EXPECT_EQ(p->attachment, nullptr);
    EXPECT_EQ(p->owner, thrower);
    // Needs both the drop kind and a rooftop projectile; the other two rows lack one of them and
    // must leave the flag at 0.
    EXPECT_EQ(p->dropFlag, c.dropFlag);
    if (c.dropFlag) {
      // The flag is the launch the car waits for in its hand: it rises on its next step.
      auto* car = static_cast<CPropRoofTopProjectile*>(p);
      // The update uses up the flag: it moves the drop on to rising and clears the flag, so one
      // launch starts one drop.
      car->UpdateProjectile();
      EXPECT_EQ(car->dropState, ROOFTOPDROP_RISING);
      EXPECT_EQ(car->dropFlag, 0);
    }
    if (c.targetKind == PROJECTILE_TARGET_DROP) {
      // Launched along the class's velocity in world orientation.
      expectDirection(p->TransformVelocity(), 0.0f, 0.0f, -1.0f);
      if (p->body) {
        // A dropped projectile that has a body must be awake, or the simulation would leave it
        // hanging in place.
        EXPECT_FALSE(p->body->runtimeState & BBODYSTATE_ASLEEP);
      }
    } else {
      EXPECT_FALSE(p->simFlags & FSIMOBJ_EXCLUDED) << "back in the simulation, from rest";
    }
    // A projectile from the pool is linked in the manager's lists, so a null next marks the one
    // made by hand. Its sector was borrowed from a clone and is given up before the prop is
    // deleted in TearDown.
    if (!p->Util_CListEntry::next) p->sector = nullptr;  // the hand-hung one is in no pool and no sector
    manager->DestroyAllActive();
  }
}

}  // namespace
}  // namespace projectiles
