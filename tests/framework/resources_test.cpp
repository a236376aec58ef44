// The simple resource clients (data, texture, splash, string table, sound)
// and the resource registry's typed loaders, over packages built with our
// writers.
#include <cstring>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/splash.h"
#include "framework/CFDataResource.h"
#include "framework/CFSoundResource.h"
#include "framework/CFSplashResource.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFTextureResource.h"
#include "input/inputRandom.h"
#include "kernel/stringtable.h"
#include "platform/ax/ax.h"
#include "platform/os/os_time.h"
#include "platform/sc/sc.h"
#include "sound/aram.h"
#include "sound/lipsync.h"
#include "sound/sample.h"
#include "sound/sound.h"
#include "sound/soundbank.h"
#include "tests/framework/resource_fixture.h"
#include "tests/support/package_entry.h"
#include "tools/font_writer.h"
#include "tools/samp_writer.h"
#include "tools/sbnk_writer.h"
#include "tools/texr_writer.h"

namespace {

// Registers clients for package "level", loads a package built in memory and checks what each
// client then holds. The usual path is reg, then load, which fills the waiting clients, then
// lookups or playback, then Release. The fixture starts the sound layer on a small audio memory
// and takes packages, sound and heap down in that order. The last test goes past the clients and
// drives the resource registry directly.
CFMode* const kMode = reinterpret_cast<CFMode*>(uintptr_t(0x1000));

// Frame f is filled with the byte 40 * f, so up to seven frames differ in content. Each frame
// lasts 100 ms, which the lookup by time relies on.
std::vector<uint8_t> texr(int width, int height, int frames) {
  tools::TexrSpec recipe;
  for (int f = 0; f < frames; ++f) {
    tools::TexrImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width * height * 4), uint8_t(40 * f));
    recipe.frames.push_back(image);
    recipe.durations.push_back(100);
  }
  return tools::writeTexture(recipe);
}

// The level is constant because the tests vary only the length.
std::vector<uint8_t> samp(size_t frames) {
  tools::SampleSpec recipe;
  recipe.pcm.assign(frames, 1000);
  return tools::writeSample(recipe);
}

// A null pointer reads as an empty string, so a lookup that fails shows up as a failed comparison
// and not as a crash. The input must otherwise end in a zero.
std::u16string text(const unsigned short* s) {
  std::u16string out;
  while (s && *s) out.push_back(char16_t(*s++));
  return out;
}

struct Resources : ResourceTest {
  void SetUp() override {
    ResourceTest::SetUp();
    hostScReset();
    hostAxSetOutput(HOST_AUDIO_NONE);
    // Set before bInitSound, so the sound layer starts with 1 MB. The variable is global, which is
    // why TearDown puts 16 MB back once sound is down.
    aramBufferSize = 1u << 20;
    ASSERT_EQ(bInitSound(), 1);
  }
  void TearDown() override {
    // The packages' samples go before the sound layer, the sound layer before the heap.
    for (CFPackage& head : fePackageHandler->lists)
      for (CFPackage* p = head.next; p != &head; p = p->next) unload(p);
    bShutdownSound();
    ResourceTest::TearDown();
    aramBufferSize = 16u << 20;
    hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
    hostScReset();
  }
  // Registers under package "level" and hands the same client back in its own type. The cast is
  // valid because registration returns the client it was given. A client may be registered before
  // its package exists and is filled when the package loads.
  template <typename T>
  T* reg(T* client) {
    return static_cast<T*>(fRegisterResourceClientEx(client, kMode, crc("level"), 0, FDEPLOY_FIRST, 0));
  }
};

TEST_F(Resources, StringTableLookupsFallBackToNoString) {
  auto* t = reg(new CFStringTableResource(0, "menu"));
  EXPECT_EQ(text(CFStringTableResource::badString), u"NO STRING");
  // Not loaded: every lookup.
  EXPECT_EQ(t->FindString("key", 0), CFStringTableResource::badString);
  // The comparisons are of pointers: a failed string lookup returns badString itself, so a caller
  // can tell it from a real string with the same text.
  EXPECT_EQ(t->FindStringByCRC(tools::nameCrc("key"), 0), CFStringTableResource::badString);
  EXPECT_EQ(t->FindStringByIndex(0), CFStringTableResource::badString);
  // Lookups of an entry or an audio name have no such stand-by text and return null, which the
  // caller has to check.
  EXPECT_EQ(t->FindStringTableEntry("key", 0), nullptr);
  EXPECT_EQ(t->FindAudioNameByCRC(tools::nameCrc("key"), 0), nullptr);

  tools::PackageSpec recipe;
  recipe.entries = {stringTable("menu.uk", u"Start"), stringTable("menu", u"base")};  // the language's table wins
  load("level", recipe);
  ASSERT_TRUE(t->IsLoaded());
  EXPECT_EQ(text(t->FindString("key", 0)), u"Start");
  EXPECT_EQ(text(t->FindStringByCRC(tools::nameCrc("key"), 0)), u"Start");
  EXPECT_EQ(text(t->FindStringByIndex(0)), u"Start");
  // The table holds one string, so 0 is the only valid index and these two lie just outside either
  // end.
  for (int bad : {-1, 1}) EXPECT_EQ(t->FindStringByIndex(bad), CFStringTableResource::badString) << bad;
  EXPECT_EQ(t->FindString("nothing", 0), CFStringTableResource::badString);
  ASSERT_NE(t->FindStringTableEntry("key", 0), nullptr);
  EXPECT_EQ(t->FindStringTableEntryByCRC(tools::nameCrc("nothing"), 0), nullptr);
  t->Release();
}

TEST_F(Resources, TextureFramesAndInfo) {
  auto* t = reg(new CFTextureResource(0, "flag"));
  // Before loading there are no frames to choose from, and both setters answer -1.
  EXPECT_EQ(t->SetFrame(1), -1);
  EXPECT_EQ(t->SetFrameByTime(0.15f), -1);
  tools::PackageSpec recipe;
  recipe.entries = {entry("flag", {"TEXR"}, texr(16, 8, 3))};
  load("level", recipe);
  ASSERT_TRUE(t->IsLoaded());
  EXPECT_EQ(t->width, 16);
  EXPECT_EQ(t->height, 8);
  EXPECT_EQ(t->frameCount, 3);
  EXPECT_EQ(int(t->format), 15);
  // Index 2 is the last of the three frames, and the setter returns the frame it chose.
  EXPECT_EQ(t->SetFrame(2), 2);
  EXPECT_EQ(t->SetFrameByTime(0.15f), 1);  // 150 ms into frames of 100 ms
  t->Release();
}

TEST_F(Resources, DataPointsAtTheEntryAndSplashLoadsItsScreen) {
  auto* d = reg(new CFDataResource(0, "blob"));
  auto* s = reg(new CFSplashResource(0, "title"));
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
  tools::PackageSpec recipe;
  // The blob is written out by hand without the type name that entry() is given, so it reaches the
  // client as plain bytes.
  recipe.entries = {{"blob", std::nullopt, {}, bytes}, entry("title", {"SPLA"}, texr(8, 8, 1))};
  CFPackage* p = load("level", recipe);
  ASSERT_TRUE(d->IsLoaded());
  // Seven is an odd length, so a size rounded up for alignment would be noticed.
  ASSERT_EQ(d->size, int(bytes.size()));
  EXPECT_EQ(std::memcmp(d->data, bytes.data(), bytes.size()), 0);
  ASSERT_TRUE(s->IsLoaded());
  ASSERT_NE(s->splash, nullptr);
  EXPECT_EQ(s->splash->width, 8);
  // The clients outlive the package. Unloading clears their pointers, so a pointer read from a
  // client must not be kept past it, and the clients still need their own Release.
  unload(p);
  EXPECT_EQ(d->data, nullptr);
  EXPECT_EQ(s->splash, nullptr);
  d->Release();
  s->Release();
}

TEST_F(Resources, SoundTakesASampleElseAPatch) {
  tools::BankSpec bank;
  bank.patches.resize(1);
  bank.patches[0].name = "zap";
  bank.patches[0].parts.resize(1);
  // The patch refers to its sample by name, which is why the package carries "beep" as well as the
  // bank.
  bank.patches[0].parts[0].sample = "beep";
  tools::PackageSpec recipe;
  recipe.entries = {entry("beep", {"SAMP"}, samp(3200)), entry("bank", {"SBNK"}, tools::writeSoundBank(bank))};
  // The three names cover the outcomes: "beep" matches a sample, "zap" matches no sample but a
  // patch in the bank, and "none" matches neither and stays unloaded.
  auto* beep = reg(new CFSoundResource(0, crc("beep")));
  auto* zap = reg(new CFSoundResource(0, crc("zap")));
  auto* none = reg(new CFSoundResource(0, crc("none")));
  load("level", recipe);
  EXPECT_TRUE(beep->IsLoaded());
  EXPECT_NE(beep->sample, nullptr);
  EXPECT_EQ(beep->patch, nullptr);
  EXPECT_TRUE(zap->IsLoaded());
  EXPECT_EQ(zap->sample, nullptr);
  EXPECT_NE(zap->patch, nullptr);
  EXPECT_FALSE(none->IsLoaded());
  for (CFSoundResource* s : {beep, zap, none}) s->Release();
}

TEST_F(Resources, SoundDelaysAndStops) {
  // With the fake clock, time moves only through hostClockAdvance, so delays and fades can be
  // stepped exactly.
  hostClockUseFake(true, 1000);
  tools::PackageSpec recipe;
  recipe.entries = {entry("beep", {"SAMP"}, samp(32000))};
  auto* s = reg(new CFSoundResource(0, crc("beep")));
  load("level", recipe);
  ASSERT_TRUE(s->IsLoaded());
  // A maximum not above the minimum plays at once, without a draw.
  for (auto [lo, hi] : {std::pair{2.0f, 1.0f}, std::pair{2.0f, 2.0f}}) {
    // The state of the global random generator. If it is the same after Start, no number was
    // drawn.
    const unsigned int before = bHoldRand;
    s->minDelay = lo;
    s->maxDelay = hi;
    s->Start();
    EXPECT_EQ(bHoldRand, before);
    // Start writes the maximum back into the client: for the pair 2 and 1 it becomes 2.
    EXPECT_EQ(s->maxDelay, lo);
    EXPECT_NE(s->soundFlags & FSOUND_SOUNDING, 0u);
    EXPECT_GE(s->handle, 0);
    // Kept because Stop resets the handle to -1, and the channel's status is checked after that.
    const int channel = s->handle;
    s->Stop();
    EXPECT_EQ(s->handle, -1);
    EXPECT_EQ(s->soundFlags & FSOUND_STARTED, 0u);
    EXPECT_EQ(bsGetChannelStatus(channel), 0);
  }
  // Between 1 and 3 seconds: the draw of the global generator, then a trigger once it has passed.
  bHoldRand = 777;
  // Repeats one step of the generator. From 777 the state becomes 168819112, its upper bits give
  // 2575, and 1 + 2 * 2575 / 32767 seconds is about 1157 ms.
  const unsigned int x = 777u * 214013u + 2531011u;
  const float expected = 1000.0f * (1.0f + 2.0f * float((x >> 16) & 0x7FFF) / 32767.0f);
  s->minDelay = 1;
  s->maxDelay = 3;
  s->Start();
  EXPECT_FLOAT_EQ(s->currentDelay, expected);
  EXPECT_EQ(s->soundFlags & FSOUND_SOUNDING, 0u);
  // Stops 5 ms short of the delay. The next advance adds 10 ms, so the two updates fall on either
  // side of the trigger.
  hostClockAdvance(OSTime(double(expected - 5.0f) / 1000.0 * OS_TIMER_CLOCK));
  // Moving the clock starts nothing by itself; the sound is triggered from Update.
  s->Update(1);
  EXPECT_EQ(s->soundFlags & FSOUND_SOUNDING, 0u);
  hostClockAdvance(OS_TIMER_CLOCK / 100);
  s->Update(1);
  EXPECT_NE(s->soundFlags & FSOUND_SOUNDING, 0u);
  // A stop during a fade-out is left to the fade, which ends the sound.
  s->fadeOutTime = 100;
  s->Update(1);  // the fade-out begins
  s->Stop();
  // The handle is still valid because the fade needs the channel until it is done.
  EXPECT_GE(s->handle, 0);
  // This is 200 ms, well past the fade-out of 100, so the next update finds it finished.
  hostClockAdvance(OS_TIMER_CLOCK / 5);
  s->Update(1);
  EXPECT_EQ(s->handle, -1);
  EXPECT_EQ(s->soundFlags & FSOUND_STARTED, 0u);
  s->Release();
  // The clock is shared by the whole program, so it goes back to real time for later tests.
  hostClockUseFake(false);
}

// The registry loads each wired type from a package and deletes it again.
TEST_F(Resources, RegistryLoadsAndDeletesEveryWiredType) {
  tools::FontGlyphImage glyph;
  glyph.code = 65;
  glyph.image.width = glyph.image.height = 4;
  glyph.image.rgba.assign(64, 255);
  tools::LipSyncSpec lips;
  lips.name = "talk";
  lips.synthetic = true;
  lips.frames = 10;
  lips.scale = 5;
  tools::BankSpec bank;
  bank.patches.resize(1);
  bank.patches[0].name = "zap";
  bank.patches[0].parts.resize(1);
  bank.patches[0].parts[0].sample = "beep";
  std::string error;
  tools::PackageSpec recipe;
  recipe.id = 77;
  recipe.entries = {entry("wall", {"TEXR"}, texr(8, 8, 1)),
                  entry("beep", {"SAMP"}, samp(1000)),
                  entry("face", {"FONT"}, tools::writeFontFromImages(0, 10.0f, {glyph}, 15, &error)),
                  stringTable("menu", u"x"),
                  entry("title", {"SPLA"}, texr(8, 8, 1)),
                  entry("talk", {"LIPS"}, tools::writeLipSync(lips)),
                  entry("bank", {"SBNK"}, tools::writeSoundBank(bank))};
  // Stops with the font writer's own message before a package with a bad font entry is built.
  ASSERT_TRUE(error.empty()) << error;
  std::vector<uint8_t> image = tools::writePackage(recipe);
  // BFIXUP_NOTOWNED leaves the bytes with the vector, so image must stay alive and unmoved until
  // bClosePackage.
  _TBPackageIndex* package = bFixupPackage("all", BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
  ASSERT_NE(package, nullptr);
  struct Want {
    EBResourceType type;
    const char* name;
  };
  // Eight resources come from seven entries, because the patch "zap" is inside the bank.
  const Want wanted[] = {{EBRESTYPE_TEXTURE, "wall"},  {EBRESTYPE_SAMPLE, "beep"},    {EBRESTYPE_FONT, "face"},
                         {EBRESTYPE_STRINGTABLE, "menu"}, {EBRESTYPE_SPLASH, "title"}, {EBRESTYPE_LIPSYNC, "talk"},
                         {EBRESTYPE_SOUNDBANK, "bank"}, {EBRESTYPE_SOUNDPATCH, "zap"}};
  // At least one resource per entry; the patch may add to the count.
  EXPECT_GE(bLoadPackageResources(package, 0xFFFFFFFFu, BRESGROUP_KEEP, 0), 7);
  for (const Want& w : wanted) {
    _TBResourceInfo* r = bkFindResourceByCRC(w.type, tools::nameCrc(w.name), package->id, BRESGROUP_KEEP, 1);
    ASSERT_NE(r, nullptr) << w.name;
    EXPECT_EQ(r->type, w.type) << w.name;
  }
  // A pass with the single bit 0x2000 comes before the one with every bit set, and the lookups
  // that must fail follow both.
  bDeletePackageResources(package->id, 0x2000);
  bDeletePackageResources(package->id, 0xFFFFFFFFu);
  for (const Want& w : wanted)
    EXPECT_EQ(bkFindResourceByCRC(w.type, tools::nameCrc(w.name), package->id, BRESGROUP_KEEP, 1), nullptr) << w.name;
  // The resources are deleted first, while the package they came from is still open.
  bClosePackage(package, 0);
}

}  // namespace
