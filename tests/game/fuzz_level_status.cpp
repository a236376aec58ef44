// Fuzz target for the level snapshot reader: the input becomes the snapshot
// buffer (up to its 92,160 bytes, the rest zero) and LoadLevelStatus restores
// it, then the checkpoint copy and the player's restart from a saved game
// (which activates the checkpoints the copy names), into a small level whose nodes keep state: a condition with a two-entry
// list, a portal, a snapshot-flagged effect, a checkpoint box, a scenic prop
// with an animating actor, an object mover, a motion-controlled object, an
// interactive object, a button, a power generator, a windmill, a hit charger, a bounce button, a bounce peg,
// a turret and a turret group, a Z and an objective pickup, a lift, a crumbling platform, the giant boss on its
// spline manager, a spline trigger, the rooftop boss, the rooftop's window and satellite, a spitting and a chained enemy, a patrolling, an armoured, a
// bursting and a ramming enemy and the player in
// flight, whose record ends with its flying camera's (a spline camera), and the flying enemies and the driving
// opponent. Seeds are
// snapshots of that level, one
// with the prop's queue records, one naming the checkpoint.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFTransform.h"
#include "game/cameras/CRefPointSplineTrigger.h"
#include "game/cameras/CSplineCamera.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/enemies/CPropDrivingOpponent.h"
#include "game/enemies/CPropArmouredEnemy.h"
#include "game/enemies/CPropBurstingEnemy.h"
#include "game/enemies/CPropFlyingEnemy.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/enemies/CPropRammingEnemy.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/enemies/CPropRoofTopBreakableWindow.h"
#include "game/enemies/CPropRoofTopSatellite.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/enemies/CPropSpittingEnemy.h"
#include "game/enemies/CPropTetheredEnemy.h"
#include "game/enemies/CPropTurret.h"
#include "game/enemies/CTurretGroup.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECFlyingEnemyClasses.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/entityclasses/props/CECTurretClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CAdvancedGroup.h"
#include "game/props/CPropAnimHazard.h"
#include "game/props/CPropNetCopterAnimHazard.h"
#include "game/props/CPropPylonEffectHazard.h"
#include "game/props/CRefPointGrappleTarget.h"
#include "game/props/CPropDestructionObject.h"
#include "game/props/CPropCrumblingPlatform.h"
#include "game/props/CPropHitCharger.h"
#include "game/props/CPropLevelObjectivePickup.h"
#include "game/props/CPropInteractiveBounceButton.h"
#include "game/props/CPropInteractiveBouncePeg.h"
#include "game/props/CPropInteractiveButton.h"
#include "game/props/CPropWindmill.h"
#include "game/props/CPropLiftPlatform.h"
#include "game/props/CPropMotionVectorPlatform.h"
#include "game/props/CPropSprintBlock.h"
#include "game/props/CPropMotionControlledObject.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CPropScenery.h"
#include "game/props/CTriggerBoxCheckpoint.h"
#include "game/script/fWorldTables.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/node_subsystems.h"
#include "tools/progress_writer.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {

CGameProgress* s_progress = nullptr;

void attach(CFWorldSector* sector, CFWorldNode* node, const char* name) {
  node->nameCrc = bkStringLwrCRC(name, 0);
  sector->AttachSiblingNode(node, nullptr);
}

void startRuntime() {
  static bool started = [] {
    bkInitCRCTable();
    bInitHeap(nullptr, 4u << 20);
    StartNodeSubsystems();
    fInitGameWorldRuntime(false);
    auto* world = bkNew(0x100D) CGameMode_World(0, "Level", 0);
    static CFWorldSector* sector = bkNew(0x100D) CFWorldSector("World", nullptr, world);
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->globalSector = sector;
    auto* condition = bkNew(0x100D) CFWorldNodeCondition();
    for (int i = 0; i < 2; ++i) {
      auto* entry = bkNew(0x100D) CFActionListEntry();
      if (condition->trueList) entry->LinkBefore(condition->trueList);
      else condition->trueList = entry;
    }
    attach(sector, condition, "condition");
    attach(sector, bkNew(0x100D) CFWorldNodePortal(0), "portal");
    auto* effect = bkNew(0x100D) CFWorldNodeEffect();
    effect->nodeFlags |= FNODE_SNAPSHOTTED;
    attach(sector, effect, "effect");
    CFWorldNode* checkpoint = NodeFactory_CTriggerBoxCheckpoint();
    checkpoint->entityClass = frGetEntityClass(fTriggerBoxCheckpointDescriptor.nameCrc, 1);
    checkpoint->classNameCrc = fTriggerBoxCheckpointDescriptor.nodeClassCrc;
    if (fFindRegisteredNodeFactory(checkpoint->classNameCrc) != NodeFactory_CTriggerBoxCheckpoint)
      frRegisterNodeFactory("CTriggerBoxCheckpoint", NodeFactory_CTriggerBoxCheckpoint);
    attach(sector, checkpoint, "checkpoint");
    // Its actor has no instance: the records it reads are kept for the next save, never replayed.
    auto* prop = GAME_NEW CPropScenic();
    prop->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_SCENIC]->nameCrc, 1);
    prop->actorResource = bkNew(0x100D) CFAnimatingActorResource(0u, "figure", 3, FPROP_ANIMATEDACTORFLAGS);
    prop->animationSlots = 3;
    attach(sector, prop, "prop");
    CFWorldNode* mover = NodeFactory_CPropObjectMover();
    mover->entityClass = frGetEntityClass(fObjectMoverDescriptor.nameCrc, 1);
    attach(sector, mover, "mover");
    CFWorldNode* gate = NodeFactory_CPropMotionControlledObject();
    gate->entityClass = frGetEntityClass(fMotionControlledObjectDescriptor.nameCrc, 1);
    attach(sector, gate, "gate");
    CFWorldNode* lever = NodeFactory_CPropInteractiveObject();
    lever->entityClass = frGetEntityClass(fInteractiveObjectDescriptor.nameCrc, 1);
    attach(sector, lever, "lever");
    CFWorldNode* button = NodeFactory_CPropInteractiveButton();
    button->entityClass = frGetEntityClass(fInteractiveButtonDescriptor.nameCrc, 1);
    attach(sector, button, "button");
    // The power generators' words after the mover's, and the bounce button's and peg's after the interactive
    // object's.
    const struct {
      TFNodeFactory factory;
      const TFEntityClassDescriptor* descriptor;
      const char* name;
    } charged[] = {{NodeFactory_CPropPowerGenerator, &fPowerGeneratorDescriptor, "generator"},
                   {NodeFactory_CPropWindmill, &fWindmillDescriptor, "windmill"},
                   {NodeFactory_CPropHitCharger, &fHitChargerDescriptor, "charger"},
                   {NodeFactory_CPropInteractiveBounceButton, &fInteractiveBounceButtonDescriptor, "bounce button"},
                   {NodeFactory_CPropInteractiveBouncePeg, &fInteractiveBouncePegDescriptor, "peg"}};
    for (const auto& c : charged) {
      CFWorldNode* n = c.factory();
      n->entityClass = frGetEntityClass(c.descriptor->nameCrc, 1);
      attach(sector, n, c.name);
    }
    // Hazards: the base record and the anim hazard's, which adds a word.
    CFWorldNode* hazard = NodeFactory_CPropHazard();
    hazard->entityClass = frGetEntityClass(fHazardDescriptor.nameCrc, 1);
    attach(sector, hazard, "hazard");
    CFWorldNode* animHazard = NodeFactory_CPropAnimHazard();
    animHazard->entityClass = frGetEntityClass(fAnimHazardDescriptor.nameCrc, 1);
    attach(sector, animHazard, "anim hazard");
    // The net copter's (the anim hazard's) and the pylon's, whose arc count a damaged record may raise.
    CFWorldNode* copter = NodeFactory_CPropNetCopterAnimHazard();
    copter->entityClass = frGetEntityClass(fNetCoptersAnimHazardDescriptor.nameCrc, 1);
    attach(sector, copter, "net copter");
    CFWorldNode* pylon = NodeFactory_CPropPylonEffectHazard();
    pylon->entityClass = frGetEntityClass(fPylonHazardDescriptor.nameCrc, 1);
    attach(sector, pylon, "pylon");
    // A grapple target linked to the hazard: its flags, the hazard's and the hazard's fade.
    auto* grapple = static_cast<CRefPointGrappleTarget*>(NodeFactory_CRefPointGrappleTarget());
    grapple->m_pLinkedNode = hazard;
    attach(sector, grapple, "grapple target");
    // The reactive object's sixteen words, and the destruction object's two after them.
    CFWorldNode* crate = NodeFactory_CPropReactiveObject();
    crate->entityClass = frGetEntityClass(fReactiveObjectDescriptor.nameCrc, 1);
    attach(sector, crate, "reactive");
    CFWorldNode* barrel = NodeFactory_CPropDestructionObject();
    barrel->entityClass = frGetEntityClass(fPropDestructableObjectDescriptor.nameCrc, 1);
    attach(sector, barrel, "destruction");
    // The turret's words after the destruction object's, and a group of two members, the turret and none,
    // whose record lists member indices (one listed in the seed).
    auto* turret = static_cast<CPropTurret*>(NodeFactory_CPropTurret());
    turret->CFWorldNode::entityClass = frGetEntityClass(fTurretDescriptor.nameCrc, 1);
    attach(sector, turret, "turret");
    auto* turrets = static_cast<CTurretGroup*>(NodeFactory_CTurretGroup());
    turrets->entityClass = frGetEntityClass(fTurretGroupDescriptor.nameCrc, 1);
    turrets->members = static_cast<CFWorldNode**>(
        bkHeapCalloc(unsigned(2 * sizeof(CFWorldNode*)), 0, __FILE__, __LINE__, 0x2001));
    turrets->memberCapacity = turrets->memberCount = 2;
    turrets->members[0] = turret;
    turrets->m_uChildCount = 2;
    turrets->armedList.AddEntry(GAME_NEW CTurretData(0), 1);
    attach(sector, turrets, "turret group");
    // The advanced group's flag word and staggered run, over the turret and a member that is missing.
    auto* staggered = static_cast<CAdvancedGroup*>(NodeFactory_CAdvancedGroup());
    staggered->entityClass = frGetEntityClass(fAdvancedGroupDescriptor.nameCrc, 1);
    staggered->members = static_cast<CFWorldNode**>(
        bkHeapCalloc(unsigned(2 * sizeof(CFWorldNode*)), 0, __FILE__, __LINE__, 0x2001));
    staggered->memberCapacity = staggered->memberCount = 2;
    staggered->members[0] = turret;
    attach(sector, staggered, "advanced group");
    // Platforms: the lift's record (the platform's, the common record again, its own words) and the
    // crumbling platform's (its words ahead of the platform's).
    CFWorldNode* lift = NodeFactory_CPropLiftPlatform();
    lift->entityClass = frGetEntityClass(fLiftPlatformDescriptor.nameCrc, 1);
    attach(sector, lift, "lift");
    CFWorldNode* crumbling = NodeFactory_CPropCrumblingPlatform();
    crumbling->entityClass = frGetEntityClass(fCrumblingPlatformDescriptor.nameCrc, 1);
    attach(sector, crumbling, "crumbling");
    // The motion-vector platform's run words and packed run start, and the sprint block's slide.
    CFWorldNode* shuttle = NodeFactory_CPropMotionVectorPlatform();
    shuttle->entityClass = frGetEntityClass(fMotionVectorPlatformDescriptor.nameCrc, 1);
    attach(sector, shuttle, "shuttle");
    CFWorldNode* block = NodeFactory_CPropSprintBlock();
    block->entityClass = frGetEntityClass(fSprintBlockDescriptor.nameCrc, 1);
    attach(sector, block, "sprint block");
    // The flying enemies' records (the spline enemy's time and graphic status, the hover enemy's two words)
    // and the driving opponent's, after its graphic status.
    const struct {
      TFNodeFactory factory;
      const TFEntityClassDescriptor* descriptor;
      const char* name;
    } racers[] = {{NodeFactory_CPropFlyingSplineEnemy, &fFlyingSplineEnemyDescriptor, "spline enemy"},
                  {NodeFactory_CPropFlyingHoverEnemy, &fFlyingHoverEnemyDescriptor, "hover enemy"},
                  {NodeFactory_CPropDrivingOpponent, &fDrivingOpponentDescriptor, "opponent"}};
    for (const auto& c : racers) {
      CFWorldNode* n = c.factory();
      n->entityClass = frGetEntityClass(c.descriptor->nameCrc, 1);
      attach(sector, n, c.name);
    }
    // Two ground enemies on the platform enemy's record: the spitter (hidden again, or gone when dead) and the
    // chained one (its chain shown or hidden to match).
    // The bosses of both fights and the rooftop's window and satellite.
    const struct {
      TFNodeFactory factory;
      const TFEntityClassDescriptor* descriptor;
      const char* name;
    } bosses[] = {{NodeFactory_CPropGiantSnivvetBoss, &fGiantSnivvetBossDescriptor, "giant boss"},
                  {NodeFactory_CPropRoofTopSnivvet, &fRoofTopSnivvetDescriptor, "rooftop boss"},
                  {NodeFactory_CPropRoofTopBreakableWindow, &fRoofTopBreakableWindowDescriptor, "window"},
                  {NodeFactory_CPropRoofTopSatellite, &fRoofTopSatelliteDescriptor, "satellite"}};
    CFWorldNode* giant = nullptr;
    for (const auto& c : bosses) {
      CFWorldNode* n = c.factory();
      n->entityClass = frGetEntityClass(c.descriptor->nameCrc, 1);
      attach(sector, n, c.name);
      if (!giant) giant = n;
    }
    // The giant boss rides a spline manager, one straight segment of 1000, whose record (its fix-up made the
    // transforms the record needs) comes within the boss's and on its own; and a spline trigger's flag word.
    auto* travel = static_cast<CSplineManager*>(NodeFactory_CSplineManager());
    travel->entityClass = frGetEntityClass(fSplineManagerDescriptor.nameCrc, 1);
    travel->knotCount = 2;
    travel->segmentCount = 1;
    int32_t arrays = 1;
    travel->InitialiseFromStructure(&arrays);
    travel->knots[1].position[0] = 1000.0f;
    TFSplineSegment& segment = travel->segments[0];
    segment.startKnot = &travel->knots[0];
    segment.endKnot = &travel->knots[1];
    segment.controlPoint1[0] = 1000.0f;
    segment.length = 1000.0f;
    segment.speedScale = 1.0f;
    travel->totalLength = 1000.0f;
    attach(sector, travel, "travel");
    travel->PostLoadFixup(world, fFirstFixupPassNumber);
    travel->PostLoadFixup(world, fLastFixupPassNumber);
    static_cast<CPropGiantSnivvetBoss*>(giant)->splineManager = travel;
    CFWorldNode* trigger = NodeFactory_CRefPointSplineTrigger();
    trigger->entityClass = frGetEntityClass(fRefPointSplineTriggerDescriptor.nameCrc, 1);
    attach(sector, trigger, "trigger");
    // A Z and an objective pickup: the flag word and appear timer, the objective's packed place after them.
    const struct {
      TFNodeFactory factory;
      const TFEntityClassDescriptor* descriptor;
      const char* name;
    } pickups[] = {{NodeFactory_CPropPickup, &fPropPickupDescriptor, "pickup"},
                   {NodeFactory_CPropLevelObjectivePickup, &fPropLevelObjectivePickupDescriptor, "objective pickup"}};
    for (const auto& c : pickups) {
      auto* pickup = static_cast<CPropPickup*>(c.factory());
      pickup->CFWorldNode::entityClass = frGetEntityClass(c.descriptor->nameCrc, 1);
      pickup->currentTransform = pickup->nextTransform = bkNew(0x100D) CFTransform(0u);
      pickup->currentTransform->AddRef(FREF_STRONG);
      pickup->nextTransform->AddRef(FREF_STRONG);
      pickup->registered = pickup->RegisterPickup(pickup, fPropPickupValuesOf(pickup->CFWorldNode::entityClass), 0);
      attach(sector, pickup, c.name);
    }
    CFWorldNode* spitter = NodeFactory_CPropSpittingEnemy();
    spitter->entityClass = frGetEntityClass(fSpittingEnemyDescriptor.nameCrc, 1);
    attach(sector, spitter, "spitter");
    CFWorldNode* chained = NodeFactory_CPropTetheredEnemy();
    chained->entityClass = frGetEntityClass(fTetheredEnemyDescriptor.nameCrc, 1);
    attach(sector, chained, "chained");
    // The patrolling enemy and the families on its record: the patroller, the armoured, bursting and ramming ones.
    const struct {
      TFNodeFactory factory;
      const TFEntityClassDescriptor* descriptor;
      const char* name;
    } grounds[] = {{NodeFactory_CPropPatrollingEnemy, &fPatrollingEnemyDescriptor, "patroller"},
                   {NodeFactory_CPropArmouredEnemy, &fArmouredEnemyDescriptor, "armoured"},
                   {NodeFactory_CPropBurstingEnemy, &fBurstingEnemyDescriptor, "burster"},
                   {NodeFactory_CPropRammingEnemy, &fRammingEnemyDescriptor, "rammer"}};
    for (const auto& c : grounds) {
      CFWorldNode* n = c.factory();
      n->entityClass = frGetEntityClass(c.descriptor->nameCrc, 1);
      attach(sector, n, c.name);
    }
    // The player in flight, steered by the pointer: its record's flight part, then the flying camera's record,
    // a spline camera's (the current room's name and the packed view quaternion; it rides no manager here).
    auto* flyCam = static_cast<CSplineCamera*>(NodeFactory_CSplineCamera());
    flyCam->entityClass = frGetEntityClass(fSplineCameraDescriptor.nameCrc, 1);
    flyCam->viewTransform = GAME_NEW CFTrackingTransform(nullptr, nullptr, 0x40000000u);
    attach(sector, flyCam, "flycam");
    auto* player = static_cast<CPropMainCharacter*>(NodeFactory_CPropMainCharacter());
    player->CFWorldNode::entityClass = frGetEntityClass(fMainCharacterDescriptor.nameCrc, 1);
    player->gameType = 3;
    player->flight.travelOption = 1;
    player->flyingCamera = flyCam;
    attach(sector, player, "player");
    world->BalanceBinarySearchTree();
    g_globalData.m_pxCurrentWorld = world;
    s_progress = new CGameProgress();
    s_progress->InitGameProgress();
    s_progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = s_progress;
    return true;
  }();
  (void)started;
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::dropLog();
  s_progress->SaveLevelStatus(0);
  const uint32_t length = beGet32(g_savedTemporaryData + progress_layout::kLength);
  fuzz::Bytes snapshot(g_savedTemporaryData, g_savedTemporaryData + length);
  // One that names the checkpoint as current and active, for the restart's activations.
  CCheckpointManager& checkpoints = g_globalData.m_pxCurrentWorld->m_xCheckpointInfo;
  CFWorldSector* sector = nullptr;
  checkpoints.m_pxCurrentCheckpoint = checkpoints.m_pxActiveCheckpoint =
      g_globalData.m_pxCurrentWorld->FindNode("checkpoint", &sector, 0);
  s_progress->SaveLevelStatus(0);
  checkpoints = CCheckpointManager{};
  fuzz::Bytes named(g_savedTemporaryData,
                    g_savedTemporaryData + beGet32(g_savedTemporaryData + progress_layout::kLength));
  fuzz::Bytes empty(progress_layout::kHeaderSize, 0);
  tools::PropRecordFields fields;
  fields.animation = true;
  fields.segment = 0xA0A0A0A0u;
  fields.hasQueue = true;
  fields.queue = {{0.25f, 3, 0xA0A0A0A0u, 1, 2.0f}, {0.0f, 0, 0xB0B0B0B0u, 2, 1.0f}, {}};
  fields.active = 2;
  tools::ProgressStreamWriter queued;
  queued.progressPart().record(bkStringLwrCRC("prop", 0), tools::ProgressStreamWriter().propRecord(fields).body());
  queued.record(0, {});
  return {snapshot, empty, queued.bytes(), named};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startRuntime();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startRuntime();
  static const std::vector<fuzz::Bytes> s_seeds = seeds();
  fuzz::dropLog();
  const fuzz::Bytes input = fuzz::fileFrom(data, size, s_seeds);
  std::memset(g_savedTemporaryData, 0, FSAVESTREAM_SIZE);
  std::copy_n(input.begin(), std::min<size_t>(input.size(), FSAVESTREAM_SIZE), g_savedTemporaryData);
  s_progress->LoadLevelStatus(0);
  std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
  std::copy_n(input.begin(), std::min<size_t>(input.size(), FSAVESTREAM_SIZE), g_savedData);
  CPropMainCharacter::RestartLevelStatus(g_globalData.m_pxCurrentWorld);
  return 0;
}
