// Fuzz target for "ACTR" loading. The first byte picks the mode:
//   bit 0 clear: the input is the data of an "ACTR" entry;
//   bit 0 set: the input patches a valid actor picked by the second byte (nodes
//      with meshes, patches, morph data and events, clips with groups; or a soft
//      skin of blended vertices; or an async display-list mesh; or display-list
//      skins of one and two weights), in 3-byte records: offset, xor;
//   bit 1: the actor gets a tree instance rather than a queue instance.
// An actor that loads gets its instance, is prepared and drawn in several
// render modes (hardware and processor skinning, outlines and shells), queried
// for geometry, drawn with its morphs blended, retargeted onto itself and
// played through its queue (every clip in turn, looping with random group
// members), and is deleted. One instance an input keeps each input short, so
// that a minute of fuzzing runs many. The world runtime's animation-event hooks are installed, with a
// world mode current, so kind-1 events are parsed into action lists, run and
// freed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/animevent.h"
#include "actor/animqueue.h"
#include "actor/actorprep.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "actor/morphtargets.h"
#include "actor/rendermodes.h"
#include "actor/softskin.h"
#include "display/patch.h"
#include "display/view.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "kernel/package.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/actr_skin.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/world_writer.h"
#include "world/CFActionListEntry.h"
#include "world/fAnimationEvents.h"

namespace {

struct TCountParameters {
  int32_t amount;
};
constexpr TFValueDescriptor kCountValues[] = {fValueInt(offsetof(TCountParameters, amount), 4, 1)};
constexpr TFValueLayout kCountLayout{kCountValues, 1, sizeof(TCountParameters)};
int gCount;
class CFFuzzCount : public TFActionEntryWith<TCountParameters, kCountLayout> {};
int faFuzzCount(CFFunctionActionParms* parms) {
  gCount += static_cast<CFFuzzCount*>(parms)->parameters.amount;
  return 1;
}
CFFunctionActionParms* PbfFuzzCount() { return bkNew(0x100D) CFFuzzCount(); }
constexpr TFSimpleVerbRow kRows[] = {fVerbRow("Count", faFuzzCount, PbfFuzzCount)};
constinit const TFSimpleVerbTable kActions = fBuildVerbTable(kRows);

// The hooks, the verb and a current world mode, once.
void startEventsOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  frInstallAnimationEventHooks();
  frSetVerbRegistries(nullptr, &kActions);
  feModeStack = new CFModeStack();
  CFMode* world = new CFMode("world");
  world->modeFlags |= FMODEFLAG_WORLD;
  feModeStack->currentMode = world;
}

// The parameter text of a kind-1 event: two entries of the counting verb.
std::string eventActions() {
  tools::WorldScriptWriter w;
  w.comment("actions");
  w.integer(124).integer(2);
  for (int i = 0; i < 2; ++i) {
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey("Count");
    e.parameterCount = 1;
    w.actionEntry(e).integer(i + 1);
  }
  const std::vector<uint8_t> text = w.text();
  return std::string(text.begin(), text.end());
}

tools::ActrMesh mesh(uint32_t flags) {
  tools::ActrMesh m;
  m.flags = flags;
  m.vertexCount = 3;
  if (!(flags & 0x10)) m.vertices.assign(3 * 36, 0x11);
  m.batches = {{1, {tools::nameCrc("a"), 0}}, {1, {0, tools::nameCrc("b")}}};
  m.prims = {{4, 0, 3, {}}, {4, 1, 3, {}}};
  m.solidCount = 1;
  m.alphaCount = 1;
  m.firstAlphaPrim = 1;
  if (flags & 0x10) {
    m.displayList.assign(48, 0x61);
    m.textureOffsets = {{4, 0}, {12, 20}};
  }
  m.geometryVertexCount = 2;
  tools::ActrDescriptor d;
  d.stride = 24;
  d.elements = {{1, 0}, {2, 4}, {3, 8}, {4, 12}, {5, 16}, {6, 20}};
  d.simple = {0, 4, 8, 12, 16, 20};
  d.records.assign(48, 0x3F);
  m.descriptors[0] = d;
  return m;
}

std::vector<uint8_t> templateActor(int which) {
  tools::ActrActor a;
  a.boxMin[0] = -1;
  a.boxMax[0] = 1;
  a.skinMatrixCount = 2;
  tools::ActrNode root;
  root.crc = tools::nameCrc("root");
  root.kind = 6;
  root.flags = 0x7;
  if (which == 2) root.kind = 4, root.mesh = mesh(0x10);
  else root.mesh = mesh(0);
  root.events = {{0, "step", "left", 0}, {3, "go", eventActions(), 1}, {1, "none", "#\n124 0", 1}};
  tools::ActrPatch p;
  p.controls.assign(16 * 36, 0x22);
  root.patches = std::vector<tools::ActrPatch>{p};
  tools::ActrMorph morph;
  morph.targetCount = 2;
  morph.flags = 0x2;
  morph.keys = {{0, {1, 2, 3}, {1, 2, 0}}, {4, {4, 5, 6}, {2, 3, 0}}};
  // Records over the mesh's three vertices (not the display-list mesh's, which has no arrays).
  const auto records = [](tools::ActrMorph& m, int vertices) {
    m.targets.assign(m.targetCount, {});
    for (int v = 0; v < vertices; ++v) {
      tools::ActrMorphRecord base{{float(v), 1, 2}, v, {0, 1, 0}}, offset{{0.5f, 1, 0}, 0, {1, 0, 0}};
      m.base.push_back(base);
      for (auto& t : m.targets) t.push_back(offset);
    }
  };
  if (which != 2) records(morph, 3);
  root.morph = morph;
  tools::ActrNode motion;
  motion.crc = tools::nameCrc("motion");
  motion.flags = 0x3;
  tools::ActrNode arm;
  arm.crc = tools::nameCrc("arm");
  arm.kind = 1;
  arm.axes = std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1};
  root.children = {motion, arm};
  a.roots.push_back(root);
  for (int s = 0; s < 3; ++s) {
    tools::ActrSegment seg;
    seg.crc = tools::nameCrc(s ? "walk" : "idle");
    seg.start = s * 4096;
    seg.end = s * 4096 + 4096;
    seg.groupCrc = s ? tools::nameCrc("moves") : 0;
    seg.groupSize = s ? 2 : 1;
    seg.groupPosition = uint8_t(s ? s - 1 : 0);
    seg.tracks.resize(3);
    seg.tracks[0].position = std::vector<tools::ActrKey3>{{uint16_t(4 * s), {1, 2, 3}}, {uint16_t(4 * s + 4), {4, 5, 6}}};
    seg.tracks[0].orientation = std::vector<tools::ActrKey4>{{uint16_t(4 * s), {0, 0, 0, 1}}};
    seg.tracks[1].position = std::vector<tools::ActrKey3>{{uint16_t(4 * s), {9, 9, 9}}};
    a.segments.push_back(seg);
  }
  if (which == 1) {
    a.flags = 1;
    tools::ActrSoftSkin skin;
    skin.vertexCount = 3;
    skin.vertices.assign(3 * 36, 0x33);
    skin.batches = {{1, {tools::nameCrc("a"), tools::nameCrc("b")}}};
    skin.prims = {{4, 1, 3, {0, 1}}};
    skin.solidCount = 1;
    skin.patches = std::vector<tools::ActrPatch>{p};
    a.skin = skin;
  }
  if (which == 3 || which == 4) {
    // A column of two bones, each the skin of one box.
    tools::SkinMesh m;
    m.weights = which == 3 ? 1 : 2;
    for (int v = 0; v < 8; ++v) {
      tools::SkinVertex sv;
      sv.position[0] = float(v & 1), sv.position[1] = float(v >> 1), sv.position[2] = float(v & 2);
      sv.bone[0] = uint8_t(v >> 2);
      sv.bone[1] = uint8_t(1 - (v >> 2));
      sv.weight[0] = 0.75f, sv.weight[1] = 0.25f;
      m.vertices.push_back(sv);
    }
    m.triangles = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 2, 3, 4, 4, 3, 5};
    a.flags = 1;
    a.vertexType = uint8_t(tools::actrDLSkinVertexType(m.weights));
    a.skin = tools::actrDLSkin(m);
    tools::ActrMorph skinMorph;
    skinMorph.targetCount = 3;
    skinMorph.flags = 0x2;
    skinMorph.keys = {{0, {1, 2, 3}, {1, 2, 3}}};
    records(skinMorph, 8);
    a.skin->morph = skinMorph;
    tools::ActrNode& top = a.roots[0];
    top.kind = 0;
    top.mesh.reset();
    top.patches.reset();
    tools::ActrNode& bone = top.children[1];
    bone.bind = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    bone.skinIndex = 1;
  }
  return tools::writeActor(a);
}

std::vector<fuzz::Bytes> templateActors() {
  std::vector<fuzz::Bytes> out;
  for (int which = 0; which < 5; ++which) out.push_back(templateActor(which));
  return out;
}

// Render-mode data for the draws.
_TBActRenderMode_Outline outline = {0.5f, 1, 2, 3, 255, 10};
_TBActRenderMode_Shell shell = {0.5f, 10, 20, 30, 40};
_TBActRenderMode_Cartoon cartoon = {0, 0, 0};
_TBActRenderMode_EnvironmentMap environment = {0, 1, 64, 1, 0};
_TBActRenderMode_Colour colour = {1, 2, 3, 4};
_TBActRenderMode_NormalVector normals = {2.0f};
_TBActRenderMode_AlphaEdge edge = {10, 200, 4, {0, 0, 1, 0}};

// The solid pass skinned by the processor.
void drawSolid(_TBActorInstance* inst) {
  bForceCPUSkinning = 1;
  baDrawActorInstance(inst, BDRAWMASK_SOLID);
  bForceCPUSkinning = 0;
}

void drawAll(_TBActorInstance* inst) {
  struct Pass {
    int modes[3];
    void* data[3];
  };
  const Pass passes[] = {
      {{1, 4, 0}, {nullptr, &outline, nullptr}},
      {{6, 2, 12}, {&shell, &cartoon, &normals}},
      {{7, 11, 16}, {&environment, &colour, &edge}},
  };
  baPrepActorInstance(inst, 1);
  for (const Pass& p : passes) {
    for (int s = 0; s < 3; ++s) baSetActorRenderMode(inst, s, EBActRenderMode(p.modes[s]), p.data[s]);
    baDrawActorInstance(inst, BDRAWMASK_SOLID | BDRAWMASK_CKEY | BDRAWMASK_ALPHA);
  }
  drawSolid(inst);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, templateActors());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzStartDisplayOnce();
  const FuzzDrawingEnd drawingEnd;
  startEventsOnce();
  // Patches tessellate coarsely and the view is small: the same tessellators, draws and raster stages, with a few
  // vertices rather than 289 a patch and a few pixels rather than a screenful a triangle.
  static const bool lights = (bResetLightRings(), bInitLightsPlatformSpecific(),
                              bPatchSubDivisionsU = bPatchSubDivisionsV = 2, bdSetViewport(0, 0, 32, 24), true);
  (void)lights;
  static const std::vector<fuzz::Bytes> templates = templateActors();
  fuzz::dropLog();
  const fuzz::Bytes actr = fuzz::fileFrom(data, size, templates);
  tools::PackageSpec recipe;
  recipe.id = 7;
  recipe.entries = {{"actor", {}, {tools::fourCC("ACTR")}, actr}};
  std::vector<uint8_t> image = tools::writePackage(recipe);
  _TBPackageIndex* package = bFixupPackage("a", BFIXUP_NOTOWNED, image.data(), static_cast<unsigned>(image.size()));
  if (!package) return 0;
  if (_TBActor* a = bLoadActorByCRC(package, tools::nameCrc("actor"))) {
    const unsigned flags = (data[0] & 2) ? BACTORINST_ANIMTREE : 0u;
    if (_TBActorInstance* inst = bInitActorInstance(nullptr, a, 3, flags, __FILE__, __LINE__)) {
      drawAll(inst);
      std::vector<char> out(4096);
      int vertices = 0;
      for (int d = 0; d < 4; ++d)
        if (inst->nodeCount) GetActorGeometry(inst, inst->nodes, d, out.data(), out.size(), &vertices, 0);
      baCountMorphTargets(inst, nullptr);
      // Every node's morph blended (with descendants and normals, and targets past the count) and drawn by
      // either skinning, then undone.
      unsigned char targets[6] = {1, 2, 3, 0, 200, 1};
      float weights[6] = {0.5f, -0.25f, 1.0f, 0.75f, 1.0f, 2.0f};
      float zero[6] = {};
      for (int n = 0; n < inst->nodeCount; ++n) baSetMorphTargetList(inst, &inst->nodes[n], 6, targets, weights, 3);
      if (inst->nodeCount) {
        baPrepActorInstance(inst, 1);
        baDrawActorInstance(inst, BDRAWMASK_SOLID | BDRAWMASK_ALPHA);
        drawSolid(inst);
      }
      for (int n = 0; n < inst->nodeCount; ++n) baSetMorphTargetList(inst, &inst->nodes[n], 6, targets, zero, 3);
      baRetargetActorAnimation(a, inst);
      float root[4], turn[4];
      for (uint32_t s = 0; s < a->segmentCount && s < 4; ++s) {
        baFlushAnimQueue(inst, 0);
        baQueueAnimNormal(inst, a->segments[s], s & 1 ? -1500 : 1500, -1, 0x1 | 0x10 | 0x20, nullptr, nullptr, 0);
        baQueueAnim(inst, 2, a->segments[s], 700, -1, 0.3f, 0, nullptr, nullptr, 2);
        for (int u = 0; u < 6; ++u) baUpdateNodes(inst, 1.7f, root, turn);
      }
      baFreeActorInstance(inst);
    }
    bDeleteActor(a);
  }
  bClosePackage(package, 1);
  return 0;
}
