/*
 * Finds and sets a 120 Hz mode on the primary display through XRandR and can put the former mode
 * back. PrimaryDisplay opens its own X connection for each operation and frees it on leaving
 * scope. SwitchTo120Hz picks a mode, sets it through SetDisplayMode and stores the replaced one in
 * g_saved, which RestoreDisplayMode reads and resets.
 */
#include "viewer/shell/DisplayMode.h"

#include "viewer/automation/Logger.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <string>

namespace {

// All zeros means nothing to restore: SetDisplayMode refuses zero values, so RestoreDisplayMode
// then changes nothing.
DisplayMode g_saved;

void Log(const std::string& line)
{
    CurrentLogger()->Log("Vitrel", "Display", line.c_str(), LOG_INFO, VERBOSITY_MINIMUM);
}

// Pixel clock divided by the pixels of a whole frame, blanking included. A clock of 285500000 with
// totals 2080 x 1144 gives 119.98, rounded to 120; the exact comparisons with 120 rely on this
// rounding. Zero totals give 0 instead of a division by zero.
int Frequency(const XRRModeInfo& mode)
{
    const double lines = static_cast<double>(mode.hTotal) * mode.vTotal;
    return lines > 0 ? static_cast<int>(std::lround(mode.dotClock / lines)) : 0;
}

// The primary output's CRTC, its modes and the mode it shows.
class PrimaryDisplay {
public:
    // Each failed step returns early and leaves crtc_ null, which is what Usable tests. Callers
    // must check it first, because Modes, Current and Set use the pointers unchecked.
    PrimaryDisplay() : display_(XOpenDisplay(nullptr))
    {
        int event = 0, error = 0;
        if (!display_ || !XRRQueryExtension(display_, &event, &error))
            return;
        const Window root = DefaultRootWindow(display_);
        resources_ = XRRGetScreenResourcesCurrent(display_, root);
        if (!resources_)
            return;
        RROutput primary = XRRGetOutputPrimary(display_, root);
        // Without a primary output set, the first connected output that has a CRTC is taken. The
        // loop ends once output_ is set; the infos passed over are freed at once.
        for (int i = 0; !output_ && i < resources_->noutput; ++i) {
            XRROutputInfo* info = XRRGetOutputInfo(display_, resources_, resources_->outputs[i]);
            if (info && info->connection == RR_Connected && info->crtc &&
                (!primary || resources_->outputs[i] == primary)) {
                output_ = info;
                outputId_ = resources_->outputs[i];
            } else if (info) {
                XRRFreeOutputInfo(info);
            }
        }
        if (output_)
            crtc_ = XRRGetCrtcInfo(display_, resources_, output_->crtc);
    }
    // The connection is closed last, after the data obtained through it is freed.
    ~PrimaryDisplay()
    {
        if (crtc_)
            XRRFreeCrtcInfo(crtc_);
        if (output_)
            XRRFreeOutputInfo(output_);
        if (resources_)
            XRRFreeScreenResources(resources_);
        if (display_)
            XCloseDisplay(display_);
    }
    bool Usable() const { return crtc_ != nullptr; }

    // The two lists run in parallel: a mode missing from the screen's resources is skipped in
    // both, so ids[i] belongs to modes[i].
    std::vector<DisplayMode> Modes(std::vector<RRMode>* ids) const
    {
        std::vector<DisplayMode> modes;
        for (int i = 0; i < output_->nmode; ++i)
            if (const XRRModeInfo* info = Find(output_->modes[i])) {
                modes.push_back({info->width, info->height, Frequency(*info)});
                ids->push_back(info->id);
            }
        return modes;
    }
    // All zeros when the CRTC's mode is not in the list.
    DisplayMode Current() const
    {
        const XRRModeInfo* info = Find(crtc_->mode);
        return info ? DisplayMode{info->width, info->height, Frequency(*info)} : DisplayMode{};
    }
    bool Set(RRMode mode)
    {
        // Position and rotation are passed back unchanged; only the mode differs.
        return XRRSetCrtcConfig(display_, resources_, output_->crtc, CurrentTime, crtc_->x, crtc_->y, mode,
                                crtc_->rotation, &outputId_, 1) == RRSetConfigSuccess;
    }

private:
    const XRRModeInfo* Find(RRMode id) const
    {
        for (int i = 0; i < resources_->nmode; ++i)
            if (resources_->modes[i].id == id)
                return &resources_->modes[i];
        return nullptr;
    }

    Display* display_;
    XRRScreenResources* resources_ = nullptr;
    XRROutputInfo* output_ = nullptr;
    RROutput outputId_ = 0;
    XRRCrtcInfo* crtc_ = nullptr;
};

}  // namespace

DisplayMode Widest120HzMode(const std::vector<DisplayMode>& modes)
{
    DisplayMode widest;
    // The strict comparison keeps the first of equally wide modes, whatever their heights.
    for (const DisplayMode& mode : modes)
        if (mode.frequency == 120 && mode.width > widest.width)
            widest = mode;
    return widest;
}

bool SetDisplayMode(uint32_t width, uint32_t height, int frequency)
{
    if (!width || !height || !frequency)
        return false;
    PrimaryDisplay display;
    if (!display.Usable())
        return false;
    const DisplayMode current = display.Current();
    // Returning here avoids reconfiguring a display that already shows the mode.
    if (current.width == width && current.height == height && current.frequency == frequency)
        return true;
    std::vector<RRMode> ids;
    const std::vector<DisplayMode> modes = display.Modes(&ids);
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].width == width && modes[i].height == height && modes[i].frequency == frequency)
            return display.Set(ids[i]);
    return false;
}

bool SwitchTo120Hz()
{
    PrimaryDisplay display;
    if (!display.Usable()) {
        Log("no display mode can be set here: no 120 Hz mode for stereo");
        return false;
    }
    std::vector<RRMode> ids;
    const DisplayMode wanted = Widest120HzMode(display.Modes(&ids));
    if (wanted.width * wanted.height == 0) {
        Log("the display has no 120 Hz mode for stereo");
        return false;
    }
    // Read before the switch, since afterwards the old mode could no longer be queried. It reaches
    // g_saved only on success, so a failed switch leaves the saved mode alone.
    const DisplayMode current = display.Current();
    if (!SetDisplayMode(wanted.width, wanted.height, 120))
        return false;
    g_saved = current;
    return true;
}

void RestoreDisplayMode()
{
    SetDisplayMode(g_saved.width, g_saved.height, g_saved.frequency);
    // Reset so that a second call does nothing.
    g_saved = DisplayMode{};
}
