// The game's navigation mesh: each frame it records whether the player stands
// in one of its zones, and it answers the zone test enemies use to stay in
// theirs (with the direction back into the zone when they are outside).
#pragma once
#include <cstdint>

#include "simulation/nodes/CFWorldNodeNavMesh.h"

class CNavMeshBase : public CFWorldNodeNavMesh {
 public:
  CNavMeshBase();
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;

  /// Whether the mesh-local point (x, z) lies in m_pTestZone: 1 inside, 0 outside (or no zone). With push, a
  /// point outside writes the direction back in (a rectangle only the components concerned).
  int IsLocalPointInLastZone(const float* point, float* push);
  /// A right triangle's corners (x, z each): the right-angle corner into right, the other two into first and
  /// second in their order, the centroid when asked. 0 when no corner has a right angle along the axes: the
  /// outputs then hold the first three corners (first, second, right).
  static int FindTrianglePoints(TFNavMeshVertex* const* corners, float* first, float* second, float* right,
                                float* centroid);

  int32_t m_bPlayerInZone = 0;
  float m_vPushDirection[2] = {0.0f, 0.0f};
  _TFNavMeshZone* m_pPlayerZone = nullptr;
  _TFNavMeshZone* m_pTestZone = nullptr;
  float m_fMinX = 0.0f;
  float m_fMinZ = 0.0f;
  float m_fMaxX = 0.0f;
  float m_fMaxZ = 0.0f;
};

CFWorldNode* NodeFactory_CNavMeshBase();
