// The game-wide list of active platforms, and the one question the player
// asks of it each frame: which platform carries this body, and how fast.
#pragma once
#include "game/core/Util_CList.h"

class CFTransform;
class CPropPlatform;
struct _TBBody;

/// The manager's answer; the caller owns it.
struct CPlatformData {
  float reference[4];
  float velocity[4];     // units per 60th
  float orientation[4];  // the turn the platform gives its riders
  CPropPlatform* platform;
  _TBBody* body;
  CFTransform* transform;
};

class CPlatformManager {
 public:
  /// Unlinks every listed platform: the nodes are their sectors', which free them.
  virtual ~CPlatformManager();

  /// The first listed platform (in activation order) that the body rides; 1 and the record filled, else 0 and
  /// the record untouched. A rider just stepping on (wasInContact 0) is announced; applyContact adds its
  /// weight; fillData fills the reference, velocity and orientation.
  int InContactWithPlatform(_TBBody* body, CFTransform* transform, CPlatformData* out, int wasInContact,
                            int applyContact, int fillData);

  Util_CList list;
};

/// The game's platform manager, or null.
CPlatformManager* gPlatformManager();
