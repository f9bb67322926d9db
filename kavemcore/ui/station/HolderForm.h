#pragma once
// The holder-form page: a calibration cylinder on the holder photographed
// over a full turn; the cylinder's centre in a band of rows of every photo
// gives, fitted by a sine over the turning angle, the vertical flip of the
// axis (the constant term) and the motor's own deviations; then the
// holder's profile in the holder frame of every photo, with the sine
// removed. Accepting writes the holder (a new one, or the one chosen),
// its level, height, number of lines and the profiles into the zoom
// system. Before it, the selection step chooses an existing holder or
// names a new one.

#include "KavemApi.h"
#include "Photo/ZoomSystem.h"
#include "ui/station/ContourSource.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <string>
#include <vector>

class CONTOUR;
class EDIT;
class TEXT_LABEL;

// The operator's holder choice: 1 a new holder with the name, 0 an
// existing one.
class KAVEM_API HOLDER_NAME_RECORD {
public:
    virtual ~HOLDER_NAME_RECORD() = default;
    // With state 1 the name becomes the text without its trailing
    // characters of code 32 or less.
    virtual void set(int state, const char* text);
    virtual bool get(int* state, std::string* name) const;

    int state = 1;
    std::string name = "New Holder";
};

// One photo of the holder-form run; its sample record is what the zoom
// system takes as a profile (value 76).
struct KAVEM_API HOLDER_FORM_IMAGE {
    // The record points into the arrays (rows in visiting order).
    void setProfile(std::vector<double> heights, std::vector<double> lefts, std::vector<double> rights);
    int profileSize() const { return record.leftCount; }

    AZIMUTH_SAMPLE_RECORD record{};
    std::vector<double> heights, lefts, rights;
    CONTOUR* photo = nullptr;
    int used = 0;
    double angle = 0;      // radians, [0, 2 pi)
    double deviation = 0;  // the motor's, pixels
};

// The measurement of the holder form over the photos.
struct KAVEM_API HOLDER_FORM_MEASURE {
    int lines = 10;                              // measuring lines, at least 1
    double bandTop = 0.2, bandBottom = 0.3;      // relative picture rows
    double frameTop = 0.7, frameBottom = 0.9;    // the holder frame's rows
    // Written by the sine pass.
    bool sineFound = false;
    double amplitude = 0, phase = 0, flip = 0;
    double meanWidth = 0, widthSpread = 0, widthOnOne = 0;
    int bandPhotos = 0;  // photos with a point in some band row
    // Written by the holder pass.
    double level = 0, height = 0;
    int placed = 0;

    // Line texts go to write (line, text); may be null.
    void sinePass(std::vector<HOLDER_FORM_IMAGE*>& images, void (*write)(int, const char*, void*), void* data);
    void holderPass(std::vector<HOLDER_FORM_IMAGE*>& images);
};

class KAVEM_API HOLDER_FORM_PAGE : public WIZARD_PAGE {
public:
    explicit HOLDER_FORM_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    // The images (and the photos marked used) go.
    ~HOLDER_FORM_PAGE() override;

    const char* nextText() override;
    WIZARD_STEP* onBack() override { return backPage.get(); }
    // The page's step; leaving it with the form found writes the result.
    WIZARD_STEP* runStep() override;
    void run() override;
    // The result into the zoom system.
    void accept();

    TUNE_CONTOUR_SOURCE source;
    HOLDER_NAME_RECORD name;
    FRAME_RECORD holderFrame;
    LINE_PAIR_RECORD band;
    PAGE_HOLDER backPage;
    std::vector<HOLDER_FORM_IMAGE*> goodImages;
    double holderLevel = 0, holderHeight = 0;
    std::atomic<int> found{0};
    INT_HOLDER lineCount{10};
    PROGRESS_SINK progress;

private:
    void dropImages(std::vector<HOLDER_FORM_IMAGE*>& images);
};

// Chooses an existing holder from the list or names a new one.
class KAVEM_API HOLDER_SELECT_STEP : public TWO_CHOICE_STEP {
public:
    HOLDER_SELECT_STEP(HOLDER_NAME_RECORD* name, WIZARD_STEP* existingNext = nullptr, WIZARD_STEP* newNext = nullptr);
    ~HOLDER_SELECT_STEP() override;

    void create(EDIT_PANEL* frame) override;
    void entered() override;
    void leaving() override;
    // Back, Next and Cancel; the name only for a new holder.
    int buttonFlags() override;
    WIZARD_STEP* runStep() override { return choice() == 2 ? newNext : existingNext; }

    HOLDER_NAME_RECORD* name;
    WIZARD_STEP* existingNext;
    WIZARD_STEP* newNext;
    TEXT_LABEL* label = nullptr;
    EDIT* field = nullptr;
};

// The holder list step's validator: the record takes state 0 (an
// existing holder); always accepts.
KAVEM_API int HolderChosenFromList(int index, void* record);
