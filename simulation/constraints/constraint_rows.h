// Walking a group's rows in order together with the contact or joint each
// row belongs to. Contact rows come first; after a row flagged as its
// item's last, the next contact follows the group link, and the next joint
// follows it once more for every rowless joint counted in front of it (kept
// in the w component of the joint's first row direction, apart from the
// flags).
#pragma once
#include "simulation/constraints/constraint_setup.h"
#include "simulation/constraints/joint.h"
#include "simulation/simulation_contact.h"

struct BConstraintRowWalk {
  _TBSimulation* s;
  int n;
  int row = 0;
  _TBSimulationContact* contact = nullptr;
  _TBJoint* joint = nullptr;

  BConstraintRowWalk(_TBSimulation* simulation, int rows) : s(simulation), n(rows), contact(startContact) {
    settleJoint();
  }
  uint32_t flags() const { return bConstraintRowFlags(s)[row]; }
  bool isJoint() const { return (flags() & BROW_JOINT) != 0; }
  float* direction() const { return s->workspace.rows[BCR_DIRECTION][row]; }
  float* armA() const { return s->workspace.rows[BCR_ARMA][row]; }
  float* armB() const { return s->workspace.rows[BCR_ARMB][row]; }
  bool done() const { return row >= n; }
  /// The row begins its contact or joint.
  bool first() const {
    if (row == 0) return true;
    const uint32_t before = bConstraintRowFlags(s)[row - 1];
    return (before & BROW_LAST) || ((before & BROW_JOINT) != (flags() & BROW_JOINT));
  }
  void next() {
    const uint32_t f = flags();
    ++row;
    if (f & BROW_LAST) {
      if (f & BROW_JOINT) {
        if (!done()) joint = skip(joint, 1 + rowlessBefore());
      } else {
        contact = contact->groupLink;
      }
    }
    settleJoint();
  }
  /// On to the first row of the next contact or joint.
  void nextItem() {
    while (!(flags() & BROW_LAST) && row + 1 < n) ++row;
    next();
  }

 private:
  int rowlessBefore() const { return int(direction()[3]); }
  static _TBJoint* skip(_TBJoint* j, int times) {
    for (int i = 0; i < times; ++i) j = j->groupLink;
    return j;
  }
  void settleJoint() {
    if (!joint && !done() && isJoint()) joint = skip(startJoint, rowlessBefore());
  }
};
