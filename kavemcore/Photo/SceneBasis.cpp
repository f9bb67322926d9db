/*
 * Changes scene bases through a queue and combines or copies the photos of two scenes. Turns and
 * resets end in PostSceneBasisChange; when the loop runs ApplySceneBasisChange, the basis is
 * altered, the event is raised and the linked scenes are carried along. Linking rests on a shared
 * list of remembered placements, so RebuildLinkedScenes has to run before SyncLinkedScenes has any
 * effect. The photo functions work at once, on the pictures' own pixels, and finish with a photo
 * command on the target scene.
 */
#include "Photo/SceneBasis.h"

#include "Device/StationPose.h"
#include "Photo/MarkingHooks.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "document/FullBasis.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "report/Sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// ---- Linked scenes ----------------------------------------------------------------------

struct LinkedScene {
    // Held by reference, because a panel may close while it is still in the list; the sync then
    // skips the entry.
    std::unique_ptr<OBJECT_REF> scene;
    BASIS remembered;
};

// Null until the first rebuild; lives until the process ends.
std::vector<LinkedScene>* gLinkedScenes = nullptr;

int CollectLinkedScene(OBJECT* panel, void*)
{
    if (!ReadSceneFlag(panel, SCENE_VALUE_LINKED))
        return 0;
    SCENE_PANEL* scene = AsScenePanel(panel);
    const BASIS* placement = scene->getBasis();
    gLinkedScenes->push_back({std::make_unique<OBJECT_REF>(panel), placement ? *placement : BASIS()});
    return 0;
}

// ---- Basis changes -----------------------------------------------------------------------

// A queued change: the scene is held by reference, so a scene closed
// before the loop runs is skipped.
class SceneBasisChange final : public OBJECT {
public:
    SceneBasisChange(SCENE_PANEL* scene, int mode, const BASIS& change) : scene(scene), mode(mode), change(change) {}
    OBJECT_REF scene;
    int mode;
    BASIS change;
};

void ApplySceneBasisChange(void* data)
{
    auto* c = static_cast<SceneBasisChange*>(data);
    SCENE_PANEL* scene = AsScenePanel(c->scene.get());
    BASIS* basis = scene ? scene->getBasis() : nullptr;
    // The basis is looked up when the change runs, not when it was posted, so changes queued one
    // after another build on each other's result.
    if (!basis)
        return;
    switch (c->mode) {
    case SCENE_BASIS_TURN:
        *basis = c->change.spin >> *basis;
        break;
    case SCENE_BASIS_KEEP_SCALE:
        *basis = BASIS(c->change.spin, c->change.shift, basis->scale, c->change.flags);
        break;
    case SCENE_BASIS_REPLACE:
        *basis = c->change;
        break;
    // An unknown mode leaves before the event, the linked scenes and the refresh.
    default:
        return;
    }
    // The event comes before the sync, which reads the basis afresh, so the linked scenes follow
    // whatever basis the event's handlers leave behind.
    RaiseEvent(SCENE_EVENT_BASIS_MOVED, scene);
    SyncLinkedScenes(scene);
    scene->refresh();
}

// ---- Photo combinations ------------------------------------------------------------------

struct Pixels {
    // Borrowed from the picture and never freed here; writing through it changes the picture
    // itself.
    unsigned char* data = nullptr;
    int width = 0, height = 0;
};

bool PictureOf(SCENE_PANEL* scene, Pixels* out)
{
    OBJECT* picture = scene ? scene->getPicture() : nullptr;
    out->data = GetImagePixels(picture, &out->width, &out->height);
    return out->data != nullptr;
}

// Works in two passes, because the smallest difference must be known before the first pixel is
// overwritten. With differences from -20 to 250, m is -20 and the results run from 0 to 270, which
// is cut to 255.
void Difference(const Pixels& a, const Pixels& b)
{
    const int columns = std::min(a.width, b.width), rows = std::min(a.height, b.height);
    // Each picture is indexed with its own width as the row length, so pictures of different sizes
    // still line up at their top left corner.
    auto at = [](const Pixels& p, int x, int y) -> unsigned char& {
        return p.data[static_cast<size_t>(y) * p.width + x];
    };
    int m = 512;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x)
            m = std::min(m, at(a, x, y) - at(b, x, y));
        // Two bytes can't differ by less than -255, so once that value is found no later row can
        // lower the minimum.
        if (m < -254)
            break;
    }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            at(a, x, y) = static_cast<unsigned char>(std::min(255, at(a, x, y) - at(b, x, y) - m));
}

}  // namespace

void RebuildLinkedScenes()
{
    // Placements are taken afresh, so the scenes' present relative positions become the ones that
    // later syncs preserve. A scene linked after this call is ignored until the next rebuild.
    if (gLinkedScenes)
        gLinkedScenes->clear();
    else
        gLinkedScenes = new std::vector<LinkedScene>;
    ForEachScenePanel(&CollectLinkedScene, nullptr);
}

int LinkedSceneCount()
{
    return gLinkedScenes ? static_cast<int>(gLinkedScenes->size()) : 0;
}

void SyncLinkedScenes(SCENE_PANEL* scene)
{
    if (!gLinkedScenes || !scene || !ReadSceneFlag(scene, SCENE_VALUE_LINKED))
        return;
    const BASIS* current = scene->getBasis();
    if (!current)
        return;
    // The remembered placement of the moving scene is the reference for all the others, so an
    // unlisted scene can't lead a sync.
    const auto self = std::find_if(gLinkedScenes->begin(), gLinkedScenes->end(),
                                   [scene](LinkedScene& l) { return l.scene->get() == scene; });
    if (self == gLinkedScenes->end())
        return;
    // The move of the scene since the list was built.
    const BASIS moved = BASIS(~static_cast<const CONFORM&>(self->remembered), self->remembered.flags) >> *current;
    // The remembered placements are not updated, so repeated syncs don't add up. With shifts
    // alone: a scene remembered at 10 and now at 15 takes another from 100 to 105; when it goes on
    // to 18, the other is set to 108, not 113.
    bool changed = false;
    for (LinkedScene& l : *gLinkedScenes) {
        SCENE_PANEL* other = AsScenePanel(l.scene->get());
        // The moving scene is skipped, since it already has its new basis.
        BASIS* placement = other && other != scene ? other->getBasis() : nullptr;
        if (!placement)
            continue;
        *placement = l.remembered >> moved;
        other->refresh();
        changed = true;
    }
    if (changed)
        PostCallEx(nullptr, nullptr, nullptr, 0);
}

void PostSceneBasisChange(SCENE_PANEL* scene, int mode, const BASIS& change)
{
    if (scene)
        PostCallEx(&ApplySceneBasisChange, nullptr, new SceneBasisChange(scene, mode, change), 1);
}

FULL_BASIS* ScenePhotoPlacement(SCENE_PANEL* scene)
{
    OBJECT* picture = scene ? scene->getPicture() : nullptr;
    return picture ? FindLinkedFullBasis(picture) : nullptr;
}

BASIS InversePlacement(const CONFORM& placement)
{
    return BASIS(~placement, 0);
}

void ResetSceneBasisFromPhoto(SCENE_PANEL* scene, bool throughHolder)
{
    if (!scene)
        return;
    const FULL_BASIS* photo = ScenePhotoPlacement(scene);
    // Without a photo placement the motors' position is the fallback, so a reset still gives the
    // scene a defined basis.
    if (!photo) {
        ResetSceneBasisToMotors(scene);
        return;
    }
    BASIS placement;
    if (!throughHolder) {
        placement = photo->placement;
    } else {
        BASIS transform;
        // When both mode bits are 0 the transform is not used and placement stays the identity, so
        // the scene is reset to the identity as well.
        if (photo->getTransform(&transform) & 3)
            placement = transform;
    }
    PostSceneBasisChange(scene, SCENE_BASIS_REPLACE, InversePlacement(placement));
}

void ResetSceneBasisPerPhoto(OBJECT* object)
{
    ResetSceneBasisFromPhoto(AsScenePanel(object), false);
}

void ResetSceneBasisUsingHolder(OBJECT* object)
{
    SCENE_PANEL* scene = AsScenePanel(object);
    const FULL_BASIS* photo = ScenePhotoPlacement(scene);
    // Mode bits 0, 1 and 3 lead here. This is a warning only: the reset below is queued all the
    // same.
    if (photo && (photo->getTransform(nullptr) & 3) != 2) {
        delete MakeMarkingContourFromScene(scene);
        PlaySoundSync("System\\MoveError.wav");
    }
    ResetSceneBasisFromPhoto(scene, true);
}

void ResetSceneBasisToMotors(SCENE_PANEL* scene)
{
    if (!scene)
        return;
    BASIS placement;
    GetCameraToStageTransform(placement);
    PostSceneBasisChange(scene, SCENE_BASIS_REPLACE, InversePlacement(placement));
}

void ResetSceneBasis(OBJECT* object)
{
    if (ReadSceneFlag(object, SCENE_VALUE_RESET_BY_HOLDER))
        ResetSceneBasisUsingHolder(object);
    else
        ResetSceneBasisPerPhoto(object);
}

void RotateSceneBasis(SCENE_PANEL* scene, const SPIN& rotation)
{
    // Shift 0 and scale 1 make the change a pure rotation, so it adds no move or zoom of its own.
    PostSceneBasisChange(scene, SCENE_BASIS_TURN, BASIS(rotation, DEVORU(0, 0, 0), 1.0, 0));
}

void ResetSceneRotation(SCENE_PANEL* scene)
{
    PostSceneBasisChange(scene, SCENE_BASIS_KEEP_SCALE, BASIS());
}

bool CombineScenePhotos(SCENE_PANEL* scene, SCENE_PANEL* source, int kind)
{
    Pixels a, b;
    // Every condition is tested before a pixel is written, so a refusal leaves the target picture
    // as it was.
    if (!source || kind < SCENE_COMBINE_VERTICAL_FLIP || kind > SCENE_COMBINE_DIFFERENCE || !PictureOf(scene, &a) ||
        !PictureOf(source, &b))
        return false;
    if (kind == SCENE_COMBINE_DIFFERENCE) {
        Difference(a, b);
    } else {
        // The reflected or turned picture goes into a buffer of the target's size first, so the
        // source is read whole before the target changes, even if both are the same scene. The
        // buffer starts at zero, so a pixel that the kernel leaves unwritten counts as black in
        // the mean.
        std::vector<unsigned char> buffer(static_cast<size_t>(a.width) * a.height);
        // The division is done in integers before the conversion: a width of 511 gives 255.0, not
        // 255.5.
        const double half = a.width / 2, middle = a.height / 2;
        switch (kind) {
        case SCENE_COMBINE_VERTICAL_FLIP:
            ReflectBuffer(buffer.data(), a.width, a.height, b.data, b.width, b.height, half, 5.0, half, 511.0);
            break;
        case SCENE_COMBINE_HORIZONTAL_FLIP:
            ReflectBuffer(buffer.data(), a.width, a.height, b.data, b.width, b.height, 5.0, middle, 511.0, middle);
            break;
        case SCENE_COMBINE_LINEAR_FLIP: {
            DEVORU2 p1, p2;
            GetPhotoMirrorLine(p1, p2);
            ReflectBuffer(buffer.data(), a.width, a.height, b.data, b.width, b.height, p1.x, p1.y, p2.x, p2.y);
            break;
        }
        default:
            // Only the two turns arrive here, as the range check and the branches above have taken
            // the other kinds.
            RotateBuffer(buffer.data(), a.width, a.height, b.data, b.width, b.height,
                         kind == SCENE_COMBINE_ROTATE_90 ? M_PI / 2 : M_PI);
            break;
        }
        // The sum is formed as an int, so it can't overflow a byte, and the halving rounds down:
        // 101 and 200 give 150.
        for (size_t i = 0; i < buffer.size(); ++i)
            a.data[i] = static_cast<unsigned char>((a.data[i] + buffer[i]) >> 1);
    }
    scene->photoCommand(scene->getPicture(), PHOTO_KIND_LOADED);
    return true;
}

bool CopyFromCurrentScene(SCENE_PANEL* scene, SCENE_PANEL* source, int what)
{
    // The scene needs a basis even when only the photo is copied. A value of what that matches no
    // copy changes nothing but still returns true.
    BASIS* basis = scene ? scene->getBasis() : nullptr;
    if (!source || !basis)
        return false;
    if (what == SCENE_COPY_ALL || what == SCENE_COPY_BASIS) {
        // Written directly rather than queued: this function raises no basis event and doesn't
        // sync the linked scenes. A source without a basis leaves the target's as it is.
        if (const BASIS* from = source->getBasis())
            *basis = *from;
        scene->refresh();
    }
    if (what == SCENE_COPY_ALL || what == SCENE_COPY_PHOTO) {
        OBJECT* to = scene->getPicture();
        OBJECT* from = source->getPicture();
        CopyImage(to, from);
        // When the source picture has no placement, the target picture keeps its own, although its
        // pixels are new.
        const FULL_BASIS* placement = from ? FindLinkedFullBasis(from) : nullptr;
        if (placement && to) {
            UnlinkFullBases(to);
            // A separate object is linked, so later edits of one picture's placement don't reach
            // the other's.
            auto* copy = new FULL_BASIS(placement->placement);
            copy->mode = placement->mode;
            copy->offset1 = placement->offset1;
            copy->offset2 = placement->offset2;
            LinkObjects(to, copy);
        }
        scene->photoCommand(to, PHOTO_KIND_LOADED);
        scene->refresh();
    }
    return true;
}
