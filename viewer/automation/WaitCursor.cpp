/*
 * The constructor notes in shown_ whether it began a busy cursor, so the destructor ends only that
 * one.
 */
#include "viewer/automation/WaitCursor.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

WaitCursor::WaitCursor()
{
    if (wxTheApp && wxTheApp->IsGUI() && wxIsMainThread()) {
        wxBeginBusyCursor();
        shown_ = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (shown_)
        wxEndBusyCursor();
}
