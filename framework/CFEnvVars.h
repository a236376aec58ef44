// Configuration variables: named settings from the program's command line,
// kept in command-line order and found by the lower-case CRC of the name.
// Every reader looks a key up by its long name, then its short name, and
// falls back to the key's default.
#pragma once
#include <cstdint>

struct TFEnvVar {
  char name[24];  // at most 23 characters
  uint32_t nameCRC;
  char* longValue;     // heap copy of a value of 8 or more characters, else NULL
  char shortValue[8];  // a value of up to 7 characters
};

class CFEnvironmentVars {
 public:
  TFEnvVar* entries = nullptr;
  int count = 0;
  int capacity = 0;

  CFEnvironmentVars() = default;
  ~CFEnvironmentVars();
  CFEnvironmentVars(const CFEnvironmentVars&) = delete;
  CFEnvironmentVars& operator=(const CFEnvironmentVars&) = delete;

  /// Sets name to value (NULL: no value); replace reuses a record of that name, else one is appended.
  void SetVar(const char* name, const char* value, int replace);
  /// SetVar with the value formatted as "%d".
  void SetNumericVar(const char* name, int value, int replace);
  /// The first record of that name from *index on (index may be NULL); *index becomes the position after it.
  TFEnvVar* FindVar(const char* name, int* index);
  /// The value text of FindVar's record ("" when set without a value), or NULL.
  const char* FindVarVal(const char* name, int* index);
  /// Fills the table from the command line, logging each setting as "%d: %s\n".
  void fFromCommandLine();
  /// Frees every value and the table.
  void Free();
};

/// The configuration of the running program, made and deleted by fMain; NULL before.
extern CFEnvironmentVars* feEnvVars;
/// The text the last key lookup found, or NULL when neither name was found.
extern const char* fSysStrPtr;

/// The configuration keys, each with a long and a short name and a default.
enum EFConfigKey {
  FCONFIG_XRES, FCONFIG_YRES, FCONFIG_BPP, FCONFIG_ZDEPTH, FCONFIG_DISPFLAGS, FCONFIG_PSPCLIPPING,
  FCONFIG_HEAPSIZE, FCONFIG_INITFLAGS, FCONFIG_FPS, FCONFIG_MINFPS, FCONFIG_MANAGELIGHTS, FCONFIG_PALMODE,
  FCONFIG_LANGS, FCONFIG_DEBUGSWAPSTICKS, FCONFIG_DEBUGINVERTXAXIS, FCONFIG_DEBUGINVERTYAXIS, FCONFIG_POOLING,
  FCONFIG_VERBOSELEVEL, FCONFIG_VERBOSERESOURCES, FCONFIG_USENETCOMMS, FCONFIG_VERTS2D, FCONFIG_VERTS3D,
  FCONFIG_RESOURCELINKS, FCONFIG_RENDERCALLBACKS, FCONFIG_MAXPACKAGES, FCONFIG_MAXSTREAMS, FCONFIG_RESERVEDGROUPS,
  FCONFIG_PROPERTYTASKS, FCONFIG_TIMEOUT, FCONFIG_FIXUPTIME, FCONFIG_MODESTACKDEPTH, FCONFIG_REFRASTER,
  FCONFIG_FONTBUFFERSIZE, FCONFIG_LANGUAGE, FCONFIG_WORLD, FCONFIG_APPNAME,
  FCONFIG_COUNT
};

struct TFConfigKey {
  const char* longName;
  const char* shortName;
  int defaultValue;         // numeric keys
  const char* defaultText;  // text keys ("language", "world", "appname"); NULL for numeric keys
};
extern const TFConfigKey fConfigKeys[FCONFIG_COUNT];

/// A numeric setting: long name, then short name, else the default (text without digits reads 0).
int feEnvGetInt(const char* longName, const char* shortName, int defaultValue);
/// A text setting: long name, then short name, else the default.
const char* feEnvGetText(const char* longName, const char* shortName, const char* defaultValue);
/// A key of the table by the common lookup.
int fConfigInt(EFConfigKey key);
const char* fConfigText(EFConfigKey key);

/// The pre-kernel reader: feHeapSize and feInitFlags from the command line.
void GetInitInfoFromCommandLine();
/// One pre-kernel setting: "heapsize"/"hs", "nonexclusive"/"nex", "exclusive"/"ex", "nodebugoutput"/"nd".
void setInitInfoValue(const char* name, const char* value);
