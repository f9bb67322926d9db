#include "viewer/scene/MovePanel.h"

#include <wx/frame.h>

MovePanel::MovePanel(wxWindow* parent)
    : wxDialog(parent, ID, "Movement", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT)
{
    // 338 x 186 dialog units.
    SetClientSize(ConvertDialogToPixels(wxSize(338, 186)));
}
