// Choosing the next constraint group, building its rows and filling the
// matrix: entry [j][i] is the change of row j's value per unit multiplier on
// row i, summed over the bodies the two rows share.
#include <cstring>
#include <vector>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation_contacts.h"
#include "simulation/constraints/constraint_rows.h"
#include "simulation/constraints/constraint_solver.h"

// Gathers one constraint group and turns it into the rows and matrix that commonSolve works on.
// commonSetup reads the simulation's options into these globals, findStartJointAndContact picks
// the first waiting contact or joint, and bSetupContactsInConstraintMatrix follows the group links
// from there, writing rows and marking each item it takes so that a later search passes it over.
// The globals carry state between these steps and into commonSolve, so one group is handled at a
// time. doContacts and doJoints have to be raised beforehand: the set-up clears them when nothing
// suitable waits and does not raise them.
uint8_t doContacts = 0;
uint8_t doJoints = 0;
uint8_t doJointContacts = 0;
uint8_t useFriction = 0;
uint8_t useAngularEffects = 0;
uint8_t addAngularEffects = 0;
uint8_t doIncremental = 0;
uint8_t doIterativeSolve = 0;
uint8_t fastAndLessAccurate = 0;
_TBSimulationContact* startContact = nullptr;
_TBJoint* startJoint = nullptr;

const float bContactVelocityBias = 7.0f;
const float bContactVelocityBiasTolerance = 2.0f;
const float bVelocityBias = 7.0f;
const float bDisplacementConstraintFactor = 1.0f;

namespace {

constexpr int kMostJointRows = 8;  // three axis rows, a cone and a twist row, with room to spare

// The joint list is a ring through a head entry that is not itself a joint, so an empty list is a
// head linked to itself. Walks start here and stop at isJointHead.
_TBJoint* firstJoint(_TBSimulation* s) {
  if (!s->jointList || s->jointList->next == s->jointList) return nullptr;
  return static_cast<_TBJoint*>(s->jointList->next);
}
bool isJointHead(_TBSimulation* s, const _TBJoint* j) { return static_cast<const void*>(j) == s->jointList; }

float inverseMassOf(const _TBBody* b) { return bBodyInverseMass(b); }

// A unit multiplier along d at arm r: the body's linear and angular acceleration.
void effectOn(const _TBBody* b, float sign, const float* d, const float* r, float* linear, float* angular) {
  const float m = sign * inverseMassOf(b);
  bmVanillaVectorSet(linear, d[0] * m, d[1] * m, d[2] * m, 1.0f);
  bmVanillaVectorSet(angular, 0, 0, 0, 1);
  // The angular part was zeroed above, so a body that cannot turn still couples rows through its
  // mass.
  if (!addAngularEffects || (b->flags & BBODYFLAG_NOROTATION)) return;
  float torque[4] = {sign * d[0], sign * d[1], sign * d[2], 1.0f};
  // Direction first, arm second; response crosses arm with angular. The two orders belong
  // together: swapping just one would flip the sign of the rotational part and could make a
  // diagonal entry negative.
  bmVanillaVectorCross(torque, torque, r);
  bmSimMatVector33(angular, b->worldInverseInertia, torque);
}

void setZero(float* v) { bmVanillaVectorSet(v, 0, 0, 0, 1); }

// One joint's rows into the local arrays; the count.
int jointRows(_TBSimulation* s, _TBJoint* j, uint32_t* rows) {
  int n = 0;
  if (fastAndLessAccurate && (j->flags & BJOINTFLAG_POINT)) {
    rows[n++] = BROW_SINGLE | BROW_NEWARMS | BROW_JOINT | BCONSTRAINT_EQUALITY;
  } else {
    const bool radial = (j->flags & BJOINTFLAG_RADIAL) != 0;
    for (int k = 0; k < 3; ++k) {
      const uint32_t bit = BROW_AXIS0 << k;
      if (radial && j->freeAxes > 3 - k) break;
      int made = -1;
      // Locked axes come first. With freeAxes 1, axes 0 and 1 get equality rows whatever their
      // excess, and axis 2 falls to the branch below.
      if (j->freeAxes < 3 - k) {
        made = n;
        rows[n++] = bit | BROW_JOINT | BCONSTRAINT_EQUALITY;
      } else {
        const float e = j->axisExcess[k];
        // A free axis gets a row when it has left its range by more than the tolerance, on either
        // side. Inside the range it adds nothing to the system.
        if (e > bcEpsilon || e < -bcEpsilon) {
          uint32_t row = bit | BROW_JOINT;
          // A limit of zero leaves no range to move back into, so the axis is held from both sides
          // like a locked one.
          if (j->axisLimits[k] == 0.0f) {
            row |= BCONSTRAINT_EQUALITY;
          } else {
            row |= BCONSTRAINT_UNILATERAL;
            // Makes commonSolve run the pivoting even when the group has no contacts. The equality
            // solve alone could give this row a multiplier of the wrong sign.
            doJointContacts = 1;
          }
          if (e < -bcEpsilon) row |= BROW_NEGATIVE;
          made = n;
          rows[n++] = row;
        }
      }
      // The free axes of a radial joint share one row, so the loop ends at the first of them. With
      // freeAxes 3 that is k = 0, marked over all three axes; with 2 it is k = 1, marked over the
      // last two. If the excess made no row, there is nothing to mark.
      if (radial && j->freeAxes == 3 - k) {
        if (made >= 0) rows[made] |= k == 0 ? BROW_RADIAL3 : BROW_RADIAL2;
        break;
      }
    }
  }
  if ((s->solverOptions & BSOLVER_LIMITROWS) && (j->flags & BJOINTFLAG_ANGLELIMITS) &&
      (j->flags & BJOINTFLAG_LIMITROWS)) {
    const int axisRows = n;
    auto limitRow = [&](const _TBJointLimit* limit, uint32_t kind) {
      if (!limit) return;
      const float e = limit->violation;
      if (e > bcEpsilon)
        rows[n++] = kind | BROW_JOINT | BCONSTRAINT_UNILATERAL;
      else if (e < -bcEpsilon)
        rows[n++] = kind | BROW_NEGATIVE | BROW_JOINT | BCONSTRAINT_UNILATERAL;
      else
        return;
      doJointContacts = 1;
    };
    if (j->flags & BJOINTFLAG_CONELIMIT) limitRow(j->coneLimit, BROW_CONELIMIT);
    if (j->flags & BJOINTFLAG_TWISTLIMIT) limitRow(j->twistLimit, BROW_TWISTLIMIT);
    // Limit rows use other attachment points than the axis rows, so the arms change after the last
    // axis row.
    if (n > axisRows && axisRows > 0) rows[axisRows - 1] |= BROW_NEWARMS;
  }
  // A joint within all its limits can end with no rows, and then no row carries BROW_LAST for it.
  // The caller counts such joints separately.
  if (n > 0) rows[n - 1] |= BROW_NEWARMS | BROW_LAST;
  return n;
}

}  // namespace

bool bConstraintBodyMoves(const _TBBody* b) {
  return b && (b->flags & (BBODYFLAG_DYNAMIC | BBODYFLAG_KINEMATIC)) == BBODYFLAG_DYNAMIC;
}

// Contacts are searched first because the contact found fixes the group that a joint has to belong
// to. Without a contact, the first waiting joint starts the group.
void findStartJointAndContact(_TBSimulation* s) {
  startContact = nullptr;
  startJoint = nullptr;
  int g = 0;
  if (doContacts) {
    // lastContact is an index, not a count, so it is included. Slots not in use are passed over.
    for (int i = 0; i <= s->lastContact && !startContact; ++i) {
      _TBSimulationContact* c = &s->contacts[i];
      if ((c->flags & BCONTACT_INUSE) && !(c->flags & BCONTACT_NOTWAITING)) startContact = c;
    }
    doContacts = startContact != nullptr;
    if (startContact) {
      // Contacts are solved alone for as long as one waits; the joint search below is then
      // skipped.
      if (s->solverOptions & BSOLVER_CONTACTSFIRST) doJoints = 0;
      // bodyA is read without a test: every contact needs one, and the rows treat it as moving.
      // bodyB may be absent or fixed.
      g = startContact->bodyA->constraintGroupId;
    }
  }
  if (doJoints) {
    for (_TBJoint* j = firstJoint(s); j && !isJointHead(s, j) && !startJoint; j = j->next) {
      if (j->flags & BJOINTFLAG_NOGROUP) continue;
      if (startContact) {
        // A joint may hang from the world on either side, so its group comes from whichever body
        // it has.
        const _TBBody* b = j->bodyA ? j->bodyA : j->bodyB;
        if (!b || b->constraintGroupId != g) continue;
      }
      startJoint = j;
    }
    // This also clears the flag when joints of other groups still wait but none belongs to this
    // contact's group. A later set-up looks at joints only if the flag has been raised again.
    doJoints = startJoint != nullptr;
  }
}

int commonSetup(_TBSimulation* s) {
  useAngularEffects = !(s->runFlags & BSIMRUN_LINEARRELATIVE);
  useFriction = 0;
  // Either switch removes rotation from the matrix: without addAngularEffects a multiplier causes
  // no angular acceleration, and without useAngularEffects response ignores it.
  addAngularEffects = !(s->runFlags & BSIMRUN_NOANGULARRESPONSE);
  doIncremental = (s->solverOptions & BSOLVER_INCREMENTAL) != 0;
  doIterativeSolve = (s->solverOptions & BSOLVER_ITERATIVE) != 0;
  fastAndLessAccurate = (s->solverOptions & BSOLVER_FAST) != 0;
  const bool contactsInUse = s->contacts && s->contactCount > 0;
  if (!((contactsInUse && doContacts) || (firstJoint(s) && doJoints))) return 0;
  if (!contactsInUse) doContacts = 0;
  findStartJointAndContact(s);
  // The search may have cleared both flags, so they are tested again before any rows are built.
  if (!doContacts && !doJoints) return 0;
  return bSetupContactsInConstraintMatrix(s);
}

// Body A is pushed along the normal and body B against it. A second body that does not move gets
// zero effects and a null outB, which tells fillMatrix to leave that side out.
void accDueToForceOnContact(_TBSimulationContact* c, float* linearA, float* linearB, float* angularA,
                            float* angularB, _TBBody** outA, _TBBody** outB, int) {
  const float* d = c->collision.normal;
  const float* p = c->collision.point;
  float r[4];
  bmVanillaVectorSub(r, p, c->bodyA->position);
  effectOn(c->bodyA, 1.0f, d, r, linearA, angularA);
  *outA = c->bodyA;
  *outB = nullptr;
  setZero(linearB);
  setZero(angularB);
  if (bConstraintBodyMoves(c->bodyB)) {
    bmVanillaVectorSub(r, p, c->bodyB->position);
    effectOn(c->bodyB, -1.0f, d, r, linearB, angularB);
    *outB = c->bodyB;
  }
}

// The direction and arms are passed in because they can differ between the rows of one joint.
// Either side may be absent, and its output is then null.
void accDueToForceOnJoint(_TBJoint* j, float* linearA, float* linearB, float* angularA, float* angularB,
                          _TBBody** outA, _TBBody** outB, int, const float* d, const float* armA, const float* armB) {
  *outA = *outB = nullptr;
  setZero(linearA);
  setZero(angularA);
  setZero(linearB);
  setZero(angularB);
  if (bConstraintBodyMoves(j->bodyA)) {
    effectOn(j->bodyA, 1.0f, d, armA, linearA, angularA);
    *outA = j->bodyA;
  }
  if (bConstraintBodyMoves(j->bodyB)) {
    effectOn(j->bodyB, -1.0f, d, armB, linearB, angularB);
    *outB = j->bodyB;
  }
}

namespace {

// The bodies of the walk's current row that move under the solver.
void rowBodies(const BConstraintRowWalk& w, _TBBody** a, _TBBody** b) {
  // These choices have to match the bodies returned by accDueToForceOnContact and
  // accDueToForceOnJoint, since fillMatrix compares the two sets by pointer to find shared bodies.
  if (w.isJoint()) {
    *a = bConstraintBodyMoves(w.joint->bodyA) ? w.joint->bodyA : nullptr;
    *b = bConstraintBodyMoves(w.joint->bodyB) ? w.joint->bodyB : nullptr;
  } else {
    *a = w.contact->bodyA;
    *b = bConstraintBodyMoves(w.contact->bodyB) ? w.contact->bodyB : nullptr;
  }
}

// A row's value change along its direction for the effect of one body at the row's arm.
float response(const float* direction, float sign, const float* arm, const float* linear, const float* angular) {
  float v[4];
  bmVanillaVectorCopy(v, linear);
  if (useAngularEffects) {
    float t[4];
    bmVanillaVectorCross(t, arm, angular);
    bmVanillaVectorAdd(v, t);
  }
  // The sign undoes the one effectOn applied for side B, so both bodies add to a row's own entry.
  // With inverse masses 0.5 and 0.25 and no rotation, the diagonal is 0.5 + 0.25 = 0.75.
  return sign * bmVanillaVectorDot(direction, v);
}

// A unit multiplier on a row: the accelerations of its bodies.
struct RowEffect {
  float linearA[4], linearB[4], angularA[4], angularB[4];
};

// The effects of the rows of the contact or joint the walk is at (at most kMostJointRows), and the bodies
// they move; the row count.
int itemEffects(BConstraintRowWalk w, RowEffect* effects, _TBBody** a, _TBBody** b) {
  // The walk is passed by value, so stepping it here leaves the caller's walk at the first row.
  // The two bodies are rewritten for each row but stay the same within one contact or joint.
  int count = 0;
  for (;;) {
    RowEffect& e = effects[count++];
    if (w.isJoint())
      accDueToForceOnJoint(w.joint, e.linearA, e.linearB, e.angularA, e.angularB, a, b, int(w.flags()),
                           w.direction(), w.armA(), w.armB());
    else
      accDueToForceOnContact(w.contact, e.linearA, e.linearB, e.angularA, e.angularB, a, b, w.row);
    // The row limit can cut a joint off before its BROW_LAST row, so the end of the rows has to
    // stop the walk too. The count test keeps the writes inside the caller's array.
    if ((w.flags() & BROW_LAST) || w.row + 1 >= w.n || count == kMostJointRows) return count;
    w.next();
  }
}

// A contact or joint of the group: the walk at its first row, its last row and the bodies it moves.
struct RowItem {
  BConstraintRowWalk first;
  int last;
  _TBBody *a, *b;
};

// Entries couple only rows whose contacts or joints share a moving body, so the fill pairs contacts and
// joints and fills in the rows of those that share one (the rest stay 0). The items are listed once, as
// walking the rows to each one for every pair cost a quarter of the fill.
void fillMatrix(_TBSimulation* s, int n) {
  float* A = s->workspace.matrices[BCM_MATRIX];
  const uint32_t* flags = bConstraintRowFlags(s);
  const float (*dir)[4] = s->workspace.rows[BCR_DIRECTION];
  const float (*armA)[4] = s->workspace.rows[BCR_ARMA];
  const float (*armB)[4] = s->workspace.rows[BCR_ARMB];
  static std::vector<RowItem> items;  // kept for its capacity: the set-up runs every pass
  items.clear();
  for (BConstraintRowWalk w(s, n); !w.done(); w.nextItem()) {
    int last = w.row;
    while (!(flags[last] & BROW_LAST) && last + 1 < n) ++last;
    items.push_back({w, last, nullptr, nullptr});
    rowBodies(w, &items.back().a, &items.back().b);
  }
  for (size_t x = 0; x < items.size(); ++x) {
    const int row = items[x].first.row;
    RowEffect effects[kMostJointRows];
    _TBBody *a, *b;
    const int rows = itemEffects(items[x].first, effects, &a, &b);
    // Starting at x covers each pair once; the symmetric entry is written along with it. Pairs in
    // the other order need no visit.
    for (size_t y = x; y < items.size(); ++y) {
      const RowItem& item = items[y];
      _TBBody* ja = item.a;
      _TBBody* jb = item.b;
      // Absent and unmoving bodies are null and do not match, so two items resting on the same
      // fixed body stay uncoupled.
      if (!((a && (a == ja || a == jb)) || (b && (b == ja || b == jb)))) continue;
      for (int j = item.first.row; j <= item.last; ++j) {
        // Within one item this fills the triangle up to the diagonal: for rows 4 to 6, j = 5 takes
        // columns 4 and 5. For a later item the test holds for every k.
        for (int k = 0; k < rows && row + k <= j; ++k) {
          const RowEffect& e = effects[k];
          float sum = 0.0f;
          for (int side = 0; side < 2; ++side) {
            _TBBody* body = side ? b : a;
            if (!body) continue;
            const float* lin = side ? e.linearB : e.linearA;
            const float* ang = side ? e.angularB : e.angularA;
            // A body can be A in one row and B in the other. It is then pushed with one sign and
            // read with the opposite one, which gives a negative linear coupling when the
            // directions agree.
            if (body == ja) sum += response(dir[j], 1.0f, armA[j], lin, ang);
            if (body == jb) sum += response(dir[j], -1.0f, armB[j], lin, ang);
          }
          A[j * n + row + k] = sum;
          A[(row + k) * n + j] = sum;
        }
      }
    }
  }
}

}  // namespace

int bSetupContactsInConstraintMatrix(_TBSimulation* s) {
  const int w = s->maxConstraintRows;
  uint32_t* flags = bConstraintRowFlags(s);
  float (*dir)[4] = s->workspace.rows[BCR_DIRECTION];
  float (*armA)[4] = s->workspace.rows[BCR_ARMA];
  float (*armB)[4] = s->workspace.rows[BCR_ARMB];
  int n = 0;
  if (doContacts) {
    _TBSimulationContact* c = startContact;
    do {
      // Contacts beyond the row limit are left unmarked, so they still count as waiting.
      if (n >= w) break;
      flags[n] = BROW_CONTACT;
      c->flags |= BCONTACT_NOTWAITING;
      bmVanillaVectorCopy(dir[n], c->collision.normal);
      bmVanillaVectorSub(armA[n], c->collision.point, c->bodyA->position);
      armA[n][3] = 1.0f;
      if (bConstraintBodyMoves(c->bodyB)) {
        bmVanillaVectorSub(armB[n], c->collision.point, c->bodyB->position);
        armB[n][3] = 1.0f;
      } else {
        setZero(armB[n]);
      }
      ++n;
      // The links may close into a ring or end in null; both finish the loop. startContact is not
      // null here because the search clears doContacts when it finds none.
      c = c->groupLink;
    } while (c && c != startContact);
  }
  // Reset before jointRows can raise it, so a limit row of an earlier group does not force
  // pivoting on this one.
  doJointContacts = 0;
  if (doJoints) {
    _TBJoint* j = startJoint;
    // Counts the joints without rows since the last joint that had some. If three joints give 3, 0
    // and 1 rows, the first row of the third stores 1.
    int rowless = 0;
    do {
      if (n >= w) break;
      j->flags |= BJOINTFLAG_NOGROUP;
      uint32_t rows[kMostJointRows];
      const int count = jointRows(s, j, rows);
      // Rows are cut at the limit even in the middle of a joint.
      for (int r = 0; r < count && n < w; ++r, ++n) {
        flags[n] = rows[r];
        getJointNormal(dir[n], j, int(rows[r]));
        // Kept beside the flags so that any number of rowless joints fits.
        dir[n][3] = r == 0 ? float(rowless) : 0.0f;
        if (bConstraintBodyMoves(j->bodyA))
          getJointWorldSpaceOffset(armA[n], j, int(rows[r]), 0);
        else
          setZero(armA[n]);
        if (bConstraintBodyMoves(j->bodyB))
          getJointWorldSpaceOffset(armB[n], j, int(rows[r]), 1);
        else
          setZero(armB[n]);
      }
      rowless = count ? 0 : rowless + 1;
      j = j->groupLink;
    } while (j && j != startJoint);
  }
  // An incremental solve adds to the totals on each pass over the group, so they have to start
  // from zero here and not between passes.
  std::memset(bConstraintVector(s, BCV_TOTALS), 0, sizeof(float) * size_t(n));
  // fillMatrix writes just the coupled entries, so the others have to be zero already. The stride
  // is n, not the row limit, which packs the matrix into the first n * n floats.
  std::memset(s->workspace.matrices[BCM_MATRIX], 0, sizeof(float) * size_t(n) * size_t(n));
  // commonSolve recognises a factored matrix by its address, and the workspace reuses that address
  // for each group. Without this reset, the old group's factor would be applied to the new matrix.
  bcFactoredMatrix = nullptr;
  // Zero is BROWMARK_ELIGIBLE, so no row inherits a degenerate or skipped mark from the previous
  // group.
  std::memset(bConstraintRowInts(s, BCV_ROWMARKS), 0, sizeof(int32_t) * size_t(n));
  fillMatrix(s, n);
  return n;
}
