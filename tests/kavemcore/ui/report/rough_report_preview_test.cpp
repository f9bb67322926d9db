// The rough report preview panel: its layout for the capture size, the
// report lists of the reports folder, the choice kept in the registry and
// chosen again, the saw-plane turns and "Make report".

#include "../../document/RoughReportSupport.h"
#include "DesktopTestSupport.h"
#include "TempFolder.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/Layer.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Registry.h"
#include "mainlib/StationRoot.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "scan/SceneObjectView.h"
#include "ui/report/RoughReportPreview.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/PanelMenuBar.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rough_report_preview_test {

namespace fs = std::filesystem;
using desktop_test::DesktopTest;
using namespace rough_report_test;

constexpr const char* kRoot = "Software\\PreviewTest";
const std::string kKey = std::string(kRoot) + "\\ReportParameters";

Gr_box Box(const Control* c)
{
    Gr_box b{};
    c->getBox(&b.left, &b.top, &b.right, &b.bottom);
    return b;
}

class RoughReportPreview : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        PhotoFrameSettingsRef frames;
        frames.attach();
        frames.getCaptureSize(&captureWidth_, &captureHeight_);
        setCapture(720, 576);
        SetRegistryRoot(kRoot);
        clearRegistry();
        // A data folder of the test's own: tests run side by side.
        if (const char* old = std::getenv("VT_DATA_HOME"))
            oldData_ = old;
        setenv("VT_DATA_HOME", data_.path().c_str(), 1);
        folder_ = fs::path(platform::dataDir()) / "Report";
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        for (ROUGH_REPORT_PREVIEW_PANEL* p : desktop_test::OpenPanels<ROUGH_REPORT_PREVIEW_PANEL>())
            PANEL::destroy(p);
        CloseAllPopupMenus();
        if (oldData_.empty())
            unsetenv("VT_DATA_HOME");
        else
            setenv("VT_DATA_HOME", oldData_.c_str(), 1);
        clearRegistry();
        SetRegistryRoot(nullptr);
        setCapture(captureWidth_, captureHeight_);
        DesktopTest::TearDown();
    }
    static void setCapture(int w, int h)
    {
        PhotoFrameNotifier notifier(0);
        notifier.attach();
        notifier.setCaptureSize(w, h);
    }
    static void clearRegistry()
    {
        Registry registry;
        if (registry.open(0, kRoot, 0)) {
            registry.deleteTree("ReportParameters");
            registry.close();
        }
    }
    // A definition of the reports folder; its full name.
    std::string define(const std::string& file, const std::string& type, const std::string& name,
                       const std::string& extra = "")
    {
        const fs::path path = folder_ / file;
        std::ofstream(path) << "[General]\nReportType=" << type << "\nVisibleName=" << name << "\n" << extra;
        return path.string();
    }
    ROUGH_REPORT_PREVIEW_PANEL* open(ROUGH_REPORT* report = nullptr)
    {
        if (!report)
            report = MakeReport({nullptr});
        return new ROUGH_REPORT_PREVIEW_PANEL(report, 0, 500, 400);
    }
    static void store(int category, const std::string& name)
    {
        Registry registry;
        ASSERT_TRUE(registry.create(0, kKey.c_str(), 0));
        registry.writeDword(static_cast<uint32_t>(category), "RoughReportCategory");
        registry.writeString(name.c_str(), "RoughReportTemplateFileName");
        registry.close();
    }
    static std::string storedName()
    {
        Registry registry;
        char text[1024] = "";
        uint32_t size = sizeof text;
        if (!registry.open(0, kKey.c_str(), 1) || !registry.readValue(text, "RoughReportTemplateFileName", &size))
            return "(none)";
        return text;
    }
    static int storedCategory()
    {
        Registry registry;
        int32_t category = -1;
        if (!registry.open(0, kKey.c_str(), 1) || !registry.readDword(&category, "RoughReportCategory"))
            return -1;
        return category;
    }
    static std::vector<std::string> menuTexts(ROUGH_REPORT_PREVIEW_PANEL* panel, int category)
    {
        MENU menu(0, 0);
        panel->fillMenu(&menu, category);
        std::vector<std::string> texts;
        for (int i = 0; i < menu.getItemCount(); ++i)
            texts.push_back(menu.getItem(i)->getText() ? menu.getItem(i)->getText() : "");
        return texts;
    }

    vt_test::TempFolder data_;
    std::string oldData_;
    fs::path folder_;
    int captureWidth_ = 0, captureHeight_ = 0;
};

TEST_F(RoughReportPreview, TheCaptureSizeLaysThePanelOut)
{
    EXPECT_EQ(RoughPreviewPictureHeight(), 320);
    ROUGH_REPORT_PREVIEW_PANEL* panel = open();
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{290, 167, 709, 633}));
    EXPECT_EQ(Box(panel->sceneView.get()), (Gr_box{10, 49, 409, 368}));
    int x = 10;
    for (BUTTON* b : {panel->frontButton.get(), panel->leftButton.get(), panel->topButton.get(), panel->faceButton.get(),
                       panel->edgeButton.get()}) {
        EXPECT_EQ(Box(b), (Gr_box{x, 379, x + 44, 402})) << b->getText();
        x += 55;
    }
    EXPECT_STREQ(panel->faceButton->getText(), "===");
    EXPECT_STREQ(panel->edgeButton->getText(), "//");
    EXPECT_EQ(Box(panel->makeButton.get()), (Gr_box{10, 409, 109, 432}));
    EXPECT_EQ(Box(panel->statusLine.get()), (Gr_box{4, 444, 414, 461}));
    EXPECT_FALSE(panel->statusLine->isEnabled());
    ASSERT_EQ(panel->menuBar->entries.size(), 3u);
    EXPECT_STREQ(panel->menuBar->entries[0]->button->getText(), "View");
    EXPECT_STREQ(panel->menuBar->entries[2]->button->getText(), "Export");

    // Nothing listed, nothing chosen; no saw plane in group 0.
    EXPECT_EQ(panel->title(), "Report preview - No report is selected");
    EXPECT_STREQ(panel->getTitle(), "Report preview - No report is selected");
    EXPECT_FALSE(panel->makeButton->isEnabled());
    EXPECT_FALSE(panel->faceButton->isEnabled());
    EXPECT_FALSE(panel->edgeButton->isEnabled());
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(menuTexts(panel, c).empty());

    // The view starts at the base view.
    const BASIS& view = *panel->objectView->viewBasis();
    EXPECT_DOUBLE_EQ(view.spin.w, panel->baseView().spin.w);
    EXPECT_DOUBLE_EQ(view.scale, panel->baseView().scale);
}

TEST_F(RoughReportPreview, AChosenDefinitionTitlesThePanelAndIsRemembered)
{
    define("other.ini", "LABEL", "Label");
    define("view.ini", "ROUGHRTFVIEW", "On screen");
    define("stone.ini", "ROUGHEXPORT", "Stone data");
    ROUGH_REPORT_PREVIEW_PANEL* panel = open();
    // The listed name: the folder's, then the file's.
    const std::string file = panel->reportList(ROUGH_PREVIEW_EXPORT).at(0).file;
    EXPECT_EQ(file.substr(0, folder_.string().size()), folder_.string());
    EXPECT_EQ(file.substr(file.size() - 9), "stone.ini");
    EXPECT_EQ(menuTexts(panel, ROUGH_PREVIEW_VIEW), std::vector<std::string>{"On screen"});
    EXPECT_TRUE(menuTexts(panel, ROUGH_PREVIEW_PRINT).empty());
    ASSERT_EQ(menuTexts(panel, ROUGH_PREVIEW_EXPORT), std::vector<std::string>{"Stone data"});

    panel->chooseReport(ROUGH_PREVIEW_EXPORT, 0);
    EXPECT_EQ(panel->title(), "Report preview - Export [Stone data]");
    EXPECT_STREQ(panel->getTitle(), "Report preview - Export [Stone data]");
    EXPECT_TRUE(panel->makeButton->isEnabled());
    EXPECT_EQ(panel->report()->getTemplateName(), file);
    EXPECT_NE(panel->report()->getPrinter(), nullptr);
    EXPECT_EQ(storedCategory(), 2);
    EXPECT_EQ(storedName(), file);
    // The chosen item is emphasised.
    MENU menu(0, 0);
    panel->fillMenu(&menu, ROUGH_PREVIEW_EXPORT);
    EXPECT_TRUE(menu.findItem("Stone data")->itemFlags & MENU_ITEM_EMPHASISED);
    PANEL::destroy(panel);

    // A new panel chooses it again, the stored name in another case.
    std::string other = file;
    std::transform(other.begin(), other.end(), other.begin(), [](unsigned char c) { return std::tolower(c); });
    store(2, other);
    panel = open();
    EXPECT_EQ(panel->selectedCategory(), 2);
    EXPECT_EQ(panel->selectedIndex(), 0);
    EXPECT_EQ(panel->title(), "Report preview - Export [Stone data]");
    EXPECT_TRUE(panel->makeButton->isEnabled());
    PANEL::destroy(panel);

    // Category 3 or a name no longer listed restores nothing.
    for (const auto& [category, name] : {std::pair{3, file}, std::pair{2, file + ".old"}, std::pair{0, file}}) {
        store(category, name);
        panel = open();
        EXPECT_EQ(panel->selectedCategory(), -1) << category << " " << name;
        EXPECT_EQ(panel->title(), "Report preview - No report is selected");
        EXPECT_FALSE(panel->makeButton->isEnabled());
        PANEL::destroy(panel);
    }
}

TEST_F(RoughReportPreview, AStoredNameWithoutItsZeroIsNotRead)
{
    const std::string file = define("stone.ini", "ROUGHEXPORT", "Stone data");
    store(2, file);
    // The same bytes as a value without its terminator.
    platform::RegistryStore& store = platform::RegistryStore::get(platform::RegRoot::CurrentUser);
    ASSERT_TRUE(store.setBinary(kKey, "RoughReportTemplateFileName", std::vector<uint8_t>(file.begin(), file.end())));
    ROUGH_REPORT_PREVIEW_PANEL* panel = open();
    EXPECT_EQ(panel->selectedCategory(), -1);
    PANEL::destroy(panel);
    // A huge value is not read either.
    ASSERT_TRUE(store.setBinary(kKey, "RoughReportTemplateFileName", std::vector<uint8_t>(100000, 'A')));
    panel = open();
    EXPECT_EQ(panel->selectedCategory(), -1);
}

TEST_F(RoughReportPreview, TheSawPlaneButtonsTurnTheViewTowardsTheFirstSawPlane)
{
    ROUGH_REPORT* report = MakeReport({nullptr});
    const DEVORU n = DEVORU(1, 0, 1).fix(1);
    report->addSawPlane(0, MakeSlab(n, -0.05, 0.05));
    ROUGH_REPORT_PREVIEW_PANEL* panel = open(report);
    EXPECT_TRUE(panel->faceButton->isEnabled());
    EXPECT_TRUE(panel->edgeButton->isEnabled());

    auto viewed = [&] { return panel->objectView->viewBasis()->spin(n); };
    panel->faceSawPlane();
    DEVORU seen = viewed();
    EXPECT_NEAR(std::fabs(seen.z), 1, 1e-9);
    // Left, then edge-on about the vertical: the normal in the x-z plane
    // turned onto z.
    panel->leftButton->click();
    panel->turnToSawPlane();
    seen = viewed();
    EXPECT_NEAR(seen.x, 0, 1e-9);
    EXPECT_GT(std::fabs(seen.z), 1e-3);
    panel->frontButton->click();
    EXPECT_NEAR(panel->objectView->viewBasis()->spin.w, panel->baseView().spin.w, 1e-12);
}

TEST_F(RoughReportPreview, MakeReportPrintsAtTheViewAndClosesThePanel)
{
    const std::string file =
        define("stone.ini", "ROUGHEXPORT", "Stone data", "[FileNames]\nParameterValues=values.ini\n");
    // A rough 2 x 6 x 10 mm (x, y, z).
    ROUGH_REPORT_PREVIEW_PANEL* panel =
        open(new ROUGH_REPORT({nullptr}, MakeBoxPolyhedron(1, 3, 5), BASIS(), PLANE(DEVORU(0, 0, 1), 0)));
    panel->chooseReport(ROUGH_PREVIEW_EXPORT, 0);

    // The printers' texts go to the status line.
    REPORT_PRINTER* printer = panel->report()->getPrinter();
    ASSERT_EQ(printer->load(file.c_str()), 0);
    printer->run();
    EXPECT_STREQ(panel->statusLine->getText(), "Failed to launch external program\n");

    panel->topButton->click();
    panel->makeButton->click();
    EXPECT_TRUE(desktop_test::OpenPanels<ROUGH_REPORT_PREVIEW_PANEL>().empty());
    // The definition's names are upper-cased.
    std::ifstream in(folder_ / "VALUES.INI");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("[NumericalParameters]\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("SOLUTION_QUANTITY=0\n"), std::string::npos);
    // Seen from the top: the rough's x span is the picture's height.
    EXPECT_NE(text.str().find("ROUGH_REPORT_MODEL_FRONT_VIEW_WHD_WIDTH=6.000\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("ROUGH_REPORT_MODEL_FRONT_VIEW_WHD_HEIGHT=2.000\n"), std::string::npos);
    EXPECT_NE(text.str().find("ROUGH_REPORT_MODEL_FRONT_VIEW_WHD_DEPTH=10.000\n"), std::string::npos);
}

}  // namespace rough_report_preview_test
