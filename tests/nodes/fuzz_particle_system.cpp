// Fuzz target for the sprite particle system: the input's 4-byte words are the
// 51 values of a "DefaultParticleSystem" class record (ints as written,
// floats by their bits, so NaNs and infinities too), read through the class's
// parse; its last bytes give the frame time, the random seed and the camera's
// distance, and two more the kind of system (the engine's, or the game's
// sprite, actor, cover-area, dangerous or spline particles over the same
// engine values) and the game's switches. The system is fixed up, switched on and stepped through 20
// Updates (up to four seconds, as 120 of a thirtieth would be, in a sixth of
// the steps), each followed by its draw and the quads of every live particle;
// half way it is switched off, and once an Update it adds a particle itself.
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/primitive.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/effects/CCoverAreaEffect.h"
#include "game/effects/CFxDangerousParticle.h"
#include "game/effects/CFxSplineParticleSystem.h"
#include "game/effects/CQLDefaultActorParticleSystem.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/node_subsystems.h"
#include "tools/world_writer_particles.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {

constexpr int kWords = 51;

void startRuntime() {
  static bool started = [] {
    bkInitCRCTable();
    // Room for some 1,200 slots, or a simulated pool beside a hundred or so: an input's time grows with its
    // slots, and more of them reach no other code.
    bInitHeap(nullptr, 192u << 10);
    StartNodeSubsystems();
    fInitGameWorldRuntime(false);
    return true;
  }();
  (void)started;
}

uint32_t wordAt(const uint8_t* data, size_t size, size_t i) {
  uint32_t w = 0;
  if (4 * i + 4 <= size) std::memcpy(&w, data + 4 * i, 4);
  return w;
}

/// The class's values from the words: each int or float in file order.
tools::WorldParticleSystemClass valuesFrom(const uint8_t* data, size_t size) {
  tools::WorldParticleSystemClass v;
  size_t i = 0;
  auto integer = [&](int32_t& out) { out = int32_t(wordAt(data, size, i++)); };
  auto real = [&](float& out) {
    const uint32_t w = wordAt(data, size, i++);
    std::memcpy(&out, &w, 4);
  };
  ++i;  // the texture stays none: no package holds one here
  integer(v.textureDeploy);
  integer(v.normalMapped);
  integer(v.frameCount);
  integer(v.frameByRate);
  real(v.frameRate);
  integer(v.randomStartFrame);
  integer(v.blendMode);
  for (int32_t& c : v.startColour) integer(c);
  for (int32_t& c : v.endColour) integer(c);
  integer(v.maxParticles);
  integer(v.allocateWithPackage);
  for (float* f : {&v.particleLife, &v.lifeRange, &v.fadeIn, &v.fadeOut, &v.emitInterval}) real(*f);
  integer(v.emitCount);
  for (float* f : {&v.fadeNear, &v.fadeFar, &v.speed, &v.speedRange}) real(*f);
  integer(v.inheritVelocity);
  for (float* f : {&v.drag, &v.spreadX, &v.spreadY}) real(*f);
  integer(v.evenSpread);
  real(v.emitRadiusMin);
  real(v.emitRadiusMax);
  integer(v.useAcceleration);
  for (float& a : v.acceleration) real(a);
  for (float* f : {&v.particleSize, &v.sizeRange, &v.sizeGrowth, &v.startAngle, &v.startAngleRange, &v.particleSpin,
                   &v.spinRange, &v.minSpin})
    real(*f);
  integer(v.floorBounce);
  real(v.restitution);
  real(v.floorHeight);
  integer(v.simulatedCollision);
  return v;
}

/// The words of a class's values, as valuesFrom reads them, then the frame byte, seed and camera bytes.
fuzz::Bytes wordsOf(const tools::WorldParticleSystemClass& v) {
  tools::WorldScriptWriter w = tools::worldParticleSystemClass(v).values;
  fuzz::Bytes out;
  for (const tools::WorldValue& value : w.values) {
    uint32_t word = 0;
    if (value.kind == tools::WorldValue::Float) std::memcpy(&word, &value.real, 4);
    else if (value.kind == tools::WorldValue::Hex8) word = value.word;
    else word = uint32_t(value.integer);
    out.insert(out.end(), reinterpret_cast<uint8_t*>(&word), reinterpret_cast<uint8_t*>(&word) + 4);
  }
  out.insert(out.end(), {128, 7, 3, 40, 0, 0});
  return out;
}

constexpr int kKinds = 6;

/// The node of that kind; 0 the engine's own.
CFWorldNodeParticleSystem* nodeOfKind(int kind) {
  switch (kind) {
    case 1: return static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CQLDefaultParticleSystem());
    case 2: return static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CQLDefaultActorParticleSystem());
    case 3: return static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CCoverAreaSpriteEffect());
    case 4: return static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CFxDangerousParticle());
    case 5: return static_cast<CFWorldNodeParticleSystem*>(NodeFactory_CFxSplineParticleSystem());
    default:
      return static_cast<CFWorldNodeParticleSystem*>(
          fFindRegisteredNodeFactory(bkStringCRC("CFWorldNodeParticleSystem", 0))());
  }
}

/// The game's class of that kind over the parsed engine values, its own switches from the bits; the engine's
/// class itself for kind 0.
CFEntityClass* classOfKind(int kind, CFEntityClass* engine, uint8_t bits) {
  static const TFEntityClassDescriptor* const kClasses[kKinds] = {
      nullptr, &fQLDefaultParticleSystemDescriptor, &fQLDefaultActorParticleSystemDescriptor,
      &fCoverAreaSpriteEffectDescriptor, &fDangerousParticleSystemDescriptor, &fSplineParticleEffectDescriptor};
  if (kind == 0 || !kClasses[kind]) return engine;
  CFEntityClass* c = fCreateEntityClass(kClasses[kind]);
  if (!c) return engine;
  uint8_t* block = static_cast<CECDescribedEntityClass*>(c)->Parameters();
  std::memcpy(block, static_cast<CECDescribedEntityClass*>(engine)->Parameters(),
              sizeof(TECDefaultParticleSystemParameters));
  if (TECQLParticleValues* q = fQLParticleValues(c)) {
    q->swirl = bits & 1, q->keepSwirlRadius = (bits >> 1) & 1, q->colourVariationOn = (bits >> 2) & 1;
    q->stayAtEmitter = (bits >> 3) & 1, q->drawFlat = (bits >> 4) & 1, q->alphaTest = (bits >> 5) & 1;
    q->floorFriction = bits & 0x40 ? -2.0f : 0.25f;
    q->spinDamping = bits & 0x80 ? 3.0f : 0.9f;
  }
  if (TECCoverAreaValues* a = fCoverAreaValues(c)) a->shape = bits % 5;
  if (TECDangerousParticleSystemParameters* d = fDangerousParticleValues(c)) d->testStride = bits;
  if (kind == 5) {
    auto* v = reinterpret_cast<TECSplineParticleEffectParameters*>(block);
    v->flat = bits & 1, v->randomPlacement = (bits >> 1) & 1;
  }
  frReleaseEntityClass(engine);
  return c;
}

std::vector<fuzz::Bytes> seeds() {
  tools::WorldParticleSystemClass plain;
  tools::WorldParticleSystemClass odd;
  odd.frameCount = 3;
  odd.emitInterval = 0.0f;
  odd.fadeNear = 900.0f;
  odd.fadeFar = 100.0f;
  odd.evenSpread = 1;
  odd.spreadX = 360.0f;
  odd.floorBounce = 1;
  tools::WorldParticleSystemClass simulated = plain;
  simulated.simulatedCollision = 1;
  simulated.randomStartFrame = 1;
  simulated.frameCount = 16;
  simulated.frameByRate = 1;
  simulated.startColour[0] = 3;
  std::vector<fuzz::Bytes> out = {wordsOf(plain), wordsOf(odd), wordsOf(simulated)};
  // The game's kinds over the plain and odd values, every switch of theirs on in one of them.
  for (int kind = 1; kind < kKinds; ++kind)
    for (uint8_t bits : {uint8_t(0x07), uint8_t(0xF9)}) {
      fuzz::Bytes b = wordsOf(bits & 0x80 ? odd : plain);
      b[b.size() - 2] = uint8_t(kind), b.back() = bits;
      out.push_back(b);
    }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startRuntime();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startRuntime();
  fuzz::dropLog();
  static const std::vector<fuzz::Bytes> templates = seeds();
  const fuzz::Bytes input = fuzz::fileFrom(data, size, templates);
  const uint8_t* p = input.data();
  const size_t n = input.size();
  uint8_t tail[6] = {128, 1, 0, 0, 0, 0};
  for (size_t k = 0; k < 6; ++k)
    if (n > 4 * kWords + k) tail[k] = p[4 * kWords + k];
  tools::WorldScriptWriter w;
  w.classRecord(tools::worldParticleSystemClass(valuesFrom(p, n)));
  const std::vector<uint8_t> script = w.binary();

  CFMode_World* world = bkNew(0x100D) CFMode_World();
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("fuzz", nullptr, world);
  world->sectorTable = &sector;
  world->sectorCount = 1;
  world->fBeginScript(script.data(), script.size());
  world->version = 124;
  CFEntityClass* parameters = world->fGetNextEntityClass(1);
  const int kind = tail[4] % kKinds;
  if (parameters) parameters = classOfKind(kind, parameters, tail[5]);
  CFCamera* camera = bkNew(0x100D) CFCamera();
  camera->transform->position[0] = 100.0f * float(tail[3]);
  fCurrentCamera = camera;
  bHoldRand = tail[1] | uint32_t(tail[2]) << 8;
  CFSystem::deltaTSeconds = float(tail[0]) / 255.0f / 5.0f;
  if (parameters) {
    CFWorldNodeParticleSystem* ps = nodeOfKind(kind);
    ps->entityClass = parameters;
    ps->currentParameters = parameters;
    ++parameters->referenceCount;
    ps->currentTransform = bkNew(0x100D) CFTransform(0u);
    sector->AttachSiblingNode(ps, nullptr);
    ps->PostLoadFixup(world, fFirstFixupPassNumber);
    ps->PostLoadFixup(world, fLastFixupPassNumber);
    ps->ParticleSystemLoadUnloadCallback(FRESCLIENTREASON_LOADED, nullptr, nullptr, ps);
    ps->SwitchOn();
    const float up[3] = {0, 1, 0}, right[3] = {1, 0, 0};
    _TBPrimVertex quad[4];
    for (int frame = 0; frame < 20 && !CFWorldNodeEffect::deleted; ++frame) {
      if (frame == 10) ps->SwitchOff();
      ps->AddParticle(frame & 1);
      ps->Update();
      ps->Render_Foreground(nullptr);
      for (int i = 0; ps->particles && i < ps->particleCount; ++i)
        if (ps->particles[i].life > 0.0f) ps->WriteQuad(ps->particles[i], quad, up, right);
    }
    ps->Delete();
  }
  fCurrentCamera = nullptr;
  camera->Release();
  sector->Release();
  world->sectorTable = nullptr;
  world->sectorCount = 0;
  world->Release();
  return 0;
}
