/*
 * Shows a message through one of three outlets, tried in order: the presenter if one is set, a
 * modal box, and finally the log. A failed host call is reported to the log alone.
 */
#include "rendering/common/Message.h"

#include "rendering/common/Guarded.h"

#include "viewer/gem/VitrelStream.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace rendering {

namespace {

std::mutex gLock;
std::function<void(const std::string&)> gPresenter;

// An empty value or exactly "0" counts as unset; any other text, even "false", means headless.
bool headless()
{
    for (const char* name : {"VT_BATCH", "VT_HEADLESS"}) {
        const char* value = std::getenv(name);
        if (value && *value && std::string_view(value) != "0")
            return true;
    }
    return false;
}

}  // namespace

void SetMessagePresenter(std::function<void(const std::string& text)> presenter)
{
    std::lock_guard lock(gLock);
    gPresenter = std::move(presenter);
}

void ShowMessage(const std::string& text)
{
    std::function<void(const std::string&)> presenter;
    {
        // The presenter is copied under the lock and called after its release, so it may itself
        // call ShowMessage or SetMessagePresenter without deadlocking.
        std::lock_guard lock(gLock);
        presenter = gPresenter;
    }
    if (presenter) {
        presenter(text);
        return;
    }
    if (wxTheApp && wxIsMainThread() && !headless()) {
        wxMessageDialog(nullptr, wxString::FromUTF8(text), "Rendering", wxOK | wxCENTRE | wxICON_ERROR).ShowModal();
        return;
    }
    GemLog("[message box] Rendering: " + text);
}

void LogFailedCall(const char* call, const char* what)
{
    GemLog(std::string("VitrelRendering: ") + call + " failed: " + (what ? what : ""));
}

}  // namespace rendering
