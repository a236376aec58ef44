/*
 * Turns cylinders, capsules, cones and boxes into lists of spheres, and can swap a geometry for
 * its list. bCollisionGeometryReplaceWithSphereList picks a builder by type; the builder resolves
 * the shape into the caller's frame, settles the sphere count, allocates one block and fills it.
 * Builders only read the geometry, so its shape must stay alive until the list is done. A null
 * list means the proportions gave no usable set, and the replacement then returns the geometry
 * untouched.
 */
#include "simulation/sphere_list.h"

#include <cmath>
#include <cstring>

#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/simulation_heap.h"

namespace {

// One block: the list record, then its spheres.
_TBCollisionSphereList* newList(int n) {
  // The record's size is rounded up to a multiple of 16, so the spheres start at a 16-byte offset.
  // Both share one allocation, so freeing the list frees its spheres too.
  const size_t head = (sizeof(_TBCollisionSphereList) + 15) & ~size_t(15);
  auto* block = static_cast<uint8_t*>(bSimAlloc(unsigned(head + size_t(n) * sizeof(_TBCollisionSphere)), __LINE__));
  auto* list = reinterpret_cast<_TBCollisionSphereList*>(block);
  list->count = n;
  list->spheres = reinterpret_cast<_TBCollisionSphere*>(block + head);
  return list;
}

void setSphere(_TBCollisionSphere& s, const float* p, const float* u, float along, float radius) {
  for (int k = 0; k < 3; ++k) s.centre[k] = p[k] + along * u[k];
  s.centre[3] = 1.0f;
  s.radius = radius;
}

// The reference point back in the caller's frame, and the axis (local y turned by the orientation).
struct Axis {
  float p[4];
  float u[4];
  float r, length;
};

Axis axisOf(const _TBCollisionGeometry* g, const float* position, const float* orientation, float r, float length) {
  Axis a;
  for (int k = 0; k < 3; ++k) a.p[k] = position[k] + g->shapeOrigin[k];
  a.p[3] = 1.0f;
  if (orientation) {
    static const float up[4] = {0, 1, 0, 1};
    bmVanillaQuatRotateVector2(a.u, orientation, up);
  } else {
    a.u[0] = 0, a.u[1] = 1, a.u[2] = 0, a.u[3] = 1;
  }
  a.r = r;
  a.length = length;
  return a;
}

bool axial(const _TBCollisionGeometry* g, int aa, int oriented, Axis* out) {
  if (g->type == aa) {
    const auto* s = static_cast<const _TBCollisionAACylinder*>(g->shape.any);  // the axis-aligned layouts agree
    *out = axisOf(g, s->position, nullptr, s->radius, s->height);
    return true;
  }
  if (g->type == oriented) {
    const auto* s = static_cast<const _TBCollisionCylinder*>(g->shape.any);  // the oriented layouts agree
    *out = axisOf(g, s->position, s->orientation, s->radius, s->height);
    return true;
  }
  return false;
}

}  // namespace

_TBCollisionSphereList* bSetupSphereListFromCylinder(_TBCollisionGeometry* g, int count) {
  Axis a;
  if (!axial(g, BBODYTYPE_AACYLINDER, BBODYTYPE_CYLINDER, &a) || !(a.length > 2.0f * a.r)) return nullptr;
  const float spanned = a.length / (2.0f * a.r);
  if (!(spanned < 4096.0f)) return nullptr;  // no sensible list
  // Without a count, n is one more than the whole diameters that fit, which makes neighbours
  // overlap. Radius 0.5 and height 3 span 3 diameters, so n = 4 and step = 2/3: centres at 0.5,
  // 1.17, 1.83 and 2.5, the end spheres touching the two ends.
  const int n = count > 0 ? count : int(spanned) + 1;
  const float step = n > 1 ? (a.length - 2.0f * a.r) / float(n - 1) : 0.0f;
  _TBCollisionSphereList* list = newList(n);
  for (int i = 0; i < n; ++i) setSphere(list->spheres[i], a.p, a.u, a.r + float(i) * step, a.r);
  return list;
}

_TBCollisionSphereList* bSetupSphereListFromCapsule(_TBCollisionGeometry* g, int count) {
  Axis a;
  if (!axial(g, BBODYTYPE_AACAPSULE, BBODYTYPE_CAPSULE, &a) || !(a.r > 0.0f)) return nullptr;
  // Here height runs between the cap centres, so the full length adds two radii and the centres go
  // from 0 to height, not from r to height - r as in the cylinder.
  const float spanned = (a.length + 2.0f * a.r) / (2.0f * a.r);
  if (!(spanned < 4096.0f)) return nullptr;  // no sensible list
  const int n = count > 0 ? count : int(spanned) + 1;
  const float step = n > 1 ? a.length / float(n - 1) : 0.0f;
  _TBCollisionSphereList* list = newList(n);
  for (int i = 0; i < n; ++i) setSphere(list->spheres[i], a.p, a.u, float(i) * step, a.r);
  return list;
}

_TBCollisionSphereList* bSetupSphereListFromCone(_TBCollisionGeometry* g, int count) {
  Axis a;
  if (!axial(g, BBODYTYPE_AACONE, BBODYTYPE_CONE, &a)) return nullptr;
  const float R = a.r, L = a.length;
  // At height r0 the cone's own radius is also r0, and the first sphere rests on the base. R = 1
  // and L = 3 give r0 = 0.75; the test below amounts to L > R.
  const float r0 = R * L / (R + L);
  if (!(L > 2.0f * r0)) return nullptr;
  int n = 1;
  float y = r0, rho = r0;
  // Counts by stepping a whole sphere at a time until the radius falls under a tenth of R or the
  // sphere would pass the tip, 16 at most. R = 1 and L = 3 give n = 3.
  for (int k = 0; k < 15; ++k) {
    y = y + rho;
    rho = R * (L - y) / L;
    if (rho < 0.1f * R || y + rho > L + 0.001f) break;
    y = y + rho;
    ++n;
  }
  if (count > 0 && count < n) n = count;
  _TBCollisionSphereList* list = newList(n);
  float c = r0;
  rho = r0;
  // Placing steps by one radius only, so each centre lies on the previous sphere's surface: for
  // the same cone at 0.75, 1.5 and 2, with radii 0.75, 0.5 and 0.33.
  for (int i = 0; i < n; ++i) {
    setSphere(list->spheres[i], a.p, a.u, c, rho);
    c = c + rho;
    rho = R * (L - c) / L;
  }
  return list;
}

_TBCollisionSphereList* bSetupSphereListFromBox(_TBCollisionGeometry* g, int count) {
  float centre[4], orientation[4] = {0, 0, 0, 1}, h[3];
  if (g->type == BBODYTYPE_AABOX) {
    const auto* b = g->shape.aaBox;
    for (int k = 0; k < 3; ++k) {
      centre[k] = (b->min[k] + b->max[k]) * 0.5f;
      h[k] = (b->max[k] - b->min[k]) * 0.5f;
    }
  } else if (g->type == BBODYTYPE_BOX) {
    const auto* b = g->shape.box;
    std::memcpy(centre, b->centre, sizeof centre);
    std::memcpy(orientation, b->orientation, sizeof orientation);
    for (int k = 0; k < 3; ++k) h[k] = b->halfExtents[k];
  } else {
    return nullptr;
  }
  for (int k = 0; k < 3; ++k) centre[k] += g->shapeOrigin[k];
  centre[3] = 1.0f;
  int m, ra, cb;
  // m is the thinnest axis, which bounds the sphere radius; ra and cb span the wide face. Ties go
  // to the later axis, so a cube gets m = 2.
  if (h[0] < h[1] && h[0] < h[2]) m = 0, ra = 1, cb = 2;
  else if (h[1] <= h[0] && h[1] < h[2]) m = 1, ra = 0, cb = 2;
  else m = 2, ra = 1, cb = 0;
  const float hm = h[m];
  if (!(hm > 0.0f) || !(h[ra] > 0.0f) || !(h[cb] > 0.0f)) return nullptr;  // a flat box has no spheres
  const int N = count > 0 ? count : 20;
  const bool corners = N >= 8;
  const int k = corners ? N - 8 : N;
  const float ratio = h[ra] / h[cb];
  // Splits k into c columns and q rows with q / c near ratio. Half extents 4, 1, 2 give ratio 2
  // and k = 12: f = 2.45, c = 2, q = 4, and the 4 spheres left over fill one more column, c = 3.
  const float f = std::sqrt(float(k) / ratio);
  if (!(f < 4096.0f && ratio * f < 4096.0f)) return nullptr;  // no sensible grid
  int c = int(f), q = int(ratio * f);
  if (k - q * c >= q) ++c;
  else if (k - q * c >= c) ++q;
  if (count <= 0) {
    // The default grid is also capped at one sphere per 0.75 hm of half extent; in that example c
    // drops from 3 to 2, for 8 + 8 spheres in all. An explicit count skips this.
    const float rows = std::floor(h[ra] / (0.75f * hm)), columns = std::floor(h[cb] / (0.75f * hm));
    if (float(q) > rows) q = int(rows);
    if (float(c) > columns) c = int(columns);
  }
  const int n = q * c + (corners ? 8 : 0);
  if (n < 1) return nullptr;
  _TBCollisionSphereList* list = newList(n);
  auto place = [&](_TBCollisionSphere& s, const float* local, float radius) {
    float v[4] = {local[0], local[1], local[2], 1.0f}, turned[4];
    bmVanillaQuatRotateVector2(turned, orientation, v);
    for (int a = 0; a < 3; ++a) s.centre[a] = centre[a] + turned[a];
    s.centre[3] = 1.0f;
    s.radius = radius;
  };
  int at = 0;
  if (corners) {
    const float half = hm * 0.5f;
    for (int i = 0; i < 8; ++i) {
      const float local[3] = {(i & 4 ? -1.0f : 1.0f) * (h[0] - half), (i & 2 ? -1.0f : 1.0f) * (h[1] - half),
                              (i & 1 ? -1.0f : 1.0f) * (h[2] - half)};
      place(list->spheres[at++], local, half);
    }
  }
  const float ea = h[ra] - hm, eb = h[cb] - hm;
  for (int i = 0; i < q; ++i)
    for (int j = 0; j < c; ++j) {
      float local[3] = {0, 0, 0};
      local[ra] = q > 1 ? -ea + float(i) * 2.0f * ea / float(q - 1) : 0.0f;
      local[cb] = c > 1 ? -eb + float(j) * 2.0f * eb / float(c - 1) : 0.0f;
      place(list->spheres[at++], local, 0.95f * hm);
    }
  return list;
}

_TBCollisionGeometry* bCollisionGeometryReplaceWithSphereList(_TBCollisionGeometry* g, int count, int inPlace) {
  _TBCollisionSphereList* list;
  switch (g->type) {
    case BBODYTYPE_AACYLINDER:
    case BBODYTYPE_CYLINDER:
      list = bSetupSphereListFromCylinder(g, count);
      break;
    case BBODYTYPE_AABOX:
    case BBODYTYPE_BOX:
      list = bSetupSphereListFromBox(g, count);
      break;
    case BBODYTYPE_AACAPSULE:
    case BBODYTYPE_CAPSULE:
      list = bSetupSphereListFromCapsule(g, count);
      break;
    case BBODYTYPE_AACONE:
    case BBODYTYPE_CONE:
      list = bSetupSphereListFromCone(g, count);
      break;
    default:
      return nullptr;
  }
  if (!list) return g;
  const float mass = g->mass / float(list->count);
  if (!inPlace) return bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERELIST, list, mass, g->user, 0x20000001);
  // Rebuilt over the old record: its own shape goes now, and a heap record stays one the delete frees.
  const uint32_t callerStorage = g->flags & BGEOMFLAG_CALLERSTORAGE;
  // The list was built from this shape, so it can only be freed now; the mass and the storage flag
  // are read before the record is rebuilt.
  if (g->flags & BGEOMFLAG_OWNSHAPE) bkHeapFree(g->shape.any);
  _TBCollisionGeometry* made = bcCollisionGeometryCreate(g, BBODYTYPE_SPHERELIST, list, mass, g->user, 0x20000001);
  made->flags = (made->flags & ~BGEOMFLAG_CALLERSTORAGE) | callerStorage;
  return made;
}
