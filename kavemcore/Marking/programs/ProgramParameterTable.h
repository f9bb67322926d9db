#pragma once
// The parameter object of a program: the choice "Method:" (bits 0-2 of
// the option word) and the parameters of every step, numbered into one
// range.
//
// Ids: 2 "Method:" (0 Unspecified .. 4 Next Diamond), 3 a separator; from
// 10, per step its header ("algorithm: " and the step's name), then one id
// per parameter of the step. A step's own notifications reach the table's
// listeners under the table's ids.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"

#include <memory>
#include <string>
#include <vector>

class FULL_OPTIMIZATION_METHOD;

class KAVEM_API ProgramParameterTable : public CALLBACK_LIST2 {
public:
    enum : int {
        PROGRAM_METHOD_ID = 2,
        PROGRAM_SEPARATOR_ID = 3,
        PROGRAM_FIRST_STEP_ID = 10,
        PROGRAM_STEP_ID_LIMIT = 100,  // parameters kept of one step
    };

    // One entry per step of the program as it is now, holding a use of
    // each step's parameter object and listening to it. The program
    // becomes the owner when the table is attached (runtimeObject).
    explicit ProgramParameterTable(FULL_OPTIMIZATION_METHOD* program);
    // Stops listening to the steps and gives their parameter objects back.
    ~ProgramParameterTable() override;

    // 3, 2, 3, then per step its header id and parameter ids.
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    // Id 2 takes 0..4 (converted to an int) and notifies (2, 2); a step's
    // id writes the step's own parameter.
    int setValue(int id, int type, const void* in) override;

    int stepCount() const { return static_cast<int>(steps_.size()); }

private:
    struct Step {
        CALLBACK_LIST2* parameters = nullptr;
        std::vector<int> ids;
        std::string header;
        ProgramParameterTable* table = nullptr;
    };
    // The step of a table id; *local is the step's own id, or the header
    // when *header is set. Null for ids below 10 and beyond the last.
    Step* locate(int id, int* local, bool* header);
    int firstId(const Step* step) const;
    FULL_OPTIMIZATION_METHOD* program() const;
    static void forward(void* data, int id, int value);

    std::vector<std::unique_ptr<Step>> steps_;
};
