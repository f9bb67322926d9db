#pragma once
// Reads a part of the screen as the display shows it now.

#include <wx/gdicmn.h>
#include <wx/image.h>

// The screen's pixels inside `area` (screen coordinates); parts outside the
// screen stay black. An invalid image when the display cannot be read.
wxImage ReadScreen(const wxRect& area);
