#include "api/FileManager.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "api/KavemModelImp.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "glue_vc/PtrArray.h"
#include "objects/OutlineTests.h"
#include "ui/station/StationFacetCodes.h"
#include "ui/toolkit/Panel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kavem {

namespace {

FileManager* currentManager = nullptr;

// The station's facet codes as a description; null without codes.
FacetDescription* FacetsOf(const PtrArray& codes)
{
    if (codes.getCount() == 0)
        return nullptr;
    auto* facets = new FacetDescription(codes.getCount());
    for (int i = 0; i < codes.getCount(); ++i) {
        const auto code = static_cast<uint32_t>(codes.at(i));
        const int kind = static_cast<int>(code & 0xFF);
        facets->set(kind >= 1 && kind <= 13 ? kind : 0, static_cast<int>((code >> 8) & 0xFF), i);
    }
    return facets;
}

MarkingOutPanel* FirstMarkingPanel()
{
    OBJECT_LINK* link = PanelList.findLinkOfType(MARKING_PANEL_TYPE);
    return link ? static_cast<MarkingOutPanel*>(link->target()) : nullptr;
}

}  // namespace

FileManager::FileManager() : subject_(*this) {}

FileManager::~FileManager()
{
    if (currentManager == this)
        currentManager = nullptr;
}

FileManager* FileManager::makeFileManager()
{
    static FileManager instance;
    currentManager = &instance;
    instance.AddRef();
    return &instance;
}

FileManager* FileManager::current() { return currentManager; }

int FileManager::checkMMDFile(const char* path)
{
    std::vector<int> types;
    if (!ReportingEngineError([&] { return CheckProjectForApi(path, &types); }))
        return 0;
    if (std::find(types.begin(), types.end(), int(MARKING_PANEL_TYPE)) == types.end())
        throw ErrNoMarkingPanel();
    return 1;
}

int FileManager::loadMMDFile(const char* path)
{
    // A damaged record ends the load: it is reported, and the host hears of
    // no model. A file without a marking panel leaves the project as it was.
    int loaded = 0;
    if (!ReportingEngineError([&] { return (loaded = LoadProjectForApi(path, MARKING_PANEL_TYPE)) != 0; }))
        return 0;
    if (loaded < 0 || !FirstMarkingPanel())
        throw ErrNoMarkingPanel();
    // Taken while every panel of the load is in the panel list.
    const InclusionOffers offers = InclusionOffers::ofProject();
    // The station's codes, read once: each looks through the whole panel list.
    PtrArray codes;
    StationFacetCodes(&codes);  // none added when there is no station
    while (MarkingOutPanel* panel = FirstMarkingPanel()) {
        // A panel that already has a model keeps it, with its objects.
        KavemModelImp* model = KavemModelImp::ofListener(panel->model);
        if (!model) {
            model = new KavemModelImp(panel, &offers);
            if (FacetDescription* facets = FacetsOf(codes)) {
                model->setFacetDescription(facets);
                facets->Release();
            }
        }
        if (MessageKavemModelCreated* message = MessageKavemModelCreated::make(model)) {
            UpdateAllObservers(nullptr, message);
            message->Release();
        }
        UnlinkObjects(&PanelList, panel);
    }
    return 1;
}

void FileManager::closeProject()
{
    ClearProject();
    ReleaseOutlineTestFigures();
}

int FileManager::saveMMDFile(const char*)
{
    throw ErrNotImplemented();
}

void FileManager::SetVitrelInclusionFactory(IVitrelInclusionFactory* factory)
{
    if (currentManager)
        currentManager->factory_ = factory;
}

void FileManager::KavemCommandLine(const char* text)
{
    RunCommandLine(text, 0);
}

bool FileManager::QueryGuid(const GUID& id, void** out)
{
    if (id == IID_ISubject || id == IID_IQueryGuid) {
        *out = static_cast<ISubject*>(this);
        return true;
    }
    if (id == IID_IRefCount) {
        *out = static_cast<IRefCount*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

void FileManager::AddObserver(IObserver* observer) { subject_.AddObserver(observer); }

void FileManager::RemoveObserver(IObserver* observer) { subject_.RemoveObserver(observer); }

void FileManager::UpdateAllObservers(IObserver* sender, IMessage* message)
{
    subject_.notify(this, sender, message);
}

}  // namespace Kavem
