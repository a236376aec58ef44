/*
 * Gathers the entity classes and the script verbs, the engine's rows joined with the demo's, into
 * constant tables and gives them to the world runtime. The tables are registered before the
 * runtime is initialised with the class count.
 */
#include "game/core/fWorldTables.h"

#include "demo/DemoWorldClasses.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/fEngineVerbs.h"

namespace {
constexpr const TFEntityClassDescriptor* kClasses[] = {
    &fEntityClassNULLDescriptor,
    &fDemoBeaconDescriptor,
    &fDemoSettingsDescriptor,
};
constexpr int kClassCount = sizeof kClasses / sizeof kClasses[0];
// Built at compile time, so the table is ready before any start-up code runs.
constinit const TFEntityClassTableData<kClassCount> kClassData = fBuildEntityClassTable(kClasses);
constexpr TFEntityClassTable kClassTable{kClassCount, kClassData.factories, kClassData.crcs,
                                         fInitGlobalEntityClassTable};

constinit const TFSimpleVerbTable kFunctions = fBuildVerbTable(fEngineFunctionRows, fDemoFunctionRows);
constinit const TFSimpleVerbTable kActions = fBuildVerbTable(fEngineActionRows, fDemoActionRows);
}  // namespace

void fInitGlobalEntityClassTable() {
  // The bound is inclusive: three classes clear slots 0 to 3, as far as the array reaches.
  for (int id = 0; id <= kClassCount && id < FMAX_ENTITY_CLASSES; ++id) fGlobalEntityClasses[id] = nullptr;
}

void fInitGameWorldRuntime() {
  frSetVerbRegistries(&kFunctions, &kActions);
  frSetEntityClassTable(&kClassTable);
  frInitRuntimeEx(kClassCount);
}
