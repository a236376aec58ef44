// Camera instances and extra systems: two small registries of the actor
// module. A camera instance drives the display's view from controls bound to
// fixed values, referenced vectors, points on actor nodes or callbacks; the
// display asks the current one each time it rebuilds the view. An extra
// system is a container of items released through a callback when it is
// reset or deleted. Nothing in the engine creates either: whoever does links
// the records into the rings below.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "display/view.h"

struct _TBActorNodeInstance;

typedef void (*TBCameraControlCallback)(float* point, float* extra, void* user);

enum EBCameraControlType : int32_t {
  BCAMERACONTROL_POINT = 0,          // x, y, z, extra
  BCAMERACONTROL_POINTREF = 1,       // a float[3] and extra
  BCAMERACONTROL_NODE = 2,           // a matrix, an optional node instance, an offset and extra
  BCAMERACONTROL_QUATERNION = 3,     // x, y, z, w
  BCAMERACONTROL_QUATERNIONREF = 4,  // a quaternion
  BCAMERACONTROL_ANGLES = 5,         // three angles and a rotation order
  BCAMERACONTROL_ANGLESREF = 6,      // three angles referenced, an order
  BCAMERACONTROL_CALLBACK = 7,       // callback(point, &extra, user)
};

/// A control: its type and the data of that type (references are full pointers).
struct _TBCameraInstanceControl {
  union {
    float values[4];  // types 0 and 3
    struct {
      const float* point;
      float extra;
    } ref;  // type 1
    struct {
      const float (*matrix)[4];
      _TBActorNodeInstance* node;  // null: the offset is in the matrix's space
      float offset[3];
      float extra;
    } node;  // type 2
    const float* quaternion;  // type 4
    struct {
      float angles[3];
      EBViewportRotationOrder order;
    } angles;  // type 5
    struct {
      const float* angles;
      EBViewportRotationOrder order;
    } angleRef;  // type 6
    struct {
      TBCameraControlCallback callback;
      void* user;
    } callback;  // type 7
  };
  int32_t type;
};

enum : uint32_t { BCAMERAFLAG_ENGINEALLOCATED = 0x1 };

struct _TBCameraInstance {
  _TBCameraInstanceControl position;
  _TBCameraInstanceControl orientation;  // its type is the camera's view mode
  uint32_t flags;
  float fov[2];  // horizontal, vertical (radians)
  float nearClip, farClip;
  _TBCameraInstance* next;
  _TBCameraInstance* prev;
};

struct _TBExtraSystem;
typedef void (*TBExtraItemRelease)(_TBExtraSystem* system, void* item);
typedef void (*TBExtraSystemDelete)(_TBExtraSystem* system, int deleting);

struct _TBExtraSystem {
  _TBExtraSystem* next;
  _TBExtraSystem* prev;
  int32_t capacity;
  int32_t activeCount;
  int32_t secondCount;
  TBExtraItemRelease releaseItem;
  TBExtraSystemDelete deleteCallback;
  uint32_t* slots;  // capacity words
  void** items;     // the active items
};

/// Ring heads (sentinels) of every camera instance and every extra system; empty after bInitActor.
extern _TBCameraInstance cameraList;
extern _TBExtraSystem bExtraSystemList;
/// The camera instance that drives the view, or null.
extern _TBCameraInstance* currentCamera;

/// Empties both rings (actor start-up).
void bInitCameraRings();
/// Reads the type, then its data, from args; floats arrive as doubles. Other types store only the type.
void SetCameraControl(_TBCameraInstanceControl* control, va_list args);
/// Point and extra value of a control of type 0, 1, 2 or 7; other types write nothing.
void EvalCameraControl(float* point, float* extra, _TBCameraInstanceControl* control);
/// Copies the current camera into the display's view; 0 when there is none.
int bUpdateViewFromCamera();
/// Unlinks and (when engine-allocated) frees the camera; null deletes every camera instance.
void baDeleteCameraInstance(_TBCameraInstance* camera);
/// Releases the items from the last to the first and clears the counts and slots; null: every system.
void baResetExtraSystem(_TBExtraSystem* system);
/// Resets, tells its delete callback, unlinks and frees the system; null: every system.
void baDeleteExtraSystem(_TBExtraSystem* system);
