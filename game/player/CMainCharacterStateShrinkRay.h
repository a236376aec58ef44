// Riding a rooftop shrink ray: the player is held still while the ray aims
// and turns it; mashing the action button charges the ray, each press adding
// what is left of a pulse that decays over a second, and a full charge raises
// the fire flag the ray waits for. The HUD shows the charge and a prompt while
// charging. Leaving puts the player back where it mounted, raised.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

class CPropMainCharacter;

constexpr float SHRINKRAY_FULL_CHARGE = 8.0f;
/// HUD game variables: the charge gauge and the prompt.
constexpr int SHRINKRAY_HUD_GAUGE = 55;
constexpr int SHRINKRAY_HUD_PROMPT = 54;
/// The player's overlay animation while riding ("rocketbreathe").
constexpr int SHRINKRAY_OVERLAY_ANIM = 72;
/// The collision groups the rider ignores while mounted, and the player's own group.
constexpr uint32_t SHRINKRAY_RIDER_GROUP = 0x00080000u;
constexpr uint32_t SHRINKRAY_RIDER_IGNORED = 0xFFFF0000u;

class CMainCharacterStateShrinkRay : public CMainCharacterState {
 public:
  ~CMainCharacterStateShrinkRay() override = default;
  void GainFocus() override;
  void Input() override;
  void Update() override;
  void LoseFocus() override;

  CPropMainCharacter* player = nullptr;
  float pressPulse = 1.0f;      // seconds of pulse left; decays to 0
  float charge = 0.0f;          // 0 to SHRINKRAY_FULL_CHARGE
  float chargeFraction = 0.0f;  // charge / full, the gauge and the ray's turn rate factor
  uint32_t promptKey = 0;       // the prompt's text key
  int32_t fireFlag = 0;         // 1 once fully charged, read by the ray
  float returnPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // set by the ray on mounting

 private:
  /// Body stopped, overlays of the state's animation off and back on as asked.
  void holdStill(CPropMainCharacter* p);
};
