#include "tools/revtool/demo_crate.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/revtool/gltf_text.h"

namespace revtool {

std::string demoCrateGltf(const std::string& texture) {
  Buffer buf;
  Accessors acc;
  std::vector<float> positions, normals, uvs;
  std::vector<uint16_t> indices;
  const float half[3] = {0.5f, 0.5f, 0.5f};
  for (int face = 0; face < 6; ++face) {
    const uint16_t first = uint16_t(positions.size() / 3);
    for (int corner = 0; corner < 4; ++corner) {
      float p[3], n[3];
      boxCorner(face, corner, half, p, n);
      p[1] += 0.5f;  // resting on y = 0
      positions.insert(positions.end(), p, p + 3);
      normals.insert(normals.end(), n, n + 3);
      uvs.push_back((corner & 1) ? 1.0f : 0.0f);
      uvs.push_back((corner & 2) ? 1.0f : 0.0f);
    }
    indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                   uint16_t(first + 2)});
  }
  const int vertices = int(positions.size() / 3);
  const int aPos = acc.add(buf.floats(positions), positions.size() * 4, kFloat, vertices, "VEC3",
                           ",\"min\":[-0.5,0,-0.5],\"max\":[0.5,1,0.5]");
  const int aNrm = acc.add(buf.floats(normals), normals.size() * 4, kFloat, vertices, "VEC3");
  const int aUv = acc.add(buf.floats(uvs), uvs.size() * 4, kFloat, vertices, "VEC2");
  const int aIdx = acc.add(buf.shorts(indices), indices.size() * 2, kUShort, int(indices.size()), "SCALAR");
  return "{\"asset\":{\"version\":\"2.0\",\"generator\":\"revtool demo-sources\"},\"scene\":0,"
         "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"crate\",\"mesh\":0}],"
         "\"meshes\":[{\"name\":\"crate\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(aPos) +
         ",\"NORMAL\":" + std::to_string(aNrm) + ",\"TEXCOORD_0\":" + std::to_string(aUv) +
         "},\"indices\":" + std::to_string(aIdx) + ",\"material\":0}]}],"
         "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
         "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + texture + ".png\"}],"
         "\"buffers\":[{\"byteLength\":" + std::to_string(buf.data().size()) +
         ",\"uri\":\"data:application/octet-stream;base64," + base64(buf.data()) + "\"}],"
         "\"bufferViews\":[" + acc.views + "],\"accessors\":[" + acc.accessors + "]}\n";
}

}  // namespace revtool
