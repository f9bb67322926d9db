// Pictures named in data files and options: the per-kind library folders
// from the settings, resolving a stored path that may have moved, and
// reading a picture into the layout its user needs.
#pragma once

#include "radiel/qvl/Image.h"

#include <cstdint>
#include <map>
#include <string>

namespace radiel {

enum TextureKind : int32_t {
    kObserverTexture = 0,
    kPaperTexture = 1,
    kPanoramaTexture = 2,
    kOccluderCameraTexture = 3,
    kOccluderEyeTexture = 4,
    kFisheyeTexture = 5,
};

// The settings key holding the library folders.
extern const char* const kSettingsKey;

class TextureLibraries {
public:
    static TextureLibraries& Instance();
    // Reads the folders of kinds 0-4 from the settings again.
    void Read();
    // "ObserverImage", ...; "" for an unknown kind.
    std::string KindName(int32_t kind) const;
    std::string Folder(int32_t kind) const;

private:
    TextureLibraries();
    std::map<int32_t, std::string> folders_;
    std::map<int32_t, std::string> names_;
};

void ReadTextureLibraries();

// While one lives, ResolveTexturePath on this thread makes relative stored
// paths absolute against folder instead of the working directory.
class ScopedTextureBase {
public:
    explicit ScopedTextureBase(const std::string& folder);
    ~ScopedTextureBase();
    ScopedTextureBase(const ScopedTextureBase&) = delete;
    ScopedTextureBase& operator=(const ScopedTextureBase&) = delete;

private:
    std::string previous_;
};

// The kind's library folder joined with the stored path, the stored path
// made absolute (against the scoped base folder, else the working folder), the program folder with its file name, else the user's
// choice (with the library's GUI); "" when none is found or chosen.
std::string ResolveTexturePath(const std::string& path, int32_t kind, const std::string& title);

// Reads a picture (".hdr", exactly so, as an RGBE file; anything else by
// its extension) into target. With convert it is brought into the row
// order, format and sample type asked for. fileFormat, when given, gets
// the format as read.
bool LoadTextureFile(const std::string& path, int32_t format, int32_t type, int32_t order, qvl::Image& target,
                     int32_t* fileFormat, bool convert);

// Every sample of source as a number 0..1 written in type (integers
// saturate at their maximum).
bool ConvertSampleType(const qvl::Image& source, qvl::Image& target, int32_t type);

}  // namespace radiel
