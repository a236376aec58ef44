// The simulation object (type 0, "simulation_object"): the prop that puts a
// body into the physical world. It builds the body from its body class and
// collision resource, joins the nearest simulation node, keeps node and body
// in step every frame (the node's moves pushed in before the step, the body
// read back after it), pauses with its sector, and can be a character whose
// velocity the game steers (TFSimObjectCharacter).
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "nodes/CFWorldNodeProp.h"
#include "simulation/simulation.h"
#include "simulation/systems/simulation_system.h"

class CFWorldNodeSimulation;
struct TECSimSystemParameters;
class CFEntityClass;
struct _TBJoint;
struct _TBSimulationSystem;
struct TFSimObjectCharacter;

enum EFSimObjectPauseType : int32_t {
  FSIMPAUSE_NONE = 0,
  FSIMPAUSE_SLEEP = 1,
  FSIMPAUSE_SLEEPEXPLICITLY = 2,
  FSIMPAUSE_NOCOLLISION = 3,
  FSIMPAUSE_EXCLUDE = 4,
};

// simFlags.
enum : uint32_t {
  FSIMOBJ_PAUSED = 0x80000000u,
  FSIMOBJ_EXCLUDED = 0x40000000,
  FSIMOBJ_STARTASLEEP = 0x20000000,
  FSIMOBJ_WASASLEEP = 0x10000000,
  FSIMOBJ_PAUSEEXCLUDED = 0x08000000,
  FSIMOBJ_COMPOUNDROOT = 0x04000000,
  FSIMOBJ_MERGED = 0x02000000,
  FSIMOBJ_DEFERREDBODY = 0x00800000,
  FSIMOBJ_CHARACTER = 0x00400000,
  FSIMOBJ_PLACEBYCENTREOFMASS = 0x00200000,
};

class CFWorldNodeSimulationObject : public CFWorldNodeProp, public CFResourceClient {
 public:
  CFWorldNodeSimulationObject();
  ~CFWorldNodeSimulationObject() override;

  void ParseNode(CFMode_World* world) override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int a, unsigned int b) override;
  void UnregisterResourceClients() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  void SectorLoaded() override;
  void SectorUnloaded() override;
  void PostUpdate() override;

  virtual void ParseBody(CFMode_World* world);
  virtual void FixupBody();
  void UpdatePositionInSimulation(int positionChanged, int rotationChanged, float squaredDistance) override;
  virtual void PostSimulation();
  virtual void Stop();
  virtual void SetCollisionCallback(TBBodyCollisionCallback callback);
  virtual void SetContactCallback(TBBodyContactCallback callback);
  virtual void SetCharacter(int enable, int glue, int inheritGround, int keepVertical);
  virtual void Character_LerpToTargetVelocity(int immediate);
  virtual void Character_SetInputVelocity(const float* v, int immediate);
  virtual void Character_SetBaseVelocity(const float* v, int immediate, float decay);
  virtual void Character_SetExtraVelocity(const float* v, int immediate, float decay);
  virtual void Character_SetVelocity(const float* v, int addBaseAndExtra, int setBase);
  virtual void Character_CalculateInputVelocity();
  virtual void Pause(int pause, EFSimObjectPauseType type);
  virtual void CreateBody();
  virtual void DeleteBody();
  /// The node's resource client loaded (the resource-client entry leads here too).
  int Load(_TBPackageIndex* index) override;
  virtual int LoadBody(_TBPackageIndex* index);
  /// A system object's system from its class (and data): 1 when it ran to the end or the data is not loaded
  /// yet, 0 without a transform.
  virtual int LoadSystem(_TBPackageIndex* index);
  /// The sector's joint nodes naming this node: add 1 makes their joints or brings them back into a
  /// simulation, add 0 takes them out (before the system goes).
  void UpdateJointNodes(int add);
  void Unload() override;
  virtual void ExcludeFromSimulation(int exclude);
  /// Joins the nearest simulation node from start up (else the global sector's first); 1 when in one after.
  int fSwitchSimulation(CFWorldNode* start, CFWorldSector* sector) override;
  int HasSimulationBody() override { return *bodyHandle ? 1 : 0; }
  /// Resumes a paused object and runs its post-simulation step when its sector updated it, else pauses it.
  void SectorUpdateEnded(int updated) override;
  void PlaceByCentreOfMass(int on) override;
  /// A body object's body turns dynamic when it moves and takes the velocity with no spin; a system object's
  /// system takes it whole.
  void SetSimulationVelocity(const float* velocity, int local) override;

  _TBSimulationContact* IsInContactWithBody(_TBBody* other);
  _TBSimulationContact* IsInContactWithSystem(_TBSimulationSystem* other);
  /// Gathers at most max merged descendants from first's sibling ring, skipping nested compound roots.
  void FindChildrenToMerge(CFWorldNode* first, CFWorldNodeSimulationObject** out, int* count, int max);

  static int Character_ContactCallback(_TBSimulation* simulation, _TBBody* self, _TBBody* other,
                                       _TBSimulationContact* first, int count);
  static void Character_BodyRemovalCallback(_TBSimulation* simulation, _TBBody* removed,
                                            _TBBodyRemovalCallbackInfo* record);

  /// The simulation the body is in, or null.
  _TBSimulation* BodySimulation() const { return body ? body->simulation : nullptr; }

  int32_t shapeClass = 0;
  int32_t deployLocation = 0;
  uint32_t collisionGroups = 0;
  uint32_t ignoredGroups = 0;
  // What every frame's post-update and end of update ask first: 32 bytes from a 32-byte boundary of the node
  // (the heap's alignment), so one line whatever the node's place. A bodiless object reads nothing further.
  _TBBody* body = nullptr;
  _TBSimulationSystem* system = nullptr;  // a system object's system
  uint32_t simFlags = 0;
  EFSimObjectPauseType pauseType = FSIMPAUSE_SLEEP;
  int32_t kind = -1;  // -1 not parsed, 0 body object, 1 system object, 2 plain object
  uint32_t lastPostSimulationFrame = 0xFFFFFFFFu;
  TFSimObjectCharacter* character = nullptr;
  _TBBody** bodyHandle = &body;  // a system object's: its system's lead body
  CFResource* simulationData = nullptr;
  _TFResourceClientCallback dataArrival{};  // on simulationData: makes the system when the data comes last
  CFEntityClass* entityClass = nullptr;  // the body class while it is needed
  _TBCollisionGeometry* geometry = nullptr;
  TBSystemDeleteCallback systemDeleteCallback = nullptr;  // the system's own, called after the node lets go
  _TBJoint* pinJoint = nullptr;
  CFWorldNodeSimulation* simulationNode = nullptr;
  _TBCollisionNode* collisionParent = nullptr;

 private:
  /// The node is going: the sector's joint nodes naming it lose their joints and their pointers to it.
  void releaseJointNodes();
  /// Kind 1: the system class, the data resource and the deploy location.
  void parseSystem(CFMode_World* world);
  /// A system object's system deleted (out of its simulation first).
  void deleteSystem();
  /// The system's delete callback while a node owns it: a simulation deleting its systems leaves the node
  /// without one.
  static void SystemDeleted(_TBSimulationSystem* system);
  /// The data's client loaded: a node already loaded (its data in another package that came later) makes
  /// its system now.
  static void DataArrived(EFResourceClientReason reason, CFResourceClient* data, CFResourceClient* other,
                          void* node);
  /// The system's members and root body as the class's member fields ask.
  void setUpSystemMembers(const TECSimSystemParameters* cls);
  /// Takes the collision-tree nodes and systems below this node under the system's collision node, and places
  /// that under the collision parent or the nearest collision-tree node or system above.
  void nestSystemCollision();
  void characterPostUpdate();
  void characterPostSimulation();
  /// PostSimulation's work once the object is in a simulation: the node follows its body or system.
  void followSimulation();
  void characterUpdatePosition(int positionChanged, int rotationChanged, float squaredDistance);
  void rearmCharacter(int resetGround);
  void setDrivenFlag(bool on);
  void releaseBodyClass();
};

// characterFlags.
enum : uint32_t {
  FSIMCHAR_MOVING = 0x80000000u,
  FSIMCHAR_KEEPVERTICAL = 0x40000000,
  FSIMCHAR_MOVINGSUPPORT = 0x20000000,
  FSIMCHAR_GLUE = 0x10000000,
  FSIMCHAR_INHERITGROUND = 0x08000000,
  FSIMCHAR_JUMPPENDING = 0x04000000,
  FSIMCHAR_RIDING = 0x02000000,
};

struct TFSimObjectCharacter {
  float inputVelocity[4];
  float rawInputVelocity[4];
  float groundPointVelocity[4];
  float baseVelocity[4];
  float extraVelocity[4];
  float platformOffset[4];
  float platformRotation[4];
  float groundNormal[4];
  float groundPoint[4];
  uint32_t characterFlags;
  _TBBody* groundBody;
  _TBBody* platformBody;
  int32_t groundMaterial;
  uint8_t groundGraceFrames;
  uint8_t groundTimer;
  float lerpRate;
  float baseDecay;
  float extraDecay;
  TBBodyContactCallback userContactCallback;
  _TBBodyRemovalCallbackInfo removalRecord;
  CFWorldNodeSimulationObject* ownerNode;  // right after the record: the callback finds the node from it
};

CFWorldNode* NodeFactory_CFWorldNodeSimulationObject();
