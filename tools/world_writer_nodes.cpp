/*
 * Writes the values of the standard nodes and builds two ready-made nodes from them. The
 * WorldScriptWriter methods append a record's values in a fixed order and return the writer, so
 * calls can be chained. Where a record has variants, a shape, type or flag decides which values
 * follow. The node builders at the end fill a node's name, class and position, then use these
 * methods for its own values.
 */
#include "tools/world_writer_nodes.h"

namespace tools {

WorldScriptWriter& WorldScriptWriter::trigger(const WorldTriggerRecord& r) {
  switch (r.shape) {
    case 0:
      for (float v : r.boxMin) real(v);
      for (float v : r.boxMax) real(v);
      break;
    case 1: real(r.radius); break;
    case 2: real(r.width).real(r.height).integer(r.axis); break;
    // Shape 3, the beam, and any number not listed above end up here.
    default:
      for (float v : r.beamEnd) real(v);
      real(r.radius);
      break;
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::group(const WorldGroupRecord& r) {
  const auto members = static_cast<int32_t>(r.members.size());
  const int32_t capacity = r.capacity < 0 ? members : r.capacity;
  integer(capacity).integer(r.count < 0 ? members : r.count);
  // A capacity of 0 leaves the members out. Three members with both numbers at -1 write 3 3 and
  // three CRCs; with capacity 0 they write 0 3 and nothing more.
  if (capacity != 0)
    for (const std::string& m : r.members) hex8(worldNameCrc(m));
  return *this;
}

WorldScriptWriter& WorldScriptWriter::dataTable(const WorldDataTableRecord& r) {
  // A count that is not negative is written as given, while the rows that follow are still the
  // whole list.
  integer(r.count < 0 ? static_cast<int32_t>(r.rows.size()) : r.count);
  for (const WorldClassRecord& row : r.rows) classRecord(row);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::cellArray(const WorldCellArrayRecord& r) {
  real(r.cellSizeX).real(r.cellSizeY).integer(r.firstColumn).integer(r.lastColumn).integer(r.firstRow).integer(r.lastRow);
  classRecord(r.templateClass);
  for (const WorldCell& c : r.cells) {
    for (int32_t f : c.flags) integer(f);
    // hasBlock itself is not written, nor is a number of cells. The cells follow in list order,
    // and columns 0 to 3 with rows 0 to 1 span 8 of them, since the ranges are inclusive.
    if (c.hasBlock) hex8(c.nodeClassCrc).hex8(c.signature).integer(c.tokenCount).append(c.values);
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::light(const WorldLightRecord& r) {
  for (int32_t o : r.options) integer(o);
  hex8(r.area.empty() ? 0u : worldNameCrc(r.area)).integer(r.red).integer(r.green).integer(r.blue).integer(r.type);
  // The type is already written, and it fixes how many values come next: two for 1 and 3, one for
  // 2, none for other types.
  switch (r.type) {
    case 1: real(r.innerDistance).real(r.outerDistance); break;
    case 2: real(r.falloff); break;
    case 3: real(r.falloff).real(r.coneAngle); break;
    default: break;
  }
  return *this;
}

WorldScriptWriter& WorldScriptWriter::lightMatrix(const WorldLightMatrixRecord& r) {
  integer(r.deployLocation);
  for (float v : r.minimum) real(v);
  for (float v : r.maximum) real(v);
  return *this;
}

WorldScriptWriter& WorldScriptWriter::soundEmitter(const WorldSoundEmitterRecord& r) {
  integer(r.volume).real(r.minRange).real(r.maxRange).real(r.minInterval).real(r.maxInterval);
  return real(r.pitchShift).real(r.distancePitchShift).integer(r.repeatCount).token(r.sound).integer(r.positionMode)
      .integer(r.noEffects);
}

WorldScriptWriter& WorldScriptWriter::audioStreamEmitter(const WorldAudioStreamEmitterRecord& r) {
  // The unused pair is still written, to keep the later values in their places.
  integer(r.volume).integer(r.channel).real(r.minRange).real(r.maxRange).real(r.unused[0]).real(r.unused[1]);
  token(r.stream).token(r.group).integer(r.attenuationMode);
  return integer(r.shareable).integer(r.joinShared).integer(r.streamFlag2).integer(r.streamFlag80);
}

WorldNode worldTriggerBoxNode(const std::string& name, const WorldClassRecord& entityClass, const float (&at)[3],
                              float half) {
  WorldNode n;
  n.keyword = "trigger_box";
  n.name = name;
  n.entityClass = entityClass;
  // The node is built without placedNode, so the transform kind is set by hand along with the
  // position.
  n.record.transformKind = 1;
  for (int i = 0; i < 3; ++i) n.record.placement.position[i] = at[i];
  WorldTriggerRecord r;
  // The corners are relative to the node: a half of 1.5 gives a cube 3 wide centred on it.
  for (int i = 0; i < 3; ++i) r.boxMin[i] = -half, r.boxMax[i] = half;
  n.own.trigger(r);
  return n;
}

WorldNode worldCameraNode(const std::string& name, const std::string& nodeClass, const WorldClassRecord& entityClass,
                          const float (&at)[3], const WorldCameraRecord& camera) {
  WorldNode n;
  n.keyword = "camera";
  n.name = name;
  n.className = nodeClass;
  n.entityClass = entityClass;
  n.record.transformKind = 1;
  for (int i = 0; i < 3; ++i) n.record.placement.position[i] = at[i];
  n.own.advanced(WorldAdvancedRecord{}).camera(camera);
  return n;
}

}  // namespace tools
