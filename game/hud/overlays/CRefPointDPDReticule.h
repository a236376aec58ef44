// The remote's pointer reticule of the levels (the node "dpd-reticule", one
// a level, published in g_globalData.m_pxDPDReticule). In screen space,
// origin at the centre and y up, it draws a plain sprite until the pointer is
// first tracked and a life ring from then on: dimmed while the look channel
// (channel 11 of the player's controller) is released, faded out where it was
// when the pointer is lost, with coloured wedges and an arrow toward the edge
// the pointer has moved to. Two looks replace the ring on request: a quadrant
// of the ring texture (minigames) and a ring stretched toward the player
// (flight). Cameras, cutscenes, the player's states and minigames write its
// flags, colours, scale and position directly.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "game/cameras/ReticuleHooks.h"
#include "nodes/CFWorldNodeRefPoint.h"

struct _TBTexture;
struct TECRefPointDPDReticuleParameters;

// The flag word.
enum : uint32_t {
  DPDRETICULE_VERTSSETUP = 0x80000000u,            // ring and arrow vertices built
  DPDRETICULE_LIFERING = 0x40000000u,              // the ring instead of the plain sprite
  DPDRETICULE_FOLLOWPOINTER = RETICULE_FOLLOWPOINTER,
  DPDRETICULE_SQUIDGY = 0x08000000u,
  DPDRETICULE_VARIANT = 0x04000000u,
  DPDRETICULE_DIRECTIONINDICATION = 0x02000000u,
  DPDRETICULE_HOLDDIRECTION = 0x01000000u,         // an owner sets the direction bits
  DPDRETICULE_LEFT = 0x00800000u,
  DPDRETICULE_RIGHT = 0x00400000u,
  DPDRETICULE_UP = 0x00200000u,
  DPDRETICULE_DOWN = 0x00100000u,
  DPDRETICULE_POINTERACTIVE = RETICULE_CAMERACONTROL,  // the chase camera may turn toward it
  DPDRETICULE_SUSPENDED = RETICULE_HIDDEN,             // pointer tracking leaves visibility and fading alone
  DPDRETICULE_DIRECTIONS = DPDRETICULE_LEFT | DPDRETICULE_RIGHT | DPDRETICULE_UP | DPDRETICULE_DOWN,
};

/// Which quadrant of the ring texture the variant ring shows.
enum eVariantLifeRingColour : int32_t {
  VARIANTLIFERING_0 = 0,  // u 0-0.5, v 0.5-1
  VARIANTLIFERING_1 = 1,  // u 0.5-1, v 0.5-1
  VARIANTLIFERING_2 = 2,  // u 0-0.5, v 0-0.5
  VARIANTLIFERING_3 = 3,  // u 0.5-1, v 0-0.5
};

constexpr int GAME_RETICULE_MIN_X = -292;
constexpr int GAME_RETICULE_MAX_X = 292;
constexpr int GAME_RETICULE_MIN_Y = -222;
constexpr int GAME_RETICULE_MAX_Y = 222;
constexpr float GAME_RETICULE_SCALE_PULSE_MAX_SCALE = 0.25f;
constexpr int GAME_RETICULE_DEADZONE = 25;
constexpr int GAME_RETICULE_ZONEBORDERS = 50;
constexpr int DPDRETICULE_LOOK_CHANNEL = 11;

class CRefPointDPDReticule : public CFWorldNodeRefPoint {
 public:
  /// Polled for Update and the foreground pass, never culled; published in word 505.
  CRefPointDPDReticule();
  /// Word 505 cleared when it still names this node.
  ~CRefPointDPDReticule() override;
  /// Last pass: foreground layer 120, scale 0.4, direction indication and pointer following on; hidden and
  /// disabled for the level in level group 7 or a level of reference 11.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Smoothing, ring set-up, colours, pulse, pointer, squidgy ring, direction and aspect, then the base step.
  void Update() override;
  /// The squidgy ring, the variant ring, the life ring with its indicator, or the plain sprite.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Clamps xy to the screen limits; true when either coordinate was clamped.
  bool KeepOnScreen(float* xy) const;
  /// Enables (bit 0 of enable) or disables the variant ring; the quadrant's coordinates are written either way.
  void SetVariantColor(eVariantLifeRingColour kind, int enable);
  /// The ring and arrow vertices from the ring texture's width; nothing while the ring texture is null.
  void SetupLifeRingVerts(int centredUVs);
  /// The ring's texture coordinates over the whole texture (0) or centred on the origin (1).
  void ResetUVs(int centred);
  /// The squidgy look on (ring centred, scale 0.4) or off, as the flight state asks.
  void SetSquidgy(int on);

  void UpdateColours();
  void UpdateSelf();
  void UpdateDirectionIndication();
  void UpdateSquidgyLifeRing();
  void RenderRegularLifeRing();
  void RenderVariantLifeRing();
  void RenderSquidgyLifeRing();
  void RenderIndicator();

  /// The class's values, or null.
  const TECRefPointDPDReticuleParameters* Settings() const;
  /// Non-zero while the player's look channel is held (released without a player or with fewer channels).
  static int LookChannelHeld();

  uint32_t flags = 0;
  TBRenderStateBlock spriteStates{};
  TBRenderStateBlock ringStates{};
  int32_t colour[4] = {127, 127, 127, 127};
  float aspect[2] = {1.0f, 1.0f};
  float scale = 1.0f;
  float baseScale = 1.0f;
  float pulseDuration = 0.0f;
  float pulseTime = 0.0f;
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // screen space, z always 0
  float targetPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t targetAlpha = 0;
  float alphaRate = 256.0f;
  int32_t targetColour[3] = {127, 127, 127};
  float colourRate = 127.0f;
  eVariantLifeRingColour variantColour = VARIANTLIFERING_1;
  _TBTexture* ringTexture = nullptr;
  _TBTexture* indicatorTexture = nullptr;
  _TBPrimVertex ringVerts[6]{};
  _TBPrimVertex indicatorVerts[3]{};
  _TBPrimVertex arrowVerts[4]{};
  float squidgyMatrix[4][4]{};
  float squidgyTextureMatrix[4][4]{};
  float arrowMatrix[4][4]{};
  float squidge = 0.0f;

 private:
  /// Both textures from the class's clients while they are loaded (null otherwise), so that an unloaded
  /// package leaves no stale pointer.
  void refreshTextures();
  /// The ring's placement: the scale with the aspect factors, at the position.
  void ringMatrix(float m[4][4]) const;
};

CFWorldNode* NodeFactory_CRefPointDPDReticule();
/// The reticule's entries of the cameras' and the player's table.
void fInstallReticuleHooks();
