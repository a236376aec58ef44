/*
 * Writes and reads back the player's part of a save through the shared cursor g_ppSaveDataPos.
 * UserFunction1 and UserFunction2 walk the same sequence, so a change to one needs the same change
 * in the other. Both let CPropCharacter handle its part first, then stop early or go on by
 * gameType. The flight part travels through an array of TSaveValue, which the item table describes
 * and the FlightItem numbers index.
 */
#include "game/player/PlayerSaveRecord.h"

#include "game/player/CPropMainCharacter.h"
#include "kernel/debug.h"
#include "world/fSaveStream.h"

namespace {
constexpr int32_t kFlight = 3;

// Indexes into the value array, which must keep the order of gPlayerFlightRecord: ITEM_BORDER_1 is
// 5 and the table's entry 5 is the first flight border. A new item goes into both at the same
// place, and PLAYER_FLIGHT_RECORD_ITEMS grows with them.
enum FlightItem : size_t {
  ITEM_DIRECTION,
  ITEM_ROLL,
  ITEM_HEADLIGHT_ON,
  ITEM_HEADLIGHT_SUPPRESSED,
  ITEM_SHOOTING,
  ITEM_BORDER_1,
  ITEM_BORDER_2,
  ITEM_FREE_TIME,
  ITEM_PREVIOUS_FREE_TIME,
  ITEM_FREE_POSITION,
  ITEM_PREVIOUS_FREE_POSITION,
  ITEM_FACING,
  ITEM_PREVIOUS_FACING,
  ITEM_EXTRA_ROTATION,
  ITEM_LAP,
};

// Driving has the graphic part without the flight part, so its record ends after the graphic
// status.
bool hasGraphicPart(int32_t type) {
  return type == MAINCHARACTER_DRIVING || type == kFlight || type == MAINCHARACTER_SPLINE_TRAVEL;
}
bool hasFlightPart(int32_t type) { return type == kFlight || type == MAINCHARACTER_SPLINE_TRAVEL; }

void copy4(float* to, const float* from) {
  for (int k = 0; k < 4; ++k) to[k] = from[k];
}
}  // namespace

const TSaveItem gPlayerRecordWords[PLAYER_RECORD_WORDS] = {{SAVEITEM_S32, "dead flag"},
                                                           {SAVEITEM_U32, "granted moves"}};

// Each kind has to match the member that the save and load code uses: f for F32, s for S32, v for
// vectors and the quaternion.
const TSaveItem gPlayerFlightRecord[PLAYER_FLIGHT_RECORD_ITEMS] = {
    {SAVEITEM_F32, "flight direction"},
    {SAVEITEM_F32, "roll"},
    {SAVEITEM_S32, "headlight on"},
    {SAVEITEM_S32, "headlight suppressed"},
    {SAVEITEM_S32, "shooting enabled"},
    {SAVEITEM_F32, "first flight border"},
    {SAVEITEM_F32, "second flight border"},
    {SAVEITEM_F32, "free spline time"},
    {SAVEITEM_F32, "previous free spline time"},
    {SAVEITEM_VECTOR, "free position"},
    {SAVEITEM_VECTOR, "previous free position"},
    {SAVEITEM_VECTOR, "facing"},
    {SAVEITEM_VECTOR, "previous facing"},
    {SAVEITEM_QUATERNION, "extra flight rotation"},
    {SAVEITEM_S32, "lap counter"},
};

int CPropMainCharacter::UserFunction1(void* context) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  const size_t start = c->pos();
  // The character writes the dead flag (and, for a plain character only, the graphic part).
  CPropCharacter::UserFunction1(context);
  c->PutInt(grantedMoves);
  // The game type is not written here. Loading branches on the gameType the player has at that
  // time, so it must be the one it was saved with, or the following bytes are taken for other
  // items.
  if (!hasGraphicPart(gameType)) return 0;
  SaveGraphicStatus(context);
  if (!hasFlightPart(gameType)) return 0;
  const CPlayerSplineTravel& t = splineTravel;
  TSaveValue v[PLAYER_FLIGHT_RECORD_ITEMS] = {};
  v[ITEM_DIRECTION].f = flight.direction;
  v[ITEM_ROLL].f = flight.roll;
  v[ITEM_HEADLIGHT_ON].s = flight.headlightOn;
  v[ITEM_HEADLIGHT_SUPPRESSED].s = flight.headlightSuppressed;
  v[ITEM_SHOOTING].s = flight.shootingEnabled;
  v[ITEM_BORDER_1].f = flight.borders[0];
  v[ITEM_BORDER_2].f = flight.borders[1];
  v[ITEM_FREE_TIME].f = t.freeTime;
  v[ITEM_PREVIOUS_FREE_TIME].f = t.previousFreeTime;
  copy4(v[ITEM_FREE_POSITION].v, t.freePosition);
  copy4(v[ITEM_PREVIOUS_FREE_POSITION].v, t.previousFreePosition);
  copy4(v[ITEM_FACING].v, t.facing);
  copy4(v[ITEM_PREVIOUS_FACING].v, flight.previousFacing);
  copy4(v[ITEM_EXTRA_ROTATION].v, flight.extraRotation);
  // The lap is kept by the driving state's checkpoint timer, yet it is saved with the flight part
  // only; a driving player returns before this.
  v[ITEM_LAP].s = states.Drive.checkpointTimer.lap;
  gWriteSaveItems(c, gPlayerFlightRecord, PLAYER_FLIGHT_RECORD_ITEMS, v);
  if (flyingCamera) flyingCamera->UserFunction1(context);
  bkPrintf("CPropMainCharacter: flight record of %u bytes written, lap %d\n", unsigned(c->pos() - start),
           int(states.Drive.checkpointTimer.lap));
  return 0;
}

int CPropMainCharacter::UserFunction2(void* context) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  const size_t start = c->pos();
  CPropCharacter::UserFunction2(context);
  // Done ahead of the first read that can fail, so it happens for a short record and for every
  // game type.
  states.Fly.RestoreFlameStrengths();
  TSaveValue moves;
  // Starts at the table's second entry because the base class has already taken the dead flag from
  // the cursor.
  if (!gReadSaveItems(c, &gPlayerRecordWords[1], 1, &moves)) {
    bkPrintf("CPropMainCharacter: ERROR - node 0x%08X: record cut short, the player is kept\n", nameCrc);
    return 0;
  }
  grantedMoves = moves.u;
  if (!hasGraphicPart(gameType)) return 0;
  LoadGraphicStatus(context);
  if (!hasFlightPart(gameType)) return 0;
  TSaveValue v[PLAYER_FLIGHT_RECORD_ITEMS];
  // Everything is read into v before a member is touched, so a short record cannot leave the
  // flight half restored. The granted moves and graphic status loaded above stay changed.
  if (!gReadSaveItems(c, gPlayerFlightRecord, PLAYER_FLIGHT_RECORD_ITEMS, v)) {
    bkPrintf("CPropMainCharacter: ERROR - node 0x%08X: flight record cut short, the flight is kept\n", nameCrc);
    return 0;
  }
  CPlayerSplineTravel& t = splineTravel;
  flight.direction = v[ITEM_DIRECTION].f;
  flight.roll = v[ITEM_ROLL].f;
  flight.headlightOn = v[ITEM_HEADLIGHT_ON].s;
  flight.headlightSuppressed = v[ITEM_HEADLIGHT_SUPPRESSED].s;
  SwitchHeadlight(flight.headlightOn, flight.headlightSuppressed);
  flight.shootingEnabled = v[ITEM_SHOOTING].s;
  flight.borders[0] = v[ITEM_BORDER_1].f;
  flight.borders[1] = v[ITEM_BORDER_2].f;
  t.freeTime = v[ITEM_FREE_TIME].f;
  t.previousFreeTime = v[ITEM_PREVIOUS_FREE_TIME].f;
  copy4(t.freePosition, v[ITEM_FREE_POSITION].v);
  copy4(t.previousFreePosition, v[ITEM_PREVIOUS_FREE_POSITION].v);
  copy4(t.facing, v[ITEM_FACING].v);
  copy4(flight.previousFacing, v[ITEM_PREVIOUS_FACING].v);
  // Wall contact is not in the record, so it starts cleared.
  t.wall = 0;
  copy4(flight.extraRotation, v[ITEM_EXTRA_ROTATION].v);
  states.Drive.checkpointTimer.lap = v[ITEM_LAP].s;
  // The camera's record is bounded by the player's: one that runs past it fails the cursor, and the stream
  // reports the record; what the player read stays.
  if (flyingCamera) flyingCamera->UserFunction2(context);
  // Messages and the skid are not saved either: the blend and its target both start at 0, so no
  // skid from before the load carries on.
  ClearFlightMessages();
  t.skidBlend = t.skidTargetBlend = 0.0f;
  t.skidRate = PLAYER_RESTORED_SKID_RATE;
  // Checked after the camera's read, so a camera record that fails the cursor also suppresses this
  // line.
  if (c->ok())
    bkPrintf("CPropMainCharacter: flight record of %u bytes read, lap %d, headlight %d\n",
             unsigned(c->pos() - start), int(states.Drive.checkpointTimer.lap), int(flight.headlightOn));
  return 0;
}
