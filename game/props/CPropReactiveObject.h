// The reactive object: a prop destroyed in stages by the hits it accepts.
// Each hit takes its amount off the current stage's health; a cleared stage
// brings the next one's mesh, animations and health, and clearing the last
// destroys the object (destroy animation, action list, exclusion, destroyed
// mesh). Between hits it may win health and even stages back. Hits wobble
// it, burst a pooled effect, step a damage texture and float a text of what
// is left over it, from the world mode's message manager.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CFWorldNodeOverlay;
class CMessageManager;
struct TECReactiveObjectParameters;

// m_uReactiveFlags
constexpr uint32_t REACTIVE_LIVE = 0x80000000u;
constexpr uint32_t REACTIVE_HIT_PENDING = 0x40000000u;
constexpr uint32_t REACTIVE_DESTROYED = 0x20000000u;
constexpr uint32_t REACTIVE_DAMAGE_TEXTURE = 0x08000000u;
constexpr uint32_t REACTIVE_WOBBLING = 0x04000000u;
constexpr uint32_t REACTIVE_WOBBLE_SETTLING = 0x02000000u;

// m_nStage past the stages.
constexpr int32_t REACTIVE_STAGE_DESTROYED = 5;
constexpr int32_t REACTIVE_STAGE_AFTER_DESTROY = 6;
constexpr int32_t REACTIVE_STAGE_UNFIXED = 7;

// m_nRunState
constexpr int32_t REACTIVE_RUN_WAITING = 0;
constexpr int32_t REACTIVE_RUN_RUNNING = 1;
constexpr int32_t REACTIVE_RUN_UNFIXED = 2;

/// A replaced hit text fades out within this many seconds.
constexpr float REACTIVE_TEXT_FADE_TIME = 0.5f;
/// Characters of a hit text, its terminator included.
constexpr int REACTIVE_TEXT_LENGTH = 16;

class CPropReactiveObject : public CPropGameObject {
 public:
  CPropReactiveObject();
  ~CPropReactiveObject() override = default;

  /// The prop's clients; then the node itself under its name, so that its package's arrival runs Load.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// The node's own client; then the simulation object's.
  void UnregisterResourceClients() override;
  /// The simulation object's; then, with an actor, its texture frame left where this object puts it; 0 on
  /// failure.
  int Load(_TBPackageIndex* index) override;
  /// The game object's; first pass: the class; last pass, with a world mode: stage 0, live, waiting.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The game object's; while live: waiting for the actor, then the pending hit or regeneration, the step
  /// after destruction and the timers.
  void Update() override;
  /// The simulation object's; while wobbling, the frame's move (after the parent's end of update).
  void PostUpdate() override;
  /// Before drawing: the wobble's shear of the actor's matrix; 0.
  int UserFunction3(void*) override;
  void Render_Midground(TFRoomViewInfo* view) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// A kind of the class's mask while live and not destroyed: the amount pending for the next update; 1.
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* contactPoint, float amount) override;
  int GetType() override { return QMVPROPTYPE_REACTIVEOBJECT; }
  /// The common record and sixteen words; 0.
  int UserFunction1(void* cursor) override;
  /// Reads them back, then the stage's mesh and frames, the exclusion and the saved mesh; 0.
  int UserFunction2(void* cursor) override;

  /// The mesh of the current stage, and the damage-texture frames that match the stage's damage.
  virtual void InitStage();
  /// The destroyed mesh; no damage texture.
  virtual void SetupDestroyMesh();
  /// Called once after destruction when the class has no after-destroy animation; nothing here.
  virtual void CanDestroy() {}

  /// The reactive values of the node's class, or null.
  TECReactiveObjectParameters* ReactiveSettings() const { return m_pReactiveClass; }
  /// Health of stage s (0 to 4); 0 outside them or without a class.
  float StageHealth(int32_t s) const;
  /// Mesh of stage s (0 to 4); 0 for none.
  uint32_t StageMesh(int32_t s) const;
  /// Hit animation of stage s, 5 the destroy and 6 the after-destroy animation; 0 for none.
  uint32_t HitAnim(int32_t s) const;
  /// Idle animation of stage s, as HitAnim for 5 and 6.
  uint32_t IdleAnim(int32_t s) const;
  /// The class's health of the current stage.
  float FullHealth() const { return StageHealth(m_nStage); }
  int IsDestroyed() const { return (m_uReactiveFlags & REACTIVE_DESTROYED) ? 1 : 0; }

  float m_vHitDirection[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vFrameMove[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_vSmoothedLean[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  TECReactiveObjectParameters* m_pReactiveClass = nullptr;
  CFWorldNodeOverlay* m_pHitText = nullptr;
  int32_t m_nStageCount = 0;
  int32_t m_nStagesCleared = 0;
  float m_fStageHealth = 0.0f;
  int32_t m_nStage = REACTIVE_STAGE_UNFIXED;
  int32_t m_nRunState = REACTIVE_RUN_UNFIXED;
  float m_fRegenTimer = 0.0f;
  float m_fReserved = 0.0f;  // saved and read back only
  float m_fHitAmount = 0.0f;
  float m_fHealthPerFrame = 0.0f;
  float m_fNextFrameThreshold = 0.0f;
  float m_fEffectCooldown = 0.0f;
  float m_fWobblePeriod = 0.0f;
  float m_fWobbleTimer = 0.0f;
  float m_fWobbleAmplitude = 0.0f;
  float m_fRecentDamageTimer = 0.0f;
  float m_fRecentDamageRatio = 0.0f;
  float m_fRecentDamageFull = 0.0f;
  float m_fRecentDamage = 0.0f;
  float m_fTotalHealth = 0.0f;
  float m_fTotalRemaining = 0.0f;
  int32_t m_nFramesRemaining = 0;
  int32_t m_nFrameCount = 0;
  int32_t m_nFrameIndex = 0;
  int32_t m_bLoaded = 0;
  int32_t m_bNoStages = 0;
  int32_t m_bHasDestroyMesh = 0;
  uint32_t m_uReactiveFlags = 0;

 protected:
  /// The actor when its animations are there to play, else null.
  CFAnimatingActorResource* animations() const;

 private:
  void hitStep();
  /// The last stage cleared: destroy animation, exclusion, flag, actions, the text gone, the destroyed mesh.
  void destroy();
  void regenerationStep();
  void afterDestroyStep();
  void timers();
  /// The text of what is left, from the message manager's next overlay.
  void showHitText(CMessageManager* messages);
  /// The object's own text, when no other has taken it, fades out within REACTIVE_TEXT_FADE_TIME.
  void fadeOwnText();
  /// The game string of key formatted with value (or alone); false when it makes no text.
  bool formatText(unsigned short* out, const char* key, const int* value);
  /// The effect node started by the first pool manager that can, at position with orientation.
  void startPooledEffect(const CFWorldNode* effect, const float* position, const float* orientation, int last);
  void playIdle(uint32_t anim);
  /// Whether the wobble draws this pass.
  bool wobbleDraws(bool foreground) const;
  void render(TFRoomViewInfo* view, bool foreground);

  uint32_t m_uLoggedKeys = 0;  // one bit per game string found unusable
};

CFWorldNode* NodeFactory_CPropReactiveObject();
/// The node as a reactive object: a reactive class (240 or derived) and a reactive factory made it; else null.
CPropReactiveObject* gReactiveObjectOf(CFWorldNode* node);
