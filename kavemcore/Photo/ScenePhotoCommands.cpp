/*
 * Runs one photo command on an image: it takes, clears, loads or saves through the calls that fit
 * the image's class, then applies the scene's conversions, then renews or drops the camera
 * placement linked to the image. The scene is optional; without one there is no own photo source
 * and no conversion.
 */
#include "Photo/ScenePhotoCommands.h"

#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"

BASIS AlternateCameraBasis;

namespace {

constexpr const char* kDefaultPhotoName = "IMAGE_0.BMP";

// getValue answers 0 when done, so a non-zero answer means the scene refused the value and counts
// as having no source.
PhotoDevice* SceneOwnSource(SCENE_PANEL* scene)
{
    PhotoDevice* source = nullptr;
    if (!scene || scene->getValue(SCENE_VALUE_PHOTO_SOURCE, PROPERTY_POINTER, &source))
        return nullptr;
    return source;
}

void SetCameraPosition(OBJECT* image, const BASIS& position)
{
    // Old placements go first, so repeated commands do not pile them up on the image.
    UnlinkFullBases(image);
    LinkObjects(image, new FULL_BASIS(position));
}

}  // namespace

const char* PhotoCommandFileName(const OBJECT* image)
{
    const char* name = image ? GetImageName(image) : nullptr;
    return name ? name : kDefaultPhotoName;
}

// Answers 0 only for a null image; 1 does not tell that the command succeeded.
int RunPhotoCommandOnImage(OBJECT* image, int kind, SCENE_PANEL* scene, double dx, double dy)
{
    if (!image)
        return 0;
    const char* name = PhotoCommandFileName(image);
    PhotoDevice* source = SceneOwnSource(scene);
    const bool take = kind == PHOTO_KIND_SNAPSHOT || kind == PHOTO_KIND_TAKE || kind == PHOTO_KIND_SNAPSHOT_NO_SETTLE;
    const int settle = kind == PHOTO_KIND_SNAPSHOT_NO_SETTLE ? 0 : 1;
    if (auto* photo = dynamic_cast<PHOTO*>(image)) {
        if (take)
            TakeFullPhoto(photo, settle);
        else if (kind == PHOTO_KIND_CLEAR)
            photo->clear();
        else if (kind == PHOTO_KIND_LOAD)
            photo->load(name);
        else if (kind == PHOTO_KIND_SAVE)
            photo->save(name);
    } else if (auto* picture = dynamic_cast<PHOTO_IMAGE*>(image)) {
        if (take) {
            // The shift stays in the image and adds up: from offsetX 10, two takes with dx 5 use
            // 15, then 20.
            picture->offsetX += dx;
            picture->offsetY += dy;
            TakePhoto(picture, source, settle);
        } else if (kind == PHOTO_KIND_CLEAR) {
            picture->clear();
        } else if (kind == PHOTO_KIND_LOAD) {
            ReadPhotoFile(nullptr, name, picture, PHOTO_FILE_BY_NAME);
        } else if (kind == PHOTO_KIND_SAVE) {
            WritePhotoBitmap(name, picture);
        }
    }
    if (ViewChannelTable* list = scene ? scene->getConversions() : nullptr) {
        // Option 1 governs snapshots and option 0 loads; PHOTO_KIND_TAKE leaves the image
        // unconverted.
        if ((kind == PHOTO_KIND_SNAPSHOT || kind == PHOTO_KIND_SNAPSHOT_NO_SETTLE) && list->options[1] != 0)
            ConvertPhotoImage(image, *list);
        else if (kind == PHOTO_KIND_LOAD && list->options[0] != 0)
            ConvertPhotoImage(image, *list);
    }
    if (kind > PHOTO_KIND_TAKE)
        return 1;
    switch (kind) {
    case PHOTO_KIND_SNAPSHOT:
    case PHOTO_KIND_SNAPSHOT_NO_SETTLE:
    case PHOTO_KIND_BASIS_CHANGED:
    case PHOTO_KIND_TAKE:
        // The cast applies ~ to the CONFORM part alone, so the flags are handed over separately.
        // Without an own source the image gets a default BASIS.
        SetCameraPosition(image, source ? MovedPlacement(BASIS(~static_cast<const CONFORM&>(AlternateCameraBasis),
                                                                   AlternateCameraBasis.flags),
                                                             BASIS())
                                        : BASIS());
        break;
    case PHOTO_KIND_CLEAR:
        UnlinkFullBases(image);
        break;
    default:
        break;
    }
    return 1;
}
