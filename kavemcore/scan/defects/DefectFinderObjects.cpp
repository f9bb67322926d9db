/*
 * Manages the lifetime of the finder's run-time objects and keeps the list of blocks made by the
 * addPhotoBlock command. An owner takes a reference on what it stores and gives it back in its
 * destructor, so releasing a block set passes down through blocks, defects, areas and bodies as
 * far as nobody else holds them.
 */
#include "scan/defects/DefectFinderObjects.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/PropertySet.h"
#include "glue_vc/Text.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"

void ReleaseCountedList(PtrArray& list)
{
    // Elements are untyped pointers cast straight to COUNTED_OBJECT, so a type kept in such a list
    // must have that base at its very start. Null entries are allowed.
    for (int i = 0; i < list.getCount(); ++i)
        if (auto* object = static_cast<COUNTED_OBJECT*>(list.get(i)))
            object->release();
    list.clear();
}

namespace {

template <class T>
void DefectObjectsDrop(T*& object)
{
    if (object)
        object->release();
    object = nullptr;
}

}  // namespace

DF_BODY::~DF_BODY()
{
    set(nullptr, DEVORU(0, 0, 0), BASIS(), false);
}

void DF_BODY::set(POLYHEDRON* newPolyhedron, const DEVORU& newPoint, const BASIS& newPlacement, bool owned)
{
    // Setting the same polyhedron again does not delete it, so the point, the placement or the
    // ownership can be changed alone.
    if ((flags & 1u) && polyhedron != newPolyhedron)
        delete polyhedron;
    polyhedron = newPolyhedron;
    point = newPoint;
    placement = newPlacement;
    flags = owned ? flags | 1u : flags & ~1u;
}

DF_PHOTO::~DF_PHOTO()
{
    ReleaseCountedList(areas);
    setFileName(nullptr);
    setPositions(nullptr, 0);
}

void DF_PHOTO::setFileName(const char* text)
{
    // The copy is made before the old name is freed, so text may be the photo's own fileName.
    char* copy = StrDup(text);
    delete[] fileName;
    fileName = copy;
}

void DF_PHOTO::setPositions(const DF_POSITION* records, int count)
{
    // A negative count, or a count without records, empties the positions.
    if (count < 0 || (count > 0 && !records))
        count = 0;
    if (count != positionCount) {
        delete[] positions;
        positions = count > 0 ? new DF_POSITION[count] : nullptr;
        positionCount = count;
    }
    for (int i = 0; i < count; ++i) {
        positions[i].motor = records[i].motor;
        positions[i].position = records[i].position;
    }
}

DF_AREA::~DF_AREA()
{
    DefectObjectsDrop(body);
    DefectObjectsDrop(enlargedBody);
    // The other elements point into the same block, so element 0 must stay in place for as long as
    // the area lives.
    if (rectangles.getCount() > 0)
        delete[] static_cast<Gr_box*>(rectangles.get(0));
}

DF_DEFECT::~DF_DEFECT()
{
    DefectObjectsDrop(result);
    ReleaseCountedList(areas);
    ReleaseCountedList(photos);
}

DF_PHOTO_BLOCK::~DF_PHOTO_BLOCK()
{
    ReleaseCountedList(defects);
    ReleaseCountedList(links);
    ReleaseCountedList(photos);
}

DF_BLOCK_SET::~DF_BLOCK_SET()
{
    ReleaseCountedList(extra);
    ReleaseCountedList(blocks);
}

DF_OBJECT::DF_OBJECT() : defect(new DF_DEFECT), parameters(new PROPERTY_SET)
{
    defect->addRef();
    parameters->addRef();
    // The finder's own set uses the same ids with other start values, such as 0 instead of 70 for
    // id 10.
    parameters->addInt(10, "Level (min)", 70);
    parameters->addInt(11, "Level (max)", 10000);
    parameters->addInt(12, "Object level (min)", 70);
    parameters->addInt(13, "Object level (max)", 10000);
    parameters->addInt(5, "Convertor 1", 2);
    parameters->addInt(6, "Convertor 2", 0);
    parameters->addDouble(14, "Linearize (delta)", 3, 1.1);
    parameters->addDouble(15, "Contour magn", 3, 1.2);
    parameters->addInt(16, "Cursor X", 0);
    parameters->addInt(17, "Cursor Y", 0);
    parameters->addDouble(18, "Offset ray", 3, 0.0);
}

DF_OBJECT::~DF_OBJECT()
{
    DefectObjectsDrop(defect);
    DefectObjectsDrop(currentPhoto);
    DefectObjectsDrop(currentArea);
    parameters->release();
}

int DF_OBJECT::getType() const
{
    return DF_OBJECT_TYPE;
}

int DF_OBJECT::addArea(DF_AREA* area, DF_PHOTO* photo)
{
    // Null is appended as well, because areas and photos are paired by index and must grow
    // together.
    if (area)
        area->addRef();
    if (photo)
        photo->addRef();
    defect->areas.add(area);
    return defect->photos.add(photo);
}

int IsDFObject(const OBJECT* object)
{
    return object && object->getType() == DF_OBJECT_TYPE ? 1 : 0;
}

namespace {

// Releases the blocks at exit, so that nothing is left behind.
struct DefectObjectsGlobalBlocks {
    PtrArray blocks{1000, 2.0, 1};
    ~DefectObjectsGlobalBlocks() { ReleaseCountedList(blocks); }
};

}  // namespace

PtrArray& GlobalPhotoBlocks()
{
    // Built on the first call, so the list is ready whenever a caller needs it.
    static DefectObjectsGlobalBlocks global;
    return global.blocks;
}

int AddPhotoBlockCommand(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    auto* block = new DF_PHOTO_BLOCK;
    block->addRef();
    block->setName(argv[1]);
    // With "addPhotoBlock A a.bmp b.bmp" argc is 4: the block is named A and gets two photos, each
    // using its file name as its name too.
    for (int i = 2; i < argc; ++i) {
        auto* photo = new DF_PHOTO;
        photo->addRef();
        photo->flags |= DF_PHOTO::FROM_FILE;
        photo->setFileName(argv[i]);
        photo->setName(argv[i]);
        block->photos.add(photo);
    }
    GlobalPhotoBlocks().add(block);
    return 0;
}

namespace {

CommandBinding gDefectFinderObjectsBinding("addPhotoBlock", &AddPhotoBlockCommand);

}  // namespace
