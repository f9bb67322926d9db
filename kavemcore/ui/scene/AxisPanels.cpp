/*
 * Runs the two small panels over the scene's shared axis placement and axis line. Constructors
 * enter each panel in a file-local list and destructors take it out, so RefreshAllPanels can walk
 * the open ones. An edited origin field writes straight to the placement and posts a scene update,
 * while the reset buttons also refresh the panels. The line panel only reads the line and is
 * worked out again on each refresh.
 */
#include "ui/scene/AxisPanels.h"

#include "Photo/SceneAxes.h"
#include "mainlib/NumberText.h"
#include "ui/toolkit/NumberEdit.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

std::vector<AXIS_PANEL*> gAxisPanels;
std::vector<AXIS_LINE_PANEL*> gLinePanels;

template <typename T>
void Forget(std::vector<T*>& list, T* panel)
{
    list.erase(std::remove(list.begin(), list.end(), panel), list.end());
}

// Any field edited: the three values are the new origin.
void OriginEdited(void* panel)
{
    auto* p = static_cast<AXIS_PANEL*>(panel);
    SCENE_AXIS_PLACEMENT* axis = GetSceneAxisPlacement();
    for (int i = 0; i < 3; ++i)
        axis->origin[i] = p->fields[i]->getValue();
    PostSceneUpdate();
}

int ResetAll(void*)
{
    GetSceneAxisPlacement()->reset();
    // The fields hold copies of the origin, so they have to be loaded again after the placement
    // changed underneath them.
    RefreshAllPanels();
    PostSceneUpdate();
    return 1;
}

int ResetRotation(void*)
{
    GetSceneAxisPlacement()->resetRotation();
    RefreshAllPanels();
    PostSceneUpdate();
    return 1;
}

// The slider is given no panel pointer, so a move recomputes every open line panel, each at its
// own row.
void RowMoved(void*)
{
    RefreshAllPanels();
}

BITMAP_CONTROL* Button(DesktopWindow* w, int y, const char* text, WIDGET_CALLBACK click)
{
    auto* b = new BITMAP_CONTROL(w, 18, y, 96, 24, click, nullptr);
    b->setText(text);
    b->attach();
    return b;
}

}  // namespace

// Half the width of 122 is 61, which centres the panel on x: x = 200 puts the left edge at 139.
AXIS_PANEL::AXIS_PANEL(int x, int y) : EDIT_PANEL(nullptr, x - 61, y - 8, 122, 166, "Axis")
{
    static const char* const kNames[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        fields[i] = new NUMBER_EDIT(this, 18, 32 + 26 * i, 96);
        fields[i]->setChangeCallback(OriginEdited, this);
        fields[i]->attach();
        new TEXT_LABEL2(getWindow(), 18, 36 + 26 * i, kNames[i]);
    }
    trans = Button(getWindow(), 110, "Trans", ResetAll);
    rotate = Button(getWindow(), 134, "Rotate", ResetRotation);
    // Needs all three fields, so it follows the loop; the panel is listed last, once a refresh can
    // use it.
    reload();
    gAxisPanels.push_back(this);
}

AXIS_PANEL::~AXIS_PANEL()
{
    Forget(gAxisPanels, this);
}

void AXIS_PANEL::reload()
{
    const SCENE_AXIS_PLACEMENT* axis = GetSceneAxisPlacement();
    for (int i = 0; i < 3; ++i)
        fields[i]->setValue(axis->origin[i]);
}

AXIS_LINE_PANEL::AXIS_LINE_PANEL(int x, int y) : EDIT_PANEL(nullptr, x - 61, y - 8, 122, 166, "Axis")
{
    row = new INT_SLIDER(this, 18, 32, 80, 0);
    row->setRange(row->minimum, 256);
    row->setCallback(RowMoved, nullptr);
    row->attach();
    angle = new NUMBER_EDIT(this, 18, 58, 96);
    angle->setFormatter(FormatDegreesDecimal);
    angle->attach();
    position = new NUMBER_EDIT(this, 18, 84, 96);
    position->attach();
    // Placeholders until the first recompute, which OpenAxisPanel triggers through its refresh.
    angle->setValue(-400.0);
    position->setValue(-400.0);
    gLinePanels.push_back(this);
}

AXIS_LINE_PANEL::~AXIS_LINE_PANEL()
{
    Forget(gLinePanels, this);
}

void AXIS_LINE_PANEL::recompute()
{
    const SCENE_AXIS_LINE* l = GetSceneAxisLine();
    // With x as the first argument the angle is measured from the y axis: a line from (0, 0) to
    // (10, 10) gives -45.
    angle->setValue(std::atan2(l->x2 - l->x1, l->y2 - l->y1) * -kDegreesPerRadian);
    const double dy = l->y2 - l->y1;
    // A line from (10, 0) to (30, 100) at row 50 gives 10 + 50 * 20 / 100 = 20. A nearly level
    // line would divide by about zero, so its second end's x is taken.
    position->setValue(std::fabs(dy) <= 1e-6 ? l->x2 : l->x1 + (row->getValue() - l->y1) * (l->x2 - l->x1) / dy);
}

EDIT_PANEL* OpenAxisPanel(const void* axisObject)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    EDIT_PANEL* panel = nullptr;
    // The object is recognised by its address alone, as the pointer carries no type.
    if (axisObject == GetSceneAxisPlacement())
        panel = new AXIS_PANEL(x, y);
    else if (axisObject == GetSceneAxisLine())
        panel = new AXIS_LINE_PANEL(x, y);
    if (panel)
        panel->show(1);
    RefreshAllPanels();
    return panel;
}

EDIT_PANEL* OpenAxisLinePanel()
{
    return OpenAxisPanel(GetSceneAxisLine());
}

void RefreshAllPanels()
{
    for (AXIS_PANEL* p : gAxisPanels)
        p->reload();
    for (AXIS_LINE_PANEL* p : gLinePanels)
        p->recompute();
}
