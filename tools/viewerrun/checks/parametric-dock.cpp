// The parametric panel as work mode 3 docks it (left, at its default
// width), driven through the X server with the pointer and the keyboard:
// once the sample's Brilliant is current, every control of the panel lies
// inside the dock; a click on "Unlock cut parameters" unlocks it; "57"
// typed into the band "t" with Enter changes the diamond's "hc" and the
// picture of scene 1; the toolkit warns of nothing critical.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/shell/TreeItems.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/panels/ParamSheet.h"
#include "viewer/shell/panels/ParametricPanel.h"

#include <wx/button.h>
#include <wx/uiaction.h>

#include <string>

namespace {

using namespace viewerrun;

// Plays a user's session on the panel as a chain of states: mode change, layout check, click,
// typing, result. Posted commands and simulated input take effect between calls of Step, so a
// state that causes something is followed by one that polls for it. The state that checks the
// layout also records the band pointers, the text of "hc" and the picture of scene 1, which the
// final state compares with what it finds after the typing.
constexpr int WORK_MODE_3 = 32897 + 3;

// Returns the first shown band whose label matches exactly, or nullptr. Hidden bands are passed
// over, so a hidden band with the same label cannot be picked and typed into.
CParamBand* BandLabelled(CParametricPanel* panel, const wxString& label)
{
    for (CParamBand* band : panel->GetBinder().Bands())
        if (band->IsBandShown() && band->GetLabelControl() && band->GetLabelControl()->GetLabel() == label)
            return band;
    return nullptr;
}

// The window's rectangle on the screen lies inside the other's.
bool Inside(wxWindow* window, wxWindow* area)
{
    // The outer rectangle takes the client size and the inner one the full size, so borders count
    // for the window but not for the area. Shared edges still count as inside.
    const wxRect outer(area->GetScreenPosition(), area->GetClientSize());
    const wxRect inner(window->GetScreenPosition(), window->GetSize());
    return outer.Contains(inner);
}

class ParametricDock : public Check {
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
            context.PostCommand(WORK_MODE_3);
            step_ = 1;
            return CONTINUE;
        case 1:
            // The tests run left to right: the diamond is made current only after mode 3 is in
            // force and its panel exists.
            if (workspace->GetCurrentWorkMode() != 3 || !panel || !context.MakeDiamondCurrent())
                return CONTINUE;
            step_ = 2;
            return CONTINUE;
        case 2: {  // laid out in its dock
            if (!panel->GetWnd() || !panel->GetWnd()->IsShownOnScreen() || !panel->GetDiamond() ||
                !panel->GetUnlockButton()->IsShownOnScreen())
                return CONTINUE;
            wxWindow* dock = panel->GetWnd();
            wxButton* unlock = panel->GetUnlockButton();
            context.Log("dock " + std::to_string(dock->GetClientSize().x) + " x " +
                        std::to_string(dock->GetClientSize().y) + ", unlock at " +
                        std::to_string(unlock->GetScreenPosition().x - dock->GetScreenPosition().x) + ", " +
                        std::to_string(unlock->GetScreenPosition().y - dock->GetScreenPosition().y));
            if (!Inside(unlock, dock)) {
                context.Log("error: the unlock button lies outside the dock");
                return FAIL;
            }
            // GetRight is the last pixel column the control covers, not the one after it. In a
            // dock 100 pixels wide, a control at x 10 with width 90 ends at 99 and fits; one pixel
            // wider it ends at 100 and fails.
            for (wxWindow* control : panel->GetDialog()->GetChildren())
                if (control->IsShown() && control->GetRect().GetRight() >= dock->GetClientSize().x) {
                    context.Log("error: control " + std::to_string(control->GetId()) + " reaches past the dock");
                    return FAIL;
                }
            band_ = BandLabelled(panel, "t");
            if (!band_) {
                context.Log("error: no band \"t\"");
                return FAIL;
            }
            hc_ = BandLabelled(panel, "hc");
            if (!hc_) {
                context.Log("error: no band \"hc\"");
                return FAIL;
            }
            // The picture is taken before the click, while nothing has been edited. An empty one
            // means the scene has not settled, and the whole state runs again on the next call.
            before_ = context.SettledScene(context.GetScene(0));
            if (before_.Empty())
                return CONTINUE;
            hcBefore_ = hc_->GetText();
            // The pointer goes to the middle of the button here and clicks in the next state,
            // which lets the program handle the motion before the press arrives.
            input_.MouseMove(unlock->GetScreenRect().GetPosition() + unlock->GetSize() / 2);
            step_ = 3;
            return CONTINUE;
        }
        case 3:
            input_.MouseClick();
            step_ = 4;
            return CONTINUE;
        case 4:  // unlocked: the band takes typing
            // The count goes up once a call: 49 calls may find the panel still locked, and the
            // 50th fails.
            if (!panel->IsUnlocked())
                return ++waits_ < 50 ? CONTINUE : Fail(context, "the click on the unlock button did not unlock");
            waits_ = 0;
            for (int i = 0; i < 3; ++i)  // the band's page in front
                if (panel->GetSheet()->GetParamPage(i) == band_->GetParent())
                    panel->GetSheet()->ActivatePage(i);
            if (!band_->IsShownOnScreen() || !Inside(band_, band_->GetParent()))
                return ++waits_ < 50 ? CONTINUE : Fail(context, "the band \"t\" is not on the screen");
            {
                // The band's place is read after its page has been brought forward and it is on
                // the screen, so the pointer lands on its middle as laid out now.
                const wxPoint at = band_->GetScreenRect().GetPosition() + band_->GetSize() / 2;
                input_.MouseMove(at);
            }
            step_ = 5;
            return CONTINUE;
        case 5:
            input_.MouseDblClick();
            step_ = 6;
            return CONTINUE;
        case 6:
            // Simulated keys go to whichever window has the focus, so nothing is typed before the
            // band has it.
            if (!band_->HasFocus())
                return ++waits_ < 50 ? CONTINUE : Fail(context, "the band \"t\" took no focus");
            // Ctrl+A selects the old text so that "57" replaces it; without it the digits could be
            // inserted into the old value. Enter then commits the entry.
            input_.Char('a', wxMOD_CONTROL);
            input_.Text("57");
            input_.Char(WXK_RETURN);
            step_ = 7;
            waits_ = 0;
            return CONTINUE;
        default: {
            // "hc" was not typed into, so a change of its text shows that the new "t" went through
            // the diamond's parameters and back to the panel. The comparison is by text: a change
            // too small for the displayed digits counts as none.
            if (hc_->GetText() == hcBefore_)
                return ++waits_ < 100 ? CONTINUE : Fail(context, "hc stays " + hcBefore_.utf8_string());
            const Picture after = context.SettledScene(context.GetScene(0));
            if (after.Empty())
                return CONTINUE;
            context.Log("t reads " + band_->GetText().utf8_string() + "; hc " + hcBefore_.utf8_string() + " -> " +
                        hc_->GetText().utf8_string());
            // The numbers in the panel may change without the drawing following, so the settled
            // picture must differ from the earlier one as well.
            if (after == before_)
                return Fail(context, "scene 1 is unchanged");
            // The spin arrows are shown now: every band of the page fits.
            for (CParamBand* band : panel->GetBinder().Bands())
                if (band->IsBandShown() && band->GetParent() == band_->GetParent() && band->GetSpin() &&
                    band->GetSpin()->GetRect().GetRight() >= band_->GetParent()->GetClientSize().x)
                    return Fail(context, "a band's arrows reach past the page");
            if (context.ToolkitCriticals() != 0)
                return Fail(context, std::to_string(context.ToolkitCriticals()) + " Gtk-CRITICAL warning(s)");
            context.SaveScreenshot();
            return PASS;
        }
        }
    }

private:
    int step_ = 0;
    int waits_ = 0;
    // Both pointers are found once, in the layout state, and used until the end; the check does
    // not delete them.
    CParamBand* band_ = nullptr;
    CParamBand* hc_ = nullptr;
    wxString hcBefore_;
    Picture before_;
    wxUIActionSimulator input_;
};

}  // namespace

VT_CHECK("parametric-dock", ParametricDock);
