// Textures: loading checked TEXR entries written by the tools' writer, frames
// by number and by time, uploads only when something changed, palettes, and
// deleting. Headless drawing is compared with golden images.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "platform/gx/gx_host.h"
#include "tests/display/display_fixture.h"
#include "tests/support/golden.h"
#include "tools/name_crc.h"
#include "platform/vi/png_io.h"
#include "tools/package_writer.h"
#include "tools/png_reader.h"
#include "tools/texr_writer.h"
#include "tests/support/log_capture.h"

namespace {

using tools::TexrImage;
using tools::TexrSpec;

// Builds textures in memory, loads them the way the program does and checks frame choice, binding,
// palettes, locking, deletion and the pixels drawn. checker paints a picture, loadSpec turns a
// TexrSpec into entry bytes, and load wraps those in a one-entry package and loads the texture by
// its name's CRC. The fixture holds the package bytes until TearDown has closed the packages,
// because the packages do not own them. Uploads are counted from recorded GXLoadTexObj calls, and
// drawing is read back from the host's frame buffer.
TexrImage checker(int w, int h, uint32_t a, uint32_t b, int cell) {
  TexrImage im;
  im.width = w;
  im.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // An odd sum of cell column and row picks b. With cells of 2, pixel (2, 0) gives 1 + 0 and
      // takes b, while (2, 2) gives 1 + 1 and takes a. Colours are packed with red in the top byte
      // and alpha in the lowest.
      const uint32_t c = ((x / cell + y / cell) & 1) ? b : a;
      im.rgba.insert(im.rgba.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  return im;
}

struct Textures : DisplayTest {
  std::vector<std::vector<uint8_t>> images;  // package images, kept for the packages' lifetime
  // Packages that load has fixed up; TearDown closes them while images still holds their bytes.
  std::vector<_TBPackageIndex*> packages;

  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  void TearDown() override {
    for (_TBPackageIndex* p : packages) bClosePackage(p, 1);
    DisplayTest::TearDown();
  }
  // Loads a texture entry through an in-memory package; log receives what the load printed.
  _TBTexture* load(const std::vector<uint8_t>& texr, std::string* log = nullptr) {
    tools::PackageSpec recipe;
    // The id rises with every package kept, so entries that share the name tex, and therefore its
    // CRC, stay apart in the resource registry.
    recipe.id = 40 + static_cast<uint32_t>(packages.size());
    recipe.filenames = false;
    recipe.entries = {{"tex", {}, {tools::fourCC("TEXR")}, texr}};
    // When images grows, the inner vectors are moved and keep their buffers, so the pointers given
    // to earlier packages remain valid.
    images.push_back(tools::writePackage(recipe));
    _TBPackageIndex* p = bFixupPackage("tex", BFIXUP_NOTOWNED, images.back().data(),
                                       static_cast<unsigned>(images.back().size()));
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    packages.push_back(p);
    _TBTexture* t = nullptr;
    const std::string out = LogOf([&] { t = bLoadTextureByCRC(p, tools::nameCrc("tex")); });
    if (log) *log = out;
    return t;
  }
  // An empty result from the writer fails the test with the writer's reason, but the bytes still
  // go on to load.
  _TBTexture* loadSpec(const TexrSpec& recipe) {
    std::string why;
    const std::vector<uint8_t> bytes = tools::writeTexture(recipe, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    return load(bytes);
  }
  static TexrSpec frames(int count, std::vector<int32_t> durations = {}) {
    TexrSpec s;
    s.format = BTEXFMT_RGB565;
    // The product wraps at 32 bits: the frames get 0xFF0000FF, 0xFE0001FE, 0xFD0002FD and so on,
    // so no two frames of a test hold the same picture. Empty durations leave the texture without
    // frame times.
    for (int i = 0; i < count; ++i) s.frames.push_back(checker(8, 8, 0xFF0000FFu * uint32_t(i + 1), 0xFFFFFFFF, 2));
    s.durations = std::move(durations);
    return s;
  }
};

TEST_F(Textures, FramesCountBackFromTheEndAndWrap) {
  _TBTexture* t = loadSpec(frames(4));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->frameCount, 4);
  // With four frames, 9 is 1 past two full rounds and -5 is one before a full round back, hence 3.
  // INT32_MIN is a multiple of 4 and gives 0; it is here because it cannot be negated in 32 bits.
  const int cases[][2] = {{-1, 3}, {9, 1}, {-4, 0}, {-5, 3}, {4, 0}, {INT32_MIN, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(bdSetTextureFrame(t, c[0]), c[1]) << c[0];
    EXPECT_EQ(t->currentFrame, c[1]);
  }
  bDeleteTextureResource(&t->info);
}

TEST_F(Textures, DurationsChooseTheFrameForATime) {
  _TBTexture* t = loadSpec(frames(3, {10, 20, 30}));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->totalDuration, 60);
  // Frame 0 lasts from 0 to 9, frame 1 from 10 to 29 and frame 2 from 30 to 59. Times wrap at the
  // total of 60: 125 becomes 5 and gives frame 0, and -5 becomes 55 and gives frame 2.
  const int cases[][2] = {{25, 1}, {60, 0}, {-5, 2}, {9, 0}, {10, 1}, {59, 2}, {125, 0}};
  for (const auto& c : cases) EXPECT_EQ(bdSetTextureFrameByTime(t, c[0]), c[1]) << c[0];
  bDeleteTextureResource(&t->info);

  // Durations that add up to zero leave no total to wrap by; any time then gives frame 0, even
  // after frame 2 was set by number.
  TexrSpec still = frames(3, {0, 0, 0});
  _TBTexture* s = loadSpec(still);
  ASSERT_NE(s, nullptr);
  bdSetTextureFrame(s, 2);
  EXPECT_EQ(bdSetTextureFrameByTime(s, 17), 0);
  bDeleteTextureResource(&s->info);
}

TEST_F(Textures, IdenticalBindsUploadOnceAndAFilterOrWrapChangeUploadsAgain) {
  _TBTexture* t = loadSpec(frames(2));
  ASSERT_NE(t, nullptr);
  hostGxRecord(true);
  EXPECT_EQ(bdSetTexture(0, t), 1);
  EXPECT_EQ(bdSetTexture(0, t), 1);
  // The second bind finds the same texture on the stage with nothing changed, so it reports
  // success without another upload.
  EXPECT_EQ(hostGxCountCalls("GXLoadTexObj("), 1);
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 1, 0);  // point sampling: the bound texture loads again
  EXPECT_EQ(hostGxCountCalls("GXLoadTexObj("), 2);
  // The state change has already loaded the texture again, so this bind adds nothing to the count.
  EXPECT_EQ(bdSetTexture(0, t), 1);
  EXPECT_EQ(hostGxCountCalls("GXLoadTexObj("), 2);
  // The value 1 clamps T alone; S goes on repeating, as the two checks below show.
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 1, 0);  // t now clamps
  EXPECT_EQ(hostGxCountCalls("GXLoadTexObj("), 3);
  EXPECT_EQ(GXGetTexObjWrapT(&t->texObj), GX_CLAMP);
  EXPECT_EQ(GXGetTexObjWrapS(&t->texObj), GX_REPEAT);
  bdSetTextureFrame(t, 1);  // a new frame on stage 0 is bound again at once
  EXPECT_EQ(hostGxCountCalls("GXLoadTexObj("), 4);
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 0, 0);
  EXPECT_EQ(bdSetTexture(0, t), 0);  // a disabled stage binds nothing
  bDeleteTextureResource(&t->info);
}

TEST_F(Textures, BindCallbacksRunAndMaySkipTheUpload) {
  _TBTexture* t = loadSpec(frames(1));
  ASSERT_NE(t, nullptr);
  // Static because the callbacks are plain function pointers, and a lambda that captures cannot
  // become one. They are reset here since statics keep their values if the test runs again.
  static int binds, replaces;
  binds = replaces = 0;
  // The comma expression counts the call and then returns 0, which tells the bind that no upload
  // is wanted.
  bdSetTextureCallback(t, BTEXCALLBACK_BIND, [](_TBTexture*, int, void*) { return ++binds, 0; }, nullptr);
  bdSetTextureCallback(t, BTEXCALLBACK_REPLACE, [](_TBTexture*, int, void*) { return ++replaces, 1; }, nullptr);
  hostGxRecord(true);
  bdSetTexture(1, t);
  EXPECT_EQ(binds, 1);
  EXPECT_EQ(hostGxCountCalls("GXLoadTexObj("), 0);
  // The bind callback runs even for a texture that is already on the stage; the replace callback
  // does not, as nothing is being replaced.
  bdSetTexture(1, t);  // already bound: only the bind callback
  EXPECT_EQ(binds, 2);
  EXPECT_EQ(replaces, 0);
  bdSetTexture(1, nullptr);
  bDeleteTextureResource(&t->info);
}

TEST_F(Textures, PaletteEntriesRoundTrip) {
  uint8_t palette[512] = {};
  bdSetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_C8_RGB5A3), palette, 0, 255, 0, 0, 255);
  // Full alpha sets the top bit and leaves 5 bits a channel: 1 11111 00000 00000 is 0xFC00.
  EXPECT_EQ(beGet16(palette), 0xFC00);
  bdSetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_C8_RGB5A3), palette, 1, 255, 255, 255, 128);
  // Alpha below full clears the top bit and uses 3 bits for alpha and 4 for each colour. 128 >> 5
  // is 4, so the entry is 0 100 1111 1111 1111, or 0x4FFF.
  EXPECT_EQ(beGet16(palette + 2), 0x4FFF);
  int r, g, b, a;
  bdGetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_C8_RGB5A3), palette, 0, &r, &g, &b, &a);
  // Reading shifts the bits back without filling the low ones: 31 << 3 is 248, and in the next
  // entry 15 << 4 is 240 and 4 << 5 is 128.
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{248, 0, 0, 255}));
  bdGetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_C8_RGB5A3), palette, 1, &r, &g, &b, &a);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{240, 240, 240, 128}));
  bdSetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_C4_RGB565), palette, 2, 255, 128, 8, 10);
  bdGetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_C4_RGB565), palette, 2, &r, &g, &b, &a);
  // The format has no room for alpha, so the 10 that was written reads back as 255. Green keeps 6
  // bits, and 128 survives unchanged.
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{248, 128, 8, 255}));
  bdSetPaletteEntry(static_cast<EBTextureFormat>(5), palette, 3, 1, 2, 3, 4);
  // This format's entries take 4 bytes, so index 3 lies at byte 12, with alpha first and then red,
  // green and blue.
  EXPECT_EQ(beGet32(palette + 12), 0x04010203u);
  // Another format, or an index past the palette, writes nothing.
  const std::vector<uint8_t> before(palette, palette + 512);
  bdSetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_RGBA8), palette, 0, 1, 2, 3, 4);
  // A 4-bit palette ends at index 15, so 16 is the first index refused.
  bdSetPaletteEntry(static_cast<EBTextureFormat>(BTEXFMT_C4_RGB565), palette, 16, 1, 2, 3, 4);
  EXPECT_EQ(std::vector<uint8_t>(palette, palette + 512), before);
  // 16 entries of 2 bytes each.
  EXPECT_EQ(bdGetPaletteSize(static_cast<EBTextureFormat>(BTEXFMT_C4_RGB5A3)), 32);
  EXPECT_EQ(bdGetNoofIndicesInPalette(static_cast<EBTextureFormat>(BTEXFMT_C8_RGB565)), 256);
  int bits = 0, second = 0;
  EXPECT_EQ(bdGetTextureFormatInfo(static_cast<EBTextureFormat>(24), &bits, &second), 1);
  EXPECT_EQ(bits, 4);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(bdGetTextureFormatInfo(static_cast<EBTextureFormat>(40), &bits, &second), 0);
}

TEST_F(Textures, LockingGivesTheFramesPixelsWithTheFormatsPitch) {
  TexrSpec recipe = frames(2);
  recipe.format = BTEXFMT_C4_RGB5A3;
  _TBTexture* t = loadSpec(recipe);
  ASSERT_NE(t, nullptr);
  int w = 0, h = 0, pitch = 0;
  EBTextureFormat f;
  unsigned char* palette = nullptr;
  unsigned char* p = bdLockTexture(t, 1, &w, &h, &pitch, &f, &palette);
  EXPECT_EQ(p, t->pixels + 32);  // an 8 × 8 C4 frame is one 32-byte tile
  // The pitch is in bytes: 8 texels of 4 bits make 4.
  EXPECT_EQ(pitch, 4);
  EXPECT_EQ(palette, t->palette);
  // Two frames are numbered 0 and 1, so 2 is refused. The call also shows that each output pointer
  // may be null.
  EXPECT_EQ(bdLockTexture(t, 2, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  // Cleared first, so that the flag seen afterwards can only come from the unlock.
  t->uploadNeeded = 0;
  bdUnlockTexture(t, 1, BTEXUNLOCK_PALETTE);
  EXPECT_EQ(t->uploadNeeded, 1);
  bDeleteTextureResource(&t->info);
}

TEST_F(Textures, DeletingATextureOfAnImageUnbindsItButFreesNothing) {
  _TBTexture* t = loadSpec(frames(1));
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->info.package & BPACKAGE_IMAGE);
  bdSetTexture(0, t);
  const int before = bkHeapFreeSpace(nullptr);
  // The texture is marked as part of a package image, so this call takes it off the stage but
  // leaves its memory, and the pointer can still be used below.
  bDeleteTexture(t);
  EXPECT_EQ(bRenderState.stageTexture[0], nullptr);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), before);
  bDeleteTextureResource(&t->info);  // the registry's delete frees what was decoded
  EXPECT_GT(bkHeapFreeSpace(nullptr), before);

  _TBTexture* own = loadSpec(frames(1));
  ASSERT_NE(own, nullptr);
  own->info.package &= ~BPACKAGE_IMAGE;  // as if read from a package file
  // Measured after the load, so a larger figure later means the delete itself returned memory.
  const int loaded = bkHeapFreeSpace(nullptr);
  bDeleteTexture(own);
  EXPECT_GT(bkHeapFreeSpace(nullptr), loaded);
}

TEST_F(Textures, AFormatTheStagesCannotTakeIsLoggedAndNotShown) {
  TexrSpec recipe = frames(1);
  recipe.format = BTEXFMT_RGBA8;
  std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  // The writer is given a format it can write, and the field is patched afterwards. The loader
  // accepts the value, so the refusal comes at the bind.
  bePut32(bytes.data() + tools::texr::kFormat, 1);  // another 32-bit format
  _TBTexture* t = load(bytes);
  ASSERT_NE(t, nullptr);
  hostGxRecord(true);
  EXPECT_EQ(LogOf([&] { bdSetTexture(0, t); }), "Unsupported Texture format: 1\n");
  // The load call still happens, but with an object that has no data, so the stage does not keep
  // showing an earlier texture.
  ASSERT_EQ(hostGxCountCalls("GXLoadTexObj("), 1);
  EXPECT_EQ(t->texObj.data, nullptr);  // the stage's map is emptied
  bdSetTexture(0, nullptr);
  bDeleteTextureResource(&t->info);
}

TEST_F(Textures, EntriesThatDoNotFitAreRefused) {
  TexrSpec recipe = frames(2, {5, 5});
  recipe.format = BTEXFMT_C8_RGB565;
  // Two frames, two mip levels, a palette and durations give every field patched below something
  // to contradict. The unpatched entry is loaded first, so a later refusal is due to the patch.
  recipe.mipLevels = 2;
  std::string why;
  const std::vector<uint8_t> good = tools::writeTexture(recipe, &why);
  ASSERT_FALSE(good.empty()) << why;
  _TBTexture* ok = load(good);
  ASSERT_NE(ok, nullptr);
  bDeleteTextureResource(&ok->info);

  struct Patch {
    const char* what;
    // Offset of the field from the start of the entry.
    uint32_t at;
    uint32_t value;
    int bytes;  // 4 or 1
  } patches[] = {
      {"zero width", tools::texr::kWidth, 0, 4},
      {"huge height", tools::texr::kHeight, 4096, 4},
      {"unknown format", tools::texr::kFormat, 99, 4},
      {"invalid format", tools::texr::kFormat, 40, 4},
      {"too many mip levels", tools::texr::kMipCount, 5, 1},
      {"no frames", tools::texr::kFrameCount, 0, 1},
      {"more frames than data", tools::texr::kFrameCount, 3, 1},
      {"frames too small", tools::texr::kPixelsPerFrame, 8, 4},
      {"pixels past the end", tools::texr::kPixelOffset, 0x7FFFFF00u, 4},
      {"pixels in the head", tools::texr::kPixelOffset, 4, 4},
      {"no palette", tools::texr::kPaletteOffset, 0, 4},
      {"palette past the end", tools::texr::kPaletteOffset, uint32_t(good.size() - 16), 4},
      {"durations past the end", tools::texr::kDurationOffset, uint32_t(good.size() - 4), 4},
  };
  for (const Patch& p : patches) {
    // Each case starts from a fresh copy, so a single field is wrong at a time. An 8 × 8 picture
    // has four mip levels (8, 4, 2, 1), which is why five are too many, and a 512-byte palette
    // cannot start 16 bytes before the end.
    std::vector<uint8_t> bad = good;
    if (p.bytes == 4) bePut32(bad.data() + p.at, p.value);
    else bad[p.at] = uint8_t(p.value);
    std::string log;
    EXPECT_EQ(load(bad, &log), nullptr) << p.what;
    // rfind from position 0 can match only at the very start, so the error must be the first thing
    // logged.
    EXPECT_EQ(log.rfind("bLoadTextureByCRC: ERROR - texture 0x", 0), 0u) << p.what << ": " << log;
  }
  std::string log;
  EXPECT_EQ(load(std::vector<uint8_t>(good.begin(), good.begin() + 0x40), &log), nullptr);
  EXPECT_NE(log.find("shorter than its header"), std::string::npos);
}

}  // namespace

// Headless drawing through the display: a textured quad lit by a point light
// and a textured strip with vertex colours, compared with golden images.

namespace {

// Size of the viewport and of the area compared with the golden images; changing it means making
// those images again.
constexpr int kShotW = 256, kShotH = 192;

struct TexturedDrawing : Textures {
  void SetUp() override {
    Textures::SetUp();
    bdSetViewport(0, 0, kShotW, kShotH);
    bdSetViewIdentity();
    bdSetupView();
    bdSetIdentityObjectMatrix();
    // Culling is off, so the winding of the test shapes does not decide whether they appear.
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    // 0xFFFFFF is the farthest 24-bit depth, so whatever is drawn first lies in front of the
    // background.
    hostGxFillEfb(GXColor{16, 16, 32, 255}, 0xFFFFFF);
  }
  // A colour of 128 leaves the texel as it is, rather than halving it;
  // EveryWrittenFormatDrawsBackAsItsPicture depends on this.
  static _TBPrimVertex v(float x, float y, float z, uint8_t r, uint8_t g, uint8_t b, float s, float t) {
    _TBPrimVertex p{};
    p.x = x;
    p.y = y;
    p.z = z;
    p.nz = -1;  // towards the camera
    p.r = r;
    p.g = g;
    p.b = b;
    p.a = 128;
    p.u = s;
    p.v = t;
    return p;
  }
};

TEST_F(TexturedDrawing, ALitTexturedQuad) {
  TexrSpec recipe;
  recipe.format = BTEXFMT_CMPR;
  recipe.frames = {checker(32, 32, 0xE0C040FFu, 0x3060C0FFu, 8)};
  _TBTexture* t = loadSpec(recipe);
  ASSERT_NE(t, nullptr);
  // One point light up and to the left of the quad, in eye space; a dim ambient.
  // Zeroed: the light's direction is never set, and the spot term reads it (a stack's leftovers could be a NaN,
  // which leaves the quad unlit).
  GXLightObj light{};
  GXInitLightColor(&light, GXColor{255, 255, 255, 255});
  GXInitLightPos(&light, -60, 40, -60);
  // The first three numbers make the angle term a constant 1. The last three divide by 0.2 +
  // 0.0002 d²: about 1.9 at distance 40 and 0.24 at 140, so the light fades visibly across the
  // quad.
  GXInitLightAttn(&light, 1, 0, 0, 0.2f, 0, 0.0002f);  // falls off with distance
  GXLoadLightObjImm(&light, GX_LIGHT0);
  GXSetNumChans(1);
  // The ambient colour comes from the register set on the next line and the material colour from
  // the vertices. The spot mode is what brings the attenuation set above into the result.
  GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 40, 255});
  ASSERT_EQ(bdSetTexture(0, t), 1);
  // Strip order: (x0, y0), (x0, y1), (x1, y0), (x1, y1).
  _TBPrimVertex quad[4] = {v(-50, -35, 100, 128, 128, 128, 0, 2), v(-50, 35, 100, 128, 128, 128, 0, 0),
                           v(50, -35, 100, 128, 128, 128, 2, 2), v(50, 35, 100, 128, 128, 128, 2, 0)};
  // Texture coordinates run from 0 to 2, so the checker repeats twice in each direction, with t =
  // 0 along the upper edge.
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
  expectMatchesGolden("views_lit_quad.png", kShotW, kShotH, hostGxReadEfb(0, 0, kShotW, kShotH));
  bdSetTexture(0, nullptr);
  bDeleteTextureResource(&t->info);
}

TEST_F(TexturedDrawing, ATexturedStripWithVertexColours) {
  TexrSpec recipe;
  recipe.format = BTEXFMT_C4_RGB5A3;
  recipe.frames = {checker(16, 16, 0xFFFFFFFFu, 0x804020FFu, 4)};
  _TBTexture* t = loadSpec(recipe);
  ASSERT_NE(t, nullptr);
  GXSetNumChans(1);
  // Lighting is off and the material comes from the vertices, so their colours reach the texture
  // stage unchanged.
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  ASSERT_EQ(bdSetTexture(0, t), 1);
  _TBPrimVertex strip[6] = {v(-60, -20, 120, 128, 0, 0, 0, 1),   v(-40, 30, 120, 128, 128, 0, 0, 0),
                            v(0, -30, 100, 0, 128, 0, 1, 1),     v(10, 25, 100, 0, 128, 128, 1, 0),
                            v(55, -25, 140, 0, 0, 128, 2, 1),    v(70, 35, 140, 128, 0, 128, 2, 0)};
  // Six vertices give four triangles. Their depths of 120, 100 and 140 make the texture show
  // perspective as well as the colour blend.
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, strip, 6);
  expectMatchesGolden("views_textured_strip.png", kShotW, kShotH, hostGxReadEfb(0, 0, kShotW, kShotH));
  bdSetTexture(0, nullptr);
  bDeleteTextureResource(&t->info);
}

}  // namespace

namespace {

// Every format the writer tiles, read back by the graphics host: a picture
// drawn as sprite pixels with point sampling comes out as the picture, within
// what the format keeps of it.
TEST_F(TexturedDrawing, EveryWrittenFormatDrawsBackAsItsPicture) {
  struct Case {
    int format;
    // Largest difference allowed in a channel. A 5-bit channel moves in steps of about 8, and a
    // 4-bit intensity in steps of 255 / 15 = 17.
    int tolerance;
    bool grey;  // intensity formats keep the luminance only
  } cases[] = {
      {BTEXFMT_RGBA8, 3, false},  // the frame buffer keeps 6 bits a channel
      {BTEXFMT_RGB5A3, 8, false},     {BTEXFMT_RGB565, 8, false},     {BTEXFMT_C8_RGB565, 8, false},
      {BTEXFMT_C8_RGB5A3, 8, false},  {BTEXFMT_C4_RGB565, 8, false},  {BTEXFMT_C4_RGB5A3, 8, false},
      {BTEXFMT_CMPR, 8, false},       {BTEXFMT_I8, 3, true},          {BTEXFMT_I8_ALPHA, 3, true},
      {BTEXFMT_I4, 17, true}};
  // Blocks of two colours (what CMPR keeps exactly) in a 24 × 20 picture: partial tiles on both edges.
  TexrImage picture;
  picture.width = 24;
  picture.height = 20;
  const uint32_t colours[4] = {0xF08020FFu, 0x2040E0FFu, 0x10C060FFu, 0xFFFFFFFFu};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Every 4 × 4 cell has one colour. Cell (1, 1) gives 1 + 2 = 3 and is white; cell (1, 0)
      // gives 1, so the odd sum picks colours[1].
      const uint32_t c = colours[((x / 4) + 2 * (y / 4)) % 4 == 3 ? 3 : ((x / 4 + y / 4) & 1)];
      picture.rgba.insert(picture.rgba.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), 255});
    }
  bdSetViewport(0, 0, 640, 480);
  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  // Point sampling keeps neighbouring texels from mixing, which would blur the cell edges beyond
  // the tolerance.
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 1, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREBYVERTEX, 0, 0);
  // The quad is drawn at z 0, and with this comparison its depth cannot hide it.
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  for (const Case& c : cases) {
    TexrSpec recipe;
    recipe.format = c.format;
    recipe.frames = {picture};
    _TBTexture* t = loadSpec(recipe);
    ASSERT_NE(t, nullptr) << c.format;
    // Back to black for every format, so a texture that fails to draw cannot pass on the picture
    // left by the one before.
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    ASSERT_EQ(bdSetTexture(0, t), 1);
    const float w = float(picture.width), h = float(picture.height);
    // The quad is as many pixels wide and high as the picture has texels, so each pixel shows
    // exactly one texel.
    _TBPrimVertex quad[4] = {v(0, 0, 0, 128, 128, 128, 0, 0), v(0, h, 0, 128, 128, 128, 0, 1),
                             v(w, 0, 0, 128, 128, 128, 1, 0), v(w, h, 0, 128, 128, 128, 1, 1)};
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
    const std::vector<uint8_t> shot = hostGxReadEfb(0, 0, picture.width, picture.height);
    int worst = 0;
    for (size_t i = 0; i < shot.size(); i += 4) {
      const uint8_t* p = &picture.rgba[i];
      // The weights add up to 256, and the 128 rounds. For 0xF08020 the sum is 18480 + 19200 + 928
      // + 128 = 38736, which gives 151; white stays 255.
      const int lum = (p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8;
      // Compares red, green and blue; alpha is left out. The readback has the same row order and 4
      // bytes a pixel as the picture, so one index serves both.
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(shot[i + k]) - (c.grey ? lum : p[k])));
    }
    EXPECT_LE(worst, c.tolerance) << "format " << c.format;
    bdSetTexture(0, nullptr);
    bDeleteTextureResource(&t->info);
  }
}

// A texture locked, edited, unlocked and bound again is drawn with its new
// texels, not those decoded before the edit.
TEST_F(TexturedDrawing, ALockedAndEditedTextureIsDrawnWithItsNewTexels) {
  TexrSpec recipe;
  recipe.format = BTEXFMT_RGB565;
  recipe.frames = {checker(8, 8, 0xF80000FFu, 0xF80000FFu, 8)};  // all red
  _TBTexture* t = loadSpec(recipe);
  ASSERT_NE(t, nullptr);
  bdSetViewport(0, 0, 640, 480);
  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 1, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREBYVERTEX, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  // Binds again before each draw, since the bind is where an edited texture gets uploaded.
  auto drawCentre = [t] {
    EXPECT_EQ(bdSetTexture(0, t), 1);
    _TBPrimVertex quad[4] = {v(0, 0, 0, 128, 128, 128, 0, 0), v(0, 8, 0, 128, 128, 128, 0, 1),
                             v(8, 0, 0, 128, 128, 128, 1, 0), v(8, 8, 0, 128, 128, 128, 1, 1)};
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
    return hostGxEfbPixel(4, 4);
  };
  GXColor c = drawCentre();
  // The 5-bit red of 31 is widened to the full 255, not to 248.
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.b, 0);
  int h = 0, pitch = 0;
  unsigned char* p = bdLockTexture(t, 0, nullptr, &h, &pitch, nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i + 1 < pitch * h; i += 2) {  // every texel blue, whatever the tiling
    // High byte first, 0x001F sets just the five blue bits of an RGB565 texel.
    p[i] = 0x00;
    p[i + 1] = 0x1F;
  }
  // Reports the pixels as changed. Without it the next bind would see the same texture on the
  // stage and skip the upload, as IdenticalBindsUploadOnceAndAFilterOrWrapChangeUploadsAgain
  // shows.
  bdUnlockTexture(t, 0, BTEXUNLOCK_PIXELS);
  c = drawCentre();
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.b, 255);
  bdSetTexture(0, nullptr);
  bDeleteTextureResource(&t->info);
}

}  // namespace

namespace {

TEST_F(Textures, APngBecomesATextureOfTheChosenFormat) {
  const TexrImage picture = checker(16, 8, 0x102030FFu, 0xC0D0E0FFu, 4);
  const std::string path = testing::TempDir() + "views_png_texture.png";
  ASSERT_TRUE(hostPngWrite(path, picture.width, picture.height, 4, picture.rgba.data()));
  TexrImage read;
  std::string why;
  ASSERT_TRUE(tools::readPng(path, &read, &why)) << why;
  EXPECT_EQ(read.rgba, picture.rgba);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::textureFromPng(path, tools::texrFormatByName("RGB565"), 3, &bytes, &why)) << why;
  _TBTexture* t = load(bytes);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 16);
  EXPECT_EQ(t->height, 8);
  EXPECT_EQ(t->format, BTEXFMT_RGB565);
  EXPECT_EQ(t->mipCount, 3);
  // 16 × 8, 8 × 4 and 4 × 2 texels of 2 bytes, each level in whole 4 × 4 tiles.
  EXPECT_EQ(t->pixelsPerFrame * 2, 256 + 64 + 32);
  bDeleteTextureResource(&t->info);
  ASSERT_TRUE(tools::textureFromPngs({path, path}, tools::texrFormatByName("C4_RGB5A3"), 1, {4, 6}, &bytes, &why))
      << why;
  t = load(bytes);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->frameCount, 2);
  EXPECT_EQ(t->totalDuration, 10);
  // The first frame lasts from 0 to 3 and the second from 4 to 9, so time 5 falls in the second.
  EXPECT_EQ(bdSetTextureFrameByTime(t, 5), 1);
  bDeleteTextureResource(&t->info);
  // A 16 × 8 picture halves down to 1 × 1 in five levels, so nine cannot be made.
  EXPECT_FALSE(tools::textureFromPng(path, tools::texrFormatByName("RGB565"), 9, &bytes, &why));
  EXPECT_FALSE(tools::readPng(path + ".missing", &read, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(tools::texrFormatByName("RGBA9"), -1);
  std::remove(path.c_str());
}

}  // namespace

namespace {
// The graphics calls one step of texture-generation set-up leaves, recorded.
template <class Step>
std::vector<std::string> generatorCalls(Step step) {
  // Recording is on just while step runs, so the calls made by prepare stay out of the list.
  hostGxRecord(true);
  step();
  hostGxRecord(false);
  return hostGxRecordedCalls();
}
}  // namespace

TEST_F(Textures, TheOneCallScrollSendsWhatTheEnableAndTranslationSend) {
  // Stages with generators already (none, a lower one, a higher one): the count sent depends on them.
  struct Case {
    int stage;
    // Stages that already generate coordinates before the one under test is switched on.
    std::vector<int> others;
  } cases[] = {{0, {}}, {2, {0}}, {1, {5}}, {7, {3, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // Switches every stage off and then the others on. It runs before both variants, so their
    // recorded calls can be compared one to one.
    auto prepare = [&] {
      for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s) bdDisableTextureMatrix(s);
      for (int s : c.others) bdEnableTextureMatrix(s, BTEXGEN_NORMAL);
    };
    prepare();
    const auto twoCalls = generatorCalls([&] {
      bdEnableTextureMatrix(c.stage, BTEXGEN_TEXCOORD);
      bdSetTextureTranslation(c.stage, 0.25f, -0.75f);
    });
    // A copy, because the next prepare changes the global state again.
    const _TBRenderState afterTwo = bRenderState;
    prepare();
    const auto oneCall = generatorCalls([&] { EXPECT_EQ(bdEnableTextureScroll(c.stage, 0.25f, -0.75f), 1); });
    EXPECT_EQ(oneCall, twoCalls);
    EXPECT_EQ(bRenderState.stageTexGenType[c.stage], afterTwo.stageTexGenType[c.stage]);
    EXPECT_EQ(bRenderState.stageChannel[c.stage], afterTwo.stageChannel[c.stage]);
    EXPECT_EQ(bRenderState.texGenStages, afterTwo.texGenStages);
    // The count is one past the highest stage generating; off again, it falls back to the others' (at least 1).
    int highest = 1;
    // Stage 2 beside stage 0 sends 3 and falls back to 1; stage 1 beside stage 5 sends 6 both
    // times; stage 7 beside 3 and 6 sends 8 and falls back to 7.
    for (int s : c.others) highest = std::max(highest, s + 1);
    const std::string count = "GXSetNumTexGens(" + std::to_string(std::max(highest, c.stage + 1)) + ")";
    EXPECT_NE(std::find(oneCall.begin(), oneCall.end(), count), oneCall.end());
    const auto off = generatorCalls([&] { bdDisableTextureMatrix(c.stage); });
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off.back(), "GXSetNumTexGens(" + std::to_string(highest) + ")");
  }
  // Stages run from 0 to BMAX_TEXTURE_STAGES - 1, so this is the first number refused.
  EXPECT_EQ(bdEnableTextureScroll(BMAX_TEXTURE_STAGES, 0.0f, 0.0f), 0);
  // The generators live in global render state, so they are switched off again at the end.
  for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s) bdDisableTextureMatrix(s);
}
