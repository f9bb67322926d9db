/*
 * Builds a dialog that runs a named test on a polyhedron figure or rescales that figure, and keeps
 * the process-wide list from which the test is chosen. The widgets hold the panel's state: each
 * action reads the combos and number fields when its button is pressed. Button callbacks get the
 * panel as an untyped pointer and forward to its methods. A test receives the numbers in a block
 * that lives only for the call, while scaling changes the figure's placement and leaves its
 * vertices alone.
 */
#include "Toy/CorrectionPanel.h"

#include "Geometry/ParameterBlocks.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Toy/CorrectionTests.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "mainlib/Stream.h"
#include "objects/ObjComp.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr char kCorrectionTag[4] = {'C', 'r', 'P', '3'};

// Owns the components through entries; group is the object each of them is made with, so it has to
// outlive them.
struct TestRegistry {
    std::vector<std::unique_ptr<ObjComp>> entries;
    OBJECT group;

    TestRegistry()
    {
        for (const CORRECTION_TEST_ROW& row : BuiltInCorrectionTests())
            add(row.name, row.test);
    }
    // Members are destroyed in reverse order, which would end group before entries. Clearing here
    // removes the components while group still exists.
    ~TestRegistry() { entries.clear(); }
    void add(const char* name, CORRECTION_TEST test)
    {
        // The function pointer travels as an untyped value; run() must cast it back to exactly
        // CORRECTION_TEST before calling it.
        entries.push_back(std::make_unique<ObjComp>(&group, reinterpret_cast<void*>(test), name));
    }
};

TestRegistry& Registry()
{
    // Built on the first call, so code that adds a test during start-up does not depend on the
    // order in which source files are initialised.
    static TestRegistry registry;
    return registry;
}

// Two 32 x 32 pictures (up, then pressed) with a plus or a minus sign.
std::array<uint8_t, 2 * 32 * 32> SignPicture(bool plus)
{
    std::array<uint8_t, 2 * 32 * 32> pixels{};
    constexpr uint8_t kFace = 184, kFrame = 176, kLight = 191, kShadow = 180, kInk = 176;
    for (int image = 0; image < 2; ++image) {
        uint8_t* p = pixels.data() + image * 32 * 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t c = kFace;
                // The border test comes first, so the edge shading starts one pixel further in.
                // The pressed picture has a dark upper left edge and no lower right one.
                if (x == 0 || y == 0 || x == 31 || y == 31)
                    c = kFrame;
                else if (x == 1 || y == 1)
                    c = image == 0 ? kLight : kShadow;
                else if (image == 0 && (x == 30 || y == 30))
                    c = kShadow;
                // Rows 15 and 16, columns 8 to 23: a bar of 16 by 2 pixels centred in the 32 by 32
                // face. The post is the same shape upright.
                const bool bar = y >= 15 && y <= 16 && x >= 8 && x <= 23;
                const bool post = plus && x >= 15 && x <= 16 && y >= 8 && y <= 23;
                if (bar || post)
                    c = kInk;
                p[y * 32 + x] = c;
            }
    }
    return pixels;
}

const std::array<uint8_t, 2 * 32 * 32> kEnlargePicture = SignPicture(true);
const std::array<uint8_t, 2 * 32 * 32> kReducePicture = SignPicture(false);

int PressCorrectionRun(void* panel)
{
    static_cast<CORRECTION_PANEL*>(panel)->run();
    return 1;
}

int PressEnlarge(void* panel)
{
    static_cast<CORRECTION_PANEL*>(panel)->enlarge();
    return 1;
}

int PressReduce(void* panel)
{
    static_cast<CORRECTION_PANEL*>(panel)->reduce();
    return 1;
}

// Null stands for an empty combo, an object that is not a figure, and a figure without a
// polyhedron alike, so callers need a single test.
FIGURE_ENTRY* ChosenCorrectionFigure(OBJECT_COMBO* combo)
{
    OBJECT* object = combo->getObject();
    if (!object || !IsFigure(object))
        return nullptr;
    auto* figure = static_cast<FIGURE_ENTRY*>(object);
    return figure->placed && figure->placed->polyhedron ? figure : nullptr;
}

double ReadCorrectionDouble(STREAM& stream)
{
    double v = 0;
    stream.read(&v, 8);
    return v;
}

}  // namespace

OBJECT* CorrectionTests() { return &Registry().group; }

void AddCorrectionTest(const char* name, CORRECTION_TEST test) { Registry().add(name, test); }

CORRECTION_PANEL::CORRECTION_PANEL() : EDIT_PANEL(nullptr, 650, 180, 160, 274, "Correction")
{
    figure = new OBJECT_COMBO(this, 8, 30, 144);
    figure->addFilter(&IsFigure);
    figure->attach();
    const char* const texts[4] = {"Hor shift", "Emean(mm)", "Emax (mm)", "Eblt (mm)"};
    const int labelY[4] = {60, 90, 120, 180};
    for (int i = 0; i < 4; ++i)
        labels[i] = new TEXT_LABEL(window, 10, labelY[i], texts[i]);
    struct Field {
        int x, y, width, decimals;
        double value;
    };
    // The row index is the index in values, and so the order of the saved doubles and of the
    // test's block. It is not the screen order: row 4 sits above row 3 and shares its line with
    // row 5. Reordering rows would change the meaning of saved records.
    const Field fields[7] = {{80, 58, 72, 1, 0},    {80, 88, 72, 3, 0},     {80, 118, 72, 3, 0.015},
                             {80, 178, 72, 3, 0.1}, {80, 148, 72, 3, 0.03}, {10, 148, 68, 3, 0.005},
                             {80, 238, 72, 3, 1.01}};
    for (int i = 0; i < 7; ++i) {
        values[i] = new NUMBER_EDIT(this, fields[i].x, fields[i].y, fields[i].width);
        values[i]->setDecimals(fields[i].decimals);
        values[i]->setValue(fields[i].value);
        values[i]->attach();
    }
    runButton = MakeCaptionButton(window, 8, 205, 66, 27, "Run ->", &PressCorrectionRun, this,
                                  "Run the chosen test on the figure");
    test = new OBJECT_COMBO(this, 80, 207, 72);
    test->attach();
    FillObjCompChooser(*test, CorrectionTests());
    enlargeButton = new BITMAP_CONTROL(window, kEnlargePicture.data(), 8, 235, 32, 32, &PressEnlarge, this);
    enlargeButton->attach();
    reduceButton = new BITMAP_CONTROL(window, kReducePicture.data(), 42, 235, 32, 32, &PressReduce, this);
    reduceButton->attach();
}

CORRECTION_PANEL::~CORRECTION_PANEL() = default;

int CORRECTION_PANEL::getType() const { return CORRECT_PANEL_TYPE; }

// The 60 bytes are the 4 of the tag and 7 doubles of 8; they must change together with write().
int CORRECTION_PANEL::getSize(STREAM& stream) { return EDIT_PANEL::getSize(stream) + figure->historySize(stream) + 60; }

void CORRECTION_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kCorrectionTag, 4);
    figure->save(stream);
    for (NUMBER_EDIT* value : values) {
        const double v = value->getValue();
        stream.write(&v, 8);
    }
}

void CORRECTION_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4] = {0, 0, 0, 0};
    stream.read(tag, 4);
    figure->load(stream);
    double read[7];
    for (int i = 0; i < 6; ++i)
        read[i] = ReadCorrectionDouble(stream);
    const bool factor = tag[3] == '3';
    if (factor)
        read[6] = ReadCorrectionDouble(stream);
    // The bound follows the same condition as the seventh read, because read[6] is unset without
    // it. With a six-number record the factor field keeps its value, 1.01 in a new panel.
    for (int i = 0; i < (factor ? 7 : 6); ++i)
        values[i]->setValueText(read[i]);
}

void CORRECTION_PANEL::awake()
{
    EDIT_PANEL::awake();
    figure->updateText();
}

// True means that the test was called; the test's own answer is dropped.
bool CORRECTION_PANEL::run()
{
    FIGURE_ENTRY* chosen = ChosenCorrectionFigure(figure);
    OBJECT* entry = test->getObject();
    if (!chosen || !IsObjComp(entry))
        return false;
    auto fn = reinterpret_cast<CORRECTION_TEST>(static_cast<ObjComp*>(entry)->value());
    if (!fn)
        return false;
    // The block is a local, so a test must not keep its address after returning.
    TREE_NODE block(&CorrectPnlType);
    block.pointers[0] = chosen;
    block.pointers[1] = nullptr;
    for (int i = 0; i < 7; ++i)
        block.doubles[i] = values[i]->getValue();
    fn(&block);
    return true;
}

bool CORRECTION_PANEL::enlarge()
{
    const double k = values[6]->getValue();
    return k != 0 && ScaleFigureAboutCentroid(ChosenCorrectionFigure(figure), k);
}

// The zero check has to precede the division. With k = 1.01 the placement's scale is multiplied by
// about 0.990099, which undoes one enlarge() up to rounding.
bool CORRECTION_PANEL::reduce()
{
    const double k = values[6]->getValue();
    return k != 0 && ScaleFigureAboutCentroid(ChosenCorrectionFigure(figure), 1 / k);
}

BASIS ScaledAboutPoint(const BASIS& placement, const DEVORU& c, double f)
{
    BASIS out = placement;
    SPIN::normalized(out.spin, placement.spin);
    // w is where c lies now, and the new shift keeps it there. With no rotation, scale 1, shift 0,
    // c = (10, 0, 0) and f = 1.01, the shift becomes (-0.1, 0, 0), and 1.01 * 10 - 0.1 is 10
    // again.
    const DEVORU w = placement.scale * placement.spin(c) + placement.shift;
    out.shift = f * placement.shift + (1 - f) * w;
    out.scale = placement.scale * f;
    out.flags = placement.flags | 1;
    return out;
}

bool ScaleFigureAboutCentroid(FIGURE_ENTRY* figure, double f)
{
    // The finite test also catches an inverse that overflowed: reduce() with k = 1e-310 passes
    // infinity here, and the placement stays untouched.
    if (!figure || !figure->placed || !figure->placed->polyhedron || f == 0 || !std::isfinite(f))
        return false;
    DEVORU c;
    PolyhedronCentroid(*figure->placed->polyhedron, c);
    figure->placed->placement = ScaledAboutPoint(figure->placed->placement, c, f);
    QueueObjectStateUpdate(figure);
    return true;
}

CORRECTION_PANEL* MakeCorrectionPanel() { return new CORRECTION_PANEL; }

int OpenCorrectionPanel(void*)
{
    auto* panel = new CORRECTION_PANEL;
    RepaintDesktop();
    panel->show(1);
    return 1;
}

namespace {

// A function returning CORRECTION_PANEL* has another pointer type than one returning OBJECT*, so
// MakeCorrectionPanel cannot simply be registered in its place.
OBJECT* NewCorrectionPanel() { return new CORRECTION_PANEL; }

}  // namespace

void InstallCorrectionPanel()
{
    SetWorkbenchPanelType(CORRECT_PANEL_TYPE, &NewCorrectionPanel);
    SetWorkbenchPanelKind("CorPoly panel", &OpenCorrectionPanel);
}
