// Trigger volumes (node type 14): regions in a node's own space that draw
// nothing and are not polled. Script conditions, groups and lights ask them
// whether a point lies inside (box, sphere, beam) or on which side of a plane
// it lies. The subtype tells the shape.
#pragma once
#include <cstdint>

#include "framework/TFInverseCache.h"
#include "world/CFWorldNode.h"

/// Trigger subtypes.
enum : int8_t { FTRIGGER_BOX = 0, FTRIGGER_SPHERE = 1, FTRIGGER_PLANE = 2, FTRIGGER_BEAM = 3 };

/// A box between two corners.
class CFWorldNodeTriggerBox : public CFWorldNode {
 public:
  CFWorldNodeTriggerBox() : CFWorldNode(FNODETYPE_TRIGGER, FTRIGGER_BOX) {}
  void ParseNode(CFMode_World* world) override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// 1 when the point (x, y, z, w = 1) lies strictly inside the box, in the node's space; else 0.
  int ContainsPoint(float* point);

  float boxMin[4] = {};
  float boxMax[4] = {};
  TFInverseCache localSpace;
};

/// A sphere about the node's origin.
class CFWorldNodeTriggerSphere : public CFWorldNode {
 public:
  CFWorldNodeTriggerSphere() : CFWorldNode(FNODETYPE_TRIGGER, FTRIGGER_SPHERE) {}
  void ParseNode(CFMode_World* world) override;
  void fReplicateNodeData(CFWorldNode* copy) override;

  float radius = 0.0f;
  TFInverseCache localSpace;
};

/// A capsule around the segment from the node's origin to beamEnd.
class CFWorldNodeTriggerBeam : public CFWorldNode {
 public:
  CFWorldNodeTriggerBeam() : CFWorldNode(FNODETYPE_TRIGGER, FTRIGGER_BEAM) {}
  void ParseNode(CFMode_World* world) override;
  void fReplicateNodeData(CFWorldNode* copy) override;

  float beamEnd[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float beamRadius = 0.0f;
  TFInverseCache localSpace;
};

/// A rectangle centred on the node's origin in one of its axis planes: planeAxis 0 has its normal along local
/// y (width along x, height along z), 1 along z (x, y), 2 along x (z, y).
class CFWorldNodeTriggerPlane : public CFWorldNode {
 public:
  CFWorldNodeTriggerPlane() : CFWorldNode(FNODETYPE_TRIGGER, FTRIGGER_PLANE) {}
  ~CFWorldNodeTriggerPlane() override;
  void ParseNode(CFMode_World* world) override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// The signed distance of the point (x, y, z, w) from the plane along its normal axis, in local units,
  /// positive on the side the normal points to; 0 for an axis outside 0 to 2. The matrix is not used.
  float TestPoint(float* point, float (*matrix)[4]);

  float planeWidth = 0.0f;
  float planeHeight = 0.0f;
  int32_t planeAxis = 0;
  /// A static plane's distance row from its parse-time transform; null otherwise (the transform is read anew).
  float* planeRow = nullptr;
};

/// The node's inverse transform, which carries points into its space; identity for a node without a transform.
void fLocalSpaceMatrix(const CFWorldNode* node, float (*inverse)[4]);
/// The inverse-transform column that measures along a plane axis's normal, or -1 for an axis outside 0 to 2.
int fTriggerPlaneColumn(int32_t planeAxis);
/// 1 when a box, sphere or beam trigger contains the point (x, y, z, w = 1) strictly, in its own space (a trigger
/// without a transform sits at the origin); 0 for a plane, another subtype or a node that is no trigger.
int fTriggerContainsPoint(CFWorldNode* trigger, const float* point);

CFWorldNode* NodeFactory_CFWorldNodeTriggerBox();
CFWorldNode* NodeFactory_CFWorldNodeTriggerSphere();
CFWorldNode* NodeFactory_CFWorldNodeTriggerPlane();
CFWorldNode* NodeFactory_CFWorldNodeTriggerBeam();
