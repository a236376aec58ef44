/*
 * Supplies the default behaviour of a mode: polls from the mode stack are passed on to its
 * contexts, where set, and to a ring of controllers. Input feeds the camera context and then the
 * controllers, Update steps the contexts, and Render sets up view and display and activates the
 * lighting. The mode owns its contexts and holds one reference on each controller; the destructor
 * gives these up along with its resource clients and package requests. Changed poll or opaque
 * flags take effect when the stack next recomputes, so their setters mark it dirty.
 */
#include "framework/CFMode.h"

#include "framework/CFCameraContext.h"
#include "framework/CFController.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFLightingContext.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"

CFMode::CFMode(const char* name) : CFFactoryClass(name) { fConstruct(); }

void CFMode::fConstruct() {
  controllers = nullptr;
  // In the order Input, Update, PreRender, Render, PostRender. With the stack's initial scene
  // range of 0 to 80, the first two run before the scene, 20 and 60 inside it and 100 after it.
  static const int8_t kPriorities[FMODESTACKFOCUS_NOOFPOLLTYPES] = {-60, -20, 20, 60, 100};
  for (int i = 0; i < FMODESTACKFOCUS_NOOFPOLLTYPES; ++i) pollPriority[i] = kPriorities[i];
  for (int i = 0; i < FMODESTACKFOCUS_NOOFTYPES; ++i) behaviour[i] = FMODEBEHAVIOUR_DEFAULT;
  opaqueFlags = 0;
  // With no bits set the mode takes part in no poll until SetPollFlags is called.
  pollFlags = 0;
  focusFlags = prevFocusFlags = 0;
  visibilityFlags = prevVisibilityFlags = 0;
  suspensionGroups = 0x40000000;
  modeFlags = 0;
  cameraContext = nullptr;
  displayContext = nullptr;
  lightingContext = nullptr;
  soundContext = nullptr;
  timeInMode = 0.0f;
}

CFMode::~CFMode() {
  delete displayContext;
  displayContext = nullptr;
  delete lightingContext;
  lightingContext = nullptr;
  delete cameraContext;
  cameraContext = nullptr;
  delete soundContext;
  soundContext = nullptr;
  while (controllers) ReleaseController(controllers);
  RemoveAllResourceClients(EFResourceClientType(FMODE_ANYRESOURCETYPE), 1);
  // Withdraw the mode's package requests; nothing may keep pointing at the mode.
  if (CFPackageHandler* h = fePackageHandler) {
    for (int i = 0; i < h->poolSize; ++i) {
      CFPackage& p = h->pool[i];
      if (!(p.flags & FPACKAGE_SLOTINUSE)) continue;
      p.fSetPriority(FPACKAGEPRIORITY_NONE, this, 0);
      if (p.owningWorld == this) p.owningWorld = nullptr;
    }
    h->flags |= FPACKAGEHANDLER_LISTSCHANGED;
  }
}

void CFMode::RemoveAllResourceClients(EFResourceClientType type, int release) {
  if (!feResourceHandler) return;
  CFResourceClient& ring = feResourceHandler->ring;
  // Releasing a client may delete the clients it requires, so the walk starts over after each one; a client
  // leaves the walk once its owner is cleared.
  for (;;) {
    CFResourceClient* c = ring.next;
    while (c != &ring && !(c->ownerMode == this && (type == FMODE_ANYRESOURCETYPE || c->type == type))) c = c->next;
    if (c == &ring) return;
    // Must come before the release: a client kept alive by other references would otherwise match
    // again on every pass and the loop would not end.
    c->ownerMode = nullptr;
    if (release) c->Release();
    else feResourceHandler->UnregisterClient(c);
  }
}

// These hooks do nothing here, so a derived mode overrides just the events it needs.
void CFMode::Pushed(void*) {}
void CFMode::PrePop(void*) {}
void CFMode::PostPop(void*) {}
void CFMode::PreRender() {}
void CFMode::PostRender() {}
void CFMode::GainedFocus(TFModeStackFocusFlags) {}
void CFMode::LostFocus(TFModeStackFocusFlags) {}
void CFMode::PackageCallback(EFPackageReason, CFPackage*) {}

void CFMode::Input(int) {
  if (cameraContext) cameraContext->fInput(CFSystem::deltaT60ths);
  CFController* controller = controllers;
  if (!controller) return;
  do {
    // Read before Update, which may release this controller. The second test in the loop condition
    // stops the walk when that has emptied the ring.
    CFController* next = controller->next;
    controller->Update();
    controller = next;
  } while (controller != controllers && controllers);
}

void CFMode::Update() {
  const float dt = CFSystem::deltaT60ths;
  // Set first so that the contexts updated below do so after this mode's own view is in place, not
  // the one set by a mode polled earlier.
  if (cameraContext) cameraContext->SetupView();
  timeInMode += dt;
  if (cameraContext) cameraContext->fUpdate(dt);
  if (displayContext) displayContext->fUpdate(dt);
  if (lightingContext) lightingContext->fUpdate(dt);
  if (soundContext) soundContext->fUpdate(dt);
}

void CFMode::Render() {
  // Several modes can render in one poll, so each sets its own view and display again before
  // drawing.
  if (cameraContext) cameraContext->SetupView();
  if (displayContext) displayContext->fSetupDisplay();
  if (lightingContext) lightingContext->fActivate();
}

void CFMode::GainedVisibility(TFModeStackFocusFlags flags) {
  // Only the Input bit concerns controllers: flags of 0x40000000, Update alone, return here. The
  // null test is needed because the do loop reads the first controller before testing anything.
  if (!(flags & fModeFocusBit(FMODESTACKFOCUS_INPUT)) || !controllers) return;
  CFController* controller = controllers;
  do {
    controller->fGainedVisibility();
    controller = controller->next;
  } while (controller != controllers);
}

void CFMode::LostVisibility(TFModeStackFocusFlags flags) {
  if (!(flags & fModeFocusBit(FMODESTACKFOCUS_INPUT)) || !controllers) return;
  CFController* controller = controllers;
  do {
    controller->fLostVisibility();
    controller = controller->next;
  } while (controller != controllers);
}

void CFMode::ForceDebounce() {
  if (!controllers) return;
  CFController* controller = controllers;
  do {
    controller->ForceDebounce();
    controller = controller->next;
  } while (controller != controllers);
}

CFCameraContext* CFMode::GetCameraContext() {
  // The cast is unchecked, so whatever is registered under this name must derive from
  // CFCameraContext; the same rule holds for the three getters below. A null result stays null.
  return static_cast<CFCameraContext*>(feCreateClass("CFCameraContext"));
}
CFLightingContext* CFMode::GetLightingContext() {
  return static_cast<CFLightingContext*>(feCreateClass("CFLightingContext"));
}
CFDisplayContext* CFMode::GetDisplayContext() {
  return static_cast<CFDisplayContext*>(feCreateClass("CFDisplayContext"));
}
CFSoundContext* CFMode::GetSoundContext() { return static_cast<CFSoundContext*>(feCreateClass("CFSoundContext")); }

void CFMode::SetSoundContext(CFSoundContext* context) {
  soundContext = context;
  if (context) context->ownerMode = this;
}

void CFMode::SetPollFlags(uint32_t value, uint32_t mask) {
  // Bits outside the mask keep their old state. With flags 0xC0000000, value 0x10000000 and mask
  // 0x90000000 the result is 0x50000000: Input goes, Update stays and Render is added.
  pollFlags = (pollFlags & ~mask) | (value & mask);
  if (feModeStack) feModeStack->SetDirty();
}

void CFMode::SetOpaqueFlags(uint32_t value, uint32_t mask) {
  opaqueFlags = (opaqueFlags & ~mask) | (value & mask);
  if (feModeStack) feModeStack->SetDirty();
}

void CFMode::fLinkController(CFController* controller) {
  if (!controllers) {
    controller->next = controller->previous = controller;
    controllers = controller;
  } else {
    // The ring has no separate tail pointer; the first controller's previous link is the last one,
    // so appending needs no walk.
    CFController* last = controllers->previous;
    controller->previous = last;
    controller->next = controllers;
    last->next = controller;
    controllers->previous = controller;
  }
  // A controller added while the mode's input is not visible starts deactivated, and a later
  // GainedVisibility with the Input bit activates it.
  if (!(visibilityFlags & fModeFocusBit(FMODESTACKFOCUS_INPUT))) controller->fLostVisibility();
}

CFController* CFMode::CreateController() {
  CFController* controller = static_cast<CFController*>(feCreateClass("CFController"));
  if (controller) fLinkController(controller);
  return controller;
}

CFController* CFMode::CreateController(int pad, int channelCapacity, _TFInputChannelDesc* channels,
                                       _TFInputBindingDesc* bindings) {
  CFController* controller = CreateController();
  if (controller) controller->CreateControllerMap(pad, channelCapacity, channels, bindings);
  return controller;
}

void CFMode::ReleaseController(CFController* controller) {
  if (!controller || !controllers) return;
  // The head has to move on before the links are changed; a lone controller leaves the ring null.
  // The controller must belong to this mode's ring.
  if (controller == controllers) controllers = controller->next == controller ? nullptr : controller->next;
  controller->previous->next = controller->next;
  controller->next->previous = controller->previous;
  // If someone else still holds a reference, the controller no longer points into this ring.
  controller->next = controller->previous = controller;
  controller->Release();
}
