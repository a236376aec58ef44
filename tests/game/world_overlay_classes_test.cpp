// The classes of the overlays tied to the world and of the small overlays:
// ids, names, node classes, signatures and defaults; records read back every
// way; the classes without values reading nothing; blending; and the
// controller help set's two textures registered and let go.
#include <gtest/gtest.h>

#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"

namespace {
// Neither cast is checked at run time. The class must be a described one and T must be the
// parameter struct of that class, so each caller pairs the struct with the right id by hand.
template <class T>
T* params(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
using WorldOverlayClassTest = GameClassTableTest;
using ControlHelpClassTest = GameResourceClassTest;
}  // namespace

TEST_F(WorldOverlayClassTest, EachClassByItsIdNameNodeClassAndSignature) {
  // A row with signature 0 has 0 values, and the reverse. Two classes may share a signature when
  // their values are laid out alike: 74 and 245 do, as do 290 and 344, so a signature does not
  // identify a class.
  struct Row {
    EFEntityClassId id;
    const char* name;
    uint32_t nodeClassCrc;
    uint32_t signature;
    int values;
  } rows[] = {
      {129, "Target Pointer Overlay", bkStringCRC("COverlayTargetPointer", 0), 0xB79C8CA5u, 6},
      {130, "Floating Text Overlay", bkStringCRC("COverlayFloatingText", 0), 0xAF8D1A41u, 4},
      {74, "Driving Countdown Overlay", bkStringCRC("COverlayDrivingStartCountdown", 0), 0xBC1921D3u, 2},
      {245, "Driving General Message Overlay Set", bkStringCRC("COverlayDrivingGeneralMessage", 0), 0xBC1921D3u, 2},
      {323, "Alpha Threshold Texture Overlay", bkStringCRC("CTextureOverlayAlphaThreshold", 0), 0u, 0},
      {184, "Animated Texture Overlay", bkStringCRC("CAnimatedTextureOverlay", 0), 0u, 0},
      {73, "Particle Emitter Overlay", 0u, 0u, 0},
      {316, "HotOrCold Manager", 0u, 0u, 0},
      {290, "Pulsing Overlay", bkStringCRC("CPulsingOverlay", 0), 0x275490CFu, 2},
      {344, "Pulsing String Overlay", bkStringCRC("CPulsingStringOverlay", 0), 0x275490CFu, 2},
      {181, "Info Text Overlay", bkStringCRC("COverlayInfoText", 0), 0x3906F5DCu, 2},
      {83, "Overlay Paging Text", bkStringCRC("COverlaySubtitleScrolling", 0), 0x28B956C3u, 3},
      {131, "Revolution Control Help Overlay Set", 0xDF28D270u, 0xB740B09Eu, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The table is indexed by the class id itself, so the classId check below also proves that the
    // class was registered in its own slot.
    CFEntityClass* c = fGlobalEntityClasses[r.id];
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->displayName, r.name);
    EXPECT_EQ(c->classId, r.id);
    EXPECT_EQ(c->nodeClassCrc, r.nodeClassCrc);
    EXPECT_EQ(c->layoutSignature, r.signature);
    const TFEntityClassDescriptor* d = static_cast<CECDescribedEntityClass*>(c)->descriptor;
    EXPECT_EQ(d->parent, nullptr);
    EXPECT_EQ(d->values.count, r.values);
    // The ids asked for include 129, 290 and 83, which are rows of this table. When the loop
    // reaches such a row the class is asked about its own id and must still answer false, so a
    // class does not count as its own parent.
    for (EFEntityClassId other : {0, 88, 129, 290, 83}) EXPECT_FALSE(c->HasParentClass(other));
    readBackEveryWay(*d, r.id, 3 + r.id, [](CFEntityClass*) {});
  }
}

// The defaults are read from the registered objects in fGlobalEntityClasses, not from fresh ones.
// A test that changes values should work on objects from fCreateEntityClass, as the blending test
// does.
TEST_F(WorldOverlayClassTest, TheDefaults) {
  const auto* pointer = params<TECTargetPointerOverlayParameters>(fGlobalEntityClasses[129]);
  EXPECT_EQ(pointer->target.crc, 0u);
  EXPECT_EQ(pointer->pulseDistance, 0.0f);
  EXPECT_EQ(pointer->pulsePeriod, 0.5f);
  EXPECT_EQ(pointer->flip, 0);
  EXPECT_EQ(pointer->flipTime, 1.0f);
  const auto* text = params<TECFloatingTextOverlayParameters>(fGlobalEntityClasses[130]);
  EXPECT_EQ(text->displayTime, 2.0f);
  EXPECT_EQ(text->textScale, 2.5f);
  EXPECT_EQ(text->speedX, 0.0f);
  EXPECT_EQ(text->speedY, 50.0f);
  // Both pulsing classes go through one accessor and one parameter struct, so their defaults must
  // agree.
  for (EFEntityClassId id : {290, 344}) {
    const TECPulsingOverlayParameters* pulse = fPulsingOverlaySettings(fGlobalEntityClasses[id]);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->period, 0.5f);
    EXPECT_EQ(pulse->minAlpha, 2);
  }
  // The accessor looks at the class before it hands out a pointer: a target pointer overlay gives
  // null instead of its parameters read as the wrong struct.
  EXPECT_EQ(fPulsingOverlaySettings(fGlobalEntityClasses[129]), nullptr);
  const auto* info = params<TECInfoTextOverlayParameters>(fGlobalEntityClasses[181]);
  EXPECT_EQ(info->node.crc, 0xCD5C89E4u);
  EXPECT_EQ(info->time, 7.5f);
  const auto* paging = params<TECOverlayPagingTextParameters>(fGlobalEntityClasses[83]);
  EXPECT_EQ(paging->conversationPaced, 0);
  EXPECT_EQ(paging->timePerLine, 2.0f);
  EXPECT_EQ(paging->linesPerPage, 2);
  const auto* help = params<TECRevolutionControlHelpOverlaySetParameters>(fGlobalEntityClasses[131]);
  EXPECT_EQ(help->firstDeploy, 4);
  EXPECT_EQ(help->secondDeploy, 4);
  // Classes 74 and 245 have the same signature and the same number of values, yet asking class 74
  // for the settings of 245 gives null. The match goes by class id, not by layout.
  EXPECT_EQ(fWorldOverlayClassSettings<TECDrivingOverlayParameters>(fGlobalEntityClasses[74], 245), nullptr);
}

// A class without values reads none: the word after its record is the next one read.
TEST_F(WorldOverlayClassTest, TheClassesWithoutValuesReadNothing) {
  for (const TFEntityClassDescriptor* d : {&fAlphaThresholdTextureOverlayDescriptor,
                                           &fAnimatedTextureOverlayDescriptor, &fParticleEmitterOverlayDescriptor,
                                           &fHotOrColdManagerDescriptor}) {
    SCOPED_TRACE(d->name);
    // The script holds one record with a value count of 0 and then the integer 77. If the reader
    // took even one value for the class, it would swallow the 77 and the last check would fail.
    tools::WorldScriptWriter w;
    w.entityClass(d->name, 1, d->nodeClassCrc, d->signature, 0);
    w.integer(77);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_EQ(s.parser.fGetNextInt(), 77);
    // An object that came from the parser is given back with frReleaseEntityClass, while the tests
    // that call fCreateEntityClass end with fDestroyEntityClass.
    frReleaseEntityClass(c);
  }
}

TEST_F(WorldOverlayClassTest, BlendingMixesTheNumbersAndKeepsTheRest) {
  CFEntityClass* a = fCreateEntityClass(&fTargetPointerOverlayDescriptor);
  CFEntityClass* b = fCreateEntityClass(&fTargetPointerOverlayDescriptor);
  CFEntityClass* mix = fCreateEntityClass(&fTargetPointerOverlayDescriptor);
  // Only b is changed, so a supplies the defaults: pulseDistance blends 0 and 10 into 5, and
  // flipTime blends 1 and 3 into 2.
  params<TECTargetPointerOverlayParameters>(b)->pulseDistance = 10.0f;
  params<TECTargetPointerOverlayParameters>(b)->flipTime = 3.0f;
  params<TECTargetPointerOverlayParameters>(b)->flip = 1;
  mix->BlendValues(a, b, 0.5f);
  EXPECT_EQ(params<TECTargetPointerOverlayParameters>(mix)->pulseDistance, 5.0f);
  EXPECT_EQ(params<TECTargetPointerOverlayParameters>(mix)->flipTime, 2.0f);
  // flip is a switch, not an amount. It is 0 in a and 1 in b, and the result must not take over
  // the 1 from b.
  EXPECT_EQ(params<TECTargetPointerOverlayParameters>(mix)->flip, 0);
  CFEntityClass* p = fCreateEntityClass(&fPulsingOverlayDescriptor);
  CFEntityClass* q = fCreateEntityClass(&fPulsingOverlayDescriptor);
  CFEntityClass* r = fCreateEntityClass(&fPulsingOverlayDescriptor);
  // The values 2 and 7 lie an odd distance apart, so the midpoint 4.5 is not whole and shows how
  // the integer is made: rounding a half up would give 5. The period has no such step, as 0.5 and
  // 1.5 give exactly 1.0.
  fPulsingOverlaySettings(q)->minAlpha = 7;
  fPulsingOverlaySettings(q)->period = 1.5f;
  r->BlendValues(p, q, 0.5f);
  EXPECT_EQ(fPulsingOverlaySettings(r)->minAlpha, 4) << "2 + 2.5, truncated";
  EXPECT_EQ(fPulsingOverlaySettings(r)->period, 1.0f);
  // The test owns all six objects, and blending leaves the two sources to be destroyed like the
  // result.
  for (CFEntityClass* c : {a, b, mix, p, q, r}) fDestroyEntityClass(c);
}

// The texture names are there as soon as the object is created, from its defaults. Registering
// turns each name into a client of texture type with the same CRC, and unregistering sets both
// client pointers back to null. The release comes before the destroy, so that the object holds no
// client when it goes.
TEST_F(ControlHelpClassTest, TheHelpSetRegistersItsTwoTexturesAndClearsBothOnRelease) {
  CFEntityClass* help = fCreateEntityClass(&fRevolutionControlHelpOverlaySetDescriptor);
  auto* p = params<TECRevolutionControlHelpOverlaySetParameters>(help);
  EXPECT_EQ(p->first.nameCrc, 0xF1CA615Fu);
  EXPECT_EQ(p->second.nameCrc, 0x9E155A49u);
  help->RegisterResourceClients(world, 0x6100u, 0x6200u);
  // Both values are checked in the same way, so a set that registered just its first texture would
  // fail on the second.
  for (const TFTextureClientValue* t : {&p->first, &p->second}) {
    ASSERT_NE(t->client, nullptr);
    EXPECT_EQ(t->client->type, FRESCLIENT_TEXTURE);
    EXPECT_EQ(t->client->nameCRC, t->nameCrc);
  }
  help->UnregisterResourceClients();
  EXPECT_EQ(p->first.client, nullptr);
  EXPECT_EQ(p->second.client, nullptr);
  fDestroyEntityClass(help);
}
