/*
 * Takes the player's node through its life: set-up in the parse and fix-up passes, the frame's
 * update and post-update, drawing, holds and cutscenes, and release at shutdown. Update settles
 * the game type and the hold before it runs the state machine; state changes are requested along
 * the way and applied in PostUpdate, so a request made during a frame shows at its end. The node
 * publishes itself in the global player slots and must take itself out again before it dies. Much
 * of the behaviour branches on two separate values, the world's game type and the class's level
 * kind.
 */
#include "game/player/CPropMainCharacter.h"

#include <cmath>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFRenderParms.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CStringCRC.h"
#include "game/core/CQLController.h"
#include "game/core/CRevolutionController.h"
#include "game/core/GameNew.h"
#include "game/core/MainCharacterLoaderInfo.h"
#include "game/core/SectorSettings.h"
#include "game/effects/CWindManager.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CTriggerBoxBase.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/player_controls.h"
#include "world/CFActionListEntry.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
/// The major level whose shots quack while the alternative flag is set.
constexpr EQMVMajorLevelName kQuackingLevel = 6;
}  // namespace

// An alias, not a copy: assigning through the static member changes the global data's pointer.
_TBRenderTarget*& CPropMainCharacter::ms_pxRenderTarget = g_globalData.m_pxPlayerRenderTarget;

CPropMainCharacter::CPropMainCharacter() {
  states.Setup(&stateSystem);
  // A draw of 16384 gives about 3.14, half a turn.
  stumbleHeading = kTwoPi * (float(bkRandomDraw()) / 32767.0f);
  // Facing the Z axis with Y up.
  bmVanillaQuatYRotation(targetFacing, 0.0f);
}

CPropMainCharacter::~CPropMainCharacter() {
  if (savedRenderParms) savedRenderParms->Release();
  ReleaseOutlineParms();
  // PreShutdown has normally done this already; a second call finds no slot holding this node and
  // changes nothing.
  leavePlayerSlot();
  leaves.Release();
  if (flight.laser.soundTransform) flight.laser.soundTransform->Release(FREF_STRONG);
  ReleaseGiantAntennae();
}

// Without class values the kind is 0, not 8, so tests for kind 0 also pass then. Values such as -1
// or 12 become 8.
int32_t CPropMainCharacter::LevelKind() const {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  const int32_t kind = m ? m->characterKind : 0;
  return kind >= 0 && kind < MAINCHARACTER_LEVEL_KINDS ? kind : MAINCHARACTER_LEVEL_KIND_NONE;
}

int32_t CPropMainCharacter::WorldGameType() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_eGameType : 0;
}

void CPropMainCharacter::PlaceAtPoint(const float* position, const float* rotation) {
  TeleportToPoint(position, rotation, nullptr);
  if (currentTransform) currentTransform->flags &= ~FTRANSFORM_TELEPORTED;
}

void CPropMainCharacter::setCollisionGroups(uint32_t member, uint32_t ignored) {
  if (!body || !body->collisionNode) return;
  // Both masks cover the upper 16 bits, where the player's group 0x80000 (bit 19) lies.
  bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(member), int(0xFFFF0000u),
                                    int(ignored), 1, 1);
}

void CPropMainCharacter::ParseNode(CFMode_World* w) {
  CPropCharacter::ParseNode(w);
  // Without a body, collisionGroups keeps its earlier value too.
  if (!body) return;
  collisionGroups = MAINCHARACTER_COLLISION_GROUP;
  setCollisionGroups(MAINCHARACTER_COLLISION_GROUP, MAINCHARACTER_COLLISION_GROUP);
}

// With both slots taken the node goes without one and nothing is reported. A slot already held is
// not looked for, so a second call would take another; pair each call with leavePlayerSlot.
void CPropMainCharacter::takePlayerSlot() {
  for (CFWorldNode*& slot : g_globalData.m_apxPlayers)
    if (!slot) {
      slot = this;
      return;
    }
}

void CPropMainCharacter::leavePlayerSlot() {
  for (CFWorldNode*& slot : g_globalData.m_apxPlayers)
    if (slot == this) slot = nullptr;
}

// The result points into the transform itself, so writing through it changes the velocity. The
// flag has to be tested first, because the cast holds just for transforms that carry it.
float* CPropMainCharacter::TransformVelocity() const {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

void CPropMainCharacter::LeafBurst(float lifetime, EQMVLeafBlowingPower power) {
  const _TBBody* lead = *bodyHandle;
  leaves.Burst(lead ? lead->position : nullptr, TransformVelocity(), lifetime, power);
}

void CPropMainCharacter::BlowWind(const float* at, float strength, float radiusSquared) {
  auto* wind = static_cast<CWindManager*>(g_globalData.m_pxWindManager);
  // For a radial source the strength travels in the first component; the vector is no direction in
  // the world.
  const float outward[4] = {strength, 0.0f, 0.0f, 1.0f};
  if (wind && at) wind->AddSource(at, outward, radiusSquared, WINDSOURCE_RADIAL);
}

void CPropMainCharacter::PostLoadFixup(CFMode_World* w, int pass) {
  CPropCharacter::PostLoadFixup(w, pass);
  // The leaves, shadow image and contact mode wait for the last pass; the controller, first state,
  // callback and slot belong to the first. Passes between them do the base's work alone.
  if (pass == fLastFixupPassNumber) {
    ReportMissingNodes();
    _TBBody* lead = *bodyHandle;
    leaves.Attach(lead ? lead->position : nullptr, TransformVelocity());
    TakeShadowImage();
    TuneContacts();
    return;
  }
  if (pass != fFirstFixupPassNumber) return;
  const TECMainCharacterParameters* m = MainCharacterSettings();
  controller = m ? fPlayerController(m->controllerNode) : nullptr;
  // The game's controllers mix rumbles; the player turns that on for its own.
  if (CQLController* rumbler = dynamic_cast<CQLController*>(controller)) rumbler->rumbleEnabled = 1;
  // The raw value is tested because LevelKind has already turned a bad one into 8, which is also a
  // valid kind. The flag keeps it to one line per node.
  if (m && (m->characterKind < 0 || m->characterKind >= MAINCHARACTER_LEVEL_KINDS) && !loggedLevelKind) {
    loggedLevelKind = 1;
    bkPrintf("CPropMainCharacter: level kind %d outside 0-11, none used\n", int(m->characterKind));
  }
  gameType = MAINCHARACTER_NO_GAME_TYPE;
  stateSystem.ChangeToState(&states.Move);
  UseAlternativeHitEffect(w);
  if (*bodyHandle) SetCollisionCallback(CommonCollisionCallback);
  CreateOutlineParms();
  takePlayerSlot();
  watchTriggerBoxes();
  CopySoundSet();
}

void CPropMainCharacter::TuneContacts() {
  if (_TBBody* player = *bodyHandle) player->contactMode = MAINCHARACTER_CONTACT_MODE;
}

void CPropMainCharacter::UseAlternativeHitEffect(CFMode_World* w) {
  TECMainCharacterParameters* m = MainCharacterSettings();
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!m || !w || !progress || !progress->m_bAlternativeFlag) return;
  // The node is written into the class's values, not into this player, so whatever else reads that
  // class sees the alternative effect. If the world has no such node, the class's own effect
  // stays.
  if (CFWorldNode* alternative = w->FindNode("Burlow Hit Alt", nullptr, 0)) m->hitFxNode[0].node = alternative;
}

void CPropMainCharacter::CopySoundSet() {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  if (!m) return;
  // The second word of each of the seven flight pairs, then the sprint's.
  for (int i = 0; i < 7; ++i) soundSet[i] = m->flightSoundPair[2 * i + 1];
  // Index 7 is MAINCHARACTER_SPRINT_SOUND; the loop above fills 0 to 6 from words 1, 3, 5 and so
  // on to 13.
  soundSet[7] = m->sprintSound;
  handlingSet = m->drivingHandlingSet;
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  const TECWorldSectorParameters* level = w ? w->WorldSettings() : nullptr;
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // This has to follow the copying loop, which would otherwise overwrite the quack in entry 0.
  if (level && progress && progress->m_bAlternativeFlag &&
      CGameProgress::ConvertLevelReferenceToLevelMajorName(level->levelReference) == kQuackingLevel)
    soundSet[0] = g_globalData.m_aunFixedNameCRCs[CStringCRC::S_DUCK_QUACK];
}

// Each pass does the player's own release before the base's, except for the costume's package,
// which is let go after the base has done its first pass.
void CPropMainCharacter::PreShutdown(int pass) {
  if (pass == fFirstShutdownPassNumber) {
    RestoreRenderParms();
    ReleaseShadowTexture();
  }
  if (pass == fLastShutdownPassNumber) {
    leavePlayerSlot();
    leaves.Release();
    releaseAttachedNodes();
    // Driving is left out to match RegisterResourceClients, which returns before setting up the
    // arms in that game type.
    if (gameType != MAINCHARACTER_DRIVING)
      for (CStretchArm& arm : arms)
        if (arm.upperArm && arm.upperArm->attachment) {
          arm.upperArm->SetAttachmentOffset(nullptr);
          arm.upperArm->BreakAttachment();
        }
  }
  CPropCharacter::PreShutdown(pass);
  if (pass == fFirstShutdownPassNumber) releaseCostumePackage();
}

void CPropMainCharacter::releaseAttachedNodes() {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  if (!m) return;
  // The flight's props stay in the world after the player: loose, off and out of sight.
  for (CFWorldNode* prop : {m->splineVehicleProp.node, m->splineVehicleProp2.node}) {
    if (!prop) continue;
    if (prop->attachment) prop->BreakAttachment();
    prop->EnableNode(0);
    prop->ShowNode(0);
  }
  // The effects are merely detached: unlike the props above, they are neither disabled nor hidden.
  for (CFWorldNode* node : {m->flightSwitchOffEffect.node, m->flyEffect1.node, m->flyEffect2.node,
                            m->headlightEffect.node, m->flyImpactEffect[0].node, m->flyImpactEffect[1].node})
    if (node && node->attachment) node->BreakAttachment();
}

void CPropMainCharacter::releaseCostumePackage() {
  const TMainCharacterCostume* chosen = Costume();
  if (chosen && chosen->packageName && *chosen->packageName && fePackageHandler)
    fePackageHandler->SetPackagePriority(chosen->packageName, FPACKAGEPRIORITY_NONE, g_globalData.m_pxCurrentWorld, 0);
}

void CPropMainCharacter::RegisterResourceClients(CFMode_World* w, unsigned int packageA, unsigned int packageB) {
  CPropCharacter::RegisterResourceClients(w, packageA, packageB);
  // The costume spin's levels start in the first costume.
  if (LevelKind() == 1) states.Attack.SetCostume(0);
  SetUpOutlineParms();
  // In driving the method ends here, so the arms get no nodes and the shoulder names are not set
  // by this call.
  if (gameType == MAINCHARACTER_DRIVING) return;
  const TECMainCharacterParameters* m = MainCharacterSettings();
  if (!m) return;
  states.StretchArms.ClearArms();
  // Until these are set they are 0, which shoulderPosition takes as no shoulder, and
  // Render_Foreground then draws no arms.
  shoulderCrcs[0] = bkStringCRC("rshoulder", 0);
  shoulderCrcs[1] = bkStringCRC("lshoulder", 0);
  auto* texture = static_cast<CFResource*>(m->stretchArmTexture.client);
  // The right arm's hand and upper arm are the class's third and fourth arm nodes, the left's its first two.
  arms[0].GlobalInit(this, gPropBaseOf(m->stretchArmNode[2].node), gPropBaseOf(m->stretchArmNode[3].node), texture, 0);
  arms[1].GlobalInit(this, gPropBaseOf(m->stretchArmNode[0].node), gPropBaseOf(m->stretchArmNode[1].node), texture, 1);
}

// Finds the actor's shoulder node by its name's CRC and carries its place from the actor's space
// into the world's. On false, out is left untouched, so callers must test the result.
bool CPropMainCharacter::shoulderPosition(int side, float* out) const {
  const CFActorResource* actor = const_cast<CPropMainCharacter*>(this)->ActorResource();
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  const _TBActorNodeInstance* node =
      instance && shoulderCrcs[side] ? baFindNodeByCRC(instance->nodes, shoulderCrcs[side]) : nullptr;
  if (!node) return false;
  // Row 3 of the matrix is the node's translation; the fourth component of 1 makes it a point, so
  // the instance's own translation is applied as well.
  const float local[4] = {node->objectMatrix[3][0], node->objectMatrix[3][1], node->objectMatrix[3][2], 1.0f};
  bmVanillaMatMultiplyVector2(out, instance->worldMatrix, local);
  out[3] = 1.0f;
  return true;
}

void CPropMainCharacter::StopMovement() {
  Stop();
  if (character) {
    static const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Character_SetVelocity(zero, 0, 0);
  }
  // A node with flag 0x00200000 keeps its transform's velocity through the stop. Otherwise the
  // three axes are cleared and the fourth component is left alone.
  if (currentTransform && (currentTransform->flags & FTRANSFORM_MOVING) && !(nodeFlags & 0x00200000u)) {
    float* velocity = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    for (int k = 0; k < 3; ++k) velocity[k] = 0.0f;
  }
}

// Pushes the player about in random steps until the stumble time runs out or the ground is lost;
// either end sets the extra velocity back to zero. Between steps nothing is set, so the last push
// stays in force.
void CPropMainCharacter::updateStumble() {
  if (stumbleTime <= 0.0f) return;
  static const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!OnGround(nullptr, nullptr)) {
    stumbleTime = 0.0f;
    Character_SetExtraVelocity(zero, 0, 0.008f);
    return;
  }
  stumbleTime -= CFSystem::deltaTSeconds;
  if (stumbleTime < 0.0f) {
    stumbleTime = 0.0f;
    Character_SetExtraVelocity(zero, 0, 0.008f);
    return;
  }
  stumbleStepTime -= CFSystem::deltaTSeconds;
  if (stumbleStepTime > 0.0f) return;
  // The heading wanders from its last value: a draw of 0 turns it a quarter turn one way, 32767 a
  // quarter turn the other.
  stumbleHeading += (float(bkRandomDraw()) / 32767.0f - 0.5f) * 3.1415927f;
  // A draw of 0 gives speed 100, one of 32767 gives 180; the step's length below runs from 0.4 to
  // 0.8 seconds in the same way.
  const float speed = 100.0f + 80.0f * float(bkRandomDraw()) / 32767.0f;
  const float v[4] = {std::sin(stumbleHeading) * speed, 0.0f, std::cos(stumbleHeading) * speed, 1.0f};
  Character_SetExtraVelocity(v, 0, 0.0f);
  stumbleStepTime = 0.4f + 0.4f * float(bkRandomDraw()) / 32767.0f;
}

void CPropMainCharacter::Update() {
  CPropCharacter::Update();
  // The remote's motion record for this frame: its pointer, samples, shakes and gestures, which the reticule,
  // flight's tilt and the sprint's shake read.
  if (controller && controller->pad >= 0 && controller->pad < 4)
    CRevolutionController::ms_Controllers[controller->pad].Update(CFSystem::deltaT60ths, false);
  const _TBBody* lead = *bodyHandle;
  leaves.Follow(lead ? lead->position : nullptr, TransformVelocity());
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (startActionListPending) {
    // The level's own list: no node runs it.
    TECWorldSectorParameters* level = w ? w->WorldSettings() : nullptr;
    fCurrentActionNode = nullptr;
    // The list is run again each frame until it reports done. Without level settings or a list the
    // request is dropped.
    startActionListPending = level && level->levelActions && !frExecActionList(&level->levelActions) ? 1 : 0;
  }
  updateEffectTime();
  // The result is 0 on the frame that sets a game type up, so the states first run on the frame
  // after.
  const int ready = CheckCurrentGameType();
  updateGiantEffect();
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  const bool cutscene = resident && resident->m_pxCutsceneManager && resident->m_pxCutsceneManager->Busy();
  // The sense is inverted: a cleared bit in the active mask means the player is held. The early
  // return leaves a teleport request standing until the hold ends.
  if (w && !(w->m_unActiveMask & MAINCHARACTER_HOLD_BIT)) {
    HoldPlayer(1);
    // Held, the giant boss's craft still flies and the arms still come back.
    if (LevelKind() == 5 && !cutscene) FlightUpdate(1);
    if (gameType == MAINCHARACTER_ON_FOOT) updateArms();
    return;
  }
  // The teleport keeps its own hold until it ends.
  HoldPlayer(states.Teleport.holding);
  countSettledFrames();
  // The request is cleared as it is passed on, so one request starts one teleport.
  if (teleportRequested) {
    teleportRequested = 0;
    stateSystem.ChangeToState(&states.Teleport);
  }
  if (ready) {
    stateSystem.Update();
    updateArms();
    if (gameType == MAINCHARACTER_SPLINE_TRAVEL && LevelKind() == 2) BossContactCheck();
  }
  // The giant boss's level flies the craft on behalf of the node outside its states.
  if (LevelKind() == 5 && !cutscene) FlightUpdate(1);
  // On a ready frame whose body is in no simulation, both the hit effect's cool-down and the
  // stumble stand still.
  if (!ready || (body && body->simulation)) {
    if (hitFxCooling) {
      // The timer counts up and must pass 0.3 seconds, about 18 frames at 60 a second, before the
      // cool-down ends.
      hitFxTimer += CFSystem::deltaTSeconds;
      if (hitFxTimer > MAINCHARACTER_HITFX_COOLDOWN) hitFxCooling = 0;
    }
    updateStumble();
  }
}

void CPropMainCharacter::updateEffectTime() {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  CFWorldNode* effect = m ? m->operateEffect.node : nullptr;
  // Exactly 0 means off. Without an effect node the time is not counted down either.
  if (effectTime == 0.0f || !effect) return;
  effectTime -= CFSystem::deltaTSeconds;
  if (effectTime > 0.0f) {
    UtilSwitchOnEffectRecursive(effect, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    return;
  }
  UtilSwitchOffEffectRecursive(effect, 0, 0, 0);
  // Set to exactly 0 because the time may have gone below it; a negative rest would pass the first
  // test and switch the effect off again every frame.
  effectTime = 0.0f;
}

void CPropMainCharacter::countSettledFrames() {
  CLoadSaveManager* saves = g_globalData.m_pxLoadSaveManager;
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  // A held frame or one with the letterbox showing is skipped without resetting the count, so the
  // counted frames need not follow one another.
  if (!saves || saves->m_boPlayerSettled || held || (resident && resident->m_fBarLevel > 0.0f)) return;
  // The count is raised before the test, so the sixth counted frame settles the player.
  if (++settledFrames > MAINCHARACTER_SETTLE_FRAMES) saves->m_boPlayerSettled = 1;
}

void CPropMainCharacter::updateArms() {
  // wereOut limits the clearing below to the frame on which the last arm comes back; with both
  // idle throughout, a slow turn set for another reason is kept.
  bool wereOut = false, out = false;
  for (CStretchArm& arm : arms) {
    // The phase is read before the arm's update, which may bring it back to idle.
    wereOut = wereOut || arm.phase != STRETCHARM_IDLE;
    // Update stands on the left of the || on purpose: with out first, an arm still out would stop
    // the other from being updated.
    out = arm.Update() != 0 || out;
  }
  // Both back: the slow turning they asked for ends with them.
  if (wereOut && !out) movementFlags &= ~MOVEFLAG_SLOW_TURN;
}

void CPropMainCharacter::PostUpdate() {
  CPropCharacter::PostUpdate();
  // Standing still the player still parts the foliage around it.
  const _TBBody* lead = *bodyHandle;
  // The flag tells which kind of transform this is, not that the player is moving now.
  if (lead && lead->geometry && currentTransform && (currentTransform->flags & FTRANSFORM_MOVING)) {
    // BlowWind wants the squared radius: a body of radius 40 reaches 60 and passes 3600.
    const float reach = lead->geometry->radius * MAIN_CHARACTER_STATIC_WIND_RADIUS_MUL;
    BlowWind(lead->position, MAIN_CHARACTER_STATIC_WIND_STRENGTH, reach * reach);
  }
  stateSystem.PostUpdate();
  // Read before the change is applied, so the log below knows there was one and can name the state
  // just entered. The state's own PostUpdate above can still ask for a change that takes effect
  // this frame.
  const bool changing = stateSystem.pendingState != nullptr;
  stateSystem.ApplyPendingState();
  RenderShadowImage();
  updateBounceStandDecals();
  // Each change of state is logged with where it happened: the demo's runs are checked by it.
  if (changing && currentTransform) {
    const float* at = currentTransform->position;
    bkPrintf("CPropMainCharacter: \"%s\" at (%.1f, %.1f, %.1f), movement class %d\n", stateSystem.currentState->name,
             double(at[0]), double(at[1]), double(at[2]), int(moveState));
  }
}

void CPropMainCharacter::updateBounceStandDecals() {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  auto* stand = m ? dynamic_cast<CPropGameObject*>(m->buttBounceProp.node) : nullptr;
  if (!stand || !(stand->nodeFlags & FNODE_SHOWN) || LevelKind() != 0) return;
  // The probe's first hit gives the place, the normal and (its time) the fraction of the ray to the ground.
  _TBCollision& probe = g_axAltitudeCollInfo[0];
  stand->CalculateDecals(stand->groundAltitude, probe.time, probe.point, probe.normal);
}

void CPropMainCharacter::Render_Midground(TFRoomViewInfo* view) {
  CPropCharacter::Render_Midground(view);
  stateSystem.Render_Midground(view);
}

void CPropMainCharacter::Render_Foreground(TFRoomViewInfo* view) {
  CPropCharacter::Render_Foreground(view);
  stateSystem.Render_Foreground(view);
  float shoulders[2][4];
  if (LevelKind() != 0 || !currentTransform || !shoulderPosition(0, shoulders[0]) || !shoulderPosition(1, shoulders[1]))
    return;
  // The arms turn with the coming transform when there is one, yet are drawn with the current one.
  const CFTransform* pending = nextTransform ? nextTransform : currentTransform;
  for (int side = 0; side < 2; ++side) {
    arms[side].PreRenderUpdate(pending->rotation, shoulders[side]);
    arms[side].RenderArm(currentTransform);
  }
}

// The cast is unchecked: it holds as long as each state given to the machine is a
// CMainCharacterState. Callers test the result for null.
static CMainCharacterState* currentOf(const CMainCharacterStateSystem& s) {
  return static_cast<CMainCharacterState*>(s.currentState);
}

void CPropMainCharacter::EnableMovement(int enable) {
  movementFlags = enable ? movementFlags | MOVEFLAG_ENABLED : movementFlags & ~MOVEFLAG_ENABLED;
  // Switching movement on restores no velocity; the player starts again from rest.
  if (!enable) StopMovement();
  if (CMainCharacterState* s = currentOf(stateSystem)) s->EnableMovement(enable);
}

void CPropMainCharacter::PrepareForHoldState(unsigned int holdFlags) {
  if (holdFlags & 0x80000000u) StopMovement();
  if (CMainCharacterState* s = currentOf(stateSystem)) s->PrepareForHoldState(holdFlags);
  // LevelKind is never negative, so this covers kinds 0 to 2. Death is left running, since a hold
  // must not bring a dying player back to Move.
  if (gameType == MAINCHARACTER_ON_FOOT && (holdFlags & MAINCHARACTER_HOLD_BIT) && LevelKind() <= 2 &&
      stateSystem.currentState != &states.Death)
    stateSystem.ChangeToState(&states.Move);
  // The number is 365 days in seconds, so in practice no hold outlasts it; flags of 0 end the
  // flash time at once.
  flashTime = holdFlags ? 31536000.0f : 0.0f;
  flashMode = 0;
  UpdateFlashState();
}

void CPropMainCharacter::PrepareForCutscene() {
  inCutscene = 1;
  if (CMainCharacterState* s = currentOf(stateSystem)) s->PrepareForCutscene();
}

CFWorldNode* NodeFactory_CPropMainCharacter() {
  CPropMainCharacter* node = GAME_NEW CPropMainCharacter();
  if (!node) return nullptr;
  // Both polls are needed: Update runs the states, and PostUpdate applies the changes they ask
  // for, the first Move included.
  node->SetPollingFlags(FPOLL_UPDATE | FPOLL_POSTUPDATE, FPOLL_UPDATE | FPOLL_POSTUPDATE);
  node->SetCharacter(1, 1, 1, 1);
  return node;
}
