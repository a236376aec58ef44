// The game's display record: the view values the screen-space effects share
// (the props read the camera's travel). One object, made at game start and
// kept in g_globalData.m_pxCameraMotion; the resident-data mode marks its
// view values stale every frame and they are rebuilt when first asked for.
#pragma once
#include <cstdint>

// Flags of CGameDisplay::m_unFlags.
enum : uint32_t {
  GAMEDISPLAY_INVERSEVIEWSTALE = 0x80000000u,
  GAMEDISPLAY_NEARCENTRESTALE = 0x40000000u,
  GAMEDISPLAY_NEARDIAGONALSTALE = 0x20000000u,
};

struct CGameDisplay {
  /// The world point `in` moved along its line of sight by `depthOffset` in view depth (negative: toward the
  /// camera), kept on the same screen point and at least 0.01 beyond the near plane; written to `out` (four
  /// components, world space). A point at view depth 0 comes back unchanged.
  void AdjustDepth(float* out, const float* in, float depthOffset);

  /// The view's camera position plus its forward axis times the near-plane distance (w 1), rebuilt when stale.
  const float* NearPlaneCentre();
  /// Half the diagonal of the near-plane rectangle, computed when stale.
  float NearPlaneHalfDiagonal();

  static constexpr float offsetFromNearPlane = 0.01f;

  uint32_t m_unFlags;
  int32_t m_nColourWriteMode;  // for the screen overlays; 14 (colour without alpha) from game start
  float m_afLastCameraPos[4];  // the camera of the previous frame
  float m_fTravel;             // the camera's running travel, for the props
  float m_afInverseView[4][4];  // of the view's world-to-view matrix, while not stale
  float m_afNearPlaneCentre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fNearPlaneHalfDiagonal = 0.0f;
};
