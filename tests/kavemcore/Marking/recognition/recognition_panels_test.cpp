// The recognition project dialog, the classic and the colour-labelling
// recognition panels and "Find models...", on the null screen.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "RichProject.h"
#include "TempFolder.h"

#include "Device/PanelPositions.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Marking/recognition/RecognitionPanels.h"
#include "Marking/recognition/ResemblancePanels.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/StationSettings.h"
#include "scan/RecognitionParameters.h"
#include "ui/toolkit/Buttons.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/TimeoutTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace recognition_panels_test {

// Drives the recognition dialog and its panels from end to end. A project is written to a
// temporary folder, its entry is read back, a form is opened over that entry, and the tests click
// buttons and check placements, lists, pixels and recorded requests. A run is waited for by
// pumping main-thread calls until no run is live, both before results are looked at and again in
// teardown. A fake browser answers the dialog's requests, and recording scenes note what the
// panels send them. The workspace, the setting and the print functions are global, so the fixture
// saves or clears them around a test.
constexpr double kPi = 3.141592653589793;

// Creating the figure is enough to put it in the workspace: earlierEntry drops the returned
// pointer and the project saved next still holds the figure. Three different sizes keep the long,
// middle and short directions apart, so that a turned figure differs from an unturned one.
POLYHEDRON_ENTRY* Rough(const char* name, const BASIS& at)
{
    FACE_SET faces;
    faces.makeEllipsoid(40, 5.0, 3.5, 2.5);
    auto* figure = new POLYHEDRON_ENTRY(FaceSetToPolyhedron(faces));
    figure->setName(name);
    figure->placed->placement = at;
    return figure;
}

// The turn is 20 degrees, about 0.349 radian. openForm makes the source at the identity, so the
// two figures start apart in both spin and shift; the shift alone is about 0.54 long.
const BASIS kEarlierAt(SPIN(DEVORU(1, 2, 3), 20 * kPi / 180), DEVORU(0.4, -0.3, 0.2), 1.0, 3);

// A scene that records what the panels ask of it.
class RecordingScene : public SCENE_PANEL {
public:
    // Records the request and finds nothing. Both vectors grow together, so found[i] and flags[i]
    // describe the same request.
    SCENE_HANDLE* findSceneObjects(OBJECT* object, int create) override
    {
        found.push_back(object);
        flags.push_back(create);
        return nullptr;
    }
    // Only an integer for id 31 is caught, and it is copied out of the caller's buffer at once.
    // Other ids and types go on to the real scene panel, so the rest of its behaviour stays as it
    // is.
    int setValue(int id, int type, void* buffer) override
    {
        if (id == 31 && type == PROPERTY_INT) {
            painted.push_back(*static_cast<int*>(buffer));
            return 0;
        }
        return SCENE_PANEL::setValue(id, type, buffer);
    }
    std::vector<OBJECT*> found;
    std::vector<int> flags;
    std::vector<int> painted;
};

// The browser's requests as the dialog makes them; 31 answers chosen.
struct FakeBrowser {
    // Requests in the order they came, so back() is the last thing the dialog asked.
    std::vector<std::pair<int, int>> codes;
    std::vector<std::string> texts;
    // Not owned here. Null makes the first-object request answer 1, which stands for no choice.
    OBJECT* chosen = nullptr;
};
// The request callback is a plain function without a context argument, so it reaches the fixture's
// record through this pointer. SetUp sets it and TearDown nulls it, so FakeRequest may run only
// between the two.
FakeBrowser* gFake = nullptr;

// Answers 0 to the requests it is sent, except that asking for the first object with nothing
// chosen gives 1.
int FakeRequest(int code, FILE_BROWSER*, FILE_BROWSER_VALUE* value, int type)
{
    gFake->codes.emplace_back(code, type);
    // The type is tested before the text is read, because other requests carry their data in
    // another field of the value, as the chosen object does below.
    if (type == BROWSER_TEXT && value && value->text)
        gFake->texts.emplace_back(value->text);
    if (code == BROWSER_FIRST_OBJECT) {
        if (!gFake->chosen)
            return 1;
        // The object goes back through the caller's value, so this request has to come with one.
        value->pointer = gFake->chosen;
    }
    return 0;
}

// Works on its own copy of the path and turns slashes into backslashes: a/b becomes a\b. The tests
// hand a folder to the file browser in this form.
std::string Stored(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Collects the label texts of a panel in control order. A label without text gives an empty
// string, so the result has one item for each label.
std::vector<std::string> Labels(PANEL* panel)
{
    std::vector<std::string> out;
    Control* first = panel->getWindow()->getFirstControl();
    // The controls form a ring whose last member points back to the first. The step turns that
    // return into null to end the loop after one round. A window without controls has a null
    // first, and the body is not entered.
    for (Control* c = first; c; c = c->next == first ? nullptr : c->next)
        if (auto* label = dynamic_cast<TEXT_LABEL*>(c))
            out.emplace_back(label->getText() ? label->getText() : "");
    return out;
}

// Fixture for the tests below. It opens forms over an earlier project's entry and offers helpers
// to pump runs, answer their questions and tell a busy panel from an idle one.
class RecognitionPanels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        rich_project::RegisterTypes();
        rich_project::ClearWorkspace();
        // The old functions must be read before the capturing ones are installed, or TearDown
        // would restore the capture.
        previousPrint_ = GetPrintFunction();
        previousError_ = GetErrorPrintFunction();
        SetPrintFunction(&vt_test::CapturePrint);
        SetErrorPrintFunction(&vt_test::CapturePrint);
        InstallRecognitionPanels();
        // This points at the live registry value. Tests choose a form by writing through it, so
        // the old number is kept for TearDown.
        setting_ = static_cast<int32_t*>(RegistryValueByName("Old Recognition"));
        ASSERT_NE(setting_, nullptr);
        oldSetting_ = *setting_;
        saved_ = GetRecognitionParameters();
        gFake = &fake_;
    }
    void TearDown() override
    {
        // The wait comes first because a run may still use the figures that the lines below
        // remove. A run that outlasts the time limit is reported as a failure here.
        EXPECT_TRUE(pumpUntil([] { return LiveRecognitionRuns() == 0; }));
        *setting_ = oldSetting_;
        SetRecognitionParameters(saved_);
        gFake = nullptr;
        // The entries read from the project header belong to the fixture, which frees them itself.
        for (OBJECT* e : entries_)
            delete e;
        rich_project::ClearWorkspace();
        SetPrintFunction(previousPrint_);
        SetErrorPrintFunction(previousError_);
        PanelTest::TearDown();
    }
    template <class F>
    static bool pumpUntil(F done)
    {
        // The condition is tested before each call, and the limit of 120 seconds keeps a stuck run
        // from looping on. The last done() tells a finish from a timeout, so callers assert on the
        // result.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        return done();
    }
    // The earlier project of one rough; its entry read back.
    PROJECT_ENTRY* earlierEntry()
    {
        path_ = folder_.file("earlier.mmd");
        Rough("Earlier rough", kEarlierAt);
        EXPECT_TRUE(SaveProject(path_.c_str(), 0, 0));
        // The workspace is emptied once the file is written. From here on the rough exists only in
        // the file, and a figure of that name found later must have been read from it.
        rich_project::ClearWorkspace();
        file_.setPath(path_.c_str());
        ProjectTypeFilter all;
        ReadProjectHeaderObjects(entries_, &file_, all);
        // The first entry with the name wins, so a test that calls this again has to free and
        // empty entries_ beforehand. Unnamed entries are passed over, since a std::string can't be
        // built from null.
        for (OBJECT* e : entries_)
            if (e->getName() && std::string(e->getName()) == "Earlier rough")
                return static_cast<PROJECT_ENTRY*>(e);
        ADD_FAILURE() << "no entry";
        return nullptr;
    }
    // The form the setting selects, run from the dialog's run step.
    template <class P>
    P* openForm(int setting, bool withSource = true)
    {
        *setting_ = setting;
        fake_.chosen = earlierEntry();
        // The source has to be made after earlierEntry, which clears the workspace and would take
        // Model2 with it. Without a source the form opens with nothing to compare against.
        if (withSource)
            SetNamedObject("Model2", Rough("New scan", BASIS()));
        // The new panel is found as the one that was not open before the dialog's run step. If the
        // step opens nothing, or a form that isn't a P, the result is null, which the callers
        // assert on.
        const std::vector<OBJECT*> before = panels();
        RecognitionProjectDialog(BROWSER_RUN, nullptr, &FakeRequest, nullptr);
        for (OBJECT* o : panels())
            if (std::find(before.begin(), before.end(), o) == before.end())
                return dynamic_cast<P*>(o);
        return nullptr;
    }
    // The parameters of a quick compare run.
    static void quickRun(RECOGNITION_PANEL_BASE* panel)
    {
        // The values go into the panel's own parameter set, so this must be called before the run
        // button is clicked.
        PROPERTY_SET* set = panel->parameters();
        const double ratios[2] = {0.3, 3.3};
        // setValue takes a plain void pointer, so the const of the array has to be cast away.
        set->setValue(24, PROPERTY_DOUBLE, const_cast<double*>(&ratios[0]));
        set->setValue(25, PROPERTY_DOUBLE, const_cast<double*>(&ratios[1]));
        // The pairs are taken by value on purpose. The elements of the braced list are const, and
        // setValue needs the address of a modifiable int.
        for (auto [id, v] : {std::pair{27, 3}, {5, 1}, {28, 0}, {29, 0}})
            set->setValue(id, PROPERTY_INT, &v);
    }
    // Finds an open question. Wait panels that offer no choices are skipped, and null means that
    // nothing is being asked, so the result can serve as a condition for pumpUntil.
    static WAIT_PANEL* choicePanel()
    {
        for (OBJECT* p : panels())
            if (auto* w = dynamic_cast<WAIT_PANEL*>(p); w && !w->choices.empty())
                return w;
        return nullptr;
    }
    // Finds the button by the name stored with the choice and clicks it as a user would. A value
    // that the box does not offer clicks nothing.
    static void choose(WAIT_PANEL* box, int value)
    {
        for (WAIT_PANEL::Choice* c : box->choices)
            if (c->value == value)
                static_cast<BITMAP_CONTROL*>(box->findControl(c->name.c_str()))->click();
    }
    // Three signs must agree: closing asks first, the run button reads Stop, and OK is disabled.
    // This is not the plain opposite of idle: a panel that has switched only some of the signs
    // fails both tests.
    static bool busy(const RECOGNITION_PANEL_BASE* p)
    {
        return (p->protection & PANEL_UNSAVED_ASK) != 0 && std::string(p->runButton->getText()) == "Stop" &&
            !p->okButton->isEnabled();
    }
    static bool idle(const RECOGNITION_PANEL_BASE* p)
    {
        return (p->protection & PANEL_UNSAVED_ASK) == 0 && std::string(p->runButton->getText()) == "Run" &&
            p->okButton->isEnabled();
    }
    static BASIS placement(const FIGURE_ENTRY* f)
    {
        BASIS b;
        f->getBasis(b);
        return b;
    }
    // Adds the distance between the shifts to the difference in the size of the spins' w. The sign
    // of w is dropped because a quaternion and its negative stand for the same turn: 0.98 and
    // -0.98 count as equal.
    static double distance(const BASIS& a, const BASIS& b)
    {
        return abs(a.shift - b.shift) + std::fabs(std::fabs(a.spin.w) - std::fabs(b.spin.w));
    }

    vt_test::TempFolder folder_;
    std::string path_;
    // Kept as a member next to entries_, because the entries are read through its address.
    Directory file_;
    std::vector<OBJECT*> entries_;
    FakeBrowser fake_;
    // Points into the registry, not to a copy. A write through it takes effect for the next form
    // opened.
    int32_t* setting_ = nullptr;
    int32_t oldSetting_ = 0;
    RECOGNITION_PARAMETERS saved_;
    PRINT_FUNCTION previousPrint_ = nullptr;
    PRINT_FUNCTION previousError_ = nullptr;
};

// ---- the dialog ----

TEST_F(RecognitionPanels, TheOldRecognitionSettingChoosesTheForm)
{
    struct Case {
        int setting;
        const char* kind;
        int height;
    };
    // The settings 0 and 1 have forms of their own. The values 2 and 7 both give the classic form,
    // so a number outside the known ones still opens something.
    const Case cases[] = {{0, "test", 228}, {1, "compare", 256}, {2, "classic", 256}, {7, "classic", 256}};
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        PANEL* panel = openForm<PANEL>(c.setting);
        ASSERT_NE(panel, nullptr);
        const std::string kind = dynamic_cast<RESEMBLANCE_TEST_PANEL*>(panel) ? "test"
            : dynamic_cast<RECOGNITION_COMPARE_PANEL*>(panel)                 ? "compare"
            : dynamic_cast<RECOGNITION_PANEL*>(panel)                         ? "classic"
                                                                              : "other";
        EXPECT_EQ(kind, c.kind);
        EXPECT_STREQ(panel->getTitle(), "Recognition: Earlier rough");
        const Gr_box box = panel->getWindow()->bounds();
        // The panel is centred on the stored x, since 128 is half of its width of 256. With x at
        // 500 it covers the columns 372 to 627.
        EXPECT_EQ(box.left, x - 128);
        EXPECT_EQ(box.top, y - 8);
        // The bounds include their last column and row, hence the added 1.
        EXPECT_EQ(box.right - box.left + 1, 256);
        EXPECT_EQ(box.bottom - box.top + 1, c.height);
        if (auto* r = dynamic_cast<RECOGNITION_PANEL_BASE*>(panel)) {
            EXPECT_EQ(r->sourceFigure(), FindNamedObject("Model2"));
            ASSERT_NE(r->importFigure(), nullptr);
            EXPECT_STREQ(r->importFigure()->getName(), "Earlier rough");
            EXPECT_EQ(r->projectPath, path_);
            EXPECT_TRUE(idle(r));
        }
        for (auto [code, type] : fake_.codes)
            EXPECT_NE(code, BROWSER_REFUSE) << "the run was accepted";
        PANEL::destroy(panel);
        for (OBJECT* e : entries_)
            delete e;
        // The list has to be emptied after the deletes. Otherwise the next earlierEntry would
        // search freed entries, and TearDown would delete them again.
        entries_.clear();
        rich_project::ClearWorkspace();
    }
}

TEST_F(RecognitionPanels, NoEntryOrNoFigureOpensNothingAndRefuses)
{
    // A plain object tells the two refusals apart: first nothing is chosen at all, then something
    // is chosen that is no project entry.
    OBJECT notAnEntry;
    for (OBJECT* chosen : {static_cast<OBJECT*>(nullptr), &notAnEntry}) {
        fake_.codes.clear();
        fake_.chosen = chosen;
        const size_t before = panels().size();
        RecognitionProjectDialog(BROWSER_RUN, nullptr, &FakeRequest, nullptr);
        EXPECT_EQ(panels().size(), before);
        // The refusal has to be the last request, so that nothing sent after it could take it
        // back.
        EXPECT_EQ(fake_.codes.back(), (std::pair<int, int>{BROWSER_REFUSE, BROWSER_NONE}));
    }
}

TEST_F(RecognitionPanels, TheDialogIsTitledAndItsIconsFollowTheTypeCodes)
{
    RecognitionProjectDialog(BROWSER_DESCRIBE, nullptr, &FakeRequest, nullptr);
    std::vector<int> codes;
    for (auto [code, type] : fake_.codes)
        codes.push_back(code);
    auto has = [&](int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    EXPECT_TRUE(has(BROWSER_OBJECT_LIST));
    EXPECT_TRUE(has(BROWSER_OBJECT_ICONS));
    EXPECT_EQ(fake_.texts.back(), "Recognition project");
    // A row pairs a type code with its icon file. Both 0x0E00 and 0 lead to the general object
    // icon.
    const std::pair<int, const char*> icons[] = {{0x0A01, "System\\IDiamond.bmp"},
                                                 {0x0A02, "System\\ICrystal.bmp"},
                                                 {0x0A03, "System\\IModel.bmp"},
                                                 {0x0E00, "System\\IObject.bmp"},
                                                 {0, "System\\IObject.bmp"}};
    for (auto [type, file] : icons)
        EXPECT_STREQ(RecognitionObjectIcon(type), file) << type;
}

TEST_F(RecognitionPanels, TheMainMenuAndTheDesktopReachTheDialog)
{
    WORKSPACE_ACTION action = FindWorkspaceAction("Recognition project...");
    ASSERT_NE(action, nullptr);
    *setting_ = 2;
    PROJECT_ENTRY* entry = earlierEntry();
    ASSERT_NE(entry, nullptr);
    SetNamedObject("Model2", Rough("New scan", BASIS()));
    // The action takes no argument and opens a real file browser, so from here the test works with
    // that browser and not with the fake one.
    action();
    std::vector<FILE_BROWSER*> browsers;
    for (OBJECT* p : panels())
        if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
            browsers.push_back(b);
    ASSERT_EQ(browsers.size(), 1u);
    FILE_BROWSER* b = browsers[0];
    EXPECT_STREQ(b->getTitle(), "Recognition project");
    FILE_BROWSER_VALUE where;
    // The value only points at the characters, so the string needs a name that keeps it alive
    // through the request.
    const std::string folder = Stored(folder_.path());
    where.text = folder.c_str();
    ASSERT_EQ(FileBrowserRequest(BROWSER_SET_FOLDER, b, &where, BROWSER_TEXT), 0);
    // The row is searched by name because its position in the folder listing is not fixed. If the
    // file isn't listed, -1 remains and the assertion below stops the test.
    int file = -1;
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        if (std::string(b->fileList->itemAt(i)->get()->getName()) == "earlier.mmd")
            file = i;
    ASSERT_GE(file, 0);
    // Selecting the file is what fills the object list, so it must come before an object is
    // picked.
    b->fileList->selectObject(b->fileList->itemAt(file));
    ASSERT_EQ(b->objectList->itemCount(), 1) << "only the models are listed";
    b->objectList->selectObject(b->objectList->itemAt(0));
    b->okButton->click();
    RECOGNITION_PANEL* panel = nullptr;
    for (OBJECT* p : panels())
        if (auto* r = dynamic_cast<RECOGNITION_PANEL*>(p))
            panel = r;
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Recognition: Earlier rough");
    PANEL::destroy(panel);

    // This tries the second way in, through the desktop's own menu.
    ChooseFromOpenMenu("Recognition...", 600, 500, "Project");
    int shown = 0;
    for (OBJECT* p : panels())
        if (auto* d = dynamic_cast<FILE_BROWSER*>(p))
            shown += std::string(d->getTitle()) == "Recognition project";
    // At least one is asked for, not exactly one, because the count would also take in the first
    // browser if it is still open.
    EXPECT_GE(shown, 1);
}

// ---- classic form ----

TEST_F(RecognitionPanels, ClassicRunWithoutModel2AsksForTheSource)
{
    auto* panel = openForm<RECOGNITION_PANEL>(2, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sourceFigure(), nullptr);
    panel->runButton->click();
    // The panel is busy as soon as the click returns, before a call has been pumped. The question
    // to the user appears only during the pumping below.
    EXPECT_TRUE(busy(panel));
    char* text = panel->getUnsavedMessage();
    EXPECT_STREQ(text, "Recognition process in progress. Panel can not be deleting.");
    // The message is handed over as an array that the caller has to free.
    delete[] text;
    ASSERT_TRUE(pumpUntil([] { return choicePanel() != nullptr; }));
    WAIT_PANEL* box = choicePanel();
    const std::vector<std::string> lines = Labels(box);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Not found source model."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Select it in recognition panel and try again."), lines.end());
    // Cancelling the question ends the run but leaves the panel open, and it must be ready for
    // another try.
    choose(box, RECOGNITION_ANSWER_CANCEL);
    ASSERT_TRUE(pumpUntil([] { return LiveRecognitionRuns() == 0; }));
    EXPECT_TRUE(idle(panel));
}

TEST_F(RecognitionPanels, ClassicRunFromItsButtonFillsTheListAndClosesSafely)
{
    auto* panel = openForm<RECOGNITION_PANEL>(2);
    ASSERT_NE(panel, nullptr);
    quickRun(panel);
    int simple = 0;
    panel->parameters()->setValue(6, PROPERTY_INT, &simple);
    panel->runButton->click();
    EXPECT_TRUE(busy(panel));
    ASSERT_TRUE(pumpUntil([] { return LiveRecognitionRuns() == 0; }));
    EXPECT_TRUE(idle(panel));
    ASSERT_GE(panel->resultModel->count(), 1) << "at least the source placement";

    // A chosen result moves the import from the main loop.
    RECOGNITION_RESULT* first = nullptr;
    // The loop stops at the first result and steps over objects of other kinds in the list.
    for (LIST_NODE* n = panel->resultModel->first(); n && !first; n = n->next)
        first = dynamic_cast<RECOGNITION_RESULT*>(n->getObject());
    ASSERT_NE(first, nullptr);
    // The computed placement is replaced by a known one well away from the import. The check below
    // can then only pass if the selection really moved the figure.
    first->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(2, 1, 0), 1.0, 3);
    panel->resultList->setSelected(first, 1);
    panel->resultList->fireSelection();
    // The selection is acted on from the main loop, so one turn of it is needed before the
    // placement is read.
    host_.runOnce();
    EXPECT_LT(distance(placement(panel->importFigure()), first->placement), 1e-9);

    // Run again and close it at once: the figures stay until the task ends.
    panel->runButton->click();
    EXPECT_TRUE(busy(panel));
    // The reference reads null once its object is deleted, which lets the test watch the figure's
    // life without prolonging it.
    OBJECT_REF gone(panel->importFigure());
    PANEL::destroy(panel);
    EXPECT_NE(gone.get(), nullptr) << "the task still reads it";
    // The questions of a task without its panel are answered.
    std::vector<std::string> asked;
    // The condition does work as well. Whenever a question is open it notes the texts, answers and
    // removes the box, since no panel is left to do so and the run would go on waiting.
    ASSERT_TRUE(pumpUntil([&] {
        if (WAIT_PANEL* box = choicePanel()) {
            const std::vector<std::string> lines = Labels(box);
            asked.insert(asked.end(), lines.begin(), lines.end());
            // A box with several choices is cancelled; one with a single choice gets OK. The
            // collected texts are printed if the run does not end in time.
            choose(box, box->choices.size() > 1 ? RECOGNITION_ANSWER_CANCEL : RECOGNITION_ANSWER_OK);
            PANEL::destroy(box);
        }
        return LiveRecognitionRuns() == 0;
    })) << ::testing::PrintToString(asked);
    EXPECT_EQ(gone.get(), nullptr) << "the import went with the task's end";
}

TEST_F(RecognitionPanels, SaveCurrentDataKeepsTheValuesAndTheInvertedBits)
{
    auto* panel = openForm<RECOGNITION_PANEL>(2);
    ASSERT_NE(panel, nullptr);
    // Parameter 31 is stored the other way round: 0 here must set the bit
    // RECOGNITION_NO_INCREASE_SQUARE, and 1 further down must clear it.
    int off = 0;
    double dev = 0.123;
    panel->parameters()->setValue(31, PROPERTY_INT, &off);
    panel->parameters()->setValue(7, PROPERTY_DOUBLE, &dev);
    MENU* menu = panel->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    for (const char* item : {"List of import types", "Save current data to Registry", "Recognition models data",
                             "Vorn models data", "Close", "Minimize"})
        EXPECT_NE(menu->findItem(item), nullptr) << item;
    // The set is changed before this click, as the item writes the panel's current values to the
    // stored parameters.
    menu->findItem("Save current data to Registry")->click();
    RECOGNITION_PARAMETERS p = GetRecognitionParameters();
    EXPECT_NE(p.flags & RECOGNITION_NO_INCREASE_SQUARE, 0u);
    EXPECT_DOUBLE_EQ(p.devMax, 0.123);

    // A set without a value leaves its field.
    PROPERTY_SET partial;
    // The set lives on the stack, so the test holds a reference of its own. Users that add and
    // release theirs then can't bring the count to zero.
    partial.addRef();
    partial.addInt(31, "Increase square", 1);
    WriteBackRecognitionProperties(partial);
    p = GetRecognitionParameters();
    // The partial set holds only parameter 31, so the 0.123 written before must still be there
    // while the bit changes.
    EXPECT_DOUBLE_EQ(p.devMax, 0.123);
    EXPECT_EQ(p.flags & RECOGNITION_NO_INCREASE_SQUARE, 0u);
}

TEST_F(RecognitionPanels, ClassicOkImportsAndCloses)
{
    auto* panel = openForm<RECOGNITION_PANEL>(2);
    ASSERT_NE(panel, nullptr);
    int on = 1;
    panel->parameters()->setValue(17, PROPERTY_INT, &on);  // "Import models"
    // This differs from kEarlierAt, so a figure read in again without the move would fail the last
    // check.
    const BASIS moved(SPIN(DEVORU(0, 1, 0), 0.3), DEVORU(0, 0, 2), 1.0, 3);
    panel->placeImport(moved);
    OBJECT_REF alive(panel);
    OBJECT_REF import(panel->importFigure());
    panel->okButton->click();
    // OK acts from the main loop, so the panel and the import are still there until this turn.
    host_.runOnce();
    EXPECT_EQ(alive.get(), nullptr) << "the panel closed";
    EXPECT_EQ(import.get(), nullptr) << "its anchor went";
    // The earlier rough came in again, moved as the import was.
    FIGURE_ENTRY* kept = nullptr;
    // The panel's import is gone by now, so a figure of this name among the links must be the one
    // that the import step brought in.
    for (OBJECT* o : LinkTargets(&FiguresRoot))
        if (IsFigure(o) && o->getName() && std::string(o->getName()) == "Earlier rough")
            kept = static_cast<FIGURE_ENTRY*>(o);
    ASSERT_NE(kept, nullptr);
    EXPECT_LT(distance(placement(kept), moved), 1e-9);
}

// ---- colour-labelling form ----

TEST_F(RecognitionPanels, CompareRunFromItsButtonReachesTheEnd)
{
    auto* panel = openForm<RECOGNITION_COMPARE_PANEL>(1);
    ASSERT_NE(panel, nullptr);
    quickRun(panel);
    panel->runButton->click();
    EXPECT_TRUE(busy(panel));
    // Here 0 means that no run was started, because the panel still has one.
    EXPECT_EQ(StartRecognitionCompare(panel), 0) << "a second run is refused";
    // Both conditions are needed: the panel has let go of its run, and no run is live any more.
    ASSERT_TRUE(pumpUntil([&] { return !panel->run && LiveRecognitionRuns() == 0; }));
    EXPECT_TRUE(idle(panel)) << "recognitionEnd";
    ASSERT_GE(panel->intermediateView->itemCount(), 1);
    EXPECT_GE(panel->resultView->itemCount(), 1);

    // An intermediate result colours its import groups and moves the
    // import; Back restores the placement, not the colours.
    auto* result = dynamic_cast<RECOGNITION_RESULT*>(panel->intermediateView->itemAt(0)->get());
    ASSERT_NE(result, nullptr);
    FIGURE_ENTRY* import = panel->importFigure();
    const int yellow = NearestPaletteIndex(255, 255, 0);
    // Selecting in this view acts at once. Unlike the classic list above, no turn of the main loop
    // is needed before the placement is read.
    panel->intermediateView->selectObject(panel->intermediateView->itemAt(0));
    EXPECT_LT(distance(placement(import), result->placement), 1e-9);
    SIDE_GROUP_LIST* groups = panel->matchIndex().getGroups(1);
    ASSERT_NE(groups, nullptr);
    const int g = result->importGroup[0];
    // The group must have a side before its first one is read.
    ASSERT_GT(groups->sideCount[g], 0);
    const int side = groups->sides[g][0];
    EXPECT_EQ(import->placed->sideColour(side), yellow);
    panel->restoreImportPlacement();
    EXPECT_LT(distance(placement(import), panel->initialPlacement), 1e-9);
    EXPECT_EQ(import->placed->sideColour(side), yellow);

    // Closing mid-run ends the run first; its worker then only frees what
    // the run held.
    panel->runButton->click();
    EXPECT_TRUE(busy(panel));
    PANEL::destroy(panel);
    EXPECT_TRUE(pumpUntil([] { return LiveRecognitionRuns() == 0; }));
}

TEST_F(RecognitionPanels, ConformRightAfterOpeningLeavesBothFigures)
{
    auto* panel = openForm<RECOGNITION_COMPARE_PANEL>(1);
    ASSERT_NE(panel, nullptr);
    // Both placements are noted first, as the tests below measure against them.
    const BASIS s = placement(panel->sourceFigure());
    const BASIS i = placement(panel->importFigure());
    MENU* menu = panel->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    // The import hasn't been moved yet, so there is nothing to carry over and both figures must
    // stay.
    menu->findItem("Apply conform to source model")->click();
    EXPECT_LT(distance(placement(panel->sourceFigure()), s), 1e-9);
    EXPECT_LT(distance(placement(panel->importFigure()), i), 1e-9);

    // After a move: the import back, the source carried along.
    const BASIS moved(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 0, 0), 1.0, 3);
    panel->placeImport(moved);
    panel->applyConformToSource();
    EXPECT_LT(distance(placement(panel->importFigure()), i), 1e-9);
    // The source takes over the import's move reversed. If moved were equal to i, the first two
    // factors would cancel and leave s, which is the unmoved case checked above.
    const BASIS want(
        static_cast<const CONFORM&>(i) >> ~static_cast<const CONFORM&>(moved) >> static_cast<const CONFORM&>(s), 3);
    EXPECT_LT(distance(placement(panel->sourceFigure()), want), 1e-9);
}

TEST_F(RecognitionPanels, MoreAndLessResizeAndThePaintButtonsReachTheScenes)
{
    auto* panel = openForm<RECOGNITION_COMPARE_PANEL>(1);
    ASSERT_NE(panel, nullptr);
    // The scene has to exist before the colour buttons are clicked, as they send their colour to
    // the open scenes.
    RecordingScene scene;
    DesktopWindow* w = panel->getWindow();
    const int height = w->height;
    EXPECT_EQ(w->minWidth, 208);
    panel->show(1);
    PaintDesktopDamage();
    // The point lies outside the collapsed panel, 208 wide, but inside the expanded one: 300 is
    // below 384, and height + 16 is below height + 18.
    const int stripX = w->left + 300, stripY = w->top + height + 16;
    // Taken while the desktop still shows there, to compare with the same point after expanding
    // and after collapsing.
    const int desktop = Pixel(stripX, stripY);
    static_cast<BUTTON*>(panel->moreButton)->click();
    EXPECT_TRUE(panel->expanded());
    EXPECT_EQ(w->width, 384);
    EXPECT_EQ(w->height, height + 18);
    EXPECT_STREQ(panel->moreButton->getText(), "<< Less");
    // On the screen: the faces of the two colour buttons, and the strip a
    // collapse uncovers shows the desktop again.
    panel->show(1);
    PaintDesktopDamage();
    const Gr_box box = w->bounds();
    // The button's box is relative to the window, so the window's corner is added. A face is 16
    // pixels wide, and 8 further in lands in its middle.
    for (auto [button, colour] : {std::pair{panel->whiteColor, NearestPaletteIndex(255, 255, 255)},
                                  {panel->blackColor, NearestPaletteIndex(0, 0, 0)}}) {
        int l = 0, t = 0, r = 0, b = 0;
        button->getBox(&l, &t, &r, &b);
        EXPECT_EQ(r - l + 1, 16);
        EXPECT_EQ(Pixel(box.left + l + 8, box.top + t + 8), colour);
    }
    EXPECT_NE(Pixel(stripX, stripY), desktop) << "the panel covers the strip";

    // The check boxes follow parameters 28 and 29, and set them.
    int on = 1;
    panel->parameters()->setValue(28, PROPERTY_INT, &on);
    EXPECT_TRUE(panel->useWhite->isChecked());
    panel->useBlack->click();
    int black = 0;
    panel->parameters()->getValue(29, PROPERTY_INT, &black);
    EXPECT_EQ(black, 1);

    panel->whiteColor->click();
    panel->blackColor->click();
    panel->unlabelledColor->click();
    const int c = PaletteColor(195);
    // The colours arrive in click order: white, black, then the palette's entry 195.
    EXPECT_EQ(scene.painted, (std::vector<int>{0xFFFFFF, 0, c}));

    static_cast<BUTTON*>(panel->moreButton)->click();
    EXPECT_FALSE(panel->expanded());
    EXPECT_EQ(w->width, 208);
    EXPECT_EQ(w->height, height);
    // Collapsing removes the extra controls and does not just hide them, so they can be looked up
    // only while the panel is expanded.
    EXPECT_EQ(panel->findControl("whiteColor"), nullptr);
    // The uncovered part must be redrawn before its pixel can be compared.
    PaintDesktopDamage();
    EXPECT_EQ(Pixel(stripX, stripY), desktop) << "the uncovered strip is desktop again";
    EXPECT_STREQ(panel->moreButton->getText(), "More >>");
}

// ---- "Find models..." ----

TEST_F(RecognitionPanels, AFoundFigureGoesToEveryScene)
{
    // Only the file is wanted here. The call leaves the workspace empty, so the figure found later
    // comes from the project.
    earlierEntry();
    // Two scenes are needed to show that the figure goes to both and not just to the first.
    RecordingScene one, two;
    FILE_BROWSER* b = OpenFindModelsDialog();
    ASSERT_NE(b, nullptr);
    FILE_BROWSER_VALUE where;
    const std::string folder = Stored(folder_.path());
    where.text = folder.c_str();
    ASSERT_EQ(FileBrowserRequest(BROWSER_SET_FOLDER, b, &where, BROWSER_TEXT), 0);
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        if (std::string(b->fileList->itemAt(i)->get()->getName()) == "earlier.mmd")
            b->fileList->selectObject(b->fileList->itemAt(i));
    ASSERT_GE(b->objectList->itemCount(), 1);
    b->objectList->selectObject(b->objectList->itemAt(0));
    b->okButton->click();
    ASSERT_EQ(one.found.size(), 1u);
    ASSERT_EQ(two.found.size(), 1u);
    EXPECT_TRUE(IsFigure(one.found[0]));
    // Both scenes get the same object, not a copy each.
    EXPECT_EQ(one.found, two.found);
    EXPECT_EQ(one.flags, (std::vector<int>{1}));
}

}  // namespace recognition_panels_test
