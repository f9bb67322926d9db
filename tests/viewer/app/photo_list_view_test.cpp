// The photo list page: the thumbnail layout of the sets, its drawing with
// the current photo framed and the click that selects set and photo.

#include "GuiTestSupport.h"
#include "TestPanels.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/ModelAutomation.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/PhotoListView.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstring>
#include <memory>

namespace {

// A new w x h photo of one colour.
CPhotoItem* Flat(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    CPhotoItem* photo = CreatePhotoItem();
    // A zero or negative size skips CreateRgb24 and leaves a photo without pixels, which the test
    // of the photo without a cell needs.
    if (width > 0 && height > 0) {
        EXPECT_TRUE(photo->CreateRgb24(width, height));
        // Rows are stepped by DibRowBytes and not by 3 * width, because bitmap rows are padded to
        // four bytes: 10 pixels are 30 bytes in a row of 32.
        const uint64_t row = DibRowBytes(width, 24);
        photo->Lock();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = photo->GetBits() + y * row + 3 * x;
                // A 24-bit bitmap pixel is stored as blue, green, red.
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
        photo->Unlock();
    }
    return photo;
}

// Gives a test a document whose first set holds a red, a green and a blue photo, so that a pixel's
// colour tells which one was drawn. The document is built on the work space and is deleted before
// it; model_ comes from the document and is not deleted separately.
class PhotoListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = std::make_unique<ListeningWorkSpace>();
        document_ = new CVitrelDoc(workspace_->Get());
        model_ = document_->GetModel();
        CPhotoCollection* first = model_->GetPhotoCollection(0);
        first->SetName("First");
        first->Add(Flat(640, 480, 200, 0, 0));
        first->Add(Flat(640, 480, 0, 200, 0));
        first->Add(Flat(640, 480, 0, 0, 200));
    }
    void TearDown() override
    {
        delete document_;
        workspace_.reset();
    }
    std::unique_ptr<ListeningWorkSpace> workspace_;
    CVitrelDoc* document_ = nullptr;
    CVitrelModel* model_ = nullptr;
};

TEST_F(PhotoListTest, ThreePhotosTwoToARowAt330Pixels)
{
    // With two columns a width of 99 is refused while 100 is accepted; a null model gives an
    // invalid layout too.
    EXPECT_FALSE(LayoutPhotoSets(model_, 2, 99).valid);
    EXPECT_FALSE(LayoutPhotoSets(nullptr, 2, 330).valid);
    EXPECT_TRUE(LayoutPhotoSets(model_, 2, 100).valid);
    // Three gaps of 10 leave (330 - 30) / 2 = 150 for a cell, and three quarters of that, rounded
    // down, is 112. Cells start 40 below the band's top, at 5 + 40 = 45. The second row is at 45 +
    // 112 + 10 = 167, the band ends at 167 + 112 + 10 = 289, and 5 more make 294.
    const PhotoListLayout layout = LayoutPhotoSets(model_, 2, 330);
    ASSERT_TRUE(layout.valid);
    ASSERT_EQ(layout.bands.size(), 1u);
    const PhotoListLayout::Band& band = layout.bands[0];
    EXPECT_EQ(band.top, 5);
    ASSERT_EQ(band.cells.size(), 3u);
    EXPECT_EQ(band.cells[0].rect, wxRect(10, 45, 150, 112));
    EXPECT_EQ(band.cells[1].rect, wxRect(170, 45, 150, 112));
    EXPECT_EQ(band.cells[2].rect, wxRect(10, 167, 150, 112));
    EXPECT_EQ(band.bottom, 289);
    EXPECT_EQ(layout.totalHeight, 294);
}

TEST_F(PhotoListTest, APhotoWithoutPixelsTakesItsColumnWithoutACell)
{
    CPhotoCollection* second = CreatePhotoCollection();
    second->Add(Flat(0, 0, 0, 0, 0));
    second->Add(Flat(320, 240, 1, 1, 1));
    model_->AddPhotoCollection(second);
    const PhotoListLayout layout = LayoutPhotoSets(model_, 2, 330);
    ASSERT_EQ(layout.bands.size(), 2u);
    EXPECT_EQ(layout.bands[1].top, 294);
    ASSERT_EQ(layout.bands[1].cells.size(), 1u);
    // The cell keeps the photo's index in its set, not its place among the cells; x = 170 shows
    // that the first column stayed empty.
    EXPECT_EQ(layout.bands[1].cells[0].index, 1);
    EXPECT_EQ(layout.bands[1].cells[0].rect, wxRect(170, 289 + 45, 150, 112));
}

class PhotoListViewTest : public PhotoListTest {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        // The skip returns before anything is made, but TearDown still runs, so it has to cope
        // with a null frame_ and document_.
        if (!app || !app->GetMainFrame())
            GTEST_SKIP() << "no display";
        PhotoListTest::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, "photos");
        view_ = new CPhotoListView(frame_, [this]() -> IVitrelModel* { return model_; });
        // Tall enough for two sets without a scroll bar.
        frame_->SetClientSize(330, 600);
        view_->SetSize(0, 0, 330, 600);
        view_->UpdateScrollSizes();
    }
    void TearDown() override
    {
        // The view's lambda reads model_, so the window must be gone before the base class deletes
        // the document.
        if (frame_) {
            frame_->DestroyChildren();
            DestroyAndWait(frame_);
        }
        PhotoListTest::TearDown();
    }
    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    wxFrame* frame_ = nullptr;
    CPhotoListView* view_ = nullptr;
};

TEST_F(PhotoListViewTest, ThumbnailsWithTheCurrentPhotoFramedInBlue)
{
    // The pixel positions below hold for a client width of 330; a scroll bar would narrow the
    // cells and move them.
    ASSERT_EQ(view_->GetClientSize(), wxSize(330, 600));
    model_->SetActivePhoto(1, 0);
    const wxImage image = view_->RenderVisible();
    ASSERT_EQ(image.GetWidth(), 330);
    EXPECT_EQ(At(image, 85, 100), wxColour(200, 0, 0));
    EXPECT_EQ(At(image, 245, 100), wxColour(0, 200, 0));
    EXPECT_EQ(At(image, 85, 220), wxColour(0, 0, 200));
    // Five pixels of blue round the current cell only.
    EXPECT_EQ(At(image, 167, 100), wxColour(0, 0, 255));
    // y = 41 lies four pixels above the cell's top at 45, inside the frame.
    EXPECT_EQ(At(image, 245, 41), wxColour(0, 0, 255));
    // x = 7 is three pixels left of the first cell and would be blue if that cell were framed.
    EXPECT_EQ(At(image, 7, 100), wxColour(255, 255, 255));
    EXPECT_EQ(At(image, 300, 550), wxColour(255, 255, 255));
    // The line under the band.
    EXPECT_EQ(At(image, 200, 289), wxColour(0, 0, 0));
}

TEST_F(PhotoListViewTest, AClickSelectsTheSetThenThePhoto)
{
    CPhotoCollection* second = CreatePhotoCollection();
    second->Add(Flat(640, 480, 9, 9, 9));
    second->Add(Flat(640, 480, 8, 8, 8));
    model_->AddPhotoCollection(second);
    // No host event is sent here, so the layout is brought up to date by hand before the click.
    view_->UpdateScrollSizes();
    EXPECT_EQ(model_->GetActivePhotoCollectionIndex(), 0);
    const PhotoListLayout& layout = view_->GetLayout();
    ASSERT_EQ(layout.bands.size(), 2u);
    const wxRect first = layout.bands[0].cells[0].rect;
    EXPECT_EQ(first, wxRect(10, 45, 150, 112));
    const wxRect target = layout.bands[1].cells[1].rect;
    EXPECT_EQ(target, wxRect(170, 334, 150, 112));
    ASSERT_TRUE(view_->SelectAt(target.GetTopLeft()));  // the corner counts
    EXPECT_EQ(model_->GetActivePhotoCollectionIndex(), 1);
    EXPECT_EQ(model_->GetActivePhotoIndex(), 1);
    // The rectangle covers x from 10 to 159, so x = 160 is already one pixel outside it by
    // wxRect's own rule, yet SelectAt accepts it.
    ASSERT_TRUE(view_->SelectAt(wxPoint(first.x + first.width, first.y + 10)));  // the right edge too
    EXPECT_EQ(model_->GetActivePhotoCollectionIndex(), 0);
    EXPECT_EQ(model_->GetActivePhotoIndex(), 0);
    // (160 + 170) / 2 = 165 is in the gap between the two cells, where a click selects nothing.
    const int between = (first.x + first.width + layout.bands[0].cells[1].rect.x) / 2;
    EXPECT_FALSE(view_->SelectAt(wxPoint(between, first.y + 10)));
    EXPECT_FALSE(view_->SelectAt(wxPoint(first.x + 5, layout.bands[1].top + 2)));  // the set's title line
    EXPECT_EQ(model_->GetActivePhotoIndex(), 0);
}

TEST_F(PhotoListViewTest, TheListFollowsTheSetsThroughHostEvents)
{
    InstallModelAutomation(workspace_->Get()->GetAutomation());
    ASSERT_EQ(view_->GetLayout().bands.size(), 1u);
    CPhotoCollection* second = CreatePhotoCollection();
    second->Add(Flat(640, 480, 9, 9, 9));
    model_->AddPhotoCollection(second);
    // Adding a set to the model does not change the view's layout by itself; event 257 does.
    EXPECT_EQ(view_->GetLayout().bands.size(), 1u);
    workspace_->Get()->BroadcastEvent(257, 0);
    ASSERT_EQ(view_->GetLayout().bands.size(), 2u);
    EXPECT_EQ(view_->GetLayout().bands[1].cells.size(), 1u);
}

}  // namespace
