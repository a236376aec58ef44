// One choice of a front-end menu: a prop drawn as a bubble floating on its
// menu's ring. It rises into place when the menu opens, bursts when chosen
// and floats away when the menu closes; PerformAction carries out its action
// (open a menu, start a level or the story, load, options, videos, credits,
// shop, band game). The locked form does nothing while locked and is drawn
// at half brightness.
#pragma once
#include <cstdint>

#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "nodes/CFWorldNodeProp.h"

class CFAnimatingActorResource;
class CGroupFrontEndMenu;
struct _TBTexture;

class CPropFrontEndMenuBubble : public CFWorldNodeProp {
 public:
  enum EState : int32_t {
    STATE_NONE = 0,
    STATE_HIDDEN = 1,
    STATE_WAITINGTOAPPEAR = 2,
    STATE_RISINGIN = 3,
    STATE_ONRING = 4,
    STATE_BURST = 5,
    STATE_WAITINGTOLEAVE = 6,
    STATE_RISINGOUT = 7,
    STATE_GONE = 8,
  };
  static constexpr float kRiseOutHeight = 350.0f;
  static constexpr float kDelayRange = 0.15f;
  static constexpr float kFullPullDistance = 200.0f;

  CPropFrontEndMenuBubble();
  ~CPropFrontEndMenuBubble() override;
  /// The class; on the first pass the outer actor, the set and the label, brightness 0, hidden.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The prop's clients and the outer actor.
  void UnregisterResourceClients() override;
  /// The state, the wobble, the motion, the scale, the prop, then the depth brightness.
  void Update() override;
  void PreRender() override {}
  /// Everything is drawn in the foreground: the inside, then the outer bubble.
  void Render_Midground(TFRoomViewInfo*) override {}
  /// The inside template drawn as the inside picture, then the outer bubble.
  void Render_Foreground(TFRoomViewInfo* view) override;
  virtual void PerformAction();
  /// Whether the bubble refuses its action (a locked bubble while locked).
  virtual bool Locked() const { return false; }
  /// Only a locked bubble has a lock.
  virtual void SetLocked(int) {}
  /// Brightness at the front of the ring.
  virtual float BrightnessLimit() const { return m_fBrightnessLimit; }
  /// What the inside template is drawn as: the inside picture once loaded, else null.
  virtual _TBTexture* InsidePicture() const;

  void ChangeState(EState state);
  void MoveBubble();
  /// The inside pass with the render textures, then the outside pass: the outer actor with its template swapped.
  void Render_BubbleForeground(TFRoomViewInfo* view);
  /// The prop actor, lit, with the bubble's ambient colour.
  void Render_BubbleForegroundWithLighting(TFRoomViewInfo* view);
  /// Binding a template binds its replacement instead (none: the template itself).
  static int InsideTextureCallback(_TBTexture* texture, int stage, void* replacement);
  static int OutsideTextureCallback(_TBTexture* texture, int stage, void* replacement);
  /// A scale tween from its running value (else `from`) to `to` over `seconds` (0: at once).
  void StartScaleTween(float from, float to, float seconds);
  /// The depth brightness for a view-space depth beyond the ring's distance: 0 at the back, the limit in front.
  static float DepthBrightness(float depth, float radius, float limit);
  /// Starts a new story game: the flags, the progress, "L1 Loading TransWorld" to "QL 1_1_RACE".
  void StartNewStoryGame();
  /// The bubble enters its burst, its group is remembered, the front end fades out to `next`.
  void FadeOutTo(int next);

  static void OptionsScreenCallback(const char* screen, int32_t* answer, void* bubble);
  static void CheatEntryCallback(const char* screen, int32_t* answer, void* bubble);
  static void BonusSelectionCallback(const char* screen, int32_t* answer, void* bubble);
  static void NewGameWarningCallback(const char* screen, int32_t* answer, void* bubble);

  EState m_eState = STATE_NONE;
  float m_fDelay = 0.0f;
  float m_fWobbleTimer = 0.0f;
  float m_fBrightness = 0.0f;
  float m_afBasePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afWobbleOffset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TBTexture* m_apxRenderTextures[2] = {};  // template and replacement of the pass being drawn
  CFAnimatingActorResource* m_pxOuterActor = nullptr;
  CFWorldNode* m_pxAttachedSet = nullptr;
  struct {
    int32_t active;
    float duration, elapsed, start, delta, current;
  } m_xScaleTween = {0, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  int32_t m_anAmbientColour[3] = {127, 127, 127};
  float m_fBrightnessLimit = 0.99f;
  char m_szVideoName[FRONTEND_NAME_BYTES] = {};
  CGroupFrontEndMenu* m_pxGroup = nullptr;
  TECPropFrontEndMenuBubbleParameters* m_pxParameters = nullptr;
  CFWorldNode* m_pxLabel = nullptr;
  float m_afTargetPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afShakeOffset[4] = {0.0f, 0.0f, 0.0f, 1.0f};

 protected:
  /// Both render textures bound for the pass with `callback` on the template (removed without both).
  void bindRenderTextures(int (*callback)(_TBTexture*, int, void*));
  void unbindRenderTextures();

 private:
  void updateState();
  void applyScale();
  /// The attached set at the bubble, always visible, its root's alpha by the brightness.
  void placeAttachedSet();
};

class CPropLockedFrontEndMenuBubble : public CPropFrontEndMenuBubble {
 public:
  CPropLockedFrontEndMenuBubble() = default;
  ~CPropLockedFrontEndMenuBubble() override = default;
  /// The bubble's; on the last pass the locked flag from the class.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Nothing while locked.
  void PerformAction() override;
  bool Locked() const override { return m_boLocked != 0; }
  void SetLocked(int locked) override { m_boLocked = locked ? 1 : 0; }
  float BrightnessLimit() const override { return m_boLocked ? 0.5f : 0.99f; }
  /// The lock texture while locked.
  _TBTexture* InsidePicture() const override;

  TECPropLockedFrontendMenuBubbleParameters* m_pxLockedParameters = nullptr;
  int32_t m_boLocked = 0;
};

CFWorldNode* NodeFactory_CPropFrontEndMenuBubble();
CFWorldNode* NodeFactory_CPropLockedFrontEndMenuBubble();
/// The bubble of a node (a menu bubble or a locked one), else null.
CPropFrontEndMenuBubble* fFrontEndBubble(CFWorldNode* node);
