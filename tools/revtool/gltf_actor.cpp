// glTF 2.0 to "ACTR". Assimp reads the model; its node tree becomes the
// actor's (a root Assimp adds around several scene roots is dropped), meshes
// without bones become the rigid meshes of their nodes, meshes with bones the
// actor's soft skin (a display-list skin of one or two weights, or blended vertices for three). Every clip is
// resampled at 30 samples a second, one key every two frames (frame step
// 2048), and the clips are laid one after another on the actor's time line.
// glTF's right-handed space is mirrored in z into the engine's left-handed
// one. Keys are quantised per node over all clips.
#include "tools/revtool/gltf_actor.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "display/primitive.h"
#include "tools/actr_skin.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"

namespace revtool {
namespace {

// 30 samples of 2 frames each make a time line of 60 frames a second, the unit event frames are
// given in.
constexpr int kSamplesPerSecond = 30, kFramesPerSample = 2;
constexpr int kMaxNodes = 255;

// One node in depth-first order; parent is an index into the same list, -1 for a top node, and is
// always smaller than the node's own index.
struct Flat {
  const aiNode* node;
  int parent;
};

// A node's local transform after mirroring in z, with the orientation in x, y, z, w order.
struct Pose {
  float position[3], scale[3], orientation[4];
};

// The whole model, gathered before the actor is written.
class Import {
 public:
  // Both pointers are borrowed, so the scene's importer has to outlive this object.
  Import(const aiScene* scene, std::string* error) : s_(scene), error_(error) {}
  bool run(const std::string& eventsPath, bool clipsOnly, std::vector<uint8_t>* out);

 private:
  // Returns false so that a caller can write "return fail(...)" and leave with the message set.
  bool fail(const std::string& why) {
    *error_ = why;
    return false;
  }
  bool synthetic(const aiNode* n) const;
  void flatten(const aiNode* n, int parent);
  Pose rest(const aiNode* n) const;
  Pose sample(const aiNodeAnim* channel, const aiNode* n, double ticks) const;
  bool meshes(tools::ActrActor& actor);
  bool clips(tools::ActrActor& actor);
  bool events(const std::string& path);
  std::vector<uint8_t> vertex(const aiMesh* m, unsigned i, const aiMatrix4x4* toActor);

  const aiScene* s_;
  std::string* error_;
  std::vector<Flat> flat_;
  // Node name to depth-first position; joints and event lines are looked up here.
  std::map<std::string, int> byName_;
  std::vector<tools::ActrNode> nodes_;  // by depth-first position, children filled at the end
  // Each node's rest transform to actor space, still in glTF's right-handed axes.
  std::vector<aiMatrix4x4> global_;
  int vertexType_ = BVERTTYPE_SINGLE;
  float lo_[3] = {0, 0, 0}, hi_[3] = {0, 0, 0};
  // False until the first vertex is seen, so the box starts at a real point and not at the origin.
  bool boxed_ = false;
  struct Clip {
    std::string name;
    // Both in 60ths of a second, startFrame counted on the actor's joint time line.
    int startFrame, frames;
  };
  std::vector<Clip> clips_;
  // The skin's morph targets: records over the skin vertices that have them, and per target the glTF mesh
  // whose weights drive it.
  tools::ActrMorph morph_;
  std::vector<std::string> morphNodes_;  // names of the nodes whose meshes carry morph targets
  bool morphs(tools::ActrActor& actor);
};

// A root counts as a mere wrapper only if dropping it loses nothing: no mesh, an identity
// transform, at least one child, and no animation channel or bone that names it. The bone test
// matters because a joint missing from byName_ makes the import fail. A plain root that came with
// the file passes the same test and is dropped too.
bool Import::synthetic(const aiNode* n) const {
  if (n->mNumMeshes || !n->mTransformation.IsIdentity() || n->mNumChildren == 0) return false;
  for (unsigned a = 0; a < s_->mNumAnimations; ++a)
    for (unsigned c = 0; c < s_->mAnimations[a]->mNumChannels; ++c)
      if (s_->mAnimations[a]->mChannels[c]->mNodeName == n->mName) return false;
  for (unsigned m = 0; m < s_->mNumMeshes; ++m)
    for (unsigned b = 0; b < s_->mMeshes[m]->mNumBones; ++b)
      if (s_->mMeshes[m]->mBones[b]->mName == n->mName) return false;
  return true;
}

// Parents are stored before their children. The product below relies on that, since it reads the
// parent's finished global transform, and so does the folding of the tree at the end of run.
void Import::flatten(const aiNode* n, int parent) {
  const int at = int(flat_.size());
  flat_.push_back({n, parent});
  // emplace keeps the first entry, so of several nodes with one name the earliest in depth-first
  // order is found.
  byName_.emplace(n->mName.C_Str(), at);
  global_.push_back(parent < 0 ? n->mTransformation : global_[size_t(parent)] * n->mTransformation);
  for (unsigned c = 0; c < n->mNumChildren; ++c) flatten(n->mChildren[c], at);
}

// The one place where node transforms change handedness, used for rest poses and samples alike.
// Scale factors are the same on both sides of a mirror and pass through.
Pose mirrored(const aiVector3D& p, const aiVector3D& s, const aiQuaternion& q) {
  return Pose{{p.x, p.y, -p.z}, {s.x, s.y, s.z}, {q.x, q.y, -q.z, q.w}};
}

Pose Import::rest(const aiNode* n) const {
  aiVector3D p, s;
  aiQuaternion q;
  n->mTransformation.Decompose(s, q, p);
  return mirrored(p, s, q);
}

// Value of a key list at time t, held at the first key's value before it and at the last one's
// after it. With keys at 0 and 10 and t at 4, lerp gets 0.4. It reads keys[0] at once, so count
// must be at least 1; sample checks that before each call.
template <typename Key, typename Value, typename Lerp>
Value at(const Key* keys, unsigned count, double t, Lerp lerp) {
  if (t <= keys[0].mTime || count == 1) return keys[0].mValue;
  for (unsigned k = 0; k + 1 < count; ++k)
    if (t < keys[k + 1].mTime) {
      const double span = keys[k + 1].mTime - keys[k].mTime;
      return lerp(keys[k].mValue, keys[k + 1].mValue, float(span > 0 ? (t - keys[k].mTime) / span : 0));
    }
  return keys[count - 1].mValue;
}

Pose Import::sample(const aiNodeAnim* ch, const aiNode* n, double t) const {
  aiVector3D p, s;
  aiQuaternion q;
  // The rest transform is the starting value, so a node without a channel, or a channel without
  // keys for one part, holds its rest value there.
  n->mTransformation.Decompose(s, q, p);
  const auto lerp3 = [](const aiVector3D& a, const aiVector3D& b, float f) { return a + (b - a) * f; };
  const auto slerp = [](const aiQuaternion& a, const aiQuaternion& b, float f) {
    aiQuaternion r;
    aiQuaternion::Interpolate(r, a, b, f);
    return r.Normalize();
  };
  if (ch && ch->mNumPositionKeys) p = at<aiVectorKey, aiVector3D>(ch->mPositionKeys, ch->mNumPositionKeys, t, lerp3);
  if (ch && ch->mNumScalingKeys) s = at<aiVectorKey, aiVector3D>(ch->mScalingKeys, ch->mNumScalingKeys, t, lerp3);
  if (ch && ch->mNumRotationKeys) q = at<aiQuatKey, aiQuaternion>(ch->mRotationKeys, ch->mNumRotationKeys, t, slerp);
  return mirrored(p, s, q);
}

// The actor refers to a texture by the checksum of its bare file name: "wood/crate.png" is hashed
// as "crate". The base colour texture is preferred to the diffuse one, and 0 stands for no
// texture.
uint32_t textureOf(const aiScene* s, const aiMesh* m) {
  if (m->mMaterialIndex >= s->mNumMaterials) return 0;
  aiString path;
  const aiMaterial* mat = s->mMaterials[m->mMaterialIndex];
  if (mat->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
      mat->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
    return 0;
  return tools::nameCrc(std::filesystem::path(path.C_Str()).stem().string());
}

// One vertex in the native layout of the actor's vertex type (position, normal, colour, texture
// coordinates).
std::vector<uint8_t> Import::vertex(const aiMesh* m, unsigned i, const aiMatrix4x4* toActor) {
  // Size and offsets come from the tables for vertexType_; bytes that no copy below fills stay
  // zero.
  std::vector<uint8_t> v(size_t(vertexSizeTable[vertexType_]), 0);
  const int* o = vertexOffsetTable[vertexType_];
  const aiVector3D p = m->mVertices[i];
  const aiVector3D n = m->HasNormals() ? m->mNormals[i] : aiVector3D(0, 1, 0);
  const float pos[3] = {p.x, p.y, -p.z}, nrm[3] = {n.x, n.y, -n.z};
  std::memcpy(&v[size_t(o[0])], pos, 12);
  std::memcpy(&v[size_t(o[1])], nrm, 12);
  // Colour channels use 128 for full strength, so 1.0 becomes 128 and 0.5 becomes 64. A mesh
  // without colours gets 128 throughout.
  uint8_t rgba[4] = {128, 128, 128, 128};
  if (m->HasVertexColors(0))
    for (int c = 0; c < 4; ++c) rgba[c] = uint8_t(std::lround(std::clamp((&m->mColors[0][i].r)[c], 0.0f, 1.0f) * 128));
  std::memcpy(&v[size_t(o[3])], rgba, 4);
  const float uv[2] = {m->HasTextureCoords(0) ? m->mTextureCoords[0][i].x : 0.0f,
                       m->HasTextureCoords(0) ? m->mTextureCoords[0][i].y : 0.0f};
  std::memcpy(&v[size_t(o[2])], uv, 8);
  // Only the box uses the actor-space position; the stored vertex stays in its node's space,
  // because the node's own transform moves it when drawn. The mirroring comes after the matrix,
  // which is still in glTF's axes.
  const aiVector3D a = toActor ? *toActor * p : p;
  const float box[3] = {a.x, a.y, -a.z};
  for (int c = 0; c < 3; ++c) {
    lo_[c] = boxed_ ? std::min(lo_[c], box[c]) : box[c];
    hi_[c] = boxed_ ? std::max(hi_[c], box[c]) : box[c];
  }
  boxed_ = true;
  return v;
}

bool Import::meshes(tools::ActrActor& actor) {
  actor.vertexType = uint8_t(vertexType_);
  // Appends one mesh as a plain triangle list in a batch of its own. Every corner writes a full
  // vertex, so one shared by six triangles is stored six times, and the count is of corners, not
  // of glTF vertices.
  const auto addTriangles = [&](const aiMesh* mesh, const aiMatrix4x4* toActor, std::vector<uint8_t>& vertices,
                                std::vector<tools::ActrBatch>& batches, std::vector<tools::ActrPrim>& prims,
                                int32_t& count) {
    size_t corners = 0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      // Triangulation leaves points and lines as they are, with one or two indices; they are
      // skipped.
      if (face.mNumIndices != 3) continue;
      // Mirroring turns the winding round: corners go 0, 2, 1.
      for (unsigned c : {0u, 2u, 1u}) {
        const unsigned i = face.mIndices[c];
        const std::vector<uint8_t> v = vertex(mesh, i, toActor);
        vertices.insert(vertices.end(), v.begin(), v.end());
        ++corners;
      }
    }
    // A mesh of nothing but points or lines adds no batch and is no error.
    if (corners == 0) return true;
    // The primitive holds its corner count in 16 bits, which allows 21845 triangles.
    if (corners > 0xFFFF) return fail(std::string("mesh \"") + mesh->mName.C_Str() + "\" has too many triangles");
    batches.push_back({1, {textureOf(s_, mesh), 0}});
    prims.push_back({uint8_t(BDPRIMTYPE_TRIANGLELIST + 1), 0, uint16_t(corners), {}});
    count += int32_t(corners);
    return true;
  };
  // All boneless meshes of a node merge into one actor mesh, with a batch for each. This pass
  // comes before the skin because the joint check below looks for the meshes it assigns.
  for (size_t f = 0; f < flat_.size(); ++f) {
    const aiNode* n = flat_[f].node;
    tools::ActrMesh mesh;
    for (unsigned k = 0; k < n->mNumMeshes; ++k) {
      const aiMesh* m = s_->mMeshes[n->mMeshes[k]];
      // Meshes with bones are left for the skin pass below.
      if (m->mNumBones) continue;
      if (!addTriangles(m, &global_[f], mesh.vertices, mesh.batches, mesh.prims, mesh.vertexCount))
        return false;
    }
    if (!mesh.batches.empty()) {
      mesh.solidCount = int32_t(mesh.batches.size());
      nodes_[f].kind = 2;
      nodes_[f].mesh = mesh;
    }
  }
  // Each skinned vertex follows its three heaviest joints at most, their weights made to sum to 1: a
  // display-list skin of one or two weights, or blended vertices for three. The joints become skinning bones
  // in the order they are first named.
  tools::SkinMesh skin;
  std::vector<int> palette;  // depth-first node of each palette entry
  for (unsigned m = 0; m < s_->mNumMeshes; ++m) {
    const aiMesh* mesh = s_->mMeshes[m];
    if (!mesh->mNumBones) continue;
    // Assimp lists weights by bone, while the skin needs them by vertex; this collects pairs of
    // weight and palette index for each vertex.
    std::vector<std::vector<std::pair<float, int>>> bound(mesh->mNumVertices);
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
      const aiBone* bone = mesh->mBones[b];
      const auto found = byName_.find(bone->mName.C_Str());
      if (found == byName_.end()) return fail(std::string("joint \"") + bone->mName.C_Str() + "\" is not a node");
      // The palette is shared by all skinned meshes. A joint already in it keeps its index and the
      // bind matrix of the mesh that named it first.
      auto entry = std::find(palette.begin(), palette.end(), found->second);
      if (entry == palette.end()) {
        // Palette indices and the matrix count are later stored in single bytes, so the palette
        // has to stay below 256 whatever limit is set here.
        if (palette.size() >= 170) return fail("the skin has more than 170 joints");
        tools::ActrNode& joint = nodes_[size_t(found->second)];
        // A node has a single kind, so it cannot be a joint and carry a rigid mesh at once.
        if (joint.mesh) return fail(std::string("joint \"") + bone->mName.C_Str() + "\" has a mesh of its own");
        // The bind matrix, mirrored in z and turned to the engine's row vectors.
        const aiMatrix4x4& o = bone->mOffsetMatrix;
        const float sign[4] = {1, 1, -1, 1};
        std::array<float, 16> bind;
        // Swapping the indices transposes the matrix, and the two signs negate entries with
        // exactly one index on z. The z translation, o[2][3], lands negated in bind[14], while
        // o[2][2] is negated twice and keeps its sign.
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) bind[size_t(4 * r + c)] = sign[c] * o[unsigned(c)][unsigned(r)] * sign[r];
        joint.kind = 1;
        joint.bind = bind;
        joint.skinIndex = int32_t(palette.size());
        palette.push_back(found->second);
        entry = palette.end() - 1;
      }
      const int index = int(entry - palette.begin());
      for (unsigned w = 0; w < bone->mNumWeights; ++w) {
        const aiVertexWeight& vw = bone->mWeights[w];
        if (vw.mVertexId < mesh->mNumVertices && vw.mWeight > 0.0f) bound[vw.mVertexId].push_back({vw.mWeight, index});
      }
    }
    // Where this mesh starts in the joint vertex list. It must be taken before its vertices are
    // added, as the triangles and morph records below count from it.
    const uint32_t base = uint32_t(skin.vertices.size());
    // Morph targets: Assimp gives each as the whole replaced shape; the records keep the offsets.
    if (mesh->mNumAnimMeshes) {
      // Target numbers are stored one up in a byte, so 255 is the highest count that fits.
      if (mesh->mNumAnimMeshes > 255) return fail(std::string("mesh \"") + mesh->mName.C_Str() + "\" has more than 255 morph targets");
      // Target t of every mesh shares list t, and each list runs parallel to morph_.base. If a
      // first mesh of 100 vertices has two targets and a second has three, the new third list
      // starts with 100 default records to stay in step.
      if (morph_.targets.size() < mesh->mNumAnimMeshes) {
        morph_.targets.resize(mesh->mNumAnimMeshes, std::vector<tools::ActrMorphRecord>(morph_.base.size()));
      }
      for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        const aiVector3D p = mesh->mVertices[i];
        const aiVector3D n = mesh->HasNormals() ? mesh->mNormals[i] : aiVector3D(0, 1, 0);
        tools::ActrMorphRecord r{{p.x, p.y, -p.z}, int32_t(base + i), {n.x, n.y, -n.z}};
        morph_.base.push_back(r);
        // Runs over all targets gathered so far, not just this mesh's own. A target the mesh lacks
        // still gets a default record, which keeps the lists equally long.
        for (size_t t = 0; t < morph_.targets.size(); ++t) {
          tools::ActrMorphRecord d;
          if (t < mesh->mNumAnimMeshes) {
            const aiAnimMesh* am = mesh->mAnimMeshes[t];
            if (am->mVertices && i < am->mNumVertices) {
              const aiVector3D q = am->mVertices[i] - p;
              d.position[0] = q.x, d.position[1] = q.y, d.position[2] = -q.z;
            }
            if (am->mNormals && mesh->HasNormals() && i < am->mNumVertices) {
              const aiVector3D q = am->mNormals[i] - n;
              d.normal[0] = q.x, d.normal[1] = q.y, d.normal[2] = -q.z;
            }
          }
          morph_.targets[t].push_back(d);
        }
      }
      // Weight channels are matched by node name in morphs, so every node that uses this mesh is
      // noted.
      for (size_t f = 0; f < flat_.size(); ++f)
        for (unsigned k = 0; k < flat_[f].node->mNumMeshes; ++k)
          if (s_->mMeshes[flat_[f].node->mMeshes[k]] == mesh) morphNodes_.push_back(flat_[f].node->mName.C_Str());
    }
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
      tools::SkinVertex v;
      const aiVector3D p = mesh->mVertices[i];
      const aiVector3D n = mesh->HasNormals() ? mesh->mNormals[i] : aiVector3D(0, 1, 0);
      v.position[0] = p.x, v.position[1] = p.y, v.position[2] = -p.z;
      v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = -n.z;
      if (mesh->HasVertexColors(0))
        for (int c = 0; c < 4; ++c)
          v.colour[c] = uint8_t(std::lround(std::clamp((&mesh->mColors[0][i].r)[c], 0.0f, 1.0f) * 128));
      if (mesh->HasTextureCoords(0)) v.uv[0] = mesh->mTextureCoords[0][i].x, v.uv[1] = mesh->mTextureCoords[0][i].y;
      std::vector<std::pair<float, int>>& joints = bound[i];
      // Heaviest first; equal weights keep the lower palette entry first.
      std::stable_sort(joints.begin(), joints.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      // Dropping joints leaves a sum below 1, hence the division by total. Weights 0.5, 0.3, 0.15
      // and 0.05 keep the first three, whose total of 0.95 turns them into about 0.526, 0.316 and
      // 0.158.
      if (joints.size() > 3) joints.resize(3);
      float total = 0.0f;
      for (const auto& j : joints) total += j.first;
      for (size_t k = 0; k < joints.size(); ++k) {
        v.bone[k] = uint8_t(joints[k].second);
        v.weight[k] = joints[k].first / total;
      }
      // With no joints the loop above never divides by the zero total, and the first slot takes
      // the full weight so that the sum is still 1.
      if (joints.empty()) v.weight[0] = 1.0f;
      // The largest joint count of any vertex sets the format of the whole skin: a single vertex
      // with three joints makes all of it blended.
      skin.weights = std::max(skin.weights, int(std::max<size_t>(joints.size(), 1)));
      for (int c = 0; c < 3; ++c) {
        lo_[c] = boxed_ ? std::min(lo_[c], v.position[c]) : v.position[c];
        hi_[c] = boxed_ ? std::max(hi_[c], v.position[c]) : v.position[c];
      }
      boxed_ = true;
      skin.vertices.push_back(v);
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices != 3) continue;
      // Mirroring turns the winding round: corners go 0, 2, 1.
      for (unsigned c : {0u, 2u, 1u}) skin.triangles.push_back(base + face.mIndices[c]);
    }
    // The skin has one texture for all its meshes, the first one found that is not 0.
    if (!skin.texture) skin.texture = textureOf(s_, mesh);
  }
  if (!skin.triangles.empty()) {
    if (skin.vertices.size() > 0xFFFF) return fail("the skin has too many vertices");
    const bool blended = skin.weights == 3;
    tools::ActrSoftSkin built = blended ? tools::actrBlendedSkin(skin) : tools::actrDLSkin(skin);
    // An empty batch list is how the builder's refusal shows up here.
    if (built.batches.empty()) return fail("a skinned triangle follows more than ten joints");
    actor.flags |= 1;  // "soft skin"
    actor.skinMatrixCount = uint8_t(palette.size());
    // Replaces the rigid type set at the top of the method, since a skinned actor's vertices have
    // the skin's layout.
    actor.vertexType = uint8_t(blended ? 8 : tools::actrDLSkinVertexType(skin.weights));
    actor.skin = built;
    if (!morph_.base.empty()) {
      if (blended) return fail("morph targets need a skin of one or two weights");
      morph_.targetCount = uint32_t(morph_.targets.size());
      actor.skin->morph = morph_;
    }
    // The skin is the actor's picture: rigid meshes beside it are not drawn.
    for (tools::ActrNode& n : nodes_)
      if (n.mesh) {
        n.mesh.reset();
        n.kind = 0;
      }
  }
  // Copied last, after both the rigid and the skinned vertices have widened the box.
  for (int c = 0; c < 3; ++c) {
    actor.boxMin[c] = lo_[c];
    actor.boxMax[c] = hi_[c];
  }
  return true;
}

// Quantises values (count of width components each) into 16-bit steps from their minimum.
void quantise(const std::vector<float>& values, int width, float* minimum, float* scale,
              std::vector<uint16_t>* q) {
  // Each component has its own range, and a value is later recovered as minimum + q * scale. For
  // values from 2 to 4 the scale is 2 / 65535, so 2 is stored as 0 and 4 as 65535. A component
  // that never changes gets scale 0 and is carried by its minimum alone; an empty list gives 0 for
  // both.
  for (int c = 0; c < width; ++c) {
    float lo = values.empty() ? 0.0f : values[size_t(c)], hi = lo;
    for (size_t i = size_t(c); i < values.size(); i += size_t(width)) lo = std::min(lo, values[i]), hi = std::max(hi, values[i]);
    minimum[c] = lo;
    scale[c] = hi > lo ? (hi - lo) / 65535.0f : 0.0f;
  }
  q->resize(values.size());
  // The clamp matters at the top end: rounding in the float division could pass 65535, and the
  // 16-bit cast would then wrap round to 0.
  for (size_t i = 0; i < values.size(); ++i) {
    const int c = int(i % size_t(width));
    (*q)[i] = scale[c] > 0 ? uint16_t(std::lround(std::clamp((values[i] - minimum[c]) / scale[c], 0.0f, 65535.0f))) : 0;
  }
}

bool Import::clips(tools::ActrActor& actor) {
  // Samples of every node and clip: [clip][node][sample].
  std::vector<std::vector<std::vector<Pose>>> samples;
  int frame = 0;
  for (unsigned a = 0; a < s_->mNumAnimations; ++a) {
    const aiAnimation* anim = s_->mAnimations[a];
    // A file that gives no tick rate is read at 25 ticks a second.
    const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 25.0;
    // The number of intervals, not of samples: a clip of 0.5 s gives 15, and the loop below takes
    // 16 samples so that both ends are kept. The clip then spans 30 frames, and with the gap the
    // next one starts at frame 32.
    const int count = std::max(0, int(std::lround(anim->mDuration / tps * kSamplesPerSecond)));
    std::string name = anim->mName.C_Str();
    if (name.empty()) name = "clip" + std::to_string(a);
    clips_.push_back({name, frame, count * kFramesPerSample});
    std::vector<std::vector<Pose>> perNode(flat_.size());
    for (size_t f = 0; f < flat_.size(); ++f) {
      const aiNodeAnim* channel = nullptr;
      for (unsigned c = 0; c < anim->mNumChannels; ++c)
        if (anim->mChannels[c]->mNodeName == flat_[f].node->mName) channel = anim->mChannels[c];
      for (int i = 0; i <= count; ++i)
        perNode[f].push_back(sample(channel, flat_[f].node, double(i) / kSamplesPerSecond * tps));
    }
    samples.push_back(std::move(perNode));
    frame += count * kFramesPerSample + kFramesPerSample;  // a gap keeps neighbouring clips apart
    // Key frames are stored in 16 bits; this check is what keeps the casts further down from
    // wrapping.
    if (frame > 0xFFFF) return fail("the clips are longer than the time line's 65535 frames");
  }
  if (clips_.empty()) {
    // Without clips the nodes would lose their rest transforms: one clip of one frame holds them.
    clips_.push_back({"rest", 0, 0});
    std::vector<std::vector<Pose>> perNode;
    for (const Flat& f : flat_) perNode.push_back({rest(f.node)});
    samples.push_back(std::move(perNode));
  }
  // Segment times are in 1024ths of a frame, so a clip that starts at frame 32 has a start of
  // 32768. Tracks are indexed by depth-first node position, like nodes_.
  for (size_t c = 0; c < clips_.size(); ++c) {
    tools::ActrSegment seg;
    seg.crc = tools::nameCrc(clips_[c].name);
    seg.start = clips_[c].startFrame * 1024;
    seg.end = (clips_[c].startFrame + clips_[c].frames) * 1024;
    seg.frameStep = kFramesPerSample * 1024;
    seg.groupCrc = seg.crc;
    seg.tracks.resize(flat_.size());
    actor.segments.push_back(seg);
  }
  for (size_t f = 0; f < flat_.size(); ++f) {
    tools::ActrNode& node = nodes_[f];
    node.flags = 0x7;
    // One quantisation per part over every clip.
    std::vector<float> position, scale, orientation;
    // Poses are laid out clip by clip, then sample by sample. The counter k below walks the same
    // order without restarting at a clip, so after a first clip of 16 samples the second one
    // begins at k 16.
    for (const auto& clip : samples)
      for (const Pose& p : clip[f]) {
        position.insert(position.end(), p.position, p.position + 3);
        scale.insert(scale.end(), p.scale, p.scale + 3);
        orientation.insert(orientation.end(), p.orientation, p.orientation + 4);
      }
    std::vector<uint16_t> qp, qs, qo;
    quantise(position, 3, node.positionMin, node.positionScale, &qp);
    quantise(scale, 3, node.scaleMin, node.scaleScale, &qs);
    quantise(orientation, 4, node.orientationMin, node.orientationScale, &qo);
    size_t k = 0;
    for (size_t c = 0; c < samples.size(); ++c) {
      tools::ActrTrack& t = actor.segments[c].tracks[f];
      t.position.emplace();
      t.scale.emplace();
      t.orientation.emplace();
      const size_t n = samples[c][f].size();
      for (size_t i = 0; i < n; ++i, ++k) {
        // Keys count on the joint time line: sample 3 of a clip that starts at frame 32 has key
        // 38.
        const uint16_t key = uint16_t(clips_[c].startFrame + int(i) * kFramesPerSample);
        t.position->push_back({key, {qp[3 * k], qp[3 * k + 1], qp[3 * k + 2]}});
        t.scale->push_back({key, {qs[3 * k], qs[3 * k + 1], qs[3 * k + 2]}});
        t.orientation->push_back({key, {qo[4 * k], qo[4 * k + 1], qo[4 * k + 2], qo[4 * k + 3]}});
      }
      // A part that does not change keeps one key.
      const auto constant = [](auto& keys) {
        // The comparison is on quantised values, so movement smaller than one step also counts as
        // no change. The key that remains is the one at the clip's start.
        if (std::all_of(keys->begin(), keys->end(), [&](const auto& key) {
              return std::memcmp(key.q, keys->front().q, sizeof key.q) == 0;
            }))
          keys->resize(1);
      };
      constant(t.position);
      constant(t.scale);
      constant(t.orientation);
    }
  }
  return true;
}

// The skin's weight track: the clips' weights sampled as their nodes are, the three heaviest targets of each
// sample in its key; a clip without weights for the skin holds them at 0 from its start to its end.
bool Import::morphs(tools::ActrActor& actor) {
  // Needs the skin and node names from meshes and the time line from clips, so run calls it after
  // both.
  if (!actor.skin || !actor.skin->morph) return true;
  struct Sample {
    int frame;
    std::vector<std::pair<float, int>> weights;  // weight, target number
  };
  std::vector<Sample> samples;
  bool animated = false;
  for (size_t c = 0; c < clips_.size(); ++c) {
    const aiMeshMorphAnim* channel = nullptr;
    const aiAnimation* anim = c < s_->mNumAnimations ? s_->mAnimations[c] : nullptr;
    for (unsigned m = 0; anim && m < anim->mNumMorphMeshChannels; ++m) {
      const std::string name = anim->mMorphMeshChannels[m]->mName.C_Str();
      // Assimp may add "*" and a number to the node's name in a morph channel. "face" and "face*0"
      // both match the node "face", but "face2" does not.
      for (const std::string& node : morphNodes_)
        if (name == node || name.rfind(node + "*", 0) == 0) channel = anim->mMorphMeshChannels[m];
    }
    if (!channel || !channel->mNumKeys) {
      // Empty samples at both ends pin the weights to 0 across this clip; otherwise values from
      // neighbouring clips would be blended through it. A clip of no length needs just one.
      samples.push_back({clips_[c].startFrame, {}});
      if (clips_[c].frames) samples.push_back({clips_[c].startFrame + clips_[c].frames, {}});
      continue;
    }
    animated = true;
    const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 25.0;
    for (int i = 0; i * kFramesPerSample <= clips_[c].frames; ++i) {
      const double t = double(i) / kSamplesPerSecond * tps;
      // Linear between the keys around t, each target's weight on its own.
      unsigned k = 0;
      while (k + 1 < channel->mNumKeys && channel->mKeys[k + 1].mTime <= t) ++k;
      const aiMeshMorphKey& a = channel->mKeys[k];
      // Past the last key b is a itself, so the span and f are 0 and the last weights hold. Before
      // the first key the clamp does the same with the first.
      const aiMeshMorphKey& b = channel->mKeys[k + 1 < channel->mNumKeys ? k + 1 : k];
      const double span = b.mTime - a.mTime;
      const double f = span > 0 ? std::clamp((t - a.mTime) / span, 0.0, 1.0) : 0.0;
      // Adding both keys' shares by target lets the two keys list different targets; one missing
      // from a key counts as 0 there. A weight of 1 in a and 0 in b at f 0.25 gives 0.75.
      std::map<int, float> w;
      for (unsigned v = 0; v < a.mNumValuesAndWeights; ++v) w[int(a.mValues[v])] += float((1 - f) * a.mWeights[v]);
      for (unsigned v = 0; v < b.mNumValuesAndWeights; ++v) w[int(b.mValues[v])] += float(f * b.mWeights[v]);
      Sample sample{clips_[c].startFrame + i * kFramesPerSample, {}};
      // Targets are numbered from 1 in a key, because 0 is what an unused slot holds.
      for (const auto& [target, weight] : w)
        if (weight != 0.0f && target >= 0 && target < int(actor.skin->morph->targetCount))
          sample.weights.push_back({weight, target + 1});
      std::stable_sort(sample.weights.begin(), sample.weights.end(),
                       [](const auto& x, const auto& y) { return x.first > y.first; });
      if (sample.weights.size() > 3) sample.weights.resize(3);
      samples.push_back(sample);
    }
  }
  // Without any weight channel the skin keeps its morph records but gets no keys and neither of
  // the flags below.
  if (!animated) return true;
  std::vector<float> values;
  // Pads every sample to three values so that sample i starts at 3 * i. The ranges therefore
  // belong to the slots, heaviest first, and not to particular targets.
  for (const Sample& s : samples)
    for (size_t k = 0; k < 3; ++k) values.push_back(k < s.weights.size() ? s.weights[k].first : 0.0f);
  tools::ActrMorph& m = *actor.skin->morph;
  std::vector<uint16_t> q;
  quantise(values, 3, m.minimum, m.scale, &q);
  for (size_t i = 0; i < samples.size(); ++i) {
    tools::ActrMorphKey key{uint16_t(samples[i].frame), {q[3 * i], q[3 * i + 1], q[3 * i + 2]}, {0, 0, 0}};
    for (size_t k = 0; k < std::min<size_t>(3, samples[i].weights.size()); ++k) key.target[k] = uint8_t(samples[i].weights[k].second);
    // Keeps the keys strictly rising in frame; a sample at or before the last key is dropped.
    if (!m.keys.empty() && key.frame <= m.keys.back().frame) continue;
    m.keys.push_back(key);
  }
  m.flags |= 0x2;
  actor.flags |= 1u << 18;  // animated morph weights
  return true;
}

// NODE CLIP FRAME KIND NAME [PARAMETERS]: FRAME in 60ths of a second from the clip's start.
bool Import::events(const std::string& path) {
  std::ifstream in(path);
  if (!in) return fail(path + " cannot be read");
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    // A comment is a line of its own, so that parameters may hold "#".
    if (const size_t first = line.find_first_not_of(" \t"); first != std::string::npos && line[first] == '#') continue;
    std::istringstream words(line);
    std::string node, clip, name;
    long frame = 0, kind = 0;
    // Blank lines are skipped without an error.
    if (!(words >> node)) continue;
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (!(words >> clip >> frame >> kind >> name)) return fail(where + "expected: NODE CLIP FRAME KIND NAME [PARAMETERS]");
    std::string raw, parameters;
    // The parameters are the whole rest of the line, inner spaces included, and may be empty.
    std::getline(words >> std::ws, raw);
    // "\n" is a line break (world-script text begins with a "#" comment line), "\\" a backslash.
    for (size_t i = 0; i < raw.size(); ++i) {
      // A backslash before any other character, or at the end of the line, stays as it is. The
      // increment inside the branch steps over the second character, so a doubled backslash
      // followed by n gives a backslash and an n, not a line break.
      if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '\\')) {
        parameters += raw[++i] == 'n' ? '\n' : '\\';
      } else {
        parameters += raw[i];
      }
    }
    const auto n = byName_.find(node);
    if (n == byName_.end()) return fail(where + "no node \"" + node + "\"");
    // Searches the names as clips stored them, so an unnamed animation is reached as "clip0",
    // "clip1" and so on, and a model without animations as "rest".
    const auto c = std::find_if(clips_.begin(), clips_.end(), [&](const Clip& k) { return k.name == clip; });
    if (c == clips_.end()) return fail(where + "no clip \"" + clip + "\"");
    // The clip's last frame itself is allowed.
    if (frame < 0 || frame > c->frames) return fail(where + "frame outside the clip");
    if (kind < 0 || kind > 255) return fail(where + "kind is 0 to 255");
    // The event moves from clip time to the joint time line: frame 24, or 0.4 s, of a clip that
    // starts at 32 is stored as 56.
    nodes_[size_t(n->second)].events.push_back({int32_t(c->startFrame + frame), name, parameters, uint8_t(kind)});
  }
  return true;
}

// Flattens the tree, lets each step fill nodes_ by depth-first index, and only then folds the
// nodes back into a tree. The folding moves entries out of nodes_, so anything that looks a node
// up by index has to come before it. The lists are never reset, so an Import serves for one run.
bool Import::run(const std::string& eventsPath, bool clipsOnly, std::vector<uint8_t>* out) {
  const aiNode* root = s_->mRootNode;
  if (!root) return fail("the model has no nodes");
  std::vector<const aiNode*> top;
  if (synthetic(root))
    for (unsigned c = 0; c < root->mNumChildren; ++c) top.push_back(root->mChildren[c]);
  else
    top.push_back(root);
  for (const aiNode* n : top) flatten(n, -1);
  if (flat_.size() > size_t(kMaxNodes)) return fail("the model has more than 255 nodes");
  // nodes_ gets one entry for each entry of flat_ in the same order, which lets one index address
  // both.
  for (const Flat& f : flat_) {
    tools::ActrNode n;
    n.crc = tools::nameCrc(f.node->mName.C_Str());
    nodes_.push_back(n);
  }
  tools::ActrActor actor;
  // With clipsOnly set, geometry, skin and morph weights are all left out, and the actor carries
  // only nodes, tracks and events.
  if ((!clipsOnly && !meshes(actor)) || !clips(actor)) return false;
  if (!clipsOnly && !morphs(actor)) return false;
  // "vertex data": the meshes carry their vertices, which is what lets a faded copy draw in the alpha pass.
  if (!clipsOnly) actor.flags |= 1u << 13;
  if (!eventsPath.empty() && !events(eventsPath)) return false;
  // Children into their parents, deepest first, so each moves in whole.
  for (size_t f = flat_.size(); f-- > 0;)
    if (flat_[f].parent >= 0) {
      // The walk goes backwards, so inserting at the front restores the children's original order.
      auto& siblings = nodes_[size_t(flat_[f].parent)].children;
      siblings.insert(siblings.begin(), std::move(nodes_[f]));
    }
  for (size_t f = 0; f < flat_.size(); ++f)
    if (flat_[f].parent < 0) actor.roots.push_back(std::move(nodes_[f]));
  *out = tools::writeActor(actor, nullptr, error_);
  // An empty result means the writer failed; it was given error_ for the message.
  return !out->empty();
}

}  // namespace

bool importGltfActor(const std::string& modelPath, const std::string& eventsPath, bool clipsOnly,
                     std::vector<uint8_t>* out, std::string* error) {
  // The importer owns the scene and frees it on destruction, so it has to stay alive until run has
  // returned.
  Assimp::Importer importer;
  // Triangles are all the mesh code accepts. Smooth normals are generated only for meshes that
  // come without any.
  const aiScene* scene = importer.ReadFile(modelPath, aiProcess_Triangulate | aiProcess_GenSmoothNormals);
  if (!scene) {
    *error = modelPath + ": " + importer.GetErrorString();
    return false;
  }
  Import im(scene, error);
  if (!im.run(eventsPath, clipsOnly, out)) {
    // Names the model in the message unless its path is already there.
    if (error->find(modelPath) == std::string::npos) *error = modelPath + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace revtool
