/*
 * Lets the user pick photo set folders, or in destination mode a target folder with its image
 * format. A tree selection runs through ReadSelection into SelectFolders, which splits it into one
 * parent folder and the names below it. SelectFormat and SetForceMonoChecked keep the stored
 * choices and the controls in step, whether called by an event or from code. Changes of mode and
 * title both end in ApplyMode.
 */
#include "viewer/shell/dialogs/FoldersDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// An empty folder turns into "/", and a folder that already ends in a slash is unchanged.
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

// Until a folder is selected, chosenFolder_ is the initial folder with its slash, so confirming at
// once still yields a folder.
CFoldersDialog::CFoldersDialog(const std::string& initialFolder, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select folders with photo sets", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      initialFolder_(initialFolder), chosenFolder_(WithSlash(initialFolder))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    folders_ = new wxGenericDirCtrl(this, wxID_ANY, wxString::FromUTF8(initialFolder), wxDefaultPosition,
                                    wxSize(420, 300), wxDIRCTRL_DIR_ONLY | wxDIRCTRL_MULTIPLE);
    sizer->Add(folders_, 1, wxALL | wxEXPAND, 6);
    label_ = new wxStaticText(this, ID_LABEL, "Please select the desired folders with photo sets");
    sizer->Add(label_, 0, wxLEFT | wxRIGHT, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    format_ = new wxChoice(this, ID_FORMAT);
    format_->Append("Jpeg Files (.jpg,.jps)");
    format_->Append("Bmp Files (.bmp)");
    format_->SetSelection(FORMAT_JPEG);
    forceMonoBox_ = new wxCheckBox(this, ID_FORCE_MONO, "Force mono");
    row->Add(format_, 1, wxRIGHT, 6);
    row->Add(forceMonoBox_, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxALL | wxEXPAND, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, ID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 6);
    // The fit is done while the format row is still visible, so the dialog's minimum size has room
    // for it even if ApplyMode then hides it.
    SetSizerAndFit(sizer);
    ApplyMode();

    // Bound after the controls are complete, so events raised while the tree is being built do not
    // reach ReadSelection.
    folders_->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent& event) {
        ReadSelection();
        event.Skip();
    });
    format_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { SelectFormat(event.GetSelection()); });
    forceMonoBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { SetForceMonoChecked(event.IsChecked()); });
    // Ends the modal loop with wxID_OK as the result; Cancel needs no handler because wxDialog
    // treats wxID_CANCEL itself.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, ID_OK);
}

void CFoldersDialog::SetDestinationMode(bool on)
{
    destination_ = on;
    ApplyMode();
}

void CFoldersDialog::SetTitleText(const std::string& title)
{
    title_ = title;
    ApplyMode();
}

void CFoldersDialog::ApplyMode()
{
    SetTitle(title_.empty() ? wxString("Select folders with photo sets") : wxString::FromUTF8(title_));
    label_->SetLabel(destination_ ? "Select destination folder and image format"
                                  : "Please select the desired folders with photo sets");
    format_->Show(destination_);
    forceMonoBox_->Show(destination_);
    // Showing or hiding controls does not move their neighbours; the sizer has to run again.
    Layout();
}

void CFoldersDialog::ReadSelection()
{
    wxArrayString paths;
    folders_->GetPaths(paths);
    std::vector<std::string> list;
    for (const wxString& path : paths)
        list.push_back(path.utf8_string());
    SelectFolders(list);
}

void CFoldersDialog::SelectFolders(const std::vector<std::string>& paths)
{
    // An empty selection clears the names but leaves chosenFolder_ at its last value.
    selectedNames_.clear();
    if (paths.empty())
        return;
    // The selected folders' common folder; a folder selected elsewhere is
    // not one of its names.
    const wxFileName first = wxFileName::DirName(wxString::FromUTF8(paths.front()));
    wxFileName parentName = first;
    parentName.RemoveLastDir();
    const std::string parent = WithSlash(parentName.GetPath().utf8_string());
    // The first path decides the parent: "/p/a", "/p/b" and "/q/c" give "/p/" with the names a and
    // b, and c is dropped.
    chosenFolder_ = parent;
    for (const std::string& path : paths) {
        wxFileName name = wxFileName::DirName(wxString::FromUTF8(path));
        // A root has no last directory to read or remove, so it is passed over.
        if (name.GetDirCount() == 0)
            continue;
        const std::string last = name.GetDirs().Last().utf8_string();
        name.RemoveLastDir();
        if (WithSlash(name.GetPath().utf8_string()) == parent)
            selectedNames_.push_back(last);
    }
}

void CFoldersDialog::SelectFormat(int index)
{
    // Also turns away wxNOT_FOUND, the index of a choice with nothing selected.
    if (index != FORMAT_JPEG && index != FORMAT_BMP)
        return;
    formatIndex_ = index;
    if (format_->GetSelection() != index)
        format_->SetSelection(index);
    // Bmp shows the box ticked and locked without touching forceMono_, so going from Jpeg to Bmp
    // and back restores the user's own setting.
    if (index == FORMAT_JPEG) {
        forceMonoBox_->Enable();
        forceMonoBox_->SetValue(forceMono_);
    } else {
        forceMonoBox_->SetValue(true);
        forceMonoBox_->Disable();
    }
}

void CFoldersDialog::SetForceMonoChecked(bool on)
{
    // Under Bmp the request is dropped, which protects the setting remembered for Jpeg.
    if (formatIndex_ != FORMAT_JPEG)
        return;
    forceMono_ = on;
    // SetValue raises no check box event, so the handler that calls this method is not entered
    // again.
    forceMonoBox_->SetValue(on);
}
