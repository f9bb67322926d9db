/*
 * Finds a picture file from a stored path and loads it in the layout asked for. TextureLibraries
 * holds a folder per kind of picture, filled from the settings; ResolveTexturePath reads them
 * afresh, tries several places in turn and asks the user last. LoadTextureFile then reads the file
 * and, on request, converts row order, channel format and sample type in that order. The last step
 * goes through ConvertSampleType, which takes each sample through a double.
 */
#include "radiel/core/Textures.h"

#include "platform/Paths.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/core/Registry.h"
#include "radiel/data/Rgbe.h"
#include "radiel/qvl/ImageFiles.h"
#include "radiel/qvl/Runtime.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace radiel {

const char* const kSettingsKey = "Software\\Brenlow Software\\Tessimor\\Settings";

namespace {

struct KindRow {
    int32_t kind;
    const char* name;
    // Null when the kind has no folder setting; Read then leaves its folder empty.
    const char* folderValue;
};

constexpr KindRow kKinds[] = {
    {kObserverTexture, "ObserverImage", "LibraryPathObserverTextures"},
    {kPaperTexture, "PaperImage", "LibraryPathPaperTextures"},
    {kPanoramaTexture, "PanoramaImage", "LibraryPathPanoramaTextures"},
    {kOccluderCameraTexture, "OccluderCameraImage", "LibraryPathOccluderCameraTextures"},
    {kOccluderEyeTexture, "OccluderEyeImage", "LibraryPathOccluderEyeTextures"},
    {kFisheyeTexture, "FisheyeImage", nullptr},
};

double readSample(const uint8_t* p, int32_t type)
{
    switch (type) {
    case qvl::UInt8: return *p / 255.0;
    case qvl::UInt16: {
        // Samples are copied out byte by byte because p need not be aligned for the wider type.
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v / 65535.0;
    }
    case qvl::Int32: {
        // Read as unsigned in spite of the type's name, so that the full 32-bit range maps to
        // 0..1.
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v / 4294967295.0;
    }
    case qvl::Float: {
        // Floating samples pass through unscaled and may lie outside 0..1; only writing to an
        // integer type limits them.
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case qvl::Double: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    default: return 0.0;
    }
}

// Integers: 1 and above the maximum, below 0 (and NaN) zero, else
// truncated.
template <typename T>
void writeInteger(uint8_t* p, double v, double max)
{
    T out = 0;
    // Values from 1 up are caught before the cast, since casting a double too large for T is
    // undefined. NaN fails both tests and leaves 0. For 8 bits, 0.5 gives 127.5 and is stored as
    // 127.
    if (v >= 1.0)
        out = T(max);
    else if (v > 0.0)
        out = T(v * max);
    std::memcpy(p, &out, sizeof out);
}

void writeSample(uint8_t* p, int32_t type, double v)
{
    switch (type) {
    case qvl::UInt8: writeInteger<uint8_t>(p, v, 255.0); break;
    case qvl::UInt16: writeInteger<uint16_t>(p, v, 65535.0); break;
    case qvl::Int32: writeInteger<uint32_t>(p, v, 4294967295.0); break;
    case qvl::Float: {
        const float f = float(v);
        std::memcpy(p, &f, 4);
        break;
    }
    case qvl::Double: std::memcpy(p, &v, 8); break;
    default: break;
    }
}

}  // namespace

TextureLibraries::TextureLibraries()
{
    for (const KindRow& row : kKinds) {
        names_[row.kind] = row.name;
        // Gives every kind an empty folder, so Folder can be asked before the first Read.
        folders_[row.kind] = std::string();
    }
}

TextureLibraries& TextureLibraries::Instance()
{
    static TextureLibraries libraries;
    return libraries;
}

void TextureLibraries::Read()
{
    CRegistry key(CRegistry::kCreate);
    key.Open(kSettingsKey, platform::RegRoot::CurrentUser, kKeyQueryValue | kKeySetValue | kKeyCreateSubKey);
    // A value missing from the key makes a new entry of type None, whose text is empty, so a
    // removed setting also clears the folder held here.
    for (const KindRow& row : kKinds)
        if (row.folderValue)
            folders_[row.kind] = key.Entry(row.folderValue).AsText();
    key.Close();
}

std::string TextureLibraries::KindName(int32_t kind) const
{
    const auto it = names_.find(kind);
    return it == names_.end() ? std::string() : it->second;
}

std::string TextureLibraries::Folder(int32_t kind) const
{
    const auto it = folders_.find(kind);
    return it == folders_.end() ? std::string() : it->second;
}

void ReadTextureLibraries() { TextureLibraries::Instance().Read(); }

namespace {
// Each thread has its own base, empty until a ScopedTextureBase sets it.
thread_local std::string textureBase;
}

ScopedTextureBase::ScopedTextureBase(const std::string& folder) : previous_(textureBase) { textureBase = folder; }

// Puts back the base found at construction, so nested scopes must end in reverse order and on the
// thread that began them.
ScopedTextureBase::~ScopedTextureBase() { textureBase = previous_; }

std::string ResolveTexturePath(const std::string& path, int32_t kind, const std::string& title)
{
    if (path.empty())
        return std::string();
    TextureLibraries& libraries = TextureLibraries::Instance();
    // Read on each call, so a folder changed in the settings counts from the next picture on.
    libraries.Read();
    const std::string folder = libraries.Folder(kind);
    if (qvl::DirectoryExists(folder)) {
        const std::string candidate = qvl::MakeFilePath(folder, path, "");
        if (qvl::FileExists(candidate))
            return candidate;
    }
    std::string absolute = path;
    qvl::NormalizeSlashes(absolute);
    qvl::MakeAbsolutePath(absolute, textureBase);
    if (qvl::FileExists(absolute))
        return absolute;
    std::string programFolder = platform::programDir();
    qvl::NormalizeSlashes(programFolder);
    // Only the file name is kept here: a picture stored as "maps/wood.png" is looked for as
    // "wood.png" next to the program.
    const std::string beside = qvl::MakeFilePath(programFolder, qvl::GetFileNamePart(absolute), "");
    if (qvl::FileExists(beside))
        return beside;
    std::vector<char> chosen(PATH_MAX, '\0');
    // The path beside the program is passed on although no file was found there. Any answer but 0
    // counts as no choice.
    if (CurrentGUI()->ChooseFile(libraries.KindName(kind).c_str(), title.c_str(), beside.c_str(), chosen.data(),
                                 int32_t(chosen.size())) != 0)
        return std::string();
    // Ends the text even if the GUI filled the whole buffer.
    chosen.back() = '\0';
    return std::string(chosen.data());
}

bool ConvertSampleType(const qvl::Image& source, qvl::Image& target, int32_t type)
{
    qvl::SimpleImage converted;
    // Everything but the sample type is taken over from source, so row y and sample i mean the
    // same in both images.
    converted.Create(source.width, source.height, source.format, type, source.rowOrder, source.gamma);
    if (!converted.IsValid())
        return false;
    const int32_t inSize = qvl::GetChannelSize(source.type);
    const int32_t outSize = qvl::GetChannelSize(type);
    // Counts the samples that hold pixels; rows are then addressed through Row, so any padding
    // between them is left alone.
    const int64_t samples = int64_t(source.width) * qvl::GetChannelCount(source.format);
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = converted.Row(y);
        for (int64_t i = 0; i < samples; ++i)
            writeSample(out + i * outSize, type, readSample(in + i * inSize, source.type));
    }
    // target is first touched here, after all rows are done.
    return target.Assign(converted);
}

bool LoadTextureFile(const std::string& path, int32_t format, int32_t type, int32_t order, qvl::Image& target,
                     int32_t* fileFormat, bool convert)
{
    // The case counts: "sky.HDR" goes to the general loader below.
    const bool rgbe = path.size() >= 4 && path.compare(path.size() - 4, 4, ".hdr") == 0;
    bool loaded = false;
    if (rgbe) {
        loaded = HDRLoaderSaver().Load(path, target, convert && format == qvl::RGBA);
    } else {
        qvl::SimpleImageLoader loader;
        loaded = loader.Load(path, target, qvl::FromName, 0);
    }
    if (!loaded)
        return false;
    // Must be taken before ConvertFormat, which changes target.format. It is left unset when
    // loading fails.
    if (fileFormat)
        *fileFormat = target.format;
    if (!convert)
        return true;
    // From here on a false result can leave target holding the loaded picture, partly converted,
    // so callers must go by the result.
    if (!target.IsValid() || !target.EnsureRowOrder(order))
        return false;
    if (target.format != format && !target.ConvertFormat(format))
        return false;
    if (target.type != type) {
        // The samples are read from a separate image, as target is the one that receives the
        // result.
        qvl::SimpleImage copy(target);
        if (!ConvertSampleType(copy, target, type))
            return false;
    }
    return target.IsValid();
}

}  // namespace radiel
