/*
 * Reads timed script actions into a ring, arms them, runs them frame by frame, and copies and
 * frees them. The parser finds each key in the registered action table, lets the row's factory
 * build the entry and fills in schedule and parameters; frResetActionList then loads the
 * countdowns that frExecActionList uses up. Both registry pointers have to be set before a list is
 * parsed, since a lookup in a null table finds nothing and the entry is skipped. A null head
 * stands for an empty list throughout, and fActionListEnded is how a running verb tells the
 * runners to stop touching the ring.
 */
#include "world/CFActionListEntry.h"

#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldNode.h"

const TFSimpleVerbTable* fSimpleFunctionRegistry = nullptr;
const TFSimpleVerbTable* fSimpleActionRegistry = nullptr;
CFWorldNode* fCurrentActionNode = nullptr;
int fActionListEnded = 0;

namespace {
constexpr unsigned short kObjectTag = 0x100D;

// Runs an entry's verb; under actionlog=1 each run is logged with the node whose list it is, so that an input
// script's run shows which verbs its world ran and when.
void runEntry(CFActionListEntry* entry) {
  // Read once, when the first entry runs, so a later change of the variable has no effect. Only
  // bit 0 counts: actionlog=2 logs nothing.
  static const int logged = feEnvGetInt("actionlog", nullptr, 0) & 1;
  if (logged)
    bkPrintf("action \"%s\" of 0x%08X\n", entry->verbRow->name,
             fCurrentActionNode ? unsigned(fCurrentActionNode->nameCrc) : 0u);
  entry->verbRow->implementation(entry);
}

const TFSimpleVerbRow* findRow(const TFSimpleVerbTable* table, unsigned key) {
  // Row 0 is a blank with key 0, so a search for key 0 would return it as a hit; a count below 2
  // means that only this blank is there. For any other key row 0 may stay in the search range,
  // because it sorts below every real key.
  if (key == 0 || !table || table->count < 2) return nullptr;
  int low = 0;
  int high = static_cast<int>(table->count) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    const TFSimpleVerbRow& row = table->rows[middle];
    if (row.key == key) return &row;
    if (row.key < key) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

// The ring walks below read the next entry before the entry is handled, so an
// entry may go away meanwhile only if it is not the next one.
template <class Visit>
void forEachEntry(CFActionListEntry* head, Visit visit) {
  // The walk stops on coming back to head, so a visitor must leave the head itself in the ring.
  if (!head) return;
  CFActionListEntry* entry = head;
  do {
    CFActionListEntry* next = entry->next;
    visit(entry);
    entry = next;
  } while (entry != head);
}
}  // namespace

// Only the pointers are kept, so the tables have to outlive every lookup and every entry that
// points at one of their rows.
void frSetVerbRegistries(const TFSimpleVerbTable* functions, const TFSimpleVerbTable* actions) {
  fSimpleFunctionRegistry = functions;
  fSimpleActionRegistry = actions;
}

const TFSimpleVerbRow* fFindSimpleFunction(unsigned key) { return findRow(fSimpleFunctionRegistry, key); }
const TFSimpleVerbRow* fFindSimpleAction(unsigned key) { return findRow(fSimpleActionRegistry, key); }

void CFFunctionActionParms::Parse(CFWorldFileParser* parser) {
  world = parser->world;
  if (parameterLayout) fParseValues(parameterBlock, *parameterLayout, parser);
}

void CFFunctionActionParms::RegisterResourceClients(CFMode_World* owner, unsigned globalPackageCrc,
                                                    unsigned sectorPackageCrc) {
  if (parameterLayout) fRegisterValueResources(parameterBlock, *parameterLayout, owner, globalPackageCrc, sectorPackageCrc);
}

void CFFunctionActionParms::UnregisterResourceClients() {
  if (parameterLayout) fUnregisterValueResources(parameterBlock, *parameterLayout);
}

void CFFunctionActionParms::FreeData() {
  if (parameterLayout) fFreeValues(parameterBlock, *parameterLayout);
}

void CFFunctionActionParms::PostLoadFixup(CFMode_World* owner) {
  if (parameterLayout) fPostLoadFixupValues(parameterBlock, *parameterLayout, owner);
}

// Neither the block nor the layout is copied: both must live as long as this object, and layout
// must not be null. Because the defaults are set here, an entry whose parameters are later skipped
// still holds defined values.
void CFFunctionActionParms::SetParameters(void* block, const TFValueLayout* layout) {
  parameterBlock = static_cast<uint8_t*>(block);
  parameterLayout = layout;
  fInitValues(parameterBlock, *layout);
}

void CFFunctionActionParms::CopyParameters(const CFFunctionActionParms* source) {
  world = source->world;
  // Layouts are compared by address, not by content. When they differ, only the world is taken
  // over.
  if (parameterLayout && parameterLayout == source->parameterLayout)
    fCopyValues(parameterBlock, source->parameterBlock, *parameterLayout);
}

// A lone entry is a ring of one, which lets the destructor and LinkBefore work without null
// checks.
CFActionListEntry::CFActionListEntry() : previous(this), next(this) {}

CFActionListEntry::~CFActionListEntry() {
  previous->next = next;
  next->previous = previous;
}

// The entry must be alone, since its old links are overwritten without unlinking it. With ring A,
// B and head A, linking C sets C's links to B and A, then B.next and last A.previous; replacing
// A.previous any earlier would lose the way to B.
void CFActionListEntry::LinkBefore(CFActionListEntry* head) {
  previous = head->previous;
  next = head;
  head->previous->next = this;
  head->previous = this;
}

CFActionListEntry* CFWorldFileParser::fParseActionList(int count) {
  CFActionListEntry* head = nullptr;
  auto readEntry = [&] {
    const TFSimpleVerbRow* row = fFindSimpleAction(fGetNextHex8(0));
    CFActionListEntry* entry = nullptr;
    if (row && row->factory) entry = static_cast<CFActionListEntry*>(row->factory());
    if (!entry) {
      // Unknown key (or no memory): the entry's values are passed over.
      for (int k = 0; k < 7; ++k) fGetNextInt();
      if (version < 123) fGetNextInt();
      // The count covers the signature as well as the parameters, so skipping that many tokens
      // ends at the next entry's key.
      int32_t tokens = fGetNextInt();
      for (int32_t k = 0; k < tokens && !failed; ++k) fSkipNextToken();
      return;
    }
    entry->verbRow = row;
    // The first entry made becomes the head and later ones go in at its tail, so the ring keeps
    // the script's order, with skipped entries left out.
    if (head) {
      entry->LinkBefore(head);
    } else {
      head = entry;
    }
    if (fGetNextInt() & 1) entry->flags |= FACTION_DELAYINTICKS;
    // The number is raw ticks when the flag before it was set, otherwise milliseconds: 1500
    // becomes 1.5 seconds.
    uint32_t delay = static_cast<uint32_t>(fGetNextInt());
    if (entry->flags & FACTION_DELAYINTICKS) {
      entry->delay.ticks = delay;
    } else {
      entry->delay.seconds = static_cast<float>(delay) * 0.001f;
    }
    if (fGetNextInt() & 1) entry->flags |= FACTION_INTERVALINTICKS;
    uint32_t interval = static_cast<uint32_t>(fGetNextInt());
    if (entry->flags & FACTION_INTERVALINTICKS) {
      entry->interval.ticks = interval;
    } else {
      entry->interval.seconds = static_cast<float>(interval) * 0.001f;
    }
    entry->repeatCount = fGetNextIntOf<uint16_t>();
    if (fGetNextInt() & 1) entry->flags |= FACTION_FOREVER;
    if (fGetNextInt() & 1) entry->flags |= FACTION_BLOCKING;
    // Data below version 123 has one more integer here. It is read and dropped so that the token
    // count is not taken from the wrong place.
    if (version < 123) fGetNextInt();
    int32_t tokens = fGetNextInt();
    uint32_t signature = fGetNextHex8(0);
    // The signature has to match the entry class's own, unless that is 0xFFFFFFFF, which accepts
    // whatever was written.
    if (entry->layoutSignature == 0xFFFFFFFFu || entry->layoutSignature == signature) {
      entry->Parse(this);
    } else {
      // Its parameters stay at their defaults and it never runs.
      entry->world = world;
      entry->flags |= FACTION_PARAMETERSUNREAD;
      // Starts at 1 because the signature was one of the counted tokens: a count of 4 leaves three
      // to skip.
      for (int32_t k = 1; k < tokens && !failed; ++k) fSkipNextToken();
    }
  };
  for (int i = 0; i < count && !failed; ++i) {
    const uint8_t* start = cursor;
    readEntry();
    // An entry that read nothing (binary values of other kinds) ends the list: the data holds none.
    if (cursor == start) failed = 1;
  }
  // After a failure the entries read so far are still armed and returned.
  frResetActionList(head);
  return head;
}

void fPostLoadFixupActionList(CFActionListEntry* list, CFMode_World* world) {
  forEachEntry(list, [&](CFActionListEntry* e) {
    if (e->verbRow) e->PostLoadFixup(world);
  });
}

void frResetActionList(CFActionListEntry* list) {
  forEachEntry(list, [](CFActionListEntry* e) {
    // Ticks run at 30 a second, so 45 become 1.5 seconds. The flag is cleared along with the
    // conversion; otherwise a second reset would take the float's bits for ticks and divide again.
    if (e->delay.ticks != 0 && (e->flags & FACTION_DELAYINTICKS)) {
      e->flags &= ~FACTION_DELAYINTICKS;
      e->delay.seconds = static_cast<float>(e->delay.ticks) / 30.0f;
    }
    // An interval is converted only for a repeat count above 1. With a count of 0 or 1 it stays in
    // ticks, and a forever entry then counts it down in frames.
    if (e->interval.ticks != 0 && e->repeatCount > 1 && (e->flags & FACTION_INTERVALINTICKS)) {
      e->flags &= ~FACTION_INTERVALINTICKS;
      e->interval.seconds = static_cast<float>(e->interval.ticks) / 30.0f;
    }
    // The countdown's unit has to follow the delay's. After the conversion above only a delay of
    // zero can still be in ticks, and that is due on the first step.
    e->flags = (e->flags & ~FACTION_FRAMECOUNTDOWN) | ((e->flags & FACTION_DELAYINTICKS) ? uint32_t(FACTION_FRAMECOUNTDOWN) : 0u);
    e->countdown = e->delay;
    e->repeatCounter = e->repeatCount;
    e->flags &= ~FACTION_FINISHED;
  });
}

int frExecActionList(CFActionListEntry** list) {
  fActionListEnded = 0;
  if (!list || !*list) return 1;
  int pending = 0;
  CFActionListEntry* entry = *list;
  for (;;) {
    // Read before the verb runs, because the verb may remove this entry.
    CFActionListEntry* next = entry->next;
    if (!(entry->flags & FACTION_FINISHED)) {
      bool due;
      if (entry->flags & FACTION_FRAMECOUNTDOWN) {
        // A countdown of 3 goes 2, 1, 0 and is due on the third call. The test keeps a countdown
        // of 0 from wrapping round.
        if (entry->countdown.ticks != 0) --entry->countdown.ticks;
        due = entry->countdown.ticks == 0;
      } else {
        entry->countdown.seconds -= CFSystem::deltaTSeconds;
        due = entry->countdown.seconds <= 0.0f;
      }
      if (!due) {
        // Entries behind a waiting blocker are not reached, so their countdowns stand still. With
        // a blocker of 1 second and a follower of 0.5, the follower runs about 1.5 seconds in.
        if (entry->flags & FACTION_BLOCKING) return 0;
        ++pending;
      } else {
        // An entry that cannot run still uses up its repeats, so it does not keep the list pending
        // for good.
        if (entry->verbRow && entry->verbRow->implementation && !(entry->flags & FACTION_PARAMETERSUNREAD)) {
          runEntry(entry);
          // The ring may be gone by now, so neither entry, next nor list may be read after this.
          if (fActionListEnded) return 1;
        }
        if (!(entry->flags & FACTION_FOREVER) && --entry->repeatCounter == 0) entry->flags |= FACTION_FINISHED;
        if (!(entry->flags & FACTION_FINISHED)) {
          // The countdown switches from the delay's unit to the interval's. It restarts from the
          // full interval and drops any overshoot: 0.25 seconds at 0.1 a frame comes due every
          // third frame.
          entry->flags = (entry->flags & ~FACTION_FRAMECOUNTDOWN) |
                         ((entry->flags & FACTION_INTERVALINTICKS) ? uint32_t(FACTION_FRAMECOUNTDOWN) : 0u);
          entry->countdown = entry->interval;
          if (entry->flags & FACTION_BLOCKING) return 0;
          ++pending;
        }
      }
    }
    // The head is read anew through the caller's pointer, so a verb that sets it to null ends the
    // walk here.
    if (!*list || next == *list) break;
    entry = next;
  }
  return pending == 0 ? 1 : 0;
}

void frExecCompleteActionList(CFActionListEntry* list) {
  fActionListEnded = 0;
  if (!list) return;
  CFActionListEntry* entry = list;
  do {
    // Finished entries run as well and blocking ones hold nothing back, since flags and countdowns
    // are not consulted apart from the unread-parameters flag.
    CFActionListEntry* next = entry->next;
    if (entry->verbRow && entry->verbRow->implementation && !(entry->flags & FACTION_PARAMETERSUNREAD)) {
      runEntry(entry);
      if (fActionListEnded) return;
    }
    entry = next;
  } while (entry != list);
}

CFActionListEntry* frReplicateActionList(CFActionListEntry* list) {
  CFActionListEntry* head = nullptr;
  forEachEntry(list, [&](CFActionListEntry* source) {
    CFActionListEntry* copy = nullptr;
    // The factory gives the copy the same parameter class, without which CopyParameters would find
    // no matching layout. A source without a factory gets a bare entry.
    if (source->verbRow && source->verbRow->factory) {
      copy = static_cast<CFActionListEntry*>(source->verbRow->factory());
    } else {
      copy = bkNew(kObjectTag) CFActionListEntry();
    }
    if (!copy) return;
    if (head) {
      copy->LinkBefore(head);
    } else {
      head = copy;
    }
    // The running state is copied too, so the replica goes on from where the source stands;
    // frResetActionList starts it afresh.
    copy->countdown = source->countdown;
    copy->interval = source->interval;
    copy->delay = source->delay;
    copy->flags = source->flags;
    copy->repeatCount = source->repeatCount;
    copy->repeatCounter = source->repeatCounter;
    copy->verbRow = source->verbRow;
    copy->CopyParameters(source);
  });
  return head;
}

void fRegisterActionListResourceClients(CFActionListEntry* list, CFMode_World* world, unsigned globalPackageCrc,
                                        unsigned sectorPackageCrc) {
  forEachEntry(list, [&](CFActionListEntry* e) { e->RegisterResourceClients(world, globalPackageCrc, sectorPackageCrc); });
}

void fUnregisterActionListResourceClients(CFActionListEntry* list) {
  forEachEntry(list, [](CFActionListEntry* e) { e->UnregisterResourceClients(); });
}

void frFreeActionList(CFActionListEntry* list) {
  if (!list) return;
  // Deleting an entry unlinks it, which moves list->next on until the head is alone. FreeData
  // comes first because the entry's destructor only unlinks.
  while (list->next != list) {
    CFActionListEntry* entry = list->next;
    entry->FreeData();
    delete entry;
  }
  list->FreeData();
  delete list;
}
