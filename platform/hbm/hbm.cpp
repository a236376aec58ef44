// The menu's state and its frame: the data checked at creation, the focus
// moved by pointer or d-pad, the choice, the black-out and the sounds.
#include "platform/hbm/hbm.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ax/ax.h"
#include "platform/hbm/hbm_data.h"
#include "platform/hbm/hbm_local.h"
#include "platform/os/os_system.h"

namespace hbm {

// The single menu that every function here works on, constructed at the first call.
Menu& menu() {
  static Menu m;
  return m;
}

}  // namespace hbm

namespace {

using hbm::menu;

// Always returns false, so that the callers, which return int, can report and give 0 in one
// statement.
bool refuse(const char* what, const std::string& why) {
  OSReport("HBM: refused the %s - %s\n", what, why.c_str());
  return false;
}

// Gives the position of the button in the layout, not its choice; without such a button the first
// one is taken.
int closeButton(const hbm::Menu& m) {
  for (size_t i = 0; i < m.layout.buttons.size(); ++i)
    if (m.layout.buttons[i].choice == HBM_SELECT_BTN3) return int(i);
  return 0;
}

// The button under a point of the menu's space, or -1.
int buttonAt(const hbm::Menu& m, float x, float y) {
  // b.x and b.y are the centre, and the edges count as inside. Where buttons overlap, the first in
  // the layout wins.
  for (size_t i = 0; i < m.layout.buttons.size(); ++i) {
    const hbm::Button& b = m.layout.buttons[i];
    if (std::fabs(x - b.x) <= b.width / 2 && std::fabs(y - b.y) <= b.height / 2) return int(i);
  }
  return -1;
}

void focusOn(hbm::Menu& m, int button) {
  // Pointing at the same button frame after frame comes through here each time; without this test
  // the cursor sound would be requested every frame.
  if (button == m.focus) return;
  m.focus = button;
  m.pendingSound = HBM_SOUND_CURSOR;
}

// Closes the menu as it hands back the choice, so a choice is returned once and later calls of
// HBMCalc give HBM_SELECT_NULL.
int choose(hbm::Menu& m, int choice) {
  m.open = false;
  return choice;
}

}  // namespace

int HBMCreate(const HBMDataInfo* info) {
  hbm::Menu& m = menu();
  m.created = false;
  m.soundsReady = false;
  if (!info) return refuse("data", "no data record");
  if (!info->layoutBuf || !info->spkSeBuf || !info->msgBuf || !info->configBuf)
    return refuse("data", "a data block is missing");
  if (!info->mem || info->memSize == 0) return refuse("data", "no work memory");
  // Everything is read into locals and moved into the menu only after the last check, so a refused
  // block never leaves a mix of old and new data.
  hbm::Layout layout;
  hbm::Config config;
  std::vector<std::string> messages;
  std::vector<hbm::Sound> speaker;
  std::string why;
  if (!hbm::readLayout(info->layoutBuf, info->layoutSize, &layout, &why)) return refuse("layout", why);
  if (!hbm::readMessages(info->msgBuf, info->msgSize, info->region, &messages, &why)) return refuse("messages", why);
  if (!hbm::readConfig(info->configBuf, info->configSize, &config, &why)) return refuse("configuration", why);
  if (!hbm::readSounds(info->spkSeBuf, info->spkSeSize, 1, &speaker, &why)) return refuse("speaker sounds", why);
  // This can only be checked once both blocks are read: the layout holds message numbers, and the
  // messages give their count.
  if (layout.titleMessage >= int(messages.size())) return refuse("layout", "its title names a missing message");
  for (const hbm::Button& b : layout.buttons)
    if (b.message >= int(messages.size())) return refuse("layout", "a button names a missing message");
  m.layout = std::move(layout);
  m.config = config;
  m.messages = std::move(messages);
  m.frameDelta = info->frameDelta > 0 ? info->frameDelta : 1.0f;
  m.created = true;
  m.open = false;
  m.framesDrawn = 0;
  hbm::loadFont(m);
  return 1;
}

int HBMCreateMemorySound(const void* data, void* buffer, uint32_t size, uint32_t dataSize) {
  hbm::Menu& m = menu();
  // HBMCreate clears this flag too, so the sounds have to be loaded again after each creation.
  m.soundsReady = false;
  if (!m.created) return refuse("menu sounds", "the menu is not created");
  if (!data || !buffer) return refuse("menu sounds", "no data or no buffer");
  std::vector<hbm::Sound> sounds;
  std::string why;
  if (!hbm::readSounds(data, dataSize, 2, &sounds, &why)) return refuse("menu sounds", why);
  uint64_t total = 0;
  // Two bytes per sample, summed in 64 bits so that large counts cannot wrap past the size check.
  // Sounds of 24000 and 8000 samples need 64000 bytes.
  for (const hbm::Sound& s : sounds) total += uint64_t(s.samples) * 2;
  if (total > size) return refuse("menu sounds", "they need " + std::to_string(total) + " bytes, the buffer has " + std::to_string(size));
  // Unpacked to host samples once, so that playing reads the buffer as it is.
  int16_t* out = static_cast<int16_t*>(buffer);
  m.sounds.clear();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (const hbm::Sound& s : sounds) {
    // The entry points into the caller's buffer, which must therefore stay alive and unchanged
    // while the menu may play from it.
    m.sounds.push_back({out, s.samples});
    for (uint32_t i = 0; i < s.samples; ++i)
      *out++ = static_cast<int16_t>(bytes[s.offset + 2 * i] << 8 | bytes[s.offset + 2 * i + 1]);
  }
  m.soundsReady = true;
  return 1;
}

void HBMInit() {
  hbm::Menu& m = menu();
  if (!m.created) return;
  m.open = true;
  m.focus = closeButton(m);
  m.cursorSeen = false;
  m.blackOut = false;
  m.blackOutFrame = 0;
  m.pendingSound = -1;
}

int HBMCalc(const HBMControllerData* controllers) {
  hbm::Menu& m = menu();
  if (!m.open) return HBM_SELECT_NULL;
  if (m.blackOut) {
    // Counted in frames of frameDelta each: with blackOutFrames at 30 and a delta of 2, the 15th
    // call returns the choice. Input is ignored meanwhile.
    m.blackOutFrame += m.frameDelta;
    return m.blackOutFrame >= float(m.config.blackOutFrames) ? choose(m, HBM_SELECT_BTN2) : HBM_SELECT_NULL;
  }
  if (m.scriptedFrames >= 0) {
    // The decrement also ends the script. Set to 2, two calls return nothing and the third makes
    // the choice, leaving -1, which means no script.
    if (m.scriptedFrames-- > 0) return HBM_SELECT_NULL;
    return choose(m, m.scriptedChoice);
  }
  if (!controllers) return HBM_SELECT_NULL;
  const int count = int(m.layout.buttons.size());
  for (const HBMKPadData& port : controllers->wiiCon) {
    const KPADStatus* k = port.kpad;
    if (!k) continue;
    if (k->dpdValid > 0) {
      m.cursorSeen = true;
      m.cursorX = k->pos.x * HBM_SPACE_WIDTH / 2;
      // The pointer's position is scaled from the centre by half the menu's space, and y is turned
      // over because the two run in opposite directions.
      m.cursorY = -k->pos.y * HBM_SPACE_HEIGHT / 2;
      const int under = buttonAt(m, m.cursorX, m.cursorY);
      // Off every button the focus stays where it was, so the d-pad can still move it.
      if (under >= 0) focusOn(m, under);
    }
    const uint32_t t = k->trigger;
    if (t & (KPAD_BUTTON_HOME | KPAD_BUTTON_B)) return choose(m, HBM_SELECT_HOMEBTN);
    // Adding count - 1 steps back without going negative: with three buttons, focus 0 goes to 2.
    // The moves come before the A test, so A acts on the new focus.
    if (t & (KPAD_BUTTON_LEFT | KPAD_BUTTON_UP)) focusOn(m, (m.focus + count - 1) % count);
    if (t & (KPAD_BUTTON_RIGHT | KPAD_BUTTON_DOWN)) focusOn(m, (m.focus + 1) % count);
    if (t & KPAD_BUTTON_A) {
      m.pendingSound = HBM_SOUND_CHOICE;
      // Started here because the menu closes on the next line, and the caller may not ask for
      // sounds again after it has the choice.
      HBMUpdateSound();
      return choose(m, m.layout.buttons[size_t(m.focus)].choice);
    }
  }
  return HBM_SELECT_NULL;
}

void HBMUpdateSound() {
  hbm::Menu& m = menu();
  // The game's frame service, which paces the mixer without an audio device, waits while the menu runs.
  if (m.open) hostAxGameFrame();
  if (m.pendingSound < 0) return;
  const int sound = m.pendingSound;
  // Cleared before the checks, so a sound that cannot be played now is dropped and does not turn
  // up later.
  m.pendingSound = -1;
  if (!m.soundsReady || sound >= int(m.sounds.size())) return;
  hostAxPlayOneShot(m.sounds[size_t(sound)].samples, m.sounds[size_t(sound)].count);
}

void HBMStartBlackOut() {
  hbm::Menu& m = menu();
  // A second request during the black-out does not start its count again.
  if (!m.open || m.blackOut) return;
  m.blackOut = true;
  m.blackOutFrame = 0;
}

void hostHbmReset() {
  // Its sounds lie in the sound buffer it was given, which need not outlive it.
  if (menu().soundsReady) hostAxPlayOneShot(nullptr, 0);
  menu() = hbm::Menu();
}

void hostHbmScriptChoice(int choice, int frames) {
  menu().scriptedChoice = choice;
  // A negative count would mean no script, so it is raised to 0, which makes the choice at the
  // next HBMCalc that finds the menu open and not blacking out.
  menu().scriptedFrames = frames < 0 ? 0 : frames;
}

bool hostHbmOpen() { return menu().open; }
int hostHbmFocus() { return menu().focus; }
int hostHbmFramesDrawn() { return menu().framesDrawn; }

const char* hostHbmMessage(int index) {
  const hbm::Menu& m = menu();
  // The pointer belongs to the menu's own string and is valid only until the messages are replaced
  // by HBMCreate or hostHbmReset.
  return index >= 0 && index < int(m.messages.size()) ? m.messages[size_t(index)].c_str() : "";
}
