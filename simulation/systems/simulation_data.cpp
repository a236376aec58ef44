/*
 * Turns a packaged simulation description into native records and refuses the whole entry at the
 * first inconsistency. The loader fetches the bytes, has them decoded and releases them at once,
 * so the records hold copies and no pointers into the entry. The Decoder takes shapes, bodies,
 * joints and controllers in that order, because each later array is checked against earlier ones.
 * A failure is printed with its reason and gives null; otherwise the caller owns the result and
 * ends it with bDeleteSimulationData.
 */
#include "simulation/systems/simulation_data.h"

#include <cstring>

#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/package.h"
#include "simulation/constraints/joint.h"

namespace {

// Sizes as laid out in the file. They are used as strides and need not match the sizes of the
// native structures.
constexpr size_t kHeaderSize = 0x50;
constexpr size_t kShapeSize = 0xD0, kBodySize = 0x60, kJointSize = 0xA0, kControllerSize = 0xB0;
constexpr size_t kTriangleSize = 64;

void refuse(unsigned int crc, const char* why) {
  bkPrintf("bLoadSimulationDataByCRC: ERROR - simulation data 0x%08X %s\n", crc, why);
}

void vec(BEReader& r, float* out, int n = 4) {
  for (int k = 0; k < n; ++k) out[k] = r.f32();
}

// Shape records whose collision record holds only numbers; the others hold pointers a file cannot give.
bool storableShape(int32_t type) {
  return type >= 0 && type < BBODYTYPE_COUNT && type != BBODYTYPE_MESH && type != BBODYTYPE_COMPOUND &&
         type != BBODYTYPE_USER && type != BBODYTYPE_SPHERELIST;
}
bool triangleList(int32_t type) { return type == BBODYTYPE_TRIANGLELIST || type == BBODYTYPE_TRIANGLELIST2; }

// Fills data in place and keeps the reason for a refusal in why. After a failure data may be half
// filled, and bDecodeSimulationData deletes it.
struct Decoder {
  BEReader file;
  _TBSimulationData* data;
  const char* why = nullptr;

  // Returns false so that a check can record its reason and leave in one statement.
  bool fail(const char* reason) {
    why = reason;
    return false;
  }

  // An array of count records of stride bytes at offset; offset 0 means none, which only an empty array may be.
  bool array(uint32_t offset, uint32_t count, size_t stride, const char* what, BEReader& out) {
    if (offset == 0) {
      if (count != 0) return fail(what);
      out = BEReader();
      return true;
    }
    // Runs before the caller resizes its vector, so a count too large for the entry is refused
    // before memory is requested for it.
    if (!file.fitsArray(offset, count, stride)) return fail(what);
    out = file.sub(offset, size_t(count) * stride);
    return true;
  }

  bool shapes(uint32_t offset, uint32_t count) {
    BEReader r;
    if (!array(offset, count, kShapeSize, "has a shape array outside the entry", r)) return false;
    data->shapes.resize(count);
    // Triangles first, so the lists can point into a store that no longer grows.
    size_t triangles = 0;
    for (uint32_t i = 0; i < count; ++i) {
      r.seek(i * kShapeSize);
      const int32_t type = r.s32();
      if (!storableShape(type)) return fail("has a shape type that cannot be stored");
      if (!triangleList(type)) continue;
      // The collision record starts 0x20 into the shape record, after four words and the offset
      // vector. For a triangle list, its first word is the count, and the place of the triangles
      // stands at 0x44.
      r.seek(i * kShapeSize + 0x20);
      const int32_t n = r.s32();
      r.seek(i * kShapeSize + 0x44);
      const uint32_t at = r.u32();
      if (n < 0 || (n > 0 && at == 0)) return fail("has a triangle list without its triangles");
      // Triangle offsets count from the start of their own shape record, not of the entry. With
      // the array at 0x50, record 1 starts at 0x120, so an offset of 0x200 leads to 0x320.
      const size_t start = size_t(offset) + i * kShapeSize;
      // The subtraction cannot wrap, because array() has already placed this record inside the
      // entry. Testing the offset first also keeps start + at within the file.
      if (n > 0 && (at > file.size() - start || !file.fitsArray(start + at, size_t(n), kTriangleSize)))
        return fail("has a triangle array outside the entry");
      triangles += size_t(n);
    }
    // The only resize of this store. The lists below keep pointers into it, which another resize
    // could leave dangling.
    data->triangles.resize(triangles);
    size_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
      _TBSimulationShapeRecord& s = data->shapes[i];
      r.seek(i * kShapeSize);
      s.type = r.s32();
      s.mass = r.f32();
      s.flags = r.u32();
      s.next = r.s32();
      vec(r, s.offset);
      for (uint32_t& w : s.shape.words) w = r.u32();
      if (!triangleList(s.type)) continue;
      // For a list, the words copied above are replaced field by field, because the native record
      // holds pointers where the file has an offset.
      _TBCollisionTriangleList& list = s.shape.triangleList;
      r.seek(i * kShapeSize + 0x20);
      list.count = r.s32();
      list.radius = r.f32();
      list.attributes = r.u32();
      r.skip(4);
      vec(r, list.centre);
      r.seek(i * kShapeSize + 0x44);
      const uint32_t at = r.u32();
      list.boxes = nullptr;
      // An empty list gets null: used may already equal the size of the store, where there is no
      // element to point at.
      list.triangles = list.count > 0 ? &data->triangles[used] : nullptr;
      BEReader t = file.sub(size_t(offset) + i * kShapeSize + at, size_t(list.count) * kTriangleSize);
      for (int32_t k = 0; k < list.count; ++k, ++used) {
        _TBCollisionTriangle& tri = data->triangles[used];
        // Three vertices and a normal of four floats each make up the 64 bytes of kTriangleSize.
        for (auto& v : tri.vertex) vec(t, v);
        vec(t, tri.normal);
      }
    }
    // Chains: every link names a record, and no walk from a head comes back on itself.
    for (const _TBSimulationShapeRecord& s : data->shapes)
      if (s.next < -1 || s.next >= int32_t(count)) return fail("has a shape chain link naming no record");
    for (const _TBSimulationShapeRecord& s : data->shapes) {
      if (!(s.flags & BSIMSHAPE_CHAIN)) continue;
      // A chain without a loop follows at most count - 1 links. With three records, 0-1-2 ends
      // after two steps; if 2 links back to 0, the third step reaches the count and the data is
      // refused. The range check above must come first, since this walk uses the links as indices.
      uint32_t steps = 0;
      for (int32_t at = s.next; at >= 0; at = data->shapes[at].next)
        if (++steps >= count) return fail("has a shape chain that loops");
    }
    return true;
  }

  bool bodies(uint32_t offset, uint32_t count) {
    BEReader r;
    if (!array(offset, count, kBodySize, "has a body array outside the entry", r)) return false;
    data->bodies.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      _TBSimulationBodyRecord& b = data->bodies[i];
      r.seek(i * kBodySize);
      vec(r, b.position);
      vec(r, b.orientation);
      b.shape = r.s32();
      b.nodeCRC[0] = r.u32();
      b.nodeCRC[1] = r.u32();
      b.material = r.s32();
      b.key = r.u32();
      b.flags = r.u32();
      r.bytes(b.ignoredGroups, 6);
      r.skip(2);
      vec(r, b.centreOfMass);
      b.axle = r.s32();
      // Shapes are decoded before bodies, so this size is final. Every body needs a shape record;
      // there is no value for none.
      if (b.shape < 0 || uint32_t(b.shape) >= data->shapes.size()) return fail("has a body naming no shape record");
    }
    // A negative axle becomes -1 and passes as no axle, while any other must land on a member
    // body.
    const int members = bSimulationDataMemberCount(data);
    for (const _TBSimulationBodyRecord& b : data->bodies)
      if (bSimulationDataAxleMember(data, b.axle) >= members) return fail("has an axle naming no member body");
    return true;
  }

  bool member(int index) { return index >= 0 && index < bSimulationDataMemberCount(data); }

  bool joints(uint32_t offset, uint32_t count) {
    BEReader r;
    if (!array(offset, count, kJointSize, "has a joint array outside the entry", r)) return false;
    data->joints.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      _TBSimulationJointRecord& j = data->joints[i];
      r.seek(i * kJointSize);
      j.type = r.s32();
      j.bodyA = r.s32();
      j.bodyB = r.s32();
      j.order = r.s32();
      vec(r, j.anchorA);
      vec(r, j.anchorB);
      r.skip(16);
      j.reserved = r.u32();
      j.flags = r.u32();
      j.breakThreshold = r.f32();
      r.skip(4);
      for (uint32_t& w : j.parameters) w = r.u32();
      // The record is still stored, so the other joints keep their file positions as indices.
      if (i == 0) continue;  // record 0 never becomes a joint
      if (j.type < 0 || j.type >= BJOINT_TYPECOUNT) return fail("has a joint of an unknown type");
      // A joint to the world has no body A to look up, so only its body B is checked.
      if (!(j.flags & BSIMJOINT_WORLD) && !member(bSimulationDataJointMember(data, j.bodyA)))
        return fail("has a joint naming no member body");
      if (!member(bSimulationDataJointMember(data, j.bodyB))) return fail("has a joint naming no member body");
    }
    return true;
  }

  bool bodyList(const int32_t* records, int32_t count) {
    // The count is checked before it bounds the loop; entries beyond it are not looked at.
    if (count < 0 || count > 4) return fail("has a controller body count outside 0 to 4");
    for (int32_t k = 0; k < count; ++k)
      if (!member(bSimulationDataControllerMember(records[k]))) return fail("has a controller naming no member body");
    return true;
  }

  bool steeringEntries(const _TBSimulationSteeringPart& s) {
    if (s.entryCount < 0 || s.entryCount > 4) return fail("has a steering entry count outside 0 to 4");
    const int systemJoints = bSimulationDataSystemJointCount(data);
    for (int32_t k = 0; k < s.entryCount; ++k) {
      const int32_t e = s.entries[k];
      // An entry is tried as a joint first: 3 gives system joint 2, which is record 3 because
      // record 0 is not a joint. If that joint is not a wheel, the same 3 must name member body 3.
      // Entries of 1 and below all try system joint 0.
      const int32_t j = e > 1 ? e - 1 : 0;
      if (j < systemJoints && data->joints[size_t(j) + 1].type == BJOINT_WHEEL) continue;
      if (!member(e > 0 ? e : 0)) return fail("has a steering entry naming nothing");
    }
    return true;
  }

  bool controllers(uint32_t offset, uint32_t count) {
    BEReader r;
    if (!array(offset, count, kControllerSize, "has a controller array outside the entry", r)) return false;
    data->controllers.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      _TBSimulationControllerRecord& c = data->controllers[i];
      // Whatever a controller's type does not read stays 0, also in records that create no
      // controller.
      std::memset(&c, 0, sizeof c);
      r.seek(i * kControllerSize);
      c.type = r.s32();
      c.body = r.s32();
      c.key = r.u32();
      r.skip(4);
      if (c.type == BSIMCONTROLLER_GEARBOX) {
        _TBSimulationGearboxPart& g = c.gearbox;
        // Each read moves the reader on, so the order of these statements is the file's layout and
        // must not be changed for tidiness.
        for (auto& a : g.axles) vec(r, a);
        g.throttle = r.f32();
        g.gears = r.s32();
        g.gear = r.s32();
        g.flags = r.u32();
        g.finalDrive = r.f32();
        g.shiftUpSpeed = r.f32();
        g.shiftDownSpeed = r.f32();
        g.engineSpeed = r.f32();
        for (int32_t& b : g.bodies) b = r.s32();
        g.torqueScale = r.f32();
        g.bias = r.f32();
        g.bodyCount = r.s32();
        g.slipLimit = r.f32();
        vec(r, g.ratios, 7);
        if (g.gears < 0 || g.gears > 7) return fail("has a gearbox with more than 7 gears");
        // The gear is an index into the seven ratios, so 6 is the highest accepted, whereas gears
        // is a count and may be 7.
        if (g.gear < 0 || g.gear >= 7) return fail("has a gearbox in a gear it has no ratio for");
        // bodyList accepts an empty list, so the gearbox asks for at least one body itself.
        if (g.bodyCount < 1) return fail("has a gearbox driving no body");
        if (!bodyList(g.bodies, g.bodyCount)) return false;
      } else if (c.type == BSIMCONTROLLER_STEERING) {
        _TBSimulationSteeringPart& s = c.steering;
        s.input = r.f32();
        s.entryCount = r.s32();
        s.flags = r.u32();
        s.zeroAngle = r.f32();
        s.anglePerInput = r.f32();
        s.angle = r.f32();
        s.targetAngle = r.f32();
        s.maxRate = r.f32();
        for (int32_t& e : s.entries) e = r.s32();
        r.skip(4);  // the body count, which the builder works out
        for (uint32_t& w : s.words9to11) w = r.u32();
        if (!steeringEntries(s)) return false;
      } else if (c.type == BSIMCONTROLLER_BRAKE) {
        _TBSimulationBrakePart& b = c.brake;
        for (auto& a : b.axles) vec(r, a);
        for (int32_t& n : b.bodies) n = r.s32();
        b.referenceBody = r.s32();
        b.power = r.f32();
        b.word17 = r.u32();
        b.bodyCount = r.s32();
        b.mode = r.s32();
        r.skip(4);
        b.gain = r.f32();
        b.maxBrake = r.f32();
        // Either failure ends with the brake's message, which replaces the reason that bodyList
        // may have set.
        if (!bodyList(b.bodies, b.bodyCount) || !member(bSimulationDataControllerMember(b.referenceBody)))
          return fail("has a brake naming no member body");
      } else {
        // This also skips the body check below, so such a record may carry any body number.
        continue;  // creates no controller
      }
      if (!member(bSimulationDataControllerMember(c.body))) return fail("has a controller on no member body");
    }
    return true;
  }

  bool all() {
    if (file.size() < kHeaderSize) return fail("is shorter than its header");
    file.seek(0);
    // The header has the storage word at 0, the system type and flags at 0x20, four counts at 0x30
    // and four offsets at 0x40, which ends at kHeaderSize. The flags must be read before the
    // arrays, because the numbering of member bodies depends on them.
    data->storage = file.u32();
    file.seek(0x20);
    data->systemType = file.s32();
    data->flags = file.u32();
    file.seek(0x30);
    uint32_t counts[4], offsets[4];
    for (uint32_t& n : counts) n = file.u32();
    for (uint32_t& o : offsets) o = file.u32();
    return shapes(offsets[0], counts[0]) && bodies(offsets[1], counts[1]) && joints(offsets[2], counts[2]) &&
           controllers(offsets[3], counts[3]);
  }
};

}  // namespace

int bSimulationDataMemberCount(const _TBSimulationData* data) {
  // The first body record is not a member, nor is the second when there is a root body. Five
  // records with a root body make 3 members, and a single record makes 0, not a negative count.
  const int skipped = data->flags & BSIMDATA_ROOTBODY ? 2 : 1;
  const int n = int(data->bodies.size()) - skipped;
  return n > 0 ? n : 0;
}

int bSimulationDataJointMember(const _TBSimulationData* data, int record) {
  // Record 3 is member 2, or member 1 with a root body. Records before the first member give a
  // negative number, which the Decoder's member() refuses.
  return record - (data->flags & BSIMDATA_ROOTBODY ? 2 : 1);
}

int bSimulationDataAxleMember(const _TBSimulationData* data, int axle) {
  if (axle < 0) return -1;
  // Axle 0 stays 0 with or without a root body; above that a root body shifts the number down, so
  // 3 becomes 2.
  return axle > 0 && (data->flags & BSIMDATA_ROOTBODY) ? axle - 1 : axle;
}

// Record 0 and negative numbers all mean member 0, and the root body plays no part in this
// numbering.
int bSimulationDataControllerMember(int record) { return record > 0 ? record - 1 : 0; }

int bSimulationDataSystemJointCount(const _TBSimulationData* data) {
  // Record 0 is not counted, so system joint n is found in record n + 1.
  return data->joints.empty() ? 0 : int(data->joints.size()) - 1;
}

_TBSimulationData* bDecodeSimulationData(const unsigned char* bytes, int size, unsigned int crc) {
  if (!bytes || size <= 0) {
    refuse(crc, "is empty");
    return nullptr;
  }
  auto* data = new _TBSimulationData{};
  Decoder d{BEReader(bytes, size_t(size)), data};
  if (!d.all()) {
    refuse(crc, d.why);
    delete data;
    return nullptr;
  }
  return data;
}

_TBSimulationData* bLoadSimulationDataByCRC(_TBPackageIndex* package, unsigned int crc) {
  // A missing package gives null without a message, unlike an entry that cannot be read.
  if (!package) return nullptr;
  int size = 0;
  unsigned char* bytes = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!bytes) {
    refuse(crc, "could not be read");
    return nullptr;
  }
  _TBSimulationData* data = bDecodeSimulationData(bytes, size, crc);
  // Reached whether or not the decoding succeeded, so the entry is released on both paths.
  bkReleaseEntry(package, bytes);
  return data;
}

void bDeleteSimulationData(_TBSimulationData* data) { delete data; }
