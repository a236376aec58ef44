// Modes: the base of every screen and game state that lives on the mode stack.
#pragma once
#include <cstdint>

#include "framework/CFClassRegistry.h"
#include "framework/CFController.h"

class CFCameraContext;
class CFDisplayContext;
class CFLightingContext;
class CFSoundContext;
class CFPackage;
struct _TBGuiElement;
// The package handler's report codes; the handler defines the values.
enum EFPackageReason : int;
// Resource client types; the resource handler defines the values.
enum EFResourceClientType : int32_t;
/// RemoveAllResourceClients' type that matches every client.
constexpr int FMODE_ANYRESOURCETYPE = 30;

/// The kinds of attention a mode can have; types 0 to 4 are the five polls.
enum EFModeStackFocusType : int {
  FMODESTACKFOCUS_INPUT = 0,
  FMODESTACKFOCUS_UPDATE = 1,
  FMODESTACKFOCUS_PRERENDER = 2,
  FMODESTACKFOCUS_RENDER = 3,
  FMODESTACKFOCUS_POSTRENDER = 4,
  FMODESTACKFOCUS_NOOFPOLLTYPES = 5,
  FMODESTACKFOCUS_NOOFTYPES = 12,
};

/// How a mode takes part in one focus type; FMODEBEHAVIOUR_ANY only matches in searches.
enum EFModeBehaviour : int {
  FMODEBEHAVIOUR_DEFAULT = 0,
  FMODEBEHAVIOUR_ALWAYS = 1,
  FMODEBEHAVIOUR_NEVER = 2,
  FMODEBEHAVIOUR_ANY = 4,
};

/// One bit per focus type: type t is bit 31 - t.
typedef uint32_t TFModeStackFocusFlags;

/// The flag-word bit of focus type `type` (0 gives 0x80000000).
constexpr uint32_t fModeFocusBit(int type) { return 0x80000000u >> type; }

enum : uint32_t {
  FMODEFLAG_WORLD = 0x10000000,       // a world mode
  FMODEFLAG_NOTPUSHABLE = 0x20000000, // a push deletes the mode instead
  FMODEFLAG_BUSY = 0x40000000,        // holds pops, extracts and flushes back
  FMODEFLAG_PERSISTENT = 0x80000000,  // survives a flush that does not flush all
};

class CFMode : public CFFactoryClass {
 public:
  /// Reference count 1, the name (not copied) and its lower-case CRC, then the initial values.
  explicit CFMode(const char* name);
  /// Deletes the contexts, releases the controllers and the resource clients, withdraws the package requests.
  virtual ~CFMode();

  /// Put on the stack by a queue run; `data` is the request's.
  virtual void Pushed(void* data);
  /// About to be taken off the stack.
  virtual void PrePop(void* data);
  /// Taken off the stack; the stack's reference goes next.
  virtual void PostPop(void* data);
  /// Applies the camera, display, lighting and sound contexts' updates; counts the time in mode.
  virtual void Update();
  /// Polled inside the scene, before every Render.
  virtual void PreRender();
  /// Sets up the view and display of this mode and activates its lighting.
  virtual void Render();
  /// Polled after the scene has ended.
  virtual void PostRender();
  /// Feeds the camera context and the controllers; `input` is the input state word of the frame.
  virtual void Input(int input);
  /// The focus types newly gained (or lost) in the last recomputation.
  virtual void GainedFocus(TFModeStackFocusFlags flags);
  virtual void LostFocus(TFModeStackFocusFlags flags);
  /// With the Input bit, activates the controllers and debounces their channels.
  virtual void GainedVisibility(TFModeStackFocusFlags flags);
  /// With the Input bit, deactivates the controllers.
  virtual void LostVisibility(TFModeStackFocusFlags flags);
  /// The package handler's report of a package event.
  virtual void PackageCallback(EFPackageReason reason, CFPackage* package);
  /// Force-debounces every channel of every controller of the mode.
  virtual void ForceDebounce();
  /// New contexts made through the class registry, so that a game class under the framework's name is used.
  virtual CFCameraContext* GetCameraContext();
  virtual CFLightingContext* GetLightingContext();
  virtual CFDisplayContext* GetDisplayContext();
  virtual CFSoundContext* GetSoundContext();

  /// Sets the initial values of every mode field.
  void fConstruct();

  /// The mode owns the context from now on.
  void SetCameraContext(CFCameraContext* context) { cameraContext = context; }
  void SetDisplayContext(CFDisplayContext* context) { displayContext = context; }
  void SetLightingContext(CFLightingContext* context) { lightingContext = context; }
  /// Also makes this mode the sound context's owner.
  void SetSoundContext(CFSoundContext* context);

  /// Participation flags := (old & ~mask) | (value & mask); the stack recomputes at the end of its poll.
  void SetPollFlags(uint32_t value, uint32_t mask);
  /// Opaque flags := (old & ~mask) | (value & mask); the stack recomputes at the end of its poll.
  void SetOpaqueFlags(uint32_t value, uint32_t mask);

  /// A new controller of the registered "CFController" class, appended to the ring; null if none was made.
  CFController* CreateController();
  /// The same, then its channel map from the two description tables.
  CFController* CreateController(int pad, int channelCapacity, _TFInputChannelDesc* channels,
                                 _TFInputBindingDesc* bindings);
  /// Unlinks the controller from the ring and drops one reference on it.
  void ReleaseController(CFController* controller);
  /// Detaches the mode's registered resource clients of type (30: every type); release: drop the mode's
  /// reference (deleting a client at 0), else only unregister and unload them.
  void RemoveAllResourceClients(EFResourceClientType type, int release);

  CFController* controllers;                          // first of the ring of controllers
  int8_t pollPriority[FMODESTACKFOCUS_NOOFPOLLTYPES]; // Input, Update, PreRender, Render, PostRender
  int32_t behaviour[FMODESTACKFOCUS_NOOFTYPES];       // EFModeBehaviour per focus type
  uint32_t opaqueFlags;                               // types for which the modes below are hidden
  uint32_t pollFlags;                                 // types the mode takes part in
  TFModeStackFocusFlags focusFlags;
  TFModeStackFocusFlags prevFocusFlags;
  TFModeStackFocusFlags visibilityFlags;
  TFModeStackFocusFlags prevVisibilityFlags;
  uint32_t suspensionGroups;  // compared with the stack's suspension mask
  uint32_t modeFlags;         // FMODEFLAG_…
  CFCameraContext* cameraContext;
  CFDisplayContext* displayContext;
  CFLightingContext* lightingContext;
  CFSoundContext* soundContext;
  float timeInMode;  // sixtieths of a second of Update calls

 private:
  void fLinkController(CFController* controller);
};

/// A mode that shows loaded resources, with a controller of its own; nothing creates one yet.
class CFMode_ResourceViewer : public CFMode {
 public:
  explicit CFMode_ResourceViewer(const char* name) : CFMode(name) {}
  void Input(int) override {}
  void Render() override {}
  virtual void AddModeGuiMenu(_TBGuiElement*) {}

  CFController controller;  // destroyed before the mode part
};
