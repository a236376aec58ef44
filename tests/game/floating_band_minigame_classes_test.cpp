// The bobbing object and wafting fan, the minigames' props, the selectable
// character and the band's classes: counts, signatures, node classes and
// ancestors; their defaults, each instrument's own; what the bobbing object
// blends; names longer than their 32-byte fields cut with a log line, the
// values after them in place; the menu bubble's four texture clients
// registered and released once each, its actor never.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/entityclasses/props/CECBobbingObjectClasses.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/entityclasses/props/CECMinigamePropClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// Reads a class's value block as T without any check: the static_cast needs a
// CECDescribedEntityClass, and T must be the parameter struct of that class or of one it derives
// from. A derived block starts with its parent's values, which is why the drums (class 156) can be
// read as a plain instrument.
template <class T>
T* params(CFEntityClass* c) {
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
using FloatingBandMinigameClassTest = GameClassTableTest;
using BubbleClientTest = GameResourceClassTest;
// Written straight after a record and read back as the next integer. A parser that takes one value
// too few or too many from the record returns something else here. The top bit is clear, so the
// value fits a signed 32-bit integer.
constexpr int32_t kAfter = 0x7EADBEEF;
}  // namespace

// Checks every row against the registered descriptor and against the class's instance, then reads
// back the one class whose record holds no values.
TEST_F(FloatingBandMinigameClassTest, CountsSignaturesNodeClassesAndAncestors) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    // The number of tokens a record of the class holds, inherited ones included: the drums' 9 are
    // the instrument's 7 and 2 of their own.
    int values;
    // Follows the value layout and not the class: 229 and 347 share one signature, and so do the
    // instruments with 7 values. Equal signatures therefore do not mean equal classes; the id and
    // the name tell them apart.
    uint32_t signature;
    // The whole chain and not just the direct parent, because the test also counts how many ids
    // answer as ancestors.
    std::vector<EFEntityClassId> ancestors;
  } cases[] = {
      {358, "Bobbing Object", "CPropBobbingObject", 63, 0xB86354C8u, {334, 64}},
      {229, "Wafting Fan", "CPropWaftingFan", 46, 0xA2F1A457u, {334, 64}},
      {58, "Wakey Shakey Tower", "CWakeyShakeyTower", 51, 0xBCE1ACD5u, {334, 64}},
      {347, "Scrap Junk Piece", "CPropScrapJunkPiece", 46, 0xA2F1A457u, {334, 64}},
      {302, "Train Stopers Train", "CTrainStopersTrain", 67, 0xE76ECAE7u, {334, 64}},
      {211, "Asteroids Turret", "CAsteroidsTurret", 4, 0x94587DEFu, {}},
      {140, "Prop FrontEnd Menu Bubble", "CPropFrontEndMenuBubble", 28, 0x7B04E859u, {}},
      {329, "Selectable Character", "CPropSelectableCharacter", 49, 0x97BD3ED4u, {334, 64}},
      {324, "FennBand Character", "CPropBandCharacter", 5, 0x58EA5D42u, {}},
      {314, "FennBand Instrument", "CPropBandInstrument", 7, 0xDB5E8574u, {}},
      {156, "FennBand Instrument Drums", "CPropBandInstrumentDrums", 9, 0x3C745A2Eu, {314}},
      {162, "FennBand Instrument Maracas", "CPropBandInstrumentMaracas", 8, 0xC7B8D17Bu, {314}},
      {214, "FennBand Instrument Synth", "CPropBandInstrumentSynth", 7, 0xDB5E8574u, {314}},
      {91, "FennBand Instrument Trombone", "CPropBandInstrumentTrombone", 7, 0xDB5E8574u, {314}},
      {122, "FennBand Instrument Harp", "CPropBandInstrumentHarp", 8, 0xC7B8D17Bu, {314}},
      {238, "FennBand Instrument Whistle", "CPropBandInstrumentWhistle", 7, 0xDB5E8574u, {314}},
      {332, "FennBand Instrument Guitar", "CPropBandInstrumentGuitar", 7, 0xDB5E8574u, {314}},
      {145, "FennBand Instrument Harmonica", "CPropBandInstrumentHarmonica", 7, 0xDB5E8574u, {314}},
      {277, "FennBand Overlay Mesh", "CPropBandMeshOverlay", 0, 0x00000000u, {}},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The factory table is indexed by class id, so the descriptor's own id must agree with the
    // slot it sits in.
    const TFEntityClassDescriptor* d = table.factories[c.id];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    EXPECT_EQ(d->nodeClassCrc, bkStringCRC(c.nodeClass, 0));
    // Kept in a local because the layout built on the next line only points into these rows; a
    // temporary would be gone before the count ran.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d->blockSize}), c.values);
    const CFEntityClass* instance = fGlobalEntityClasses[c.id];
    ASSERT_NE(instance, nullptr);
    for (EFEntityClassId a : c.ancestors) EXPECT_TRUE(instance->HasParentClass(a)) << a;
    // Asks about every id in the table, so an ancestor that is not listed fails as well as a
    // missing one. The class must not count as its own parent: 358 gives exactly 2, for 334 and
    // 64, and 277 gives 0.
    int known = 0;
    for (int id = 0; id < table.count; ++id) known += instance->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(known, int(c.ancestors.size()));
  }
  // A record of the overlay mesh is its header alone: the next value follows it.
  tools::WorldScriptWriter w;
  // Node class CRC, signature and value count are all 0 in this header, yet the record must still
  // come out as class 277.
  w.entityClass("FennBand Overlay Mesh", 1, 0, 0, 0).integer(kAfter);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->classId, 277);
    EXPECT_EQ(s.parser.fGetNextInt(), kAfter);
    // An instance that came from the parser is given back with frReleaseEntityClass; those the
    // tests make with fCreateEntityClass go to fDestroyEntityClass instead.
    frReleaseEntityClass(c);
  }
}

// Reads the global instances, which no record has filled, so the values seen are the classes'
// defaults.
TEST_F(FloatingBandMinigameClassTest, DefaultsAndEachInstrumentsOwn) {
  const auto* bob = fBobbingObjectSettings(fGlobalEntityClasses[358]);
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(bob->bobHeightMax, 20.0f);
  EXPECT_EQ(bob->bobHeightMin, 5.0f);
  EXPECT_EQ(bob->bobRate, 1.0f);
  EXPECT_EQ(bob->pitchRate, 1.1f);
  EXPECT_EQ(bob->rollRate, 0.9f);
  EXPECT_EQ(bob->rollAngleMin, 5.0f);
  EXPECT_EQ(bob->splineLoopMode, 2);
  EXPECT_EQ(bob->splineSpeed, 50.0f);
  EXPECT_EQ(bob->faceAlongSpline, 0);
  EXPECT_EQ(bob->turnFactor, 1.0f);
  EXPECT_EQ(bob->decalInterval, 2.0f);
  EXPECT_EQ(bob->object.shadowRayLength, 400.0f);
  // The wafting fan has the same two ancestors as the bobbing object, but the accessor goes by the
  // class itself and returns null for it.
  EXPECT_EQ(fBobbingObjectSettings(fGlobalEntityClasses[229]), nullptr);

  const auto* train = params<TECTrainStopersTrainParameters>(fGlobalEntityClasses[302]);
  EXPECT_EQ(train->m_uDriverStoppedAnimCRC, 0u);
  EXPECT_EQ(train->m_fSpeed, 100.0f);
  EXPECT_EQ(train->m_fReverseSpeedFactor, 10.0f);
  EXPECT_EQ(train->m_fHardReverseScale, 0.75f);
  const auto* turret = params<TECAsteroidsTurretParameters>(fGlobalEntityClasses[211]);
  EXPECT_EQ(turret->m_fMaxYaw, 70.0f);
  EXPECT_EQ(turret->m_fParam2Degrees, 90.0f);
  const auto* chooser = params<TECSelectableCharacterParameters>(fGlobalEntityClasses[329]);
  EXPECT_EQ(chooser->m_iUnlockPickupType, 9);
  EXPECT_STREQ(chooser->m_szDestinationWorld, "");
  EXPECT_EQ(chooser->object.prop.envMapTextureDeploy, 4);
  // The front-end accessor must hand out the very block that params() reads, not a copy, so the
  // pointers are compared.
  EXPECT_EQ(fFrontEndClassSettings(fGlobalEntityClasses[329], FENTCLASS_SELECTABLECHARACTER), chooser);

  // Default index and music part for each class. The indices do not follow the class ids, and the
  // base class 314 shares index 5 with the maracas (162). Only 162 and 156 start with music part
  // 0.
  struct Instrument {
    EFEntityClassId id;
    int32_t index, musicPart;
  } instruments[] = {{314, 5, 1}, {91, 0, 1}, {238, 1, 1}, {332, 2, 1}, {214, 3, 1},
                     {122, 4, 1}, {162, 5, 0}, {145, 6, 1}, {156, 7, 0}};
  for (const Instrument& i : instruments) {
    SCOPED_TRACE(i.id);
    // Every id here is 314 or derives from it, so the base struct fits all nine blocks.
    const auto* p = params<TECFennBandInstrumentParameters>(fGlobalEntityClasses[i.id]);
    EXPECT_EQ(p->instrumentIndex, i.index);
    EXPECT_EQ(p->musicPart, i.musicPart);
    EXPECT_EQ(p->characterIndex, 0);
    EXPECT_EQ(p->hudOverlay.crc, 0u);
  }
  const auto* band = params<TECFennBandCharacterParameters>(fGlobalEntityClasses[324]);
  EXPECT_EQ(band->characterIndex, 0);
  EXPECT_EQ(band->leaderInstruments, 0u);
}

// A character's leader flag word is read with its bits reversed: the file's bit k is instrument k's, bit 31 - k.
TEST_F(FloatingBandMinigameClassTest, TheLeadersFlagWordIsReversedAndTheInstrumentsRecordsReadBack) {
  // Starts from zeros, not from the class defaults, so a value that is not set below goes into the
  // record as 0.
  TECFennBandCharacterParameters in{};
  in.characterIndex = 3;
  in.stageSpline.crc = 0x1111u;
  // Bits 0 and 31 trade places when the word is reversed, so this value is its own mirror image
  // and the same number is expected after reading.
  in.leaderInstruments = 0x80000001u;  // instruments 0 and 31 as stored
  in.homeSpline.crc = 0x2222u;
  tools::WorldScriptWriter w;
  tools::writeEntityClassRecordOf(w, fFennBandCharacterDescriptor, 1, reinterpret_cast<const uint8_t*>(&in));
  TECFennBandInstrumentDrumsParameters drums{};
  // Only the base instrument's defaults are laid over the zeros, which sets musicPart to 1. The
  // drums' own default is 0, so the 1 expected after reading can only have come from the record.
  fInitValues(reinterpret_cast<uint8_t*>(&drums), fFennBandInstrumentDescriptor.values);
  // Neither the base default 5 nor the drums' default 7, so a value left at its default would
  // show.
  drums.instrument.instrumentIndex = 8;
  drums.leaderPropRight.crc = 0x3333u;
  tools::writeEntityClassRecordOf(w, fFennBandInstrumentDrumsDescriptor, 1, reinterpret_cast<const uint8_t*>(&drums));
  w.integer(kAfter);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    CFEntityClass* d = nullptr;
    LogOf([&] {
      // The two calls must keep the order in which the records were written, since each starts
      // where the one before stopped. The integer after them checks both at once.
      c = s.parser.fGetNextEntityClass(1);
      d = s.parser.fGetNextEntityClass(1);
    });
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(s.parser.fGetNextInt(), kAfter);
    const auto* out = params<TECFennBandCharacterParameters>(c);
    EXPECT_EQ(out->characterIndex, 3);
    EXPECT_EQ(out->leaderInstruments, 0x80000001u);
    EXPECT_EQ(out->homeSpline.crc, 0x2222u);
    const auto* outDrums = params<TECFennBandInstrumentDrumsParameters>(d);
    EXPECT_EQ(outDrums->instrument.instrumentIndex, 8);
    EXPECT_EQ(outDrums->instrument.musicPart, 1);
    EXPECT_EQ(outDrums->leaderPropRight.crc, 0x3333u);
    frReleaseEntityClass(c);
    frReleaseEntityClass(d);
  }
}

// Blends two instances half way into a third. The third is freshly created, so a value that the
// blend leaves alone still shows its default there, whatever the two sources hold.
TEST_F(FloatingBandMinigameClassTest, TheBobbingObjectBlendsItsRatesBoundsAndIntervalOnly) {
  CFEntityClass* a = fCreateEntityClass(&fBobbingObjectDescriptor);
  CFEntityClass* z = fCreateEntityClass(&fBobbingObjectDescriptor);
  CFEntityClass* m = fCreateEntityClass(&fBobbingObjectDescriptor);
  auto* pa = fBobbingObjectSettings(a);
  auto* pz = fBobbingObjectSettings(z);
  pa->bobHeightMax = 10.0f, pz->bobHeightMax = 30.0f;
  pa->rollRate = 1.0f, pz->rollRate = 2.0f;
  pa->splineSpeed = 0.0f, pz->splineSpeed = 100.0f;
  pa->turnFactor = 1.0f, pz->turnFactor = 3.0f;
  pa->decalInterval = 1.0f, pz->decalInterval = 5.0f;
  // An inherited value from the game object part: the blend has to cover the parents' values too,
  // here 1 and 2 giving 1.5.
  pa->object.shadowScale = 1.0f, pz->object.shadowScale = 2.0f;
  pa->splineLoopMode = 0, pz->splineLoopMode = 2;
  pa->faceAlongSpline = 0, pz->faceAlongSpline = 1;
  pa->pathSpline.crc = 1, pz->pathSpline.crc = 9;
  m->BlendValues(a, z, 0.5f);
  const auto* pm = fBobbingObjectSettings(m);
  EXPECT_FLOAT_EQ(pm->bobHeightMax, 20.0f);
  EXPECT_FLOAT_EQ(pm->rollRate, 1.5f);
  EXPECT_FLOAT_EQ(pm->splineSpeed, 50.0f);
  EXPECT_FLOAT_EQ(pm->turnFactor, 2.0f);
  EXPECT_FLOAT_EQ(pm->decalInterval, 3.0f);
  EXPECT_FLOAT_EQ(pm->object.shadowScale, 1.5f);
  // The sources hold 0 and 2, so a half-way mix would give 1; the 2 is the target's own default.
  // In the same way pathSpline stays 0 where a mix of 1 and 9 would give 5.
  EXPECT_EQ(pm->splineLoopMode, 2) << "not blended";
  EXPECT_EQ(pm->faceAlongSpline, 0) << "not blended";
  EXPECT_EQ(pm->pathSpline.crc, 0u) << "not blended";
  for (CFEntityClass* c : {a, z, m}) fDestroyEntityClass(c);
}

// Names of 40 characters: each keeps its first 31 and its zero, a log line says so, and the values after them
// still land in their own fields.
TEST_F(FloatingBandMinigameClassTest, FortyCharacterNamesAreCutTo31WithALogLine) {
  const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  // The expected cut relies on this length: 26 letters, 10 digits and 4 capitals. The first 31
  // characters are the alphabet followed by 01234.
  ASSERT_EQ(forty.size(), 40u);
  TECSelectableCharacterParameters chooser{};
  // Each call fills its own layer of the same block, from the root class down to the selectable
  // character. Where two layers give the same value, the later and more derived one stays.
  fInitValues(reinterpret_cast<uint8_t*>(&chooser), fPropBaseDescriptor.values);
  fInitValues(reinterpret_cast<uint8_t*>(&chooser), fGameObjectDescriptor.values);
  fInitValues(reinterpret_cast<uint8_t*>(&chooser), fSelectableCharacterDescriptor.values);
  // Differs from the default of 9, so the check after reading shows that the record's value
  // arrived.
  chooser.m_iUnlockPickupType = 7;
  chooser.m_pHighlightNode.crc = 0x4444u;
  tools::WorldScriptWriter w;
  // The record with a placeholder name, then the long one put in its place in the text.
  std::strcpy(chooser.m_szDestinationWorld, "NAME");
  tools::writeEntityClassRecordOf(w, fSelectableCharacterDescriptor, 1, reinterpret_cast<const uint8_t*>(&chooser));
  w.integer(kAfter);
  // Only the text encoding is used for this class, because the name is swapped as characters. The
  // bubble further down goes through both encodings.
  std::vector<uint8_t> text = w.text();
  std::string script(text.begin(), text.end());
  // Takes the first match, so the short name must not occur earlier in the record; the class name
  // is in mixed case and does not match.
  const size_t at = script.find("NAME");
  ASSERT_NE(at, std::string::npos);
  script.replace(at, 4, forty);
  ScriptParser s(std::vector<uint8_t>(script.begin(), script.end()));
  CFEntityClass* c = nullptr;
  const std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
  ASSERT_NE(c, nullptr);
  // The nine characters that are cut off must be consumed with their token. If they were left
  // behind, they would be read as the next value and shift everything after them.
  EXPECT_EQ(s.parser.fGetNextInt(), kAfter);
  const auto* out = params<TECSelectableCharacterParameters>(c);
  EXPECT_EQ(std::string(out->m_szDestinationWorld), forty.substr(0, 31));
  EXPECT_EQ(out->m_iUnlockPickupType, 7);
  EXPECT_EQ(out->m_pHighlightNode.crc, 0x4444u);
  EXPECT_NE(log.find("cut to 31"), std::string::npos) << log;
  frReleaseEntityClass(c);

  // The bubble's level and video names alike, each with its own line.
  const TFEntityClassDescriptor& d = fPropFrontEndMenuBubbleDescriptor;
  tools::WorldScriptWriter b;
  // Written token by token, since the struct's 32-byte fields could not hold the long names. The
  // 28 in the header must equal the values that follow: 8 in the loop, then 6, 4, 4 and 6.
  b.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 28);
  for (int i = 0; i < 4; ++i) b.hex8(0).integer(4);
  b.hex8(0xDC0E0F20u).integer(4).hex8(0).hex8(0).integer(FEBUBBLE_VIDEOS).integer(0);
  b.token(forty).token(forty).integer(0).token("Short");
  b.integer(0).integer(0).hex8(0).integer(3);
  b.real(6.0f).real(5.0f).real(0.25f).real(0.5f).real(0.4f).real(0.06f);
  b.integer(kAfter);
  for (const std::vector<uint8_t>& bytes : bothEncodings(b)) {
    ScriptParser p(bytes);
    CFEntityClass* bubble = nullptr;
    const std::string lines = LogOf([&] { bubble = p.parser.fGetNextEntityClass(1); });
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(p.parser.fGetNextInt(), kAfter);
    const TECPropFrontEndMenuBubbleParameters* out2 = fFrontEndBubbleSettings(bubble);
    EXPECT_EQ(std::string(out2->m_szLevelWorld), forty.substr(0, 31));
    EXPECT_EQ(std::string(out2->m_szVideoName), forty.substr(0, 31));
    EXPECT_STREQ(out2->m_szLoadingWorld, "Short");
    EXPECT_EQ(out2->m_iUnlockIndex, 3);
    size_t count = 0;
    // Counts the log lines one by one. The level and video names give one each and "Short" fits
    // its field, so the total is 2.
    for (size_t pos = lines.find("cut to 31"); pos != std::string::npos; pos = lines.find("cut to 31", pos + 1))
      ++count;
    EXPECT_EQ(count, 2u) << lines;
    frReleaseEntityClass(bubble);
  }
}

// Values 1, 3, 5 and 7 each get a texture client of their own, released once; value 9 names an actor that the
// bubble makes itself and gets none.
TEST_F(BubbleClientTest, TheBubblesFourTexturesAreRegisteredAndReleasedOnceAndItsActorNever) {
  CFEntityClass* c = fCreateEntityClass(&fPropFrontEndMenuBubbleDescriptor);
  TECPropFrontEndMenuBubbleParameters* p = fFrontEndBubbleSettings(c);
  TFTextureClientValue* textures[] = {&p->m_uInsideSlotTexture, &p->m_uInsidePicture, &p->m_uOutsideSlotTexture,
                                      &p->m_uOutsidePicture};
  // Set before registering, because the clients are looked up by name. Four different names,
  // 0x6000 to 0x6003, show that no two values share a client or swap theirs.
  for (int i = 0; i < 4; ++i) textures[i]->nameCrc = 0x6000u + unsigned(i);
  c->RegisterResourceClients(world, 0, 0);
  CFResourceClient* clients[4];
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    clients[i] = textures[i]->client;
    ASSERT_NE(clients[i], nullptr);
    EXPECT_EQ(clients[i]->type, FRESCLIENT_TEXTURE);
    EXPECT_EQ(clients[i]->nameCRC, 0x6000u + unsigned(i));
    EXPECT_EQ(clients[i]->refCount, 1);
    // Raises the count from 1 to 2. After the class lets go it must be back at 1, and the object
    // can still be read then because this reference keeps it alive.
    clients[i]->AddRef();  // the test's own, to see the release
  }
  EXPECT_EQ(p->bubbleActorSlot, 0u);
  // Looked up while the bubble is registered; after the release below, finding nothing would prove
  // nothing.
  EXPECT_EQ(feResourceHandler->FindResourceClientEx(0xDC0E0F20u, FRESCLIENT_ACTOR, world, 0, 0, FDEPLOY_ANY,
                                                   0, 0),
            nullptr);
  c->UnregisterResourceClients();
  // The second call must find the client pointers already cleared and do nothing. A second release
  // would take the counts from 1 to 0.
  c->UnregisterResourceClients();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(textures[i]->client, nullptr) << i;
    EXPECT_EQ(clients[i]->refCount, 1) << i;
    clients[i]->Release();
  }
  fDestroyEntityClass(c);
}
