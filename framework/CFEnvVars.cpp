/*
 * Turns the command line into a table of named text values and answers configuration lookups from
 * it. fFromCommandLine joins quoted arguments, cuts them into settings and appends each through
 * SetVar; feEnvGetInt, feEnvGetText and the fConfig functions then read the table through one
 * shared lookup, which also leaves its result in fSysStrPtr. While feEnvVars is null, lookups give
 * the defaults. GetInitInfoFromCommandLine therefore scans the raw arguments itself for the heap
 * size and the initial flags, without needing the table.
 */
#include "framework/CFEnvVars.h"

#include "framework/fMain.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CFEnvironmentVars* feEnvVars = nullptr;
const char* fSysStrPtr = nullptr;

// Indexed directly by EFConfigKey, so the rows must stay in the order of the enum: FCONFIG_FPS is
// 8 and must find "fps" in the ninth row. A row left out would shift the keys after it and leave a
// zeroed one at the end.
const TFConfigKey fConfigKeys[FCONFIG_COUNT] = {
    {"xres", "x", 640, nullptr},
    {"yres", "y", 448, nullptr},
    {"bpp", "b", 32, nullptr},
    {"zdepth", "z", 32, nullptr},
    {"dispflags", "df", 0, nullptr},
    {"pspclipping", "pspclip", 0, nullptr},
    {"heapsize", "hs", 20480, nullptr},
    {"initflags", "if", 0x204, nullptr},
    {"fps", "f", 60, nullptr},
    {"minfps", "m", 30, nullptr},
    {"managelights", "ml", 2, nullptr},
    {"palmode", "pal", 0, nullptr},
    {"langs", "langs", 0xC1F, nullptr},
    {"debugswapsticks", "dcss", 1, nullptr},
    {"debuginvertxaxis", "dcix", 0, nullptr},
    {"debuginvertyaxis", "dciy", 0, nullptr},
    {"pooling", "pool", 1, nullptr},
    {"verboselevel", "vl", 5, nullptr},
    {"verboseresources", "vr", 0, nullptr},
    {"usenetcomms", "nc", 0, nullptr},
    {"verts2d", "v2d", 5000, nullptr},
    {"verts3d", "v3d", 7500, nullptr},
    {"resourcelinks", "rl", 1024, nullptr},
    {"rendercallbacks", "rc", 24, nullptr},
    {"maxpackages", "maxp", 256, nullptr},
    {"maxstreams", "maxs", 16, nullptr},
    {"reservedgroups", "rg", 6, nullptr},
    {"propertytasks", "pt", 256, nullptr},
    {"timeout", "to", 0, nullptr},
    {"fixuptime", "ft", 50, nullptr},
    {"modestackdepth", "msd", 20, nullptr},
    {"refraster", "ref", 0, nullptr},
    {"fontbuffersize", "fntbs", 1024, nullptr},
    {"language", "lang", 0, "us"},
    {"world", "w", 0, ""},
    {"appname", "app", 0, nullptr},
};

namespace {
constexpr int kGrowth = 256;
// Counts the terminating zero, so the longest argument either command-line reader accepts has 511
// characters.
constexpr size_t kArgBuffer = 512;
constexpr unsigned char kSeparator = 0x95;
constexpr unsigned short kTag = BHEAPTAG_MALLOC_FECORE;

void clearValue(TFEnvVar* var) {
  bkHeapFree(var->longValue);
  var->longValue = nullptr;
  var->shortValue[0] = 0;
}

// The old text is dropped before the new one is copied, so value must not point into this same
// record. Seven characters still fit shortValue with their zero; eight go to the heap. If that
// allocation fails, the variable reads as empty.
void storeValue(TFEnvVar* var, const char* value) {
  clearValue(var);
  if (!value) return;
  const size_t length = std::strlen(value);
  if (length < sizeof var->shortValue) {
    std::memcpy(var->shortValue, value, length + 1);
    return;
  }
  var->longValue = static_cast<char*>(bkHeapAlloc(static_cast<unsigned int>(length + 1), "File", 0, kTag));
  if (var->longValue) std::memcpy(var->longValue, value, length + 1);
}

bool equalsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
    if (x != y) return false;
  }
  // True only when both texts ended together, so "hs" does not match "hsx".
  return *a == *b;
}

// Other texts, such as "yes" or "2", count as false, and so does null.
bool isTrue(const char* value) { return value && (equalsNoCase(value, "TRUE") || std::strcmp(value, "1") == 0); }

int toInt(const char* text) {
  // Reading is decimal and stops at the first other character: "12abc" gives 12, and "0x204" gives
  // 0, so flags have to be written as 516. The clamps matter where long is wider than int.
  const long v = std::strtol(text, nullptr, 10);
  if (v > 0x7FFFFFFFL) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFFL - 1) return -0x7FFFFFFF - 1;
  return static_cast<int>(v);
}

// Splits a piece at its first '=' into name and value (quotes around the
// value dropped); the piece is changed in place. value is NULL without '='.
void splitSetting(char* piece, char** name, char** value) {
  *name = piece;
  *value = nullptr;
  // Only the first '=' splits, so "a=b=c" is the name "a" with the value "b=c".
  char* eq = std::strchr(piece, '=');
  if (!eq) return;
  *eq = 0;
  char* v = eq + 1;
  const size_t length = std::strlen(v);
  // The length test keeps a single quote character from being taken as both the opening and the
  // closing one.
  if (length >= 2 && v[0] == '"' && v[length - 1] == '"') {
    v[length - 1] = 0;
    ++v;
  }
  *value = v;
}

// Calls each(piece) for every piece of text between 0x95 bytes; text is changed in place.
template <typename F>
void forEachPiece(char* text, F each) {
  char* piece = text;
  for (char* p = text;; ++p) {
    if (static_cast<unsigned char>(*p) == kSeparator || *p == 0) {
      // Remembered before the byte is overwritten, since afterwards a separator and the end of the
      // text look the same.
      const bool last = *p == 0;
      *p = 0;
      each(piece);
      if (last) return;
      piece = p + 1;
    }
  }
}

// The lookup every reader of a key uses.
const char* lookup(const char* longName, const char* shortName) {
  fSysStrPtr = nullptr;
  if (!feEnvVars) return nullptr;
  // A setting without a value is found as "", not null, so it suppresses both the short name and
  // the default: a bare "xres" reads 0, not 640. The pointer leads into the table, so use or copy
  // it before the next SetVar or Free.
  fSysStrPtr = feEnvVars->FindVarVal(longName, nullptr);
  if (!fSysStrPtr && shortName) fSysStrPtr = feEnvVars->FindVarVal(shortName, nullptr);
  return fSysStrPtr;
}
}  // namespace

CFEnvironmentVars::~CFEnvironmentVars() { Free(); }

void CFEnvironmentVars::SetVar(const char* name, const char* value, int replace) {
  if (!name) return;
  const size_t nameLength = std::strlen(name);
  if (nameLength >= sizeof entries->name) {
    bkPrintf("CFEnvironmentVars::SetVar: name '%.23s...' longer than 23 characters, ignored\n", name);
    return;
  }
  // Without replace a repeated name gets a second record, and since FindVar returns the first, the
  // earlier one keeps winning: "x=800" followed by "x=1024" reads 800.
  TFEnvVar* var = replace ? FindVar(name, nullptr) : nullptr;
  if (!var) {
    if (count == capacity) {
      const int grown = capacity + kGrowth;
      auto* bigger = static_cast<TFEnvVar*>(bkHeapRealloc(entries, grown * static_cast<int>(sizeof(TFEnvVar))));
      // The old table stays in place and valid when growing fails; the new setting is dropped.
      if (!bigger) return;
      entries = bigger;
      capacity = grown;
    }
    var = &entries[count++];
    // Zeroing makes longValue null before storeValue clears the old value; otherwise it would free
    // a garbage pointer.
    std::memset(var, 0, sizeof *var);
    std::memcpy(var->name, name, nameLength + 1);
    var->nameCRC = bkStringLwrCRC(name, 0);
  }
  storeValue(var, value);
}

void CFEnvironmentVars::SetNumericVar(const char* name, int value, int replace) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetVar(name, text, replace);
}

TFEnvVar* CFEnvironmentVars::FindVar(const char* name, int* index) {
  if (!name) return nullptr;
  const uint32_t crc = bkStringLwrCRC(name, 0);
  // To walk through records of the same name, start with *index at 0 and call again with the same
  // variable until null comes back. A miss leaves *index unchanged. Only the CRC is compared, not
  // the stored name.
  for (int i = index && *index > 0 ? *index : 0; i < count; ++i) {
    if (entries[i].nameCRC != crc) continue;
    if (index) *index = i + 1;
    return &entries[i];
  }
  return nullptr;
}

const char* CFEnvironmentVars::FindVarVal(const char* name, int* index) {
  TFEnvVar* var = FindVar(name, index);
  if (!var) return nullptr;
  return var->longValue ? var->longValue : var->shortValue;
}

void CFEnvironmentVars::fFromCommandLine() {
  int argc = 0;
  char** argv = nullptr;
  bkGetCommandLine(&argc, &argv);
  char buffer[kArgBuffer];
  for (int i = 0; i < argc; ++i) {
    const int first = i;
    size_t length = std::strlen(argv[i]);
    bool fits = length < sizeof buffer;
    if (fits) std::memcpy(buffer, argv[i], length + 1);
    // An opening quote without its closing one: the value goes on in the
    // following arguments, joined with single spaces.
    const char* quote = std::strchr(argv[i], '"');
    // The arguments world="my, big and map" become one setting with the value my big map. Without
    // a closing quote, all remaining arguments are taken in.
    if (quote && !std::strchr(quote + 1, '"')) {
      while (i + 1 < argc) {
        const char* next = argv[++i];
        const size_t more = std::strlen(next);
        if (fits && length + 1 + more < sizeof buffer) {
          buffer[length] = ' ';
          std::memcpy(buffer + length + 1, next, more + 1);
        } else {
          // Joining goes on after an overflow, so that the rest of the quoted text is skipped too
          // and not read as separate settings.
          fits = false;
        }
        length += 1 + more;
        if (std::strchr(next, '"')) break;
      }
    }
    if (!fits) {
      // Named by its beginning, which holds the setting's name.
      bkPrintf("CFEnvironmentVars::fFromCommandLine: ERROR - argument %d (\"%.24s...\") longer than %d characters, "
               "ignored\n",
               first, argv[first], int(sizeof buffer - 1));
      continue;
    }
    forEachPiece(buffer, [&](char* piece) {
      // For a joined setting, i is already the number of its last argument.
      bkPrintf("%d: %s\n", i, piece);
      char* name;
      char* value;
      splitSetting(piece, &name, &value);
      SetVar(name, value, 0);
    });
  }
}

void CFEnvironmentVars::Free() {
  for (int i = 0; i < count; ++i) bkHeapFree(entries[i].longValue);
  bkHeapFree(entries);
  // The reset leaves an empty table that can be filled again, and the destructor finds no records
  // to free after an explicit Free.
  entries = nullptr;
  count = capacity = 0;
}

int feEnvGetInt(const char* longName, const char* shortName, int defaultValue) {
  const char* text = lookup(longName, shortName);
  return text ? toInt(text) : defaultValue;
}

const char* feEnvGetText(const char* longName, const char* shortName, const char* defaultValue) {
  const char* text = lookup(longName, shortName);
  return text ? text : defaultValue;
}

int fConfigInt(EFConfigKey key) {
  const TFConfigKey& k = fConfigKeys[key];
  return feEnvGetInt(k.longName, k.shortName, k.defaultValue);
}

const char* fConfigText(EFConfigKey key) {
  const TFConfigKey& k = fConfigKeys[key];
  return feEnvGetText(k.longName, k.shortName, k.defaultText);
}

void setInitInfoValue(const char* name, const char* value) {
  if (!name) return;
  if (equalsNoCase(name, "heapsize") || equalsNoCase(name, "hs")) {
    feHeapSize = value ? toInt(value) : 0;
  } else if (equalsNoCase(name, "nonexclusive") || equalsNoCase(name, "nex")) {
    feInitFlags = isTrue(value) ? feInitFlags | 0x1u : feInitFlags & ~0x1u;
  } else if (equalsNoCase(name, "exclusive") || equalsNoCase(name, "ex")) {
    // The mirror image of "nonexclusive" on the same bit: "exclusive=0" sets 0x1, just as
    // "nonexclusive=1" does.
    feInitFlags = isTrue(value) ? feInitFlags & ~0x1u : feInitFlags | 0x1u;
  } else if (equalsNoCase(name, "nodebugoutput") || equalsNoCase(name, "nd")) {
    feInitFlags = isTrue(value) ? feInitFlags | 0x8u : feInitFlags & ~0x8u;
  }
}

void GetInitInfoFromCommandLine() {
  // With feEnvVars still null these give the table's defaults, 20480 and 0x204, which the scan
  // below then adjusts.
  feHeapSize = fConfigInt(FCONFIG_HEAPSIZE);
  feInitFlags = static_cast<unsigned int>(fConfigInt(FCONFIG_INITFLAGS));
  if (fConfigInt(FCONFIG_VERBOSERESOURCES)) feInitFlags |= 0x2u;
  // With this bit set, the command line is not scanned and the values above stand.
  if (feInitFlags & 0x4000u) return;
  int argc = 0;
  char** argv = nullptr;
  bkGetCommandLine(&argc, &argv);
  char buffer[kArgBuffer];
  for (int i = 0; i < argc; ++i) {
    const size_t length = std::strlen(argv[i]);
    if (length >= sizeof buffer) continue;  // fFromCommandLine reports it
    std::memcpy(buffer, argv[i], length + 1);
    forEachPiece(buffer, [](char* piece) {
      char* name;
      char* value;
      splitSetting(piece, &name, &value);
      // A bare name counts as switched on here, so "nodebugoutput" alone turns 0x204 into 0x20C.
      // Settings are applied in order, so a repeated one takes its last value, whereas lookups in
      // the table take the first.
      setInitInfoValue(name, value ? value : "TRUE");
    });
  }
}
