/*
 * Holds, copies and stores a program step made of two optional sub-programs and an option word.
 * PROGRAM_PAIR owns the sub-programs and copies them deeply through clone(); OPTIMIZE_METHOD adds
 * the record around the pair. getSize, write and read describe the same layout and have to change
 * together. Sub-programs may themselves contain such steps, so sizing, writing, reading and
 * cloning can all recurse.
 */
#include "Marking/programs/OptimizeMethod.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "document/Figures.h"
#include "mainlib/Stream.h"

#include <memory>

namespace {

const char kOptimizeMethodTag[] = "MFM3";
// Tag, two type codes, options and the empty header.
constexpr int kOptimizeMethodBytes = 20;

OPTIMIZATION_METHOD* OptimizeMethodClone(const OPTIMIZATION_METHOD* method)
{
    return method ? method->clone() : nullptr;
}

void OptimizeMethodReplace(OPTIMIZATION_METHOD*& slot, const OPTIMIZATION_METHOD* method)
{
    if (slot == method)
        return;
    // Cloned before the delete, because the method may sit inside the program being replaced. A
    // clone that throws also leaves the slot as it was.
    OPTIMIZATION_METHOD* copy = OptimizeMethodClone(method);
    delete slot;
    slot = copy;
}

int OptimizeMethodRecordSize(OPTIMIZATION_METHOD* method, STREAM& stream)
{
    return method ? method->getSize(stream) : 0;
}

void OptimizeMethodWriteProgram(OPTIMIZATION_METHOD* method, STREAM& stream)
{
    WriteI32(stream, method ? method->getType() : 0);
    if (method)
        method->write(stream);
}

// Code 0 is no program; a code that makes nothing stores no size, so the
// rest of the record cannot be found.
std::unique_ptr<OPTIMIZATION_METHOD> OptimizeMethodReadProgram(STREAM& stream)
{
    const int32_t type = ReadI32(stream);
    if (type == 0)
        return nullptr;
    // Owned from the start, so a read that throws halfway frees the partly filled method.
    std::unique_ptr<OPTIMIZATION_METHOD> made(MakeMethodOfType(type));
    if (!made)
        ThrowStreamError();
    made->read(stream);
    return made;
}

}  // namespace

// ---- PROGRAM_PAIR ---------------------------------------------------------------------------

PROGRAM_PAIR::PROGRAM_PAIR(const PROGRAM_PAIR& other)
    : options(other.options), first_(OptimizeMethodClone(other.first_)), second_(OptimizeMethodClone(other.second_))
{
}

PROGRAM_PAIR& PROGRAM_PAIR::operator=(const PROGRAM_PAIR& other)
{
    if (this != &other) {
        // Both clones exist before adopt deletes the old programs.
        adopt(OptimizeMethodClone(other.first_), OptimizeMethodClone(other.second_));
        options = other.options;
    }
    return *this;
}

PROGRAM_PAIR::~PROGRAM_PAIR()
{
    delete first_;
    delete second_;
}

void PROGRAM_PAIR::setFirst(const OPTIMIZATION_METHOD* method)
{
    OptimizeMethodReplace(first_, method);
}

void PROGRAM_PAIR::setSecond(const OPTIMIZATION_METHOD* method)
{
    OptimizeMethodReplace(second_, method);
}

void PROGRAM_PAIR::adopt(OPTIMIZATION_METHOD* first, OPTIMIZATION_METHOD* second)
{
    // Handing back a stored pointer keeps it: adopt(first(), x) replaces just the second program.
    // The slots are compared one to one, so a program held in one slot must not be passed for the
    // other.
    if (first != first_)
        delete first_;
    if (second != second_)
        delete second_;
    first_ = first;
    second_ = second;
}

// ---- OPTIMIZE_METHOD ------------------------------------------------------------------------

OPTIMIZE_METHOD::OPTIMIZE_METHOD() : OPTIMIZE_METHOD(OPTIMIZE_METHOD_TYPE) {}

// The type is not part of what write() stores; for a nested step, OptimizeMethodWriteProgram puts
// getType() in front of the record.
OPTIMIZE_METHOD::OPTIMIZE_METHOD(int type) : type_(type)
{
    setName("Program");
}

int OPTIMIZE_METHOD::getSize(STREAM& stream)
{
    // The 20 bytes are 4 for the tag, 2 x 4 for the type codes, 4 for the options and 4 for the
    // empty header. An empty slot adds nothing more, as its zero code is already counted.
    return OPTIMIZATION_METHOD::getSize(stream) + kOptimizeMethodBytes + OptimizeMethodRecordSize(programs.first(), stream) +
           OptimizeMethodRecordSize(programs.second(), stream);
}

void OPTIMIZE_METHOD::write(STREAM& stream)
{
    OPTIMIZATION_METHOD::write(stream);
    stream.write(kOptimizeMethodTag, 4);
    OptimizeMethodWriteProgram(programs.first(), stream);
    OptimizeMethodWriteProgram(programs.second(), stream);
    WriteU32(stream, programs.options);
    stream.writeSectionSizes(0, nullptr);
}

void OPTIMIZE_METHOD::read(STREAM& stream)
{
    // Lives for the whole call, so nested reads through OptimizeMethodReadProgram are counted
    // while this one is still open.
    const METHOD_READ_DEPTH depth;
    // The base record goes into a temporary, so a failure further on leaves this method's own name
    // untouched.
    OPTIMIZATION_METHOD head;
    head.OPTIMIZATION_METHOD::read(stream);
    const uint32_t tag = ReadU32(stream);
    std::unique_ptr<OPTIMIZATION_METHOD> first = OptimizeMethodReadProgram(stream);
    std::unique_ptr<OPTIMIZATION_METHOD> second = OptimizeMethodReadProgram(stream);
    uint32_t options = 0;
    // The tags differ in their last digit and compare as numbers: "MFM1" skips both blocks, "MFM2"
    // reads the options alone, "MFM3" reads options and header.
    if (tag >= TagValue("MFM2"))
        options = ReadU32(stream);
    if (tag > TagValue("MFM2")) {
        int known = 0;
        stream.readSectionSizes(known, 0);
    }
    // The whole record has been read by now; from here on the method itself changes, and release()
    // passes the sub-programs to the pair.
    setName(head.getName());
    programs.adopt(first.release(), second.release());
    programs.options = options;
}

OPTIMIZATION_METHOD* OPTIMIZE_METHOD::clone() const
{
    auto* copy = new OPTIMIZE_METHOD;
    copy->setName(getName());
    copy->programs = programs;
    return copy;
}

// ---- OPTIMIZE_AND_DRAW_METHOD ---------------------------------------------------------------

OPTIMIZE_AND_DRAW_METHOD::OPTIMIZE_AND_DRAW_METHOD() : OPTIMIZE_METHOD(OPTIMIZE_AND_DRAW_METHOD_TYPE) {}

// Repeats the base version because that one creates an OPTIMIZE_METHOD: the copy would answer type
// 0x1817 instead of 0x1818 and be stored as the wrong step.
OPTIMIZATION_METHOD* OPTIMIZE_AND_DRAW_METHOD::clone() const
{
    auto* copy = new OPTIMIZE_AND_DRAW_METHOD;
    copy->setName(getName());
    copy->programs = programs;
    return copy;
}
