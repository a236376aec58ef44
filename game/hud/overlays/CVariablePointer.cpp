/*
 * Ties a numbered game variable to the address of its value and reads it back in several forms.
 * Reset picks the kind, address, limits and source object from m_eVariable, so it has to run after
 * that number is set. Every read then goes through LiveAddress, which compares the source object
 * with the one seen at Reset and drops the binding when they differ. The kind decides how the
 * bytes at the address are understood, and AddToProgressCounter is the one method that writes to
 * them.
 */
#include "game/hud/overlays/CVariablePointer.h"

#include <cmath>
#include <cstring>

#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/hud/overlays/HudVariableSources.h"
#include "game/minigames/CAsteroidsController.h"
#include "game/minigames/CMiniGame_BusinessOwnership.h"
#include "game/minigames/CScrapScrambleController.h"
#include "game/minigames/CSneakySneakyController.h"
#include "game/minigames/CTrainStopersController.h"
#include "game/minigames/CWakeyShakeyControllerRevolution.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CHotOrColdManager.h"
#include "game/props/CPropPowerGenerator.h"
#include "game/props/CSleepySeedLocator.h"

// These records have static storage, so an address bound into them stays valid; Reset still binds
// the player's record as null while there is no player.
THudPlayerValues g_xHudPlayerValues{};
THudStaticValues g_xHudStaticValues{};

namespace {

// Called by Reset to note the object and by LiveAddress to compare it, so a new source needs its
// case here: the default null would make its binding count as gone at the first read.
const void* sourceObject(EVariableSource source) {
  const CGlobalData& g = g_globalData;
  switch (source) {
    case VARSOURCE_PROGRESS: return g.m_pxGameProgress;
    case VARSOURCE_WORLD: return g.m_pxCurrentWorld;
    case VARSOURCE_PLAYER: return g.m_apxPlayers[0];
    case VARSOURCE_HOTORCOLD: return g.m_pxHotOrColdManager;
    default: return nullptr;
  }
}

// Unsigned conversion of a real as the console makes it: a negative or NaN real gives 0, a large one saturates.
uint32_t realToUnsigned(float value) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also ends here.
  if (!(value > 0.0f)) return 0;
  // The bound is 2 to the power 32; casting a real at or above it to uint32_t would be undefined.
  if (value >= 4294967296.0f) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}

// The address is untyped and its kind known only at run time, so the bytes are copied out instead
// of being read through a cast pointer.
template <class T>
T loadAt(const void* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

// The objective groups of 42 to 61, in the table's order (-1: not bound).
constexpr int8_t kObjectiveGroup[20] = {0, 1, -1, 2, 3, -1, 0, 1, 0, 1, 2, -1, -1, -1, -1, 0, 1, 2, 3, 4};

}  // namespace

// Type 0 is a real answer, given for variable 10, so callers have to test for a negative result
// and not for zero.
int fProgressTypeOfVariable(EQMVGameVariable variable) {
  switch (variable) {
    case 6: return PICKUPTYPE_COLLECTIBLE;
    case 10: return 0;
    case 56: return PICKUPTYPE_TOKEN;
    case 71: return PICKUPTYPE_SEEDA;
    case 72: return PICKUPTYPE_SEEDB;
    default: return -1;
  }
}

void CVariablePointer::Reset() {
  m_xLower.f = 0.0f;
  m_xUpper.f = 0.0f;
  m_boIntegerLimits = 0;
  // GAMEVARIABLE_ALL is 81 and so leaves here, with the limits already cleared but the old binding
  // kept.
  if (m_eVariable < 0 || m_eVariable >= NOOF_GAMEVARIABLES) return;
  CGlobalData& g = g_globalData;
  CGameProgress* progress = g.m_pxGameProgress;
  CGameMode_World* world = g.m_pxCurrentWorld;
  TGameOptions* options = g.m_pxGameOptions;
  const bool player = g.m_apxPlayers[0] != nullptr;
  // The player's own fields and its states'; what they do not keep yet, from the stand-in record.
  CPropMainCharacter* mc = CPropMainCharacter::FirstPlayer();
  CMainCharacterStateDrive* drive = mc ? &mc->states.Drive : nullptr;
  CMainCharacterStateGiantSnivvet* giant = mc ? &mc->states.GiantSnivvet : nullptr;
  THudPlayerValues& p = g_xHudPlayerValues;
  THudStaticValues& s = g_xHudStaticValues;
  using Wakey = CWakeyShakeyControllerRevolution;
  using Scrap = CScrapScrambleController;
  using Sneaky = CSneakySneakyController;
  using Asteroids = CAsteroidsController;
  using Ownership = CMiniGame_BusinessOwnership;

  // Each binding: its kind, its address (null when the source is missing), where it came from.
  auto bind = [&](int32_t kind, const void* address, EVariableSource source = VARSOURCE_NONE) {
    // A binding without a source is never checked again by LiveAddress, so what it points to has
    // to outlive it or be followed by another Reset.
    m_eKind = kind;
    m_pAddress = address;
    m_eSource = source;
    m_pSourceObject = sourceObject(source);
    m_boSourceGone = 0;
  };
  auto reals = [&](float lower, float upper) {
    m_xLower.f = lower;
    m_xUpper.f = upper;
    m_boIntegerLimits = 0;
  };
  auto ints = [&](int32_t lower, int32_t upper) {
    m_xLower.i = lower;
    m_xUpper.i = upper;
    m_boIntegerLimits = 1;
  };
  auto playerValue = [&](int32_t kind, const void* address) {
    // Some of the addresses passed in are static and never null, so the player test is what makes
    // them read as 0 without a player.
    bind(kind, player ? address : nullptr, VARSOURCE_PLAYER);
  };
  auto levelCount = [&](int type) {
    bind(VARKIND_INT, progress ? &progress->m_anLevelPickupCount[type] : nullptr, VARSOURCE_PROGRESS);
    ints(0, 0x7FFFFFFF);
    // The real 0.0 has all bits clear, so the lower limit still reads as integer 0 under the
    // integer flag.
    m_xLower.f = 0.0f;
  };

  const EQMVGameVariable v = m_eVariable;
  switch (v) {
    case 1: case 2: case 3: case 66: case 67: {
      int32_t* field = nullptr;
      if (options) {
        field = v == 1 ? &options->m_nMusicVolume
                : v == 2 ? &options->m_nEffectsVolume
                : v == 3 ? &options->m_nSpeechVolume
                : v == 66 ? &options->m_nScreenOffsetX : &options->m_nScreenOffsetY;
      }
      bind(VARKIND_INT, field);
      // The values are integers but the limits are reals; this fits, as ReturnVarAsFloat converts
      // the value before a display compares the two.
      if (v <= 3) reals(0.0f, 255.0f); else reals(-50.0f, 50.0f);
      break;
    }
    case 4: bind(VARKIND_BITWORD, options ? &options->m_unFlags : nullptr); break;
    case 5: playerValue(VARKIND_REAL, mc ? &mc->health : nullptr); reals(0.0f, 5.0f); break;
    case 6: levelCount(PICKUPTYPE_COLLECTIBLE); break;
    case 7:
      bind(VARKIND_REAL, &g.m_fCameraPitch);
      // Limits are copied here while the value is read live, so a later change of the pitch range
      // shows only after the next Reset. The same holds for the other limits taken from variables
      // below.
      reals(g.m_fCameraPitchMin, g.m_fCameraPitchMax);
      break;
    case 8: playerValue(VARKIND_REAL, mc ? &mc->fuel : nullptr); reals(0.0f, 100.0f); break;
    case 9: playerValue(VARKIND_REAL, &p.flightGauge); reals(0.0f, 100.0f); break;
    case 10: levelCount(0); break;
    case 11: playerValue(VARKIND_REAL, drive ? &drive->speed : nullptr); reals(0.0f, 70.0f); break;
    case 12: playerValue(VARKIND_REAL, drive ? &drive->checkpointTimer.clock : nullptr); reals(0.0f, 100000.0f); break;
    case 14: playerValue(VARKIND_INT, drive ? &drive->checkpointTimer.lap : nullptr); ints(0, 100); break;
    case 15: playerValue(VARKIND_REAL, drive ? &drive->nitroCountFloat : nullptr); reals(0.0f, 5.0f); break;
    case 18: playerValue(VARKIND_REAL, giant ? &giant->laserCharge : nullptr); reals(0.0f, 1.0f); break;
    // The meter is a static of the minigame but is bound through the player, so it reads 0 once
    // the player object changes.
    case 19: playerValue(VARKIND_REAL, &Ownership::ms_afMeter[1]); reals(0.0f, Ownership::ms_afMeterMaximum[1]); break;
    case 20: playerValue(VARKIND_REAL, giant ? &giant->stompTimer : nullptr); reals(0.0f, 1.0f); break;
    case 21: playerValue(VARKIND_BITWORD, mc ? &mc->flightMessageMask : nullptr); break;
    case 22: playerValue(VARKIND_REAL, &p.stallValue); reals(0.0f, p.stallLimit); break;
    case 23:
      // The tracker's reading, not the object's first word.
      bind(VARKIND_REAL, g.m_pxHotOrColdManager ? &g.m_pxHotOrColdManager->m_fCloseness : nullptr,
           VARSOURCE_HOTORCOLD);
      reals(-1.0f, 1.0f);
      break;
    case 24: playerValue(VARKIND_REAL, &Ownership::ms_afMeter[0]); reals(0.0f, Ownership::ms_afMeterMaximum[0]); break;
    case 26: bind(VARKIND_STRINGID, &g.m_unSubtitleInfo); break;
    // A colour is read only through FillVariableStore; the two Return methods give 0 for this
    // kind.
    case 27: bind(VARKIND_COLOUR, g.m_aucSubtitleColour); break;
    case 28: playerValue(VARKIND_STRINGID, &p.giantStringId); break;
    case 30: playerValue(VARKIND_FLAG, &p.giantShockwaveReady); break;
    case 31: bind(VARKIND_REAL, &Wakey::m_fTimeRemaining); break;
    case 32:
      bind(VARKIND_REAL, &Wakey::m_fLevelState);
      reals(0.0f, float(Wakey::m_unNoofLevels));
      break;
    case 33: bind(VARKIND_INT, &Scrap::m_nNoOfCorrectDrops); break;
    case 34: bind(VARKIND_INT, &Scrap::m_nNoOfBadBinDrops); break;
    case 35: bind(VARKIND_REAL, &Scrap::m_fCountdown); break;
    case 36: bind(VARKIND_INT, &Scrap::m_nTargetDrops); break;
    // Only the upper limit is set, relying on the real 0.0 lower limit and the cleared integer
    // flag from the top of Reset.
    case 38: bind(VARKIND_REAL, &Sneaky::m_fGameTimer); m_xUpper.f = Sneaky::m_fMaxTimer; break;
    case 39: bind(VARKIND_INT, &Sneaky::m_nPickupsCollected); break;
    case 40: bind(VARKIND_INT, &Sneaky::m_nTargetPickups); break;
    case 41: bind(VARKIND_FLAG, &CSleepySeedLocator::m_boVisible); break;
    case 53:
      bind(VARKIND_INT, &CPropPatrollingEnemy::m_snEnemiesKilledThisWave);
      ints(0, CPropPatrollingEnemy::m_snEnemiesThisWave);
      break;
    case 54: case 55: {
      // The shrink ray's prompt and gauge are its rider state's own.
      CPropMainCharacter* rider = CPropMainCharacter::FirstPlayer();
      CMainCharacterStateShrinkRay* ray = rider ? &rider->states.ShrinkRay : nullptr;
      if (v == 54) {
        playerValue(VARKIND_STRINGID, ray ? &ray->promptKey : nullptr);
      } else {
        playerValue(VARKIND_REAL, ray ? &ray->chargeFraction : nullptr);
        reals(0.0f, 1.0f);
      }
      break;
    }
    case 56: levelCount(PICKUPTYPE_TOKEN); break;
    case 62: bind(VARKIND_REAL, &s.laserFilterAngle); reals(0.0f, 6.2831854820251465f); break;
    case 63: bind(VARKIND_REAL, &CTrainStopersController::ms_fTrainState); reals(0.0f, 1.0f); break;
    case 64: bind(VARKIND_STRINGID, &CTrainStopersController::ms_un32CountdownCRC); break;
    case 65: bind(VARKIND_STRINGID, &Ownership::ms_unInfoStringCRC); break;
    case 68: playerValue(VARKIND_REAL, giant ? &giant->growlCharge : nullptr); reals(0.0f, 3.0f); break;
    case 69: bind(VARKIND_REAL, &CPropPowerGenerator::ms_fPowerGenerated); reals(0.0f, 1.0f); break;
    case 71: case 72: {
      const int type = v == 71 ? PICKUPTYPE_SEEDA : PICKUPTYPE_SEEDB;
      // The counter lies in the progress record but is tied to the world, so a change of world
      // ends the binding, and AddToProgressCounter, which wants the progress source, returns 0 for
      // it.
      bind(VARKIND_INT, world && progress ? &progress->m_anLevelPickupCount[type] : nullptr, VARSOURCE_WORLD);
      ints(0, world ? (v == 71 ? world->m_xLevelSettings.m_nSeedCountA : world->m_xLevelSettings.m_nSeedCountB) : 0);
      break;
    }
    case 73: case 74: case 75: {
      // The working copy's character, vehicle and effect switches are its words 0, 2 and 1.
      const int word = v == 73 ? 0 : v == 74 ? 2 : 1;
      bind(VARKIND_FLAG, progress ? &progress->m_axBonusSelection[NOOF_MAJORLEVELS].anChoice[word] : nullptr,
           VARSOURCE_PROGRESS);
      break;
    }
    case 76: bind(VARKIND_REAL, &Asteroids::ms_fStationHealth); reals(0.0f, Asteroids::ms_fMaxStationHealth); break;
    case 77: bind(VARKIND_REAL, &Asteroids::ms_fTimeRemaining); reals(0.0f, Asteroids::ms_fGameDuration); break;
    case 78: bind(VARKIND_INT, progress ? &progress->m_nTokens : nullptr, VARSOURCE_PROGRESS); break;
    case 79: bind(VARKIND_INT, progress ? &progress->m_nSeedCountA : nullptr, VARSOURCE_PROGRESS); ints(0, 27); break;
    case 80: bind(VARKIND_INT, progress ? &progress->m_nSeedCountB : nullptr, VARSOURCE_PROGRESS); ints(0, 27); break;
    default:
      // The range test has to come before the table index. Variable 45 gives index 3 and so group
      // 2, while 44 gives index 2, which holds -1 and stays unbound. Several variables may share a
      // group: 42, 48, 50 and 57 all read group 0.
      if (v >= 42 && v <= 61 && kObjectiveGroup[v - 42] >= 0) {
        const int group = kObjectiveGroup[v - 42];
        bind(VARKIND_INT, progress ? &progress->m_anObjectivesAchieved[group] : nullptr, VARSOURCE_PROGRESS);
        ints(0, progress ? progress->m_anObjectiveCount[group] : 0);
      }
      break;  // 0, 13, 16, 17, 25, 29, 37, 44, 47, 70 and the rest: unbound
  }
}

// The loss is remembered: once the source has differed, the binding stays dead even if the old
// object returns, until Reset clears the mark. Without a source the stored address is returned as
// it is, which may be null.
const void* CVariablePointer::LiveAddress() {
  if (m_eSource != VARSOURCE_NONE && !m_boSourceGone) {
    const void* now = sourceObject(m_eSource);
    // The null test covers a source that was already missing at Reset, where both pointers are
    // null and the comparison alone would find no change.
    if (now != m_pSourceObject || !now) m_boSourceGone = 1;
  }
  return m_boSourceGone ? nullptr : m_pAddress;
}

float CVariablePointer::LimitAsFloat(UVariableLimit limit) const {
  // The flag has to choose the union member, since an integer 27 read as a real would be a tiny
  // fraction close to 0.
  return m_boIntegerLimits ? float(limit.i) : limit.f;
}

// On a refusal the value behind now is left untouched, so callers should look at the result before
// using it. Flags such as variables 73 to 75 are refused by their kind although they live in the
// progress record.
int CVariablePointer::AddToProgressCounter(int32_t amount, int32_t* now) {
  const void* a = LiveAddress();
  if (!a || m_eKind != VARKIND_INT || m_eSource != VARSOURCE_PROGRESS) return 0;
  // The progress record is the game's own state; the binding only keeps its address read-only.
  int64_t sum = int64_t(loadAt<int32_t>(a)) + amount;
  // The sum is formed in 64 bits, so it cannot overflow before the clamp: 2147483647 plus 1 is
  // held as 2147483648 and then stored as 2147483647.
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < INT32_MIN) sum = INT32_MIN;
  const int32_t value = int32_t(sum);
  std::memcpy(const_cast<void*>(a), &value, sizeof value);
  if (now) *now = value;
  return 1;
}

float CVariablePointer::ReturnVarAsFloat() {
  const void* a = LiveAddress();
  if (!a) return 0.0f;
  switch (m_eKind) {
    case VARKIND_FLAG: return loadAt<int32_t>(a) ? 1.0f : 0.0f;
    case VARKIND_INT: return float(loadAt<int32_t>(a));
    case VARKIND_REAL:
    case VARKIND_REAL2: return loadAt<float>(a);
    case VARKIND_STRINGID:
    // A float holds whole numbers exactly only up to 16777216, so large ids and flag words are
    // rounded here; ReturnVarAsCRC keeps all their bits.
    case VARKIND_BITWORD: return float(loadAt<uint32_t>(a));
    default: return 0.0f;
  }
}

uint32_t CVariablePointer::ReturnVarAsCRC() {
  const void* a = LiveAddress();
  if (!a) return 0;
  switch (m_eKind) {
    case VARKIND_FLAG: return loadAt<int32_t>(a) ? 1u : 0u;
    case VARKIND_INT:
    case VARKIND_STRINGID:
    // A negative integer keeps its bit pattern, so -1 gives 0xFFFFFFFF, whereas the real -1.0
    // below gives 0 and 2.9 gives 2.
    case VARKIND_BITWORD: return loadAt<uint32_t>(a);
    case VARKIND_REAL:
    case VARKIND_REAL2: return realToUnsigned(loadAt<float>(a));
    default: return 0;
  }
}

// A null address does not end the call: the value then counts as 0, so a caller holding something
// else is told once of the change to 0. A store that starts at 0 gets no report of a first value
// of 0.
int CVariablePointer::FillVariableStore(UVariableStore* store) {
  if (!store) return 0;
  const void* a = LiveAddress();
  UVariableStore now{};
  switch (m_eKind) {
    case VARKIND_FLAG:
    case VARKIND_INT:
    case VARKIND_COLOUR:
      // A colour fills three bytes and the fourth stays 0 from the initialiser, so the whole-word
      // comparison works as long as the caller's fourth byte is 0 too, as it is after a first
      // copy.
      if (a) std::memcpy(&now.s, a, m_eKind == VARKIND_COLOUR ? 3 : 4);
      if (now.s == store->s) return 0;
      break;
    case VARKIND_STRINGID:
    case VARKIND_BITWORD:
      if (a) now.u = loadAt<uint32_t>(a);
      if (now.u == store->u) return 0;
      break;
    case VARKIND_REAL:
    case VARKIND_REAL2:
      if (a) now.f = loadAt<float>(a);
      if (now.f == store->f) return 0;  // NaN is never equal: always a change
      break;
    // An unbound variable reports no change and leaves the store as it was, unlike a bound one
    // whose source has gone.
    default: return 0;
  }
  *store = now;
  return 1;
}
