/*
 * Leads the user from a set of fisheye photographs to a saved HDR panorama. ImportFisheyePanorama
 * runs the steps in order: choose files, load the series, preset and edit the circle, convert,
 * save and, if wanted, load into the host. One FisheyeImport carries the images, exposures and
 * parameters between the steps. Conversion cuts the circle from each picture, passes it through an
 * external program by way of files in a temporary folder, and merges the results. A cancelled
 * dialog or a failed step ends the import with 2.
 */
#include "radiel/core/Fisheye.h"

#include "platform/Paths.h"
#include "platform/Process.h"
#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/IRadiel.h"
#include "radiel/core/Events.h"
#include "radiel/core/Gui.h"
#include "radiel/data/Rgbe.h"
#include "radiel/qvl/ImageFiles.h"
#include "radiel/qvl/Runtime.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include <unistd.h>
#include <numbers>

namespace radiel {

namespace {


// progress may be null, so the conversion steps can also run without a progress display.
void report(IProgressTracker* progress, double fraction, const std::string& text)
{
    if (progress)
        progress->SetProgress(fraction, text.c_str());
}

bool executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

// A private folder (0700) removed with the object, whatever happened.
class WorkFolder {
public:
    // mkdtemp replaces the X characters in pattern itself, so pattern holds the real name
    // afterwards. On failure path stays empty, and the import tests for that.
    WorkFolder()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "radiel-fisheye-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data()))
            path = pattern;
    }
    // The error code overload keeps a failed removal from throwing out of the destructor. An empty
    // path means no folder was made, so nothing is removed.
    ~WorkFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    // A copy would delete the same folder a second time, or while the other object still uses it.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    std::string path;
};

}  // namespace

// Reads zero-terminated texts until an empty one or the end of the buffer. "C:\pics", "a.jpg" and
// "b.jpg" give "C:\pics\a.jpg" and "C:\pics\b.jpg"; a single text is returned unchanged as a full
// path.
std::vector<std::string> SplitChosenFiles(const char* buffer, size_t size)
{
    std::vector<std::string> texts;
    size_t at = 0;
    while (at < size && buffer[at] != '\0') {
        const void* end = std::memchr(buffer + at, '\0', size - at);
        // A last text without a terminator runs to the end of the buffer, so nothing past size is
        // read.
        const size_t length = end ? size_t(static_cast<const char*>(end) - (buffer + at)) : size - at;
        texts.emplace_back(buffer + at, length);
        at += length + 1;
    }
    if (texts.size() <= 1)
        return texts;
    // back() is valid here because the loop above stops at an empty text and so never stores one.
    std::string folder = texts[0];
    if (folder.back() != '\\')
        folder += '\\';
    std::vector<std::string> paths;
    for (size_t i = 1; i < texts.size(); ++i)
        paths.push_back(folder + texts[i]);
    return paths;
}

bool ChooseFisheyeFiles(IGUI2* gui, std::vector<std::string>& paths)
{
    // The buffer starts as zeros, so a GUI that writes just one terminator still leaves the empty
    // text that ends the list.
    std::vector<char> buffer(65536, '\0');
    if (!gui->ChooseFiles(buffer.data(), int32_t(buffer.size()), "Open fisheye panorama images", "FisheyeImage"))
        return false;
    paths = SplitChosenFiles(buffer.data(), buffer.size());
    return !paths.empty();
}

// The model must match a table key exactly, including case and spaces. Null and unknown models
// give 0, which lets the caller fall back to another width.
double CameraSensorWidth(const char* model)
{
    static const std::map<std::string, double> table = {{"NIKON D80", 23.6}, {"Canon EOS 5D", 35.8}};
    if (!model)
        return 0;
    const auto found = table.find(model);
    return found == table.end() ? 0 : found->second;
}

void SetPlainFisheyeDefaults(const qvl::Image& picture, IFisheyeParameters& parameters)
{
    parameters.SetRadius(std::min(picture.width, picture.height) / 2);
    parameters.SetCentre(picture.width / 2, picture.height / 2);
    parameters.SetFieldOfView(std::numbers::pi);
}

// Computes the image radius of a half sphere as 2 * focal * sin(45 degrees) on the sensor, then
// scales it to pixels. With 5 mm on 23.6 mm and a picture 2360 pixels wide, that is 7.07 mm times
// 100 pixels per mm, so 707.
void SetFisheyeDefaults(const qvl::Image& picture, IFisheyeParameters& parameters)
{
    double focal = 5, sensor = 23.6;
    const qvl::ExifInformation* exif = picture.GetExif();
    if (exif && exif->IsValid()) {
        const qvl::ExifImageInfo& info = exif->GetInfo();
        focal = info.focalLength;
        // The extra zero byte ends the name even when the EXIF field is filled to its last
        // character.
        char model[sizeof info.cameraModel + 1] = {};
        std::memcpy(model, info.cameraModel, sizeof info.cameraModel);
        // The table wins over the width from EXIF, and the default stays when neither is positive.
        // sensor is therefore always above zero for the division below.
        if (const double known = CameraSensorWidth(model); known > 0)
            sensor = known;
        else if (info.sensorWidth > 0)
            sensor = info.sensorWidth;
    }
    const double radius = std::sin(std::numbers::pi / 4) * 2 * focal * picture.width / sensor;
    // Converting a double outside the int range is undefined, and NaN fails these tests as well. A
    // rejected value leaves the radius from SetPlainFisheyeDefaults, which is why that runs first.
    if (std::isfinite(radius) && radius >= 0 && radius < double(INT_MAX))
        parameters.SetRadius(int32_t(radius));
    parameters.SetCentre(picture.width / 2, picture.height / 2);
    parameters.SetFieldOfView(std::numbers::pi);
}

// Copies pixel by pixel into a square of side 2 * r whose first column is cx - r. With cx 50 and r
// 10 it covers columns 40 to 59. The circle may reach past the picture; those pixels become zero
// bytes.
bool CutFisheyeCircle(IFisheyeParameters& parameters, const qvl::Image& source, qvl::Image& target)
{
    // 64-bit values keep the doubled radius and the squared distances from overflowing. The
    // doubled radius must still fit an int, since it becomes the target's side.
    const int64_t r = parameters.GetRadius(), cx = parameters.GetCentreX(), cy = parameters.GetCentreY();
    if (!source.IsValid() || r <= 0 || 2 * r > INT_MAX)
        return false;
    target.Create(int32_t(2 * r), int32_t(2 * r), source.format, source.type, source.rowOrder, 2.2);
    if (!target.IsValid())
        return false;
    const int64_t pixel = qvl::GetPixelSize(source.format, source.type);
    if (pixel <= 0)
        return false;
    // Turns a row counted from the top into the image's own row index. In a bottom-up image of
    // height 100, row 0 becomes 99.
    auto memoryRow = [](const qvl::Image& image, int64_t row) {
        return image.Row(int32_t(image.rowOrder == qvl::TopDown ? row : image.height - 1 - row));
    };
    for (int64_t ty = 0; ty < 2 * r; ++ty) {
        const int64_t row = cy - r + ty;
        const int64_t dy = row - cy;
        uint8_t* out = memoryRow(target, ty);
        const bool rowInside = row >= 0 && row < source.height;
        // in stays null for rows outside the source, so the inner loop blanks the whole target row
        // without forming a bad address.
        const uint8_t* in = rowInside ? memoryRow(source, row) : nullptr;
        for (int64_t tx = 0; tx < 2 * r; ++tx) {
            const int64_t column = cx - r + tx;
            const int64_t dx = column - cx;
            uint8_t* dst = out + tx * pixel;
            // The rim counts as inside: with r 10, dx -10 and dy 0 give 100 <= 100 and the pixel
            // is copied.
            if (in && column >= 0 && column < source.width && dx * dx + dy * dy <= r * r)
                std::memcpy(dst, in + column * pixel, size_t(pixel));
            else
                std::memset(dst, 0, size_t(pixel));
        }
    }
    return true;
}

// The panorama is as wide as the cut-out and half as high, so a cut-out of 1000 by 1000 gives 1000
// by 500.
std::string RemapScript(int32_t width, int32_t height, int32_t degrees, const std::string& inputName)
{
    char text[1024];
    std::snprintf(text, sizeof text, "p w%d h%d f2 n\"JPEG q100\"\r\no w%d h%d f2 y0 r0 p90 v%d n\"%s\"\r\n", width,
                  width / 2, width, height, degrees, inputName.c_str());
    return text;
}

// Walks PATH from left to right and takes the first folder with an executable nona. Empty entries
// are skipped.
std::string FindRemapper()
{
    const std::string shipped = platform::programDir() + "/panotools/nona";
    if (executable(shipped))
        return shipped;
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        size_t at = 0;
        while (at <= list.size()) {
            size_t end = list.find(':', at);
            if (end == std::string::npos)
                end = list.size();
            const std::string folder = list.substr(at, end - at);
            if (!folder.empty() && executable(folder + "/nona"))
                return folder + "/nona";
            at = end + 1;
        }
    }
    return shipped;
}

// Writes the script and the cut-out, runs the remapper and reads its result into target. The file
// names are the same for each picture, so one conversion must be finished and loaded before the
// next begins.
bool RemapToPanorama(const qvl::Image& cutout, qvl::Image& target, IFisheyeParameters& parameters, IGUI2* gui,
                     const std::string& workFolder)
{
    const std::string script = workFolder + "/script.prj";
    const std::string input = workFolder + "/input.jpg";
    const std::string output = workFolder + "/output.jpg";
    const double degrees = parameters.GetFieldOfView() * 180 / std::numbers::pi;
    // The fraction is dropped, so 120.7 degrees becomes 120. The range test comes first because
    // the cast is undefined for values an int cannot hold; those become 0.
    const int32_t d = std::isfinite(degrees) && std::fabs(degrees) < 1e6 ? int32_t(degrees) : 0;
    const std::string text = RemapScript(cutout.width, cutout.height, d, FileNameOf(input));
    std::FILE* file = std::fopen(script.c_str(), "wb");
    if (!file) {
        gui->ShowError("Can't open script file for panorama conversion at %s", script.c_str());
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        std::fclose(file);
        gui->ShowError("Can't write script file for panorama conversion at %s", script.c_str());
        return false;
    }
    // Buffered text may reach the disk only on close, so the close is checked too, and it has to
    // come before the remapper reads the script.
    if (std::fclose(file) != 0)
        return false;
    qvl::SimpleImageLoader loader;
    if (!loader.Save(input, cutout, qvl::Jpeg, 100, 0)) {
        gui->ShowError("Can't save fisheye image to convert at %s", input.c_str());
        return false;
    }
    const std::string program = FindRemapper();
    // This quoted text serves the error message alone. The program receives its arguments as a
    // separate list, so spaces in the paths need no quoting there.
    const std::string arguments = "-o \"" + output + "\" \"" + script + "\"";
    if (!executable(program) || platform::runProcess(program, {program, "-o", output, script}) == -1) {
        gui->ShowError("Can't run %s with arguments %s", program.c_str(), arguments.c_str());
        return false;
    }
    qvl::SimpleImage converted;
    if (!loader.Load(output, converted, qvl::Jpeg, qvl::kEstimateQuality) || !target.Assign(converted)) {
        gui->ShowError("Can't load converted image from file %s", output.c_str());
        return false;
    }
    return true;
}

// Extraction and remapping fill the first half of the progress and merging the second. With three
// pictures, the second one reports 0.17 before its cut and 0.25 before its remap. The first
// failure ends the whole conversion.
bool ConvertAndCompose(FisheyeImport& import, IProgressTracker* progress)
{
    const int32_t n = import.collection.GetCount();
    std::vector<qvl::SmartPtr<qvl::Image>> converted;
    for (int32_t i = 0; i < n; ++i) {
        report(progress, 0.5 * i / n, "Extracting fisheye from image: " + FileNameOf(import.collection.GetName(i)));
        qvl::SimpleImage cutout;
        if (!CutFisheyeCircle(import.parameters, *import.collection.GetImage(i), cutout)) {
            import.gui->ShowError("Can't extract fisheye from image %s", import.collection.GetName(i));
            return false;
        }
        report(progress, 0.5 * (i + 0.5) / n, "Converting fisheye to spherical panorama");
        qvl::SmartPtr<qvl::Image> remapped(new qvl::SimpleImage());
        if (!RemapToPanorama(cutout, *remapped.get(), import.parameters, import.gui, import.workFolder))
            return false;
        converted.push_back(remapped);
    }
    import.panorama = new qvl::SimpleImage();
    // These pointers are borrowed from converted, which must live until ComposeHDR returns. They
    // keep the collection's order, because the exposures are passed beside them as a parallel
    // list.
    std::vector<const qvl::Image*> images;
    for (const auto& image : converted)
        images.push_back(image.get());
    ProgressTrackerWithRange range(progress, 0.5, 1);
    if (!ComposeHDR(&range, *import.panorama.get(), images, import.exposures)) {
        import.gui->ShowError("Composing HDR image from converted panorama images failed.");
        return false;
    }
    return true;
}

// Makes the saved file the host's environment, then replaces its hemisphere borders with a grey
// one and a black one that depends on the field of view.
bool LoadPanoramaIntoHost(const std::string& path, IHDRData* data, IRadiel* facade, IFisheyeParameters* parameters)
{
    if (!data || !parameters || !facade)
        return false;
    facade->CreateEnvironment(path.c_str(), data);
    IEnvironment* environment = data->GetEnvironment();
    IPanoramaOptionsSingleLight* options = environment ? environment->GetPanoramaOptions() : nullptr;
    if (!options)
        return false;
    const int32_t n = options->GetHemisphereBorderCount();
    // Counts down so that a removal does not shift the borders still to be removed. Border 0 stays
    // and is recoloured below.
    for (int32_t i = n - 1; i >= 1; --i)
        options->RemoveHemisphereBorder(i);
    if (n > 0) {
        const double grey[3] = {0.8, 0.8, 0.8};
        options->SetHemisphereBorderColor(0, grey);
        options->SetHemisphereBorderCosinePower(0, 0);
        options->SetHemisphereBorderMultiplier(0, 1);
    }
    const double black[3] = {0, 0, 0};
    // The angle is what the field of view leaves of a quarter turn: 180 degrees gives 0, and 120
    // degrees gives 30 (pi / 6).
    options->AddHemisphereBorder(1, std::numbers::pi / 2 - parameters->GetFieldOfView() / 2, black, 0, 1);
    options->SetSelectedZone(0);
    options->SetSelectedPeg(-1);
    options->SetHemisphereEnabled(true);
    if (IHDRExData* ex = data->GetHDRExData())
        ex->AnnounceEvent4();
    environment->Invalidate();
    return true;
}

// facade may be null, in which case the dummy GUI cancels the import at the first dialog. The
// panorama is saved before it is loaded, because the host reads it back from the file by its path.
int32_t ImportFisheyePanorama(IRadiel* facade, IHDRData* data)
{
    IGUI2* gui = facade ? facade->GetGUI() : nullptr;
    if (!gui)
        gui = CDummyGUI::Instance();
    std::vector<std::string> paths;
    if (!ChooseFisheyeFiles(gui, paths))
        return 2;

    FisheyeImport import(gui);
    {
        ProgressTracker tracker(gui);
        tracker.SetProgress(0, "Loading images");
        ProgressTrackerWithRange range(&tracker, 0, 1);
        if (!LoadExposureSeries(paths, gui, import.collection, import.exposures, &range) ||
            import.collection.GetCount() == 0) {
            tracker.End();
            return 2;
        }
        // The middle picture presets the circle for the whole series; with five pictures it is
        // index 2. The test above ensures there is at least one.
        const qvl::Image& middle = *import.collection.GetImage(import.collection.GetCount() / 2);
        SetPlainFisheyeDefaults(middle, import.parameters);
        SetFisheyeDefaults(middle, import.parameters);
        tracker.SetProgress(1, "Done");
        tracker.End();
    }
    // The progress display has ended before this dialog opens. What the user sets here applies to
    // every picture.
    if (!gui->EditFisheyeParameters(&import.collection, &import.parameters))
        return 2;

    // Declared in the function's own scope so that the folder outlasts the conversion block and is
    // removed on each way out from here.
    WorkFolder work;
    if (work.path.empty()) {
        gui->ShowError("Can't make a folder for panorama conversion");
        return 2;
    }
    import.workFolder = work.path;
    {
        ProgressTracker tracker(gui);
        tracker.SetProgress(0, "Converting fisheye images to HDR panorama");
        ProgressTrackerWithRange range(&tracker, 0, 1);
        const bool done = ConvertAndCompose(import, &range);
        tracker.End();
        if (!done)
            return 2;
    }

    std::vector<char> path(PATH_MAX, '\0');
    bool loadAfterwards = false;
    if (!gui->ChooseSaveFile(path.data(), int32_t(path.size()), &loadAfterwards, "Save fisheye", "PanoramaImage",
                             "High Dynamic Range Images (*.hdr)|*.hdr||", "hdr"))
        return 2;
    // Forces a terminator, so a GUI that fills the whole buffer cannot make the next line read
    // past it.
    path.back() = '\0';
    const std::string chosen = path.data();

    ProgressTracker tracker(gui);
    tracker.SetProgress(0, "Saving HDR panorama");
    if (!HDRLoaderSaver().Save(chosen, *import.panorama.get())) {
        gui->ShowError("Can't save panorama image as \"%s\".", chosen.c_str());
        tracker.End();
        return 2;
    }
    if (loadAfterwards) {
        tracker.SetProgress(0.9, "Loading imported HDR panorama to Tessimor");
        // If this fails the result is 2, although the saved file stays on disk.
        if (!LoadPanoramaIntoHost(chosen, data, facade, &import.parameters)) {
            tracker.End();
            return 2;
        }
    }
    tracker.SetProgress(1, "Done");
    tracker.End();
    return 0;
}

}  // namespace radiel
