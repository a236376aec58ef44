// Node records whose own values are bytes: a number within the byte is kept,
// one past either end refuses the record with the number and the byte's
// range instead of being cut or clamped.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nodes/CFWorldNodeAudioStreamEmitter.h"
#include "nodes/CFWorldNodeLight.h"
#include "nodes/CFWorldNodeSoundEmitter.h"
#include "tests/nodes/node_records.h"

namespace {

// Adds nothing to NodeRecordTest; it gives these tests a suite name of their own while reusing its
// world, sector and marker.
struct NarrowNumbers : NodeRecordTest {};

// One byte field under test. The type picks the row of fNodeFactories, write puts the number into
// an otherwise plain record, and held reads the field back widened to int32_t, so 255 compares as
// 255 whatever the field's own type.
struct Case {
  const char* name;
  int type;
  std::function<void(tools::WorldScriptWriter&, int32_t)> write;  // the record with the byte given
  std::function<int32_t(CFWorldNode*)> held;
};

TEST_F(NarrowNumbers, AByteOfANodesRecordIsKeptOrRefused) {
  const Case cases[] = {
      {"a light's green", FNODETYPE_LIGHT,
       [](tools::WorldScriptWriter& w, int32_t v) {
         tools::WorldLightRecord l;
         l.green = v;
         w.advanced(tools::WorldAdvancedRecord{}).light(l);
       },
       [](CFWorldNode* n) { return int32_t(static_cast<CFWorldNodeLight*>(n)->green); }},
      {"a sound emitter's effects switch", FNODETYPE_SOUNDEMITTER,
       [](tools::WorldScriptWriter& w, int32_t v) {
         tools::WorldSoundEmitterRecord r;
         r.sound = "chime";
         r.noEffects = v;
         w.soundEmitter(r);
       },
       [](CFWorldNode* n) { return int32_t(static_cast<CFWorldNodeSoundEmitter*>(n)->noEffects); }},
      {"an audio stream emitter's sharing", FNODETYPE_AUDIOSTREAMEMITTER,
       [](tools::WorldScriptWriter& w, int32_t v) {
         tools::WorldAudioStreamEmitterRecord r;
         r.stream = "river", r.group = "water";
         r.shareable = v;
         w.audioStreamEmitter(r);
       },
       [](CFWorldNode* n) { return int32_t(static_cast<CFWorldNodeAudioStreamEmitter*>(n)->shareable); }},
  };
  int count = 0;
  for (const Case& c : cases) {
    // Both ends of the byte, one past each, and 300, which would show up as 44 if cut to eight
    // bits. The next case opens with 0 straight after a refused 300, so a failure must not outlast
    // the start of a new script.
    for (const int32_t value : {0, 255, 256, -1, 300}) {
      SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(value));
      const std::string name = "n" + std::to_string(count++);
      tools::WorldScriptWriter own;
      c.write(own, value);
      tools::WorldScriptWriter w;
      w.node(placedAt(0.0f, 0.0f, 0.0f)).append(own).integer(kMarker);
      script(w.text());
      // The node is made here because parse() in the fixture expects success and the marker, which
      // a refused record cannot give.
      CFWorldNode* node = fNodeFactories[c.type][0]();
      ASSERT_NE(node, nullptr);
      node->nameCrc = bkStringLwrCRC(name.c_str(), 0);
      sector->AttachSiblingNode(node, nullptr);
      node->ParseNode(world);
      if (value >= 0 && value <= 255) {
        EXPECT_FALSE(world->fFailed());
        EXPECT_EQ(c.held(node), value);
        // Reaching the marker shows that the byte was read as one integer and the rest of the
        // record to its end. It is checked for kept values only.
        EXPECT_EQ(world->fGetNextInt(), kMarker);
      } else {
        EXPECT_TRUE(world->fFailed());
        EXPECT_EQ(std::string(world->fNumberFault()),
                  "\"" + std::to_string(value) + "\" where a whole number of 0 to 255 belongs");
      }
    }
  }
}

}  // namespace
