// The remotes host: what stands behind WPAD and KPAD. Each of the four ports
// has a current reading (what is connected, buttons, nunchuk stick,
// accelerations, pointer) set by one source:
//   live   — SDL2 keyboard, mouse and game controllers (the default);
//   script — an input script (--input FILE) stepping once per read pass;
//   manual — tests set the readings themselves.
// A read pass is one KPADRead of every port; a port read a second time since
// the last step starts the next pass.
#pragma once
#include <cstdint>
#include <string>

enum class HostRemoteKind {
  none,     // nothing connected (error -1)
  remote,   // remote alone
  nunchuk,  // remote with nunchuk
  classic,  // remote with classic controller
  busy,     // connected but not answering (error -2, device type unchanged)
};

/// One port's reading, as KPAD will report it.
struct HostRemoteReading {
  HostRemoteKind kind = HostRemoteKind::none;
  uint32_t buttons = 0;                        // KPAD_BUTTON_* held
  float stickX = 0.0f, stickY = 0.0f;          // nunchuk stick after the clamp, -1..1, +y forward
  float accX = 0.0f, accY = -1.0f, accZ = 0.0f;  // remote, g
  float nunAccX = 0.0f, nunAccY = -1.0f, nunAccZ = 0.0f;  // nunchuk, g
  float pointerX = 0.0f, pointerY = 0.0f;      // -1..1, +y down
  bool pointerValid = false;
  float distance = 2.0f;  // metres to the sensor bar, reported while the pointer is seen
};

/// Number of ports.
constexpr int HOST_REMOTE_PORTS = 4;

// --- sources ---
/// Live devices through SDL2 (starts SDL's game controllers; the video host pumps the events).
void hostWpadUseLive();
/// Loads an input script; false with a message naming the file and line on a bad script (source unchanged).
bool hostWpadUseScript(const std::string& path, std::string& error);
/// Parses script text (name is used in messages); false with a message naming the line.
bool hostWpadUseScriptText(const std::string& text, const std::string& name, std::string& error);
/// Tests drive the readings with hostWpadSetReading / hostWpadPushSample; every port starts empty.
void hostWpadUseManual();
/// True once a source has been chosen (KPADInit picks live otherwise, or the script of --input).
bool hostWpadSourceChosen();

// --- test controls ---
/// Sets a port's reading; from the next read on it is what a sample of that port reports.
void hostWpadSetReading(int port, const HostRemoteReading& reading);
/// The port's current reading.
HostRemoteReading hostWpadReading(int port);
/// Queues one more sample for the next read (several before a read give several samples) and makes it current.
void hostWpadPushSample(int port, const HostRemoteReading& reading);
/// True while the port's motor is on.
bool hostWpadMotorOn(int port);
/// Times the port's motor was switched on.
int hostWpadMotorStarts(int port);
/// Makes the port's information requests fail (result -1) or succeed.
void hostWpadSetInfoFails(int port, bool fail);
/// Read passes so far (the script's frame number of the last read).
int hostWpadReadPass();
/// Forgets everything: no source, no library set-up, ports empty, motors off.
void hostWpadReset();

// --- used inside the host ---
/// Fills samples as KPADRead does.
int hostWpadRead(int port, struct KPADStatus* samples, uint32_t length);
/// The raw clamp of the nunchuk stick, applied to live sticks.
void hostWpadSetStickClamp(int min, int max);
/// Switches the port's pointer camera (KPADEnableDPD, KPADDisableDPD); on after a reset.
void hostWpadSetDpd(int port, bool on);
/// Marks the library as set up (KPADInit).
void hostWpadSetUp();
bool hostWpadIsSetUp();
