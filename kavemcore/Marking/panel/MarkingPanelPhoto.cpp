/*
 * Keeps one photo for the whole process and replaces it with a new object on each load, so a
 * failed load leaves an empty photo and not the previous one.
 */
#include "Marking/panel/MarkingPanelPhoto.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"

#include <memory>

namespace {

std::unique_ptr<PHOTO_IMAGE>& MarkingPanelPhotoSlot()
{
    static std::unique_ptr<PHOTO_IMAGE> photo;
    return photo;
}

}  // namespace

void LoadMarkingPanelPhoto(const char* fileName)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return;
    auto photo = std::make_unique<PHOTO_IMAGE>();
    if (!fileName || !LoadPhotoFile(fileName, photo.get(), PHOTO_FILE_BY_NAME))
        photo = std::make_unique<PHOTO_IMAGE>();
    // Frees the previous photo, so a pointer got earlier from MarkingPanelPhoto must not be used
    // after this.
    MarkingPanelPhotoSlot() = std::move(photo);
    panel->show(1);
}

PHOTO_IMAGE* MarkingPanelPhoto() { return MarkingPanelPhotoSlot().get(); }

void InstallMarkingPanelPhotoLoader() { SetMarkingPhotoLoader(&LoadMarkingPanelPhoto); }
