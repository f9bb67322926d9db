/*
 * Keeps the contours as links of one list object and passes each new one on to the open control
 * panel. It also holds the replaceable source of the photo transformation, which is asked again at
 * each request.
 */
#include "ui/contours/ContourList.h"

#include "document/Contour.h"
#include "ui/contours/ContourControl.h"
#include "glue_vc/HookTable.h"

#include <atomic>
#include <vector>

OBJECT ContourList;

namespace {

std::atomic<CONTOUR_PHOTO_TRANSFORM_SOURCE> gContourPhotoTransform{nullptr};
const HookEntry kHookContourPhotoTransform("ContourPhotoTransform", [] { return gContourPhotoTransform.load() != nullptr; });

}  // namespace

void AddContourToControl(CONTOUR* contour)
{
    if (!contour)
        return;
    LINK_LOCK lock;
    // The check keeps a contour that awakes twice from being listed twice.
    if (!FindLinkTo(&ContourList, contour))
        LinkObjects(&ContourList, contour);
    if (CONTOUR_CONTROL* panel = FindContourControl())
        panel->addContour(contour);
}

int ListedContours(CONTOUR** out, int max)
{
    LINK_LOCK lock;
    std::vector<CONTOUR*> listed;
    for (OBJECT_LINK* link = ContourList.findLinkOfType(CONTOUR_TYPE); link;
         link = ContourList.findNextLinkOfType(CONTOUR_TYPE, link))
        listed.push_back(static_cast<CONTOUR*>(link->target()));
    const int count = static_cast<int>(listed.size());
    // The links run newest first, so they are copied backwards: links C, B, A give A, B, C, and
    // with max 2 just A, B. The full count is returned regardless, so a caller can pass null and 0
    // to learn the size.
    for (int i = 0; i < count && i < max; ++i)
        out[i] = listed[static_cast<size_t>(count - 1 - i)];
    return count;
}

void InstallContourList()
{
    SetContourAwakeHook(&AddContourToControl);
}

DISTORTION_MAP* GetContourPhotoTransform()
{
    // Loaded once into a local, so the test and the call use the same pointer even if the source
    // is replaced in between.
    const CONTOUR_PHOTO_TRANSFORM_SOURCE source = gContourPhotoTransform.load();
    return source ? source() : nullptr;
}

void SetContourPhotoTransform(CONTOUR_PHOTO_TRANSFORM_SOURCE source)
{
    gContourPhotoTransform = source;
}
