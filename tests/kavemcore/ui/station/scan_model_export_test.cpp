// The model export of the "Scan polished diamond" panel: the menu item's
// state, the export's formats and results, and its file browser.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/ScanModelExport.h"
#include "ui/station/ScanPolishedPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace scan_model_export_test {

// Drives the model export through three ways in: the menu item, ExportScanModel called directly
// and the browser opened by ExportModelCommand. Each test opens its own panel, and the fixture
// keeps the figure given to the panel's holder, so a test can take the model away by deleting that
// figure. Written files land in a temporary folder and come back as raw bytes through ReadAll.
// ScanModelExportCounter is global and numbers the proposed file names, so it is set to 1 both
// before and after a test.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScanModelExportTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallScanModelExport();
        ScanModelExportCounter = 1;
        panel = OpenScanPolishedDiamondPanel();
    }
    void TearDown() override
    {
        // Null when the test never called holdModel or has deleted the figure itself, and deleting
        // null does nothing.
        delete figure;
        SetWorkspaceAction("Export Tessimor model (tsm)...", nullptr);
        PanelTest::TearDown();
        ScanModelExportCounter = 1;
    }
    // A 2 x 2 x 2 box about the origin, moved by (100, 0, 0), held by the
    // panel.
    void holdModel()
    {
        figure = new POLYHEDRON_ENTRY(MakeBoxPolyhedron(1, 1, 1));
        figure->move(BASIS(SPIN().setIdentity(), DEVORU(100, 0, 0), 1.0, 2));
        // With true the holder is made when the panel has none yet, so this works on a fresh panel
        // too.
        GetScanModelHolder(panel, true)->setModel(figure);
    }
    bool itemEnabled()
    {
        MENU* menu = new MENU(10, 10);
        FillImportExportMenu(menu, nullptr);
        // A missing item gives null here and so counts as disabled; the flag is read before the
        // menu that owns the item is deleted.
        auto* item = dynamic_cast<MENU_ITEM*>(menu->findItem("Export Tessimor model (tsm)..."));
        const bool enabled = item && !(item->itemFlags & MENU_ITEM_DISABLED);
        delete menu;
        return enabled;
    }

    vt_test::TempFolder folder_;
    SCAN_POLISHED_PANEL* panel = nullptr;
    POLYHEDRON_ENTRY* figure = nullptr;
};

TEST_F(ScanModelExportTest, TheItemIsEnabledOnlyWithAScanModel)
{
    EXPECT_FALSE(HasScanModel(nullptr));
    EXPECT_FALSE(HasScanModel(panel));
    EXPECT_FALSE(itemEnabled());
    GetScanModelHolder(panel, true);
    EXPECT_FALSE(HasScanModel(panel)) << "a holder without its model";
    EXPECT_FALSE(itemEnabled());
    holdModel();
    EXPECT_TRUE(HasScanModel(panel));
    EXPECT_TRUE(itemEnabled());
    delete figure;
    // Cleared so that TearDown does not delete the figure a second time.
    figure = nullptr;
    EXPECT_FALSE(HasScanModel(panel)) << "the model went";
}

TEST_F(ScanModelExportTest, ResultsOfTheExport)
{
    const std::string path = folder_.file("m.stl");
    // The results follow how far the export gets: -4 without a panel or a holder, -3 for a holder
    // without a model, -11 for an unknown format, -2 when the file cannot be written and 0 on
    // success.
    EXPECT_EQ(-4, ExportScanModel(nullptr, path.c_str(), SCAN_EXPORT_STL_TEXT));
    EXPECT_EQ(-4, ExportScanModel(panel, path.c_str(), SCAN_EXPORT_STL_TEXT));
    GetScanModelHolder(panel, true);
    EXPECT_EQ(-3, ExportScanModel(panel, path.c_str(), SCAN_EXPORT_STL_TEXT));
    holdModel();
    EXPECT_EQ(-11, ExportScanModel(panel, path.c_str(), 12));
    // None of the four refused calls above may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    for (int code : {SCAN_EXPORT_STL_TEXT, SCAN_EXPORT_STL_BINARY, SCAN_EXPORT_ASCII, SCAN_EXPORT_TSM, SCAN_EXPORT_GVN}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(-2, ExportScanModel(panel, folder_.file("no/such/m.x").c_str(), code)) << "a failed write";
        // The format code is part of the name, so each format writes a new file and its size is
        // its own.
        const std::string file = folder_.file("m" + std::to_string(code));
        EXPECT_EQ(0, ExportScanModel(panel, file.c_str(), code));
        EXPECT_GT(std::filesystem::file_size(file), 0u);
    }
}

TEST_F(ScanModelExportTest, StlFilesCarryThePlacedVerticesAndTheHeader)
{
    holdModel();
    const std::string text = folder_.file("t.stl");
    ASSERT_EQ(0, ExportScanModel(panel, text.c_str(), SCAN_EXPORT_STL_TEXT));
    std::istringstream lines(ReadAll(text));
    std::string word;
    int vertices = 0;
    // Reads word by word, so line breaks and indentation do not matter; the three numbers after
    // each "vertex" are its coordinates.
    while (lines >> word)
        if (word == "vertex") {
            double x, y, z;
            lines >> x >> y >> z;
            ++vertices;
            EXPECT_NEAR(1, std::fabs(y), 1e-5);
            EXPECT_NEAR(1, std::fabs(z), 1e-5);
            // The box reaches 1 to each side of its centre, so after the move x is 99 or 101.
            EXPECT_NEAR(1, std::fabs(x - 100), 1e-5);
        }
    // Six faces of two triangles give 12 triangles, and each lists its own three vertices: 36.
    EXPECT_EQ(12 * 3, vertices);

    const std::string binary = folder_.file("b.stl");
    ASSERT_EQ(0, ExportScanModel(panel, binary.c_str(), SCAN_EXPORT_STL_BINARY));
    const std::string bytes = ReadAll(binary);
    // Binary STL has an 80-byte header, a 4-byte triangle count and 50 bytes per triangle: 84 +
    // 600 = 684.
    ASSERT_EQ(84u + 50u * 12u, bytes.size());
    const std::string header = "This file created by Brenlow Software";
    EXPECT_EQ(header, bytes.substr(0, header.size()));
    // The rest of the 80 bytes after the text must be zeros.
    EXPECT_EQ(std::string(80 - header.size(), '\0'), bytes.substr(header.size(), 80 - header.size()));
    float x0;
    // Skips the header and count (84) and the first triangle's normal (three floats, 12) to reach
    // the x of its first vertex.
    std::memcpy(&x0, bytes.data() + 84 + 12, 4);
    EXPECT_NEAR(100, x0, 1.01f) << "the first vertex placed";
}

// A browser whose chosen path is gChosen and that cannot tell the chosen
// filter.
std::string gChosen;
// Used in place of FileBrowserRequest: 1 reports a failed request and 0 a served one, and the
// other codes go on to the real function. The value receives a pointer into gChosen, which must
// stay unchanged while the caller uses it.
int WithoutFilter(int code, FILE_BROWSER* browser, FILE_BROWSER_VALUE* value, int type)
{
    if (code == BROWSER_GET_TYPE)
        return 1;
    if (code == BROWSER_GET_PATH) {
        value->text = gChosen.c_str();
        return 0;
    }
    return FileBrowserRequest(code, browser, value, type);
}

TEST_F(ScanModelExportTest, TheBrowserProposesModel1ThenModel2AndWarnsOnAFailure)
{
    holdModel();
    std::string where = folder_.path();
    std::replace(where.begin(), where.end(), '/', '\\');
    for (int n = 1; n <= 2; ++n) {
        FILE_BROWSER* b = ExportModelCommand(panel);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(0, std::string(b->getTitle()).rfind("Export model ", 0));
        const std::string proposed = "Model" + std::to_string(n);
        EXPECT_EQ(0, std::string(b->nameField->getText()).rfind(proposed, 0));
        // The folder chosen, the proposed name typed again.
        FILE_BROWSER_VALUE v;
        v.text = where.c_str();
        ASSERT_EQ(0, FileBrowserRequest(BROWSER_SET_FOLDER, b, &v, BROWSER_TEXT));
        b->nameField->setText(proposed.c_str());
        b->okButton->click();
        EXPECT_TRUE(desktop_test::OpenPanels<MESSAGE_BOX>().empty());
        RunUntilIdle();
        EXPECT_TRUE(desktop_test::OpenPanels<FILE_BROWSER>().empty());
        // Only a successful export advances the counter, so the next round proposes the next
        // number.
        EXPECT_EQ(n + 1, ScanModelExportCounter);
    }
    // The first filter's extension: a calculator model.
    EXPECT_GT(std::filesystem::file_size(folder_.file("Model1.Tsm")), 0u);
    EXPECT_TRUE(std::filesystem::exists(folder_.file("Model2.Tsm")));

    // A browser that cannot tell the chosen filter: code 9.
    FILE_BROWSER* b = ExportModelCommand(panel);
    gChosen = folder_.file("Model3.tsm");
    // Runs the browser's command directly, with the substitute request function, instead of
    // clicking OK.
    b->callback(BROWSER_RUN, b->data, &WithoutFilter, b);
    const auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_STREQ("Warning !", boxes[0]->getTitle());
    EXPECT_STREQ("Bad file name or disk error occured.", boxes[0]->getLine(0)->getText());
    EXPECT_EQ(3, ScanModelExportCounter) << "kept";
    // The browser stays open after the failure, so the user can choose again.
    EXPECT_EQ(1u, desktop_test::OpenPanels<FILE_BROWSER>().size());
}

}  // namespace scan_model_export_test
