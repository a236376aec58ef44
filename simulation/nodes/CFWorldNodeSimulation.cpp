/*
 * Reads a record of tuning values, turns it into a running simulation and advances that simulation
 * once per step call. The node is itself the simulation record, so bodyList serves throughout as
 * the mark that creation succeeded: stepping, copying and destruction all test it first. Parsing
 * reads the whole record, then checks the values, then creates, and only after that applies the
 * settings. A copy repeats the creation with the same limits and takes over the tuning field by
 * field. A lookup at the end lets other nodes find the simulation they belong to.
 */
#include "simulation/nodes/CFWorldNodeSimulation.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldSector.h"

namespace {

// World data is untrusted: counts beyond these would ask the heap for more than it has.
constexpr int kMaxContacts = 8192;
// Caps both joint values of the record: the simulation's joint limit and the count from which the
// workspace rows are derived.
constexpr int kMaxJoints = 2048;
constexpr int kMaxBodyCache = 8192;
constexpr int kMaxPointsPerContact = 64;
// The workspace holds three rows x rows matrices.
constexpr int kMaxRows = 256;
// Steps per second when the record's rate is unusable, which makes one step about 0.00417 s.
constexpr float kDefaultRate = 240.0f;

// Brings a count into the range 0 to cap and logs each change: with a cap of 8192, 9000 becomes
// 8192 and -3 becomes 0.
int checkedCount(const char* what, int value, int cap) {
  if (value < 0) {
    bkPrintf("CFWorldNodeSimulation::ParseNode: WARNING - %s %d is negative, 0 used\n", what, value);
    return 0;
  }
  if (value > cap) {
    bkPrintf("CFWorldNodeSimulation::ParseNode: WARNING - %s %d capped to %d\n", what, value, cap);
    return cap;
  }
  return value;
}

}  // namespace

// The record base is value-initialised so that bodyList reads as null until a simulation has been
// created.
CFWorldNodeSimulation::CFWorldNodeSimulation() : CFWorldNode(FNODETYPE_SIMULATION, 0), _TBSimulation{} {}

CFWorldNodeSimulation::~CFWorldNodeSimulation() {
  // A node that was never parsed, or whose creation failed, has nothing to delete.
  if (bodyList) bcSimulationDelete(this);
}

// The reader is sequential, so the order of the reads is the record's layout. Moving or dropping
// one would shift every value after it.
void CFWorldNodeSimulation::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  const float scale = world->storedValue;
  float g[4];
  for (int k = 0; k < 3; ++k) g[k] = p->fGetNextFloat() * scale;
  g[3] = 1.0f;
  const float parameter = p->fGetNextFloat();
  float rate = p->fGetNextFloat();
  const float minimumRate = p->fGetNextFloat();
  const int method = p->fGetNextInt();
  int contacts = p->fGetNextInt();
  const int sleepMode = p->fGetNextInt();
  const int noContactRows = p->fGetNextInt();
  const int noJointRows = p->fGetNextInt();
  const int solverToken = p->fGetNextInt();
  int cache = p->fGetNextInt();
  int joints = p->fGetNextInt();
  int points = p->fGetNextInt();
  // Read and dropped to keep the following values in place.
  p->fGetNextFloat();
  const float linearSpeed = p->fGetNextFloat() * scale;
  const float angularSpeed = p->fGetNextFloat();
  const float drag = p->fGetNextFloat();
  const float springFactor = p->fGetNextFloat();
  float sleepLinearVelocity = p->fGetNextFloat();
  const float sleepAngularVelocity = p->fGetNextFloat();
  float sleepLinearAcceleration = p->fGetNextFloat();
  const float sleepAngularAcceleration = p->fGetNextFloat();
  const int sleepTimer = p->fGetNextInt();
  const int unscaled = p->fGetNextInt();
  const float delay = p->fGetNextFloat();
  float restDrift = p->fGetNextFloat();
  const float restTurn = p->fGetNextFloat();
  // Two more values are skipped to reach the workspace counts.
  p->fGetNextInt();
  p->fGetNextInt();
  int workspaceJoints = p->fGetNextInt();
  int rows = p->fGetNextInt();

  // Written as a negated comparison so that NaN fails it too. Infinity passes the comparison and
  // is caught by isfinite; it would give a step length of zero.
  if (!(rate > 0.0f) || !std::isfinite(rate)) {
    bkPrintf("CFWorldNodeSimulation::ParseNode: WARNING - step rate %g is not a positive rate, %g used\n",
             double(rate), double(kDefaultRate));
    rate = kDefaultRate;
  }
  contacts = checkedCount("maxContacts", contacts, kMaxContacts);
  cache = checkedCount("bodyCacheSize", cache, kMaxBodyCache);
  joints = checkedCount("maxJoints", joints, kMaxJoints);
  // Zero and negative values go to creation as they are; only positive ones are capped.
  if (points > 0) points = checkedCount("maxPointsPerContact", points, kMaxPointsPerContact);
  workspaceJoints = checkedCount("joint count", workspaceJoints, kMaxJoints);
  rows = checkedCount("constraint rows", rows, kMaxRows);

  // A rate is turned into a longest frame: 20 frames a second gives 0.05 s. The test avoids
  // dividing by zero.
  maxFrameTime = minimumRate == 0.0f ? 0.0f : 1.0f / minimumRate;
  uint32_t create = 0x400;
  if (method == 5) create |= BSIMCREATE_NOCONTACTSTORE;
  // Modes other than 0 and 1 add no flag.
  if (sleepMode == 0) create |= BSIMCREATE_NEVERSLEEP;
  else if (sleepMode == 1) create |= BSIMCREATE_QUICKDISABLE;
  if (noContactRows) create |= BSIMCREATE_NOCONTACTROWS;
  if (noJointRows) create |= BSIMCREATE_NOJOINTROWS;
  // The workspace is sized unless contact rows and joint rows are both switched off.
  if ((create & (BSIMCREATE_NOCONTACTROWS | BSIMCREATE_NOJOINTROWS)) !=
      (BSIMCREATE_NOCONTACTROWS | BSIMCREATE_NOJOINTROWS))
    create |= BSIMCREATE_SIZEWORKSPACE | BSIMCREATE_ONEROWPERCONTACT;
  // Only the thresholds that contain a length are scaled; the angular ones and the times do not
  // depend on the world's unit.
  if (!unscaled) {
    sleepLinearVelocity *= scale;
    sleepLinearAcceleration *= scale;
    restDrift *= scale;
  }
  // Without an explicit row count it is derived from the joints, the workspace count going before
  // the joint limit. One joint gives 6 rows, raised to 10 if contacts use rows; 20 joints give
  // 120; 100 joints give 600, capped to 256.
  if (rows <= 0) {
    const int m = workspaceJoints > 0 ? workspaceJoints : joints;
    rows = 6 * m;
    if (rows < 10 && !(create & BSIMCREATE_NOCONTACTROWS)) rows = 10;
    // Six rows a joint can reach thousands; the workspace's square matrices would not fit.
    rows = checkedCount("constraint rows", rows, kMaxRows);
  }

  _TBSimulation* s = this;
  // On failure the node stays in the world without a simulation, and polling is not switched on.
  if (!bcSimulationCreate(s, contacts, int(create), nullptr, 0, points, joints, nullptr, rows, cache)) {
    bkPrintf("CFWorldNodeSimulation::ParseNode: ERROR - the simulation could not be created\n");
    return;
  }
  bcSimulationSetMethod(s, static_cast<EBSimulationMethodType>(method), scale, parameter, maxFrameTime, 1.0f / rate);
  bcSimulationSetGravity(s, g);
  bcSimulationSetDisableParameters(s, sleepLinearVelocity, sleepAngularVelocity, sleepLinearAcceleration,
                                   sleepAngularAcceleration, delay, restDrift, restTurn);
  // Multiplies the constant the record holds at this point, so it has to come after creation.
  if (springFactor != 1.0f) bSimulationSetContactSpringConstant(s, springFactor * contactSpring);
  if (sleepTimer) runFlags |= BSIMRUN_SLEEPTIMER;
  else runFlags &= ~BSIMRUN_SLEEPTIMER;
  maxAngularSpeed = angularSpeed;
  dragFactor = drag;
  maxLinearSpeed = linearSpeed;
  // Leads from the record back to its node; a copy must point to itself instead.
  owner = this;
  if (solverToken == 0) solverOptions |= 0x10;
  else solverOptions &= ~0x10u;
  if (unscaled) runFlags |= 0x200000;
  else runFlags &= ~0x200000u;
  SetPollingFlags(FPOLL_POSTUPDATE, FPOLL_POSTUPDATE);
}

void CFWorldNodeSimulation::SimulationStep() {
  if (!bodyList) return;
  float dt = CFSystem::deltaTSeconds;
  // Time beyond the limit is dropped, not carried over: with a limit of 0.05 s, a frame of 0.2 s
  // advances the simulation by 0.05 s.
  if (dt > maxFrameTime) dt = maxFrameTime;
  bcSimulationStep(this, dt, int(BSIMRUN_KEEPFLAGS), int(solverOptions), 0);
}

void CFWorldNodeSimulation::fReplicateNodeData(CFWorldNode* node) {
  CFWorldNode::fReplicateNodeData(node);
  auto* copy = static_cast<CFWorldNodeSimulation*>(node);
  // Copied before the test below, so the copy has it even when this node has no simulation.
  copy->maxFrameTime = maxFrameTime;
  if (!bodyList) return;
  _TBSimulation* c = copy;
  // The creation flags without the record's own storage marks, which the copy's creation sets again.
  const int create = int(createFlags & ~(BSIMCREATE_CALLERSTORAGE | BSIMCREATE_DELETED));
  if (!bcSimulationCreate(c, maxContacts, create, nullptr, 0, maxPointsPerContact, maxJoints, nullptr,
                          maxConstraintRows, bodyCacheSize)) {
    bkPrintf("CFWorldNodeSimulation::fReplicateNodeData: ERROR - the copy's simulation could not be created\n");
    return;
  }
  bcSimulationSetGravity(c, gravity);
  // Fields are copied one at a time because the record also holds state that belongs to one
  // simulation, such as bodyList. A new tuning field has to be added to this list. The values are
  // taken as stored, with the world scale already in them, so it is not applied twice.
  c->contactSpring = contactSpring;
  c->contactDamping = contactDamping;
  c->jointSpring = jointSpring;
  c->jointDamping = jointDamping;
  c->step = step;
  c->minStep = minStep;
  c->stepIncrement = stepIncrement;
  c->maxSubSteps = maxSubSteps;
  c->fastFrameTime = fastFrameTime;
  c->slowFrameTime = slowFrameTime;
  c->calculateForces = calculateForces;
  c->integrate = integrate;
  c->integrationMethod = integrationMethod;
  c->penetrationResponse = penetrationResponse;
  c->collisionResponse = collisionResponse;
  c->contactResponse = contactResponse;
  c->sleepDelay = sleepDelay;
  c->restDriftSq = restDriftSq;
  c->restTurnTolerance = restTurnTolerance;
  c->scale = scale;
  c->methodParameter = methodParameter;
  c->disableLinearVelocitySq = disableLinearVelocitySq;
  c->disableAngularVelocitySq = disableAngularVelocitySq;
  c->disableLinearAccelerationSq = disableLinearAccelerationSq;
  c->disableAngularAccelerationSq = disableAngularAccelerationSq;
  c->minimumMotion = minimumMotion;
  c->forceEpsilon = forceEpsilon;
  c->impulseEpsilon = impulseEpsilon;
  c->displacementEpsilon = displacementEpsilon;
  c->solverOptions = solverOptions;
  c->runFlags = runFlags;
  c->methodFlags = methodFlags;
  c->dragFactor = dragFactor;
  c->maxAngularSpeed = maxAngularSpeed;
  c->maxLinearSpeed = maxLinearSpeed;
  c->owner = copy;
}

CFWorldNode* NodeFactory_CFWorldNodeSimulation() { return bkNew(0x100D) CFWorldNodeSimulation(); }

_TBSimulation* fNearestSimulation(CFWorldNode* node) {
  CFWorldNode* found = nullptr;
  // The search starts at the parent, so a simulation node does not find itself.
  for (CFWorldNode* n = node ? node->parent : nullptr; n && !found; n = n->parent)
    if (n->type == FNODETYPE_SIMULATION) found = n;
  if (!found && node && node->sector && node->sector->world && node->sector->world->globalSector)
    found = node->sector->world->globalSector->typeRings[FNODETYPE_SIMULATION];
  // The type tested above is what makes the cast valid. If the nearest node has no simulation the
  // result is null; the search does not go on to one higher up.
  return found ? static_cast<CFWorldNodeSimulation*>(found)->Simulation() : nullptr;
}
