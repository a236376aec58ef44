/*
 * Moves a time, measured as distance, along a spline and places a transform there. Each Update
 * eases the speed, advances the time, settles the ends, evaluates the spline transform, which in
 * turn fires triggers, and then lets the tracking transform trail after it. The manager that
 * travels and the one it follows can be different objects: time, speed and end mode are read from
 * the traveller, the trigger list from the followed spline, and the direction is kept on both.
 * Fix-up must list the triggers and then sort them; until that is done a requested time is only
 * parked.
 */
#include "game/cameras/CSplineManager.h"

#include <cmath>
#include <cstring>

#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CRefPointSplineTrigger.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/vector.h"
#include "world/CFMode_World.h"
#include "world/fSaveStream.h"

namespace {
// Catch-up keeps the speed between these multiples of the timed speed.
constexpr float kCatchupFastest = 1.25f;
constexpr float kCatchupSlowest = 0.75f;
// The tracking transform's twist takes this share of the difference per 60th.
constexpr float kTwistFollowRate = 0.3f;
// The closest-point search's sample spacing and the reach around a hint.
constexpr float kClosestStep = 10.0f;
constexpr float kClosestReach = 10000.0f;
// The origin stands for "no last position": the spline transform's Evaluate skips its speed
// correction when the first three components are zero.
const float kNoPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Indexes into gSplineManagerRecord and into the value arrays built for it, so both lists must
// keep the same order.
enum ERecordItem : size_t {
  ITEM_SPLINE, ITEM_TIME, ITEM_SPEED, ITEM_TARGETSPEED, ITEM_ACCELERATION, ITEM_TWISTLAG, ITEM_ADVANCEMODE,
  ITEM_NEXTTRIGGER, ITEM_CATCHUPTARGET, ITEM_CATCHUPNEAR, ITEM_CATCHUPFAR, ITEM_CATCHUPACCELERATION,
  ITEM_CATCHUPSPEED, ITEM_LASTCATCHUPDISTANCE, ITEM_TRIGGERSENABLED, ITEM_FORWARD, ITEM_NEXTSPLINE,
  ITEM_TRACKINGPOSITION, ITEM_TRACKINGORIENTATION,
};

// An unchecked downcast: it holds for entries of a trigger list, but not for End(), which is no
// trigger.
CRefPointSplineTrigger* triggerOf(Util_CListEntry* e) { return static_cast<CRefPointSplineTrigger*>(e); }
}  // namespace

// The kind also picks which values must be finite on restore, and the name appears in that error
// message.
const TSaveItem gSplineManagerRecord[SPLINEMANAGER_RECORD_ITEMS] = {
    {SAVEITEM_NAMECRC, "followed spline"},
    {SAVEITEM_F32, "time"},
    {SAVEITEM_F32, "speed"},
    {SAVEITEM_F32, "target speed"},
    {SAVEITEM_F32, "acceleration"},
    {SAVEITEM_F32, "twist lag"},
    {SAVEITEM_S32, "advance mode"},
    {SAVEITEM_NAMECRC, "next trigger"},
    {SAVEITEM_NAMECRC, "catch-up target"},
    {SAVEITEM_F32, "catch-up near distance"},
    {SAVEITEM_F32, "catch-up far distance"},
    {SAVEITEM_F32, "catch-up acceleration"},
    {SAVEITEM_F32, "catch-up speed"},
    {SAVEITEM_F32, "last catch-up distance"},
    {SAVEITEM_S32, "triggers enabled"},
    {SAVEITEM_S32, "forward"},
    {SAVEITEM_NAMECRC, "next spline"},
    {SAVEITEM_VECTOR, "tracking position"},
    {SAVEITEM_QUATERNION, "tracking orientation"},
};

CSplineManager::CSplineManager() = default;

CSplineManager::~CSplineManager() {
  releaseTriggers();
  if (trackingTransform) trackingTransform->Release(FREF_STRONG);
  if (splineTransform) splineTransform->Release(FREF_STRONG);
}

// Takes the first entry until none is left, so no iterator has to survive a removal.
void CSplineManager::releaseTriggers() {
  while (triggers.count > 0) {
    CRefPointSplineTrigger* t = triggerOf(triggers.First());
    t->RemoveEntry();
    // Fix-up sets the owner to the parent but lists the trigger on the followed spline, so an
    // entry may belong to another manager; that link is left alone.
    if (t->owner == this) t->owner = nullptr;
  }
  nextTrigger = nullptr;
}

// static_cast checks nothing, so type, subtype, class name and class settings must all match
// first. Null gives null.
CSplineManager* gSplineManagerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CSplineManager", 0);
  if (!node || node->type != FNODETYPE_SPLINE || node->subType != 0 || node->classNameCrc != kClassCrc)
    return nullptr;
  return fSplineManagerSettings(node->entityClass) ? static_cast<CSplineManager*>(node) : nullptr;
}

TECSplineManagerParameters* CSplineManager::Settings() const { return fSplineManagerSettings(entityClass); }

// The downcast relies on the transform's spline being assigned managers only, as fix-up, hand-over
// and restore do. Before fix-up there is no transform and the manager itself is the answer.
CSplineManager* CSplineManager::FollowedSpline() const {
  return splineTransform && splineTransform->spline ? static_cast<CSplineManager*>(splineTransform->spline)
                                                    : const_cast<CSplineManager*>(this);
}

// The spline transform multiplies this by the frame time to get the step it should have made; 0
// turns its correction off.
float CSplineManager::ActiveSpeed() const {
  if (advanceMode == SPLINEADVANCE_TIMED) return speed;
  return advanceMode == SPLINEADVANCE_CATCHUP ? catchupSpeed : 0.0f;
}

void CSplineManager::PostLoadFixup(CFMode_World* world, int pass) {
  CSplineBase::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    // A new transform starts with one reference: the manager's, given back in its destructor.
    if (!trackingTransform)
      trackingTransform = bkNew(0x100D) CFTrackingTransform(nullptr, nullptr, FTRANSFORM_HAS_ROTATION);
    // Spline and owner start out the same. A hand-over changes the spline, while the owner stays
    // the manager whose time and last position are used.
    if (!splineTransform) splineTransform = bkNew(0x100D) CFSplineTriggerTransform(this, this);
    splineTransform->SetEvaluation(QMV_SPLINELOOP_CLAMP, QMV_SPLINEPOS_DISTANCE, 1.0f, 0.0f);
    logTriggers = feEnvGetInt("splinelog", nullptr, 0) & 1;
    trackingTransform->SetSource(splineTransform);
    trackingTransform->SetTarget(splineTransform);
    lastTriggerTime = 0.0f;
    CSplineManager* followed = FollowedSpline();
    if (CFWorldNode* first = firstChild) {
      CFWorldNode* child = first;
      // Siblings form a ring, so the walk ends on meeting the first child again, not on null.
      do {
        if (CRefPointSplineTrigger* t = gSplineTriggerOf(child)) {
          followed->triggers.AddEntry(t, 1);
          // Marks "not sampled yet"; a real distance is never negative.
          t->bestSampledDistance = -1.0f;
          t->owner = this;
        }
        child = child->nextSibling;
      } while (child != first);
    }
    // State 1 means listed but unsorted. SetCurrentTime parks its time until state 2.
    sequenceState = 1;
    SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
    EnableNode(0);
    endMode = SPLINEEND_NONE;
    if (const TECSplineManagerParameters* s = Settings()) {
      endMode = s->endMode;
      if (endMode < SPLINEEND_LOOP || endMode > SPLINEEND_NONE) {
        bkPrintf("CSplineManager: ERROR - node 0x%08X: end mode %d is outside 0-3; 3 (stop) is used\n", nameCrc,
                 int(endMode));
        endMode = SPLINEEND_NONE;
      }
    }
    // The loop goes over addresses so that a bad value is replaced in place. A NaN would spread
    // into the time, where every end test would then be false.
    for (float* v : {&speed, &targetSpeed, &acceleration, &catchupSpeed, &catchupAcceleration}) {
      if (std::isfinite(*v)) continue;
      bkPrintf("CSplineManager: ERROR - node 0x%08X: a speed of %g is not a number; 0 is used\n", nameCrc,
               double(*v));
      *v = 0.0f;
    }
  } else if (pass == fLastFixupPassNumber) {
    // Sorting has to come first: it sets the state that lets the pending time arm a trigger
    // instead of being parked again.
    UpdateTriggerSequence();
    SetCurrentTime(pendingTime);
  }
}

// Triggers get their times in one of two ways, from their own spline parameter or by searching the
// spline for the sample nearest to them, and are then sorted.
void CSplineManager::UpdateTriggerSequence() {
  Util_CList& list = triggers;
  // An empty list still counts as sequenced, otherwise times would stay parked for good.
  if (list.count == 0) {
    sequenceState = 2;
    return;
  }
  const float length = Length();
  CRefPointSplineTrigger* first = triggerOf(list.First());
  // The first trigger's transform chooses the method for the whole list; a later trigger without a
  // spline transform then gets time 0.
  if (first->currentTransform && (first->currentTransform->flags & FTRANSFORM_SPLINE)) {
    for (Util_CListEntry* e = list.First(); e != list.End(); e = e->next) {
      CRefPointSplineTrigger* t = triggerOf(e);
      const float at = t->currentTransform && (t->currentTransform->flags & FTRANSFORM_SPLINE)
                           ? static_cast<CFSplineTransform*>(t->currentTransform)->parameter
                           : 0.0f;
      // Clamped to the spline: with a length of 500, 620 becomes 500 and -3 becomes 0. A NaN fails
      // the first test and also becomes 0.
      t->triggerTime = at > 0.0f ? (at < length ? at : length) : 0.0f;
    }
  } else if (length > 0.0f) {
    // One sample a unit, unless that would take more than the most samples allowed.
    float step = 1.0f;
    // A length of 2097152 is twice the sample limit, so the step becomes 2 units.
    if (length > float(SPLINE_TRIGGER_SAMPLES)) {
      step = length / float(SPLINE_TRIGGER_SAMPLES);
      bkPrintf("CSplineManager: node 0x%08X: a spline of %g units is searched for triggers every %g units\n",
               nameCrc, double(length), double(step));
    }
    for (uint32_t i = 0; i < SPLINE_TRIGGER_SAMPLES; ++i) {
      const float d = float(i) * step;
      if (!(d < length)) break;
      float sample[4];
      // A failed evaluation ends the search; triggers keep the best sample found so far.
      if (EvalSpline(sample, nullptr, d, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr) < 0) break;
      for (Util_CListEntry* e = list.First(); e != list.End(); e = e->next) {
        CRefPointSplineTrigger* t = triggerOf(e);
        if (!t->currentTransform) continue;
        const float distance = bmVanillaVectorDistanceApprox(sample, t->currentTransform->position);
        // The strict comparison keeps the earliest of equally near samples.
        if (t->bestSampledDistance == -1.0f || distance < t->bestSampledDistance) {
          t->bestSampledDistance = distance;
          t->triggerTime = d;
        }
      }
    }
  }
  // Bubble sort: only a strictly later time moves, so equal times keep their child order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (Util_CListEntry* e = list.First(); e != list.End() && e->next != list.End(); e = e->next) {
      Util_CListEntry* n = e->next;
      if (triggerOf(e)->triggerTime > triggerOf(n)->triggerTime) {
        // n moves in front of e.
        n->prev = e->prev;
        e->prev->next = n;
        // e must take over n's follower before n->next is pointed back at e below.
        e->next = n->next;
        n->next->prev = e;
        n->next = e;
        e->prev = n;
        swapped = true;
        // n now stands where e stood, so the loop's step lands on e again and compares it with its
        // new neighbour. Times 30, 10, 20 become 10, 30, 20 and then 10, 20, 30 in one pass.
        e = n;
      }
    }
  }
  sequenceState = 2;
}

// Picks the trigger to be met next without firing it. With triggers at 10, 50 and 90, a time of 50
// arms the one at 50 in either direction, and a time of 95 going forward arms none. The list must
// already be sorted.
void CSplineManager::armTriggers(float t) {
  lastTriggerTime = t;
  nextTrigger = nullptr;
  if (forward) {
    for (Util_CListEntry* e = triggers.First(); e != triggers.End(); e = e->next)
      if (triggerOf(e)->triggerTime >= t) {
        nextTrigger = triggerOf(e);
        break;
      }
  } else {
    for (Util_CListEntry* e = triggers.End()->prev; e != triggers.End(); e = e->prev)
      if (triggerOf(e)->triggerTime <= t) {
        nextTrigger = triggerOf(e);
        break;
      }
  }
}

// Called on the traveller but arms the followed spline's list; the parked time stays with the
// traveller, whose last fix-up pass applies it.
void CSplineManager::SetCurrentTime(float t) {
  CSplineManager* followed = FollowedSpline();
  if (followed->sequenceState != 2) {
    pendingTime = t;
    return;
  }
  followed->armTriggers(t);
}

// Direction is taken from how t compares with the last time, not from the speed. Both bounds
// include t, so a trigger exactly at t fires now.
void CSplineManager::EvaluateTriggers(float t) {
  if (t == lastTriggerTime) return;
  Util_CListEntry* const end = triggers.End();
  // After a turn the next trigger is the one just passed. With triggers at 10, 50 and 90, going
  // from 60 back to 40 moves the next trigger from 90 to 50, which fires. Null means the list was
  // used up, so the last entry is taken.
  if (forward && t < lastTriggerTime) {
    forward = 0;
    Util_CListEntry* e = nextTrigger ? nextTrigger->prev : end->prev;
    nextTrigger = e != end ? triggerOf(e) : nullptr;
  } else if (!forward && t > lastTriggerTime) {
    forward = 1;
    // The mirror case: null means everything was passed going backward, so the first entry comes
    // next.
    Util_CListEntry* e = nextTrigger ? nextTrigger->next : end->next;
    nextTrigger = e != end ? triggerOf(e) : nullptr;
  }
  lastTriggerTime = t;
  while (nextTrigger && (forward ? nextTrigger->triggerTime <= t : nextTrigger->triggerTime >= t)) {
    CRefPointSplineTrigger* fired = nextTrigger;
    Util_CListEntry* e = forward ? fired->next : fired->prev;
    // Moved on before Fire runs, so a new next trigger set during Fire is not overwritten
    // afterwards.
    nextTrigger = e != end ? triggerOf(e) : nullptr;
    // A disabled trigger is still used up: enabling it later does not fire it until the time
    // crosses it again.
    if (!triggersEnabled || !(fired->nodeFlags & FNODE_ENABLED)) continue;
    fired->Fire();
    if (logTriggers)
      bkPrintf("CSplineManager: trigger 0x%08X at %.1f fired going %s\n", fired->nameCrc,
               double(fired->triggerTime), forward ? "forward" : "backward");
  }
}

void CSplineManager::smoothTracking() {
  if (!splineTransform || !trackingTransform) return;
  const float difference = splineTransform->twist - trackingTransform->roll;
  twistLag = CFSystem::deltaTSeconds * difference;
  // A frame of one 60th closes 0.3 of the gap, so a difference of 10 turns the roll by 3. The cap
  // keeps a long frame from swinging past the twist.
  float k = kTwistFollowRate * CFSystem::deltaT60ths;
  if (k > 1.0f) k = 1.0f;
  trackingTransform->roll += difference * k;
  trackingTransform->UpdateTracking();
}

// Places the transforms after a jump. With the last position cleared, Evaluate does not take the
// jump for a badly sized step and alter the time. It is left cleared, so the next Evaluate skips
// the correction too. Needs a spline transform.
void CSplineManager::placeQuietly() {
  std::memcpy(lastPosition, kNoPosition, sizeof lastPosition);
  splineTransform->Evaluate(time, 0);
  smoothTracking();
  std::memcpy(lastPosition, kNoPosition, sizeof lastPosition);
}

// The triggers are armed at the new time before the placement, so those in between are skipped,
// not fired.
float CSplineManager::ResetSplineTime(float t) {
  CSplineManager* followed = FollowedSpline();
  time = t == -1.0f ? (followed->forward ? 0.0f : followed->Length()) : t;
  SetCurrentTime(time);
  if (splineTransform) placeQuietly();
  return time;
}

// Borrows the live transform and puts its fields back. MyEvaluate is used because Evaluate could
// correct the owner's time and fire triggers. Without a transform the outputs are left untouched.
void CSplineManager::GetSplinePosition(float t, float* position, float* orientation, float* twist) {
  if (!splineTransform) return;
  CFSplineTriggerTransform& st = *splineTransform;
  float savedPosition[4], savedRotation[4];
  std::memcpy(savedPosition, st.position, sizeof savedPosition);
  std::memcpy(savedRotation, st.rotation, sizeof savedRotation);
  const float savedTwist = st.twist, savedParameter = st.parameter;
  // MyEvaluate raises the changed flag, so the flags must be restored as well.
  const uint32_t savedFlags = st.flags;
  st.MyEvaluate(t);
  if (position) std::memcpy(position, st.position, 4 * sizeof(float));
  if (orientation) std::memcpy(orientation, st.rotation, 4 * sizeof(float));
  if (twist) *twist = st.twist;
  std::memcpy(st.position, savedPosition, sizeof savedPosition);
  std::memcpy(st.rotation, savedRotation, sizeof savedRotation);
  st.twist = savedTwist;
  st.parameter = savedParameter;
  st.flags = savedFlags;
}

// Position and orientation are copied as four floats each, so the buffers must hold four.
void CSplineManager::GetCurrentSplinePosition(float* position, float* orientation, float* twist) {
  if (!splineTransform) return;
  if (position) std::memcpy(position, splineTransform->position, 4 * sizeof(float));
  if (orientation) std::memcpy(orientation, splineTransform->rotation, 4 * sizeof(float));
  if (twist) *twist = splineTransform->twist;
}

// Setting both leaves Update nothing to ease, so the speed applies at once.
void CSplineManager::SetSpeed(float v) { speed = targetSpeed = v; }

// Searches this manager's own spline, not the followed one. A hint of 12000 on a length of 30000
// limits the samples to 2000 up to, but not including, 22000.
float CSplineManager::GetClosestPointOnSpline(const float* point, float hint) {
  if (!point) return 0.0f;
  const float length = Length();
  float lo = 0.0f, hi = length;
  if (hint != -1.0f) {
    lo = hint - kClosestReach > 0.0f ? hint - kClosestReach : 0.0f;
    hi = hint + kClosestReach < length ? hint + kClosestReach : length;
  }
  // If no sample succeeds, as on a spline of zero length, the hint comes back unchanged, even when
  // it is -1.0.
  float result = hint, best = 0.0f;
  bool found = false;
  // Counted samples: a float sum stalls where 10 units no longer change it.
  for (uint32_t i = 0;; ++i) {
    const float d = lo + float(i) * kClosestStep;
    if (!(d < hi)) break;
    float sample[4];
    if (EvalSpline(sample, nullptr, d, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 1, nullptr) < 0) break;
    const float distance = bmVanillaVectorSquaredDistance(sample, point);
    if (!found || distance < best) {
      found = true;
      best = distance;
      result = d;
    }
  }
  return result;
}

// With segments of 100 and 150, knot 2 lies at 250: 260 is past it going forward and 240 going
// backward, while 250 itself is past it in neither direction.
int CSplineManager::IsDistancePastSplineKnot(const CFWorldNodeSpline* spline, unsigned knot, float distance,
                                             int forward) {
  // A knot equal to the count would sum one segment past an open spline's last.
  if (!spline || spline->knotCount <= 0 || knot >= unsigned(spline->knotCount)) return 0;
  if (knot == 0) return forward && distance > 0.0f ? 1 : 0;
  float before = 0.0f;
  for (unsigned k = 0; k < knot && int(k) < spline->segmentCount; ++k) before += spline->segments[k].length;
  return (forward && distance > before) || (!forward && distance < before) ? 1 : 0;
}

// Steers the speed by the gap to the target. Beyond the far distance or inside the near one the
// gap itself decides; between them its trend does, so a growing gap speeds up and a steady one
// changes nothing. The caller must have checked the target and its transform.
void CSplineManager::catchUp(float dt) {
  float target[4];
  std::memcpy(target, catchupTarget->currentTransform->position, sizeof target);
  // Taking over the tracking transform's own second component leaves that axis out of the
  // distance.
  target[1] = trackingTransform->position[1];
  const float d = bmVanillaVectorDistance(trackingTransform->position, target);
  // Positive when the gap has shrunk since the last call.
  const float change = lastCatchupDistance - d;
  lastCatchupDistance = d;
  int verdict = 0;  // 1 speed up, -1 slow down
  if (d > catchupFar)
    verdict = 1;
  else if (d < catchupNear)
    verdict = -1;
  else if (change < 0.0f)
    verdict = 1;
  else if (change > 0.0f)
    verdict = -1;
  if (catchupInverted) verdict = -verdict;
  if (verdict > 0) {
    // Without an acceleration the speed jumps straight to its limit.
    if (catchupAcceleration == 0.0f) {
      catchupSpeed = kCatchupFastest * speed;
    } else {
      catchupSpeed += catchupAcceleration * dt;
      // Below the timed speed the gain is applied twice. With speed 1000, acceleration 400 and a
      // frame of 0.5, 750 goes to 950 and then 1150; the cap is 1250.
      if (catchupSpeed < speed) catchupSpeed += catchupAcceleration * dt;
      if (catchupSpeed > kCatchupFastest * speed) catchupSpeed = kCatchupFastest * speed;
    }
  } else if (verdict < 0) {
    if (catchupAcceleration == 0.0f) {
      catchupSpeed = kCatchupSlowest * speed;
    } else {
      catchupSpeed -= catchupAcceleration * dt;
      // The same doubling downwards: 1250 goes to 1050 and then 850, with a floor of 750.
      if (catchupSpeed > speed) catchupSpeed -= catchupAcceleration * dt;
      if (catchupSpeed < kCatchupSlowest * speed) catchupSpeed = kCatchupSlowest * speed;
    }
  }
  time += dt * catchupSpeed;
}

// A pause runs down even while frozen, and the frame that ends it does not move the time. Catch-up
// mode without a usable target stands still.
void CSplineManager::advance(float dt) {
  if (pauseTimer > 0.0f) {
    pauseTimer = pauseTimer - dt > 0.0f ? pauseTimer - dt : 0.0f;
    return;
  }
  if (frozen) return;
  if (advanceMode == SPLINEADVANCE_TIMED)
    time += dt * speed;
  else if (advanceMode == SPLINEADVANCE_CATCHUP && catchupTarget && catchupTarget->currentTransform)
    catchUp(dt);
}

// Rewinds the spline being left, then enters the next one at the end that suits the direction.
// Without a next spline it re-enters the same one, which makes the loop.
void CSplineManager::handOver(CSplineManager* next, int towardsEnd, float overshoot) {
  CSplineManager* from = FollowedSpline();
  if (!next) next = from;
  from->triggersEnabled = 0;
  time = from->forward ? 0.0f : from->Length();
  SetCurrentTime(time);
  placeQuietly();
  // Switched only after the rewind, because SetCurrentTime and placeQuietly act on whichever
  // spline is followed.
  splineTransform->spline = next;
  // Set on both: arming reads the followed spline's direction, handleEnds the traveller's. It must
  // precede SetCurrentTime, which arms by it.
  next->forward = forward = towardsEnd;
  time = towardsEnd ? 0.0f : next->Length();
  SetCurrentTime(time);
  placeQuietly();
  next->triggersEnabled = 1;
  // Added after the arming, so Update's Evaluate fires the triggers inside the overshoot. Time 512
  // on a length of 500 enters at 12; -8 going backward into a length of 300 enters at 292.
  time += overshoot;
}

// The end mode is the traveller's own, while the links to the next and previous splines come from
// the followed spline's class.
void CSplineManager::handleEnds() {
  CSplineManager* followed = FollowedSpline();
  const TECSplineManagerParameters* links = followed->Settings();
  CSplineManager* next = links ? gSplineManagerOf(links->nextSpline.node) : nullptr;
  CSplineManager* previous = links ? gSplineManagerOf(links->previousSpline.node) : nullptr;
  const float length = followed->Length();
  if (forward && time >= length) {
    const float overshoot = time - length;
    int mode = endMode;
    if (mode == SPLINEEND_CHAIN) {
      // Fires the triggers left before the end; handOver then disables them. The overshoot was
      // taken earlier because Evaluate may correct the time.
      splineTransform->Evaluate(length, 1);
      // The followed spline's own end mode says whether the chain goes on.
      const int own = links ? links->endMode : SPLINEEND_NONE;
      if (own == SPLINEEND_LOOP || (own == SPLINEEND_CHAIN && next)) {
        handOver(next, 1, overshoot);
      } else {
        time = length;
      }
      return;
    }
    if (mode == SPLINEEND_LOOP) {
      splineTransform->Evaluate(length, 1);
      handOver(next, 1, overshoot);
    } else if (mode == SPLINEEND_PINGPONG && advanceMode == SPLINEADVANCE_TIMED) {
      speed = targetSpeed = -speed;
      followed->forward = forward = speed >= 0.0f ? 1 : 0;
      // Reflects the excess: 512 on a length of 500 becomes 488.
      time = length - overshoot;
    }
  } else if (!forward && time <= 0.0f) {
    int mode = endMode;
    if (mode == SPLINEEND_CHAIN) {
      splineTransform->Evaluate(0.0f, 1);
      const int own = links ? links->endMode : SPLINEEND_NONE;
      if (own == SPLINEEND_LOOP || (own == SPLINEEND_CHAIN && previous)) {
        // Going backward the time is already zero or below, so it serves as the overshoot itself.
        handOver(previous, 0, time);
      } else {
        time = 0.0f;
      }
      return;
    }
    if (mode == SPLINEEND_LOOP) {
      splineTransform->Evaluate(0.0f, 1);
      handOver(previous, 0, time);
    } else if (mode == SPLINEEND_PINGPONG && advanceMode == SPLINEADVANCE_TIMED) {
      speed = targetSpeed = -speed;
      followed->forward = forward = speed >= 0.0f ? 1 : 0;
    }
  }
}

void CSplineManager::Update() {
  CSplineBase::Update();
  if (!splineTransform) return;
  const CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  // Travel needs the bit to be set; with no current world this test is skipped.
  if (world && !(world->m_unActiveMask & SPLINE_HOLD_BIT)) return;
  const float dt = CFSystem::deltaTSeconds;
  // Eases without passing the target: from 1000 to 700 with acceleration 600 and a frame of 0.25,
  // the speed is 850 and then 700.
  if (speed != targetSpeed) {
    if (acceleration == 0.0f)
      speed = targetSpeed;
    else if (speed < targetSpeed)
      speed = speed + acceleration * dt < targetSpeed ? speed + acceleration * dt : targetSpeed;
    else
      speed = speed - acceleration * dt > targetSpeed ? speed - acceleration * dt : targetSpeed;
  }
  advance(dt);
  // Ends are settled before the evaluation, so that it sees the spline and time after a hand-over.
  handleEnds();
  splineTransform->Evaluate(time, 1);
  smoothTracking();
  // The next evaluation measures its step from here, so this is stored after the smoothing has
  // moved the tracking transform.
  std::memcpy(lastPosition, trackingTransform->position, sizeof lastPosition);
}

namespace {
// The record's plain float items and the fields they hold (the time is set through ResetSplineTime).
struct TFloatItem {
  size_t item;
  float CSplineManager::*field;
};
// Save and restore both loop over this table, so a field listed here goes both ways. It also needs
// its own item in the record.
constexpr TFloatItem kFloatItems[] = {
    {ITEM_SPEED, &CSplineManager::speed},
    {ITEM_TARGETSPEED, &CSplineManager::targetSpeed},
    {ITEM_ACCELERATION, &CSplineManager::acceleration},
    {ITEM_TWISTLAG, &CSplineManager::twistLag},
    {ITEM_CATCHUPNEAR, &CSplineManager::catchupNear},
    {ITEM_CATCHUPFAR, &CSplineManager::catchupFar},
    {ITEM_CATCHUPACCELERATION, &CSplineManager::catchupAcceleration},
    {ITEM_CATCHUPSPEED, &CSplineManager::catchupSpeed},
    {ITEM_LASTCATCHUPDISTANCE, &CSplineManager::lastCatchupDistance},
};
}  // namespace

// Nodes are stored by name CRC, with 0 for none, because pointers do not outlive a session. The
// position in the save data is the global cursor, not the argument.
int CSplineManager::UserFunction1(void*) {
  if (!g_ppSaveDataPos || !splineTransform) return 0;
  const TECSplineManagerParameters* s = Settings();
  TSaveValue v[SPLINEMANAGER_RECORD_ITEMS] = {};
  v[ITEM_SPLINE].u = FollowedSpline()->nameCrc;
  v[ITEM_TIME].f = time;
  for (const TFloatItem& f : kFloatItems) v[f.item].f = this->*f.field;
  v[ITEM_ADVANCEMODE].s = advanceMode;
  v[ITEM_NEXTTRIGGER].u = FollowedSpline()->nextTrigger ? FollowedSpline()->nextTrigger->nameCrc : 0u;
  v[ITEM_CATCHUPTARGET].u = catchupTarget ? catchupTarget->nameCrc : 0u;
  v[ITEM_TRIGGERSENABLED].s = triggersEnabled;
  v[ITEM_FORWARD].s = forward;
  v[ITEM_NEXTSPLINE].u = s && s->nextSpline.node ? s->nextSpline.node->nameCrc : 0u;
  std::memcpy(v[ITEM_TRACKINGPOSITION].v, trackingTransform->position, 4 * sizeof(float));
  std::memcpy(v[ITEM_TRACKINGORIENTATION].v, trackingTransform->rotation, 4 * sizeof(float));
  gWriteSaveItems(g_ppSaveDataPos, gSplineManagerRecord, SPLINEMANAGER_RECORD_ITEMS, v);
  return 0;
}

int CSplineManager::UserFunction2(void*) {
  if (!g_ppSaveDataPos || !splineTransform) return 0;
  TSaveValue v[SPLINEMANAGER_RECORD_ITEMS] = {};
  // The whole record is read and checked before anything is assigned, so a bad one leaves the
  // manager as it was.
  if (!gReadSaveItems(g_ppSaveDataPos, gSplineManagerRecord, SPLINEMANAGER_RECORD_ITEMS, v)) {
    bkPrintf("CSplineManager: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n", nameCrc);
    return 0;
  }
  for (size_t i = 0; i < SPLINEMANAGER_RECORD_ITEMS; ++i) {
    if (gSplineManagerRecord[i].kind != SAVEITEM_F32 || std::isfinite(v[i].f)) continue;
    bkPrintf("CSplineManager: ERROR - node 0x%08X: the saved %s is not a number; the record is not restored\n",
             nameCrc, gSplineManagerRecord[i].name);
    return 0;
  }
  CFMode_World* world = World();
  auto find = [&](uint32_t crc) { return world && crc ? world->FindNodeByCrc(crc, nullptr, 0) : nullptr; };
  if (TECSplineManagerParameters* s = Settings()) {
    // The link lives in the class: every manager sharing it follows.
    CFWorldNode* next = gSplineManagerOf(find(v[ITEM_NEXTSPLINE].u));
    // CRC and pointer change together; a name that is no spline manager clears the link.
    s->nextSpline.crc = next ? next->nameCrc : 0u;
    s->nextSpline.node = next;
  }
  if (CSplineManager* followed = gSplineManagerOf(find(v[ITEM_SPLINE].u)))
    splineTransform->spline = followed;
  else if (v[ITEM_SPLINE].u != FollowedSpline()->nameCrc)
    bkPrintf("CSplineManager: ERROR - node 0x%08X: the saved spline 0x%08X is no spline manager; the current one "
             "is kept\n", nameCrc, v[ITEM_SPLINE].u);
  // Null when the name is 0 or not found, in which case catch-up mode stands still.
  catchupTarget = find(v[ITEM_CATCHUPTARGET].u);
  for (const TFloatItem& f : kFloatItems) this->*f.field = v[f.item].f;
  advanceMode = v[ITEM_ADVANCEMODE].s;
  CSplineManager* followed = FollowedSpline();
  followed->triggersEnabled = v[ITEM_TRIGGERSENABLED].s ? 1 : 0;
  followed->forward = forward = v[ITEM_FORWARD].s ? 1 : 0;
  // Must follow the restored spline and direction, since it arms the followed spline's triggers by
  // them. The next trigger is worked out again from the time.
  ResetSplineTime(v[ITEM_TIME].f);
  // Copied last because the reset above has just smoothed the tracking transform.
  std::memcpy(trackingTransform->position, v[ITEM_TRACKINGPOSITION].v, 4 * sizeof(float));
  std::memcpy(trackingTransform->rotation, v[ITEM_TRACKINGORIENTATION].v, 4 * sizeof(float));
  for (Util_CListEntry* e = followed->triggers.First(); e != followed->triggers.End(); e = e->next) {
    CRefPointSplineTrigger* t = triggerOf(e);
    frResetActionList(t->actionList);
    t->nodeFlags &= ~FNODE_RUNACTIONLIST;
  }
  return 0;
}

CFWorldNode* NodeFactory_CSplineManager() { return gNodeFactory<CSplineManager>(); }
