// A reference point that shows one camera-facing sprite of its class's
// texture, animated from the class's sheet, through the world's sprite
// manager: the sprite is added once, when the texture is loaded and a manager
// exists, and follows the node's transform. Hiding the node, or unloading its
// sector while enabled, takes the sprite out of its list; showing or loading
// puts it back at the tail. A fade-in raises its alpha from 0 to full.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeRefPoint.h"

class CSprite;
class CSpriteList;
struct TECRefPointSpriteParameters;

constexpr int32_t REFPOINTSPRITE_FULL_ALPHA = 127;

class CRefPointSprite : public CFWorldNodeRefPoint {
 public:
  /// No sprite yet, a start frame drawn from 0 to 99, sector loading and unloading heard.
  CRefPointSprite();
  /// Deletes its sprite.
  ~CRefPointSprite() override;
  /// At the first pass: updated every frame, shown as it is enabled.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The base's, then the sprite when it can be added.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// The sprite while it has none, then the fade-in.
  void Update() override;
  void ShowNode(int show) override;
  void SectorLoaded() override;
  void SectorUnloaded() override;

  /// The class's sprite values, or null.
  const TECRefPointSpriteParameters* SpriteSettings() const;
  /// Starts (on) or ends the fade-in: the alpha rises from 0 to full over `duration` seconds from `time`.
  void StartFade(int on, float time, float duration);
  /// The alpha the fade gives now, 0 to 127.
  int32_t Alpha() const;
  /// Adds the sprite when a manager exists and the texture is loaded; 1 when the node has one.
  int AddSprite();

  CSprite* sprite = nullptr;
  CSpriteList* spriteList = nullptr;  // the list the sprite went to, kept to put it back
  int32_t startFrame = 0;
  int32_t fadeOn = 0;
  float fadeTime = 0.0f;      // seconds of the fade so far
  float fadeDuration = 0.0f;  // seconds; 0 once done
};
