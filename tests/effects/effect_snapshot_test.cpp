// The game's particle effects in a level snapshot: a sprite fountain, a
// dangerous cloud, spline sparks and a spline tube, each switched on, off and
// part-way through its life, saved with the level and restored from the
// checkpoint copy with every engine field (node and effect flags, transform,
// phase, lifetime, restart delay) as it was, after the class's own state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/CFTransform.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxDangerousParticle.h"
#include "game/effects/CFxSplineParticleSystem.h"
#include "game/effects/CFxSplineTube.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "kernel/bereader.h"
#include "kernel/maths/quaternion.h"
#include "tests/effects/registered_factory.h"
#include "tests/effects/spline_effects_fixture.h"
#include "tools/progress_writer.h"
#include "tools/world_writer_decals.h"
#include "tools/world_writer_particle_variants.h"
#include "world/fSaveStream.h"

namespace {
constexpr unsigned kLoop = 0x51C0FFEEu;

// Every engine field a snapshot keeps of an effect.
struct TEffectFields {
  uint32_t nodeFlags, effectFlags;
  float position[3], rotation[4];
  float phase, lifetime, restartDelay;
};
TEffectFields fieldsOf(const CFWorldNodeEffect* e) {
  TEffectFields f{e->nodeFlags, e->effectFlags, {}, {}, e->phaseTimer, e->lifetime, e->restartDelay};
  for (int k = 0; k < 3; ++k) f.position[k] = e->currentTransform->position[k];
  for (int k = 0; k < 4; ++k) f.rotation[k] = e->currentTransform->rotation[k];
  return f;
}
void expectFields(const TEffectFields& want, const CFWorldNodeEffect* e) {
  const TEffectFields got = fieldsOf(e);
  EXPECT_EQ(got.nodeFlags, want.nodeFlags);
  EXPECT_EQ(got.effectFlags, want.effectFlags);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(got.position[k], want.position[k]) << k;
  // Packed to shorts, as the same turn with w of at least 0.
  const float sign = want.rotation[3] < 0.0f ? -1.0f : 1.0f;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got.rotation[k], sign * want.rotation[k], 1e-4f) << k;
  EXPECT_FLOAT_EQ(got.phase, want.phase);
  EXPECT_FLOAT_EQ(got.lifetime, want.lifetime);
  EXPECT_FLOAT_EQ(got.restartDelay, want.restartDelay);
}

struct EffectSnapshotTest : SplineEffectsTest {
  void SetUp() override {
    SplineEffectsTest::SetUp();
    PowLookUpTablesInit();
    struct TFactory {
      const char* name;
      TFNodeFactory factory;
    };
    for (const TFactory& f : {TFactory{"CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem},
                              TFactory{"CFxDangerousParticle", NodeFactory_CFxDangerousParticle},
                              TFactory{"CFxSplineParticleSystem", NodeFactory_CFxSplineParticleSystem}}) {
      gSetNodeFactory(f.name, f.factory);
      fxUseNodeFactory(f.name, f.factory);
    }
    TECQLDefaultParticleSystemParameters fountain = tools::qlParticleSystemDefaults();
    fountain.base.maxParticles = 8;
    fountain.ql.loopSound = kLoop;
    TECDangerousParticleSystemParameters cloud = tools::dangerousParticleDefaults();
    cloud.parent.ql.loopSound = kLoop;
    TECSplineParticleEffectParameters sparks = tools::splineParticleDefaults();
    sparks.spline.crc = tools::worldNameCrc("Path");
    loadNodes({splines::managerNode("Path", splines::straight({0.0f, 2000.0f})),
               tools::qlParticleSystemNode("Fountain", fountain, 10.0f),
               tools::dangerousParticleNode("Cloud", cloud, 20.0f),
               tools::splineParticleNode("Sparks", sparks, 30.0f)});
    tubeClass = frGetEntityClass(fSplineTubeEffectDescriptor.nameCrc, 1);
    ASSERT_NE(tubeClass, nullptr);
    reinterpret_cast<TECSplineTubeEffectParameters*>(static_cast<CECDescribedEntityClass*>(tubeClass)->Parameters())
        ->spline.node = spline("Path");
    activateCamera();
    tube = static_cast<CFxSplineTube*>(NodeFactory_CFxSplineTube());
    tube->classNameCrc = bkStringCRC("CFxSplineTube", 0);
    tube->nameCrc = tools::worldNameCrc("Tube");
    world->globalSector->AttachSiblingNode(tube, nullptr);
    world->BalanceBinarySearchTree();
    tube->currentParameters = tubeClass;
    CFTransform* placed = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
    placed->AddRef(FREF_STRONG);
    tube->currentTransform = tube->nextTransform = placed;
    LogOf([&] {
      tube->PostLoadFixup(world, fFirstFixupPassNumber);
      tube->PostLoadFixup(world, fLastFixupPassNumber);
    });
    progress.InitGameProgress();
    progress.InitLevelProgress();
    g_globalData.m_pxGameProgress = &progress;
    g_globalData.m_pxLoadSaveManager = &loadSave;
    std::memset(g_savedTemporaryData, 0, FSAVESTREAM_SIZE);
    std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
  }
  void TearDown() override {
    tube->currentParameters = nullptr;
    frReleaseEntityClass(tubeClass);
    g_globalData.m_pxGameProgress = nullptr;
    g_globalData.m_pxLoadSaveManager = nullptr;
    SplineEffectsTest::TearDown();
  }
  std::vector<CFWorldNodeEffect*> effects() {
    return {as<CQLDefaultParticleSystem>("Fountain"), as<CFxDangerousParticle>("Cloud"),
            as<CFxSplineParticleSystem>("Sparks"), tube};
  }
  /// Everything the snapshot keeps, changed.
  static void disturb(CFWorldNodeEffect* e) {
    e->nodeFlags ^= FNODE_ENABLED;
    e->effectFlags ^= FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF;
    for (int k = 0; k < 3; ++k) e->currentTransform->position[k] += 55.0f;
    bmVanillaEulerToQuatZYX(e->currentTransform->rotation, 0.3f, 0.0f, 0.0f);
    e->phaseTimer += 2.0f;
    e->lifetime += 3.0f;
    e->restartDelay += 1.0f;
  }

  CGameProgress progress;
  CLoadSaveManager loadSave;
  CFEntityClass* tubeClass = nullptr;
  CFxSplineTube* tube = nullptr;
};

TEST_F(EffectSnapshotTest, EveryEffectComesBackOnOffAndMidLife) {
  ASSERT_EQ(effects().size(), 4u);
  for (CFWorldNodeEffect* e : effects()) {
    ASSERT_NE(e, nullptr);
    // The fountain and the cloud save by their looping sound; the others are given the save flag.
    e->nodeFlags |= FNODE_SNAPSHOTTED;
  }
  enum { kOn, kOff, kMidLife };
  for (int phase : {kOn, kOff, kMidLife}) {
    SCOPED_TRACE(phase);
    int i = 0;
    for (CFWorldNodeEffect* e : effects()) {
      if (phase == kOn) e->SwitchOn();
      if (phase == kOff) e->SwitchOff();
      if (phase == kMidLife) {
        e->SwitchOn();
        e->lifetime = 4.0f + float(i);
        e->phaseTimer = 1.5f + float(i);
        e->restartDelay = 0.25f * float(i + 1);
      }
      e->currentTransform->position[1] = 100.0f * float(i + 1);
      bmVanillaEulerToQuatZYX(e->currentTransform->rotation, 0.0f, -0.5f - float(i), 0.0f);
      ++i;
    }
    std::vector<TEffectFields> saved;
    for (CFWorldNodeEffect* e : effects()) saved.push_back(fieldsOf(e));
    LogOf([&] { progress.SaveLevelStatus(1); });
    for (CFWorldNodeEffect* e : effects()) disturb(e);
    const std::string log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(1), 1); });
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    for (size_t k = 0; k < saved.size(); ++k) {
      SCOPED_TRACE(k);
      expectFields(saved[k], effects()[k]);
    }
  }
}

TEST_F(EffectSnapshotTest, ASlotOfTheOlderFormatRestoresItsRecords) {
  // The older layout: a class with hooks of its own wrote only its state; the engine's part stood alone
  // only for nodes without hooks of their own.
  CQLDefaultParticleSystem* fountain = as<CQLDefaultParticleSystem>("Fountain");
  ASSERT_NE(fountain, nullptr);
  fountain->lifetime = 7.0f;
  tools::ProgressStreamWriter w;
  w.progressPart();
  w.record(fountain->nameCrc, {0, 0, 0, 1});
  w.record(0, {});
  tools::SaveSlotFields older;
  older.format = slot_layout::kOlderFormatNumber;
  older.stream = w.bytes();
  std::vector<uint8_t> bytes = tools::writeSaveSlot(older);
  std::string log = LogOf([&] {
    ASSERT_EQ(progress.ReadDataFromSave(reinterpret_cast<CGameSaveSlot*>(bytes.data())), 1);
  });
  EXPECT_EQ(beGet32(g_loadedData + progress_layout::kReserved), progress_layout::kRecordsOlder) << log;
  std::memcpy(g_savedData, g_loadedData, FSAVESTREAM_SIZE);  // as the front end resumes the saved story
  log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(1), 1); });
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(fountain->lifetime, 7.0f);  // no engine part: left as it is

  // The same record in a stream of the current layout lacks the engine's part: refused, the level as it was.
  bePut32(g_savedData + progress_layout::kReserved, progress_layout::kRecordsCurrent);
  log = LogOf([&] { EXPECT_EQ(progress.LoadLevelStatus(1), 0); });
  EXPECT_NE(log.find("read past the end of its 12-byte record"), std::string::npos) << log;
  EXPECT_NE(log.find("the level is put back"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(fountain->lifetime, 7.0f);
}
}  // namespace
