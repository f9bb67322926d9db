/*
 * Writes a photo set into a new folder of its own and answers questions about set names and
 * extensions. SaveSetToFolder checks the set's name, makes the folder, then takes the photos one
 * by one: it picks a file name, writes the file and notes the result. The folder must be new, so
 * name clashes can only arise among the photos of this run. A failed photo is logged and the loop
 * goes on.
 */
#include "viewer/photo/PhotoSetSaver.h"

#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelModelFace.h"
#include "viewer/automation/WaitCursor.h"
#include "viewer/photo/PhotoFiles.h"
#include "viewer/photo/PhotoCollection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Indexed by the PHOTO_SET_FORMAT_ values, so the order here must follow that enum.
const char* const FORMAT_EXTENSIONS[] = {".jpg", ".bmp"};

std::string Lowered(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative char values,
    // which bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool SameText(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The photo's own name, when it is a plain file name.
bool IsPlainFileName(const std::string& name)
{
    return IsSafeSetName(name);
}

}  // namespace

bool ExtensionSuitsFormat(const std::string& extension, int format)
{
    if (format == PHOTO_SET_FORMAT_JPEG)
        return SameText(extension, ".jpg") || SameText(extension, ".jps");
    if (format == PHOTO_SET_FORMAT_BMP)
        return SameText(extension, ".bmp");
    return false;
}

bool IsSetNameFree(const std::string& name, IVitrelModel& model)
{
    const int count = model.GetPhotoCollectionCount();
    for (int i = 0; i < count; ++i) {
        CPhotoCollection* set = model.GetPhotoCollection(i);
        if (set && SameText(set->GetName(), name))
            return false;
    }
    return true;
}

bool IsSafeSetName(const std::string& name)
{
    // The length 3 is given because the searched characters include a zero byte, at which a plain
    // literal would end.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool SaveSetToFolder(const std::string& destination, CPhotoCollection& set, int format, bool single)
{
    const std::string name = set.GetName();
    if (!IsSafeSetName(name)) {
        CurrentLogger()->Log("Vitrel", "Photos", ("a photo set is not saved under the name \"" + name + "\"").c_str(),
                             LOG_WARNING, VERBOSITY_MINIMUM);
        return false;
    }
    std::string folder = destination;
    // Trailing slashes go so that "/out//" and "/out" give the same folder; a lone "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += "/" + name;
    // mkdir also fails when the folder exists or its parent is missing, so files of an earlier
    // save are not touched.
    if (::mkdir(folder.c_str(), 0777) != 0) {
        VitrelMessageBox("Failed to create the following new folder:\n" + folder +
                             "\nPlease choose another destination to save the image sets!",
                         MB_OK);
        return false;
    }
    folder += "/";
    // Also guards the index into FORMAT_EXTENSIONS. The empty folder stays and counts as success.
    if (format != PHOTO_SET_FORMAT_JPEG && format != PHOTO_SET_FORMAT_BMP)
        return true;
    WaitCursor wait;
    const std::string extension = FORMAT_EXTENSIONS[format];
    // The files written so far, in lower case: a later photo whose file
    // would have an equal name (the folder may ignore case) is numbered.
    std::set<std::string> taken;
    bool allWritten = true;
    const int count = set.GetCount();
    for (int i = 0; i < count; ++i) {
        IPhotoItem* photo = set.GetPhoto(i);
        if (!photo)
            continue;
        photo->AddRef();  // kept while it is written, whatever the cache does
        char numbered[32];
        // The number is the photo's index in the set, from 0: index 3 gives "photo003". Null
        // entries leave gaps.
        std::snprintf(numbered, sizeof numbered, "photo%03d", i);
        std::string file = photo->GetName();
        if (!IsPlainFileName(file)) {
            file = numbered + extension;
        } else {
            const size_t dot = file.rfind('.');
            const std::string own = dot == std::string::npos ? std::string() : file.substr(dot);
            // For BMP, "ring.jpg" becomes "ring.bmp". Without a dot, substr takes the whole name,
            // so "ring" becomes "ring.bmp" too.
            if (!ExtensionSuitsFormat(own, format))
                file = file.substr(0, dot) + extension;
        }
        // The name the file ends up with, since a JPEG may be stored under another extension than
        // the one asked for. The duplicate test and the log both use it.
        const auto written = [&](const std::string& name) {
            return format == PHOTO_SET_FORMAT_JPEG ? JpegFilePath(*photo, name, single) : name;
        };
        if (taken.count(Lowered(written(file))))
            file = numbered + extension;
        taken.insert(Lowered(written(file)));
        const std::string path = folder + file;
        bool ok = false;
        // An exception counts as a failed write, so the Release below still balances the AddRef.
        try {
            ok = format == PHOTO_SET_FORMAT_JPEG ? photo->SaveJpegEx(path.c_str(), 100, single)
                                                 : photo->SaveBmp(path.c_str());
        } catch (const std::exception&) {
        }
        photo->Release();
        if (!ok) {
            allWritten = false;
            CurrentLogger()->Log("Vitrel", "Photos", ("the photo file " + written(path) + " was not written").c_str(),
                                 LOG_ERROR, VERBOSITY_MINIMUM);
        }
    }
    return allWritten;
}
