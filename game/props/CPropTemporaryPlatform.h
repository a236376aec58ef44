// The temporary platform: a translucent ghost that nothing can stand on
// until an activation makes it solid for a time (or for good). It fades in
// over a second, stays, fades out over a second while still solid, and is a
// ghost again.
#pragma once
#include <cstdint>

#include "game/props/CPropPlatform.h"

// m_nTempState
constexpr int32_t TEMPPLATFORM_FADING_IN = 0;
constexpr int32_t TEMPPLATFORM_FADING_OUT = 1;
constexpr int32_t TEMPPLATFORM_SOLID = 2;
constexpr int32_t TEMPPLATFORM_FADED = 3;

class CPropTemporaryPlatform : public CPropPlatform {
 public:
  ~CPropTemporaryPlatform() override = default;

  /// The platform's; the faded opacity at the first pass; a ghost from the last.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform's, then the fades and the time of solidity.
  void Update() override;

  /// Solid at once for `duration` seconds (for good when 0 or less), fading in; only as a ghost.
  void ActivateTemporaryPlatform(float duration);
  /// Nothing; 1.
  virtual int TempFlyingNodeReset(void*) { return 1; }

  int32_t m_nTempState = TEMPPLATFORM_FADED;
  int32_t m_bPermanent = 0;
  float m_fSolidTimer = 0.0f;
  float m_fFadeTimer = 0.0f;
  float m_fOpacity = 1.0f;
  float m_fFadedOpacity = 1.0f;

 private:
  void setOpacity(float opacity);
  /// The leaving step of the state it is in, then the new state.
  void enter(int32_t state);
};

CFWorldNode* NodeFactory_CPropTemporaryPlatform();
