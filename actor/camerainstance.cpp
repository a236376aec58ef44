/*
 * Turns the current camera's two controls into the display's view, and keeps the rings through
 * which cameras and extra systems are found and deleted. SetCameraControl stores a control from a
 * variable argument list; bUpdateViewFromCamera later evaluates it and picks the view call from
 * the orientation's type. Both rings are circular with a static record as head, so
 * bInitCameraRings has to run before a record is linked in. Deleting the camera in use clears
 * currentCamera, and deleting an extra system first releases its items.
 */
#include "actor/camerainstance.h"

#include <cstring>

#include "actor/actorinstance.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"

_TBCameraInstance cameraList;
_TBExtraSystem bExtraSystemList;
_TBCameraInstance* currentCamera = nullptr;

void bInitCameraRings() {
  cameraList.next = cameraList.prev = &cameraList;
  bExtraSystemList.next = bExtraSystemList.prev = &bExtraSystemList;
  currentCamera = nullptr;
}

namespace {

float nextFloat(va_list& args) { return static_cast<float>(va_arg(args, double)); }

void viewFromQuaternion(const float* q) {
  float m[4][4];
  bmVanillaQuatToMatrix(m, q);
  bdSetViewMatrix(m);  // keeps its transpose as the inverse rotation
}

}  // namespace

void SetCameraControl(_TBCameraInstanceControl* control, va_list args) {
  // Reading goes through a copy, so the caller's args stays where it was and does not tell how
  // many arguments were taken.
  va_list a;
  va_copy(a, args);
  control->type = va_arg(a, int);
  switch (control->type) {
    case BCAMERACONTROL_POINT:
    case BCAMERACONTROL_QUATERNION:
      for (float& v : control->values) v = nextFloat(a);
      break;
    case BCAMERACONTROL_POINTREF:
      // Reference types keep the bare pointer, so the vector must outlive the control; in return
      // the view follows later changes to it without another call.
      control->ref.point = va_arg(a, const float*);
      control->ref.extra = nextFloat(a);
      break;
    case BCAMERACONTROL_NODE:
      control->node.matrix = va_arg(a, const float(*)[4]);
      control->node.node = va_arg(a, _TBActorNodeInstance*);
      for (float& v : control->node.offset) v = nextFloat(a);
      control->node.extra = nextFloat(a);
      break;
    case BCAMERACONTROL_QUATERNIONREF:
      control->quaternion = va_arg(a, const float*);
      break;
    case BCAMERACONTROL_ANGLES:
      for (float& v : control->angles.angles) v = nextFloat(a);
      control->angles.order = static_cast<EBViewportRotationOrder>(va_arg(a, int));
      break;
    case BCAMERACONTROL_ANGLESREF:
      control->angleRef.angles = va_arg(a, const float*);
      control->angleRef.order = static_cast<EBViewportRotationOrder>(va_arg(a, int));
      break;
    case BCAMERACONTROL_CALLBACK:
      control->callback.callback = va_arg(a, TBCameraControlCallback);
      control->callback.user = va_arg(a, void*);
      break;
    default:
      break;
  }
  va_end(a);
}

void EvalCameraControl(float* point, float* extra, _TBCameraInstanceControl* control) {
  switch (control->type) {
    case BCAMERACONTROL_POINT:
      point[0] = control->values[0], point[1] = control->values[1], point[2] = control->values[2];
      *extra = control->values[3];
      break;
    case BCAMERACONTROL_POINTREF:
      point[0] = control->ref.point[0], point[1] = control->ref.point[1], point[2] = control->ref.point[2];
      *extra = control->ref.extra;
      break;
    case BCAMERACONTROL_NODE: {
      // The offset runs through the node's objectMatrix first and the control's matrix second; w
      // of 1 lets their translations count. With no node, offset (0, 2, 0) and a matrix that
      // merely moves by (5, 0, 0) give the point (5, 2, 0).
      float p[4] = {control->node.offset[0], control->node.offset[1], control->node.offset[2], 1.0f};
      if (control->node.node) bmVanillaMatMultiplyVector2(p, control->node.node->objectMatrix, p);
      bmVanillaMatMultiplyVector2(p, control->node.matrix, p);
      point[0] = p[0], point[1] = p[1], point[2] = p[2];
      *extra = control->node.extra;
      break;
    }
    case BCAMERACONTROL_CALLBACK:
      control->callback.callback(point, extra, control->callback.user);
      break;
    default:
      break;
  }
}

int bUpdateViewFromCamera() {
  _TBCameraInstance* c = currentCamera;
  if (!c) return 0;
  // These defaults matter: for a position control of type 3 to 6 EvalCameraControl writes nothing,
  // which leaves the camera at the origin with no roll.
  float position[4] = {0, 0, 0, 1}, target[4] = {0, 0, 0, 1}, roll = 0.0f, unused = 0.0f;
  switch (c->orientation.type) {
    case BCAMERACONTROL_POINT:
    case BCAMERACONTROL_POINTREF:
    case BCAMERACONTROL_NODE:
    case BCAMERACONTROL_CALLBACK:
      // Here the orientation yields a look-at target and its extra value is dropped; the roll
      // comes from the position control's extra.
      EvalCameraControl(target, &unused, &c->orientation);
      EvalCameraControl(position, &roll, &c->position);
      bdSetViewLookAt(position, target, roll);
      break;
    case BCAMERACONTROL_QUATERNION:
    case BCAMERACONTROL_QUATERNIONREF:
      EvalCameraControl(position, &roll, &c->position);
      bdSetViewPosition(position[0], position[1], position[2]);
      viewFromQuaternion(c->orientation.type == BCAMERACONTROL_QUATERNION ? c->orientation.values
                                                                           : c->orientation.quaternion);
      break;
    case BCAMERACONTROL_ANGLES:
    case BCAMERACONTROL_ANGLESREF: {
      EvalCameraControl(position, &roll, &c->position);
      bdSetViewPosition(position[0], position[1], position[2]);
      const bool own = c->orientation.type == BCAMERACONTROL_ANGLES;
      const float* a = own ? c->orientation.angles.angles : c->orientation.angleRef.angles;
      bdSetViewOrientation(a[0], a[1], a[2], own ? c->orientation.angles.order : c->orientation.angleRef.order);
      break;
    }
    default:
      break;
  }
  if (c->fov[0] != bViewInfo.hFov || c->fov[1] != bViewInfo.vFov) bdSetFOV(c->fov[0], c->fov[1]);
  if (c->nearClip != bViewInfo.nearClip || c->farClip != bViewInfo.farClip)
    bdSetViewClipPlanes(c->nearClip, c->farClip);
  return 1;
}

void baDeleteCameraInstance(_TBCameraInstance* camera) {
  // Each call unlinks the head's next record, so the loop ends when the head points at itself.
  if (!camera) {
    while (cameraList.next && cameraList.next != &cameraList) baDeleteCameraInstance(cameraList.next);
    return;
  }
  if (camera == currentCamera) currentCamera = nullptr;
  camera->prev->next = camera->next;
  camera->next->prev = camera->prev;
  // Linked to itself, a caller-owned record can pass through here again without touching the ring.
  camera->next = camera->prev = camera;
  if (camera->flags & BCAMERAFLAG_ENGINEALLOCATED) bkHeapFree(camera);
}

void baResetExtraSystem(_TBExtraSystem* system) {
  if (!system) {
    // s->next is read after the reset, so a release callback must not free or unlink the system
    // being walked.
    for (_TBExtraSystem* s = bExtraSystemList.next; s && s != &bExtraSystemList; s = s->next) baResetExtraSystem(s);
    return;
  }
  if (system->activeCount <= 0) return;
  if (system->releaseItem)
    while (system->activeCount > 0) {
      // The count drops before the callback, so the item is already outside the active range: with
      // three items it gets items[2], items[1], items[0] while activeCount reads 2, 1, 0.
      --system->activeCount;
      system->releaseItem(system, system->items[system->activeCount]);
    }
  system->activeCount = 0;
  system->secondCount = 0;
  if (system->slots && system->capacity > 0) std::memset(system->slots, 0, sizeof(uint32_t) * size_t(system->capacity));
}

void baDeleteExtraSystem(_TBExtraSystem* system) {
  if (!system) {
    while (bExtraSystemList.next && bExtraSystemList.next != &bExtraSystemList) baDeleteExtraSystem(bExtraSystemList.next);
    return;
  }
  // Items go first, while the system is still linked and its delete callback has not run. The
  // record ends in bkHeapFree, so it must come from that heap and the callback must not free it.
  baResetExtraSystem(system);
  if (system->deleteCallback) system->deleteCallback(system, 1);
  system->prev->next = system->next;
  system->next->prev = system->prev;
  bkHeapFree(system);
}
