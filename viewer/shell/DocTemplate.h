#pragma once
// The viewer's one document template: a document (CVitrelDoc) shown in a
// scene frame of four scene windows. It admits only the viewer's project
// files and planning projects, and keeps at most one document open.

#include <wx/docview.h>

#include <functional>
#include <string>

class CVitrelDoc;
class WorkSpace;
class wxMDIParentFrame;

class KavemDocTemplate : public wxDocTemplate {
public:
    KavemDocTemplate(wxDocManager* manager, wxMDIParentFrame* mainFrame, WorkSpace* workspace);

    // The last four characters are ".mmd", ".vtr" or "vtrz", any case.
    bool FileMatchesTemplate(const wxString& path) override;
    // Null for another kind of file, or when the open document is not let
    // go (its changes not saved); otherwise the file is read into a new
    // document (an empty one without a path), which then takes the open
    // one's place. Null when the read fails: the failure is shown and a
    // viewer project's read leaves the open document as it was. A planning
    // project goes through the engine, whose one project a load replaces:
    // the open document is closed before it is read.
    wxDocument* OpenDocumentFile(const std::string& path);
    // The same road for a planning project imported whatever its name.
    wxDocument* ImportPlanningProject(const std::string& path);

    wxDocument* DoCreateDocument() override;
    // The scene frame with its four windows; the first window's face.
    wxView* CreateView(wxDocument* doc, long flags = wxDOC_NEW) override;

private:
    // The prelude (changes saved), then the read into a new document;
    // engine: the read loads a planning project.
    wxDocument* OpenWith(const std::string& path, const std::function<bool(CVitrelDoc&)>& read, bool engine);

    wxMDIParentFrame* mainFrame_;
    WorkSpace* workspace_;
};
