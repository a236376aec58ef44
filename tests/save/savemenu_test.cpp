#include "save/savemenu.h"

#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "platform/nand/nand.h"
#include "tests/support/log_capture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/savefile_writer.h"
#include "tools/stringtable_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The banner the title writes (one icon): one of another length is not whole.
constexpr size_t kWholeBanner = 0x60A0 + 0x1200;
constexpr uint64_t kSecond = 60750000;
constexpr int kMissingMessage = 7;  // "media full (save)" is left out of the fixture's table

std::string narrow(const unsigned short* w) {
  std::string s;
  while (w && *w) s += char(*w++);
  return s;
}
std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 13);
  return v;
}
// The message number of a CRC of the default table, or -1.
int messageOf(uint32_t crc) {
  for (int i = 0; i < BSAVEMENU_MESSAGES; ++i)
    if (bDefaultSaveMessageIDs[i] == crc) return i;
  return -1;
}

struct Shown {
  int kind, message;
  std::string text;
  int highlight;
};
struct Listed {
  int reason, highlighted;
  int status[3];
};

struct Recorder {
  std::vector<Shown> texts;  // this frame's
  std::vector<Listed> lists;
  std::vector<int> categories;
};
Recorder* recorder = nullptr;

int recordText(int kind, _TBStringTableString* text, const _TBFontFormatting*, int highlight, int, void*) {
  EXPECT_NE(text, nullptr);
  if (text) recorder->texts.push_back({kind, messageOf(text->crc), narrow(text->text), highlight});
  return 0;
}
int recordFiles(EBSaveMenuDisplayReason reason, _TBSaveMenuFileStatus* files, int highlighted, void*) {
  recorder->lists.push_back({int(reason), highlighted, {files[0].status, files[1].status, files[2].status}});
  return 1;
}
void recordCategory(int category, void*) { recorder->categories.push_back(category); }

std::vector<std::string> printed;
void recordPrint(const TBSaveMenuPrint& p) { printed.push_back(narrow(p.text)); }

// A medium in a temporary directory with NAND calls completed when pumped, a
// string table with a text for every message but one, and the log captured.
struct SaveMenuTest : ::testing::Test {
  std::string root, dir;
  Recorder rec;
  _TBSaveMenuInfo info{};
  std::vector<uint8_t> data = bytes(300, 5);
  std::vector<uint8_t> loaded = std::vector<uint8_t>(300);
  const uint16_t slotName[8] = {'S', 'l', 'o', 't', 0};
  const uint16_t description[8] = {'L', 'e', 'v', 'e', 'l', ' ', '4', 0};
  _TBPackageIndex* package = nullptr;
  _TBStringTable* table = nullptr;
  std::unique_ptr<LogCapture> capture;

  void SetUp() override {
    bkInitCRCTable();
    char tmpl[] = "/tmp/tess_savemenu_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    hostNandSetRoot(root);
    hostNandSetManual(true);
    hostNandResetControls();
    bGameSaveInit();
    dir = root + nandCurrentDir;
    fs::create_directories(dir);
    put("banner.bin", bytes(kWholeBanner, 1));

    tools::StringTableSpec recipe;
    for (int i = 0; i < BSAVEMENU_MESSAGES; ++i) {
      if (i == kMissingMessage) continue;
      tools::StringTableEntrySpec e;
      e.name = "MSG";
      e.name += std::to_string(i);
      e.crc = bDefaultSaveMessageIDs[i];
      std::string text = "M";
      text += std::to_string(i);
      e.text = std::u16string(text.begin(), text.end());
      recipe.entries.push_back(e);
    }
    tools::PackageSpec pack;
    pack.id = 41;
    tools::PackageEntrySpec entry;
    entry.name = "savemenu.uk";
    entry.tags.push_back(tools::fourCC("STAB"));
    entry.data = tools::writeStringTable(recipe);
    pack.entries.push_back(entry);
    const std::vector<uint8_t> image = tools::writePackage(pack);
    auto* copy = static_cast<unsigned char*>(bkMalloc(image.size(), 0x2001));
    std::memcpy(copy, image.data(), image.size());
    package = bFixupPackage("savemenu", 0, copy, unsigned(image.size()));
    ASSERT_NE(package, nullptr);
    table = bLoadStringTableByCRC(package, bkStringCRC("savemenu.uk", 0));
    ASSERT_NE(table, nullptr);

    recorder = &rec;
    info.saveName = "Tess";
    info.slotDisplayNames[0] = info.slotDisplayNames[1] = info.slotDisplayNames[2] = slotName;
    info.data = data.data();
    info.dataSize = int(data.size());
    info.description = description;
    info.stringTable = table;
    info.textDisplay = recordText;
    info.fileDisplay = recordFiles;
    info.statusChange = recordCategory;
    info.bannerTitle = "Tessary";

    capture = std::make_unique<LogCapture>();
  }
  void TearDown() override {
    capture.reset();
    bDeleteStringTable(table);
    bkClosePackage(package);
    recorder = nullptr;
    hostNandResetControls();
    hostNandPump();
    fs::remove_all(root);
  }

  std::string log() { return capture->Text(); }
  void put(const std::string& name, const std::vector<uint8_t>& file) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  }
  std::vector<uint8_t> get(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void putSave(const std::string& name, uint64_t seconds, const std::vector<uint8_t>& content) {
    put(name, tools::writeSaveFile(seconds * kSecond, u"old", content));
  }
  // The data of a save file when both its CRCs hold, else empty.
  std::vector<uint8_t> verified(const std::string& name) {
    const std::vector<uint8_t> f = get(name);
    if (f.size() < 0x60) return {};
    if (beGet32(f.data() + 0x5C) != bkCRC32(f.data(), 0x5C, 0)) return {};
    if (beGet32(f.data() + 0x58) != bkCRC32(f.data() + 0x60, unsigned(f.size() - 0x60), 0)) return {};
    return std::vector<uint8_t>(f.begin() + 0x60, f.end());
  }

  void start(int mode, unsigned flags) {
    biSaveMenuStart(mode, &info, flags);
  }
  // One frame: the menu, then the NAND completions.
  int poll(int accept = 0, int back = 0, int next = 0, int previous = 0) {
    rec.texts.clear();
    const int r = biSaveMenuPoll(accept, back, 0, next, previous);
    hostNandPump();
    return r;
  }
  // Polls without buttons until a frame has run at the status.
  bool until(int status) {
    for (int i = 0; i < 200; ++i) {
      poll();
      if (bCurrentGameSaveStatus == status) return true;
    }
    return false;
  }
  bool showsMessage(int message) const {
    for (const Shown& s : rec.texts)
      if (s.kind == BSAVEMENUTEXT_MESSAGE && s.message == message) return true;
    return false;
  }
};

TEST_F(SaveMenuTest, ThreeSlotsHighlightTheLatestAndAnEmptySlotSavesNew) {
  struct Case {
    uint64_t timeB, timeC;
    int highlighted;
  } cases[] = {{100, 200, 2}, {300, 200, 1}, {200, 200, 1}};
  for (const Case& c : cases) {
    putSave("TessB", c.timeB, bytes(40, 1));
    putSave("TessC", c.timeC, bytes(40, 2));
    rec.lists.clear();
    start(BSAVEMENU_SAVE, BSAVEMENU_THREESLOTS);
    ASSERT_TRUE(until(BGAMESAVE_SAVEYN));
    ASSERT_EQ(rec.lists.size(), 1u);
    EXPECT_EQ(rec.lists[0].reason, BSAVEMENUDISPLAY_FIRST);
    EXPECT_EQ(rec.lists[0].highlighted, c.highlighted) << c.timeB << " " << c.timeC;
    EXPECT_EQ(rec.lists[0].status[0], BSAVESLOT_EMPTY);
    EXPECT_EQ(rec.lists[0].status[1], BSAVESLOT_VALID);
    EXPECT_FALSE(showsMessage(8));
    EXPECT_FALSE(showsMessage(9));
    poll(0, 1);  // back: no slot, the menu ends
    EXPECT_EQ(poll(), 2);
  }

  // Without wrap-around the highlight stops at slot A; slot A is empty.
  rec.lists.clear();
  start(BSAVEMENU_SAVE, BSAVEMENU_THREESLOTS);
  ASSERT_TRUE(until(BGAMESAVE_SAVEYN));
  for (int i = 0; i < 3; ++i) poll(0, 0, 0, 1);
  EXPECT_EQ(rec.lists.back().reason, BSAVEMENUDISPLAY_AGAIN);
  EXPECT_EQ(rec.lists.back().highlighted, 0);
  poll(1);  // pick slot A
  EXPECT_EQ(rec.lists.back().reason, BSAVEMENUDISPLAY_GONE);
  poll();
  EXPECT_TRUE(showsMessage(8));
  poll(1);  // yes: a new save, nothing deleted
  ASSERT_TRUE(until(BGAMESAVE_SAVEOK));
  EXPECT_EQ(bGameSaveDeleteIndex, -1);
  EXPECT_EQ(verified("TessA"), data);
  EXPECT_EQ(verified("TessB"), bytes(40, 1));
  EXPECT_EQ(verified("TessC"), bytes(40, 2));
  EXPECT_EQ(poll(1), 1);
  EXPECT_EQ(bCurrentGameSaveStatus, BGAMESAVE_NOSTATE);

  // A filled slot asks to replace its save, which is then overwritten.
  start(BSAVEMENU_SAVE, BSAVEMENU_THREESLOTS | BSAVEMENU_WRAP);
  ASSERT_TRUE(until(BGAMESAVE_SAVEYN));
  poll(0, 0, 1);  // from B (the lower of two equal times) on to C
  poll(1);
  poll();
  EXPECT_TRUE(showsMessage(9));
  poll(1);
  ASSERT_TRUE(until(BGAMESAVE_SAVEOK));
  EXPECT_EQ(verified("TessC"), data);
  EXPECT_EQ(verified("TessB"), bytes(40, 1));
}

TEST_F(SaveMenuTest, ThreeSlotLoadSkipsEmptySlotsAndLoadsThePickedOne) {
  putSave("TessA", 10, bytes(300, 7));
  putSave("TessC", 5, bytes(300, 8));
  info.data = loaded.data();
  start(BSAVEMENU_LOAD, BSAVEMENU_THREESLOTS);
  ASSERT_TRUE(until(BGAMESAVE_LOADYN));
  EXPECT_EQ(rec.lists.back().highlighted, 0);
  poll(0, 0, 1);  // over the empty slot B
  EXPECT_EQ(rec.lists.back().highlighted, 2);
  poll(0, 0, 1);  // nothing further without wrap-around
  EXPECT_EQ(rec.lists.back().highlighted, 2);
  poll(1);
  ASSERT_TRUE(until(BGAMESAVE_LOADOK));
  EXPECT_EQ(loaded, bytes(300, 8));
  EXPECT_EQ(poll(1), 1);
}

// Option 0x4 answers a question no at once and ends the menu without showing anything.
TEST_F(SaveMenuTest, NoQuestionsEndsAtOnce) {
  hostNandSetRoom(0, 0, 0, 0);
  start(BSAVEMENU_SAVE, BSAVEMENU_NOQUESTIONS);
  int result = 0;
  int frames = 0;
  while (result == 0 && frames++ < 100) {
    result = poll();
    if (result) {
      EXPECT_TRUE(rec.texts.empty());
    }
  }
  EXPECT_EQ(result, 2);
  EXPECT_EQ(bCurrentGameSaveStatus, BGAMESAVE_NOSTATE);
  EXPECT_EQ(bCurrentGameSaveMode, BGAMESAVEMODE_IDLE);
  EXPECT_NE(log().find("-> BGAMESAVE_MEDIAFULL\n"), std::string::npos);

  // With room, an existing save is overwritten without a question.
  hostNandResetControls();
  putSave("Tess", 1, bytes(20, 3));
  start(BSAVEMENU_SAVE, BSAVEMENU_NOQUESTIONS);
  ASSERT_TRUE(until(BGAMESAVE_SAVEOK));
  EXPECT_EQ(verified("Tess"), data);
}

TEST_F(SaveMenuTest, OneStatusChangeLinePerChangeAndCategoriesWhenTheyChange) {
  start(BSAVEMENU_SAVE, 0);
  std::vector<int> statuses;
  int result = 0;
  for (int i = 0; i < 200 && result == 0; ++i) {
    const int before = bCurrentGameSaveStatus;
    result = poll(before == BGAMESAVE_SAVEYN || before == BGAMESAVE_SAVEOK);
    if (statuses.empty() || statuses.back() != before) statuses.push_back(before);
  }
  EXPECT_EQ(result, 1);
  const std::vector<int> expected = {BGAMESAVE_CHECKINGMEDIA, BGAMESAVE_SAVEYN, BGAMESAVE_SAVEINPROGRESS,
                                     BGAMESAVE_SAVEOK};
  EXPECT_EQ(statuses, expected);
  const std::string text = log();
  EXPECT_EQ(text,
            "\nSTATUS CHANGE: <unknown#-1> -> BGAMESAVE_CHECKINGMEDIA\n"
            "\nSTATUS CHANGE: BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_SAVEYN\n"
            "\nSTATUS CHANGE: BGAMESAVE_SAVEYN -> BGAMESAVE_SAVEINPROGRESS\n"
            "\nSTATUS CHANGE: BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK\n");
  // Checking and the question are both "working or asking": reported once.
  const std::vector<int> categories = {BSAVEMENUCAT_WORKING, BSAVEMENUCAT_ACCEPTED, BSAVEMENUCAT_WORKING,
                                       BSAVEMENUCAT_SUCCEEDED, BSAVEMENUCAT_ACCEPTED};
  EXPECT_EQ(rec.categories, categories);
  EXPECT_EQ(verified("Tess"), data);
}

// A message the string table lacks reaches the callbacks as "NO STRING", never as NULL.
TEST_F(SaveMenuTest, MissingMessageShowsNoString) {
  hostNandSetRoom(0, 0, 0, 0);
  start(BSAVEMENU_SAVE, 0);
  ASSERT_TRUE(until(BGAMESAVE_MEDIAFULL)) << bCurrentGameSaveStatus << " " << nandCurState;
  ASSERT_FALSE(rec.texts.empty());
  EXPECT_EQ(rec.texts[0].kind, BSAVEMENUTEXT_MESSAGE);
  EXPECT_EQ(rec.texts[0].message, kMissingMessage);
  EXPECT_EQ(rec.texts[0].text, "NO STRING");
  EXPECT_EQ(rec.texts[1].text, "M24");  // the cancel button's text is there
  poll(0, 1);
  EXPECT_EQ(poll(), 2);

  // The default callbacks print through the hook, "NO STRING" for a missing text.
  bSaveMenuPrintHook = recordPrint;
  printed.clear();
  EXPECT_EQ(bDefaultTextDisplayCallback(0, nullptr, nullptr, 0, 0, nullptr), 0);
  _TBStringTableString empty{};
  EXPECT_EQ(bDefaultTextDisplayCallback(0, &empty, nullptr, 1, 0, nullptr), 0);
  _TBSaveMenuFileStatus files[3]{};
  files[1].status = BSAVESLOT_VALID;
  for (int i = 0; i < 3; ++i) files[1].entry.description[i] = uint16_t("Lv2"[i]);
  files[2].status = BSAVESLOT_CORRUPT;
  EXPECT_EQ(bDefaultFileDisplayCallback(BSAVEMENUDISPLAY_FIRST, files, 1, nullptr), 1);
  bSaveMenuPrintHook = bSaveMenuPrintFont;
  const std::vector<std::string> expected = {"NO STRING", "NO STRING", "Game A (empty), ", "Game B (valid), Lv2",
                                             "Game C (corrupt), "};
  EXPECT_EQ(printed, expected);
}

// In single-slot mode the save replaced is the one named exactly like the
// save, never another that merely begins with its name.
TEST_F(SaveMenuTest, SingleSlotReplacesOnlyTheExactName) {
  struct Case {
    bool exact;
    unsigned flags;
    int message;
  } cases[] = {{false, 0, 8}, {true, 0, 9}, {false, BSAVEMENU_NOQUESTIONS, -1}, {true, BSAVEMENU_NOQUESTIONS, -1}};
  for (const Case& c : cases) {
    fs::remove(dir + "/Tess");
    putSave("TessA", 3, bytes(30, 4));  // another save with the same beginning
    if (c.exact) putSave("Tess", 2, bytes(30, 6));
    start(BSAVEMENU_SAVE, c.flags);
    if (c.message >= 0) {  // without questions the save starts in the frame the check ends
      ASSERT_TRUE(until(BGAMESAVE_SAVEYN));
      EXPECT_TRUE(showsMessage(c.message)) << c.exact;
      poll(1);
    }
    ASSERT_TRUE(until(BGAMESAVE_SAVEOK)) << c.exact << " " << c.flags;
    EXPECT_EQ(verified("Tess"), data);
    EXPECT_EQ(verified("TessA"), bytes(30, 4)) << c.exact << " " << c.flags;
  }
}

// Loading by the save's name takes that save, not another that begins with the name.
TEST_F(SaveMenuTest, SingleSlotLoadTakesOnlyTheExactName) {
  info.data = loaded.data();
  putSave("TessA", 3, bytes(300, 4));
  start(BSAVEMENU_LOAD, 0);
  ASSERT_TRUE(until(BGAMESAVE_LOADNOTFOUND));
  EXPECT_TRUE(showsMessage(18));
  putSave("Tess", 3, bytes(300, 9));
  start(BSAVEMENU_LOAD, 0);
  ASSERT_TRUE(until(BGAMESAVE_LOADOK));
  EXPECT_EQ(loaded, bytes(300, 9));
}

// A save through the menu that fails at any one step, or replaces a save and
// stops there for good, leaves the old save or the new one, each passing its CRCs; never a broken
// file (a first save stopped after its files' creation leaves none), and "banner.bin" whole or absent.
TEST_F(SaveMenuTest, InterruptedSaveLeavesTheOldOrTheNewSave) {
  enum Fault { REFUSE, FAIL, SHORT, NORENAME, KILL };
  const struct {
    int step;
    HostNandOp op;
  } steps[] = {{17, HOST_NAND_CHECK},    {21, HOST_NAND_CREATE},   {22, HOST_NAND_SAFEOPEN},
               {23, HOST_NAND_WRITE},    {24, HOST_NAND_SAFECLOSE}, {26, HOST_NAND_CREATE},
               {27, HOST_NAND_SAFEOPEN}, {28, HOST_NAND_WRITE},    {29, HOST_NAND_WRITE},
               {30, HOST_NAND_SAFECLOSE}};
  enum Scenario { FIRST_SAVE, NEW_SAVE, REPLACE };
  const std::vector<uint8_t> old = bytes(500, 77);  // longer than the new data
  const size_t bannerLength = 0x60A0 + 0x1200;
  int interrupted = 0;
  for (int scenario : {FIRST_SAVE, NEW_SAVE, REPLACE}) {
    for (const auto& s : steps) {
      for (int fault : {REFUSE, FAIL, SHORT, NORENAME, KILL}) {
        if (fault == SHORT && s.op != HOST_NAND_WRITE) continue;
        if (fault == NORENAME && s.op != HOST_NAND_SAFECLOSE) continue;
        hostNandResetControls();
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (scenario != FIRST_SAVE) put("banner.bin", bytes(kWholeBanner, 1));
        if (scenario == REPLACE) putSave("Tess", 9, old);
        start(BSAVEMENU_SAVE, 0);
        bool injected = false;
        int result = 0;
        for (int frame = 0; frame < 300 && result == 0; ++frame) {
          const int status = bCurrentGameSaveStatus;
          if (!injected && status == BGAMESAVE_SAVEINPROGRESS && nandCurState == s.step && !nandAsyncInProgress) {
            injected = true;
            if (fault == KILL) break;
            if (fault == REFUSE) hostNandRefuseNext(s.op, NAND_RESULT_FATAL_ERROR);
            if (fault == FAIL) hostNandFailNext(s.op, NAND_RESULT_FATAL_ERROR);
            if (fault == SHORT) hostNandShortNext(s.op, 10);
            if (fault == NORENAME) hostNandFailBeforeRename();
          }
          // Accept every question; back out of a failure once it shows.
          result = poll(1, status == BGAMESAVE_SAVEFAILED || status == BGAMESAVE_MEDIAFULL);
        }
        // Stopped for good: the next run starts the flash library on the medium again.
        if (fault == KILL) hostNandSetRoot(root);
        if (!injected) continue;  // the step is not part of this save
        ++interrupted;
        const std::string what = std::to_string(scenario) + " step " + std::to_string(s.step) + " fault " +
                                 std::to_string(fault);
        const std::vector<uint8_t> now = verified("Tess");
        if (fs::exists(dir + "/Tess")) {
          EXPECT_TRUE(now == data || (scenario == REPLACE && now == old)) << what;
        } else {
          EXPECT_NE(scenario, REPLACE) << what;
        }
        if (fault != KILL) {
          EXPECT_EQ(result, now == data ? 1 : 2) << what;
        }
        if (fs::exists(dir + "/banner.bin")) {
          EXPECT_EQ(get("banner.bin").size(), scenario == FIRST_SAVE ? bannerLength : kWholeBanner) << what;
        }
        for (const auto& f : fs::directory_iterator(dir)) {
          const std::string name = f.path().filename().string();
          EXPECT_TRUE(name == "Tess" || name == "banner.bin") << what << ": " << name;
        }
      }
    }
  }
  EXPECT_GT(interrupted, 40);
}

// A save that fails any of its checks reads as damaged: the listing marks what the header and the length
// show, the load offers to delete it and deletes only that file, and a new save then works. A file of zeros
// (CRCs of 0 hold for zeros), one cut short (a first save stopped before its close leaves an empty file)
// and one with bytes beyond its data are damaged as a flipped bit is.
TEST_F(SaveMenuTest, DamagedSaveIsOfferedForDeletionAndANewSaveWorks) {
  const std::vector<uint8_t> whole = tools::writeSaveFile(3 * kSecond, u"bad", bytes(300, 2));
  auto changed = [&](auto change) {
    std::vector<uint8_t> f = whole;
    change(f);
    return f;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool listedDamaged;  // the header read by the listing shows it
  } cases[] = {
      {"zeroed", std::vector<uint8_t>(whole.size(), 0), true},
      {"empty", {}, true},
      {"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 200), true},
      {"appended", changed([](std::vector<uint8_t>& f) { f.resize(f.size() + 65536, 0x5A); }), true},
      {"flipped header", changed([](std::vector<uint8_t>& f) { f[0x14] ^= 0x10; }), true},
      {"flipped data", changed([](std::vector<uint8_t>& f) { f[0x60 + 7] ^= 0x40; }), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    info.data = loaded.data();
    put("Tess", c.file);
    putSave("TessA", 3, bytes(300, 4));
    start(BSAVEMENU_LOAD, 0);
    ASSERT_TRUE(until(BGAMESAVE_LOADFAILEDCRC));
    ASSERT_EQ(cardDirCount, 2);
    for (int i = 0; i < cardDirCount; ++i)
      EXPECT_EQ(cardDirEntries[i].status, narrow(cardDirEntries[i].fileName) == "Tess" && c.listedDamaged ? -1 : 0)
          << narrow(cardDirEntries[i].fileName);
    EXPECT_TRUE(showsMessage(37));
    poll(1);
    ASSERT_TRUE(until(BGAMESAVE_DELETEYN));
    EXPECT_TRUE(showsMessage(40));
    poll(1);
    ASSERT_TRUE(until(BGAMESAVE_DELETEOK));
    EXPECT_TRUE(showsMessage(41));
    EXPECT_EQ(poll(1), 2);
    EXPECT_FALSE(fs::exists(dir + "/Tess"));
    EXPECT_EQ(verified("TessA"), bytes(300, 4));

    info.data = data.data();
    start(BSAVEMENU_SAVE, BSAVEMENU_NOQUESTIONS);
    ASSERT_TRUE(until(BGAMESAVE_SAVEOK));
    EXPECT_EQ(verified("Tess"), data);
    info.data = loaded.data();
    start(BSAVEMENU_LOAD, 0);
    ASSERT_TRUE(until(BGAMESAVE_LOADOK));
    EXPECT_EQ(loaded, data);
  }
}

// Saving over a damaged save in three-slot mode: the slot lists as corrupt and the save replaces it.
TEST_F(SaveMenuTest, DamagedSlotListsAsCorruptAndASaveReplacesIt) {
  put("TessB", std::vector<uint8_t>(0x60 + 300, 0));
  info.data = data.data();
  start(BSAVEMENU_SAVE, BSAVEMENU_THREESLOTS);
  ASSERT_TRUE(until(BGAMESAVE_SAVEYN));
  ASSERT_FALSE(rec.lists.empty());
  EXPECT_EQ(rec.lists.back().status[1], BSAVESLOT_CORRUPT);
  EXPECT_EQ(rec.lists.back().highlighted, 0);  // no valid save to highlight
  poll(0, 0, 1);  // on to slot B
  poll(1);        // pick it
  poll();
  EXPECT_TRUE(showsMessage(9));  // replace
  poll(1);
  ASSERT_TRUE(until(BGAMESAVE_SAVEOK));
  EXPECT_EQ(verified("TessB"), data);
}

TEST_F(SaveMenuTest, BootCheck) {
  fs::remove(dir + "/banner.bin");
  start(BSAVEMENU_BOOTCHECK, 0);
  int result = 0;
  for (int i = 0; i < 100 && result == 0; ++i) result = poll();
  EXPECT_EQ(result, 1);  // room for a first save: the check passes
  EXPECT_EQ(bCurrentGameSaveStatus, BGAMESAVE_SAVECANCELED);
  EXPECT_EQ(poll(), 2);

  hostNandSetRoom(0, 0, 0, 0);
  start(BSAVEMENU_BOOTCHECK, 0);
  ASSERT_TRUE(until(BGAMESAVE_MEDIAFULL)) << bCurrentGameSaveStatus << " " << nandCurState;
  EXPECT_TRUE(showsMessage(20));
  poll(0, 1);
  EXPECT_EQ(poll(), 2);
}
}  // namespace

namespace {
// A slot whose header is damaged lists as damaged, and A on it offers its delete as damaged data does.
TEST_F(SaveMenuTest, ASlotOfDamagedHeaderOffersItsDelete) {
  putSave("TessA", 10, bytes(300, 7));
  std::vector<uint8_t> spoiled = tools::writeSaveFile(5 * kSecond, u"old", bytes(300, 8));
  spoiled[0x14] ^= 0x10;
  put("TessB", spoiled);
  info.data = loaded.data();
  start(BSAVEMENU_LOAD, BSAVEMENU_THREESLOTS);
  ASSERT_TRUE(until(BGAMESAVE_LOADYN));
  EXPECT_EQ(rec.lists.back().status[1], BSAVESLOT_CORRUPT);
  poll(0, 0, 1);  // on to slot B
  EXPECT_EQ(rec.lists.back().highlighted, 1);
  poll(1);
  ASSERT_TRUE(until(BGAMESAVE_LOADFAILEDCRC));
  EXPECT_TRUE(showsMessage(37));
  poll(1);
  ASSERT_TRUE(until(BGAMESAVE_DELETEYN));
  poll(1);
  ASSERT_TRUE(until(BGAMESAVE_DELETEOK));
  EXPECT_FALSE(fs::exists(dir + "/TessB"));
  EXPECT_EQ(verified("TessA"), bytes(300, 7));
}

// On a full medium a save over the existing one that fits the blocks its file holds is written; one that
// needs more says the medium is full, and the old save stays.
TEST_F(SaveMenuTest, OnAFullMediumAnOverwriteWithinTheFilesBlocksIsWritten) {
  const std::vector<uint8_t> old = bytes(300, 6);
  putSave("Tess", 2, old);
  hostNandSetRoom(0, 0, 0, 0);
  start(BSAVEMENU_SAVE, BSAVEMENU_NOQUESTIONS);
  ASSERT_TRUE(until(BGAMESAVE_SAVEOK));
  EXPECT_EQ(verified("Tess"), data);
  std::vector<uint8_t> larger = bytes(NAND_FS_BLOCK_SIZE + 10, 3);  // two blocks where the file has one
  info.data = larger.data();
  info.dataSize = int(larger.size());
  start(BSAVEMENU_SAVE, 0);
  ASSERT_TRUE(until(BGAMESAVE_SAVEYN));
  EXPECT_TRUE(showsMessage(9));  // overwrite
  poll(1);
  ASSERT_TRUE(until(BGAMESAVE_MEDIAFULL));
  EXPECT_TRUE(showsMessage(7));
  EXPECT_EQ(verified("Tess"), data);
}
}  // namespace

namespace {
// A load the game cannot use (a save of another version, its CRCs good) is not reported loaded: the menu ends
// with the load at once, for the game to say why; one it can use is reported loaded as before.
TEST_F(SaveMenuTest, ALoadTheGameCannotUseIsNotReportedLoaded) {
  putSave("Tess", 2, bytes(300, 6));
  for (bool usable : {false, true}) {
    SCOPED_TRACE(usable);
    info.data = loaded.data();
    info.loadedAccepted = usable ? +[](const void*, int32_t) { return 1; } : +[](const void*, int32_t) { return 0; };
    start(BSAVEMENU_LOAD, 0);
    bool reportedLoaded = false;
    int result = 0;
    for (int frame = 0; frame < 200 && result == 0; ++frame) {
      result = poll(reportedLoaded ? 1 : 0);
      reportedLoaded = reportedLoaded || showsMessage(16);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(reportedLoaded, usable);
    EXPECT_EQ(loaded, bytes(300, 6));
  }
}
}  // namespace
