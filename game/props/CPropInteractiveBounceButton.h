// The bounce button: an interactive object the player bounces on. A bounce
// presses it down, runs its press list and drives a linked interactive
// object; it comes back up when it reactivates. Scripts switch it on and
// off. A counting button shows its count as its actor's texture frame and,
// at its limit, stays down for good and runs its limit list. Its press and
// release consequences wait for the animation of the move.
#pragma once
#include <cstdint>

#include "game/props/CPropInteractiveObject.h"

struct TECInteractiveBounceButtonParameters;

// m_uBounceFlags
constexpr uint32_t BOUNCEBUTTON_LOADED = 0x80000000u;
constexpr uint32_t BOUNCEBUTTON_ENABLE_PENDING = 0x40000000u;
constexpr uint32_t BOUNCEBUTTON_ENABLED = 0x20000000u;
constexpr uint32_t BOUNCEBUTTON_LIVE = 0x10000000u;
constexpr uint32_t BOUNCEBUTTON_PRESS_PENDING = 0x08000000u;
constexpr uint32_t BOUNCEBUTTON_ACTIONS_PENDING = 0x04000000u;
constexpr uint32_t BOUNCEBUTTON_PRESS_LIST_RUNNING = 0x02000000u;
constexpr uint32_t BOUNCEBUTTON_RELEASE_LIST_RUNNING = 0x01000000u;
constexpr uint32_t BOUNCEBUTTON_LIMIT_LIST_RUNNING = 0x00800000u;

/// A reactivation delay below this is taken as 30 seconds.
constexpr float BOUNCEBUTTON_MIN_DELAY = 0.5f;
constexpr float BOUNCEBUTTON_LONG_DELAY = 30.0f;
constexpr int32_t BOUNCEBUTTON_UP = 1;
constexpr int32_t BOUNCEBUTTON_DOWN = 0;

class CPropInteractiveBounceButton : public CPropInteractiveObject {
 public:
  /// The interactive object's; at the first pass the class and the delay mended, at the last the linked object
  /// checked (one that is no interactive object is logged and never driven) and the enabling put off.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The simulation object's; marks the node's resources loaded and poses the actor.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  /// The interactive object's, then the first enabling, the waiting consequences and the running lists.
  void Update() override;
  /// The count (counting) or the state as the actor's texture frame, then the prop base's.
  void Render_Midground(TFRoomViewInfo* view) override;
  /// The interactive object's record, the common record again, then state, flags and count.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote and re-arms the lists.
  int UserFunction2(void* cursor) override;
  /// A bounce (kinds 1 and 2) while live or ready is kept for the activation check; always 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  /// A kept bounce, taken.
  int UpdateActivationChecks() override;
  /// Press (down) or release (up) of an enabled button whose state changes; the consequences follow.
  void Activate(int activate) override;
  /// The reactivation list, up, the timer at 0 and the press and release lists re-armed.
  void Reactivate() override;

  /// Switches the button on (up and live, the release list when asked) or off (down, not live); without force
  /// nothing when already so.
  virtual void EnableButton(int enable, int force, int runReleaseList);
  /// The consequences of the last move once its animation has played: the linked object and the lists.
  void UpdateActions();

  bool IsEnabled() const { return (m_uBounceFlags & BOUNCEBUTTON_ENABLED) != 0; }
  /// The texture frame the actor shows: the press count of a counting button, else 1 down and 0 up.
  int ShownTextureFrame() const;

  TECInteractiveBounceButtonParameters* m_pBounceClass = nullptr;
  int32_t m_nButtonState = BOUNCEBUTTON_UP;
  int32_t m_nPressCount = 0;
  uint32_t m_uBounceFlags = 0;
  CPropInteractiveObject* m_pLinkedObject = nullptr;  // the class's linked object when it is interactive

 private:
  bool animPlaying(uint32_t anim);
  /// The clip once, unless it plays already.
  void playAnim(uint32_t anim);
  /// A list advanced a frame; the bit cleared once nothing of it is pending.
  void runList(uint32_t bit, CFActionListEntry** list);
  void startPressEffect();
  void rearmLists();
};

/// The node as a bounce button (class 110 or derived, made by a built factory), else null.
CPropInteractiveBounceButton* gBounceButtonOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropInteractiveBounceButton();
