// The sky on our rasteriser at 640 x 480: the dome level's three-layer dome
// (an opaque lit dome, a band of hills added through the dome's alpha, and
// tilted clouds spinning and scrolling), drawn in its batch, beside the
// six-face sky box with the same pictures' sizes. Both look up a little from
// the ground, the whole screen sky. The goal: the dome in at most twice the
// box's time and within 3 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/effects/PropSkyDome.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeSkyBox.h"
#include "screen_coverage.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"
#include "tools/texr_writer.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;

/// A picture of w x h registered under the CRC of its name, as a package's load leaves it.
void registerTexture(const char* name, int w, int h, uint8_t shade, uint8_t alpha) {
  tools::TexrSpec recipe;
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (size_t p = 0; p < rgba.size(); p += 4) {
    rgba[p] = uint8_t(shade + (p / 4) % 7 * 9);
    rgba[p + 1] = shade;
    rgba[p + 2] = uint8_t(255 - shade);
    rgba[p + 3] = alpha;
  }
  recipe.frames.push_back(tools::TexrImage{w, h, rgba});
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  const uint32_t crc = tools::nameCrc(name);
  if (_TBTexture* t = bDecodeTexture(bytes.data(), int(bytes.size()), 0, crc)) {
    t->info.crc = crc;
    bAddGlobalResource(&t->info, nullptr, EBRESTYPE_TEXTURE, 0);
  }
}

/// A shell seen from inside, as the demo disc's sky meshes are: 24 x 8 quads from elevation `low` to `high`,
/// its picture wrapped `wraps` times round it.
_TBActor* shellActor(const char* name, const char* texture, float radius, float low, float high, int wraps) {
  constexpr int kAround = 24, kUp = 8;
  const int type = BVERTTYPE_SINGLE;
  const int* at = vertexOffsetTable[type];
  tools::ActrMesh mesh;
  const auto corner = [&](int i, int j) {
    const float e = high + (low - high) * float(j) / kUp, a = 2.0f * kPi * float(i) / kAround;
    const float d[3] = {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)};
    std::vector<uint8_t> v(size_t(vertexSizeTable[type]), 0);
    const float p[3] = {radius * d[0], radius * d[1], radius * d[2]}, n[3] = {-d[0], -d[1], -d[2]};
    const float uv[2] = {float(wraps) * float(i) / kAround, float(j) / kUp};
    const uint8_t rgba[4] = {128, 128, 128, 128};
    std::memcpy(&v[size_t(at[0])], p, 12);
    std::memcpy(&v[size_t(at[1])], n, 12);
    std::memcpy(&v[size_t(at[2])], uv, 8);
    std::memcpy(&v[size_t(at[3])], rgba, 4);
    mesh.vertices.insert(mesh.vertices.end(), v.begin(), v.end());
    ++mesh.vertexCount;
  };
  for (int j = 0; j < kUp; ++j)
    for (int i = 0; i < kAround; ++i) {
      // Both triangles of the quad, wound to face the inside.
      corner(i, j), corner(i + 1, j), corner(i, j + 1);
      corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1);
    }
  mesh.batches.push_back({1, {tools::nameCrc(texture), 0}});
  mesh.prims.push_back({uint8_t(BDPRIMTYPE_TRIANGLELIST + 1), 0, uint16_t(mesh.vertexCount), {}});
  mesh.solidCount = 1;
  tools::ActrActor recipe;
  recipe.vertexType = uint8_t(type);
  for (int k = 0; k < 3; ++k) recipe.boxMin[k] = -radius, recipe.boxMax[k] = radius;
  tools::ActrNode node;
  node.crc = tools::nameCrc(name);
  node.kind = BACTORNODE_MESH;
  node.mesh = mesh;
  recipe.roots.push_back(node);
  const std::vector<uint8_t> bytes = tools::writeActor(recipe);
  return bytes.empty() ? nullptr : bDecodeActor(bytes.data(), int(bytes.size()), 0, tools::nameCrc(name));
}

struct SkyScene {
  SkyScene() {
    bInitHeap(nullptr, 32u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    frSetEntityClassTable(&fGameEntityClassTable());
    frInitRuntimeEx(fGameEntityClassTable().count);
    bHoldRand = 1;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    world->sectorTable = &sector;
    world->sectorCount = 1;
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    const float from[4] = {0.0f, 100.0f, 0.0f, 1.0f}, to[4] = {300.0f, 160.0f, 1000.0f, 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    context->SetupView();
    camera->SetupView(nullptr);
    fCurrentCamera = camera;

    // The dome level's pictures: the sky 128 x 64 with the hills' line in its alpha, hills 64 x 32, clouds
    // 128 x 64; the box's six faces 128 x 128.
    registerTexture("domesky", 128, 64, 90, 255);
    registerTexture("horizon", 64, 32, 60, 255);
    registerTexture("clouds", 128, 64, 230, 120);
    const char* const faces[FSKYBOX_FACES] = {"top", "bottom", "west", "east", "north", "south"};
    for (const char* f : faces) registerTexture(f, 128, 128, 120, 255);

    // The dome level's three layers: a lit opaque dome, the hills added through its alpha, the clouds.
    actors[0] = shellActor("skydome", "domesky", 3000.0f, -20 * kDegrees, 90 * kDegrees, 1);
    actors[1] = shellActor("horizonband", "horizon", 2800.0f, -10 * kDegrees, 25 * kDegrees, 4);
    actors[2] = shellActor("cloudshell", "clouds", 2600.0f, 5 * kDegrees, 90 * kDegrees, 2);
    dome = static_cast<CPropSkyDome*>(NodeFactory_CPropSkyDome());
    dome->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_SKYDOME]->nameCrc, 1);
    dome->currentTransform = bkNew(0x100D) CFTransform(0);
    TECSkyDomeParameters* s = dome->Settings();
    const char* const names[3] = {"skydome", "horizonband", "cloudshell"};
    for (int k = 0; k < 3; ++k) {
      TECSkyLayer& l = s->layers[k];
      l = TECSkyLayer{};
      l.layerSkyBox = tools::nameCrc(names[k]);
      l.layerDeploy = 4;
    }
    s->layers[0].layerBlendMode = 4;
    s->layers[0].layerLightningDarken = 1;
    s->layers[1].layerSpecialBlend = 1;
    s->layers[2].layerSpinRate = 6.0f;
    s->layers[2].layerCameraYawFollow = 0.5f;
    s->layers[2].layerScrollU = 0.02f;
    s->layers[2].layerTiltX = 3.0f;
    dome->PostLoadFixup(world, fFirstFixupPassNumber);
    dome->world = world;
    // The layers' actors, placed in their instances as the layers' loads would.
    for (int k = 0; k < 3; ++k) {
      CSkyBoxResource* layer = dome->layers[k];
      if (!layer || !actors[k]) continue;
      layer->resource = &actors[k]->info;
      layer->instanceInUse = bInitActorInstance(&layer->instance, actors[k], 1, 0, __FILE__, __LINE__) != nullptr;
    }

    box = static_cast<CFWorldNodeSkyBox*>(bkNew(0x100D) CFWorldNodeSkyBox());
    for (int i = 0; i < FSKYBOX_FACES; ++i) box->faceCrcs[i] = tools::nameCrc(faces[i]);
    box->SetupBoxVerts();
    box->Load(nullptr);
  }
  /// Whether every layer and face is there to draw.
  bool complete() const {
    for (int k = 0; k < 3; ++k)
      if (!dome->layers[k] || !dome->layers[k]->instanceInUse) return false;
    for (const _TBTexture* t : box->faceTextures)
      if (!t) return false;
    return box->vertexBuffer != nullptr;
  }
  void drawDome() {
    dome->Update();
    CPropSkyDome::RenderCallback_StartBatch(world, nullptr);
    dome->Render_Background(nullptr);
    CPropSkyDome::RenderCallback_EndBatch(world, nullptr);
    hostGxFinish();
  }
  void drawBox() {
    box->Render_Background(nullptr);
    hostGxFinish();
  }
  CFMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  _TBActor* actors[3] = {};
  CPropSkyDome* dome;
  CFWorldNodeSkyBox* box;
};

SkyScene& scene() {
  static SkyScene s;
  return s;
}

void BM_SkyDomeThreeLayers(benchmark::State& state) {
  SkyScene& s = scene();
  if (!s.complete()) {
    state.SkipWithError("a dome layer or a box face did not load");
    return;
  }
  for (auto _ : state) s.drawDome();
  state.counters["covered"] = ScreenCoverage([&] { s.drawDome(); });
}
BENCHMARK(BM_SkyDomeThreeLayers)->Unit(benchmark::kMillisecond);

/// The reference: the six-face sky box.
void BM_SkyBoxSixFaces(benchmark::State& state) {
  SkyScene& s = scene();
  if (!s.complete()) {
    state.SkipWithError("a dome layer or a box face did not load");
    return;
  }
  for (auto _ : state) s.drawBox();
  state.counters["covered"] = ScreenCoverage([&] { s.drawBox(); });
}
BENCHMARK(BM_SkyBoxSixFaces)->Unit(benchmark::kMillisecond);

}  // namespace
