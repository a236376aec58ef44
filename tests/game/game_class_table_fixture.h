// A test heap with the world runtime started on the game's entity-class
// table: every built class has its global instance in fGlobalEntityClasses.
// With the resource and package handlers and a level's world mode for the
// classes that register resource clients.
#pragma once
#include <functional>

#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "game/core/CGameMode_World.h"
#include "game/script/fWorldTables.h"
#include "kernel/event.h"
#include "kernel/resource.h"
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
