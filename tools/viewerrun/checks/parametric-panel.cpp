// The parametric panel (panel 10) docked at the bottom, opened by its
// toggle command in work mode 5: with the model's row chosen in the tree
// (it opened on the Brilliant) it reads "No diamond selected" and shows no
// band; once the sample's Brilliant is the current
// item the group box shows its name, the weight band its mass in ct and the
// first page its parameters in their units, each row a white band; the
// pane's picture differs from the empty one in at least 2 % of its pixels.
#include "tools/viewerrun/ViewerRun.h"

#include "api/DiamondImp.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/panels/ParamSheet.h"
#include "viewer/shell/panels/ParametricPanel.h"
#include "viewer/shell/tree/TreeBar.h"

#include <wx/toplevel.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <string>

namespace {

using namespace viewerrun;

constexpr int TOGGLE_PARAMETRIC_PANEL = 33032;

class ParametricPanelCheck : public Check {
public:
    Result Step(Context& context) override
    {
        WorkSpace* workspace = context.GetWorkSpace();
        DiamondTreeItem* diamond = context.GetDiamond();
        if (!workspace || !diamond || !context.GetScene(0))
            return CONTINUE;
        auto* panel = dynamic_cast<CParametricPanel*>(workspace->FindPanel(PANEL_PARAMETRIC));
        switch (step_) {
        case 0:
            context.PostCommand(WORK_MODE_5);
            step_ = 1;
            return CONTINUE;
        case 1:  // the mode's own panel goes; the command makes it anew
            if (workspace->GetCurrentWorkMode() != 5 || !context.GetTree())
                return CONTINUE;
            // The tree opened with the Brilliant current: the model's row
            // is chosen, so that no diamond is.
            if (diamond->IsCurrentItem()) {
                wxTreeCtrl* rows = context.GetTree()->GetControl();
                wxTreeItemIdValue cookie;
                rows->UnselectAll();
                rows->SelectItem(rows->GetFirstChild(rows->GetRootItem(), cookie));
                return ++tries_ < 50 ? CONTINUE : Fail(context, "the Brilliant stays current");
            }
            if (panel)
                context.PostCommand(TOGGLE_PARAMETRIC_PANEL);
            step_ = 2;
            return CONTINUE;
        case 2:
            if (panel)
                return CONTINUE;
            context.PostCommand(TOGGLE_PARAMETRIC_PANEL);
            step_ = 3;
            return CONTINUE;
        case 3: {
            if (!panel || !panel->GetWnd() || !panel->GetWnd()->IsShownOnScreen())
                return CONTINUE;
            VitrelBarState state;
            panel->GetBarState(state);
            if (state.dockBarId != DOCK_BAR_BOTTOM) {
                context.Log("the panel is not docked at the bottom");
                return FAIL;
            }
            if (panel->GetDiamond()) {
                context.Log("a diamond is shown before any is current");
                return FAIL;
            }
            if (panel->GetNameText() != "No diamond selected" || ShownRows(panel) != 0)
                return FAIL;
            empty_ = Settled(context, panel);
            if (empty_.Empty())
                return CONTINUE;
            step_ = 4;
            return CONTINUE;
        }
        case 4:
            if (!context.MakeDiamondCurrent())
                return CONTINUE;
            last_ = Picture();
            step_ = 5;
            return CONTINUE;
        default: {
            if (!panel || panel->GetDiamond() != diamond->GetDiamond())
                return CONTINUE;
            const Picture shown = Settled(context, panel);
            if (shown.Empty())
                return CONTINUE;
            return Judge(context, panel, diamond, shown);
        }
        }
    }

private:
    static int ShownRows(CParametricPanel* panel)
    {
        int shown = 0;
        for (CParamBand* band : panel->GetBinder().Bands())
            shown += band->IsBandShown();
        return shown;
    }

    // The pane's picture once the screen shows the state asked about: the
    // pane is repainted after the request (the drawing pass that paints it
    // lays out and paints its controls too), then three grabs in a row agree.
    Picture Settled(Context& context, CParametricPanel* panel)
    {
        wxWindow* pane = panel->GetWnd();
        if (!watched_) {
            pane->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
                ++paints_;
                event.Skip();
            });
            watched_ = true;
        }
        if (!asked_) {
            asked_ = true;
            paintsAsked_ = paints_;
            same_ = 0;
            pane->Refresh();
            return Picture();
        }
        if (paints_ == paintsAsked_)
            return Picture();
        if (wxWindow* top = wxGetTopLevelParent(pane)) {
            top->Raise();
            top->Update();
        }
        const Picture now = context.GrabWindow(pane);
        same_ = !now.Empty() && now == last_ ? same_ + 1 : 0;
        last_ = now;
        if (same_ < 2)
            return Picture();
        same_ = 0;
        asked_ = false;
        return now;
    }

    Result Judge(Context& context, CParametricPanel* panel, DiamondTreeItem* diamond, const Picture& shown)
    {
        const std::string name = panel->GetNameText().utf8_string();
        if (name != diamond->GetName()) {
            context.Log("group box reads '" + name + "', the diamond is '" + diamond->GetName() + "'");
            return FAIL;
        }
        auto* engine = dynamic_cast<Kavem::DiamondImp*>(diamond->GetDiamond());
        CParamBand* weight = panel->GetBinder().GetAt(0);
        const std::string mass = FormatBandValue(engine ? engine->getMass() : -1.0, UNIT_CT, 2, "ct");
        if (weight->GetText().utf8_string() != mass) {
            context.Log("weight band reads '" + weight->GetText().utf8_string() + "', expected '" + mass + "'");
            return FAIL;
        }
        // The first page's rows: parameters in their units, white bands.
        CParamPage* page = panel->GetSheet()->GetParamPage(0);
        const wxPoint origin = panel->GetWnd()->GetScreenPosition();
        int rows = 0, white = 0;
        for (CParamBand* band : panel->GetBinder().Bands()) {
            if (!band->IsBandShown() || band->GetParent() != page->GetRows())
                continue;
            ++rows;
            const std::string text = band->GetText().utf8_string();
            const std::string& suffix = band->GetSuffix();
            if (band->GetCode() < PARAM_CODE_OWN || text.size() < suffix.size() ||
                text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
                context.Log("row " + std::to_string(band->GetIndex()) + " reads '" + text + "'");
                return FAIL;
            }
            const wxPoint at = band->GetScreenPosition() - origin;
            const wxSize size = band->GetSize();
            const int x = at.x + size.x - 8, y = at.y + size.y / 2;
            if (x >= 0 && y >= 0 && x < shown.width && y < shown.height && shown.Is(x, y, 255, 255, 255))
                ++white;
        }
        long differing = 0;
        if (shown.width == empty_.width && shown.height == empty_.height)
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x)
                    differing += !std::equal(shown.At(x, y), shown.At(x, y) + 3, empty_.At(x, y));
        const long all = long(shown.width) * shown.height;
        context.Log(std::to_string(rows) + " rows on the first page, " + std::to_string(white) + " white; " +
                    std::to_string(differing * 1000 / (all ? all : 1) / 10.0).substr(0, 5) +
                    " % of the pane changed; weight " + mass);
        context.SaveScreenshot();
        return rows > 0 && white == rows && differing * 50 >= all ? PASS : FAIL;
    }

    Result Fail(Context& context, const std::string& why)
    {
        context.Log(why);
        return FAIL;
    }

    int step_ = 0;
    int tries_ = 0;
    int same_ = 0;
    bool watched_ = false;
    bool asked_ = false;
    int paints_ = 0;
    int paintsAsked_ = 0;
    Picture empty_;
    Picture last_;
};

}  // namespace

VT_CHECK("parametric-panel", ParametricPanelCheck);
