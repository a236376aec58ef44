// The game-state conditions: what the progress, the screen fade, the resident
// mode's managers, the level's managers and the main character hold now.
// Script values index the progress's tables only after a range check.
#include <cstddef>
#include <type_traits>

#include "framework/CFActorResource.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "game/minigames/CAsteroidsController.h"
#include "game/minigames/CMiniGameBase.h"
#include "game/minigames/CScrapScrambleController.h"
#include "game/minigames/CSneakySneakyController.h"
#include "game/minigames/CWakeyShakeyControllerRevolution.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/CPropMotionControlledObject.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CPropPickup.h"
#include "game/props/CRefPointSpritePickup.h"
#include "game/props/LevelObjectives.h"
#include "game/presentation/CConversation.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "nodes/CFWorldNodeProp.h"
#include "world/CFMode_World.h"
#include "world/TFExpression.h"
#include "world/fNodeDefinition.h"
#include "world/fNodeFactories.h"
#include "world/fVerbFactories.h"
#include "world/fVerbFieldTest.h"

namespace {
// The caller must name the verb type that the parms really are: the static_cast checks nothing at
// run time, and a wrong type would read another layout. The result is a reference into the verb,
// so nothing is copied.
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  return static_cast<Verb*>(parms)->parameters;
}

// Can be null, so the conditions below test it before they read a count or a bit.
CGameProgress* progress() { return g_globalData.m_pxGameProgress; }
// The type is signed, so both bounds matter: -1 would index before a table and NOOF_PICKUPTYPES
// itself would index one past its end.
bool isPickupType(int32_t type) { return type >= 0 && type < NOOF_PICKUPTYPES; }
bool isObjectiveGroup(int32_t group) { return group >= 0 && group < NOOF_OBJECTIVEGROUPS; }
// The downcast of player slot 0 is unchecked. An empty slot stays null through it, which is what
// the callers test for.
CPropMainCharacter* mainCharacter() { return static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]); }

// The node's attachment actor without the virtual call for the two classes that define it, whose definitions are
// inlined here (the same answer; a script may ask it of many nodes a frame). Another class's is called.
CFActorResource* attachmentActorOf(CFWorldNode* node) {
  // A qualified call skips the virtual dispatch, so it is right only for a node whose own
  // AttachmentActor is that very definition. The test must therefore come before each such call,
  // and a class that gains its own definition has to fall through to the virtual call.
  if (fRunsAttachmentActorOf<CFWorldNode>(node)) return node->CFWorldNode::AttachmentActor();
  if (fRunsAttachmentActorOf<CFWorldNodeProp>(node))
    return static_cast<CFWorldNodeProp*>(node)->CFWorldNodeProp::AttachmentActor();
  return node->AttachmentActor();
}

/// The placed pickup a node is, or null: only nodes the pickup factory made are pickups.
/// A prop pickup's or a sprite pickup's pickup record; null for any other node.
CPickup* pickupOf(CFWorldNode* node) {
  // A null node gives a null factory. Class and factory must both agree below, because the casts
  // that follow are unchecked.
  const TFNodeFactory factory = node ? fFindRegisteredNodeFactory(node->classNameCrc) : nullptr;
  // The cast goes down to the real pickup class first and then converts to its CPickup base. That
  // base may lie at an offset inside the object, so casting the node straight to CPickup could
  // give a wrong address.
  if (fIsNodeOfClass(node, FCLASS_PROPPICKUP) && factory == NodeFactory_CPropPickup)
    return static_cast<CPropPickup*>(static_cast<CPropBase*>(node));
  if (fIsNodeOfClass(node, FCLASS_REFPOINTSPRITE) && factory == NodeFactory_CRefPointSpritePickup)
    return static_cast<CRefPointSpritePickup*>(static_cast<CRefPointSprite*>(node));
  return nullptr;
}
}  // namespace

// Asks for at least `second` pickups of type `first`: with second at 3, a count of 2 answers 0 and
// counts of 3 or 4 answer 1. A second of 0 is met at once, provided the type is in range.
int CollectedNPickupsOfType(CFFunctionActionParms* parms) {
  const TFVerbIntInt& p = parametersOf<CFCollectedNPickupsOfType>(parms);
  const CGameProgress* gp = progress();
  return gp && isPickupType(p.first) && gp->m_anLevelPickupCount[p.first] >= p.second ? 1 : 0;
}
FVERB_FACTORY(CollectedNPickupsOfType)

static_assert(std::is_standard_layout_v<CGameProgress> &&
              std::is_same_v<decltype(CGameProgress::m_anLevelPickupCount[0]), int32_t&>);
// States the same question as CollectedNPickupsOfType in data: where the progress pointer lives,
// which table to read, and where the verb keeps its index and its threshold. Keep the two in step,
// including the table size that bounds the index. The assertion above guards the offsetof and the
// element type.
const TFVerbFieldTest fCollectedNPickupsOfTypeFieldTest = {
    &g_globalData.m_pxGameProgress, false, FFIELDTEST_INTTABLE, offsetof(CGameProgress, m_anLevelPickupCount),
    offsetof(TFVerbIntInt, first), offsetof(TFVerbIntInt, second), NOOF_PICKUPTYPES, {fFieldTestOutcomes(2), 0}, {}};

// Like CollectedNPickupsOfType, but the target is the number the level's pickup manager placed,
// not one from the script.
int CollectedAllPickupsOfType(CFFunctionActionParms* parms) {
  const int32_t type = parametersOf<CFCollectedAllPickupsOfType>(parms).value;
  const CGameProgress* gp = progress();
  if (!gp || !isPickupType(type)) return 0;
  const CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  const auto* pickups = world ? static_cast<const CPickupManager*>(world->m_pxPickupManager) : nullptr;
  // Without a world or a pickup manager the target is 0, so a count of 0 already answers 1. A type
  // of which the level placed none gives the same answer.
  const int32_t placed = pickups ? pickups->m_anPlacedCount[type] : 0;
  return gp->m_anLevelPickupCount[type] >= placed ? 1 : 0;
}
FVERB_FACTORY(CollectedAllPickupsOfType)

int CollectedPickup(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFCollectedPickup>(parms).node.node;
  const CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  const CGameProgress* gp = progress();
  // Answers 0 until the world has its global sector, even though the sector is not read here.
  if (!world || !world->globalSector || !gp) return 0;
  const CPickup* pickup = pickupOf(node);
  if (!pickup || !isPickupType(pickup->type)) return 0;
  const FP_CBitBlock& bits = gp->m_axLevelPickups[pickup->type];
  const auto index = static_cast<unsigned int>(pickup->progressBit);
  // A set bit means not collected, so the answer is 1 when the bit is clear. An index outside the
  // block also answers 1, and is caught before Test. The unsigned cast lets one comparison cover
  // both ends: a progressBit of -1 would become the largest unsigned int.
  return index >= bits.m_unBitCount || !bits.Test(index) ? 1 : 0;
}
FVERB_FACTORY(CollectedPickup)

int CompareLapNumber(CFFunctionActionParms* parms) {
  const TFVerbLap& p = parametersOf<CFCompareLapNumber>(parms);
  const CPropMainCharacter* player = mainCharacter();
  if (!player) return 0;
  // Codes 0 to 4 as the engine's comparisons; every other code is "not equal".
  const int32_t comparison = p.comparison >= 0 && p.comparison <= 4 ? p.comparison : 5;
  // The player's lap is the left operand and the script's lap the right one. Swapping them would
  // turn round the ordering comparisons.
  return fCompareByCode<int32_t>(player->states.Drive.checkpointTimer.lap, p.lap, comparison);
}
FVERB_FACTORY(CompareLapNumber)

int IsCutsceneActive(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFIsCutsceneActive>(parms).node.node;
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  const CCutsceneManager* cutscenes = resident ? resident->m_pxCutsceneManager : nullptr;
  // Busy() does not say which cutscene is meant, so the last one must also be this node. The node
  // test comes first because a null node would otherwise match a null last cutscene.
  return node && cutscenes && cutscenes->Busy() && cutscenes->m_pxLastCutscene == node ? 1 : 0;
}
FVERB_FACTORY(IsCutsceneActive)

int IsAnimating(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFIsAnimating>(parms).node.node;
  CFActorResource* actor = node ? attachmentActorOf(node) : nullptr;
  return actor && actor->IsAnimPlaying() ? 1 : 0;
}
FVERB_FACTORY(IsAnimating)

// A node without an actor answers 0: the evaluator answers those without the call.
void fInitConditionVerbs() { fAnswerNodeActorVerbInPlace(IsAnimating, offsetof(TFVerbNode, node)); }

// Any level above zero counts, so bars that are only partly in, say at 0.01, already answer 1.
int AreCutsceneBarsOnScreen(CFFunctionActionParms*) {
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident && resident->m_fBarLevel > 0.0f ? 1 : 0;
}
FVERB_FACTORY(AreCutsceneBarsOnScreen)

int IsScreenFaded(CFFunctionActionParms* parms) {
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  // With no fade mode the answer is 1 whichever state the script asks about. The field test below
  // carries true in its second place to match.
  if (!fade) return 1;
  // A nonzero value asks for a full fade and zero asks for none at all. The two are not opposites:
  // at a level of 0.5 both answer 0.
  if (parametersOf<CFIsScreenFaded>(parms).value) return fade->m_fLevel >= 1.0f ? 1 : 0;
  return fade->m_fLevel == 0.0f ? 1 : 0;
}
FVERB_FACTORY(IsScreenFaded)

// The fade mode has single bases only, none virtual: offsetof gives its members' fixed offsets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const TFVerbFieldTest fIsScreenFadedFieldTest = {
    &g_globalData.m_pxScreenFade, true, FFIELDTEST_FLOATBYFLAG, offsetof(CGameMode_ScreenFade, m_fLevel),
    offsetof(TFVerbByte, value), 0, 0, {fFieldTestOutcomes(4), fFieldTestOutcomes(2)}, {0.0f, 1.0f}};
#pragma GCC diagnostic pop

int IsHUDObjectiveComplete(CFFunctionActionParms* parms) {
  const int32_t group = parametersOf<CFIsHUDObjectiveComplete>(parms).value;
  const CGameProgress* gp = progress();
  if (!gp || !isObjectiveGroup(group)) return 0;
  // The group is complete when bits 0 to count - 1 are all set. With a count of 3 and bits 0 and 2
  // set, the loop stops at bit 1 and answers 0. A count of 0 skips the loop and answers 1.
  const int32_t count = gp->m_anObjectiveCount[group];
  const FP_CBitBlock& bits = gp->m_axObjectives[group];
  // Bits past the block are never achieved.
  for (int32_t i = 0; i < count; ++i)
    if (!bits.Test(static_cast<unsigned int>(i))) return 0;
  return 1;
}
FVERB_FACTORY(IsHUDObjectiveComplete)

int AreNumObjectivesFromGroupAchieved(CFFunctionActionParms* parms) {
  const TFVerbGroupCount& p = parametersOf<CFAreNumObjectivesFromGroupAchieved>(parms);
  const CGameProgress* gp = progress();
  // Reads the group's tally of achieved objectives, not the bits that IsHUDObjectiveComplete
  // walks, so code that changes one must keep the other in step.
  return gp && isObjectiveGroup(p.group) && gp->m_anObjectivesAchieved[p.group] >= int32_t(p.count) ? 1 : 0;
}
FVERB_FACTORY(AreNumObjectivesFromGroupAchieved)

// The objective pickups keep their objective; a game object keeps none here, so it never counts.
int HudObjectiveCollected(CFFunctionActionParms* parms) {
  return gLevelObjectiveCollected(parametersOf<CFHudObjectiveCollected>(parms).node.node) ? 1 : 0;
}
FVERB_FACTORY(HudObjectiveCollected)

int IsConversationActive(CFFunctionActionParms* parms) {
  const TFVerbConversation& p = parametersOf<CFIsConversationActive>(parms);
  // A node, when given, decides alone: the conversation value is not read, and a node that yields
  // no conversation answers 0 without asking the manager.
  if (p.node.node) {
    const CConversation* node = gConversationOf(p.node.node);
    return node && node->Active() ? 1 : 0;
  }
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  const CConversationManager* conversations = resident ? resident->m_pxConversationManager : nullptr;
  if (!conversations || !conversations->m_boPlaying) return 0;
  // A conversation value of 0 matches whichever one is playing. Any other value must equal the
  // playing one's CRC.
  return p.conversation == 0 || p.conversation == conversations->m_unPlayingCrc ? 1 : 0;
}
FVERB_FACTORY(IsConversationActive)

int HasConversationPlayed(CFFunctionActionParms* parms) {
  const CConversation* node = gConversationOf(parametersOf<CFHasConversationPlayed>(parms).node.node);
  return node && node->HasPlayed() ? 1 : 0;
}
FVERB_FACTORY(HasConversationPlayed)

int HasMiniGameFinished(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFHasMiniGameFinished>(parms).node.node;
  const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  // The class test matters because a node of another kind would differ from the manager's node and
  // so pass for a finished minigame.
  if (!fIsNodeOfClass(node, FCLASS_REFPOINTMINIGAME) || !level) return 0;
  // Neither asked for nor running: another minigame, or none, holds the manager.
  return level->m_xMiniGameManager.m_pxMiniGameNode != node ? 1 : 0;
}
FVERB_FACTORY(HasMiniGameFinished)

int HasWonMiniGame(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFHasWonMiniGame>(parms).node.node;
  // Reads the win from the node's own minigame, not from the level's manager, so the answer does
  // not depend on which minigame the manager holds now.
  const CMiniGameBase* game = fIsNodeOfClass(node, FCLASS_REFPOINTMINIGAME) ? gMiniGameOf(node) : nullptr;
  return game && game->m_boWon ? 1 : 0;
}
FVERB_FACTORY(HasWonMiniGame)

namespace {
/// The event verbs: a node of the controller's class whose controller raised the event this frame.
template <class Verb, class Controller>
int eventRaised(CFFunctionActionParms* parms, int classId, Controller* (*controllerOf)(CFWorldNode*), uint32_t bit) {
  // The class id, the lookup function and the bit must all belong to the same controller. The
  // compiler ties only the lookup to the controller type; a mismatched id or bit would still
  // build.
  CFWorldNode* node = parametersOf<Verb>(parms).node.node;
  const Controller* controller = fIsNodeOfClass(node, classId) ? controllerOf(node) : nullptr;
  return controller && controller->EventRaised(bit) ? 1 : 0;
}
}  // namespace

// Defines the condition and its factory from one name, pasting CF in front to get the verb type.
// Only that type is spelled out, as the controller type is deduced from controllerOf.
#define FMINIGAME_EVENT(Name, classId, controllerOf, bit)                             \
  int Name(CFFunctionActionParms* parms) {                                          \
    return eventRaised<CF##Name>(parms, classId, controllerOf, bit);                \
  }                                                                                 \
  FVERB_FACTORY(Name)

FMINIGAME_EVENT(PlacedPieceInCorrectBucket, FCLASS_SCRAPSCRAMBLEMANAGER, gScrapScrambleControllerOf,
                SCRAPSCRAMBLE_CORRECTBUCKET)
FMINIGAME_EVENT(PlacedPieceInWrongBucket, FCLASS_SCRAPSCRAMBLEMANAGER, gScrapScrambleControllerOf,
                SCRAPSCRAMBLE_WRONGBUCKET)
FMINIGAME_EVENT(HasClearedFloorRev, FCLASS_WAKEYSHAKEYMANAGERREVOLUTION, gWakeyShakeyControllerRevolutionOf,
                WAKEYSHAKEY_FLOORCLEARED)
FMINIGAME_EVENT(CombinationWrongRev, FCLASS_WAKEYSHAKEYMANAGERREVOLUTION, gWakeyShakeyControllerRevolutionOf,
                WAKEYSHAKEY_WRONGCOMBINATION)
FMINIGAME_EVENT(AsteroidDestroyed, FCLASS_ASTEROIDSCONTROLLER, gAsteroidsControllerOf, ASTEROIDS_DESTROYED)
FMINIGAME_EVENT(ShieldHasBeenHit, FCLASS_ASTEROIDSCONTROLLER, gAsteroidsControllerOf, ASTEROIDS_SHIELDHIT)
FMINIGAME_EVENT(NotDetectedByTheDumrel, FCLASS_SNEAKYSNEAKYMANAGER, gSneakySneakyControllerOf,
                SNEAKYSNEAKY_NOTDETECTED)
FMINIGAME_EVENT(PickupCollectedBeforeHittingTheFloor, FCLASS_SNEAKYSNEAKYMANAGER, gSneakySneakyControllerOf,
                SNEAKYSNEAKY_PICKUPCAUGHT)
FMINIGAME_EVENT(SquashedByDumrel, FCLASS_SNEAKYSNEAKYMANAGER, gSneakySneakyControllerOf, SNEAKYSNEAKY_SQUASHED)
FMINIGAME_EVENT(VaseHitTheFloor, FCLASS_SNEAKYSNEAKYMANAGER, gSneakySneakyControllerOf, SNEAKYSNEAKY_VASEHITFLOOR)
#undef FMINIGAME_EVENT

// The old floor game's two tests: nothing raises them.
int CombinationWrong(CFFunctionActionParms*) { return 0; }
FVERB_FACTORY(CombinationWrong)
int HasClearedFloor(CFFunctionActionParms*) { return 0; }
FVERB_FACTORY(HasClearedFloor)

int IsObjectMoverLocked(CFFunctionActionParms* parms) {
  const CPropObjectMover* mover = gObjectMoverOf(parametersOf<CFIsObjectMoverLocked>(parms).node.node);
  return mover && mover->m_bLocked ? 1 : 0;
}
FVERB_FACTORY(IsObjectMoverLocked)

int IsMotionControlledObjectLocked(CFFunctionActionParms* parms) {
  const CPropMotionControlledObject* object =
      gMotionControlledObjectOf(parametersOf<CFIsMotionControlledObjectLocked>(parms).node.node);
  return object && object->IsLocked() ? 1 : 0;
}
FVERB_FACTORY(IsMotionControlledObjectLocked)

int HasDrivingCountdownFinished(CFFunctionActionParms*) {
  const CPropMainCharacter* player = mainCharacter();
  // Finished means strictly below zero: a countdown of exactly 0.0 still answers 0, and so does
  // having no player.
  return player && player->states.Drive.countdown < 0.0f ? 1 : 0;
}
FVERB_FACTORY(HasDrivingCountdownFinished)

int IsVehicleBoosting(CFFunctionActionParms*) {
  const CPropMainCharacter* player = mainCharacter();
  // A factor of exactly 1.0 is not a boost, while 1.2 is. A player without a vehicle answers 0.
  return player && player->vehicle && player->vehicle->speedFactor > 1.0f ? 1 : 0;
}
FVERB_FACTORY(IsVehicleBoosting)
