#pragma once
// The vertical flip task of the low-level tuning: photos of a turned
// (round) section over two half-turns of motor 1, its silhouette's
// midline on two bands of rows, and from them how far the image of the
// turning axis lies from where the camera model puts it. On the way each
// row's midline and the section as a whole are fitted with sinusoids; the
// rows' fitted offsets become the station's axis line and, when the run's
// options ask, the deviations become the shaft-beat table and the holder's
// profile the zoom system's level data.

#include "KavemApi.h"
#include "mainlib/Task.h"

#include <cstdint>
#include <vector>

class CONTOUR;
class TUNE_PHOTO_TAKER;
struct TUNE_RUN_OPTIONS;

class KAVEM_API VERTICAL_FLIP_TASK : public TASK {
public:
    // One photo of the series: its contour (none when the photo failed),
    // its angle in radians, the rows found on it and their midpoints' sum
    // of both edges, and the mean midpoint.
    struct RECORD {
        CONTOUR* contour = nullptr;
        double angle = 0;
        int rows = 0;
        double sum = 0;
        double mean = 0;
    };

    // outError is 0 at once; outNotFound (may be null) gets bit 0, and
    // outError 255.5, when no row was found or none could be looked for. options are the owning run's, with its yellow frame
    // and camera offsets (read, not owned; they must outlive the task).
    // With TUNE_USE_MARKING_CONTOURS the marking panel's photo contours are
    // the first records.
    VERTICAL_FLIP_TASK(double* outError, const TUNE_RUN_OPTIONS* options, uint32_t* outNotFound);
    ~VERTICAL_FLIP_TASK() override;

    // RunSimpleFlipGuarded: advance under an exception guard.
    int step() override;
    const char* name() override { return "Simple flip"; }

    // States 1 (next photo of the first half-turn), 2 (waiting for it), 3
    // and 4 (the second half-turn), 5 (move back, evaluate, finish).
    int state() const { return state_; }
    // The records in order; their contours null once deleted at the end.
    const std::vector<RECORD>& records() const { return records_; }
    // Photos per half-turn and the angle step in degrees.
    int perHalfTurn() const { return n_; }
    double angleStep() const { return stepDegrees_; }

    // One unguarded step: 1 when the task is done.
    virtual int advance();

private:
    // Asks for the next photo of a half-turn offset by offset radians: 1
    // asked, 2 refused (the record kept without a photo), 0 none left.
    int nextPhoto(double offset);
    bool photoArrived();
    void evaluate();
    // No line could be looked for (no photo, or the frame's top not above
    // its bottom): as when none was found.
    void reportNotFound();
    void finish();

    int state_ = 1;
    int count_ = 0;
    int n_ = 1;
    double stepDegrees_ = 0;
    double savedPosition_ = 0;
    TUNE_PHOTO_TAKER* taker_ = nullptr;
    const TUNE_RUN_OPTIONS* options_;
    double* outError_;
    uint32_t* outNotFound_;
    std::vector<RECORD> records_;
};

// Runs the task's step; an exception that escapes it prints "Error in
// 'Simple flip'. Process status: %i. Process stopped.\n" with the task's
// state and answers 1 (the task ends).
KAVEM_API int RunSimpleFlipGuarded(VERTICAL_FLIP_TASK& task);
