#pragma once
// The photo, line and line printing steps of a program. They keep the
// base type code 0x1800 and store nothing beyond the method base record,
// so they are not registered: a saved program skips them by size.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"
#include "mainlib/Object.h"

#include <cstdint>

class COUNTED_CALLBACK_LIST;

// The settings of the photo step, copied into each of its processes.
struct KAVEM_API PhotoParameters {
    // Bits of flags.
    enum : uint32_t {
        PHOTO_BRIGHTNESS_SAMPLER = 0x1,
        PHOTO_FLIP_AUTOCORRECTION = 0x4,
        PHOTO_FINISH_CONTOUR = 0x8,
        PHOTO_BROKEN_CONTOUR_ERROR = 0x10,
        PHOTO_FLIP_CORRECTION = 0x40,
        PHOTO_CONTOUR_OPTIONS = 0x780,
        PHOTO_CONTOUR_FILTER = 0x800,
        PHOTO_FILTER_OPTION = 0x1000,
        PHOTO_NO_CAMERA_SWITCHING = 0x2000,
        PHOTO_SAVE_MASK = 0x6000,
        PHOTO_SAVE_MODE = 0x4000,  // the value of the save mask that saves the scan
        PHOTO_CENTRED_SWEEP = 0x20000,
        PHOTO_SECOND_SWEEP = 0x40000,
    };

    PhotoParameters() = default;
    // Duplicates the contour name and re-targets the reference.
    PhotoParameters(const PhotoParameters& other);
    PhotoParameters& operator=(const PhotoParameters& other);
    ~PhotoParameters();

    // The printf format of contour names (one int); null for the default.
    const char* contourName() const { return contourName_; }
    // Stores a copy; null for the default.
    void setContourName(const char* name);
    // The contour name format in use: the own one when it is a format of
    // exactly one integer conversion (IsCounterFormat), else "Contour-%03i".
    const char* contourNameFormat() const;
    bool saveMode() const { return (flags & PHOTO_SAVE_MASK) == PHOTO_SAVE_MODE; }

    int photoCount = 0;
    int contourCount = 0;  // added to the frame index in contour names
    int frameLeft = 5;
    int frameRight = 5;
    int frameTop = 5;
    int frameBottom = 5;
    int contourLevel = 150;
    int captureMode = 4;
    OBJECT_REF reference;  // the background image
    uint32_t flags = 0;
    int frameCount = 0;      // photos of one sweep
    double sweepAngle = 0;   // degrees covered by one sweep

private:
    char* contourName_ = nullptr;
};

class KAVEM_API PHOTO_METHOD : public OPTIMIZATION_METHOD {
public:
    PHOTO_METHOD() = default;
    // Same name and parameters.
    OPTIMIZATION_METHOD* clone() const override;
    // A PhotoProcess with the parameters (Marking/process/PhotoProcess.h).
    ProcessNode* makeProcess() const override;

    PhotoParameters parameters;
};

class KAVEM_API LINE_METHOD : public OPTIMIZATION_METHOD {
public:
    // Bits of options.
    enum : uint32_t {
        LINES_BEST_ONLY = 1,     // keep only the best marking
        LINES_PASS_INPUTS = 2,   // pass every input on
    };

    // Takes a reference on the station interface (may be null).
    explicit LINE_METHOD(COUNTED_CALLBACK_LIST* station = nullptr);
    // Gives the reference back.
    ~LINE_METHOD() override;
    LINE_METHOD(const LINE_METHOD&) = delete;
    LINE_METHOD& operator=(const LINE_METHOD&) = delete;

    COUNTED_CALLBACK_LIST* station() const { return station_; }
    // A LineProcess with the station and the options (Marking/process/StepProcesses.h).
    ProcessNode* makeProcess() const override;

    uint32_t options = LINES_BEST_ONLY | LINES_PASS_INPUTS;

private:
    COUNTED_CALLBACK_LIST* station_;
};

class KAVEM_API PRINT_LINES_METHOD : public OPTIMIZATION_METHOD {
public:
    PRINT_LINES_METHOD() = default;
    // A PrintLinesProcess.
    ProcessNode* makeProcess() const override;
};

// True for a file name pattern safe to pass to printf with one int: plain
// text, "%%", and exactly one integer conversion (flags and width allowed).
KAVEM_API bool IsCounterFormat(const char* text);
