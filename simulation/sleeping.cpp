// Putting bodies at rest to sleep: each sub-step the integration judges every
// awake dynamic body still or ready, and the disabling pass puts the ready
// ones to sleep, a whole group at once or, in quick mode, body by body.
#include <cmath>

#include "simulation/constraint_groups.h"
#include "simulation/simulation_phases.h"

namespace {

// Ready goes with still; clearing BBODYSTATE_READY alone leaves a body that is slow but still
// accelerating.
constexpr uint32_t kReady = BBODYSTATE_READY | BBODYSTATE_STILL;

float lengthSq(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

bool exactlyAtRest(const _TBBody* b) {
  for (const float* v : {b->velocity, b->angularVelocity, b->acceleration, b->angularAcceleration})
    if (v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f) return false;
  return true;
}

bool hasVerticalAxis(const _TBBody* b) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(b->rotation[i][1]) > 0.9998f) return true;
  return false;
}

bool ready(const _TBBody* b) { return (b->runtimeState & BBODYSTATE_READY) != 0; }

// Sleeps the members chained after head in chain order; the walk's next body moves past any of them.
void sleepChain(_TBBody* head, _TBBody*& next) {
  for (_TBBody* m = head->sleepGroupLink; m && m != head;) {
    _TBBody* following = m->sleepGroupLink;
    if (next == m) next = m->activeNext;
    bcBodyDisable(m, 1, 0, 0);
    m = following;
  }
}

}  // namespace

void autoDisable(_TBSimulation* s, _TBBody* b) {
  uint32_t& state = b->runtimeState;
  if ((b->flags & BBODYFLAG_UPRIGHTSLEEP) && !hasVerticalAxis(b)) {
    if (exactlyAtRest(b))
      state |= kReady;
    else
      state &= ~kReady;
    return;
  }
  if (lengthSq(b->velocity) >= s->disableLinearVelocitySq ||
      lengthSq(b->angularVelocity) >= s->disableAngularVelocitySq) {
    state &= ~kReady;
    return;
  }
  const bool timer = (s->runFlags & BSIMRUN_SLEEPTIMER) != 0;
  // The rest pose is taken when a still spell begins, and later drift is measured against it.
  if (timer && !(state & BBODYSTATE_STILL)) {
    for (int k = 0; k < 4; ++k) {
      b->restPosition[k] = b->position[k];
      b->restOrientation[k] = b->orientation[k];
    }
    b->restTime = s->time;
  }
  if (lengthSq(b->acceleration) < s->disableLinearAccelerationSq &&
      lengthSq(b->angularAcceleration) < s->disableAngularAccelerationSq) {
    state |= kReady;
    return;
  }
  state &= ~BBODYSTATE_READY;
  // A slow body whose acceleration stays high, such as one jittering in place, can still become
  // ready once it has been still for longer than sleepDelay and has hardly moved.
  if (timer && (state & BBODYSTATE_STILL) && b->restTime + s->sleepDelay < s->time) {
    float drift[3];
    for (int k = 0; k < 3; ++k) drift[k] = b->position[k] - b->restPosition[k];
    // The dot product of two unit quaternions is the cosine of half the angle between them, so the
    // default tolerance of 0.1 admits a turn of about 52 degrees.
    float turn = 0.0f;
    for (int k = 0; k < 4; ++k) turn += b->orientation[k] * b->restOrientation[k];
    if (lengthSq(drift) < s->restDriftSq && 1.0f - turn < s->restTurnTolerance)
      state |= kReady;
    else
      state &= ~BBODYSTATE_STILL;  // the next still sub-step records a new rest pose
    return;
  }
  state |= BBODYSTATE_STILL;
}

// Puts a constraint group to sleep only as a whole: one member that is not ready keeps the others
// awake. Bodies with group 0 are judged alone. The unvisited mark has a group collected once, from
// its first member in the ring.
void bDisableBodies(_TBSimulation* s) {
  _TBBody* head = s->activeList;
  bSetupConstraintGroups(s, 3);
  for (_TBBody* b = head->activeNext; b != head; b = b->activeNext) b->runtimeState |= BBODYSTATE_UNVISITED;
  for (_TBBody* b = head->activeNext; b != head;) {
    _TBBody* next = b->activeNext;
    if (!(b->runtimeState & BBODYSTATE_UNVISITED)) {
      b = next;
      continue;
    }
    b->runtimeState &= ~BBODYSTATE_UNVISITED;
    const int g = b->constraintGroupId;
    if (g == 0) {
      if (ready(b)) bcBodyDisable(b, 0, 0, 0);
      b = next;
      continue;
    }
    bool allReady = ready(b);
    _TBBody* last = b;
    // Searching on from b suffices, because an earlier member would already have collected the
    // group.
    for (_TBBody* m = next; m != head; m = m->activeNext) {
      if (m->constraintGroupId != g) continue;
      last->sleepGroupLink = m;
      last = m;
      m->runtimeState &= ~BBODYSTATE_UNVISITED;
      if (!ready(m)) allReady = false;
    }
    if (allReady) {
      if (last == b) {
        b->sleepGroupLink = nullptr;
      } else {
        last->sleepGroupLink = b;
      }
      bcBodyDisable(b, 1, 0, 0);
      // Members go to sleep here and next may be one of them, so sleepChain moves it on.
      sleepChain(b, next);
    }
    b = next;
  }
}

void bDisableBodiesQuick(_TBSimulation* s) {
  _TBBody* head = s->activeList;
  for (_TBBody* b = head->activeNext; b != head;) {
    _TBBody* next = b->activeNext;
    // No groups are built in this mode, so a body tied to others by contact, joint or system is
    // passed over instead of being judged with them.
    if (ready(b) && !(b->runtimeState & BBODYSTATE_TOUCHINGDYNAMIC) && b->jointGroup == 0 && !b->system)
      bcBodyDisable(b, 0, 0, 0);
    b = next;
  }
}
