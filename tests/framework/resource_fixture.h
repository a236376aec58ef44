// Resource-client tests: a package handler and a resource handler over the
// engine heap, with packages fixed up from images our package writer made
// (no background loader: a package is loaded and unloaded through the same
// package calls the handler's frame step makes).
#pragma once
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "platform/os/os_system.h"
#include "tests/support/resource_types.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

struct ResourceTest : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    hostOsCaptureReport(true);
    ASSERT_EQ(bInitHeap(nullptr, 8u << 20), 1);
    bInitEvents();
    bInitResourceTree();
    registerEngineResourceTypes();
    bkSetLanguage(BLANGUAGE_UK);
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
  }
  void TearDown() override {
    for (CFPackage& head : fePackageHandler->lists)
      for (CFPackage* p = head.next; p != &head; p = p->next) unload(p);
    fePackageHandler->fShutdown();
    delete feResourceHandler;
    feResourceHandler = nullptr;
    delete fePackageHandler;
    fePackageHandler = nullptr;
    bDeleteAllResources(nullptr);
    bShutdownEvents();
    bShutdownHeap();
    hostOsTakeReport();
    hostOsCaptureReport(false);
  }
  /// A string table entry "key" → text, tagged "STAB".
  static tools::PackageEntrySpec stringTable(const std::string& name, const std::u16string& text) {
    tools::StringTableSpec table;
    table.entries.resize(1);
    table.entries[0].name = "key";
    table.entries[0].text = text;
    return {name, std::nullopt, {tools::fourCC("STAB")}, tools::writeStringTable(table)};
  }
  /// Fixes up an image of recipe as package name (at list `list`, 1 to 4) and offers it to the clients.
  CFPackage* load(const std::string& name, tools::PackageSpec recipe, int list = 1) {
    CFPackage* p = fePackageHandler->GetPackageHandle(name.c_str());
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    if (recipe.id == 1) recipe.id = nextId++;
    std::string error;
    images.push_back(tools::writePackage(recipe, &error));
    EXPECT_TRUE(error.empty()) << error;
    std::vector<uint8_t>& image = images.back();
    p->index = bFixupPackage(name.c_str(), BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
    EXPECT_NE(p->index, nullptr);
    fePackageHandler->fMoveToList(p, list);
    p->state = FPACKAGESTATE_LOADING;
    p->fFixup(0);
    return p;
  }
  /// A package of string tables, one per name.
  CFPackage* loadTables(const std::string& name, const std::vector<std::string>& entries, int list = 1) {
    tools::PackageSpec recipe;
    for (const std::string& e : entries) recipe.entries.push_back(stringTable(e, u"text"));
    return load(name, recipe, list);
  }
  /// Unloads a loaded package at once (the delayed finish without waiting).
  static void unload(CFPackage* p) {
    if (p->state != FPACKAGESTATE_LOADED) return;
    p->fBeginUnload(1);
    p->fFinishUnload();
  }
  static unsigned int crc(const char* name) { return bkStringLwrCRC(name, 0); }

  std::list<std::vector<uint8_t>> images;
  uint32_t nextId = 10;
};
