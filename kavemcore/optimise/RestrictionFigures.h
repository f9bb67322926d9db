#pragma once
// What the placement processes make of an earlier solution that restricts
// a new one: the body of its cut grown by the layer thickness, and the
// record that carries such a figure with the run's source object data to
// the holder of the restriction objects.

#include "KavemApi.h"
#include "mainlib/Object.h"

class HashTable;
class POLYHEDRON;

// A new polyhedron: the model with every side plane moved out by
// thickness and each vertex where its sides' moved planes meet best; null
// for a null model, one without sides, or a vertex whose planes do not
// meet.
KAVEM_API POLYHEDRON* FigureModelAtSize(const POLYHEDRON* model, double thickness);

enum : int {
    SOURCE_OBJECT_RECORD_TYPE = 0x0F31,
};

// An engine object over two pointers it does not own; deleted when its
// last link goes (OBJECT_DELETE_UNLINKED).
class KAVEM_API SOURCE_OBJECT_RECORD : public OBJECT {
public:
    SOURCE_OBJECT_RECORD(void* data, OBJECT* object);
    int getType() const override;

    void* data;
    OBJECT* object;
};

// Over the object and data; null when memory runs out.
KAVEM_API SOURCE_OBJECT_RECORD* MakeObjectRecord(OBJECT* object, void* data);
// Over the figure and the inputs' "SourceObjectData"; null when memory
// runs out.
KAVEM_API SOURCE_OBJECT_RECORD* MakeSourceObjectRecord(const HashTable& inputs, OBJECT* figure);
