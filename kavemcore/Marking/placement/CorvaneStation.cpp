#include "Marking/placement/CorvaneStation.h"

#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/Marking.h"
#include "Marking/placement/SourceObjectData.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/HashTable.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Workspace.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/OptionWords.h"
#include "optimise/ProcessEnvironment.h"
#include "Marking/placement/RestrictionBoxes.h"
#include "optimise/RestrictionFigures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {

template <typename T> T* CorvaneStationInput(const HashTable* table, const char* key)
{
    return static_cast<T*>(FindEnvironmentObject(table, key));
}

// The library's objects for the restrictions, read by the library during
// the one call it is handed to; the caller keeps it (Release ends nothing).
class CorvaneObjectList final : public ICorvaneList {
public:
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    void DeleteSelf() override {}
    int Count() override { return static_cast<int>(items.size()); }
    ICorvaneObject* Item(int index) override
    {
        return index >= 0 && index < Count() ? items[static_cast<size_t>(index)] : nullptr;
    }
    std::vector<ICorvaneObject*> items;
};

// The geometry the source object data reports while it makes the pomarel.
class CorvaneDataSet final : public IGeometryListener {
public:
    void ModelBody(const POLYHEDRON* body) override { model = body; }
    void BodiesA(POLYHEDRON* const* list, int count) override { append(list, count); }
    void BodiesB(POLYHEDRON* const* list, int count) override { append(list, count); }
    void Points(const DEVORU* list, int count) override
    {
        for (int i = 0; list && i < count; ++i)
            points.push_back(list[i]);
    }
    void Spheres(const SPHERE_RECORD* list, int count) override
    {
        for (int i = 0; list && i < count; ++i)
            spheres.push_back(list[i]);
    }
    const POLYHEDRON* model = nullptr;
    std::vector<const POLYHEDRON*> bodies;
    std::vector<DEVORU> points;
    std::vector<SPHERE_RECORD> spheres;

private:
    void append(POLYHEDRON* const* list, int count)
    {
        for (int i = 0; list && i < count; ++i)
            if (list[i])
                bodies.push_back(list[i]);
    }
};

void ReleaseOutside(ICorvaneObject* object, const char* what)
{
    if (object)
        GuardedOutsideCall([&] { object->Release(); }, what);
}

constexpr double kCorvaneModelSize = 6.0;
constexpr double kCorvaneTolerance = 1e-8;

// A copy of the model scaled by factor.
DIAMOND_PRICE* ScaledCopy(const DIAMOND_PRICE* model, double factor)
{
    DIAMOND_PRICE* copy = const_cast<DIAMOND_PRICE*>(model)->cloneSelf();
    if (copy)
        copy->scale(factor);
    return copy;
}

std::mutex gCorvaneStationLock;

}  // namespace

// --- CorvaneDiamond --------------------------------------------------------

CorvaneDiamond::CorvaneDiamond(POLYHEDRON* polyhedron, double volume, bool owns)
    : polyhedron_(polyhedron), volume_(volume), owns_(owns)
{
}

CorvaneDiamond::~CorvaneDiamond()
{
    if (owns_)
        delete polyhedron_;
}

bool CorvaneDiamond::GetPolyhedron(POLYHEDRON** out, int* word)
{
    if (out)
        *out = polyhedron_;
    if (word)
        *word = 1;
    return polyhedron_ != nullptr;
}

bool CorvaneDiamond::GetVolume(double* out)
{
    if (out)
        *out = volume_;
    return true;
}

CorvaneDiamond* MakeCorvaneDiamond(DIAMOND_PRICE* model, bool halfTurn, bool owned)
{
    if (!model)
        return nullptr;
    const double density = GetDiamondDensity();
    const double volume = std::fabs(density) > kCorvaneTolerance ? model->mass() / density * 200.0 : model->volume();
    if (!halfTurn)
        return new (std::nothrow) CorvaneDiamond(model, volume, owned);
    auto* turned = new (std::nothrow) POLYHEDRON;
    if (turned) {
        model->copyTo(*turned);
        for (int i = 0; i < turned->vertexCount; ++i) {
            turned->vertices[i].y = -turned->vertices[i].y;
            turned->vertices[i].z = -turned->vertices[i].z;
        }
        turned->computeSidePlanes();
    }
    if (owned)
        delete model;
    if (!turned)
        return nullptr;
    return new (std::nothrow) CorvaneDiamond(turned, volume, true);
}

// --- CorvaneDiamondData ----------------------------------------------------

CorvaneDiamondData::CorvaneDiamondData(DIAMOND_STORAGE* storage) : stored(storage)
{
    model = stored && stored->model ? stored->model->cloneSelf() : nullptr;
    if (!model)
        return;
    flipped = model->sideCount > 0 && model->sides[0].plane.normal.z < 0;
    if (std::fabs(model->size() - kCorvaneModelSize) > kCorvaneTolerance)
        model->scale(kCorvaneModelSize / model->size());
    initial = MakeCorvaneDiamond(model, flipped, false);
}

CorvaneDiamondData::~CorvaneDiamondData()
{
    if (initial)
        initial->Release();
    for (CorvaneForm& form : forms)
        delete form.model;
    delete model;
}

int CorvaneDiamondData::GetParameterNameCount()
{
    return static_cast<int>(names.size());
}

const char* CorvaneDiamondData::GetParameterName(int index)
{
    return index >= 0 && index < GetParameterNameCount() ? names[static_cast<size_t>(index)].c_str() : nullptr;
}

bool CorvaneDiamondData::GetBounds(double* lower_, double* upper_, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= lower.size() || static_cast<size_t>(index) >= upper.size())
        return false;
    if (lower_)
        *lower_ = lower[static_cast<size_t>(index)];
    if (upper_)
        *upper_ = upper[static_cast<size_t>(index)];
    return true;
}

ICorvaneDiamond* CorvaneDiamondData::GetInitialDiamond()
{
    return initial;
}

bool CorvaneDiamondData::GetValues(double* out)
{
    if (out && !values.empty())
        std::memcpy(out, values.data(), values.size() * sizeof(double));
    return true;
}

int CorvaneDiamondData::GetFormCount()
{
    return static_cast<int>(forms.size());
}

bool CorvaneDiamondData::GetFormValues(double* out, int index)
{
    if (index < 0 || index >= GetFormCount())
        return false;
    const std::vector<double>& v = forms[static_cast<size_t>(index)].values;
    if (out && !v.empty())
        std::memcpy(out, v.data(), v.size() * sizeof(double));
    return true;
}

ICorvaneDiamond* CorvaneDiamondData::MakeDiamond(uint8_t* ok, int form, int, const CorvaneValue* list)
{
    if (ok)
        *ok = 1;
    if (form < 0 || form >= GetFormCount())
        return nullptr;
    const CorvaneForm& f = forms[static_cast<size_t>(form)];
    // No parameter is varied yet (names stays empty), so a value list
    // changes nothing: the diamond is the form's model.
    (void)list;
    return MakeCorvaneDiamond(f.model, f.halfTurn, false);
}

CorvaneForm CorvaneDiamondData::ownForm() const
{
    CorvaneForm own;
    own.model = model;
    own.halfTurn = flipped;
    return own;
}

// --- Run context -----------------------------------------------------------

bool CalculatorForwarder::SetDiamondData(ICorvaneDiamondData* data)
{
    bool answer = false;
    if (!GuardedOutsideCall([&] { answer = calculator_->SetDiamondData(data); }, "Corvane SetDiamondData"))
        return false;
    return answer;
}

bool CalculatorForwarder::Calculate(bool bound, ICorvaneAnswer** out, const PLANE* base, void* a, void* b)
{
    bool answer = false;
    if (!GuardedOutsideCall(
            [&] { answer = bound ? calculator_->CalculateBound(out, base, a, b) : calculator_->Calculate(out, base, a, b); },
            "Corvane Calculate"))
        return false;
    return answer;
}

CorvaneRunContext::CorvaneRunContext(ICorvaneCalculator* calculator, IPomarel2* pomarel,
                                     std::vector<ICorvaneObject*> keep)
    : CalculatorForwarder(calculator), pomarel_(pomarel), keep_(std::move(keep))
{
}

CorvaneRunContext::~CorvaneRunContext()
{
    for (ICorvaneObject* object : keep_)
        ReleaseOutside(object, "Corvane Release");
    if (pomarel_)
        pomarel_->Free();
}

// --- Stations --------------------------------------------------------------

ICorvaneStation* CorvaneStationOfKind(int masterKind)
{
    const char* file = masterKind == 1 ? CORVANE_LIBRARY : masterKind == 2 ? CORVANE_RESERVED_LIBRARY : nullptr;
    if (!file)
        return nullptr;
    // Processes may be set up on worker threads: one station per file.
    std::lock_guard<std::mutex> lock(gCorvaneStationLock);
    return static_cast<ICorvaneStation*>(LoadOptimizerStation(file));
}

// --- Process ---------------------------------------------------------------

CorvaneStationProcess::CorvaneStationProcess(HashTable& table) : options(new PROPERTY_SET), inputs(&table)
{
    options->addRef();
    DefinePlacementOptions(*options);
}

CorvaneStationProcess::~CorvaneStationProcess()
{
    // Newest first: a source record goes before the figure it describes.
    while (!convertedRestrictions.empty())
        convertedRestrictions.pop_back();
    if (runContext)
        runContext->Release();
    if (diamondData)
        diamondData->Release();
    options->release();
}

PROPERTY_SET* CorvaneStationProcess::GetParameters()
{
    return options;
}

void CorvaneStationProcess::AddRestrictions(MARKING* marking)
{
    if (!marking)
        return;
    for (int i = 0; i < marking->diamondCount(); ++i)
        AddRestriction(marking->getDiamond(i));
}

void CorvaneStationProcess::AddRestriction(OBJECT* object)
{
    if (object)
        restrictions.push_back(object);
}

int CorvaneStationProcess::Init()
{
    if (runContext || diamondData)
        return 1;  // set up already
    int crystalIndex = 0, diamondIndex = 0, parameter = 0, boundOption = 0;
    if (options->getValue(PLACEMENT_CRYSTAL, PROPERTY_INT, &crystalIndex) != 0 ||
        options->getValue(PLACEMENT_DIAMOND, PROPERTY_INT, &diamondIndex) != 0 ||
        options->getValue(PLACEMENT_PARAMETER, PROPERTY_INT, &parameter) != 0 ||
        options->getValue(PLACEMENT_BOUND, PROPERTY_INT, &boundOption) != 0)
        return 0;
    char key[32];
    std::snprintf(key, sizeof key, "Model%i", crystalIndex);
    auto* crystal = CorvaneStationInput<FIGURE_ENTRY>(inputs, key);
    std::snprintf(key, sizeof key, "DiamondStorage%i", diamondIndex);
    auto* stored = CorvaneStationInput<DIAMOND_STORAGE>(inputs, key);
    const int variedCode = parameter == 1 ? 7 : parameter == 2 ? 10 : 0;
    bound = boundOption != 0;

    std::vector<OBJECT*> local;
    const auto* environ = CorvaneStationInput<BAG>(inputs, "Environ");
    if (environ && IsBag(environ))
        for (int i = 0; i < environ->count(); ++i)
            if ((environ->value(i) & 3u) == 1u && environ->object(i))
                local.push_back(environ->object(i));
    auto* source = CorvaneStationInput<ISourceObjectData>(inputs, "SourceObjectData");
    if (!crystal || !stored || !source)
        return 0;

    for (OBJECT* object : restrictions) {
        if (!IsDiamondStorage(object)) {
            local.push_back(object);
            terminal_printf("Some restriction is not emplemented yet\n");
            continue;
        }
        auto* earlier = static_cast<DIAMOND_STORAGE*>(object);
        POLYHEDRON* body = FigureModelAtSize(earlier->model, GetLayerThickness(inputs));
        if (!body)
            continue;
        auto* figure = new (std::nothrow) POLYHEDRON_ENTRY(body);
        if (!figure) {
            delete body;
            continue;
        }
        UnlinkObjects(&FiguresRoot, figure);
        figure->placed->placement = earlier->placement;
        convertedRestrictions.emplace_back(figure);
        local.push_back(figure);
        if (SOURCE_OBJECT_RECORD* record = MakeSourceObjectRecord(*inputs, figure))
            convertedRestrictions.emplace_back(record);
    }

    setUpLibrary(crystal, source, local, variedCode);
    if (runContext) {
        diamondData = new (std::nothrow) CorvaneDiamondData(stored);
        // The calculator's answer does not matter: a refusing one answers
        // no run.
        if (diamondData)
            runContext->SetDiamondData(diamondData);
    }
    return 1;
}

void CorvaneStationProcess::setUpLibrary(FIGURE_ENTRY* crystal, ISourceObjectData* source,
                                         std::vector<OBJECT*>& local, int)
{
    ICorvaneStation* station =
        CorvaneStationOfKind(static_cast<int>(OptionBits(CorvaneOptionWord.load(), 1, 3)));
    if (!station)
        return;
    ICorvane* corvane = nullptr;
    int refused = -1;
    if (!GuardedOutsideCall([&] { refused = station->QueryInterface(IID_ICorvane, reinterpret_cast<void**>(&corvane)); },
                            "Corvane QueryInterface") ||
        refused != 0 || !corvane)
        return;
    CorvaneDataSet data;
    IPomarel2* pomarel = source->CreateCorvanePomarel2(&data, 1, crystal, local.empty() ? nullptr : local.data(),
                                                       static_cast<int>(local.size()));
    if (!pomarel) {
        ReleaseOutside(corvane, "Corvane Release");
        return;
    }
    ICorvaneObject* model = nullptr;
    CorvaneObjectList list;
    const bool made = GuardedOutsideCall(
        [&] {
            model = corvane->MakeModel(data.model);
            for (const POLYHEDRON* body : data.bodies)
                if (ICorvaneObject* o = corvane->MakeBody(body))
                    list.items.push_back(o);
            if (!data.points.empty())
                if (ICorvaneObject* o = corvane->MakePoints(data.points.data(), static_cast<int>(data.points.size())))
                    list.items.push_back(o);
            for (const SPHERE_RECORD& s : data.spheres)
                if (ICorvaneObject* o = corvane->MakeSphere(&s.centre, s.radius))
                    list.items.push_back(o);
        },
        "Corvane objects");
    ICorvaneSolver* solver = nullptr;
    bool solved = false;
    if (made)
        GuardedOutsideCall([&] { solved = corvane->CreateSolver(&solver, model, &list, nullptr); }, "Corvane solver");
    if (!solved) {
        ReleaseOutside(model, "Corvane Release");
        for (ICorvaneObject* o : list.items)
            ReleaseOutside(o, "Corvane Release");
        pomarel->Free();
        ReleaseOutside(solver, "Corvane Release");
        ReleaseOutside(corvane, "Corvane Release");
        return;
    }
    if (model)
        list.items.push_back(model);
    ICorvaneCalculator* calculator = nullptr;
    bool calculating = false;
    GuardedOutsideCall([&] { calculating = solver && solver->GetCalculator(&calculator, nullptr); }, "Corvane calculator");
    std::vector<ICorvaneObject*> keep = list.items;
    if (calculator)
        keep.push_back(calculator);
    if (solver)
        keep.push_back(solver);
    keep.push_back(corvane);
    if (!calculating || !calculator) {
        // Nothing to run: release what was made now.
        CorvaneRunContext* unused = new (std::nothrow) CorvaneRunContext(nullptr, pomarel, std::move(keep));
        if (unused)
            unused->Release();
        return;
    }
    runContext = new (std::nothrow) CorvaneRunContext(calculator, pomarel, std::move(keep));
}

PlacementResult* CorvaneStationProcess::CalculateDiamond(const PLANE& base)
{
    if (!runContext || !diamondData)
        return nullptr;
    ICorvaneAnswer* answer = nullptr;
    if (!runContext->Calculate(bound, &answer, &base, nullptr, nullptr) || !answer)
        return nullptr;
    PlacementResult* result = convert(answer);
    ReleaseOutside(answer, "Corvane Release");
    return result;
}

PlacementResult* CorvaneStationProcess::convert(ICorvaneAnswer* answer)
{
    CorvanePlacement placement{};
    bool placed = false;
    if (!GuardedOutsideCall([&] { placed = answer->GetPlacement(&placement); }, "Corvane GetPlacement") || !placed)
        return nullptr;
    std::vector<double> doubles(diamondData->names.size(), 0.0);
    int formIndex = -1;
    bool formed = false;
    if (!GuardedOutsideCall(
            [&] { formed = answer->GetForm(&formIndex, doubles.data(), static_cast<int>(doubles.size())); },
            "Corvane GetForm") ||
        !formed)
        return nullptr;
    const bool inList = formIndex >= 0 && formIndex < diamondData->GetFormCount();
    const CorvaneForm form = inList ? diamondData->forms[static_cast<size_t>(formIndex)] : diamondData->ownForm();
    if (!form.model)
        return nullptr;
    // The stored diamond gets its own copy of the model: scaled when the
    // placement's scale is not 1, else as the form holds it.
    DIAMOND_PRICE* model = std::fabs(placement.scale - 1.0) > kCorvaneTolerance
                               ? ScaledCopy(form.model, placement.scale)
                               : form.model->cloneSelf();
    if (!model)
        return nullptr;
    auto* storage = new (std::nothrow) DIAMOND_STORAGE(model);
    if (!storage) {
        delete model;
        return nullptr;
    }
    const DIAMOND_STORAGE* stored = diamondData->stored;
    storage->mass = model->mass();
    storage->grade1 = stored->grade1;
    storage->grade2 = stored->grade2;
    storage->grade3 = stored->grade3;
    storage->preset1 = stored->preset1;
    storage->preset2 = stored->preset2;
    storage->preset3 = stored->preset3;
    storage->viewValue = stored->viewValue;
    storage->presetFlags = stored->presetFlags;
    storage->word12 = stored->word12;
    storage->colour = stored->colour;
    storage->category = stored->category;
    storage->roundedMass = model->roundedMass();
    storage->price = model->price();
    storage->setCutName(stored->getCutName());
    // The answer's rotation taken over its norm.
    SPIN rotation;
    rotation.setComponents(placement.rotation[0], placement.rotation[1], placement.rotation[2], placement.rotation[3]);
    if (form.halfTurn) {
        const double c = 1.5707963267948966;
        SPIN halfTurn;
        halfTurn.setComponents(std::cos(c), std::sin(c), 0.0, 0.0);
        rotation = rotation * halfTurn;
    }
    storage->placement =
        BASIS(rotation, DEVORU(placement.shift[0], placement.shift[1], placement.shift[2]), 1.0, 0);
    const PLANE plane = model->sideCount > 0 ? static_cast<const CONFORM&>(storage->placement)(model->sides[0].plane)
                                             : PLANE(DEVORU(0, 0, 1), 0);
    PlacementResult* result = MakePlacementResult(storage, plane, 1.0);
    if (!result)
        delete storage;
    return result;
}

IPlacementProcess* MakeCorvaneStationProcess(HashTable& inputs)
{
    return new (std::nothrow) CorvaneStationProcess(inputs);
}

namespace {

struct CorvaneStationInstaller {
    CorvaneStationInstaller() { SetPlacementProcessMaker(PLACEMENT_KIND_STATION, &MakeCorvaneStationProcess); }
} gCorvaneStationInstaller;

}  // namespace
