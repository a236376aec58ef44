// The actions the giant form's animations run from their events: the punch
// switch (which does nothing), the combo's window, damage and early out, and
// the stomp's shockwave. Each acts on the node whose animation runs the list
// when that is a main character in its giant form.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

struct TFVerbEnablePunch {
  int8_t punchValue1;
  int8_t punchValue2;
};
inline constexpr TFValueDescriptor fVerbEnablePunchValues[] = {
    fValueInt(offsetof(TFVerbEnablePunch, punchValue1), 1, 0),
    fValueInt(offsetof(TFVerbEnablePunch, punchValue2), 1, 0)};
inline constexpr TFValueLayout VerbEnablePunchLayout =
    fCompiledValueLayout<fVerbEnablePunchValues, TFVerbEnablePunch>();

/// Two bytes, read and left alone.
FENGINE_ACTION(EnablePunch, "EnablePunch", VerbEnablePunch, 0x0B59914Du)
FENGINE_ACTION(EnableShockwave, "EnableShockwave", VerbNone, 0u)
/// 1 opens the window for the next swing, 0 closes it.
FENGINE_ACTION(HitComboCheck, "HitComboCheck", VerbByte, 0xBC1A28D9u)
FENGINE_ACTION(EnableHitComboDamage, "EnableHitComboDamage", VerbByte, 0xBC1A28D9u)
FENGINE_ACTION(CanEarlyOutCombo, "CanEarlyOutCombo", VerbNone, 0u)

inline constexpr TFSimpleVerbRow fGiantFormActionRows[] = {
    fVerbRow("EnablePunch", EnablePunch, PbfEnablePunch),
    fVerbRow("EnableShockwave", EnableShockwave, PbfEnableShockwave),
    fVerbRow("HitComboCheck", HitComboCheck, PbfHitComboCheck),
    fVerbRow("EnableHitComboDamage", EnableHitComboDamage, PbfEnableHitComboDamage),
    fVerbRow("CanEarlyOutCombo", CanEarlyOutCombo, PbfCanEarlyOutCombo),
};
