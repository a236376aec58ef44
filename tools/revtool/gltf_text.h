// Pieces of glTF 2.0 text that the demo's generated models share: one
// embedded buffer, buffer views with their accessors, and number lists.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace revtool {

/// The model's one buffer, each piece four-byte aligned.
class Buffer {
 public:
  size_t floats(const std::vector<float>& v) { return bytes(v.data(), v.size() * 4); }
  size_t shorts(const std::vector<uint16_t>& v) { return bytes(v.data(), v.size() * 2); }
  size_t raw(const std::vector<uint8_t>& v) { return bytes(v.data(), v.size()); }
  const std::vector<uint8_t>& data() const { return b_; }

 private:
  size_t bytes(const void* p, size_t n) {
    while (b_.size() % 4) b_.push_back(0);
    const size_t at = b_.size();
    b_.resize(at + n);
    std::memcpy(&b_[at], p, n);  // glTF buffers are little-endian, as is the host
    return at;
  }
  std::vector<uint8_t> b_;
};

inline std::string base64(const std::vector<uint8_t>& in) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    const uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                       (i + 2 < in.size() ? in[i + 2] : 0);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < in.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? digits[v & 63] : '=';
  }
  return out;
}

inline std::string num(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return s;
}

inline std::string list(const std::vector<double>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += num(v[i]);
  }
  return s + "]";
}

/// The buffer views and accessors, one of each per piece.
struct Accessors {
  std::string views, accessors;
  int count = 0;
  // One buffer view and accessor over [at, at + bytes); its index.
  int add(size_t at, size_t bytes, int componentType, int count, const char* type, const std::string& extra = "") {
    if (this->count) views += ",", accessors += ",";
    views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(at) + ",\"byteLength\":" + std::to_string(bytes) + "}";
    accessors += "{\"bufferView\":" + std::to_string(this->count) + ",\"componentType\":" +
                 std::to_string(componentType) + ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type +
                 "\"" + extra + "}";
    return this->count++;
  }
};

/// Corner 0 to 3 of face 0 to 5 (+x, -x, +y, -y, +z, -z) of a box of those half sizes: its offset from the
/// box's centre into p and the face's normal into n. Corners 0, 1, 3 and 0, 3, 2 are the face's triangles.
inline void boxCorner(int face, int corner, const float half[3], float p[3], float n[3]) {
  const int axis = face / 2;
  const float sign = face % 2 ? -1.0f : 1.0f;
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  n[0] = n[1] = n[2] = 0.0f;
  n[axis] = sign;
  p[axis] = sign * half[axis];
  p[u] = ((corner & 1) ? 1.0f : -1.0f) * half[u];
  p[v] = ((corner & 2) ? 1.0f : -1.0f) * half[v] * sign;
}

constexpr int kFloat = 5126, kUShort = 5123, kUByte = 5121;

/// A quaternion (x, y, z, w) of angle degrees about a unit axis.
inline std::vector<float> turnQuat(double degrees, double x, double y, double z) {
  const double h = degrees * 3.14159265358979323846 / 360.0;
  return {float(x * std::sin(h)), float(y * std::sin(h)), float(z * std::sin(h)), float(std::cos(h))};
}

/// The rotation keys of turns of those degrees about one axis, one quaternion after another.
inline std::vector<float> rotationKeys(const std::vector<double>& degrees, double x, double y, double z) {
  std::vector<float> v;
  for (double d : degrees) {
    const std::vector<float> q = turnQuat(d, x, y, z);
    v.insert(v.end(), q.begin(), q.end());
  }
  return v;
}

/// One animated part of a clip: its glTF node, its path ("translation", "rotation" or "weights") and the values
/// of every key.
struct AnimChannel {
  int node;
  const char* path;
  std::vector<float> values;
};

/// One clip's text over the key times of accessor `times`; each channel's values go into the buffer in order.
inline std::string animationGltf(Buffer& buf, Accessors& acc, const std::string& name, int times,
                                 const std::vector<AnimChannel>& channels) {
  std::string samplers, chans;
  for (size_t c = 0; c < channels.size(); ++c) {
    const AnimChannel& ch = channels[c];
    const bool rotation = std::strcmp(ch.path, "rotation") == 0, weights = std::strcmp(ch.path, "weights") == 0;
    const int out = acc.add(buf.floats(ch.values), ch.values.size() * 4, kFloat,
                            int(ch.values.size()) / (rotation ? 4 : weights ? 1 : 3),
                            rotation ? "VEC4" : weights ? "SCALAR" : "VEC3");
    samplers += std::string(c ? "," : "") + "{\"input\":" + std::to_string(times) + ",\"output\":" +
                std::to_string(out) + ",\"interpolation\":\"LINEAR\"}";
    chans += std::string(c ? "," : "") + "{\"sampler\":" + std::to_string(c) + ",\"target\":{\"node\":" +
             std::to_string(ch.node) + ",\"path\":\"" + ch.path + "\"}}";
  }
  return "{\"name\":\"" + name + "\",\"samplers\":[" + samplers + "],\"channels\":[" + chans + "]}";
}

/// One mesh of positions, normals, texture coordinates and 16-bit indices on one node, its one material naming
/// the picture at texture (a PNG beside it); bounds is the position accessor's "min" and "max" text.
inline std::string texturedMeshGltf(const std::string& nodeName, const std::string& meshName,
                                    const std::string& texture, const std::vector<float>& positions,
                                    const std::vector<float>& normals, const std::vector<float>& uvs,
                                    const std::vector<uint16_t>& indices, const std::string& bounds) {
  Buffer buf;
  Accessors acc;
  const int vertices = int(positions.size() / 3);
  const int aPos = acc.add(buf.floats(positions), positions.size() * 4, kFloat, vertices, "VEC3", bounds);
  const int aNrm = acc.add(buf.floats(normals), normals.size() * 4, kFloat, vertices, "VEC3");
  const int aUv = acc.add(buf.floats(uvs), uvs.size() * 4, kFloat, vertices, "VEC2");
  const int aIdx = acc.add(buf.shorts(indices), indices.size() * 2, kUShort, int(indices.size()), "SCALAR");
  return "{\"asset\":{\"version\":\"2.0\",\"generator\":\"revtool demo-sources\"},\"scene\":0,"
         "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"" + nodeName + "\",\"mesh\":0}],"
         "\"meshes\":[{\"name\":\"" + meshName + "\",\"primitives\":[{\"attributes\":{\"POSITION\":" +
         std::to_string(aPos) + ",\"NORMAL\":" + std::to_string(aNrm) + ",\"TEXCOORD_0\":" + std::to_string(aUv) +
         "},\"indices\":" + std::to_string(aIdx) + ",\"material\":0}]}],"
         "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
         "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + texture + ".png\"}],"
         "\"buffers\":[{\"byteLength\":" + std::to_string(buf.data().size()) +
         ",\"uri\":\"data:application/octet-stream;base64," + base64(buf.data()) + "\"}],"
         "\"bufferViews\":[" + acc.views + "],\"accessors\":[" + acc.accessors + "]}\n";
}

}  // namespace revtool
