/*
 * Answers automation queries about one solution by reading the engine solution behind a tree item,
 * and sends grading requests and actions back to that item. Diamond queries go through GetDiamond,
 * whose null for a missing solution or a bad index becomes a fallback such as 0, null or "?".
 * Names share one buffer and cut, grade and appraisal texts another, so a caller copies a text
 * before asking for the next of its kind. Once Detach has cleared the item and solution pointers,
 * the same fallbacks answer.
 */
#include "viewer/automation/VitrelSolution.h"

#include "viewer/automation/EngineFace.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/AppraiserContainers.h"
#include "api/DiamondImp.h"
#include "api/KavemNames.h"
#include "api/OptimizationWrappers.h"
#include "api/SolutionImp.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "document/DiamondStorage.h"

namespace {

// Holds the last number handed out, not the next one: after SetSolutionCounter(10) the next
// solution without an engine number gets 11.
int gSolutionCounter = 0;

// A null diamond stays null through dynamic_cast, so GetDiamond's result can be passed in
// unchecked and tested once afterwards.
Kavem::DiamondImp* EngineDiamond(Kavem::Diamond* diamond)
{
    return dynamic_cast<Kavem::DiamondImp*>(diamond);
}

}  // namespace

int CVitrelSolution::GetSolutionCounter()
{
    return gSolutionCounter;
}

void CVitrelSolution::SetSolutionCounter(int value)
{
    gSolutionCounter = value;
}

// The item must not be null here, though later methods accept a null item_ after Detach. An engine
// number of 5 is kept and leaves the counter alone; with 0 or no optimisation solution and the
// counter at 7, this object becomes 8 and so does the counter.
CVitrelSolution::CVitrelSolution(VitrelSolutionItem* item) : item_(item), solution_(item->GetSolution())
{
    if (solution_)
        if (Kavem::KavemOptimizationSolution* optimisation = solution_->getOptimizationSolution()) {
            number_ = optimisation->getNumber();
            optimisation->Release();
        }
    if (number_ <= 0)
        number_ = ++gSolutionCounter;
}

// Only the polyhedra are owned; the item and the engine solution are left untouched.
CVitrelSolution::~CVitrelSolution()
{
    for (POLYHEDRON* polyhedron : polyhedra_)
        delete polyhedron;
}

Kavem::SolutionImp* CVitrelSolution::Engine() const
{
    return dynamic_cast<Kavem::SolutionImp*>(solution_);
}

std::vector<Kavem::Diamond*> CVitrelSolution::Diamonds() const
{
    std::vector<Kavem::Diamond*> diamonds;
    if (Kavem::SolutionImp* engine = Engine())
        for (int i = 0; i < engine->diamondCount(); ++i)
            diamonds.push_back(engine->diamond(i));
    return diamonds;
}

const char* CVitrelSolution::GetName()
{
    Kavem::SolutionImp* engine = Engine();
    name_ = engine ? engine->name() : "error";
    return name_.c_str();
}

double CVitrelSolution::GetTotalMass()
{
    double total = 0;
    for (Kavem::Diamond* diamond : Diamonds())
        total += EngineDiamond(diamond)->getMass();
    return total;
}

double CVitrelSolution::GetTotalPrice()
{
    double total = 0;
    for (Kavem::Diamond* diamond : Diamonds())
        total += EngineDiamond(diamond)->getPrice();
    return total;
}

int CVitrelSolution::GetDiamondCount()
{
    Kavem::SolutionImp* engine = Engine();
    return engine ? engine->diamondCount() : 0;
}

Kavem::Diamond* CVitrelSolution::GetDiamond(int index)
{
    Kavem::SolutionImp* engine = Engine();
    return engine && index >= 0 && index < engine->diamondCount() ? engine->diamond(index) : nullptr;
}

// Null means there is no engine solution, while "?" means the diamond offers no parametric
// interface or no cutting name.
const char* CVitrelSolution::GetDiamondCutName(int index)
{
    if (!Engine())
        return nullptr;
    EngineFace<Kavem::IParametricObject> parametric(GetDiamond(index), Kavem::IID_IParametricObject);
    Kavem::String name;
    if (!parametric.face || !parametric.face->cuttingName(name))
        return "?";
    text_ = static_cast<const char*>(name);
    return text_.c_str();
}

const char* CVitrelSolution::GetDiamondGradeText(int index)
{
    Kavem::Diamond* diamond = GetDiamond(index);
    EngineFace<Kavem::IParametricObject> parametric(diamond, Kavem::IID_IParametricObject);
    Kavem::DiamondImp* engine = EngineDiamond(diamond);
    if (!parametric.face || !engine || !engine->storage())
        return "?";
    // The second parameter appraiser when there is one, else the first.
    Kavem::IParameterAppraiserContainer* container = Kavem::IParameterAppraiserContainer::MakeContainer();
    Kavem::IParameterAppraiser* chosen = container->get(container->count() > 1 ? 1 : 0);
    GradingObject* appraiser = chosen ? chosen->appraiser() : nullptr;
    const char* result = "?";
    int value = 0;
    const char* found = nullptr;
    // The order matters: query fills value with the grade for the diamond's model, and text then
    // turns that value into a name.
    if (appraiser && appraiser->query(value, GRADE_CUT_FROM_TABLE, engine->storage()->model) &&
        appraiser->text(found, GRADE_CUTTING_NAME, 1.0, value) && found) {
        // Copied into the object before the container is released, so the returned pointer does
        // not depend on the container.
        text_ = found;
        result = text_.c_str();
    }
    container->Release();
    return result;
}

double CVitrelSolution::GetDiamondMass(int index)
{
    Kavem::DiamondImp* engine = EngineDiamond(GetDiamond(index));
    return engine ? engine->getMass() : 0.0;
}

double CVitrelSolution::GetDiamondPrice(int index)
{
    Kavem::DiamondImp* engine = EngineDiamond(GetDiamond(index));
    return engine ? engine->getPrice() : 0.0;
}

const char* CVitrelSolution::GetDiamondName(int index)
{
    Kavem::DiamondImp* engine = EngineDiamond(GetDiamond(index));
    if (!engine)
        return nullptr;
    Kavem::String name;
    engine->getName(name);
    name_ = static_cast<const char*>(name);
    return name_.c_str();
}

// A which of 1 selects clarity and any other value colour. The diamond supplies a numeric value
// for that key, and the current appraiser translates it into the option's text.
const char* CVitrelSolution::DataText(int index, int which)
{
    EngineFace<Kavem::IAppraiserDataObject> data(GetDiamond(index), Kavem::IID_IAppraiserDataObject);
    if (!data.face)
        return "?";
    const int key = which == 1 ? Kavem::APPRAISER_KEY_CLARITY : Kavem::APPRAISER_KEY_COLOUR;
    int value = 0;
    if (!data.face->getValue(&value, key))
        return "?";
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    Kavem::IAppraiser* current = container->current();
    const char* result = "?";
    Kavem::String text;
    if (current && current->optionText(text, key, value)) {
        text_ = static_cast<const char*>(text);
        result = text_.c_str();
    }
    if (current)
        current->Release();
    container->Release();
    return result;
}

// The lower limit keeps the ratios from dividing by zero or a tiny mass. On false, *mass may still
// have been written and must not be used.
bool CVitrelSolution::RoughMass(double* mass) const
{
    double density = 0;
    return item_ && item_->GetOpenModel(mass, &density) && *mass >= 1e-6;
}

// A fraction, not a percentage: diamonds totalling 2 from a rough mass of 5 give 0.4.
double CVitrelSolution::GetYield()
{
    double rough = 0;
    return RoughMass(&rough) ? GetTotalMass() / rough : 0.0;
}

double CVitrelSolution::GetMassChangeRatio()
{
    double rough = 0;
    return RoughMass(&rough) ? GetMassChange() / rough : 0.0;
}

bool CVitrelSolution::SetName(const char* name)
{
    Kavem::SolutionImp* engine = Engine();
    if (!engine || !name)
        return false;
    // Only a duplicate name is turned into false; any other exception reaches the caller.
    try {
        engine->setName(name);
    } catch (const Kavem::ErrNameNotUnique&) {
        return false;
    }
    return true;
}

bool CVitrelSolution::HasColour()
{
    uint32_t colour = 0;
    Kavem::SolutionImp* engine = Engine();
    return engine && engine->getColour(&colour);
}

// Black is also 0, so HasColour is needed to tell it from no colour.
uint32_t CVitrelSolution::GetColour()
{
    uint32_t colour = 0;
    Kavem::SolutionImp* engine = Engine();
    return engine && engine->getColour(&colour) ? colour : 0;
}

void CVitrelSolution::SetColour(uint32_t colour)
{
    if (Kavem::SolutionImp* engine = Engine())
        engine->setColour(true, colour);
}

void CVitrelSolution::ClearColour()
{
    if (Kavem::SolutionImp* engine = Engine())
        engine->setColour(false, 0);
}

int CVitrelSolution::GetLayerCount()
{
    Kavem::SolutionImp* engine = Engine();
    return engine ? engine->layerCount() : 0;
}

// Builds a new polyhedron on every call; the array exists for ownership, not to save work. With 3
// slots and a count grown to 5, index 4 deletes all three and leaves five empty slots before
// filling its own, whereas index 2 replaces only slot 2.
const POLYHEDRON* CVitrelSolution::GetDiamondPolyhedron(int index)
{
    const int count = GetDiamondCount();
    if (index < 0 || index >= count)
        return nullptr;
    const size_t at = static_cast<size_t>(index);
    if (at >= polyhedra_.size()) {
        for (POLYHEDRON* polyhedron : polyhedra_)
            delete polyhedron;
        // Nulls overwrite the deleted pointers, so neither the delete below nor the destructor
        // frees them twice.
        polyhedra_.assign(static_cast<size_t>(count), nullptr);
    }
    delete polyhedra_[at];
    polyhedra_[at] = item_ ? item_->MakeDiamondPolyhedron(GetDiamond(index)) : nullptr;
    return polyhedra_[at];
}

// Calls GetDiamondPolyhedron, so a pointer obtained earlier for this index becomes invalid. A
// volume of 100 and a density of 3.5 give 1.75.
double CVitrelSolution::GetDiamondWeight(int index)
{
    double rough = 0, density = 0;
    const POLYHEDRON* polyhedron = GetDiamondPolyhedron(index);
    // A polyhedron is only made when item_ is set, so item_ needs no test of its own.
    if (!polyhedron || !item_->GetOpenModel(&rough, &density))
        return 0.0;
    return polyhedron->volume() * density * 0.005;
}

// Rebuilds the polyhedron of each diamond in turn, which invalidates the pointers a caller holds
// from GetDiamondPolyhedron.
double CVitrelSolution::GetTotalWeight()
{
    double total = 0;
    for (int i = 0; i < GetDiamondCount(); ++i)
        total += GetDiamondWeight(i);
    return total;
}

bool CVitrelSolution::SetState(int state)
{
    if (state < 1 || state > 4 || !item_)
        return false;
    const bool result = item_->RequestGrading(state);
    // Sent after the request, so listeners read the resulting state, and sent even when the item
    // refused. The cast to IVitrelSolution fixes the pointer type that a receiver must convert the
    // integer back to.
    item_->BroadcastEvent(HOST_EVENT_SOLUTION_CHANGED, reinterpret_cast<intptr_t>(static_cast<IVitrelSolution*>(this)));
    return result;
}

bool CVitrelSolution::ItemAction(int action)
{
    if (!item_)
        return false;
    const bool result = item_->RunAction(action);
    item_->BroadcastEvent(HOST_EVENT_SOLUTION_CHANGED, reinterpret_cast<intptr_t>(static_cast<IVitrelSolution*>(this)));
    return result;
}

const IVitrelSolution::NumberRecord* CVitrelSolution::GetNumberRecord(int32_t value)
{
    static NumberRecord record;
    // Assigned separately because a static's initialiser runs only once, which would freeze the
    // first caller's number and value.
    record = {number_, value};
    return &record;
}
