#include "ui/station/PyramidPages.h"

#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

namespace {

const char* const kAngleLabels[PYRAMID_ANGLE_COUNT] = {"Side 1",      "Side 2",      "Side 3",      "Side 4",
                                                       "Between 4 1", "Between 1 2", "Between 2 3", "Between 3 4"};
constexpr double kNominalSide = 54.74;
constexpr double kNominalBetween = 109.48;
constexpr double kUnreadAngle = 60;

}  // namespace

PYRAMID_ANGLES_STEP::PYRAMID_ANGLES_STEP(const char* title, const char* description, Tune_Process* starter,
                                         WIZARD_STEP* nextPage)
    : TUNE_STEP(title, description), starter(starter), nextPage(nextPage)
{
    groupX = 0;
    groupY = 62;
}

PYRAMID_ANGLES_STEP::~PYRAMID_ANGLES_STEP()
{
    delete picture;
    for (TEXT_LABEL* l : sections)
        delete l;
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i) {
        delete labels[i];
        delete edits[i];
    }
}

void PYRAMID_ANGLES_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    picture = MakeStepPicture(frame, "Wizard\\PyramidAngleImage.bmp");
    group.addControl(picture, 0, 0);
    sections[0] = MakeWizardLabel(frame, "Main angles of pyramid:", 184, 184);
    group.addControl(sections[0], 200, 4);
    sections[1] = MakeWizardLabel(frame, "Angles between sides of pyramid:", 184, 184);
    group.addControl(sections[1], 200, 126);
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i) {
        const int y = i < 4 ? 26 * (i + 1) : 148 + 26 * (i - 4);
        labels[i] = MakeWizardLabel(frame, kAngleLabels[i], 184, 184);
        group.addControl(labels[i], 216, y);
        edits[i] = new NUMBER_EDIT(frame, 0, 0, 64);
        group.addEdit(edits[i], 312, y - 4);
    }
}

void PYRAMID_ANGLES_STEP::entered()
{
    COUNTED_CALLBACK_LIST* zoom = GetZoomSystem();
    int confirmed = 0;
    const bool stored =
        zoom && zoom->getValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &confirmed) == 0 && confirmed != 0;
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i) {
        double v = i < 4 ? kNominalSide : kNominalBetween;
        if (stored && zoom->getValue(PYRAMID_ANGLE_FIRST + i, PROPERTY_DOUBLE, &v) != 0)
            v = kUnreadAngle;
        if (edits[i])
            edits[i]->setValue(v);
    }
}

void PYRAMID_ANGLES_STEP::leaving()
{
    COUNTED_CALLBACK_LIST* zoom = GetZoomSystem();
    if (!zoom)
        return;
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i)
        if (edits[i]) {
            const double v = edits[i]->getValue();
            zoom->setValue(PYRAMID_ANGLE_FIRST + i, PROPERTY_DOUBLE, &v);
        }
    const int one = 1;
    zoom->setValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &one);
}

WIZARD_STEP* PYRAMID_ANGLES_STEP::runStep()
{
    if (starter && starter->RunProcess() == 1)
        return nextPage;
    return this;
}
