/*
 * Adds animation playback to the base hazard's life cycle. The first fixup pass puts the class's
 * animation table in m_pAnimClass, and the reset, contact and destroy steps pick their animation
 * from it; with no table they play nothing. The update steps poll animFinished, where a missing
 * animation counts as finished, so a hazard without animations does not wait forever. Saving and
 * loading add one word after the base record.
 */
#include "game/props/CPropAnimHazard.h"

#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/player/CMainCharacterStateGiantSnivvet.h"
#include "game/player/CPropMainCharacter.h"
#include "world/fSaveStream.h"

CFWorldNode* NodeFactory_CPropAnimHazard() { return GAME_NEW CPropAnimHazard(); }

void CPropAnimHazard::PostLoadFixup(CFMode_World* w, int pass) {
  CPropHazard::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) m_pAnimClass = fAnimHazardSettings(CFWorldNode::entityClass);
}

void CPropAnimHazard::playAnim(uint32_t a, EFAnimLoopStyle loop, EFAnimIgnore ignore, unsigned int flags) {
  if (a) PlayAnimOfType(a, loop, ignore, flags, -1, 0.5f, 1.0f, 0.0f);
}

int CPropAnimHazard::animFinished(uint32_t a) const {
  CFAnimatingActorResource* actor = AnimatingActor();
  return !a || !actor || !(actor->actorFlags & FACTOR_ANIM_DATA) || !actor->IsAnimPlaying(a) ? 1 : 0;
}

void CPropAnimHazard::showWhenFinished() {
  const TECHazardParameters* s = HazardSettings();
  // A node that is not shown is left alone, so this cannot bring back one that is already hidden.
  if (!s || !(nodeFlags & FNODE_SHOWN)) return;
  ObjectVisibility(s->hideWhenDeactivated ? 0 : 1, s->excludeWhenHidden);
}

void CPropAnimHazard::ResetHazard(int startMoving, int restartSpline) {
  // The base reset comes first: m_bHazardous is tested below as that reset leaves it.
  CPropHazard::ResetHazard(startMoving, restartSpline);
  m_nAnimReserved = 1;
  if (!m_pAnimClass) return;
  if (m_bHazardous)
    playAnim(m_pAnimClass->armedAnim, FANIMLOOP_LOOP, FANIMIGNORE_SAME_TYPE, 0);
  else
    playAnim(m_pAnimClass->harmlessAnim, FANIMLOOP_LOOP, FANIMIGNORE_SAME_TYPE, 0x80000000u);
}

int CPropAnimHazard::IsHazardInContact() {
  const TECHazardParameters* s = HazardSettings();
  if (s && s->character.node && !PlayerAcceptsOverlay(Player())) return 0;
  return CPropHazard::IsHazardInContact();
}

void CPropAnimHazard::HazardContactInit() {
  CPropHazard::HazardContactInit();
  if (m_pAnimClass) playAnim(m_pAnimClass->contactAnim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0);
}

void CPropAnimHazard::HazardDestroyInit() {
  if (m_pAnimClass) playAnim(m_pAnimClass->destroyAnim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0);
}

int CPropAnimHazard::UpdateContact() {
  // Both results must hold in the same call: if the base says over while the contact animation
  // still plays, this returns 0.
  const int over = CPropHazard::UpdateContact();
  const int done = animFinished(m_pAnimClass ? m_pAnimClass->contactAnim : 0);
  if (done) showWhenFinished();
  return over && done ? 1 : 0;
}

int CPropAnimHazard::UpdateDestroy() {
  const int done = animFinished(m_pAnimClass ? m_pAnimClass->destroyAnim : 0);
  if (done) showWhenFinished();
  return done;
}

void CPropAnimHazard::completeIntoGiantForm() {
  const TECHazardParameters* s = HazardSettings();
  CPropMainCharacter* player = Player();
  if (s && s->freezeCharacter && player) player->EnableMovement(1);
  // The sound stops even without a player; only the steps after it need one.
  stopLoopSound();
  if (!player) return;
  if (*player->bodyHandle) player->SetCollisionCallback(CMainCharacterStateGiantSnivvet::SnivvetCollisionCallback);
  player->stateSystem.ChangeToState(&player->states.GiantSnivvet);
}

int CPropAnimHazard::UserFunction1(void* cursor) {
  CPropHazard::UserFunction1(cursor);
  if (CFSaveCursor* out = g_ppSaveDataPos) {
    out->Align();
    out->PutInt(uint32_t(m_nAnimReserved));
  }
  return 0;
}

int CPropAnimHazard::UserFunction2(void* cursor) {
  CPropHazard::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t w = in->GetInt();
  // Reading mirrors UserFunction1: base record, alignment, one word. A failed read keeps the old
  // value.
  if (in->ok()) m_nAnimReserved = int32_t(w);
  return 0;
}
