/*
 * Moves float properties towards targets over time. An alteration takes a task from the global
 * pool and writes the two ends, the duration and the curve into it; feUpdateProperties then
 * advances the task, blends the value and gives the task back when a single run ends. A property
 * holds only an index into the pool, so feFreeProperties must be called before a moving property
 * is discarded, or its task stays taken. Without a free task, alterations still work but take
 * effect at once.
 */
#include "framework/CFProperty.h"

#include <cmath>

#include "kernel/debug.h"
#include "kernel/heap.h"

_TFPropertyTask* propertyTaskPool = nullptr;
int fNoofTasks = 0;
int fLastTask = 0;

namespace {

// Curve codes outside 0 to 3 weigh 1; they are stored as this so that the task never reads as free.
constexpr int8_t kJumpCurve = 5;

_TFPropertyTask* fTaskOf(const _TFProperty* property) {
  // An index beyond the current pool counts as no task, which covers properties that outlive the
  // pool they were started with.
  if (property->task == FPROPERTY_NOTASK || property->task >= fNoofTasks || !propertyTaskPool) return nullptr;
  return &propertyTaskPool[property->task];
}

void fFreeTask(_TFProperty* property) {
  if (_TFPropertyTask* task = fTaskOf(property)) task->curve = FPROPERTYCURVE_FREE;
  property->task = FPROPERTY_NOTASK;
}

// Relative changes build on where a running move will end, not on where it is now: a property at 4
// on its way to 10, altered by 5, heads for 15.
float fBase(const _TFProperty* property) {
  const _TFPropertyTask* task = fTaskOf(property);
  return task ? task->to : property->value;
}

// The property's own task, or the first free one after the last taken; null when the pool is full.
_TFPropertyTask* fTakeTask(_TFProperty* property) {
  // A property that is already moving reuses its task, so a new change replaces the old one.
  if (_TFPropertyTask* task = fTaskOf(property)) return task;
  property->task = FPROPERTY_NOTASK;
  for (int n = 1; n <= fNoofTasks; ++n) {
    // The last task taken is looked at last, so that a pool with one free task still gives it.
    int index = (fLastTask + n) % fNoofTasks;
    // The search goes round from the last task taken: with a pool of 4 and the last at 2, it looks
    // at 3, 0, 1, 2. The task still reads as free until the caller writes its curve.
    if (propertyTaskPool[index].curve == FPROPERTYCURVE_FREE) {
      fLastTask = index;
      property->task = static_cast<uint16_t>(index);
      return &propertyTaskPool[index];
    }
  }
  bkPrintf("feProperty: ERROR - no free property task (pool of %d)\n", fNoofTasks);
  return nullptr;
}

int8_t fCurve(char curve) {
  return (curve >= FPROPERTYCURVE_LINEAR && curve <= FPROPERTYCURVE_EASEINOUT) ? static_cast<int8_t>(curve) : kJumpCurve;
}

float fWeight(const _TFPropertyTask& task) {
  // A change of no duration is at its end.
  if (!(task.duration > 0.0f)) return 1.0f;
  const float progress = task.time / task.duration;
  constexpr float kPi = 3.14159265358979f;
  // Halfway through, the weights are 0.5 for linear, about 0.29 for ease-in, about 0.71 for
  // ease-out and 0.5 for ease-in-out. Any other curve is at its target from the first update.
  switch (task.curve) {
    case FPROPERTYCURVE_LINEAR:
      return progress;
    case FPROPERTYCURVE_EASEIN:
      return 1.0f - std::cos(progress * kPi * 0.5f);
    case FPROPERTYCURVE_EASEOUT:
      return std::sin(progress * kPi * 0.5f);
    case FPROPERTYCURVE_EASEINOUT:
      return (1.0f - std::cos(progress * kPi)) * 0.5f;
    default:
      return 1.0f;
  }
}

}  // namespace

void feInitPropertyHandler(int n) {
  // Frees an earlier pool, so that calling this twice does not leak it.
  feShutdownPropertyHandler();
  // Task indices are 16-bit, with 0xFFFF meaning none.
  if (n < 0 || n > 0xFFFF) {
    bkPrintf("feInitPropertyHandler: WARNING - %d tasks out of range\n", n);
    // With 0xFFFF tasks the highest index is 0xFFFE, so no real index equals FPROPERTY_NOTASK.
    n = n < 0 ? 0 : 0xFFFF;
  }
  fLastTask = 0;
  if (n == 0) return;
  propertyTaskPool = static_cast<_TFPropertyTask*>(bkMalloc(sizeof(_TFPropertyTask) * n, BHEAPTAG_MALLOC_FECORE));
  if (!propertyTaskPool) {
    bkPrintf("feInitPropertyHandler: ERROR - could not allocate %d tasks\n", n);
    return;
  }
  // Set only once the pool exists; until then the count is 0 and every lookup finds no task.
  fNoofTasks = n;
  for (int i = 0; i < n; ++i) propertyTaskPool[i] = _TFPropertyTask{0, 0, 0, 0, FPROPERTYCURVE_FREE, 0, {0, 0}};
}

void feShutdownPropertyHandler() {
  bkHeapFree(propertyTaskPool);
  propertyTaskPool = nullptr;
  fNoofTasks = 0;
  fLastTask = 0;
}

// Expects a property without a task: one it still held would be forgotten here, not given back.
void fePropertyInit(_TFProperty* property, float value, char compositionFlags) {
  property->value = value;
  property->compositionFlags = static_cast<uint8_t>(compositionFlags);
  property->task = FPROPERTY_NOTASK;
  property->changed = 1;
}

void feInitProperties(_TFProperty* properties, int n) {
  for (int i = 0; i < n; ++i) fePropertyInit(&properties[i], 1.0f, 0);
}

void feFreeProperties(_TFProperty* properties, int n) {
  for (int i = 0; i < n; ++i) fFreeTask(&properties[i]);
}

uint32_t feUpdateProperties(_TFProperty* properties, int n, float dt) {
  uint32_t changed = 0;
  for (int i = 0; i < n; ++i) {
    _TFProperty& property = properties[i];
    // Properties from the 33rd on are still advanced; they just have no bit to report with.
    const uint32_t bit = i < 32 ? 1u << i : 0u;
    // Reports a value that was set at once, which has no task to show that it changed.
    if (property.changed) {
      changed |= bit;
      property.changed = 0;
    }
    _TFPropertyTask* task = fTaskOf(&property);
    if (!task) {
      property.task = FPROPERTY_NOTASK;
      continue;
    }
    changed |= bit;
    task->time += dt;
    // At exactly the duration the value is already at its target, and the task ends on the next
    // update that moves time on.
    if (task->time > task->duration) {
      switch (task->loop) {
        case FPROPERTYLOOP_ONCE:
          property.value = task->to;
          fFreeTask(&property);
          continue;
        case FPROPERTYLOOP_REPEAT:
          // The overshoot is kept so that the rhythm does not drift: at 1.1 of a duration of 1.0
          // the next round starts at 0.1.
          task->time -= task->duration;
          break;
        case FPROPERTYLOOP_BOUNCE: {
          task->time -= task->duration;
          const float from = task->from;
          // Swapping the ends makes the next leg run back the way it came.
          task->from = task->to;
          task->to = from;
          break;
        }
        default:
          break;
      }
    }
    const float w = fWeight(*task);
    property.value = (1.0f - w) * task->from + w * task->to;
  }
  return changed;
}

float fePropertyCompose(_TFProperty* property, _TFProperty* parent) {
  // The parent is read only past this point, so a property that does not compose needs none. It is
  // the parent's own value that is used, not one composed with its parent in turn.
  if (!(property->compositionFlags & FPROPERTY_COMPOSE)) return property->value;
  if (property->compositionFlags & FPROPERTY_COMPOSEADD) return parent->value + property->value;
  return parent->value * property->value;
}

void fePropertyAlterTo(_TFProperty* property, float to, float duration, char curve, int relative) {
  // Must come before the task is freed or rewritten, since the base is read from it.
  if (relative) to += fBase(property);
  property->changed = 1;
  if (duration <= 0.0f) {
    // A task left running would overwrite the new value on the next update.
    fFreeTask(property);
    property->value = to;
    return;
  }
  _TFPropertyTask* task = fTakeTask(property);
  if (!task) {
    // No task to move with: arrive at once.
    property->value = to;
    return;
  }
  *task = _TFPropertyTask{property->value, to, 0.0f, duration, fCurve(curve), FPROPERTYLOOP_ONCE, {0, 0}};
}

void fePropertyAlterFrom(_TFProperty* property, float from, float duration, char curve, int relative) {
  if (relative) from += fBase(property);
  property->changed = 1;
  _TFPropertyTask* task = fTakeTask(property);
  // Without a task the property stays where the change would end.
  if (!task) return;
  *task = _TFPropertyTask{from, property->value, 0.0f, duration, fCurve(curve), FPROPERTYLOOP_ONCE, {0, 0}};
  // Written last, because the task has just taken the old value as its target. Setting it now
  // shows the jump before the next update.
  property->value = from;
}

void fePropertyAlterLooping(_TFProperty* property, float from, float to, float duration, float startTime, char curve,
                            char loop, int relative) {
  if (relative) {
    const float base = fBase(property);
    from += base;
    to += base;
  }
  property->changed = 1;
  property->value = from;
  _TFPropertyTask* task = fTakeTask(property);
  if (!task) return;
  // A bounce of duration 2 runs 1 out and 1 back, so a full cycle takes the time asked for. The
  // value stays at its start until the next update, which counts on from startTime.
  const int8_t mode = curve == FPROPERTYCURVE_FREE ? static_cast<int8_t>(FPROPERTYLOOP_ONCE) : static_cast<int8_t>(loop);
  *task = _TFPropertyTask{from, to, startTime, mode == FPROPERTYLOOP_BOUNCE ? duration * 0.5f : duration, fCurve(curve),
                          mode, {0, 0}};
}
