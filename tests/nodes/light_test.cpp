// Dynamic lights and light matrices read from their records: the colour and
// its intensity scale, the bounds by light type, the light source by the
// world's lighting mode, aiming and dimming for a target (checked on the
// kernel light record the actor layer fills), the area of effect, the rooms
// reached through portals, the world's rig over a real light; and the light
// matrix's trilinear samples over an "LTMX" grid from the writer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actor/lights.h"
#include "display/lightmatrix.h"
#include "framework/CFLightingContext.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeLight.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "tests/nodes/node_records.h"
#include "tools/ltmx_writer.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"

namespace {

struct Lights : NodeRecordTest {
  void SetUp() override {
    NodeRecordTest::SetUp();
    saved = fLightingCalls;
    bResetLightRings();
    fLightingCalls = TFLightingCalls{baCreateLight, baDeleteLight, baEnableLight, baSetAmbientLight};
    context = bkNew(0x100D) CFLightingContext("CFLightingContext");
    world->SetLightingContext(context);
    world->manageLights = 2;
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    for (CFLightsource*& s : world->lightSources)
      if (s) s->Release(), s = nullptr;
    world->SetLightingContext(nullptr);
    delete context;
    bkHeapFree(world->lightingRig);
    world->lightingRig = nullptr;
    NodeRecordTest::TearDown();
    fLightingCalls = saved;
  }
  CFWorldNodeLight* light(const char* name, const tools::WorldLightRecord& r,
                          const tools::WorldNodeRecord& at = placedAt(0.0f, 0.0f, 0.0f)) {
    tools::WorldScriptWriter w;
    tools::WorldAdvancedRecord advanced;
    advanced.lightingMask = 1;
    w.advanced(advanced).light(r);
    return parse<CFWorldNodeLight>(FNODETYPE_LIGHT, 0, name, at, w);
  }
  static tools::WorldLightRecord coloured(int type, int r, int g, int b) {
    tools::WorldLightRecord l;
    l.type = type;
    l.red = r, l.green = g, l.blue = b;
    return l;
  }
  static CFTransform* at(float x, float y, float z) {
    const float p[3] = {x, y, z};
    return bkNew(0x100D) CFTransform(p, 0);
  }
  TFLightingCalls saved{};
  CFLightingContext* context = nullptr;
};

TEST_F(Lights, RecordColourBoundsAndSource) {
  struct Case {
    const char* name;
    tools::WorldLightRecord record;
    float radius;
    float box[3];  // maximum corner; the minimum is its negative (0: left as the record's bounds)
  };
  tools::WorldLightRecord point = coloured(2, 100, 20, 50);
  point.falloff = 0.0f;
  tools::WorldLightRecord spot = coloured(3, 0, 0, 0);
  spot.falloff = 0.5f;
  spot.coneAngle = 3.14159265f / 2.0f;
  tools::WorldLightRecord sun = coloured(1, 1, 1, 1);
  sun.innerDistance = 100.0f;
  sun.outerDistance = 200.0f;
  tools::WorldLightRecord endless = sun;
  endless.outerDistance = 0.0f;
  const Case cases[] = {
      {"point of falloff 0", point, 16666.666f, {16666.666f, 16666.666f, 16666.666f}},
      {"spot", spot, 4.0f, {4.0f, 4.0f, 4.0f}},
      {"directional", sun, 200.0f, {0.0f, 0.0f, 0.0f}},
      {"endless directional", endless, 3.4028235e38f, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFWorldNodeLight* l = light(c.name, c.record);
    EXPECT_EQ(l->type, FNODETYPE_LIGHT);
    EXPECT_EQ(l->lightType, c.record.type);
    EXPECT_FLOAT_EQ(l->boundingRadius, c.radius);
    for (int i = 0; i < 3 && c.box[0] != 0.0f; ++i) {
      EXPECT_NEAR(l->boundsMax[i], c.box[i], 1e-3f);
      EXPECT_NEAR(l->boundsMin[i], -c.box[i], 1e-3f);
    }
    EXPECT_TRUE(l->pollingFlags & FPOLL_UPDATE);  // not static
  }
  CFWorldNodeLight* l = light("lamp", point);
  EXPECT_FLOAT_EQ(l->intensityScale, 0.01f);
  EXPECT_EQ(l->lightFlags, 0);
  ASSERT_NE(l->lightSource, nullptr);
  EXPECT_EQ(l->lightSource->colour[0], 100);
  EXPECT_EQ(l->lightSource->colour[2], 50);
  EXPECT_FALSE(l->lightSource->lightFlags & FLIGHTFLAG_ENABLED);  // a tracked world adds its lights disabled
  EXPECT_FLOAT_EQ(light("black", coloured(2, 0, 0, 0))->intensityScale, 1.0f);
  world->manageLights = 1;
  EXPECT_TRUE(light("at once", point)->lightSource->lightFlags & FLIGHTFLAG_ENABLED);
  world->manageLights = 0;
  CFWorldNodeLight* none = light("unmanaged", point);
  EXPECT_EQ(none->lightSource, nullptr);
  EXPECT_EQ(none->SetLightParms(none->lightSource, nullptr, 1.0f, 256), 0);
  none->SetColour(1, 2, 3);
  EXPECT_FLOAT_EQ(none->intensityScale, 1.0f / 3.0f);
}

TEST_F(Lights, AimedAndDimmedForATarget) {
  tools::WorldLightRecord sun = coloured(1, 100, 60, 20);
  sun.innerDistance = 100.0f;
  sun.outerDistance = 200.0f;
  CFWorldNodeLight* l = light("sun", sun);
  fixUp(l);
  CFLightsource* s = l->lightSource;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type, BLIGHTTYPE_DIRECTIONAL);
  EXPECT_FLOAT_EQ(l->direction[2], -1.0f);  // an unturned node shines along -z
  EXPECT_EQ(s->colour[0], 100);              // full brightness at fix-up
  CFTransform* mid = at(0.0f, 0.0f, -150.0f);
  EXPECT_EQ(l->SetLightParms(s, mid, 10.0f, 256), 1);
  EXPECT_EQ(s->colour[0], 50);  // brightness 128 of 256
  EXPECT_EQ(s->colour[1], 30);
  CFTransform* far = at(0.0f, 0.0f, -250.0f);
  EXPECT_EQ(l->SetLightParms(s, far, 10.0f, 256), 0);
  EXPECT_EQ(s->colour[0], 50);  // left as it was

  tools::WorldLightRecord point = coloured(2, 100, 100, 100);
  point.falloff = 0.01f;
  CFWorldNodeLight* p = light("point", point);
  fixUp(p);
  EXPECT_EQ(p->lightSource->type, BLIGHTTYPE_POINT);
  CFTransform* distant = at(0.0f, 0.0f, 300.0f);
  EXPECT_EQ(p->SetLightParms(p->lightSource, distant, 100.0f, 256), 1);
  // Beyond range it shines from where it is seen; at the estimated distance 303.78 it keeps 2 / 3.0378 of 256.
  EXPECT_EQ(p->lightSource->type, BLIGHTTYPE_DIRECTIONAL);
  EXPECT_FLOAT_EQ(p->lightSource->params.directional.direction[2], -1.0f);
  EXPECT_EQ(p->lightSource->colour[0], 65);
  EXPECT_EQ(p->SetLightParms(p->lightSource, distant, 400.0f, 256), 1);
  EXPECT_EQ(p->lightSource->type, BLIGHTTYPE_POINT);
  EXPECT_EQ(p->lightSource->colour[0], 100);

  tools::WorldLightRecord spot = coloured(3, 10, 10, 10);
  spot.falloff = 0.5f;
  spot.coneAngle = 1.0f;
  CFWorldNodeLight* cone = light("spot", spot, placedAt(1.0f, 2.0f, 3.0f));
  fixUp(cone);
  EXPECT_EQ(cone->lightSource->type, BLIGHTTYPE_SPOT);
  EXPECT_FLOAT_EQ(cone->lightSource->params.spot.direction[2], -1.0f);
  EXPECT_FLOAT_EQ(cone->lightSource->params.spot.coneAngle, 1.0f);
  EXPECT_FLOAT_EQ(cone->lightSource->position[1], 2.0f);
  for (CFTransform* t : {mid, far, distant}) delete t;
}

TEST_F(Lights, AreaOfEffect) {
  tools::WorldScriptWriter box;
  box.trigger({});
  parse<CFWorldNode>(FNODETYPE_TRIGGER, FTRIGGER_BOX, "zone", placedAt(5.0f, 0.0f, 0.0f), box);
  tools::WorldScriptWriter members;
  tools::WorldGroupRecord group;
  group.members = {"zone"};
  members.advanced({}).group(group);
  CFWorldNode* g = parse<CFWorldNode>(FNODETYPE_GROUP, 0, "zones", {}, members);
  fixUp(g);
  struct Case {
    const char* area;
    int inside, outside;
  };
  for (const Case& c : {Case{"", 1, 1}, Case{"nowhere", 1, 1}, Case{"zone", 1, 0}, Case{"zones", 1, 0}, Case{"s", 1, 1}}) {
    SCOPED_TRACE(c.area);
    tools::WorldLightRecord r = coloured(2, 1, 1, 1);
    r.area = c.area;
    CFWorldNodeLight* l = light((std::string("lit by ") + c.area).c_str(), r);
    fixUp(l);
    float in[4] = {5.5f, 0.0f, 0.0f, 1.0f}, out[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(l->TestAreaOfEffect(in), c.inside);
    EXPECT_EQ(l->TestAreaOfEffect(out), c.outside);
  }
}

TEST_F(Lights, RoomsReachedThroughPortals) {
  auto* here = bkNew(0x100D) CFWorldNodeRoom(0);
  sector->AttachSiblingNode(here, nullptr);
  std::vector<CFWorldNodeRoom*> rooms;
  auto door = [&](CFWorldNodeRoom* to, float x) {
    auto* p = bkNew(0x100D) CFWorldNodePortal(0);
    sector->AttachSiblingNode(p, nullptr);
    p->currentTransform = at(x, 0.0f, 0.0f);
    p->boundingRadius = 1.0f;
    p->worldPlane[2] = -1.0f;
    p->frontRoom = here;
    p->backRoom = to;
    here->portals[here->portalCount++] = p;
  };
  for (int i = 0; i < 5; ++i) {
    rooms.push_back(bkNew(0x100D) CFWorldNodeRoom(0));
    sector->AttachSiblingNode(rooms.back(), nullptr);
  }
  door(rooms[0], 1.0f);
  door(rooms[0], 2.0f);  // a second way into the same room
  door(rooms[1], 3.0f);
  tools::WorldLightRecord r = coloured(2, 1, 1, 1);
  r.falloff = 1.0f;  // a radius of 1.67: the portals within 2.67 are reached
  CFWorldNodeLight* l = light("lamp", r);
  l->room = here;
  fixUp(l);
  ASSERT_EQ(l->affectedRoomCount, 1);
  EXPECT_EQ(l->affectedRooms[0], rooms[0]);
  // A sun reaches rooms through the portals facing it, and five rooms fill the four places: the first four stay.
  for (int i = 1; i < 5; ++i) door(rooms[i], 100.0f * i);
  tools::WorldLightRecord sun = coloured(1, 1, 1, 1);
  CFWorldNodeLight* s = light("sun", sun);
  s->room = here;
  std::string log = LogOf([&] { fixUp(s); });
  ASSERT_EQ(s->affectedRoomCount, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->affectedRooms[i], rooms[i]);
  EXPECT_NE(log.find("CFWorldNodeLight: WARNING"), std::string::npos) << log;
  log = LogOf([&] { s->CalculateAffectedRooms(); });
  EXPECT_EQ(log, "");  // said once
  // A copy starts with no rooms and its own light source.
  auto* copy = static_cast<CFWorldNodeLight*>(NodeFactory_CFWorldNodeLight());
  sector->AttachSiblingNode(copy, nullptr);
  s->fReplicateNodeData(copy);
  EXPECT_EQ(copy->affectedRoomCount, 0);
  EXPECT_EQ(copy->lightType, 1);
  ASSERT_NE(copy->lightSource, nullptr);
  EXPECT_NE(copy->lightSource, s->lightSource);
  here->portalCount = 0;
}

TEST_F(Lights, TheWorldsRigLoadsARealLight) {
  for (CFLightsource*& source : world->lightSources) source = context->AddLight(nullptr, 0, 1);
  sector->sectorFlags |= FSECTOR_VISIBLE;
  world->currentSector = sector;
  world->lightingRig = world->CreateLightingRig(2, 10);
  tools::WorldLightRecord r = coloured(2, 80, 40, 20);
  tools::WorldNodeRecord enabled = placedAt(0.0f, 0.0f, 5.0f);
  CFWorldNodeLight* l = light("lamp", r, enabled);
  fixUp(l);
  CFWorldNode* viewer = place(bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0), "viewer",
                              [&] { script(tools::WorldScriptWriter{}.integer(kMarker).text()); });
  viewer->currentTransform = at(0.0f, 0.0f, 0.0f);
  viewer->boundingRadius = 10.0f;  // the light within twice it: a point light
  ASSERT_EQ(world->GetMostInfluentialLights(viewer, world->lightingRig, 1, nullptr), 1);
  EXPECT_EQ(world->lightingRig->slots[0].light, l);
  world->SetLightingRig(world->lightingRig);
  EXPECT_EQ(world->lightSources[0]->type, BLIGHTTYPE_POINT);
  EXPECT_EQ(world->lightSources[0]->colour[0], 80);
  EXPECT_TRUE(world->lightSources[0]->lightFlags & FLIGHTFLAG_ENABLED);
  // A light that goes leaves the rig.
  l->Delete();
  EXPECT_EQ(world->lightingRig->slots[0].light, nullptr);
  world->SetLightingRig(world->lightingRig);
  EXPECT_FALSE(world->lightSources[0]->lightFlags & FLIGHTFLAG_ENABLED);
}

struct LightMatrix : Lights {
  // A 2 × 2 × 2 grid: red 200 at x 1, green 100 at y 1, blue 50 at z 1.
  _TBLightMatrix* grid() {
    tools::LtmxGrid g;
    g.countX = g.countY = g.countZ = 2;
    g.cells.resize(8);
    for (int x = 0; x < 2; ++x)
      for (int y = 0; y < 2; ++y)
        for (int z = 0; z < 2; ++z)
          g.cells[tools::ltmxIndex(x, y, z, 2, 2)] = uint32_t(200 * x) << 16 | uint32_t(100 * y) << 8 | uint32_t(50 * z);
    bytes = tools::writeLightMatrixGrid(g);
    return bDecodeLightMatrix(bytes.data(), int(bytes.size()), 0, 0x1234u);
  }
  CFWorldNodeLightMatrix* node(const tools::WorldLightMatrixRecord& r) {
    tools::WorldScriptWriter w;
    w.lightMatrix(r);
    return parse<CFWorldNodeLightMatrix>(FNODETYPE_LIGHTMATRIX, 0, "floor", placedAt(10.0f, 0.0f, 0.0f), w);
  }
  std::vector<uint8_t> bytes;
};

TEST_F(LightMatrix, TrilinearInsideNearestFaceOutside) {
  tools::WorldLightMatrixRecord r;
  r.minimum[0] = r.minimum[1] = r.minimum[2] = 0.0f;
  r.maximum[0] = r.maximum[1] = r.maximum[2] = 2.0f;
  CFWorldNodeLightMatrix* m = node(r);
  EXPECT_EQ(m->CFWorldNode::type, FNODETYPE_LIGHTMATRIX);
  EXPECT_EQ(m->deployLocation, FDEPLOY_SECOND);
  EXPECT_EQ(m->nameCRC, m->nameCrc);
  EXPECT_EQ(m->CFResourceClient::type, FRESCLIENT_LIGHTMATRIX);
  EXPECT_EQ(sector->lightMatrix, m);  // in no room: its sector's
  int red = 0, green = 0, blue = 0;
  float p[4] = {11.0f, 1.0f, 1.0f, 1.0f};
  EXPECT_EQ(m->GetLightValue(p, red, green, blue), 0);  // no grid loaded: grey
  EXPECT_EQ(red, 127);
  EXPECT_EQ(m->Load(nullptr), 0);  // no such resource anywhere
  m->lightMatrix = grid();
  ASSERT_NE(m->lightMatrix, nullptr);
  struct Case {
    float x, y, z;
    int result, red, green, blue;
  };
  const Case cases[] = {
      {11.0f, 1.0f, 1.0f, 1, 100, 50, 25},   // the middle: every sample by an eighth
      {10.5f, 0.0f, 2.0f, 1, 50, 0, 50},
      {12.0f, 2.0f, 2.0f, 1, 200, 100, 50},  // at the maximum: the corner sample
      {13.0f, 1.0f, -1.0f, 0, 200, 50, 0},   // outside: the nearest face
      {5.0f, 9.0f, 9.0f, 0, 0, 100, 50},
  };
  for (const Case& c : cases) {
    float q[4] = {c.x, c.y, c.z, 1.0f};
    EXPECT_EQ(m->GetLightValue(q, red, green, blue), c.result) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(green, c.green);
    EXPECT_EQ(blue, c.blue);
  }
  // A flat axis (maximum equal to minimum) takes its first sample.
  m->maximum[1] = 0.0f;
  float q[4] = {11.0f, 0.0f, 1.0f, 1.0f};
  EXPECT_EQ(m->GetLightValue(q, red, green, blue), 1);
  EXPECT_EQ(green, 0);
  EXPECT_EQ(red, 100);
  // A copy has the bounds and the names; the grid comes with its own load.
  auto* copy = static_cast<CFWorldNodeLightMatrix*>(NodeFactory_CFWorldNodeLightMatrix());
  sector->AttachSiblingNode(copy, nullptr);
  m->fReplicateNodeData(copy);
  EXPECT_EQ(copy->nameCRC, m->nameCRC);
  EXPECT_EQ(copy->maximum[2], 2.0f);
  EXPECT_EQ(copy->lightMatrix, nullptr);
  bDeleteLightMatrix(m->lightMatrix);
  m->lightMatrix = nullptr;
  // A matrix that goes is no longer its sector's.
  m->Delete();
  EXPECT_EQ(sector->lightMatrix, nullptr);
}

}  // namespace
