/*
 * Plays one spoken line at a time and keeps its audio, its subtitle time and the speaker's face in
 * step. LoadGroup must come before a line that needs that group's lip-sync records. PrepareLine
 * stores the line, and Update or StartHeldLine hands it to beginLine, which chooses the stream or
 * the text as its clock. Each later Update adds the frame time, lets moveFace pose the speaker and
 * closes the line once its seconds are used up. StopLine, StopCurrentLine and that normal end all
 * go through quietSpeaker, which drops the stream and the record and puts the face at rest.
 */
#include "game/core/CSpeechManager.h"

#include <cstdio>
#include <new>

#include "actor/actorinstance.h"
#include "actor/morphtargets.h"
#include "framework/CFActorResource.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "sound/lipsync.h"
#include "world/CFWorldNode.h"

namespace {
// A stream may end a little before its record's last frame (the encoder's padding); more is a short stream.
constexpr float kLengthSlack = 0.1f;
// The head follows the mouth this slowly (share of the way per second).
constexpr float kHeadFollow = 4.0f;

// The morph target that opens a speaker's mouth.
constexpr unsigned char kMouthTarget = 1;

void packageName(int32_t group, char (&name)[16]) { std::snprintf(name, sizeof name, "speech%02d", int(group)); }

bool validGroup(int32_t group) { return group >= 0 && group < SPEECHGROUP_NONE; }

// Lines of a text: one more than its line breaks.
int textLines(const unsigned short* text) {
  int lines = 1;
  // A null text skips the loop and counts as one line, so the result is at least 1.
  for (; text && *text; ++text)
    if (*text == '\n') ++lines;
  return lines;
}

}  // namespace

CSpeechManager::~CSpeechManager() {
  quietSpeaker();
  for (int32_t group = 0; group < SPEECHGROUP_NONE; ++group)
    if (m_anGroupRefs[group] > 0) {
      // However many loads are outstanding, a count of 1 makes the call below the last unload,
      // which frees the table and package instead of just counting down.
      m_anGroupRefs[group] = 1;
      UnloadGroup(group);
    }
}

void CSpeechManager::Reset() {
  this->~CSpeechManager();
  // Building anew in the same storage gives every member its default again, counters and pause
  // word included, while pointers to the manager keep their address.
  new (this) CSpeechManager();
}

void CSpeechManager::LoadGroup(int32_t group, CFStringTableResource* table, int) {
  if (!validGroup(group)) return;
  ++m_nGroupLoads;
  m_apxGroupStringTables[group] = table;
  m_nCurrentGroup = group;
  // The table and the current group follow each load, but the package depends on the count before
  // this one: 0 goes on to open it, 1 or more only raises the count.
  if (m_anGroupRefs[group]++ > 0 || !feStreamHandler) return;
  char name[16];
  packageName(group, name);
  m_aboGroupPackage[group] = feStreamHandler->LoadStreamPackage(name);
  // The lines' records are read now, with the level: a line's start must not wait for the disc.
  if (_TBPackageIndex* package = groupPackage(group))
    bLoadPackageResources(package, 1u << EBRESTYPE_LIPSYNC, BRESGROUP_KEEP, 0);
}

void CSpeechManager::UnloadGroup(int32_t group) {
  if (!validGroup(group)) return;
  ++m_nGroupUnloads;
  // A count of 2 drops to 1 and returns; a count of 1 drops to 0 and the group is torn down below.
  if (m_anGroupRefs[group] > 0 && --m_anGroupRefs[group] > 0) return;
  if (m_nLineGroup == group) StopCurrentLine();
  m_apxGroupStringTables[group] = nullptr;
  if (m_nCurrentGroup == group) m_nCurrentGroup = SPEECHGROUP_NONE;
  if (m_aboGroupPackage[group] && feStreamHandler) {
    char name[16];
    packageName(group, name);
    feStreamHandler->RemoveStreamPackage(name);
  }
  m_aboGroupPackage[group] = 0;
}

CFStringTableResource* CSpeechManager::GroupStringTable(int32_t group) const {
  if (group == SPEECHGROUP_NONE) group = m_nCurrentGroup;
  return validGroup(group) ? m_apxGroupStringTables[group] : nullptr;
}

CFStringTableResource* CSpeechManager::TableOfLine(uint32_t line, int32_t group) const {
  CFStringTableResource* table = GroupStringTable(group);
  // Null and badString both count as a miss and send the search on to the global data's tables.
  const unsigned short* text = table ? table->FindStringByCRC(line, 0) : nullptr;
  if (text && text != CFStringTableResource::badString) return table;
  return g_globalData.FindStringTableForString(line);
}

_TBPackageIndex* CSpeechManager::groupPackage(int32_t group) const {
  if (group == SPEECHGROUP_NONE) group = m_nCurrentGroup;
  if (!validGroup(group) || !m_aboGroupPackage[group] || !feStreamHandler) return nullptr;
  char name[16];
  packageName(group, name);
  const uint32_t crc = bkStringLwrCRC(name, 0);
  for (int i = 0; i < 16; ++i)
    if (feStreamHandler->packages[i] && feStreamHandler->packageCrcs[i] == crc) return feStreamHandler->packages[i];
  return nullptr;
}

void CSpeechManager::showFace(float mouth, float head) {
  // Equal values return before the speaker is looked at, so once the face rests at 0 and 0,
  // further calls from quietSpeaker leave m_pxSpeaker alone.
  if (mouth == m_fShownMouth && head == m_fShownHead) return;
  CFActorResource* actor = m_pxSpeaker ? m_pxSpeaker->AttachmentActor() : nullptr;
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  m_fShownMouth = mouth;
  m_fShownHead = head;
  if (!instance || !instance->actor) return;
  // An actor whose clips key its morph weights has them set by its clips each frame: its mouth is left to them.
  if (!(instance->actor->flags & BACTORFLAG_MORPHWEIGHTS)) {
    unsigned char targets[1] = {kMouthTarget};
    float weights[1] = {mouth};
    baSetMorphTargetList(instance, nullptr, 1, targets, weights, 0);
  }
  static const uint32_t kHeadCrc = bkStringCRC("head", 0);
  if (_TBActorNodeInstance* node = baFindNodeByCRC(instance->nodes, kHeadCrc)) {
    float nod[4];
    bmVanillaQuatXRotation(nod, head * kHeadNod);
    baSetAdditionalNodeOrientation(node, nod, instance);
  }
}

void CSpeechManager::quietSpeaker() {
  if (m_pxLineStream && feStreamHandler) feStreamHandler->StopStream(m_pxLineStream, 0.0f);
  m_pxLineStream = nullptr;
  m_pxLipSync = nullptr;  // the group's package owns it
  m_xLipAnim = TSpeechAnimRecord{};
  m_xHeadAnim = TSpeechAnimRecord{};
  showFace(0.0f, 0.0f);
}

int CSpeechManager::StopLine(uint32_t line) {
  if (!(m_unStateFlags & SPEECH_PLAYING) || (m_unStateFlags & SPEECH_STOPPING) || m_unPlayingLine != line) return 0;
  m_unStateFlags |= SPEECH_STOPPING;
  quietSpeaker();
  m_unPlayingLine = 0;
  m_unStateFlags = 0;
  // PREPARED stays set, but ENDED keeps Update and StartHeldLine from playing the line again; it
  // takes a new PrepareLine.
  if (m_unCurrentLine == line) m_unLineFlags = (m_unLineFlags & ~SPEECHLINE_PLAYING) | SPEECHLINE_ENDED | SPEECHLINE_STOPPED;
  return 1;
}

void CSpeechManager::PrepareLine(uint32_t line, int hold, int32_t group, CFWorldNode* speaker) {
  if (m_unCurrentLine) StopCurrentLine();
  m_unCurrentLine = line;
  m_unLineFlags = line ? uint32_t{SPEECHLINE_PREPARED} : 0u;
  m_boStartHold = hold ? 1 : 0;
  m_nLineGroup = group;
  m_pxSpeaker = speaker;
  m_fLineTime = 0.0f;
  m_fLineSeconds = 0.0f;
}

void CSpeechManager::StopCurrentLine() {
  // Must come before m_pxSpeaker is cleared: showFace reaches the actor through it, and without it
  // the mouth and head would stay as last shown.
  quietSpeaker();
  m_unCurrentLine = 0;
  m_unLineFlags = 0;
  m_unStateFlags = 0;
  m_unPlayingLine = 0;
  m_boStartHold = 0;
  m_pxSpeaker = nullptr;
  m_fLineTime = 0.0f;
  m_fLineSeconds = 0.0f;
}

void CSpeechManager::beginLine() {
  m_unLineFlags |= SPEECHLINE_PLAYING;
  m_unStateFlags = SPEECH_PLAYING;
  m_unPlayingLine = m_unCurrentLine;
  CFStringTableResource* table = TableOfLine(m_unCurrentLine, m_nLineGroup);
  const unsigned short* text = table ? table->FindStringByCRC(m_unCurrentLine, 0) : nullptr;
  // Set first as the fallback, and kept unless a usable stream replaces it below. A text with two
  // breaks has 3 lines and gets 6 seconds.
  m_fLineSeconds = kSecondsPerTextLine * float(textLines(text));
  const char* audio = table ? table->FindAudioNameByCRC(m_unCurrentLine, 0) : nullptr;
  const char* missing = nullptr;
  if (!text || text == CFStringTableResource::badString) {
    missing = "is in no string table";
  } else if (!audio || !*audio) {
    missing = "names no audio";
  } else {
    const unsigned int crc = bkStringCRC(audio, 0);
    const unsigned int group = bkStringCRC(kStreamGroup, 0);
    if (feStreamHandler && !feStreamHandler->FindGroup(group)) feStreamHandler->PushStreamGroup(kStreamGroup, 0.0f, 127);
    m_pxLineStream = feStreamHandler ? feStreamHandler->PlayStream(crc, group, EFSTREAMMODE_IMMEDIATE, 0, 0.0f, 1.0f,
                                                                   nullptr, nullptr, 0)
                                     : nullptr;
    const _TBPackageIndex* package = groupPackage(m_nLineGroup);
    m_pxLipSync = package ? reinterpret_cast<_TBLipSync*>(
                                bkFindResourceByCRC(EBRESTYPE_LIPSYNC, crc, package->id, BRESGROUP_ANY, 0))
                          : nullptr;
    const float streamSeconds = m_pxLineStream ? feStreamHandler->GetStreamLength(m_pxLineStream) : 0.0f;
    // Without a record this is 0, and no playing stream counts as too short. A record of 300
    // frames gives 5.0 s: a stream of 4.95 s passes within the slack, one of 4.8 s does not.
    const float lipSeconds = m_pxLipSync ? float(m_pxLipSync->frameCount) / 60.0f : 0.0f;
    if (!m_pxLineStream || !(streamSeconds > 0.0f)) missing = "has no stream that plays";
    else if (lipSeconds > streamSeconds + kLengthSlack) missing = "has a stream shorter than its lip-sync record";
    else m_fLineSeconds = streamSeconds;
  }
  if (!missing) return;
  bkPrintf("CSpeechManager: line 0x%08X %s: its subtitle shows for %.1f s\n", m_unCurrentLine, missing,
           double(m_fLineSeconds));
  // Stops a stream that started but is too short and forgets the record, so the mouth stays shut.
  // The playing flags and m_fLineSeconds are left alone, so Update still runs the line for its
  // text's time.
  quietSpeaker();
}

void CSpeechManager::moveFace() {
  int amplitude = 0;
  if (m_pxLipSync) bsGetLipSyncData(m_pxLipSync, m_fLineTime * 1024.0f, &amplitude, nullptr, nullptr);
  m_xLipAnim.elapsed = m_xHeadAnim.elapsed = m_fLineTime;
  const float mouth = float(amplitude) / 255.0f;
  m_xLipAnim.weight = mouth;
  // At 60 frames a second the head covers about 0.067 of the gap per frame. From 0.25 s upward the
  // share would pass 1 and overshoot the mouth, hence the cap.
  float k = kHeadFollow * CFSystem::deltaTSeconds;
  if (k > 1.0f) k = 1.0f;
  m_xHeadAnim.weight += (mouth - m_xHeadAnim.weight) * k;
  showFace(m_xLipAnim.weight, m_xHeadAnim.weight);
}

void CSpeechManager::StartHeldLine() {
  if (!m_unCurrentLine || !(m_unLineFlags & SPEECHLINE_PREPARED) ||
      (m_unLineFlags & (SPEECHLINE_PLAYING | SPEECHLINE_ENDED | SPEECHLINE_STOPPED)))
    return;
  m_boStartHold = 0;
  beginLine();
}

void CSpeechManager::Update() {
  ++m_nUpdates;
  if (!m_unCurrentLine || m_boPaused || (m_unLineFlags & SPEECHLINE_ENDED)) return;
  if (!(m_unLineFlags & SPEECHLINE_PLAYING)) {
    // This update only begins the line; its clock and the face start with the next one.
    if ((m_unLineFlags & SPEECHLINE_PREPARED) && !m_boStartHold) beginLine();
    return;
  }
  m_fLineTime += CFSystem::deltaTSeconds;
  moveFace();
  if (m_fLineTime < m_fLineSeconds) return;
  quietSpeaker();
  m_unStateFlags = 0;
  m_unPlayingLine = 0;
  // The ended line stays current, with its flags readable, until PrepareLine or StopCurrentLine
  // clears it.
  m_unLineFlags |= SPEECHLINE_ENDED;
}
