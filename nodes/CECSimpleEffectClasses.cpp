/*
 * Repairs the records of three effect classes once their values are in the parameter block, and
 * hands those blocks to the effect nodes. Each parse hook mends non-finite floats first and then
 * applies the limits of its own class, so the limits compare real numbers. Bad values are logged
 * and replaced, and the hooks return 0 on every path. The accessors share one template, which
 * picks either the class's own block or a static set of defaults built from the same value rows.
 */
#include "nodes/CECSimpleEffectClasses.h"

#include <cmath>
#include <cstring>

#include "kernel/debug.h"

namespace {

/// A non-finite float takes its row's default; position counts the record's values from 1.
void mendFloats(const char* who, uint8_t* block, const TFValueLayout& layout) {
  int position = 1;
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    // Kinds other than these two give 0, so their bytes are never taken for floats. A vector's
    // components are checked one by one: if it starts at position 14 and its second is bad, value
    // 15 is reported and the other two stay.
    const int floats = v.kind == FVALUE_FLOAT ? 1 : v.kind == FVALUE_VECTOR3 ? 3 : 0;
    for (int k = 0; k < floats; ++k) {
      float f;
      std::memcpy(&f, block + v.offset + 4 * k, 4);
      if (std::isfinite(f)) continue;
      bkPrintf("%s::Parse: WARNING - value %d is not a finite number, its default %g used\n", who, position + k,
               double(v.defaultFloat));
      std::memcpy(block + v.offset + 4 * k, &v.defaultFloat, 4);
    }
    // Counts file values, not rows, since a row may take more than one; bytes and integers must be
    // counted too or later warnings would name the wrong value.
    position += fValueTokenCount(v);
  }
}

void floorInterval(const char* who, const char* name, float* interval) {
  if (*interval > 0.0f) return;
  bkPrintf("%s::Parse: WARNING - %s %g is not above 0, %g used\n", who, name, double(*interval),
           double(FEFFECT_MININTERVAL));
  *interval = FEFFECT_MININTERVAL;
}

int parseTrail(CFEntityClass*, uint8_t* block, CFWorldFileParser*) {
  static const char* const kWho = "CECDefaultSingleTrailEffect";
  // Must come before the interval check: a NaN pointInterval becomes its row default 0.1 here,
  // whereas floorInterval would turn it into 0.001.
  mendFloats(kWho, block, fDefaultSingleTrailEffectDescriptor.values);
  auto* p = reinterpret_cast<TECDefaultSingleTrailEffectParameters*>(block);
  floorInterval(kWho, "pointInterval", &p->pointInterval);
  return 0;
}

int parseElectricity(CFEntityClass*, uint8_t* block, CFWorldFileParser*) {
  static const char* const kWho = "CECDefaultSingleElectricityEffect";
  mendFloats(kWho, block, fDefaultSingleElectricityEffectDescriptor.values);
  auto* p = reinterpret_cast<TECDefaultSingleElectricityEffectParameters*>(block);
  if (p->pointCount < 2) {
    bkPrintf("%s::Parse: WARNING - pointCount %d is below 2, 2 used\n", kWho, p->pointCount);
    p->pointCount = 2;
  }
  return 0;
}

int parseSpark(CFEntityClass*, uint8_t* block, CFWorldFileParser*) {
  static const char* const kWho = "CECDefaultSparkEffect";
  mendFloats(kWho, block, fDefaultSparkEffectDescriptor.values);
  auto* p = reinterpret_cast<TECDefaultSparkEffectParameters*>(block);
  // The value rows fill only the first three components, so the fourth is set here whatever the
  // record held.
  p->gravity[3] = 1.0f;
  if (p->maxSparks < 0) {
    bkPrintf("%s::Parse: WARNING - maxSparks %d is below 0, 0 used\n", kWho, p->maxSparks);
    p->maxSparks = 0;
  }
  // Both ends are allowed: 3 and 127 stay, 2 becomes 3 and 200 becomes 127.
  if (p->pointsPerSpark < FSPARK_MINHISTORY || p->pointsPerSpark > FSPARK_MAXHISTORY) {
    const int kept = p->pointsPerSpark < FSPARK_MINHISTORY ? FSPARK_MINHISTORY : FSPARK_MAXHISTORY;
    bkPrintf("%s::Parse: WARNING - pointsPerSpark %d is outside %d-%d, %d used\n", kWho, p->pointsPerSpark,
             FSPARK_MINHISTORY, FSPARK_MAXHISTORY, kept);
    p->pointsPerSpark = kept;
  }
  floorInterval(kWho, "emitInterval", &p->emitInterval);
  return 0;
}

/// The class's block when it is of that id or derives from it, else the defaults (filled at first use).
template <class T>
const T& valuesOf(CFEntityClass* c, const TFEntityClassDescriptor& d) {
  // Built once per T, on the first call, so each T must be paired with a single descriptor, as the
  // accessors below do. The parse hooks do not run on this copy.
  static T defaults = [&] {
    T t{};
    fInitValues(reinterpret_cast<uint8_t*>(&t), d.values);
    return t;
  }();
  // The id test must precede the cast, which is valid only for these classes. A derived class
  // passes too, so its block has to begin with the parent's struct. The result refers into the
  // class's block and is not a copy.
  if (c && (c->classId == d.id || c->HasParentClass(d.id)))
    return *reinterpret_cast<const T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}

}  // namespace

const TFEntityClassHooks fSingleTrailEffectHooks = {parseTrail, nullptr, nullptr, nullptr};
const TFEntityClassHooks fSingleElectricityEffectHooks = {parseElectricity, nullptr, nullptr, nullptr};
const TFEntityClassHooks fSparkEffectHooks = {parseSpark, nullptr, nullptr, nullptr};

const TECDefaultSingleTrailEffectParameters& fSingleTrailEffectParameters(CFEntityClass* c) {
  return valuesOf<TECDefaultSingleTrailEffectParameters>(c, fDefaultSingleTrailEffectDescriptor);
}
const TECDefaultSingleElectricityEffectParameters& fSingleElectricityEffectParameters(CFEntityClass* c) {
  return valuesOf<TECDefaultSingleElectricityEffectParameters>(c, fDefaultSingleElectricityEffectDescriptor);
}
const TECDefaultSparkEffectParameters& fSparkEffectParameters(CFEntityClass* c) {
  return valuesOf<TECDefaultSparkEffectParameters>(c, fDefaultSparkEffectDescriptor);
}
