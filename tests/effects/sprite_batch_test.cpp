// Sprite batching on the shared buffer's vertices: the lists' keys and sets,
// stored alphas, frame tables and the animation clock, sprites that take no
// vertices and the strip that joins the drawn ones, hiding and showing,
// owners' slots, the manager's end, and sheets that would overrun the
// frame tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "display/texture.h"
#include "framework/CFTextureResource.h"
#include "game/effects/CSpriteManager.h"
#include "game/entityclasses/levelitems/CECRefPointSpriteClasses.h"
#include "game/props/CRefPointSprite.h"
#include "tests/support/effects_fixture.h"
#include "tools/texr_writer.h"
#include "world/CFWorldNodeRoom.h"

namespace {
using Vertices = std::vector<_TBPrimVertex>;

struct SpriteBatchTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 100.0f, 1.0f};
    placeCamera(from, to);
    manager = static_cast<CSpriteManager*>(NodeFactory_CSpriteManager());
    sheet = texture(256, "sheet");
    other = texture(256, "other");
  }
  void TearDown() override {
    delete manager;
    for (CFTextureResource* t : textures) {
      if (t->texture) bDeleteTexture(t->texture);
      t->texture = nullptr;
      delete t;
    }
    EffectsWorldTest::TearDown();
  }
  /// A loaded texture client of a square texture that wide (0: a client without a texture).
  CFTextureResource* texture(int width, const char* name) {
    auto* client = bkNew(0x100D) CFTextureResource(0u, name);
    client->flags |= FRESCLIENT_LOADED;
    if (width > 0) {
      tools::TexrSpec recipe;
      recipe.frames.push_back(tools::TexrImage{width, width, std::vector<uint8_t>(size_t(width * width * 4), 0x80)});
      const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
      client->texture = bDecodeTexture(bytes.data(), int(bytes.size()), 0, 0);
    }
    textures.push_back(client);
    return client;
  }
  struct Request {
    CFResourceClient* texture;
    int blend = 1;
    unsigned char alpha = 127;
    int frames = 0, columns = 1, frameSize = 0, rate = 0, start = 0, depthWrite = 0;
    CFWorldNodeRoom* room = nullptr;
  };
  CSprite* add(const Request& r, float x = 0.0f) {
    positions.push_back({x, 0.0f, 500.0f, 1.0f});
    return manager->AddSprite(r.texture, r.blend, positions.back().data(), 10.0f, 10.0f, 0.0f, 0, 0, 127, 127, 127,
                              r.alpha, 0.0f, r.frames, r.columns, r.frameSize, r.rate, r.start, r.depthWrite, r.room);
  }
  static CSpriteList* listOf(CSprite* s) { return s ? s->OwningList() : nullptr; }
  /// The vertices of each draw of one frame's two passes.
  std::vector<Vertices> render() {
    return draws([&] {
      manager->Render_Midground(nullptr);
      manager->Render_Foreground(nullptr);
    });
  }
  std::deque<std::array<float, 4>> positions;
  std::vector<CFTextureResource*> textures;
  CSpriteManager* manager = nullptr;
  CFTextureResource* sheet = nullptr;
  CFTextureResource* other = nullptr;
};
}  // namespace

TEST_F(SpriteBatchTest, ListsKeysSetsAndStoredAlphas) {
  struct TCase {
    const char* what;
    Request first, second;
    bool shared;
    bool firstOpaque, secondOpaque;
    unsigned char secondAlpha;
  };
  auto req = [&](CFResourceClient* t, int blend, unsigned char alpha, int frames, int rate, int depth) {
    Request r{t};
    r.blend = blend, r.alpha = alpha, r.frames = frames, r.columns = 4, r.rate = rate, r.depthWrite = depth;
    return r;
  };
  const TCase cases[] = {
      {"same key, other frame counts", req(sheet, 1, 127, 8, 30, 0), req(sheet, 1, 127, 3, 30, 0), true, false, false,
       127},
      {"mode 4, and mode 0 with alpha 128", req(sheet, 4, 127, 0, 30, 0), req(sheet, 0, 128, 0, 30, 0), true, true,
       true, 127},
      {"alpha 200 opaque, 127 with mode 1 translucent", req(sheet, 1, 200, 0, 30, 0), req(sheet, 1, 127, 0, 30, 0),
       false, true, false, 127},
      {"another texture", req(sheet, 1, 127, 0, 30, 0), req(other, 1, 127, 0, 30, 0), false, false, false, 127},
      {"another rate", req(sheet, 1, 127, 0, 30, 0), req(sheet, 1, 127, 0, 60, 0), false, false, false, 127},
      {"another depth write", req(sheet, 1, 127, 0, 30, 0), req(sheet, 1, 127, 0, 30, 1), false, false, false, 127},
      {"another blend mode", req(sheet, 1, 127, 0, 30, 0), req(sheet, 2, 127, 0, 30, 0), false, false, false, 127},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    delete manager;
    manager = static_cast<CSpriteManager*>(NodeFactory_CSpriteManager());
    CSprite* a = add(c.first);
    CSprite* b = add(c.second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(listOf(a) == listOf(b), c.shared);
    EXPECT_EQ(listOf(a)->Util_CListEntry::list == &manager->opaque, c.firstOpaque);
    EXPECT_EQ(listOf(b)->Util_CListEntry::list == &manager->opaque, c.secondOpaque);
    EXPECT_LE(a->alpha, 127);
    EXPECT_EQ(b->alpha, c.secondAlpha);
    if (c.shared) {
      EXPECT_EQ(listOf(b)->frameCount, listOf(a)->frameCount);  // the first sheet serves both
    }
    EXPECT_NE(listOf(a)->blendMode, SPRITE_OPAQUE_BLEND);
  }
}

TEST_F(SpriteBatchTest, FramesFromTheSheetAndTheClock) {
  // Frame count 0 or 1: the plotting routine's coordinates, the whole texture.
  for (int frames : {0, 1}) {
    SCOPED_TRACE(frames);
    delete manager;
    manager = static_cast<CSpriteManager*>(NodeFactory_CSpriteManager());
    Request r{sheet};
    r.frames = frames, r.columns = 4, r.rate = 60;
    add(r);
    manager->Update();
    const std::vector<Vertices> d = render();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].size(), 4u);
    float lo = 1.0f, hi = 0.0f;
    for (const _TBPrimVertex& v : d[0]) lo = std::min(lo, v.u), hi = std::max(hi, v.u);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
  }
  // A 4 × 2 sheet of 64-texel frames on a 256 texture; rate 60 runs the 8 frames once a second, 30 in two.
  struct TRate {
    int rate;
    float seconds;
    int frame;
  };
  for (const TRate& t : {TRate{60, 0.0f, 0}, TRate{60, 0.5f, 4}, TRate{60, 0.99f, 7}, TRate{60, 1.0f, 0},
                         TRate{30, 1.0f, 4}, TRate{30, 1.99f, 7}, TRate{0, 1.5f, 0}}) {
    SCOPED_TRACE(testing::Message() << t.rate << " " << t.seconds);
    delete manager;
    manager = static_cast<CSpriteManager*>(NodeFactory_CSpriteManager());
    Request r{sheet};
    r.frames = 8, r.columns = 4, r.frameSize = 64, r.rate = t.rate, r.start = 1;
    CSprite* s = add(r);
    CSpriteList* list = listOf(s);
    list->clock = t.seconds;
    EXPECT_EQ(list->AnimationFrame() % 8, t.frame);
    const int k = (t.frame + 1) % 8;
    const std::vector<Vertices> d = render();
    ASSERT_EQ(d.size(), 1u);
    const float e = 63.0f / 256.0f, u = float(k % 4) * 0.25f, v = float(k / 4) * 0.25f;
    EXPECT_FLOAT_EQ(d[0][0].u, u + e);
    EXPECT_FLOAT_EQ(d[0][0].v, v + e);
    EXPECT_FLOAT_EQ(d[0][1].u, u);
    EXPECT_FLOAT_EQ(d[0][2].v, v);
    EXPECT_FLOAT_EQ(d[0][3].u, u);
    EXPECT_FLOAT_EQ(d[0][3].v, v);
  }
  // The manager's update moves every list's clock by the frame's seconds.
  Request r{sheet};
  CSpriteList* list = listOf(add(r));
  const float before = list->clock;
  manager->Update();
  EXPECT_NEAR(list->clock - before, CFSystem::deltaTSeconds, 1e-6f);
}

TEST_F(SpriteBatchTest, SkippedSpritesTakeNoVerticesAndTheStripJoins) {
  CFWorldNodeRoom seen(0), unseen(0);
  seen.roomFlags |= FROOM_SEENTHISFRAME;
  Request plain{sheet};
  Request inUnseen{sheet};
  inUnseen.room = &unseen;
  Request inSeen{sheet};
  inSeen.room = &seen;
  add(plain, -100.0f);
  add(inUnseen, -50.0f);
  CSprite* faded = add(plain, 0.0f);
  faded->alpha = 0;
  add(inSeen, 50.0f);
  add(plain, 100.0f);
  add(plain, 100000.0f);  // far off the screen
  const std::vector<Vertices> d = render();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].size(), 6u * 3u - 2u);
  // Each later sprite is led by a copy of the last vertex before it and a copy of its own first.
  for (int s = 1; s < 3; ++s) {
    const int at = 4 + 6 * (s - 1);
    EXPECT_EQ(d[0][at].x, d[0][at - 1].x);
    EXPECT_EQ(d[0][at + 1].x, d[0][at + 2].x);
    EXPECT_EQ(d[0][at + 1].y, d[0][at + 2].y);
  }
  EXPECT_LT(d[0][0].x, d[0][6].x);
  EXPECT_LT(d[0][6].x, d[0][12].x);
  // n sprites take 6n - 2 vertices.
  for (int n = 1; n <= 5; ++n) {
    delete manager;
    manager = static_cast<CSpriteManager*>(NodeFactory_CSpriteManager());
    for (int i = 0; i < n; ++i) add(plain, float(i * 20));
    const std::vector<Vertices> strip = render();
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(int(strip[0].size()), 6 * n - 2);
  }
}

TEST_F(SpriteBatchTest, OwnersHidingShowingAndTheManagersEnd) {
  Request r{sheet};
  CSprite* a = add(r, -40.0f);
  CSprite* b = add(r, 0.0f);
  CSprite* c = add(r, 40.0f);
  CSprite* ownerOfA = a;
  CSprite* ownerOfC = c;
  a->ownerSlot = &ownerOfA;
  c->ownerSlot = &ownerOfC;
  // A hidden sprite shown again draws after the others.
  a->Hide();
  EXPECT_EQ(listOf(b)->count, 2);
  EXPECT_EQ(int(render()[0].size()), 10);
  a->Show();
  std::vector<Vertices> d = render();
  ASSERT_EQ(d[0].size(), 16u);
  EXPECT_LT(d[0][0].x, d[0][6].x);  // b, then c, then a (x -40) last
  EXPECT_LT(d[0][12].x, d[0][0].x);
  // Deleting a sprite unlinks it and clears its owner's slot.
  delete a;
  EXPECT_EQ(ownerOfA, nullptr);
  EXPECT_EQ(listOf(b)->count, 2);
  // The manager's end takes every sprite, hidden ones too, and clears the game's pointer.
  ownerOfC->Hide();
  EXPECT_EQ(gSpriteManager(), manager);
  delete manager;
  manager = nullptr;
  EXPECT_EQ(ownerOfC, nullptr);
  EXPECT_EQ(gSpriteManager(), nullptr);
}

TEST_F(SpriteBatchTest, SheetsThatWouldOverrunTheFrameTablesAreHeld) {
  struct TCase {
    const char* what;
    int frames, columns, width;
    int keptFrames, keptColumns;
    bool logged;
  };
  const TCase cases[] = {
      {"65 frames", 65, 8, 256, 64, 8, true},
      {"0 columns", 4, 0, 256, 4, 1, true},
      {"texture of width 0", 8, 4, 0, 1, 4, false},
      {"64 frames", 64, 8, 256, 64, 8, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    delete manager;
    manager = static_cast<CSpriteManager*>(NodeFactory_CSpriteManager());
    Request r{c.width ? sheet : texture(0, "empty")};
    r.frames = c.frames, r.columns = c.columns, r.rate = 60;
    CSprite* s = nullptr;
    const std::string log = LogOf([&] {
      s = add(r);
      add(r);  // joins the list: not logged again
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(listOf(s)->frameCount, c.keptFrames);
    EXPECT_EQ(listOf(s)->columns, c.keptColumns);
    EXPECT_EQ(log.find("CSpriteList: ERROR") != std::string::npos, c.logged) << log;
    EXPECT_EQ(log.find("CSpriteList: ERROR"), log.rfind("CSpriteList: ERROR"));
    // Every frame the clock can reach stays inside the tables.
    for (float t : {0.0f, 0.77f, 0.99f, 5.0f}) {
      listOf(s)->clock = t;
      const std::vector<Vertices> d = render();
      ASSERT_EQ(d.size(), 1u);
      EXPECT_EQ(d[0].size(), 10u);
    }
  }
}

namespace {
struct RefPointSpriteBatchTest : SpriteBatchTest {
  void TearDown() override {
    for (CRefPointSprite* p : points) delete p;
    points.clear();
    SpriteBatchTest::TearDown();
  }
  /// A sprite point of the class's defaults on the sheet at (x, 0, 500), fixed up, shown as enabled.
  CRefPointSprite* point(float x, bool enabled = true) {
    auto* p = new ("File", 0, 0x100D) CRefPointSprite();
    points.push_back(p);
    CFEntityClass* c = frGetEntityClass(fRefPointSpriteDescriptor.nameCrc, 1);  // the node lets it go
    fRefPointSpriteSettings(c)->texture.client = sheet;
    p->entityClass = c;
    p->currentTransform = bkNew(0x100D) CFTransform(0);
    p->currentTransform->AddRef(FREF_STRONG);
    p->currentTransform->position[0] = x;
    p->currentTransform->position[2] = 500.0f;
    if (enabled) p->nodeFlags |= FNODE_ENABLED;
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    return p;
  }
  std::vector<CRefPointSprite*> points;
};
}  // namespace

TEST_F(RefPointSpriteBatchTest, PointsAddTheirSpriteOnceAndFollowShowAndSectors) {
  // One draw of the generator for each point made.
  EXPECT_EQ(generatorDraws([&] { point(-40.0f); }), 1);
  CRefPointSprite* a = points[0];
  // No manager: nothing, and it keeps trying.
  CSpriteManager* kept = manager;
  g_globalData.m_pxSpriteManager = nullptr;
  a->Update();
  EXPECT_EQ(a->sprite, nullptr);
  g_globalData.m_pxSpriteManager = kept;
  // A texture not loaded yet: nothing until it is.
  sheet->flags &= ~FRESCLIENT_LOADED;
  a->Update();
  EXPECT_EQ(a->sprite, nullptr);
  sheet->flags |= FRESCLIENT_LOADED;
  a->Update();
  ASSERT_NE(a->sprite, nullptr);
  EXPECT_EQ(a->sprite->startFrame, a->startFrame);
  EXPECT_GE(a->startFrame, 0);
  EXPECT_LT(a->startFrame, 100);
  EXPECT_EQ(a->sprite->position, a->currentTransform->position);
  CRefPointSprite* b = point(0.0f);
  CRefPointSprite* c = point(40.0f);
  b->Update();
  c->Update();
  EXPECT_EQ(b->spriteList, a->spriteList);
  // Hidden, then shown again: drawn last.
  a->ShowNode(0);
  EXPECT_EQ(int(render()[0].size()), 10);
  a->ShowNode(1);
  std::vector<Vertices> d = render();
  ASSERT_EQ(d[0].size(), 16u);
  EXPECT_LT(d[0][12].x, d[0][0].x);
  // An unloaded sector takes it out while enabled, a loaded one puts it back.
  b->SectorUnloaded();
  EXPECT_EQ(int(render()[0].size()), 10);
  b->SectorLoaded();
  EXPECT_EQ(int(render()[0].size()), 16);
  // A point made hidden shows nothing until shown.
  CRefPointSprite* hidden = point(80.0f, false);
  hidden->Update();
  ASSERT_NE(hidden->sprite, nullptr);
  EXPECT_EQ(int(render()[0].size()), 16);
  // The fade-in raises the alpha to 127 and ends.
  c->StartFade(1, 0.0f, 0.5f);
  EXPECT_EQ(c->sprite->alpha, 0);
  for (int i = 0; i < 15; ++i) c->Update();
  EXPECT_EQ(c->sprite->alpha, 63);
  for (int i = 0; i < 15; ++i) c->Update();
  EXPECT_EQ(c->sprite->alpha, 127);
  EXPECT_EQ(c->fadeOn, 0);
  EXPECT_EQ(c->fadeDuration, 0.0f);
  // Deleting a point takes its sprite out of the list.
  CSpriteList* list = b->spriteList;
  const int before = list->count;
  points.erase(std::find(points.begin(), points.end(), b));
  delete b;
  EXPECT_EQ(list->count, before - 1);
  // The manager's end leaves the points without a sprite, and nothing more happens to them.
  delete manager;
  manager = nullptr;
  EXPECT_EQ(a->sprite, nullptr);
  EXPECT_EQ(hidden->sprite, nullptr);
  a->ShowNode(0);
  a->ShowNode(1);
  a->Update();
  EXPECT_EQ(a->sprite, nullptr);
}
