/*
 * Tests world points against shapes that sit in a node's own space: the point goes through the
 * inverse of the node's transform and is then compared with plain local numbers. Box, sphere and
 * beam share intoLocal and keep an inverse in their TFInverseCache, while the plane needs only one
 * column of the inverse, which a static plane keeps from parse time. Parsing runs the base class
 * first and then reads the shape's values in file order. Replication copies those values but not
 * the cached inverse, so a copy works out its own.
 */
#include "nodes/CFWorldNodeTrigger.h"

#include <cmath>
#include <cstring>

#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/geometry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr unsigned short kRowTag = 0x1001;

// A volume's inverse is kept while its placement stays, since most never move.
void intoLocal(const CFWorldNode* node, TFInverseCache& localSpace, const float* point, float* local) {
  if (node->currentTransform) {
    bmGCMatMultiplyVector2(local, localSpace.Of(*node->currentTransform), point);
    return;
  }
  float inverse[4][4];
  fLocalSpaceMatrix(node, inverse);
  bmGCMatMultiplyVector2(local, inverse, point);
}

// Null gives null, so the copy of a plane without a kept row has none either and reads its
// transform at each test.
float* copyOfRow(const float* row) {
  float* copy = row ? bkNew(kRowTag) float[4] : nullptr;
  if (copy) std::memcpy(copy, row, 4 * sizeof(float));
  return copy;
}
}  // namespace

void fLocalSpaceMatrix(const CFWorldNode* node, float (*inverse)[4]) {
  if (node->currentTransform) {
    node->currentTransform->GetInverseMatrix(inverse);
    return;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inverse[r][c] = r == c ? 1.0f : 0.0f;
}

// Points are row vectors here, so a local coordinate is the dot product of the point with one
// column of the inverse: axis 0 has its normal along y, which is column 1.
int fTriggerPlaneColumn(int32_t planeAxis) {
  switch (planeAxis) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return -1;
  }
}

int fTriggerContainsPoint(CFWorldNode* trigger, const float* point) {
  // The type is tested before the subtype because the casts below rely on both: a subtype number
  // tells a shape only within the trigger type.
  if (!trigger || trigger->type != FNODETYPE_TRIGGER) return 0;
  float local[4];
  switch (trigger->subType) {
    case FTRIGGER_BOX: return static_cast<CFWorldNodeTriggerBox*>(trigger)->ContainsPoint(const_cast<float*>(point));
    case FTRIGGER_SPHERE: {
      auto* sphere = static_cast<CFWorldNodeTriggerSphere*>(trigger);
      intoLocal(trigger, sphere->localSpace, point, local);
      const float distance = std::sqrt(local[0] * local[0] + local[1] * local[1] + local[2] * local[2]);
      // A point exactly at the radius is outside, so a sphere of radius 0 contains nothing.
      return distance < sphere->radius ? 1 : 0;
    }
    case FTRIGGER_BEAM: {
      auto* beam = static_cast<CFWorldNodeTriggerBeam*>(trigger);
      intoLocal(trigger, beam->localSpace, point, local);
      const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      // The distance is to the segment, not to an endless line, so the ends are round. With
      // beamEnd (10, 0, 0) and radius 2, local (11, 0, 0) is 1 from the end and inside; (13, 0, 0)
      // is 3 away and outside.
      return bmVanillaVectorDistanceFromLineSection(origin, beam->beamEnd, local, nullptr) < beam->beamRadius ? 1 : 0;
    }
    default: return 0;
  }
}

void CFWorldNodeTriggerBox::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  for (int i = 0; i < 3; ++i) boxMin[i] = p->fGetNextFloat();
  for (int i = 0; i < 3; ++i) boxMax[i] = p->fGetNextFloat();
}

void CFWorldNodeTriggerBox::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* box = static_cast<CFWorldNodeTriggerBox*>(copy);
  std::memcpy(box->boxMin, boxMin, 3 * sizeof(float));
  std::memcpy(box->boxMax, boxMax, 3 * sizeof(float));
}

int CFWorldNodeTriggerBox::ContainsPoint(float* point) {
  float local[4];
  intoLocal(this, localSpace, point, local);
  // A point on a face is outside, and a box with no thickness along an axis contains nothing. The
  // comparison is negated as a whole, so a NaN coordinate also counts as outside.
  for (int i = 0; i < 3; ++i)
    if (!(boxMin[i] < local[i] && local[i] < boxMax[i])) return 0;
  return 1;
}

void CFWorldNodeTriggerSphere::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  radius = world->fGetNextFloat();
}

void CFWorldNodeTriggerSphere::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  static_cast<CFWorldNodeTriggerSphere*>(copy)->radius = radius;
}

void CFWorldNodeTriggerBeam::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  for (int i = 0; i < 3; ++i) beamEnd[i] = p->fGetNextFloat();
  // The file gives three coordinates. The end stays in local space and is compared with local
  // points, so moving the node needs no change to it.
  beamEnd[3] = 1.0f;
  beamRadius = p->fGetNextFloat();
}

void CFWorldNodeTriggerBeam::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* beam = static_cast<CFWorldNodeTriggerBeam*>(copy);
  std::memcpy(beam->beamEnd, beamEnd, sizeof beamEnd);
  beam->beamRadius = beamRadius;
}

CFWorldNodeTriggerPlane::~CFWorldNodeTriggerPlane() { delete[] planeRow; }

void CFWorldNodeTriggerPlane::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  planeWidth = p->fGetNextFloat();
  planeHeight = p->fGetNextFloat();
  planeAxis = p->fGetNextInt();
  // Freed and cleared before the early return below, so a second parse cannot leave an old row
  // behind on a plane that no longer qualifies for one.
  delete[] planeRow;
  planeRow = nullptr;
  // A static plane never moves: its distance is one dot product with a row kept from now. An axis without a
  // normal column has no row.
  const int c = fTriggerPlaneColumn(planeAxis);
  if (!(nodeFlags & FNODE_STATIC) || c < 0) return;
  // The row is column c of the inverse. For an unrotated plane at (0, 0, 5) with planeAxis 1, c is
  // 2 and the row is (0, 0, 1, -5); the point (1, 2, 8, 1) then gives 8 - 5 = 3.
  float inverse[4][4];
  fLocalSpaceMatrix(this, inverse);
  planeRow = bkNew(kRowTag) float[4];
  if (planeRow)
    for (int r = 0; r < 4; ++r) planeRow[r] = inverse[r][c];
}

void CFWorldNodeTriggerPlane::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* plane = static_cast<CFWorldNodeTriggerPlane*>(copy);
  plane->planeWidth = planeWidth;
  plane->planeHeight = planeHeight;
  plane->planeAxis = planeAxis;
  // Each plane owns its row and deletes it in its destructor, so the copy gets an array of its
  // own; sharing the pointer would free it twice.
  delete[] plane->planeRow;
  plane->planeRow = copyOfRow(planeRow);
}

// The width and height play no part: the plane is endless for this test. For a point with w = 1
// the kept row and the freshly read inverse give the same sum.
float CFWorldNodeTriggerPlane::TestPoint(float* point, float (*)[4]) {
  const int c = fTriggerPlaneColumn(planeAxis);
  if (c < 0) return 0.0f;
  if (planeRow) return point[0] * planeRow[0] + point[1] * planeRow[1] + point[2] * planeRow[2] + point[3] * planeRow[3];
  float inverse[4][4];
  fLocalSpaceMatrix(this, inverse);
  return point[0] * inverse[0][c] + point[1] * inverse[1][c] + point[2] * inverse[2][c] + inverse[3][c];
}

CFWorldNode* NodeFactory_CFWorldNodeTriggerBox() { return bkNew(kObjectTag) CFWorldNodeTriggerBox(); }
CFWorldNode* NodeFactory_CFWorldNodeTriggerSphere() { return bkNew(kObjectTag) CFWorldNodeTriggerSphere(); }
CFWorldNode* NodeFactory_CFWorldNodeTriggerPlane() { return bkNew(kObjectTag) CFWorldNodeTriggerPlane(); }
CFWorldNode* NodeFactory_CFWorldNodeTriggerBeam() { return bkNew(kObjectTag) CFWorldNodeTriggerBeam(); }
