/*
 * Averages a series of camera photos on the page's worker thread and puts the result into the
 * scene's photo on the main thread. run() fetches the scene photo, sums each usable shot in a
 * BACKGROUND_AVERAGE, writes the figures to the message lines and may correct the average against
 * the stored background. The scene is touched through RunOnMainThread, at the start and at the
 * end, and result is stored after that.
 */
#include "ui/station/BackgroundPage.h"

#include "Photo/BackgroundCorrection.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/BackgroundSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct SceneUpdate {
    PHOTO_IMAGE* photo;
    const std::vector<unsigned char>* pixels;  // null: only the refresh
};

// The scene photo takes the average; the scene is told and redrawn.
void UpdateSceneOnMain(void* argument)
{
    // The scene may have changed during the series. The pointer comparison comes before u->photo
    // is read, and the size check keeps the copy inside the picture; if either fails, the average
    // is dropped but the current scene is still redrawn.
    auto* u = static_cast<SceneUpdate*>(argument);
    SCENE_PANEL* scene = CurrentScene();
    if (u->pixels && scene && scene->getPicture() == u->photo && u->photo->getPixels() &&
        static_cast<size_t>(u->photo->width) * u->photo->height == u->pixels->size())
        std::copy(u->pixels->begin(), u->pixels->end(), u->photo->getPixels());
    if (scene) {
        RaiseEvent(SCENE_EVENT_PHOTO, u->photo);
        scene->refresh();
    }
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

}  // namespace

bool BACKGROUND_PHOTO_SOURCE::take(PHOTO_IMAGE* image)
{
    return TakePhoto(image, nullptr, 1) == 1;
}

void BACKGROUND_AVERAGE::reset(int w, int h)
{
    width = w;
    height = h;
    images = 0;
    sum.assign(static_cast<size_t>(w) * h, 0);
    centreMin = 255;
    centreMax = 0;
}

void BACKGROUND_AVERAGE::add(const unsigned char* pixels)
{
    const size_t n = sum.size();
    for (size_t i = 0; i < n; ++i)
        sum[i] += pixels[i];
    if (n > 0) {
        // For 640 x 480 this is 481 * 640 / 2 = 153920, which is row 240, column 320. An image of
        // one row would give an index one past the end, so it is held to n - 1.
        const size_t centre = std::min(static_cast<size_t>((height + 1) * static_cast<int64_t>(width) / 2), n - 1);
        centreMin = std::min<int>(centreMin, pixels[centre]);
        centreMax = std::max<int>(centreMax, pixels[centre]);
    }
    ++images;
}

double BACKGROUND_AVERAGE::average(unsigned char* out) const
{
    if (images == 0 || sum.empty())
        return 0;
    double total = 0;
    for (size_t i = 0; i < sum.size(); ++i) {
        // Halves round away from zero: a sum of 301 over 2 images is 150.5 and becomes 151. The
        // mean answered is taken from these rounded bytes, not from the exact sums.
        const int v = static_cast<int>(std::lround(static_cast<double>(sum[i]) / images));
        out[i] = static_cast<unsigned char>(std::clamp(v, 0, 255));
        total += out[i];
    }
    return total / static_cast<double>(sum.size());
}

int BACKGROUND_AVERAGE::spread() const
{
    // Without images the start values would give 0 - 255 = -255, hence the test.
    return images > 0 ? centreMax - centreMin : 0;
}

BACKGROUND_PAGE::BACKGROUND_PAGE(INT_VALUE* imageCount, BACKGROUND_PHOTO_SOURCE* source, TUNE_TASK_ITEM* taskEntry,
                                 WIZARD_STEP* nextPage)
    : WIZARD_PAGE(8, taskEntry), imageCount(imageCount), source(source), nextPage(nextPage)
{
}

BACKGROUND_PAGE::~BACKGROUND_PAGE()
{
    // run() uses members of this class, so it has to end before they are destroyed.
    stopRun();
}

void BACKGROUND_PAGE::run()
{
    PHOTO_IMAGE* photo = nullptr;
    RunOnMainThread([](void* out) { *static_cast<PHOTO_IMAGE**>(out) = CurrentScenePhoto(); }, &photo);
    if (!photo || !photo->getPixels()) {
        setMessageLine(-1, "Not found active scene or unknown photo format.");
        return;
    }
    int flag = 1;
    setMessageLine(0, "Getting images...");
    const int n = imageCount ? imageCount->get() : 0;
    PHOTO_IMAGE shot;
    BACKGROUND_AVERAGE sum;
    if (!shot.resize(photo->width, photo->height)) {
        setMessageLine(-1, "Not found active scene or unknown photo format.");
        return;
    }
    sum.reset(photo->width, photo->height);
    char text[128];
    for (int i = 1; i <= n && isRunning(); ++i) {
        std::snprintf(text, sizeof text, "Getting image %i from %i", i, n);
        setMessageLine(0, text);
        // A failed shot or one of another size is skipped, not repeated: with 10 asked and 2 lost,
        // the average is over 8.
        if (!source || !source->take(&shot) || shot.width != sum.width || shot.height != sum.height ||
            !shot.getPixels())
            continue;
        sum.add(shot.getPixels());
    }
    std::vector<unsigned char> average(sum.sum.size());
    SceneUpdate update{photo, nullptr};
    if (sum.images > 0) {
        std::snprintf(text, sizeof text, "Statistic on %i images:", sum.images);
        setMessageLine(0, text);
        std::snprintf(text, sizeof text, "Camera noise on center of image: %i", sum.spread());
        setMessageLine(1, text);
        const double mean = sum.average(average.data());
        // update points at the vector itself, so a correction written into average below also
        // reaches the scene.
        update.pixels = &average;
        std::snprintf(text, sizeof text, "Average background value: %.2f", mean);
        setMessageLine(2, text);
    } else {
        // With no image summed, update.pixels stays null and the scene keeps its photo.
        for (int i = 0; i < 3; ++i)
            setMessageLine(i, nullptr);
        flag = 0;
    }
    if (correctBackground.get() && sum.images > 0) {
        setMessageLine(3, "Starting correct background...");
        ZOOM_REFERENCE zoom;
        const char* name = nullptr;
        PHOTO_IMAGE previous, fresh;
        if (zoom.read(12, PROPERTY_TEXT, &name) != 0 || !name || !*name ||
            !ReadPhotoBitmapEx(DataFileToRead(name).c_str(), &previous)) {
            setMessageLine(3, "Could not load previous background.");
            flag = 0;
        } else {
            double share = 0;
            fresh.resize(sum.width, sum.height);
            std::copy(average.begin(), average.end(), fresh.getPixels());
            if (CorrectBackground(share, &fresh, &previous)) {
                std::copy(fresh.getPixels(), fresh.getPixels() + average.size(), average.begin());
                std::snprintf(text, sizeof text, "Background was successfuly corrected. Recovered %.1f%% cells.",
                              share * 100);
                setMessageLine(3, text);
            } else {
                setMessageLine(3, "Could not correct background.");
                flag = 0;
            }
        }
    }
    RunOnMainThread(&UpdateSceneOnMain, &update);
    result.store(flag);
}

WIZARD_STEP* BACKGROUND_PAGE::runStep()
{
    WIZARD_STEP* next = WIZARD_PAGE::runStep();
    return next ? next : nextPage;
}
