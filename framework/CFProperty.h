// Property tweening: float values of overlays that move towards a target over a
// time with an easing curve, once, repeating or back and forth. The moving
// state lives in a task taken from one global pool.
#pragma once
#include <cstdint>

/// No task: the property is still.
constexpr uint16_t FPROPERTY_NOTASK = 0xFFFF;

enum : uint8_t {
  FPROPERTY_COMPOSE = 0x2,      // compose with the parent's value
  FPROPERTY_COMPOSEADD = 0x4,   // with FPROPERTY_COMPOSE: add instead of multiply
};

/// Easing curves of a change; FPROPERTYCURVE_FREE marks a free task.
enum : int8_t {
  FPROPERTYCURVE_LINEAR = 0,
  FPROPERTYCURVE_EASEIN = 1,
  FPROPERTYCURVE_EASEOUT = 2,
  FPROPERTYCURVE_EASEINOUT = 3,
  FPROPERTYCURVE_FREE = 4,
};

/// Loop modes of a change.
enum : int8_t {
  FPROPERTYLOOP_ONCE = 0,
  FPROPERTYLOOP_REPEAT = 1,
  FPROPERTYLOOP_BOUNCE = 2,  // back and forth; each way takes half the given duration
};

struct _TFProperty {
  float value;
  uint16_t task;             // index into the task pool, FPROPERTY_NOTASK for none
  uint8_t compositionFlags;  // FPROPERTY_COMPOSE…
  uint8_t changed;           // set by every alteration, cleared by the next update
};

struct _TFPropertyTask {
  float from;
  float to;
  float time;      // elapsed
  float duration;
  int8_t curve;    // FPROPERTYCURVE_…
  int8_t loop;     // FPROPERTYLOOP_…
  uint8_t spare[2];
};

extern _TFPropertyTask* propertyTaskPool;
extern int fNoofTasks;
extern int fLastTask;

/// Allocates the pool of `n` tasks ("propertytasks", usually 256; at most 65535), all free.
void feInitPropertyHandler(int n);
/// Frees the pool.
void feShutdownPropertyHandler();
/// Value and composition flags, no task, changed.
void fePropertyInit(_TFProperty* property, float value, char compositionFlags);
/// Each of `n` properties: value 1.0, no composition, no task, changed.
void feInitProperties(_TFProperty* properties, int n);
/// Each of `n` properties gives its task back.
void feFreeProperties(_TFProperty* properties, int n);
/// Advances `n` properties by `dt`; bit i of the result is set when property i (below 32) changed.
uint32_t feUpdateProperties(_TFProperty* properties, int n, float dt);
/// The value, composed with the parent's when the property asks for it.
float fePropertyCompose(_TFProperty* property, _TFProperty* parent);
/// Moves from the current value to `to` over `duration`; 0 or less sets it at once.
void fePropertyAlterTo(_TFProperty* property, float to, float duration, char curve, int relative);
/// Jumps to `from` and moves back to the current value over `duration`.
void fePropertyAlterFrom(_TFProperty* property, float from, float duration, char curve, int relative);
/// Moves between `from` and `to` in the loop mode, starting `startTime` into the change.
void fePropertyAlterLooping(_TFProperty* property, float from, float to, float duration, float startTime, char curve,
                            char loop, int relative);
