// A level's checkpoint manager, kept by its level mode: the checkpoint the
// level counts as reached (what a restart goes back to), the one most
// recently entered or set and the one before it, and the spline checkpoints
// of a level travelled along splines. The progress stream stores it by name
// CRCs; the checkpoint boxes fill it.
#pragma once

class CFWorldNode;

/// A place on a spline to go back to: none while spline is null.
struct TSplineCheckpoint {
  CFWorldNode* spline = nullptr;
  CFWorldNode* room = nullptr;
  float time = 0.0f;  // distance along the spline
  float values[2] = {};
};

class CCheckpointManager {
 public:
  /// The current checkpoint becomes the previous one and `checkpoint` the current one.
  void TakeCurrent(CFWorldNode* checkpoint) {
    m_pxPreviousCheckpoint = m_pxCurrentCheckpoint;
    m_pxCurrentCheckpoint = checkpoint;
  }
  /// The active spline checkpoint becomes the previous one and the values given the active one.
  void SetActiveSplineCheckpoint(CFWorldNode* spline, CFWorldNode* room, float time, float a, float b) {
    m_xPreviousSpline = m_xActiveSpline;
    m_xActiveSpline = TSplineCheckpoint{spline, room, time, {a, b}};
  }
  /// The room of the active spline checkpoint, or null.
  CFWorldNode* GetActiveRoomCheckpoint() const { return m_xActiveSpline.room; }

  CFWorldNode* m_pxActiveCheckpoint = nullptr;
  CFWorldNode* m_pxCurrentCheckpoint = nullptr;
  CFWorldNode* m_pxPreviousCheckpoint = nullptr;
  TSplineCheckpoint m_xActiveSpline;
  TSplineCheckpoint m_xPreviousSpline;
};
