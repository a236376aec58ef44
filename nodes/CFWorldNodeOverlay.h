// The container overlay: the whole overlay node behind the runtime's least
// overlay (world/CFWorldNodeStandard.h). Size, anchor and layer from its
// record; twelve tweened properties composed with its parent overlay into
// a matrix and colour bytes that its set draws with.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeStandard.h"

class CFWorldNodeOverlaySet;

class CFWorldNodeOverlay : public CFWorldNodeOverlayBase {
 public:
  explicit CFWorldNodeOverlay(EFWorldNodeSubType subType);
  ~CFWorldNodeOverlay() override;
  /// The node record, the layer, the render-state class, size, anchor and clip flag.
  void ParseNode(CFMode_World* world) override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Showing a hidden overlay rebuilds its matrix.
  void ShowNode(int show) override;
  /// Draws the overlay with the current render state; nothing in this class.
  virtual void Render() {}

  /// Resets the twelve properties from the node transform (position, scale) with their composition flags.
  void InitialiseProperties();
  void AlterColour(uint8_t fromR, uint8_t fromG, uint8_t fromB, uint8_t fromA, uint8_t toR, uint8_t toG, uint8_t toB,
                   uint8_t toA, float period, float startTime, char curve, char loop);
  void AlterAlpha(uint8_t from, uint8_t to, float period, float startTime, char curve, char loop);
  void AlterToColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float time, char curve);
  void AlterToRGB(uint8_t r, uint8_t g, uint8_t b, float time, char curve);
  void AlterToAlpha(uint8_t a, float time, char curve);
  void AlterPosition(float x1, float y1, float x2, float y2, float period, float startTime, char curve, char loop,
                     int relative);
  void AlterToPosition(float x, float y, float time, char curve, int relative);
  void AlterToPositionX(float x, float time, char curve, int relative);
  void AlterToPositionY(float y, float time, char curve, int relative);
  void AlterScale(float sx1, float sy1, float sx2, float sy2, float period, float startTime, char curve, char loop,
                  int relative);
  void AlterToScale(float sx, float sy, float time, char curve, int relative);
  /// Degrees, in the screen plane.
  void AlterToOrientation(float angle, float time, char curve, int relative);
  void AlterFromOrientation(float angle, float time, char curve, int relative);
  /// Marks nothing: the time drives animated textures only.
  void AlterToTime(float value, float duration, char curve, int relative);
  void SetSize(float w, float h);
  void SetWidth(float w);
  void SetHeight(float h);

  /// Local matrix from the properties, composed with the parent's (or the screen scale) and the set's mode.
  void RecalculateObjectMatrix();
  /// Colour bytes from properties 7-10, composed with the parent's bytes.
  void RecalculateColour();
  /// Non-zero when the overlay's box touches the screen (2D) or the view (3D).
  int TestVisibility();
  /// Clips drawing to the overlay's screen rectangle unless it is empty or wholly off screen.
  void SetClipArea();
  /// The time property composed with the parent's: seconds into an animated texture.
  float ComposedTime();

  float objectMatrix[4][4];
  float width = 0.0f, height = 0.0f;
  float anchorX = 0.0f, anchorY = 0.0f;
  CFWorldNodeOverlay* ringPrev;
  CFWorldNodeOverlay* ringNext;
  CFWorldNodeOverlay* parentOverlay = nullptr;
  int8_t layer = 80;
  int8_t matrixDirty = 2;
  int8_t colourDirty = 2;
  uint8_t sizeChanged = 1;
  uint8_t clipChildren = 0;
  CFWorldNodeOverlaySet* overlaySet = nullptr;
  uint8_t colour[4] = {};  // R, G, B, A on the 0-127 scale
  uint32_t changedProperties = 0;

 private:
  void markMatrix() { matrixDirty = 2; }
  void markColour() { colourDirty = 2; }
};

/// The "containeroverlay" factory.
CFWorldNode* NodeFactory_CFWorldNodeOverlay();
