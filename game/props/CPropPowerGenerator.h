// The power generator: an object mover whose working also fills a power
// store. Left alone the store runs down by its class's mode; full, the
// generator counts as complete for its mover logic, runs its full-power list
// and starts its full-power effect once. The HUD's power bar shows the
// fraction of the generator last powered up or run down. Its mover's camera
// switch is taken at the first power-up and undone two seconds after the
// last.
#pragma once
#include <cstdint>

#include "game/props/CPropObjectMover.h"

struct TECPowerGeneratorParameters;

/// Seconds the power-up camera stays after the last power-up.
constexpr float POWERGENERATOR_CAMERA_HOLD = 2.0f;
constexpr int32_t POWERGENERATOR_DECAY_KEEP = 0;
constexpr int32_t POWERGENERATOR_DECAY_RATE = 1;
constexpr int32_t POWERGENERATOR_DECAY_DROP = 2;
/// The HUD's game variable of the power bar.
constexpr int POWERGENERATOR_HUD_VARIABLE = 69;

class CPropPowerGenerator : public CPropObjectMover {
 public:
  /// Sets the shared fraction to 0, as every generator's construction does.
  CPropPowerGenerator();

  /// The mover's; at the last pass the class (a maximum of 0 or less is logged: the store is full at once).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Run-down when not worked, the camera's hold, then the mover's update.
  void Update() override;
  /// Once a frame: the mover's check, then full at the maximum, with the actions and effect the first time; a
  /// later check in the frame answers as the first.
  void CheckObjectsStatus() override;
  /// The mover's Operate, the power it makes and the power-up; nothing once locked when complete.
  void Operate(float input, float maxSpeed) override;
  void OperateEx(float speed) override;
  /// The mover's record, then the power, the shared fraction and whether full power was reached.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote; the camera is left as it is, its hold ended.
  int UserFunction2(void* cursor) override;

  /// Adds to the store, up to the maximum.
  virtual void GeneratePower(float amount);
  /// Takes from a store above 0, down to 0, and publishes the fraction.
  virtual void ReduceGeneratedPower(float amount);
  /// The camera switch on its first call and its hold renewed; the fraction published.
  virtual void PoweringUp();

  /// Power over the maximum; 1 for a maximum of 0 or less.
  float PowerFraction() const;
  /// The generator values of the node's class, or null before the last fix-up pass.
  TECPowerGeneratorParameters* GeneratorSettings() const { return m_pGeneratorClass; }

  /// The power fraction of the generator last powered up or run down; the HUD's power bar.
  static float ms_fPowerGenerated;

  TECPowerGeneratorParameters* m_pGeneratorClass = nullptr;
  float m_fPower = 0.0f;
  int32_t m_bCameraActive = 0;
  float m_fCameraTimer = 0.0f;
  int32_t m_bStatusChecked = 0;
  int32_t m_bFullPowerDone = 0;

 protected:
  /// Locked for good because complete and every controlled object is locked.
  bool lockedWhenComplete();
  /// The full-power list at once, and the class's full-power effect at the offset from the generator.
  void runFullPower();
  void writeGeneratorWords();
  int32_t m_bCheckedAtStart = 0;
  int32_t m_bCheckedAtEnd = 0;
  /// The three words; false on a short record.
  bool readGeneratorWords();
};

/// The node as a power generator (its class 357 or derived, made by a generator's factory), else null.
CPropPowerGenerator* gPowerGeneratorOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropPowerGenerator();
