// The classes of scripted conversations: the conversation node's own class
// "Conversation" (135) with its speaker rows "Conversation Speakers Header"
// (369); the rows of the standard-speaker table "Standard Conversation
// Speakers Header" (213), which fill what a speaker row leaves empty; the
// override table's class "Conversation Override" (338) and its per-line rows
// "Conversation Override Header" (263); and the speech-manager pair "Speech
// Manager" (144) and "Speech Manager Header" (72), kept as data. None has a
// parent class. Beside them, the two rules the conversation manager applies
// to the rows: the standard-speaker fill and the override search.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

class CFWorldNode;

constexpr EFEntityClassId FENTCLASS_CONVERSATION = 135;
constexpr EFEntityClassId FENTCLASS_CONVERSATIONSPEAKERSHEADER = 369;
constexpr EFEntityClassId FENTCLASS_STANDARDCONVERSATIONSPEAKERSHEADER = 213;
constexpr EFEntityClassId FENTCLASS_CONVERSATIONOVERRIDE = 338;
constexpr EFEntityClassId FENTCLASS_CONVERSATIONOVERRIDEHEADER = 263;
constexpr EFEntityClassId FENTCLASS_SPEECHMANAGER = 144;
constexpr EFEntityClassId FENTCLASS_SPEECHMANAGERHEADER = 72;

/// The nodes a conversation uses when its record names none: "Conversation Camera" and "Standard Speaker
/// Settings".
constexpr uint32_t kConversationCameraCrc = 0x04F58157u;
constexpr uint32_t kStandardSpeakerSettingsCrc = 0x114091F0u;

struct TECConversationParameters {
  uint32_t reservedCrc;
  uint32_t lineCrc;  // every line and variant of the conversation derives from it
  TFNodeValue cameraNode;
  TFNodeValue standardSpeakersNode;  // data table of standard speaker rows
  TFNodeValue overridesNode;         // data table of override rows, or none
  uint8_t background;                // no camera change, HUD kept, speakers not moved; priority 149
  CFActionListEntry* endActions;     // run to their end before the tidy-up of a normal end
  TFNodeValue returnCameraNode;      // none: the camera active at the start
  uint8_t resetProps;                // speakers that are props but not characters go back to their default animation
};

/// What a speaker row and a standard row share; an empty value (0, all-zero offset, empty name, alpha 0) takes
/// the standard row's.
struct TECSpeakerSettings {
  int32_t speakerType;  // non-zero: still to be filled from the first standard row of this type
  uint32_t talkAnimPartner;
  uint32_t talkAnim;
  uint32_t idleAnimPartner;
  uint32_t idleAnim;
  uint32_t focusBonePartner;
  uint32_t focusBone;
  float focusOffset[4];  // added to the aim of close shots; the fourth 1.0, never in the file
  char speakerName[32];  // the prefix of the speaker's line audio names
  uint8_t subtitleColour[4];
};

struct TECConversationSpeakersHeaderParameters {
  TFNodeValue speakerNode;
  TFNodeValue standPointNode;  // where the speaker is teleported at the start
  TECSpeakerSettings settings;
};

struct TECConversationOverrideHeaderParameters {
  uint32_t reservedCrc;
  uint32_t lineCrc;         // the line overridden
  TFNodeValue speakerNode;  // the speaker row of this node speaks the line; none: any speaker
  int32_t reservedInt;
  uint32_t startAnimPartner;
  uint32_t startAnim;  // once, when the line starts
  uint32_t talkAnimPartner;
  uint32_t talkAnim;  // in place of the speaker's own
  uint32_t delayedAnimPartner;
  uint32_t delayedAnim;  // once, after delay
  uint8_t talkAnimLoops;
  int32_t shot;  // 0 by chance, 1 tight close, 2 close, 3 wide
  TFNodeValue lineCameraNode;
  CFActionListEntry* lineActions;
  float delay;  // seconds
};

struct TECSpeechManagerHeaderParameters {
  int32_t valueA;
  uint32_t valueB;
  int32_t valueC;
};

CFEntityClass* EntityClassFactory_Conversation();
CFEntityClass* EntityClassFactory_ConversationSpeakersHeader();
CFEntityClass* EntityClassFactory_StandardConversationSpeakersHeader();
CFEntityClass* EntityClassFactory_ConversationOverride();
CFEntityClass* EntityClassFactory_ConversationOverrideHeader();
CFEntityClass* EntityClassFactory_SpeechManager();
CFEntityClass* EntityClassFactory_SpeechManagerHeader();

/// The parameters of an instance of exactly class `id` of this file, or null.
void* fConversationClassSettings(CFEntityClass* instance, EFEntityClassId id);

/// Fills the empty values of a speaker row from the first row of the standard-speaker table (a data-table node
/// of class 213 rows) whose type is the row's; a simple conversation's built-in row (`everything`) takes every
/// value. Once filled, the row's type is 0, so it is filled once. A row of type 0, or of a type no standard row
/// has, keeps its values and its type. Returns whether the row was filled.
bool fCopySettingsFromStandardSpeaker(TECSpeakerSettings* row, CFWorldNode* standardSpeakers, bool everything);
/// The first row of the override table (a data-table node of class 263 rows) for the line, or null.
TECConversationOverrideHeaderParameters* fFindConversationOverride(CFWorldNode* overrides, uint32_t lineCrc);

namespace conversation_rows {
using C = TECConversationParameters;
using R = TECConversationSpeakersHeaderParameters;
using S = TECSpeakerSettings;
using O = TECConversationOverrideHeaderParameters;
using M = TECSpeechManagerHeaderParameters;
constexpr TFValueDescriptor byteValue(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0); }
// Three floats and a fourth 1.0 that Parse and the defaults set; a copy leaves the fourth alone.
constexpr TFValueDescriptor focusOffset(size_t offset) {
  TFValueDescriptor v = fValueVector3(offset, 0.0f);
  v.width = 12;
  return v;
}
}  // namespace conversation_rows

#define CVR conversation_rows
// The settings both speaker classes read, at `at` in their block; the colour's default the standard row's.
#define CONVERSATION_SPEAKER_SETTINGS(at, green, blue, alpha)                                        \
  fValueInt((at) + offsetof(CVR::S, speakerType), 4, 0, FBLEND_KEEP),                               \
      CVR::crc((at) + offsetof(CVR::S, talkAnimPartner)), CVR::crc((at) + offsetof(CVR::S, talkAnim)), \
      CVR::crc((at) + offsetof(CVR::S, idleAnimPartner)), CVR::crc((at) + offsetof(CVR::S, idleAnim)), \
      CVR::crc((at) + offsetof(CVR::S, focusBonePartner)), CVR::crc((at) + offsetof(CVR::S, focusBone)), \
      CVR::focusOffset((at) + offsetof(CVR::S, focusOffset)),                                          \
      fValueToken((at) + offsetof(CVR::S, speakerName), sizeof(CVR::S::speakerName), ""),              \
      CVR::byteValue((at) + offsetof(CVR::S, subtitleColour) + 0, 0, FBLEND_LERP),                     \
      CVR::byteValue((at) + offsetof(CVR::S, subtitleColour) + 1, green, FBLEND_LERP),                 \
      CVR::byteValue((at) + offsetof(CVR::S, subtitleColour) + 2, blue, FBLEND_LERP),                  \
      CVR::byteValue((at) + offsetof(CVR::S, subtitleColour) + 3, alpha, FBLEND_LERP)

inline constexpr TFValueDescriptor fConversationValues[] = {
    CVR::crc(offsetof(CVR::C, reservedCrc)),
    CVR::crc(offsetof(CVR::C, lineCrc)),
    fValueNode(offsetof(CVR::C, cameraNode), kConversationCameraCrc),
    fValueNode(offsetof(CVR::C, standardSpeakersNode), kStandardSpeakerSettingsCrc),
    fValueNode(offsetof(CVR::C, overridesNode)),
    CVR::byteValue(offsetof(CVR::C, background), 0),
    fValueActionList(offsetof(CVR::C, endActions)),
    fValueNode(offsetof(CVR::C, returnCameraNode)),
    CVR::byteValue(offsetof(CVR::C, resetProps), 1),
};

inline constexpr TFValueDescriptor fConversationSpeakersHeaderValues[] = {
    fValueNode(offsetof(CVR::R, speakerNode)),
    fValueNode(offsetof(CVR::R, standPointNode)),
    CONVERSATION_SPEAKER_SETTINGS(offsetof(CVR::R, settings), 0, 0, 0),
};

// A standard row is a speaker row without the two nodes; not fixed up, it has none to find.
inline constexpr TFValueDescriptor fStandardConversationSpeakersHeaderValues[] = {
    CONVERSATION_SPEAKER_SETTINGS(0, 127, 127, 127),
};
#undef CONVERSATION_SPEAKER_SETTINGS

inline constexpr TFValueDescriptor fConversationOverrideHeaderValues[] = {
    CVR::crc(offsetof(CVR::O, reservedCrc)),
    CVR::crc(offsetof(CVR::O, lineCrc)),
    fValueNode(offsetof(CVR::O, speakerNode)),
    fValueInt(offsetof(CVR::O, reservedInt), 4, 0, FBLEND_KEEP),
    CVR::crc(offsetof(CVR::O, startAnimPartner)),
    CVR::crc(offsetof(CVR::O, startAnim)),
    CVR::crc(offsetof(CVR::O, talkAnimPartner)),
    CVR::crc(offsetof(CVR::O, talkAnim)),
    CVR::crc(offsetof(CVR::O, delayedAnimPartner)),
    CVR::crc(offsetof(CVR::O, delayedAnim)),
    CVR::byteValue(offsetof(CVR::O, talkAnimLoops), 1),
    fValueInt(offsetof(CVR::O, shot), 4, 0, FBLEND_KEEP),
    fValueNode(offsetof(CVR::O, lineCameraNode)),
    fValueActionList(offsetof(CVR::O, lineActions)),
    fValueFloat(offsetof(CVR::O, delay), 0.0f),
};

inline constexpr TFValueDescriptor fSpeechManagerHeaderValues[] = {
    fValueInt(offsetof(CVR::M, valueA), 4, 0, FBLEND_KEEP),
    CVR::crc(offsetof(CVR::M, valueB)),
    fValueInt(offsetof(CVR::M, valueC), 4, 6, FBLEND_KEEP),
};
#undef CVR

#define CONVERSATION_LAYOUT(values, record) fCompiledValueLayout<values, record>(), sizeof(record)
inline constexpr TFEntityClassDescriptor fConversationDescriptor = fDescribeEntityClass(
    "Conversation", FENTCLASS_CONVERSATION, nullptr, "CConversation", 0x1AA4DEE1u,
    CONVERSATION_LAYOUT(fConversationValues, TECConversationParameters), nullptr, EntityClassFactory_Conversation);
inline constexpr TFEntityClassDescriptor fConversationSpeakersHeaderDescriptor = fDescribeEntityClass(
    "Conversation Speakers Header", FENTCLASS_CONVERSATIONSPEAKERSHEADER, nullptr, nullptr, 0xF915C64Du,
    CONVERSATION_LAYOUT(fConversationSpeakersHeaderValues, TECConversationSpeakersHeaderParameters), nullptr,
    EntityClassFactory_ConversationSpeakersHeader);
inline constexpr TFEntityClassDescriptor fStandardConversationSpeakersHeaderDescriptor = fDescribeEntityClass(
    "Standard Conversation Speakers Header", FENTCLASS_STANDARDCONVERSATIONSPEAKERSHEADER, nullptr, nullptr,
    0xB5E37C07u, CONVERSATION_LAYOUT(fStandardConversationSpeakersHeaderValues, TECSpeakerSettings), nullptr,
    EntityClassFactory_StandardConversationSpeakersHeader);
inline constexpr TFEntityClassDescriptor fConversationOverrideDescriptor =
    fDescribeEntityClass("Conversation Override", FENTCLASS_CONVERSATIONOVERRIDE, nullptr, nullptr, 0,
                         TFValueLayout{nullptr, 0, 0}, 0, nullptr, EntityClassFactory_ConversationOverride);
inline constexpr TFEntityClassDescriptor fConversationOverrideHeaderDescriptor = fDescribeEntityClass(
    "Conversation Override Header", FENTCLASS_CONVERSATIONOVERRIDEHEADER, nullptr, nullptr, 0x39DCAA63u,
    CONVERSATION_LAYOUT(fConversationOverrideHeaderValues, TECConversationOverrideHeaderParameters), nullptr,
    EntityClassFactory_ConversationOverrideHeader);
inline constexpr TFEntityClassDescriptor fSpeechManagerDescriptor =
    fDescribeEntityClass("Speech Manager", FENTCLASS_SPEECHMANAGER, nullptr, "CSpeechManager", 0,
                         TFValueLayout{nullptr, 0, 0}, 0, nullptr, EntityClassFactory_SpeechManager);
inline constexpr TFEntityClassDescriptor fSpeechManagerHeaderDescriptor = fDescribeEntityClass(
    "Speech Manager Header", FENTCLASS_SPEECHMANAGERHEADER, nullptr, nullptr, 0xD48CDD3Eu,
    CONVERSATION_LAYOUT(fSpeechManagerHeaderValues, TECSpeechManagerHeaderParameters), nullptr,
    EntityClassFactory_SpeechManagerHeader);
#undef CONVERSATION_LAYOUT
