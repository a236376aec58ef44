// Dynamic lights (type 9, "dynamic_light") and light matrices (type 18,
// "light_matrix"). A light is a kernel light source of the world's lighting
// context, directional (with a planar falloff), point or spot, coloured,
// optionally confined to a trigger volume or group, and listed against the
// neighbouring rooms it reaches through portals; the world's rigs aim and dim
// it for each lit point. A light matrix is an "LTMX" grid over a box of the
// node's space, its room's (or sector's) ambient light, sampled trilinearly.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "world/CFWorldNodeLight.h"

class CFWorldSector;
struct _TBLightMatrix;

/// The resource-client type of light matrices: the kernel's resource type "LTMX".
constexpr EFResourceClientType FRESCLIENT_LIGHTMATRIX = static_cast<EFResourceClientType>(14);

/// What InitialiseFromStructure takes to build a light from code.
struct TFLightStructure {
  uint8_t red, green, blue, spare;
  int32_t lightType;
  float falloff;
  float coneAngle;
  float innerDistance;
  float outerDistance;
  uint32_t areaCrc;
  float direction[4];
  CFWorldSector* sector;  // whose world's lighting context gives the light source
  uint32_t flags;         // low byte: lightFlags
};

class CFWorldNodeLight : public CFWorldNodeLightBase {
 public:
  explicit CFWorldNodeLight(EFWorldNodeSubType subType = 0) : CFWorldNodeLightBase(subType) {}
  /// In a world that tracks its lights, takes this one out of the world's rig.
  ~CFWorldNodeLight() override;
  void ParseNode(CFMode_World* world) override;
  /// Pass 0 finds the area node; pass 1 sets the light at full brightness and lists the rooms it reaches.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A moving light is aimed and its rooms listed again.
  void Update() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Takes a TFLightStructure (null: nothing).
  void InitialiseFromStructure(void* data) override;
  /// Aims the light at target (null: none) and dims it by brightness (0 to 256, 256 full) and, for a directional
  /// light, by the target's distance along it; a point light beyond range lights the target as a directional one.
  /// 0 for a null light, or a target beyond a directional light's outer distance.
  int SetLightParms(CFLightsource* light, CFTransform* target, float range, int brightness) override;
  /// 1 without an area node, else whether the trigger volume or group contains the point.
  int TestAreaOfEffect(float* point) override;
  /// The neighbouring rooms (at most four) that the light reaches through its room's portals.
  void CalculateAffectedRooms();

  uint8_t lightFlags = 0;  // no record value reaches it
  float falloff = 0.0f;
  float coneAngle = 0.0f;  // radians
  float innerDistance = 0.0f;
  uint32_t areaCrc = 0;
  CFWorldNode* areaNode = nullptr;

 private:
  /// A light source of the world's lighting context in a world that manages lights, coloured; null otherwise.
  void makeLightSource(CFMode_World* world, int noEnable);
  bool roomsOverflowLogged = false;
};

class CFWorldNodeLightMatrix : public CFWorldNodeLightMatrixBase, public CFResourceClient {
 public:
  explicit CFWorldNodeLightMatrix(EFWorldNodeSubType subType = 0);
  /// Unregisters its client and stops being its room's or sector's light matrix.
  ~CFWorldNodeLightMatrix() override;
  /// Reads the record and becomes the light matrix of its room, or else of its sector.
  void ParseNode(CFMode_World* world) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Takes the deploy location from the first word (null: nothing).
  void InitialiseFromStructure(void* data) override;
  /// Finds the "LTMX" resource named like the node; 1 when found.
  int Load(_TBPackageIndex* package) override;
  void Unload() override;
  /// The grid's colour (0 to 255 per component) at the point, trilinear between samples; 1 inside the bounds,
  /// 0 outside (the colour of the nearest face) or without a grid (127 grey).
  int GetLightValue(float* point, int& red, int& green, int& blue) override;

  EFDeployLocation deployLocation = FDEPLOY_NONE;
  float minimum[3] = {};
  float maximum[3] = {};
  _TBLightMatrix* lightMatrix = nullptr;
};

CFWorldNode* NodeFactory_CFWorldNodeLight();
CFWorldNode* NodeFactory_CFWorldNodeLightMatrix();
