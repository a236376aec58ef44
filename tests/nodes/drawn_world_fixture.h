// A world over an open display, with the system object's resolution, a
// current camera at the origin looking along +z, and textures registered by
// name: for nodes whose passes are checked through the graphics calls.
#pragma once
#include <gtest/gtest.h>

#include "display/gcDisplay.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/resource.h"
#include "platform/gx/gx_record.h"
#include "platform/vi/vi_host.h"
#include "tests/world/world_fixture.h"
#include "tests/support/registered_texture.h"
#include "tools/name_crc.h"

struct DrawnWorldTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    hostViReset();
    hostGxRecord(false);
    LogOf([&] {
      bInitResourceTree();
      ASSERT_EQ(bInitDisplay(), 1);
      ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    });
    system = bkNew(0x100D) CFSystem();
    system->width = 640, system->height = 480;
    system->vertices3D.Create(0, 256);
    feSystem = system;
    camera = new CFCamera();
    fCurrentCamera = camera;
    bdSetViewIdentity();
    sector = addSector("one");
  }
  void TearDown() override {
    hostGxRecord(false);
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    fCurrentCamera = nullptr;
    camera->Release();
    feSystem = nullptr;
    delete system;
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
    });
    hostViReset();
    WorldTest::TearDown();
  }
  /// Places the camera (and the view) at eye.
  void moveCamera(float x, float y, float z) {
    camera->transform->position[0] = x, camera->transform->position[1] = y, camera->transform->position[2] = z;
    bdSetViewPosition(x, y, z);
  }
  CFSystem* system = nullptr;
  CFCamera* camera = nullptr;
  CFWorldSector* sector = nullptr;
};
