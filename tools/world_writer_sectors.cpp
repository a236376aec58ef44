/*
 * Writes the class records of sectors, either as a WorldClassRecord or straight into a script.
 * Both ways meet in sectorClassRecord, which picks the name, signature and value count by the
 * world flag and has sectorValues write the values. These four must agree on the flag, or the
 * count would not match what follows it.
 */
#include "tools/world_writer_sectors.h"

namespace tools {

WorldClassRecord sectorClassRecord(const WorldSectorClassRecord& r) {
  WorldClassRecord c;
  c.name = r.world ? "World Sector" : "Normal Sector";
  c.mode = r.mode;
  c.signature = r.world ? kWorldSectorSignature : kNormalSectorSignature;
  c.valueCount = r.world ? kWorldSectorValueCount : kNormalSectorValueCount;
  c.values.sectorValues(r);
  return c;
}

WorldScriptWriter& WorldScriptWriter::sectorClass(const WorldSectorClassRecord& r) {
  return classRecord(sectorClassRecord(r));
}

// The normal part comes first for both classes: 8 values through wind, 10 for wibble, 18 for the
// excitement settings, 1 for ambience and 5 reverbs of 5 values each, 62 in all.
WorldScriptWriter& WorldScriptWriter::sectorValues(const WorldSectorClassRecord& r) {
  const WorldNormalSectorValues& n = r.normal;
  hex8(n.texture).integer(n.textureDeploy).integer(n.windEnabled);
  for (float f : n.wind) real(f);
  integer(n.wibbleEnabled);
  for (float f : n.wibble) real(f);
  integer(n.musicExcitement);
  for (float f : n.excitement) real(f);
  for (int32_t v : n.excitementFlags) integer(v);
  for (int32_t v : n.excitedVolume) integer(v);
  integer(n.ambienceEnabled);
  for (const WorldSectorReverb& v : n.reverb) {
    integer(v.enabled).integer(v.type);
    for (int32_t p : v.parameters) integer(p);
  }
  // A normal sector ends here and its level fields are ignored.
  if (!r.world) return *this;
  const WorldWorldSectorValues& w = r.level;
  hex8(w.playerCamera).hex8(w.defaultCamera).hex8(w.focus).hex8(w.lightingRig).hex8(w.characterLight);
  integer(w.gameType).integer(w.driveStateFlag).integer(w.driveCheckpointFlag).real(w.raceTime);
  hex8(w.driveNode).hex8(w.splineTravel).hex8(w.startRoom).hex8(w.platform).hex8(w.introCutscene);
  // This zero is itself one of the 38 level values, so it counts towards the 100.
  integer(0);  // no level actions
  quoted(w.musicPackage).hex8(w.musicTrack);
  for (float f : w.musicVolume) real(f);
  integer(w.levelReference).real(w.bloomFactor);
  for (int32_t v : w.bloomColour) integer(v);
  integer(w.bloomCount);
  for (int32_t v : w.bloomValue) integer(v);
  hex8(w.levelStringTable).integer(w.levelStringTableDeploy);
  hex8(w.speechStringTable).integer(w.speechStringTableDeploy);
  integer(w.loadSpeechGroup).integer(w.speechGroup).integer(w.lock30Fps).hex8(w.controllerHelp);
  return *this;
}

}  // namespace tools
