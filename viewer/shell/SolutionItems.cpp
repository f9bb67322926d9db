// The solution, diamond and layer items of the model tree, and the
// numbering of an engine model's solutions.
#include "viewer/shell/TreeItems.h"

#include "api/AppraiserContainers.h"
#include "api/DiamondImp.h"
#include "api/LayerImp.h"
#include "api/OptimizationWrappers.h"
#include "api/SolutionImp.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/ZoneCalc.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/colordlg.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include <strings.h>

namespace {

// Null for a null solution and for one of another class than the engine's, so the result has to be
// tested before use.
Kavem::SolutionImp* Engine(Kavem::Solution* solution)
{
    return dynamic_cast<Kavem::SolutionImp*>(solution);
}

Kavem::DiamondImp* Engine(Kavem::Diamond* diamond)
{
    return dynamic_cast<Kavem::DiamondImp*>(diamond);
}

// Collected anew at each call, so the list follows the engine after its diamonds were replaced. It
// is empty when the solution is not a SolutionImp, which lets callers loop over it without a check
// of their own.
std::vector<Kavem::Diamond*> Diamonds(Kavem::Solution* solution)
{
    Kavem::SolutionImp* engine = Engine(solution);
    return engine ? CollectEngineItems(engine->getDiamonds()) : std::vector<Kavem::Diamond*>();
}

std::vector<Kavem::Layer*> Layers(Kavem::Solution* solution)
{
    Kavem::SolutionImp* engine = Engine(solution);
    return engine ? CollectEngineItems(engine->getLayers()) : std::vector<Kavem::Layer*>();
}

// Text beyond 255 characters is cut off, so a very long name passed as a value shortens what
// follows it.
std::string Format(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The solution's number, kept in its marking (the data object the engine
// hands out is a copy of it); -1 without one.
int SolutionNumber(Kavem::Solution* solution)
{
    Kavem::SolutionImp* engine = Engine(solution);
    return engine && engine->marking() ? engine->marking()->getNumber() : -1;
}

// The reference that make returns is given back after the observers were told. An observer that
// wants the message for longer has to take a reference itself.
void SendSolutionChanged(Kavem::Solution* solution, Kavem::IObserver* sender, Kavem::ISubject* subject)
{
    Kavem::MessageSolutionWasChanged* message = Kavem::MessageSolutionWasChanged::make(solution);
    if (!message)
        return;
    subject->UpdateAllObservers(sender, message);
    message->Release();
}

// The engine diamond's appraiser-data editor, released with the holder.
struct AppraiserDataObject {
    explicit AppraiserDataObject(Kavem::Diamond* diamond)
    {
        void* face = nullptr;
        if (diamond && diamond->QueryGuid(Kavem::IID_IAppraiserDataObject, &face) && face)
            object = static_cast<Kavem::IAppraiserDataObject*>(face);
    }
    ~AppraiserDataObject()
    {
        if (object)
            object->Release();
    }
    // A copy would release the same pointer a second time.
    AppraiserDataObject(const AppraiserDataObject&) = delete;
    AppraiserDataObject& operator=(const AppraiserDataObject&) = delete;
    Kavem::IAppraiserDataObject* object = nullptr;
};

// The current appraiser of a new appraiser container; both released with
// the holder.
struct CurrentAppraiser {
    CurrentAppraiser() : container(Kavem::IAppraiserContainer::MakeContainer())
    {
        object = container ? container->current() : nullptr;
    }
    ~CurrentAppraiser()
    {
        // The appraiser was obtained from the container, so it is released first.
        if (object)
            object->Release();
        if (container)
            container->Release();
    }
    CurrentAppraiser(const CurrentAppraiser&) = delete;
    CurrentAppraiser& operator=(const CurrentAppraiser&) = delete;
    Kavem::IAppraiserContainer* container;
    Kavem::IAppraiser* object = nullptr;
};

}  // namespace

// ---- Solution --------------------------------------------------------------------

SolutionTreeItem::SolutionTreeItem(Kavem::Solution* solution) : solution_(solution)
{
    // Counts from 1 and takes no number twice, so no item has serial 0, the value
    // DiamondTreeItem::GetClarityOwner gives when it has no solution.
    static uint64_t serials = 0;
    serial_ = ++serials;
    // The children are made unannounced, before this item observes the solution.
    BuildChildren(true, false);
    solution_->AddObserver(ObserverFace());
    // The baseline that Rollback returns to and that the label's differences are measured from.
    // The snapshot is a reference this item owns: Commit exchanges it and the destructor releases
    // it.
    stored_ = solution_->getOptimizationSolution();
    storedMass_ = GetTotalMass();
    storedPrice_ = GetTotalPrice();
    number_ = stored_ ? stored_->getNumber() : -1;
    automation_ = new CVitrelSolution(this);
}

SolutionTreeItem::~SolutionTreeItem()
{
    // Detached before the release, because Release gives up this item's reference alone: another
    // holder could keep the automation object alive after the item is gone.
    automation_->Detach();
    automation_->Release();
    solution_->RemoveObserver(ObserverFace());
    DeleteChildren(false);
    if (stored_)
        stored_->Release();
}

// Makes an item for each engine diamond and then for each layer. The constructor asks for colours
// and no announcements; the rebuild in Resync asks for the reverse, since views already show the
// tree by then.
void SolutionTreeItem::BuildChildren(bool coloured, bool announce)
{
    // Each announcement names the sibling added just before the new child, null for the first, so
    // a listener can keep the order.
    TreeItem* previous = nullptr;
    auto add = [&](TreeItem* child, const Kavem::GeometricModel* model) {
        child->SetOwner(this);
        child->SetVisibilityParent(this);
        if (coloured && model)
            child->SetColour(model->colour);
        children_.push_back(child);
        if (announce)
            Send(new MessageTIAdded(child, previous, this));
        previous = child;
    };
    for (Kavem::Diamond* diamond : Diamonds(solution_)) {
        Kavem::DiamondImp* engine = Engine(diamond);
        add(new DiamondTreeItem(diamond, this), engine ? engine->getGeometricModel() : nullptr);
    }
    for (Kavem::Layer* layer : Layers(solution_)) {
        auto* engine = dynamic_cast<Kavem::LayerImp*>(layer);
        add(new LayerTreeItem(layer, this), engine ? engine->getGeometricModel() : nullptr);
    }
}

// The announcement goes out before the delete, while the child it names still exists. The
// destructor passes false, so a dying solution item does not announce its children one by one.
void SolutionTreeItem::DeleteChildren(bool announce)
{
    for (TreeItem* child : children_) {
        if (announce)
            Send(new MessageTIDeleted(child, this));
        delete child;
    }
    children_.clear();
}

// Adds up the engine's present prices instead of a kept total, so an edit shows at the next call.
// Layers add nothing, and a solution without engine diamonds gives 0.
double SolutionTreeItem::GetTotalPrice() const
{
    double total = 0;
    for (Kavem::Diamond* diamond : Diamonds(solution_))
        if (Kavem::DiamondImp* engine = Engine(diamond))
            total += engine->getPrice();
    return total;
}

double SolutionTreeItem::GetTotalMass() const
{
    double total = 0;
    for (Kavem::Diamond* diamond : Diamonds(solution_))
        if (Kavem::DiamondImp* engine = Engine(diamond))
            total += engine->getMass();
    return total;
}

std::string SolutionTreeItem::GetName() const
{
    Kavem::SolutionImp* engine = Engine(solution_);
    return engine ? engine->name() : std::string();
}

// Info level 1 leaves out the price and the mark for changes. Otherwise a modified solution shows
// its distance from the last commit: committed at 1.20 ct and $5000, now at 1.25 ct and $5200, a
// solution named A with number 3 reads "# 3 A*: 1.25(+0.05) ct, $5200(+200)". Number -1 means
// none, and the prefix is left out.
std::string SolutionTreeItem::GetLabel() const
{
    const std::string name = GetName();
    const double mass = GetTotalMass();
    const double price = GetTotalPrice();
    std::string label;
    if (GetInfoLevel() == 1)
        label = name + Format(": %.2f ct", mass);
    else if (modified_)
        label = name + Format("*: %.2f(%+.2f) ct, $%.0f(%+.0f)", mass, mass - storedMass_, price, price - storedPrice_);
    else
        label = name + Format(": %.2f ct,  $%.0f", mass, price);
    if (number_ != -1)
        label = Format("#%2d ", number_) + label;
    return label;
}

bool SolutionTreeItem::CanDo(int operation)
{
    if (operation == TREE_OP_ROLLBACK || operation == TREE_OP_COMMIT)
        return modified_;
    return operation == TREE_OP_DELETE;
}

void SolutionTreeItem::Do(int operation)
{
    switch (operation) {
    case TREE_OP_ROLLBACK:
        Rollback();
        break;
    case TREE_OP_COMMIT:
        Commit();
        break;
    case TREE_OP_DELETE:
        // Deletes this item: nothing of it is touched afterwards.
        if (auto* owner = dynamic_cast<SolutionsTreeItem*>(GetOwner())) {
            Kavem::Solution* solution = solution_;
            owner->RemoveSolution(solution);
        }
        break;
    default:
        break;
    }
}

void SolutionTreeItem::Accept(Visitor* visitor, bool recurse)
{
    visitor->VisitSolution(this);
    if (recurse)
        AcceptChildren(visitor);
}

// Changes the engine reports while Rollback runs are ignored, or the rollback would itself mark
// the solution as modified. The flag is set before the message is passed on, so an observer that
// reads the label at once finds the star and the differences in it.
void SolutionTreeItem::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    if (!message || message->GetTypeID() != MSG_SOLUTION_CHANGED || resyncing_)
        return;
    modified_ = true;
    UpdateAllObservers(ObserverFace(), message);
    BroadcastEvent(HOST_EVENT_SOLUTION_CHANGED, reinterpret_cast<intptr_t>(static_cast<IVitrelSolution*>(automation_)));
}

bool SolutionTreeItem::RunAction(int action)
{
    if (action == TREE_OP_ROLLBACK)
        return Rollback();
    if (action == TREE_OP_COMMIT)
        return Commit();
    return false;
}

// Climbs from the tree over the scene manager and workspace to the open document. It answers only
// when that document's tree is the one holding this item, so an item of another tree does not get
// the open model's figures. On false neither output is written.
bool SolutionTreeItem::GetOpenModel(double* roughMass, double* densityFactor) const
{
    TreeModel* tree = TreeOfItem(const_cast<SolutionTreeItem*>(this));
    SceneManager* scenes = tree ? tree->GetSceneManager() : nullptr;
    WorkSpace* workspace = scenes ? scenes->GetWorkSpace() : nullptr;
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    CVitrelModel* model = document ? document->GetModel() : nullptr;
    if (!model || document->GetTreeModel() != tree)
        return false;
    *roughMass = model->GetRoughWeight();
    *densityFactor = model->GetDensity();
    return true;
}

POLYHEDRON* SolutionTreeItem::MakeDiamondPolyhedron(Kavem::Diamond* diamond) const
{
    Kavem::DiamondImp* engine = Engine(diamond);
    return engine ? MakePlacedPolyhedron(engine->getGeometricModel()) : nullptr;
}

void SolutionTreeItem::BroadcastEvent(int code, intptr_t parameter)
{
    BroadcastFromItem(this, code, parameter);
}

// The message lives on the stack, so an observer may use it during the call but must not keep it.
void SolutionTreeItem::UpdateItem(TreeItem* item)
{
    MessageUpdateTreeItem update(item);
    item->UpdateAllObservers(nullptr, &update);
}

// Brings engine and tree to the state in o. Unmodified with equal counts (say two diamonds and one
// layer on both sides), each engine object takes its own data and the items stay. Unmodified with
// other counts, the children are thrown away and built again. Modified, the solution takes o as a
// whole, and with equal counts the present items are tied to the engine objects it then has. A
// null o changes nothing.
void SolutionTreeItem::Resync(Kavem::KavemOptimizationSolution* o, bool modified)
{
    if (!o)
        return;
    const std::vector<Kavem::Diamond*> diamonds = Diamonds(solution_);
    const std::vector<Kavem::Layer*> layers = Layers(solution_);
    const bool sameShape = o->getDiamondCount() == static_cast<int>(diamonds.size()) &&
                           o->getLayerCount() == static_cast<int>(layers.size());
    if (!modified && sameShape) {
        for (size_t i = 0; i < diamonds.size(); ++i)
            if (Kavem::KavemOptimizationDiamond* source = o->getDiamond(static_cast<int>(i))) {
                // The engine diamond stays the same object here, so its tree item needs no Rebind.
                // The reference from getDiamond is given back after use.
                diamonds[i]->setOptimizationDiamond(source);
                source->Release();
            }
        for (size_t i = 0; i < layers.size(); ++i)
            if (Kavem::KavemOptimizationLayer* source = o->getLayer(static_cast<int>(i))) {
                if (auto* layer = dynamic_cast<Kavem::LayerImp*>(layers[i]))
                    layer->setOptimizationLayer(source);
                source->Release();
            }
        for (TreeItem* child : children_)
            UpdateItem(child);
    } else if (!modified) {
        // BuildChildren has to come last, since it reads the diamonds and layers the solution has
        // after taking o. Both steps are announced, so views drop the former items and receive the
        // new ones.
        DeleteChildren(true);
        solution_->setOptimizationSolution(o);
        BuildChildren(false, true);
    } else {
        solution_->setOptimizationSolution(o);
        if (sameShape) {
            // Read again, because the lists at the top hold the pointers from before the solution
            // took o. Diamonds and layers are counted separately, so the second diamond item gets
            // the second diamond wherever layer items stand among the children.
            const std::vector<Kavem::Diamond*> rebound = Diamonds(solution_);
            const std::vector<Kavem::Layer*> newLayers = Layers(solution_);
            size_t d = 0, l = 0;
            for (TreeItem* child : children_) {
                if (auto* diamond = dynamic_cast<DiamondTreeItem*>(child); diamond && d < rebound.size())
                    diamond->Rebind(rebound[d++]);
                else if (auto* layer = dynamic_cast<LayerTreeItem*>(child); layer && l < newLayers.size())
                    layer->SetEngineLayer(newLayers[l++]);
                UpdateItem(child);
            }
        }
    }
    // Set after the engine calls, so a mark that OnUpdate made during them does not outlast the
    // caller's choice. The message below goes to this item's observers, not through the engine's
    // solution, and so does not come back as a change to OnUpdate.
    modified_ = modified;
    UpdateItem(this);
    SendSolutionChanged(solution_, ObserverFace(), this);
}

// Moves the baseline to the present state and leaves the engine as it is. Snapshot, mass, price
// and grading state have to move together, or the label's differences and a later Rollback would
// refer to different moments. False means the engine gave no snapshot, and Rollback then has
// nothing to return to.
bool SolutionTreeItem::Commit()
{
    if (stored_)
        stored_->Release();
    stored_ = solution_->getOptimizationSolution();
    storedMass_ = GetTotalMass();
    storedPrice_ = GetTotalPrice();
    storedGradingState_ = gradingState_;
    modified_ = false;
    UpdateItem(this);
    return stored_ != nullptr;
}

// The snapshot is kept, so the same state can be restored again after further edits. The grading
// state is put back separately, as Resync does not touch it.
bool SolutionTreeItem::Rollback()
{
    if (!stored_)
        return false;
    resyncing_ = true;
    Resync(stored_, false);
    gradingState_ = storedGradingState_;
    resyncing_ = false;
    return true;
}

std::vector<DiamondTreeItem*> SolutionTreeItem::DiamondChildren() const
{
    std::vector<DiamondTreeItem*> diamonds;
    for (TreeItem* child : children_)
        if (auto* diamond = dynamic_cast<DiamondTreeItem*>(child))
            diamonds.push_back(diamond);
    return diamonds;
}

// Writes one of the two kept texts of each diamond into its grade: the appraiser's with second,
// the estimated clarity otherwise. A diamond whose text matches no option of the appraiser keeps
// its grade, but its item is refreshed all the same.
void SolutionTreeItem::ShowGrades(bool second)
{
    for (DiamondTreeItem* diamond : DiamondChildren()) {
        std::string grade;
        {
            // The text is copied under the lock and used after it is let go. Setting the grade and
            // refreshing the item call into other code, and a handler there that reads these texts
            // on this thread could not take the mutex a second time.
            ClarityResult& texts = diamond->GetClarityTexts();
            std::lock_guard<std::mutex> hold(texts.lock);
            grade = second ? texts.appraiserText : texts.clarityName;
        }
        diamond->SetGradeFromText(grade);
        UpdateItem(diamond);
    }
}

// Answers a request from the present grading state; true means it was accepted or nothing was left
// to do. For example, request 3 when not graded starts the estimates, the same request during them
// gets false, and after ApplyEstimatedGrades has shown the results it gets true without further
// work.
bool SolutionTreeItem::RequestGrading(int request)
{
    switch (gradingState_) {
    case NOT_GRADED: {
        if (request == 1 || request == 4)
            return true;
        // Set before the estimates start, so a request that comes in meanwhile is turned down
        // instead of starting a second round. It is taken back below when a diamond is not
        // accepted.
        gradingState_ = ESTIMATING;
        TreeModel* tree = TreeOfItem(this);
        SceneManager* scenes = tree ? tree->GetSceneManager() : nullptr;
        IClarityEstimator* estimator = MakeClarityEstimator(scenes ? scenes->GetWorkSpace() : nullptr);
        bool accepted = estimator != nullptr;
        // Once accepted is false, EstimateAsync is not called any more. This also covers a null
        // estimator, for which accepted starts as false.
        for (DiamondTreeItem* diamond : DiamondChildren())
            accepted = accepted && estimator->EstimateAsync(diamond);
        if (estimator)
            estimator->Release();
        if (!accepted)
            gradingState_ = NOT_GRADED;
        return accepted;
    }
    case ESTIMATED_SHOWN:
        if (request == 2 || request == 3)
            return true;
        ShowGrades(true);
        gradingState_ = OTHER_SHOWN;
        return true;
    case OTHER_SHOWN:
        if (request == 1 || request == 2 || request == 4)
            return true;
        if (request != 3)
            return false;
        ShowGrades(false);
        gradingState_ = ESTIMATED_SHOWN;
        return true;
    default:  // estimating, or unknown
        return false;
    }
}

// All or nothing: the names are checked first, so no grade is written while a diamond still lacks
// one. With two of three named it returns false and leaves the state alone, so it can be called
// again when the next result is in. Each lock ends with its pass of the loop, which matters
// because ShowGrades takes the same locks again.
bool SolutionTreeItem::ApplyEstimatedGrades()
{
    const std::vector<DiamondTreeItem*> diamonds = DiamondChildren();
    for (DiamondTreeItem* diamond : diamonds) {
        ClarityResult& texts = diamond->GetClarityTexts();
        std::lock_guard<std::mutex> hold(texts.lock);
        if (texts.clarityName.empty())
            return false;
    }
    ShowGrades(false);
    gradingState_ = ESTIMATED_SHOWN;
    return true;
}

// ---- Diamond and layer -----------------------------------------------------------

DiamondTreeItem::DiamondTreeItem(Kavem::Diamond* diamond, SolutionTreeItem* solution)
    : diamond_(diamond), solution_(solution)
{
    diamond_->AddObserver(ObserverFace());
}

DiamondTreeItem::~DiamondTreeItem()
{
    if (diamondAutomation_)
        diamondAutomation_->Release();
    diamond_->RemoveObserver(ObserverFace());
}

// The first automation object stays for the item's lifetime, and its reference passes to the item,
// which releases it in the destructor. A later one is ignored and its reference is not taken over.
void DiamondTreeItem::SetDiamondAutomation(IVitrelDiamondAutomation* automation)
{
    if (diamondAutomation_ || !automation)
        return;
    diamondAutomation_ = automation;
}

intptr_t DiamondTreeItem::GetClarityOwner()
{
    return solution_ ? static_cast<intptr_t>(solution_->GetSerial()) : 0;
}

// Computed on the first call and kept. zonesTried_ remembers an attempt that gave nothing too, so
// a missing rough or a failed calculation is not gone through again at each call. Rebind and
// OnUpdate clear both, and the next call then measures anew.
ZoneCalc::ZoneModel* DiamondTreeItem::GetZones()
{
    if (zones_ || zonesTried_)
        return zones_.get();
    zonesTried_ = true;
    TreeModel* tree = TreeOfItem(this);
    ModelTreeItem* top = tree ? tree->GetTopItem() : nullptr;
    Kavem::DiamondImp* engine = Engine(diamond_);
    const Kavem::GeometricModel* stone = top ? GetObjectGeometricModel(top->GetModel(), 3) : nullptr;
    if (!engine || !stone || IsEmptyGeometricModel(stone))
        return nullptr;
    ZoneCalc::ZoneModel* zones = nullptr;
    try {
        // On success zones_ takes over the new model and frees it later. A ZoneError is logged and
        // ends as a null result, so callers have to expect null; exceptions of other types pass
        // through.
        if (ZoneCalc::ComputeZones(*stone, *engine->getGeometricModel(), &zones, 0.03))
            zones_.reset(zones);
    } catch (const ZoneCalc::ZoneError& error) {
        GemLog(GetName() + ": zones not shown: " + error.what());
    }
    return zones_.get();
}

// Ties the item to another engine diamond, as Resync does after the solution took new data. The
// zones go because they were measured on the former diamond. The new one must not be null, as it
// is used at once.
void DiamondTreeItem::Rebind(Kavem::Diamond* diamond)
{
    zones_.reset();
    zonesTried_ = false;
    diamond_->RemoveObserver(ObserverFace());
    diamond_ = diamond;
    diamond_->AddObserver(ObserverFace());
}

// The name last read is kept in name_ and serves as the answer when the diamond is not a
// DiamondImp.
std::string DiamondTreeItem::GetName() const
{
    if (Kavem::DiamondImp* engine = Engine(diamond_)) {
        Kavem::String name;
        engine->getName(name);
        name_ = static_cast<const char*>(name);
    }
    return name_;
}

void DiamondTreeItem::SetName(const std::string& name)
{
    if (Kavem::DiamondImp* engine = Engine(diamond_))
        engine->setName(name.c_str());
}

// Puts the label together in stages and returns what it has when a source is missing. A diamond A
// of 0.50 ct priced at 1200 gives "A: 0.50 ct" at info level 1, else "A: 0.50 ct (1200 $), "
// followed by the appraiser's texts for colour and clarity.
std::string DiamondTreeItem::GetLabel() const
{
    Kavem::DiamondImp* engine = Engine(diamond_);
    const double mass = engine ? engine->getMass() : 0.0;
    if (GetInfoLevel() == 1)
        return Format("%s: %.2f ct", GetName().c_str(), mass);
    std::string label = Format("%s: %.2f ct (%.0f $), ", GetName().c_str(), mass, engine ? engine->getPrice() : 0.0);
    AppraiserDataObject data(diamond_);
    if (!data.object)
        return label;
    CurrentAppraiser appraiser;
    if (!appraiser.object)
        return label;
    for (int key : {Kavem::APPRAISER_KEY_COLOUR, Kavem::APPRAISER_KEY_CLARITY}) {
        label += ' ';
        int value = 0;
        Kavem::String text;
        if (data.object->getValue(&value, key) && appraiser.object->optionText(text, key, value))
            label += static_cast<const char*>(text);
    }
    return label;
}

void DiamondTreeItem::Do(int operation)
{
    Kavem::DiamondImp* engine = Engine(diamond_);
    if (operation != TREE_OP_COLOR || !engine)
        return;
    const Kavem::GeometricModel* model = engine->getGeometricModel();
    wxColourData data;
    data.SetChooseFull(true);
    // Red is in the lowest byte, then green, then blue: 0x336699 opens as red 0x99, green 0x66 and
    // blue 0x33. The chosen colour is packed in the same order below, and the two places must
    // agree.
    data.SetColour(wxColour(model->colour & 0xFF, (model->colour >> 8) & 0xFF, (model->colour >> 16) & 0xFF));
    wxColourDialog dialog(nullptr, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = dialog.GetColourData().GetColour();
    // Into the engine's diamond, which keeps it when its model is rebuilt.
    engine->setColour(chosen.Red() | chosen.Green() << 8 | chosen.Blue() << 16);
    MessageUpdateTreeItem update(this);
    UpdateAllObservers(nullptr, &update);
}

void DiamondTreeItem::Accept(Visitor* visitor, bool)
{
    visitor->VisitDiamond(this);
}

void DiamondTreeItem::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    const uint32_t type = message ? message->GetTypeID() : 0;
    if (type == MSG_DIAMOND_CHANGED || type == MSG_OBJECT_MODIFIED) {
        // Zones measured at the former place or shape would be stale.
        zones_.reset();
        zonesTried_ = false;
    }
    if (type == MSG_OBJECT_MODIFIED) {
        MessageUpdateTreeItem update(this);
        UpdateAllObservers(nullptr, &update);
        // The solution's label shows totals over its diamonds, so it is out of date as soon as one
        // of them changes.
        if (TreeItem* owner = GetOwner()) {
            MessageUpdateTreeItem ownerUpdate(owner);
            owner->UpdateAllObservers(nullptr, &ownerUpdate);
        }
    }
    if (type == MSG_DIAMOND_CHANGED || type == MSG_OBJECT_MODIFIED)
        BroadcastFromItem(this, HOST_EVENT_DIAMOND_CHANGED, 0);
}

// The frame's normal brought to length 1: (0, 0, 2) becomes (0, 0, 1). A normal of length 0 has no
// direction and would lead to a division by zero, so it is refused and axis stays unwritten.
bool DiamondTreeItem::GetDiamondAxis(DEVORU* axis) const
{
    DEVORU xAxis(0, 0, 0), turned(0, 0, 0), origin(0, 0, 0);
    if (!GetDiamondFrame(&xAxis, &turned, &origin))
        return false;
    const double length = abs(turned);
    if (length <= 0)
        return false;
    *axis = turned / length;
    return true;
}

// Both directions go through the transform without the shift, which is handed out separately as
// the origin. The normal is that of the model's first side, so a model without sides is refused.
// Its length is left as it comes; GetDiamondAxis is the one that normalises.
bool DiamondTreeItem::GetDiamondFrame(DEVORU* xAxis, DEVORU* normal, DEVORU* origin) const
{
    Kavem::DiamondImp* engine = Engine(diamond_);
    const Kavem::GeometricModel* model = engine ? engine->getGeometricModel() : nullptr;
    if (!model || model->sides.empty())
        return false;
    *xAxis = model->transform | DEVORU(1, 0, 0);
    *normal = model->transform | model->sides.front().plane.normal;
    *origin = model->shift;
    return true;
}

// Finds the appraiser's clarity option with this name, ignoring case, and writes its grade to the
// diamond. True means the diamond has the grade now, also when it had it before. False comes from
// an unknown name, a missing appraiser, workspace or data object, or a refused value.
bool DiamondTreeItem::SetGradeFromText(const std::string& text)
{
    CurrentAppraiser appraiser;
    if (!appraiser.object)
        return false;
    const int key = Kavem::APPRAISER_KEY_CLARITY;
    int count = 0;
    if (!appraiser.object->optionCount(&count, key))
        return false;
    int found = 0;
    for (int i = 1; i <= count && !found; ++i) {
        Kavem::String name;
        if (appraiser.object->optionText(name, key, i) && ::strcasecmp(static_cast<const char*>(name), text.c_str()) == 0)
            found = i;
    }
    if (!found)
        return false;

    TreeModel* tree = TreeOfItem(this);
    WorkSpace* workspace = tree && tree->GetSceneManager() ? tree->GetSceneManager()->GetWorkSpace() : nullptr;
    Kavem::IAppraiserDataContainer* store = workspace ? workspace->GetAppraiserDataContainer() : nullptr;
    if (!store)
        return false;
    // The workspace keeps one data entry per appraiser, made here on first use. After add the
    // reference from data is given back and the entry is looked up again, so kept belongs to the
    // store and is not released here.
    Kavem::IAppraiserData* kept = (*store)[appraiser.object];
    if (!kept) {
        Kavem::IAppraiserData* made = appraiser.object->data(1);
        const bool added = made && store->add(made);
        if (made)
            made->Release();
        kept = added ? (*store)[appraiser.object] : nullptr;
        if (!kept)
            return false;
    }
    int floor = 0;
    kept->get(&floor, key);
    // found counts from 1 and the grade is one less, with the kept value as the lower limit. The
    // third option gives 2, but a kept value of 4 raises it to 4.
    const int grade = std::max(found - 1, floor);

    AppraiserDataObject data(diamond_);
    if (!data.object)
        return false;
    int present = 0;
    // An unchanged grade ends here without setValue and apply, so showing the same grades again
    // does not touch the engine's diamond.
    if (data.object->getValue(&present, key) && present == grade)
        return true;
    if (!data.object->setValue(grade, key))
        return false;
    data.object->apply();
    return true;
}

std::string LayerTreeItem::GetName() const
{
    auto* engine = dynamic_cast<Kavem::LayerImp*>(layer_);
    if (!engine)
        return "Plane 1: Empty";
    Kavem::String name;
    engine->getName(name);
    return static_cast<const char*>(name);
}

// An item without a layer is passed over together with its children, so VisitLayer can count on a
// layer being there.
void LayerTreeItem::Accept(Visitor* visitor, bool recurse)
{
    if (!layer_)
        return;
    visitor->VisitLayer(this);
    if (recurse)
        AcceptChildren(visitor);
}

// ---- Groups -----------------------------------------------------------------------

void SolutionsGroupTreeItem::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    if (!message)
        return;
    if (message->GetTypeID() == MSG_SOLUTION_ADDED) {
        Kavem::Solution* solution = static_cast<Kavem::MessageSolutionAdded*>(message)->getSolution();
        if (!solution)
            return;
        auto* item = new SolutionTreeItem(solution);
        // The item's owner is the group's own owner, not the group. SolutionTreeItem::Do depends
        // on this when it looks for a SolutionsTreeItem to remove the solution from.
        item->SetOwner(GetOwner());
        items_.insert(PlaceOf(item), item);
        Send(new MessageTIAdded(item, nullptr, this));
    } else if (message->GetTypeID() == MSG_SOLUTION_DELETED) {
        Kavem::Solution* solution = static_cast<Kavem::MessageSolutionDeleted*>(message)->getSolution();
        auto it = std::find_if(items_.begin(), items_.end(), [&](SolutionTreeItem* item) { return item->GetSolution() == solution; });
        // A solution this group has no item for is ignored.
        if (it == items_.end())
            return;
        SolutionTreeItem* item = *it;
        // Announced while the item still exists and stands in items_; after the delete its pointer
        // must not be used.
        Send(new MessageTIDeleted(item, this));
        items_.erase(it);
        delete item;
    }
}

void SolutionsGroupTreeItem::Do(int operation)
{
    if (operation != TREE_OP_DELETE)
        return;
    const std::string question = "Delete the " + GetLabel() + "?";
    if (ShowPlainMessageBox(question, "Vitrel", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RemoveAll();
    // Deletes this item: nothing of it is touched afterwards.
    if (auto* owner = dynamic_cast<SolutionsTreeItem*>(GetOwner()))
        owner->RemoveGroup(this);
}

// ---- Numbers -----------------------------------------------------------------------

bool RenumberSolutions(Kavem::KavemModel* model)
{
    return RenumberSolutionList(CollectEngineItems(model->solutions()));
}

// Gives solutions positive numbers without repeats. The first holder of a number keeps it; later
// holders, and solutions numbered 0 or less, get numbers above the highest in the list, and gaps
// are not filled. The numbers 3, -1, 3, 5 start the count at 6: the second 3 becomes 6, then -1
// becomes 7, giving 3, 7, 6, 5. True means at least one number changed.
bool RenumberSolutionList(const std::vector<Kavem::Solution*>& solutions)
{
    struct Entry {
        Kavem::Solution* solution;
        int number;
    };
    std::vector<Entry> entries;
    int next = 0;
    for (Kavem::Solution* solution : solutions) {
        entries.push_back({solution, SolutionNumber(solution)});
        next = std::max(next, entries.back().number);
    }
    ++next;
    bool changed = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::vector<size_t> renumber;
        if (entries[i].number <= 0)
            renumber.push_back(i);
        else
            for (size_t j = i + 1; j < entries.size(); ++j)
                if (entries[j].number == entries[i].number)
                    renumber.push_back(j);
        for (size_t k : renumber) {
            Kavem::SolutionImp* engine = Engine(entries[k].solution);
            // A solution without a marking has nowhere to keep a number. It is passed over and
            // uses none up.
            if (!engine || !engine->marking())
                continue;
            // The new number goes into the entry as well, so when the outer loop reaches this
            // solution it is seen as numbered and not changed again.
            entries[k].number = next++;
            engine->marking()->setNumber(entries[k].number);
            // Sent through the solution itself, so whoever observes the engine's solution hears of
            // the new number; Resync sends through the tree item instead.
            SendSolutionChanged(entries[k].solution, nullptr, entries[k].solution);
            changed = true;
        }
    }
    return changed;
}

// ---- Visitors ----------------------------------------------------------------------

TIConvertorVisitor::TIConvertorVisitor(TreeItem* item)
{
    // The item calls back the visit method for its kind during this constructor, so the result is
    // ready when the object is. Virtual calls made at this point do not reach overrides in a
    // derived class.
    if (item)
        item->Accept(this, false);
}

void MoveObjectVisitor::VisitDiamond(DiamondTreeItem* item)
{
    Move(item->GetDiamond(), item);
}

void MoveObjectVisitor::VisitLayer(LayerTreeItem* item)
{
    Move(item->GetLayer(), item);
}

// Applies the placement to an object that offers IKavem3DObject, then refreshes its item. Without
// that interface, or without a placement, object and item are both left alone. The reference from
// QueryGuid is given back once the move is done.
void MoveObjectVisitor::Move(Kavem::IQueryGuid* object, TreeItem* item)
{
    void* face = nullptr;
    if (!object || !placement_ || !object->QueryGuid(Kavem::IID_IKavem3DObject, &face) || !face)
        return;
    auto* movable = static_cast<Kavem::IKavem3DObject*>(face);
    movable->move(*placement_);
    movable->Release();
    MessageUpdateTreeItem update(item);
    item->UpdateAllObservers(nullptr, &update);
}

void RecognitionVisitor::VisitDiamond(DiamondTreeItem* item)
{
    Apply(item->GetDiamond(), item);
}

void RecognitionVisitor::VisitLayer(LayerTreeItem* item)
{
    Apply(item->GetLayer(), item);
}

void RecognitionVisitor::VisitInclusion(InclusionTreeItem* item)
{
    // An inclusion item without its inclusion is reported as an internal error, whereas Apply
    // passes over a null diamond or layer silently.
    if (!item->GetInclusion()) {
        ShowInternalError("RecoVis-001");
        return;
    }
    Apply(item->GetInclusion(), item);
}

// Works as MoveObjectVisitor::Move does, but through IKavemPlacement: the result is handed to
// setPlacement instead of move.
void RecognitionVisitor::Apply(Kavem::IQueryGuid* object, TreeItem* item)
{
    void* face = nullptr;
    if (!object || !result_ || !object->QueryGuid(Kavem::IID_IKavemPlacement, &face) || !face)
        return;
    auto* placement = static_cast<Kavem::IKavemPlacement*>(face);
    placement->setPlacement(*result_);
    placement->Release();
    MessageUpdateTreeItem update(item);
    item->UpdateAllObservers(nullptr, &update);
}

// The state flag is tested last, so its image 4 replaces the one chosen by visibility. With
// neither a flag nor an active scene and scene manager, image_ keeps the value it had.
void IconChoser::VisitDefault(TreeItem* item)
{
    if (activeScene_ && scenes_)
        image_ = scenes_->IsEffectivelyVisible(item, activeScene_) ? 2 : 1;
    if (item->GetStateFlag())
        image_ = 4;
}
