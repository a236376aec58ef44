// The variable overlay classes beyond what the every-class table reads: the
// family's parents, defaults, narrowing, node fix-up, copies, blends, the
// switch class's shared texture clients and a transition the manager ignores.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "game/core/CGameMode_World.h"
#include "game/entityclasses/overlays/CECVariableOverlayClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "kernel/event.h"
#include "kernel/resource.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "world/CFEntityClass.h"

namespace {
// T must be the parameter struct of c's own class: neither cast is checked, so a wrong T reads the
// block under another layout.
template <class T>
T* params(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

using VariableOverlayClassTest = GameClassTableTest;
}  // namespace

TEST_F(VariableOverlayClassTest, ParentsAndDefaults) {
  struct Family {
    EFEntityClassId id;
    // Checked one by one, so their order is free. A grandparent counts as well: 220 lists both 67
    // and 88.
    std::vector<EFEntityClassId> ancestors;
  } families[] = {{88, {}}, {345, {88}}, {107, {88}}, {120, {88}}, {67, {88}}, {220, {67, 88}}, {270, {88}}};
  for (const Family& f : families) {
    SCOPED_TRACE(f.id);
    CFEntityClass* c = fGlobalEntityClasses[f.id];
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->HasParentClass(f.id));
    for (EFEntityClassId a : f.ancestors) EXPECT_TRUE(c->HasParentClass(a));
    // A class outside the ancestors must be denied. 120 serves for the other six; for 120 itself,
    // already asked about itself above, 67 takes its place.
    EXPECT_FALSE(c->HasParentClass(120 == f.id ? 67 : 120));
    // One accessor reaches the common settings block in all seven classes, whatever the derived
    // block adds, and gives null for a class outside the family, as 80 shows below.
    const TECVariableOverlaySetParameters* s = fVariableOverlaySettings(c);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shownAlpha, 1.0f);
    EXPECT_EQ(s->displayTime, 10.0f);
    EXPECT_EQ(s->smoothingRate, 1.0f);
    EXPECT_EQ(s->warnBelow, 1);
    EXPECT_EQ(s->warningThreshold, 25.0f);
    EXPECT_EQ(s->pulsePeriod, 0.5f);
  }
  EXPECT_EQ(fVariableOverlaySettings(fGlobalEntityClasses[80]), nullptr) << "not of the family";
  const auto* counter = params<TECVariableCounterOverlayParameters>(fGlobalEntityClasses[220]);
  EXPECT_EQ(counter->layout, 0) << "a straight row";
  EXPECT_EQ(counter->iconAnimation, 0);
  EXPECT_EQ(counter->halfTextureIcons, 1);
  // The texture has a pulse period of its own, apart from the 0.5 the loop has just read in this
  // class's common settings.
  EXPECT_EQ(counter->texture.pulsePeriod, 0.75f);
  const auto* sw = params<TECVariableSwitchOverlayParameters>(fGlobalEntityClasses[120]);
  EXPECT_EQ(sw->switchMode, 1);
  EXPECT_EQ(sw->textureOn.location, 4);
  EXPECT_EQ(sw->textureOff.location, 4);
  EXPECT_EQ(params<TECVariableSliderOverlayParameters>(fGlobalEntityClasses[107])->resizeBar, 1);
}

// A private "Variable Overlay Set" record: every value 0 but the ones given (position, int or hex), then 77.
static std::vector<uint8_t> baseRecord(std::initializer_list<std::pair<int, uint32_t>> values) {
  tools::WorldScriptWriter w;
  // The 28 declared here has to equal the number of values the loop writes, one for each row of
  // the set's table.
  w.entityClass("Variable Overlay Set", 1, fVariableOverlaySetDescriptor.nodeClassCrc, 0xE178856Bu, 28);
  for (int position = 1; position <= 28; ++position) {
    uint32_t v = 0;
    // A position listed twice takes its last value, and one outside 1 to 28 is silently left out.
    for (const auto& [at, value] : values)
      if (at == position) v = value;
    // Positions count from 1 and the table from 0, so position 18 takes its kind from row 17. The
    // kind decides how the number is written: a real, eight hex digits or an integer.
    const TFValueDescriptor& row = fVariableOverlaySetValues[position - 1];
    if (row.kind == FVALUE_FLOAT) w.real(float(v));
    else if (row.kind == FVALUE_NODE || row.kind == FVALUE_HEX8) w.hex8(v);
    else w.integer(int32_t(v));
  }
  // An end mark: a parser that took one value too few or too many would not read 77 next.
  w.integer(77);
  return w.text();
}

TEST_F(VariableOverlayClassTest, ByteFieldsHoldAByteAndOnlyPassZeroFindsTheNodes) {
  // 255 is the largest value a byte holds, so position 16 tests the top of the range. The two node
  // CRCs are not 0, so each node has a name to look up.
  ScriptParser s(baseRecord({{1, 78}, {4, 2}, {16, 255}, {18, 0xAAAA0001u}, {27, 0xBBBB0002u}}));
  CFEntityClass* c = nullptr;
  LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(s.parser.fGetNextInt(), 77) << "exactly the record's values";
  TECVariableOverlaySetParameters* p = fVariableOverlaySettings(c);
  EXPECT_EQ(p->variable, 78);
  EXPECT_EQ(p->transition, 2) << "parsed; the manager neither slides nor fades it";
  EXPECT_EQ(p->bitNumber, 255);
  EXPECT_EQ(p->warningNode.crc, 0xAAAA0001u);
  // Only a recognisable non-null address. The test compares it and never follows it as a node.
  CFWorldNode* somewhere = reinterpret_cast<CFWorldNode*>(&p->variable);
  p->warningNode.node = p->spareNode.node = somewhere;
  // Pass 1 has to run while the marker is still in both fields. After pass 0 they would be null,
  // and an unchanged pointer would prove nothing.
  c->PostLoadFixup(nullptr, 1);
  EXPECT_EQ(p->warningNode.node, somewhere) << "a later pass changes nothing";
  // Given null for its first argument, pass 0 finds neither node and must overwrite the old
  // pointers with null, not leave them standing.
  c->PostLoadFixup(nullptr, 0);
  EXPECT_EQ(p->warningNode.node, nullptr);
  EXPECT_EQ(p->spareNode.node, nullptr);
  // A class that came from the parser is released; those made with fCreateEntityClass in the tests
  // below are destroyed instead.
  frReleaseEntityClass(c);
}

TEST_F(VariableOverlayClassTest, CopiesKeepTheNodesAndBlendsMixOnlyTheirValues) {
  CFEntityClass* a = fCreateEntityClass(&fVariableCounterOverlayDescriptor);
  CFEntityClass* b = fCreateEntityClass(&fVariableCounterOverlayDescriptor);
  TECVariableOverlaySetParameters* pa = fVariableOverlaySettings(a);
  TECVariableOverlaySetParameters* pb = fVariableOverlaySettings(b);
  pa->variable = 6, pb->variable = 10;
  pa->shownAlpha = 0.0f, pb->shownAlpha = 1.0f;
  pa->bitNumber = 10, pb->bitNumber = 21;
  pa->warningThreshold = 10.0f, pb->warningThreshold = 30.0f;
  // Any non-null address will do, since the copy's pointer is only compared with this one.
  pa->warningNode.node = reinterpret_cast<CFWorldNode*>(pa);
  CFEntityClass* copy = a->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(a);
  EXPECT_EQ(copy->classId, 220);
  EXPECT_EQ(fVariableOverlaySettings(copy)->warningNode.node, pa->warningNode.node);
  EXPECT_EQ(params<TECVariableCounterOverlayParameters>(copy)->halfTextureIcons, 1);
  // Halfway, so the results are the same whichever end the factor counts from. The result goes
  // into the copy, and a and b remain plain sources.
  copy->BlendValues(a, b, 0.5f);
  const TECVariableOverlaySetParameters* m = fVariableOverlaySettings(copy);
  EXPECT_EQ(m->shownAlpha, 0.5f);
  // Halfway between 10 and 21 is 15.5. Cutting the fraction gives 15, where rounding to nearest
  // would give 16.
  EXPECT_EQ(m->bitNumber, 15) << "through a real, toward zero";
  EXPECT_EQ(m->warningThreshold, 20.0f);
  // A blend would have given 8, halfway between 6 and 10. A number that names a variable has no
  // meaningful middle.
  EXPECT_EQ(m->variable, 6) << "not blended";
  for (CFEntityClass* c : {a, b, copy}) fDestroyEntityClass(c);
}

// Two switch classes naming one texture share its client: the second takes a reference to the first's, and
// letting go of one leaves the client to the other.
struct SharedTextureTest : GameResourceClassTest {
  // The caller owns the class and has to destroy it. The names are set here, before registration,
  // because registering goes by nameCrc.
  CFEntityClass* switchClass(uint32_t on, uint32_t off) {
    CFEntityClass* c = fCreateEntityClass(&fVariableSwitchOverlayDescriptor);
    params<TECVariableSwitchOverlayParameters>(c)->textureOn.nameCrc = on;
    params<TECVariableSwitchOverlayParameters>(c)->textureOff.nameCrc = off;
    return c;
  }
};

TEST_F(SharedTextureTest, TwoSwitchClassesShareOneClient) {
  CFEntityClass* first = switchClass(0x1234u, 0);
  CFEntityClass* second = switchClass(0x1234u, 0x5678u);
  first->RegisterResourceClients(world, 0, 0);
  second->RegisterResourceClients(world, 0, 0);
  auto* a = params<TECVariableSwitchOverlayParameters>(first);
  auto* b = params<TECVariableSwitchOverlayParameters>(second);
  ASSERT_NE(a->textureOn.client, nullptr);
  EXPECT_EQ(a->textureOff.client, nullptr) << "CRC 0 registers nothing";
  EXPECT_EQ(b->textureOn.client, a->textureOn.client);
  // One reference for each class, though only one client exists.
  EXPECT_EQ(a->textureOn.client->refCount, 2);
  ASSERT_NE(b->textureOff.client, nullptr);
  EXPECT_NE(b->textureOff.client, a->textureOn.client);
  // Kept aside because unregistering clears the pointer in the first class, and the client must
  // still be compared afterwards.
  CFResourceClient* shared = a->textureOn.client;
  first->UnregisterResourceClients();
  EXPECT_EQ(a->textureOn.client, nullptr);
  EXPECT_EQ(b->textureOn.client, shared);
  EXPECT_EQ(shared->refCount, 1) << "the other's still";
  // The handler must still find the client by name, so letting go of the first class did not
  // remove it from the lookup.
  EXPECT_EQ(feResourceHandler->FindResourceClientEx(0x1234u, FRESCLIENT_TEXTURE, world, 0, 0, FDEPLOY_ANY, 1, 1),
            shared);
  // This drops the last reference, so shared must not be followed from here on; the lookup below
  // only shows that the name is gone.
  second->UnregisterResourceClients();
  EXPECT_EQ(feResourceHandler->FindResourceClientEx(0x1234u, FRESCLIENT_TEXTURE, world, 0, 0, FDEPLOY_ANY, 1, 1),
            nullptr);
  fDestroyEntityClass(first);
  fDestroyEntityClass(second);
}

// A shared resource that keeps its pointer until the client is gone: the first holder to let go keeps pointing at
// the client the other still holds; the last one's pointer is cleared with it.
TEST_F(SharedTextureTest, AResourceThatClearsWhenGoneKeepsItsPointerWhileTheClientLives) {
  // A layout of a single row at offset 0, so a bare TFResourceValue acts as the whole parameter
  // block and the flag is tested without an entity class.
  const TFValueDescriptor row = fValueSharedResource(0, FRESCLIENT_TEXTURE, FDEPLOY_ANY, FRESOURCE_CLEARWHENGONE);
  const TFValueLayout layout{&row, 1, sizeof(TFResourceValue)};
  TFResourceValue a{}, b{};
  fInitValues(reinterpret_cast<uint8_t*>(&a), layout);
  fInitValues(reinterpret_cast<uint8_t*>(&b), layout);
  // Both values began as zeros, so the location comes from the row by way of fInitValues.
  EXPECT_EQ(a.location, FDEPLOY_ANY);
  a.nameCrc = b.nameCrc = 0x4242u;
  fRegisterValueResources(reinterpret_cast<uint8_t*>(&a), layout, world, 0, 0);
  fRegisterValueResources(reinterpret_cast<uint8_t*>(&b), layout, world, 0, 0);
  ASSERT_NE(a.client, nullptr);
  EXPECT_EQ(b.client, a.client);
  CFResourceClient* shared = a.client;
  fUnregisterValueResources(reinterpret_cast<uint8_t*>(&a), layout);
  // Here the holder that let go still points at the client, unlike the switch class above, whose
  // pointer is null as soon as it unregisters. A non-null pointer under this flag is therefore no
  // proof of a held reference.
  EXPECT_EQ(a.client, shared) << "the client lives on with the other holder";
  fUnregisterValueResources(reinterpret_cast<uint8_t*>(&b), layout);
  EXPECT_EQ(b.client, nullptr) << "gone with the last reference";
}
