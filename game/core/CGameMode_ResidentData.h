// The resident-data mode: pushed at game start and never popped; it lives
// under every world, updated before them (priority -30) and drawn after them
// (72). It owns the presentation managers, the screen wobble and the bloom,
// and each frame runs them (unless a menu page holds play), the load-and-save
// manager and the reset step; it ends a disc error's silence, starts the
// controller checks 1.5 s after game start, keeps the cutscene bars' fade,
// watches the camera's travel, times the icon that says the home menu is not
// available during a video, loads a transition world once the previous one
// has left, pushes the credits when the story asks for them, and lets
// several worlds of one frame apply the bloom once.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "framework/CFMode.h"
#include "game/core/CGameMode_TransitionWorld.h"

class CBloomEffect;
class CConversationManager;
class CFTextureResource;
class CCutsceneManager;
class COverlayManager;
class CSpeechManager;
class CWibbleEffect;

class CGameMode_ResidentData : public CFMode {
 public:
  /// Mode "ResidentData" with its managers (heap group "ResidentData"), the overlay manager published; the
  /// two bars at the top and bottom of the screen, hidden. Marks the game started for the reset handling.
  CGameMode_ResidentData();
  /// Unpublishes the overlay manager and deletes the managers.
  ~CGameMode_ResidentData() override;
  /// The frame counter and the wobble; unless a reset runs, a menu page other than the countdown is up or the
  /// controller's status is not in: cutscenes, speech, conversations, bloom, music, the bars. Then load and
  /// save, the reset step, a disc error's end, the controller checks, a deferred transition world, the credits.
  void Update() override;
  /// The camera's travel since the last frame, along its larger horizontal axis.
  void PreRender() override;
  /// The bloom when no world applied it this frame; clears the display-effects word for the next.
  void Render() override;
  /// The bloom, unless a world of this frame applied it already.
  void ApplyDisplayEffectsOnce();
  /// The overlays' end of frame.
  void PostRender() override;
  /// The bars at their level's alpha, when above 0; called by every game world's display effects.
  void RenderCutsceneBars();
  /// A camera that holds the player asks for the scene alone, each frame it is current and as it comes and goes:
  /// the bars come up and stay 20 sixtieths past the last ask, and the first ask suspends the HUD at once; the HUD
  /// comes back when the bars have faded.
  void HideHudForCamera();
  /// A HOME press on any remote starts the icon (1.5 s), or brings a fading one back to full (t = 1); then
  /// the icon is drawn at its alpha and its time runs down by `seconds`. Called by the video modes while a movie
  /// plays.
  void CheckAndRenderHomeMenuIcon(float seconds);
  /// The icon's alpha (0 to 127) at `t` seconds left: in over 0.25 s, held to 1.25 s, out over the last 0.25 s.
  static int HomeIconAlpha(float t);
  /// Records the transition world a level's end will use (names copied bounded, argument 0); loads it now, or,
  /// when a different one is held, takes that one off the stack and loads the new one once it has left.
  void PrepareWorldTransition(const char* world, const char* nextLevel, EQMVTransitionType type);
  /// Makes the transition world asked for (none for an unknown type, or names that are not plain world names)
  /// in the transition pool, pushes it, and tells the current world.
  void LoadDeferredTransitionWorld();

  COverlayManager* m_pxOverlayManager = nullptr;
  CCutsceneManager* m_pxCutsceneManager = nullptr;
  CSpeechManager* m_pxSpeechManager = nullptr;
  CConversationManager* m_pxConversationManager = nullptr;
  CWibbleEffect* m_pxWibbleEffect = nullptr;
  CBloomEffect* m_pxBloomEffect = nullptr;
  float m_fHomeIconTime = 0.0f;       // seconds left of the home-menu icon
  CFTextureResource* m_pxHomeIconTexture = nullptr;  // "Icon-HomeButtonMenu_is_not_available"
  int32_t m_nHomeIconAlpha = 0;       // of its last drawing
  _TBPrimVertex m_axCutsceneBars[8];  // two strips: the top bar, then the bottom
  float m_fBarLevel = 0.0f;           // 0 hidden to 1 shown
  float m_fBarTarget = 0.0f;
  float m_fBarSpeed = 0.1f;           // per sixtieth
  float m_fBarHoldTime = 20.0f;       // sixtieths before the target drops to 0
  int32_t m_boDisplayEffectsDone = 0;  // the bloom was applied this frame
  int32_t m_boBarsHideHud = 0;        // the bars hid the HUD: it comes back when they are gone
  float m_fControllerCheckDelay = 0.0f;  // seconds since construction, up to 1.5
  char m_szTransitionWorld[128] = {};
  char m_szNextLevel[128] = {};
  EQMVTransitionType m_eTransitionType = QMVTRANSITION_GENERIC;
  int32_t m_nTransitionArg = 0;
  int32_t m_boLoadTransitionWhenFree = 0;  // load once the held transition world has left the stack

  static constexpr float HOME_X = 200.0f, HOME_Y = 140.0f, HOME_W = 64.0f, HOME_H = 64.0f;

 private:
  void renderHomeIcon(int alpha);
};

/// The silence of a disc error ends once frames run again (music restarted, channels and patches resumed, the
/// flags cleared); otherwise an error time older than 8 s is forgotten. Run by the resident mode each frame and
/// by the movie callback while a movie plays.
void gEndDiscErrorPause();
