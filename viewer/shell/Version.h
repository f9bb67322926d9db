#pragma once
// The program version: major, minor and patch bytes; the patch can come
// from the version byte file "Vitrel.pvn" in the current folder.

#include <cstdint>
#include <string>

constexpr uint32_t VIEWER_VERSION_DEFAULT = 0x00010802;
constexpr int VIEWER_BUILD = 1341;

uint32_t GetViewerVersion();
void SetViewerVersion(uint32_t version);
// Reads "Vitrel.pvn" from the current folder: its first byte replaces the
// patch byte (true); an empty, missing or unreadable file, or one that is
// not a regular file of at most 4096 bytes, changes nothing (false).
bool ReadVersionPatch();
// "Version %d.%d.%d build %d (Oct 26 2016)".
std::string VersionText();
