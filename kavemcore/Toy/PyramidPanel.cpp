/*
 * Collects contours, eight angles and two choices from the panel, hands them to FindPyramid
 * through a numbered property set, and turns the result into a new figure and a printed holder
 * direction. The property set carries plain addresses of run's local variables, and the scale
 * comes back through it as well. With the box checked, the direction found also replaces the
 * normal of the station's holder plane, and an event tells the rest of the program.
 */
#include "Toy/PyramidPanel.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "Device/StationState.h"
#include "Toy/NumberedEntries.h"
#include "Toy/Workbench.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/LinkList.h"
#include "scan/HolderPlaneFit.h"
#include "scan/ReconSets.h"
#include "scan/recognition/PyramidFinder.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kHolderChanged = 7953;
// 180 divided by pi, the factor from radians to degrees.
constexpr double kDegrees = 57.29577951308232;

int PressPyramidRun(void* panel)
{
    static_cast<PYRAMID_PANEL*>(panel)->run();
    return 1;
}

int PressPyramidClear(void* panel)
{
    static_cast<PYRAMID_PANEL*>(panel)->clear();
    return 1;
}

}  // namespace

PYRAMID_PANEL::PYRAMID_PANEL() : EDIT_PANEL(nullptr, 700, 200, 270, 236, "Pyramid")
{
    DesktopWindow* w = window;
    new TEXT_LABEL(w, 10, 34, "Contours");
    contours = new OBJECT_COMBO(this, 82, 30, 180);
    contours->addFilter(&IsContour);
    contours->attach();
    const char* const names[8] = {"Side 1", "Side 2", "Side 3", "Side 4", "Side 4,1", "Side 1,2", "Side 2,3",
                                  "Side 3,4"};
    // The order is shared by the names, the fields and the array run passes on, so an entry can
    // only be moved in step with the others.
    const double initial[8] = {55.38, 54.96, 54.32, 54.86, 108.77, 109.61, 109.56, 109.37};
    for (int i = 0; i < 8; ++i) {
        // The first four go in the left column and the last four in the right: i = 5 gives x = 140
        // and y = 86, with its field at (192, 82).
        const int x = i < 4 ? 10 : 140;
        const int y = 60 + 26 * (i % 4);
        new TEXT_LABEL(w, x, y, names[i]);
        angles[i] = new NUMBER_EDIT(this, x + 52, y - 4, 60);
        angles[i]->setDecimals(3);
        angles[i]->setValue(initial[i]);
        angles[i]->attach();
    }
    new TEXT_LABEL(w, 140, 164, "Specify");
    specify = new OBJECT_COMBO(this, 202, 160, 60);
    specify->attach();
    FillFacetChoiceList(*specify, 3, 3);
    new TEXT_LABEL(w, 140, 190, "Culet");
    culet = new OBJECT_COMBO(this, 202, 186, 60);
    culet->attach();
    FillFacetChoiceList(*culet, 3, 7);
    changeHolder = new CHECK_BOX(w, 10, 164, nullptr, nullptr, this, "change holder");
    changeHolder->attach();
    runButton = MakeCaptionButton(w, 10, 206, 68, 22, "Run", &PressPyramidRun, this, "Build the pyramid");
    clearButton = MakeCaptionButton(w, 82, 206, 68, 22, "Clear", &PressPyramidClear, this, "Forget the contours");
}

// This body runs before the base class destructor, while the two lists can still be reached.
PYRAMID_PANEL::~PYRAMID_PANEL()
{
    DeleteChoiceEntries(specify);
    DeleteChoiceEntries(culet);
}

void PrintHolderDirection(const double h[3])
{
    TerminalTextOut << std::asin(h[0]) * kDegrees << std::asin(h[1]) * kDegrees << endl;
    // Rounding can push the z component of a unit vector just past 1, where acos gives NaN, so it
    // is held within -1 to 1 first.
    const double angle = std::acos(std::fmin(1.0, std::fmax(-1.0, h[2]))) * kDegrees;
    int degrees = static_cast<int>(angle);
    // Minutes are rounded to the nearest whole: 5.26 degrees leaves 0.26 * 60 = 15.6, plus 0.5 is
    // 16.1, printed as 5 and 16.
    int minutes = static_cast<int>((angle - degrees) * 60 + 0.5);
    if (minutes >= 60) {  // 12.9999 degrees is 13 degrees 0 minutes
        degrees += minutes / 60;
        minutes %= 60;
    }
    TerminalTextOut << degrees << minutes << endl;
    char line[160];
    std::snprintf(line, sizeof line, "Holder norm %f %f %f", h[0], h[1], h[2]);
    TerminalTextOut << line << endl;
}

void PYRAMID_PANEL::run()
{
    LinkList list;
    for (OBJECT* o : contours->history())
        if (IsContour(o))
            list.add(o);
    if (list.getCount() == 0) {
        TerminalTextOut << "Need contours" << endl;
        return;
    }
    TerminalTextOut << "begin" << endl;
    double values[8];
    for (int i = 0; i < 8; ++i)
        values[i] = angles[i]->getValue();
    PLANE holder;
    GetHolderPlane(&holder);
    PROPERTY_SET properties;
    // Properties 0, 1 and 2 hold addresses of locals, which have to live until FindPyramid
    // returns. They are declared before the set, so they are also destroyed after it.
    properties.addPointer(1, "", &list);
    properties.addPointer(0, "", values);
    properties.addPointer(2, "", &holder);
    properties.addInt(3, "", ChosenChoiceValue(*specify));
    properties.addInt(4, "", ChosenChoiceValue(*culet));
    // Property 5 is a result: it starts at 0 and is read back as the scale once a pyramid has been
    // found.
    properties.addDouble(5, "", 6, 0.0);
    if (POLYHEDRON* pyramid = FindPyramid(properties)) {
        double scale = 0;
        properties.getValue(5, PROPERTY_DOUBLE, &scale);
        TerminalTextOut << "scale" << scale << endl;
        // The pyramid lies in the views' frame; the holder plane in the models'.
        const DEVORU n = ViewFrameMirror(holder.normal);
        const double h[3] = {-n.x, -n.y, -n.z};
        PrintHolderDirection(h);
        if (changeHolder->isChecked()) {
            PLANE stored;
            // The plane is fetched again because holder was lent to FindPyramid by address. Only
            // the normal is replaced, so d keeps the station's value.
            GetHolderPlane(&stored);
            stored.normal.x = h[0];
            stored.normal.y = h[1];
            stored.normal.z = h[2];
            StoreHolderPlane(stored);
            // Raised after the store, so a listener that fetches the holder plane gets the new
            // one.
            RaiseEvent(kHolderChanged, nullptr);
        }
        auto* figure = new POLYHEDRON_ENTRY(pyramid);
        figure->update();
    }
    TerminalTextOut << "end" << endl;
}

// Figures already built and the angles typed in are not touched here.
void PYRAMID_PANEL::clear()
{
    ClearContourHistory(contours);
}

int OpenPyramidPanel(void*)
{
    auto* panel = new PYRAMID_PANEL;
    RepaintDesktop();
    panel->show(1);
    return 1;
}
