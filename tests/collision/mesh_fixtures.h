// Collision meshes for the tests, written with the CMES writer and decoded by
// the loader; freed when the holder goes.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "collision/collision_mesh.h"
#include "tools/cmes_writer.h"

namespace collisiontest {

using Positions = std::vector<std::array<float, 3>>;
using Indices = std::vector<std::array<uint32_t, 3>>;

struct MeshDeleter {
  void operator()(_TBCollisionMesh* m) const { bDeleteCollisionMesh(m); }
};
using MeshPtr = std::unique_ptr<_TBCollisionMesh, MeshDeleter>;

inline MeshPtr decode(const std::vector<uint8_t>& bytes) {
  return MeshPtr(bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0x1234));
}

inline std::vector<uint8_t> written(const tools::CmesMesh& recipe) {
  std::string error;
  std::vector<uint8_t> bytes = tools::writeCollisionMesh(recipe, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

/// A mesh of the given kind from positions and triangles; cell size for kind 0.
inline MeshPtr meshOf(int kind, const Positions& p, const Indices& t, std::array<float, 3> cell = {1, 1, 1}) {
  tools::CmesMesh recipe = tools::cmesFromTriangles(kind, p, t);
  recipe.cellSize = cell;
  MeshPtr m = decode(written(recipe));
  EXPECT_NE(m, nullptr);
  return m;
}

/// Two triangles of the square (0,0,0)-(2,0,2) at y = 0, sharing the edge from vertex 1 to vertex 2; normal +y.
inline const Positions kSquare = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {2, 0, 2}};
inline const Indices kSquareTriangles = {{0, 1, 2}, {2, 1, 3}};

}  // namespace collisiontest
