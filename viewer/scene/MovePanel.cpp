/*
 * Fourteen step buttons are turned into motions that are applied either to the active scene's
 * camera or to the flagged items of the scene tree. One table describes the buttons: the page
 * builds its controls from it, and a click sends only the button's id, from which the motion is
 * looked up again. The steps are read from the text fields at the moment of the click, not when
 * they are edited. The dialog passes its tree to the page and keeps the notebook disabled while
 * there is none.
 */
#include "viewer/scene/MovePanel.h"

#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/scrolbar.h>
#include <wx/statbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// For a translation the sign picks the direction along the axis. A rotation reverses the axis
// instead and leaves the sign at 1. A zoom ignores the axis, and its sign chooses between the
// factor and its reciprocal.
struct StepButton {
    int id;
    const char* label;  // what its bitmap shows
    int kind;           // 0 translate, 1 rotate, 2 zoom
    DEVORU axis;
    double sign;
};

// The order is also the layout: the constructor fills a grid of six columns from it, so
// translations, rotations and zooms get a row each. Ids must be unique, as the lookup stops at the
// first match.
const StepButton STEP_BUTTONS[] = {
    {1009, "+X", 0, DEVORU(1, 0, 0), 1},   {1010, "-X", 0, DEVORU(1, 0, 0), -1},
    {1008, "+Y", 0, DEVORU(0, 1, 0), 1},   {1007, "-Y", 0, DEVORU(0, 1, 0), -1},
    {1006, "+Z", 0, DEVORU(0, 0, 1), 1},   {1005, "-Z", 0, DEVORU(0, 0, 1), -1},
    {1031, "\u21bbX", 1, DEVORU(1, 0, 0), 1}, {1032, "\u21baX", 1, DEVORU(-1, 0, 0), 1},
    {1033, "\u21bbY", 1, DEVORU(0, 1, 0), 1}, {1034, "\u21baY", 1, DEVORU(0, -1, 0), 1},
    {1030, "\u21bbZ", 1, DEVORU(0, 0, 1), 1}, {1029, "\u21baZ", 1, DEVORU(0, 0, -1), 1},
    {1042, "+", 2, DEVORU(0, 0, 0), 1},    {1043, "\u2212", 2, DEVORU(0, 0, 0), -1},
};

// The result points into the static table, so it stays valid and must not be deleted. Null means
// an unknown id, which MoveStepMotion turns into the identity.
const StepButton* FindStepButton(int id)
{
    for (const StepButton& button : STEP_BUTTONS)
        if (button.id == id)
            return &button;
    return nullptr;
}

// A 28 x 28 button face with its label.
wxBitmap DrawStepBitmap(const char* label)
{
    wxBitmap bitmap(28, 28, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, 28, 28);
    dc.SetTextForeground(*wxBLACK);
    const wxString text = wxString::FromUTF8(label);
    const wxSize size = dc.GetTextExtent(text);
    // Centres the label: a text 10 pixels wide starts at x = 9.
    dc.DrawText(text, (28 - size.x) / 2, (28 - size.y) / 2);
    // The bitmap has to leave the device context before it is handed on, since wx does not allow a
    // selected bitmap to be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The number the text holds in the C locale, or fallback.
double ReadNumber(const wxTextCtrl* control, double fallback)
{
    const std::string text = control->GetValue().utf8_string();
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    // Blank text ends here, before the two positions are used for pointer arithmetic.
    if (first == std::string::npos)
        return fallback;
    double value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars skips no leading blanks and ignores the user's locale, hence the trimming above
    // and the point as decimal sign.
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text must be consumed: "1,5" stops at the comma and gives the fallback. "inf" and
    // "nan" do parse, so they are turned away by the finiteness test.
    return error == std::errc() && stop == end && std::isfinite(value) ? value : fallback;
}

// to_chars writes the shortest text that reads back as the same double, so an untouched field
// returns exactly the value it was filled with, 0.1 as "0.1".
wxString FormatNumber(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? wxString::FromUTF8(text, static_cast<size_t>(end - text)) : wxString();
}

// Depth first from the item: every item carrying the state flag moves.
void MoveFlaggedItems(SceneItem* item, const CONFORM& motion)
{
    // Children are visited whether or not their parent is flagged, and a flagged child of a
    // flagged parent gets its own MoveObject call.
    if (item->IsCurrentItem())
        item->MoveObject(motion);
    for (SceneItem* child : item->GetSceneChildren())
        MoveFlaggedItems(child, motion);
}

}  // namespace

// Starts from the identity and changes just one of shift, spin and scale, according to the
// button's kind.
CONFORM MoveStepMotion(int button, double step, double degrees, double factor)
{
    CONFORM motion(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
    const StepButton* which = FindStepButton(button);
    if (!which)
        return motion;
    // Keeps the reciprocal below finite: a factor of 0 becomes 1e-6, and the minus button then
    // scales by 1e6.
    if (std::fabs(factor) < 1e-6)
        factor = 1e-6;
    switch (which->kind) {
    case 0:
        // With a step of 0.1, button 1010 gives the shift (-0.1, 0, 0).
        motion.shift = motion.shift + which->axis * (which->sign * step);
        break;
    case 1:
        // The spin takes radians; 5 degrees become about 0.0873.
        motion.spin = motion.spin * SPIN(which->axis, degrees * std::numbers::pi / 180.0);
        break;
    default:
        // The two zoom buttons undo each other: a factor of 1.1 gives 1.1 for plus and about 0.909
        // for minus.
        motion.scale = which->sign > 0 ? factor : 1.0 / factor;
        break;
    }
    return motion;
}

// ---- Page ------------------------------------------------------------------------------

CMoveModel::CMoveModel(wxWindow* parent, MoveObjectCallback* callback)
    : wxPanel(parent, ID), callback_(callback)
{
    auto* values = new wxFlexGridSizer(2, 4, 6);
    values->Add(new wxStaticText(this, wxID_ANY, "Step, mm:"), 0, wxALIGN_CENTER_VERTICAL);
    step_ = new wxTextCtrl(this, ID_STEP, FormatNumber(translationStep));
    values->Add(step_);
    values->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Step, \u00b0:")), 0, wxALIGN_CENTER_VERTICAL);
    angle_ = new wxTextCtrl(this, ID_ANGLE, FormatNumber(rotationStep));
    values->Add(angle_);
    values->Add(new wxStaticText(this, wxID_ANY, "Factor:"), 0, wxALIGN_CENTER_VERTICAL);
    factor_ = new wxTextCtrl(this, ID_FACTOR, FormatNumber(zoomFactor));
    values->Add(factor_);

    auto* buttons = new wxGridSizer(3, 6, 2, 2);
    for (const StepButton& button : STEP_BUTTONS) {
        auto* control = new wxBitmapButton(this, button.id, DrawStepBitmap(button.label));
        // One handler serves all the buttons, because the event carries the id that the table is
        // searched for.
        control->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { ApplyStep(event.GetId()); });
        buttons->Add(control);
    }

    auto* modes = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP opens the group; the two radio buttons made after it join it, so their order of
    // creation matters.
    viewpoint_ = new wxRadioButton(this, ID_VIEWPOINT, "viewpoint", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    modes->Add(viewpoint_);
    modes->Add(new wxRadioButton(this, ID_OBJECTS, "object selected in main tree"));
    auto* solution = new wxRadioButton(this, ID_SOLUTION_OBJECTS, "object in selected solution");
    solution->Disable();
    modes->Add(solution);
    viewpoint_->SetValue(moveViewpoint);

    // "Move To", the optimisation switch and the details link.
    auto* moveTo = new wxStaticBoxSizer(wxVERTICAL, this, "Move To");
    auto* stone = new wxButton(moveTo->GetStaticBox(), ID_MOVE_TO_STONE, "&Stone");
    stone->Disable();
    moveTo->Add(stone, 0, wxALL, 2);
    moveTo->GetStaticBox()->Disable();
    modes->Add(moveTo, 0, wxTOP, 4);
    optimization_ = new wxCheckBox(this, ID_AUTOMATIC_OPTIMIZATION, "Enable automatic optimization");
    optimization_->SetValue(automaticOptimization);
    optimization_->Disable();
    modes->Add(optimization_, 0, wxTOP, 4);
    auto* details = new wxHyperlinkCtrl(this, ID_DETAILS, "Details...", wxEmptyString);
    details->SetCursor(wxCursor(wxCURSOR_HAND));
    // Handling the event without skipping it keeps wx from its default action, which is to open
    // the link in a browser.
    details->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent&) {});
    modes->Add(details, 0, wxTOP, 4);

    // Read-outs, list, reset buttons and scroll bars: made, never shown.
    for (int id : {1014, 1015, 1016, 1038, 1039, 1040})
        new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    new wxListBox(this, ID_LIST);
    for (int id : {1013, 1037})
        new wxButton(this, id, "Reset");
    for (int id : {1012, 1036, 1045})
        new wxScrollBar(this, id);
    // Each id in HIDDEN_CONTROLS must have been created above, as the result of FindWindow is used
    // without a test.
    for (int id : HIDDEN_CONTROLS)
        FindWindow(id)->Hide();

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(values, 0, wxALL, 4);
    top->Add(modes, 0, wxALL, 4);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top);
    all->Add(buttons, 0, wxALL, 4);
    SetSizer(all);
}

// Each value is its own fallback, so a bad entry leaves the last good number in force while the
// field keeps the text typed.
void CMoveModel::ReadControls()
{
    translationStep = ReadNumber(step_, translationStep);
    rotationStep = ReadNumber(angle_, rotationStep);
    zoomFactor = ReadNumber(factor_, zoomFactor);
    moveViewpoint = viewpoint_->GetValue();
    automaticOptimization = optimization_->GetValue();
}

void CMoveModel::ApplyStep(int button)
{
    if (!treeModel_)
        return;
    // Runs before the camera is looked up, so the entries are taken over even when there is no
    // scene to move.
    ReadControls();
    SceneManager* manager = treeModel_->GetSceneManager();
    Scene* scene = manager ? manager->GetActiveScene() : nullptr;
    SceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera)
        return;
    CONFORM motion = MoveStepMotion(button, translationStep, rotationStep, zoomFactor);
    const CONFORM view = camera->GetConform();
    if (moveViewpoint) {
        // Brings the step to the view's scale: a step of 0.1 at a view scale of 2 shifts the view
        // by 0.2.
        motion.shift = motion.shift * view.scale;
        camera->ApplyConform(motion);
        scene->NeedRefresh(0);
        return;
    }
    const SPIN inverse = ~view.spin;
    // The buttons mean the axes of the view, but the items move in model coordinates. The rotation
    // is therefore conjugated by the view's spin and the shift turned back through its inverse.
    // With an unrotated view both stay as they were.
    const CONFORM objects(inverse * motion.spin * view.spin, inverse(motion.shift), motion.scale);
    if (SceneItem* root = treeModel_->GetRootSceneItem())
        MoveFlaggedItems(root, objects);
    auto* changed = new MessageActiveSceneChanged(treeModel_);
    treeModel_->NotifyTreeObservers(changed);
    // Gives up the creator's reference, after the observers have been told.
    changed->Release();
}

// ---- Panel -----------------------------------------------------------------------------

MovePanel::MovePanel(wxWindow* parent)
    : wxDialog(parent, ID, "Movement", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT)
{
    tabs_ = new wxNotebook(this, wxID_ANY);
    page_ = new CMoveModel(tabs_, this);
    tabs_->AddPage(page_, "Virtual objects", true);
    // Stays disabled until SetTreeModel brings a tree.
    tabs_->Disable();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tabs_, 1, wxEXPAND);
    SetSizer(sizer);
    // 338 x 186 dialog units.
    SetClientSize(ConvertDialogToPixels(wxSize(338, 186)));
}

void MovePanel::SetTreeModel(SceneTree* tree)
{
    if (tree == treeModel_)
        return;
    treeModel_ = tree;
    // Page and panel each hold the bare pointer, so both must change together, and null must be
    // set before the tree goes away.
    page_->SetTreeModel(tree);
    tabs_->Enable(tree != nullptr);
}

void MovePanel::SendMotion(const CONFORM* motion)
{
    SceneManager* manager = treeModel_ ? treeModel_->GetSceneManager() : nullptr;
    if (!manager)
        return;
    // The message lives on the stack and borrows the caller's motion, so a receiver may use it
    // only during the call.
    MessageMovePanelModel move(motion);
    manager->OnUpdate(nullptr, &move);
}
