// The marking panel's solution table and result view on its Marking page.

#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingResultView.h"
#include "Marking/panel/SolutionTable.h"

#include "document/DiamondStorage.h"
#include "ui/rough/GradeClassSection.h"
#include "ui/toolkit/GridView.h"
#include "ui/toolkit/ScrollView.h"

#include <algorithm>

namespace {

// Whole rows are selected rather than single cells.
constexpr int kMarkingGridStyle = GRID_STYLE_TEXT_CELLS | GRID_STYLE_ROW_SELECT;  // 12

// Running extent of the placed controls: right and bottom are one past the last pixel used, so
// from an origin of 0 they equal the content's width and height.
struct MarkingResultExtent {
    SCROLL_VIEW* view;
    int right;
    int bottom;
};

// Boxes name their last pixel, hence the + 1: a box from 0 to 119 gives a control 120 wide and a
// right extent of 120.
void MarkingResultAddChild(Control* control, const Gr_box& box, void* argument)
{
    auto* extent = static_cast<MarkingResultExtent*>(argument);
    control->setBounds(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
    extent->view->addChild(control, &box);
    extent->right = std::max(extent->right, box.right + 1);
    extent->bottom = std::max(extent->bottom, box.bottom + 1);
}

void MarkingResultRemoveChild(Control* control, void* view)
{
    static_cast<SCROLL_VIEW*>(view)->removeChild(control);
    control->detach();
}

void MarkingResultChanged(void* panel)
{
    static_cast<MarkingOutPanel*>(panel)->refreshResultView();
}

}  // namespace

// The order matters: the view's controls must exist before place can put them into the scroll
// view, and only place yields the extent that setContentSize needs. The model is hooked before the
// first refresh, which fills the view with whatever is stored already.
void MarkingOutPanel::buildSolutionTable(DesktopWindow* window)
{
    grid_->setStyle(kMarkingGridStyle);
    table_ = std::make_unique<SOLUTION_TABLE>(grid_, this);
    resultScroll_ = new SCROLL_VIEW(window, 8, 164, 240, 100);
    addControl(resultScroll_, "#resultView");
    resultView_.reset(MakeMarkingResultView());
    resultView_->build(this);
    MarkingResultExtent extent{resultScroll_, 0, 0};
    resultView_->place(&MarkingResultAddChild, 0, 0, &extent);
    resultScroll_->setContentSize(extent.right, extent.bottom);
    resultScroll_->layout();
    hookMarkingModel();
    refreshResultView();
}

void MarkingOutPanel::deleteSolutionTable()
{
    // The controls leave the scroll view while resultView_ still exists, since resetting it
    // deletes them. The scroll view itself stays.
    table_.reset();
    if (resultView_ && resultScroll_)
        resultView_->unplace(&MarkingResultRemoveChild, resultScroll_);
    resultView_.reset();
}

void MarkingOutPanel::hookMarkingModel()
{
    if (markingModel_)
        markingModel_->setMarkingChangedCallback(&MarkingResultChanged, this);
}

void MarkingOutPanel::updateSolutionTable()
{
    if (table_)
        table_->recompute();
    // The grade spins show the diamonds of the first solution.
    RefreshGradeSectionCuts();
}

// Gathers the model's stored diamonds from slot 0 up to the first empty slot; one behind a gap
// would not be shown. The view copies the marking, so the local one may go at the end.
void MarkingOutPanel::refreshResultView()
{
    if (!resultView_)
        return;
    MARKING shown;
    MARKING_MODEL* model = markingModel();
    for (int slot = 0;; ++slot) {
        DIAMOND_STORAGE* d = model->getStoredDiamond(slot);
        if (!d)
            break;
        shown.addDiamond(d);
    }
    shown.updateName();
    // A reference left at 0 makes the matching yield read "n/a".
    double crystalMass = 0, crystalPrice = 0;
    GetCrystalPrice(getFieldObject("model3Object"), nullptr, &crystalMass, &crystalPrice);
    resultView_->setMarking(shown, crystalMass, crystalPrice);
    resultView_->refresh();
}
