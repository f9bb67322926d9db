#pragma once
// The optimisation-program steps of a program (types 0x1817 and 0x1818):
// each holds two sub-programs and the option bits of its process.
//
// Record "MFM3", after the method base record: the type code of the first
// sub-program (0 for none) and its record, the same for the second, the
// option word and an empty section-size header. "MFM1" records carry no
// option word; "MFM2" records no header.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"

#include <cstdint>

enum : int {
    OPTIMIZE_METHOD_TYPE = 0x1817,
    OPTIMIZE_AND_DRAW_METHOD_TYPE = 0x1818,
};

// Two owned sub-programs, either may be null, and option bits.
class KAVEM_API PROGRAM_PAIR {
public:
    PROGRAM_PAIR() = default;
    // Clones of the other's programs and its options.
    PROGRAM_PAIR(const PROGRAM_PAIR& other);
    PROGRAM_PAIR& operator=(const PROGRAM_PAIR& other);
    // Deletes both programs.
    ~PROGRAM_PAIR();

    OPTIMIZATION_METHOD* first() const { return first_; }
    OPTIMIZATION_METHOD* second() const { return second_; }
    // Store a clone of the method and delete the previous one; the stored
    // pointer again does nothing; null clears.
    void setFirst(const OPTIMIZATION_METHOD* method);
    void setSecond(const OPTIMIZATION_METHOD* method);
    // Takes over both methods (either may be null), deleting the previous.
    void adopt(OPTIMIZATION_METHOD* first, OPTIMIZATION_METHOD* second);

    uint32_t options = 0;

private:
    OPTIMIZATION_METHOD* first_ = nullptr;
    OPTIMIZATION_METHOD* second_ = nullptr;
};

class KAVEM_API OPTIMIZE_METHOD : public OPTIMIZATION_METHOD {
public:
    // Named "Program", no sub-programs, options 0.
    OPTIMIZE_METHOD();

    int getType() const override { return type_; }
    int getSize(STREAM& stream) override;
    // A short record, a sub-program of a type that cannot be made (its
    // record has no size to skip) or one nested too deep throws the stream
    // error; the method is changed only after the whole record was read.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Same name, sub-programs cloned, same options.
    OPTIMIZATION_METHOD* clone() const override;
    // An OptimizeProcess over a copy of the pair (Marking/process/StepProcesses.h).
    ProcessNode* makeProcess() const override;

    PROGRAM_PAIR programs;

protected:
    explicit OPTIMIZE_METHOD(int type);

private:
    int type_;
};

// The optimisation step that draws its result's lines afterwards.
class KAVEM_API OPTIMIZE_AND_DRAW_METHOD : public OPTIMIZE_METHOD {
public:
    OPTIMIZE_AND_DRAW_METHOD();
    OPTIMIZATION_METHOD* clone() const override;
    // An OptimizeAndDrawProcess over a copy of the pair.
    ProcessNode* makeProcess() const override;
};
