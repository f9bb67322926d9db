#pragma once
// The photo panel (panel 7): the photos of the current set in a list, and
// the commands that show them in the viewports, play the set as a movie,
// move the model to a photo's pose, add and remove photos and load
// folders as sets. It sits in the docking bar "Photo Collection". GUI
// thread only.

#include "devoru/Devoru.h"
#include "viewer/shell/VitrelPanelBase.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <string>
#include <vector>

class CPhotoCollection;
class CVitrelDoc;
class CVitrelPhotoManager;
class IPhotoItem;
class Scene;
class SceneManager;
class VitrelPanelBar;
class WorkSpace;
class wxAuiManager;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

enum : int {
    PANEL_PHOTO = 7,
    PHOTO_PANEL_BAR_ID = 59651,
};

// The milliseconds between movie frames at a slider value (1 to 50).
int MoviePeriodMs(int framesPerSecond);
// The camera that looks at the stone as a photo taken at position does:
// X(-1.57079635) after Z(-1.57079635) after the position's inverse, the
// old camera's shift carried over in its own orientation, its scale kept.
CONFORM CameraForPhoto(const CONFORM& position, const CONFORM& camera);

// The thumbnail view's inclusion overlay: while the layout's overlay mode
// (its option 3, 1 unless a settings store says otherwise) is 1 or 2, the
// inclusions refracted through the front sides of the stone over each
// photo that has a position.
void InstallPhotoOverlay(WorkSpace* (*workspace)());
// The scene drag over a photo steps the open photo panel's selection and,
// on the release, brings its current photo back into view.
void InstallPhotoPanelDrag(WorkSpace* (*workspace)());

// Dialog 337.
class CPhotoPanel : public wxPanel {
public:
    enum {
        ID_LIST = 1108, ID_LOAD_SET = 1200, ID_ADD = 1112, ID_REMOVE = 1092, ID_EXPORT = 1120, ID_SHOW_HIDE = 1119,
        ID_MOVE_MODEL = 1110, ID_MODEL_OVER = 1121, ID_INCLUSIONS = 1122, ID_PLAY = 1124, ID_STOP = 1059,
        ID_PREVIOUS = 1060, ID_NEXT = 1061, ID_REPEAT = 1126, ID_TURN = 1074, ID_STEP_MOVES = 1170,
        ID_SPEED = 1011, ID_SPEED_LABEL = 1127, ID_STEREO = 1149, ID_STEREO_LABEL = 1151, ID_D = 1150,
        ID_TIMER = 1,
    };

    // The workspace gives the document, the scenes and the layout.
    CPhotoPanel(wxWindow* parent, WorkSpace* workspace);
    ~CPhotoPanel() override;

    void SetDocument(CVitrelDoc* document);
    // 257 refills the list, 258 takes the document again, 259 shows the
    // current photo, 1281 goes to the layout.
    void OnEvent(int code);

    // -2 without model or set, -1 for an empty set, -3 when the list and
    // the set differ in count, -4 without viewport; else the new index.
    int Step(int offset, bool ensureVisible, bool absolute);
    void ShowPhotoInView(int index, Scene* viewport, const char* title);
    void ShowCurrentPhoto();
    void MoveModel();
    // The selected photo selected again and scrolled into view.
    void ReselectCurrent();

    // ">>": starts the movie, or stops a running one.
    void ToggleMovie();
    void StopMovie();
    void MovieTick();
    bool IsMovieRunning() const { return movie_; }
    int GetMoviePeriod() const;
    // Writes the slider's value to its label and restarts a running movie.
    void SpeedChanged();

    // Loads each path (in path order) into a new photo of the current set;
    // a file that cannot be loaded is logged and dropped. Then the stereo
    // distance is computed. Answers the number added.
    int AddPhotos(std::vector<std::string> paths);
    // Removes the selected photos (asked first when confirm is set).
    void RemoveSelected(bool confirm);
    // Empties set 0 and loads each folder as a new set.
    void LoadSets(const std::vector<std::string>& folders);
    void ShowHide();
    void SetModelOverPhoto(bool on);
    void SetInclusionMode(bool on);
    // The list refilled from the current set.
    void FillList();

    CPhotoCollection* GetSet() const { return set_; }
    wxListCtrl* GetList() const { return list_; }
    wxButton* GetPlayButton() const { return play_; }
    wxCheckBox* GetRepeatBox() const { return repeat_; }
    wxSlider* GetSpeedSlider() const { return speed_; }
    const std::string& GetDialogFolder() const { return folder_; }

private:
    void MarkDocumentChanged();
    SceneManager* Scenes() const;
    Scene* ActiveScene() const;
    int FirstSelected() const;
    void SelectOnly(int index, bool ensureVisible);
    void OnAddPhotos();
    void OnLoadSet();

    WorkSpace* workspace_;
    CVitrelDoc* document_ = nullptr;
    CPhotoCollection* set_ = nullptr;
    CVitrelPhotoManager* manager_ = nullptr;
    wxListCtrl* list_ = nullptr;
    wxButton* play_ = nullptr;
    wxCheckBox* repeat_ = nullptr;
    wxCheckBox* stepMoves_ = nullptr;
    wxCheckBox* modelOver_ = nullptr;
    wxCheckBox* inclusions_ = nullptr;
    wxSlider* speed_ = nullptr;
    wxStaticText* speedLabel_ = nullptr;
    wxTextCtrl* stereo_ = nullptr;
    wxTimer timer_;
    bool movie_ = false;
    bool stepping_ = false;
    int movieViewport_ = -1;
    std::string folder_;
};

// The panel: the bar "Photo Collection" docked at the right that carries
// the dialog.
class CPhotoPanelToolbar : public VitrelPanelBase {
public:
    CPhotoPanelToolbar(wxAuiManager& manager, wxWindow* frame, WorkSpace* workspace);
    int GetId() const override { return PANEL_PHOTO; }
    void SetDocument(CVitrelDoc* document) override;
    void OnEvent(int code, intptr_t parameter) override;
    void Close() override;
    CPhotoPanel* GetDialog() const { return dialog_; }
    VitrelPanelBar* GetPanelBar() const { return bar_; }

private:
    VitrelPanelBar* bar_;
    CPhotoPanel* dialog_;
};

class FPhotoPanel : public FVitrelPanel {
public:
    // workspace answers the program's workspace; without a main frame
    // nothing is made.
    explicit FPhotoPanel(WorkSpace* (*workspace)()) : workspace_(workspace) {}
    IVitrelPanel* Create() override;

private:
    WorkSpace* (*workspace_)();
};
