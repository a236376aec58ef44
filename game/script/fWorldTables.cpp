#include "game/script/fWorldTables.h"

#include "demo/DemoWorldClasses.h"
#include "game/script/fReservedVerbs.h"
#include "kernel/debug.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/fStandardNodeVerbs.h"
#include "simulation/nodes/CECPlayerClasses.h"
#include "simulation/nodes/CECSimBody.h"
#include "simulation/nodes/CECSimSystem.h"
#include "simulation/nodes/fSimulationVerbs.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/fEngineVerbs.h"

namespace {
// Ids are places in the table: the ids of classes not built yet hold reserved classes without values.
constexpr TFEntityClassDescriptor reserved(const char* name, EFEntityClassId id) {
  return fDescribeEntityClass(name, id, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
}
#define RESERVED(n) constexpr TFEntityClassDescriptor kReserved##n = reserved("Reserved class " #n, n);
RESERVED(3) RESERVED(7) RESERVED(8) RESERVED(10) RESERVED(13) RESERVED(20) RESERVED(21) RESERVED(23)
RESERVED(27) RESERVED(31) RESERVED(34) RESERVED(35) RESERVED(36) RESERVED(37) RESERVED(38)
RESERVED(41) RESERVED(42) RESERVED(43) RESERVED(44) RESERVED(45) RESERVED(46) RESERVED(47) RESERVED(48) RESERVED(50)
#undef RESERVED

constexpr const TFEntityClassDescriptor* kClasses[] = {
    &fEntityClassNULLDescriptor, &fDemoBeaconDescriptor, &fDemoSettingsDescriptor, &kReserved3,
    &fSimBodyBoxDescriptor, &fSimBodyDescriptor, &fSimItemDescriptor, &kReserved7,
    &kReserved8, &fDefaultParticleSystemDescriptor, &kReserved10, &fSimSystemBuoyancyBoxDescriptor,
    &fSimSystemRagDollDescriptor, &kReserved13, &fSimSystemBuoyancyConeDescriptor, &fSimSystemBuoyancyMeshDescriptor,
    &fSimSystemDescriptor, &fSimSystemBuoyancyCylinderDescriptor, &fSimSystemBuoyancySphereDescriptor,
    &fSimSystemBuoyancyDescriptor, &kReserved20, &kReserved21, &fSimSystemBuoyancyCapsuleDescriptor, &kReserved23,
    &fDefaultOrlixPlayer3rdPersonDescriptor, &fSimBodyCylinderDescriptor, &fSimBodyPlaneDescriptor, &kReserved27,
    &fSimBodyConeDescriptor, &fSimBodyAnimMeshDescriptor, &fSimBodyMeshDescriptor, &kReserved31,
    &fSimBodySphereDescriptor, &fSimSystemBuoyancyPlaneDescriptor, &kReserved34, &kReserved35, &kReserved36,
    &kReserved37, &kReserved38, &fVuzuRollerBallDescriptor, &fSimBodyCapsuleDescriptor, &kReserved41, &kReserved42,
    &kReserved43, &kReserved44, &kReserved45, &kReserved46, &kReserved47, &kReserved48, &fDefaultOrlixPlayer1stPersonDescriptor,
    // 50 classes would put the null class's home slot past the name hash.
    &kReserved50,
};
constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];
constinit const TFEntityClassTableData<kClassCount> kClassData = fBuildEntityClassTable(kClasses);
constexpr TFEntityClassTable kClassTable{kClassCount, kClassData.factories, kClassData.crcs,
                                         fInitGlobalEntityClassTable};

constexpr TFSimpleVerbTable kFunctions = fBuildVerbTable(fEngineFunctionRows, fStandardNodeFunctionRows,
                                                         fSimulationFunctionRows, fReservedFunctionRows.rows);
constexpr TFSimpleVerbTable kActions = fBuildVerbTable(fEngineActionRows, fStandardNodeActionRows,
                                                       fSimulationActionRows, fReservedActionRows.rows);
static_assert(kFunctions.count == 74 && kActions.count == 283, "the game's vocabulary is 73 conditions, 282 actions");
// The demo's own two verbs beside the game's.
constexpr TFSimpleVerbTable kDemoFunctions =
    fBuildVerbTable(fEngineFunctionRows, fStandardNodeFunctionRows, fSimulationFunctionRows,
                    fReservedFunctionRows.rows, fDemoFunctionRows);
constexpr TFSimpleVerbTable kDemoActions =
    fBuildVerbTable(fEngineActionRows, fStandardNodeActionRows, fSimulationActionRows, fReservedActionRows.rows,
                    fDemoActionRows);
}  // namespace

const TFSimpleVerbTable& fGameFunctionTable() { return kFunctions; }
const TFSimpleVerbTable& fGameActionTable() { return kActions; }

void fInitGlobalEntityClassTable() {
  for (int id = 0; id <= kClassCount && id < FMAX_ENTITY_CLASSES; ++id) fGlobalEntityClasses[id] = nullptr;
}

void fInitGameWorldRuntime(bool demoVerbs) {
  const TFSimpleVerbTable* functions = demoVerbs ? &kDemoFunctions : &kFunctions;
  const TFSimpleVerbTable* actions = demoVerbs ? &kDemoActions : &kActions;
  frSetVerbRegistries(functions, actions);
  constexpr size_t kReserved = sizeof fReservedFunctionNames / sizeof fReservedFunctionNames[0] +
                               sizeof fReservedActionNames / sizeof fReservedActionNames[0];
  bkPrintf("fInitGameWorldRuntime: %u conditions, %u actions, %d of them reserved\n", functions->count - 1,
           actions->count - 1, int(kReserved));
  frSetEntityClassTable(&kClassTable);
  frInitRuntimeEx(kClassCount);
}
