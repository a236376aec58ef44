/*
 * Keeps the state of the four remotes and turns their readings into KPAD samples, one read pass at
 * a time. Live devices, a script or tests supply the readings; hostWpadRead turns a port's queued
 * readings into samples, each compared with the one before it. Passes have no clock: reading a
 * port a second time moves all ports on, loads the script's next readings and answers waiting
 * information requests. The WPAD calls work on the same port records, so a probe shows the reading
 * last made current. Changing the source clears the ports and starts the passes again.
 */
#include "platform/wpad/wpad_host.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dvd/dvd.h"
#include "platform/host/host_options.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_system.h"
#include "platform/wpad/input_script.h"
#include "platform/wpad/wpad.h"
#include "platform/wpad/wpad_live.h"

namespace {

enum class Source { none, live, script, manual };

// One outstanding information request, held from WPADGetInfoAsync until the next step().
struct InfoRequest {
  bool pending = false;
  WPADInfo* info = nullptr;
  WPADCallback callback = nullptr;
};

struct Port {
  HostRemoteReading current;
  std::vector<HostRemoteReading> queue;  // samples not yet read, oldest first
  bool readThisPass = false;
  // Meaningful only while haveLast is true.
  KPADStatus last{};  // the newest sample handed out, for changes and speeds
  bool haveLast = false;
  // Kept while the remote is busy, so that a busy port can still name the device it had.
  uint32_t lastDevType = WPAD_DEV_NOT_FOUND;
  bool motor = false;
  int motorStarts = 0;
  bool infoFails = false;
  bool dpd = true;  // pointer camera on: the pointer is reported only then
  InfoRequest info;
};

Source source = Source::none;
bool setUp = false;
int pass = 0;
// Starts at -1, which matches no pass, so the events of pass 0 still run at the first read.
int eventsPass = -1;  // the last pass whose script events ran
HostInputScript script;
Port ports[HOST_REMOTE_PORTS];
int clampMin = 15, clampMax = 87;

bool validPort(int port) { return port >= 0 && port < HOST_REMOTE_PORTS; }

uint32_t devTypeOf(HostRemoteKind kind) {
  switch (kind) {
    case HostRemoteKind::remote: return WPAD_DEV_CORE;
    case HostRemoteKind::nunchuk: return WPAD_DEV_FREESTYLE;
    case HostRemoteKind::classic: return WPAD_DEV_CLASSIC;
    // Busy also ends up here; callers that must name a busy port's device use lastDevType instead.
    default: return WPAD_DEV_NOT_FOUND;
  }
}

float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// One sample of a connected remote, with the changes since prev.
KPADStatus makeSample(const HostRemoteReading& r, const KPADStatus* prev, bool dpd) {
  KPADStatus s{};
  s.devType = devTypeOf(r.kind);
  s.wpadErr = static_cast<int8_t>(WPAD_ERR_NONE);
  uint32_t hold = r.buttons;
  // Z and C sit on the nunchuk, so without one they are not held. As this comes before the
  // comparison below, pulling out the nunchuk with Z down reports Z as released.
  if (r.kind != HostRemoteKind::nunchuk) hold &= ~(KPAD_BUTTON_Z | KPAD_BUTTON_C);
  s.hold = hold;
  const uint32_t before = prev ? prev->hold : 0;
  // Going from A held to A and B held gives trigger B and no release; going back gives release B.
  // The first sample after a connection triggers everything it holds.
  s.trigger = hold & ~before;
  s.release = before & ~hold;
  s.acc = {r.accX, r.accY, r.accZ};
  s.accValue = length3(r.accX, r.accY, r.accZ);
  s.accSpeed = prev ? s.accValue - prev->accValue : 0.0f;
  s.horizon = {1.0f, 0.0f};
  if (r.pointerValid && dpd) {
    s.pos = {r.pointerX, r.pointerY};
    s.dpdValid = 2;
    s.dist = r.distance;
  } else {
    // A lost pointer stays where it was last reported, so its movement comes out as zero instead
    // of a jump to the centre. Without an earlier sample it is the centre at 2 metres.
    s.pos = prev ? prev->pos : KPADVec2{0.0f, 0.0f};
    s.dpdValid = 0;
    s.dist = prev ? prev->dist : 2.0f;
  }
  if (prev) {
    s.vec = {s.pos.x - prev->pos.x, s.pos.y - prev->pos.y};
    s.distVec = s.dist - prev->dist;
  }
  s.speed = std::sqrt(s.vec.x * s.vec.x + s.vec.y * s.vec.y);
  s.distSpeed = std::fabs(s.distVec);
  if (r.kind == HostRemoteKind::nunchuk) {
    KPADNunchukStatus& n = s.ex.nunchuk;
    n.stick = {r.stickX, r.stickY};
    n.acc = {r.nunAccX, r.nunAccY, r.nunAccZ};
    n.accValue = length3(r.nunAccX, r.nunAccY, r.nunAccZ);
    // The change is taken only between two nunchuk samples; just after plugging in, the previous
    // sample has no nunchuk value to subtract.
    n.accSpeed = (prev && prev->devType == WPAD_DEV_FREESTYLE) ? n.accValue - prev->ex.nunchuk.accValue : 0.0f;
  }
  return s;
}

// The script's console and drive events of this pass.
void runScriptEvents() {
  const std::vector<HostInputScriptEvent>* events = hostInputScriptEventsAt(script, pass);
  if (!events) return;
  for (const HostInputScriptEvent& e : *events) {
    if (e.kind == HostInputScriptEvent::reset)
      hostOsPressReset();
    else
      hostDvdSetDriveStatus(e.driveStatus);
  }
}

// Moves every port on to the next read pass.
void step() {
  // The order matters: the pass number rises first, the script's readings for it are loaded next,
  // and requests are answered last, so an answer reflects the new pass's connection under a
  // script.
  ++pass;
  for (Port& p : ports) p.readThisPass = false;
  if (source == Source::script) {
    const auto state = hostInputScriptAt(script, pass);
    for (int i = 0; i < HOST_REMOTE_PORTS; ++i) ports[i].current = state[static_cast<size_t>(i)];
  }
  for (int i = 0; i < HOST_REMOTE_PORTS; ++i) {
    InfoRequest req = ports[i].info;
    // Cleared before the callback runs, so the callback may ask again for the same port; clearing
    // afterwards would wipe out that new request.
    ports[i].info = InfoRequest{};
    if (!req.pending) continue;
    const HostRemoteKind kind = ports[i].current.kind;
    const bool answered = !ports[i].infoFails && kind != HostRemoteKind::none && kind != HostRemoteKind::busy;
    // On failure info is left as it was, and only the callback reports the result.
    if (answered && req.info) {
      std::memset(req.info, 0, sizeof(WPADInfo));
      req.info->dpd = ports[i].dpd ? 1 : 0;
      req.info->attach = kind == HostRemoteKind::nunchuk || kind == HostRemoteKind::classic;
      req.info->battery = 4;
      // Each port lights its own player light: port 0 gives 1, port 2 gives 4.
      req.info->led = static_cast<uint8_t>(1u << i);
    }
    if (req.callback) req.callback(i, answered ? WPAD_ERR_NONE : WPAD_ERR_NO_CONTROLLER);
  }
}

void chooseDefaultSource() {
  // A source that a caller has already chosen is kept.
  if (source != Source::none) return;
  const std::string& file = hostOptions().inputFile;
  if (!file.empty()) {
    std::string error;
    // The program checks the script before start-up; a script that went bad since is fatal.
    if (!hostWpadUseScript(file, error)) OSPanic(__FILE__, __LINE__, "%s\n", error.c_str());
    // A restarted run goes on at the pass it had reached, whose events have run.
    pass = eventsPass = hostOptions().resumePass;
    return;
  }
  hostWpadUseLive();
}

void clearPorts() {
  for (Port& p : ports) {
    // The port number is the element's distance from the start of the array. The motor must be
    // switched off before the record that says it is on is overwritten.
    if (p.motor && source == Source::live) hostWpadLiveMotor(static_cast<int>(&p - ports), false);
    p = Port{};
  }
  pass = 0;
  eventsPass = -1;
}

}  // namespace

void hostWpadUseLive() {
  clearPorts();
  source = Source::live;
  hostWpadLiveStart();
}

bool hostWpadUseScriptText(const std::string& text, const std::string& name, std::string& error) {
  HostInputScript parsed;
  // Parsed into a local first, so a bad script leaves the running source and its ports alone.
  if (!hostParseInputScript(text, name, parsed, error)) return false;
  if (source == Source::live) hostWpadLiveStop();
  clearPorts();
  source = Source::script;
  script = std::move(parsed);
  // step() loads readings from the following pass on, so those of pass 0 have to be set here.
  const auto state = hostInputScriptAt(script, 0);
  for (int i = 0; i < HOST_REMOTE_PORTS; ++i) ports[i].current = state[static_cast<size_t>(i)];
  return true;
}

bool hostWpadUseScript(const std::string& path, std::string& error) {
  std::string text;
  if (!hostReadInputScriptFile(path, text, error)) return false;
  return hostWpadUseScriptText(text, path, error);
}

void hostWpadUseManual() {
  if (source == Source::live) hostWpadLiveStop();
  clearPorts();
  source = Source::manual;
}

bool hostWpadSourceChosen() { return source != Source::none; }

void hostWpadSetReading(int port, const HostRemoteReading& reading) {
  if (validPort(port)) ports[port].current = reading;
}

HostRemoteReading hostWpadReading(int port) { return validPort(port) ? ports[port].current : HostRemoteReading{}; }

void hostWpadPushSample(int port, const HostRemoteReading& reading) {
  if (!validPort(port)) return;
  Port& p = ports[port];
  p.current = reading;
  // A full queue loses its oldest sample, so the newest KPAD_MAX_SAMPLES remain.
  if (p.queue.size() >= static_cast<size_t>(KPAD_MAX_SAMPLES)) p.queue.erase(p.queue.begin());
  p.queue.push_back(reading);
}

bool hostWpadMotorOn(int port) { return validPort(port) && ports[port].motor; }
int hostWpadMotorStarts(int port) { return validPort(port) ? ports[port].motorStarts : 0; }
void hostWpadSetInfoFails(int port, bool fail) {
  if (validPort(port)) ports[port].infoFails = fail;
}
int hostWpadReadPass() { return pass; }

void hostWpadReset() {
  if (source == Source::live) hostWpadLiveStop();
  clearPorts();
  source = Source::none;
  setUp = false;
  script = HostInputScript{};
  clampMin = 15;
  clampMax = 87;
}

int hostWpadRead(int port, KPADStatus* samples, uint32_t length) {
  if (!validPort(port)) return 0;
  chooseDefaultSource();
  Port& p = ports[port];
  // The second read of one port starts the pass: after ports 0 to 3 are read, reading port 0 again
  // moves on. A port that nobody reads does not hold the others back.
  if (p.readThisPass) step();
  p.readThisPass = true;
  // At the pass's first read, so that those of pass 0 come after start-up.
  if (source == Source::script && eventsPass != pass) {
    // Marks the pass as done, so reads of the other ports in it do not run the events again.
    eventsPass = pass;
    runScriptEvents();
  }
  if (source == Source::live) {
    hostWpadLiveFill(port, p.queue);
    if (!p.queue.empty()) p.current = p.queue.back();
  } else if (p.queue.empty()) {
    // With nothing pushed, a script or manual port reports its current reading as one sample.
    p.queue.push_back(p.current);
  }
  const HostRemoteKind kind = p.current.kind;
  if (kind == HostRemoteKind::none || kind == HostRemoteKind::busy) {
    p.queue.clear();
    // A disconnected remote forgets its last sample, so a button held on reconnection counts as
    // newly pressed. A busy one keeps it: A held before and after the gap gives no new trigger.
    if (kind == HostRemoteKind::none) p.haveLast = false;
    if (samples && length > 0) {
      samples[0] = KPADStatus{};
      samples[0].wpadErr = static_cast<int8_t>(kind == HostRemoteKind::none ? WPAD_ERR_NO_CONTROLLER : WPAD_ERR_BUSY);
      samples[0].devType = kind == HostRemoteKind::none ? WPAD_DEV_NOT_FOUND : p.lastDevType;
    }
    if (kind == HostRemoteKind::none) p.lastDevType = WPAD_DEV_NOT_FOUND;
    // No samples are counted, but the first entry, when there is room for it, carries the error
    // and device type.
    return 0;
  }
  std::vector<KPADStatus> made;
  made.reserve(p.queue.size());
  for (const HostRemoteReading& r : p.queue) {
    // A sample of another kind than the port's current one is a plug change within the read: drop it.
    if (r.kind == HostRemoteKind::none || r.kind == HostRemoteKind::busy) continue;
    // Samples are made oldest first, each measured against its neighbour. A queue with A down and
    // then up gives one sample with the trigger and one with the release.
    made.push_back(makeSample(r, p.haveLast ? &p.last : nullptr, p.dpd));
    p.last = made.back();
    p.haveLast = true;
  }
  p.queue.clear();
  p.lastDevType = devTypeOf(kind);
  int count = 0;
  // Handed out newest first: with five made and length 2, the caller gets the last two in reverse
  // order. The next read still compares with the newest one.
  for (auto it = made.rbegin(); it != made.rend() && static_cast<uint32_t>(count) < length; ++it)
    if (samples) samples[count++] = *it;
  return count;
}

void hostWpadSetStickClamp(int min, int max) {
  clampMin = min;
  clampMax = max;
}

void hostWpadStickClamp(int& min, int& max) {
  min = clampMin;
  max = clampMax;
}

void hostWpadSetUp() {
  // Choosing the source at set-up lets live devices start listening before the first read.
  chooseDefaultSource();
  setUp = true;
}
bool hostWpadIsSetUp() { return setUp; }

// --- WPAD ---

namespace {
WPADAlloc registeredAlloc = nullptr;
WPADFree registeredFree = nullptr;
}  // namespace

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free) {
  registeredAlloc = alloc;
  registeredFree = free;
}

int32_t WPADGetStatus() { return setUp ? WPAD_STATE_SETUP : WPAD_STATE_DISABLED; }

int32_t WPADProbe(int32_t port, uint32_t* type) {
  if (!validPort(port)) {
    if (type) *type = WPAD_DEV_NOT_FOUND;
    return WPAD_ERR_NO_CONTROLLER;
  }
  // Looks at the current reading without starting a pass, so polling the probe does not advance a
  // script.
  const Port& p = ports[port];
  switch (p.current.kind) {
    case HostRemoteKind::none:
      if (type) *type = WPAD_DEV_NOT_FOUND;
      return WPAD_ERR_NO_CONTROLLER;
    case HostRemoteKind::busy:
      if (type) *type = p.lastDevType;
      return WPAD_ERR_BUSY;
    default:
      if (type) *type = devTypeOf(p.current.kind);
      return WPAD_ERR_NONE;
  }
}

int32_t WPADGetInfoAsync(int32_t port, WPADInfo* info, WPADCallback callback) {
  if (!validPort(port)) return WPAD_ERR_NO_CONTROLLER;
  // A busy remote is accepted here; the request then fails at the next step if it is still busy.
  if (ports[port].current.kind == HostRemoteKind::none) return WPAD_ERR_NO_CONTROLLER;
  if (ports[port].info.pending) return WPAD_ERR_BUSY;
  // info is written at a later step, so the caller's block must stay alive until then. Both info
  // and callback may be null.
  ports[port].info = InfoRequest{true, info, callback};
  return WPAD_ERR_NONE;
}

void hostWpadSetDpd(int port, bool on) {
  if (validPort(port)) ports[port].dpd = on;
}

int32_t WPADIsDpdEnabled(int32_t port) { return validPort(port) && ports[port].dpd ? 1 : 0; }

void WPADControlMotor(int32_t port, int32_t command) {
  if (!validPort(port)) return;
  Port& p = ports[port];
  // Any command other than WPAD_MOTOR_RUMBLE stops the motor.
  const bool on = command == WPAD_MOTOR_RUMBLE;
  if (on && !p.motor) ++p.motorStarts;
  // The device is called only on a change, so repeated commands neither restart the rumble nor add
  // to motorStarts.
  if (on != p.motor && source == Source::live) hostWpadLiveMotor(port, on);
  p.motor = on;
}
