/*
 * Keeps a list of the engine's parameter appraisers with their partners and makes a chosen pair
 * current. RefreshAllocations rebuilds the list from the engine's container, and a selection goes
 * back through a newly made container by the stored engine index. A selection also writes the
 * appraiser's name to the profile, from which RestoreSelectedAllocation finds it again by name.
 * Changes are announced to the main window as a menu command followed by host events. The free
 * functions at the end reach the agent through the root, so Install must have succeeded before
 * they can work.
 */
#include "viewer/gem/AppraiserAgent.h"

#include "api/AppraiserContainers.h"
#include "api/FileManager.h"
#include "platform/Paths.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/automation/ShellProfile.h"
#include "viewer/shell/WorkSpace.h"

#include <dlfcn.h>


namespace {

constexpr const char* PROFILE_SECTION = "Allocation";
constexpr const char* PROFILE_ENTRY = "Selected appraiser";
constexpr const char* DEFAULT_APPRAISER = "MYGIA";

// Copies the name out while the engine string is still alive. A null object or null text gives an
// empty string, which RememberAppraiser takes as having no name.
std::string NameOf(const Kavem::KavemObject* object)
{
    if (!object)
        return {};
    Kavem::String text;
    object->getName(text);
    const char* chars = text;
    return chars ? chars : "";
}

// Releases an engine object at the end of a scope.
template <class T>
struct Held {
    T* object;
    explicit Held(T* made) : object(made) {}
    ~Held()
    {
        if (object)
            object->Release();
    }
    // A copy would release the same object a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// The appraiser's associated partner, or the appraiser itself.
Kavem::IParameterAppraiser* PartnerOf(Kavem::IParameterAppraiserContainer* container,
                                      Kavem::IParameterAppraiser* appraiser)
{
    Kavem::IParameterAppraiser* partner = nullptr;
    bool flag = false;
    // partner starts as null, so an appraiser for which the engine supplies none is paired with
    // itself.
    container->associated(&flag, &partner, appraiser);
    return partner ? partner : appraiser;
}

// Writes the appraiser's name to the profile; false for no name.
bool RememberAppraiser(const Kavem::IParameterAppraiser* appraiser)
{
    const std::string name = NameOf(appraiser);
    return !name.empty() && WriteProfileString(PROFILE_SECTION, PROFILE_ENTRY, name);
}

}  // namespace

CAppraiserAgent::CAppraiserAgent(CVitrelAutomation* root)
    : root_(root), workspace_(root ? root->GetWorkSpace() : nullptr), mainWindow_(::GetMainWindow())
{
    // Filled before Install registers the agent, so whoever finds it through the root already sees
    // the list.
    RefreshAllocations();
}

// The temporary reference keeps the agent alive while it is being registered. Once it is released,
// the registry alone holds the agent, so the returned pointer is borrowed and callers must not
// release it.
CAppraiserAgent* CAppraiserAgent::Install(CVitrelAutomation* root)
{
    if (!root)
        return nullptr;
    auto* agent = new CAppraiserAgent(root);
    agent->AddRef();
    const bool registered = root->RegisterInterface(&IID_IAppraiserAgent, agent);
    agent->Release();  // the registry's reference is the one kept
    return registered ? agent : nullptr;
}

CAppraiserAgent* CAppraiserAgent::FromRoot(IVitrelAutomation* root)
{
    void* face = nullptr;
    if (!root || !root->GetInterface(IID_IAppraiserAgent, &face) || !face)
        return nullptr;
    // The void pointer is read as IBlwInterface, the type QueryImpl hands out. The dynamic_cast
    // then gives null if some other class answers for this interface.
    return dynamic_cast<CAppraiserAgent*>(static_cast<IBlwInterface*>(face));
}

int CAppraiserAgent::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IBlwInterface*>(this), {IID_IAppraiserAgent, IID_IBlwInterface});
}

// Positions in allocations_ can differ from engine indices, because appraisers without an
// association are skipped. If engine item 1 is skipped, item 2 lands at position 1 with index 2.
// selected_ holds a position, while Allocation::index is what the container's get expects.
void CAppraiserAgent::RefreshAllocations()
{
    allocations_.clear();
    Held<Kavem::IParameterAppraiserContainer> container(Kavem::IParameterAppraiserContainer::MakeContainer());
    if (container.object) {
        Kavem::IParameterAppraiser* current = nullptr;
        Kavem::IParameterAppraiser* optimisation = nullptr;
        container.object->getPair(&current, &optimisation);
        const int count = container.object->count();
        for (int i = 0; i < count; ++i) {
            Kavem::IParameterAppraiser* appraiser = container.object->get(i);
            Kavem::IParameterAppraiser* partner = nullptr;
            bool flag = false;
            if (!appraiser || !container.object->associated(&flag, &partner, appraiser))
                continue;
            // An appraiser without a partner stands on both sides, so "MYGIA" is labelled "MYGIA |
            // MYGIA".
            if (!partner)
                partner = appraiser;
            Allocation entry{i, {}, NameOf(appraiser), NameOf(partner)};
            entry.label = entry.name + " | " + entry.partner;
            // Both halves must be the engine's current pair, compared by pointer. The size before
            // push_back is the position this entry is about to take.
            if (appraiser == current && partner == optimisation)
                selected_ = static_cast<int>(allocations_.size());
            allocations_.push_back(std::move(entry));
        }
    }
    hasAllocations_ = !allocations_.empty();
}

const CAppraiserAgent::Allocation* CAppraiserAgent::At(int index) const
{
    // Takes any index, so an unset selection of -1 gives null instead of reading outside the list.
    return index >= 0 && index < static_cast<int>(allocations_.size()) ? &allocations_[static_cast<size_t>(index)]
                                                                        : nullptr;
}

// The text belongs to the list entry: the pointer is good only until RefreshAllocations rebuilds
// the list. The same holds for the two name getters below.
const char* CAppraiserAgent::GetAllocationLabel(int index)
{
    const Allocation* entry = At(index);
    return entry ? entry->label.c_str() : nullptr;
}

const char* CAppraiserAgent::GetAllocationAppraiserName(int index)
{
    const Allocation* entry = At(index);
    return entry ? entry->name.c_str() : nullptr;
}

const char* CAppraiserAgent::GetAllocationPartnerName(int index)
{
    const Allocation* entry = At(index);
    return entry ? entry->partner.c_str() : nullptr;
}

const char* CAppraiserAgent::GetDiamondAppraiserName(int index)
{
    return index >= 0 && index < static_cast<int>(diamondNames_.size()) ? diamondNames_[static_cast<size_t>(index)].c_str()
                                                                         : nullptr;
}

void CAppraiserAgent::Post(int event) const
{
    PostWindowMessage(mainWindow_, WM_HOST_EVENT, static_cast<uintptr_t>(event), 0);
}

void CAppraiserAgent::PostCommand() const
{
    // wxQueueEvent takes ownership of the event and delivers it later from the event loop, so
    // handlers do not run inside the caller.
    if (mainWindow_)
        wxQueueEvent(mainWindow_, new wxCommandEvent(wxEVT_MENU, CMD_APPRAISERS_CHANGED));
}

bool CAppraiserAgent::SelectDiamondAppraiser(int index)
{
    if (index < 0 || index >= static_cast<int>(diamondNames_.size()))
        return false;
    Held<Kavem::IAppraiserContainer> container(Kavem::IAppraiserContainer::MakeContainer());
    if (container.object)
        container.object->setCurrent(index);
    selectedDiamond_ = index;
    PostCommand();
    Post(HOST_EVENT_DIAMOND_APPRAISER_SELECTED);
    return true;
}

// A false answer does not prove the pair unchanged: setPair may have worked and only the name
// could not be stored. SelectAllocation must tell these cases apart, so it calls setPair itself.
bool ApplyAllocation(Kavem::IParameterAppraiserContainer* container, Kavem::IParameterAppraiser* appraiser,
                     Kavem::IParameterAppraiser* partner)
{
    if (!container || !appraiser || !container->setPair(appraiser, partner))
        return false;
    return RememberAppraiser(appraiser);
}

bool CAppraiserAgent::SelectAllocation(int index, bool notify)
{
    const Allocation* entry = hasAllocations_ ? At(index) : nullptr;
    if (!entry)
        return false;
    Held<Kavem::IParameterAppraiserContainer> container(Kavem::IParameterAppraiserContainer::MakeContainer());
    if (!container.object)
        return true;
    // The container is asked by the stored engine index, not by the list position passed in.
    Kavem::IParameterAppraiser* appraiser = container.object->get(entry->index);
    if (!appraiser)
        return false;
    // An applied pair is the selection even when its name cannot be
    // remembered.
    if (!container.object->setPair(appraiser, PartnerOf(container.object, appraiser)))
        return false;
    RememberAppraiser(appraiser);
    // Set only after the engine has taken the pair, so a refused pair leaves the old selection
    // standing.
    selected_ = index;
    if (notify) {
        PostCommand();
        Post(HOST_EVENT_ALLOCATION_SELECTED);
    }
    return true;
}

// Tries the first entry with the default name and gives up if that one cannot be applied. The
// profile is left alone, so a remembered choice survives, and no event is posted.
bool CAppraiserAgent::SelectDefaultAppraiser()
{
    for (size_t i = 0; i < allocations_.size(); ++i) {
        if (allocations_[i].name != DEFAULT_APPRAISER)
            continue;
        Held<Kavem::IParameterAppraiserContainer> container(Kavem::IParameterAppraiserContainer::MakeContainer());
        Kavem::IParameterAppraiser* appraiser = container.object ? container.object->get(allocations_[i].index) : nullptr;
        if (!appraiser)
            return false;
        if (!container.object->setPair(appraiser, PartnerOf(container.object, appraiser)))
            return false;
        selected_ = static_cast<int>(i);
        return true;
    }
    return false;
}

bool CAppraiserAgent::ShowAppraiserPanel(bool show)
{
    if (!workspace_)
        return false;
    if (show)
        workspace_->ShowPanel(PANEL_APPRAISERS);
    else
        workspace_->ClosePanel(PANEL_APPRAISERS);
    return true;
}

MakeGradingDataManagerEntry CAppraiserAgent::FindGradingManagerEntry()
{
    const std::string path = platform::programDir() + "/LumvaleEditor.so";
    // RTLD_NOLOAD finds the library only if it is already in the process and never loads it. The
    // entry found below is therefore usable only as long as whoever loaded the editor keeps it
    // loaded.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* entry = ::dlsym(library, "MakeDiamondGradingDataManager");
    ::dlclose(library);  // drops only the reference NOLOAD added
    return reinterpret_cast<MakeGradingDataManagerEntry>(entry);
}

// Loads the editor's names, removes the appraisers with those names from the engine, runs the
// command line and reads the allocations again. The list from before is then compared with the new
// one to choose the events.
bool CAppraiserAgent::ImportGradingAppraisers()
{
    // An entry set through SetGradingManagerEntry takes precedence over the lookup in the loaded
    // library.
    MakeGradingDataManagerEntry entry = gradingEntry_ ? gradingEntry_ : FindGradingManagerEntry();
    IDiamondGradingDataManager* manager = entry ? entry() : nullptr;
    if (!manager)
        return false;
    manager->AddRef();
    manager->Release();  // the entry's reference; ours is the one added
    // From here on, each way out has to release the manager.
    if (!manager->Load(GetGradingSource()) || manager->GetNameCount() <= 0) {
        manager->Release();
        return false;
    }
    const int names = manager->GetNameCount();
    const int oldIndex = selected_;
    const Allocation* oldEntry = At(oldIndex);
    const std::string oldLabel = oldEntry ? oldEntry->label : std::string();
    // A full copy, because the refresh clears allocations_ and the comparison needs the former
    // contents.
    const std::vector<Allocation> old = allocations_;

    {
        // The block releases this container before the command line runs; RefreshAllocations makes
        // its own.
        Held<Kavem::IParameterAppraiserContainer> container(Kavem::IParameterAppraiserContainer::MakeContainer());
        if (!container.object) {
            manager->Release();
            return false;
        }
        for (int i = 0; i < names; ++i) {
            const char* name = manager->GetName(i);
            if (!name)
                continue;
            for (int k = 0; k < container.object->count(); ++k)
                if (NameOf(container.object->get(k)) == name) {
                    container.object->remove(container.object->get(k));
                    // Leaving right after the removal avoids walking on through indices that have
                    // just shifted. The next name starts again from 0 with a fresh count.
                    break;
                }
        }
    }
    Kavem::FileManager::KavemCommandLine(command_.c_str());
    RefreshAllocations();

    // Equality covers index, name and partner in order; the label is left out because it is built
    // from the last two.
    if (allocations_ == old) {
        const Allocation* now = At(oldIndex);
        // With equal lists, oldLabel is empty only if nothing was selected before, so listeners
        // are told to look at the selection afresh.
        if (oldLabel.empty() || !now || now->label != oldLabel) {
            PostCommand();
            Post(HOST_EVENT_ALLOCATION_SELECTED);
        } else {
            // The engine may have come back with another pair current. If position 2 was selected
            // and the refresh found 0, position 2 is applied again without notification, and only
            // the kept event follows.
            if (selected_ != oldIndex)
                SelectAllocation(oldIndex, false);
            PostCommand();
            Post(HOST_EVENT_ALLOCATIONS_KEPT);
        }
    } else {
        PostCommand();
        Post(HOST_EVENT_ALLOCATIONS_CHANGED);
        Post(HOST_EVENT_ALLOCATION_SELECTED);
    }
    manager->Release();
    return true;
}

bool SelectAllocationByName(IVitrelAutomation* root, const std::string& name)
{
    CAppraiserAgent* agent = CAppraiserAgent::FromRoot(root);
    if (!agent)
        return false;
    const std::vector<CAppraiserAgent::Allocation>& list = agent->Allocations();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return agent->SelectAllocation(static_cast<int>(i), true), true;
    return false;
}

// An empty profile entry answers false and leaves the selection alone. Otherwise the name goes
// through the notifying selection, so the main window hears of it.
bool RestoreSelectedAllocation(IVitrelAutomation* root)
{
    const std::string name = GetProfileString(PROFILE_SECTION, PROFILE_ENTRY);
    return !name.empty() && SelectAllocationByName(root, name);
}

bool SelectDefaultAppraiser(IVitrelAutomation* root)
{
    CAppraiserAgent* agent = CAppraiserAgent::FromRoot(root);
    return agent && agent->SelectDefaultAppraiser();
}

bool FindAppraiserValueIndex(const Kavem::IAppraiser* appraiser, const std::string& text, int* index)
{
    int count = 0;
    if (!appraiser || !appraiser->optionCount(&count, Kavem::APPRAISER_KEY_CLARITY))
        return false;
    // Options are numbered from 1 up to and including count: with three options, a match on the
    // last gives 3. An option whose text cannot be read is passed over and does not shift the
    // numbers.
    for (int i = 1; i <= count; ++i) {
        Kavem::String value;
        if (!appraiser->optionText(value, Kavem::APPRAISER_KEY_CLARITY, i))
            continue;
        const char* chars = value;
        if (chars && text == chars) {
            // index may be null when the caller only wants to know whether the text exists;
            // without a match it is left untouched.
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}
