/*
 * Creates the conversation classes from their descriptors and applies two rules to table rows:
 * filling a speaker row from a standard one, and finding the override for a line. Both rules
 * accept a node only if it is a data table, and reach each row's values through the class id
 * check, so rows of another class are passed over. The fill writes into the speaker row itself,
 * while the search changes nothing.
 */
#include "game/entityclasses/managers/CECConversationClasses.h"

#include <cstring>

#include "nodes/CFWorldNodeDataTable.h"

CFEntityClass* EntityClassFactory_Conversation() { return fCreateEntityClass(&fConversationDescriptor); }
CFEntityClass* EntityClassFactory_ConversationSpeakersHeader() {
  return fCreateEntityClass(&fConversationSpeakersHeaderDescriptor);
}
CFEntityClass* EntityClassFactory_StandardConversationSpeakersHeader() {
  return fCreateEntityClass(&fStandardConversationSpeakersHeaderDescriptor);
}
CFEntityClass* EntityClassFactory_ConversationOverride() {
  return fCreateEntityClass(&fConversationOverrideDescriptor);
}
CFEntityClass* EntityClassFactory_ConversationOverrideHeader() {
  return fCreateEntityClass(&fConversationOverrideHeaderDescriptor);
}
CFEntityClass* EntityClassFactory_SpeechManager() { return fCreateEntityClass(&fSpeechManagerDescriptor); }
CFEntityClass* EntityClassFactory_SpeechManagerHeader() { return fCreateEntityClass(&fSpeechManagerHeaderDescriptor); }

void* fConversationClassSettings(CFEntityClass* instance, EFEntityClassId id) {
  // No class derives from these, so only the class itself answers.
  if (!instance || instance->classId != id) return nullptr;
  // The pointer is untyped: the caller has to cast it to the struct that belongs to the id it
  // passed.
  return static_cast<CECDescribedEntityClass*>(instance)->Parameters();
}

namespace {
// The rows of a data-table node, or none when the node is not one.
CFWorldNodeDataTable* dataTable(CFWorldNode* node) {
  return node && node->type == FNODETYPE_DATATABLE ? static_cast<CFWorldNodeDataTable*>(node) : nullptr;
}
}  // namespace

bool fCopySettingsFromStandardSpeaker(TECSpeakerSettings* row, CFWorldNode* standardSpeakers, bool everything) {
  CFWorldNodeDataTable* table = dataTable(standardSpeakers);
  // Type 0 ends the call even when `everything` is set.
  if (!row || row->speakerType == 0 || !table) return false;
  const TECSpeakerSettings* from = nullptr;
  for (int32_t i = 0; i < table->rowCount && !from; ++i) {
    const auto* standard = static_cast<const TECSpeakerSettings*>(
        fConversationClassSettings(table->rows[i], FENTCLASS_STANDARDCONVERSATIONSPEAKERSHEADER));
    if (standard && standard->speakerType == row->speakerType) from = standard;
  }
  if (!from) return false;
  // The partner word moves with its animation and is not tested itself: a row with talkAnim 0 and
  // talkAnimPartner 7 loses the 7. The idle animation and the focus bone follow the same rule.
  if (everything || row->talkAnim == 0) {
    row->talkAnimPartner = from->talkAnimPartner;
    row->talkAnim = from->talkAnim;
  }
  if (everything || row->idleAnim == 0) {
    row->idleAnimPartner = from->idleAnimPartner;
    row->idleAnim = from->idleAnim;
  }
  if (everything || row->focusBone == 0) {
    row->focusBonePartner = from->focusBonePartner;
    row->focusBone = from->focusBone;
  }
  // An offset of (0, 0, 2) is not empty and stays whole. The fourth float is left out of the test
  // but copied with the rest.
  if (everything || (row->focusOffset[0] == 0.0f && row->focusOffset[1] == 0.0f && row->focusOffset[2] == 0.0f))
    std::memcpy(row->focusOffset, from->focusOffset, sizeof row->focusOffset);
  if (everything || row->speakerName[0] == '\0') std::memcpy(row->speakerName, from->speakerName, sizeof row->speakerName);
  // Alpha alone decides: a colour of 200, 0, 0 with alpha 0 has all four bytes replaced, the 200
  // included.
  if (everything || row->subtitleColour[3] == 0)
    std::memcpy(row->subtitleColour, from->subtitleColour, sizeof row->subtitleColour);
  // Cleared last, since the search above compares against it.
  row->speakerType = 0;
  return true;
}

TECConversationOverrideHeaderParameters* fFindConversationOverride(CFWorldNode* overrides, uint32_t lineCrc) {
  CFWorldNodeDataTable* table = dataTable(overrides);
  if (!table) return nullptr;
  for (int32_t i = 0; i < table->rowCount; ++i) {
    auto* row = static_cast<TECConversationOverrideHeaderParameters*>(
        fConversationClassSettings(table->rows[i], FENTCLASS_CONVERSATIONOVERRIDEHEADER));
    // Only the line is compared; the row's speakerNode is left to the caller.
    if (row && row->lineCrc == lineCrc) return row;
  }
  return nullptr;
}
