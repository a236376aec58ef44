// Four floats at a time for the solver's row loops: each lane's product and
// sum is its own, as one entry at a time would give.
#pragma once

typedef float BConstraintLanes __attribute__((vector_size(16)));

inline BConstraintLanes bConstraintLoad(const float* p) {
  BConstraintLanes v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

/// The first j in [from, to) with row[j] != 0, else to; four entries to a step.
inline int bConstraintFirstNonZero(const float* row, int from, int to) {
  int j = from;
  for (; j + 4 <= to; j += 4) {
    const auto nonzero = bConstraintLoad(row + j) != 0.0f;
    if (nonzero[0] | nonzero[1] | nonzero[2] | nonzero[3]) break;
  }
  while (j < to && row[j] == 0.0f) ++j;
  return j;
}
