// The demo's media: the "media" package (textures and sounds) and the "demo"
// package (texts), loaded through the package handler for the demo mode and
// reached through resource clients, found by name.
#pragma once

struct _TBPackageIndex;
struct _TBTexture;
struct _TBSample;

/// The media package once it is loaded, else null.
_TBPackageIndex* demoMediaPackage();
/// A texture or sample of the media package by name; null while the package is not loaded.
_TBTexture* demoTexture(const char* name);
_TBSample* demoSample(const char* name);
