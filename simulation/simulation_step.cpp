// The stepped clock: whole steps from an accumulator, each cut into
// sub-steps, each sub-step running the world's phases in their order.
#include <cmath>

#include "kernel/timer.h"
#include "simulation/constraint_groups.h"
#include "simulation/simulation.h"
#include "simulation/simulation_phases.h"

namespace {

// Phase timing under run flag 0x8000: a stretch opens and pauses; the stopwatch closes once per sub-step.
struct Watches {
  _TBSimulation* s;
  bool on;
  void open(int i) {
    if (on) s->stopwatches[i].startTime = bkTimerRead();
  }
  void pause(int i) {
    if (on) s->stopwatches[i].accumulated += bkTimerDelta(s->stopwatches[i].startTime, bkTimerRead());
  }
  void close(int i) {
    if (on) bkStopStopwatchEnd(&s->stopwatches[i]);
  }
};

template <typename F>
void forEachAwake(_TBSimulation* s, F f) {
  // The next body is read before the call, so f may take b out of the ring but must leave the next
  // one in it.
  for (_TBBody* b = s->activeList->activeNext; b != s->activeList;) {
    _TBBody* next = b->activeNext;
    f(b);
    b = next;
  }
}

bool hierarchyMesh(const _TBBody* b) {
  return b->geometry && b->geometry->type == BBODYTYPE_MESH && b->geometry->shape.mesh->kind == BCOLLMESH_HIERARCHY;
}

}  // namespace

int bcSimulationStep(_TBSimulation* s, float dt, int flags, int options, int method) {
  if (!s->bodyList) return 0;  // deleted
  if (!(uint32_t(flags) & BSIMRUN_KEEPFLAGS)) s->runFlags = uint32_t(flags);
  if (s->runFlags & BSIMRUN_PAUSED) return 0;
  const bool clocked = (s->runFlags & (BSIMRUN_FIXEDSTEP | BSIMRUN_ADAPTIVESTEP)) != 0;
  // A fixed step wins over an adaptive one. The adaptive step changes only when the frame time
  // both passes its limit and moved that way since the last frame, so steady frames leave it
  // alone. With the defaults one slow frame takes it from 8/1920 to 9/1920 s.
  if (!(s->runFlags & BSIMRUN_FIXEDSTEP) && (s->runFlags & BSIMRUN_ADAPTIVESTEP)) {
    if (dt > s->lastFrameTime && dt >= s->slowFrameTime)
      s->step += s->stepIncrement;
    else if (dt < s->lastFrameTime && dt <= s->fastFrameTime && s->step > s->minStep)
      s->step -= s->stepIncrement;
  }
  s->frameTime = dt;
  s->runFlags |= BSIMRUN_FIRSTSUBSTEP;
  // The mark goes into the passed word as well, because bSimulationSubStepFull replaces runFlags
  // with that word unless BSIMRUN_KEEPFLAGS is set.
  uint32_t passed = uint32_t(flags) | BSIMRUN_FIRSTSUBSTEP;
  if (!clocked) return bSimulationSubStepFull(s, dt, int(passed), options, method);
  s->accumulator += dt;
  // A leftover of up to 2% of a step counts as rounding. Steps stay whole, so the accumulator may
  // go negative: 2.5 gathered steps run as three, leaving -0.5 step for the next frame to pay
  // back.
  const float threshold = 0.02f * s->step;
  int count = 0;
  while (s->accumulator > threshold) {
    const float rest = s->accumulator - s->step;
    // This is the loop's own test applied to the next pass, so the last-step mark falls on the
    // final pass alone.
    if (rest > threshold) {
      s->runFlags &= ~BSIMRUN_LASTSUBSTEP;
      passed &= ~BSIMRUN_LASTSUBSTEP;
    } else {
      s->runFlags |= BSIMRUN_LASTSUBSTEP;
      passed |= BSIMRUN_LASTSUBSTEP;
    }
    count += bSimulationSubStepFull(s, s->step, int(passed), options, method);
    s->runFlags &= ~BSIMRUN_FIRSTSUBSTEP;
    passed &= ~BSIMRUN_FIRSTSUBSTEP;
    s->accumulator = rest;
    s->time += s->step;
  }
  s->lastFrameTime = dt;
  if (std::fabs(s->accumulator) < threshold) s->accumulator = 0.0f;
  return count;
}

// Cuts one step into sub-steps: each returns the time it covered and the loop goes on with the
// rest. With maxSubSteps at 4 the limit is 3, so time left after the third pass goes to a further
// sub-step under BSIMRUN_COVERREST.
int bSimulationSubStepFull(_TBSimulation* s, float t, int flags, int options, int method) {
  if (!(uint32_t(flags) & BSIMRUN_KEEPFLAGS)) s->runFlags = uint32_t(flags);
  int limit;
  if ((s->runFlags & BSIMRUN_ONESUBSTEP) || s->maxSubSteps == 1) {
    s->runFlags |= BSIMRUN_COVERREST;
    limit = 2;
  } else {
    s->runFlags &= ~BSIMRUN_COVERREST;
    limit = s->maxSubSteps - 1;
  }
  float remaining = t;
  int count = 0;
  do {
    remaining -= bSimulationSubStep(s, remaining, int(s->runFlags), options, method);
    ++count;
    if (count >= limit && remaining > 0.0f) {
      s->runFlags |= BSIMRUN_COVERREST;
      remaining -= bSimulationSubStep(s, remaining, int(s->runFlags), options, method);
    }
  } while (remaining > 0.0f);
  return count;
}

float bSimulationSubStep(_TBSimulation* s, float t, int flags, int options, int method) {
  if (!(uint32_t(flags) & BSIMRUN_KEEPFLAGS)) s->runFlags = uint32_t(flags);
  s->subStepTime = t;
  s->solverOptions = uint32_t(options);
  s->integrationMethod = method;
  const uint32_t run = s->runFlags;
  const bool store = !(s->createFlags & BSIMCREATE_NOCONTACTSTORE);
  const bool coupling = !(run & BSIMRUN_NOACTORCOUPLING);
  // Constraint solving needs one of the low six method bits: 0x258 & 0x3F is 0x18, so it runs;
  // 0x240 gives 0, so it does not.
  const bool solving = (s->methodFlags & 0x3F) != 0;
  Watches w{s, (run & BSIMRUN_STOPWATCHES) != 0};
  w.open(0);

  w.open(12);
  if (coupling && !(run & BSIMRUN_NOANIMATION)) bUpdateAnimation(s);
  // Animation velocities span the whole frame, hence the first sub-step only and frameTime instead
  // of t. The walk ends at the first body that is not actor-driven, which relies on the ring
  // keeping those in front.
  if (coupling && !(run & BSIMRUN_NOMESHVELOCITIES) && (run & BSIMRUN_FIRSTSUBSTEP))
    for (_TBBody* b = s->activeList->activeNext; b != s->activeList && (b->flags & BBODYFLAG_ACTORDRIVEN);) {
      _TBBody* next = b->activeNext;
      if (!(b->flags & BBODYFLAG_NOTHIERARCHY)) bUpdateAnimationVelocity(s, b, s->frameTime);
      b = next;
    }
  w.pause(12);

  w.open(17);
  forEachAwake(s, [&](_TBBody* b) { bUpdateBody(s, b, &t); });
  w.close(17);
  w.open(11);
  if (store) bUpdateOldContacts(s);
  w.close(11);
  w.open(13);
  if (s->jointCount) bUpdateJoints(s);
  w.pause(13);
  w.open(10);
  if (store && (s->methodFlags & 0x40)) bApplyPenetrationForces(s, t);
  w.pause(10);
  // Flag 0x800 puts the solver before the joint and spring forces; without it the solver runs
  // after them.
  if ((s->methodFlags & 0x800) && solving) doConstraintSolving(s);
  w.open(14);
  if (s->jointCount && (s->methodFlags & 0x200)) bApplyJointForces(s, t);
  if (s->springCount) bApplyFastSpringForces(s, t);
  w.close(14);
  if (!(s->methodFlags & 0x800) && solving) doConstraintSolving(s);
  w.open(12);
  if (coupling) bUpdateBodiesFromActor(s, t);
  w.pause(12);
  w.open(18);
  if (s->systemCount) bSimulationUpdateSystems(s, t);
  w.close(18);

  w.open(15);
  const bool neverSleep = (s->createFlags & BSIMCREATE_NEVERSLEEP) != 0;
  // autoDisable follows the integration directly, so it judges the new motion, and the disabling
  // pass below acts on its marks. A body that is not dynamic is put to sleep here at once, unless
  // it is a hierarchy mesh.
  forEachAwake(s, [&](_TBBody* b) {
    if (b->flags & BBODYFLAG_DYNAMIC) {
      s->integrate(s, b, t, 1);
      if (!neverSleep && !(b->flags & BBODYFLAG_NEVERSLEEP)) autoDisable(s, b);
    } else if (!neverSleep && !hierarchyMesh(b)) {
      bcBodyDisable(b, 0, 0, 0);
    }
  });
  w.close(15);
  w.open(16);
  if (!neverSleep) {
    if (s->createFlags & BSIMCREATE_QUICKDISABLE)
      bDisableBodiesQuick(s);
    else
      bDisableBodies(s);
  }
  w.close(16);

  w.open(4);
  bCheckCollisions(s);
  bProcessCollisions(s);
  bValidateCollisions(s);
  w.pause(4);
  w.open(10);
  // The time covered may be shorter than t; returned at the end, it tells bSimulationSubStepFull
  // how much is left.
  const float covered = bResolveCollisions(s, t);
  w.pause(10);
  w.open(10);
  if (store && (s->methodFlags & 0x80)) bCheckContacts(s);
  w.close(10);
  w.open(13);
  if (s->jointCount) bCheckJoints(s);
  w.close(13);
  w.open(4);
  if (s->collisionCount) {
    if (store)
      bAddNewContacts(s);
    else
      bResolveNewContacts(s);
  }
  w.close(4);
  w.open(12);
  if (coupling) {
    bUpdateActorFromBodies(s, t);
    forEachAwake(s, [&](_TBBody* b) {
      if (!(b->flags & BBODYFLAG_NOTHIERARCHY)) bRecordLastAnimation(s, b);
    });
  }
  w.close(12);
  if (s->postStep) s->postStep(s);
  w.open(9);  // the pair tests add their stretches to it
  w.close(9);
  w.close(0);
  return covered;
}
