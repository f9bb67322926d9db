#pragma once
// Bringing the photos of a photo block into memory: a photo source task
// takes one photo with the station at its motor positions or reads it
// from its file, and may write it back; the block task walks the block's
// photos, acquires each by its flags and has it segmented into areas.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "mainlib/Task.h"

#include <memory>

class COUNTED_CALLBACK_LIST;
class DF_PHOTO;
class DF_PHOTO_BLOCK;
class PHOTO_IMAGE;
class PROPERTY_SET;

// One photo into an image: with targets the motors move there and the
// camera takes it once they have arrived; without, it is read from the
// file. With the save flag it is then written to the file.
class KAVEM_API PHOTO_SOURCE_TASK : public TASK {
public:
    enum : unsigned { SAVE = 1 };
    // The image is borrowed.
    explicit PHOTO_SOURCE_TASK(PHOTO_IMAGE* image);
    // A move still running finds nothing of the task at its end.
    ~PHOTO_SOURCE_TASK() override;

    // A copy of the count records; save sets or clears SAVE.
    void setTargets(const MotorTarget* records, int count, bool save);
    void setFileName(const char* text);
    // 1 when the photo is in the image (and written).
    int step() override;
    // 1 initial, 11 waiting for the motors, 2 photo in the image (or
    // failed).
    int state() const;
    // True once it ended without a photo: no motors or camera, a refused
    // move or a camera error. The image is then left as it was.
    bool failed() const { return failed_; }

    struct ARRIVAL;  // what the motors' callback fills, shared with it
    MotorTarget* targets = nullptr;
    int targetCount = 0;
    char* fileName = nullptr;
    unsigned flags = 0;
    PHOTO_IMAGE* image;

private:
    ARRIVAL* arrival_ = nullptr;
    int state_ = 1;
    bool failed_ = false;
};

// The block task: one photo of the block per turn, read, taken or shown
// by its flags (DF_PHOTO), written back when asked, then segmented.
class KAVEM_API PHOTO_BLOCK_TASK : public TASK {
public:
    // Holds the block and the parameters; the image is sized by parameter
    // 24 "Resolution" (4 when absent; 512 x 512 with id 4 for an unknown id).
    PHOTO_BLOCK_TASK(DF_PHOTO_BLOCK* block, PROPERTY_SET* parameters);
    ~PHOTO_BLOCK_TASK() override;

    // 1 when every photo is done or at the first one with no source.
    int step() override;

    int state = 1;  // 1 next photo, 2 after the source, 3 writing, 10 segmenting, 11 done with it
    int photoIndex = 0;
    TASK* subtask = nullptr;
    std::unique_ptr<PHOTO_IMAGE> image;
    DF_PHOTO* photo = nullptr;
    DF_PHOTO_BLOCK* block;
    PROPERTY_SET* parameters;

private:
    void dropSubtask();
    void startSubtask(TASK* task);
};

// Null when memory runs out.
KAVEM_API PHOTO_BLOCK_TASK* MakePhotoBlockTask(DF_PHOTO_BLOCK* block, PROPERTY_SET* parameters);

// A notice panel (title, text, one OK button) as a task that ends when it
// is closed; installed by the desktop. Null: none can be shown.
using PHOTO_NOTICE_HOOK = TASK* (*)(const char* title, const char* text);
// Answers the previous hook.
KAVEM_API PHOTO_NOTICE_HOOK SetPhotoNoticeHook(PHOTO_NOTICE_HOOK hook);
