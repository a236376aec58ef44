// A level's checkpoint record, kept by its level mode: the checkpoint the
// player restarts from, the latest and previous ones reached, and the spline
// checkpoints of a level travelled along splines. The progress stream stores
// it by name CRCs.
#pragma once

class CFWorldNode;

/// A place on a spline to go back to: none while spline is null.
struct TSplineCheckpoint {
  CFWorldNode* spline = nullptr;
  CFWorldNode* room = nullptr;
  float time = 0.0f;
  float values[2] = {};
};

class CCheckpointManager {
 public:
  /// The latest checkpoint becomes the previous one and `checkpoint` the latest.
  void TakeLatest(CFWorldNode* checkpoint) {
    m_pxPreviousCheckpoint = m_pxLatestCheckpoint;
    m_pxLatestCheckpoint = checkpoint;
  }

  CFWorldNode* m_pxRestartCheckpoint = nullptr;
  CFWorldNode* m_pxLatestCheckpoint = nullptr;
  CFWorldNode* m_pxPreviousCheckpoint = nullptr;
  TSplineCheckpoint m_xActiveSpline;
  TSplineCheckpoint m_xPreviousSpline;
};
