// One frame of 200 walking characters (`CPropCharacter`): each one's update
// and post-update, the post-update adding it to the wind's sources (the list
// emptied each frame), and a footfall from one in fifteen of them each frame
// (a footprint decal from its class's table of kinds, the footstep sound of
// its footstep table), beside the same frame of 200 game objects
// (`CPropGameObject`) moving the same way. No actors: the difference is what
// a character adds. A third run leaves the footprints out.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "game/effects/CWindManager.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/props/CPropCharacter.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeDataTable.h"

namespace {
constexpr int kCount = 200;
constexpr int kStepEvery = 15;  // frames between one character's footfalls

struct CharacterWorld {
  CharacterWorld() {
    bkInitCRCTable();
    bInitHeap(nullptr, 32u << 20);
    bkHeapEnablePooling(1);
    bInitEvents();
    bInitResourceTree();
    world = bkNew(0x100D) CGameMode_World(0, "Characters");
    g_globalData.m_pxCurrentWorld = world;
    g_globalData.m_pxWindManager = &wind;
    decals = bkNew(0x100D) CDecalSystemAdvanced();
    decals->entityClass = EntityClassFactory_DecalSystemAdvanced();
    fDecalSystemAdvancedParameters(decals->entityClass)->cells = 2;  // two footprint images
    fDecalSystemAdvancedParameters(decals->entityClass)->slotCount = 1000;
    decals->Initialise();
    for (CFEntityClass*& row : rows) {
      row = EntityClassFactory_FootStepSoundHeader();
      for (TECFootStepSoundEntry& e : fFootStepSoundHeaderSettings(row)->entries) e.surfaceSound = 0x1234u;
    }
    table.rows = rows;
    table.rowCount = FOOTSTEP_KINDS;
    characterClass = EntityClassFactory_Character();
    objectClass = EntityClassFactory_GameObject();
    for (int i = 0; i < kCount; ++i) {
      characters.push_back(place(GAME_NEW CPropCharacter(), characterClass, i));
      objects.push_back(place(GAME_NEW CPropGameObject(), objectClass, i));
    }
    // After the fix-up, which finds the class's nodes by name.
    TECCharacterParameters* c = fCharacterSettings(characterClass);
    c->footprintDecalSystem.node = decals;
    c->footstepSoundNode.node = &table;
    CFSystem::deltaT60ths = 1.0f;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
  }
  ~CharacterWorld() {
    for (CPropGameObject* p : objects) delete p;
    for (CPropCharacter* p : characters) delete p;
    delete decals;
    // The rows are the bench's, not the table's to free.
    table.rows = nullptr;
    table.rowCount = 0;
    for (CFEntityClass* c : rows) fDestroyEntityClass(c);
    fDestroyEntityClass(characterClass);
    fDestroyEntityClass(objectClass);
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_pxWindManager = nullptr;
    world->Release();
  }
  template <class T>
  T* place(T* p, CFEntityClass* c, int i) {
    p->CFWorldNode::entityClass = c;
    ++c->referenceCount;
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    t->position[0] = float(i % 20) * 10.0f;
    t->position[2] = float(i / 20) * 10.0f;
    t->motion[0][0] = 0.5f;  // per sixtieth
    p->currentTransform = t;  // the node's one reference
    p->boundingRadius = 3.0f;
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    p->PostLoadFixup(world, fLastFixupPassNumber);
    return p;
  }
  void characterFrame() {
    wind.sourceCount = 0;
    // Character i steps when (i + frameCount) % kStepEvery is 0: the first such i, then every kStepEvery-th.
    const size_t every = kStepEvery;
    size_t step = (every - frameCount % every) % every;
    // The list's start and length held in locals, as the game objects' range loop holds its ends: the updates
    // could change the vector as far as the compiler knows, so it would read both again for every character.
    CPropCharacter* const* const list = characters.data();
    const size_t count = characters.size();
    // The characters up to the next stepping one run as the game objects do, with no test of their own; then
    // the stepping one with its footfall.
    size_t i = 0;
    for (;;) {
      const size_t stop = step < count ? step : count;
      for (; i < stop; ++i) {
        CPropCharacter* p = list[i];
        p->Update();
        p->PostUpdate();
      }
      if (i == count) break;
      CPropCharacter* p = list[i];
      p->Update();
      p->PostUpdate();
      p->FootDown(p->currentTransform->position, 0, int(i % 2), 1);
      ++i;
      step += every;
    }
    ++frameCount;
  }
  void objectFrame() {
    for (CPropGameObject* p : objects) {
      p->Update();
      p->PostUpdate();
    }
  }
  CGameMode_World* world = nullptr;
  CWindManager wind;
  CDecalSystemAdvanced* decals = nullptr;
  CFEntityClass* rows[FOOTSTEP_KINDS] = {};
  CFWorldNodeDataTable table;
  CFEntityClass* characterClass = nullptr;
  CFEntityClass* objectClass = nullptr;
  std::vector<CPropCharacter*> characters;
  std::vector<CPropGameObject*> objects;
  size_t frameCount = 0;
};

CharacterWorld& characterWorld() {
  static CharacterWorld w;
  return w;
}

void BM_CharacterFrame(benchmark::State& state) {
  CharacterWorld& w = characterWorld();
  const int before = w.decals->decalsAdded;
  for (auto _ : state) w.characterFrame();
  state.counters["footprints"] =
      benchmark::Counter(double(w.decals->decalsAdded - before), benchmark::Counter::kAvgIterations);
  state.counters["movers"] = double(w.wind.sourceCount);
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the footprints' decal system unnamed: footfalls wobble and sound only, so the decal
// system's own cost (laying each footprint, in place of the oldest once full) stays out.
void BM_CharacterFrameNoFootprints(benchmark::State& state) {
  CharacterWorld& w = characterWorld();
  TECCharacterParameters* c = fCharacterSettings(w.characterClass);
  c->footprintDecalSystem.node = nullptr;
  for (auto _ : state) w.characterFrame();
  c->footprintDecalSystem.node = w.decals;
}
BENCHMARK(BM_CharacterFrameNoFootprints)->Unit(benchmark::kMicrosecond);

void BM_GameObjectFrame(benchmark::State& state) {
  CharacterWorld& w = characterWorld();
  for (auto _ : state) w.objectFrame();
}
BENCHMARK(BM_GameObjectFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
