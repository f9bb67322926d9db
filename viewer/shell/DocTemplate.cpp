#include "viewer/shell/DocTemplate.h"

#include "viewer/scene/SceneFrame.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <vector>

KavemDocTemplate::KavemDocTemplate(wxDocManager* manager, wxMDIParentFrame* mainFrame, WorkSpace* workspace)
    : wxDocTemplate(manager, "Vitrel files (*.vtrz; *.vtr)", "*.vtrz;*.vtr", wxEmptyString, "vtrz", "Vitrel.Document",
                    "Vitrel Document"),
      mainFrame_(mainFrame), workspace_(workspace)
{
}

bool KavemDocTemplate::FileMatchesTemplate(const wxString& path)
{
    return PathEndsWith(path.utf8_string(), {".mmd", ".vtr", "vtrz"});
}

wxDocument* KavemDocTemplate::DoCreateDocument()
{
    return new CVitrelDoc(workspace_);
}

wxView* KavemDocTemplate::CreateView(wxDocument* doc, long)
{
    auto* document = dynamic_cast<CVitrelDoc*>(doc);
    if (!document || !mainFrame_)
        return nullptr;
    auto* view = new SceneDocView();
    view->SetDocument(doc);
    WorkSpace* workspace = workspace_;
    StereoModeAccess stereo{[workspace] { return workspace ? workspace->GetStereoMode() : 0; },
                            [workspace](int mode) {
                                if (workspace)
                                    workspace->SetStereoMode(mode);
                            }};
    auto* frame = new SceneFrame2(mainFrame_, doc->GetUserReadableName(),
                                  workspace ? workspace->GetSceneManager() : nullptr, document->GetTreeModel(), stereo,
                                  doc, view);
    frame->Show();
    frame->SetupViews();
    return view;
}

wxDocument* KavemDocTemplate::OpenDocumentFile(const std::string& path)
{
    if (!path.empty() && !FileMatchesTemplate(wxString::FromUTF8(path)))
        return nullptr;
    wxDocManager* manager = GetDocumentManager();
    // Copies: a closing document leaves the manager's list.
    const wxList open = manager->GetDocuments();
    for (wxList::compatibility_iterator node = open.GetFirst(); node; node = node->GetNext())
        if (!static_cast<wxDocument*>(node->GetData())->OnSaveModified())
            return nullptr;
    if (!manager->CloseDocuments(true))
        return nullptr;
    wxDocument* doc = CreateDocument(wxString::FromUTF8(path), path.empty() ? wxDOC_NEW : wxDOC_SILENT);
    if (!doc)
        return nullptr;
    const bool read = path.empty() ? doc->OnNewDocument() : doc->OnOpenDocument(wxString::FromUTF8(path));
    if (!read) {
        doc->DeleteAllViews();
        return nullptr;
    }
    return doc;
}
