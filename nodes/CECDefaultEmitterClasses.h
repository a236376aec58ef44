// The entity classes that sound and audio-stream emitters name: the header
// alone, no values. The emitters read their settings from their own records,
// and the record names the node class. Beside them the sound sector's class,
// three names that nothing reads yet; its node class has no factory.
#pragma once
#include <cstddef>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTAUDIOSTREAMEMITTER = 7;
constexpr EFEntityClassId FENTCLASS_DEFAULTSOUNDEMITTER = 10;
constexpr EFEntityClassId FENTCLASS_SOUNDSECTOR = 27;

struct TECSoundSectorParameters {
  char soundName[3][32];  // at most 31 characters each
};

inline constexpr TFEntityClassDescriptor fDefaultSoundEmitterDescriptor =
    fDescribeEntityClass("DefaultSoundEmitter", FENTCLASS_DEFAULTSOUNDEMITTER, nullptr, nullptr, 0,
                         TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fDefaultAudioStreamEmitterDescriptor =
    fDescribeEntityClass("DefaultAudioStreamEmitter", FENTCLASS_DEFAULTAUDIOSTREAMEMITTER, nullptr, nullptr, 0,
                         TFValueLayout{nullptr, 0, 0}, 0);

inline constexpr TFValueDescriptor fSoundSectorValues[] = {
    fValueToken(offsetof(TECSoundSectorParameters, soundName) + 0, 32, ""),
    fValueToken(offsetof(TECSoundSectorParameters, soundName) + 32, 32, ""),
    fValueToken(offsetof(TECSoundSectorParameters, soundName) + 64, 32, ""),
};
inline constexpr TFEntityClassDescriptor fSoundSectorDescriptor = fDescribeEntityClass(
    "SoundSector", FENTCLASS_SOUNDSECTOR, nullptr, "CFWorldNodeSoundSector", 0x12D15D04u,
    TFValueLayout{fSoundSectorValues, 3, sizeof(TECSoundSectorParameters)}, sizeof(TECSoundSectorParameters));
static_assert(fSoundSectorDescriptor.nodeClassCrc == 0x1CEB46D3u, "the sound sector's node class");
