// Inertia tensors of the physics' body shapes and their parallel-axis sum.
#pragma once

/// The collision subsystem's body shapes; of each pair the even member is solid, the odd one hollow.
enum EBBodyType {
  BBODYTYPE_POINT = 0,
  BBODYTYPE_LINE = 1,
  BBODYTYPE_TRIANGLE = 2,
  BBODYTYPE_PLANE = 3,
  BBODYTYPE_TRIANGLELIST = 4,
  BBODYTYPE_MESH = 5,
  BBODYTYPE_AACYLINDER = 6,
  BBODYTYPE_AACYLINDER_HOLLOW = 7,
  BBODYTYPE_CYLINDER = 8,
  BBODYTYPE_CYLINDER_HOLLOW = 9,
  BBODYTYPE_AABOX = 10,
  BBODYTYPE_AABOX_HOLLOW = 11,
  BBODYTYPE_BOX = 12,
  BBODYTYPE_BOX_HOLLOW = 13,
  BBODYTYPE_SPHERE = 14,
  BBODYTYPE_SPHERE_HOLLOW = 15,
  BBODYTYPE_AACAPSULE = 16,
  BBODYTYPE_AACAPSULE_HOLLOW = 17,
  BBODYTYPE_CAPSULE = 18,
  BBODYTYPE_CAPSULE_HOLLOW = 19,
  BBODYTYPE_COMPOUND = 20,
  BBODYTYPE_TRIANGLELIST2 = 21,
  BBODYTYPE_AACONE = 22,
  BBODYTYPE_AACONE_HOLLOW = 23,
  BBODYTYPE_CONE = 24,
  BBODYTYPE_CONE_HOLLOW = 25,
  BBODYTYPE_USER = 26,
  BBODYTYPE_NEVER = 27,
  BBODYTYPE_ALWAYS = 28,
  BBODYTYPE_SPHERELIST = 29,
};

/// The tensor of a shape of the given mass about its centre (a, b, c: its dimensions;
/// axisFlags bit 0 puts long shapes along Y instead of Z, or a line along Y instead of X).
/// Shapes without a tensor leave I as it was.
void bmSetMomentOfInertia(float I[4][4], EBBodyType type, float mass, float a, float b, float c, int axisFlags);
/// Adds the diagonal of I, moved by offset (parallel axes) for the given mass, to total.
void bmAddMomentOfInertia(float total[4][4], const float* offset, const float I[4][4], float mass);
