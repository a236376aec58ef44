// The bloom: the bright parts of the finished frame glow. Its requests (the
// level's own, the scripts', the front end's) queue up to five settings, each
// fading in, holding and fading out; the newest blends over those below it.
// The pass copies the frame, keeps what lies above the threshold colour in a
// reduced copy, blurs that and adds it back over the frame. One object, owned
// by the resident-data mode; it switches the display's bloom on while a
// request shows.
#pragma once
#include <cstdint>

#include "display/screentexture.h"

/// One bloom request: its times, threshold, sizes and strength.
struct CBloomRequest {
  float m_afTimes[4];       // seconds: elapsed, fade-in, hold (negative or the largest float: for ever), fade-out
  uint32_t m_aunColour[3];  // threshold red, green, blue (0 to 255): what is brighter glows
  uint32_t m_aunSize[2];    // width and height of the reduced copy, pixels
  uint32_t m_aunSteps[2];   // spread of the blur across and down, screen pixels
  uint32_t m_unMode;        // blur passes
  float m_fIntensity;       // strength of the glow added back
};

/// The setting in force, blended from the requests that show.
struct CBloomSettings {
  float m_afColour[3];
  int32_t m_anSize[2];
  int32_t m_anSteps[2];
  int32_t m_nPasses;
  float m_fIntensity;  // 0: no bloom
};

class CBloomEffect {
 public:
  static constexpr int32_t kRequests = 5;
  static constexpr int32_t kMinSize = 8;     // a smaller reduced copy is cut up to it
  static constexpr int32_t kMaxSteps = 64;   // blur spread, screen pixels
  static constexpr int32_t kMaxPasses = 8;
  static constexpr float kMaxIntensity = 4.0f;

  CBloomEffect() = default;
  ~CBloomEffect();
  CBloomEffect(const CBloomEffect&) = delete;
  CBloomEffect& operator=(const CBloomEffect&) = delete;

  /// How much a request shows at its age: rising over its fade-in, 1 while held, falling over its fade-out.
  static float Weight(const CBloomRequest& request);
  /// Whether a request's age has passed its fade-in, hold and fade-out (never for one held for ever).
  static bool Ended(const CBloomRequest& request);

  /// Ages the requests by the frame time, removes those ended (those above move down), blends the setting in
  /// force and switches the display's bloom on while it shows.
  void Update();
  /// Blooms the frame drawn so far; inside bBeginDisplayEffects and bEndDisplayEffects.
  void ApplyRenderTargetBloom();
  /// The next request, counted in as the newest; null when all five are taken.
  CBloomRequest* TakeRequest();
  /// Empties the queue.
  void ClearRequests() { m_nNewest = -1; }

  int32_t m_boEnabled = 1;  // while 0 no request shows
  int32_t m_nNewest = -1;   // index of the newest request, -1 for none
  CBloomRequest m_axRequests[kRequests] = {};
  CBloomSettings m_xCurrent{};
  int32_t m_nUpdates = 0;
  int32_t m_nApplied = 0;  // passes drawn

 private:
  /// The frame's copy and the reduced copy at the size in force; false when one could not be made.
  bool copies(int width, int height);

  _TBScreenAsTextureInfo m_xScreen{};   // the frame as drawn
  _TBScreenAsTextureInfo m_xReduced{};
};
