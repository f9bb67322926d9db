/*
 * Shows what a worker has measured in the current scene without making the worker wait, and lays
 * out motor targets spread evenly over one turn. A preview request copies the photo and the
 * contour, posts the copies and returns. ShowPosted later passes them to PhotoPreview on the main
 * thread, provided the source still exists. The shared alive_ flag carries that answer, because a
 * posted call can outlast its source.
 */
#include "ui/station/PhotoSource.h"

#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "document/MemoryStream.h"
#include "document/ObjectNames.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "scan/ContourStation.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/TuneSteps.h"

namespace {

// A preview handed to the main thread: copies of what the worker had.
class POSTED_PREVIEW : public OBJECT {
public:
    ~POSTED_PREVIEW() override
    {
        delete photo;
        delete contour;
    }
    // Shares ownership of the flag, so it can still be read after the source is gone.
    std::shared_ptr<std::atomic<bool>> alive;
    // Points into the source itself, so it may be used only while alive reads true.
    OBJECT_REF* reference = nullptr;
    PHOTO_IMAGE* photo = nullptr;
    CONTOUR* contour = nullptr;
};

void ShowPosted(void* data)
{
    auto* p = static_cast<POSTED_PREVIEW*>(data);
    if (p->alive->load())
        PhotoPreview(p->photo, p->contour, p->reference);
}

bool On(INT_VALUE* option)
{
    return option && option->get() != 0;
}

}  // namespace

PHOTO_SOURCE::PHOTO_SOURCE() : alive_(std::make_shared<std::atomic<bool>>(true)) {}

PHOTO_SOURCE::~PHOTO_SOURCE()
{
    // Cleared before the members go: a preview still queued then leaves previewRef alone.
    alive_->store(false);
    delete measurer;
}

void PHOTO_SOURCE::post(const PHOTO_IMAGE* photo, const CONTOUR* contour)
{
    auto* p = new POSTED_PREVIEW;
    p->alive = alive_;
    p->reference = &previewRef;
    if (photo) {
        p->photo = new PHOTO_IMAGE;
        if (p->photo->resize(photo->width, photo->height))
            CopyImage(p->photo, photo);
    }
    p->contour = CloneContour(contour);
    PostCallEx(&ShowPosted, nullptr, p, 1);
}

void PHOTO_SOURCE::preview(const PHOTO_IMAGE* photo, const CONTOUR* contour)
{
    if (On(previewPhotoOption) && On(previewContourOption))
        post(photo, contour);
}

void PHOTO_SOURCE::previewPhoto(const PHOTO_IMAGE* photo)
{
    if (On(previewPhotoOption))
        post(photo, nullptr);
}

void PHOTO_SOURCE::previewContour(const CONTOUR* contour)
{
    if (On(previewContourOption))
        post(nullptr, contour);
}

void PHOTO_SOURCE::rebuildTargets()
{
    // EvenTurnRequests appends, so without this the targets of an earlier count would stay in
    // front.
    targets.clear();
    delete measurer;
    measurer = nullptr;
    const int n = imageCount.get();
    std::vector<MotorTargetList> requests = EvenTurnRequests(n, targets);
    measurer = new PHOTO_WIDTH_MEASURER(MakeCachedPhotoStation(requests.data(), n), 100);
}

std::vector<MotorTargetList> EvenTurnRequests(int n, std::vector<MotorTarget>& targets)
{
    std::vector<MotorTargetList> requests;
    for (int i = 0; i < n; ++i) {
        // For n = 20 the step is 18 degrees and the positions run 0, 18 .. 342; 360 is left out
        // because it is the same place as 0.
        targets.push_back({1, i * (360.0 / n)});
        requests.emplace_back();
        requests.back().add(1, targets.back().position);
    }
    return requests;
}

void PhotoPreview(const PHOTO_IMAGE* photo, const CONTOUR* contour, OBJECT_REF* reference)
{
    SCENE_PANEL* scene = CurrentScene();
    if (!scene)
        return;
    bool copied = false;
    if (OBJECT* picture = photo ? scene->getPicture() : nullptr) {
        copied = CopyImage(picture, photo) != 0;
        if (copied)
            scene->photoCommand(picture, 7);
    }
    // The old preview goes even when no contour is given, so a preview of a photo alone clears the
    // contour shown before.
    if (OBJECT* old = reference->get()) {
        OBJECT owner;
        LinkObjects(&owner, old);
        DeleteObject(&owner);
    }
    CONTOUR* clone = CloneContour(contour);
    if (clone)
        SetObjectName(clone, "Preview");
    reference->set(clone);
    if (clone)
        scene->addObject(clone);
    else if (!copied)
        return;
    scene->updateLayout();
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

CONTOUR* CloneContour(const CONTOUR* contour)
{
    if (!contour)
        return nullptr;
    MEMORY_STREAM stream(100);
    const_cast<CONTOUR*>(contour)->write(stream);
    auto* copy = new CONTOUR;
    copy->read(stream);
    // The copy gets a placement object of its own, so changing or deleting the original's does not
    // reach it.
    if (const FULL_BASIS* basis = contour->basis())
        LinkObjects(copy, new FULL_BASIS(basis->placement));
    return copy;
}

double AxisColumnAtRow(const CONTOUR* contour, double row)
{
    const FULL_BASIS* basis = contour ? contour->basis() : nullptr;
    if (!basis || contour->zoom == 0 || contour->halfSize == 0)
        return 0;
    const double s = contour->halfSize, k = contour->zoom;
    const BASIS& b = basis->placement;
    // Turns the relative row into a height in the contour's own units: with s = 256 and k = 1, row
    // 0 gives 1, row 0.5 gives 0 and row 1 gives -1.
    const double z = (1 - row * 512 / s) / k;
    const DEVORU p = b(DEVORU(0, 0, z));
    // The axis point at the same height is taken back through the placement by undoing shift, spin
    // and scale in that order. With no spin, scale 1 and a shift of 0.1 along y, q.y is -0.1 and
    // the result for s = 256 is -25.6.
    const DEVORU q = (~b.spin)(DEVORU(0, 0, p.z) - b.shift) / b.scale;
    return q.y * s;
}

int FirstObjectCallback(OBJECT* panel, void* out)
{
    *static_cast<OBJECT**>(out) = panel;
    // Ends the walk at the first panel; without a panel out is not written, so the caller sets it
    // beforehand.
    return 1;
}
