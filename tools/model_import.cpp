/*
 * Flattens a model's scene into one vertex list and one triangle list and passes both to
 * cmesFromTriangles. The output is assigned only once the checks have passed, so a failed call
 * leaves it untouched.
 */
#include "tools/model_import.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace tools {

bool cmesFromModel(const std::string& path, int kind, std::array<float, 3> cellSize, CmesMesh* out,
                   std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Placed in their nodes' frames and merged, so that the collision mesh is the scene as modelled.
  const aiScene* scene = aiImportFile(path.c_str(), aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                        aiProcess_PreTransformVertices | aiProcess_SortByPType);
  if (!scene) return fail(path + ": " + aiGetErrorString());
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<uint32_t, 3>> triangles;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
    // Face indices count from their own mesh's first vertex, so they are shifted: after a mesh of
    // 100 vertices, index 3 of the next becomes 103.
    const uint32_t base = uint32_t(positions.size());
    for (unsigned v = 0; v < mesh->mNumVertices; ++v)
      positions.push_back({mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z});
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices == 3)
        triangles.push_back({base + face.mIndices[0], base + face.mIndices[1], base + face.mIndices[2]});
    }
  }
  // The lists hold copies, so the scene is released before the checks below that may return early.
  aiReleaseImport(scene);
  if (triangles.empty()) return fail(path + ": no triangles");
  // Exactly 65536 vertices still pass, as the highest index is then 65535.
  if (positions.size() > 65536 || triangles.size() > 65536)
    return fail(path + ": more than 65536 vertices or triangles (16-bit indices)");
  *out = cmesFromTriangles(kind, positions, triangles);
  // Set after the assignment above, which replaces the whole struct.
  out->cellSize = cellSize;
  return true;
}

}  // namespace tools
