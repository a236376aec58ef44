// The hit charger: a power generator charged by hits of the kinds its class
// masks (punches, projectiles) instead of by the player's working. Each hit
// adds to its charge and sounds its charging sound, pitched up with the
// charge and held half a second after the last hit; the charge runs down
// per second. It drives its controlled objects at its charge fraction, so
// its completeness is theirs. Full and staying charged, it loops its
// "activated" clip, lights its charge effect and plays its charged sound.
#pragma once
#include <cstdint>

#include "game/props/CPropPowerGenerator.h"

struct TECHitChargerParameters;

/// Seconds the charging sound keeps sounding after a charge, and its fade.
constexpr float HITCHARGER_SOUND_HOLD = 0.5f;
/// The range the charger's sounds are heard over.
constexpr float HITCHARGER_SOUND_NEAR = 5000.0f;
constexpr float HITCHARGER_SOUND_FAR = 10000.0f;
constexpr int32_t OBJECTMOVER_METHOD_HITS = 5;

class CPropHitCharger : public CPropPowerGenerator {
 public:
  /// The generator's; at the last pass the class and its charge effect, switched off with no intensity.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The simulation object's; an animating actor then breathes.
  int Load(_TBPackageIndex* index) override;
  /// Run-down and sounds while charging, the glow when full, its objects driven at the fraction; the
  /// generator's update.
  void Update() override;
  /// The mover's: its completeness is its controlled objects', not its charge.
  void CheckObjectsStatus() override;
  /// A charge by the strength, for a masked kind while not full; a hit on a charger worked by hits only.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  /// The charge, its sound's hold renewed; at the maximum the full-power list, and full for good when it stays.
  void GeneratePower(float amount) override;
  /// Takes from a charge above 0 until full; the shared fraction is left.
  void ReduceGeneratedPower(float amount) override;
  /// The mover's Operate then the power-up (no power).
  void Operate(float input, float maxSpeed) override;
  void OperateEx(float speed) override;
  /// The generator's record, whether full, and the charge again.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote; a charger read full does not sound its charged sound again.
  int UserFunction2(void* cursor) override;

  TECHitChargerParameters* m_pChargerClass = nullptr;
  CFWorldNode* m_pChargeEffectNode = nullptr;
  int32_t m_pChargingSound = 0;  // handles with the world's sound manager; 0 while none plays
  int32_t m_pChargedSound = 0;
  int32_t m_bFullyCharged = 0;
  int32_t m_bChargedSoundDone = 0;
  float m_fChargingSoundTimer = 0.0f;
  float m_fChargingFadeTimer = 0.0f;

 private:
  /// Plays the fixed-name clip unless it plays already.
  void playClip(int row, EFAnimLoopStyle loop);
  void stopSound(int32_t& handle);
  void updateCharging(float fraction);
  void updateFull(float fraction);
};

/// The node as a hit charger (class 101 or derived, its factory's), else null.
CPropHitCharger* gHitChargerOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropHitCharger();
