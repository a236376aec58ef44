// The game's one wind: a horizontal gust that turns and swells by noise under
// the wind settings of the place the camera is in (the room, else the sector,
// else the world), plus the local sources that moving characters add each
// frame. Anything may ask for the wind at a point.
#pragma once
#include <cmath>
#include <cstdint>

#include "game/effects/CWindSourceGrid.h"
#include "kernel/maths/gcmatrix.h"

class CFMode_World;
struct TECNormalSectorParameters;

constexpr int WIND_MAX_SOURCES = 99;
constexpr float WIND_MULTIPLIER = 100.0f;  // strength to world units
constexpr int WIND_PROBE_EVERY = 60;       // updates between the probe's log lines

enum EWindSourceKind : int32_t { WINDSOURCE_RADIAL = 0, WINDSOURCE_DIRECTIONAL = 1 };

struct TWindSource {
  float position[4];
  float vector[4];  // directional: the wind at the centre; radial: [0] is the strength outward
  float radiusSquared;
  int32_t kind;  // 0 radial, anything else directional
};

class CWindManager {
 public:
  /// Once a frame, before the nodes' post-updates: the gust under the world's current settings; the sources
  /// cleared. Without settings (no world, no global sector block) nothing changes.
  void Update(CFMode_World* world);
  /// The wind at a point into out (x, y, z, 1): the gust plus every source that reaches it.
  void GetWindForPosition(float* out, const float* position, float unused = 0.0f) const;
  /// The same as a row, inline.
  bmgc::Row WindAt(const float* position) const {
    return WindAtBin(bmgc::Row{position[0], position[1], position[2], 0.0f}, CWindSourceGrid::BinOf(position));
  }
  /// WindAt for the point in lanes 0-2 of at (lane 3 unread) whose CWindSourceGrid::BinOf is bin, kept by a
  /// sampler that stays put.
  inline bmgc::Row WindAtBin(bmgc::Row at, int32_t bin) const;
  /// Adds a source for this frame; 0 (and dropped) when the list is full. Inline: every moving character adds
  /// one a frame.
  int AddSource(const float* position, const float* vector, float radiusSquared, int32_t kind) {
    if (Full()) return 0;
    TWindSource& src = sources[sourceCount++];
    gridStale = true;
    for (int k = 0; k < 3; ++k) src.position[k] = position[k];
    src.position[3] = 1.0f;
    for (int k = 0; k < 3; ++k) src.vector[k] = vector[k];
    src.vector[3] = 0.0f;
    src.radiusSquared = radiusSquared;
    src.kind = kind;
    return 1;
  }
  /// No more sources this frame: a mover may skip working out its own.
  bool Full() const { return sourceCount >= WIND_MAX_SOURCES; }

  /// The settings that drive the gust: the current room's when it overrides, else the current sector's when
  /// it overrides, else the global sector's; null when the world has no global sector block.
  static const TECNormalSectorParameters* Settings(CFMode_World* world);
  /// The point whose wind every 60th update logs, from "X,Y,Z" (the windprobe key); false, with no probe, when
  /// the text is not three finite numbers.
  bool SetProbe(const char* text);

  TWindSource sources[WIND_MAX_SOURCES + 1] = {};
  float phase = 0.0f;
  float windX = 0.0f;
  float windZ = 1.0f;
  int32_t sourceCount = 0;
  bool probing = false;
  float probe[3] = {};
  int32_t updates = 0;  // since the game started, counted for the probe

 private:
  // Binned again at the first sample after the sources change.
  mutable CWindSourceGrid grid;
  mutable bool gridStale = true;
};

/// The manager's hooks for the world modes (creation at game start, the frame's update).
void gInstallWindManagerHooks();

bmgc::Row CWindManager::WindAtBin(bmgc::Row at, int32_t bin) const {
  using bmgc::Row;
  const int count = sourceCount < 0 ? 0 : sourceCount > WIND_MAX_SOURCES ? WIND_MAX_SOURCES : sourceCount;
  if (gridStale || grid.builtCount != count) {
    grid.Build(sources, count);
    gridStale = false;
  }
  // Lane by lane the sums of x, y and z; lane 3 is set at the end.
  Row sum = {windX, 0.0f, windZ, 0.0f};
  grid.ForEachInBin(bin, count, [&](int i) {
    const TWindSource& src = sources[i];
    const Row d = at - bmgc::Load(src.position);
    const Row dd = d * d;
    const float d2 = dd[0] + dd[1] + dd[2];
    // Not greater than the radius; a zero radius reaches nothing (no division by it).
    if (!(d2 <= src.radiusSquared) || !(src.radiusSquared > 0.0f)) return;
    const float f = (src.radiusSquared - d2) / src.radiusSquared;
    if (src.kind != WINDSOURCE_RADIAL) {
      sum += bmgc::Load(src.vector) * f;
      return;
    }
    // At the source itself the outward vector has no direction: it adds nothing.
    const float length = std::sqrt(d2);
    if (!(length > 0.0f)) return;
    sum += d * (f * src.vector[0] / length);
  });
  sum[3] = 1.0f;
  return sum;
}
