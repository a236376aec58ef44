/*
 * Checks the registry that maps class names to factories: lookup by name or CRC, replacement of a
 * factory, sort order, the size limit and reference counting. The factories build Widgets whose
 * kind tells which one ran, so a test registers factories, creates by name and compares the kind.
 * Lookups rest on a CRC of the lower-cased name, so the CRC table is set up before anything is
 * registered.
 */
#include "framework/CFClassRegistry.h"

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Counts Widget destructions over the whole run, so a test that reads it must first set it to 0.
int destroyed = 0;

struct Widget : CFFactoryClass {
  int kind;
  Widget(const char* name, int k) : CFFactoryClass(name), kind(k) {}
  ~Widget() override { ++destroyed; }
};

CFFactoryClass* makeController() { return bkNew(0x100D) Widget("CFController", 1); }
CFFactoryClass* makeGameController() { return bkNew(0x100D) Widget("CGameController", 2); }
CFFactoryClass* makeCamera() { return bkNew(0x100D) Widget("CFCamera", 3); }
CFFactoryClass* makeNothing() { return nullptr; }

// A null object gives 0, which is why the factories number their kinds from 1. The cast holds only
// for objects made by the factories above.
int kindOf(CFFactoryClass* object) { return object ? static_cast<Widget*>(object)->kind : 0; }

// The registry is global and never emptied: each test starts from a clean one.
struct Registry : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    // Lookups and loops go by this count, so setting it to 0 empties the registry without touching
    // the entries.
    noofRegisteredClasses = 0;
  }
  void TearDown() override { noofRegisteredClasses = 0; }
  static int kindCreated(const char* name) {
    CFFactoryClass* object = feCreateClass(name);
    const int kind = kindOf(object);
    if (object) object->Release();
    return kind;
  }
};

TEST_F(Registry, CreateByNameIgnoresCase) {
  EXPECT_EQ(feCreateClass("CFCamera"), nullptr);  // empty registry
  feRegisterClass("CFCamera", makeCamera);
  feRegisterClass("CFController", makeController);
  EXPECT_EQ(kindCreated("cfcamera"), 3);
  EXPECT_EQ(kindCreated("CFCAMERA"), 3);
  EXPECT_EQ(kindCreated("CFController"), 1);
  EXPECT_EQ(kindCreated("CFMode_World"), 0);
  // The overload that takes a CRC needs that of the lower-cased name, with 0 as the start value.
  CFFactoryClass* camera = feCreateClass(bkStringLwrCRC("CFCamera", 0));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->refCount, 1);
  EXPECT_STREQ(camera->className, "CFCamera");
  EXPECT_EQ(camera->nameCRC, bkStringLwrCRC("cfcamera", 0));
  camera->Release();
}

TEST_F(Registry, RegisteringAgainReplacesTheFactory) {
  feRegisterClass("CFController", makeController);
  feRegisterClass("CFCamera", makeCamera);
  EXPECT_EQ(kindCreated("CFController"), 1);
  // The other spelling has the same lower-case CRC, so it hits the existing entry and the count
  // stays at 2.
  feRegisterClass("cfcontroller", makeGameController);
  EXPECT_EQ(noofRegisteredClasses, 2);
  EXPECT_EQ(kindCreated("CFController"), 2);
  // The name stored stays the first one registered.
  for (int i = 0; i < noofRegisteredClasses; ++i) {
    // The entries are ordered by CRC, not by registration, so the entry has to be searched for.
    if (registeredClasses[i].crc == bkStringLwrCRC("CFController", 0)) {
      EXPECT_STREQ(registeredClasses[i].name, "CFController");
    }
  }
  feRegisterClass("CFCamera", makeNothing);
  EXPECT_EQ(feCreateClass("CFCamera"), nullptr);
}

TEST_F(Registry, SortedByCrcWhateverTheOrderOfRegistration) {
  static char names[200][24];
  int made = 0;
  for (int i = 0; i < 200; ++i) {
    std::snprintf(names[i], sizeof names[i], "Class%d", i);
    feRegisterClass(names[i], makeCamera);
  }
  ASSERT_EQ(noofRegisteredClasses, 200);
  // Strictly less also proves that no CRC occurs twice.
  for (int i = 1; i < noofRegisteredClasses; ++i) EXPECT_LT(registeredClasses[i - 1].crc, registeredClasses[i].crc);
  for (int i = 0; i < 200; ++i) made += kindCreated(names[i]) == 3;
  EXPECT_EQ(made, 200);
  // The CRCs lie more than half the unsigned range apart: 5 - 0xF0000000 wraps to 0x10000005,
  // which is positive, so a comparison by subtraction would order them wrongly.
  TFRegisteredClass a{"a", 5, nullptr}, b{"b", 0xF0000000u, nullptr};
  EXPECT_EQ(SortRegisteredClasses(&a, &b), -1);
  EXPECT_EQ(SortRegisteredClasses(&b, &a), 1);
  EXPECT_EQ(SortRegisteredClasses(&a, &a), 0);
}

TEST_F(Registry, FullRegistryRefusesWithALogLine) {
  static char names[FMAX_REGISTERED_CLASSES + 1][24];
  for (int i = 0; i < FMAX_REGISTERED_CLASSES; ++i) {
    std::snprintf(names[i], sizeof names[i], "C%d", i);
    feRegisterClass(names[i], makeController);
  }
  EXPECT_EQ(noofRegisteredClasses, FMAX_REGISTERED_CLASSES);
  const std::string log = LogOf([] { feRegisterClass("OneTooMany", makeCamera); });
  EXPECT_EQ(log, "feRegisterClass: no room for class 'OneTooMany' (256 classes registered)\n");
  EXPECT_EQ(noofRegisteredClasses, FMAX_REGISTERED_CLASSES);
  EXPECT_EQ(feCreateClass("OneTooMany"), nullptr);
  // A name already there can still have its factory replaced.
  feRegisterClass("C7", makeCamera);
  EXPECT_EQ(kindCreated("C7"), 3);
}

TEST_F(Registry, ReferenceCounting) {
  destroyed = 0;
  feRegisterClass("CFController", makeController);
  CFFactoryClass* object = feCreateClass("CFController");
  ASSERT_NE(object, nullptr);
  object->AddRef();
  // AddRef raised the count from 1 to 2. Release returns what is left, and the object is destroyed
  // only when that is 0.
  EXPECT_EQ(object->Release(), 1);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(destroyed, 1);
}
}  // namespace
