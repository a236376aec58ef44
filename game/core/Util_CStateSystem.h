// State machines: one state of a list is current; a change is asked of the
// target (may it be entered) and of the current state (may it be left), then
// waits as pending until the owner applies it at the end of its post-update,
// so that every state sees whole frames. Times are in 60ths of a second.
#pragma once

#include "framework/CFSystem.h"
#include "game/core/Util_CDebugObject.h"
#include "game/core/Util_CList.h"

struct TFRoomViewInfo;
class Util_CStateSystem;

class Util_CState : public Util_CListEntry, public Util_CDebugObject {
 public:
  /// Names the state and appends it to the machine's list (when a machine is given).
  virtual void Setup(const char* stateName, Util_CStateSystem* stateSystem);
  virtual void Update() {}
  virtual void PostUpdate() {}
  virtual void Input() {}
  virtual void Render_Midground(TFRoomViewInfo*) {}
  virtual void Render_Foreground(TFRoomViewInfo*) {}
  virtual void LoseFocus() {}
  virtual void GainFocus() {}
  virtual void Init() {}
  virtual int StateAllowed() { return 1; }
  virtual int ChangeToStateAllowed(Util_CState*) { return 1; }

  const char* name = nullptr;
  Util_CStateSystem* system = nullptr;
};

class Util_CStateSystem : public Util_CList, public Util_CDebugObject {
 public:
  Util_CStateSystem(void* ownerObject, const char* systemName) : owner(ownerObject), name(systemName) {}
  /// The owner holds the states as members: they are unlinked, not deleted.
  ~Util_CStateSystem() override;

  /// 1 when the change is accepted as pending; 0 for the current or pending state, a null target, a target
  /// that may not be entered or a current state that may not be left.
  virtual int ChangeToState(Util_CState* target);
  // Inline: an owner that holds its machine as a member calls these every frame.
  /// The current state's Update and the time, unless a change is pending.
  virtual void Update() {
    if (pendingState || !currentState) return;
    currentState->Update();
    timeInState += CFSystem::deltaT60ths;
  }
  /// The current state's PostUpdate, unless a change is pending.
  virtual void PostUpdate() {
    if (!pendingState && currentState) currentState->PostUpdate();
  }
  virtual void Input() {
    if (currentState) currentState->Input();
  }
  virtual void Render_Midground(TFRoomViewInfo* view);
  virtual void Render_Foreground(TFRoomViewInfo* view);

  /// Makes the pending state current: the old one loses focus, the new one gains it, the time restarts.
  void ApplyPendingState() {
    if (pendingState) applyPending();
  }
  Util_CState* GetCurrentState() const { return currentState; }

  Util_CState* currentState = nullptr;
  Util_CState* previousState = nullptr;
  Util_CState* pendingState = nullptr;
  void* owner;
  const char* name;
  float timeInState = 0.0f;
  float previousTimeInState = 0.0f;

 private:
  void applyPending();
};
