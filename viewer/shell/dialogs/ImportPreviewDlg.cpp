/*
 * Runs a modal dialog that measures how far an imported polyhedron is from the current one and can
 * move the imported model onto it. The caller hands over scenes, options and items first; Prepare
 * refuses to go on without both items, and otherwise a timer starts the first measurement. Worker
 * threads carry a token instead of a dialog pointer, and the GUI thread looks that token up in a
 * map of live dialogs. idle_ allows one measurement at a time per dialog, and matched_ decides
 * whether the recognition button applies or undoes a placement.
 */
#include "viewer/shell/dialogs/ImportPreviewDlg.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/Recognition.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ImportedModels.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

const char* const PREVIEW_TIPS =
    "Tips for model preview:\nMouse drag - rotate model\nDrag with [Shift] - move (pan)\nDrag with [ctrl] - zoom";
const char* const PREVIEW_MISMATCH_QUESTION =
    "Model mismatch exceeds 15%!\nYou are suggested to match scans with recognition algorithm\n"
    "Click OK to Run recognition or Cancel to preview current models.";

namespace {

const char* const CALCULATING = "Calculating";  // string 3071
const char* const FAILED = "Failed";            // string 3074
const char* const MATCHED = "OK";               // string 3073
const char* const NOT_AVAILABLE = "N/A";
constexpr int32_t WARN_ABOVE = 1500;  // mismatch × 10000: compared whole, so 0.15 itself never warns

// The live dialogs by token, and the measuring threads; GUI thread only.
std::map<uint64_t, CImportProjectPreviewDlg*>& LiveDialogs()
{
    static std::map<uint64_t, CImportProjectPreviewDlg*> live;
    return live;
}
// Counts up and is not reused, so a late result for a closed dialog cannot reach a newer one that
// happens to sit at the same address.
uint64_t gNextToken = 1;

// done is shared with the thread, which sets it as its last step; a reader that sees true can join
// with next to no wait.
struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};
std::vector<Worker>& Workers()
{
    // Destroying a std::thread that is still joinable ends the program, so JoinPreviewWorkers has
    // to empty this list before static objects are destroyed.
    static std::vector<Worker> workers;
    return workers;
}

// Joins the threads that have ended.
void ReapWorkers()
{
    auto& workers = Workers();
    for (auto it = workers.begin(); it != workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            // erase moves the later workers down and returns the next one, so the iterator
            // advances only in the other branch.
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

std::unique_ptr<POLYHEDRON> Copy(const POLYHEDRON& source)
{
    auto copy = std::make_unique<POLYHEDRON>();
    source.copyTo(*copy);
    return copy;
}

// The mismatch is a fraction: 0.1502 gives "15.02%", and 0.0083 gives " 0.83%", padded to five
// characters before the sign.
wxString Percent(double mismatch) { return wxString::Format("%5.2f%%", mismatch * 100); }

}  // namespace

CImportProjectPreviewDlg::CImportProjectPreviewDlg(wxWindow* parent)
    : wxDialog(parent, 542, "Import preview", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      token_(gNextToken++), placement_(getIdentitySpin(), DEVORU(0, 0, 0), 1.0), measure_(CompareByRecognition),
      match_(AlignByRecognition)
{
    // Registered from construction on, so that queued calls can find the dialog; the destructor
    // takes the entry out again.
    LiveDialogs()[token_] = this;
    SetBackgroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    viewArea_ = new wxPanel(this, ID_VIEW_AREA, wxDefaultPosition, wxSize(300, 240));
    sizer->Add(viewArea_, 1, wxALL | wxEXPAND, 8);
    auto* side = new wxBoxSizer(wxVERTICAL);
    static const char* const kOptions[3] = {"Import solutions", "Import inclusions", "Import inclusion kinds"};
    static const int kIds[3] = {ID_OPTION_3, ID_OPTION_4, ID_OPTION_5};
    for (int i = 0; i < 3; ++i) {
        options3_[i] = new wxCheckBox(this, kIds[i], kOptions[i]);
        side->Add(options3_[i], 0, wxBOTTOM, 4);
    }
    auto* note = new wxStaticText(this, ID_NOTE, "Scan match");
    note->SetForegroundColour(*wxBLUE);
    side->Add(note, 0, wxTOP, 8);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Status:"));
    status_ = new wxStaticText(this, ID_STATUS, NOT_AVAILABLE, wxDefaultPosition, wxSize(110, -1), wxST_NO_AUTORESIZE);
    grid->Add(status_);
    grid->Add(new wxStaticText(this, wxID_ANY, "Mismatch:"));
    matchText_ = new wxStaticText(this, ID_MATCH, NOT_AVAILABLE);
    grid->Add(matchText_);
    grid->Add(new wxStaticText(this, wxID_ANY, "Value:"));
    second_ = new wxStaticText(this, ID_SECOND, NOT_AVAILABLE);
    grid->Add(second_);
    side->Add(grid, 0, wxTOP, 4);
    recognition_ = new wxToggleButton(this, ID_RECOGNITION, "Recognition");
    side->Add(recognition_, 0, wxTOP, 8);
    side->Add(new wxStaticText(this, ID_TIPS, PREVIEW_TIPS), 0, wxTOP, 8);
    side->AddStretchSpacer();
    side->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxTOP | wxALIGN_RIGHT, 8);
    sizer->Add(side, 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, &CImportProjectPreviewDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { ToggleRecognition(); }, ID_RECOGNITION);
    animation_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AnimateStatus(); });
    start_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // A measurement that was started directly during the wait makes this one needless.
        if (!idle_)
            return;
        const uint64_t token = token_;
        CallAfter([token] {
            const auto it = LiveDialogs().find(token);
            if (it != LiveDialogs().end())
                it->second->StartMeasuring();
        });
    });
}

CImportProjectPreviewDlg::~CImportProjectPreviewDlg()
{
    // Taken out first: from here on a result still in the application's queue finds no dialog and
    // is dropped. A thread still measuring is not waited for, since it works on copies of its own.
    LiveDialogs().erase(token_);
    animation_.Stop();
    start_.Stop();
    // The view leaves the scene manager with its window.
    if (view_)
        view_->Destroy();
}

void CImportProjectPreviewDlg::SetScenes(SceneManager* manager, SceneTree* tree, StereoModeAccess stereo)
{
    manager_ = manager;
    tree_ = tree;
    stereo_ = std::move(stereo);
}

// The pointer is kept, not the bytes, so the caller's array must outlive the dialog's use and have
// at least six bytes. Null is accepted and makes Accept do nothing.
void CImportProjectPreviewDlg::SetOptions(uint8_t* options)
{
    options_ = options;
    if (!options)
        return;
    options3_[0]->SetValue(options[3] != 0);
    options3_[1]->SetValue(options[4] != 0);
    options3_[2]->SetValue(options[5] != 0);
}

void CImportProjectPreviewDlg::SetItems(Kavem::IQueryGuid* current, Kavem::IQueryGuid* imported)
{
    current_ = current;
    imported_ = imported;
}

void CImportProjectPreviewDlg::SetRecognition(Measure measure, Match match)
{
    measure_ = std::move(measure);
    match_ = std::move(match);
}

bool CImportProjectPreviewDlg::Prepare()
{
    if (!current_ || !imported_)
        return false;
    // The view is made once; a second Prepare keeps it and only restarts the wait below.
    if (!view_ && manager_) {
        view_ = new SceneView(viewArea_, manager_, tree_, stereo_);
        view_->SetSize(viewArea_->GetClientSize());
        viewArea_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            if (view_)
                view_->SetSize(viewArea_->GetClientSize());
            event.Skip();
        });
        view_->GetViewport().GetCamera().SetRenderMode(0, 1);
        view_->Show();
        // OpenGL is set up once the dialog is on the screen.
        CallAfter([this] {
            if (view_) {
                view_->SetupOpenGL();
                view_->Refresh(false);
            }
        });
    }
    start_.StartOnce(500);
    return true;
}

int CImportProjectPreviewDlg::ShowModal()
{
    if (!Prepare())
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

// Builds each polyhedron once and keeps it, so a failed one is tried again on the next call while
// a good one is reused. Because ToggleRecognition calls this before it transforms anything, the
// kept imported polyhedron shows the model before placement, which the undo relies on.
bool CImportProjectPreviewDlg::MakePolyhedra()
{
    if (!currentPolyhedron_)
        currentPolyhedron_.reset(MakePlacedPolyhedron(GetObjectGeometricModel(current_, 3)));
    if (!importedPolyhedron_)
        importedPolyhedron_.reset(MakePlacedPolyhedron(GetObjectGeometricModel(imported_, 3)));
    return currentPolyhedron_ && importedPolyhedron_;
}

bool CImportProjectPreviewDlg::StartMeasuring()
{
    // MakePolyhedra runs only when idle, and a failure here leaves the status text and idle_ as
    // they were.
    if (!idle_ || !MakePolyhedra())
        return false;
    // Ended threads are collected at each new start, so the list does not grow with every
    // measurement.
    ReapWorkers();
    // The thread owns its copies; it reaches the dialog only through the
    // application's queue, by token.
    std::shared_ptr<POLYHEDRON> current(Copy(*currentPolyhedron_));
    std::shared_ptr<POLYHEDRON> imported(Copy(*importedPolyhedron_));
    auto done = std::make_shared<std::atomic<bool>>(false);
    wxEvtHandler* app = wxTheApp;
    // The function is copied into the thread as well, so a later SetRecognition does not affect a
    // measurement under way.
    std::thread thread([measure = measure_, current, imported, done, app, token = token_] {
        double mismatch = 1.0;
        const bool ok = measure && measure(current.get(), imported.get(), &mismatch);
        // The fraction is cut, not rounded: 0.15009 becomes 1500, which does not warn, and 0.15025
        // becomes 1502, which does. A failure sends 0 together with the failed flag.
        const auto value = ok ? static_cast<int32_t>(mismatch * 10000) : 0;
        if (app) {
            app->CallAfter([token, ok, value] {
                const auto it = LiveDialogs().find(token);
                if (it != LiveDialogs().end())
                    it->second->OnMeasured(!ok, value);
            });
        }
        done->store(true);
    });
    Workers().push_back({std::move(thread), done});
    SetStatus(CALCULATING);
    // Even a thread that ends at once cannot overtake this line: its result waits in the
    // application's queue until the GUI thread returns to the event loop, so OnMeasured sets idle_
    // back only afterwards.
    idle_ = false;
    animation_.Start(300);
    return true;
}

void CImportProjectPreviewDlg::OnMeasured(bool failed, int32_t value)
{
    idle_ = true;
    animation_.Stop();
    const double mismatch = value * 0.0001;
    SetStatus(failed ? wxString(FAILED) : Percent(mismatch));
    // Once the recognition has been applied the warning is pointless, as it would only suggest
    // running it. The question is queued so that its modal loop does not run inside the handler of
    // the result.
    if (!matched_ && !failed && value > WARN_ABOVE) {
        const uint64_t token = token_;
        CallAfter([token] {
            const auto it = LiveDialogs().find(token);
            if (it != LiveDialogs().end())
                it->second->WarnMismatch();
        });
    }
}

void CImportProjectPreviewDlg::WarnMismatch()
{
    if (VitrelMessageBox(PREVIEW_MISMATCH_QUESTION, MB_OKCANCEL) == IDOK)
        ToggleRecognition();
}

void CImportProjectPreviewDlg::AnimateStatus()
{
    if (idle_) {
        animation_.Stop();
        return;
    }
    // "Calculating" and one to four full stops, then again.
    wxString text = status_->GetLabel();
    // The label itself holds the state. "Calculating" has 11 characters, so lengths run 12, 13,
    // 14, 15; at 15 the text is cut back to 11 and one stop is added, giving 12 again.
    if (text.length() > 14)
        text = text.Left(11);
    SetStatus(text + ".");
}

// Also reached from WarnMismatch, without a click on the button. It runs on the GUI thread and
// blocks it until the match function returns.
void CImportProjectPreviewDlg::ToggleRecognition()
{
    wxBusyCursor wait;
    if (!matched_) {
        CInfoDlg info(this);
        info.SetText("Matching scanned models (recognition)\nplease wait...");
        info.Show();
        double mismatch = 1.0;
        // The match function fills a local placement, so a failed run leaves placement_ and the
        // mismatch text untouched.
        CONFORM placement(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
        const bool ok = MakePolyhedra() && match_ &&
                        match_(currentPolyhedron_.get(), importedPolyhedron_.get(), &placement, &mismatch);
        info.Hide();
        if (ok) {
            placement_ = placement;
            TransformScanModels(imported_, placement_);
            SetStatus(MATCHED);
            SetMatch(Percent(mismatch));
        } else {
            SetStatus(FAILED);
        }
        // After a failure this stays false, so the next press tries the recognition again instead
        // of undoing one.
        matched_ = ok;
    } else {
        if (importedPolyhedron_)
            ResetScanModels(imported_, *importedPolyhedron_);
        // Back to the identity: no rotation, no shift, scale 1.
        placement_ = CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
        SetStatus(NOT_AVAILABLE);
        SetMatch(NOT_AVAILABLE);
        matched_ = false;
    }
    if (view_)
        view_->NeedRefresh(0);
    // A click has already flipped the button, while a call from WarnMismatch has not; setting it
    // from matched_ brings both in line, and SetValue sends no toggle event that would call this
    // method again.
    recognition_->SetValue(matched_);
    SetFocus();
    Raise();
    Refresh();
}

void CImportProjectPreviewDlg::Accept()
{
    if (!options_)
        return;
    // Any non-zero byte was shown as a ticked box, so a value of 7 comes back as 1. Other bytes of
    // the array are not touched.
    options_[3] = options3_[0]->GetValue() ? 1 : 0;
    options_[4] = options3_[1]->GetValue() ? 1 : 0;
    options_[5] = options3_[2]->GetValue() ? 1 : 0;
}

void CImportProjectPreviewDlg::OnOk(wxCommandEvent&)
{
    Accept();
    EndModal(wxID_OK);
}

void CImportProjectPreviewDlg::SetStatus(const wxString& text) { status_->SetLabel(text); }

void CImportProjectPreviewDlg::SetMatch(const wxString& text) { matchText_->SetLabel(text); }

std::string CImportProjectPreviewDlg::GetStatusText() const { return status_->GetLabel().utf8_string(); }

std::string CImportProjectPreviewDlg::GetMatchText() const { return matchText_->GetLabel().utf8_string(); }

// Waits for each thread to finish its measurement, since there is no way to cancel one. The list
// is cleared afterwards, so a second call does nothing.
void CImportProjectPreviewDlg::JoinPreviewWorkers()
{
    for (Worker& worker : Workers())
        worker.thread.join();
    Workers().clear();
}

int CImportProjectPreviewDlg::RunningPreviewWorkers()
{
    ReapWorkers();
    return static_cast<int>(Workers().size());
}
