// The overlays tied to the world under test: a level world whose tree holds
// the nodes a class names, a recorded projection in place of the display's,
// and the classes of the new overlays made with values a test sets.
#pragma once
#include <vector>

#include "framework/CFTransform.h"
#include "game/hud/overlays/WorldOverlayProjection.h"
#include "tests/game/hud/hud_fixture.h"
#include "world/CFEntityClass.h"

namespace world_overlay_test {
/// What the recorded projection gives: the point as it is (x, y screen, z depth) unless `fixed` is set, then
/// `at`; the clip flags `clip`.
struct TRecordedProjection {
  bool fixed = false;
  float at[4] = {};
  int clip = 0;
  int calls = 0;
};
inline TRecordedProjection g_projection;
inline void recordedProjection(float* out, const float* in, int* clipFlags) {
  ++g_projection.calls;
  for (int i = 0; i < 4; ++i) out[i] = g_projection.fixed ? g_projection.at[i] : in[i];
  if (clipFlags) *clipFlags = g_projection.clip;
}
}  // namespace world_overlay_test

struct WorldOverlayTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    world = bkNew(0x100D) CGameMode_World();
    fixupWorld = world;
    world_overlay_test::g_projection = {};
    fSetWorldOverlayProjection(world_overlay_test::recordedProjection);
  }
  void TearDown() override {
    fSetWorldOverlayProjection(nullptr);
    for (CFWorldNode* n : made) n->Delete();
    made.clear();
    HudTest::TearDown();
    world->treeRoot = nullptr;
    world->m_pxCameraManager = nullptr;
    world->soundContext = nullptr;
    world->m_pxLevelStringTable = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    LogOf([&] { world->Release(); });
  }
  /// A node named into the world's tree (where a class's fix-up finds it), shown, with a transform at (x, y, z);
  /// its name CRC `crc`, or one of its own for 0.
  template <class N>
  N* node(float x = 0.0f, float y = 0.0f, float z = 0.0f, uint32_t crc = 0) {
    N* n = GAME_NEW N();
    n->nameCrc = crc ? crc : 0x2000u + uint32_t(made.size());
    n->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    if (!n->currentTransform) {
      n->currentTransform = bkNew(0x100D) CFTransform(0u);
      n->currentTransform->AddRef(FREF_STRONG);
    }
    n->currentTransform->position[0] = x, n->currentTransform->position[1] = y, n->currentTransform->position[2] = z;
    if constexpr (std::is_base_of_v<CFWorldNodeOverlay, N>) n->InitialiseProperties();
    CFWorldNode** at = &world->treeRoot;
    while (*at) at = n->nameCrc > (*at)->nameCrc ? &(*at)->treeRight : &(*at)->treeLeft;
    *at = n;
    made.push_back(n);
    return n;
  }
  /// A private instance of the class with the values `edit` sets.
  template <class P, class Edit>
  static CFEntityClass* classOf(const TFEntityClassDescriptor& d, Edit edit) {
    CFEntityClass* c = fCreateEntityClass(&d);
    c->flags &= ~FENTCLASS_SHARED;
    edit(*reinterpret_cast<P*>(static_cast<CECDescribedEntityClass*>(c)->Parameters()));
    return c;
  }
  /// Both fix-up passes.
  void fixup(CFWorldNode* n) {
    n->PostLoadFixup(world, fFirstFixupPassNumber);
    n->PostLoadFixup(world, fLastFixupPassNumber);
  }

  CGameMode_World* world = nullptr;
  std::vector<CFWorldNode*> made;
};
