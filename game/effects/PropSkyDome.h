// The sky of a level: up to five actor layers (a dome, cloud shells, a
// horizon band) centred on the camera, each spinning, following the camera's
// turn, scrolling, tilted, optionally lit by the dome's own ambient light and
// optionally combined with the layer below through the frame's alpha. A sky
// effect (a lightning sky, whose flashes darken lit layers) and a companion
// node are drawn between the layers. All domes draw in one batch at layer -96,
// before everything else, without depth writes and without fog.
#pragma once
#include <cstdint>

#include "actor/actorinstance.h"
#include "framework/CFResourceClient.h"
#include "game/effects/CLightningSkyEffect.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "game/props/CPropBase.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/CFEntityClass.h"

class CFLightingContext;
struct TECSkyDomeParameters;

constexpr int8_t SKYDOME_BACKGROUND_LAYER = -96;

/// One layer's actor, loaded into an instance that the dome places on the camera.
class CSkyBoxResource : public CFResource {
 public:
  CSkyBoxResource(unsigned int packageCrc, unsigned int actorCrc);
  ~CSkyBoxResource() override;
  /// The actor, then its instance turned by the Euler angles; 0 when no actor was found or no instance made.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;

  _TBActorInstance instance{};
  bool instanceInUse = false;
  float euler[3] = {};   // tilt about x, heading, tilt about z (radians)
  float scroll[2] = {};  // texture u and v
};

class CPropSkyDome : public CPropBase {
 public:
  /// Background pass only, no visibility test.
  CPropSkyDome();
  ~CPropSkyDome() override;
  /// First pass: layer -96, the dome's lighting, the sky effect and companion, a resource client per layer.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The lighting's timed change, then every layer's heading and scroll; nothing without a camera.
  void Update() override;
  void Render_Background(TFRoomViewInfo* view) override;

  /// Around all the domes: depth writes off (locked) and fog pushed off; the end undoes both.
  static void RenderCallback_StartBatch(CFMode_World* world, void* data);
  static void RenderCallback_EndBatch(CFMode_World* world, void* data);

  TECSkyDomeParameters* Settings() const;

  CSkyBoxResource* layers[5] = {};
  CFWorldNodeAdvanced* skyEffect = nullptr;
  CFWorldNodeAdvanced* companion = nullptr;
  CFLightingContext* savedLighting = nullptr;
  CFLightingContext* lighting = nullptr;
  int32_t lit = 0;
  float previousHeading = -1.0f;

 private:
  /// The dome's lighting made the world's and active (the world's kept); lit = 1.
  void activateLighting();
  void drawLayer(int k, TFRoomViewInfo* view);
  void drawBetween(int k, TFRoomViewInfo* view, bool before);
};

/// The node as a sky dome when the dome's class made it, else null.
CPropSkyDome* gSkyDomeOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropSkyDome();
/// The domes' batch pair into the world modes' render table.
void gInstallSkyDomeBatch();
