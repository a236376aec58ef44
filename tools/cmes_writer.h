// Writer of collision meshes ("CMES"), big-endian: cell grids (kind 0), box
// trees (kind 1; child insets rounded so every child box holds its
// triangles) and hierarchies of sub-meshes (kind 2). The layout is the one
// collision/collision_mesh.h documents; each record is followed by its arrays.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct CmesTriangle {
  std::array<uint16_t, 3> vertex{};
  uint16_t normal = 0;
  uint32_t userWord = 0;
  uint8_t flags = 0;  // bits 4-6: edges 0-2 are inner edges
};

struct CmesMesh {
  int kind = 0;  // 0 cell grid, 1 box tree, 2 hierarchy (its sub-meshes in children)
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<float, 3>> normals;
  std::vector<CmesTriangle> triangles;
  std::array<float, 3> cellSize{0, 0, 0};  // kind 0; 0 = one cell along that axis
  uint32_t flags = 0;                      // 0x4: convex
  std::array<float, 3> centreOfMass{0, 0, 0};  // mesh space; a geometry made from the mesh centres on it
  float volume = 0;
  std::vector<CmesMesh> children;  // the ring of sub-meshes under this record (kind 2 top, or a sub-mesh)
};

/// Offsets of a stored record, for tests that patch written meshes.
namespace cmes {
constexpr uint32_t kRecordSize = 0x1F0;
constexpr uint32_t kCells = 0x020, kFlags = 0x02C, kCellSize = 0x030, kKind = 0x03C, kMin = 0x040, kMax = 0x050,
                   kVertices = 0x060, kNormals = 0x064, kTriangles = 0x068, kIndex = 0x06C, kNext = 0x070,
                   kChildren = 0x07C, kVertexCount = 0x080, kTriangleCount = 0x088, kPosition = 0x090,
                   kOrientation = 0x0A0, kMatrix = 0x110, kInverse = 0x150;
constexpr uint32_t kTriangleSize = 16, kCellRecordSize = 16, kNodeSize = 12;
}  // namespace cmes

/// A mesh from positions and triangles (three indices each), one face normal per triangle; its centre of mass
/// is the area-weighted mean of the triangle centroids.
CmesMesh cmesFromTriangles(int kind, const std::vector<std::array<float, 3>>& positions,
                           const std::vector<std::array<uint32_t, 3>>& triangles);

/// Builds the file; on a bad recipe returns an empty vector and sets error.
std::vector<uint8_t> writeCollisionMesh(const CmesMesh& mesh, std::string* error = nullptr);

}  // namespace tools
