/*
 * Builds a rounded crystal from a chosen octahedron figure. The octahedron supplies the eight face
 * distances and the placement, the number fields supply the shape, and Build joins them into one
 * parameter block whose polyhedron becomes a new fragment entry. The octahedron itself is only
 * read. All eight fields are stored with the panel, in index order, though Build uses the first
 * six.
 */
#include "Toy/OvalPanel.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/Octahedron.h"
#include "mainlib/Desktop.h"
#include "mainlib/Stream.h"
#include "objects/RoundedOctahedron.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

namespace {

constexpr char kOvalTag[4] = {'O', 'v', 'l', '1'};
constexpr double kDefaults[8] = {8.0, 8.0, 8.0, 8.0, 1.0, 0.1, 0, 0};

int IsOctahedronFigure(const OBJECT* object) { return object && object->getType() == OCTAHEDRON_ENTRY_TYPE; }

int PressLeft(void*)
{
    TerminalTextOut << "This button is not used" << endl;
    return 1;
}

int PressBuild(void* panel)
{
    static_cast<OVAL_PANEL*>(panel)->build();
    return 1;
}

OBJECT* NewOvalPanel() { return MakeOvalPanel(); }

}  // namespace

OVAL_PANEL::OVAL_PANEL() : EDIT_PANEL(nullptr, 650, 150, 180, 230, "OVAL")
{
    octahedron = new OBJECT_COMBO(this, 10, 156, 100);
    octahedron->addFilter(&IsOctahedronFigure);
    octahedron->attach();
    for (int i = 0; i < 8; ++i) {
        // Two columns of four: fields 0 to 3 at x 10, fields 4 to 7 at x 100. Field 5 stands at y
        // 36 + 30 * 1 = 66.
        values[i] = new NUMBER_EDIT(this, i < 4 ? 10 : 100, 36 + 30 * (i % 4), 70);
        values[i]->setValue(kDefaults[i]);
        values[i]->attach();
    }
    leftButton = MakeCaptionButton(window, 20, 190, 20, 20, "", &PressLeft, this, "Not in use");
    buildButton =
        MakeCaptionButton(window, 140, 190, 20, 20, "", &PressBuild, this, "Build the oval crystal of the octahedron");
}

OVAL_PANEL::~OVAL_PANEL() = default;

int OVAL_PANEL::getType() const { return OVAL_PANEL_TYPE; }

// The 68 bytes are the 4-byte tag and eight doubles of 8 bytes; this has to change together with
// write() and read().
int OVAL_PANEL::getSize(STREAM& stream) { return EDIT_PANEL::getSize(stream) + octahedron->historySize(stream) + 68; }

void OVAL_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kOvalTag, 4);
    octahedron->save(stream);
    for (NUMBER_EDIT* value : values) {
        const double v = value->getValue();
        stream.write(&v, 8);
    }
}

void OVAL_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);  // any tag is read the same way
    octahedron->load(stream);
    double v[8];
    stream.read(v, 64);
    for (int i = 0; i < 8; ++i)
        values[i]->setValue(v[i]);
}

void OVAL_PANEL::awake()
{
    EDIT_PANEL::awake();
    octahedron->updateText();
}

void OVAL_PANEL::build()
{
    OBJECT* chosen = octahedron->getObject();
    // The test is false for null as well, so an empty choice ends here, without a message. The
    // cast below relies on it.
    if (!IsOctahedronFigure(chosen))
        return;
    auto* figure = static_cast<OCTAHEDRON_ENTRY*>(chosen);
    if (!figure->model)
        return;
    ROUNDED_OCTAHEDRON_PARAMS params;
    const double* distances = figure->model->faceDistances();
    // The distances are copied in the octahedron's own face order; only the exponents come from
    // the panel, one for each of the first four fields.
    for (int i = 0; i < 8; ++i)
        params.distances[i] = distances[i];
    for (int j = 0; j < 4; ++j)
        params.exponents[j] = values[j]->getValue();
    params.exponentScale = values[4]->getValue();
    params.tolerance = values[5]->getValue();
    POLYHEDRON* oval = MakeRoundedOctahedron(params);
    if (!oval) {
        TerminalTextOut << "No oval crystal: a face distance is not positive" << endl;
        return;
    }
    auto* made = new POLYHEDRON_ENTRY(oval);
    // Writes the octahedron's placement into the new entry, so that the crystal lies where the
    // octahedron does. The update comes after it and so works with the final placement.
    figure->getBasis(made->placed->placement);
    made->update();
}

OVAL_PANEL* MakeOvalPanel() { return new OVAL_PANEL; }

int OpenOvalPanel(void*)
{
    OVAL_PANEL* panel = MakeOvalPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallOvalPanel()
{
    SetWorkbenchPanelType(OVAL_PANEL_TYPE, &NewOvalPanel);
    SetWorkbenchPanelKind("Oval panel", &OpenOvalPanel);
}
