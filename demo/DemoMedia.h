// The demo's media package: its textures and sounds, found by name.
#pragma once

struct _TBPackageIndex;
struct _TBTexture;
struct _TBSample;

/// The media package once it is loaded, else null.
_TBPackageIndex* demoMediaPackage();
/// A texture or sample of the media package by name; null while the package is not loaded.
_TBTexture* demoTexture(const char* name);
_TBSample* demoSample(const char* name);
