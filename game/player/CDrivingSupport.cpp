/*
 * Runs three independent helpers of a race: a countdown clock fed by checkpoint bonuses, the
 * volumes and pitch of three engine loops, and a window of knots that follows the player along the
 * spline. The timer and the tracker report through a flag word they reach by pointer; each sets
 * its own bits, but the timer's restart zeroes the whole word. ReachCheckpoint adds time and the
 * timer's Update takes it away. The sound manager does not use the flags.
 */
#include "game/player/CDrivingSupport.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/player/CMainCharacterStateDrive.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeSpline.h"

namespace {
constexpr float kLowTime = 10.0f;
constexpr float kRestartWait = 2.0f;
constexpr const char* kRaceWorlds[] = {"QL 1_1_RACE", "QL 1_2_RACE", "QL 1_3_RACE", "QL 1_4_RACE"};

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

int clampVolume(float v, int most) {
  const int n = int(v);
  return n < 0 ? 0 : n > most ? most : n;
}

float horizontalDistanceSq(const float* a, const float* b) {
  const float dx = b[0] - a[0], dz = b[2] - a[2];
  return dx * dx + dz * dz;
}

/// heading · the unit horizontal vector from `from` to `to`; 0 when they stand on each other.
float headingToward(const float* heading, const float* from, const float* to) {
  const float dx = to[0] - from[0], dz = to[2] - from[2];
  const float l = std::sqrt(dx * dx + dz * dz);
  return l > 0.0f ? (heading[0] * dx + heading[2] * dz) / l : 0.0f;
}
}  // namespace

int32_t gDrivingPassOnceCheckpoint(const char* worldName) {
  // The compared length is longer than each listed name, so the terminator is compared too and
  // only an exact name matches: "QL 1_1_RACE_B" would not. A null name takes the default of 3.
  if (worldName)
    for (const char* race : kRaceWorlds)
      if (std::strncmp(worldName, race, 32) == 0) return -1;
  return 3;
}

// Resets only the crediting state; lap, nextCheckpoint and the clock are left as they are.
void CDrivingCheckpointTimer::ArmRestart() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  passOnceCheckpoint = gDrivingPassOnceCheckpoint(w ? w->worldName : nullptr);
  furthestCheckpoint = 0;
  lapsCredited = 1;
}

void CDrivingCheckpointTimer::credit(float bonus, const char* what, int number) {
  lastBonus = int32_t(bonus);
  // The split must be taken before the bonus is added. With 60 s at the last checkpoint, 42.5 s
  // now and a bonus of 20, the split is 17 after truncation, and the clock becomes 62.5, the
  // reference for the next split.
  lastSplit = int32_t(clockAtLastCheckpoint - clock);
  clock += bonus;
  clockAtLastCheckpoint = clock;
  // Each credit is logged: a race's progress is read from the log.
  bkPrintf("CDrivingCheckpointTimer: %s %d credited, %d s added, clock %.1f s\n", what, number, lastBonus,
           double(clock));
  if (CSFXManager* s = sounds())
    s->PlayAdvancedSound(bkStringCRC("s_hr_checkpoint.wav", 0), 255, 0, nullptr, nullptr, 0, 0, 0, -1, 0.0f);
}

int CDrivingCheckpointTimer::ReachCheckpoint(int number, float bonus, int lapLine) {
  if (!flags) return 0;
  // A NaN or infinite bonus would stay in the clock for good: subtracting frame times could never
  // bring it back to a usable value.
  if (!std::isfinite(bonus)) {
    bkPrintf("CDrivingCheckpointTimer: checkpoint %d with a bonus that is not a number, refused\n", number);
    return 0;
  }
  if (word() & RACEFLAG_OUTOFTIME) return 0;
  if (number == nextCheckpoint) {
    if (lapLine) {
      ++lap;
      furthestCheckpoint = 1;
      nextCheckpoint = 1;
      // Pays only for a lap not reached before. After backing over the line on lap 2, lap falls to
      // 1; crossing again brings it back to 2, which equals lapsCredited, so no second bonus is
      // given.
      if (lap > lapsCredited) {
        lapsCredited = lap;
        word() |= RACEFLAG_NEWLAP;
        credit(bonus, "lap", lap);
      }
      if (owner) owner->RefreshRaceOption();
      return 1;
    }
    nextCheckpoint = number + 1;
    // Pays once per checkpoint and lap. After checkpoint 2 is credited, furthestCheckpoint is 3;
    // backing over it and passing again gives 3 > 3, which is false. The lap test also refuses
    // bonuses on a lap the player has backed into.
    if (number + 1 > furthestCheckpoint && lap == lapsCredited) {
      furthestCheckpoint = number + 1;
      word() |= RACEFLAG_CHECKPOINT;
      credit(bonus, "checkpoint", number);
    }
    return 1;
  }
  // A checkpoint behind the expected one means the player is driving back.
  if (number < nextCheckpoint || lapLine) {
    // The armed checkpoint may be met once out of turn without moving nextCheckpoint back; -1 then
    // disarms it.
    if (number == passOnceCheckpoint) {
      passOnceCheckpoint = -1;
    } else {
      nextCheckpoint = number;
      if (lapLine && lap > 0) --lap;
    }
    return 1;
  }
  // A checkpoint further on than the expected one changes nothing, so skipping ahead earns no
  // time.
  return 0;
}

void CDrivingCheckpointTimer::Update() {
  if (!flags) return;
  CPropMainCharacter* player = owner ? owner->Owner() : nullptr;
  // While the player is in the Death state the clock, the restart wait and the elapsed time all
  // stand still.
  if (player && player->stateSystem.currentState == &player->states.Death) return;
  const float dt = CFSystem::deltaTSeconds;
  if (word() & RACEFLAG_OUTOFTIME) {
    restartCountdown -= dt;
    if (restartCountdown <= 0.0f) {
      word() = 0;
      if (owner) owner->RestartRace();
      // Arming comes after the owner's restart, so these values are the last ones written to the
      // crediting fields.
      ArmRestart();
    }
    return;
  }
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // The timer cheat stops only the countdown; elapsed still grows below.
  if (!(progress && progress->m_bTimerCheat) && clock > 0.0f) {
    if (clock > kLowTime) {
      clock -= dt;
      // Set only in the frame that crosses the limit, for example from 10.01 to 9.99. A bonus that
      // lifts the clock above 10 lets it cross again.
      if (clock <= kLowTime) word() |= RACEFLAG_LOWTIME;
    } else {
      clock -= dt;
    }
    if (clock <= 0.0f) {
      word() |= RACEFLAG_OUTOFTIME;
      if (owner) owner->ReceiveSpeedBoost(0.0f, 0.0f, 0.0f);
      restartCountdown = kRestartWait;
      clock = 0.0f;
    }
  }
  elapsed += dt;
}

void CDrivingSoundManager::StopLoops() {
  CSFXManager* s = sounds();
  for (int32_t* loop : {&idleLoop, &lowLoop, &highLoop}) {
    // The handle is forgotten even when there is no sound manager to stop it.
    if (*loop && s) s->StopSound(*loop);
    *loop = 0;
  }
}

void CDrivingSoundManager::Update(float speed) {
  const float t = CFSystem::deltaT60ths;
  // The smoothing share falls as speed rises: 0.04 at 0, 0.0225 at 30 and about 0.005 from 60 up,
  // so the engine sound reacts more slowly at high speed.
  const float a = smoothedSpeed > 60.0f ? 0.004999998956918716f : 0.04f - 0.035f * smoothedSpeed / 60.0f;
  const float k = a * t;
  smoothedSpeed = smoothedSpeed * (1.0f - k) + speed * k;
  idleVolume = lowVolume = highVolume = -1;
  bool shift = false;
  if (band == 0) {
    if (smoothedSpeed >= 8.0f) {
      // Band 1 never touches the idle loop, so both end values of this fade are set on the way
      // out.
      lowVolume = 255;
      idleVolume = 0;
      band = 1;
    } else {
      // At a smoothed speed of 4, x is 0.5 and the idle and low loops both get 127.
      const float x = smoothedSpeed * 0.125f;
      lowVolume = clampVolume(255.0f * x, 255);
      idleVolume = clampVolume(255.0f * (1.0f - x), 255);
    }
  } else if (smoothedSpeed < 8.0f) {
    // Falling below 8 puts the pitch back to its base and silences the high loop, which band 0
    // does not touch. The idle and low volumes follow on the next update.
    frequencyShift = 3.0f;
    shift = true;
    highVolume = 0;
    band = 0;
  } else {
    // y runs from 0 at speed 8 to 1 at 60. At 34 it is 0.5, giving a shift of 8 and a volume of
    // 127 for both loops. Above 60 the pitch keeps rising while the clamps hold the volumes.
    const float y = (smoothedSpeed - 8.0f) / 52.0f;
    frequencyShift = 3.0f + 10.0f * y;
    shift = true;
    lowVolume = clampVolume(255.0f * (1.0f - y), 255);
    // The cap of 180 is reached at a speed of about 44.7, well before the low loop has faded out.
    highVolume = clampVolume(255.0f * y, 180);
  }
  CSFXManager* s = sounds();
  // Speed and band are already updated by now, so they stay current even while no world is there
  // to play sounds.
  if (!s) return;
  if (shift && lowLoop) {
    s->ShiftSoundResourceFrequency(lowLoop, frequencyShift);
    if (highLoop) s->ShiftSoundResourceFrequency(highLoop, frequencyShift);
  }
  if (idleLoop && idleVolume >= 0) s->SetSoundVolume(idleLoop, idleVolume);
  if (lowLoop && lowVolume >= 0) s->SetSoundVolume(lowLoop, lowVolume);
  if (highLoop && highVolume >= 0) s->SetSoundVolume(highLoop, highVolume);
}

bool CDrivingWrongWaySplineTracker::CanTrack(const CFWorldNodeSpline* spline) {
  return spline && spline->knots && spline->knotCount >= 2;
}

CDrivingWrongWaySplineTracker::CDrivingWrongWaySplineTracker(CFWorldNodeSpline* s, uint32_t* f)
    : flags(f), spline(s) {
  if (spline && spline->knotCount == 2) nextKnot = 0;
  fetch();
}

void CDrivingWrongWaySplineTracker::fetch() {
  if (!CanTrack(spline)) return;
  const int32_t n = spline->knotCount;
  if (previousKnot < 0) previousKnot = n - 1;
  if (nextKnot >= n) nextKnot = 0;
  // Brings any index into 0 to n - 1 before the unsigned casts below: with 5 knots, 7 becomes 2
  // and -2 becomes 3. The window therefore runs over the spline as a closed loop.
  for (int32_t* k : {&previousKnot, &currentKnot, &nextKnot}) *k = ((*k % n) + n) % n;
  spline->GetTransformedKnotPosition(unsigned(previousKnot), previousPosition);
  spline->GetTransformedKnotPosition(unsigned(currentKnot), currentPosition);
  spline->GetTransformedKnotPosition(unsigned(nextKnot), nextPosition);
}

void CDrivingWrongWaySplineTracker::advance() {
  previousKnot = currentKnot;
  currentKnot = nextKnot;
  // May step one past the last knot; fetch wraps it to 0 and reads all three positions again.
  nextKnot = nextKnot + 1;
  fetch();
}

void CDrivingWrongWaySplineTracker::stepBack() {
  nextKnot = currentKnot;
  currentKnot = previousKnot;
  previousKnot = previousKnot - 1;
  fetch();
}

int CDrivingWrongWaySplineTracker::Update(float, float* heading) {
  if (!flags || !heading || !CanTrack(spline)) return 0;
  const float* p = position;
  if (!p) {
    const CPropMainCharacter* first = CPropMainCharacter::FirstPlayer();
    if (!first || !first->currentTransform) return 0;
    p = first->currentTransform->position;
  }
  // Squared distances are enough, since they are only compared with each other.
  const float dP = horizontalDistanceSq(p, previousPosition);
  const float dC = horizontalDistanceSq(p, currentPosition);
  const float dN = horizontalDistanceSq(p, nextPosition);
  if (!(*flags & RACEFLAG_WRONGWAY)) {
    // Heading for the current knot changes nothing. Only when the car points away from it do the
    // distances decide whether it was passed or the player turned back.
    if (headingToward(heading, p, currentPosition) >= 0.0f) return 0;
    // Nearer to the next knot than to the current one: the current knot is behind, so the window
    // moves on.
    if (dN < dC) {
      advance();
      return 1;
    }
    if (dP < dC) {
      stepBack();
      *flags |= RACEFLAG_WRONGWAY;
    }
    return 0;
  }
  // The flag clears as soon as the car points toward the next knot or square to it, without
  // waiting for a knot to be reached.
  if (headingToward(heading, p, nextPosition) >= 0.0f) {
    *flags &= ~RACEFLAG_WRONGWAY;
    return 1;
  }
  // While the player keeps going backwards the window follows, so the next knot stays one close by
  // to turn toward.
  if (dP < dC) stepBack();
  return 0;
}
