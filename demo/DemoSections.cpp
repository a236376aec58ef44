// The showcase sections of the demo mode, in the order they run. Each
// subsystem that can be seen or heard adds one here (text, sprites, a lit
// textured mesh, a movie, music and sounds, input, a save).
#include <cmath>
#include <cstdio>

#include "demo/DemoMode.h"
#include "display/font.h"
#include "display/renderstate.h"
#include "display/sprite.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFController.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "sound/sample.h"
#include "sound/sound.h"

namespace {

int demoFrame = 0;  // frames since the demo mode was pushed

CFDisplayContext* demoContext() {
  CFMode* mode = feModeStack ? feModeStack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_DEFAULT,
                                                                   FFOCUSSENSE_FROMBOTTOM)
                             : nullptr;
  return mode ? mode->displayContext : nullptr;
}

// Display context: the background fades in from black over a second and a
// half, from the first update (the mode is on the stack by then).
void fadeStart() { demoFrame = 0; }

void fadeUpdate(float) {
  if (++demoFrame != 1) return;
  CFDisplayContext* context = demoContext();
  if (!context) return;
  context->SetFlipColour(0, 0, 0, 127, FCHANGE_IMMEDIATE, 0.0f);
  context->SetFlipColour(30, 50, 90, 127, FCHANGE_EASEOUT, 90.0f);
}

// The media package: the checker and ball textures and the chime.
_TBPackageIndex* media = nullptr;
_TBTexture* checker = nullptr;
_TBTexture* ball = nullptr;
_TBSample* chime = nullptr;

void mediaStart() {
  media = bkOpenPackage("media");
  if (!media) {
    bkPrintf("CDemoMode: no media package\n");
    return;
  }
  checker = bLoadTextureByCRC(media, bkStringLwrCRC("checker", 0));
  ball = bLoadTextureByCRC(media, bkStringLwrCRC("ball", 0));
  chime = bLoadSampleByCRC(media, bkStringLwrCRC("chime", 0));
}

void mediaStop() {
  if (chime) bsStopAllChannels();
  if (checker) bDeleteTexture(checker);
  if (ball) bDeleteTexture(ball);
  if (chime) bDeleteSample(chime);
  checker = ball = nullptr;
  chime = nullptr;
  if (media) bkClosePackage(media);
  media = nullptr;
}

// Samples: the chime rings once a second, panned from side to side; the first
// time after a second, when its upload into audio memory has surely ended.
void chimeUpdate(float) {
  if (chime && demoFrame % 60 == 0) bsPlaySample(chime, 200, (demoFrame / 60) % 2 ? 120 : -120, 0, 0);
}

// Input: a controller whose "MoveX" and "MoveY" follow the stick and the d-pad;
// "Fire" turns the ball red.
CFController* controller = nullptr;
float ballX = 0.0f, ballY = -120.0f;

_TFInputChannelDesc demoChannels[] = {
    {"MoveX", nullptr, 0, 0, 0, 0},
    {"MoveY", nullptr, 0, 0, 0, 0},
    {"Fire", nullptr, 0, 0, 0, 0},
};
_TFInputBindingDesc demoBindings[] = {
    {0, biMakeCode(BI_KEY_STICK_X, 0), 0, 0},
    {0, biMakeCode(BI_KEY_DPAD_RIGHT, 0), 0, 0},
    {0, biMakeCode(BI_KEY_DPAD_LEFT, 0, 0, BI_CODE_NEGATIVE), 0, 0},
    {1, biMakeCode(BI_KEY_STICK_Y, 0, 0, BI_CODE_NEGATIVE), 0, 0},
    {1, biMakeCode(BI_KEY_DPAD_UP, 0), 0, 0},
    {1, biMakeCode(BI_KEY_DPAD_DOWN, 0, 0, BI_CODE_NEGATIVE), 0, 0},
    {2, biMakeCode(BI_KEY_A, 0), 0, 0},
    {-1, 0, 0, 0},
};

void inputStart() {
  controller = bkNew(0x100D) CFController();
  controller->CreateControllerMap(0, 3, demoChannels, demoBindings);
  ballX = 0.0f;
  ballY = -120.0f;
}

void inputStop() {
  delete controller;
  controller = nullptr;
}

float channelValue(int index) {
  const _TBIInputChannel* c = controller ? controller->Channel(index) : nullptr;
  return c && c->max ? float(c->value) / float(c->max) : 0.0f;
}

void inputUpdate(float dt60) {
  if (!controller) return;
  controller->Update();
  ballX = std::fmax(-300.0f, std::fmin(300.0f, ballX + 4.0f * dt60 * channelValue(0)));
  ballY = std::fmax(-220.0f, std::fmin(220.0f, ballY + 4.0f * dt60 * channelValue(1)));
}

// 2D drawing over the whole frame: no culling, no depth test, blended.
void flatStates() {
  bdSetViewIdentity();
  bdSetupView();
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
}

// Sprites: the checker turns slowly in the middle; the ball circles it,
// offset by the controller.
void spriteRender() {
  flatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  if (checker) {
    const float angle = float(demoFrame) * 0.01f;
    bdDrawSprite2D(checker, -96.0f, -56.0f, 192.0f, 192.0f, angle, 128, 128, 128, 128, 1.0f, 1.0f);
  }
  if (ball) {
    const float t = float(demoFrame) * (2.0f * 3.14159265f / 240.0f);
    const float x = ballX + 200.0f * std::cos(t) - 24.0f, y = ballY + 40.0f * std::sin(t) - 24.0f;
    const bool fire = channelValue(2) > 0.5f;
    bdDrawSprite2D(ball, x, y, 48.0f, 48.0f, 0.0f, 128, fire ? 40 : 128, fire ? 40 : 128, 128, 1.0f, 1.0f);
  }
}

// Text: the ROM font, with the frame count so that the capture shows time passing.
void print(const char* text, int x, int y, int r, int g, int b) {
  unsigned short wide[64];
  int n = 0;
  for (; text[n] && n < 63; ++n) wide[n] = static_cast<unsigned char>(text[n]);
  wide[n] = 0;
  bdPrintROMFont(wide, n, x, y, r, g, b, 128, 0, nullptr);
}

void textRender() {
  flatStates();
  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  print("Tessary engine demo", 24, 24, 128, 128, 100);
  char line[48];
  std::snprintf(line, sizeof line, "frame %d", demoFrame);
  print(line, 24, 48, 100, 128, 100);
  print(checker ? "textures: checker, ball" : "textures: none", 24, 392, 110, 110, 128);
  print(chime ? "sound: chime" : "sound: none", 24, 412, 110, 110, 128);
}

}  // namespace

const DemoSection demoSections[] = {
    {"fade", fadeStart, fadeUpdate, nullptr, nullptr},
    {"media", mediaStart, nullptr, nullptr, mediaStop},
    {"chime", nullptr, chimeUpdate, nullptr, nullptr},
    {"input", inputStart, inputUpdate, nullptr, inputStop},
    {"text", nullptr, nullptr, textRender, nullptr},
    {"sprites", nullptr, nullptr, spriteRender, nullptr},
};
const int demoSectionCount = static_cast<int>(sizeof demoSections / sizeof demoSections[0]);
