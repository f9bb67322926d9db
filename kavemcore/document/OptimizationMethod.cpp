/*
 * Implements the base step, which carries a name, stores it as a tagged record and makes no
 * process, panel or run-time object itself. A subclass that overrides createRuntime gets the
 * sharing from runtimeObject. The destructor cuts the back pointer and returns the method's use,
 * so a run-time object still in use elsewhere outlives its method.
 */
#include "document/OptimizationMethod.h"

#include "document/Figures.h"
#include "mainlib/Stream.h"
#include "glue_vc/Text.h"

#include <memory>

namespace {

const char kTag[] = "OM02";

}  // namespace

// ---- CALLBACK_LIST2 -------------------------------------------------------------------------

int CALLBACK_LIST2::release()
{
    // Kept in a local because uses_ is gone after delete this.
    const int count = --uses_;
    if (count == 0)
        delete this;
    return count;
}

int CALLBACK_LIST2::addUse()
{
    return ++uses_;
}

// ---- OPTIMIZATION_METHOD --------------------------------------------------------------------

OPTIMIZATION_METHOD::OPTIMIZATION_METHOD() : OBJECT(0) {}

OPTIMIZATION_METHOD::~OPTIMIZATION_METHOD()
{
    delete[] name_;
    if (CALLBACK_LIST2* runtime = runtime_) {
        runtime_ = nullptr;
        // The owner is cleared before the listeners run, so none of them reaches the
        // half-destroyed method through owner().
        runtime->setOwner(nullptr);
        runtime->notify(-1, 3);
        runtime->release();
    }
}

int OPTIMIZATION_METHOD::getType() const
{
    return OPTIMIZATION_METHOD_TYPE;
}

const char* OPTIMIZATION_METHOD::getName() const
{
    return name_;
}

void OPTIMIZATION_METHOD::setName(const char* name)
{
    // Copied before the old text is freed, so passing the method's own name works.
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}

int OPTIMIZATION_METHOD::getSize(STREAM& stream)
{
    return stream.sizeofString(name_) + 4 + 4;
}

void OPTIMIZATION_METHOD::read(STREAM& stream)
{
    const uint32_t tag = ReadU32(stream);
    char* text = nullptr;
    stream.readString(text);
    // Held apart until the whole record is read: a throw from the section header frees the new
    // text and leaves name_ as it was.
    std::unique_ptr<char[]> name(text);
    if (tag >= TagValue(kTag)) {
        int count = 0;
        stream.readSectionSizes(count, 0);
    }
    delete[] name_;
    name_ = name.release();
}

void OPTIMIZATION_METHOD::write(STREAM& stream)
{
    stream.write(kTag, 4);
    stream.writeString(name_);
    stream.writeSectionSizes(0, nullptr);
}

ProcessNode* OPTIMIZATION_METHOD::makeProcess() const
{
    return nullptr;
}

OPTIMIZATION_METHOD* OPTIMIZATION_METHOD::clone() const
{
    return new OPTIMIZATION_METHOD;
}

CALLBACK_LIST2* OPTIMIZATION_METHOD::createRuntime()
{
    return nullptr;
}

OBJECT_EDITOR_PANEL* OPTIMIZATION_METHOD::makeOptionPanel()
{
    return nullptr;
}

CALLBACK_LIST2* OPTIMIZATION_METHOD::runtimeObject()
{
    if (!runtime_) {
        runtime_ = createRuntime();
        if (runtime_) {
            runtime_->setOwner(this);
            // The first call takes the count from 0 to 2, one use for the method and one for the
            // caller; later calls add one.
            runtime_->addUse();
        }
    }
    if (runtime_)
        runtime_->addUse();
    return runtime_;
}

int IsOptimizationMethod(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type > 0x17FF && type < 0x1900 ? 1 : 0;
}

int IsFullOptimizationMethod(const OBJECT* object)
{
    return object && object->getType() == FULL_OPTIMIZATION_METHOD_TYPE ? 1 : 0;
}
