#include "viewer/shell/ShellMessages.h"

#include "viewer/automation/HostMessages.h"


std::string LoadResourceString(int id)
{
    switch (id) {
    case STRING_INTERNAL_ERROR:
        return "The software encountered an internal error.\nError code is %s\nPlease report this error to software vendor.";
    default:
        return {};
    }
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
    ShowPlainMessageBox(text, "Vitrel", MB_ICONERROR);
    return 0;
}
