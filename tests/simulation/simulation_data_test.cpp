// Simulation data: what the loader decodes, how records are numbered, and the
// checks that refuse a bad entry.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "simulation/systems/simulation_data.h"
#include "tests/simulation/simd_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/simd_writer.h"

namespace {

namespace simd = tools::simd;

// Feeds written simulation data to the loader and checks the decoded record, the numbering of
// members and the refusal of bad entries. The tests start from simdtest::vehicle() or an empty
// recipe, change fields in it, turn it into big-endian bytes and decode those, directly or through
// a package. DataPtr owns each decoded record and gives it back through bDeleteSimulationData, so
// a failed assertion that leaves a test early still frees it.
struct DataDeleter {
  void operator()(_TBSimulationData* d) const { bDeleteSimulationData(d); }
};
using DataPtr = std::unique_ptr<_TBSimulationData, DataDeleter>;

// The id 0x5111D is arbitrary but shows up in the loader's messages, where BadEntriesAreRefused
// looks for it as 0x0005111D. Callers often pass a temporary vector that is gone once this
// returns, so the decoded record must not point into the bytes.
DataPtr decode(const std::vector<uint8_t>& bytes) {
  return DataPtr(bDecodeSimulationData(bytes.data(), int(bytes.size()), 0x5111D));
}

TEST(SimulationData, DecodesEveryRecordKind) {
  tools::SimdData recipe = simdtest::vehicle();
  // The extra shapes are appended behind the vehicle's two, becoming records 2 and 3, so the
  // bodies' shape numbers 0 and 1 keep their meaning.
  tools::SimdShape list;
  list.type = 21;
  list.mass = 3;
  list.flags = 0x4;
  list.listRadius = 2;
  list.listCentre = {1, 2, 3, 1};
  tools::SimdTriangle tri;
  tri.vertex = {{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}};
  list.triangles = {tri, tri};
  // The two triangles differ only in this vertex. Reading 6 back from triangles[1].vertex[2][1]
  // therefore shows that the loader steps by the right triangle size.
  list.triangles[1].vertex[2] = {5, 6, 7, 1};
  recipe.shapes.push_back(list);
  tools::SimdShape empty;
  empty.type = 4;
  recipe.shapes.push_back(empty);
  // The values sit in the first and sixth places, so a list that is cut short or shifted shows up
  // in the check of index 5.
  recipe.bodies[1].ignoredGroups = {1, 0, 0, 0, 0, 9};
  recipe.bodies[1].centreOfMass = {0, -0.5f, 0, 1};
  recipe.joints[2].breakThreshold = 7.5f;
  recipe.joints[2].parameters[19] = 0xABCDEF01;
  DataPtr d = decode(tools::writeSimulationData(recipe));
  ASSERT_NE(d, nullptr);

  ASSERT_EQ(d->shapes.size(), 4u);
  EXPECT_EQ(d->shapes[0].type, BBODYTYPE_BOX);
  EXPECT_FLOAT_EQ(d->shapes[0].shape.box.halfExtents[2], 2.0f);
  EXPECT_FLOAT_EQ(d->shapes[0].shape.box.orientation[3], 1.0f);
  EXPECT_FLOAT_EQ(d->shapes[1].shape.sphere.radius, 0.4f);
  EXPECT_EQ(d->shapes[1].next, -1);
  const _TBCollisionTriangleList& l = d->shapes[2].shape.triangleList;
  EXPECT_EQ(d->shapes[2].flags, 0x4u);
  EXPECT_EQ(l.count, 2);
  EXPECT_FLOAT_EQ(l.radius, 2.0f);
  EXPECT_FLOAT_EQ(l.centre[2], 3.0f);
  ASSERT_NE(l.triangles, nullptr);
  // A triangle list without boxes keeps a null box pointer, so code that walks the record can tell
  // which of the two arrays is present.
  EXPECT_EQ(l.boxes, nullptr);
  EXPECT_FLOAT_EQ(l.triangles[1].vertex[2][1], 6.0f);
  EXPECT_FLOAT_EQ(l.triangles[0].normal[1], 1.0f);
  EXPECT_EQ(d->shapes[3].shape.triangleList.triangles, nullptr);  // offset 0 keeps a null pointer

  ASSERT_EQ(d->bodies.size(), 6u);
  EXPECT_FLOAT_EQ(d->bodies[1].position[1], 1.0f);
  EXPECT_EQ(d->bodies[1].key, 0xC4A5515u);
  EXPECT_EQ(d->bodies[1].material, -1);
  EXPECT_EQ(d->bodies[1].ignoredGroups[5], 9);
  EXPECT_FLOAT_EQ(d->bodies[1].centreOfMass[1], -0.5f);
  EXPECT_EQ(d->bodies[3].shape, 1);
  EXPECT_EQ(d->bodies[3].axle, 0);
  ASSERT_EQ(d->joints.size(), 5u);
  EXPECT_EQ(d->joints[2].type, 10);
  // Joint record 2 is wheel 1 of the fixture, and that wheel's body record is 2 + 1 = 3. The
  // decoded joint keeps the record number; turning it into a member number is a separate step.
  EXPECT_EQ(d->joints[2].bodyB, 3);
  EXPECT_FLOAT_EQ(d->joints[2].breakThreshold, 7.5f);
  EXPECT_EQ(d->joints[2].parameters[19], 0xABCDEF01u);
  ASSERT_EQ(d->controllers.size(), 4u);
  EXPECT_EQ(d->controllers[0].gearbox.gears, 3);
  EXPECT_FLOAT_EQ(d->controllers[0].gearbox.ratios[2], 1.78f);
  EXPECT_FLOAT_EQ(d->controllers[0].gearbox.torqueScale, 0.5f);
  EXPECT_EQ(d->controllers[0].gearbox.bodies[1], 5);
  EXPECT_EQ(d->controllers[1].steering.entries[1], 2);
  EXPECT_FLOAT_EQ(d->controllers[1].steering.anglePerInput, 0.5f);
  EXPECT_EQ(d->controllers[2].brake.bodyCount, 4);
  EXPECT_FLOAT_EQ(d->controllers[2].brake.gain, 2.0f);
  EXPECT_EQ(d->controllers[3].type, 7);
  // Record 0 is unused in both arrays: 6 body records give 5 members, and 5 joint records give 4
  // system joints.
  EXPECT_EQ(bSimulationDataMemberCount(d.get()), 5);
  EXPECT_EQ(bSimulationDataSystemJointCount(d.get()), 4);
}

TEST(SimulationData, EmptyHeaderLoads) {
  DataPtr d = decode(tools::writeSimulationData(tools::SimdData{}));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->shapes.empty() && d->bodies.empty() && d->joints.empty() && d->controllers.empty());
  // With no records there is no record 0 to leave out, so the counts have to stop at 0 and not
  // fall to -1.
  EXPECT_EQ(bSimulationDataMemberCount(d.get()), 0);
  EXPECT_EQ(bSimulationDataSystemJointCount(d.get()), 0);
}

// With data flag 0x2 record 1 is skipped too: joint body record 2 is member 0, axle indices 1 and 0 are both
// member 0; controller numbers lose 1 whatever the flag says, and 0 stays 0.
TEST(SimulationData, RecordNumbering) {
  tools::SimdData recipe = simdtest::vehicle();
  recipe.flags = 0x2;
  recipe.controllers.clear();  // their numbers ignore the flag: record 5 would name no member
  // With the flag set, members begin at record 2, so the fixture's bodyA of 1 would name no member
  // and the data would be refused.
  for (tools::SimdJoint& j : recipe.joints) j.bodyA = 2, j.bodyB = 3;
  recipe.joints[0] = {};
  recipe.bodies[2].axle = 1;
  recipe.bodies[3].axle = 0;
  DataPtr d = decode(tools::writeSimulationData(recipe));
  ASSERT_NE(d, nullptr);
  // Six records less the two skipped ones leave 4 members.
  EXPECT_EQ(bSimulationDataMemberCount(d.get()), 4);
  // Joint numbers lose 2 under the flag: record 2 becomes member 0 and record 3 becomes member 1.
  EXPECT_EQ(bSimulationDataJointMember(d.get(), 2), 0);
  EXPECT_EQ(bSimulationDataJointMember(d.get(), 3), 1);
  EXPECT_EQ(bSimulationDataAxleMember(d.get(), 1), 0);
  EXPECT_EQ(bSimulationDataAxleMember(d.get(), 0), 0);
  // An axle index loses 1 under the flag but does not drop below 0, hence 3 gives 2 while both 1
  // and 0 give 0. A negative index stays negative, which keeps it distinct from member 0.
  EXPECT_EQ(bSimulationDataAxleMember(d.get(), 3), 2);
  EXPECT_LT(bSimulationDataAxleMember(d.get(), -1), 0);
  // The same recipe without the flag: joint record 2 loses only 1 and becomes member 1, and axle
  // index 1 is already a member number and stays as it is.
  recipe.flags = 0;
  DataPtr plain = decode(tools::writeSimulationData(recipe));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(bSimulationDataJointMember(plain.get(), 2), 1);
  EXPECT_EQ(bSimulationDataAxleMember(plain.get(), 1), 1);
  // This function takes no data pointer, so it cannot depend on the flag. Numbers 0 and 1 both
  // lead to member 0, and 4 leads to 3.
  EXPECT_EQ(bSimulationDataControllerMember(0), 0);
  EXPECT_EQ(bSimulationDataControllerMember(1), 0);
  EXPECT_EQ(bSimulationDataControllerMember(4), 3);
}

// The loader copies the entry into its own record and gives the bytes back: an in-memory package's bytes are
// unchanged, two loads are separate records, and the storage word's bit 0 decides nothing (the sanitizer's leak
// check sees a record left behind).
TEST(SimulationData, LoadsFromAPackage) {
  // The name lookup further down hashes with bkStringLwrCRC, so the CRC table is filled first.
  bkInitCRCTable();
  std::vector<uint8_t> simd = tools::writeSimulationData(simdtest::vehicle());
  // Sets bit 0 of the storage word at the start of the entry. The check of a->storage shows that
  // the word is carried over, while both loads still produce records that the test frees itself.
  bePut32(&simd[0], 1);
  tools::PackageSpec recipe;
  tools::PackageEntrySpec e;
  e.name = "car";
  e.tags = {tools::fourCC("SIMD")};
  e.data = simd;
  recipe.entries.push_back(e);
  const std::vector<uint8_t> bytes = tools::writePackage(recipe);
  auto* image = static_cast<unsigned char*>(bkMalloc(bytes.size(), 0x2001));
  std::memcpy(image, bytes.data(), bytes.size());
  _TBPackageIndex* package = bFixupPackage("level", 0, image, unsigned(bytes.size()));
  ASSERT_NE(package, nullptr);
  const unsigned crc = bkStringLwrCRC("car", 0);
  DataPtr a(bLoadSimulationDataByCRC(package, crc)), b(bLoadSimulationDataByCRC(package, crc));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->storage, 1u);
  EXPECT_EQ(b->joints.size(), 5u);
  // Compares the whole image after two loads, so a loader that swapped bytes or fixed up offsets
  // in place would be caught here.
  EXPECT_EQ(std::memcmp(image, bytes.data(), bytes.size()), 0);
  {
    // The inner scope limits the capture to the failed lookup. The package has a single entry, so
    // crc + 1 matches nothing, and the result is null with an error line.
    LogCapture log;
    EXPECT_EQ(bLoadSimulationDataByCRC(package, crc + 1), nullptr);
    EXPECT_NE(log.Text().find("bLoadSimulationDataByCRC: ERROR - "), std::string::npos);
  }
  a.reset();
  b.reset();
  bkClosePackage(package);
}

// One row per fault; each is refused with a log line and NULL.
TEST(SimulationData, BadEntriesAreRefused) {
  using Recipe = std::function<void(tools::SimdData&)>;
  using Patch = std::function<void(std::vector<uint8_t>&)>;
  // A row can change the recipe before it is written, the bytes afterwards, or both. The byte
  // patch makes faults that a recipe cannot express, such as a count that disagrees with the
  // records present.
  struct Case {
    const char* name;
    Recipe recipe;
    Patch patch;
  };
  // Overwrites the k-th count word in the header: 0 shapes, 1 bodies, 2 joints, 3 controllers. The
  // records stay as they were. The body row's 0x40000000 multiplied by a record size divisible by
  // 4 is 0 in 32 bits, so a size check done in 32-bit arithmetic would let it through.
  const auto counts = [](int k, uint32_t n) { return [k, n](std::vector<uint8_t>& b) { bePut32(&b[simd::kCounts + 4 * k], n); }; };
  // Many rows sit just outside a limit. Six body records give members 0 to 4, so axle 5 is the
  // first bad one; joints and controllers use record numbers 1 to 5, so 6 is bad there. With two
  // shapes, both shape 2 and chain link 2 are out of range.
  const Case cases[] = {
      {"short header", nullptr, [](std::vector<uint8_t>& b) { b.resize(simd::kHeaderSize - 1); }},
      {"shape count past the end", nullptr, counts(0, 3)},
      {"body count past the end", nullptr, counts(1, 0x40000000)},
      {"joint count past the end", nullptr, counts(2, 0xFFFFFFFF)},
      {"controller count past the end", nullptr, counts(3, 5)},
      {"records without an array", nullptr, [](std::vector<uint8_t>& b) { bePut32(&b[simd::kOffsets + 4], 0); }},
      {"array offset past the end", nullptr,
       [](std::vector<uint8_t>& b) { bePut32(&b[simd::kOffsets], uint32_t(b.size())); }},
      {"mesh shape", [](tools::SimdData& d) { d.shapes[1].type = 5; }, nullptr},
      {"compound shape", [](tools::SimdData& d) { d.shapes[1].type = 20; }, nullptr},
      {"user shape", [](tools::SimdData& d) { d.shapes[1].type = 26; }, nullptr},
      {"sphere-list shape", [](tools::SimdData& d) { d.shapes[1].type = 29; }, nullptr},
      {"shape type past the kinds", [](tools::SimdData& d) { d.shapes[1].type = 30; }, nullptr},
      {"negative shape type", [](tools::SimdData& d) { d.shapes[1].type = -1; }, nullptr},
      {"chain link past the records", [](tools::SimdData& d) { d.shapes[0].next = 2; }, nullptr},
      {"chain link below -1", [](tools::SimdData& d) { d.shapes[0].next = -2; }, nullptr},
      {"chain that loops",
       [](tools::SimdData& d) {
         // The links run 0, 1, 0 and so on. Both are valid record numbers, so a range check alone
         // accepts them; the loader has to notice that the chain never ends.
         d.shapes[0].flags = 0x1;
         d.shapes[0].next = 1;
         d.shapes[1].next = 0;
       },
       nullptr},
      {"chain onto itself",
       [](tools::SimdData& d) {
         // The shortest loop: record 1 links to itself, again with a number that is in range.
         d.shapes[1].flags = 0x1;
         d.shapes[1].next = 1;
       },
       nullptr},
      {"triangles past the end",
       [](tools::SimdData& d) {
         // The shape still claims one triangle, but the patch takes the last 4 bytes off the
         // entry, so the claim no longer fits.
         d.shapes[1].type = 4;
         d.shapes[1].triangles.resize(1);
       },
       [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }},
      {"triangle offset past the end",
       [](tools::SimdData& d) {
         // The patch writes to shape record 1, which starts one shape size after the header.
         // Offset 0xFFFFFFF0 plus 16 or more wraps round to a small number in 32 bits, so an end
         // computed that way would look valid.
         d.shapes[1].type = 21;
         d.shapes[1].triangles.resize(1);
       },
       [](std::vector<uint8_t>& b) { bePut32(&b[simd::kHeaderSize + simd::kShapeSize + 0x44], 0xFFFFFFF0); }},
      {"triangles without an offset",
       [](tools::SimdData& d) { d.shapes[1].type = 4; },
       [](std::vector<uint8_t>& b) { bePut32(&b[simd::kHeaderSize + simd::kShapeSize + 0x20], 3); }},
      {"negative triangle count",
       [](tools::SimdData& d) {
         // The count of 1 is overwritten with 0xFFFFFFFF, which is -1 as a signed number. A check
         // of the upper limit alone would pass it.
         d.shapes[1].type = 4;
         d.shapes[1].triangles.resize(1);
       },
       [](std::vector<uint8_t>& b) { bePut32(&b[simd::kHeaderSize + simd::kShapeSize + 0x20], 0xFFFFFFFF); }},
      {"body naming no shape", [](tools::SimdData& d) { d.bodies[0].shape = 2; }, nullptr},
      {"body with a negative shape", [](tools::SimdData& d) { d.bodies[4].shape = -1; }, nullptr},
      {"axle naming no member", [](tools::SimdData& d) { d.bodies[2].axle = 5; }, nullptr},
      {"joint type past 23", [](tools::SimdData& d) { d.joints[1].type = 24; }, nullptr},
      {"negative joint type", [](tools::SimdData& d) { d.joints[1].type = -1; }, nullptr},
      {"joint body A record 0", [](tools::SimdData& d) { d.joints[1].bodyA = 0; }, nullptr},
      {"joint body B past the members", [](tools::SimdData& d) { d.joints[4].bodyB = 6; }, nullptr},
      {"controller on no member", [](tools::SimdData& d) { d.controllers[0].body = 7; }, nullptr},
      {"gearbox with 8 gears", [](tools::SimdData& d) { d.controllers[0].gearbox.gears = 8; }, nullptr},
      {"gearbox in gear 7", [](tools::SimdData& d) { d.controllers[0].gearbox.gear = 7; }, nullptr},
      {"gearbox in a negative gear", [](tools::SimdData& d) { d.controllers[0].gearbox.gear = -1; }, nullptr},
      {"gearbox driving nothing", [](tools::SimdData& d) { d.controllers[0].gearbox.bodyCount = 0; }, nullptr},
      {"gearbox driving 5 bodies", [](tools::SimdData& d) { d.controllers[0].gearbox.bodyCount = 5; }, nullptr},
      {"gearbox driving no member", [](tools::SimdData& d) { d.controllers[0].gearbox.bodies[1] = 6; }, nullptr},
      {"steering with 5 entries", [](tools::SimdData& d) { d.controllers[1].steering.entryCount = 5; }, nullptr},
      {"steering naming nothing",
       [](tools::SimdData& d) {
         // An entry can name a joint or a body, so 9 has to miss both: two joint records remain,
         // and there are six body records.
         d.controllers[1].steering.entries[0] = 9;
         d.joints.resize(2);
       },
       nullptr},
      {"brake with 5 bodies", [](tools::SimdData& d) { d.controllers[2].brake.bodyCount = 5; }, nullptr},
      {"brake with a negative count", [](tools::SimdData& d) { d.controllers[2].brake.bodyCount = -1; }, nullptr},
      {"brake reference naming no member", [](tools::SimdData& d) { d.controllers[2].brake.referenceBody = 6; },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recipe is built afresh for each row, so one row's fault cannot cause the refusal of the
    // next.
    tools::SimdData recipe = simdtest::vehicle();
    // A nullptr in the table makes an empty std::function, which throws when called, so both hooks
    // are tested first.
    if (c.recipe) c.recipe(recipe);
    std::vector<uint8_t> bytes = tools::writeSimulationData(recipe);
    if (c.patch) c.patch(bytes);
    // The capture starts after the bytes are ready and lasts for one row, so the message found
    // below belongs to this row's decode.
    LogCapture log;
    EXPECT_EQ(decode(bytes), nullptr);
    // The prefix names bLoadSimulationDataByCRC although the decoder is called directly; the
    // search includes the padded id, so a message about other data does not count.
    EXPECT_NE(log.Text().find("bLoadSimulationDataByCRC: ERROR - simulation data 0x0005111D "), std::string::npos)
        << log.Text();
  }
  // What the checks leave alone: an unused controller type names no body, and a steering entry may name a body.
  tools::SimdData recipe = simdtest::vehicle();
  // The controller at index 3 has type 7, which creates nothing, so its body number is not checked
  // even though 99 is far past the members.
  recipe.controllers[3].body = 99;
  recipe.controllers[1].steering.entries[0] = 3;
  recipe.joints[3].type = 2;  // entry 3 names system joint 2, no longer a wheel joint: member body 3
  EXPECT_NE(decode(tools::writeSimulationData(recipe)), nullptr);
  LogCapture log;
  // Calls the decoder itself to pass a null pointer with size 0. The entry has to be reported as
  // empty before the header is read.
  EXPECT_EQ(bDecodeSimulationData(nullptr, 0, 1), nullptr);
  EXPECT_NE(log.Text().find("is empty"), std::string::npos);
}

}  // namespace
