// The "Tune Export Basis" panel on sysdeck's screen in memory: opened from
// the main menu's "Tune hardware" submenu with its import browser, its
// sliders and "Save", the import of a project file's models (and the
// refusals of a file without export basis or without models), and the
// models placed again as the basis is adjusted.
#include "FigurePanelsSupport.h"

#include "Device/StationBasis.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/SystemRegistry.h"
#include "mainlib/Events.h"
#include "mainlib/StationSettings.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/station/TuneExportBasisPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace tune_export_basis_test {
namespace {

using Values = std::array<double, EXPORT_BASIS_VALUE_COUNT>;

double* Setting()
{
    return static_cast<double*>(RegistryValue("Export basis"));
}

void SetSetting(const Values& values)
{
    std::memcpy(Setting(), values.data(), sizeof(double) * values.size());
}

class TuneExportBasisTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterFigureTypes();
        RegisterLayerTypes();
        ForgetFileBrowserMemory();
        ASSERT_NE(Setting(), nullptr);
        std::memcpy(saved_.data(), Setting(), sizeof(double) * saved_.size());
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        for (OBJECT* figure : LinkTargets(&FiguresRoot))
            if (std::find(figuresBefore_.begin(), figuresBefore_.end(), figure) == figuresBefore_.end())
                delete figure;
        SetSetting(saved_);
        ForgetFileBrowserMemory();
    }

    // A project file of cube figures at the shifts, with a settings record
    // whose export basis is values unless there is none.
    std::string writeFile(const char* name, const Values* values, const std::vector<DEVORU>& shifts)
    {
        const std::string path = folder_.file(name);
        OBJECT holder;
        std::vector<OBJECT*> made;
        for (const DEVORU& shift : shifts) {
            POLYHEDRON_ENTRY* figure = figure_panels::CubeFigure(1, shift.x, shift.y, shift.z);
            figure->placed->placement.spin = SPIN(DEVORU(0, 0, 1), 0.3);
            made.push_back(figure);
        }
        SYSTEM_REGISTRY* registry = nullptr;
        if (values) {
            SetSetting(*values);
            registry = new SYSTEM_REGISTRY(0);
            made.push_back(registry);
        }
        for (OBJECT* o : made)
            LinkObjects(&holder, o);
        EXPECT_TRUE(SaveProjectObjectsAs(&holder, path.c_str(), 0));
        for (OBJECT* o : made)
            delete o;
        SetSetting(saved_);
        return path;
    }

    static TUNE_EXPORT_BASIS_PANEL* panel()
    {
        auto open = desktop_test::OpenPanels<TUNE_EXPORT_BASIS_PANEL>();
        return open.empty() ? nullptr : open.front();
    }
    static FILE_BROWSER* browser()
    {
        auto open = desktop_test::OpenPanels<FILE_BROWSER>();
        return open.empty() ? nullptr : open.front();
    }
    // Chooses the file in the browser as a user does: its folder, the
    // name, OK.
    void choose(FILE_BROWSER* b, const char* name)
    {
        b->setFolderText(vt_test::StoredPath(folder_.path()).c_str());
        b->selectType(0);
        b->choose(name);
        b->accept();
    }
    void closeMessages()
    {
        for (OBJECT* box : panels())
            if (dynamic_cast<MESSAGE_BOX*>(box))
                PANEL::destroy(static_cast<PANEL*>(box));
    }
    // The figures the import made, oldest first.
    std::vector<FIGURE_ENTRY*> importedFigures() const
    {
        std::vector<FIGURE_ENTRY*> out;
        for (OBJECT* o : LinkTargets(&FiguresRoot))
            if (std::find(figuresBefore_.begin(), figuresBefore_.end(), o) == figuresBefore_.end() && IsFigure(o))
                out.insert(out.begin(), static_cast<FIGURE_ENTRY*>(o));
        return out;
    }
    static BASIS placement(const FIGURE_ENTRY* figure)
    {
        BASIS b;
        figure->getBasis(b);
        return b;
    }
    static void expectPlaced(const CONFORM& want, const FIGURE_ENTRY* figure, const char* what)
    {
        const BASIS got = placement(figure);
        for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)}) {
            const DEVORU a = want(p), b = got(p);
            EXPECT_NEAR(a.x, b.x, 1e-9) << what;
            EXPECT_NEAR(a.y, b.y, 1e-9) << what;
            EXPECT_NEAR(a.z, b.z, 1e-9) << what;
        }
    }

    Values saved_{};
    std::vector<OBJECT*> figuresBefore_ = LinkTargets(&FiguresRoot);
    vt_test::TempFolder folder_;
};

// A user's road: main menu, "Tune hardware", "Tune export basis...".
TEST_F(TuneExportBasisTest, TheTuneHardwareEntryOpensThePanelAndItsImportBrowser)
{
    SetSetting({5, 0, 0, 1, 2, 3});
    MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 10, 10);
    ASSERT_NE(menu, nullptr);
    auto* tune = dynamic_cast<SUBMENU_ITEM*>(menu->findItem("Tune hardware"));
    ASSERT_NE(tune, nullptr) << "Tune hardware is no submenu";
    EXPECT_TRUE(tune->isEnabled());
    MENU* sub = tune->openSubmenu();
    ASSERT_NE(sub, nullptr);
    MENU_ITEM* entry = sub->findItem("Tune export basis...");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->tipText, nullptr);
    entry->click();
    CloseAllPopupMenus();

    TUNE_EXPORT_BASIS_PANEL* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getTitle(), "Tune Export Basis");
    const DesktopWindow* w = p->getWindow();
    // The screen's centre is (511, 383).
    EXPECT_EQ((Gr_box{w->left, w->top, w->right, w->bottom}), (Gr_box{383, 375, 622, 578}));
    EXPECT_FALSE(p->saveButton->isEnabled());
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i) {
        EXPECT_EQ(p->sliders[i]->getValue(), 0) << i;
        EXPECT_EQ(p->results[i]->getValue(), Setting()[i]) << i;
    }
    EXPECT_DOUBLE_EQ(p->stepList->getNumber(), 0.01);

    FILE_BROWSER* b = browser();
    ASSERT_NE(b, nullptr) << "no import browser";
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].name, "Kavem data format (*.mmd)");
    EXPECT_STREQ(b->getTitle(), "Tune Export Basis: Import Model");
}

// The panel as the screen shows it: its box on a 1024 x 768 screen and
// "Save" drawn disabled until a slider moves.
TEST_F(TuneExportBasisTest, ThePanelsPictureShowsSaveDisabledUntilASliderMoves)
{
    ASSERT_EQ(GetScreenWidth(), 1024);
    ASSERT_EQ(GetScreenHeight(), 768);
    TUNE_EXPORT_BASIS_PANEL* p = OpenTuneExportBasisPanel();
    ASSERT_NE(p, nullptr);
    if (FILE_BROWSER* b = browser())
        PANEL::destroy(b);
    p->show(1);
    RunUntilIdle();
    // The panel covers its box (from the screen's centre, (511, 383)) and
    // the desktop shows beside it.
    const int desktop = Pixel(100, 100);
    EXPECT_NE(Pixel(383, 375), desktop);
    EXPECT_NE(Pixel(622, 578), desktop);
    EXPECT_EQ(Pixel(382, 450), desktop);
    EXPECT_EQ(Pixel(623, 450), desktop);
    EXPECT_EQ(Pixel(500, 374), desktop);
    EXPECT_EQ(Pixel(500, 579), desktop);
    const Gr_box save = p->saveButton->box;
    EXPECT_EQ(save.right - save.left + 1, 94);
    EXPECT_EQ(save.bottom - save.top + 1, 20);
    auto colours = [&] {
        std::set<int> seen;
        const DesktopWindow* w = p->getWindow();
        for (int y = save.top; y <= save.bottom; ++y)
            for (int x = save.left; x <= save.right; ++x)
                seen.insert(Pixel(w->left + x, w->top + y));
        return seen;
    };
    // The caption's ink is 176, 180 while disabled.
    const std::set<int> disabled = colours();
    EXPECT_FALSE(disabled.count(176)) << "Save is drawn enabled";
    EXPECT_TRUE(disabled.count(180));
    p->sliders[3]->stepBy(1);
    EXPECT_TRUE(p->saveButton->isEnabled());
    EXPECT_TRUE(colours().count(176)) << "Save is still drawn disabled";
}

// The panel's own menu: import, read the setting, then the usual items.
TEST_F(TuneExportBasisTest, ThePanelsMenuImportsAndReadsTheSetting)
{
    SetSetting({1, 2, 3, 4, 5, 6});
    TUNE_EXPORT_BASIS_PANEL* p = OpenTuneExportBasisPanel();
    ASSERT_NE(p, nullptr);
    PANEL::destroy(browser());
    p->sliders[4]->stepBy(100);
    MENU* menu = p->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> labels;
    for (int i = 0; i < menu->getItemCount(); ++i)
        labels.push_back(menu->getItem(i)->getText() ? menu->getItem(i)->getText() : "-");
    ASSERT_GE(labels.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 4),
              (std::vector<std::string>{"Import model...", "-", "Read current adjustments from Registry", "-"}));
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Close"), labels.end());
    menu->findItem("Import model...")->click();
    CloseAllPopupMenus();
    EXPECT_NE(browser(), nullptr) << "no import browser";
    SetSetting({0, 0, 0, 0, 0, 7});
    menu = p->openSystemMenu();
    menu->findItem("Read current adjustments from Registry")->click();
    CloseAllPopupMenus();
    EXPECT_EQ(p->adjust[4], 0);
    EXPECT_EQ(p->results[4]->getValue(), 0);
    EXPECT_EQ(p->results[5]->getValue(), 7);
}

// With the step at 0.1 an arrow click adjusts by 0.1; "Save" takes the
// sum into the setting and raises the settings event.
TEST_F(TuneExportBasisTest, SaveMakesTheSumTheSettingAndZeroesTheSliders)
{
    SetSetting({10, 20, 30, 1, 2, 3});
    auto& p = *new TUNE_EXPORT_BASIS_PANEL(100, 100);
    p.stepList->setNumber(0.1);
    p.sliders[3]->bar->up->simulate(1);  // one click on the increasing arrow of "Trans X"
    EXPECT_NEAR(p.adjust[3], 0.1, 1e-12);
    EXPECT_NEAR(p.results[3]->getValue(), 1.1, 1e-12);
    p.stepList->setNumber(3.0);
    p.sliders[0]->stepBy(-1);
    EXPECT_NEAR(p.adjust[0], -3, 1e-12);
    EXPECT_TRUE(p.saveButton->isEnabled());
    EXPECT_EQ(Setting()[3], 1) << "moving a slider stores nothing";

    static int raised = 0;
    static void* argument = nullptr;
    raised = 0;
    AddEventListener(EVENT_SETTINGS_CHANGED, &raised, [](void*, void* a) {
        ++raised;
        argument = a;
    });
    p.saveButton->click();
    RemoveEventListener(EVENT_SETTINGS_CHANGED, &raised);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(argument, &p);
    const Values want{7, 20, 30, 1.1, 2, 3};
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i) {
        EXPECT_NEAR(Setting()[i], want[i], 1e-12) << i;
        EXPECT_EQ(p.sliders[i]->getValue(), 0) << i;
        EXPECT_NEAR(p.results[i]->getValue(), want[i], 1e-12) << i;
    }
    EXPECT_FALSE(p.saveButton->isEnabled());

    // Read back after the setting changed elsewhere.
    p.sliders[1]->stepBy(1);
    SetSetting({1, 1, 1, 1, 1, 1});
    p.readCurrent();
    EXPECT_EQ(p.adjust[1], 0);
    EXPECT_EQ(p.results[1]->getValue(), 1);
    EXPECT_FALSE(p.saveButton->isEnabled());
}

// A file without export basis, then one without models: the warning, the
// browser kept open, nothing loaded.
TEST_F(TuneExportBasisTest, AFileWithoutBasisOrModelsIsRefusedAndTheBrowserStays)
{
    const Values basis{0, 0, 90, 1, 2, 3};
    writeFile("plain.mmd", nullptr, {DEVORU(0, 0, 0)});
    writeFile("empty.mmd", &basis, {});
    TUNE_EXPORT_BASIS_PANEL* p = OpenTuneExportBasisPanel();
    ASSERT_NE(p, nullptr);
    struct CASE {
        const char* file;
        const char* message;
    };
    for (const CASE& c : {CASE{"plain.mmd", "Cannot found 'Export Az,...' section in selected file."},
                          CASE{"empty.mmd", "Cannot found models in selected file."}}) {
        FILE_BROWSER* b = browser();
        ASSERT_NE(b, nullptr) << c.file;
        choose(b, c.file);
        EXPECT_EQ(MessageLines(), std::vector<std::string>{c.message}) << c.file;
        EXPECT_EQ(browser(), b) << c.file << ": the browser closed";
        EXPECT_EQ(p->importedCount(), 0) << c.file;
        EXPECT_TRUE(importedFigures().empty()) << c.file;
        closeMessages();
    }
}

// Imported models stay where the file put them; a slider move places them
// as exported with the adjusted basis, and with the file's basis back they
// return; a model deleted meanwhile is passed over.
TEST_F(TuneExportBasisTest, ImportedModelsFollowTheAdjustedBasis)
{
    const Values fileValues{30, 0, 90, 1, 2, 3};
    writeFile("stones.mmd", &fileValues, {DEVORU(1, 0, 0), DEVORU(0, 5, 0)});
    SetSetting(fileValues);
    TUNE_EXPORT_BASIS_PANEL* p = OpenTuneExportBasisPanel();
    ASSERT_NE(p, nullptr);
    static int created = 0;
    created = 0;
    AddEventListener(EVENT_OBJECT_CREATED, &created, [](void*, void*) { ++created; });
    choose(browser(), "stones.mmd");
    RemoveEventListener(EVENT_OBJECT_CREATED, &created);
    EXPECT_TRUE(MessageLines().empty());
    EXPECT_EQ(browser(), nullptr) << "the browser stayed open";
    ASSERT_EQ(p->importedCount(), 2);
    const std::vector<FIGURE_ENTRY*> figures = importedFigures();
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_GE(created, 2);
    std::vector<BASIS> imported;
    for (FIGURE_ENTRY* f : figures)
        imported.push_back(placement(f));
    EXPECT_NEAR(imported[0].shift.x + imported[1].shift.x, 1, 1e-12) << "the models moved on import";

    BASIS fileBasis;
    MakeExportBasis(fileBasis, fileValues.data());
    p->stepList->setNumber(1.0);
    p->sliders[3]->stepBy(2);  // X + 2
    p->sliders[0]->stepBy(-1);  // Az - 1
    Values adjusted = fileValues;
    adjusted[3] += 2;
    adjusted[0] -= 1;
    BASIS newBasis;
    MakeExportBasis(newBasis, adjusted.data());
    for (size_t i = 0; i < figures.size(); ++i)
        expectPlaced(~static_cast<const CONFORM&>(newBasis) >> fileBasis >> imported[i], figures[i], "adjusted");

    delete figures[1];
    p->sliders[3]->stepBy(-2);
    p->sliders[0]->stepBy(1);
    expectPlaced(imported[0], figures[0], "back at the file's basis");
}

}  // namespace
}  // namespace tune_export_basis_test
