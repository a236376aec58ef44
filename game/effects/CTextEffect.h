// Three-dimensional text effects: a short caption from the string tables
// shown as a comic-style word in the world ("POW"), always facing the camera
// and never nearer than 200 units in front of it. The lettering pops or fades
// in on springs, a star-burst flash can grow out behind it and sprites,
// sparkles and blobs spin about it; the whole caption tilts on a spring. When
// switched off each part plays its own exit, and the node finishes only when
// all of them have.
#pragma once
#include <cstdint>

#include "game/core/CHomerBouncy.h"
#include "game/core/CTextEffectShared.h"
#include "game/effects/CTextEffectFlash.h"
#include "game/effects/CTextEffectSprites.h"
#include "game/effects/CTextEffectText.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECTextEffectParameters;

constexpr unsigned TEXTEFFECT_NOOF_SPRITES = 10;
constexpr unsigned TEXTEFFECT_NOOF_SPARKLES = 6;
constexpr unsigned TEXTEFFECT_NOOF_BLOBS = 6;
constexpr float TEXT_EFFECT_BOUNDS = 100.0f;  // half-size of the bounding box

/// 1: the letters draw in the extra pass, after the effects' halftone batch; 0: last in the foreground pass.
extern int32_t g_boTextEffectHalftone;

// The node's own flag word.
enum : uint32_t {
  TEXTEFFECT_ENDINGSTARTED = 0x1,  // the parts have been told to play their exits
};

class CTextEffect : public CFWorldNodeEffect, public CTextEffectShared {
 public:
  CTextEffect();
  /// Frees the three sprite arrays.
  ~CTextEffect() override;
  /// On pass 0: the camera pull and, unless the node is being copied, the parts set up.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void EnableNode(int enable) override;
  /// Fresh parts, a text variant picked, the effect base and the tilt reset, one step of 0.
  void Reset() override;
  /// A cube of half-size TEXT_EFFECT_BOUNDS; returns 1.
  int CalculateBounds() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  void Render_Extra(TFRoomViewInfo* view) override;

  /// The layers, content flags and parts from the block, then the bounds.
  void PostCloneFixup();
  /// The effect's own step, dt in 60ths of a second.
  void Update(float dt);

  /// The block the parts read: the current key, else the node's class.
  CFEntityClass* ParameterClass() const { return currentParameters ? currentParameters : entityClass; }
  const TECTextEffectParameters& Values() const;
  /// Sets the shared lighting context's ambient colour to the first three bytes at once and activates it.
  void Tint(const uint8_t* colour);
  void Tint(int r, int g, int b);
  /// Whether every part has played its exit.
  bool PartsFinished() const;

  uint32_t textFlags = 0;
  float cameraPull = 0.0f;
  float minViewDepth = 200.0f;
  int32_t variantCount = 0;  // 0 until counted
  CTextEffectFlash flash;
  CTextEffectText text;
  CTextEffectSprites sprites;
  float nodeMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  CHomerBouncy tilt;  // radians
  float viewPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the caption's, in view space with z in front
  uint8_t hasText = 0, hasFlash = 0, hasSprites = 0;

 private:
  void InitSprites(bool onlyLoaded);
  void ResetTilt();
  void DrawLetters();
  void BeginPass();
  void EndPass();
  CFLightingContext* savedLighting = nullptr;
};

CFWorldNode* NodeFactory_CTextEffect();
