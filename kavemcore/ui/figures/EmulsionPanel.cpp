/*
 * Keeps one emulsion figure and one value for the whole process and gives the user a panel to
 * change them. The free callbacks pass a choice or a slider move on to the panel, which writes the
 * shared setting first and then queues a state update for the figure, so the new setting is in
 * place before the update is asked for. The setting outlives the panel, so a panel opened later
 * starts from it.
 */
#include "ui/figures/EmulsionPanel.h"

#include "Device/PanelPositions.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/ValueFields.h"

namespace {

OBJECT_REF& FigureSetting()
{
    static OBJECT_REF* ref = new OBJECT_REF(nullptr);  // lives with the process
    return *ref;
}

double gValue = 1.0;

const double kSteps[] = {0, 0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1.0, 3.0};
constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];

int EmulsionPanelAcceptFigure(const OBJECT* object)
{
    return IsFigure(object);
}

void FigureChosen(void* panel, OBJECT*)
{
    static_cast<EmulsionPanel*>(panel)->onFigure();
}

void ValueChanged(void* panel)
{
    static_cast<EmulsionPanel*>(panel)->onValue();
}

}  // namespace

OBJECT* EmulsionFigure()
{
    return FigureSetting().get();
}

double EmulsionValue()
{
    return gValue;
}

EmulsionPanel::EmulsionPanel(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Emulsion");
    figureField = new OBJECT_COMBO(this, 8, 32, 128);
    figureField->setHeight(20);
    figureField->addFilter(&EmulsionPanelAcceptFigure);
    figureField->setSelectCallback(&FigureChosen, this);
    figureField->attach();
    if (OBJECT* figure = EmulsionFigure())
        figureField->select(figure, false, false);
    stepList = new VALUE_LIST_SLIDER(this, 56, 112, 63, 0);
    stepList->setValues(kSteps, kStepCount);
    stepList->setFormat(7, 3);
    stepList->setNumber(1.0);
    stepList->attach();
    valueSlider = new NUMBER_SLIDER(this, 56, 52, 63, 0);
    // The slider takes its step through a pointer into the step list, so the list has to exist
    // first.
    valueSlider->setStepSource(&stepList->current);
    valueSlider->setValue(gValue);
    // Installed after the starting value, so filling the slider cannot reach onValue.
    valueSlider->setCallback(&ValueChanged, this);
    valueSlider->attach();
}

void EmulsionPanel::onFigure()
{
    OBJECT* figure = figureField->getObject();
    // An empty field stores null, which clears the setting and queues no update.
    FigureSetting().set(figure);
    if (figure)
        QueueObjectStateUpdate(figure);
}

void EmulsionPanel::onValue()
{
    gValue = valueSlider->getValue();
    if (OBJECT* figure = figureField->getObject())
        QueueObjectStateUpdate(figure);
}

EmulsionPanel* OpenEmulsionPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new EmulsionPanel(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
