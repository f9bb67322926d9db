/*
 * Keeps a marking program as a doubly linked list of step links, saves and loads it, and finds
 * programs by name in a global list. A link only refers to its method, while the program deletes
 * the methods, so a step that has gone elsewhere leaves a link whose method() is null and which
 * saving and cloning pass over. Loading builds a second program and swaps the lists at the end.
 * Steps are made through the type registry, so a program can hold further programs and read() can
 * recurse.
 */
#include "Marking/programs/FullOptimizationMethod.h"

#include "Marking/programs/ProgramParameterTable.h"

#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/RecordInput.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"

#include <climits>
#include <cstring>
#include <utility>

namespace {

const char kProgramTag[] = "FO02";
// Type, enabled bit, header of two sections, flags and size.
constexpr int kProgramStepBytes = 28;
// Tag, count, header of one section and the option word.
constexpr int kProgramTailBytes = 20;
// Programs inside programs: a deeper record is refused before the stack is.
constexpr int kProgramNestingLimit = 32;
thread_local int programReadDepth = 0;

}  // namespace

METHOD_READ_DEPTH::METHOD_READ_DEPTH()
{
    // The throw comes before the count is raised, and a constructor that throws gets no destructor
    // call, so the count stays balanced. 32 nested reads pass, the 33rd is refused.
    if (programReadDepth >= kProgramNestingLimit)
        ThrowStreamError();
    ++programReadDepth;
}

METHOD_READ_DEPTH::~METHOD_READ_DEPTH()
{
    --programReadDepth;
}

METHOD_STEP_LINK::METHOD_STEP_LINK(OBJECT* method) : OBJECT_REF(method) {}

OPTIMIZATION_METHOD* METHOD_STEP_LINK::method()
{
    OBJECT* target = get();
    return IsOptimizationMethod(target) ? static_cast<OPTIMIZATION_METHOD*>(target) : nullptr;
}

void METHOD_STEP_LINK::setThreadCount(int count)
{
    // Three bits hold the counts 0 to 7. With flags 0x11 and count 3 the new bits are 6 and the
    // result is 0x17: the enabled bit and bit 4 stay.
    const uint32_t bits = (static_cast<uint32_t>(count) << STEP_THREAD_SHIFT) & STEP_THREAD_MASK;
    stepFlags = (stepFlags & ~STEP_THREAD_MASK) | bits;
}

FULL_OPTIMIZATION_METHOD::FULL_OPTIMIZATION_METHOD()
{
    setName("Full optimization");
}

FULL_OPTIMIZATION_METHOD::~FULL_OPTIMIZATION_METHOD()
{
    OBJECT holder;
    bool holds = false;
    while (METHOD_STEP_LINK* link = first_) {
        // The list moves on before its link is deleted. Living steps are gathered under one local
        // holder and deleted together once the links are gone; a step deleted elsewhere gives null
        // here and is not touched again.
        first_ = link->next;
        if (OBJECT* step = link->get()) {
            LinkObjects(&holder, step);
            holds = true;
        }
        delete link;
    }
    last_ = nullptr;
    if (holds)
        DeleteObject(&holder);
}

void FULL_OPTIMIZATION_METHOD::awake()
{
    OPTIMIZATION_METHOD::awake();
    for (METHOD_STEP_LINK* link = first_; link; link = link->next)
        if (OBJECT* step = link->get())
            step->awake();
}

METHOD_STEP_LINK* FULL_OPTIMIZATION_METHOD::addStep(OPTIMIZATION_METHOD* method)
{
    if (!method)
        return nullptr;
    auto* link = new METHOD_STEP_LINK(method);
    link->prev = last_;
    (last_ ? last_->next : first_) = link;
    last_ = link;
    return link;
}

void FULL_OPTIMIZATION_METHOD::removeStep(OPTIMIZATION_METHOD* method)
{
    if (!method)
        return;
    for (METHOD_STEP_LINK* link = first_; link; link = link->next) {
        // Deleting the link leaves the method alive. A method that was added twice keeps its later
        // link.
        if (link->get() != method)
            continue;
        (link->prev ? link->prev->next : first_) = link->next;
        (link->next ? link->next->prev : last_) = link->prev;
        delete link;
        return;
    }
}

int FULL_OPTIMIZATION_METHOD::stepCount() const
{
    // Links whose method is gone count too, so the result can be larger than the number of steps
    // write() stores.
    int n = 0;
    for (const METHOD_STEP_LINK* link = first_; link; link = link->next)
        ++n;
    return n;
}

int FULL_OPTIMIZATION_METHOD::getSize(STREAM& stream)
{
    // One step with a record of 100 bytes adds 28 + 100 to the base record and the 20 fixed bytes.
    // The loop leaves out the same links as write(), or the size would not fit the record.
    int size = OPTIMIZATION_METHOD::getSize(stream) + kProgramTailBytes;
    for (METHOD_STEP_LINK* link = first_; link; link = link->next)
        if (OPTIMIZATION_METHOD* step = link->method())
            size += kProgramStepBytes + step->getSize(stream);
    return size;
}

void FULL_OPTIMIZATION_METHOD::write(STREAM& stream)
{
    OPTIMIZATION_METHOD::write(stream);
    stream.write(kProgramTag, 4);
    // The count stands before the entries, so the list is walked twice; both walks have to apply
    // the same method() test.
    int32_t count = 0;
    for (METHOD_STEP_LINK* link = first_; link; link = link->next)
        if (link->method())
            ++count;
    WriteI32(stream, count);
    for (METHOD_STEP_LINK* link = first_; link; link = link->next) {
        OPTIMIZATION_METHOD* step = link->method();
        if (!step)
            continue;
        WriteI32(stream, step->getType());
        // The enabled bit is written here and again inside the full flags, because a reader that
        // finds no flags section relies on this one.
        WriteU32(stream, link->stepFlags & METHOD_STEP_LINK::STEP_ENABLED);
        const int sizes[2] = {4, 4};
        stream.writeSectionSizes(2, sizes);
        WriteU32(stream, link->stepFlags);
        WriteI32(stream, step->getSize(stream));
        step->write(stream);
    }
    const int optionSection = 4;
    stream.writeSectionSizes(1, &optionSection);
    WriteU32(stream, options);
}

void FULL_OPTIMIZATION_METHOD::read(STREAM& stream)
{
    const METHOD_READ_DEPTH depth;
    FULL_OPTIMIZATION_METHOD fresh;
    // A record without an option word leaves the current one in force.
    fresh.options = options;
    fresh.OPTIMIZATION_METHOD::read(stream);
    const uint32_t tag = ReadU32(stream);
    const bool sizedEntries = tag >= TagValue(kProgramTag);
    // An FO01 entry takes at least its type and flags.
    const uint32_t count = stream.readCount(8);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t type = ReadI32(stream);
        uint32_t flags = ReadU32(stream);
        bool sized = false;
        uint32_t size = 0;
        if (sizedEntries) {
            int known = 0;
            stream.readSectionSizes(known, 2);
            // With two sections the flags come before the size. A single section is the size
            // alone, and the flags read above stand.
            if (known >= 2)
                flags = ReadU32(stream);
            if (known >= 1) {
                size = stream.readCount(1);
                sized = true;
            }
        }
        if (OPTIMIZATION_METHOD* step = MakeMethodOfType(type)) {
            // The step is added before it is read: if its record throws, fresh already owns it and
            // deletes it on the way out.
            fresh.addStep(step)->stepFlags = flags;
            step->read(stream);
        } else if (sized && size <= static_cast<uint32_t>(INT_MAX)) {
            // Read through: skip() of some streams writes.
            RECORD_INPUT(stream).skip(static_cast<int>(size));
        } else {
            ThrowStreamError();
        }
    }
    if (tag > TagValue("FO01")) {
        int known = 0;
        stream.readSectionSizes(known, 1);
        if (known >= 1)
            fresh.options = ReadU32(stream);
    }
    setName(fresh.getName());
    options = fresh.options;
    // The old steps go with the temporary program.
    std::swap(first_, fresh.first_);
    std::swap(last_, fresh.last_);
}

OPTIMIZATION_METHOD* FULL_OPTIMIZATION_METHOD::clone() const
{
    auto* copy = new FULL_OPTIMIZATION_METHOD();
    copy->setName(getName());
    copy->options = options;
    for (METHOD_STEP_LINK* link = first_; link; link = link->next) {
        OPTIMIZATION_METHOD* step = link->method();
        if (!step)
            continue;
        if (METHOD_STEP_LINK* added = copy->addStep(step->clone()))
            added->stepFlags = link->stepFlags;
    }
    return copy;
}

CALLBACK_LIST2* FULL_OPTIMIZATION_METHOD::createRuntime()
{
    return new ProgramParameterTable(this);
}

OPTIMIZATION_METHOD* MakeMethodOfType(int code)
{
    OBJECT* made = code ? CreateObjectOfType(code) : nullptr;
    // The registry also makes objects outside the method family; such an object is deleted here,
    // since the caller gets only null.
    if (IsOptimizationMethod(made))
        return static_cast<OPTIMIZATION_METHOD*>(made);
    delete made;
    return nullptr;
}

int RegisterMethodType(OBJECT_FACTORY factory, OBJECT_FACTORY, int code, const char* name)
{
    return RegisterObjectType(factory, code, name, 0);
}

int RegisterOptimizationMethod(OBJECT_FACTORY creator, void*, int code, const char* name)
{
    return RegisterMethodType(creator, nullptr, code, name);
}

OBJECT& ProgramList()
{
    // Built on the first call, so code that registers a program during static initialisation finds
    // the list ready.
    static OBJECT list;
    return list;
}

void RegisterProgram(OPTIMIZATION_METHOD* method, bool add)
{
    if (!method)
        return;
    if (add)
        LinkObjects(&ProgramList(), method);
    else
        UnlinkObjects(&ProgramList(), method);
}

FULL_OPTIMIZATION_METHOD* FindMethodByName(const char* name)
{
    if (!name) {
        return nullptr;
    }
    for (OBJECT_LINK* link = ProgramList().firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        // RegisterProgram links methods of any kind, so the type has to be checked before the
        // cast.
        if (!IsFullOptimizationMethod(target)) {
            continue;
        }
        const char* own = target->getName();
        if (own && std::strcmp(own, name) == 0) {
            return static_cast<FULL_OPTIMIZATION_METHOD*>(target);
        }
    }
    return nullptr;
}

