/*
 * Builds inertia tensors for single bodies and sums them into that of a composite body. A closed
 * formula chosen by shape goes out as a diagonal matrix through two local helpers. The second
 * function shifts such a diagonal to a common origin and accumulates it, so the caller must
 * initialise the running total before the first addition.
 */
#include "kernel/maths/inertia.h"

namespace {

void WriteDiagonal(float I[4][4], float xx, float yy, float zz) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) I[r][c] = 0.0f;
  I[0][0] = xx;
  I[1][1] = yy;
  I[2][2] = zz;
  I[3][3] = 1.0f;
}

// A shape symmetric about Z (or Y with alongY).
void WriteAxial(float I[4][4], float axis, float across, bool alongY) {
  if (alongY)
    WriteDiagonal(I, across, axis, across);
  else
    WriteDiagonal(I, across, across, axis);
}

}  // namespace

void bmSetMomentOfInertia(float I[4][4], EBBodyType type, float mass, float a, float b, float c, int axisFlags) {
  const bool alongY = (axisFlags & 1) != 0;
  const float a2 = a * a, b2 = b * b, c2 = c * c;
  switch (type) {
    case BBODYTYPE_POINT:
      WriteDiagonal(I, 0.0001f, 0.0001f, 0.0001f);
      break;
    case BBODYTYPE_LINE: {
      const float across = mass * a2 / 12.0f;
      if (alongY)
        WriteDiagonal(I, across, 0.0001f, across);
      else
        WriteDiagonal(I, 0.0001f, across, across);
      break;
    }
    case BBODYTYPE_AACYLINDER:
    case BBODYTYPE_CYLINDER:
    case BBODYTYPE_AACONE:
    case BBODYTYPE_CONE:
      // a is the radius and b the full length.
      WriteAxial(I, mass * a2 / 2.0f, mass * a2 / 4.0f + mass * b2 / 12.0f, alongY);
      break;
    case BBODYTYPE_AACYLINDER_HOLLOW:
    case BBODYTYPE_CYLINDER_HOLLOW:
    case BBODYTYPE_AACAPSULE_HOLLOW:
    case BBODYTYPE_CAPSULE_HOLLOW:
    case BBODYTYPE_AACONE_HOLLOW:
    case BBODYTYPE_CONE_HOLLOW:
      WriteAxial(I, mass * a2, mass * a2 / 2.0f + mass * b2 / 12.0f, alongY);
      break;
    case BBODYTYPE_AABOX:
    case BBODYTYPE_AABOX_HOLLOW:
    case BBODYTYPE_BOX:
    case BBODYTYPE_BOX_HOLLOW: {
      // a, b and c are full edge lengths along X, Y and Z, or along X, Z and Y with alongY. Mass
      // 12 with edges 1, 2, 3 gives 13, 10 and 5.
      const float xx = mass * (b2 + c2) / 12.0f;
      const float ac = mass * (a2 + c2) / 12.0f;
      const float ab = mass * (a2 + b2) / 12.0f;
      if (alongY)
        WriteDiagonal(I, xx, ab, ac);
      else
        WriteDiagonal(I, xx, ac, ab);
      break;
    }
    case BBODYTYPE_SPHERE: {
      const float v = 0.4f * mass * a2;
      WriteDiagonal(I, v, v, v);
      break;
    }
    case BBODYTYPE_SPHERE_HOLLOW: {
      const float v = (2.0f / 3.0f) * mass * a2;
      WriteDiagonal(I, v, v, v);
      break;
    }
    case BBODYTYPE_AACAPSULE:
    case BBODYTYPE_CAPSULE: {
      // Mass shared between the cylinder and the two caps in proportion to volume.
      const float caps = 4.0f * a / 3.0f;
      // Both volumes are divided by pi a a, so b stands for the cylinder and excludes the caps: a
      // = 3, b = 4 gives caps = 4 and an even split.
      const float mc = mass * b / (b + caps);
      const float ms = mass * caps / (b + caps);
      // A hemisphere's centroid lies 3/8 of its radius beyond its flat face; across the axis the
      // caps count as point masses there.
      const float arm = b / 2.0f + 3.0f * a / 8.0f;
      WriteAxial(I, mc * a2 / 2.0f + 0.4f * ms * a2, mc * (a2 / 4.0f + b2 / 12.0f) + ms * (arm * arm), alongY);
      break;
    }
    default:
      break;  // planes, meshes, lists, compounds and the rest have no tensor of their own
  }
}

void bmAddMomentOfInertia(float total[4][4], const float* offset, const float I[4][4], float mass) {
  const float rx = offset[0], ry = offset[1], rz = offset[2];
  // An offset of (1, 2, 0) with mass 3 adds 12, 3 and 15 to the diagonal and -6 to both xy
  // entries.
  total[0][0] += I[0][0] + mass * (ry * ry + rz * rz);
  total[1][1] += I[1][1] + mass * (rz * rz + rx * rx);
  total[2][2] += I[2][2] + mass * (rx * rx + ry * ry);
  const float xy = -mass * rx * ry, xz = -mass * rx * rz, yz = -mass * ry * rz;
  total[0][1] += xy;
  total[1][0] += xy;
  total[0][2] += xz;
  total[2][0] += xz;
  total[1][2] += yz;
  total[2][1] += yz;
}
