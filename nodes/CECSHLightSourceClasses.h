// The five kinds of spherical-harmonic light source that world files can
// name: identities only (id, name, node class), the header alone. No node
// class answers to theirs, so nothing is made of them.
#pragma once
#include "world/CFEntityClass.h"

// Each id is used again just once below, in the descriptor that carries the matching name. The
// pairing is by constant and not by position, so the descriptors may stand in another order than
// the ids (42 comes before 23 there).
constexpr EFEntityClassId FENTCLASS_DEFAULTSHLIGHTSOURCEIRRADIANCEMAP = 8;
constexpr EFEntityClassId FENTCLASS_DEFAULTSHLIGHTSOURCEIRRADIANCEVOLUME = 20;
constexpr EFEntityClassId FENTCLASS_DEFAULTSHLIGHTSOURCESKYMODEL = 23;
constexpr EFEntityClassId FENTCLASS_DEFAULTSHLIGHTSOURCESPHERICALFUNCTION = 42;
constexpr EFEntityClassId FENTCLASS_DEFAULTSHLIGHTSOURCEENVIRONMENTMAP = 45;

// The null after the id is the parent slot, so this class inherits no values. The empty layout and
// the final 0 go together: with no value rows there is no parameter block to size. A class that
// gains rows needs a parameter struct, its compiled layout and its sizeof here, as the effect
// classes have.
inline constexpr TFEntityClassDescriptor fDefaultSHLightSourceIrradianceMapDescriptor = fDescribeEntityClass(
    "DefaultSHLightSourceIrradianceMap", FENTCLASS_DEFAULTSHLIGHTSOURCEIRRADIANCEMAP, nullptr,
    "CFWorldNodeSHLightSourceIrradianceMap", 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fDefaultSHLightSourceIrradianceVolumeDescriptor = fDescribeEntityClass(
    "DefaultSHLightSourceIrradianceVolume", FENTCLASS_DEFAULTSHLIGHTSOURCEIRRADIANCEVOLUME, nullptr,
    "CFWorldNodeSHLightSourceIrradianceVolume", 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fDefaultSHLightSourceSphericalFunctionDescriptor = fDescribeEntityClass(
    "DefaultSHLightSourceSphericalFunction", FENTCLASS_DEFAULTSHLIGHTSOURCESPHERICALFUNCTION, nullptr,
    "CFWorldNodeSHLightSourceSphericalFunction", 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fDefaultSHLightSourceSkyModelDescriptor = fDescribeEntityClass(
    "DefaultSHLightSourceSkyModel", FENTCLASS_DEFAULTSHLIGHTSOURCESKYMODEL, nullptr,
    "CFWorldNodeSHLightSourceSkyModel", 0, TFValueLayout{nullptr, 0, 0}, 0);
inline constexpr TFEntityClassDescriptor fDefaultSHLightSourceEnvironmentMapDescriptor = fDescribeEntityClass(
    "DefaultSHLightSourceEnvironmentMap", FENTCLASS_DEFAULTSHLIGHTSOURCEENVIRONMENTMAP, nullptr,
    "CFWorldNodeSHLightSourceEnvironmentMap", 0, TFValueLayout{nullptr, 0, 0}, 0);
// None of the arguments above carries these numbers, so fDescribeEntityClass works them out itself
// during compilation. A mistyped node class string that changes its number therefore stops the
// build here, instead of giving a descriptor that matches the wrong node class.
static_assert(fDefaultSHLightSourceIrradianceMapDescriptor.nodeClassCrc == 0xCDC41AC2u &&
                  fDefaultSHLightSourceIrradianceVolumeDescriptor.nodeClassCrc == 0xE7FCB70Eu &&
                  fDefaultSHLightSourceSphericalFunctionDescriptor.nodeClassCrc == 0xB7F8474Eu &&
                  fDefaultSHLightSourceSkyModelDescriptor.nodeClassCrc == 0xDCA43DF7u &&
                  fDefaultSHLightSourceEnvironmentMapDescriptor.nodeClassCrc == 0x64B34E7Fu,
              "the light sources' node classes");
