// The wait box a plug-in asks the root for: its text shows on the screen
// and, after SetPos(50) of 0-100, its bar about half filled. Judged from
// the screen, waiting until the box shows both.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/automation/HostServices.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <cstdlib>

namespace {

using namespace viewerrun;

constexpr const char* TEXT = "Measuring the rough, please wait...";

int Luma(const uint8_t* p)
{
    return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
}

int Distance(const uint8_t* a, const uint8_t* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class WaitBox : public Check {
public:
    ~WaitBox() override
    {
        if (box_)
            box_->Release();
    }
    Result Step(Context& context) override
    {
        if (!box_) {
            if (!context.GetScene(0))
                return CONTINUE;  // the project is not open yet
            CVitrelAutomation* root = context.GetWorkSpace() ? context.GetWorkSpace()->GetAutomation() : nullptr;
            void* out = nullptr;
            if (!root || !root->GetInterface(IID_IVitrelWaitbox, &out) || !out) {
                context.Log("no wait box from the root");
                return FAIL;
            }
            box_ = static_cast<IVitrelWaitbox*>(out);
            box_->AddRef();
            box_->Show("Vitrel", TEXT);
            box_->SetRange(0, 100);
            box_->SetPos(50);
            return CONTINUE;
        }
        CInfoDlg* info = static_cast<CVitrelWaitbox*>(box_)->Dialog();
        wxDialog* dialog = info ? info->GetWindow() : nullptr;
        auto* label = dialog ? dynamic_cast<wxStaticText*>(dialog->FindWindow(CInfoDlg::ID_TEXT)) : nullptr;
        auto* bar = dialog ? dynamic_cast<wxGauge*>(dialog->FindWindow(CInfoDlg::ID_BAR)) : nullptr;
        if (!label || !bar || !bar->IsShown() || label->GetLabel().utf8_string() != TEXT)
            return CONTINUE;
        const Picture shot = context.GrabWindow(dialog);
        if (shot.Empty())
            return CONTINUE;
        // The label's area: dark text on the light dialog.
        const wxRect text = label->GetRect();
        const Picture words = shot.Crop(text.x, text.y, text.width, text.height);
        const long dark = words.Count([](const uint8_t* p) { return Luma(p) < 110; });
        // The filled part starts at the bar's left end and differs from the
        // empty part at its right end.
        const wxRect area = bar->GetRect();
        const Picture gauge = shot.Crop(area.x, area.y, area.width, area.height);
        if (gauge.Empty() || words.Empty())
            return CONTINUE;
        // The theme draws the bar as a thin line somewhere in the gauge's
        // area: the row where its two ends differ most.
        int row = 0;
        for (int y = 1; y < gauge.height; ++y)
            if (Distance(gauge.At(gauge.width / 10, y), gauge.At(gauge.width * 9 / 10, y)) >
                Distance(gauge.At(gauge.width / 10, row), gauge.At(gauge.width * 9 / 10, row)))
                row = y;
        const uint8_t* fill = gauge.At(gauge.width / 10, row);
        const uint8_t* empty = gauge.At(gauge.width * 9 / 10, row);
        long filled = 0;
        for (int x = 0; x < gauge.width; ++x)
            filled += Distance(gauge.At(x, row), fill) < Distance(gauge.At(x, row), empty);
        const double share = double(filled) / gauge.width;
        const bool differs = Distance(fill, empty) > 60;
        if (dark > 30 && differs && share > 0.35 && share < 0.65) {
            context.Log("text shown (" + std::to_string(dark) + " dark pixels), bar filled " +
                        std::to_string(int(share * 100 + 0.5)) + " %");
            context.SaveScreenshot();
            box_->Hide();
            return PASS;
        }
        if (context.Elapsed().count() % 5000 < 100)
            context.Log("waiting: dark " + std::to_string(dark) + ", fill/empty distance " +
                        std::to_string(Distance(fill, empty)) + ", share " + std::to_string(share));
        return CONTINUE;
    }

private:
    IVitrelWaitbox* box_ = nullptr;
};

}  // namespace

VT_CHECK("wait-box", WaitBox);
