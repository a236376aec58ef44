// Function verbs whose whole work is one read and one compare, described as
// data in their row: a 32-bit field of the object a global slot points at
// (or one entry of a table there, picked by a range-checked parameter),
// compared with a parameter or a constant. The condition evaluator answers
// such a verb from the description, bound to the operand's parameters once,
// without calling it; the verb's function stays in the row for every other
// caller and answers the same.
#pragma once
#include <cstdint>
#include <cstring>

/// The outcomes of a compare, one bit each.
enum : uint8_t { FFIELDTEST_LESS = 1, FFIELDTEST_EQUAL = 2, FFIELDTEST_GREATER = 4, FFIELDTEST_UNORDERED = 8 };

/// The outcomes a script comparison code accepts (fCompareByCode: 0 <=, 1 <, 2 >=, 3 >, 4 ==, 5 !=).
constexpr uint8_t fFieldTestOutcomes(int32_t comparison) {
  switch (comparison) {
    case 0: return FFIELDTEST_LESS | FFIELDTEST_EQUAL;
    case 1: return FFIELDTEST_LESS;
    case 2: return FFIELDTEST_GREATER | FFIELDTEST_EQUAL;
    case 3: return FFIELDTEST_GREATER;
    case 4: return FFIELDTEST_EQUAL;
    case 5: return FFIELDTEST_LESS | FFIELDTEST_GREATER | FFIELDTEST_UNORDERED;
    default: return 0;
  }
}

/// What is read and what it is compared with.
enum EFFieldTestKind : uint8_t {
  // Entry `index` of an int32_t table of `count` at `field`, the index the int32_t parameter at `choice` (one
  // outside the table answers 0), against the int32_t parameter at `reference`, by outcomes[0].
  FFIELDTEST_INTTABLE,
  // The float at `field` against constant[flag], by outcomes[flag]: flag is 1 while the byte parameter at
  // `choice` is not 0.
  FFIELDTEST_FLOATBYFLAG,
};

struct TFVerbFieldTest {
  const void* slot;       // a global pointer to the object read
  bool answerWithout;     // the answer while that pointer is null
  EFFieldTestKind kind;
  uint32_t field;      // offset in the object
  uint16_t choice;     // offsets in the parameters
  uint16_t reference;
  uint32_t count;
  uint8_t outcomes[2];  // fFieldTestOutcomes of the comparisons
  float constant[2];
};

/// The verb's answer, 0 or 1, for its parameter record. Masks rather than branches where the answer turns on
/// a value: values follow no pattern a predictor could learn.
inline int fEvaluateFieldTest(const TFVerbFieldTest& test, const uint8_t* parameters) {
  const uint8_t* object;
  std::memcpy(&object, test.slot, sizeof object);
  if (!object) return test.answerWithout;
  if (test.kind == FFIELDTEST_INTTABLE) {
    uint32_t index;  // a negative index is a large unsigned one
    int32_t value, reference;
    std::memcpy(&index, parameters + test.choice, sizeof index);
    std::memcpy(&reference, parameters + test.reference, sizeof reference);
    const uint32_t inTable = index < test.count;
    std::memcpy(&value, object + test.field + (index & (0u - inTable)) * 4, sizeof value);
    const uint32_t shift = uint32_t(value == reference) + 2 * uint32_t(value > reference);
    return int((test.outcomes[0] >> shift) & inTable);
  }
  const uint32_t flag = parameters[test.choice] != 0;
  float value;
  std::memcpy(&value, object + test.field, sizeof value);
  const float reference = test.constant[flag];
  // 1 less, 2 equal, 4 greater, 8 unordered (where neither compare holds).
  const uint32_t below = value < reference, above = value > reference;
  const uint32_t outcome = 2 - below + 2 * above + 6 * uint32_t(__builtin_isunordered(value, reference));
  return (test.outcomes[flag] & outcome) != 0;
}

/// A field test with its parameters read: what is left to do is the read of the object's field and the compare.
/// Made when an operand is given its verb (the parameters do not change after they are read from the script).
struct TFBoundFieldTest {
  const void* slot;    // the global pointer to the object read (a node parameter for FBOUNDTEST_NODEACTOR); null:
                       // there is no test, the function is called
  uint32_t reference;  // the bits of the int32_t or float compared with
  uint16_t field;      // offset of the value in the object, a table's entry picked already
  uint8_t kind;        // EFFieldTestKind, or FBOUNDTEST_NODEACTOR
  uint8_t outcomes;    // bits 0-3 the outcomes that answer 1 (none for an index outside the table); bit 7 the
                       // answer while the object's pointer is null
};

/// A bound test's kind that is no field test: slot points at a node parameter, read at each evaluation; the
/// evaluator answers 0 while it is null or keeps the engine's attachment actor (none), and calls the verb else.
constexpr uint8_t FBOUNDTEST_NODEACTOR = 0x80;

/// The test bound to its parameter record; no test (the function is called) for a field beyond 16 bits of offset.
inline TFBoundFieldTest fBindFieldTest(const TFVerbFieldTest& test, const uint8_t* parameters) {
  uint32_t field = test.field, outcomes = 0, reference;
  if (test.kind == FFIELDTEST_INTTABLE) {
    uint32_t index;
    std::memcpy(&index, parameters + test.choice, sizeof index);
    std::memcpy(&reference, parameters + test.reference, sizeof reference);
    // Outside the table entry 0 is read, and no outcome answers.
    if (index < test.count) {
      field += index * 4;
      outcomes = test.outcomes[0];
    }
  } else {
    const uint32_t flag = parameters[test.choice] != 0;
    std::memcpy(&reference, &test.constant[flag], sizeof reference);
    outcomes = test.outcomes[flag];
  }
  if (field > 0xFFFFu) return {};
  return {test.slot, reference, uint16_t(field), uint8_t(test.kind),
          uint8_t((outcomes & 15u) | uint32_t(test.answerWithout) << 7)};
}

/// What fEvaluateFieldTest answers for the test and the parameters it was bound to.
inline int fEvaluateBoundFieldTest(const TFBoundFieldTest& test) {
  const uint8_t* object;
  std::memcpy(&object, test.slot, sizeof object);
  if (!object) return test.outcomes >> 7;
  // 1 less, 2 equal, 4 greater, 8 unordered (where neither compare holds); shifts rather than branches.
  uint32_t outcome;
  if (test.kind == FFIELDTEST_INTTABLE) {
    int32_t value, reference;
    std::memcpy(&value, object + test.field, sizeof value);
    std::memcpy(&reference, &test.reference, sizeof reference);
    outcome = 1u << (uint32_t(value >= reference) + uint32_t(value > reference));
  } else {
    float value, reference;
    std::memcpy(&value, object + test.field, sizeof value);
    std::memcpy(&reference, &test.reference, sizeof reference);
    outcome = 1u << (uint32_t(value >= reference) + uint32_t(value > reference) +
                     3 * uint32_t(__builtin_isunordered(value, reference)));
  }
  return (test.outcomes & outcome) != 0;
}
