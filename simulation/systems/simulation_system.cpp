// Simulation systems: the base record, building a system from simulation
// data (bodies, joints, controllers), deleting it, and finding its members.
#include "simulation/systems/simulation_system.h"

#include <cstring>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/animsegment.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/fast_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/mass_properties.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"
#include "simulation/sphere_list.h"
#include "simulation/systems/biped.h"
#include "simulation/systems/body_controller.h"
#include "simulation/systems/simulation_data.h"
#include "simulation/systems/system_internal.h"

// Builds simulation systems from decoded simulation data, takes them down again, and finds their
// bodies and controllers by key. bcSystemCreate picks the kind and record size, then bSystemCreate
// makes an empty record and fills it with bodies, joints and controllers in that order, since
// joints look up bodies through the record and controllers look up both. An actor is put at the
// origin while the parts are measured against it, and the finished system is then moved to the
// pose the actor had. bcSystemDelete runs the other way, leaving the simulation before any member
// is freed.
EBSimulationSystemAnimType bSimSystemDefaultAnimType = BSYSANIM_SIMULATED;

namespace {

constexpr unsigned short kTag = 0x2009;
// Serves both as the origin with w = 1 and as the identity quaternion, so positions, orientations
// and offsets are all reset from it.
const float kUnit[4] = {0, 0, 0, 1};

// The engine torque by engine speed that every gearbox built from data reads, times its scale.
const _TBControlGraphKey engineTorqueData[13] = {
    {-1, 0},      {0, 400},     {200, 400},  {1000, 450}, {2000, 475},  {3000, 500},   {4000, 525},
    {4500, 550},  {5000, 525},  {6000, 450}, {7000, 300}, {10000, 0},   {100000, 0}};

// The node is given the address of a box inside the system record, not a box of its own, so the
// box is filled in before this is called, and bcSystemDelete deletes the nodes before it frees the
// record.
_TBCollisionNode* groupNode(int flags, _TBCollisionAABox* box) {
  _TBCollisionNode* n = bcCollisionNodeInit(nullptr, flags, nullptr, box);
  bcCollisionNodeSetCollisionGroups(n, 8, 8, 0, 0, 1, 1);
  return n;
}

// Compares exactly, without a tolerance, because it looks for the stored marker (0, 0, 0, 1) and
// not for a computed result.
bool isUnit(const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && v[3] == 1.0f; }

// One geometry from a shape record; a chain head becomes a compound of its chain.
_TBCollisionGeometry* shapeGeometry(const _TBSimulationData* data, int index, float massMultiplier, void* userData,
                                    uint32_t* working) {
  const _TBSimulationShapeRecord& head = data->shapes[size_t(index)];
  // With a multiplier of 2, a stored mass of 10 becomes 20, but stays 10 when the record has
  // BSIMSHAPE_FIXEDMASS. In a chain this is decided shape by shape.
  auto massOf = [&](const _TBSimulationShapeRecord& s) {
    return (s.flags & BSIMSHAPE_FIXEDMASS) ? s.mass : s.mass * massMultiplier;
  };
  // The record is the data's, shared by every system built from it: the geometry takes a copy (flag 0x4).
  auto make = [&](const _TBSimulationShapeRecord& s) {
    return bcCollisionGeometryCreate(nullptr, EBBodyType(s.type), const_cast<uint32_t*>(s.shape.words), massOf(s),
                                     userData, 7);
  };
  if (head.flags & BSIMSHAPE_CHAIN) {
    // The chain is counted first because each attach call is told the full length. Records 3 -> 4
    // -> -1 give a length of 2. Both walks stop only at a negative next, so a chain must not lead
    // back into itself.
    int length = 0;
    for (int at = index; at >= 0; at = data->shapes[size_t(at)].next) ++length;
    _TBCollisionGeometry* compound = nullptr;
    for (int at = index; at >= 0; at = data->shapes[size_t(at)].next) {
      const _TBSimulationShapeRecord& s = data->shapes[size_t(at)];
      // The first pass hands over a null compound, and the returned pointer is carried into the
      // next pass, so the result has to be kept each time.
      compound = bcCollisionGeometryAttach(compound, make(s), s.offset, nullptr, length);
    }
    return compound;
  }
  _TBCollisionGeometry* g = make(head);
  // Chains have returned by now, so the sphere-list flag works on single shapes only. The old type
  // is saved because the replacement changes g in place. Only an axis-aligned capsule that really
  // became a sphere list adds the no-rotation flag, which reaches the body through the caller's
  // working flags.
  if (g && (head.flags & BSIMSHAPE_SPHERELIST)) {
    const EBBodyType was = g->type;
    bCollisionGeometryReplaceWithSphereList(g, 0, 1);
    if (g->type == BBODYTYPE_SPHERELIST && was == BBODYTYPE_AACAPSULE) *working |= BBODYFLAG_NOROTATION;
  }
  return g;
}

// Null when there is no actor or the actor has no nodes, so callers can pass a CRC without
// checking first.
_TBActorNodeInstance* actorNode(_TBActorInstance* actor, uint32_t crc) {
  return actor && actor->nodes ? baFindNodeByCRC(actor->nodes, crc) : nullptr;
}

// Owner, kind, key and actor coupling, as every body of a system gets them.
void joinBody(_TBSimulationSystem* s, _TBBody* body, const _TBSimulationBodyRecord& r, _TBActorInstance* actor,
              int coupling) {
  body->system = s;
  body->systemKind = s->kind;
  body->key = r.key;
  if (actor) bcBodySetActorData(body, actor, coupling, actorNode(actor, r.nodeCRC[0]), actorNode(actor, r.nodeCRC[1]));
}

// The range check turns the negative "no member" results of the index mapping functions into null,
// so their results can be passed straight in. While bodies are still being made, a slot not yet
// filled gives null too.
_TBBody* memberOf(const _TBSimulationSystem* s, int index) {
  return index >= 0 && index < s->bodyCount ? s->bodies[index] : nullptr;
}

// Detaches while the record is still whole, then frees the graphs. The type has to be tested
// because it decides which part of params holds graph pointers: controllers built here from
// steering and brake records carry the ownership flag too, but have no graph to free.
void freeController(_TBBodyController* c) {
  if (c->body) bcControllerDetach(c);
  if (c->flags & BCONTROLLERFLAG_OWNSGRAPHS) {
    if (c->type == BCONTROLLER_GEARBOX) {
      bkHeapFree(c->params.gearbox.torque);
    } else if (c->type == BCONTROLLER_WING) {
      bkHeapFree(c->params.wing.lift);
      bkHeapFree(c->params.wing.drag);
    }
  }
  bkHeapFree(c);
}

void deleteJoint(_TBJoint* j) {
  if (j->type != BJOINT_FASTSPRING) {
    bcJointDelete(j);
    return;
  }
  // bcJointDelete leaves fast springs alone; a system's own springs go with it.
  auto* spring = reinterpret_cast<_TBSpring*>(j);
  // A set next is taken to mean that the spring is still linked into a simulation's list. Freeing
  // it would leave that list pointing at freed memory, so it is only reported.
  if (spring->next) bkPrintf("bcSystemDelete: a fast spring still in a simulation is left there\n");
  else if (!(spring->flags & BJOINTFLAG_CALLERSTORAGE)) bkHeapFree(spring);
}

}  // namespace

// Makes a system with empty member slots and default values; the creators below fill the slots.
// With caller storage only the base part is cleared, so a kind's own fields must be set by its
// creator, as bcSystemCreate does for drag systems. The caller-storage flag later keeps
// bcSystemDelete from freeing the record.
_TBSimulationSystem* bSimulationSystemCreate(_TBSimulationSystem* storage, int kind, int recordSize,
                                             int kindDataSize, int bodyCount, int jointCount, int controllerCount,
                                             int flags) {
  _TBSimulationSystem* s = storage;
  uint32_t f = uint32_t(flags);
  if (s) {
    f |= BSYSFLAG_CALLERSTORAGE;
  } else {
    // A recordSize smaller than the base record, such as 0, is raised to the base size.
    const unsigned size = unsigned(recordSize > int(sizeof *s) ? recordSize : int(sizeof *s));
    s = static_cast<_TBSimulationSystem*>(bSimAlloc(size, __LINE__));
    std::memset(static_cast<void*>(s), 0, size);
  }
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->kind = kind;
  s->flags = f;
  s->bodyCount = bodyCount > 0 ? bodyCount : 0;
  s->jointCount = jointCount > 0 ? jointCount : 0;
  s->controllerCount = controllerCount > 0 ? controllerCount : 0;
  // One block of pointers: bodies, joints, controllers.
  const size_t slots = size_t(s->bodyCount) + size_t(s->jointCount) + size_t(s->controllerCount);
  if (slots) {
    // With 3 bodies, 2 joints and 1 controller the block has 6 slots: joints start at slot 3 and
    // the controller is slot 5. bodies points at the start of the block even when there are no
    // bodies, so freeing it releases all three arrays.
    auto** block = static_cast<void**>(bSimAlloc(unsigned(slots * sizeof(void*)), __LINE__));
    std::memset(static_cast<void*>(block), 0, slots * sizeof(void*));
    s->bodies = reinterpret_cast<_TBBody**>(block);
    s->joints = reinterpret_cast<_TBJoint**>(block + s->bodyCount);
    s->controllers = reinterpret_cast<_TBBodyController**>(block + s->bodyCount + s->jointCount);
  }
  if (kindDataSize > 0)
    s->kindData = bkHeapAllocEx(unsigned(kindDataSize), __FILE__, __LINE__, kTag, bGetCurrentGroup(), 16);
  // The node boxes are reset along with the vectors, so each starts as a single point at the
  // origin. This has to come before groupNode is given the system box below.
  for (float* v : {s->position, s->orientation, s->anchor, s->firstBodyOffset, s->rootBodyOffset,
                   s->attachmentOffset, s->attachmentOrientation, s->systemNodeBox.min, s->systemNodeBox.max,
                   s->physicalNodeBox.min, s->physicalNodeBox.max, s->animatedNodeBox.min, s->animatedNodeBox.max})
    bmVanillaVectorCopy(v, kUnit);
  s->animType = bSimSystemDefaultAnimType;
  s->animBodyMassMultiplier = 1.0f;
  s->scale = 1.0f;
  s->actorImpulseFraction = -1.0f;
  s->systemNode = groupNode(0x1041, &s->systemNodeBox);
  return s;
}

// Makes member m from body record first + m. With a root body and 5 records, records 2 to 4 become
// members 0 to 2, and record 0 becomes the root. bodyCount must not exceed the records left after
// the skipped ones. The lead body is member 0, unless a root body takes its place.
void bSimulationSystemCreateBodies(_TBSimulationSystem* s, _TBSimulationData* data, int flags, float massMultiplier,
                                   _TBActorInstance* actor, int defaultMaterial, void* userData) {
  const uint32_t f = uint32_t(flags);
  uint32_t working = BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_SYSTEMBODY;
  if (f & BSYSFLAG_NOCOLLISIONSPACE) working |= BBODYFLAG_NOCOLLISIONSPACE;
  if (f & BSYSFLAG_NOKINDPAIRS) working |= 0x40;
  if (f & BSYSFLAG_NOSELFPAIRS) working |= 0x20;
  const int coupling = (f & BSYSFLAG_STOREDROOTMOTION) ? int(BCOUPLING_STOREDROOTMOTION) : 0;
  const size_t first = (data->flags & BSIMDATA_ROOTBODY) ? 2 : 1;
  for (int m = 0; m < s->bodyCount; ++m) {
    const _TBSimulationBodyRecord& r = data->bodies[first + size_t(m)];
    // shapeGeometry may have set this flag for the previous body's capsule. Without the reset
    // every later body would lose its rotation too.
    working &= ~BBODYFLAG_NOROTATION;
    _TBCollisionGeometry* g = shapeGeometry(data, r.shape, massMultiplier, userData, &working);
    // Carried on: every later body is made without the dynamic flag as well.
    if (r.flags & BSIMBODY_NOTDYNAMIC) working &= ~BBODYFLAG_DYNAMIC;
    _TBBody* body = bcBodyCreate(nullptr, g, nullptr, r.position, r.orientation, int(working),
                                 r.material == -1 ? defaultMaterial : r.material, userData);
    if (!isUnit(r.centreOfMass)) bcBodyAdjustCentreOfMass(body, r.centreOfMass, -1.0f, nullptr, 1, BBODYAXES_LOCAL);
    joinBody(s, body, r, actor, coupling);
    // Each non-zero byte becomes one bit: bytes 0 and 2 set give 1 + 4 = 5.
    uint32_t ignored = 0;
    for (int k = 0; k < 6; ++k)
      if (r.ignoredGroups[k]) ignored |= 1u << k;
    if (ignored) bcCollisionNodeSetCollisionGroups(body->collisionNode, 0, 0, int(ignored), int(ignored), 0, 1);
    const int axle = bSimulationDataAxleMember(data, r.axle);
    // Only an earlier member can be the axle, because later slots are still empty: member 2 can
    // name 0 or 1, but neither itself nor 3.
    if (axle >= 0 && axle < m) {
      body->axleBody = s->bodies[axle];
      float scale[4] = {1, 100, 100, 1};
      bcBodyScaleMomentOfInertia(body, scale);
    }
    s->bodies[m] = body;
  }
  if (s->bodyCount) s->leadBody = s->bodies[0];
  if (!(data->flags & BSIMDATA_ROOTBODY) || data->bodies.empty()) return;
  // The root is kept outside s->bodies, so memberOf never returns it, and bcSystemDelete has to
  // delete it separately.
  const _TBSimulationBodyRecord& r = data->bodies[0];
  const _TBSimulationShapeRecord& shape = data->shapes[size_t(r.shape)];
  // Starts from the flags as the last member left them, so one non-dynamic member makes the root
  // non-dynamic too. The no-rotation flag is dropped because it belonged to that member's shape;
  // the root's own shape may set it again below.
  uint32_t rootFlags = (working & ~(BBODYFLAG_NOROTATION | 0x80000u)) | 0x20u;
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, EBBodyType(shape.type),
                                                      const_cast<uint32_t*>(shape.shape.words), massMultiplier,
                                                      userData, 7);
  if (shape.flags & BSIMSHAPE_SPHERELIST) {
    const EBBodyType was = g->type;
    bCollisionGeometryReplaceWithSphereList(g, 0, 1);
    if (g->type == BBODYTYPE_SPHERELIST && was == BBODYTYPE_AACAPSULE) rootFlags |= BBODYFLAG_NOROTATION;
  }
  _TBBody* root = bcBodyCreate(nullptr, g, nullptr, r.position, r.orientation, int(rootFlags),
                               r.material == -1 ? defaultMaterial : r.material, userData);
  joinBody(s, root, r, actor, coupling);
  // Taken while the system is still in the pose of the data, before bSystemCreate moves it to the
  // actor.
  bmVanillaVectorCopy(s->rootBodyOffset, r.position);
  s->rootBody = root;
  s->leadBody = root;
}

// Needs the bodies to exist already. Record 0 is passed over, and the joints are packed without
// gaps: if record 2 of records 1 to 3 makes no joint, records 1 and 3 fill slots 0 and 1.
void bSimulationSystemCreateJoints(_TBSimulationSystem* s, _TBSimulationData* data, int flags, _TBActorInstance*,
                                   void* userData) {
  const uint32_t f = uint32_t(flags);
  int made = 0;
  for (size_t i = 1; i < data->joints.size() && made < s->jointCount; ++i) {
    const _TBSimulationJointRecord& r = data->joints[i];
    uint32_t jf = BJOINTFLAG_ENABLED | BJOINTFLAG_WORLDPARAMETERS;
    if (f & BSYSFLAG_ACTORPOSITION) jf |= BJOINTFLAG_SETSACTORPOSITION;
    // Tests the stored type, not the type in use, so joints that were fixed in the data can still
    // be told from those that BSYSFLAG_FIXJOINTS forces to be fixed.
    if (r.type == BJOINT_FIXED) jf |= BJOINTFLAG_SYSTEMFIXED;
    if (r.flags & BSIMJOINT_FLAG8000) jf |= BJOINTFLAG_NOROWS;
    const EBJointType type = (f & BSYSFLAG_FIXJOINTS) ? BJOINT_FIXED : EBJointType(r.type);
    _TBBody* a = (r.flags & BSIMJOINT_WORLD) ? nullptr : memberOf(s, bSimulationDataJointMember(data, r.bodyA));
    _TBBody* b = memberOf(s, bSimulationDataJointMember(data, r.bodyB));
    float anchorA[4], anchorB[4];
    bmVanillaVectorCopy(anchorA, r.anchorA);
    bmVanillaVectorCopy(anchorB, r.anchorB);
    // Turns each anchor into an offset from its body's geometry centre: an anchor at x = 5 on a
    // body centred at x = 3 becomes 2. Nothing is rotated, so the offset stays along the world
    // axes. An anchor without a body remains a world point, and BSYSFLAG_STOREDANCHORS passes both
    // as stored.
    if (!(f & BSYSFLAG_STOREDANCHORS)) {
      float centre[4];
      if (b) {
        bcBodyGetPosition(b, centre, BBODYPOS_GEOMETRYCENTRE);
        for (int k = 0; k < 3; ++k) anchorB[k] -= centre[k];
      }
      if (a) {
        bcBodyGetPosition(a, centre, BBODYPOS_GEOMETRYCENTRE);
        for (int k = 0; k < 3; ++k) anchorA[k] -= centre[k];
      }
    }
    _TBJoint* j = bcJointCreate(nullptr, a, b, anchorA, anchorB, int(jf), type, r.parameters, userData);
    if (!j) {
      bkPrintf("bSimulationSystemCreateJoints: joint record %d of type %d made no joint\n", int(i), int(type));
      continue;
    }
    // A fast spring is really a _TBSpring, so these joint fields must not be written to it. Other
    // types can take several records in a row: each gets the system kind, but the reserved word,
    // break threshold and order key go to the head alone.
    if (type != BJOINT_FASTSPRING) {
      const int n = bJointGetNoof(j);
      for (int k = 0; k < n; ++k) j[k].systemKind = s->kind;
      j->reserved = r.reserved;
      if (r.breakThreshold != 0.0f) bcJointMakeBreakable(j, 0x2000, r.breakThreshold, 0.0f, nullptr);
      j->orderKey = r.order;
    }
    s->joints[made++] = j;
  }
  // Lowers the count to the joints really made, so later loops over the joints do not run into the
  // unused slots at the end.
  s->jointCount = made;
}

// Runs after bodies and joints, since it looks up both. Controller i always belongs to record i: a
// type that cannot be built leaves a null slot, so users of the array have to test for null. The
// parameters are cleared for each record, which leaves unused body slots null.
void bSimulationSystemCreateControllers(_TBSimulationSystem* s, _TBSimulationData* data, int, void* userData) {
  for (int i = 0; i < s->controllerCount; ++i) {
    const _TBSimulationControllerRecord& r = data->controllers[size_t(i)];
    _UBControllerParams p;
    std::memset(&p, 0, sizeof p);
    if (r.type == BSIMCONTROLLER_GEARBOX) {
      const _TBSimulationGearboxPart& g = r.gearbox;
      _TBBodyGearBoxControl& o = p.gearbox;
      std::memcpy(o.axles, g.axles, sizeof o.axles);
      o.throttle = g.throttle;
      o.gears = g.gears;
      o.gear = g.gear;
      o.flags = g.flags;
      o.finalDrive = g.finalDrive;
      o.shiftUpSpeed = g.shiftUpSpeed;
      o.shiftDownSpeed = g.shiftDownSpeed;
      o.engineSpeed = g.engineSpeed;
      o.bias = g.bias;
      o.bodyCount = g.bodyCount;
      o.slipLimit = g.slipLimit;
      std::memcpy(o.ratios, g.ratios, sizeof o.ratios);
      for (int k = 0; k < g.bodyCount && k < 4; ++k)
        o.bodies[k] = memberOf(s, bSimulationDataControllerMember(g.bodies[k]));
      // The 13 must match the number of keys in engineTorqueData. The graph is made for this
      // controller alone, and the ownership flag set below lets freeController release it.
      o.torque = bcControlGraphCreate(nullptr, 13, engineTorqueData, g.torqueScale);
    } else if (r.type == BSIMCONTROLLER_STEERING) {
      const _TBSimulationSteeringPart& st = r.steering;
      _TBBodySteeringControl& o = p.steering;
      o.input = st.input;
      o.flags = st.flags;
      o.zeroAngle = st.zeroAngle;
      o.anglePerInput = st.anglePerInput;
      o.angle = st.angle;
      o.targetAngle = st.targetAngle;
      o.maxRate = st.maxRate;
      std::memcpy(o.spare, st.words9to11, sizeof o.spare);
      // An entry is tried first as a wheel joint, then as a body. Entry 3 looks at joint slot 2
      // and, if that is missing or not a wheel, at member 3. Entries of 1 or less all try joint
      // slot 0. An entry that matches neither is dropped, so the two counts can add up to less
      // than entryCount.
      for (int k = 0; k < st.entryCount && k < 4; ++k) {
        const int e = st.entries[k];
        const int j = e > 1 ? e - 1 : 0;
        if (j < s->jointCount && s->joints[j]->type == BJOINT_WHEEL) {
          _TBJoint* wheel = s->joints[j];
          o.joints[o.jointCount++] = wheel;
          // Undoes the axle link that bSimulationSystemCreateBodies may have set, for the steered
          // body here as for a body named directly below.
          if (wheel->bodyB) wheel->bodyB->axleBody = nullptr;
        } else if (_TBBody* b = memberOf(s, e > 0 ? e : 0)) {
          o.bodies[o.bodyCount++] = b;
          b->axleBody = nullptr;
        }
      }
    } else if (r.type == BSIMCONTROLLER_BRAKE) {
      const _TBSimulationBrakePart& br = r.brake;
      _TBBodyBrakeControl& o = p.brake;
      std::memcpy(o.axles, br.axles, sizeof o.axles);
      o.power = br.power;
      o.spare = br.word17;
      o.bodyCount = br.bodyCount;
      o.mode = br.mode;
      o.gain = br.gain;
      o.maxBrake = br.maxBrake;
      for (int k = 0; k < br.bodyCount && k < 4; ++k)
        o.bodies[k] = memberOf(s, bSimulationDataControllerMember(br.bodies[k]));
      o.reference = memberOf(s, bSimulationDataControllerMember(br.referenceBody));
    } else {
      s->controllers[i] = nullptr;  // a type the data cannot build
      continue;
    }
    auto* c = static_cast<_TBBodyController*>(bSimAlloc(sizeof(_TBBodyController), __LINE__));
    std::memset(static_cast<void*>(c), 0, sizeof *c);
    c->flags = BCONTROLLERFLAG_ACTIVE | BCONTROLLERFLAG_OWNSGRAPHS;
    c->type = r.type;
    c->userData = userData;
    bmVanillaVectorCopy(c->offset, kUnit);
    bmVanillaVectorCopy(c->orientation, kUnit);
    bcControllerSetParams(c, &p);
    c->key = r.key;
    // Without a matching member the controller is kept but left unattached, which is why
    // freeController checks its body before detaching.
    if (_TBBody* body = memberOf(s, bSimulationDataControllerMember(r.body))) bcControllerAttach(c, body, nullptr, nullptr);
    s->controllers[i] = c;
  }
}

_TBSimulationSystem* bSystemCreate(_TBSimulationSystem* storage, int kind, int recordSize, _TBSimulationData* data,
                                   int flags, float massMultiplier, _TBActorInstance* actor, int defaultMaterial,
                                   void* userData, float scale) {
  float actorPosition[4], actorOrientation[4];
  // The saved pose is given to the system at the end. Until then the actor sits unrotated at the
  // origin in its first frame, so that its nodes can be compared with the bodies, which are still
  // where the data puts them.
  if (actor) {
    bmVanillaVectorCopy(actorPosition, actor->position);
    bmVanillaVectorCopy(actorOrientation, actor->orientation);
    bmVanillaVectorCopy(actor->position, kUnit);
    bmVanillaVectorCopy(actor->orientation, kUnit);
    int frame = 0;
    if (actor->actor && baGetFirstFrame(actor->actor, &frame)) baForceNodeInstanceFrame(actor, actor->actor, unsigned(frame));
    baPrepActorInstance(actor, 1);
  }
  const int skipped = (data->flags & BSIMDATA_ROOTBODY) ? 2 : 1;
  // Subtracts as int so that too few records give 0 instead of wrapping round: one record with a
  // root body gives 1 - 2 = -1, hence 0.
  const int bodies = int(data->bodies.size()) - skipped > 0 ? int(data->bodies.size()) - skipped : 0;
  const int joints = data->joints.size() > 1 ? int(data->joints.size()) - 1 : 0;
  _TBSimulationSystem* s = bSimulationSystemCreate(storage, kind, recordSize, 0, bodies, joints,
                                                   int(data->controllers.size()), flags);
  // A system without bodies has no animated or physical node, so both can be null in a finished
  // system.
  if (bodies) {
    s->animatedNode = groupNode(0x1244, &s->animatedNodeBox);
    s->physicalNode = groupNode(0x1045, &s->physicalNodeBox);
  }
  s->actor = actor;
  s->userData = userData;
  bSimulationSystemCreateBodies(s, data, flags, massMultiplier, actor, defaultMaterial, userData);
  bSimulationSystemCreateJoints(s, data, flags, actor, userData);
  bSimulationSystemCreateControllers(s, data, flags, userData);
  // Must run before the system is moved, while body and node share the build pose. The anchor is
  // the node's position in the world, and bit 0x1 of the actor's flags picks the second coupled
  // node instead of the first. With the anchor at y = 1.5 and the first body at y = 2, the offset
  // is 0.5. Without a node the anchor stays at the origin and the offset is the body's own
  // position.
  if (bodies && actor) {
    const _TBBodyActorCoupling* c = s->bodies[0]->actorCoupling;
    const bool second = actor->actor && (actor->actor->flags & 0x1);
    const _TBActorNodeInstance* node = c ? c->nodes[second ? 1 : 0] : nullptr;
    if (node) {
      bmVanillaMatMultiplyVector2(s->anchor, actor->worldMatrix, node->objectMatrix[3]);
      s->anchor[3] = 1.0f;
    }
    for (int k = 0; k < 3; ++k) s->firstBodyOffset[k] = s->bodies[0]->position[k] - s->anchor[k];
  }
  bcSystemSetFlags(s, uint32_t(flags), uint32_t(flags));
  if (actor) {
    bcSystemSetPosition(s, actorPosition, BSYSPOS_ORIGIN, 0, 0);
    bcSystemSetOrientation(s, actorOrientation, BSYSPOS_ORIGIN, 0);
  }
  bcSystemSetAnimType(s, s->animType, nullptr);
  // Comes after the call for the whole system, so that the settings of single bodies are not
  // overwritten by it. Bodies whose setting already agrees with the system are left alone.
  for (int m = 0; m < s->bodyCount; ++m) {
    const _TBSimulationBodyRecord& r = data->bodies[size_t(skipped + m)];
    if (!(r.flags & BSIMBODY_SETANIMTYPE)) continue;
    if ((r.flags & BSIMBODY_ANIMDRIVEN) && s->animType != BSYSANIM_SIMULATED)
      bcSystemSetAnimType(s, BSYSANIM_SIMULATED, s->bodies[m]);
    else if (!(r.flags & BSIMBODY_ANIMDRIVEN) && s->animType != BSYSANIM_ANIMATED)
      bcSystemSetAnimType(s, BSYSANIM_ANIMATED, s->bodies[m]);
  }
  if (scale != 1.0f) bSimulationSystemSetScale(s, scale);
  return s;
}

// Returns null for null data, an unknown system type or data that the kind refuses, all before
// anything is allocated. Caller storage must be large enough for the kind's own record, not just
// the base. A drag system ignores the scale passed in and is built at 1.
_TBSimulationSystem* bcSystemCreate(_TBSimulationSystem* storage, _TBSimulationData* data, int flags,
                                    float massMultiplier, _TBActorInstance* actor, int defaultMaterial,
                                    void* userData, float scale) {
  int kind, size = int(sizeof(_TBSimulationSystem));
  switch (data ? data->systemType : -1) {
    case 0: kind = BSYSKIND_RIGID; break;
    case 1:
      kind = BSYSKIND_BIPED;
      size = int(sizeof(_TBBiped));
      break;
    case 2:
      kind = BSYSKIND_DRAG;
      size = int(sizeof(_TBSimulationDragSystem));
      scale = 1.0f;
      break;
    default: return nullptr;
  }
  if (const auto refuse = bSimulationSystemKinds[kind].refuse; refuse && refuse(data)) return nullptr;
  _TBSimulationSystem* s =
      bSystemCreate(storage, kind, size, data, flags, massMultiplier, actor, defaultMaterial, userData, scale);
  // Set one by one because caller storage is cleared only as far as the base record.
  if (kind == BSYSKIND_DRAG) {
    auto* d = static_cast<_TBSimulationDragSystem*>(s);
    d->words[0] = d->words[1] = 0;
    d->dragFlags = 2;
    d->spare[0] = d->spare[1] = d->spare[2] = 0;
    d->dragFactor = 0.0f;
  }
  // Runs last, so a kind's setup finds the members, pose and scale already in place.
  if (const auto setup = bSimulationSystemKinds[kind].setup) setup(s, data);
  return s;
}

// The order matters: the system leaves its simulation first, and the callback runs while all
// members still exist. Joints and controllers go before the bodies because freeController detaches
// from a body that must still be there.
void bcSystemDelete(_TBSimulationSystem* s) {
  if (_TBSimulation* sim = s->simulation) bcSimulationRemoveSystem(sim, s);
  if (s->deleteCallback) s->deleteCallback(s);
  for (int i = 0; i < s->jointCount; ++i)
    if (s->joints[i]) deleteJoint(s->joints[i]);
  for (int i = 0; i < s->controllerCount; ++i)
    if (s->controllers[i]) freeController(s->controllers[i]);
  for (int i = 0; i < s->bodyCount; ++i) {
    if (!s->bodies[i]) continue;  // a kind's creator that stopped short
    bcBodySetActorFlags(s->bodies[i], BCOUPLING_FOLLOWNODES, BCOUPLING_FOLLOWNODES);
    bcBodyDelete(s->bodies[i], 1);
  }
  if (s->rootBody) bcBodyDelete(s->rootBody, 1);
  if (s->solver) bcConstraintSolverDelete(s->solver, 0);
  s->solver = nullptr;
  bkHeapFree(s->kindData);
  s->kindData = nullptr;
  for (_TBCollisionNode* n : {s->systemNode, s->animatedNode, s->physicalNode})
    if (n) bcCollisionNodeDelete(n);
  s->systemNode = s->animatedNode = s->physicalNode = nullptr;
  // Frees the joint and controller arrays as well, since they point into the same block; those two
  // are only cleared.
  bkHeapFree(s->bodies);
  s->bodies = nullptr;
  s->joints = nullptr;
  s->controllers = nullptr;
  // A kind outside the table falls back to entry 0. The members and kind data are gone by now, so
  // a destroy function can use only what is left in the record itself.
  if (const auto destroy = bSimulationSystemKinds[s->kind > 0 && s->kind < BSYSKIND_COUNT ? s->kind : 0].destroy)
    destroy(s);
  // Caller storage is only marked as deleted, so its owner can still read the flags afterwards.
  if (s->flags & BSYSFLAG_CALLERSTORAGE)
    s->flags |= BSYSFLAG_DELETED;
  else
    bkHeapFree(s);
}

// Searches the members in order, so the first of several equal keys wins. The root body is not
// searched, and null means no match.
_TBBody* bcSystemGetBody(const _TBSimulationSystem* s, unsigned int key) {
  for (int i = 0; i < s->bodyCount; ++i)
    if (s->bodies[i]->key == key) return s->bodies[i];
  return nullptr;
}

// Skips the null slots left by records that created no controller; as with bodies, the first match
// wins.
_TBBodyController* bcSystemGetController(const _TBSimulationSystem* s, unsigned int key) {
  for (int i = 0; i < s->controllerCount; ++i)
    if (s->controllers[i] && s->controllers[i]->key == key) return s->controllers[i];
  return nullptr;
}
