// A reference point that shows one camera-facing square of its class's
// texture, cut from a grid of frames that run at the class's rate, with a
// fade-in. The square is drawn by the node itself in the foreground pass.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeRefPoint.h"

struct TECRefPointSpriteParameters;

constexpr int32_t REFPOINTSPRITE_FULL_ALPHA = 127;

class CRefPointSprite : public CFWorldNodeRefPoint {
 public:
  CRefPointSprite();
  /// The point's fix-up; drawn in the foreground pass once the class is known.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The fade and the frames over the frame.
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The class's sprite values, or null.
  const TECRefPointSpriteParameters* SpriteSettings() const;
  /// Starts (on) or ends the fade-in: the alpha rises from 0 to full over `duration` seconds from `time`.
  void StartFade(int on, float time, float duration);
  /// The alpha now, 0 to 127.
  int32_t Alpha() const;
  /// The texture coordinates of frame `frame` of a grid over a texture of that size: u0, v0, u1, v1.
  static void FrameCoordinates(const TECRefPointSpriteParameters* s, int32_t frame, int32_t textureWidth,
                               int32_t textureHeight, float out[4]);

  int32_t fadeOn = 0;
  float fadeTime = 0.0f;
  float fadeDuration = 0.0f;
  float frameTime = 0.0f;  // seconds the frames have run
};
