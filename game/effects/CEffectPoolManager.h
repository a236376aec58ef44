// The effect pool manager: a data-table node whose rows (class 191) each name
// a template effect and how many instances of it to keep ready. On the first
// fix-up pass it hides and disables every template and copies it into a pool
// ("Copy1", "Copy2", ...), so that props, enemies and actions can start an
// effect by its template's name without creating nodes while the level runs.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeDataTable.h"

/// The instances a pool row may ask for; a larger poolSize is cut to it.
constexpr uint32_t EFFECTPOOL_MAXSIZE = 64;
/// The managers the game lists; a further one builds its pools but is not listed.
constexpr int32_t EFFECTPOOL_MAXMANAGERS = 5;

/// The instances of one template: entry 0 the template, then its copies.
struct CEffectPool {
  CFWorldNode** instances = nullptr;
  int32_t count = 0;
};

class CEffectPoolManager : public CFWorldNodeDataTable {
 public:
  /// Lets the pools go and leaves the game's list.
  ~CEffectPoolManager() override;
  /// After the rows' fix-up, on the first pass only: enters the game's list and builds one pool per row.
  void PostLoadFixup(CFMode_World* world, int pass) override;

  /// Switches on every effect of the first instance of the template's pool of which nothing is visible: placed
  /// at position (null: where it stands; relative: moved by it from there) and turned to rotation (null: as it
  /// turns; relative: turned by it), moved under attachTo (null: left where it is in the world). With none free
  /// and reuseFarthest, the visible instance farthest from the camera is reset and taken, unless onlyIfNearer
  /// and its new place is not nearer the camera. The instance, or null (no such pool, or none to take).
  CFWorldNode* StartEffectByCRC(uint32_t templateCrc, const float* position, const float* rotation,
                                CFWorldNode* attachTo, int positionRelative, int rotationRelative, int reuseFarthest,
                                int onlyIfNearer);
  /// The pool of the template of that name CRC, or null.
  CEffectPool* FindPool(uint32_t templateCrc);

  CEffectPool* pools = nullptr;  // poolCount pools, one per row; a skipped row's pool is empty
  int32_t poolCount = 0;
};

CFWorldNode* NodeFactory_CEffectPoolManager();

/// StartEffectByCRC asked of the world's pool managers (global data word 530) in their order, until one starts
/// the effect; the instance, or null when none does.
CFWorldNode* gStartPooledEffect(uint32_t templateCrc, const float* position, const float* rotation,
                                CFWorldNode* attachTo, int positionRelative, int rotationRelative, int reuseFarthest,
                                int onlyIfNearer);
