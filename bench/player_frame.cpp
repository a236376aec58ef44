// One frame of the player's character in Move with the stick held: its
// controls read (dead zone, camera-relative direction, target facing, input
// word), the state's input, update (the ground movement: slerp towards the
// facing, the limited acceleration, the movement class) and post-update. No
// body and no simulation step. Beside it a plain reference doing the same
// dead zone, direction, slerp and acceleration on floats.
#include <benchmark/benchmark.h>

#include <cmath>

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/sectors/CECNormalSector.h"
#include "game/player/CPropMainCharacter.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kChannels = 13;

struct PlayerWorld {
  PlayerWorld() {
    bkInitCRCTable();
    bInitHeap(nullptr, 16u << 20);
    bInitEvents();
    bInitResourceTree();
    world = bkNew(0x100D) CGameMode_World(0, "Player");
    world->m_eGameType = MAINCHARACTER_ON_FOOT;
    // The level's settings on its global sector: without them the player sets itself up never and no state runs.
    levelClass = fCreateEntityClass(&fWorldSectorDescriptor);
    sector = bkNew(0x100D) CFWorldSector("Player", nullptr, world);
    sector->entityClass = levelClass;
    world->globalSector = sector;
    g_globalData.m_pxCurrentWorld = world;
    for (int i = 0; i < kChannels; ++i) channelList[i] = &channels[i];
    channels[0].value = 20000;  // the stick held to one side and forward
    channels[1].value = 24000;
    pad.channels = channelList;
    pad.channelCount = kChannels;
    playerClass = EntityClassFactory_MainCharacter();
    player = GAME_NEW CPropMainCharacter();
    player->CFWorldNode::entityClass = playerClass;
    ++playerClass->referenceCount;
    player->currentTransform = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    player->PostLoadFixup(world, fFirstFixupPassNumber);
    player->PostLoadFixup(world, fLastFixupPassNumber);
    player->controller = &pad;
    CFSystem::deltaT60ths = 1.0f;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    frame();
  }
  ~PlayerWorld() {
    delete player;
    pad.channels = nullptr;  // the bench's
    pad.channelCount = 0;
    fDestroyEntityClass(playerClass);
    world->globalSector = nullptr;
    sector->entityClass = nullptr;
    delete sector;
    fDestroyEntityClass(levelClass);
    g_globalData.m_pxCurrentWorld = nullptr;
    world->Release();
  }
  void frame() {
    player->inputWord = 0;
    player->stickMagnitude = 0.0f;
    player->PlayerUpdate();
    player->stateSystem.Input();
    player->Update();
    player->PostUpdate();
    player->timeInAir = 0.0f;  // no ground without a body: Move stays
  }
  CGameMode_World* world = nullptr;
  _TBIInputChannel channels[kChannels] = {};
  _TBIInputChannel* channelList[kChannels] = {};
  CFController pad;
  CFEntityClass* playerClass = nullptr;
  CFEntityClass* levelClass = nullptr;
  CFWorldSector* sector = nullptr;
  CPropMainCharacter* player = nullptr;
};

PlayerWorld& playerWorld() {
  static PlayerWorld w;
  return w;
}

void BM_PlayerFrameMove(benchmark::State& state) {
  PlayerWorld& w = playerWorld();
  for (auto _ : state) w.frame();
  state.counters["moveClass"] = double(w.player->moveState);
  if (w.player->stateSystem.currentState != &w.player->states.Move) state.SkipWithError("left Move");
}
BENCHMARK(BM_PlayerFrameMove)->Unit(benchmark::kMicrosecond);

// The reference: the same sums on plain floats.
struct Plain {
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float velocity[3] = {};
  int moveClass = 1;
  void frame(float stickX, float stickZ, float cameraYaw) {
    const float m = std::sqrt(stickX * stickX + stickZ * stickZ);
    float magnitude = 0.0f, dx = 0.0f, dz = 1.0f;
    if (m > 0.1f) {
      magnitude = std::fmin((m - 0.1f) / 0.9f, 1.0f);
      const float c = std::cos(cameraYaw), s = std::sin(cameraYaw);
      dx = -(c * stickX / m + s * stickZ / m);
      dz = -(-s * stickX / m + c * stickZ / m);
    }
    const float half = 0.5f * std::atan2(dx, -dz);
    const float target[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    float dot = 0.0f;
    for (int k = 0; k < 4; ++k) dot += orientation[k] * target[k];
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    dot = std::fabs(dot);
    const float t = 0.15f;
    float a = 1.0f - t, b = t;
    if (dot < 0.9995f) {
      const float theta = std::acos(dot), sn = std::sin(theta);
      a = std::sin((1.0f - t) * theta) / sn;
      b = std::sin(t * theta) / sn;
    }
    float l = 0.0f;
    for (int k = 0; k < 4; ++k) {
      orientation[k] = a * orientation[k] + b * sign * target[k];
      l += orientation[k] * orientation[k];
    }
    for (float& q : orientation) q /= std::sqrt(l);
    const float want[2] = {dx * magnitude * 9.0f, dz * magnitude * 9.0f};
    float change[2] = {want[0] - velocity[0], want[1] - velocity[2]};
    const float length = std::sqrt(change[0] * change[0] + change[1] * change[1]);
    if (length > 2.0f) change[0] *= 2.0f / length, change[1] *= 2.0f / length;
    velocity[0] += change[0];
    velocity[2] += change[1];
    const float f = std::sqrt(velocity[0] * velocity[0] + velocity[2] * velocity[2]) / 9.0f;
    moveClass = f == 0.0f ? 1 : f >= 0.5f ? 3 : 2;
  }
};

void BM_PlainReference(benchmark::State& state) {
  Plain p;
  float x = 20000.0f / 32760.0f, z = 24000.0f / 32760.0f, yaw = 0.3f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(yaw);
    p.frame(-x, z, yaw);
    benchmark::DoNotOptimize(p.velocity);
    benchmark::DoNotOptimize(p.moveClass);
  }
}
BENCHMARK(BM_PlainReference)->Unit(benchmark::kMicrosecond);
}  // namespace
