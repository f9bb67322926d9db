/*
 * Shows a program's method choice and the parameters of its steps as one flat property table. The
 * constructor records the parameter object and id list of every step that has a method; a step
 * then occupies a run of consecutive table ids, its header first and its parameters after it.
 * locate turns a table id into a step and that step's own id for describe, getValue and setValue,
 * while forward goes the other way for change notifications. Table ids are computed from the step
 * order and list lengths, so neither may change after construction.
 */
#include "Marking/programs/ProgramParameterTable.h"

#include "Marking/programs/FullOptimizationMethod.h"

#include <algorithm>

namespace {

// The position in this list is the value setValue stores, so the order matters, and the count 5
// and the maximum 4 must follow its length.
const char* const kProgramTableMethodNames[] = {"Unspecified", "Local 05", "Global 05", "Global 06", "Next Diamond"};
const PROPERTY_CHOICES kProgramTableMethodChoices{5, kProgramTableMethodNames};
constexpr int kProgramTableMaxMethod = 4;

}  // namespace

ProgramParameterTable::ProgramParameterTable(FULL_OPTIMIZATION_METHOD* program)
{
    if (!program)
        return;
    for (METHOD_STEP_LINK* link = program->firstStep(); link; link = link->next) {
        OPTIMIZATION_METHOD* method = link->method();
        if (!method)
            continue;
        // Allocated separately so that its address, handed to advise below, stays valid when
        // steps_ grows.
        auto step = std::make_unique<Step>();
        step->table = this;
        const char* name = method->getName();
        step->header = std::string("algorithm: ") + (name ? name : "");
        step->parameters = method->runtimeObject();
        // A step without a parameter object still gets its header row, with no ids after it.
        if (step->parameters) {
            int ids[PROGRAM_STEP_ID_LIMIT];
            int count = PROGRAM_STEP_ID_LIMIT;
            // The count goes in as the room in the array and comes back as the number of ids; the
            // clamp keeps the copy inside the array whatever is answered.
            step->parameters->listIds(ids, &count);
            step->ids.assign(ids, ids + std::clamp(count, 0, static_cast<int>(PROGRAM_STEP_ID_LIMIT)));
            step->parameters->advise(&ProgramParameterTable::forward, step.get());
        }
        steps_.push_back(std::move(step));
    }
}

ProgramParameterTable::~ProgramParameterTable()
{
    for (const std::unique_ptr<Step>& step : steps_) {
        if (!step->parameters)
            continue;
        // Needs the same function and pointer as advise. It must happen before the Step is freed,
        // or a later notification would reach a dead pointer.
        step->parameters->unadvise(&ProgramParameterTable::forward, step.get());
        step->parameters->release();
    }
}

FULL_OPTIMIZATION_METHOD* ProgramParameterTable::program() const
{
    // Asked anew on each call and checked by type, so callers have to handle null.
    OPTIMIZATION_METHOD* method = owner();
    return IsFullOptimizationMethod(method) ? static_cast<FULL_OPTIMIZATION_METHOD*>(method) : nullptr;
}

// With F as PROGRAM_FIRST_STEP_ID and steps of 3 and 2 parameters, the headers get F and F + 4. A
// step not in the list gives the id after the last row.
int ProgramParameterTable::firstId(const Step* step) const
{
    int id = PROGRAM_FIRST_STEP_ID;
    for (const std::unique_ptr<Step>& s : steps_) {
        if (s.get() == step)
            break;
        id += 1 + static_cast<int>(s->ids.size());
    }
    return id;
}

ProgramParameterTable::Step* ProgramParameterTable::locate(int id, int* local, bool* header)
{
    int first = PROGRAM_FIRST_STEP_ID;
    for (const std::unique_ptr<Step>& s : steps_) {
        const int n = static_cast<int>(s->ids.size());
        if (id == first) {
            *header = true;
            *local = 0;
            return s.get();
        }
        // In the same example F + 6 lies past the first step's F + 3, so first moves on to F + 4;
        // the index is then 6 - 4 - 1 = 1, the second parameter. When no step matches, the outputs
        // stay unset.
        if (id > first && id <= first + n) {
            *header = false;
            *local = s->ids[static_cast<size_t>(id - first - 1)];
            return s.get();
        }
        first += 1 + n;
    }
    return nullptr;
}

void ProgramParameterTable::forward(void* data, int id, int value)
{
    auto* step = static_cast<Step*>(data);
    const auto at = std::find(step->ids.begin(), step->ids.end(), id);
    if (at == step->ids.end())
        return;
    ProgramParameterTable* table = step->table;
    // Reverses locate: index 1 in the step starting at F + 4 is reported as F + 4 + 1 + 1 = F + 6.
    // Ids outside the recorded list were dropped above.
    table->notify(table->firstId(step) + 1 + static_cast<int>(at - step->ids.begin()), value);
}

int ProgramParameterTable::listIds(int* ids, int* count)
{
    if (!count)
        return 0;
    // The count is the room on entry and the number written on return. A null array gives 0, not
    // the size needed, and a short one cuts the list without an error.
    const int room = ids ? std::max(*count, 0) : 0;
    int n = 0;
    auto put = [&](int id) {
        if (n < room)
            ids[n++] = id;
    };
    put(PROGRAM_SEPARATOR_ID);
    put(PROGRAM_METHOD_ID);
    put(PROGRAM_SEPARATOR_ID);
    int next = PROGRAM_FIRST_STEP_ID;
    for (const std::unique_ptr<Step>& s : steps_)
        for (size_t i = 0; i <= s->ids.size(); ++i)
            put(next++);
    *count = n;
    return 0;
}

int ProgramParameterTable::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    if (kind != 1 || !out)
        return 1;
    if (id == PROGRAM_METHOD_ID) {
        *out = PROPERTY_DESCRIPTOR{id, "Method:", PROPERTY_INT, 4, reinterpret_cast<intptr_t>(&kProgramTableMethodChoices)};
        return 0;
    }
    if (id == PROGRAM_SEPARATOR_ID) {
        *out = PROPERTY_DESCRIPTOR{id, nullptr, PROPERTY_NONE, 8, 0};
        return 0;
    }
    int local = 0;
    bool header = false;
    Step* step = locate(id, &local, &header);
    if (!step)
        return 1;
    // The text belongs to the Step, so the descriptor's pointer is good as long as the table
    // exists.
    if (header) {
        *out = PROPERTY_DESCRIPTOR{id, step->header.c_str(), PROPERTY_NONE, 17, 0};
        return 0;
    }
    // The step answers with its own id, which is replaced by the table id so that the caller can
    // pass it back to getValue and setValue.
    const int answer = step->parameters->describe(local, 1, out);
    if (answer == 0)
        out->id = id;
    return answer;
}

int ProgramParameterTable::getValue(int id, int type, void* out)
{
    if (id == PROGRAM_METHOD_ID) {
        FULL_OPTIMIZATION_METHOD* owner = program();
        if (!owner || !out)
            return 1;
        const int value = owner->methodKind();
        return ConvertPropertyValue(out, type, &value, PROPERTY_INT);
    }
    int local = 0;
    bool header = false;
    Step* step = locate(id, &local, &header);
    if (!step || header)
        return 1;
    return step->parameters->getValue(local, type, out);
}

int ProgramParameterTable::setValue(int id, int type, const void* in)
{
    if (id == PROGRAM_METHOD_ID) {
        FULL_OPTIMIZATION_METHOD* owner = program();
        if (!owner || !in)
            return 1;
        int value = 0;
        if (const int error = ConvertPropertyValue(&value, PROPERTY_INT, in, type))
            return error;
        if (value < 0 || value > kProgramTableMaxMethod)
            return 1;
        // The method sits in the low three bits and the others are kept: options 0x2B with value 2
        // become 0x28 | 2 = 0x2A. Values 5 to 7 would fit but have no name, hence the check above.
        owner->options = (owner->options & ~7u) | static_cast<uint32_t>(value);
        notify(PROGRAM_METHOD_ID, 2);
        return 0;
    }
    int local = 0;
    bool header = false;
    Step* step = locate(id, &local, &header);
    if (!step || header)
        return 1;
    // No notify here, unlike the method row: changes the step's object reports arrive through
    // forward.
    return step->parameters->setValue(local, type, in);
}
