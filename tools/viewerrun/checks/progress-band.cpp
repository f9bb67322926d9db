// The scene progress bar over the scenes: at 50 of 0-100, against scene
// 1's frame before ShowProgress, the band y 0.90-0.95 h is lighter from
// 0.1 w to 0.9 w and greener up to 0.5 w than beyond; the frame above the
// band is unchanged.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/HostServicesContract.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/shell/WorkSpace.h"

namespace {

using namespace viewerrun;

// Adds the three channels as a plain brightness measure, 0 to 765; the bytes are promoted to int,
// so the sum cannot wrap.
int Sum(const uint8_t* p)
{
    return p[0] + p[1] + p[2];
}

// Step 0 keeps the settled frame and shows the bar; step 1 judges the next settled frame against
// it. An empty picture means "not settled yet" and leaves the step unchanged.
class ProgressBand : public Check {
public:
    ~ProgressBand() override
    {
        // Null unless ShowProgress obtained the interface; the Release balances its AddRef.
        if (progress_) {
            progress_->HideProgress();
            progress_->Release();
        }
    }
    Result Step(Context& context) override
    {
        SceneView* scene = context.GetScene(0);
        switch (step_) {
        case 0:  // the project's scene 1 has settled
            if (!scene)
                return CONTINUE;
            before_ = context.SettledScene(scene);
            if (before_.Empty())
                return CONTINUE;
            if (!ShowProgress(context))
                return FAIL;
            step_ = 1;
            return CONTINUE;
        case 1: {
            // A null scene yields an empty picture here, so the check just waits on.
            const Picture after = context.SettledScene(scene);
            if (after.Empty())
                return CONTINUE;
            // Judge reads both pictures at the same coordinates, so their sizes must match.
            if (after.width != before_.width || after.height != before_.height) {
                // The scene changed size: judge against a new "before".
                context.Log("scene resized; measuring again");
                // The bar must be gone before step 0 takes a new "before" frame.
                progress_->HideProgress();
                step_ = 0;
                return CONTINUE;
            }
            return Judge(context, after);
        }
        default:
            return FAIL;
        }
    }

private:
    bool ShowProgress(Context& context)
    {
        CVitrelAutomation* root = context.GetWorkSpace() ? context.GetWorkSpace()->GetAutomation() : nullptr;
        void* out = nullptr;
        // After a resize this runs again and reuses the interface already held.
        if (!progress_) {
            if (!root || !root->GetInterface(IID_IVitrelSceneProgress, &out) || !out) {
                context.Log("no scene progress from the root");
                return false;
            }
            progress_ = static_cast<IVitrelSceneProgress*>(out);
            progress_->AddRef();
        }
        return progress_->SetProgressRange(0, 100) && progress_->SetProgressPosition(50) &&
               progress_->ShowProgress("Working", "");
    }

    Result Judge(Context& context, const Picture& after)
    {
        const int w = after.width, h = after.height;
        // The insets keep the band's edge pixels out: with h = 600 the rows are 541 to 569, and
        // with w = 800 the columns are 82 to 718.
        const int top = int(0.90 * h) + 1, bottom = int(0.95 * h) - 1;
        const int left = int(0.1 * w) + 2, right = int(0.9 * w) - 2, middle = w / 2;
        long band = 0, lighter = 0;
        double greenLeft = 0, greenRight = 0;
        long nLeft = 0, nRight = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const uint8_t* a = after.At(x, y);
                const uint8_t* b = before_.At(x, y);
                ++band;
                lighter += Sum(a) > Sum(b);
                // Green gained against the frame before.
                const double green = (a[1] - b[1]) - 0.5 * ((a[0] - b[0]) + (a[2] - b[2]));
                // The five columns around the middle count for neither half.
                if (x < middle - 2) {
                    // An even lightening adds 0; a gain of 20, 60, 20 in red, green, blue adds 60
                    // - 0.5 * 40 = 40.
                    greenLeft += green;
                    ++nLeft;
                } else if (x > middle + 2) {
                    greenRight += green;
                    ++nRight;
                }
            }
        long changedAbove = 0;
        for (int y = 0; y < int(0.90 * h) - 1; ++y)
            for (int x = 0; x < w; ++x)
                changedAbove += Sum(after.At(x, y)) != Sum(before_.At(x, y));
        // A half without pixels gets mean 0 instead of a division by zero.
        const double meanLeft = nLeft ? greenLeft / nLeft : 0, meanRight = nRight ? greenRight / nRight : 0;
        context.Log("band " + std::to_string(band) + " px, lighter " + std::to_string(lighter) + ", green gain left " +
                    std::to_string(meanLeft) + " right " + std::to_string(meanRight) + ", changed above " +
                    std::to_string(changedAbove));
        // Without band > 0 an empty band would meet the 95 % test as 0 >= 0. For 637 x 29 = 18473
        // pixels, at least 17550 must be lighter.
        if (band > 0 && lighter * 100 >= band * 95 && meanLeft > meanRight + 5 && changedAbove == 0) {
            // Taken while the bar still shows; a failed screenshot makes the runner turn this PASS
            // into a failure.
            context.SaveScreenshot();
            return PASS;
        }
        return FAIL;
    }

    int step_ = 0;
    Picture before_;
    IVitrelSceneProgress* progress_ = nullptr;
};

}  // namespace

VT_CHECK("progress-band", ProgressBand);
