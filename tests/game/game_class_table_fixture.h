// A test heap with the world runtime started on the game's entity-class
// table: every built class has its global instance in fGlobalEntityClasses.
// With the resource and package handlers and a level's world mode for the
// classes that register resource clients.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "game/core/CGameMode_World.h"
#include "game/script/fWorldTables.h"
#include "kernel/event.h"
#include "kernel/resource.h"
#include "tests/game/value_fields.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "world/CFEntityClass.h"

struct GameClassTableTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
  }
  void TearDown() override {
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldHeapTest::TearDown();
  }
  /// A record of class `id` (values seeded by `seed`) naming its own values (mode 1) and the shared class (mode
  /// 2), each read back in text and binary: no error, the word after it still there, the shared instance only
  /// in mode 2. `check` sees each instance before it is released.
  static void readBackEveryWay(const TFEntityClassDescriptor& d, EFEntityClassId id, int seed,
                               const std::function<void(CFEntityClass*)>& check) {
    constexpr int32_t kAfter = 0x7EADBEEF;
    for (int mode : {1, 2}) {
      SCOPED_TRACE(mode == 1 ? "own values" : "the shared class");
      tools::WorldScriptWriter w;
      tools::writeEntityClassRecord(w, d, mode, seed);
      w.integer(kAfter);
      for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
        SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
        ScriptParser s(bytes);
        CFEntityClass* instance = nullptr;
        LogOf([&] { instance = s.parser.fGetNextEntityClass(1); });
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(s.parser.errors, 0);
        EXPECT_EQ(s.parser.fGetNextInt(), kAfter);
        EXPECT_EQ(instance == fGlobalEntityClasses[id], mode == 2);
        check(instance);
        frReleaseEntityClass(instance);
      }
    }
  }
};

struct GameResourceClassTest : GameClassTableTest {
  void SetUp() override {
    GameClassTableTest::SetUp();
    bInitEvents();
    bInitResourceTree();
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
    world = bkNew(0x100D) CGameMode_World();
  }
  void TearDown() override {
    world->Release();
    fePackageHandler->fShutdown();
    delete feResourceHandler;
    feResourceHandler = nullptr;
    delete fePackageHandler;
    fePackageHandler = nullptr;
    bDeleteAllResources(nullptr);
    bShutdownEvents();
    GameClassTableTest::TearDown();
  }
  CGameMode_World* world = nullptr;
};

/// The class table's described classes: a class's descriptor, its parameter block as the block's type, and a
/// fresh instance by the class's name.
struct DescribedClassTest : GameResourceClassTest {
  static const TFEntityClassDescriptor& descriptor(EFEntityClassId id) { return *fGameEntityClassTable().factories[id]; }
  static uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
  template <class T>
  static T& values(CFEntityClass* c) {
    return *reinterpret_cast<T*>(block(c));
  }
  CFEntityClass* fresh(EFEntityClassId id) {
    CFEntityClass* c = frGetEntityClass(descriptor(id).nameCrc, 1);
    EXPECT_NE(c, nullptr);
    return c;
  }
  /// A class's head as the table's row gives it.
  struct THead {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;
    uint32_t signature;
    int values;                  // the values a record reads
    EFEntityClassId parent = 0;  // 0: none
  };
  /// The descriptor holds `h`; returns its rows.
  static std::vector<TFValueDescriptor> expectHead(const THead& h) {
    const TFEntityClassDescriptor& d = descriptor(h.id);
    EXPECT_EQ(d.id, h.id);
    EXPECT_STREQ(d.name, h.name);
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(h.name, 0));
    EXPECT_EQ(d.nodeClassCrc, bkStringCRC(h.nodeClass, 0));
    EXPECT_EQ(d.signature, h.signature);
    std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    int values = 0;
    for (const TFValueDescriptor& v : rows) values += fValueTokenCount(v);
    EXPECT_EQ(values, h.values);
    return rows;
  }
  /// The head holds, the shared instance has `h.parent` and none of `others` as its parent, and a record seeded
  /// by the id reads every field back in both encodings, as own values and as the shared class.
  static void expectDescribedClass(const THead& h, std::initializer_list<EFEntityClassId> others) {
    SCOPED_TRACE(h.name);
    const std::vector<TFValueDescriptor> rows = expectHead(h);
    CFEntityClass* shared = fGlobalEntityClasses[h.id];
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->HasParentClass(h.id));
    if (h.parent != 0) {
      EXPECT_TRUE(shared->HasParentClass(h.parent));
    }
    for (EFEntityClassId other : others) {
      if (other != h.parent) {
        EXPECT_FALSE(shared->HasParentClass(other)) << other;
      }
    }
    readBackEveryWay(descriptor(h.id), h.id, h.id, [&](CFEntityClass* instance) {
      for (size_t i = 0; i < rows.size(); ++i) expectField(block(instance), rows[i], h.id, int(i));
    });
  }
  /// A private instance read from a record of the block's values, a sentinel after it checked unread.
  template <class Block>
  CFEntityClass* read(const TFEntityClassDescriptor& d, const Block& values) {
    constexpr int32_t kAfterRecord = 0x7EADBEEF;
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecordOf(w, d, 1, reinterpret_cast<const uint8_t*>(&values));
    w.integer(kAfterRecord);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_EQ(s.parser.fGetNextInt(), kAfterRecord);
    return c;
  }
};
