#pragma once
// The folder chooser: one or more folders that hold photo sets, or in
// destination mode one folder and an image format (JPEG, optionally forced
// mono, or BMP). A folder tree that takes several folders, with the
// format choice and the "Force mono" box below it.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxGenericDirCtrl;
class wxStaticText;

class CFoldersDialog : public wxDialog {
public:
    enum { ID_OK = 1003, ID_LABEL = 1001, ID_FORMAT = 1002, ID_FORCE_MONO = 1426 };
    enum { FORMAT_JPEG = 0, FORMAT_BMP = 1 };

    CFoldersDialog(const std::string& initialFolder, wxWindow* parent);

    // Before ShowModal: a destination folder and an image format.
    void SetDestinationMode(bool on);
    // Empty: "Select folders with photo sets".
    void SetTitleText(const std::string& title);

    // The folder the selection is in, with a trailing '/': the current
    // folder when nothing is selected.
    const std::string& GetChosenFolder() const { return chosenFolder_; }
    const std::vector<std::string>& GetSelectedNames() const { return selectedNames_; }
    int GetFormatIndex() const { return formatIndex_; }
    bool GetForceMono() const { return forceMono_; }

    // What the notifications of the folder tree and the format list do.
    void SelectFolders(const std::vector<std::string>& paths);
    void SelectFormat(int index);
    void SetForceMonoChecked(bool on);

    wxCheckBox* GetForceMonoBox() const { return forceMonoBox_; }
    wxChoice* GetFormatChoice() const { return format_; }
    wxStaticText* GetPromptLabel() const { return label_; }

private:
    void ReadSelection();
    void ApplyMode();

    std::string initialFolder_;
    std::string title_;
    std::string chosenFolder_;
    std::vector<std::string> selectedNames_;
    int formatIndex_ = FORMAT_JPEG;
    bool forceMono_ = false;
    bool destination_ = false;
    wxGenericDirCtrl* folders_;
    wxStaticText* label_;
    wxChoice* format_;
    wxCheckBox* forceMonoBox_;
};
