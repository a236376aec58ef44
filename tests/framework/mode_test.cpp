/*
 * Checks what CFMode does with its contexts, controllers, timing and flags, partly by calling a
 * mode directly and partly through a CFModeStack. Recording subclasses of the mode, camera context
 * and controller append a line to gCalls for each call, so a test can compare the whole sequence
 * with an expected list. The fixture makes a fresh stack, publishes it as feModeStack, and swaps
 * in a recording controller factory that CreateController then uses. Pushing only queues a
 * request, so tests run the action queue before they poll or look at visibility.
 */
#include "framework/CFMode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/CFCameraContext.h"
#include "framework/CFController.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFLightingContext.h"
#include "framework/CFModeStack.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"

namespace {

// Destructors write here too, so a list must be compared before the objects under test go, or must
// include their "~" entries.
std::vector<std::string> gCalls;

class CountingMode : public CFMode {
 public:
  explicit CountingMode(const char* name) : CFMode(name) {}
  void Input(int input) override {
    gCalls.push_back(std::string(className) + ":Input");
    CFMode::Input(input);
  }
  void Update() override {
    gCalls.push_back(std::string(className) + ":Update");
    // The hook runs before CFMode::Update adds the frame time, so during the first update it still
    // sees timeInMode at 0.
    if (onUpdate) onUpdate(this);
    CFMode::Update();
  }
  void Render() override {
    gCalls.push_back(std::string(className) + ":Render");
    CFMode::Render();
  }
  void (*onUpdate)(CountingMode*) = nullptr;
};

class RecordingCameraContext : public CFCameraContext {
 public:
  RecordingCameraContext() : CFCameraContext("RecordingCameraContext") {}
  ~RecordingCameraContext() override { gCalls.push_back("~Camera"); }
  // The cast drops the fraction, so a dt of 2.0f is recorded as "2" rather than "2.000000".
  void fInput(float dt) override { gCalls.push_back("Camera:fInput " + std::to_string(static_cast<int>(dt))); }
  void fUpdate(float dt) override { gCalls.push_back("Camera:fUpdate " + std::to_string(static_cast<int>(dt))); }
  void SetupView() override { gCalls.push_back("Camera:SetupView"); }
};

class RecordingController : public CFController {
 public:
  ~RecordingController() override { gCalls.push_back("~Controller"); }
  void Update() override { gCalls.push_back("Controller:Update"); }
};

// The caller owns the new object. The return type is the common factory base because
// feRegisterClass takes factories of that form.
CFFactoryClass* MakeRecordingCameraContext() { return new RecordingCameraContext(); }
CFFactoryClass* MakeRecordingController() { return new RecordingController(); }

// The actor system's light calls, recorded.
void RecordEnable(_TBLightsource* light, int on) {
  char text[64];
  std::snprintf(text, sizeof text, "light %u %s", light->type, on ? "on" : "off");
  gCalls.push_back(text);
}
void RecordAmbient(int r, int g, int b) {
  gCalls.push_back("ambient " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
}

class ModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The CRC table comes first because names are hashed with it, and the tests compare a mode's
    // nameCRC with bkStringLwrCRC.
    bkInitCRCTable();
    gCalls.clear();
    // One unit per update is the baseline. Tests that change this static value need no cleanup,
    // since it is set again here.
    CFSystem::deltaT60ths = 1.0f;
    savedLighting = fLightingCalls;
    savedScene = fModeStackSceneCalls;
    fModeStackSceneCalls = {nullptr, nullptr, nullptr};
    feRegisterClass("CFController", MakeRecordingController);
    stack = new CFModeStack();
    feModeStack = stack;
  }
  void TearDown() override {
    // Modes still on the stack are let go while the stack exists and feModeStack still points to
    // it. Their destructor entries land in gCalls and are cleared by the next SetUp.
    stack->fFlushNow(1, nullptr);
    delete stack;
    feModeStack = nullptr;
    // The class registry outlives the fixture, so the normal factory is put back for tests that
    // run later.
    feRegisterClass("CFController", ClassFactory_CFController);
    fLightingCalls = savedLighting;
    fModeStackSceneCalls = savedScene;
  }
  CFModeStack* stack = nullptr;
  TFLightingCalls savedLighting{};
  TFModeStackSceneCalls savedScene{};
};

// A new mode has no poll flags, so even when pushed it gets no calls and no focus. Lower
// priorities are polled first: -60 for Input comes before -20 for Update.
TEST_F(ModeTest, FreshModeTakesPartInNothingAndIsNeverPolled) {
  CountingMode* mode = new CountingMode("Fresh");
  EXPECT_EQ(mode->pollFlags, 0u);
  EXPECT_EQ(mode->opaqueFlags, 0u);
  EXPECT_EQ(mode->suspensionGroups, 0x40000000u);
  const int8_t priorities[] = {-60, -20, 20, 60, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mode->pollPriority[i], priorities[i]);
  EXPECT_EQ(mode->refCount, 1);
  // The hash is taken over the lower-cased name, so "Fresh" and "fresh" give the same CRC.
  EXPECT_EQ(mode->nameCRC, bkStringLwrCRC("fresh", 0));
  stack->Push(mode, nullptr);
  stack->fRunActionQueue();
  stack->Poll(0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(mode->focusFlags, 0u);
}

TEST_F(ModeTest, SetPollFlagsTakesEffectAtTheEndOfThePoll) {
  CountingMode* mode = new CountingMode("M");
  mode->pollFlags = 0x40000000;  // Update only
  mode->onUpdate = [](CountingMode* self) {
    // The second argument is a mask: only the Input bit changes and the Update bit stays, so
    // 0x40000000 becomes 0xC0000000. The time check makes the request once, on the first update.
    if (self->timeInMode == 0.0f) self->SetPollFlags(0x80000000, 0x80000000);
  };
  stack->Push(mode, nullptr);
  stack->fRunActionQueue();
  stack->Poll(0);
  EXPECT_EQ(gCalls, std::vector<std::string>{"M:Update"});
  EXPECT_EQ(mode->pollFlags, 0xC0000000u);
  EXPECT_EQ(mode->focusFlags, 0xC0000000u);
  gCalls.clear();
  stack->Poll(0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"M:Input", "M:Update"}));
}

TEST_F(ModeTest, TimeInModeSumsTheFrameTimeOfItsUpdates) {
  // The mode lives in local storage and is not pushed, so the stack takes no reference that it
  // would later release.
  CountingMode mode("M");
  for (int i = 0; i < 60; ++i) mode.Update();
  EXPECT_FLOAT_EQ(mode.timeInMode, 60.0f);
  CFSystem::deltaT60ths = 2.0f;
  // The sum uses the frame time current at each update: 60 x 1 + 1 x 2 = 62.
  mode.Update();
  EXPECT_FLOAT_EQ(mode.timeInMode, 62.0f);
}

TEST_F(ModeTest, PollsDriveTheContextsInOrder) {
  CountingMode mode("M");
  mode.SetCameraContext(new RecordingCameraContext());
  CFDisplayContext* display = new CFDisplayContext("CFDisplayContext");
  mode.SetDisplayContext(display);
  CFController* controller = mode.CreateController();
  ASSERT_NE(controller, nullptr);
  CFSystem::deltaT60ths = 2.0f;
  mode.Input(0);
  mode.Update();
  // Cleared first, so the last check proves that Render itself made the mode's display context
  // current.
  feCurrentDisplayContext = nullptr;
  mode.Render();
  // Input reaches the camera before the controller. Update sets up the view before it advances the
  // camera, and Render sets the view up again. The "2" is deltaT60ths passed on as dt.
  std::vector<std::string> expected = {"M:Input",        "Camera:fInput 2",  "Controller:Update",
                                       "M:Update",       "Camera:SetupView", "Camera:fUpdate 2",
                                       "M:Render",       "Camera:SetupView"};
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(feCurrentDisplayContext, display);
}

// A controller's active flag follows the mode's Input visibility. One made while the mode is
// hidden starts at 0 and is switched on later; one made while it is visible starts at 1.
TEST_F(ModeTest, ControllerOfAHiddenModeStaysInactiveUntilInputVisibility) {
  CountingMode* mode = new CountingMode("M");
  CFController* early = mode->CreateController();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->active, 0);
  mode->pollFlags = 0x80000000;
  stack->Push(mode, nullptr);
  stack->fRunActionQueue();
  EXPECT_EQ(early->active, 1);
  CFController* late = mode->CreateController();
  EXPECT_EQ(late->active, 1);
  // Hidden for Input by an opaque mode: every controller goes inactive.
  CountingMode* cover = new CountingMode("Cover");
  // Cover has no poll flags, so it blocks Input for the mode below without taking Input itself.
  cover->opaqueFlags = 0x80000000;
  stack->Push(cover, nullptr);
  stack->fRunActionQueue();
  EXPECT_EQ(early->active, 0);
  EXPECT_EQ(late->active, 0);
  // Visibility for other types leaves the controllers alone.
  mode->GainedVisibility(0x10000000);
  EXPECT_EQ(early->active, 0);
}

// Controllers form a circular doubly linked list with the mode pointing at its head. Releasing the
// head a moves the head to b and joins c to b, so the ring a, b, c becomes b, c.
TEST_F(ModeTest, ReleaseControllerUnlinksFromTheRing) {
  CountingMode mode("M");
  CFController* a = mode.CreateController();
  CFController* b = mode.CreateController();
  CFController* c = mode.CreateController();
  EXPECT_EQ(mode.controllers, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(c->next, a);
  EXPECT_EQ(a->previous, c);
  mode.ReleaseController(a);
  EXPECT_EQ(mode.controllers, b);
  EXPECT_EQ(b->previous, c);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(gCalls, std::vector<std::string>{"~Controller"});
  // The extra reference keeps b alive after the mode unlinks it, so the Release below returns 0 as
  // the last reference goes. The remaining c must then point to itself.
  b->AddRef();
  mode.ReleaseController(b);
  EXPECT_EQ(mode.controllers, c);
  EXPECT_EQ(c->next, c);
  EXPECT_EQ(b->Release(), 0);
  mode.ReleaseController(c);
  EXPECT_EQ(mode.controllers, nullptr);
}

// The mode owns the contexts it is given, so deleting it deletes them, camera before controllers.
// The plain sound context records nothing and so is missing from the list.
TEST_F(ModeTest, DestructorDeletesContextsAndReleasesControllers) {
  CountingMode* mode = new CountingMode("M");
  mode->SetCameraContext(new RecordingCameraContext());
  CFSoundContext* sound = new CFSoundContext("CFSoundContext");
  mode->SetSoundContext(sound);
  EXPECT_EQ(sound->ownerMode, mode);
  mode->CreateController();
  mode->CreateController();
  delete mode;
  EXPECT_EQ(gCalls, (std::vector<std::string>{"~Camera", "~Controller", "~Controller"}));
}

TEST_F(ModeTest, ContextFactoriesUseTheRegisteredClass) {
  feRegisterClass("CFCameraContext", MakeRecordingCameraContext);
  feRegisterClass("CFDisplayContext", ClassFactory_CFDisplayContext);
  feRegisterClass("CFLightingContext", ClassFactory_CFLightingContext);
  feRegisterClass("CFSoundContext", ClassFactory_CFSoundContext);
  CountingMode mode("M");
  CFCameraContext* camera = mode.GetCameraContext();
  ASSERT_NE(camera, nullptr);
  camera->SetupView();
  EXPECT_EQ(gCalls, std::vector<std::string>{"Camera:SetupView"});
  // Factories, not accessors: nothing is installed.
  EXPECT_EQ(mode.cameraContext, nullptr);
  // Until this call the new camera belongs to the test; installing it hands it to the mode, which
  // deletes it.
  mode.SetCameraContext(camera);
  mode.SetDisplayContext(mode.GetDisplayContext());
  mode.SetLightingContext(mode.GetLightingContext());
  mode.SetSoundContext(mode.GetSoundContext());
  ASSERT_NE(mode.displayContext, nullptr);
  EXPECT_EQ(mode.displayContext->nameCRC, bkStringLwrCRC("CFDisplayContext", 0));
  ASSERT_NE(mode.lightingContext, nullptr);
  ASSERT_NE(mode.soundContext, nullptr);
  EXPECT_EQ(mode.soundContext->ownerMode, &mode);
  // TearDown restores only the controller class, so the camera factory replaced above has to be
  // put back here.
  feRegisterClass("CFCameraContext", ClassFactory_CFCameraContext);
}

TEST_F(ModeTest, RenderSwitchesLightingBetweenModes) {
  fLightingCalls.enableLight = RecordEnable;
  fLightingCalls.setAmbientLight = RecordAmbient;
  CountingMode first("A");
  CountingMode second("B");
  first.SetLightingContext(new CFLightingContext("CFLightingContext"));
  second.SetLightingContext(new CFLightingContext("CFLightingContext"));
  // The type serves as a tag: RecordEnable prints it, so each light can be told apart in the log.
  first.lightingContext->AddLight(nullptr, FLIGHTFLAG_ENABLED, 0)->type = 1;
  second.lightingContext->AddLight(nullptr, FLIGHTFLAG_ENABLED, 0)->type = 2;
  second.lightingContext->SetAmbientColour(30, 40, 50, FCHANGE_IMMEDIATE, 0);
  // Setting up lights and ambient colour may already have recorded calls; only those made by
  // rendering should count.
  gCalls.clear();
  first.Render();
  second.Render();
  second.Render();
  // A change of context sets the new ambient, then turns the old lights off and the new ones on.
  // Rendering B again repeats only the ambient call, because its lights are already on. The first
  // context was given no ambient, so 100 100 100 is its default.
  std::vector<std::string> expected = {"A:Render", "ambient 100 100 100", "light 1 on",         "B:Render",
                                       "ambient 30 40 50", "light 1 off",  "light 2 on",         "B:Render",
                                       "ambient 30 40 50"};
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(fCurrentLightingContext, second.lightingContext);
  EXPECT_EQ(first.lightingContext->active, 0);
}

}  // namespace
