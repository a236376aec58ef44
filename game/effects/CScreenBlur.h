// The screen blur: the finished frame copied and drawn back over itself
// several times, each copy sampling a region zoomed about the centre (or the
// node's place on the screen) by its own factor and fainter by its own, or
// in the offset mode four copies shifted across and up; an animated overlay
// texture can go over the screen first, and the whole grid can be scaled and
// spun. It fades in when switched on and out after switching off, then
// finishes. The scripts steer the first copy's alpha and the grid's scale,
// each moving towards its target at its rate every frame.
#pragma once

#include "display/screentexture.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECScreenBlurEffectParameters;
struct _TBPrimVertex;

class CScreenBlur : public CFWorldNodeEffect {
 public:
  CScreenBlur();
  /// Lets the screen's copy go.
  ~CScreenBlur() override;
  /// At pass 0: drawn last in the foreground, always; the offset mode's four copies written into the block;
  /// the alpha from the block. No copies, or a zoom of 0 or less, is refused (logged, finished).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Copy k's four corners (strip order) over a screen of width w and height h, sampling the screen texture
  /// whose u and v reach uScale and vScale; its alpha (0 to 1) into *alphaOut.
  void PlotCopy(int k, float w, float h, float uScale, float vScale, _TBPrimVertex* out, float* alphaOut) const;
  /// Alpha and scale a step of their rates nearer their targets, then the effect's life cycle.
  void Update() override;
  /// The node as a screen blur when its class is one ("Screen Blur Effect", 258) and the blur built it.
  static CScreenBlur* From(CFWorldNode* node);
  /// Towards alpha over seconds; 0 seconds or less: at once.
  void SetAlpha(float alpha, float seconds);
  /// Towards scale over seconds; 0 seconds or less: at once.
  void SetScale(float scale, float seconds);

  float alpha = 0.0f;
  float targetAlpha = 0.0f;
  float alphaRate = 0.0f;  // per second
  float scale = 1.0f;
  float targetScale = 1.0f;
  float scaleRate = 0.0f;  // per second
  float fade = 0.0f;       // 0 to 1, in and out
  float clock = 0.0f;      // seconds since switched on
  float centre[2] = {};    // of the zoom, from the screen's centre, y up
  uint8_t refused = 0;
  _TBScreenAsTextureInfo screen{};  // the frame's copy, made at the first draw

 private:
  TECScreenBlurEffectParameters* Values() const;
};

CFWorldNode* NodeFactory_CScreenBlur();
