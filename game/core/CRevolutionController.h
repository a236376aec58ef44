// The motion-controller objects, one per remote. Least form until the motion
// controller is built: the boot initialises them and clears their
// pointer-wanted flag.
#pragma once
#include <cstdint>

class CRevolutionController {
 public:
  /// Back to the state of a remote not yet seen.
  void Init();

  int32_t m_boPointerWanted = 1;  // the pointer (DPD) is wanted while the remote is read

  static CRevolutionController ms_Controllers[4];
};
