// The game's standard particle effect over the engine's sprite particles:
// births spread along the emitter's path, even arcs, a scaled start offset,
// births inside or on a trigger box, sphere or beam, swirl about the
// emitter, a floor with bounce and friction or impact decals, spin damping,
// an intensity game code ramps that can drive the rate, spin and alpha, and
// a looping sound heard within range that fades out after switch-off.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeParticleSystem.h"

struct TECQLParticleValues;

constexpr int QLPARTICLE_LOG_EVERY = 60;
/// Turns added to a particle's screen-motion angle: its texture's up is along the motion.
constexpr float QL_PARTICLE_ANGLE_OFFSET = -0.25f;  // updates between the live counts' log lines (particlelog=1)

class CQLDefaultParticleSystem : public CFWorldNodeParticleSystem {
 public:
  CQLDefaultParticleSystem() = default;
  ~CQLDefaultParticleSystem() override;
  /// The engine's fix-up; the first pass takes the colour table, the intensities and the start volume (a
  /// trigger box, sphere or beam, else dropped with a log line) and keeps an impact decal system only when it
  /// is an advanced one.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Emission, motion and ageing in place of the engine's, then the effect's life cycle.
  void Update() override;
  /// Stops and forgets the looping sound.
  void SectorUnloaded() override;
  /// With a looping sound, whether it plays (one int); nothing else is kept.
  int UserFunction1(void* data) override;
  /// Reads that int back: a sound saved as not playing is stopped.
  int UserFunction2(void* data) override;
  /// The target intensity: *data (a float), or 0 without data.
  int UserFunction4(void* data) override;
  /// The alpha test locked round the engine's drawing when the block asks for it.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Each live particle's rotation (turns) along the screen direction of its velocity, from the current view.
  void AlignToScreenMotion();
  /// The transform whose motion newborns inherit: the moving transform of the node the emitter is attached to,
  /// else the emitter's own when it moves, else null.
  const CFTransform* InheritedMotion() const;
  /// With colour variation, the quad takes its particle's own colour and the start alpha faded in and out.
  void ReshapeQuad(int index, _TBPrimVertex* quad, const float* up, const float* right) override;

  /// Where a newborn starts: the emitter with even spread, else fraction of the way from the emitter's last
  /// place to its current one.
  virtual void SetParticleStartPosition(_TFParticle* particle, float fraction);
  /// Places a newborn in the start volume.
  void ParticleAddedCallback(_TFParticle* particle);
  static void ParticleAddedCallbackStatic(CFWorldNodeParticleSystem* system, _TFParticle* particle, void* data);
  /// The effect callback while a looping sound is given: switched off (with no fade-out), finished or
  /// destroyed, the sound stops.
  static void SoundEffectsCallback(CFWorldNodeEffect* node, void* data, EFEffectCallbackReason reason);

  /// The game's values of the node's class, or null.
  const TECQLParticleValues* GameValues() const;

  float currentIntensity = 1.0f;
  float targetIntensity = 1.0f;
  float intensityRampSpeed = 0.0f;
  uint8_t (*particleColours)[4] = nullptr;
  int loopingSound = 0;  // the sound manager's handle while the looping sound plays
  float loopingSoundVolume = 0.0f;
  int32_t logging = 0;  // the particlelog key at fix-up: the live particles logged every QLPARTICLE_LOG_EVERY updates
  int32_t updates = 0;

  /// The start volume's transform for the current emission (a box's whole matrix, a beam's without translation).
  static float ms_mObject[4][4];

 protected:
  /// Stops and forgets the looping sound, if one plays.
  void stopLoopingSound();

 private:
  /// Horizontal quads, one per live particle, drawn as quads in strip order.
  void renderFlat(const TECDefaultParticleSystemParameters& p, const TECQLParticleValues& q);
  void emitBatch(const TECDefaultParticleSystemParameters& p, const TECQLParticleValues& q);
  void moveParticles(const TECDefaultParticleSystemParameters& p, const TECQLParticleValues& q, float damping);
  const CFTransform* volumeTransform(const TECQLParticleValues& q) const;
  /// In range, starts the looping sound or drops one that does not play; out of range, stops it.
  void keepLoopingSound(const TECQLParticleValues& q);
  void fadeLoopingSound(const TECQLParticleValues& q);
};

/// The factor b^dt60 a rate per 60th gives over dt60: from the shared power tables only for 0 <= b <= 1 and
/// a frame time they hold, else pow.
float gFrameFactor(float b, float dt60);

CFWorldNode* NodeFactory_CQLDefaultParticleSystem();
