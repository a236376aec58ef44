// The sky box: six textured faces around the camera in the background pass,
// turning about the vertical axis when asked, and in the foreground pass a
// sun sprite, a full-screen glare and a chain of lens reflections that follow
// the sun's place on the screen. It is its own resource client, finding its
// eight textures when its package loads.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "world/CFWorldNodeAdvanced.h"

struct _TBTexture;
struct _TBVertexBuffer;

// Sky flags.
enum : uint32_t {
  FSKY_SUN = 0x80000000u,
  FSKY_LENS = 0x40000000u,
  FSKY_GLARE = 0x20000000u,
  FSKY_SUNYAWFOLLOWSNODE = 0x10000000u,
};

constexpr float SKYBOX_SCALE = 1000.0f;
constexpr int FSKYBOX_FACES = 6;

/// One lens-reflection sprite: half its side in pixels, its centre as a factor of the sun's screen position,
/// its quarter of the 2 x 2 atlas and its colour (0 to 127).
struct TFLensElement {
  float size;
  float positionFactor;
  uint8_t atlasCell;
  uint8_t red, green, blue;
};

/// The face normals, in face order: top, bottom, -x, +x, +z, -z.
extern const float faceNormals[FSKYBOX_FACES][3];

class CFWorldNodeSkyBox : public CFWorldNodeAdvanced, public CFResourceClient {
 public:
  /// Drawn in the background pass, visible without a frustum test; the record may add the foreground pass.
  CFWorldNodeSkyBox();
  ~CFWorldNodeSkyBox() override;

  /// The record after the advanced one; then the foreground pass when any sky flag is set, and the box.
  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  /// Its own client only: the node's registered flag stays set.
  void UnregisterResourceClients() override;
  /// The faces that are loaded and face the viewer, then the fog state of the world's display context.
  void Render_Background(TFRoomViewInfo* view) override;
  /// The glare, the sun and the lens reflections, when the sun is in front and on (or near) the screen.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Finds the face, sun and lens textures (those with a CRC); always 1.
  int Load(_TBPackageIndex* package) override;
  void Unload() override;
  /// Scales the glare and lens strengths; 1 here.
  virtual float GetSunVisibilityFactor();

  /// Makes and fills the box's 24 vertices; no buffer (and no faces drawn) when it cannot be made or locked.
  void SetupBoxVerts();

  EFDeployLocation deployLocation = FDEPLOY_NONE;
  _TBVertexBuffer* vertexBuffer = nullptr;
  uint32_t skyFlags = 0;
  float sunYaw = 0.0f;     // degrees
  float sunPitch = 45.0f;  // degrees
  uint8_t glareColour[4] = {127, 127, 127, 127};
  float sunSize = 25.0f;  // pixels
  float sideTopV = 0.0f;
  float sideBottomV = 1.0f;
  float rotationPeriod = 0.0f;  // seconds a turn; 0 fixed
  uint8_t boxColour[4] = {127, 127, 127, 127};
  uint32_t faceCrcs[FSKYBOX_FACES] = {};
  _TBTexture* faceTextures[FSKYBOX_FACES] = {};
  uint32_t sunCrc = 0;
  uint32_t lensCrc = 0;
  _TBTexture* lensTexture = nullptr;
  _TBTexture* sunTexture = nullptr;
  const TFLensElement* lensElements;
  int32_t lensElementCount;
};

CFWorldNode* NodeFactory_CFWorldNodeSkyBox();
