/*
 * Serves plug-ins the stones of the open document by finding tree items, wrapping them in
 * automation objects and turning requests into engine or model calls. A request starts at the
 * workspace, goes to its document and tree, and reaches a diamond item whose automation is made
 * once and then kept by the item; with no diamond marked active, the top model may be offered as a
 * polished stone instead. Parameter reads and writes pass through a short-lived optimization
 * wrapper, and successful writes notify the item's observers. Several getters return pointers to
 * members, so a later call on the same object can overwrite what an earlier one returned.
 */
#include "viewer/automation/DiamondAutomation.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/AppraiserContainers.h"
#include "api/DiamondImp.h"
#include "api/KavemModelImp.h"
#include "api/OptimizationWrappers.h"
#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/EngineFace.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostEvents.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/ParametersAppraiser.h"
#include "viewer/gem/PolyhedronHelpers.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const CONFORM kIdentity(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);

// Cuttings whose cut correction is a half turn about x.
constexpr GUID kTurnedCuttings[] = {
    MakeGuid("{FE6BC6EC-1C29-11D4-8C66-00105A711E33}"), MakeGuid("{FE6BC6F0-1C29-11D4-8C66-00105A711E33}"),
    MakeGuid("{FE6BC6E5-1C29-11D4-8C66-00105A711E33}"), MakeGuid("{C51AD814-9719-4D02-A50D-0335FDAF9F8C}"),
    MakeGuid("{25DD8095-5002-4FC1-BCA7-E1AE01B3517F}")};

// Numbers given to the optimization wrapper are this base plus a mode or index: index 2 is sent as
// 4099, and a reported 4099 is turned back into mode 2.
constexpr int kParameterBase = 4097;

Kavem::DiamondImp* Engine(Kavem::Diamond* diamond)
{
    // Gives null both for a null diamond and for one of another class, so callers need a single
    // check.
    return dynamic_cast<Kavem::DiamondImp*>(diamond);
}

CVitrelDoc* DocumentOf(WorkSpace* workspace)
{
    return workspace ? workspace->GetDocument() : nullptr;
}

// Every item below the root, depth first.
void Walk(TreeItem* item, const std::function<void(TreeItem*)>& visit)
{
    if (!item)
        return;
    // The item passed in is visited too, and a parent comes before its children. Callers that keep
    // the first or the last match depend on this order.
    visit(item);
    for (TreeItem* child : item->GetChildren())
        Walk(child, visit);
}


// A wrapper's parameter read (number, value) and write, over its price
// mode; the wrapper is released after use.
struct Wrapper {
    explicit Wrapper(Kavem::Diamond* diamond) : diamond_(diamond)
    {
        // Stays null without a diamond; Read and Write then fail, so callers need not test the
        // item first.
        if (diamond)
            wrapper = diamond->getOptimizationDiamond();
    }
    ~Wrapper()
    {
        if (wrapper)
            wrapper->Release();
    }
    bool Read(int number, int* reported, double* value)
    {
        // The number goes in twice, and the copy in kind may come back changed. That is how
        // GetParameterMode learns the current mode from a read at the base number.
        int kind = number;
        if (!wrapper || !wrapper->getPriceMode(&kind, value, number))
            return false;
        *reported = kind;
        return true;
    }
    // Writes back and hands the wrapper to the diamond on success.
    bool Write(int number, double value)
    {
        if (!wrapper || !wrapper->setPriceMode(number, value))
            return false;
        // The diamond cannot be null here, because a wrapper is obtained only from a non-null one.
        // A refused value returns earlier and is not handed to the diamond.
        diamond_->setOptimizationDiamond(wrapper);
        return true;
    }
    Kavem::Diamond* diamond_;
    Kavem::KavemOptimizationDiamond* wrapper = nullptr;
};

}  // namespace

double MassFromVolume(const POLYHEDRON* polyhedron, double density)
{
    // A cubic millimetre is 0.001 cubic centimetre and a gram is 5 carats, hence 0.005. For
    // example, 100 cubic millimetres at 3.51524 give 1.75762 carats.
    return polyhedron ? polyhedron->volume() * density * 0.005 : 0.0;
}

// Splits the matrix into scale and rotation, converts the rotation to a quaternion, then rebuilds
// the similarity to prove that the input really was a scaled rotation.
bool ConformFromSimilarity(const MATRIX& matrix, const DEVORU& shift, CONFORM* out)
{
    const double d = det(matrix);
    // The negated comparison also refuses a NaN determinant. Mirrored and collapsed matrices end
    // here as well, before *out is touched.
    if (!(d >= 1e-10))
        return false;
    // Scaling by s multiplies a 3x3 determinant by s cubed. A determinant of 8 gives s = 2, and
    // halving the matrix brings its determinant back to 1. A determinant within 1e-15 of 1 counts
    // as unscaled, and the matrix is used unchanged.
    const double s = std::fabs(d - 1) > 1e-15 ? std::cbrt(d) : 1.0;
    MATRIX m = matrix;
    if (s != 1.0)
        m = (1.0 / s) * matrix;
    if (!(std::fabs(det(m) - 1) < 1e-12))
        return false;
    // The component of largest magnitude first.
    const double r00 = m.m[0][0], r11 = m.m[1][1], r22 = m.m[2][2];
    // For a rotation these are four times the squares of w, x, y and z. The identity gives 4, 0,
    // 0, 0; a half turn about x, with diagonal 1, -1, -1, gives 0, 4, 0, 0. They add up to 4, so
    // the largest is at least 1 apart from rounding.
    const double four[4] = {1 + r00 + r11 + r22, 1 + r00 - r11 - r22, 1 - r00 + r11 - r22, 1 - r00 - r11 + r22};
    int k = 0;
    for (int i = 1; i < 4; ++i)
        if (four[i] > four[k])
            k = i;
    if (!(four[k] > 1e-10))
        return false;
    const double big = std::sqrt(four[k]) / 2;  // the component itself
    // Sums and differences of mirrored off-diagonal entries equal four times a product of two
    // components, so dividing by four times the known one leaves the other. Starting from the
    // largest keeps this divisor near 2 or more; in a half turn w is 0 and could not serve.
    const double q4 = 4 * big;
    double w, x, y, z;
    switch (k) {
    case 0:
        w = big, x = (m.m[2][1] - m.m[1][2]) / q4, y = (m.m[0][2] - m.m[2][0]) / q4, z = (m.m[1][0] - m.m[0][1]) / q4;
        break;
    case 1:
        x = big, w = (m.m[2][1] - m.m[1][2]) / q4, y = (m.m[0][1] + m.m[1][0]) / q4, z = (m.m[0][2] + m.m[2][0]) / q4;
        break;
    case 2:
        y = big, w = (m.m[0][2] - m.m[2][0]) / q4, x = (m.m[0][1] + m.m[1][0]) / q4, z = (m.m[1][2] + m.m[2][1]) / q4;
        break;
    default:
        z = big, w = (m.m[1][0] - m.m[0][1]) / q4, x = (m.m[0][2] + m.m[2][0]) / q4, y = (m.m[1][2] + m.m[2][1]) / q4;
        break;
    }
    SPIN q;
    q.setComponents(w, x, y, z);
    *out = CONFORM(q, shift, s);
    // A determinant of 1 does not prove a rotation, since a shear has it too. Comparing the
    // rebuilt matrix with the input catches that; *out is already written by then, even if the
    // answer is false.
    const SIMILARITY rebuilt(*out);
    double difference = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            difference += std::fabs(rebuilt.matrix.m[i][j] - matrix.m[i][j]);
    // The summed difference is divided by the scale, so the tolerance is relative and large stones
    // are not judged more strictly than small ones.
    return difference / s <= 1e-10;
}

// ---- A diamond of a solution ---------------------------------------------------------

CVitrelDiamondAutomation::CVitrelDiamondAutomation(WorkSpace* workspace, DiamondTreeItem* item)
    : workspace_(WorkSpaceRefOf(workspace)), item_(item), orientation_(kIdentity), cutConform_(kIdentity)
{
}

const Kavem::GeometricModel* CVitrelDiamondAutomation::Model() const
{
    Kavem::DiamondImp* engine = item_ ? Engine(item_->GetDiamond()) : nullptr;
    const Kavem::GeometricModel* model = engine ? engine->getGeometricModel() : nullptr;
    // An empty model counts as none, so the methods using this have one null case to handle.
    return model && !IsEmptyGeometricModel(model) ? model : nullptr;
}

IPolyhedronPtr* CVitrelDiamondAutomation::GetPolyhedron()
{
    POLYHEDRON* polyhedron = MakeModelPolyhedron(Model(), false);
    // A new polyhedron is built for each successful call and handed to its wrapper, which is told
    // to delete it.
    return polyhedron ? new PolyhedronPtr(polyhedron, PolyhedronPtr::OWN_DELETE) : nullptr;
}

CONFORM* CVitrelDiamondAutomation::GetConform()
{
    const Kavem::GeometricModel* model = Model();
    // Starts from the last known orientation, so a conversion that stops early leaves the earlier
    // result in place.
    CONFORM found = orientation_;
    bool ok = false;
    if (model) {
        ok = ConformFromSimilarity(model->transform, model->shift, &found);
        // When only the final comparison failed, found holds the nearest rotation, and it is kept
        // although the message below still appears. Without a model there is no message and the
        // previous orientation is returned.
        if (ok || !(det(model->transform) < 1e-10))
            orientation_ = found;
    }
    if (model && !ok)
        VitrelMessageBox("Internal error: CnfBySim() failed.\n Error code is CODA1\nPlease save the current file and "
                         "pass it to the software vendor with the error code!",
                         MB_ICONEXCLAMATION);
    return &orientation_;
}

const GUID* CVitrelDiamondAutomation::GetCuttingId()
{
    // Cleared first, so a diamond without the parametric interface reports an all-zero id rather
    // than the one from an earlier call.
    cutting_ = GUID{};
    EngineFace<Kavem::IParametricObject> parametric(item_ ? item_->GetDiamond() : nullptr, Kavem::IID_IParametricObject);
    if (parametric.face)
        parametric.face->cuttingGuid(&cutting_);
    return &cutting_;
}

IParameterAppraiser* CVitrelDiamondAutomation::GetParametersAppraiser()
{
    EngineFace<Kavem::IParametricObject> parametric(item_ ? item_->GetDiamond() : nullptr, Kavem::IID_IParametricObject);
    if (!parametric.face)
        return nullptr;
    Kavem::IParameterAppraiserContainer* container = Kavem::IParameterAppraiserContainer::MakeContainer();
    Kavem::IParameterAppraiser* current = nullptr;
    Kavem::IParameterAppraiser* optimisation = nullptr;
    container->getPair(&current, &optimisation);
    // The optimisation appraiser takes precedence; the current one is used when there is none.
    // With neither, the result stays null.
    Kavem::IParameterAppraiser* chosen = optimisation ? optimisation : current;
    CVitrelParametersAppraiser* result = nullptr;
    if (chosen) {
        result = new CVitrelParametersAppraiser();
        result->BindAppraiser(chosen);
        result->BindDiamond(parametric.face);
    }
    container->Release();
    return result;
}

CONFORM* CVitrelDiamondAutomation::GetCutConform()
{
    const GUID id = *GetCuttingId();
    // Reset on each call, because the diamond's cutting may have changed since the last one;
    // cuttings outside the table get the identity.
    cutConform_ = kIdentity;
    for (const GUID& turned : kTurnedCuttings)
        if (turned == id)
            cutConform_ = CONFORM(SPIN(DEVORU(1, 0, 0), M_PI), DEVORU(0, 0, 0), 1.0);
    return &cutConform_;
}

CONFORM* CVitrelDiamondAutomation::GetPlacement()
{
    // With an item this points at the item's own placement, so writing through it changes the item
    // directly. Without one it falls back to the orientation that GetConform also returns.
    return item_ ? &item_->GetPlacement() : &orientation_;
}

bool CVitrelDiamondAutomation::SetPlacement(const CONFORM* placement)
{
    if (!item_ || !placement)
        return false;
    item_->GetPlacement() = *placement;
    return true;
}

double CVitrelDiamondAutomation::GetMass()
{
    Kavem::DiamondImp* engine = item_ ? Engine(item_->GetDiamond()) : nullptr;
    return engine ? engine->getMass() : 0.0;
}

int CVitrelDiamondAutomation::QueryOptimizationData(int kind, int value)
{
    Wrapper w(item_ ? item_->GetDiamond() : nullptr);
    // The integer travels inside a pointer argument; it is widened to pointer size first so that
    // the conversion is well defined in width. Without a wrapper the answer is 0.
    return w.wrapper ? w.wrapper->queryFamily(reinterpret_cast<void*>(static_cast<intptr_t>(value)), kind) : 0;
}

double CVitrelDiamondAutomation::GetMassFromVolume()
{
    std::unique_ptr<POLYHEDRON> polyhedron(MakeModelPolyhedron(Model(), false));
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    // Uses the density of the document's crystal, or 3.51524 when no document is open. This mass
    // comes from the geometry, whereas GetMass takes the engine's figure.
    return MassFromVolume(polyhedron.get(), document ? document->GetCrystal().GetDensity() : 3.51524);
}

const char* CVitrelDiamondAutomation::GetGradeText()
{
    EngineFace<Kavem::IAppraiserDataObject> data(item_ ? item_->GetDiamond() : nullptr,
                                                  Kavem::IID_IAppraiserDataObject);
    // Without appraiser data the text from the last successful call is returned; past this point
    // the old text is dropped, so a missing value or option gives an empty string.
    if (!data.face)
        return grade_.c_str();
    grade_.clear();
    int value = 0;
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    // The appraiser is still used after its container is released, and gets a Release of its own
    // once the text has been copied.
    Kavem::IAppraiser* appraiser = container->current();
    container->Release();
    Kavem::String text;
    if (appraiser && data.face->getValue(&value, Kavem::APPRAISER_KEY_CLARITY) &&
        appraiser->optionText(text, Kavem::APPRAISER_KEY_CLARITY, value))
        grade_ = static_cast<const char*>(text);
    if (appraiser)
        appraiser->Release();
    return grade_.c_str();
}

int CVitrelDiamondAutomation::GetRandomMarker()
{
    // Gives 0 to 3 from the C library's shared generator, so calls also advance the sequence for
    // other users of rand.
    return std::rand() % 4;
}

int CVitrelDiamondAutomation::GetParameterMode()
{
    Wrapper w(item_ ? item_->GetDiamond() : nullptr);
    int reported = 0;
    double value = 0;
    // A failed read also gives 0, so callers cannot tell it from mode 0.
    return w.Read(kParameterBase, &reported, &value) ? reported - kParameterBase : 0;
}

bool CVitrelDiamondAutomation::SetParameterMode(int mode)
{
    Wrapper w(item_ ? item_->GetDiamond() : nullptr);
    int reported = 0;
    double value = 0;
    // The mode is set by writing its own value back: for mode 2, number 4099 is read and then
    // written with the value found. If the read fails, nothing is written.
    if (!w.Read(kParameterBase + mode, &reported, &value) || !w.Write(kParameterBase + mode, value))
        return false;
    // A successful write implies a diamond and therefore an item, so item_ needs no check here.
    MessageObjectModified modified(item_->GetDiamond());
    item_->UpdateAllObservers(nullptr, &modified);
    return true;
}

bool CVitrelDiamondAutomation::GetCutParameter(int index, double* value)
{
    Wrapper w(item_ ? item_->GetDiamond() : nullptr);
    int reported = 0;
    double first = 0;
    // The base number is asked first, and its failure ends the request even if the index itself
    // could be read.
    if (!w.Read(kParameterBase, &reported, &first))
        return false;
    // If the base read reported the wanted parameter, its value is the answer. For index 2, a
    // report of 4099 ends here, while any other report leads to a second read at 4099.
    if (reported == kParameterBase + index) {
        if (value)
            *value = first;
        return true;
    }
    // With a null value the result goes into a local, so a caller can test whether a parameter
    // exists without receiving it.
    return w.Read(kParameterBase + index, &reported, value ? value : &first);
}

bool CVitrelDiamondAutomation::SetCutParameter(int index, double value)
{
    Wrapper w(item_ ? item_->GetDiamond() : nullptr);
    if (!w.Write(kParameterBase + index, value))
        return false;
    MessageObjectModified modified(item_->GetDiamond());
    item_->UpdateAllObservers(nullptr, &modified);
    return true;
}

CVitrelDiamondAutomation::~CVitrelDiamondAutomation()
{
    if (recognition_)
        recognition_->Release();
}

const char* CVitrelDiamondAutomation::RecognitionText(int number)
{
    if (!recognition_) {
        CVitrelAutomation* root = workspace_.Get() ? workspace_.Get()->GetAutomation() : nullptr;
        void* found = nullptr;
        if (!root || !root->GetInterface(IID_IRecognitionResultService, &found) || !found)
            return nullptr;
        // The void pointer is turned back into IBlwInterface before the downcast, which lets the
        // compiler adjust the address if that base does not sit at the start of the service.
        auto* service = static_cast<IRecognitionResultService*>(static_cast<IBlwInterface*>(found));
        service->AddRef();  // for this request only
        std::unique_ptr<POLYHEDRON> polyhedron(MakeModelPolyhedron(Model(), false));
        IRecognitionTexts* result = polyhedron ? service->Recognize(polyhedron.get()) : nullptr;
        if (result) {
            // This reference keeps the texts beyond the service's release below; the destructor
            // gives it back. Later requests reuse them without running recognition again.
            result->AddRef();
            recognition_ = result;
        }
        service->Release();
        if (!recognition_)
            return "Error";  // asked again next time
    }
    return recognition_->GetText(number);
}

const char* CVitrelDiamondAutomation::GetText(int kind)
{
    if (!item_)
        return nullptr;
    // Kinds 1 to 3 become text numbers 0 to 2, so kind 3 asks for text 2.
    if (kind >= 1 && kind <= 3)
        return RecognitionText(kind - 1);
    if (kind == 4097) {
        // Copied into a member so that the returned pointer outlives this call; the next request
        // for the name may invalidate it.
        text_ = item_->GetName();
        return text_.c_str();
    }
    return nullptr;
}

// ---- The polished stone --------------------------------------------------------------

CVitrelPolishedAutomation::CVitrelPolishedAutomation(WorkSpace* workspace, Kavem::IQueryGuid* model)
    : workspace_(WorkSpaceRefOf(workspace)), model_(model), orientation_(kIdentity), cutConform_(kIdentity), placement_(kIdentity)
{
}

IPolyhedronPtr* CVitrelPolishedAutomation::GetPolyhedron()
{
    POLYHEDRON* polyhedron = MakeModelPolyhedron(GetObjectGeometricModel(model_, 3), false);
    return polyhedron ? new PolyhedronPtr(polyhedron, PolyhedronPtr::OWN_DELETE) : nullptr;
}

bool CVitrelPolishedAutomation::SetPlacement(const CONFORM* placement)
{
    if (!placement)
        return false;
    placement_ = *placement;
    return true;
}

double CVitrelPolishedAutomation::GetMass()
{
    // The model is held as a plain pointer with no reference taken, so it must outlive this
    // object. One that is not a KavemModel gives a mass of 0.
    auto* model = dynamic_cast<Kavem::KavemModel*>(model_);
    return model ? model->modelMass() : 0.0;
}

// ---- Solutions and the active diamond -----------------------------------------------

bool CVitrelSolutionAutomation::OnMessage(int, const GUID* message, intptr_t)
{
    return message && *message == EventCodeToMessageGuid(1);
}

bool CVitrelSolutionAutomation::Available(CVitrelAutomation* root)
{
    return root && root->GetWorkSpace();
}

DiamondTreeItem* CVitrelSolutionAutomation::ActiveItem() const
{
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    DiamondTreeItem* active = nullptr;
    if (document)
        Walk(document->GetTreeModel()->GetRootItem(), [&](TreeItem* item) {
            auto* diamond = dynamic_cast<DiamondTreeItem*>(item);
            // The walk does not stop at a match, so a later marked item replaces an earlier one.
            if (diamond && diamond->GetStateFlag())
                active = diamond;
        });
    return active;
}

IVitrelDiamondAutomation* CVitrelSolutionAutomation::GetActiveDiamond()
{
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    if (!document)
        return nullptr;
    // A marked diamond decides the result by itself; the polished stone is considered only when no
    // item is marked.
    if (DiamondTreeItem* active = ActiveItem())
        return GetDiamondAutomation(workspace_.Get(), active->GetDiamond());
    ModelTreeItem* top = document->GetTreeModel()->GetTopItem();
    Kavem::KavemModel* model = top ? top->GetModel() : nullptr;
    void* face = nullptr;
    if (!model || !model->QueryGuid(Kavem::IID_IFacetDescription, &face) || !face)
        return nullptr;
    // The query serves only to learn whether the model has a facet description, so the reference
    // it returned is given back at once.
    static_cast<Kavem::IRefCount*>(face)->Release();
    if (IsEmptyGeometricModel(GetObjectGeometricModel(model, 3)))
        return nullptr;
    // Unlike a diamond's automation, this object is not stored anywhere here; each call makes a
    // new one, and a placement set on one does not show in the next.
    return new CVitrelPolishedAutomation(workspace_.Get(), model);
}

bool CVitrelSolutionAutomation::Activate(IVitrelDiamondAutomation* diamond)
{
    if (!DocumentOf(workspace_.Get()) || !diamond)
        return false;
    DiamondTreeItem* target = nullptr;
    // Passing the polished stone means that no diamond is to be active, so target stays null.
    // Anything else must be this program's own diamond automation, because its tree item is
    // needed.
    if (!(*diamond->GetCuttingId() == POLISHED_STONE_CUTTING)) {
        auto* face = dynamic_cast<CVitrelDiamondAutomation*>(diamond);
        target = face ? face->GetItem() : nullptr;
        if (!target)
            return false;
    }
    DiamondTreeItem* old = ActiveItem();
    // Choosing what is already active succeeds without notifications or an event. This covers the
    // polished stone when no diamond is marked.
    if (old == target)
        return true;
    if (old) {
        // The old item is unmarked and its observers are told before the new one is marked, so
        // observers do not find both marked during the change.
        old->SetStateFlag(false);
        MessageUpdateTreeItem update(old);
        old->UpdateAllObservers(nullptr, &update);
    }
    if (target) {
        target->SetStateFlag(true);
        MessageUpdateTreeItem update(target);
        target->UpdateAllObservers(nullptr, &update);
    }
    // Sent after both flags are final, so a listener that asks for the active diamond gets the new
    // one. The workspace exists here because a document was found through it.
    workspace_.Get()->BroadcastEvent(HOST_EVENT_ACTIVE_DIAMOND, 0);
    return true;
}

int CVitrelSolutionAutomation::GetSolutionCount()
{
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    return document && document->GetModel() ? document->GetModel()->GetSolutionCount() : 0;
}

IVitrelSolution* CVitrelSolutionAutomation::GetSolution(int index)
{
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    // The range is checked before the cast to unsigned, where -1 would become 4294967295.
    if (!document || !document->GetModel() || index < 0 || index >= GetSolutionCount())
        return nullptr;
    IVitrelSolution* solution = document->GetModel()->GetSolution(static_cast<uint32_t>(index));
    if (solution)
        solution->AddRef();
    return solution;
}

bool CVitrelSolutionAutomation::ShowOnlySolution(IVitrelSolution* solution)
{
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    // A null solution is passed on as it is, leaving the model to accept or refuse it.
    return document && document->GetModel() && document->GetModel()->SetActiveSolution(solution);
}

bool CVitrelSolutionAutomation::SelectSolution(IVitrelSolution* solution)
{
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    return document && document->GetModel() && document->GetModel()->SelectSolution(solution);
}

IVitrelSolution* CVitrelSolutionAutomation::GetActiveSolution()
{
    CVitrelDoc* document = DocumentOf(workspace_.Get());
    IVitrelSolution* solution = document && document->GetModel() ? document->GetModel()->GetActiveSolution() : nullptr;
    if (solution)
        solution->AddRef();
    return solution;
}

IVitrelDiamondAutomation* GetDiamondAutomation(WorkSpace* workspace, Kavem::IQueryGuid* engineObject)
{
    CVitrelDoc* document = DocumentOf(workspace);
    if (!document || !engineObject)
        return nullptr;
    DiamondTreeItem* found = nullptr;
    Walk(document->GetTreeModel()->GetRootItem(), [&](TreeItem* item) {
        auto* diamond = dynamic_cast<DiamondTreeItem*>(item);
        // The first match is kept, though the walk goes on to the end. Both sides are compared as
        // IQueryGuid, since a base class pointer may hold a different address from the diamond's.
        if (!found && diamond && diamond->GetDiamond() &&
            static_cast<Kavem::IQueryGuid*>(diamond->GetDiamond()) == engineObject)
            found = diamond;
    });
    if (!found)
        return nullptr;
    // Creation and scene registration happen together on the first request, so later requests
    // return the same object and do not register it again.
    if (!found->GetDiamondAutomation()) {
        found->SetDiamondAutomation(new CVitrelDiamondAutomation(workspace, found));
        // Plug-ins set the diamond's visibility with its automation as key.
        CVitrelAutomation* root = workspace->GetAutomation();
        if (CVitrelAutoSceneManager* scenes = root ? root->GetSceneManagerFace() : nullptr)
            scenes->RegisterObject(found, found->GetDiamondAutomation());
    }
    IVitrelDiamondAutomation* automation = found->GetDiamondAutomation();
    // The item keeps its automation, so this extra reference belongs to the caller.
    automation->AddRef();
    return automation;
}
