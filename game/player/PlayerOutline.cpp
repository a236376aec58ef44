// The red outline that shows a hit player's invulnerability in the classes
// that flash that way (flash style 1): a copy of the actor's own render passes
// with an outline after them, put in place while the flashing lasts, pulsing
// twice a second and thinning as the time runs out.
#include <cmath>

#include "framework/CFActorResource.h"
#include "framework/CFRenderParms.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"

namespace {
constexpr int32_t kRedOutline = 1;  // the class's flash style
constexpr float kOutlineFixupThickness = 5.0f;
constexpr int kOutlineColour[4] = {255, 32, 32, 127};
constexpr float kYear = 31536000.0f;  // an indefinite hold's flash
constexpr float kTwoPi = 6.2831853f;
constexpr float kPulsesPerSecond = 2.0f;

bool redOutlined(const CPropMainCharacter* p) {
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  return m && m->damageFlashMode == kRedOutline;
}

void outline(CFRenderParms* parms, int slot, float thickness) {
  parms->SetRenderMode_Outlined(slot, thickness, kOutlineColour[0], kOutlineColour[1], kOutlineColour[2],
                                kOutlineColour[3], 0);
}
}  // namespace

void CPropMainCharacter::CreateOutlineParms() {
  ReleaseOutlineParms();
  if (!redOutlined(this)) return;
  outlineParms = GAME_NEW CFRenderParms();
  if (!outlineParms) return;
  outlineParms->SetRenderMode_Normal(0);
  outline(outlineParms, 1, kOutlineFixupThickness);
  outlinePass = 1;
}

void CPropMainCharacter::SetUpOutlineParms() {
  CFActorResource* actor = ActorResource();
  // An actor of plain passes draws as the fix-up's set: a normal pass and the outline.
  if (!outlineParms || !redOutlined(this) || !actor || !actor->renderParms || actor->renderParms == outlineParms)
    return;
  CFRenderParms* own = actor->renderParms;
  own->Replicate(outlineParms);
  // The outline follows the passes the actor draws; with all three in use there is no room for it.
  int used = 1;
  for (int pass = 1; pass < CFRenderParms::kPasses; ++pass)
    if (pass < own->passCount && own->renderMode[pass] != FRENDERMODE_NONE) ++used;
  outlinePass = used;
  if (used < CFRenderParms::kPasses) outline(outlineParms, used, kOutlineFixupThickness);
}

void CPropMainCharacter::UpdateRedOutline() {
  if (!outlineParms || outlinePass >= CFRenderParms::kPasses) return;
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w || !(w->m_unActiveMask & MAINCHARACTER_HOLD_BIT) || flashTime == 0.0f || flashTime == kYear) return;
  CFActorResource* actor = ActorResource();
  if (!actor) return;
  if (!savedRenderParms && actor->renderParms != outlineParms) {
    savedRenderParms = actor->renderParms;
    if (savedRenderParms) savedRenderParms->AddRef();
    actor->SetRenderParms(outlineParms);
  }
  if (flashMode == 1) {
    const float angle = std::fmod(kPulsesPerSecond * kTwoPi * flashTime - 0.25f * kTwoPi, kTwoPi);
    const float wave = 0.5f * (1.0f + std::sin(angle));
    const float share = tuning.invulnerableTime > 0.0f ? flashTime / tuning.invulnerableTime : 0.0f;
    outline(outlineParms, outlinePass,
            share * (FLASH_RED_OUTLINE_MIN_THICKNESS * (1.0f - wave) + FLASH_RED_OUTLINE_MAX_THICKNESS * wave));
  } else {
    outlineParms->SetRenderMode_None(outlinePass);
  }
}

void CPropMainCharacter::RestoreRenderParms() {
  // An actor that drew with no parameters of its own had none to save: it gets none back, not the outline.
  CFActorResource* actor = ActorResource();
  if (actor && outlineParms && actor->renderParms == outlineParms) actor->SetRenderParms(savedRenderParms);
  if (!savedRenderParms) return;
  savedRenderParms->Release();
  savedRenderParms = nullptr;
}

void CPropMainCharacter::ReleaseOutlineParms() {
  if (outlineParms) outlineParms->Release();
  outlineParms = nullptr;
}
