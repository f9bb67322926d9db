// The clarity report: its page layout, its drawing, and the page of the
// sample's current diamond (graded on the spot, or waiting for a worker).
#include "GuiTestSupport.h"
#include "RichProject.h"
#include "TestPanels.h"

#include "document/FigureTypes.h"
#include "viewer/gem/ClarityEstimation.h"
#include "viewer/gem/ClarityEstimator.h"
#include "viewer/scene/ClarityReport.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/ZoneCalc.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/FigureElementFactory.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/image.h>

#include <algorithm>
#include <string>
#include <vector>

namespace clarity_report_test {

namespace {

// A page as it looks for a graded diamond, with evaluating left at its default. Count 0 stands for
// a diamond without inclusions.
ClarityReportPage PageWithLines(int count)
{
    ClarityReportPage page;
    page.document = page.diamond = true;
    page.name = "Brilliant 1";
    page.summary = "Assumed diamond clarity is VS2";
    for (int i = 0; i < count; ++i)
        page.lines.push_back("line " + std::to_string(i + 1));
    return page;
}

// A text without its x, which Placement checks on the way.
struct Placed {
    int y;
    uint32_t colour;
    std::string text;
};

// Reduces a layout to what the tests compare. The left margin of 10 is expected for every text; a
// wrong one is reported without ending the test.
std::vector<Placed> Placement(const std::vector<ClarityReportText>& texts)
{
    std::vector<Placed> out;
    for (const ClarityReportText& t : texts) {
        EXPECT_EQ(t.x, 10);
        out.push_back({t.y, t.colour, t.text});
    }
    return out;
}

// Needed by the vector comparison in EXPECT_EQ, which finds it because it stands in the same
// namespace as Placed.
bool operator==(const Placed& a, const Placed& b) { return a.y == b.y && a.colour == b.colour && a.text == b.text; }

}  // namespace

TEST(ClarityReportLayout, LinesThatDoNotFitAreCountedOnOneLine)
{
    // Rows are 20 pixels apart: the name at 10, the summary at 30 and the first line at 50.
    const uint32_t title = CLARITY_REPORT_TITLE, grey = CLARITY_REPORT_LINE;
    // Three lines in 100 pixels: the third starts at 90 > 70, but it is the last.
    EXPECT_EQ(Placement(LayoutClarityReport(PageWithLines(3), 100)),
              (std::vector<Placed>{{10, title, "Brilliant 1"},
                                   {30, title, "Assumed diamond clarity is VS2"},
                                   {50, grey, "line 1"},
                                   {70, grey, "line 2"},
                                   {90, grey, "line 3"}}));
    // Five: two lines, then the count of the three left, and nothing more.
    EXPECT_EQ(Placement(LayoutClarityReport(PageWithLines(5), 100)),
              (std::vector<Placed>{{10, title, "Brilliant 1"},
                                   {30, title, "Assumed diamond clarity is VS2"},
                                   {50, grey, "line 1"},
                                   {70, grey, "line 2"},
                                   {90, grey, "... and 3 other smaller inclusions ..."}}));
    // With room enough nothing is counted together: the name, the summary and five lines make 7.
    EXPECT_EQ(LayoutClarityReport(PageWithLines(5), 1000).size(), 7u);
    // Without lines there is no count line either, just the name and the summary.
    ClarityReportPage none = PageWithLines(0);
    none.summary = "No inclusions detected in this diamond.";
    EXPECT_EQ(Placement(LayoutClarityReport(none, 100)),
              (std::vector<Placed>{{10, title, "Brilliant 1"}, {30, title, "No inclusions detected in this diamond."}}));
}

TEST(ClarityReportLayout, NoDocumentNoDiamondAndWaiting)
{
    // A default page has no document and lays out nothing. A document without a diamond gives the
    // hint instead, in white.
    ClarityReportPage page;
    EXPECT_TRUE(LayoutClarityReport(page, 400).empty());
    page.document = true;
    EXPECT_EQ(Placement(LayoutClarityReport(page, 400)),
              (std::vector<Placed>{
                  {10, CLARITY_REPORT_WHITE, "No active diamond! Please select the diamond in the tree!"}}));
    page = PageWithLines(4);
    // The page still holds its summary and four lines; evaluating takes precedence over both.
    page.evaluating = true;
    EXPECT_EQ(Placement(LayoutClarityReport(page, 400)),
              (std::vector<Placed>{{10, CLARITY_REPORT_TITLE, "Brilliant 1"},
                                   {30, CLARITY_REPORT_TITLE, "Evaluating, please wait..."}}));
}

TEST(ClarityReportDrawing, BackgroundAndTextColoursOnABitmap)
{
    if (!wxTheApp)
        GTEST_SKIP() << "no display";
    wxBitmap bitmap(300, 100, 24);
    {
        // The inner block ends the device context before the bitmap is converted, since a bitmap
        // should not be read while it is still selected into one.
        wxMemoryDC dc(bitmap);
        dc.SetFont(*wxNORMAL_FONT);
        DrawClarityReport(dc, 300, 100, PageWithLines(5));
    }
    const wxImage image = bitmap.ConvertToImage();
    int background = 0, orangeOutside = 0, greyAbove = 0, orange = 0, grey = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            // The comparison adds 1 for a pixel of exactly the background colour and 0 for others.
            background += r == 40 && g == 40 && b == 40;
            if (r == 255 && g == 85 && b == 0) {
                ++orange;
                // The two title rows start at 10 and 30 and are 20 high, so orange belongs in y 10
                // to 49 and the grey lines start at 50.
                orangeOutside += y < 10 || y >= 50;
            }
            if (r == 200 && g == 200 && b == 200) {
                ++grey;
                greyAbove += y < 50;
            }
        }
    // 21000 of the 30000 pixels. The text limits are low because smoothed edge pixels have mixed
    // colours and match none of the exact tests.
    EXPECT_GT(background, 300 * 100 * 7 / 10);
    EXPECT_GT(orange, 20);
    EXPECT_GT(grey, 20);
    EXPECT_EQ(orangeOutside, 0);
    EXPECT_EQ(greyAbove, 0);
}

TEST(ClarityReportPageOfTheSample, GradedOnTheSpotUnlessAWorkerHasIt)
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetDocTemplate())
        GTEST_SKIP() << "no display";
    rich_project::RegisterTypes();
    RegisterInclusionType();  // the sample's inclusion
    CClarityEstimator::Install();  // as the application does; other tests remove it
    WorkSpace* workspace = app->GetWorkSpace();
    // Documents left open by earlier tests would give the page a document; they are closed first,
    // and the wait lets the closing finish.
    wxDocManager::GetDocumentManager()->CloseDocuments(true);
    RunUntil([] { return false; }, 20);
    EXPECT_FALSE(MakeClarityReportPage(workspace).document);
    ASSERT_NE(app->GetDocTemplate()->OpenDocumentFile(VT_SAMPLE_STONE), nullptr);
    ASSERT_NE(workspace->GetDocument(), nullptr);
    TreeModel* tree = workspace->GetDocument()->GetTreeModel();

    DiamondTreeItem* diamond = nullptr;
    // The callback captures nothing and gets the address of the local pointer as its untyped
    // argument. It writes there while the pointer is still null, so the first diamond met is kept.
    TraverseTreeItems(
        [](TreeItem* item, void* found) {
            if (auto* d = dynamic_cast<DiamondTreeItem*>(item); d && !*static_cast<DiamondTreeItem**>(found))
                *static_cast<DiamondTreeItem**>(found) = d;
        },
        tree->GetRootItem(), &diamond);
    ASSERT_NE(diamond, nullptr);
    // With its flag off the diamond is still in the tree but is not the page's diamond, so the
    // page has a document and nothing to report.
    diamond->SetStateFlag(false);
    ClarityReportPage page = MakeClarityReportPage(workspace);
    EXPECT_TRUE(page.document);
    EXPECT_FALSE(page.diamond);

    diamond->SetStateFlag(true);
    // The same shared result that the page is made from; changing it here changes what the next
    // page sees.
    const std::shared_ptr<ClarityResult> result = diamond->GetClarityResult();
    {
        // Held for the write alone. A std::mutex cannot be locked twice by one thread, so the lock
        // must be gone before the page is made from the same result.
        std::lock_guard<std::mutex> hold(result->lock);
        result->busy = true;  // a worker has it: not graded here
    }
    page = MakeClarityReportPage(workspace);
    EXPECT_TRUE(page.evaluating);
    EXPECT_EQ(page.name, diamond->GetLabel());
    // Making the page while busy was set has not graded the diamond behind the worker's back.
    EXPECT_TRUE(result->summary.empty());
    {
        std::lock_guard<std::mutex> hold(result->lock);
        result->busy = false;
    }
    // No worker has the result now and its summary is still empty, so making the page grades the
    // diamond at once.
    page = MakeClarityReportPage(workspace);
    EXPECT_FALSE(page.evaluating);
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the summary begins with the text.
    EXPECT_EQ(page.summary.rfind("Assumed diamond clarity is ", 0), 0u) << page.summary;
    ASSERT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(page.lines[0].rfind("Crystal", 0), 0u) << page.lines[0];
    EXPECT_NE(page.lines[0].find(" Inside "), std::string::npos) << page.lines[0];
    // The clarity name is filled with the summary.
    EXPECT_EQ(page.summary, "Assumed diamond clarity is " + result->clarityName);
    // Later pages draw the kept result.
    {
        std::lock_guard<std::mutex> hold(result->lock);
        // A mark that a second grading would replace. Finding it on the next page shows that a
        // filled result is used as it is.
        result->summary = "kept";
    }
    EXPECT_EQ(MakeClarityReportPage(workspace).summary, "kept");
    wxDocManager::GetDocumentManager()->CloseDocuments(true);
    RunUntil([] { return false; }, 20);
}

TEST(DiamondZonesOfTheSample, MadeOnceAndDroppedWhenTheDiamondMoves)
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetDocTemplate())
        GTEST_SKIP() << "no display";
    rich_project::RegisterTypes();
    RegisterInclusionType();  // the sample's inclusion
    WorkSpace* workspace = app->GetWorkSpace();
    ASSERT_NE(app->GetDocTemplate()->OpenDocumentFile(VT_SAMPLE_STONE), nullptr);
    DiamondTreeItem* diamond = nullptr;
    TraverseTreeItems(
        [](TreeItem* item, void* found) {
            if (auto* d = dynamic_cast<DiamondTreeItem*>(item); d && !*static_cast<DiamondTreeItem**>(found))
                *static_cast<DiamondTreeItem**>(found) = d;
        },
        workspace->GetDocument()->GetTreeModel()->GetRootItem(), &diamond);
    ASSERT_NE(diamond, nullptr);
    ZoneCalc::ZoneModel* zones = diamond->GetZones();
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(diamond->GetZones(), zones);  // kept
    // The Brilliant is as large as fits: some zones touch the rough.
    int near = 0;
    for (const ZoneCalc::ZoneSide& side : zones->sides)
        near += side.distance <= 0.03;
    EXPECT_GT(near, 0);
    // Copied by value, because moving the diamond drops the zone model and the old pointer must
    // not be read afterwards.
    const DEVORU first = zones->vertices[0];
    diamond->MoveObject(CONFORM(getIdentitySpin(), DEVORU(0, 0, -0.05), 1.0));
    ZoneCalc::ZoneModel* moved = diamond->GetZones();
    ASSERT_NE(moved, nullptr);
    // The new model follows the move of -0.05 along z, so it was made again for the new place.
    EXPECT_NEAR(moved->vertices[0].z, first.z - 0.05, 1e-9);
    wxDocManager::GetDocumentManager()->CloseDocuments(true);
    RunUntil([] { return false; }, 20);
}

namespace {

// A scene that keeps the owners of the clarity done events it hears.
class DoneScene final : public TestScene {
public:
    using TestScene::TestScene;
    // The parameter of the done event is the owner number of the target that was graded; other
    // events are ignored.
    void OnEvent(int code, intptr_t parameter) override
    {
        if (code == HOST_EVENT_CLARITY_DONE)
            owners.push_back(parameter);
    }
    std::vector<intptr_t> owners;
};

// A target without a diamond, so its grading cannot succeed. The owner number is what tells its
// done event from that of another target.
class OwnedTarget final : public IClarityTarget {
public:
    explicit OwnedTarget(intptr_t owner) : owner_(owner) {}
    Kavem::Diamond* GetClarityDiamond() override { return nullptr; }
    intptr_t GetClarityOwner() override { return owner_; }
    std::shared_ptr<ClarityResult> GetClarityResult() override { return result; }
    std::shared_ptr<ClarityResult> result = std::make_shared<ClarityResult>();

private:
    intptr_t owner_;
};

}  // namespace

TEST(ClarityEstimatorInViewer, EveryWorkerPostsItsDoneEventWithItsOwnerAlsoOnFailure)
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetDocTemplate())
        GTEST_SKIP() << "no display";
    WorkSpace* workspace = app->GetWorkSpace();
    wxDocManager::GetDocumentManager()->CloseDocuments(true);
    RunUntil([] { return false; }, 20);
    CClarityEstimator::Install();  // as the application does; other tests remove it
    IClarityEstimator* estimator = MakeClarityEstimator(workspace);
    ASSERT_NE(estimator, nullptr);
    Journal journal;
    DoneScene scene("probe", journal);
    workspace->GetSceneManager()->AddScene(&scene);
    // Without a document nothing can be graded: the workers still report.
    OwnedTarget first(7), second(9);
    // True means that a worker was started, not that the grading will succeed.
    EXPECT_TRUE(estimator->EstimateAsync(&first));
    EXPECT_TRUE(estimator->EstimateAsync(&second));
    // The workers report through the viewer's events, so the test has to keep the event loop
    // running until both have arrived or the limit is reached.
    EXPECT_TRUE(RunUntil([&] { return scene.owners.size() >= 2; }, 10000));
    // The two workers may finish in either order.
    std::sort(scene.owners.begin(), scene.owners.end());
    EXPECT_EQ(scene.owners, (std::vector<intptr_t>{7, 9}));
    // A failed grading clears busy and leaves the summary empty, the state in which a report page
    // grades the diamond itself.
    EXPECT_FALSE(first.result->busy);
    EXPECT_TRUE(first.result->summary.empty());
    // The scene lives on this function's stack, so the manager has to forget it before the
    // function returns.
    workspace->GetSceneManager()->RemoveScene(&scene);
    estimator->Release();
}

}  // namespace clarity_report_test
