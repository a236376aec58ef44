/*
 * Starts the game in a child process, lets four probes stand in for its hooks, and turns what they
 * print into the map that the tests query. BootRun::run forks through EXPECT_EXIT; in the child,
 * runChild sets the host options, installs the hooks and enters fMain. Each probe first calls the
 * game's own hook and then reports the state that hook left behind through see(). The two
 * processes share no memory after the fork, so the probes' file is the only way back, and it is
 * parsed once the child has ended.
 */
#include "tests/game/boot_run.h"

#include <cstdarg>
#include <initializer_list>

#include "framework/CFClassRegistry.h"
#include "framework/CFEnvVars.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceClient.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFTextureResource.h"
#include "framework/fMain.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLCameraContext.h"
#include "game/core/CQLController.h"
#include "game/core/DiscErrorCallbacks.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/core/feClient.h"
#include "game/startup.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "platform/host/host_options.h"
#include "platform/os/os_calendar.h"
#include "platform/os/os_exit.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi_host.h"
#include "tests/support/log_capture.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace gametest {
namespace {
// Opened by runChild in the child only. It stays null in the parent, so see() must not be called
// there.
std::FILE* probes = nullptr;

void see(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));
void see(const char* key, const char* format, ...) {
  std::fprintf(probes, "%s=", key);
  va_list args;
  va_start(args, format);
  std::vfprintf(probes, format, args);
  va_end(args);
  std::fputc('\n', probes);
  // Flushed line by line, so what was seen before a crash in a later hook still reaches the
  // parent.
  std::fflush(probes);
}

// A plain mode for "mode=" on the command line.
struct CTestBottomMode : CFMode {
  CTestBottomMode() : CFMode("CTestBottomMode") {}
};
CFFactoryClass* makeBottomMode() { return bkNew(0x1001) CTestBottomMode(); }

// Makes an object through the class registry and tests its dynamic type: "game" if it is a T,
// "framework" if another class answers to the name, "none" if nothing was made.
template <typename T>
const char* classMade(const char* name) {
  CFFactoryClass* object = feCreateClass(name);
  const char* kind = !object ? "none" : dynamic_cast<T*>(object) ? "game" : "framework";
  if (object) object->Release();
  return kind;
}

// Joins the class names from index 0 up, as in "ScreenFade,HomeButtonMenu". An empty stack still
// writes its key, so the test reads an empty value and not "(not seen)".
void seeStack(const char* key) {
  std::string names;
  for (int i = 0; i < feModeStack->Count(); ++i) names += std::string(i ? "," : "") + feModeStack->ModeAt(i)->className;
  see(key, "%s", names.c_str());
}

// Whether each event still reaches the game: its client is trapped (raising them would restart the run).
bool trapped(const char* name, TBEventCallback callback) {
  const _TBEvent* event = bkFindEvent(name);
  if (!event) return false;
  // The clients form a ring whose head is the event's own member, so coming back to the head ends
  // the walk. The head itself is no client.
  for (const _TBEventClient* c = event->clients.next; c && c != &event->clients; c = c->next)
    if (c->callback == callback) return true;
  return false;
}

void seeEvents(const char* key) {
  see(key, "%d,%d", trapped("_DiskError", DiskErrorCallback), trapped("_Reset", ClientResetCallback));
}

// Writes the priority, then 1 or 0 for the resident flag: "4,1" is a resident package at priority
// 4.
void seeGenericPackage(const char* key) {
  const CFPackage* p = fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC("s_generic", 0));
  if (!p) return see(key, "none");
  see(key, "%d,%d", p->priority, (p->flags & FPACKAGE_RESIDENT) ? 1 : 0);
}

// The music group's volume, "none" without the group; whether the handler exists.
void seeMusic(const char* key) {
  const _TFStreamGroup* group = feStreamHandler ? feStreamHandler->FindGroup(bkStringCRC("music", 0)) : nullptr;
  if (!group) return see(key, "%d,none", g_globalData.m_pxMusicHandler ? 1 : 0);
  see(key, "%d,%d", g_globalData.m_pxMusicHandler ? 1 : 0, group->volume);
}

// The game registers its classes first, since the lookups below go by name. The test mode must be
// registered here too, before the boot asks for the mode named on the command line.
void probeRegisterClasses() {
  feRegisterClientClasses();
  feRegisterClass("CTestBottomMode", makeBottomMode);
  see("controller", "%s", classMade<CQLController>("CFController"));
  see("cameracontext", "%s", classMade<CQLCameraContext>("CFCameraContext"));
  see("dispflags", "0x%X", unsigned(feEnvGetInt("dispflags", "df", -1)));
  std::string rows;
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i) {
    char crc[16];
    // At most a comma, eight hex digits and the terminator: 10 of the 16 bytes.
    std::snprintf(crc, sizeof crc, "%s%08X", i ? "," : "", fRegisteredNodeFactories[i].classNameCrc);
    rows += crc;
  }
  see("registry", "%s", rows.c_str());
}

void probeEnterMainLoop() {
  feClientEnterMainLoop();
  // As the driver does next: the queued modes go on the stack before the first frame.
  feModeStack->fRunActionQueue();
  seeStack("boot.stack");
  see("language", "%s", bLanguageCode[bLanguage]);
  see("dimming", "%d", hostViDimmingEnabled());
  for (const char* name : {"Pause Menu World", "TransWorld", "TransWorldText"}) {
    const CFReservedBlocks* g = fePackageHandler->fGetReservedBlockGroup(bkStringCRC(name, 0));
    // "bank2" needs a first block that lies outside the heap. A group without blocks also reads
    // "heap", and a missing group gives "-1,heap", so the size tells these apart.
    see(name, "%d,%s", g ? g->blockSize : -1, g && g->blocks[0] && !bkIsHeapBlock(g->blocks[0]) ? "bank2" : "heap");
  }
  const CGlobalData& d = g_globalData;
  auto size = [](const _TBHeapPool* p) { return p ? int(p->end - p->base) : -1; };
  see("pools", "%d,%d,%d,%d", size(d.m_pxTransitionWorldPool), size(d.m_pxFrontEndPool),
      size(d.m_pxPackageCallbackPool), d.m_pxPackageCallbackPool ? d.m_pxPackageCallbackPool->callerOwned : -1);
  seeEvents("events.boot");
}

// The crate's place as the level's checkpoint snapshot holds it: its record found by its name, its packed
// position read back; "none" without one.
void seeCheckpointCrate(const char* key) {
  const uint32_t length = beGet32(g_savedData + progress_layout::kLength);
  const uint32_t crate = bkStringLwrCRC("Crate", 0);
  // Steps by four bytes and not from record to record, so no record's size has to be trusted to
  // find the next. A length above FSAVESTREAM_SIZE, or one too short for 16 bytes after the
  // header, skips the search.
  for (uint32_t at = progress_layout::kHeaderSize; length <= FSAVESTREAM_SIZE && at + 16 <= length; at += 4) {
    const uint32_t size = beGet32(g_savedData + at + progress_layout::kRecordSize);
    // A word equal to the name's CRC may be ordinary data, so the size stored with it is tested as
    // well.
    if (beGet32(g_savedData + at + progress_layout::kRecordNode) != crate || size < 16 || at + size > length)
      continue;
    CFSaveCursor record(g_savedData + at, size);
    record.Seek(progress_layout::kRecordHeaderSize);
    float position[4];
    UtilReadShortVector(&record, position, false);
    // The first matching record ends the search.
    return see(key, "%.1f,%.1f,%.1f", double(position[0]), double(position[1]), double(position[2]));
  }
  see(key, "none");
}

// Reads the running game's state between the exit hook and the shutdown hook; the latter gives
// back much of what is read here.
void probeExitMainLoop() {
  feClientExitMainLoop();
  seeCheckpointCrate("checkpoint.crate");
  seeStack("end.stack");
  const CGlobalData& d = g_globalData;
  // Without options no line is written, and the test's at() returns "(not seen)".
  if (const TGameOptions* o = d.m_pxGameOptions)
    see("options", "%d,%d,%d,%d,%d,0x%08X", o->m_nMusicVolume, o->m_nEffectsVolume, o->m_nSpeechVolume,
        o->m_nScreenOffsetX, o->m_nScreenOffsetY, o->m_unFlags);
  see("heapreserve", "%d", fePackageHandler->heapReserve);
  see("readrate", "%d", fePackageHandler->readRate);
  see("gameflags", "0x%08X", d.m_unGameFlags);
  see("speechmanager", "%d", d.m_pxResidentData && d.m_pxResidentData->m_pxSpeechManager ? 1 : 0);
  seeGenericPackage("s_generic.running");
  auto loaded = [](const CFResourceClient* c) { return c && c->IsLoaded() ? 1 : 0; };
  see("resident", "%d,%d,%d,%d,%d,%d", d.m_pxResidentPackage && d.m_pxResidentPackage->state == FPACKAGESTATE_LOADED,
      loaded(d.m_pxFontResource), loaded(d.m_pxResidentStringTable), loaded(d.m_pxSaveTextStringTable),
      loaded(d.m_pxSaveIconTexture), loaded(d.m_pxSaveBannerTexture));
  see("infobar", "%d", loaded(d.m_pxInfoBarTexture));
  int buttons = 0;
  for (const CFTextureResource* button : d.m_apxButtonTextures) buttons += button && button->IsRegistered();
  see("buttons", "%d", buttons);
  seeMusic("music.running");
}

void probeShutdown() {
  feClientShutdown();
  int buttons = 0;
  // Counts slots that still hold a pointer, without looking at the clients behind them.
  for (const CFTextureResource* button : g_globalData.m_apxButtonTextures) buttons += button != nullptr;
  see("buttons.end", "%d", buttons);
  seeGenericPackage("s_generic.end");
  seeMusic("music.end");
  seeEvents("events.end");
}

// The child: the game as main starts it, with the probes in place of the hooks.
[[noreturn]] void runChild(const BootRun& boot, const fs::path& file) {
  // Relative file names now resolve in the run's folder. The paths used below must therefore be
  // absolute.
  fs::current_path(boot.out);
  probes = std::fopen(file.c_str(), "w");
  // The game's console output stays in the run's folder.
  if (!std::freopen((boot.out / "console.txt").c_str(), "w", stdout)) std::_Exit(3);
  HostOptions options;
  options.discDir = boot.disc;
  options.headless = true;
  options.frames = boot.frames;
  options.nandDir = (boot.out / "nand").string();
  options.demo = boot.demo;
  options.settings = boot.settings;
  // A run of its own: what the tests before it in this process refused (a level name, say) is not its failure.
  hostOsClearRunFailures();
  options.systemArgs = {"game"};
  for (const std::string& s : boot.system) options.systemArgs.push_back(s);
  // The runs are timed without the health pages, the legal page's least hold and the flash-memory check,
  // unless a test names them.
  for (const char* key : {"bootscreens", "bootcheck"}) {
    bool named = false;
    // The "=" is part of the match, so a longer option with the same beginning does not count as
    // named. With only "mode=CTestBottomMode" given, the arguments become game,
    // mode=CTestBottomMode, bootscreens=0, bootcheck=0, level=demolevel.
    for (const std::string& s : boot.system) named = named || s.starts_with(std::string(key) + "=");
    if (!named) options.systemArgs.push_back(std::string(key) + "=0");
  }
  // The boots end in the demo disc's level rather than the front end's menu unless a test names a level.
  bool level = false;
  for (const std::string& s : boot.system) level = level || s.starts_with("level=");
  if (!level) options.systemArgs.push_back("level=demolevel");
  // Handed over before bInitCommandLine below, which takes its arguments from the host.
  hostSetOptions(options);
  hostClockUseFake(true, OSGetTime());
  hostCalendarSetBase(946684800);
  gInstallEngine();
  // The order is that of the hooks' fields. The first is the game's own; the other four are probes
  // that call the hook they replace, without which the game would not be set up or shut down.
  feClientHooks = {feClientInit, probeRegisterClasses, probeEnterMainLoop, probeExitMainLoop, probeShutdown};
  bInitCommandLine(hostSystemArgc(), hostSystemArgv());
  // Must end the process, as runChild never returns; the exit status is what EXPECT_EXIT checks.
  bRun(fMain, nullptr);
}
}  // namespace

void BootRun::run() {
  const fs::path file = out / "probes.txt";
  // The empty pattern accepts any error output. A wrong status fails the test but does not stop
  // it, so the lines written up to then are still read.
  EXPECT_EXIT(runChild(*this, file), ::testing::ExitedWithCode(0), "");
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // Splits at the first "=", so a value may hold more of them. A repeated key keeps its last
    // value, and a line without "=" is skipped.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) seen[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

}  // namespace gametest
