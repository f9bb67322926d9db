/*
 * Takes or reads photos and passes them on to segmentation. The source task fills one image: with
 * targets it moves the motors and waits for their callback to take the photo, without targets it
 * reads a file. The block task walks through a block's photos, using one image of its own for all
 * of them and running source and segmentation as subtasks, one at a time. Both are state machines
 * whose step returns 0 to be called again and 1 when done.
 */
#include "scan/defects/PhotoAcquisition.h"

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Device/StationPose.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Text.h"
#include "mainlib/Object.h"
#include "mainlib/TerminalOutput.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/PhotoSegmentation.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

enum : int {
    kAcquireResolution = 24,
    kAcquireDefaultResolution = 4,
    kAcquireDefaultSide = 512,
};

// The hook can be exchanged while a block is being worked on, so step loads it once, then tests
// and calls that copy.
std::atomic<PHOTO_NOTICE_HOOK> gPhotoNoticeHook{nullptr};
const HookEntry kHookPhotoNotice("PhotoNotice", [] { return gPhotoNoticeHook.load() != nullptr; });

const char* NameOrNull(const char* text) { return text ? text : "(null)"; }

}  // namespace

// The motors' callback may come after the task is gone: it takes the photo
// into an image of its own and the task copies it when it sees state 2.
// Two holders (the task and a pending callback); the last one frees it.
struct PHOTO_SOURCE_TASK::ARRIVAL {
    std::atomic<int> holders{1};
    std::atomic<int> state{11};
    std::atomic<bool> taken{false};
    PHOTO_IMAGE photo;

    void release()
    {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    static void Arrived(void* data)
    {
        auto* self = static_cast<ARRIVAL*>(data);
        // The pixels and taken are written before the release store of state, so a reader that
        // sees 2 with acquire sees them too. The hold is given up last, because that may delete
        // the object.
        self->taken.store(TakePhoto(&self->photo, nullptr, 1) == 1, std::memory_order_relaxed);
        self->state.store(2, std::memory_order_release);
        self->release();
    }
};

PHOTO_SOURCE_TASK::PHOTO_SOURCE_TASK(PHOTO_IMAGE* image_) : image(image_) {}

PHOTO_SOURCE_TASK::~PHOTO_SOURCE_TASK()
{
    if (arrival_)
        arrival_->release();
    delete[] targets;
    delete[] fileName;
}

void PHOTO_SOURCE_TASK::setTargets(const MotorTarget* records, int count, bool save)
{
    // The copy is made before the old array goes, so records may point into the present targets.
    // Without records the count becomes 0, and step then reads the photo from its file.
    MotorTarget* copy = nullptr;
    if (records && count > 0) {
        copy = new MotorTarget[count];
        std::copy(records, records + count, copy);
    } else {
        count = 0;
    }
    delete[] targets;
    targets = copy;
    targetCount = count;
    flags = save ? (flags | SAVE) : (flags & ~SAVE);
}

void PHOTO_SOURCE_TASK::setFileName(const char* text)
{
    char* copy = StrDup(text);
    delete[] fileName;
    fileName = copy;
}

int PHOTO_SOURCE_TASK::state() const
{
    // The arrival shows here at once, while state_ stays 11 until step has dealt with the photo.
    if (state_ == 11 && arrival_ && arrival_->state.load(std::memory_order_acquire) == 2)
        return 2;
    return state_;
}

int PHOTO_SOURCE_TASK::step()
{
    if (state_ == 1 && targetCount > 0 && (!GetEngineSystem() || !GetPhotoDevice())) {
        // Without the motors or the camera nothing is taken; the image
        // keeps what it held.
        failed_ = true;
        state_ = 2;
        return 1;
    }
    if (state_ == 1 && targetCount > 0) {
        arrival_ = new ARRIVAL;
        if (image) {
            arrival_->photo.resize(image->width, image->height);
            arrival_->photo.resolution = image->resolution;
        }
        // The callback's hold is counted before the move is requested, because the callback may
        // run before EngineMove returns.
        arrival_->holders.fetch_add(1, std::memory_order_relaxed);
        // State 2 after a refusal would mean that the callback has run and given up its own hold,
        // so the hold is dropped here only when it has not. As taken is still false, the next step
        // ends as failed.
        if (!EngineMove(targets, targetCount, false, nullptr, &ARRIVAL::Arrived, arrival_) &&
            arrival_->state.load(std::memory_order_acquire) != 2) {
            // A refused move calls nothing back.
            error_printf("Cannot move the motors for a photo\n");
            arrival_->release();
            arrival_->state.store(2, std::memory_order_release);
        }
        state_ = 11;
        return 0;
    }
    if (state_ == 1) {
        if (!ReadPhotoBitmap(fileName, image))
            terminal_printf("Cannot read photo from file <%s>\n", NameOrNull(fileName));
        state_ = 2;
        return 0;
    }
    if (state_ == 11) {
        if (!arrival_ || arrival_->state.load(std::memory_order_acquire) != 2)
            return 0;
        if (!arrival_->taken.load(std::memory_order_relaxed)) {
            failed_ = true;
            state_ = 2;
            return 1;
        }
        if (image) {
            CopyImage(image, &arrival_->photo);
            // The camera as the stone at the targets sees it, so that the
            // photos of a block are located from where they were taken:
            // camera to stage (the camera basis carries stage into camera
            // coordinates), then stage to stone.
            BASIS stone;
            StoneBasisOfMotors(stone, targets, targetCount);
            const CONFORM camera =
                ~static_cast<const CONFORM&>(stone) >> ~static_cast<const CONFORM&>(CameraBasis());
            // One image can serve many photos, so the basis of the previous one is removed before
            // the new one is linked.
            UnlinkFullBases(image);
            LinkObjects(image, new FULL_BASIS(BASIS(camera, 7)));
        }
        // Control runs on into the block below, so the photo is saved and the task ends within
        // this call.
        state_ = 2;
    }
    if (state_ == 2) {
        if ((flags & SAVE) && image)
            WritePhotoBitmap(fileName, image);
        return 1;
    }
    return 0;
}

PHOTO_NOTICE_HOOK SetPhotoNoticeHook(PHOTO_NOTICE_HOOK hook) { return gPhotoNoticeHook.exchange(hook); }

PHOTO_BLOCK_TASK::PHOTO_BLOCK_TASK(DF_PHOTO_BLOCK* block_, PROPERTY_SET* parameters_)
        : image(new PHOTO_IMAGE), block(block_), parameters(parameters_)
{
    if (block)
        block->addRef();
    if (parameters)
        parameters->addRef();
    int id = DefectParameterInt(parameters, kAcquireResolution, kAcquireDefaultResolution);
    int side = 0;
    if (!GetPhotoResolutionSize(side, id) || side <= 0) {
        id = kAcquireDefaultResolution;
        side = kAcquireDefaultSide;
    }
    image->resize(side, side);
    image->resolution = id;
}

PHOTO_BLOCK_TASK::~PHOTO_BLOCK_TASK()
{
    // A subtask may have been handed plain pointers to image, photo and parameters, so it goes
    // before the references are released.
    dropSubtask();
    if (parameters)
        parameters->release();
    if (block)
        block->release();
}

PHOTO_BLOCK_TASK* MakePhotoBlockTask(DF_PHOTO_BLOCK* block, PROPERTY_SET* parameters)
{
    return new (std::nothrow) PHOTO_BLOCK_TASK(block, parameters);
}

void PHOTO_BLOCK_TASK::dropSubtask()
{
    delete subtask;
    subtask = nullptr;
}

void PHOTO_BLOCK_TASK::startSubtask(TASK* task)
{
    subtask = task;
    RunTask(this, task);
}

int PHOTO_BLOCK_TASK::step()
{
    if (!block)
        return 1;
    // Only a break goes round again, which carries a photo from state 2 through 3 to 10 in one
    // call. A return of 0 gives control back, for a subtask to run or before the next photo.
    for (;;) {
        switch (state) {
        case 1: {
            if (photoIndex >= block->photos.getCount())
                return 1;
            // The index advances before the photo is examined, so one that is passed over or
            // cannot be read is not tried again by this task.
            photo = static_cast<DF_PHOTO*>(block->photos.get(photoIndex++));
            if (!photo)
                return 0;
            const uint32_t f = photo->flags;
            if (f & DF_PHOTO::PROCESSED)
                return 0;
            // The origins are tested in this order, so a photo marked with several uses the first.
            // One read from a file goes straight to state 10 and is not written back.
            if (f & DF_PHOTO::FROM_FILE) {
                if (ReadPhotoBitmap(photo->fileName, image.get()))
                    state = 10;
                else
                    terminal_printf("Cannot load photo from file <%s>.\n", NameOrNull(photo->fileName));
                return 0;
            }
            if (f & DF_PHOTO::FROM_SCENE) {
                const char* title = "Getting image from active scene";
                const char* text = "Get image from active window not yet emplemented.\n";
                const PHOTO_NOTICE_HOOK hook = gPhotoNoticeHook.load();
                TASK* notice = hook ? hook(title, text) : nullptr;
                if (!notice)
                    terminal_printf("%s: %s", title, text);
                state = 2;
                if (notice)
                    startSubtask(notice);
                return 0;
            }
            if (f & DF_PHOTO::FROM_STATION) {
                if (!GetEngineSystem() || !GetPhotoDevice()) {
                    terminal_printf("No station: photo <%s> not taken.\n", NameOrNull(photo->getName()));
                    return 0;
                }
                auto* source = new PHOTO_SOURCE_TASK(image.get());
                // Saving is off here because state 3 writes the photo under its own file name when
                // its flags ask for it.
                source->setTargets(photo->positions, photo->positionCount, false);
                state = 2;
                startSubtask(source);
                return 0;
            }
            return 1;
        }
        case 2: {
            // The outcome is read before dropSubtask deletes the source. A subtask of another kind
            // casts to null and does not count as failed.
            const auto* source = dynamic_cast<PHOTO_SOURCE_TASK*>(subtask);
            const bool failed = source && source->failed();
            dropSubtask();
            if (failed) {
                // A photo not taken is neither written nor segmented.
                terminal_printf("Cannot take photo <%s>.\n", NameOrNull(photo->getName()));
                state = 1;
                return 0;
            }
            state = 3;
            break;
        }
        case 3:
            if ((photo->flags & DF_PHOTO::WRITE_FILE) && !WritePhotoBitmap(photo->fileName, image.get()))
                terminal_printf("Cannot save photo to file <%s>.\n", NameOrNull(photo->fileName));
            state = 10;
            break;
        case 10: {
            // Without a segmentation task the next step still enters state 11, where deleting a
            // null subtask does nothing, and marks the photo as processed.
            state = 11;
            TASK* segmentation = MakePhotoSegmentationTask(photo, image.get(), parameters);
            if (segmentation)
                startSubtask(segmentation);
            return 0;
        }
        case 11:
            dropSubtask();
            photo->flags |= DF_PHOTO::PROCESSED;
            state = 1;
            return 0;
        default:
            return 1;
        }
    }
}
