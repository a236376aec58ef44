// Actor-resource tests: the resource fixture with the actor layer's "ACTR"
// loader and its side of the framework's actor table, actors written by
// the ACTR writer into packages, and the actor table's draw, node update
// and retargeting entries recorded.
#pragma once
#include <string>
#include <vector>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "actor/animevent.h"
#include "actor/animqueue.h"
#include "display/renderstate.h"
#include "framework/CFActorResource.h"
#include "framework/CFRenderParms.h"
#include "framework/CFSystem.h"
#include "kernel/random.h"
#include "tests/framework/resource_fixture.h"
#include "tools/actr_writer.h"

namespace actres {

/// Node names of the test skeleton, in depth-first order: body ─ motion, arm.
inline tools::ActrNode skeleton(std::vector<std::string> names = {"body", "motion", "arm"}) {
  tools::ActrNode root;
  root.crc = tools::nameCrc(names[0].c_str());
  for (size_t i = 1; i < names.size(); ++i) {
    tools::ActrNode child;
    child.crc = tools::nameCrc(names[i].c_str());
    root.children.push_back(child);
  }
  return root;
}

/// A clip of frames first to last (names hashed as written), in group `group` at position `position`.
inline tools::ActrSegment clip(const std::string& name, int first, int last, size_t nodes = 3,
                               const std::string& group = "", uint8_t position = 0, uint8_t size = 1) {
  tools::ActrSegment s;
  s.crc = bkStringCRC(name.c_str(), 0);
  s.groupCrc = group.empty() ? s.crc : bkStringCRC(group.c_str(), 0);
  s.groupPosition = position;
  s.groupSize = size;
  s.start = first * 1024;
  s.end = last * 1024;
  s.tracks.resize(nodes);
  return s;
}

/// An actor with the test skeleton, actor flags, a box of half-size `size` and clips.
inline tools::ActrActor actor(uint32_t flags = 0, float size = 1.0f, std::vector<tools::ActrSegment> clips = {},
                              std::vector<std::string> names = {"body", "motion", "arm"}) {
  tools::ActrActor a;
  a.flags = flags;
  for (int c = 0; c < 3; ++c) {
    a.boxMin[c] = -size;
    a.boxMax[c] = size;
  }
  a.roots.push_back(skeleton(names));
  a.segments = std::move(clips);
  return a;
}

inline tools::PackageEntrySpec entry(const std::string& name, const tools::ActrActor& recipe) {
  std::string why;
  std::vector<uint8_t> bytes = tools::writeActor(recipe, nullptr, &why);
  EXPECT_FALSE(bytes.empty()) << why;
  return {name, std::nullopt, {tools::fourCC("ACTR")}, bytes};
}

}  // namespace actres

struct ActorResourceTest : ResourceTest {
  struct Draw {
    int parts;
    int slot[3];
    int alphaScale;
    bool globalAlpha;  // the display's global alpha was on
  };
  static inline ActorResourceTest* current = nullptr;
  std::vector<Draw> draws;
  std::vector<float> updates;         // times handed to the node update
  std::vector<_TBActor*> retargeted;  // actors handed to the animation retargeting
  std::vector<void*> marked;          // owner nodes whose bounds were marked
  int alphaScale = 127;

  void SetUp() override {
    ResourceTest::SetUp();
    ASSERT_EQ(bInitActor(), 1);
    bHoldRand = 1;
    current = this;
    feActorHooks.globalActorAlphaScale = &alphaScale;
    feActorHooks.drawInstance = [](_TBActorInstance* i, int parts) {
      current->draws.push_back({parts, {i->renderModes[0], i->renderModes[1], i->renderModes[2]},
                                current->alphaScale, (bRenderState.shaderFeatures & 1u) != 0});
    };
    feActorOwnerHooks.markPropBounds = [](void* node) { current->marked.push_back(node); };
  }
  void TearDown() override {
    for (CFResourceClient* c : clients) c->Release();
    clients.clear();
    ResourceTest::TearDown();
    baRegisterFrameworkHooks();
    feActorHooks.globalActorAlphaScale = nullptr;
    feActorOwnerHooks.markPropBounds = nullptr;
    current = nullptr;
  }
  /// Records the times of node updates (still advancing the instance).
  void recordUpdates() {
    feActorHooks.updateNodes = [](_TBActorInstance* i, float t, float* m, float* r) {
      current->updates.push_back(t);
      return baUpdateNodes(i, t, m, r);
    };
  }
  void recordRetargets() {
    feActorHooks.retargetAnimation = [](_TBActor* a, _TBActorInstance* i) {
      current->retargeted.push_back(a);
      baRetargetActorAnimation(a, i);
    };
  }
  /// Registers a client for no mode; released at tear-down.
  template <class T>
  T* registered(T* client, const char* package) {
    client->packageCRC = crc(package);
    CFResourceClient* c = feResourceHandler->RegisterClient(client, nullptr, 0);
    clients.push_back(c);
    return static_cast<T*>(c);
  }
  /// A package of actor entries.
  CFPackage* loadActors(const std::string& name, const std::vector<std::pair<std::string, tools::ActrActor>>& actors) {
    tools::PackageSpec recipe;
    for (const auto& [entryName, a] : actors) recipe.entries.push_back(actres::entry(entryName, a));
    return load(name, recipe);
  }
  std::vector<CFResourceClient*> clients;
};
