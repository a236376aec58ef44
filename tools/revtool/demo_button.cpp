#include "tools/revtool/demo_button.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

constexpr float kCapUp = 24.0f, kCapDown = 8.0f;  // the cap's height over the base's origin, up and pressed

// A box of those half sizes centred at `centre`, appended as four corners a face.
struct Box {
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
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
        uvs.push_back(corner & 1 ? 1.0f : 0.0f);
        uvs.push_back(corner & 2 ? 1.0f : 0.0f);
      }
      indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                     uint16_t(first + 2)});
    }
    bounds = ",\"min\":" + list({centre[0] - half[0], centre[1] - half[1], centre[2] - half[2]}) +
             ",\"max\":" + list({centre[0] + half[0], centre[1] + half[1], centre[2] + half[2]});
  }
};

}  // namespace

std::string demoButtonGltf(const std::string& texture) {
  Buffer buf;
  Accessors acc;
  const float baseHalf[3] = {40, 8, 40}, baseCentre[3] = {0, 8, 0};
  const float capHalf[3] = {24, 8, 24}, capCentre[3] = {0, 0, 0};
  const Box boxes[2] = {Box(baseHalf, baseCentre), Box(capHalf, capCentre)};
  std::string meshes;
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
  const Clip clips[] = {{"idle", kCapUp, kCapUp}, {"press", kCapUp, kCapDown}, {"release", kCapDown, kCapUp}};
  std::string animations;
  for (const Clip& c : clips) {
    const std::vector<float> values = {0, c.from, 0, 0, c.to, 0};
    const int out = acc.add(buf.floats(values), values.size() * 4, kFloat, 2, "VEC3");
    animations += std::string(animations.empty() ? "" : ",") + "{\"name\":\"" + c.name +
                  "\",\"samplers\":[{\"input\":" + std::to_string(aTime) + ",\"output\":" + std::to_string(out) +
                  ",\"interpolation\":\"LINEAR\"}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":2,"
                  "\"path\":\"translation\"}}]}";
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

}  // namespace revtool
