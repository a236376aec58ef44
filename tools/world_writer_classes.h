// Entity-class records written from a class's descriptor: the record's head
// from its constants and a distinct value for every field of its rows, as the
// verb writer gives them, so a test knows what each field must hold.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/world_writer.h"
#include "world/CFEntityClass.h"

namespace tools {

/// The class's rows, its parents' first.
std::vector<TFValueDescriptor> worldEntityClassRows(const TFEntityClassDescriptor& d);
/// A record of the class: name, mode, node-class CRC, signature, the token count of its rows, then the values
/// (tools/world_writer_verbs.h) for the seed.
void writeEntityClassRecord(WorldScriptWriter& w, const TFEntityClassDescriptor& d, int32_t mode, int seed);

/// The same record as a node's or sector's class record (WorldNode::entityClass).
WorldClassRecord worldEntityClassRecord(const TFEntityClassDescriptor& d, int32_t mode, int seed);

/// A record of the class holding the values of a parameter block (the class's whole block, parents' values
/// first), its action lists empty: a prop's class with the values a level wants, say, its defaults edited.
void writeEntityClassRecordOf(WorldScriptWriter& w, const TFEntityClassDescriptor& d, int32_t mode,
                              const uint8_t* block);

/// An action list a record gives a class: its entry count and the entries.
struct WorldClassActionList {
  int32_t count = 0;
  const WorldScriptWriter* entries = nullptr;
};
/// As above, with the class's action lists, in the order of their rows, from `lists` (those past its end empty):
/// a camera class with its activation and deactivation lists, say.
void writeEntityClassRecordOf(WorldScriptWriter& w, const TFEntityClassDescriptor& d, int32_t mode,
                              const uint8_t* block, const std::vector<WorldClassActionList>& lists);

/// The record of a node's own class holding the values of a parameter block (lists empty), for WorldNode's
/// entityClass: a level's player with its controller node named, say.
WorldClassRecord worldClassRecordOf(const TFEntityClassDescriptor& d, int32_t mode, const uint8_t* block);

/// One action-list entry whose lists nest `depth` levels: a "faAddRenderCallback" holding a list of the next
/// level, the innermost a "faSetUserFlag" (depth 1). A class list holding it reaches `depth` lists.
WorldScriptWriter worldNestedActionList(int depth);

}  // namespace tools
