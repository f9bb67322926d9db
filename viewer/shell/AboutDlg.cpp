/*
 * Builds the whole About dialog in its constructor, stacking fixed texts and the version text
 * above an OK button in one vertical sizer.
 */
#include "viewer/shell/AboutDlg.h"

#include "viewer/shell/Version.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, 100, "About vitrel")
{
    SetBackgroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, 1129, "Vitrel Viewer Free Version"), 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, 1130, wxString::FromUTF8(VersionText())), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxStaticText(this, 1144, wxEmptyString), 0, wxALL, 4);
    sizer->Add(CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 8);
    // Fitting comes last because it sizes the dialog to the rows already added.
    SetSizerAndFit(sizer);
}
