/*
 * Formats text into one shared buffer and hands it to the current debug stream, which can send it
 * to the on-screen window, the system console and a log file. Printing works before bInitDebug,
 * since the default stream starts out with the console flag set, but the buffer is locked only
 * while bDebugInit is non-zero. bInitDebug sets the default stream up again from the kernel init
 * flags, and bShutdownDebug closes its file. A small stack saves and restores the verbose
 * settings, separately from the output path.
 */
#include "kernel/debug.h"

#include <cstring>
#include <mutex>

#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "platform/os/os.h"

BKConsoleWindowHooks bkConsoleWindowHooks = {};
_TBDebugStream bDefaultDebugStream = {{0}, BDEBUGSTREAM_CONSOLE, nullptr};
_TBDebugStream* bCurrentDebugStream = &bDefaultDebugStream;
char bHomeDirectory[256] = "";
int bDebugInit = 0;
EBVerboseLevel bVerboseLevel = BDVERBOSE_ALL;
uint32_t bVerboseModule = 0xFFFFFFFFu;
uint32_t bVerboseFlags = 1;

namespace {
// Taken at interrupt level too: on the host that is a thread running beside the others, not one that
// stops them. Recursive, should the log's own output print again.
std::recursive_mutex bPrintfMutex;
char logBuffer[2048];  // shared between threads under bPrintfMutex

// One saved set of verbose settings, pushed and popped as a unit so that level, module mask and
// flags stay matched.
struct VerboseTriple {
  EBVerboseLevel level;
  uint32_t module;
  uint32_t flags;
};
VerboseTriple verboseStack[4];
// Number of saved entries, 0 to 4; the next pop reads the slot just below it.
int verboseDepth = 0;

const char* const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Sends finished text to each output the stream has enabled. The text goes through "%s" because it
// is already formatted: a percent sign in it must not be read as a conversion. The flush after
// each piece hands it to the system at once, so the log's last lines are not left in the stdio
// buffer if the program dies.
void writeText(_TBDebugStream* stream, const char* text) {
  if (stream->flags & BDEBUGSTREAM_WINDOW && bkConsoleWindowHooks.print) bkConsoleWindowHooks.print(text);
  if (stream->flags & BDEBUGSTREAM_CONSOLE) OSReport("%s", text);
  if (stream->file) {
    std::fwrite(text, 1, std::strlen(text), stream->file);
    std::fflush(stream->file);
  }
}
}  // namespace

// A record passed in stays the caller's even when NULL is returned: its flags are already set and
// its file is NULL, so it still serves the console or window. Only a record allocated here is
// freed on failure.
_TBDebugStream* bkCreateDebugStream(_TBDebugStream* stream, const char* name, unsigned int flags) {
  const bool allocated = !stream;
  if (allocated) {
    stream = static_cast<_TBDebugStream*>(bkHeapAlloc(sizeof(_TBDebugStream), "File", 0, BHEAPTAG_MALLOC_KERNEL));
    if (!stream) return nullptr;
    flags |= BDEBUGSTREAM_ALLOCATED;
  }
  stream->name[0] = 0;
  stream->flags = flags;
  stream->file = nullptr;
  if (name && *name) {
    // A path cut to fit would name another file: such a log is not created.
    const int length = std::snprintf(stream->name, sizeof stream->name, "%s%s", bHomeDirectory, name);
    // snprintf returns the full length wanted, not the length written. With an empty home
    // directory a 255-character name just fits the 256-byte field, while one of 256 is refused.
    if (length >= 0 && static_cast<size_t>(length) < sizeof stream->name)
      stream->file = std::fopen(stream->name, "wb");
    if (!stream->file) {
      bkPrintf("Unable to create: %s%s\n", bHomeDirectory, name);
      if (allocated) bkHeapFree(stream);
      return nullptr;
    }
  }
  return stream;
}

void bInitDebug() {
  bDebugInit = 1;
  uint32_t init = bBkInitFlags;
  // Init bit 0x8 leaves the stream with no output at all, so even the banner below goes nowhere.
  // Otherwise the console is on, 0x200 adds the window and 0x100 leaves out the log file.
  if (init & 0x8) {
    bkCreateDebugStream(&bDefaultDebugStream, nullptr, 0);
  } else {
    uint32_t flags = BDEBUGSTREAM_CONSOLE | ((init & 0x200) ? uint32_t(BDEBUGSTREAM_WINDOW) : 0u);
    bkCreateDebugStream(&bDefaultDebugStream, (init & 0x100) ? nullptr : "debugLog.txt", flags);
  }
  bCurrentDebugStream = &bDefaultDebugStream;
  OSCalendarTime now;
  OSTicksToCalendarTime(OSGetTime(), &now);
  bkPrintf("\n-----------------------------------------\n");
  bkPrintf("  Tessary 125.0.210 \n");
  bkPrintf("-----------------------------------------\n");
  bkPrintf("Current time is %02d:%02d:%02d, %d %s 20%02d\n", now.hour, now.min, now.sec, now.mday,
           monthNames[now.mon % 12], now.year % 100);
}

void bShutdownDebug() {
  bDebugInit = 0;
  bCurrentDebugStream = &bDefaultDebugStream;
  if (bDefaultDebugStream.file) {
    std::fclose(bDefaultDebugStream.file);
    // Cleared because bkPrintf can still be called after shutdown; writeText would otherwise write
    // to a closed file.
    bDefaultDebugStream.file = nullptr;
  }
}

void bkPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bkVPrintf(format, args);
  va_end(args);
}

void bkVPrintf(const char* format, va_list args) {
  _TBDebugStream* stream = bCurrentDebugStream;
  // Read once, so that the unlock matches the lock even if bDebugInit changes in between.
  const bool locked = bDebugInit;
  if (locked) bPrintfMutex.lock();
  char* text = logBuffer;
  size_t room = sizeof logBuffer;
  if (stream->flags & BDEBUGSTREAM_TIMESTAMP) {
    OSCalendarTime now;
    OSTicksToCalendarTime(OSGetTime(), &now);
    std::snprintf(logBuffer, sizeof logBuffer, "%02d/%02d/%02d %02d:%02d:%02d ", now.mday, now.mon + 1,
                  now.year % 100, now.hour, now.min, now.sec);
    // The message goes right behind the stamp in what is left of the buffer: a stamp such as
    // "05/03/24 14:07:09 " takes 18 characters, leaving 2030 of 2048 for text and terminator.
    size_t stamp = std::strlen(logBuffer);
    text += stamp;
    room -= stamp;
  }
  // Text longer than the buffer is cut at its end.
  std::vsnprintf(text, room, format, args);
  writeText(stream, logBuffer);
  if (locked) bPrintfMutex.unlock();
}

void bkAlert(const char* message) { bkPrintf("bkAlert: %s", message); }

// Levels 0 and 1 draw the warning but are stored all the same.
void bkSetVerboseLevel(EBVerboseLevel level, unsigned int module, unsigned int flags) {
  if (level < BDVERBOSE_ASSERTS)
    bkPrintf("*WARNING* bkSetVerboseLevel: Setting level < BDVERBOSE_ASSERTS could cause problems\n");
  bVerboseLevel = level;
  bVerboseModule = module;
  bVerboseFlags = flags;
}

void bkPushVerboseLevel(EBVerboseLevel level, unsigned int module, unsigned int flags) {
  // Pushes beyond the stack's depth are a caller error; the deepest entry is then overwritten.
  int slot = verboseDepth < 4 ? verboseDepth++ : 3;
  verboseStack[slot] = {bVerboseLevel, bVerboseModule, bVerboseFlags};
  bkSetVerboseLevel(level, module, flags);
}

void bkPopVerboseLevel() {
  if (verboseDepth == 0) return;  // nothing saved
  const VerboseTriple& t = verboseStack[--verboseDepth];
  bVerboseLevel = t.level;
  bVerboseModule = t.module;
  bVerboseFlags = t.flags;
}
