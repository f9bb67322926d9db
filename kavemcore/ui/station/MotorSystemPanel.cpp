/*
 * Edits, runs, saves and loads motor programs through named controls whose callbacks lead back
 * into the panel's methods. stepFromFields turns the step fields into a new step, which addStep
 * stores in the program chosen in the combo and from which editField copies one field into the
 * selected steps; listChosen carries a selected step back into the fields. A run lasts from run to
 * runEnded, marked by a non-null process_. Its completion, like the file dialogs, finds the panel
 * through an OBJECT_REF, because the panel may close first.
 */
#include "ui/station/MotorSystemPanel.h"

#include "ui/station/OuterObjectsPanel.h"

#include "Device/MotorProgram.h"
#include "Device/MotorTargets.h"
#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "Photo/ObjectDrag.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoImage.h"
#include "document/Project.h"
#include "glue_vc/HookTable.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/ProjectFilters.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

MOTOR_PROGRAM_PROCESS_BUILDER MsgBuilder = nullptr;
const HookEntry MskHookMotorProgramProcess("MotorProgramProcess", [] { return MsgBuilder != nullptr; });

constexpr int MskFileFormat = 2;
// Stands for a file type the dialog could not report; it only has to differ from MskFileFormat, so
// that the save is refused rather than written in a guessed format.
constexpr int MskUnknownFormat = 9;
const char MskFilter[] = "Kavem data format (*.mmd)\n*.mmd\nmmd\n%i\n";
const char* const MskSliders[3] = {"sccName0", "sccName1", "sccName2"};
const char* const MskValues[3] = {"ivValue0", "ivValue1", "ivValue2"};

// The argument must have been passed as a MOTOR_SYSTEM_PANEL pointer, as the constructor's this
// is: a cast from void* does not adjust the address, so a pointer to a base class could come out
// wrong.
MOTOR_SYSTEM_PANEL* MsPanelOf(void* argument)
{
    return static_cast<MOTOR_SYSTEM_PANEL*>(argument);
}

// The panel behind a reference; null once it is gone.
MOTOR_SYSTEM_PANEL* MsAlive(OBJECT_REF* ref)
{
    OBJECT* target = ref ? ref->get() : nullptr;
    return target && target->getType() == MOTOR_SYSTEM_PANEL_TYPE ? static_cast<MOTOR_SYSTEM_PANEL*>(target)
                                                                   : nullptr;
}

int MsAcceptMotorProgram(const OBJECT* object)
{
    return IsMotorProgram(object);
}

// The run's events: taken, nothing shown.
void MsRunEvent(void*, const char*, void*) {}

// Completion of a run; data is the reference that run made. The reference is also the key of the
// main-thread handler, so it is unregistered before it is deleted, and the panel is looked up
// through it before either. If the panel has closed in the meantime, MsAlive gives null and
// runEnded is skipped.
void MsRunFinished(HashTable*, PtrArray*, void* data)
{
    auto* ref = static_cast<OBJECT_REF*>(data);
    CallOnMainThread(ref, "message", const_cast<char*>("Process complete"));
    if (MOTOR_SYSTEM_PANEL* panel = MsAlive(ref))
        panel->runEnded();
    UnregisterMainThreadHandler(ref);
    delete ref;
}

// Instantiated per field, because the callback carries one pointer and the panel takes it up; the
// field has to be part of the function itself.
template <MOTOR_SYSTEM_PANEL::FIELD F>
void MsFieldChanged(void* panel)
{
    MsPanelOf(panel)->editField(F);
}

template <MOTOR_SYSTEM_PANEL::FIELD F>
int MsToggleChanged(void* panel)
{
    MsPanelOf(panel)->editField(F);
    return 1;
}

int MsStartListDrag(void* model)
{
    return StartObjectDrag(static_cast<OBJECT*>(model), nullptr, nullptr);
}

TOGGLE_BUTTON* MsMakeToggle(MOTOR_SYSTEM_PANEL* panel, const char* name, int x, int y, int width, int height,
                          WIDGET_CALLBACK on, WIDGET_CALLBACK off, void* argument)
{
    auto* t = new TOGGLE_BUTTON(panel->getWindow(), 0, x, y, width, height, on, off, argument);
    t->attach();
    panel->addControl(t, name);
    return t;
}

INT_SLIDER* MsMakeSlider(MOTOR_SYSTEM_PANEL* panel, const char* name, INT_SLIDER* slider, int low, int high,
                       int value, SLIDER_CALLBACK changed)
{
    slider->setStandardHeight();
    slider->setRange(low, high);
    // The start value goes in before the callback. If it were reported as an edit, editField would
    // read all step fields by name, and in the constructor some of them do not exist yet.
    slider->setValue(value);
    slider->setCallback(changed, panel);
    slider->attach();
    panel->addValueField(slider, name);
    return slider;
}

void MsProcessPageShown(void* panel)
{
    MsPanelOf(panel)->pageShown(MOTOR_SYSTEM_PROCESS_PAGE);
}

void MsProgramPageShown(void* panel)
{
    MsPanelOf(panel)->pageShown(MOTOR_SYSTEM_PROGRAM_PAGE);
}

// ---- Save and load ----------------------------------------------------------------------------

int MsSaveDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    // data is the reference save allocated. It has to last through the calls up to
    // BROWSER_DESTROY, which frees it, so no other branch may delete it.
    auto* ref = static_cast<OBJECT_REF*>(data);
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Write motor programs");
        char filter[96];
        // The filter's %i becomes MskFileFormat, so its last line reads 2; the chosen type's
        // number is compared with the same constant when the file is written.
        std::snprintf(filter, sizeof filter, MskFilter, MskFileFormat);
        site.addFileType(filter);
        site.setDefaultName("MotorProgram");
        return 0;
    }
    if (kind == BROWSER_DESTROY) {
        delete ref;
        return 0;
    }
    std::string path;
    if (kind != BROWSER_RUN || !site.getPath(path))
        return 0;
    int format = MskUnknownFormat;
    if (!site.getTypeNumber(format))
        format = MskUnknownFormat;
    const char* failure = nullptr;
    // With the panel closed while the dialog was open, the vector stays empty and the save ends in
    // the empty-list message. The programs come from the combo's history, filtered by type, not
    // from the list's selection.
    MOTOR_SYSTEM_PANEL* panel = MsAlive(ref);
    std::vector<OBJECT*> programs;
    if (panel)
        for (OBJECT* o : panel->combo()->history())
            if (IsMotorProgram(o))
                programs.push_back(o);
    if (format != MskFileFormat) {
        failure = "Cannot write motor program in selected format.";
    } else if (programs.empty()) {
        failure = "Motor program list is empty.";
    } else {
        OBJECT holder;
        for (OBJECT* p : programs)
            LinkObjects(&holder, p);
        if (!SaveProjectObjectsCopy(&holder, path.c_str()))
            failure = "Cannot write motor programs.";
    }
    if (failure) {
        ShowMessage("Warning !", failure, "OK", nullptr, nullptr);
        site.refuse();
    }
    return 0;
}

// Accepts motor programs only.
class MsMotorProgramFilter : public ProjectTypeFilter {
public:
    int filter(int type) override { return type == MOTOR_PROGRAM_TYPE ? type : 0; }
};

// One allocation for the whole load dialog. The browser is given a pointer to the filter inside
// it, so the struct must outlive the dialog; the kind 3 call deletes it.
struct MsMotorProgramLoad {
    OBJECT_REF panel;
    MsMotorProgramFilter filter;
    explicit MsMotorProgramLoad(OBJECT* p) : panel(p) {}
};

// Kind 1 brings an object that is this handler's to delete, motor program or not; the panel gets a
// clone, so it never shares the browser's object. The result is 1 for a motor program even when
// the panel has closed and nothing was adopted.
int MsLoadHandler(int kind, OBJECT* object, void* data)
{
    auto* load = static_cast<MsMotorProgramLoad*>(data);
    if (kind == 3) {
        delete load;
        return 1;
    }
    if (kind != 1 || !object)
        return 0;
    const bool program = IsMotorProgram(object) != 0;
    if (program)
        if (MOTOR_SYSTEM_PANEL* panel = MsAlive(&load->panel))
            panel->adopt(static_cast<MOTOR_PROGRAM*>(static_cast<MOTOR_PROGRAM*>(object)->clone()));
    delete object;  // a plain delete: the browser's entry still links to it
    return program ? 1 : 0;
}

// ---- Photo of a run ---------------------------------------------------------------------------

OBJECT* MsTakeRunPhoto()
{
    if (!GetPhotoDevice())
        return nullptr;
    // Owned by the unique_ptr until the photo has succeeded, so a failed resize or a result other
    // than 1 frees the image; release then hands it to the caller.
    auto image = std::make_unique<PHOTO_IMAGE>();
    if (!image->resize(MOTOR_PROGRAM_PHOTO_SIZE, MOTOR_PROGRAM_PHOTO_SIZE) || TakeFullPhoto(image.get(), 0) != 1)
        return nullptr;
    return image.release();
}

void* MsOpenMotorSystemKind()
{
    return OpenMotorSystemTest();
}

}  // namespace

void SetMotorProgramProcessBuilder(MOTOR_PROGRAM_PROCESS_BUILDER builder)
{
    MsgBuilder = builder;
}

// ---- MOTOR_SYSTEM_PANEL -------------------------------------------------------------------------

MOTOR_SYSTEM_PANEL::MOTOR_SYSTEM_PANEL()
{
    steps = new LIST_MODEL();
    programs = new LIST_MODEL();
    list = new LIST_CONTROL(this, 132, 54, 116, 6, nullptr);
    list->setModel(programs);
    list->setCallback([](void* p) { MsPanelOf(p)->listChosen(); }, this);

    auto* name = new OBJECT_COMBO(this, 130, 32, 118);
    name->setHeight(20);
    name->addFilter(&MsAcceptMotorProgram);
    name->setSelectCallback([](void* p, OBJECT*) { MsPanelOf(p)->programChosen(); }, this);
    name->attach();
    addValueField(name, "programName");
    AddNamedLabel(this, "s_programName", 8, 34, "Program");

    // The list and the program combo are made before the tab bar because both pages use them; what
    // follows each selectPage belongs to that page.
    createTabBar(8, 228, 240);

    // "Process": the program list and the run.
    selectPage(addPage("Process"));
    auto* processBag = new IMAGE_BUTTON(getWindow(), nullptr, 130, 152, 100, 20, &MsStartListDrag, nullptr, nullptr,
                                        programs);
    processBag->tipText = "Drag the selected programs";
    processBag->attach();
    addControl(processBag, "processBag");
    MsMakeToggle(this, "processSelect", 232, 152, 16, 20, &PressSelectAll, &PressSelectNone, list)->tipText =
        "Select every program or none";
    MsMakeToggle(this, "circleState", 8, 134, 16, 16, [](void* p) { MsPanelOf(p)->circleChanged(); return 1; },
               [](void* p) { MsPanelOf(p)->circleChanged(); return 1; }, this);
    AddNamedLabel(this, "s_circleState", 26, 134, "Circle");
    TOGGLE_BUTTON* pauseButton = MsMakeToggle(this, "processPause", 8, 152, 120, 20,
                                            [](void* p) { MsPanelOf(p)->pause(true); return 1; },
                                            [](void* p) { MsPanelOf(p)->pause(false); return 1; }, this);
    pauseButton->setText("Pause");
    pauseButton->enable(false);
    AddNamedButton(this, "programSave", 128, 172, 120, 20, "Save", [](void* p) { MsPanelOf(p)->save(); return 1; });
    AddNamedButton(this, "programLoad", 128, 192, 120, 20, "Load", [](void* p) { MsPanelOf(p)->load(); return 1; });

    // "Program": the steps of the chosen program and their fields.
    selectPage(addPage("Program"));
    const char* const* names = MotorNames();
    const SLIDER_CALLBACK motorChanged[3] = {&MsFieldChanged<MOTOR_1>, &MsFieldChanged<MOTOR_2>, &MsFieldChanged<MOTOR_3>};
    const EDIT_CALLBACK valueChanged[3] = {&MsFieldChanged<VALUE_1>, &MsFieldChanged<VALUE_2>, &MsFieldChanged<VALUE_3>};
    for (int i = 0; i < 3; ++i) {
        auto* slider = new LIST_SLIDER(this, 8, 52 + 20 * i, 54, 0);
        slider->setItems(names, 0, MOTOR_INDEX_COUNT - 1);
        MsMakeSlider(this, MskSliders[i], slider, 0, MOTOR_INDEX_COUNT - 1, i == 0 ? 1 : 0, motorChanged[i]);
        auto* value = new NUMBER_EDIT(this, 80, 52 + 20 * i, 48);
        value->setHeight(20);
        value->setValue(0);
        value->setChangeCallback(valueChanged[i], this);
        value->attach();
        addValueField(value, MskValues[i]);
    }
    auto* path = new CHECK_BOX(getWindow(), 8, 114, nullptr, nullptr, this, "Path");
    path->attach();
    addControl(path, "pathState");
    auto* special = new EDIT(this, 68, 112, 60, 80, 0);
    special->setHeight(20);
    special->attach();
    addValueField(special, "specialPath");
    MsMakeSlider(this, "countValue", new INT_SLIDER(this, 48, 132, 64, 0), 1, 1000, 1, &MsFieldChanged<COUNT>);
    AddNamedLabel(this, "s_countValue", 8, 134, "N");
    MsMakeSlider(this, "smallPause", new INT_SLIDER(this, 48, 152, 64, 0), 0, 1000, 0, &MsFieldChanged<SMALL_PAUSE>);
    AddNamedLabel(this, "s_smallPause", 8, 154, "Small");
    MsMakeSlider(this, "largePause", new INT_SLIDER(this, 48, 172, 64, 0), 0, 1000, 1, &MsFieldChanged<LARGE_PAUSE>);
    AddNamedLabel(this, "s_largePause", 8, 174, "Large");
    MsMakeToggle(this, "photoState", 8, 194, 16, 16, &MsToggleChanged<PHOTO>, &MsToggleChanged<PHOTO>, this);
    AddNamedLabel(this, "s_photoState", 26, 194, "Photo");
    MsMakeToggle(this, "crystalState", 64, 194, 16, 16, &MsToggleChanged<CRYSTAL>, &MsToggleChanged<CRYSTAL>, this);
    AddNamedLabel(this, "s_crytstalState", 82, 194, "Crystal");
    auto* programBag = new IMAGE_BUTTON(getWindow(), nullptr, 130, 152, 100, 20, &MsStartListDrag, nullptr, nullptr,
                                        steps);
    programBag->tipText = "Drag the selected steps";
    programBag->attach();
    addControl(programBag, "programBag");
    MsMakeToggle(this, "programSelect", 232, 152, 16, 20, &PressSelectAll, &PressSelectNone, list)->tipText =
        "Select every step or none";
    AddNamedButton(this, "addToProgram", 130, 172, 59, 20, "Add", [](void* p) { MsPanelOf(p)->addStep(); return 1; });
    AddNamedButton(this, "removeFromProgram", 189, 172, 59, 20, "Remove", [](void*) { return 1; });
    AddNamedButton(this, "processStop", 130, 192, 59, 20, "Stop", [](void* p) { MsPanelOf(p)->stop(); return 1; })
        ->enable(false);
    AddNamedButton(this, "processRun", 189, 192, 59, 20, "Run", [](void* p) { MsPanelOf(p)->run(); return 1; });

    page(MOTOR_SYSTEM_PROCESS_PAGE)->setOnShow(&MsProcessPageShown, this);
    page(MOTOR_SYSTEM_PROGRAM_PAGE)->setOnShow(&MsProgramPageShown, this);
    showPage(MOTOR_SYSTEM_PROCESS_PAGE);
}

MOTOR_SYSTEM_PANEL::~MOTOR_SYSTEM_PANEL()
{
    // A run still going ends after its pass; it holds only a reference.
    if (process_)
        process_->notify();
    // The list control goes before the two models, one of which it is showing.
    delete list;
    delete steps;
    delete programs;
    // A plain delete: the panel's own controls still link to them.
    for (OBJECT_REF* ref : owned_) {
        // owned_ holds references, not bare pointers: for a program already deleted elsewhere get
        // returns null, and deleting null does nothing.
        delete ref->get();
        delete ref;
    }
}

OBJECT_COMBO* MOTOR_SYSTEM_PANEL::combo() const
{
    return static_cast<OBJECT_COMBO*>(findValueField("programName"));
}

MOTOR_PROGRAM* MOTOR_SYSTEM_PANEL::program() const
{
    OBJECT* object = combo()->getObject();
    return IsMotorProgram(object) ? static_cast<MOTOR_PROGRAM*>(object) : nullptr;
}

// Reads the controls by name, so the names must match those given in the constructor: the result
// of a failed lookup would be dereferenced at once. The step is allocated here; addStep passes it
// on to the program and editField frees it.
MOTOR_PROGRAM_STEP* MOTOR_SYSTEM_PANEL::stepFromFields() const
{
    auto* s = new MOTOR_PROGRAM_STEP;
    for (int i = 0; i < 3; ++i) {
        s->motors[i] = static_cast<INT_SLIDER*>(findValueField(MskSliders[i]))->getValue();
        s->values[i] = static_cast<NUMBER_EDIT*>(findValueField(MskValues[i]))->getValue();
    }
    s->count = static_cast<INT_SLIDER*>(findValueField("countValue"))->getValue();
    s->smallPause = static_cast<INT_SLIDER*>(findValueField("smallPause"))->getValue();
    s->largePause = static_cast<INT_SLIDER*>(findValueField("largePause"))->getValue();
    std::string path = findValueField("specialPath")->getText() ? findValueField("specialPath")->getText() : "";
    // Trims spaces and control characters from the end only: "a b" followed by a space and a line
    // end becomes "a b". The cast keeps bytes above 127 from comparing as negative and being cut
    // off.
    while (!path.empty() && static_cast<unsigned char>(path.back()) <= 32)
        path.pop_back();
    s->setPath(path.c_str());
    auto on = [this](const char* name) {
        return static_cast<TOGGLE_BUTTON*>(findControl(name))->isChecked();
    };
    s->stepFlags = (on("crystalState") ? MOTOR_PROGRAM_STEP::CRYSTAL : 0) |
                   (on("photoState") ? MOTOR_PROGRAM_STEP::PHOTO : 0) |
                   (on("pathState") ? MOTOR_PROGRAM_STEP::PATH : 0);
    s->rename();
    return s;
}

// Ownership starts here: the reference in owned_ is what makes the destructor delete the program.
// Choosing it in the combo makes it the one program() returns, which addStep counts on.
void MOTOR_SYSTEM_PANEL::adopt(MOTOR_PROGRAM* program)
{
    owned_.push_back(new OBJECT_REF(program));
    programs->add(program);
    list->refresh();
    combo()->selectByUser(program);
}

void MOTOR_SYSTEM_PANEL::addStep()
{
    MOTOR_PROGRAM* p = program();
    if (!p) {
        // Without a chosen program the step would have nowhere to go. The new one is adopted
        // before the step is added, so that the chosen program is p when fillSteps asks for it.
        p = new MOTOR_PROGRAM;
        p->setName("Program");
        p->circle = static_cast<TOGGLE_BUTTON*>(findControl("circleState"))->isChecked() ? 1 : 0;
        adopt(p);
    }
    p->addStep(stepFromFields(), 1);
    fillSteps();
}

void MOTOR_SYSTEM_PANEL::fillSteps()
{
    steps->clear();
    if (MOTOR_PROGRAM* p = program())
        for (int i = 0; i < p->stepCount(); ++i)
            if (MOTOR_PROGRAM_STEP* s = p->step(i))
                steps->add(s);
    // On the "Process" page the list shows the programs, so only the model changes; pageShown
    // refreshes the list when the steps come up.
    if (list->getModel() == steps)
        list->refresh();
}

std::vector<MOTOR_PROGRAM_STEP*> MOTOR_SYSTEM_PANEL::selectedSteps() const
{
    std::vector<MOTOR_PROGRAM_STEP*> out;
    for (LIST_NODE* n = steps->firstSelected(); n; n = steps->nextSelected(n))
        if (OBJECT* o = n->getObject(); o && o->getType() == MOTOR_PROGRAM_STEP_TYPE)
            out.push_back(static_cast<MOTOR_PROGRAM_STEP*>(o));
    return out;
}

std::vector<MOTOR_PROGRAM*> MOTOR_SYSTEM_PANEL::selectedPrograms() const
{
    std::vector<MOTOR_PROGRAM*> out;
    for (LIST_NODE* n = programs->firstSelected(); n; n = programs->nextSelected(n))
        if (IsMotorProgram(n->getObject()))
            out.push_back(static_cast<MOTOR_PROGRAM*>(n->getObject()));
    return out;
}

void MOTOR_SYSTEM_PANEL::editField(FIELD field)
{
    // One reading of all fields serves the whole selection, and the temporary step is freed on
    // return. Only the edited field is taken from it, so steps that differ elsewhere keep their
    // differences.
    const std::unique_ptr<MOTOR_PROGRAM_STEP> from(stepFromFields());
    for (MOTOR_PROGRAM_STEP* s : selectedSteps()) {
        switch (field) {
        case MOTOR_1:
        case MOTOR_2:
        // The enum lists each group in row order, so subtraction gives the array index: MOTOR_3 -
        // MOTOR_1 is 2, and VALUE_2 - VALUE_1 is 4 - 3 = 1. Reordering FIELD would break this.
        case MOTOR_3: s->motors[field - MOTOR_1] = from->motors[field - MOTOR_1]; break;
        case VALUE_1:
        case VALUE_2:
        case VALUE_3: s->values[field - VALUE_1] = from->values[field - VALUE_1]; break;
        case COUNT: s->count = from->count; break;
        case SMALL_PAUSE: s->smallPause = from->smallPause; break;
        case LARGE_PAUSE: s->largePause = from->largePause; break;
        case PHOTO:
        case CRYSTAL: {
            const int32_t bit = field == PHOTO ? MOTOR_PROGRAM_STEP::PHOTO : MOTOR_PROGRAM_STEP::CRYSTAL;
            // Clears the one bit, then takes it from the fields' step; the other flags stay. PATH
            // | PHOTO with the Photo toggle released becomes PATH.
            s->stepFlags = (s->stepFlags & ~bit) | (from->stepFlags & bit);
            break;
        }
        }
        s->rename();
    }
    if (list->getModel() == steps)
        list->refresh();
}

void MOTOR_SYSTEM_PANEL::listChosen()
{
    // The callback serves both models, so the model in the list decides. On the programs side the
    // first selected program becomes the chosen one, even when several are selected.
    if (list->getModel() == programs) {
        LIST_NODE* n = programs->firstSelected();
        if (n && IsMotorProgram(n->getObject()))
            combo()->selectByUser(n->getObject());
        return;
    }
    std::vector<MOTOR_PROGRAM_STEP*> chosen = selectedSteps();
    if (chosen.empty())
        return;
    const MOTOR_PROGRAM_STEP* s = chosen.front();
    for (int i = 0; i < 3; ++i) {
        static_cast<INT_SLIDER*>(findValueField(MskSliders[i]))->setValue(s->motors[i]);
        static_cast<NUMBER_EDIT*>(findValueField(MskValues[i]))->setValue(s->values[i]);
    }
    static_cast<INT_SLIDER*>(findValueField("countValue"))->setValue(s->count);
    static_cast<INT_SLIDER*>(findValueField("smallPause"))->setValue(s->smallPause);
    static_cast<INT_SLIDER*>(findValueField("largePause"))->setValue(s->largePause);
    const std::pair<const char*, int32_t> toggles[] = {{"photoState", MOTOR_PROGRAM_STEP::PHOTO},
                                                       {"crystalState", MOTOR_PROGRAM_STEP::CRYSTAL},
                                                       {"pathState", MOTOR_PROGRAM_STEP::PATH}};
    for (const auto& [name, bit] : toggles) {
        auto* t = static_cast<TOGGLE_BUTTON*>(findControl(name));
        t->setState((s->stepFlags & bit) ? 1 : 0);
        t->redraw();
    }
    findValueField("specialPath")->setText(s->path() ? s->path() : "");
}

void MOTOR_SYSTEM_PANEL::programChosen()
{
    fillSteps();
    if (MOTOR_PROGRAM* p = program()) {
        auto* circle = static_cast<TOGGLE_BUTTON*>(findControl("circleState"));
        circle->setState((p->circle & MOTOR_PROGRAM::CIRCLE) ? 1 : 0);
        circle->redraw();
    }
}

// Works on the programs selected in the list, which need not include the one in the combo. With
// none selected the toggle only sets the start value for a program that addStep creates.
void MOTOR_SYSTEM_PANEL::circleChanged()
{
    const uint32_t on = static_cast<TOGGLE_BUTTON*>(findControl("circleState"))->isChecked() ? 1 : 0;
    for (MOTOR_PROGRAM* p : selectedPrograms())
        p->circle = on;
}

void MOTOR_SYSTEM_PANEL::pageShown(int index)
{
    LIST_MODEL* model = index == MOTOR_SYSTEM_PROGRAM_PAGE ? steps : programs;
    if (list->getModel() != model)
        list->setModel(model);
    list->refresh();
}

void MOTOR_SYSTEM_PANEL::setRunning(bool on)
{
    auto* runButton = static_cast<WIDGET*>(findControl("processRun"));
    auto* stopButton = static_cast<WIDGET*>(findControl("processStop"));
    auto* pauseButton = static_cast<TOGGLE_BUTTON*>(findControl("processPause"));
    runButton->enable(!on);
    stopButton->enable(on);
    pauseButton->enable(on);
    // A run can end while Pause is pressed; releasing it here keeps the button from claiming a
    // pause when the next run starts.
    if (!on)
        pauseButton->setState(0);
    for (WIDGET* w : {runButton, stopButton, static_cast<WIDGET*>(pauseButton)})
        w->redraw();
}

// process_ doubles as the busy mark: it is set here and cleared only by runEnded, so a run asked
// to stop still blocks a new one until its completion arrives.
bool MOTOR_SYSTEM_PANEL::run()
{
    MOTOR_PROGRAM* p = program();
    if (!p || process_ || !MsgBuilder)
        return false;
    auto* environment = new HashTable;
    environment->useStringKeys();
    // A single reference goes out twice, as the "Owner" entry of the environment and as the data
    // of the completion, where MsRunFinished deletes it. Until a scheduler exists both objects are
    // still owned here, hence the two deletes on failure.
    auto* ref = new OBJECT_REF(this);
    environment->insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(ref));
    TASK_SCHEDULER* scheduler = MsgBuilder(p, environment, &MsRunFinished, ref);
    if (!scheduler) {
        delete environment;
        delete ref;
        return false;
    }
    RegisterMainThreadHandler(ref, &MsRunEvent);
    process_ = scheduler;
    self_ = ref;
    PostTask(scheduler);
    setRunning(true);
    return true;
}

// Only asks: process_ stays set and the buttons unchanged until the run completes. With no run
// nothing happens.
void MOTOR_SYSTEM_PANEL::stop()
{
    if (process_)
        process_->notify();
}

void MOTOR_SYSTEM_PANEL::pause(bool on)
{
    if (process_)
        process_->setPaused(on ? 1 : 0);
}

// Drops the pointers without deleting either: MsRunFinished, which calls this, still uses the
// reference afterwards.
void MOTOR_SYSTEM_PANEL::runEnded()
{
    process_ = nullptr;
    self_ = nullptr;
    setRunning(false);
}

void MOTOR_SYSTEM_PANEL::save()
{
    OpenFileDialog(&MsSaveDialog, new OBJECT_REF(this));
}

void MOTOR_SYSTEM_PANEL::load()
{
    auto* load = new MsMotorProgramLoad(this);
    OpenFileDialogWithHandler(&MsLoadHandler, &load->filter, load, "Load motor program");
}

MOTOR_SYSTEM_PANEL* OpenMotorSystemTest()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new MOTOR_SYSTEM_PANEL;
    // The stored x is the middle of the 256 wide panel and the stored y lies 8 below its top edge:
    // 640, 300 puts the corner at 512, 292.
    panel->setRect(x - 128, y - 8, 256, 256);
    panel->setTitle("Motor system");
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void InstallMotorSystemPanel()
{
    SetWorkspaceAction(
        "Motor test panel", [] { OpenMotorSystemTest(); }, "Make, run, save and load motor programs");
    // The registered panel: the open one is flashed.
    SetWorkspaceAction(
        "Motor...", [] { OpenOrFlashPanelKind(MOTOR_SYSTEM_PANEL_TYPE); }, "The motor system panel");
    RegisterPanelKind(MOTOR_SYSTEM_PANEL_TYPE, "Motor system", &MsOpenMotorSystemKind);
    SetMotorProgramPhotoTaker(&MsTakeRunPhoto);
}
