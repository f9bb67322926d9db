/*
 * Lists the loaded forms when the panel is constructed and passes the figure chosen in the field
 * to the form functions. Both buttons carry the panel as their callback argument; the callbacks
 * cast it back and call test or make. The rows are filled once, so an open panel keeps the list it
 * started with.
 */
#include "ui/diamond/ModelerPanel.h"

#include "crystal/DiamondForms.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/ListControl.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"

#include <string>

namespace {

constexpr int kModelerWidth = 256;
constexpr int kModelerHeight = 196;

// One listed form: its line as the object's name.
class FormRow final : public OBJECT {
public:
    explicit FormRow(std::string line) : OBJECT(0), line_(std::move(line)) {}
    // The pointer leads into line_, so it holds only as long as the row lives.
    const char* getName() const override { return line_.c_str(); }

private:
    std::string line_;
};

int AcceptDiamond(const OBJECT* object)
{
    return IsDiamondEntry(object);
}

int PressTest(void* panel)
{
    static_cast<MODELER_PANEL*>(panel)->test();
    return 1;
}

int PressMake(void* panel)
{
    static_cast<MODELER_PANEL*>(panel)->make();
    return 1;
}

}  // namespace

MODELER_PANEL::MODELER_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, kModelerWidth, kModelerHeight, "Modeler")
{
    forms = new LIST_MODEL();
    for (int i = 0; i < DiamondFormCount(); ++i) {
        const DIAMOND_FORM* form = DiamondFormAt(i);
        // rows_ owns the row and the list model gets a bare pointer; the object stays in place
        // when the vector grows.
        rows_.push_back(std::make_unique<FormRow>(DiamondFormListLine(*form)));
        LIST_NODE* node = forms->add(rows_.back().get());
        node->setColors(MODELER_TEXT_COLOUR, form->sideLoops.empty() ? MODELER_PLAIN_COLOUR : MODELER_SIDES_COLOUR);
    }
    list = new LIST_CONTROL(this, 8, 32, 240, 8, nullptr);
    list->setModel(forms);
    diamondField = new OBJECT_COMBO(this, 8, 166, 120);
    diamondField->setHeight(20);
    diamondField->addFilter(&AcceptDiamond);
    diamondField->attach();
    testButton = MakeCaptionButton(window, 136, 166, 52, 20, "Test", &PressTest, this,
                                   "Print the form text of the chosen diamond on the terminal");
    makeButton = MakeCaptionButton(window, 194, 166, 52, 20, "Make", &PressMake, this,
                                   "Make fragment figures from the forms that fit the chosen diamond");
    list->refresh();
}

MODELER_PANEL::~MODELER_PANEL()
{
    // The control goes before the model it was given. rows_ is emptied by hand because, as a
    // member, it would otherwise outlive this body and the model.
    delete list;
    rows_.clear();
    delete forms;
}

void MODELER_PANEL::test()
{
    if (OBJECT* figure = diamondField->getObject())
        PrintDiamondFormText(figure);
}

int MODELER_PANEL::make()
{
    OBJECT* figure = diamondField->getObject();
    // 0 is also the answer when a figure is chosen but no fragment was made from it.
    if (!figure)
        return 0;
    const std::vector<POLYHEDRON_ENTRY*> made = MakeFormFragments(figure);
    for (POLYHEDRON_ENTRY* fragment : made)
        NotifyColorPanels(fragment);
    return static_cast<int>(made.size());
}

MODELER_PANEL* OpenModeler()
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new MODELER_PANEL(x - 68, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
