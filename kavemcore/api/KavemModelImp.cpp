/*
 * Joins a marking-out panel, a scanned model, solutions and inclusions into one model that a host
 * can query and observe. The panel constructor wraps what the panel and the project hold; later,
 * panel events arrive through PanelListener and figure moves through FigureMove, and broadcast
 * passes them on as messages. The model holds one reference on each entry of solutions_ and
 * ownedInclusions_, and their names sit in names_, so they must leave it before the model lets
 * them go. inclusions_ gives the listing order and may also hold inclusions the model does not
 * own.
 */
#include "api/KavemModelImp.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "api/FileManager.h"
#include "api/InclusionImp.h"
#include "api/ModelRecords.h"
#include "api/ScannedModelImp.h"
#include "api/SolutionImp.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Project.h"
#include "document/Inclusion.h"
#include "mainlib/Desktop.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

namespace Kavem {

const GUID IID_IFacetDescription = {0xBDD9F9C5, 0x7996, 0x4A3A, {0x91, 0x2D, 0xED, 0x4F, 0x89, 0x9B, 0x93, 0x83}};
const GUID IID_ISerializableFactory = {0xD2309B35, 0xEA83, 0x4BA1, {0xAE, 0xAC, 0xA5, 0xB1, 0xD4, 0xF9, 0x5F, 0x3A}};
const GUID IID_VitrelInclusionCustomData = {
    0x1DC38E20, 0xE2D2, 0x4C72, {0xAF, 0x96, 0xFD, 0x98, 0x14, 0xA4, 0x54, 0x25}};

// ---- FacetDescription ---------------------------------------------------------------------------

FacetDescription::FacetDescription(int n)
    : kinds_(static_cast<size_t>(std::max(n, 0)), 0), values_(static_cast<size_t>(std::max(n, 0)), 0)
{
}

FacetDescription::~FacetDescription() = default;

uint32_t FacetDescription::AddRef() { return static_cast<uint32_t>(++count_); }

uint32_t FacetDescription::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const int32_t left = --count_;
    if (left == 0)
        delete this;
    return static_cast<uint32_t>(left);
}

int FacetDescription::reserved() { return 1; }

int FacetDescription::count() { return static_cast<int>(kinds_.size()); }

// Outside the range, kind and value are left as the caller had them.
bool FacetDescription::get(int& kind, int& value, int index)
{
    if (index < 0 || index >= count())
        return false;
    kind = kinds_[static_cast<size_t>(index)];
    value = values_[static_cast<size_t>(index)];
    return true;
}

void FacetDescription::set(int kind, int value, int index)
{
    if (index < 0 || index >= count())
        return;
    kinds_[static_cast<size_t>(index)] = kind;
    values_[static_cast<size_t>(index)] = value;
}

// ---- KavemModel ---------------------------------------------------------------------------------

KavemModel* KavemModel::make()
{
    try {
        return new KavemModelImp();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void KavemModel::destroy(KavemModel* model)
{
    delete model;
}

// ---- Helpers ------------------------------------------------------------------------------------

int EnvironmentStatus(BAG* environment, const OBJECT* object)
{
    if (!environment)
        return 3;
    for (int i = 0, n = environment->count(); i < n; ++i) {
        const uint32_t flags = environment->value(i);
        if (environment->object(i) == object) {
            switch (flags & 3) {
            case 1:
                return 2;
            case 2:
                return 0;
            default:
                return 1;
            }
        }
    }
    return 3;
}

// Builds one prefix per appraiser group, the group's name and a blank; the range includes last.
// Without an appraiser, or for a group with no name, the prefix is a single blank, so that leading
// blanks are still cut.
std::vector<std::string> ClarityPrefixes()
{
    std::vector<std::string> prefixes;
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!appraiser)
        return {" "};
    int first = 0;
    int last = 0;
    AppraiserGroupRange(appraiser, first, last);
    for (int i = first; i <= last; ++i) {
        const char* name = AppraiserGroupName(appraiser, i);
        prefixes.push_back(std::string(name ? name : "") + " ");
    }
    return prefixes;
}

// Cuts prefixes until none fits, so their order in the name does not matter. With "VS " and "SI "
// as prefixes, "VS SI Cloud" becomes "SI Cloud" and then "Cloud". When nothing is cut, the answer
// is false and rest is left alone.
bool StripClarityPrefixes(const char* name, const std::vector<std::string>& prefixes, std::string& rest)
{
    if (!name)
        return false;
    std::string text = name;
    bool cut = false;
    for (bool again = true; again;) {
        again = false;
        for (const std::string& prefix : prefixes) {
            // An empty prefix would match forever without shortening the text, so it is passed
            // over; each real cut shortens the text, which ends the loop.
            if (!prefix.empty() && text.compare(0, prefix.size(), prefix) == 0) {
                text.erase(0, prefix.size());
                cut = again = true;
                break;
            }
        }
    }
    if (cut)
        rest = text;
    return cut;
}

namespace {

// Builds a new tree with the placement worked into its coordinates and leaves the source as it is.
// A node of another kind gives null, and a group simply leaves such a child out. A solid without a
// polyhedron still gives a solid, but an empty one.
IInclusion* NodeToWorld(IInclusion* node, const BASIS& placement)
{
    if (!node)
        return nullptr;
    switch (node->getKind()) {
    case INCLUSION_GROUP: {
        IInclusion* group = MakeInclusionGroup();
        InclusionGroup* source = AsInclusionGroup(node);
        for (int i = 0, n = source->getCount(); i < n; ++i)
            if (IInclusion* child = NodeToWorld(source->getChild(i), placement))
                AsInclusionGroup(group)->insertChild(child, -1);
        return group;
    }
    case INCLUSION_POINT: {
        IInclusion* point = MakePointInclusion();
        PointInclusion* source = AsPointInclusion(node);
        DEVORU position{0, 0, 0};
        double size = 0;
        if (source->getPosition(&position))
            AsPointInclusion(point)->setPosition(placement(position));
        // A size is a length, so it takes the placement's scale but neither its spin nor its
        // shift.
        if (source->getSize(&size))
            AsPointInclusion(point)->setSize(size * placement.scale);
        return point;
    }
    case INCLUSION_CONVEX:
    case INCLUSION_NON_CONVEX: {
        IInclusion* solid = node->getKind() == INCLUSION_CONVEX ? MakeConvexInclusion() : MakeNonConvexInclusion();
        POLYHEDRON* held = nullptr;
        if (AsPolyhedronInclusion(node)->getPolyhedron(&held) && held) {
            POLYHEDRON copy;
            held->copyTo(copy);
            for (int i = 0; i < copy.vertexCount; ++i)
                copy.vertices[i] = placement(copy.vertices[i]);
            // The planes copied along belong to the old vertices, so they are computed anew once
            // all the vertices have moved.
            copy.computeSidePlanes();
            AsPolyhedronInclusion(solid)->setPolyhedron(&copy);
        }
        return solid;
    }
    default:
        return nullptr;
    }
}

// Takes the first element that is the object behind face out of items; null
// when none is (a foreign object is never cast).
template <class Imp, class Face>
Imp* TakeFirst(std::vector<Imp*>& items, Face* face)
{
    // Both sides are compared as Face pointers, since the address of an Imp may differ from that
    // of its Face base. Taking an item out changes no reference count: whatever reference the list
    // stood for is now the caller's to release or pass on.
    auto it = std::find_if(items.begin(), items.end(), [&](Imp* item) { return static_cast<Face*>(item) == face; });
    if (it == items.end())
        return nullptr;
    Imp* item = *it;
    items.erase(it);
    return item;
}

}  // namespace

IInclusion* Inclusion3DToWorld(const INCLUSION_3D& inclusion)
{
    return NodeToWorld(inclusion.geometry(), inclusion.placement());
}

// ---- KavemModelImp ------------------------------------------------------------------------------

KavemModelImp::KavemModelImp() : panelListener_(*this), figureMove_(*this), subject_(*this)
{
    takeName();
    scanned_ = new ScannedModelImp(nullptr, nullptr, nullptr);
    panel_ = NewMarkingOutPanel();
    attachPanel();
}

KavemModelImp::KavemModelImp(MarkingOutPanel* panel, const InclusionOffers* offers)
    : panelListener_(*this), figureMove_(*this), panel_(panel), subject_(*this)
{
    takeName();

    FIGURE_ENTRY* figures[3] = {nullptr, nullptr, nullptr};
    static const char* const fields[3] = {"simpleObject", "modelObject", "model3Object"};
    // The order of fields is the slot order: simple, model, model3. A field that holds something
    // other than a figure counts as empty.
    for (int i = 0; i < 3; ++i) {
        OBJECT* object = panel_->getFieldObject(fields[i]);
        figures[i] = IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
    }
    // Kept apart because the slot may be emptied just below, while the group defects are still to
    // be read from this figure. If all three fields name the same figure, it stays in the first
    // slot alone and modelFigure still points to it.
    FIGURE_ENTRY* modelFigure = figures[1];
    if (figures[1] == figures[0])
        figures[1] = nullptr;
    if (figures[2] == figures[0] || figures[2] == modelFigure)
        figures[2] = nullptr;
    // With the duplicates gone, each figure is unlinked from the project's root once before the
    // scanned model receives it.
    for (FIGURE_ENTRY* figure : figures)
        if (figure)
            UnlinkObjects(&FiguresRoot, figure);
    scanned_ = new ScannedModelImp(figures[0], figures[1], figures[2]);
    listenToFigures(true);

    FIGURE_ENTRY* best = bestFigure();
    std::vector<MARKING*> markings;
    panel_->getSolutions(markings);
    for (MARKING* marking : markings)
        solutions_.push_back(new SolutionImp(marking, best, &names_, false));

    if (modelFigure)
        mirrorGroupDefects(modelFigure);
    offerInclusions3D(offers);
    // The listener goes on last, so that no panel event reaches a model still being built.
    attachPanel();
}

KavemModelImp::~KavemModelImp()
{
    setFacetDescription(nullptr);
    for (SolutionImp* solution : solutions_) {
        // A host may keep the solution alive past this point, and names_ ends with the model, so
        // the solution has to drop its pointer to the checker before the reference is given up.
        // The same holds for the inclusions below.
        solution->leaveModel();
        solution->Release();
    }
    solutions_.clear();
    for (InclusionImp* inclusion : ownedInclusions_) {
        inclusion->leaveModel();
        inclusion->Release();
    }
    ownedInclusions_.clear();
    // Only emptied: the owned entries were released above, and the model holds no reference on the
    // others.
    inclusions_.clear();
    // When the panel itself ends the model, detach has already set panel_ to null and this block
    // is passed over.
    if (panel_) {
        panel_->setListener(nullptr);
        if (ownsPanel())
            delete panel_;
        panel_ = nullptr;
    }
    // The figures point to figureMove_, a member of this model, so they must forget it while
    // scanned_ can still be asked for them.
    listenToFigures(false);
    scanned_->destroy();
    scanned_ = nullptr;
    unregisterModelName(registeredName_.c_str());
}

void KavemModelImp::takeName()
{
    String unique;
    names_.makeUniqueName("Model", unique);
    // registeredName_ remembers the text entered in the register, so that setName and the
    // destructor take out exactly that one.
    name_ = registeredName_ = static_cast<const char*>(unique);
    registerModelName(name_.c_str());
}

void KavemModelImp::attachPanel()
{
    flags_ |= 1;
    panel_->setListener(&panelListener_);
}

// Sets or clears the move listener on the figures now in the three slots. It has to be called
// again after a slot changes, and with false before scanned_ is let go.
void KavemModelImp::listenToFigures(bool on)
{
    if (!scanned_)
        return;
    for (int slot = 0; slot < 3; ++slot)
        if (FIGURE_ENTRY* figure = scanned_->slotFigure(static_cast<ScannedModelImp::Slot>(slot)))
            figure->moveListener = on ? &figureMove_ : nullptr;
}

void KavemModelImp::mirrorGroupDefects(FIGURE_ENTRY* modelFigure)
{
    BAG* environment = panel_->getEnvironObject();
    std::vector<OBJECT*> defects;
    {
        // The lock covers the walk alone; the defects are gathered first, and cloned and named
        // after it is dropped.
        LINK_LOCK lock;
        for (OBJECT_LINK* link = FindLinked(modelFigure, &IsGroupDefect); link;
             link = FindNextLinked(&IsGroupDefect, link))
            defects.push_back(link->target());
    }
    for (OBJECT* object : defects) {
        auto* inclusion = new InclusionImp(static_cast<GROUP_DEFECT*>(object), &names_);
        inclusion->setStatus(static_cast<uint32_t>(EnvironmentStatus(environment, object)));
        // Entered twice: here for the model's reference, and in inclusions_ for the order in which
        // they are listed.
        ownedInclusions_.push_back(inclusion);
        inclusions_.push_back(inclusion);
    }
}

// Takes stock of the project once, so that several models can be built from the same result. It
// notes the place of each 3D inclusion under the root and which of them no panel's environment
// lists.
InclusionOffers InclusionOffers::ofProject()
{
    InclusionOffers offers;
    std::vector<INCLUSION_3D*> all;
    std::unordered_set<const OBJECT*> listed;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* link = FindLinked(&FiguresRoot, &IsInclusion3D); link;
             link = FindNextLinked(&IsInclusion3D, link))
            all.push_back(static_cast<INCLUSION_3D*>(link->target()));
        for (OBJECT_LINK* link = PanelList.findLinkOfType(MARKING_PANEL_TYPE); link;
             link = PanelList.findNextLinkOfType(MARKING_PANEL_TYPE, link))
            if (BAG* environment = static_cast<MarkingOutPanel*>(link->target())->getEnvironObject())
                for (int i = 0, n = environment->count(); i < n; ++i)
                    listed.insert(environment->object(i));
    }
    for (size_t i = 0; i < all.size(); ++i) {
        // An inclusion linked twice keeps its first place. It may then stand twice in unlisted_,
        // but with the same place both times, and offeredWith drops the repeat.
        offers.order_.try_emplace(all[i], i);
        if (!listed.count(all[i]))
            offers.unlisted_.push_back(all[i]);
    }
    return offers;
}

// Gives the inclusions that no panel lists together with those this environment lists, in project
// order. Say the project holds A, B, C and D, C is listed nowhere, this environment lists D and A,
// and another panel lists B: the result is A, C, D. Without an environment, just the unlisted ones
// are given.
std::vector<INCLUSION_3D*> InclusionOffers::offeredWith(BAG* environment) const
{
    std::vector<std::pair<size_t, INCLUSION_3D*>> placed;
    for (INCLUSION_3D* inclusion : unlisted_)
        placed.emplace_back(order_.at(inclusion), inclusion);
    if (environment)
        for (int i = 0, n = environment->count(); i < n; ++i)
            if (const auto it = order_.find(environment->object(i)); it != order_.end())
                placed.emplace_back(it->second, static_cast<INCLUSION_3D*>(const_cast<OBJECT*>(it->first)));
    // The place serves as both sort key and identity, so equal inclusions end up side by side,
    // which std::unique needs to remove them.
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    placed.erase(std::unique(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 placed.end());
    std::vector<INCLUSION_3D*> out;
    out.reserve(placed.size());
    for (const auto& p : placed)
        out.push_back(p.second);
    return out;
}

// Hands each 3D inclusion to the host's factory with its geometry in world coordinates, its name,
// grade and status. Without a file manager or a factory nothing is offered and no name is changed.
void KavemModelImp::offerInclusions3D(const InclusionOffers* offers)
{
    const std::vector<std::string> prefixes = ClarityPrefixes();
    FileManager* manager = FileManager::current();
    IVitrelInclusionFactory* factory = manager ? manager->inclusionFactory() : nullptr;
    if (!factory)
        return;
    BAG* environment = panel_->getEnvironObject();
    // The load's offers are not copied: they list the whole project.
    const std::vector<INCLUSION_3D*> found =
        offers ? offers->offeredWith(environment) : InclusionOffers::ofProject().offeredWith(environment);
    for (INCLUSION_3D* inclusion : found) {
        const int status = EnvironmentStatus(environment, inclusion);
        std::string rest;
        // The shortened name is written back to the project's inclusion, so the factory call below
        // already reads it without its prefixes.
        if (StripClarityPrefixes(inclusion->getName(), prefixes, rest))
            inclusion->setName(rest.c_str());
        // The holder keeps the tree for this turn of the loop; an inclusion whose root is of an
        // unknown kind gives none and is skipped.
        InclusionHolder geometry(Inclusion3DToWorld(*inclusion));
        if (!geometry)
            continue;
        IQueryGuid* object = factory->create(geometry.get(), inclusion->getName(), inclusion->gradeText(), status);
        const void* bytes = nullptr;
        uint32_t size = 0;
        if (!object || !inclusion->customData(&bytes, &size))
            continue;
        void* face = nullptr;
        if (!object->QueryGuid(IID_VitrelInclusionCustomData, &face) || !face)
            continue;
        auto* data = static_cast<IVitrelInclusionCustomData*>(face);
        // The level tells how much the host's object takes: at 0 nothing is passed, at 1 the
        // stored bytes, and from 2 on the position as well.
        const int level = data->GetLevel();
        if (level > 0)
            data->SetData(size, bytes);
        if (level > 1) {
            const DEVORU position = inclusion->placement().shift;
            data->SetPosition(&position);
        }
        data->Release();
    }
}

// ---- Subject ----------------------------------------------------------------------------------

bool KavemModelImp::QueryGuid(const GUID& id, void** out)
{
    if (id == IID_ISerializable) {
        *out = static_cast<ISerializable*>(MakeModelRecord(this));
        return true;
    }
    if (id == IID_ISerializableFactory) {
        *out = static_cast<ISerializableFactory*>(MakeModelRecordFactory(this));
        return true;
    }
    if (id == IID_IFacetDescription) {
        if (!facets_) {
            *out = nullptr;
            return false;
        }
        facets_->AddRef();
        *out = facets_;
        return true;
    }
    return subject_.QueryGuid(id, out);
}

void KavemModelImp::AddObserver(IObserver* observer)
{
    ++observerCount_;
    subject_.AddObserver(observer);
}

void KavemModelImp::RemoveObserver(IObserver* observer)
{
    --observerCount_;
    subject_.RemoveObserver(observer);
}

void KavemModelImp::UpdateAllObservers(IObserver* sender, IMessage* message)
{
    subject_.UpdateAllObservers(sender, message);
}

// Uses up the caller's reference on the message: it is released once the observers have been told,
// so the caller must not touch it afterwards. Null is ignored, so the result of a make call can be
// passed straight in.
void KavemModelImp::broadcast(MessageBase* message)
{
    if (!message)
        return;
    UpdateAllObservers(nullptr, message);
    message->Release();
}

// ---- Operations -------------------------------------------------------------------------------

void KavemModelImp::getName(String& out) const { out.initFrom(name_.c_str()); }

// The new name is taken as given, without making it unique through names_; null counts as an empty
// name. An unchanged name leaves the register untouched.
void KavemModelImp::setName(const char* text)
{
    const std::string next = text ? text : "";
    if (next == name_)
        return;
    unregisterModelName(registeredName_.c_str());
    name_ = registeredName_ = next;
    registerModelName(name_.c_str());
}

// The iterator runs over nothing, whatever the model holds.
OneWayIterator<Layer*>* KavemModelImp::layers()
{
    const std::vector<Layer*> none;
    return MakeIterator<Layer*>(none.begin(), none.end());
}

OneWayIterator<Inclusion*>* KavemModelImp::inclusions()
{
    return MakeIterator<Inclusion*>(inclusions_.begin(), inclusions_.end());
}

// An index outside the list appends: with three entries, -1 and 3 both add at the end, while 1
// inserts before the second. No reference is taken and ownedInclusions_ stays as it is, so the
// caller must keep the inclusion alive while it is listed.
bool KavemModelImp::insertInclusion(Inclusion* inclusion, int index)
{
    if (index < 0 || index >= static_cast<int>(inclusions_.size()))
        inclusions_.push_back(inclusion);
    else
        inclusions_.insert(inclusions_.begin() + index, inclusion);
    return true;
}

bool KavemModelImp::removeInclusion(Inclusion* inclusion)
{
    if (!TakeFirst(inclusions_, inclusion))
        return false;
    // An inclusion that was merely inserted just leaves the list. An owned one also gives back its
    // name and the model's reference, in that order, since Release may destroy it.
    if (InclusionImp* owned = TakeFirst(ownedInclusions_, inclusion)) {
        owned->leaveModel();
        owned->Release();
    }
    return true;
}

OneWayIterator<Solution*>* KavemModelImp::solutions()
{
    return MakeIterator<Solution*>(solutions_.begin(), solutions_.end());
}

ScannedModel* KavemModelImp::getScannedModel() { return scanned_; }

// Prefers model3, then the model, then the simple figure; null when the scanned model has none of
// them.
FIGURE_ENTRY* KavemModelImp::bestFigure() const
{
    for (ScannedModel::Type kind : {ScannedModel::MODEL3, ScannedModel::MODEL, ScannedModel::SIMPLE})
        if (FIGURE_ENTRY* figure = scanned_->getOptimizationModel(kind))
            return figure;
    return nullptr;
}

void KavemModelImp::setModelFigure(int kind, const POLYHEDRON* polyhedron, const CONFORM* placement)
{
    if (kind < 4 || kind > 6 || !polyhedron)
        return;
    // The old figure must stop pointing to this model before it is replaced, because
    // listenToFigures reaches only the figures that are in the slots at the time.
    if (FIGURE_ENTRY* old = scanned_->getOptimizationModel(static_cast<ScannedModel::Type>(kind)))
        old->moveListener = nullptr;
    scanned_->replaceFigure(kind, *polyhedron, placement);
    listenToFigures(true);
    // The replaced figure may have been the solutions' layer source, so all of them are given the
    // best one again.
    FIGURE_ENTRY* best = bestFigure();
    for (SolutionImp* solution : solutions_)
        solution->setLayerSource(best);
}

void KavemModelImp::moveScannedModel(const CONFORM& transformation)
{
    scanned_->moveBy(transformation);
}

int KavemModelImp::hitTest(const DEVORU& a, const DEVORU& b) { return scanned_->hitTest(a, b, 0); }

// Goes from the model3 slot down to the simple one and takes the first figure that has a placed
// body. Unlike bestFigure, it passes over a figure without one. With none at all the mass is 0.
double KavemModelImp::modelMass()
{
    for (int slot = ScannedModelImp::MODEL3_SLOT; slot >= ScannedModelImp::SIMPLE_SLOT; --slot) {
        const FIGURE_ENTRY* figure = scanned_->slotFigure(static_cast<ScannedModelImp::Slot>(slot));
        if (figure && figure->placed)
            return figure->placed->mass;
    }
    return 0.0;
}

Solution* KavemModelImp::addSolution(MARKING* marking)
{
    if (!marking)
        return nullptr;
    // Works on a clone, so the caller's marking stays apart from the solution. The solution is
    // returned without being entered in solutions_, and no message is sent.
    return new SolutionImp(marking->clone(), scanned_->getOptimizationModel(ScannedModel::MODEL), &names_, true);
}

void KavemModelImp::removeSolution(Solution* solution)
{
    if (SolutionImp* imp = TakeFirst(solutions_, solution)) {
        imp->leaveModel();
        imp->Release();
    }
}

void KavemModelImp::setFacetDescription(FacetDescription* description)
{
    // The new reference is taken before the old one is dropped: if the same description is set
    // again and the model holds its last reference, the count goes 1, 2, 1 instead of reaching 0
    // and deleting it.
    if (description)
        description->AddRef();
    if (facets_)
        facets_->Release();
    facets_ = description;
}

void KavemModelImp::replaceScannedModel(ScannedModelImp* scanned)
{
    if (!scanned || scanned == scanned_)
        return;
    scanned->AddRef();
    // Works through scanned_, so it must run before the swap to clear the old figures, and again
    // after it to reach the new ones.
    listenToFigures(false);
    scanned_->destroy();
    scanned_ = scanned;
    listenToFigures(true);
}

// Takes over the caller's reference, which removal or the destructor later releases. No message is
// sent, unlike when the panel reports a new marking.
void KavemModelImp::adoptSolution(SolutionImp* solution)
{
    solution->reserveNameIn(names_);
    solution->setLayerSource(bestFigure());
    solutions_.push_back(solution);
}

// Takes over the caller's reference in the same way and enters the inclusion in both lists.
void KavemModelImp::adoptInclusion(InclusionImp* inclusion)
{
    inclusion->reserveNameIn(names_);
    ownedInclusions_.push_back(inclusion);
    inclusions_.push_back(inclusion);
}

// Moving to the same model, or an inclusion that is not listed here, answers false and changes
// nothing. Otherwise it goes to the end of the target's list.
bool KavemModelImp::moveInclusionTo(Inclusion* inclusion, KavemModelImp& target)
{
    if (&target == this || !TakeFirst(inclusions_, inclusion))
        return false;
    target.insertInclusion(inclusion, -1);
    if (InclusionImp* owned = TakeFirst(ownedInclusions_, inclusion)) {
        // The name leaves this model's checker before the target's is set, because reserveNameIn
        // overwrites the pointer to the old one. The reference passes from list to list without a
        // change of count.
        owned->leaveModel();
        owned->reserveNameIn(target.names_);
        target.ownedInclusions_.push_back(owned);
    }
    return true;
}

SolutionImp* KavemModelImp::findSolution(const MARKING* marking) const
{
    for (SolutionImp* solution : solutions_)
        if (solution->marking() == marking)
            return solution;
    return nullptr;
}

// ---- Panel listener ---------------------------------------------------------------------------

KavemModelImp* KavemModelImp::ofListener(MARKING_PANEL_LISTENER* listener)
{
    auto* own = dynamic_cast<PanelListener*>(listener);
    return own ? &own->model() : nullptr;
}

void KavemModelImp::PanelListener::solutionAdded(MARKING* marking)
{
    // A marking that already has a solution is ignored, so a repeated report makes no second
    // wrapper and sends no second message.
    if (!marking || model_.findSolution(marking))
        return;
    // Read before the new solution is appended, since back() would then be the new one; null for
    // the first solution.
    SolutionImp* previous = model_.solutions_.empty() ? nullptr : model_.solutions_.back();
    auto* solution = new SolutionImp(marking, nullptr, &model_.names_, false);
    model_.solutions_.push_back(solution);
    model_.broadcast(MessageSolutionAdded::make(solution, &model_, previous));
}

void KavemModelImp::PanelListener::solutionRemoved(MARKING* marking)
{
    SolutionImp* solution = model_.findSolution(marking);
    if (!solution)
        return;
    // Another owner's claim on the marking is left in place.
    if (marking->getOwner() == solution)
        marking->setOwner(nullptr);
    // Sent while the solution is still listed and referenced, so observers can still look it up
    // during the message.
    model_.broadcast(MessageSolutionDeleted::make(solution, &model_));
    TakeFirst(model_.solutions_, static_cast<Solution*>(solution));
    // The marking is the panel caller's now: a host that still holds the
    // solution keeps an empty one.
    solution->leaveModel();
    solution->Release();
}

// Called when the panel gives up the model. Clearing panel_ first keeps the destructor from
// deleting or touching the panel. This listener is a member of the model, so nothing may follow
// the delete.
void KavemModelImp::PanelListener::detach()
{
    model_.panel_->setListener(nullptr);
    model_.panel_ = nullptr;
    model_.flags_ &= ~1u;
    delete &model_;
}

// ---- Figure moves -----------------------------------------------------------------------------

void KavemModelImp::FigureMove::figureMoved(FIGURE_ENTRY* figure)
{
    // The scanned model decides whether the move counts as its own; observers hear of it only when
    // it answers true.
    if (model_.scanned_ && model_.scanned_->figureMoved(figure))
        model_.broadcast(MessageScannedModelMoved::make());
}

}  // namespace Kavem
