/*
 * Stores a defect maker context and its model references as one record and brings them back in two
 * stages. read makes a new context from the record and links it to the demo; awake then needs both
 * models to be figures before it rebuilds the result body and announces the context. A demo that
 * fails this is removed through a deferred call. MakeDefectDemo serves a context that already
 * exists and leaves its body alone.
 */
#include "scan/defects/DefectDemo.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/RecordInput.h"
#include "document/TypeRegistry.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Stream.h"
#include "scan/defects/DefectFinderObjects.h"

#include <string>

namespace {

constexpr int kDemoRefs = 2;

// The figure behind an object, or null.
FIGURE_ENTRY* DemoFigure(OBJECT* object)
{
    return IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
}

const char* DemoName(DF_OBJECT* object)
{
    return object ? object->getName() : nullptr;
}

int DemoSectionSize(STREAM& stream, DF_OBJECT* object)
{
    // Must match what write sends, item for item: kDemoRefs is the number of its writeObjectRef
    // calls, and the size of a null reference stands for both.
    return stream.sizeofString(DemoName(object)) + kDemoRefs * stream.sizeofObjectRef(nullptr);
}

void DemoDeleteTarget(void* data)
{
    delete static_cast<OBJECT_REF*>(data)->get();
}

OBJECT* NewDefectDemo()
{
    auto* demo = new DF_DEMO;
    LinkObjects(&ProcessObjectsRoot, demo);
    return demo;
}

}  // namespace

int DF_DEMO::getType() const
{
    return DF_DEMO_TYPE;
}

DF_OBJECT* DF_DEMO::dfObject()
{
    OBJECT* target = get();
    return IsDFObject(target) ? static_cast<DF_OBJECT*>(target) : nullptr;
}

int DF_DEMO::getSize(STREAM& stream)
{
    return STREAM::sectionSizesLength(1) + DemoSectionSize(stream, dfObject());
}

void DF_DEMO::write(STREAM& stream)
{
    DF_OBJECT* object = dfObject();
    const int size = DemoSectionSize(stream, object);
    stream.writeSectionSizes(1, &size);
    stream.writeObjectRef(object ? object->model.get() : nullptr);
    stream.writeObjectRef(model.get());
    stream.writeString(DemoName(object));
}

void DF_DEMO::read(STREAM& stream)
{
    const std::vector<uint32_t> sizes = ReadSectionHeader(stream, 1);
    // The size is tested as signed, so 0 and values from 0x80000000 up leave a new demo without a
    // context, and awake then has it deleted.
    if (sizes.empty() || static_cast<int32_t>(sizes[0]) <= 0)
        return;
    RECORD_INPUT section(stream, sizes[0]);
    OBJECT* objectModel = nullptr;
    OBJECT* pairModel = nullptr;
    section.readObjectRef(objectModel);
    section.readObjectRef(pairModel);
    const std::string name = section.text();
    // The rest of the section must be there too.
    section.skipRest();

    // Made only after the reads that can throw, so a broken record leaves no context behind
    // without an owner.
    auto* object = new DF_OBJECT;
    object->flags |= OBJECT_DELETE_UNLINKED;
    object->model.set(objectModel);
    object->setName(name.c_str());
    model.set(pairModel);
    set(object);
}

void DF_DEMO::awake()
{
    DF_OBJECT* object = dfObject();
    FIGURE_ENTRY* figure = DemoFigure(model.get());
    FIGURE_ENTRY* objectModel = object ? DemoFigure(object->model.get()) : nullptr;
    if (!object || !figure || !objectModel) {
        // The call holds a reference, not the demo: a project reset before
        // the batch deletes the demo once.
        PostCall(&DemoDeleteTarget, nullptr, new OBJECT_REF(this));
        return;
    }
    // The body goes in before the announcement, so that whoever hears of the context finds it
    // ready.
    SetDefectBodyFromFigure(object->defect, figure);
    AnnounceObjectCreated(object);
}

void SetDefectBodyFromFigure(DF_DEFECT* defect, FIGURE_ENTRY* figure)
{
    // A body already there is reused, so others holding it get the new polyhedron too.
    if (!defect->result) {
        defect->result = new DF_BODY;
        defect->result->addRef();
    }
    // Stays null for a figure without a polyhedron; set then clears whatever the body had.
    POLYHEDRON* copy = nullptr;
    if (figure->placed && figure->placed->polyhedron) {
        copy = new POLYHEDRON;
        figure->placed->polyhedron->copyTo(*copy);
    }
    BASIS placement;
    figure->getBasis(placement);
    // The last argument hands the copy to the body, which deletes it when another polyhedron is
    // set or in its destructor.
    defect->result->set(copy, DEVORU(0, 0, 0), placement, true);
}

DF_DEMO* MakeDefectDemo(DF_OBJECT* dfObject, OBJECT* model)
{
    auto* demo = new DF_DEMO;
    demo->model.set(model);
    LinkObjects(&ProcessObjectsRoot, demo);
    demo->set(dfObject);
    return demo;
}

void RegisterDefectDemoType()
{
    RegisterObjectType(&NewDefectDemo, DF_DEMO_TYPE, "Defect Demo", 0);
}
