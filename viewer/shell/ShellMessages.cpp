#include "viewer/shell/ShellMessages.h"

#include "viewer/automation/HostMessages.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

std::string LoadResourceString(int id)
{
    switch (id) {
    case STRING_INTERNAL_ERROR:
        return "The software encountered an internal error.\nError code is %s\nPlease report this error to software vendor.";
    default:
        return {};
    }
}

bool MessageBoxesToLog()
{
    const char* batch = std::getenv("VT_BATCH");
    const char* headless = std::getenv("VT_HEADLESS");
    return (batch && *batch && std::string_view(batch) != "0") || (headless && *headless && std::string_view(headless) != "0");
}

int ShowShellMessageBox(const std::string& text, const std::string& caption, int style)
{
    if (MessageBoxesToLog()) {
        std::fprintf(stderr, "[message box] %s: %s\n", caption.c_str(), text.c_str());
        return 1;
    }
    long flags = wxOK | wxCENTRE;
    switch (style & 0xF0) {
    case MB_ICONERROR: flags |= wxICON_ERROR; break;
    case MB_ICONEXCLAMATION: flags |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: flags |= wxICON_INFORMATION; break;
    default: break;
    }
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), flags);
    return 1;
}

bool PostWarningBox(int stringId)
{
    return PostMainWindowMessage(WM_SHOW_MESSAGE_BOX, MB_ICONEXCLAMATION, stringId);
}

int ShowInternalError(const std::string& codeText)
{
    std::string text = LoadResourceString(STRING_INTERNAL_ERROR);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text = text.substr(0, at) + codeText + text.substr(at + 2);
    ShowShellMessageBox(text, "Vitrel", MB_ICONERROR);
    return 0;
}
