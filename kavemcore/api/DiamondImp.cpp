/*
 * Wraps one stored diamond for host programs and keeps its display geometry, name and figure in
 * step with it. queryOwn hands out small helper objects; the editors among them work on a private
 * copy of the stored diamond, so their changes show only after apply, which goes through
 * ApplyWorkingModel and setOptimizationDiamond. Moves take another path, through setPlacementTo
 * and the figure. Both paths end in rebuild, which refills the geometry, drops the cached copy and
 * tells the observers. After detach there is no stored diamond, and the methods that test for it
 * do nothing or give a neutral answer.
 */
#include "api/DiamondImp.h"
#include "api/MovableView.h"

#include "Diamond/CutNotImplemented.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "api/ModelFill.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Bitmap8.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace Kavem {

const GUID IID_IKavem3DObject = {0x70347C1F, 0xD8A6, 0x4D32, {0x9C, 0x1D, 0x47, 0xC3, 0x04, 0xA1, 0xAF, 0x1C}};
const GUID IID_IParametricObject = {0x7000ECC4, 0xEC41, 0x4577, {0xA2, 0xB1, 0x6A, 0x9B, 0xA1, 0xC3, 0x2A, 0x56}};
const GUID IID_IAdditionalCuttingInfo = {0x81340D6E, 0x9EE5, 0x41BE, {0xBA, 0x50, 0x93, 0x04, 0xE5, 0x41, 0x23, 0x60}};
const GUID IID_IAppraiserDataObject = {0xE9307CF2, 0x5EC7, 0x4C0A, {0x9D, 0xEC, 0x4D, 0xA7, 0xA0, 0x68, 0xBD, 0xFC}};

namespace {

// The same kind number that AppraiserDataEditor::GradeKind gives for clarity.
constexpr int CLARITY_KIND = 2;
// Markers inside a parameter's own related list: MARK_OWN stands for the parameter's id, MARK_END
// closes the list. The default table below closes its rows with 0 instead.
constexpr int MARK_OWN = 5097;
constexpr int MARK_END = 5098;

struct DefaultRelated {
    int id;
    int ids[6];  // ended by 0
};

// Rows are found by id alone, so a relation is not looked up backwards: 20 lists 3, yet 3 has no
// row and is related only to itself. A row has room for five ids, because the closing 0 must fit
// too.
constexpr DefaultRelated DEFAULT_RELATED[] = {
    {2, {2, 37, 53, 86, 85, 0}}, {4, {4, 39, 6, 0}},  {5, {5, 38, 7, 0}},        {6, {6, 39, 4, 0}},
    {7, {7, 5, 38, 0}},          {20, {20, 3, 0}},    {23, {23, 4, 0}},          {37, {37, 2, 53, 84, 83, 0}},
    {38, {38, 5, 7, 0}},         {39, {39, 6, 4, 0}}, {48, {48, 39, 6, 4, 0}},
};

// A new stored diamond: a copy of the diamond's with the working model's
// clone and cached values; handed back through a wrapper.
void ApplyWorkingModel(DiamondImp& diamond, DIAMOND_STORAGE& copy, DIAMOND_PRICE* working)
{
    auto* stored = new DIAMOND_STORAGE();
    copy.copyTo(*stored);
    // The copied model is deleted before it is replaced, as the stored diamond would otherwise
    // lose its only pointer to it. A clone goes in rather than the working model itself, so the
    // editor keeps its own and can be edited and applied again.
    if (working) {
        delete stored->model;
        stored->model = working->cloneSelf();
        stored->mass = working->mass();
        stored->roundedMass = working->roundedMass();
        stored->price = working->price();
    }
    // setOptimizationDiamond copies the record's contents into the diamond and keeps no reference
    // to the wrapper, so the reference from make is given back here.
    KavemOptimizationDiamond* wrapper = KavemOptimizationDiamond::make(stored);
    diamond.setOptimizationDiamond(wrapper);
    wrapper->Release();
}

constexpr int VALUE_DESCRIPTION_WORDS = 9;
constexpr int KIND_DESCRIBED = 257;

// The kind code of a parameter's value kind; for a format record of the
// model's own, its 36-byte description: size, flags, then each part only
// when its flag is set (value type, label font, digits, minimum, maximum).
int KindCode(intptr_t valueKind, int32_t description[VALUE_DESCRIPTION_WORDS])
{
    // Small non-positive values are codes, any other value is the address of a format record. The
    // general rule is 256 minus the value, so -3 gives 259 and -8 gives 264. By that rule -1 would
    // give 257, which is KIND_DESCRIBED, so it has its own case.
    switch (valueKind) {
    case 0:
    case -2:
        return 258;
    case -1:
        return 256;
    case -3:
    case -4:
    case -5:
    case -6:
    case -7:
    case -8:
        return 256 - static_cast<int>(valueKind);
    default:
        break;
    }
    const auto* format = reinterpret_cast<const CuttingParameterFormat*>(valueKind);
    // Word 0 holds the size in bytes, 4 * 9 = 36. The caller must pass the words zeroed, since
    // parts without a flag are not written.
    description[0] = 4 * VALUE_DESCRIPTION_WORDS;
    description[1] = static_cast<int32_t>(format->flags);
    // A type outside 1 to 4 leaves word 2 at 0 although its flag still stands in word 1. Type 3
    // gives 515.
    if ((format->flags & FORMAT_TYPE_VALID) && format->type >= 1 && format->type <= 4)
        description[2] = static_cast<int32_t>(512 + format->type);
    // Label fonts 5 and 6 become 769 and 770; others leave the word untouched.
    if ((format->flags & FORMAT_LABEL_FONT_VALID) && (format->labelFont == 5 || format->labelFont == 6))
        description[3] = static_cast<int32_t>(764 + format->labelFont);
    if (format->flags & FORMAT_DIGITS_VALID)
        description[4] = static_cast<int32_t>(format->digits);
    // Each double fills two words, 5 and 6 here and 7 and 8 below. It is copied bytewise because
    // word 5 lies at offset 20, which is not a multiple of 8.
    if (format->flags & FORMAT_MINIMUM_VALID)
        std::memcpy(&description[5], &format->minimum, sizeof(double));
    if (format->flags & FORMAT_MAXIMUM_VALID)
        std::memcpy(&description[7], &format->maximum, sizeof(double));
    return KIND_DESCRIBED;
}

// The objects below hold one reference on their diamond.
class DiamondReference {
public:
    explicit DiamondReference(DiamondImp& diamond) : diamond_(diamond) { diamond_.AddRef(); }
    ~DiamondReference() { diamond_.Release(); }
    DiamondReference(const DiamondReference&) = delete;
    DiamondReference& operator=(const DiamondReference&) = delete;

    DiamondImp& diamond() const { return diamond_; }

private:
    DiamondImp& diamond_;
};

// Unlike the editors, this object holds no reference on the diamond. It copies the ids and texts
// when made, so its answers do not follow later changes of the model.
class CuttingInfo final : public IAdditionalCuttingInfo {
public:
    explicit CuttingInfo(const CUT_NOT_IMPLEMENTED& model)
        : id_(model.storedId), originalId_(model.storedOriginalId), name_(model.storedName),
          module_(model.storedModule)
    {
    }

    uint32_t AddRef() override { return static_cast<uint32_t>(++count_); }
    uint32_t Release() override
    {
        // The new count is kept in a local because count_ is gone once the object has deleted
        // itself.
        const int32_t left = --count_;
        if (left == 0)
            delete this;
        return static_cast<uint32_t>(left);
    }
    int version() override { return 1; }
    bool isAvailable() override { return false; }
    void firstId(GUID* out) override
    {
        if (out)
            *out = id_;
    }
    void secondId(GUID* out) override
    {
        if (out)
            *out = originalId_;
    }
    bool secondText(String& out) override
    {
        out.initFrom(module_.c_str());
        return true;
    }
    bool firstText(String& out) override
    {
        out.initFrom(name_.c_str());
        return true;
    }

private:
    // Private, so that the object can only end through Release.
    ~CuttingInfo() = default;

    std::atomic<int32_t> count_{1};
    GUID id_;
    GUID originalId_;
    std::string name_;
    std::string module_;
};

// The parts both editors share: the diamond, a copy of its stored diamond
// and a working copy of that copy's cut model.
class EditorState {
public:
    explicit EditorState(DiamondImp& diamond) : reference_(diamond)
    {
        diamond.storage()->copyTo(copy_);
        working_ = copy_.model ? copy_.model->cloneSelf() : nullptr;
    }
    ~EditorState() { delete working_; }
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    DIAMOND_PRICE* working() const { return working_; }
    void apply() { ApplyWorkingModel(reference_.diamond(), copy_, working_); }

private:
    // Declared first and therefore destroyed last, so the diamond's reference is given up after
    // the copies are gone.
    DiamondReference reference_;
    DIAMOND_STORAGE copy_;
    DIAMOND_PRICE* working_;
};

class ParametricEditor final : public IParametricObject {
public:
    explicit ParametricEditor(DiamondImp& diamond) : state_(diamond) {}

    void cuttingGuid(GUID* out) override
    {
        const GUID* id = state_.working() ? state_.working()->cuttingGuid() : nullptr;
        // A missing model or id is answered with an all-zero GUID.
        if (out)
            *out = id ? *id : GUID{};
    }
    bool cuttingName(String& out) override
    {
        out.initFrom(state_.working() ? state_.working()->cuttingName() : nullptr);
        return true;
    }
    bool getParameter(int id, double* out) override
    {
        return state_.working() && out && state_.working()->getValue(id, out) != 0;
    }
    bool setParameter(int id, double value) override
    {
        return state_.working() && state_.working()->setValue(id, &value) != 0;
    }
    bool isValid() override { return state_.working() && state_.working()->isCorrect() != 0; }
    bool enumerate(IParameterSink* sink) override
    {
        // Without a sink there is nothing to report, and that counts as success even when there is
        // no model.
        if (!sink)
            return true;
        DIAMOND_PRICE* model = state_.working();
        if (!model)
            return false;
        int ids[MAX_ENUMERATED];
        const int count = ListModelParameters(ids, MAX_ENUMERATED, model, false);
        for (int i = 0; i < count; ++i)
            visit(*sink, ids[i]);
        return true;
    }
    void recalculate() override
    {
        if (state_.working())
            state_.working()->recalculate();
    }
    bool volume(double* out) override
    {
        // Answers true without a model as well; the volume is then 0.
        if (out)
            *out = state_.working() ? state_.working()->volume() : 0.0;
        return true;
    }
    bool apply() override
    {
        state_.apply();
        return true;
    }

private:
    static constexpr int MAX_ENUMERATED = 100;

    // The description and the related ids live on this stack frame, so a sink that wants them
    // later must copy them during the call.
    static void visit(IParameterSink& sink, int id)
    {
        CuttingParameterInfo longInfo{};
        CuttingParameterInfo shortInfo{};
        LookupDiamondParameter(&longInfo, id, true);
        LookupDiamondParameter(&shortInfo, id, false);
        int32_t description[VALUE_DESCRIPTION_WORDS] = {};
        const int kindCode = KindCode(longInfo.valueKind, description);
        int32_t related[MAX_RELATED_IDS + 1];
        // -1 means no list of the parameter's own. RelatedParameterIds then uses its default
        // table, as it also does for a null pointer.
        const int32_t* own = longInfo.relatedIds == -1 ? nullptr : reinterpret_cast<const int32_t*>(longInfo.relatedIds);
        const int listKind = RelatedParameterIds(id, own, related);
        sink.parameter(id, longInfo.displayName, shortInfo.displayName, kindCode,
                       kindCode == KIND_DESCRIBED ? description : nullptr, listKind, related);
    }

    EditorState state_;
};

class AppraiserDataEditor final : public IAppraiserDataObject {
public:
    // The appraiser is picked once, here. If another one becomes current later, this editor goes
    // on using the first.
    explicit AppraiserDataEditor(DiamondImp& diamond) : state_(diamond), appraiser_(CurrentDiamondAppraiser()) {}

    bool setValue(int value, int kind) override
    {
        const int gradeKind = GradeKind(kind);
        if (!appraiser_ || gradeKind == 0 || !state_.working())
            return false;
        if (!appraiser_->setGradeValue(value, gradeKind, state_.working()))
            return false;
        // Done only after the appraiser accepted the grade, so a refused value leaves the working
        // model's computed state alone.
        state_.working()->invalidate("All");
        return true;
    }
    bool getValue(int* out, int kind) override
    {
        const int gradeKind = GradeKind(kind);
        if (!appraiser_ || gradeKind == 0 || !state_.working() || !out)
            return false;
        return appraiser_->gradeValue(*out, gradeKind, state_.working()) != 0;
    }
    bool apply() override
    {
        state_.apply();
        return true;
    }

private:
    // Maps the public data kinds to the appraiser's grade kinds. 0 marks an unknown kind, which
    // setValue and getValue refuse.
    static int GradeKind(int kind)
    {
        switch (kind) {
        case APPRAISER_DATA_CLARITY:
            return 2;
        case APPRAISER_DATA_COLOUR:
            return 1;
        case APPRAISER_DATA_FLUORESCENCE:
            return 5;
        default:
            return 0;
        }
    }

    EditorState state_;
    DiamondAppraiser* appraiser_;
};

}  // namespace

// Fills out with ids closed by 0 and tells which sort of list was used. An own list wins over the
// default table: for id 7, the list 5097, 12, 5098 gives 7, 12, 0.
int RelatedParameterIds(int id, const int32_t* ownList, int32_t out[MAX_RELATED_IDS + 1])
{
    int n = 0;
    if (ownList) {
        // Copying stops at MAX_RELATED_IDS even without an end marker; the extra element of out
        // keeps room for the closing 0.
        for (const int32_t* p = ownList; *p != MARK_END && n < MAX_RELATED_IDS; ++p)
            out[n++] = *p == MARK_OWN ? id : *p;
        out[n] = 0;
        return RELATED_OWN_LIST;
    }
    for (const DefaultRelated& entry : DEFAULT_RELATED) {
        if (entry.id != id)
            continue;
        for (const int* p = entry.ids; *p; ++p)
            out[n++] = *p;
        out[n] = 0;
        return RELATED_DEFAULT_LIST;
    }
    // A parameter with no row is related to itself alone.
    out[n++] = id;
    out[n] = 0;
    return RELATED_DEFAULT_LIST;
}

// ---- DiamondImp --------------------------------------------------------------------------------

DiamondImp::DiamondImp(DIAMOND_STORAGE* storage, NameCheckerImp& names) : storage_(storage), names_(&names)
{
    // Needs storage_ to be set, as fillModel reads it without a test.
    fillModel();
    const char* base = storage_->model ? storage_->model->cuttingName() : storage_->getCutName();
    // The name checker turns the cutting's name into one not yet in use. The name stays registered
    // until detach or the destructor removes it.
    String unique;
    names_->makeUniqueName(base ? base : "", unique);
    name_ = static_cast<const char*>(unique);
}

DiamondImp::~DiamondImp()
{
    // names_ is null after detach, so the name is not removed a second time. storage_ is left
    // alone because this object does not own it.
    if (names_)
        names_->removeName(name_.c_str());
    if (optimisationCopy_)
        optimisationCopy_->Release();
    delete figure_;
    ClearModelGeometry(model_);
}

// Cuts the tie to the stored diamond and the name checker while hosts may still hold references.
// Each pointer is cleared after its release, so that the destructor does not free it again.
void DiamondImp::detach()
{
    if (names_)
        names_->removeName(name_.c_str());
    names_ = nullptr;
    storage_ = nullptr;
    if (optimisationCopy_) {
        optimisationCopy_->Release();
        optimisationCopy_ = nullptr;
    }
    delete figure_;
    figure_ = nullptr;
    ClearModelGeometry(model_);
}

bool DiamondImp::queryOwn(const GUID& id, void** out)
{
    // Once detached, only the placement interface is still handed out; the other objects read the
    // stored diamond when they are made.
    if (!storage_ && id != IID_IKavemPlacement)
        return false;
    if (id == IID_IKavem3DObject) {
        *out = static_cast<IKavem3DObject*>(new MovableView<DiamondImp>(*this));
        return true;
    }
    if (id == IID_IKavemPlacement) {
        *out = static_cast<IKavemPlacement*>(new PlacementAdaptor(*this, *static_cast<IRefCount*>(this)));
        return true;
    }
    // Every request makes a new editor with its own copy, so two editors of one diamond do not see
    // each other's changes until they are applied.
    if (id == IID_IParametricObject) {
        *out = static_cast<IParametricObject*>(new ParametricEditor(*this));
        return true;
    }
    if (id == IID_IAdditionalCuttingInfo) {
        // This check is what makes the downcast below valid.
        if (!IsCutNotImplemented(storage_->model))
            return false;
        *out = static_cast<IAdditionalCuttingInfo*>(
            new CuttingInfo(*static_cast<const CUT_NOT_IMPLEMENTED*>(storage_->model)));
        return true;
    }
    if (id == IID_IAppraiserDataObject) {
        *out = static_cast<IAppraiserDataObject*>(new AppraiserDataEditor(*this));
        return true;
    }
    return false;
}

void DiamondImp::getName(String& out) const
{
    out.initFrom(name_.c_str());
}

void DiamondImp::setName(const char* text)
{
    if (names_)
        names_->changeName(name_, text);
}

bool DiamondImp::hitTest(const DEVORU& a, const DEVORU& b)
{
    // The figure is built on the first use; a negative side index from FigureSideHit means a miss.
    ensureFigure();
    return figure_ && FigureSideHit(*figure_, b, a) >= 0;
}

double DiamondImp::getMass() const
{
    return storage_ ? storage_->roundedMass : 0.0;
}

double DiamondImp::getPrice() const
{
    return storage_ ? storage_->price : 0.0;
}

void DiamondImp::getGradeText(String& out) const
{
    const char* text = nullptr;
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    // The text counts only when the appraiser answers exactly 1 and sets a pointer. Without an
    // appraiser, stored diamond or model the result is "n/a".
    if (appraiser && storage_ && storage_->model && appraiser->gradeText(text, CLARITY_KIND, storage_->model) == 1 && text)
        out.initFrom(text);
    else
        out.initFrom("n/a");
}

KavemOptimizationDiamond* DiamondImp::getOptimizationDiamond()
{
    if (!storage_)
        return nullptr;
    // The copy is made once and shared by later calls until rebuild drops it. The caller gets a
    // reference of its own to release, so its copy outlives that drop.
    if (!optimisationCopy_) {
        auto* copy = new DIAMOND_STORAGE();
        storage_->copyTo(*copy);
        optimisationCopy_ = KavemOptimizationDiamond::make(copy);
    }
    optimisationCopy_->AddRef();
    return optimisationCopy_;
}

void DiamondImp::setOptimizationDiamond(KavemOptimizationDiamond* diamond)
{
    DIAMOND_STORAGE* record = diamond ? diamond->getRecord() : nullptr;
    if (!record || !storage_)
        return;
    record->copyTo(*storage_);
    // An existing figure must take over the new data, or the next move would write its old data
    // back into the stored diamond. A figure not yet built gets the data in ensureFigure.
    if (figure_)
        storage_->assignToFigure(*figure_);
    rebuild();
}

DIAMOND_ENTRY* DiamondImp::ensureFigure()
{
    if (!figure_ && storage_) {
        // The default brilliant is only a starting shape; the stored diamond's data is put into it
        // at once.
        figure_ = MakeDefaultBrilliantFigure();
        if (figure_)
            storage_->assignToFigure(*figure_);
    }
    return figure_;
}

// Every change of place ends here: the figure is altered first, then written back to the stored
// diamond, then the view is rebuilt.
void DiamondImp::setPlacementTo(const CONFORM& placement)
{
    DIAMOND_ENTRY* figure = ensureFigure();
    if (!figure || !figure->placed)
        return;
    double scale = placement.scale;
    // A scale is worked into the cut model itself and not kept in the placement. With scale 2 the
    // model is scaled by 2 and the placement is stored with scale 1, so the next move does not
    // apply it again.
    if (scale != 1.0) {
        if (figure->model) {
            figure->model->scale(scale);
            figure->copyFromModel();
        }
        figure->updateLayers();
        figure->refreshDependants();
        scale = 1.0;
    }
    figure->placed->placement = BASIS(placement.spin, placement.shift, scale, 0);
    storage_->assignFromFigure(*figure);
    rebuild();
}

void DiamondImp::transform(const CONFORM& g)
{
    if (!storage_)
        return;
    const BASIS& current = storage_->placement;
    const SPIN spin = ComposeSpins(g.spin, current.spin);
    // g acts on the whole placement, about the origin. With no rotation, g.scale 2, g.shift (1, 0,
    // 0) and a current shift of (3, 0, 0), the new shift is (7, 0, 0).
    const DEVORU shift = g.spin(current.shift) * g.scale + g.shift;
    setPlacementTo(CONFORM(spin, shift, g.scale * current.scale));
}

void DiamondImp::move(const CONFORM& g)
{
    if (!storage_)
        return;
    const BASIS& current = storage_->placement;
    const SPIN spin = ComposeSpins(g.spin, current.spin);
    // Unlike transform, the shift is only added to, so rotation and scale leave the diamond's
    // position alone: the same numbers give (4, 0, 0).
    setPlacementTo(CONFORM(spin, current.shift + g.shift, current.scale * g.scale));
}

bool DiamondImp::getPlacement(CONFORM& out)
{
    if (!storage_)
        return false;
    out = storage_->placement;
    return true;
}

bool DiamondImp::setPlacement(const CONFORM& x)
{
    setPlacementTo(x);
    return storage_ != nullptr;
}

bool DiamondImp::applyTransformation(const BASIS& m)
{
    transform(m);
    return true;
}

bool DiamondImp::moveBy(const CONFORM& c)
{
    move(c);
    return true;
}

void DiamondImp::fillModel()
{
    // Cleared first, so a diamond without a cut model shows no geometry left from before.
    ClearModelGeometry(model_);
    SetModelPlacement(model_, storage_->placement);
    if (storage_->model)
        FillModelGeometry(model_, *storage_->model);
    model_.colour = PaletteIndexColour(storage_->colour);
}

void DiamondImp::setColour(uint32_t colour)
{
    // The lowest byte is the first channel passed on, so 0x0080FF is looked up as 255, 128, 0.
    // Only the nearest palette index is stored.
    storage_->colour = NearestPaletteIndex(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // The figure's colour goes back into the stored diamond at each edit.
    if (figure_ && figure_->placed)
        figure_->placed->defaultColour = storage_->colour;
    // The view shows the exact colour until the next fillModel, which takes it from the palette
    // index again.
    model_.colour = colour & 0xFFFFFF;
}

// Geometry is refilled and the cached copy dropped before any message goes out, so an observer
// that asks for either gets the new state.
void DiamondImp::rebuild()
{
    fillModel();
    if (optimisationCopy_) {
        optimisationCopy_->Release();
        optimisationCopy_ = nullptr;
    }
    MessageScannedModelMoved* moved = MessageScannedModelMoved::make();
    if (moved) {
        UpdateAllObservers(nullptr, moved);
        // Gives back the reference from make once the observers have been told.
        moved->Release();
    }
    MessageDiamondWasChanged* changed = MessageDiamondWasChanged::make(this);
    if (changed) {
        UpdateAllObservers(nullptr, changed);
        changed->Release();
    }
}

}  // namespace Kavem
