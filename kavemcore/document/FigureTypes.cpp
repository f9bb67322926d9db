/*
 * Gives the object type registry a factory, a type number and a name for the figure, layer, bag,
 * stored-diamond, defect and inclusion types. Each function covers one group and can be called by
 * itself.
 */
#include "document/FigureTypes.h"

#include "document/OldProjectFile.h"

#include "document/TypeRegistry.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"

namespace {

// Turns a default constructor into a plain function for the registry. T must derive from OBJECT,
// and whatever its constructor does happens too: a new figure, for one, links itself under
// FiguresRoot.
template <class T>
OBJECT* NewObject()
{
    return new T();
}

}  // namespace

void RegisterFigureTypes()
{
    RegisterObjectType(&NewObject<DIAMOND_ENTRY>, DIAMOND_ENTRY_TYPE, "Diamond", 0);
    RegisterObjectType(&NewObject<OCTAHEDRON_ENTRY>, OCTAHEDRON_ENTRY_TYPE, "Octa", 0);
    RegisterObjectType(&NewObject<POLYHEDRON_ENTRY>, POLYHEDRON_ENTRY_TYPE, "Poly", 1);
}

void RegisterLayerTypes()
{
    RegisterObjectType(&NewObject<OBJECT_LAYER>, OBJECT_LAYER_TYPE, "Layer", 0);
    RegisterObjectType(&NewObject<INSTRUMENT>, INSTRUMENT_TYPE, "Instrument", 0);
}

void RegisterBagType()
{
    RegisterObjectType(&NewRootBag, BAG_TYPE, "Bag", 0);
}

void RegisterDiamondStorageType()
{
    RegisterObjectType(&NewObject<DIAMOND_STORAGE>, DIAMOND_STORAGE_TYPE, "Diamond storage", 0);
}

void RegisterDefectTypes()
{
    RegisterObjectType(&NewObject<GROUP_DEFECT>, GROUP_DEFECT_TYPE, "Defect", 1);
    RegisterObjectType(&NewObject<ELLIPSE_DEFECT>, ELLIPSE_DEFECT_TYPE, "Ellips", 1);
    RegisterDefectLibraryType();
}

void RegisterInclusionType()
{
    RegisterObjectType(&NewObject<INCLUSION_3D>, INCLUSION_3D_TYPE, "Inclusion", 0);
}
