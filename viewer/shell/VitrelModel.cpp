/*
 * Most answers are worked out at call time by going from the document to its tree model through
 * Tree(), with null, zero or a default value when either is missing. The active inclusion and
 * solution are remembered as plain pointers, so their getters look them up in the current lists
 * before handing them out. Setters change the model's own state first and broadcast afterwards, so
 * a listener that reads back sees the new values. Listed solutions hold one reference each, while
 * cached polyhedra and body shapes belong to the model.
 */
#include "viewer/shell/VitrelModel.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/AppraiserContainers.h"
#include "api/DiamondImp.h"
#include "api/PolyhedronExports.h"
#include "api/SolutionImp.h"
#include "viewer/automation/VitrelLayer.h"
#include "viewer/automation/VitrelSolutionContract.h"
#include "viewer/gem/PolishedSideTable.h"
#include "viewer/gem/RoughWindow.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Both texts are shared by all models in the process, so a text set through one model is read back
// through another.
std::string gSharedTextA;
std::string gSharedTextB;

// Passed as the deleter of a body's shape, whose pointer type stores a function. A default-made
// Body has a null deleter there, so shape and deleter have to be set together.
void DeletePolyhedron(POLYHEDRON* polyhedron)
{
    delete polyhedron;
}

// The caller owns the copy. The source must not be null, as it is dereferenced unchecked.
POLYHEDRON* CopyPolyhedron(const POLYHEDRON* source)
{
    auto* copy = new POLYHEDRON();
    source->copyTo(*copy);
    return copy;
}

// Every item below the top item, depth first.
void CollectDescendants(TreeItem* item, std::vector<TreeItem*>& items)
{
    for (TreeItem* child : item->GetChildren()) {
        items.push_back(child);
        CollectDescendants(child, items);
    }
}

// The list is a snapshot of plain pointers, empty without a tree or top item. Deleting items while
// walking it would leave dangling entries.
std::vector<TreeItem*> Descendants(TreeModel* tree)
{
    std::vector<TreeItem*> items;
    if (ModelTreeItem* top = tree ? tree->GetTopItem() : nullptr)
        CollectDescendants(top, items);
    return items;
}

}  // namespace

CVitrelModel::CVitrelModel(CVitrelDoc* document, WorkSpace* workspace) : document_(document), workspace_(workspace)
{
    if (document_)
        activeCollection_ = document_->GetCurrentPhotoCollection();
    for (auto& section : sections_)
        section = std::make_unique<CVitrelLayer>();
    for (auto& section : stored_)
        section = std::make_unique<CVitrelLayer>();
}

CVitrelModel::~CVitrelModel()
{
    // Gives back the reference that AppendSolution took for each entry.
    for (IVitrelSolution* solution : solutions_)
        solution->Release();
    // These are the raw pointers cached by GetPolyhedron. Kinds that were not asked for are still
    // null, which delete accepts.
    for (POLYHEDRON* polyhedron : polyhedra_)
        delete polyhedron;
}

POLYHEDRON* CVitrelModel::GetPolishedCopy()
{
    TreeModel* tree = Tree();
    PolishedSideTable* lookup = tree ? tree->GetLookup() : nullptr;
    POLYHEDRON* copy = lookup ? lookup->GetCopy() : nullptr;
    return copy && copy->sideCount > 0 ? copy : nullptr;
}

RoughWindowRecord* CVitrelModel::GetRoughWindow(int index) const
{
    if (index < 0 || index >= GetRoughWindowCount())
        return nullptr;
    // The record stays at the same address when other windows are added or removed, because the
    // list moves its owning pointers and not the records.
    return roughWindows_[static_cast<size_t>(index)].get();
}

void CVitrelModel::AddRoughWindow(std::unique_ptr<RoughWindowRecord> window)
{
    if (window)
        roughWindows_.push_back(std::move(window));
}

bool CVitrelModel::RemoveRoughWindow(int index)
{
    if (index < 0 || index >= GetRoughWindowCount())
        return false;
    // Later windows move down by one: after removing 0 of three, the former window 1 answers to
    // index 0.
    roughWindows_.erase(roughWindows_.begin() + index);
    return true;
}

TreeModel* CVitrelModel::Tree() const
{
    return document_ ? document_->GetTreeModel() : nullptr;
}

bool CVitrelModel::Broadcast(int code, intptr_t parameter)
{
    return workspace_ && workspace_->BroadcastEvent(code, parameter);
}

void CVitrelModel::RefreshViews()
{
    if (CVitrelLayout* layout = workspace_ ? workspace_->GetLayout() : nullptr)
        layout->RefreshViews();
}

// ---- Events ------------------------------------------------------------------------

bool CVitrelModel::OnEvent(int32_t code, intptr_t parameter)
{
    switch (code) {
    case MODEL_EVENT_ROUGH_CHANGED:
        RoughChangedHook(0, 0);
        return false;
    case MODEL_EVENT_REAPPRAISE:
        Reappraise(1);
        return false;
    case MODEL_EVENT_GRADES_ESTIMATED: {
        // The parameter is the serial number of the item, looked up among
        // the live items: an item deleted meanwhile matches nothing.
        SolutionTreeItem* item = nullptr;
        for (TreeItem* each : Descendants(Tree())) {
            // The solution field is tested because the tree mixes several kinds of items, and it
            // is null for those that are not solutions.
            TIConvertorVisitor converted(each);
            if (converted.solution && converted.solution->GetSerial() == static_cast<uint64_t>(parameter)) {
                item = converted.solution;
                break;
            }
        }
        if (!item)
            return true;
        // The tree item and the listed solution are matched through the engine solution they
        // share. Without a listed match the grades are not applied, and the event carries the
        // listed solution instead of the item.
        for (IVitrelSolution* solution : solutions_)
            if (solution->GetEngineSolution() == item->GetSolution()) {
                if (item->ApplyEstimatedGrades())
                    Broadcast(HOST_EVENT_SOLUTION_CHANGED, reinterpret_cast<intptr_t>(solution));
                break;
            }
        return true;
    }
    case MODEL_EVENT_FREEZE_SECTION: {
        // The parameter is the address of a number here, not the number itself, and a null address
        // is ignored.
        const auto* index = reinterpret_cast<const int32_t*>(parameter);
        if (index && *index >= 0 && *index <= 2)
            ToggleFrozen(*index);
        return false;
    }
    case MODEL_EVENT_STORED_SECTION: {
        const auto* n = reinterpret_cast<const int32_t*>(parameter);
        if (!n || *n < 0)
            return false;
        // One number encodes two actions: 0 and 1 store into that slot, and from 2 on it restores
        // slot n - 2. So 1 stores slot 1, 2 restores slot 0 and 5 restores slot 3.
        if (*n >= 2)
            return RestoreStoredSection(static_cast<uint32_t>(*n - 2));
        StoreSection(static_cast<uint32_t>(*n), 1);
        return true;
    }
    default:
        return false;
    }
}

// ---- Polyhedra, user data, placement -------------------------------------------------

POLYHEDRON* CVitrelModel::GetModelPolyhedron()
{
    TreeModel* tree = Tree();
    PolishedSideTable* lookup = tree ? tree->GetLookup() : nullptr;
    return lookup ? lookup->GetSource() : nullptr;
}

// Works in two calls: a null buffer reports the size, then a buffer with its capacity in size
// receives the bytes. For a block of 12 bytes the first call sets size to 12. A call with capacity
// 8 fails and leaves size at 8.
bool CVitrelModel::GetUserData(uint8_t* buffer, uint32_t* size, uint32_t index)
{
    if (!size || index >= userData_.size() || userData_[index].empty())
        return false;
    const std::vector<uint8_t>& block = userData_[index];
    if (buffer) {
        if (*size < block.size())
            return false;
        std::memcpy(buffer, block.data(), block.size());
    }
    *size = static_cast<uint32_t>(block.size());
    return true;
}

bool CVitrelModel::AddUserData(const uint8_t* bytes, uint32_t length)
{
    if (!bytes || length == 0)
        return false;
    userData_.emplace_back(bytes, bytes + length);
    return true;
}

bool CVitrelModel::RemoveUserData(uint32_t index)
{
    if (index >= userData_.size())
        return false;
    // Later blocks move down by one, so an index a caller kept for one of them now names its
    // neighbour.
    userData_.erase(userData_.begin() + static_cast<long>(index));
    return true;
}

POLYHEDRON* CVitrelModel::GetPolyhedron(int32_t kind)
{
    // Kind 0 is just another name for 3 here, without the search through the other kinds that
    // GetRoughWeight relies on.
    if (kind == 0)
        kind = 3;
    if (kind < 1 || kind > 3)
        return nullptr;
    // A reference to the slot, so the assignment below fills the cache itself. Once filled, the
    // slot is returned without looking at the tree again.
    POLYHEDRON*& cached = polyhedra_[static_cast<size_t>(kind)];
    if (!cached) {
        TreeModel* tree = Tree();
        ModelTreeItem* top = tree ? tree->GetTopItem() : nullptr;
        // The model keeps ownership, so callers must not delete the result. Without a top item the
        // slot stays null and the next call tries again.
        if (top)
            cached = MakePlacedPolyhedron(GetObjectGeometricModel(top->GetModel(), static_cast<uint32_t>(kind)));
    }
    return cached;
}

double CVitrelModel::GetRoughWeight()
{
    TreeModel* tree = Tree();
    ModelTreeItem* top = tree ? tree->GetTopItem() : nullptr;
    if (!top)
        return 0.0;
    // Kind 0 takes the first of kinds 3, 2 and 1 that has vertices.
    const Kavem::GeometricModel* model = GetObjectGeometricModel(top->GetModel(), 0);
    // This polyhedron is made for the one calculation and freed on return, apart from the cache of
    // GetPolyhedron. A volume of 100 at density 3.5 gives 100 * 3.5 * 0.005 = 1.75.
    std::unique_ptr<POLYHEDRON> rough(model ? MakePlacedPolyhedron(model) : nullptr);
    return rough ? rough->volume() * GetDensity() * 0.005 : 0.0;
}

double CVitrelModel::GetDensity()
{
    // Without a document the density of a default-made crystal stands in, so callers still get a
    // number.
    return document_ ? document_->GetCrystal().GetDensity() : CSimpleCrystal().GetDensity();
}

POLYHEDRON* CVitrelModel::GetAuxModel(int32_t index)
{
    TreeModel* tree = Tree();
    return tree ? tree->GetAuxModel(index) : nullptr;
}

void CVitrelModel::SetAuxModels(POLYHEDRON* const* models)
{
    if (TreeModel* tree = Tree())
        tree->SetAuxModels(models);
}

BASIS CVitrelModel::GetPlacement()
{
    TreeModel* tree = Tree();
    return tree ? tree->GetPlacement() : BASIS();
}

void* CVitrelModel::SetPlacement(BASIS placement)
{
    TreeModel* tree = Tree();
    if (tree)
        tree->SetPlacement(placement);
    // The pointer serves as a success flag: null means there was no tree to take the placement.
    return tree;
}

int32_t CVitrelModel::RefreshRough()
{
    RoughChangedHook(1, 1);
    RefreshViews();
    return 0;
}

const char* CVitrelModel::GetSharedTextA()
{
    // The pointer goes straight into the shared string, so setting the text again through any
    // model can invalidate it.
    return gSharedTextA.c_str();
}

void CVitrelModel::SetSharedTextA(const char* text)
{
    // Null is turned into an empty text, because a std::string must not be assigned from a null
    // pointer.
    gSharedTextA = text ? text : "";
}

const char* CVitrelModel::GetSharedTextB()
{
    return gSharedTextB.c_str();
}

void CVitrelModel::SetSharedTextB(const char* text)
{
    gSharedTextB = text ? text : "";
}

// ---- Photos -------------------------------------------------------------------------

int32_t CVitrelModel::GetPhotoCollectionCount()
{
    return document_ ? document_->GetPhotoCollectionCount() : 0;
}

CPhotoCollection* CVitrelModel::GetPhotoCollection(int32_t index)
{
    return document_ ? document_->GetPhotoCollection(index) : nullptr;
}

int32_t CVitrelModel::AddPhotoCollection(CPhotoCollection* collection)
{
    return collection && document_ ? document_->AddPhotoCollection(collection) : -1;
}

bool CVitrelModel::RemovePhotoCollection(CPhotoCollection* collection)
{
    return document_ && document_->RemovePhotoCollection(collection);
}

int32_t CVitrelModel::SetActivePhotoCollection(CPhotoCollection* collection)
{
    // A busy layout blocks the switch, and the caller can tell from getting the old index back.
    if (workspace_ && workspace_->GetLayout() && workspace_->GetLayout()->IsBusy())
        return activeCollection_;
    // The old count has to be read before the switch, as it decides below whether the active photo
    // survives.
    CPhotoCollection* current = GetPhotoCollection(activeCollection_);
    const int oldCount = current ? current->GetCount() : 0;
    int index = -1;
    // The walk ends at the first null collection. A null or unknown collection leaves index at -1,
    // which clears the selection.
    if (collection)
        for (int i = 0; CPhotoCollection* each = GetPhotoCollection(i); ++i)
            if (each == collection) {
                index = i;
                break;
            }
    if (document_)
        document_->SetCurrentPhotoCollection(index);
    activeCollection_ = index;
    CPhotoCollection* now = GetPhotoCollection(index);
    // The photo index is kept when both collections have the same number of photos. With photo 5
    // active, going from 16 photos to another 16 keeps 5, while going to 20 resets it to -1.
    if ((now ? now->GetCount() : 0) != oldCount)
        activePhoto_ = -1;
    Broadcast(MODEL_EVENT_PHOTO_COLLECTION);
    return index;
}

int32_t CVitrelModel::SetActivePhoto(int32_t photo, int32_t collection)
{
    if (workspace_ && workspace_->GetLayout() && workspace_->GetLayout()->IsBusy())
        return -1;
    if (collection >= GetPhotoCollectionCount())
        return -1;
    // -1 stands for the active collection, which can be -1 itself, hence the second check below.
    if (collection == -1)
        collection = activeCollection_;
    if (collection < 0)
        return -1;
    CPhotoCollection* target = GetPhotoCollection(collection);
    const int count = target ? target->GetCount() : 0;
    // With 16 photos, index 15 is accepted and 16 changes nothing. A negative index passes and
    // clears the active photo to -1.
    if (photo < count) {
        const bool collectionChanged = collection != activeCollection_;
        const bool photoChanged = photo != activePhoto_;
        activePhoto_ = photo < 0 ? -1 : photo;
        activeCollection_ = collection;
        // Both fields are set before the first event, so a listener does not see the new
        // collection with the old photo. A change of collection also sends the photo event,
        // because the same index now means another photo.
        if (collectionChanged)
            Broadcast(MODEL_EVENT_PHOTO_COLLECTION);
        if (collectionChanged || photoChanged)
            Broadcast(MODEL_EVENT_PHOTO);
    }
    return photo;
}

// Searches the active collection and no other. Returns -2 while the layout is busy and -1 without
// an active collection, otherwise the active photo index.
int32_t CVitrelModel::SetActivePhotoByKey(const PhotoUuid& key)
{
    if (workspace_ && workspace_->GetLayout() && workspace_->GetLayout()->IsBusy())
        return -2;
    CPhotoCollection* active = activeCollection_ >= 0 ? GetPhotoCollection(activeCollection_) : nullptr;
    if (!active)
        return -1;
    // Find writes the index straight into the active photo. A hit is broadcast even if that photo
    // was already active.
    if (active->Find(key, &activePhoto_))
        Broadcast(MODEL_EVENT_PHOTO);
    return activePhoto_;
}

IPhotoItem* CVitrelModel::GetActivePhoto()
{
    if (activeCollection_ < 0 || activePhoto_ < 0)
        return nullptr;
    CPhotoCollection* collection = GetPhotoCollection(activeCollection_);
    return collection ? collection->GetPhoto(activePhoto_) : nullptr;
}

// ---- Inclusions ---------------------------------------------------------------------

Kavem::Inclusion* CVitrelModel::GetInclusionKey(uint32_t index)
{
    TreeModel* tree = Tree();
    if (!tree || index >= tree->GetInclusions().size())
        return nullptr;
    // The key is the inclusion object itself seen through its base type, which is why other
    // methods can find it by comparing addresses.
    return tree->GetInclusions()[index];
}

int32_t CVitrelModel::GetInclusionCount()
{
    TreeModel* tree = Tree();
    return tree ? static_cast<int32_t>(tree->GetInclusions().size()) : 0;
}

Kavem::Inclusion* CVitrelModel::GetActiveInclusionKey()
{
    TreeModel* tree = Tree();
    if (!activeInclusion_ || !tree)
        return nullptr;
    const auto& list = tree->GetInclusions();
    // The inclusion may have left the tree since it was chosen. Only addresses are compared, so
    // the old pointer is not dereferenced, and a stale one is forgotten.
    if (std::find(list.begin(), list.end(), activeInclusion_) == list.end()) {
        activeInclusion_ = nullptr;
        return nullptr;
    }
    return activeInclusion_;
}

CKavemVitrelInclusion* CVitrelModel::FindInclusion(Kavem::Inclusion* key)
{
    TreeModel* tree = Tree();
    if (!key || !tree)
        return nullptr;
    for (CKavemVitrelInclusion* inclusion : tree->GetInclusions())
        if (inclusion == key)
            return inclusion;
    return nullptr;
}

bool CVitrelModel::SetActiveInclusion(Kavem::Inclusion* key)
{
    TreeModel* tree = Tree();
    if (key) {
        CKavemVitrelInclusion* found = nullptr;
        if (tree)
            for (CKavemVitrelInclusion* inclusion : tree->GetInclusions()) {
                // Choosing the active inclusion again ends here, without a refresh or an event. A
                // null key has no such shortcut and does both each time.
                if (inclusion == activeInclusion_ && inclusion == key)
                    return true;
                if (inclusion == key) {
                    found = inclusion;
                    break;
                }
            }
        // An unknown key leaves the previous choice and the tree untouched.
        if (!found)
            return false;
        activeInclusion_ = found;
    } else {
        activeInclusion_ = nullptr;
    }
    // The root item is added by hand because CollectDescendants leaves out the item it starts
    // from.
    std::vector<TreeItem*> items;
    if (tree) {
        items.push_back(tree->GetRootItem());
        CollectDescendants(tree->GetRootItem(), items);
    }
    // The loop stops at the first flagged item, so it relies on at most one item carrying the
    // flag. The last loop keeps to that by flagging just the active inclusion's item.
    for (TreeItem* item : items)
        if (item->GetStateFlag()) {
            item->SetStateFlag(false);
            break;
        }
    if (activeInclusion_)
        for (TreeItem* item : items) {
            TIConvertorVisitor converted(item);
            if (!converted.inclusion)
                continue;
            // Other inclusion items are deselected here, while items of other kinds keep their
            // selection. With a null key this loop is skipped, so the selection in the tree stays
            // as it was.
            const bool active = converted.inclusion->GetInclusion() == activeInclusion_;
            item->SetSelected(active);
            if (active)
                item->SetStateFlag(true);
        }
    RefreshViews();
    Broadcast(MODEL_EVENT_INCLUSION);
    return true;
}

const char* CVitrelModel::GetInclusionAppraisalText(Kavem::Inclusion* key)
{
    CKavemVitrelInclusion* inclusion = FindInclusion(key);
    if (!inclusion)
        return nullptr;
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    // The appraiser is treated as having a reference of its own: the container is released at
    // once, and the appraiser at the end of the method.
    Kavem::IAppraiser* appraiser = container->current();
    container->Release();
    const char* answer = nullptr;
    void* face = nullptr;
    if (appraiser && inclusion->QueryGuid(Kavem::IID_IAppraiserDataContainer, &face) && face) {
        auto* store = static_cast<Kavem::IAppraiserDataContainer*>(face);
        Kavem::IAppraiserData* data = (*store)[appraiser];
        int value = 0;
        Kavem::String text;
        if (data && data->get(&value, Kavem::APPRAISER_KEY_CLARITY) &&
            appraiser->optionText(text, Kavem::APPRAISER_KEY_CLARITY, value)) {
            // The text is copied into a member because the local string ends with this block. The
            // returned pointer holds until a later call stores another text.
            appraisalText_ = static_cast<const char*>(text);
            answer = appraisalText_.c_str();
        }
        store->Release();
    }
    if (appraiser)
        appraiser->Release();
    return answer;
}

// ---- Bodies -------------------------------------------------------------------------

POLYHEDRON* CVitrelModel::GetBodyPolyhedron(int32_t index)
{
    // Body 0 is the stone itself and the extra bodies start at 1, stored one place lower. With two
    // extra bodies the valid indices are 0, 1 and 2, and index 2 reads bodies_[1].
    if (index == 0)
        return GetModelPolyhedron();
    if (index < 1 || index > static_cast<int32_t>(bodies_.size()))
        return nullptr;
    return bodies_[static_cast<size_t>(index - 1)].shape.get();
}

double CVitrelModel::GetBodyRefractiveIndex(int32_t index)
{
    // Not just 0 but any index outside the extra bodies gets the stone's own value.
    if (index < 1 || index > static_cast<int32_t>(bodies_.size()))
        return document_ ? document_->GetCrystal().GetRefractiveIndex() : CSimpleCrystal().GetRefractiveIndex();
    return bodies_[static_cast<size_t>(index - 1)].refractiveIndex;
}

const char* CVitrelModel::GetBodyName(int32_t index)
{
    if (index < 1 || index > static_cast<int32_t>(bodies_.size()))
        return "Rough";
    return bodies_[static_cast<size_t>(index - 1)].name.c_str();
}

// The change code is 0 for an edited body, 1 for an appended one and 2 for a removed one. The
// three flags tell which properties are affected.
void CVitrelModel::BroadcastBodies(int index, uint8_t change, bool shape, bool refractiveIndex, bool name)
{
    // The record is freed when this method returns, so a listener has to copy what it needs and
    // not keep the address.
    auto record = std::make_unique<BodyChangeRecord>();
    *record = {1, index, change, shape, refractiveIndex, name};
    Broadcast(MODEL_EVENT_BODIES, reinterpret_cast<intptr_t>(record.get()));
}

bool CVitrelModel::SetBody(uint32_t index, const POLYHEDRON* shape, double refractiveIndex, const char* name)
{
    const size_t count = bodies_.size();
    // With two extra bodies, 1 and 2 replace, 3 appends, and 0 or 4 is refused, so the numbering
    // has no gaps.
    if (index == 0 || index > count + 1)
        return false;
    const bool appended = index == count + 1;
    if (appended)
        bodies_.emplace_back();
    Body& body = bodies_[index - 1];
    // The shape is copied, so the caller keeps its own. Assigning the whole pointer also brings in
    // the deleter, which a freshly appended body lacks.
    body.shape = {shape ? CopyPolyhedron(shape) : nullptr, DeletePolyhedron};
    body.refractiveIndex = refractiveIndex;
    body.name = name ? name : "";
    // Runs when the list goes from empty to one body, not for later ones. The body is already
    // filled in by then.
    if (appended && bodies_.size() == 1 && document_)
        document_->RunCommand(CMD_BODIES_FIRST);
    BroadcastBodies(static_cast<int>(index), appended ? 1 : 0, true, true, true);
    return true;
}

bool CVitrelModel::SetBodyRefractiveIndex(int32_t index, double value)
{
    if (index < 1 || index > static_cast<int32_t>(bodies_.size()))
        return false;
    bodies_[static_cast<size_t>(index - 1)].refractiveIndex = value;
    BroadcastBodies(index, 0, false, true, false);
    return true;
}

bool CVitrelModel::SetBodyName(int32_t index, const char* name)
{
    if (index < 1 || index > static_cast<int32_t>(bodies_.size()))
        return false;
    bodies_[static_cast<size_t>(index - 1)].name = name ? name : "";
    BroadcastBodies(index, 0, false, false, true);
    return true;
}

bool CVitrelModel::RemoveLastBody(int32_t index)
{
    // Just the highest index can be removed, so the remaining bodies keep their numbers.
    if (bodies_.empty() || index != static_cast<int32_t>(bodies_.size()))
        return false;
    bodies_.pop_back();
    if (bodies_.empty() && document_)
        document_->RunCommand(CMD_BODIES_NONE);
    // Listeners get the index the body had, which no longer names a body by the time they hear of
    // it.
    BroadcastBodies(index, 2, true, true, true);
    return true;
}

// ---- Solutions ----------------------------------------------------------------------

void CVitrelModel::AppendSolution(IVitrelSolution* solution)
{
    if (!solution)
        return;
    // This reference is given back by RemoveAllSolutions or the destructor. Listing a solution
    // twice takes two references, and both are released.
    solution->AddRef();
    solutions_.push_back(solution);
}

bool CVitrelModel::Listed(IVitrelSolution* solution) const
{
    return solution && std::find(solutions_.begin(), solutions_.end(), solution) != solutions_.end();
}

IVitrelSolution* CVitrelModel::GetSolution(uint32_t index)
{
    return index < solutions_.size() ? solutions_[index] : nullptr;
}

TreeItem* CVitrelModel::FindSolutionItem(Kavem::Solution* solution) const
{
    for (TreeItem* item : Descendants(Tree())) {
        TIConvertorVisitor converted(item);
        if (converted.solution && converted.solution->GetSolution() == solution)
            return item;
    }
    return nullptr;
}

bool CVitrelModel::SetActiveSolution(IVitrelSolution* solution)
{
    if (!Listed(solution))
        return false;
    TreeItem* found = FindSolutionItem(solution->GetEngineSolution());
    if (!found)
        return false;
    SceneManager* scenes = workspace_ ? workspace_->GetSceneManager() : nullptr;
    // The disable and enable messages bracket the visibility changes and must stay paired, so no
    // return may be added between them.
    MessageDisableGuiUpdate disable;
    Tree()->NotifyTreeObservers(&disable);
    if (scenes)
        for (TreeItem* item : Descendants(Tree())) {
            TIConvertorVisitor converted(item);
            if (converted.solution)
                scenes->SetVisibility(item, scenes->GetActiveScene(), item == found ? 0 : 1);
        }
    MessageEnableGuiUpdate enable;
    Tree()->NotifyTreeObservers(&enable);
    activeSolution_ = solution;
    Broadcast(MODEL_EVENT_ACTIVE_SOLUTION);
    return true;
}

// Changes the selection in the tree and nothing else: the active solution stays, and no event is
// broadcast.
bool CVitrelModel::SelectSolution(IVitrelSolution* solution)
{
    if (!Listed(solution))
        return false;
    TreeItem* found = FindSolutionItem(solution->GetEngineSolution());
    if (!found)
        return false;
    for (TreeItem* item : Descendants(Tree()))
        if (item != found)
            item->SetSelected(false);
    found->SetSelected(true);
    return true;
}

IVitrelSolution* CVitrelModel::GetActiveSolution()
{
    // The active solution is held without a reference of its own, so it is checked by address
    // against the list before use.
    if (activeSolution_ && !Listed(activeSolution_))
        activeSolution_ = nullptr;
    return activeSolution_;
}

bool CVitrelModel::RemoveAllSolutions()
{
    TreeModel* tree = Tree();
    ModelTreeItem* top = tree ? tree->GetTopItem() : nullptr;
    // The list is emptied and the active solution cleared before anything is removed, so code that
    // calls back into the model meanwhile finds no half-removed solutions.
    const std::vector<IVitrelSolution*> all = std::move(solutions_);
    solutions_.clear();
    activeSolution_ = nullptr;
    for (IVitrelSolution* solution : all) {
        if (top)
            top->GetSolutions()->RemoveSolution(solution->GetEngineSolution());
        // Released last, because the engine solution is still read from it above and this may be
        // the final reference. It also happens when there is no tree.
        solution->Release();
    }
    return true;
}

bool CVitrelModel::RemoveSolutionItems(IVitrelSolution* solution)
{
    TreeModel* tree = Tree();
    ModelTreeItem* top = tree ? tree->GetTopItem() : nullptr;
    if (!Listed(solution))
        return false;
    // Takes the engine solution out of the tree's top item. The listing and its reference stay, so
    // GetSolution still returns the solution.
    if (top)
        top->GetSolutions()->RemoveSolution(solution->GetEngineSolution());
    return true;
}

IVitrelSolution* CVitrelModel::ActivateSolutionOf(Kavem::Solution* object)
{
    for (IVitrelSolution* solution : solutions_)
        if (solution->GetEngineSolution() == object)
            return SetActiveSolution(solution) ? solution : nullptr;
    return nullptr;
}

bool CVitrelModel::UpdateActiveSolutionItem(Kavem::KavemOptimizationSolution* solution)
{
    // Goes through the getter and not the field, so a solution that is no longer listed is dropped
    // first.
    IVitrelSolution* active = GetActiveSolution();
    if (!active)
        return false;
    TIConvertorVisitor converted(FindSolutionItem(active->GetEngineSolution()));
    if (!converted.solution)
        return false;
    converted.solution->Resync(solution, false);
    return true;
}

bool CVitrelModel::Reappraise(uint8_t updateItems)
{
    TreeModel* tree = Tree();
    if (!tree || !tree->GetTopItem())
        return false;
    for (TreeItem* item : Descendants(tree)) {
        TIConvertorVisitor converted(item);
        if (!converted.solution)
            continue;
        // A solution of another engine type skips the diamonds but is still committed below when
        // updateItems is set.
        auto* engine = dynamic_cast<Kavem::SolutionImp*>(converted.solution->GetSolution());
        if (engine)
            for (Kavem::Diamond* diamond : CollectEngineItems(engine->getDiamonds())) {
                void* face = nullptr;
                if (diamond->QueryGuid(Kavem::IID_IAppraiserDataObject, &face) && face) {
                    auto* data = static_cast<Kavem::IAppraiserDataObject*>(face);
                    int value = 0;
                    // The value just read is written back unchanged, so the colour stays the same.
                    // The point is to reach apply(), which runs when both the read and the write
                    // succeed.
                    if (data->getValue(&value, Kavem::APPRAISER_DATA_COLOUR) &&
                        data->setValue(value, Kavem::APPRAISER_DATA_COLOUR))
                        data->apply();
                    data->Release();
                }
                // Observers are told about each diamond, including those that offer no appraisal
                // data.
                MessageObjectModified modified(diamond);
                diamond->UpdateAllObservers(nullptr, &modified);
            }
        // The commit comes after all diamonds of the solution are done, so it works on their new
        // state.
        if (updateItems)
            item->Do(TREE_OP_COMMIT);
    }
    return true;
}
