#pragma once
// The program of a marking run (type 0x1805) and the global program list.
// A program owns its step methods, listed in run order by step links.
//
// Record "FO02", after the method base record: the number of steps, then
// per step its type code, enabled bit, a two-section header (all flags,
// the size S of the step's record), the step's record; then a one-section
// header and the option word. Steps of a type that cannot be made are
// skipped by their size; "FO01" entries carry no size and no flags
// section, and no option word follows them.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"
#include "document/TypeRegistry.h"

#include <cstdint>

// One step of a program: a reference to the step method and its flags.
class KAVEM_API METHOD_STEP_LINK : public OBJECT_REF {
public:
    enum : uint32_t {
        STEP_ENABLED = 1,
        STEP_THREAD_SHIFT = 1,   // bits 1-3: worker threads, 0 = the method's own process
        STEP_THREAD_MASK = 0xE,
    };

    explicit METHOD_STEP_LINK(OBJECT* method);

    int getType() const override { return 2; }

    // The step method; null once it is gone or when it is no method.
    OPTIMIZATION_METHOD* method();
    bool enabled() const { return (stepFlags & STEP_ENABLED) != 0; }
    int threadCount() const { return static_cast<int>((stepFlags & STEP_THREAD_MASK) >> STEP_THREAD_SHIFT); }
    // Keeps the other bits.
    void setThreadCount(int count);

    METHOD_STEP_LINK* next = nullptr;
    METHOD_STEP_LINK* prev = nullptr;
    // Bit 0 enabled (set at construction), bits 1-3 threads; other bits
    // are kept as they are.
    uint32_t stepFlags = STEP_ENABLED;
};

class KAVEM_API FULL_OPTIMIZATION_METHOD : public OPTIMIZATION_METHOD {
public:
    // Named "Full optimization", no steps, option word 0.
    FULL_OPTIMIZATION_METHOD();
    // Deletes the step methods still alive (with their dependants) and
    // the links.
    ~FULL_OPTIMIZATION_METHOD() override;

    int getType() const override { return FULL_OPTIMIZATION_METHOD_TYPE; }
    const char* getTypeName() const override { return "FULL_OPTIMIZATION_METHOD"; }
    int getSize(STREAM& stream) override;
    // A short or bad record, a step that cannot be made and has no size, or
    // programs nested too deep throw the stream error; the program is
    // changed only after the whole record was read.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Awakes every step still alive, in order.
    void awake() override;
    // Same name and option word; every step still alive cloned in order
    // with its flags.
    OPTIMIZATION_METHOD* clone() const override;
    // The program's parameter table (ProgramParameterTable) over the steps
    // it holds now.
    CALLBACK_LIST2* createRuntime() override;

    // Appends a link (flags 1) for the method, which the program owns from
    // then on; null for a null method.
    METHOD_STEP_LINK* addStep(OPTIMIZATION_METHOD* method);
    // Unlinks the first step whose method it is; the method is not
    // deleted (the caller's again). Nothing when none matches.
    void removeStep(OPTIMIZATION_METHOD* method);
    METHOD_STEP_LINK* firstStep() const { return first_; }
    int stepCount() const;

    // Bits 0-2 of the option word.
    int methodKind() const { return static_cast<int>(options & 7u); }

    uint32_t options = 0;

private:
    METHOD_STEP_LINK* first_ = nullptr;
    METHOD_STEP_LINK* last_ = nullptr;
};

// Counts the methods being read inside one another on this thread: a
// record nested deeper than any program throws the stream error before the
// stack runs out. One lives for each nested read.
class KAVEM_API METHOD_READ_DEPTH {
public:
    METHOD_READ_DEPTH();
    ~METHOD_READ_DEPTH();
    METHOD_READ_DEPTH(const METHOD_READ_DEPTH&) = delete;
    METHOD_READ_DEPTH& operator=(const METHOD_READ_DEPTH&) = delete;
};

// The method type registry is the engine's object type registry: a method
// family registers its factory there, so that project files and programs
// make the same classes.
// A new method of a registered object type of the method family; null for
// 0, an unknown code or a type that makes no method.
KAVEM_API OPTIMIZATION_METHOD* MakeMethodOfType(int code);
// Registers the factory of a method type under its code and display name
// (RegisterObjectType, version 0); the second factory is not used. Answers 1.
KAVEM_API int RegisterMethodType(OBJECT_FACTORY factory, OBJECT_FACTORY second, int code, const char* name);
// The registration of an optimisation-method kind: its creator as the
// method type of the code (RegisterMethodType); data is not used. Answers 1.
KAVEM_API int RegisterOptimizationMethod(OBJECT_FACTORY creator, void* data, int code, const char* name);

// The object programs are linked to (LinkObjects).
KAVEM_API OBJECT& ProgramList();
// Links the method to the program list (add) or unlinks it; nothing for
// null.
KAVEM_API void RegisterProgram(OPTIMIZATION_METHOD* method, bool add);
// The first program of the list, in link order, of type 0x1805 whose name
// equals the text exactly; unnamed ones are skipped; null when none.
KAVEM_API FULL_OPTIMIZATION_METHOD* FindMethodByName(const char* name);
inline FULL_OPTIMIZATION_METHOD* FindProgram(const char* name) { return FindMethodByName(name); }
