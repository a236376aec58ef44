// Actors built with the ACTR writer and loaded as the engine does, on a
// display brought up on a test heap; textures registered by CRC for the
// loader to find.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "display/primitive.h"
#include "display/texture.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "tests/display/display_fixture.h"
#include "tests/support/registered_texture.h"
#include "tools/actr_writer.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/texr_writer.h"
#include "tests/support/log_capture.h"

struct ActorTest : DisplayTest {
  std::vector<std::unique_ptr<std::vector<uint8_t>>> images;  // package images, kept while their packages live
  std::vector<_TBPackageIndex*> packages;
  std::vector<_TBActor*> actors;
  std::string log;  // what the last load printed

  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  void TearDown() override {
    for (_TBActor* a : actors) bDeleteActor(a);
    for (_TBPackageIndex* p : packages) bClosePackage(p, 1);
    fixupAnimationEventCallback = freeAnimationEventCallback = nullptr;
    DisplayTest::TearDown();
  }

  // A 4×4 texture registered under the CRC of name.
  _TBTexture* addTexture(const char* name) { return AddRegisteredTexture(name); }

  // The actor's bytes as a package image; the image stays in memory, as an image's entries do.
  _TBPackageIndex* imageOf(const std::vector<uint8_t>& actr, uint32_t id = 7) {
    tools::PackageSpec recipe;
    recipe.id = id;
    recipe.entries = {{"actor", {}, {tools::fourCC("ACTR")}, actr}};
    images.push_back(std::make_unique<std::vector<uint8_t>>(tools::writePackage(recipe)));
    _TBPackageIndex* p = bFixupPackage("actors", BFIXUP_NOTOWNED, images.back()->data(),
                                       static_cast<unsigned>(images.back()->size()));
    EXPECT_NE(p, nullptr);
    if (p) packages.push_back(p);
    return p;
  }

  // Loads from a package image; the actor is deleted at tear-down unless taken.
  _TBActor* load(const std::vector<uint8_t>& actr) {
    _TBPackageIndex* p = imageOf(actr);
    if (!p) return nullptr;
    _TBActor* a = nullptr;
    log = LogOf([&] { a = bLoadActorByCRC(p, tools::nameCrc("actor")); });
    if (a) actors.push_back(a);
    return a;
  }
  _TBActor* load(const tools::ActrActor& recipe) {
    std::string why;
    const std::vector<uint8_t> bytes = tools::writeActor(recipe, nullptr, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    return load(bytes);
  }
  // Deletes an actor loaded here before tear-down.
  void drop(_TBActor* a) {
    bDeleteActor(a);
    std::erase(actors, a);
  }

  static int vertexBufferCount() {
    int n = 0;
    for (const _TBVertexBuffer* b = bVertexBufferList.next; b && b != &bVertexBufferList; b = b->next) ++n;
    return n;
  }
};

namespace actorfix {

/// A node of the given kind and name.
inline tools::ActrNode node(const char* name, uint8_t kind = 0, uint8_t flags = 0) {
  tools::ActrNode n;
  n.crc = tools::nameCrc(name);
  n.kind = kind;
  n.flags = flags;
  return n;
}

/// A mesh of three type-0 vertices, one triangle list per batch.
inline tools::ActrMesh triangleMesh(std::vector<tools::ActrBatch> batches, std::vector<tools::ActrPrim> prims) {
  tools::ActrMesh m;
  m.vertexCount = 3;
  m.vertices.assign(3 * 36, 0);
  m.batches = std::move(batches);
  m.prims = std::move(prims);
  m.solidCount = static_cast<int32_t>(m.batches.size());
  return m;
}

inline tools::ActrPrim prim(uint8_t wrap = 0) { return tools::ActrPrim{4, wrap, 3, {}}; }

}  // namespace actorfix
