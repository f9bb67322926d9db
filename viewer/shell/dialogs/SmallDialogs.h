#pragma once
// The shell's small dialogs: the active appraiser, colour and light of the
// scene views, the render options, the four-button scene selector and the
// modeless information box shown during long operations. Built in code
// with the control numbers of the program's dialogs.

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

class IAppraiserAgent;
class Scene;
class IVitrelAutomation;
class SceneCamera;
class SceneManager;
class wxChoice;
class wxRadioButton;
class wxScrollEvent;
class wxSlider;
class wxStaticText;

// "Current Cut Parameters Appraiser": picks the active appraiser pair of
// the agent the automation root answers (none without a root or agent).
class CAppraiserDlg : public wxDialog {
public:
    enum { ID_APPRAISERS = 1169, ID_PRICE_LISTS = 1170, ID_EDIT = 1252, ID_PRICE_LABEL = 1366, ID_NONE_LOADED = 1367 };

    CAppraiserDlg(wxWindow* parent, IVitrelAutomation* root);
    ~CAppraiserDlg() override;
    wxChoice* GetAppraisers() const { return appraisers_; }
    // Makes the chosen entry current; what OK does before ending.
    void Accept();

private:
    void OnOk(wxCommandEvent& event);

    IAppraiserAgent* agent_ = nullptr;
    wxChoice* appraisers_;
};

// Light factors and background colour of every scene view. Slider
// positions are the factors × 100.
class CColorAndLightDlg : public wxDialog {
public:
    enum { ID_LIGHT_3 = 1011, ID_LIGHT_1 = 1012, ID_LIGHT_2 = 1013, ID_COLOUR = 1128 };

    CColorAndLightDlg(SceneManager* manager, wxWindow* parent);
    // False without a manager or a first view (the dialog is then useless).
    bool IsReady() const { return ready_; }
    // Writes the sliders and the colour into every view's camera and asks
    // each view to redraw.
    void Apply();
    // The colour chosen in the colour dialog, then Apply.
    void SetColour(unsigned char red, unsigned char green, unsigned char blue);
    wxSlider* GetSlider(int id) const;
    const unsigned char* GetColour() const { return colour_; }

private:
    void OnRelease(wxScrollEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    SceneManager* manager_;
    bool ready_ = false;
    wxSlider* sliders_[3]{};  // 1012, 1013, 1011
    unsigned char colour_[3]{};
};

// The render modes of a camera; the radio index says whether OK applies
// them to the active view only (0) or to every view (1).
class CRenderOptions : public wxDialog {
public:
    enum { ID_MODE_0 = 1102, ID_MODE_1 = 1073, ID_MODE_3 = 1075, ID_MODE_2 = 1074, ID_FIFTH = 1103,
           ID_ACTIVE_VIEW = 1105, ID_ALL_VIEWS = 1106 };

    explicit CRenderOptions(wxWindow* parent);
    // The camera the dialog edits; fills the controls. False without one.
    bool SetCamera(SceneCamera* camera);
    // Reads the controls back into the camera; what OK does before ending.
    void Accept();
    int GetRadio() const { return radio_; }
    wxChoice* GetChoice(int id) const;
    wxRadioButton* GetRadioButton(int index) const { return radios_[index]; }

private:
    void OnOk(wxCommandEvent& event);

    SceneCamera* camera_ = nullptr;
    wxChoice* choices_[5]{};  // modes 0, 1, 3, 2, fifth
    wxRadioButton* radios_[2]{};
    int radio_ = 1;
};

// Runs the render options over a copy of the camera of the active view
// (the first one when none is active); OK applies them
// (ApplyRenderOptions). True when OK applied them; false after Cancel or
// without a view.
bool RunRenderOptions(SceneManager* manager, wxWindow* parent);
// The render modes of camera into every view's camera (all) or the one
// scene's (null: the active one's), each view asked to redraw, then the
// scenes refreshed.
void ApplyRenderOptions(SceneManager* manager, const SceneCamera& camera, bool all, Scene* one = nullptr);

// Four radio buttons; choosing one posts command 1424 to the target (the
// main window) with the chosen index (0-3) as the event's number.
class CSceneSelector : public wxDialog {
public:
    enum { ID_SCENE_1 = 1103, ID_SCENE_2 = 1069, ID_SCENE_3 = 1104, ID_SCENE_4 = 1071, CMD_SELECT_SCENE = 1424 };

    CSceneSelector(wxWindow* parent, wxEvtHandler* target);
    int GetSelected() const { return selected_; }
    void SetSelected(int index);

private:
    void OnRadio(wxCommandEvent& event);

    wxEvtHandler* target_;
    wxRadioButton* radios_[4]{};
    int selected_ = 0;
};

// Makes the scene the selector names the active one. For command 1424.
void ActivateSelectedScene(SceneManager* manager, const CSceneSelector& selector);

// "Vitrel": a modeless box with one centred text (control 1140) and a
// progress bar (control 1384) hidden until a position is set. Show puts
// up the wait cursor, Hide takes it down again; the window is made on the
// first Show and lives with the object.
class CInfoDlg {
public:
    enum { ID_TEXT = 1140, ID_BAR = 1384 };

    explicit CInfoDlg(wxWindow* parent);
    ~CInfoDlg();
    CInfoDlg(const CInfoDlg&) = delete;
    CInfoDlg& operator=(const CInfoDlg&) = delete;

    void SetText(const std::string& text) { text_ = text; }
    const std::string& GetText() const { return text_; }
    void Show();
    void Hide();
    wxDialog* GetWindow() const { return window_.get(); }
    bool IsUp() const { return busy_; }
    void SetCaption(const std::string& caption);
    // The bar's range; both 0 hide the bar.
    void SetRange(int low, int high);
    // Shows the bar and sets its position within the range.
    void SetPos(int position);
    bool IsBarShown() const { return barShown_; }
    // The bar's fill within [0, 1].
    double BarShare() const;

private:
    void ApplyBar();

    // The box may outlive the window it was made for.
    wxWeakRef<wxWindow> parent_;
    wxWeakRef<wxDialog> window_;
    wxStaticText* label_ = nullptr;
    wxGauge* bar_ = nullptr;
    int low_ = 0;
    int high_ = 100;
    int position_ = 0;
    bool barShown_ = false;
    std::string text_;
    bool busy_ = false;
};
