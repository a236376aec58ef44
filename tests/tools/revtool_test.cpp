/*
 * Drives the package tools end to end: tests write source files and a manifest into a temporary
 * directory, pack them, then read the result back and check header words, listings, extracted
 * files and error texts. A second fixture builds on the first and adds pictures, a sound and
 * subtitles for the media lines. Some tests skip the manifest and call the string source reader,
 * the package writer or the reader directly. Expected names and ids are worked out with the
 * engine's own CRC, whose table has to be set up before the first checksum.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"
#include "tools/samp_writer.h"
#include "tools/texr_writer.h"
#include "tools/wav_file.h"
#include "platform/vi/png_io.h"

namespace {
namespace fs = std::filesystem;

struct Revtool : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal. The unique result keeps tests that run at the same time apart.
    char pattern[] = "/tmp/tess-revtool-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    // Names may carry folders, as in "data/logo.bin". For a plain name the parent is dir itself,
    // which already exists, and create_directories accepts that.
    fs::create_directories((fs::path(dir) / name).parent_path());
    // Binary mode and a temporary stream: the bytes land unchanged, and the file is closed by the
    // end of the statement, before a tool opens it.
    std::ofstream(fs::path(dir) / name, std::ios::binary) << text;
  }
  std::string path(const std::string& name) const { return (fs::path(dir) / name).string(); }
  std::string dir;
};

TEST_F(Revtool, NameCrcMatchesTheEngine) {
  for (const char* s : {"", "a", "menu.us", "levels\\foo", "123456789"})
    EXPECT_EQ(tools::nameCrc(s), bkStringCRC(s, 0)) << s;
  // A three-letter tag is padded with a space: S, E, T, blank gives 53 45 54 20.
  EXPECT_EQ(tools::fourCC("SET"), 0x53455420u);
  EXPECT_EQ(tools::fourCC("TEXR"), 0x54455852u);
}

TEST_F(Revtool, PackThenListRoundTrips) {
  write("data/logo.bin", std::string(3000, 'L'));
  write("data/empty.bin", "");
  write("text/menu.txt",
        "# menu texts\n"
        "@slots 1\n"
        "start = Start game\n"
        "quit = Quit \\\"now\\\"\n"
        "@audio start = vo_start\n"
        "@param quit 0 = %d\n"
        "@texture icon_quit\n");
  // Covers a trailing comment, an entry with two tags, an empty file and a string table. Paths are
  // relative to the manifest, since the tests never change the working directory.
  write("demo.manifest",
        "# the demo package\n"
        "id 0x1234\n"
        "blocksize 64\n"
        "reducible\n"
        "file logo TEXR data/logo.bin   # a texture\n"
        "file set.a SET,ACTR data/empty.bin\n"
        "strings menu.us text/menu.txt\n");
  std::string error;
  ASSERT_TRUE(tools::packManifest(path("demo.manifest"), path("demo.rev"), &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(path("demo.rev"), &bytes));
  // The file is padded to whole blocks of the size the manifest asked for.
  EXPECT_EQ(bytes.size() % 64, 0u);
  // The first word holds the id shifted left by one, 0x1234 as 0x2468. readPackage undoes the
  // shift, so the id compared further down is the plain one.
  EXPECT_EQ(beGet32(bytes.data()), 0x1234u << 1);
  EXPECT_EQ(beGet32(bytes.data() + 8), 2u);  // reducible
  uint32_t id = 0;
  std::vector<tools::PackageListing> entries;
  ASSERT_TRUE(tools::readPackage(bytes, &id, &entries, &error)) << error;
  EXPECT_EQ(id, 0x1234u);
  ASSERT_EQ(entries.size(), 3u);
  // Strictly rising, so equal CRCs would fail here as well as wrong order.
  for (size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].crc, entries[i].crc);

  // The listing, computed independently: one line per entry in CRC order.
  struct Expect {
    std::string name, tags;
  } expect[] = {{"logo", "TEXR"}, {"set.a", "SET,ACTR"}, {"menu.us", "STAB"}};
  // Pairs sort by their first member, so keeping the CRC as an unsigned number in front puts the
  // lines in the order expected of the package.
  std::vector<std::pair<unsigned, std::string>> lines;
  for (const Expect& e : expect) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08X", bkStringCRC(e.name.c_str(), 0));
    const tools::PackageListing* found = nullptr;
    // Only the size is taken from the entry read back, because the length of the built string
    // table is not known here.
    for (const auto& l : entries)
      if (l.name == e.name) found = &l;
    ASSERT_NE(found, nullptr) << e.name;
    lines.push_back({bkStringCRC(e.name.c_str(), 0), e.name + " " + crc + " " + e.tags + " " + std::to_string(found->size) + "\n"});
  }
  std::sort(lines.begin(), lines.end());
  std::string listing;
  for (auto& l : lines) listing += l.second;
  EXPECT_EQ(tools::listPackage(entries), listing);
  for (const auto& l : entries) {
    if (l.name == "logo") {
      // The size is the exact length, not the padded one: 3000 bytes would fill 47 blocks of 64,
      // which is 3008.
      EXPECT_EQ(l.size, 3000u);
    }
    if (l.name == "set.a") {
      EXPECT_EQ(l.size, 0u);
    }
  }

  // Extraction gives back each entry's bytes.
  ASSERT_TRUE(tools::extractPackage(bytes, path("out"), &error)) << error;
  std::vector<uint8_t> logo;
  ASSERT_TRUE(tools::readFile(path("out/logo"), &logo));
  EXPECT_EQ(logo, std::vector<uint8_t>(3000, 'L'));
  std::vector<uint8_t> menu;
  ASSERT_TRUE(tools::readFile(path("out/menu.us"), &menu));
  // Two texts, start and quit. The one link comes from the @texture line; @audio and @param add
  // none.
  EXPECT_EQ(beGet32(menu.data() + tools::stab::kCount), 2u);
  EXPECT_EQ(beGet32(menu.data() + tools::stab::kSlots), 1u);
  EXPECT_EQ(beGet32(menu.data() + tools::stab::kLinkCount), 1u);
}

TEST_F(Revtool, DefaultIdComesFromTheOutputName) {
  write("x.bin", "x");
  write("m", "file x TEXR x.bin\nnofilenames\n");
  std::string error;
  ASSERT_TRUE(tools::packManifest(path("m"), path("frontend.rev"), &error)) << error;
  std::vector<uint8_t> bytes;
  tools::readFile(path("frontend.rev"), &bytes);
  uint32_t id;
  std::vector<tools::PackageListing> entries;
  ASSERT_TRUE(tools::readPackage(bytes, &id, &entries, &error));
  // The top bit is dropped because the stored word is the id shifted left by one, which leaves
  // room for 31 bits. The extension is not part of the name that is hashed.
  EXPECT_EQ(id, bkStringCRC("frontend", 0) & 0x7FFFFFFFu);
  EXPECT_EQ(tools::listPackage(entries).substr(0, 2), "- ");  // no names
  ASSERT_TRUE(tools::extractPackage(bytes, path("out"), &error));
  char hex[16];
  // Without stored names an entry can only be told by its CRC, so extraction uses eight upper-case
  // hex digits and ".bin" as the file name.
  std::snprintf(hex, sizeof hex, "%08X.bin", bkStringCRC("x", 0));
  EXPECT_TRUE(fs::exists(path(std::string("out/") + hex)));
}

TEST_F(Revtool, BadManifestsNameTheirLine) {
  write("a.bin", "a");
  write("bad.txt", "just words\n");
  struct Case {
    const char* manifest;
    const char* error;
  } cases[] = {
      {"", ":0: a package needs at least one entry"},
      {"file a TEXR a.bin\nfile a TEXR a.bin\n", ":2: entry \"a\" given twice"},
      {"id 0\nfile a TEXR a.bin\n", ":1: id must be"},
      {"blocksize 33\n", ":1: block size must be"},
      {"file a TOOLONG a.bin\n", ":1: tags are"},
      {"file a TEXR missing.bin\n", ":1: cannot read"},
      {"strings s bad.txt\n", "bad.txt:1: expected NAME = TEXT"},
      {"packed a\n", ":1: unknown line"},
  };
  for (const Case& c : cases) {
    write("m", c.manifest);
    std::string error;
    EXPECT_FALSE(tools::packManifest(path("m"), path("o.rev"), &error)) << c.manifest;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(Revtool, StringSourceDirectives) {
  // The literal is split after \x9f because a hex escape swallows all hex digits that follow, and
  // the next letter, e, is one. The doubled backslashes reach the source file as single ones, for
  // the reader to decode.
  write("s.txt",
        "@slots 2\n"
        "hello = Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\\n\n"
        "@extra hello = x\n"
        "@value hello = 0x10\n"
        "@crc hello = 0xC98F5907\n"
        "@param hello 1 = second\n"
        "@texture icon\n"
        "@command 4 64 128 128 255\n"
        "linked = \\uE001A\\u00e9\\uD800\n");
  tools::StringTableSpec recipe;
  std::string error;
  ASSERT_TRUE(tools::readStringSource(path("s.txt"), &recipe, &error)) << error;
  ASSERT_EQ(recipe.entries.size(), 2u);
  // UTF-8 in the source becomes UTF-16 in the table, so the four bytes F0 9F 98 80 turn into a
  // surrogate pair, and the written \n into a real line feed.
  EXPECT_EQ(recipe.entries[0].text, u"Gr\u00fc\u00dfe \U0001F600\n");
  EXPECT_EQ(recipe.entries[0].extra, u"x");
  EXPECT_EQ(recipe.entries[0].value, 0x10u);
  EXPECT_EQ(recipe.entries[0].crc, 0xC98F5907u);  // keyed by the CRC given
  EXPECT_FALSE(recipe.entries[1].crc);            // by its name's
  // Setting parameter 1 alone makes the list two long; parameter 0 is just a gap in front of it.
  ASSERT_EQ(recipe.entries[0].params.size(), 2u);
  EXPECT_EQ(recipe.entries[0].params[1], u"second");
  // Links in source order; \uE000 + n places link n; a surrogate is no escape.
  ASSERT_EQ(recipe.links.size(), 2u);
  EXPECT_EQ(recipe.links[1].kind, 4);
  // A command's four numbers are packed as bytes, first one highest: 64, 128, 128, 255 gives 40 80
  // 80 FF.
  EXPECT_EQ(recipe.links[1].crc, 0x408080FFu);
  // An escape takes exactly four hex digits, so the A after E001 stays a letter. The refused
  // surrogate loses its backslash and remains as the text uD800.
  EXPECT_EQ(recipe.entries[1].text, u"\uE001A\u00e9uD800");
  // In order: a parameter for an unknown name, an index out of range, a byte that is not UTF-8,
  // too many slots, an unknown directive, a bad command kind, too few numbers, a value above 255,
  // a CRC for an unknown name and a CRC wider than 32 bits.
  for (const char* bad : {"@param nobody 0 = x\n", "a = b\n@param a 5 = x\n", "a = \xff\n", "@slots 99\n", "@what a = b\n",
                          "@command 7 0 0 0 0\n", "@command 2 1 2\n", "@command 3 0 0 0 256\n", "@crc nobody = 1\n",
                          "a = b\n@crc a = 0x100000000\n"}) {
    write("s.txt", bad);
    EXPECT_FALSE(tools::readStringSource(path("s.txt"), &recipe, &error)) << bad;
  }
}

TEST_F(Revtool, ExtractRefusesUnsafeNames) {
  // The last name shows that looking at its start is not enough: out/a/../../b goes up once from a
  // and once more from out, and ends beside the output directory.
  for (const char* name : {"../escape", "\\abs", "a/../../b"}) {
    tools::PackageSpec recipe;
    tools::PackageEntrySpec e;
    e.name = name;
    e.data = {1, 2, 3};
    recipe.entries = {e};
    std::string error;
    EXPECT_FALSE(tools::extractPackage(tools::writePackage(recipe), path("out"), &error)) << name;
  }
  EXPECT_FALSE(fs::exists(fs::path(dir).parent_path() / "escape"));
}

TEST_F(Revtool, ReaderRefusesDamagedPackages) {
  tools::PackageSpec recipe;
  tools::PackageEntrySpec e;
  e.name = "x";
  e.data = std::vector<uint8_t>(100, 1);
  recipe.entries = {e};
  const std::vector<uint8_t> good = tools::writePackage(recipe);
  uint32_t id;
  std::vector<tools::PackageListing> entries;
  std::string error;
  // The undamaged package has to read first, so that the failures below can be put down to the
  // damage.
  ASSERT_TRUE(tools::readPackage(good, &id, &entries, &error));
  for (uint32_t field : {tools::rev::kEntryCount, tools::rev::kEntryBlock, tools::rev::kNameSize}) {
    // A fresh copy for each round keeps exactly one field wrong at a time.
    std::vector<uint8_t> bad = good;
    bePut32(bad.data() + field, 0x7FFFFFFF);
    EXPECT_FALSE(tools::readPackage(bad, &id, &entries, &error)) << field;
  }
  // The entry's data alone is 100 bytes, so a file cut to 100 cannot hold the header and the data.
  EXPECT_FALSE(tools::readPackage(std::vector<uint8_t>(good.begin(), good.begin() + 100), &id, &entries, &error));
}

TEST_F(Revtool, WriterRefusesBadSpecs) {
  tools::PackageSpec recipe;
  std::string error;
  // The writer reports failure by returning no bytes at all; the error text is optional.
  EXPECT_TRUE(tools::writePackage(recipe, &error).empty());  // no entries
  tools::PackageEntrySpec a;
  a.name = "a";
  tools::PackageEntrySpec b;
  b.name = "b";
  // An explicit CRC takes the place of the one from the name, so two entries with different names
  // can still collide.
  b.crc = tools::nameCrc("a");
  recipe.entries = {a, b};
  EXPECT_TRUE(tools::writePackage(recipe, &error).empty());
  EXPECT_NE(error.find("share the CRC"), std::string::npos);
  recipe.entries = {a};
  recipe.blockSize = 48;
  EXPECT_TRUE(tools::writePackage(recipe, &error).empty());
}

// Pictures, sounds and subtitles built from their sources; a stream manifest
// makes a stream package.
struct RevtoolMedia : Revtool {
  void SetUp() override {
    // The base goes first, since path() and write() need its directory.
    Revtool::SetUp();
    std::vector<uint8_t> rgba(16 * 8 * 4, 0xFF);
    ASSERT_TRUE(hostPngWrite(path("a.png"), 16, 8, 4, rgba.data()));
    ASSERT_TRUE(hostPngWrite(path("b.png"), 16, 8, 4, rgba.data()));
    tools::WavData wav;
    wav.samples.assign(3200, 0);
    // A sawtooth of 64 samples a period, running from -12800 to 63 * 400 - 12800 = 12400, so the
    // encoders get a signal and not silence.
    for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = int16_t((i % 64) * 400 - 12800);
    ASSERT_TRUE(tools::writeFile(path("tone.wav"), tools::writeWav(wav)));
    write("subs.txt", "# start duration text\n0 500 Hello\n500 250 Second line\n");
  }
  // The entry of that name in the packed file.
  std::vector<uint8_t> entry(const std::vector<uint8_t>& bytes, const std::string& name, uint32_t* tag) {
    uint32_t id;
    std::vector<tools::PackageListing> entries;
    std::string error;
    EXPECT_TRUE(tools::readPackage(bytes, &id, &entries, &error)) << error;
    for (const auto& e : entries)
      if (e.name == name) {
        *tag = e.tags.empty() ? 0 : e.tags[0];
        // Cuts the entry out by the offset and size of its listing; the copy does not depend on
        // the package bytes.
        return std::vector<uint8_t>(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
      }
    // ADD_FAILURE does not leave the function, so the caller gets an empty vector and an unwritten
    // tag. That is why callers assert the size before they read fields.
    ADD_FAILURE() << "no entry " << name;
    return {};
  }
};

TEST_F(RevtoolMedia, TexturesSamplesAndSubtitlesArePacked) {
  write("media.manifest",
        "texture pic RGB565 1 a.png\n"
        "texture anim RGBA8 2 a.png b.png\n"
        "splash title a.png\n"
        "sample beep adpcm tone.wav\n"
        "sample loop pcm16 tone.wav loop\n"
        "subtitles intro.uk subs.txt\n");
  std::string error;
  ASSERT_TRUE(tools::packManifest(path("media.manifest"), path("media.rev"), &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(path("media.rev"), &bytes));
  uint32_t tag = 0;
  std::vector<uint8_t> pic = entry(bytes, "pic", &tag);
  ASSERT_GE(pic.size(), size_t(tools::texr::kHeadSize));
  EXPECT_EQ(tag, tools::fourCC("TEXR"));
  EXPECT_EQ(beGet32(pic.data() + tools::texr::kWidth), 16u);
  EXPECT_EQ(beGet32(pic.data() + tools::texr::kHeight), 8u);
  EXPECT_EQ(beGet32(pic.data() + tools::texr::kFormat), uint32_t(tools::texrFormatByName("RGB565")));
  std::vector<uint8_t> anim = entry(bytes, "anim", &tag);
  ASSERT_GE(anim.size(), size_t(tools::texr::kHeadSize));
  // Two pictures on the line make two frames, and the number before them is the mip count. Both
  // are single bytes in the head.
  EXPECT_EQ(anim[tools::texr::kFrameCount], 2);
  EXPECT_EQ(anim[tools::texr::kMipCount], 2);
  std::vector<uint8_t> title = entry(bytes, "title", &tag);
  ASSERT_GE(title.size(), size_t(tools::texr::kHeadSize));
  // A splash shares the texture head but has its own tag, and its line names no format, so RGBA8
  // is the one it gets.
  EXPECT_EQ(tag, tools::fourCC("SPLA"));
  EXPECT_EQ(beGet32(title.data() + tools::texr::kFormat), uint32_t(tools::texrFormatByName("RGBA8")));
  std::vector<uint8_t> beep = entry(bytes, "beep", &tag);
  ASSERT_GE(beep.size(), 0x20u);
  EXPECT_EQ(tag, tools::fourCC("SAMP"));
  // Frames count samples, not encoded bytes, so ADPCM keeps the 3200 of the source.
  EXPECT_EQ(beGet32(beep.data() + tools::samp::kFrames), 3200u);
  EXPECT_EQ(beGet32(beep.data() + tools::samp::kRate), 32000u);
  std::vector<uint8_t> loop = entry(bytes, "loop", &tag);
  ASSERT_GE(loop.size(), 0x20u);
  EXPECT_EQ(beGet16(loop.data() + tools::samp::kBits), 16);
  EXPECT_NE(beGet32(loop.data() + tools::samp::kFlags) & 0x10u, 0u);
  std::vector<uint8_t> subs = entry(bytes, "intro.uk", &tag);
  // 0x24 is the offset of the count read below, 0x20, plus its four bytes.
  ASSERT_GE(subs.size(), 0x24u);
  EXPECT_EQ(tag, tools::fourCC("SUBT"));
  EXPECT_EQ(beGet32(subs.data() + 0x20), 2u);
}

TEST_F(RevtoolMedia, StreamManifestMakesAStreamPackage) {
  write("music.manifest", "id 0x42\nstream tune tone.wav loop\n");
  std::string error;
  ASSERT_TRUE(tools::packManifest(path("music.manifest"), path("music.rev"), &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(path("music.rev"), &bytes));
  uint32_t id;
  std::vector<tools::PackageListing> entries;
  ASSERT_TRUE(tools::readPackage(bytes, &id, &entries, &error)) << error;
  EXPECT_EQ(id, 0x42u);
  std::set<std::string> names;
  for (const auto& e : entries) names.insert(e.name);
  // A stream yields two entries, a shared array and its own data under the name with ".str" added.
  // Comparing sets leaves the CRC order out of it.
  EXPECT_EQ(names, (std::set<std::string>{"__audiostreamarray__", "tune.str"}));
}

TEST_F(RevtoolMedia, BadMediaLinesAreRefusedWithTheirLine) {
  const struct {
    const char* manifest;
    const char* why;
    const char* where = "bad.manifest:";  // the file and line named
  } cases[] = {
      {"texture pic NOPE 1 a.png\n", "unknown texture format"},
      {"texture pic RGB565 0 a.png\n", "mip levels"},
      {"texture pic RGB565 1\n", "expected: texture"},
      {"texture pic RGB565 1 missing.png\n", "missing.png"},
      {"splash title a.png b.png\n", "expected: splash"},
      {"sample s mp3 tone.wav\n", "encoding"},
      {"sample s adpcm tone.wav forever\n", "expected: sample"},
      {"sample s adpcm a.png\n", ""},
      {"subtitles s\n", "expected: subtitles"},
      {"subtitles s a.png\n", "START_MS", "a.png:1:"},
      {"file x TEXR a.png\nstream tune tone.wav\n", "only streams"},
      {"stream tune tone.wav again\n", "expected: stream"},
      {"texture pic RGB565 1 a.png\nsample pic adpcm tone.wav\n", "given twice"},
      {"actor figure a.gltf\n", "actor lines need revtool's model importer"},  // the library has no importer
  };
  for (const auto& c : cases) {
    write("bad.manifest", c.manifest);
    std::string error;
    EXPECT_FALSE(tools::packManifest(path("bad.manifest"), path("bad.rev"), &error)) << c.manifest;
    // An empty why is found in whatever text there is, so that case checks only the refusal and
    // the place named.
    EXPECT_NE(error.find(c.why), std::string::npos) << c.manifest << " -> " << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
  }
}

}  // namespace
