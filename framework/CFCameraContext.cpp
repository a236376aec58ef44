/*
 * Keeps a mode's cameras in a ring closed by the anchor member, holds one counted reference on
 * each, and switches, updates and shakes the active one. Input and update walk the ring and pick
 * cameras by their flags and state. SetActiveCamera takes no reference and does not check that the
 * camera is in the ring, so code that must reach the active camera handles it apart from the walk.
 */
#include "framework/CFCameraContext.h"

#include <cfloat>
#include <cmath>

#include "display/view.h"
#include "framework/CFSystem.h"
#include "input/inputRandom.h"
#include "kernel/heap.h"

namespace {
constexpr float kTwoPi = 6.2831853f;

// The camera ends up linked to itself, which AddCamera reads as being in no ring. The reference
// count is left to the caller.
void unlink(CFCamera* camera) {
  camera->previous->next = camera->next;
  camera->next->previous = camera->previous;
  camera->next = camera->previous = camera;
}
}  // namespace

CFCameraContext::CFCameraContext(const char* name) : CFFactoryClass(name), anchor("CFCamera", FCAMERA_DEFAULT_FLAGS) {}

CFCameraContext::~CFCameraContext() {
  // Must come before the releases: they clear camera->context first, and a released camera may be
  // the active one. With no new camera the type and duration have no effect.
  if (activeCamera) SetActiveCamera(nullptr, FCHANGE_NONE, 1.0f);
  while (anchor.next != &anchor) {
    CFCamera* camera = anchor.next;
    // A camera that another holder keeps must not reach this context later.
    unlink(camera);
    camera->context = nullptr;
    camera->Release();
  }
}

void CFCameraContext::AddCamera(CFCamera* camera) {
  // Adding a camera twice is ignored, so the ring never holds a second reference on it.
  if (!camera || camera->context == this) return;
  if (camera->next != camera) unlink(camera);
  camera->next = &anchor;
  camera->previous = anchor.previous;
  anchor.previous->next = camera;
  anchor.previous = camera;
  camera->context = this;
  camera->AddRef();
}

void CFCameraContext::ForgetBlendSource(const CFCamera* camera) {
  auto forget = [camera](CFCamera* c) {
    if (!c || c->blendSource != camera) return;
    // Its reference went with it: the blend ends where it is.
    c->blendSource = nullptr;
    c->blendState = FCHANGE_NONE;
  };
  for (CFCamera* c = anchor.next; c != &anchor; c = c->next) forget(c);
  // The active camera may be outside the ring. If it was in it, this second visit finds nothing
  // left to clear.
  forget(activeCamera);
}

void CFCameraContext::fInput(float dt) {
  for (CFCamera* camera = anchor.next; camera != &anchor;) {
    // Read before the call, because a camera taken out of the ring during Input links to itself
    // and the walk would never reach the anchor.
    CFCamera* following = camera->next;
    const uint32_t f = camera->cameraFlags;
    if ((f & FCAMERA_UPDATE_ALWAYS) || ((f & FCAMERA_UPDATE_WHEN_ACTIVE) && camera == activeCamera)) camera->Input(dt);
    camera = following;
  }
}

void CFCameraContext::fUpdate(float dt) {
  if (wobbleType != FWOBBLE_NONE) {
    const float step = CFSystem::deltaTSeconds;
    wobbleTime += step;
    // Wobble(10, 2, ...) gives a decay of 5 per second, so after 0.5 seconds the amplitude is 7.5.
    wobbleAmplitude -= wobbleDecay * step;
    if (wobbleAmplitude < 0.0f) {
      wobbleAmplitude = 0.0f;
      wobbleType = FWOBBLE_NONE;
    }
    // Cleared even when the wobble has just ended, so no last offset stays on the view.
    wobbleOffset[0] = wobbleOffset[1] = wobbleOffset[2] = 0.0f;
    wobbleOffset[3] = 1.0f;
    if (wobbleType == FWOBBLE_HORIZONTAL) {
      wobbleOffset[0] = wobbleAmplitude * std::sin(kTwoPi * wobbleFrequency * wobbleTime);
    } else if (wobbleType == FWOBBLE_VERTICAL) {
      wobbleOffset[1] = wobbleAmplitude * std::sin(kTwoPi * wobbleFrequency * wobbleTime);
    } else if (wobbleType == FWOBBLE_RANDOM) {
      const int r1 = biRandomDraw();
      const int r2 = biRandomDraw();
      wobbleOffset[0] = wobbleAmplitude * (2.0f * static_cast<float>(r1) / 32767.0f - 1.0f);
      wobbleOffset[1] = wobbleAmplitude * (2.0f * static_cast<float>(r2) / 32767.0f - 1.0f);
    }
  }
  for (CFCamera* camera = anchor.next; camera != &anchor;) {
    CFCamera* following = camera->next;
    const uint32_t f = camera->cameraFlags;
    if ((f & FCAMERA_UPDATE_ALWAYS) ||
        (camera->activeCount != 0 && (camera->blendState != FCHANGE_NONE || (f & FCAMERA_UPDATE_WHEN_ACTIVE))))
      camera->Update(dt);
    camera = following;
  }
}

void CFCameraContext::SetActiveCamera(CFCamera* camera, EFChangeType type, float duration) {
  if (camera == activeCamera) return;
  CFCamera* old = activeCamera;
  // Set up while the old camera still has its own blend state, which the block below clears.
  if (type != FCHANGE_NONE && camera && old) camera->fBlendFrom(old, type, duration);
  if (old) {
    old->UnsetAsCurrentCamera();
    old->Deactivate();
    if (old->blendSource) old->blendSource->Release();
    old->blendSource = nullptr;
    old->blendState = FCHANGE_NONE;
  }
  activeCamera = camera;
  if (!camera) return;
  camera->Activate();
  camera->SetAsCurrentCamera();
  camera->ResetCamera();
  if (!(camera->cameraFlags & FCAMERA_MANAGES_FOV)) bdSetFOV(FCAMERA_DEFAULT_FOV * (3.14159265358979f / 180.0f), 0.0f);
}

void CFCameraContext::SetupView() {
  if (!activeCamera) return;
  activeCamera->SetupView(this);
  fCurrentCamera = activeCamera;
}

void CFCameraContext::Wobble(float amplitude, float duration, int type, float frequency) {
  wobbleTime = 0.0f;
  // A negative amplitude would count as died out at the first update, so the sign is dropped.
  wobbleAmplitude = std::fabs(amplitude);
  // No duration: the shake is gone at the next update.
  wobbleDecay = duration > 0.0f ? wobbleAmplitude / duration : FLT_MAX;
  wobbleType = type;
  wobbleFrequency = frequency;
}

CFFactoryClass* ClassFactory_CFCameraContext() { return bkNew(BHEAPTAG_NEW_FECORE) CFCameraContext("CFCameraContext"); }
