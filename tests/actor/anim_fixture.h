// Animated actors for the track, posing, event and queue tests: an instance
// of an actor built with the ACTR writer, kernel events recorded, the random
// generator seeded.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "actor/animevent.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/animtrack.h"
#include "kernel/event.h"
#include "kernel/random.h"
#include "tests/actor/actor_fixture.h"

namespace animfix {

/// Position keys along x: (frame, x) with unit quantisation.
inline std::vector<tools::ActrKey3> xKeys(std::vector<std::pair<int, int>> keys) {
  std::vector<tools::ActrKey3> out;
  for (auto [f, x] : keys) out.push_back({uint16_t(f), {uint16_t(x), 0, 0}});
  return out;
}

/// A clip of frames first to last, with one track slot per node.
inline tools::ActrSegment clip(const char* name, int first, int last, size_t nodes) {
  tools::ActrSegment s;
  s.crc = tools::nameCrc(name);
  s.groupCrc = s.crc;
  s.start = first * 1024;
  s.end = last * 1024;
  s.tracks.resize(nodes);
  return s;
}

}  // namespace animfix

struct AnimTest : ActorTest {
  std::vector<_TBActorInstance*> instances;
  std::vector<std::string> events;  // "NAME TEXT" of each kernel event raised
  std::vector<std::string> calls;   // queue callbacks: "REASON CLIP"

  void SetUp() override {
    ActorTest::SetUp();
    bInitEvents();
    bHoldRand = 12345;
  }
  void TearDown() override {
    for (_TBActorInstance* i : instances) baFreeActorInstance(i);
    bSetAnimEventCallbacks(nullptr, nullptr, nullptr);
    bShutdownEvents();
    ActorTest::TearDown();
  }
  _TBActorInstance* instanceOf(_TBActor* a, int queueSize = 4) {
    _TBActorInstance* i = bInitActorInstance(nullptr, a, queueSize, 0, __FILE__, __LINE__);
    if (i) instances.push_back(i);
    return i;
  }
  /// Records every raising of the named kernel event.
  void listen(const char* name) {
    bkCreateEvent(name);
    bkTrapEventCallback(
        name,
        [](char* n, char* text, void*, void* self) {
          static_cast<AnimTest*>(self)->events.push_back(std::string(n) + " " + (text ? text : ""));
        },
        this);
  }
  /// A queue callback that records "REASON CLIPCRC" into calls (context: the test).
  static int record(EBQueueCallbackReason reason, _TBActorInstance*, _TBActorAnimSegment* s, void* self) {
    static_cast<AnimTest*>(self)->calls.push_back(std::to_string(int(reason)) + " " + std::to_string(s->index));
    return 0;
  }
};
