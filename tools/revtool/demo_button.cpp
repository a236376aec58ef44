/*
 * Builds box models as glTF 2.0 text with the binary data embedded and the texture referenced as
 * an outside PNG. Box makes the vertex arrays, Buffer takes their bytes, and Accessors collects
 * the JSON describing them and hands back the indices that meshes and animations refer to. The
 * button and the camera actor spell out their nodes with fixed numbers; the other models only lay
 * out boxes, parts and moves and leave the assembly to rigidGltf. In each case the buffer is
 * encoded last, after all vertices and keys have been added.
 */
#include "tools/revtool/demo_button.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

// The cap is 16 high and centred on its node, and the base's top is at 16. Up, the cap spans 16 to
// 32 and rests on the base; pressed, it spans 0 to 16, level with the base's top.
constexpr float kCapUp = 24.0f, kCapDown = 8.0f;  // the cap's height over the base's origin, up and pressed

// A box of those half sizes centred at `centre`, appended as four corners a face.
struct Box {
  // Three floats a vertex for positions and normals, two for uvs. Faces share no corners, so each
  // vertex can keep the normal of its own face: a finished box has 24 vertices and 36 indices.
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  // A JSON fragment that starts with a comma so it can be spliced into an accessor; glTF requires
  // min and max for positions.
  std::string bounds;
  Box(const float half[3], const float centre[3]) {
    for (int face = 0; face < 6; ++face) {
      const uint16_t first = uint16_t(positions.size() / 3);
      for (int corner = 0; corner < 4; ++corner) {
        float p[3], n[3];
        boxCorner(face, corner, half, p, n);
        for (int c = 0; c < 3; ++c) {
          positions.push_back(centre[c] + p[c]);
          normals.push_back(n[c]);
        }
        // The corner number's two low bits are its texture coordinates: corner 1 is (1, 0), 2 is
        // (0, 1) and 3 is (1, 1), so each face shows the whole picture.
        uvs.push_back(corner & 1 ? 1.0f : 0.0f);
        uvs.push_back(corner & 2 ? 1.0f : 0.0f);
      }
      // Two triangles share the diagonal from corner 0 to corner 3. For the second face, where
      // first is 4, the indices are 4, 5, 7 and 4, 7, 6.
      indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                     uint16_t(first + 2)});
    }
    bounds = ",\"min\":" + list({centre[0] - half[0], centre[1] - half[1], centre[2] - half[2]}) +
             ",\"max\":" + list({centre[0] + half[0], centre[1] + half[1], centre[2] + half[2]});
  }
};


/// A rigid model: named nodes under a root, some carrying a box mesh; clips move one node's translation
/// between two places over a quarter of a second.
struct Part {
  const char* name;
  int parent;  // index in the parts, -1: the root
  float at[3];
  // Borrowed, not owned: the box must outlive the rigidGltf call that reads it.
  const Box* box;  // null: no mesh
};
struct Move {
  const char* clip;
  int part;
  // Full translations relative to the parent node, not offsets from the part's rest place: an
  // animated translation in glTF replaces the node's own. A clip that holds a part still must
  // repeat its position.
  float from[3], to[3];
};

// Nodes, meshes and accessors are numbered in the order they are written, so the text and the
// counters have to advance together.
std::string rigidGltf(const char* root, const std::vector<Part>& parts, const std::vector<Move>& moves,
                      const std::string& texture) {
  Buffer buf;
  Accessors acc;
  std::string meshes, nodes = std::string("{\"name\":\"") + root + "\",\"children\":[";
  int meshCount = 0;
  std::string rootChildren;
  // The root is node 0, which makes part i node i + 1. In the cannon, parts 0 and 1 hang from the
  // root and give the list "1,2".
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].parent < 0) rootChildren += (rootChildren.empty() ? "" : ",") + std::to_string(i + 1);
  nodes += rootChildren + "]}";
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    std::string children;
    // Finds direct children only; deeper ones are listed by their own parents. The cannon's
    // turret, part 1, finds the muzzle at index 2 and writes "3".
    for (size_t j = 0; j < parts.size(); ++j)
      if (parts[j].parent == int(i)) children += (children.empty() ? "" : ",") + std::to_string(j + 1);
    nodes += std::string(",{\"name\":\"") + part.name + "\",\"translation\":" +
             list({part.at[0], part.at[1], part.at[2]});
    // The property is left out for a leaf because glTF does not allow an empty children array.
    if (!children.empty()) nodes += ",\"children\":[" + children + "]";
    if (part.box) {
      const Box& b = *part.box;
      const int vertices = int(b.positions.size() / 3);
      const int aPos = acc.add(buf.floats(b.positions), b.positions.size() * 4, kFloat, vertices, "VEC3", b.bounds);
      const int aNrm = acc.add(buf.floats(b.normals), b.normals.size() * 4, kFloat, vertices, "VEC3");
      const int aUv = acc.add(buf.floats(b.uvs), b.uvs.size() * 4, kFloat, vertices, "VEC2");
      const int aIdx = acc.add(buf.shorts(b.indices), b.indices.size() * 2, kUShort, int(b.indices.size()), "SCALAR");
      meshes += std::string(meshCount ? "," : "") + "{\"name\":\"" + part.name +
                "\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(aPos) + ",\"NORMAL\":" +
                std::to_string(aNrm) + ",\"TEXCOORD_0\":" + std::to_string(aUv) + "},\"indices\":" +
                std::to_string(aIdx) + ",\"material\":0}]}";
      // Mesh numbers count only the parts with a box, so they can fall behind the node numbers
      // after a bare node. The increment comes after use, so the first mesh is 0.
      nodes += ",\"mesh\":" + std::to_string(meshCount++);
    }
    nodes += "}";
  }
  const std::vector<float> times = {0.0f, 0.25f};
  // One time accessor serves all the clips. The bounds text repeats the first and last key, as
  // glTF asks of animation inputs, so a change to the times must be made there too.
  const int aTime = acc.add(buf.floats(times), times.size() * 4, kFloat, 2, "SCALAR", ",\"min\":[0],\"max\":[0.25]");
  std::string animations;
  for (const Move& m : moves) {
    const std::vector<float> values = {m.from[0], m.from[1], m.from[2], m.to[0], m.to[1], m.to[2]};
    animations += std::string(animations.empty() ? "" : ",") +
                  animationGltf(buf, acc, m.clip, aTime, {{m.part + 1, "translation", values}});
  }
  // Assembled only after the last accessor is added, since the byte length, the base64 text and
  // the views must all describe the same finished buffer. The texture name is passed without its
  // extension.
  return "{\"asset\":{\"version\":\"2.0\",\"generator\":\"revtool demo-sources\"},\"scene\":0,"
         "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes + "],"
         "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
         "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + texture + ".png\"}],"
         "\"animations\":[" + animations + "],"
         "\"buffers\":[{\"byteLength\":" + std::to_string(buf.data().size()) +
         ",\"uri\":\"data:application/octet-stream;base64," + base64(buf.data()) + "\"}],"
         "\"bufferViews\":[" + acc.views + "],\"accessors\":[" + acc.accessors + "]}\n";
}
}  // namespace

std::string demoButtonGltf(const std::string& texture) {
  Buffer buf;
  Accessors acc;
  // The base's centre equals its half height, which stands it on y = 0. The cap is centred on its
  // own origin instead, so the node's translation alone sets its height.
  const float baseHalf[3] = {40, 8, 40}, baseCentre[3] = {0, 8, 0};
  const float capHalf[3] = {24, 8, 24}, capCentre[3] = {0, 0, 0};
  const Box boxes[2] = {Box(baseHalf, baseCentre), Box(capHalf, capCentre)};
  std::string meshes;
  // The order is fixed by the node text below: mesh 0 must be the base and mesh 1 the cap.
  for (int m = 0; m < 2; ++m) {
    const Box& b = boxes[m];
    const int vertices = int(b.positions.size() / 3);
    const int aPos = acc.add(buf.floats(b.positions), b.positions.size() * 4, kFloat, vertices, "VEC3", b.bounds);
    const int aNrm = acc.add(buf.floats(b.normals), b.normals.size() * 4, kFloat, vertices, "VEC3");
    const int aUv = acc.add(buf.floats(b.uvs), b.uvs.size() * 4, kFloat, vertices, "VEC2");
    const int aIdx = acc.add(buf.shorts(b.indices), b.indices.size() * 2, kUShort, int(b.indices.size()), "SCALAR");
    meshes += std::string(m ? "," : "") + "{\"name\":\"" + (m ? "cap" : "base") +
              "\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(aPos) + ",\"NORMAL\":" +
              std::to_string(aNrm) + ",\"TEXCOORD_0\":" + std::to_string(aUv) + "},\"indices\":" +
              std::to_string(aIdx) + ",\"material\":0}]}";
  }

  // The clips move the cap alone, over a quarter of a second.
  const std::vector<float> times = {0.0f, 0.25f};
  const int aTime = acc.add(buf.floats(times), times.size() * 4, kFloat, 2, "SCALAR", ",\"min\":[0],\"max\":[0.25]");
  struct Clip {
    const char* name;
    float from, to;
  };
  // Idle has two equal keys, so it holds still yet lasts as long as the others. Press ends at the
  // height where release starts, so the cap does not jump between them.
  const Clip clips[] = {{"idle", kCapUp, kCapUp}, {"press", kCapUp, kCapDown}, {"release", kCapDown, kCapUp}};
  std::string animations;
  for (const Clip& c : clips) {
    // Two x, y, z triples, one a key time: press gives 0, 24, 0 and then 0, 8, 0. Node 2, the
    // target below, is the cap.
    const std::vector<float> values = {0, c.from, 0, 0, c.to, 0};
    animations += std::string(animations.empty() ? "" : ",") +
                  animationGltf(buf, acc, c.name, aTime, {{2, "translation", values}});
  }

  return "{\"asset\":{\"version\":\"2.0\",\"generator\":\"revtool demo-sources\"},\"scene\":0,"
         "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"button\",\"children\":[1,2]},"
         "{\"name\":\"base\",\"mesh\":0},{\"name\":\"cap\",\"mesh\":1,\"translation\":" +
         list({0, kCapUp, 0}) + "}],\"meshes\":[" + meshes + "],"
         "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
         "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + texture + ".png\"}],"
         "\"animations\":[" + animations + "],"
         "\"buffers\":[{\"byteLength\":" + std::to_string(buf.data().size()) +
         ",\"uri\":\"data:application/octet-stream;base64," + base64(buf.data()) + "\"}],"
         "\"bufferViews\":[" + acc.views + "],\"accessors\":[" + acc.accessors + "]}\n";
}

std::string demoCannonGltf(const std::string& texture) {
  const float baseHalf[3] = {25, 15, 25}, baseCentre[3] = {0, 15, 0};
  // Centre 15 and half length 30 put the barrel from z -15 to 45, so the muzzle's offset of 45 is
  // exactly its front end.
  const float barrelHalf[3] = {8, 8, 30}, barrelCentre[3] = {0, 0, 15};
  const Box base(baseHalf, baseCentre), barrel(barrelHalf, barrelCentre);
  // The barrel lies along +z from the turret's pivot; the muzzle is a bare node at its end.
  const std::vector<Part> parts = {{"base", -1, {0, 0, 0}, &base},
                                   {"turret", -1, {0, 40, 0}, &barrel},
                                   {"muzzle", 1, {0, 0, 45}, nullptr}};
  // Fire starts with the turret already dropped by 6, from 40 to 34, and animates only the return.
  // The muzzle is the turret's child and moves with it.
  const std::vector<Move> moves = {{"idle", 1, {0, 40, 0}, {0, 40, 0}}, {"fire", 1, {0, 34, 0}, {0, 40, 0}}};
  return rigidGltf("cannon", parts, moves, texture);
}

std::string demoChargerGltf(const std::string& texture) {
  const float baseHalf[3] = {40, 20, 40}, baseCentre[3] = {0, 20, 0};
  const float coreHalf[3] = {30, 60, 30}, coreCentre[3] = {0, 60, 0};
  const Box base(baseHalf, baseCentre), core(coreHalf, coreCentre);
  const std::vector<Part> parts = {{"base", -1, {0, 0, 0}, &base}, {"core", -1, {0, 40, 0}, &core}};
  // The core's box begins at its node, so height 40 rests it on the base's top. Charge starts it 8
  // inside the base, and activated ends 8 above it.
  const std::vector<Move> moves = {{"breathe", 1, {0, 40, 0}, {0, 43, 0}},
                                   {"charge", 1, {0, 32, 0}, {0, 40, 0}},
                                   {"activated", 1, {0, 40, 0}, {0, 48, 0}}};
  return rigidGltf("charger", parts, moves, texture);
}

std::string demoDoorGltf(const std::string& texture) {
  // The posts' inner faces are at x -100 and 100, the width of the leaf. The lintel spans 240, out
  // to the posts' outer faces, and starts at 260 where they end; the leaf stops at 240.
  const float postHalf[3] = {10, 130, 10}, lintelHalf[3] = {120, 10, 10}, leafHalf[3] = {100, 120, 6};
  const float leftCentre[3] = {-110, 130, 0}, rightCentre[3] = {110, 130, 0}, lintelCentre[3] = {0, 270, 0},
              leafCentre[3] = {0, 120, 0};
  const Box left(postHalf, leftCentre), right(postHalf, rightCentre), lintel(lintelHalf, lintelCentre),
      leaf(leafHalf, leafCentre);
  // All nodes sit at zero and the boxes carry their own centres, so the leaf's moves read as
  // offsets from shut. The leaf must stay at index 3, which the helper below writes into every
  // move.
  const std::vector<Part> parts = {{"leftpost", -1, {0, 0, 0}, &left},
                                   {"rightpost", -1, {0, 0, 0}, &right},
                                   {"lintel", -1, {0, 0, 0}, &lintel},
                                   {"leaf", -1, {0, 0, 0}, &leaf}};
  // The leaf alone moves: aside to open, down into the sill to lock.
  const float shut[3] = {0, 0, 0}, aside[3] = {210, 0, 0}, sunk[3] = {0, -6, 0};
  // Array references keep the length of three in the type. The elements are copied one by one
  // because an array cannot initialise an array member.
  auto move = [](const char* clip, const float (&from)[3], const float (&to)[3]) {
    return Move{clip, 3, {from[0], from[1], from[2]}, {to[0], to[1], to[2]}};
  };
  // Each breathe clip holds the place where the clip before it ends, so the leaf does not jump
  // between them. Shifted by 210, the open leaf spans x 110 to 310, clear of the opening.
  const std::vector<Move> moves = {move("open", shut, aside),          move("open_breathe", aside, aside),
                                   move("close", aside, shut),         move("close_breathe", shut, shut),
                                   move("lock", shut, sunk),           move("lock_breathe", sunk, sunk),
                                   move("unlock", sunk, shut)};
  return rigidGltf("door", parts, moves, texture);
}

std::string demoMarkerGltf(const std::string& texture) {
  const float postHalf[3] = {6, 40, 6}, postCentre[3] = {0, 40, 0};
  const float capHalf[3] = {24, 12, 24}, capCentre[3] = {0, 0, 0};
  const Box post(postHalf, postCentre), cap(capHalf, capCentre);
  const std::vector<Part> parts = {{"post", -1, {0, 0, 0}, &post}, {"cap", -1, {0, 92, 0}, &cap}};
  // At 92 the cap's underside is at 80, right on top of the post. Pop lifts it to 150, and
  // endbreathe starts from that height.
  const std::vector<Move> moves = {{"pop", 1, {0, 92, 0}, {0, 150, 0}}, {"endbreathe", 1, {0, 150, 0}, {0, 146, 0}}};
  return rigidGltf("marker", parts, moves, texture);
}

std::string demoJumbleGltf(const std::string& texture) {
  // A cube of side 1 on y = 0, as the crate, with a hopper on top; the prop's scale sizes it.
  const float bodyHalf[3] = {0.5f, 0.4f, 0.5f}, bodyCentre[3] = {0, 0.4f, 0};
  const float hopperHalf[3] = {0.35f, 0.15f, 0.35f}, hopperCentre[3] = {0, 0, 0};
  const Box body(bodyHalf, bodyCentre), hopper(hopperHalf, hopperCentre);
  const std::vector<Part> parts = {{"body", -1, {0, 0, 0}, &body}, {"hopper", -1, {0, 0.95f, 0}, &hopper}};
  // "idle" holds the hopper up; in "jumblesuck" it swallows the Zs: down into the body, then back up.
  const std::vector<Move> moves = {{"idle", 1, {0, 0.95f, 0}, {0, 0.95f, 0}},
                                   {"jumblesuck", 1, {0, 0.7f, 0}, {0, 0.95f, 0}}};
  return rigidGltf("jumble", parts, moves, texture);
}

namespace {
// With a half height of 20 the packed head spans 2 to 42, within the base's 0 to 44; open, it
// spans 50 to 90 and clears the base.
constexpr float kHeadDown = 22.0f, kHeadUp = 70.0f;  // the head's height over the base's origin, packed and open
}  // namespace

std::string demoTurretGltf(const std::string& texture) {
  const float baseHalf[3] = {45, 22, 45}, baseCentre[3] = {0, 22, 0};
  const float headHalf[3] = {32, 20, 32}, headCentre[3] = {0, 0, 0};
  const float barrelHalf[3] = {9, 9, 40}, barrelCentre[3] = {0, 0, 45};
  const Box base(baseHalf, baseCentre), head(headHalf, headCentre), barrel(barrelHalf, barrelCentre);
  // Barrel and end hang below the head in a chain, so moving the head carries both. The barrel's
  // box runs from z 5 to 85, and the bare end node lies 3 beyond it.
  const std::vector<Part> parts = {{"base", -1, {0, 0, 0}, &base},
                                   {"head", -1, {0, kHeadDown, 0}, &head},
                                   {"barrel", 1, {0, 0, 0}, &barrel},
                                   {"barrelend", 2, {0, 0, 88}, nullptr}};
  // Unpack and pack mirror each other between the two heights. Shoot starts with the head 14 back
  // along z and slides it forward to rest.
  const std::vector<Move> moves = {{"closed", 1, {0, kHeadDown, 0}, {0, kHeadDown, 0}},
                                   {"unpack", 1, {0, kHeadDown, 0}, {0, kHeadUp, 0}},
                                   {"breathe", 1, {0, kHeadUp, 0}, {0, kHeadUp, 0}},
                                   {"shoot", 1, {0, kHeadUp, -14}, {0, kHeadUp, 0}},
                                   {"pack", 1, {0, kHeadUp, 0}, {0, kHeadDown, 0}}};
  return rigidGltf("turret", parts, moves, texture);
}

std::string demoTurretWreckGltf(const std::string& texture) {
  const float baseHalf[3] = {45, 18, 45}, baseCentre[3] = {0, 18, 0};
  const float headHalf[3] = {20, 32, 32}, headCentre[3] = {0, 0, 0};
  const Box base(baseHalf, baseCentre), head(headHalf, headCentre);
  // The head lies on the ground beside the base: its x range of 46 to 86 starts just past the
  // base's edge at 45, and its y range is 0 to 64.
  const std::vector<Part> parts = {{"base", -1, {0, 0, 0}, &base}, {"head", -1, {66, 32, 8}, &head}};
  return rigidGltf("turretwreck", parts, {}, texture);
}

std::string demoCameraActorGltf(const std::string& texture, const char* clip) {
  // A speck of a body (an actor needs one mesh to load) and the bare "cameranode" the cutscene's camera takes
  // its view from: a close shot drawing in, then a cut to a wide shot from higher up.
  const float speckHalf[3] = {0.01f, 0.01f, 0.01f}, speckCentre[3] = {0, 0, 0};
  const Box speck(speckHalf, speckCentre);
  Buffer buf;
  Accessors acc;
  // The numbering is fixed by hand: 1 is the body and 2 the camera node, which both animation
  // tracks target.
  std::string nodes = "{\"name\":\"camactor\",\"children\":[1,2]}";
  const int vertices = int(speck.positions.size() / 3);
  const int aPos = acc.add(buf.floats(speck.positions), speck.positions.size() * 4, kFloat, vertices, "VEC3",
                           speck.bounds);
  const int aNrm = acc.add(buf.floats(speck.normals), speck.normals.size() * 4, kFloat, vertices, "VEC3");
  const int aUv = acc.add(buf.floats(speck.uvs), speck.uvs.size() * 4, kFloat, vertices, "VEC2");
  const int aIdx =
      acc.add(buf.shorts(speck.indices), speck.indices.size() * 2, kUShort, int(speck.indices.size()), "SCALAR");
  const std::string meshes = "{\"name\":\"body\",\"primitives\":[{\"attributes\":{\"POSITION\":" +
                             std::to_string(aPos) + ",\"NORMAL\":" + std::to_string(aNrm) + ",\"TEXCOORD_0\":" +
                             std::to_string(aUv) + "},\"indices\":" + std::to_string(aIdx) + ",\"material\":0}]}";
  nodes += ",{\"name\":\"body\",\"mesh\":0},{\"name\":\"cameranode\"}";
  // Key times: the close shot from 0 to 0.75, the wide one from a sample later to 1.5. The model's z runs the
  // other way from the game's: the shots stand at z -3 to -2.2 and -6 in the level.
  const std::vector<float> times = {0.0f, 0.75f, 0.7833f, 1.5f};
  const int aTime =
      acc.add(buf.floats(times), times.size() * 4, kFloat, 4, "SCALAR", ",\"min\":[0],\"max\":[1.5]");
  // Four x, y, z triples, one a key time. The close shot goes from z 3.0 to 2.2 while sinking 0.1;
  // the wide one keeps z 6.0 and shifts x from 41.5 to 42.5.
  const std::vector<float> moves = {41.5f, 1.2f, 3.0f, 41.5f, 1.1f, 2.2f, 41.5f, 2.2f, 6.0f, 42.5f, 2.2f, 6.0f};
  // One angle a key as well, about the X axis: 0 through the close shot and -12 through the wide
  // one, so the turn changes at the same cut as the place.
  const std::vector<float> turns = rotationKeys({0.0, 0.0, -12.0, -12.0}, 1, 0, 0);
  const std::string animations =
      animationGltf(buf, acc, clip, aTime, {{2, "translation", moves}, {2, "rotation", turns}});
  return "{\"asset\":{\"version\":\"2.0\",\"generator\":\"revtool demo-sources\"},\"scene\":0,"
         "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes + "],"
         "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
         "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + texture + ".png\"}],"
         "\"animations\":[" + animations + "],"
         "\"buffers\":[{\"byteLength\":" + std::to_string(buf.data().size()) +
         ",\"uri\":\"data:application/octet-stream;base64," + base64(buf.data()) + "\"}],"
         "\"bufferViews\":[" + acc.views + "],\"accessors\":[" + acc.accessors + "]}\n";
}

}  // namespace revtool
