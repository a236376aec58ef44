// The blowable object: an interactive object the player charges by blowing
// at it. Each blow adds charge, which drains away between blows; full, it
// activates, running the list of the side it was blown from, and later
// reactivates with the charge it has. While charged it can turn at a speed
// that follows the charge, with a looping sound whose pitch and volume and a
// pooled effect whose intensity follow the turning, and an animation whose
// rate follows the charge; each blow can cut to a camera on it. Until it
// activates, touching it pushes the player away.
#pragma once
#include <cstdint>

#include "game/props/CPropInteractiveObject.h"

struct TECBlowableObjectParameters;
struct _TBSimulation;
struct _TBBody;
struct _TBSimulationContact;

/// How far the push of a touch reaches, as the length of its direction.
constexpr float BLOWABLE_PUSH_LENGTH = 100.0f;
/// Turning per frame per unit of charge and spin scale.
constexpr float BLOWABLE_SPIN_PER_CHARGE = 0.01f;
/// Below this the object stops turning.
constexpr float BLOWABLE_STOP_SPIN = 0.01f;
/// The actor's fixed-point animation speed of normal playback.
constexpr int BLOWABLE_NORMAL_ANIM_RATE = 1024;

class CPropBlowableObject : public CPropInteractiveObject {
 public:
  /// Stops the looping sound.
  ~CPropBlowableObject() override;
  /// The interactive object's; at the last pass the class (a full charge of 0 or less is logged: the object is
  /// full at once) and, when it pushes the player and has a body, the contact callback.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The interactive object's, then turning, drain, animation rate, blow camera and the spin effect.
  void Update() override;
  /// A blow (blow mask) adds charge, a fill (fill mask) fills it; ignored while activated; always 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  /// Full: the full list of its side at once, and it activates.
  int UpdateActivationChecks() override;
  /// The interactive object's, then the reset list of its side at once; the charge stays.
  void Reactivate() override;

  /// Before it activates, the player touching it is pushed away (hit kind 14); always 1.
  static int ContactCallback(_TBSimulation* simulation, _TBBody* self, _TBBody* other, _TBSimulationContact* contact,
                             int count);

  /// Charge over full charge; 1 for a full charge of 0 or less.
  float ChargeRatio() const;

  TECBlowableObjectParameters* m_pBlowClass = nullptr;
  CFWorldNode* m_pSpinEffect = nullptr;
  int32_t m_bBlowing = 0;
  int32_t m_bBlownFromBehind = 0;
  float m_fCharge = 0.0f;
  float m_fSpinSpeed = 0.0f;
  float m_fBlowCameraTimer = 0.0f;
  int32_t m_pSpinSound = 0;  // the loop's handle with the world's sound manager; 0 while none plays

 private:
  bool full() const;
  void stopSpinSound();
  void turn();
  void updateBlowCamera();
  void updateSpinEffect();
  /// The actor's current clip at 1024 × rate (normal and blending entries only).
  void setAnimRate(float rate);
  bool blowAnimPlaying();
};

/// The node as a blowable object (class 69 or derived, made by a built factory), else null.
CPropBlowableObject* gBlowableObjectOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropBlowableObject();
