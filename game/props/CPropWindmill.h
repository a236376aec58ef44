// The windmill: a power generator whose sails the player's puff sets
// spinning. A still windmill's first puff starts the sails slowly whatever
// its force; later puffs multiply the spin, by at most 1.05 a frame (less
// than 1 slows them). Drag slows the sails between puffs; above a threshold
// the spin works the mill itself, which fills its power and drives its
// objects. Its sail sound rises an octave for each doubling of the spin.
#pragma once
#include <cstdint>

#include "game/props/CPropPowerGenerator.h"

struct TECWindmillParameters;

/// The spin of a still windmill's first puff, radians a frame.
constexpr float WINDMILL_FIRST_SPIN = 0.001f;
/// The largest factor one puff multiplies the spin by.
constexpr float WINDMILL_MAX_GUST = 1.05f;
/// Below this the sails stop.
constexpr float WINDMILL_STOP_SPIN = 0.01f;

class CPropWindmill : public CPropPowerGenerator {
 public:
  /// Stops the sail sound.
  ~CPropWindmill() override;
  /// The generator's; at the last pass the class.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Disabling stops the sail sound; then the mover's.
  void EnableNode(int enable) override;
  /// Its effects, self-operation and turn, drag; the generator's update; the sail sound's pitch and volume.
  void Update() override;
  /// The mover's Operate and the power it makes, without a power-up; nothing once locked before full power.
  void Operate(float input, float maxSpeed) override;
  void OperateEx(float speed) override;
  /// A puff (kind 6) of a live windmill worked by puffs spins the sails; always 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  /// The generator's record, then the spin.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;

  /// The semitones the sail sound is shifted by at a spin (12 per doubling from the reference, clamped).
  float SpinPitch() const;
  /// The sail sound's volume at a spin (0 to 255).
  int SpinVolume() const;

  int32_t m_pSpinSound = 0;  // the sail sound's handle with the world's sound manager; 0 while none plays
  int32_t m_bPuffed = 0;
  TECWindmillParameters* m_pWindmillClass = nullptr;
  float m_fSpin = 0.0f;

 private:
  void stopSpinSound();
  /// Nothing to work before full power: locked when complete and every controlled object locked.
  bool closedBeforeFullPower();
};

/// The node as a windmill (class 257 or derived, its factory's), else null.
CPropWindmill* gWindmillOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropWindmill();
