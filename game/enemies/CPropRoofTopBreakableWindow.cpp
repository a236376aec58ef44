/*
 * Takes a window from intact through breaking to broken. Break starts the change when called from
 * outside; Update then watches the breaking animation and completes the change once it is over.
 * windowState ties the two together and is what the save pair, UserFunction1 and UserFunction2,
 * carries besides the graphic status. The last pass of PostLoadFixup has to come first, since it
 * fills in the animation CRCs and the effect that the others use.
 */
#include "game/enemies/CPropRoofTopBreakableWindow.h"

#include "framework/CFAnimatingActorResource.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"
#include "world/fSaveStream.h"

namespace {
constexpr uint32_t kShatterAttachFlags = 0xE0000000u;

void playOnce(CPropBase* p, uint32_t anim) { p->PlayAnimOfType(anim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f); }
}  // namespace

CPropRoofTopBreakableWindow* gRoofTopBreakableWindowOf(CFWorldNode* node) {
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropRoofTopBreakableWindow) return nullptr;
  return static_cast<CPropRoofTopBreakableWindow*>(node);
}

void CPropRoofTopBreakableWindow::PostLoadFixup(CFMode_World* world, int pass) {
  CPropGameObject::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  intactAnim = bkStringCRC("breatheSource1", 0);
  breakingAnim = bkStringCRC("destroy", 0);
  brokenAnim = bkStringCRC("destroyed", 0);
  shatterEffect = world && world->globalSector ? world->globalSector->FindNode("EFE_GlassShatter") : nullptr;
  playOnce(this, intactAnim);
}

void CPropRoofTopBreakableWindow::Break() {
  if (windowState != ROOFTOPWINDOW_INTACT) return;
  playOnce(this, breakingAnim);
  if (shatterEffect) {
    shatterEffect->MakeAttachment(this, 0, kShatterAttachFlags, nullptr);
    UtilSwitchEffectsRecursive(shatterEffect, true);
  }
  windowState = ROOFTOPWINDOW_BREAKING;
}

void CPropRoofTopBreakableWindow::Update() {
  CPropGameObject::Update();
  if (windowState != ROOFTOPWINDOW_BREAKING) return;
  // A window without an actor or animation data counts as finished, so it goes to broken on the
  // first update after Break instead of waiting for ever.
  CFAnimatingActorResource* a = AnimatingActor();
  if (a && (a->actorFlags & FACTOR_ANIM_DATA) && a->IsAnimPlaying(breakingAnim)) return;
  windowState = ROOFTOPWINDOW_BROKEN;
  if (shatterEffect) {
    shatterEffect->BreakAttachment();
    UtilSwitchEffectsRecursive(shatterEffect, false);
  }
  playOnce(this, brokenAnim);
  ExcludeFromSimulation(1);
}

int CPropRoofTopBreakableWindow::UserFunction1(void* context) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  SaveGraphicStatus(context);
  out->Align();
  out->PutInt(uint32_t(windowState));
  return 0;
}

int CPropRoofTopBreakableWindow::UserFunction2(void* context) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  LoadGraphicStatus(context);
  in->Align();
  const int32_t state = int32_t(in->GetInt());
  // The state stays in a local until the read has succeeded and its range is checked. The graphic
  // status has been loaded by then, so a refused record keeps only the window state.
  if (!in->ok() || state < ROOFTOPWINDOW_INTACT || state > ROOFTOPWINDOW_BROKEN) {
    bkPrintf("CPropRoofTopBreakableWindow: bad record, window state kept\n");
    return 0;
  }
  windowState = state;
  return 0;
}

CFWorldNode* NodeFactory_CPropRoofTopBreakableWindow() { return gNodeFactory<CPropRoofTopBreakableWindow>(); }
