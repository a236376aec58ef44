// The wind cone: a gust blowing from the node along its backward axis. A
// stream of invisible projectiles spirals out and a translucent tube with
// scrolling textures is drawn through them, widening and fading over its
// range; every other projectile carries a leaf check sphere, so the gust
// blows falling leaves about. The gust ramps up over a second when switched
// on and dies away over half a second when switched off.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "framework/CFTransform.h"
#include "game/effects/CLeafManager.h"
#include "nodes/CFWorldNodeEffect.h"

struct TECWindConeEffectParameters;

constexpr int WIND_CONE_EFFECT_NUM_PROJECTILES = 9;
constexpr int WIND_CONE_EFFECT_NUM_SEGMENTS = 9;
constexpr float WIND_CONE_EFFECT_VEL = 40.0f;
constexpr float WIND_CONE_EFFECT_TURN_ON_TIME = 60.0f;
constexpr float WIND_CONE_EFFECT_TURN_OFF_TIME = 30.0f;
constexpr float WIND_CONE_EFFECT_RANGE = 800.0f;
constexpr float WIND_CONE_EFFECT_RADIUS_MIN = 20.0f;
constexpr float WIND_CONE_EFFECT_RADIUS_MAX = 200.0f;
constexpr float WIND_CONE_EFFECT_Z_OFFSET = 20.0f;
constexpr float WIND_CONE_EFFECT_LERP_FACTOR_BASE = 0.05f;
constexpr float WIND_CONE_EFFECT_LERP_FACTOR_MUL = 0.05f;
constexpr float WIND_CONE_EFFECT_CHEAT_LERP_THRESHOLD = 0.3f;
constexpr float WIND_CONE_EFFECT_VEL_OFFSET = 0.125f;
constexpr float WIND_CONE_EFFECT_VEL_ROTATE = -20.0f;
constexpr float WIND_CONE_EFFECT_MIN_LEN = 50.0f;
constexpr float WIND_CONE_EFFECT_MAX_ALPHA = 64.0f;
constexpr float WIND_CONE_EFFECT_MIN_ALPHA = 0.0f;
constexpr float WIND_CONE_EFFECT_TWIST = 0.005f;
constexpr float WIND_CONE_EFFECT_U_TILE = 1.0f;
constexpr float WIND_CONE_EFFECT_V_TILE = 2.0f;
constexpr float WIND_CONE_EFFECT_RADIUS_DIST_FREQ = 0.02f;
constexpr float WIND_CONE_EFFECT_RADIUS_TIME_FREQ = -25.0f;
constexpr float WIND_CONE_EFFECT_RADIUS_AMP = 0.1f;
constexpr float WIND_CONE_EFFECT_LEAVES_RADIUS_FACTOR = 1.5f;
constexpr float WIND_CONE_EFFECT_LEAVES_VEL_XZ_BLOW_FACTOR = 0.05f;
constexpr float WIND_CONE_EFFECT_LEAVES_VEL_Y_BLOW_FACTOR = 0.4f;
constexpr float WIND_CONE_EFFECT_LEAVES_VEL_XZ_KICKUP_FACTOR = 0.1f;
constexpr float WIND_CONE_EFFECT_LEAVES_VEL_Y_KICKUP_BASE = 15.0f;
constexpr float WIND_CONE_EFFECT_LEAVES_VEL_Y_KICKUP_RAND = 5.0f;
constexpr float WIND_CONE_EFFECT_LEAVES_VEL_XZ_KICKUP_RAND = 0.1f;
constexpr float WIND_CONE_EFFECT_LEAVES_KICKUP_SPEED_THRESHOLD = 0.0f;
constexpr float WIND_CONE_EFFECT_LEAVES_KICKUP_RAND_THRESHOLD = 250.0f;

/// One puff of the gust; its sphere follows its transform.
struct CFxWindConeProjectile {
  CFxWindConeProjectile();
  CFMovingTransform transform;  // position; motion[0] the velocity
  float radius = 0.0f;          // of the tube here
  int32_t active = 0;
  float lifeLeft = 0.0f;  // 60ths
  CLeafCheckSphere sphere;
};

class CFxWindCone : public CFWorldNodeEffect {
 public:
  CFxWindCone();
  /// The listed spheres leave the leaf manager before the projectiles go.
  ~CFxWindCone() override;
  /// On the first pass: the projectiles' spheres, the tube's buffer and ring.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Moves the live projectiles and lets the dead ones go.
  void UpdateProjectiles();
  /// The tube through the nozzle and the live projectiles into the buffer.
  void UpdateVerts();

  static TBRenderStateBlock ms_xRenderStateBlock;

  float spawnTimer = 0.0f;
  CFxWindConeProjectile projectiles[WIND_CONE_EFFECT_NUM_PROJECTILES];
  int32_t count = 0;
  int32_t liveCount = 0;
  int32_t oldest = -1;
  int32_t newest = -1;
  int32_t nextSlot = 0;
  int32_t segments = 0;
  float speed = 0.0f;
  float targetSpeed = 0.0f;
  float acceleration = 0.0f;
  float range = 0.0f;
  float life = 0.0f;
  float direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  float scrollU[2] = {};
  float scrollV[2] = {};
  _TBVertexBuffer* vertexBuffer = nullptr;
  int32_t vertexCount = 0;
  float ring[WIND_CONE_EFFECT_NUM_SEGMENTS][4] = {};

 private:
  const TECWindConeEffectParameters& Values() const;
  /// The transform that aims the gust: the attachment parent's when attached.
  const CFTransform* Aim() const;
};

CFWorldNode* NodeFactory_CFxWindCone();
