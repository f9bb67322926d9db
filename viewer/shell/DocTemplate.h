#pragma once
// The viewer's one document template: a document (CVitrelDoc) shown in a
// scene frame of four scene windows. It admits only the viewer's project
// files and planning projects, and keeps at most one document open.

#include <wx/docview.h>

#include <string>

class WorkSpace;
class wxMDIParentFrame;

class KavemDocTemplate : public wxDocTemplate {
public:
    KavemDocTemplate(wxDocManager* manager, wxMDIParentFrame* mainFrame, WorkSpace* workspace);

    // The last four characters are ".mmd", ".vtr" or "vtrz", any case.
    bool FileMatchesTemplate(const wxString& path) override;
    // Null for another kind of file, or when the open document is not let
    // go (its changes not saved); otherwise every document is closed and
    // the new one (empty without a path) read. Null when that fails.
    wxDocument* OpenDocumentFile(const std::string& path);

    wxDocument* DoCreateDocument() override;
    // The scene frame with its four windows; the first window's face.
    wxView* CreateView(wxDocument* doc, long flags = wxDOC_NEW) override;

private:
    wxMDIParentFrame* mainFrame_;
    WorkSpace* workspace_;
};
