// A set of entries on an active and an inactive list, each group updated with
// its own operation; an entry may move itself or destroy itself while it is
// updated.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"

class Util_CSet;

class Util_CSetEntry : public Util_CListEntry {
 public:
  virtual void UpdateActive(float) {}
  virtual void UpdateInactive(float) {}
  virtual void Draw() {}
  /// From the set's inactive list to the tail of its active one: the former previous entry; otherwise the
  /// entry itself, unchanged.
  virtual Util_CListEntry* Activate();
  /// The mirror of Activate.
  virtual Util_CListEntry* Deactivate();

  Util_CSet* set = nullptr;
};

class Util_CSet {
 public:
  Util_CSet() = default;
  Util_CSet(const Util_CSet&) = delete;
  Util_CSet& operator=(const Util_CSet&) = delete;
  virtual ~Util_CSet();
  /// Active entries in order, then the inactive ones when updateInactive is set.
  virtual void Update(float dt);
  /// Active entries in order; drawing must not move entries.
  virtual void Draw();

  Util_CList active;
  Util_CList inactive;
  int32_t updateInactive = 0;
};
