/*
 * Shows a message box from a Win32-style style word and turns the dialog's answer back into a
 * button code of the same kind. A presenter that has been set comes first, then the log with the
 * default button, and last a wxMessageDialog. The low four bits of the style choose the buttons
 * and the next four the icon, so each switch masks out its own part.
 */
#include "viewer/automation/MessageBoxes.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

MessageBoxPresenter& Presenter()
{
    static MessageBoxPresenter presenter;
    return presenter;
}

bool Set(const char* name)
{
    // Unset, empty and "0" all count as off; any other text, such as "no", counts as on.
    const char* value = std::getenv(name);
    return value && *value && std::string_view(value) != "0";
}

}  // namespace

bool MessageBoxesToLog()
{
    return Set("VT_BATCH") || Set("VT_HEADLESS");
}

int DefaultButton(int style)
{
    // Style 0x24 (MB_YESNO with MB_ICONQUESTION) masks to 4 and answers IDYES.
    switch (style & 0xF) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    Presenter() = std::move(presenter);
}

int ShowPlainMessageBox(const std::string& text, const std::string& caption, int style)
{
    if (Presenter())
        return Presenter()(text, caption, style);
    if (MessageBoxesToLog()) {
        std::fprintf(stderr, "[message box] %s: %s\n", caption.c_str(), text.c_str());
        return DefaultButton(style);
    }
    long flags = wxCENTRE;
    switch (style & 0xF) {
    case MB_OKCANCEL: flags |= wxOK | wxCANCEL; break;
    case MB_ABORTRETRYIGNORE:
    case MB_YESNOCANCEL: flags |= wxYES_NO | wxCANCEL; break;
    case MB_YESNO: flags |= wxYES_NO; break;
    // Shown as yes/no and relabelled below, so the answer needs its own mapping after ShowModal.
    case MB_RETRYCANCEL: flags |= wxYES_NO; break;
    default: flags |= wxOK; break;
    }
    switch (style & 0xF0) {
    case MB_ICONERROR: flags |= wxICON_ERROR; break;
    case MB_ICONQUESTION: flags |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: flags |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: flags |= wxICON_INFORMATION; break;
    default: break;
    }
    wxMessageDialog dialog(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(caption), flags);
    if ((style & 0xF) == MB_ABORTRETRYIGNORE)
        dialog.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    else if ((style & 0xF) == MB_RETRYCANCEL)
        dialog.SetYesNoLabels("&Retry", "&Cancel");
    const int answer = dialog.ShowModal();
    switch (style & 0xF) {
    // The labels sit on the yes, no and cancel buttons in that order, so yes means Abort, no means
    // Retry and the rest Ignore.
    case MB_ABORTRETRYIGNORE: return answer == wxID_YES ? IDABORT : answer == wxID_NO ? IDRETRY : IDIGNORE;
    case MB_RETRYCANCEL: return answer == wxID_YES ? IDRETRY : IDCANCEL;
    default: break;
    }
    switch (answer) {
    case wxID_OK: return IDOK;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    default: return IDCANCEL;
    }
}
