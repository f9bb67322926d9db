// The stored record of the "Scene" panel and the photo resolution of its
// view.
#include "ui/scene/SceneHostPanel.h"

#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "document/RecordInput.h"
#include "document/StreamFields.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Object.h"
#include "mainlib/Stream.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/MovementSceneObject.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/SplitView.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The first character lands in the lowest byte and the last in the highest, so 'Sc01' becomes
// 0x31306353 and 'Sc02' 0x32306353. Tags that share their first three characters therefore compare
// in the order of their final digit, which the version tests in read() depend on. The uint8_t
// casts stop a negative char from spreading sign bits over the other bytes.
constexpr int32_t Tag(char a, char b, char c, char d)
{
    return static_cast<int32_t>(uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
                                uint32_t(uint8_t(d)) << 24);
}

constexpr int32_t kSc01 = Tag('S', 'c', '0', '1');
constexpr int32_t kSc02 = Tag('S', 'c', '0', '2');
constexpr int32_t kSc03 = Tag('S', 'c', '0', '3');

constexpr uint32_t kStateActive = 0x1;
constexpr uint32_t kStateBlock = 0x2;  // a 256-byte block follows the empty reference
constexpr int kBlockSize = 256;
constexpr int kSection0Size = 44;
constexpr int kSceneValueAutoSelect = 12;
constexpr int kSceneValueFlagWord = 20;
constexpr int kMaxSide = 4096;

// A non-zero result from getValue counts as failure, and the fallback is returned even if the call
// has already touched the variable.
int SceneInt(SCENE_PANEL* scene, int id, int otherwise)
{
    int value = otherwise;
    if (scene->getValue(id, PROPERTY_INT, &value) != 0)
        return otherwise;
    return value;
}

double SceneDouble(SCENE_PANEL* scene, int id)
{
    double value = 256.0;
    if (scene->getValue(id, PROPERTY_DOUBLE, &value) != 0)
        return 256.0;
    return value;
}

int ClampSide(int v)
{
    return std::clamp(v, 1, kMaxSide);
}

// A stored count or size: the stream error when it cannot fit in what is
// left of the record.
int ReadLength(STREAM& stream, uint32_t itemSize)
{
    const uint32_t n = stream.readCount(itemSize);
    // Keeps count times item size within an int. For 12-byte items the largest count let through
    // is 178956970.
    if (n > static_cast<uint32_t>(INT_MAX / static_cast<int>(itemSize)))
        ThrowStreamError();
    return static_cast<int>(n);
}

}  // namespace

// Must add up to what write() puts out, so a field added there needs its bytes here. The leading
// 48 are the tag, two splitter centres, resolution, three doubles, state word and overlay count: 4
// + 8 + 4 + 24 + 4 + 4.
int SCENE_HOST_PANEL::getSize(STREAM& stream)
{
    int size = NAMED_PANEL::getSize(stream) + 48;
    // The extra 8 bytes per overlay are its type and its size word, which write() places between
    // the reference and the object's own data.
    for (SCENE_OBJECT* o : overlays_)
        size += o->getSize(stream) + stream.sizeofObjectRef(o->shown) + 8;
    const ViewChannelTable* list = scene_->getConversions();
    size += 8 * static_cast<int>(list ? list->entries.size() : 0);
    size += stream.sizeofObjectRef(nullptr);
    OBJECT* picture = scene_->getPicture();
    size += stream.sizeofString(picture ? picture->getName() : nullptr);
    // The 148 covers the basis together with 20 bytes of pixel counts, options and channel count,
    // 16 bytes for the four single words around the picture name, and the 44 bytes of section 0.
    return size + STREAM::sectionSizesLength(2) + 148;
}

// Writes the newest layout, and read() takes the fields back in the same order. Parts the scene
// lacks are still written, as defaults or zeros, so the reader needs no case for them.
void SCENE_HOST_PANEL::write(STREAM& stream)
{
    NAMED_PANEL::write(stream);
    WriteI32(stream, kSc03);
    const Gr_box& bar = splitter_->box;
    // The middle of the bar is stored, not its corner, because read() hands these numbers to
    // moveTo() as a centre. A bar from 100 to 103 gives 102.
    WriteI32(stream, (bar.left + bar.right + 1) / 2);
    WriteI32(stream, (bar.top + bar.bottom + 1) / 2);
    WriteI32(stream, view_->resolutionId);
    WriteF64(stream, magnification_->getValue());
    double sx = 0, sy = 0;
    view_->getScrollPositions(&sx, &sy);
    WriteF64(stream, sx);
    WriteF64(stream, sy);
    WriteU32(stream, isActive() ? kStateActive : 0);
    WriteI32(stream, static_cast<int32_t>(overlays_.size()));
    for (SCENE_OBJECT* o : overlays_) {
        stream.writeObjectRef(o->shown);
        WriteI32(stream, o->getType());
        // The size goes ahead of the data so that a reader that cannot create this type can step
        // over it. It has to equal what o->write() then produces.
        WriteI32(stream, o->getSize(stream));
        o->write(stream);
    }
    const BASIS* basis = scene_->getBasis();
    WriteBasis(stream, basis ? *basis : BASIS());
    WriteI32(stream, SceneInt(scene_, SCENE_VALUE_PIXEL_X, 256));
    WriteI32(stream, SceneInt(scene_, SCENE_VALUE_PIXEL_Y, 256));
    const ViewChannelTable* list = scene_->getConversions();
    WriteU32(stream, list ? list->options[0] : 0);
    WriteU32(stream, list ? list->options[1] : 0);
    WriteI32(stream, list ? static_cast<int32_t>(list->entries.size()) : 0);
    if (list) {
        for (const VIEW_CHANNEL& e : list->entries) {
            WriteI32(stream, e.kind);
            WriteI32(stream, e.flags);
        }
    }
    // An empty reference and a zero word keep their places in the layout; read() consumes both and
    // uses neither.
    stream.writeObjectRef(nullptr);
    WriteI32(stream, 0);
    WriteI32(stream, PaletteColor(view_->noPhotoColor));
    OBJECT* picture = scene_->getPicture();
    stream.writeString(picture ? picture->getName() : nullptr);
    WriteI32(stream, PaletteColor(view_->drawColor));
    WriteI32(stream, SceneInt(scene_, kSceneValueFlagWord, 0));
    // Section 0 holds four picture integers, five capture integers and one double: 16 + 20 + 8 =
    // 44 bytes. Section 1 is empty.
    const int sizes[2] = {kSection0Size, 0};
    stream.writeSectionSizes(2, sizes);
    const VIEW_TRANSFORM& t = view_->viewTransform();
    int r[4];
    t.getPictureRect(&r[0], &r[1], &r[2], &r[3]);
    for (int v : r)
        WriteI32(stream, v);
    int c[5];
    t.getCapture(&c[0], &c[1], &c[2], &c[3], &c[4]);
    for (int v : c)
        WriteI32(stream, v);
    WriteF64(stream, SceneDouble(scene_, SCENE_VALUE_PIXEL_Y));
}

// Restores n overlays and appends them to overlays_. An entry whose object reference is empty, or
// whose type cannot be created, is skipped by its stored size, so the entries after it are still
// found.
void SCENE_HOST_PANEL::readSceneObjects(STREAM& stream, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        OBJECT* shown = nullptr;
        stream.readObjectRef(shown);
        const int type = ReadI32(stream);
        const int size = ReadLength(stream, 1);
        if (type == MOVEMENT_SCENE_OBJECT_TYPE)
            shown = &MovementPlaceholder;  // never stored: no project object
        SCENE_OBJECT* o = shown ? CreateSceneObjectByType(type) : nullptr;
        if (!o) {
            DiscardBytes(stream, static_cast<uint32_t>(size));
            continue;
        }
        // The movement object goes to column 1 when there is more than one column; other types go
        // to column 0.
        placeSceneObject(o, shown, type == MOVEMENT_SCENE_OBJECT_TYPE && SCENE_COLUMN_COUNT > 1 ? 1 : 0);
        // Appended before its data is read: if o->read() throws, the object is already in
        // overlays_ and the rollback in read() finds it.
        overlays_.push_back(o);
        o->read(stream);
    }
}

// Accepts records from 'Sc01' upward, reading the later fields only when the tag says they are
// there. Values are applied while reading, so a throw part way leaves the earlier ones in force;
// the overlays added by a failing readSceneObjects() are taken out again.
void SCENE_HOST_PANEL::read(STREAM& stream)
{
    view_->flags &= ~0x400u;
    NAMED_PANEL::read(stream);
    onLayout();
    const int32_t tag = ReadI32(stream);
    char text[4];
    std::memcpy(text, &tag, 4);
    // The first three characters must match exactly, while the digit need only be '1' or higher. A
    // tag such as 'Sc04' passes and is read like 'Sc03'.
    if (std::memcmp(text, "Sc0", 3) != 0 || tag < kSc01)
        ThrowStreamError();
    const int centreX = ReadI32(stream);
    const int centreY = ReadI32(stream);
    const int resolution = ReadI32(stream);
    double magnification = ReadF64(stream);
    const double scrollX = ReadF64(stream);
    const double scrollY = ReadF64(stream);
    const uint32_t state = ReadU32(stream);
    const int n = ReadLength(stream, 12);

    // The stored number is limited before it reaches the transform. The zoom is then tried on a
    // copy, so a view that would need too much memory keeps its present zoom and the rest of the
    // record is still read.
    magnification = ClampSceneMagnification(magnification);
    VIEW_TRANSFORM zoomed = view_->viewTransform();
    zoomed.setZoom(magnification);
    if (viewChangeFits(zoomed)) {
        magnification_->setValue(magnification);
        view_->setViewTransform(zoomed);
    } else {
        WarnSceneOutOfMemory("Decrease 'magn' value.");
    }
    setViewResolution(resolution);
    splitter_->moveTo(centreX, centreY);

    // Marks where the new overlays start, so that a failure removes just those and leaves the ones
    // already on the panel.
    const size_t before = overlays_.size();
    try {
        readSceneObjects(stream, static_cast<uint32_t>(n));
    } catch (...) {
        // Works from the back. The loop ends because removeSceneObject() takes the object out of
        // overlays_, so that call has to keep shrinking the list.
        while (overlays_.size() > before) {
            SCENE_OBJECT* o = overlays_.back();
            removeSceneObject(o);
            o->release();
            delete o;
        }
        throw;
    }

    // The basis is read in both branches; without the read in the second one, every later field
    // would be taken from the wrong place.
    if (BASIS* basis = scene_->getBasis())
        *basis = ReadBasis(stream);
    else
        ReadBasis(stream);
    int pixelX = ReadI32(stream);
    int pixelY = ReadI32(stream);
    scene_->setValue(SCENE_VALUE_PIXEL_X, PROPERTY_INT, &pixelX);
    scene_->setValue(SCENE_VALUE_PIXEL_Y, PROPERTY_INT, &pixelY);
    uint32_t options[2];
    options[0] = ReadU32(stream);
    options[1] = ReadU32(stream);
    const int m = ReadI32(stream);
    std::vector<VIEW_CHANNEL> entries;
    for (int i = 0; i < m; ++i) {  // grows with what is read: a short record ends it
        VIEW_CHANNEL e;
        e.kind = ReadI32(stream);
        e.flags = ReadI32(stream);
        entries.push_back(e);
    }
    // The entries were collected in a local list first, so a record that ends inside them leaves
    // the scene's table as it was.
    if (ViewChannelTable* list = scene_->getConversions()) {
        list->options[0] = options[0];
        list->options[1] = options[1];
        list->entries = std::move(entries);
    }
    OBJECT* dropped = nullptr;
    stream.readObjectRef(dropped);
    if (state & kStateBlock)
        DiscardBytes(stream, kBlockSize);
    ReadI32(stream);
    // Colours are stored as three packed bytes and mapped to the closest palette entry: 0x102030
    // is looked up as 16, 32, 48.
    const int photoColour = ReadI32(stream);
    view_->noPhotoColor = static_cast<uint8_t>(
        NearestPaletteIndex(photoColour >> 16 & 0xFF, photoColour >> 8 & 0xFF, photoColour & 0xFF));

    // An absent or empty name leaves the picture's current name alone. The string is consumed and
    // freed either way.
    if (tag >= kSc01) {
        char* name = nullptr;
        stream.readString(name);
        if (name && *name)
            if (OBJECT* picture = scene_->getPicture())
                picture->setName(name);
        delete[] name;
    }
    if (tag >= kSc02) {
        const int pen = ReadI32(stream);
        view_->drawColor =
            static_cast<uint8_t>(NearestPaletteIndex(pen >> 16 & 0xFF, pen >> 8 & 0xFF, pen & 0xFF));
        int word = ReadI32(stream);
        scene_->setValue(kSceneValueFlagWord, PROPERTY_INT, &word);
    }
    if (tag >= kSc03) {
        int count = 0, stored = 0;
        stream.readSectionSizes(count, 2, &stored);
        if (stored < 2)
            WriteSceneFlag(scene_, kSceneValueAutoSelect, 1);
        if (count >= 1) {
            int r[4], c[5];
            for (int& v : r)
                v = ReadI32(stream);
            for (int& v : c)
                v = ReadI32(stream);
            double pixelLength = ReadF64(stream);
            VIEW_TRANSFORM t = view_->viewTransform();
            // Origins are held to -4096..4096 and sides to 1..4096, so a stored side of 0 becomes
            // 1. This bounds the memory estimate below.
            t.setPictureRect(std::clamp(r[0], -kMaxSide, kMaxSide), std::clamp(r[1], -kMaxSide, kMaxSide),
                             ClampSide(r[2]), ClampSide(r[3]));
            t.setCapture(std::clamp(c[0], -kMaxSide, kMaxSide), std::clamp(c[1], -kMaxSide, kMaxSide),
                         ClampSide(c[2]), ClampSide(c[3]), c[4]);
            // Sets the value given earlier as an integer once more, now as a double. It takes
            // effect even when the new view is refused below.
            scene_->setValue(SCENE_VALUE_PIXEL_Y, PROPERTY_DOUBLE, &pixelLength);
            if (viewChangeFits(t))
                view_->setViewTransform(t);
            else
                WarnSceneOutOfMemory("");
        }
    }
    // The scroll positions came early in the record but are held back until zoom, resolution and
    // rectangles are settled.
    view_->setScrollRanges(scrollX, scrollY);
    if ((state & kStateActive) && !isActive() && buttons_[1])
        buttons_[1]->click();
}

// Asks for the growth alone: going from 10 MB to 30 MB checks for 20 MB. A smaller view passes
// without asking, so shrinking works even when memory is short.
bool SCENE_HOST_PANEL::viewChangeFits(const VIEW_TRANSFORM& next) const
{
    const int64_t now = SCENE_VIEW_WINDOW::memoryNeeded(view_->viewTransform());
    const int64_t then = SCENE_VIEW_WINDOW::memoryNeeded(next);
    return then < now || PhotoMemoryFits(then - now);
}

// Returns false only when memory is lacking. An id without a size or scale changes nothing and
// still returns true, so the result does not prove that the id was applied.
bool SCENE_HOST_PANEL::setViewResolution(int id)
{
    int size = 0;
    double scale = 1;
    if (!GetPhotoResolutionSize(size, id) || !GetPhotoResolutionScale(scale, id))
        return true;
    VIEW_TRANSFORM t = view_->viewTransform();
    t.setPictureSize(size, size);
    t.setCaptureSize(size, size);
    if (!viewChangeFits(t)) {
        WarnSceneOutOfMemory("");
        return false;
    }
    bool changed = false;
    int pw = 0, ph = 0, cw = 0, ch = 0;
    view_->viewTransform().getPictureSize(&pw, &ph);
    view_->viewTransform().getCaptureSize(&cw, &ch);
    // Size and id are compared separately because a different id can come with the same size; then
    // just the id and scale are updated. The view is repainted only if something differed.
    if (pw != size || ph != size || cw != size || ch != size) {
        view_->setViewTransform(t);
        changed = true;
    }
    if (view_->resolutionId != id || view_->pixelScale != scale) {
        view_->resolutionId = id;
        view_->pixelScale = scale;
        changed = true;
    }
    if (changed)
        view_->invalidate();
    return true;
}
