/*
 * Runs two jobs on a pair of chosen figures: building a simplified model of the first against the
 * second, and moving the first onto the second. A button press arrives in a free function that
 * gets the panel as its data pointer and calls newSimple or moveOneToTwo. Both read the choosers
 * at the moment of the press, need two figures that have a polyhedron, and report to the terminal.
 * The choices and tolerances also go to and from a stream, where getSize, write and read have to
 * agree byte for byte.
 */
#include "Toy/ProbaPanel.h"

#include "GeometryModels/PolyhedronPose.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "glue_vc/Clock.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Stream.h"
#include "scan/ScanModels.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cmath>
#include <memory>

namespace {

// Four characters with no terminating zero, so it has to be written by length and not as a C
// string.
constexpr char kProbaTag[4] = {'P', 'r', 'b', '1'};

// The labels' colours: text 176 on 184.
class LabelColours : public TEXT_BOX_DELEGATE {
public:
    int textColour() override { return 176; }
    int backColour() override { return 184; }
};

// Label hands out the address of this object, so it has to outlive the text boxes that use it.
LabelColours gLabelColours;

TEXT_BOX* Label(DesktopWindow* window, int y, const char* text)
{
    auto* box = new TEXT_BOX(window, 10, y, 60, 20);
    box->setDelegate(&gLabelColours);
    box->setTextWithColor(text, 176);
    return box;
}

NUMBER_EDIT* Number(EDIT_PANEL* panel, int y, double value)
{
    auto* edit = new NUMBER_EDIT(panel, 70, y, 100);
    edit->setValue(value);
    edit->attach();
    return edit;
}

OBJECT_COMBO* FigureChooser(EDIT_PANEL* panel, int y)
{
    auto* combo = new OBJECT_COMBO(panel, 70, y, 100);
    combo->addFilter(&IsFigure);
    combo->attach();
    return combo;
}

// The figure a chooser shows, when it has a model.
FIGURE_ENTRY* ChosenFigure(OBJECT_COMBO* combo)
{
    OBJECT* object = combo->getObject();
    // The type check has to come before the cast, which would accept an object of another type
    // without complaint.
    if (!object || !IsFigure(object))
        return nullptr;
    auto* figure = static_cast<FIGURE_ENTRY*>(object);
    return figure->placed && figure->placed->polyhedron ? figure : nullptr;
}

// Takes 8 raw bytes in the machine's own layout, the counterpart of WriteDouble. The result is 0
// if the read leaves v untouched.
double ReadDouble(STREAM& stream)
{
    double v = 0;
    stream.read(&v, 8);
    return v;
}

void WriteDouble(STREAM& stream, double v) { stream.write(&v, 8); }

// The data pointer must be the PROBA_PANEL pointer itself, as the constructor passes it, because
// the cast from void* checks nothing.
int PressNewSimple(void* panel)
{
    static_cast<PROBA_PANEL*>(panel)->newSimple();
    return 1;
}

int PressMove(void* panel)
{
    static_cast<PROBA_PANEL*>(panel)->moveOneToTwo();
    return 1;
}

OBJECT* NewProbaPanel() { return new PROBA_PANEL; }

// The found motion applied after the placement; bit 0 of the flags set.
BASIS AfterPlacement(const BASIS& motion, const BASIS& placement)
{
    // A point x first goes to s1*q1(x) + t1 and then to s2*q2(that) + t2, which multiplies out to
    // spin q2*q1, scale s2*s1 and shift s2*q2(t1) + t2. Without turns, a placement of scale 2 and
    // shift (1, 0, 0) followed by a motion of scale 3 and shift (0, 0, 5) gives scale 6 and shift
    // (3, 0, 5).
    BASIS out = placement;
    SPIN q = motion.spin * placement.spin;
    // Rounding lets a product of unit spins drift from length 1, so it is divided by its length
    // before it is stored; repeated moves would otherwise pile up the drift.
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    for (double* c : {&q.w, &q.x, &q.y, &q.z}) {
        *c /= n;
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    }
    out.spin = q;
    out.shift = motion.scale * motion.spin(placement.shift) + motion.shift;
    out.scale = motion.scale * placement.scale;
    out.flags = placement.flags | motion.flags | 1;
    return out;
}

}  // namespace

// Rows are 30 apart, and a label sits 4 below the top of its control: i = 3 puts "Eps E" at 130
// beside the field at 126.
PROBA_PANEL::PROBA_PANEL() : EDIT_PANEL(nullptr, 650, 150, 180, 230, "PROBA")
{
    DesktopWindow* w = window;
    const char* const texts[5] = {"Complex", "Simple ", "Eps B ", "Eps E ", "Eps L "};
    for (int i = 0; i < 5; ++i)
        labels[i] = Label(w, 40 + 30 * i, texts[i]);
    complexFigure = FigureChooser(this, 36);
    simpleFigure = FigureChooser(this, 66);
    epsB = Number(this, 96, 0.02);
    epsE = Number(this, 126, 0.02);
    epsL = Number(this, 156, 0.1);
    newSimpleButton = MakeCaptionButton(w, 10, 190, 80, 30, "New simple", &PressNewSimple, this,
                                        "A new simple model of the complex figure against the simple one");
    moveButton = MakeCaptionButton(w, 90, 190, 80, 30, "1 move to 2", &PressMove, this,
                                   "Move the complex figure onto the simple one");
}

PROBA_PANEL::~PROBA_PANEL() = default;

int PROBA_PANEL::getType() const { return PROBA_PANEL_TYPE; }

// The 28 is the 4-byte tag plus three doubles of 8 bytes. It must change together with write and
// read.
int PROBA_PANEL::getSize(STREAM& stream)
{
    return EDIT_PANEL::getSize(stream) + complexFigure->historySize(stream) + simpleFigure->historySize(stream) + 28;
}

void PROBA_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kProbaTag, 4);
    complexFigure->save(stream);
    simpleFigure->save(stream);
    WriteDouble(stream, epsB->getValue());
    WriteDouble(stream, epsE->getValue());
    WriteDouble(stream, epsL->getValue());
}

void PROBA_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);  // any tag is read the same way
    complexFigure->load(stream);
    simpleFigure->load(stream);
    const double b = ReadDouble(stream);
    const double e = ReadDouble(stream);
    const double l = ReadDouble(stream);
    epsB->setValueText(b);
    epsE->setValueText(e);
    epsL->setValueText(l);
}

void PROBA_PANEL::awake()
{
    complexFigure->updateText();
    simpleFigure->updateText();
    EDIT_PANEL::awake();
}

// Three values come from the panel's fields and the others are fixed here. The caller owns the
// reference taken by addRef and has to release it, as newSimple does.
PROPERTY_SET* PROBA_PANEL::simplificationParameters() const
{
    auto* set = new PROPERTY_SET;
    set->addRef();
    set->addInt(MODEL_PLANE_POSITION, "положение плоскости в кластере", 4);
    set->addDouble(MODEL_EPS_VOLUME, "отклонение по объему   ", 9, 0.0);
    set->addDouble(MODEL_EPS_MAXIMUM, "максимальное отклонение", 9, 0.02);
    set->addDouble(MODEL_EPS_BEGIN, "", 9, epsB->getValue());
    set->addDouble(MODEL_EPS_STEP, "", 9, 0.005);
    set->addDouble(MODEL_EPS_END, "", 9, epsE->getValue());
    set->addDouble(MODEL_EPS_LINEAR, "", 9, epsL->getValue());
    set->addDouble(MODEL_AVERAGE_VALUE, "", 9, 1.0);
    return set;
}

void PROBA_PANEL::newSimple()
{
    FIGURE_ENTRY* complex = ChosenFigure(complexFigure);
    FIGURE_ENTRY* simple = ChosenFigure(simpleFigure);
    if (!complex || !simple)
        return;
    PROPERTY_SET* parameters = simplificationParameters();
    const double start = GetMicroseconds();
    PLACED_POLYHEDRON* made = BuildClusteredModel(complex, simple, parameters);
    const double end = GetMicroseconds();
    // The clock counts microseconds, so a difference of 2500000 prints as 2.5.
    TerminalTextOut << "time " << (end - start) * 1e-6 << endl;
    // Released before the result is looked at, so the path without a model gives the reference
    // back too.
    parameters->release();
    if (!made) {
        TerminalTextOut << "No new simple" << endl;
        return;
    }
    auto* figure = new POLYHEDRON_ENTRY(made->polyhedron);
    // The placement is copied while made still exists; the new entry has already received the
    // polyhedron pointer.
    figure->placed->placement = made->placement;
    delete made;
    figure->update();
}

// Matches temporary copies with the placements worked in, so both shapes are compared in one
// common frame. The copies are freed on return, and the figures' own polyhedra are not replaced.
void PROBA_PANEL::moveOneToTwo()
{
    FIGURE_ENTRY* first = ChosenFigure(complexFigure);
    FIGURE_ENTRY* second = ChosenFigure(simpleFigure);
    std::unique_ptr<POLYHEDRON> one, two;
    if (first)
        one.reset(TransformPolyhedron(*first->placed->polyhedron, first->placed->placement));
    if (second)
        two.reset(TransformPolyhedron(*second->placed->polyhedron, second->placed->placement));
    if (one && two) {
        BASIS motion;
        const int code = AlignPolyhedra(*one, *two, motion);
        if (code != 0) {
            TerminalTextOut << "problem N" << code << endl;
        } else {
            // The motion was found between already placed copies, so it goes on top of the old
            // placement instead of replacing it. A nonzero code leaves the placement as it was.
            first->placed->placement = AfterPlacement(motion, first->placed->placement);
            first->update();
        }
    }
    PostCall(nullptr, nullptr, nullptr);
}

int OpenProbaPanel(void*)
{
    auto* panel = new PROBA_PANEL;
    RepaintDesktop();
    panel->show(1);
    return 1;
}

// The type number is tied to the factory, which only constructs a panel, and the kind name to the
// opener, which also shows it.
void InstallProbaPanel()
{
    SetWorkbenchPanelType(PROBA_PANEL_TYPE, &NewProbaPanel);
    SetWorkbenchPanelKind("Proba panel", &OpenProbaPanel);
}
