#pragma once
// The preview of a model imported into the open stone: both models in a
// small live scene view, the mismatch of the imported scan against the
// current one measured on a worker thread, and the recognition that
// places the imported model onto the current one (or undoes that).
//
// Each measurement runs on a thread of its own over copies of the two
// polyhedra. Its result goes to the application's queue with the dialog's
// token and is dropped when no live dialog has that token; the application
// joins the threads still running at exit (JoinPreviewWorkers).

#include "devoru/Devoru.h"
#include "viewer/scene/SceneView.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CInfoDlg;
class POLYHEDRON;
class SceneManager;
class SceneTree;
class wxCheckBox;
class wxStaticText;
class wxToggleButton;
namespace Kavem {
class IQueryGuid;
}

class CImportProjectPreviewDlg : public wxDialog {
public:
    enum {
        ID_OPTION_5 = 1404, ID_OPTION_4 = 1405, ID_OPTION_3 = 1406, ID_STATUS = 1407, ID_MATCH = 1408,
        ID_TIPS = 1409, ID_RECOGNITION = 1410, ID_SECOND = 1411, ID_NOTE = 1370, ID_VIEW_AREA = 1195,
    };
    // The mismatch of two polyhedra; and the placement that moves the
    // second onto the first with the mismatch after it. False on failure.
    using Measure = std::function<bool(const POLYHEDRON* current, const POLYHEDRON* imported, double* mismatch)>;
    using Match = std::function<bool(const POLYHEDRON* current, const POLYHEDRON* imported, CONFORM* placement,
                                     double* mismatch)>;

    explicit CImportProjectPreviewDlg(wxWindow* parent);
    ~CImportProjectPreviewDlg() override;

    // The document's scenes: the preview view joins them while the dialog
    // lives (without a manager there is no preview view).
    void SetScenes(SceneManager* manager, SceneTree* tree, StereoModeAccess stereo = {});
    // Bytes 3, 4 and 5 take the three import options (boxes 1406, 1405,
    // 1404); the caller's bytes, written back on OK.
    void SetOptions(uint8_t* options);
    // The engine objects of the open stone's item and the imported one.
    void SetItems(Kavem::IQueryGuid* current, Kavem::IQueryGuid* imported);
    // The recognition module's operations by default.
    void SetRecognition(Measure measure, Match match);

    // The initialisation: false without both items; makes the preview view
    // on first use and starts the 500 ms wait before measuring.
    bool Prepare();
    int ShowModal() override;

    // Builds the polyhedra if needed and starts a measurement on a worker
    // thread (the private message 1025); false when there is nothing to
    // measure or one is running.
    bool StartMeasuring();
    // A measurement's end (message 1027): value is mismatch × 10000.
    void OnMeasured(bool failed, int32_t value);
    // One step of the "Calculating" animation (timer 1).
    void AnimateStatus();
    // Runs the recognition, or undoes the applied one (command 1410).
    void ToggleRecognition();
    // The import options back into the caller's bytes (what OK does).
    void Accept();

    bool IsIdle() const { return idle_; }
    bool IsMatched() const { return matched_; }
    const CONFORM& GetPlacement() const { return placement_; }
    std::string GetStatusText() const;
    std::string GetMatchText() const;
    SceneView* GetPreviewView() const { return view_; }

    // Joins every measuring thread still running; the application calls it
    // at exit. GUI thread.
    static void JoinPreviewWorkers();
    // Threads started and not yet joined; for tests.
    static int RunningPreviewWorkers();

private:
    void OnOk(wxCommandEvent& event);
    void WarnMismatch();  // message 1026
    bool MakePolyhedra();
    void SetStatus(const wxString& text);
    void SetMatch(const wxString& text);

    uint64_t token_;
    SceneManager* manager_ = nullptr;
    SceneTree* tree_ = nullptr;
    StereoModeAccess stereo_;
    SceneView* view_ = nullptr;
    uint8_t* options_ = nullptr;
    Kavem::IQueryGuid* current_ = nullptr;
    Kavem::IQueryGuid* imported_ = nullptr;
    std::unique_ptr<POLYHEDRON> currentPolyhedron_;
    std::unique_ptr<POLYHEDRON> importedPolyhedron_;
    CONFORM placement_;
    bool matched_ = false;
    bool idle_ = true;
    Measure measure_;
    Match match_;
    wxTimer animation_;  // timer 1
    wxTimer start_;      // timer 2
    wxCheckBox* options3_[3]{};  // 1406, 1405, 1404
    wxStaticText* status_;
    wxStaticText* matchText_;
    wxStaticText* second_;
    wxToggleButton* recognition_;
    wxWindow* viewArea_;
};

// The texts the preview shows.
extern const char* const PREVIEW_TIPS;              // string 3072
extern const char* const PREVIEW_MISMATCH_QUESTION;  // string 3070
