/*
 * Brings objects of an earlier project file into the current one. The file's entries are listed
 * through a type filter and loaded through a factory that substitutes its own reader for the
 * marking panel's record. A first pass moves the loaded objects by the given transform, and a
 * second shows them, attaches them to the source figure, hands them to the marking panel or sets
 * them aside for deletion. The second pass relies on owner figures having been moved already, so
 * the two cannot be merged.
 */
#include "Marking/recognition/RecognitionImport.h"

#include "Diamond/CuttingFigures.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "Photo/ScenePanels.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "document/RecordInput.h"
#include "document/TypeRegistry.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/Stream.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace {

// Packs the first character into the lowest byte, so "MP01" becomes 0x3130504D and the last digit
// is the most significant byte. Tags of one family therefore compare in the order of their digits.
constexpr uint32_t ImportTag(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
        uint32_t(uint8_t(t[3])) << 24;
}

constexpr uint32_t kImportMP01 = ImportTag("MP01"), kImportMP02 = ImportTag("MP02"), kImportMP05 = ImportTag("MP05");
constexpr uint32_t kImportMPP2 = ImportTag("MPP2"), kImportMPP6 = ImportTag("MPP6");

// One of the tags first .. last, which differ only in their last digit:
// another text between them as numbers ("OP01") is none of them.
bool ImportIsTagOf(uint32_t tag, uint32_t first, uint32_t last)
{
    // The mask compares the first three characters and leaves the digit to the range test.
    return tag >= first && tag <= last && (tag & 0x00FFFFFFu) == (first & 0x00FFFFFFu);
}
constexpr int kImportPanelHeadBytes = 24;
constexpr int kImportBagEntry = 8, kImportModelEntry = 11;

void ImportSkipBytes(STREAM& stream, uint32_t n)
{
    // In pieces, so that a short stream fails at its end.
    while (n > 0) {
        // Pieces of at most 1 MiB also keep the cast to int in range for any 32-bit count. A skip
        // of 2.5 MiB runs as 1, 1 and 0.5.
        const uint32_t piece = std::min<uint32_t>(n, 1u << 20);
        stream.skip(static_cast<int>(piece));
        n -= piece;
    }
}

void ImportSkipString(STREAM& stream) { ImportSkipBytes(stream, stream.readCount(1)); }

// A list of references (a count and the ids); the first object, or null.
OBJECT* ImportReadFirstOfList(STREAM& stream)
{
    const uint32_t n = stream.readCount(4);
    OBJECT* first = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        // All the references are read even though one is wanted, because the stream must end up
        // behind the list for the next field.
        OBJECT* object = nullptr;
        stream.readObjectRef(object);
        if (i == 0)
            first = object;
    }
    return first;
}

}  // namespace

// ---- MARKING_STATE_READER ------------------------------------------------------------------

void MARKING_STATE_READER::read(STREAM& stream)
{
    // The results are gathered in locals and stored in the members at the very end, so a stream
    // error on the way leaves bagRef, modelRef and read_ untouched.
    ImportSkipBytes(stream, kImportPanelHeadBytes);
    ImportSkipString(stream);
    const uint32_t tag = ReadU32(stream);
    if (!ImportIsTagOf(tag, kImportMP01, kImportMP05))
        ThrowStreamError();
    ImportSkipBytes(stream, 8);
    // The third reference is the panel's step object of kind 3, its model
    // for identification: the panel's own record keeps it there, with fewer
    // value entries than the twelfth.
    OBJECT* stepModel = nullptr;
    for (int i = 0; i < 12; ++i) {
        OBJECT* read = nullptr;
        stream.readObjectRef(read);
        if (i == 2)
            stepModel = read;
    }
    ImportReadFirstOfList(stream);  // the solutions
    OBJECT* bag = nullptr;
    OBJECT* model = nullptr;
    // An "MP01" record skips this block, which leaves bag and model null; modelRef then comes from
    // the step object.
    if (tag >= kImportMP02) {
        for (int i = 0; i < 12; ++i)
            ImportReadFirstOfList(stream);
        const uint32_t subTag = ReadU32(stream);
        if (!ImportIsTagOf(subTag, kImportMPP2, kImportMPP6))
            ThrowStreamError();
        ImportSkipBytes(stream, 4);
        const uint32_t k = stream.readCount(4);
        for (uint32_t i = 0; i < k; ++i)
            ImportSkipBytes(stream, 4);
        // Each entry holds at least its list count and its text length.
        const uint32_t m = stream.readCount(8);
        // The entries after the twelfth are of no use here; the rest of
        // the record (whose "MPP4" and "MP04" parts only their own readers
        // know) is passed over.
        for (uint32_t i = 0; i < m && i <= uint32_t(kImportModelEntry); ++i) {
            OBJECT* first = ImportReadFirstOfList(stream);
            ImportSkipString(stream);
            if (i == uint32_t(kImportBagEntry))
                bag = first;
            else if (i == uint32_t(kImportModelEntry))
                model = first;
        }
    }
    // Only a bounded record can be skipped to its end; any other stream stays just behind the last
    // field read.
    if (auto* bounded = dynamic_cast<RECORD_INPUT*>(&stream))
        bounded->skipRest();
    bagRef = bag;
    modelRef = model ? model : stepModel;
    read_ = true;
}

const char* MARKING_STATE_READER::getTypeName() const { return "Marking Panel state"; }

// ---- factories -------------------------------------------------------------------------------

namespace {

// The loader takes a plain function, which cannot carry a factory with it, so the factory in
// charge is kept here for the duration of load().
RecognitionImportFactory* gImportLoadingFactory = nullptr;

OBJECT* ImportCreateThroughFactory(int type)
{
    return gImportLoadingFactory ? gImportLoadingFactory->create(type) : nullptr;
}

}  // namespace

RecognitionImportFactory::RecognitionImportFactory() = default;

// Bags and the panel reader belong to the factory, so pointers obtained from bags() or reader()
// must not be used after it is gone.
RecognitionImportFactory::~RecognitionImportFactory()
{
    for (OBJECT* object : LinkTargets(&made_))
        delete object;
}

OBJECT* RecognitionImportFactory::makeReader()
{
    // One reader per factory: a second panel record gets null, and reader() stays unambiguous.
    if (readerMade_)
        return nullptr;
    readerMade_ = true;
    auto* reader = new MARKING_STATE_READER;
    LinkObjects(&made_, reader);
    return reader;
}

OBJECT* RecognitionImportFactory::create(int type)
{
    if (type == BAG_TYPE) {
        auto* bag = new BAG;
        LinkObjects(&made_, bag);
        return bag;
    }
    if (type == MARKING_PANEL_TYPE)
        return makeReader();
    // Objects from the general registry are not linked to made_, so the factory's destructor does
    // not delete them.
    return CreateObjectOfType(type);
}

int RecognitionImportFactory::load(const std::vector<OBJECT*>& list)
{
    // Restoring the previous factory in a destructor keeps nested loads working and also covers an
    // exception thrown while loading.
    struct Active {
        RecognitionImportFactory* previous;
        explicit Active(RecognitionImportFactory* f) : previous(gImportLoadingFactory) { gImportLoadingFactory = f; }
        ~Active() { gImportLoadingFactory = previous; }
    } active(this);
    return LoadListedObjects(list, 0, &ImportCreateThroughFactory);
}

MARKING_STATE_READER* RecognitionImportFactory::reader() const
{
    for (OBJECT* object : LinkTargets(&made_))
        if (auto* reader = dynamic_cast<MARKING_STATE_READER*>(object))
            return reader;
    return nullptr;
}

std::vector<BAG*> RecognitionImportFactory::bags() const
{
    std::vector<BAG*> out;
    for (OBJECT* object : LinkTargets(&made_))
        if (IsBag(object))
            out.push_back(static_cast<BAG*>(object));
    std::reverse(out.begin(), out.end());
    return out;
}

// Unlike RecognitionImportFactory::create, this leaves bags to the registry, so they are not in
// made_ and bags() does not return them.
OBJECT* ModelLookupFactory::create(int type)
{
    if (type == MARKING_PANEL_TYPE)
        return makeReader();
    return CreateObjectOfType(type);
}

int AddToScenePanel(OBJECT* panel, void* object)
{
    SCENE_PANEL* scene = AsScenePanel(panel);
    if (scene && object) {
        scene->addObject(static_cast<OBJECT*>(object));
        scene->refresh();
    }
    return 0;
}

// ---- the import ------------------------------------------------------------------------------

namespace {

struct IMPORT_CHOICES {
    bool markings = true, models = false, defects = true, layers = true, inclusions = true;
};

bool ImportReadOption(PROPERTY_SET* set, int id, bool fallback)
{
    int value = fallback ? 1 : 0;
    // A non-zero result means the option could not be read; the fallback is set again in case the
    // call had already changed value.
    if (set && set->getValue(id, PROPERTY_BOOL, &value) != 0)
        value = fallback ? 1 : 0;
    return value != 0;
}

IMPORT_CHOICES ImportReadOptions(PROPERTY_SET* set)
{
    IMPORT_CHOICES o;
    o.markings = ImportReadOption(set, IMPORT_OPTION_MARKINGS, true);
    o.models = ImportReadOption(set, IMPORT_OPTION_MODELS, false);
    o.defects = ImportReadOption(set, IMPORT_OPTION_DEFECTS, true);
    o.layers = ImportReadOption(set, IMPORT_OPTION_LAYERS, true);
    o.inclusions = ImportReadOption(set, IMPORT_OPTION_INCLUSIONS, true);
    return o;
}

// The import's object types; the recognition panel's import (objectsOnly)
// reads neither the marking panel's record nor bags, and has no layer
// option.
void AdmitImportTypes(ProjectTypeList& types, const IMPORT_CHOICES& o, bool objectsOnly)
{
    // Figures are admitted even when models are not wanted, because defects and layers need the
    // placement of their owner figure. Unwanted figures are removed at the end of the import.
    types.add({OCTAHEDRON_ENTRY_TYPE, POLYHEDRON_ENTRY_TYPE});
    if (!objectsOnly)
        types.add({BAG_TYPE, MARKING_PANEL_TYPE});
    // Layers (0x0D00) come along with markings even when the layer option is off. The type may
    // then be listed twice, which does not matter to a filter that only searches for a match.
    if (o.markings)
        types.add({MARKING_TYPE, 0x0D00, 0x0540});
    if (o.defects)
        types.add({0x0E00, 0x0E01});
    if (o.layers)
        types.add({0x0D00});
    if (o.inclusions)
        types.add({0x0E02});
}

BASIS ImportPlacementOf(OBJECT* figure)
{
    BASIS b;
    static_cast<FIGURE_ENTRY*>(figure)->getBasis(b);
    return b;
}

// The object loaded for a listed entry, or null.
OBJECT* ImportLoadedObject(OBJECT* item)
{
    if (!item || item->getType() != PROJECT_ENTRY_TYPE)
        return nullptr;
    const std::vector<OBJECT*> held = LinkTargets(&static_cast<PROJECT_ENTRY*>(item)->links);
    return held.empty() ? nullptr : held.front();
}

void ImportShowInScenes(OBJECT* object) { ForEachScenePanel(&AddToScenePanel, object); }

// First pass: everything loaded laid onto the new model.
void ImportMoveByTransform(OBJECT* x, const BASIS& T, DIAMOND_ENTRY* carrier)
{
    // Group defects and free layers match no branch here. They follow T indirectly, through the
    // moved placement of their owner when they are attached to the source.
    if (IsFigure(x)) {
        static_cast<FIGURE_ENTRY*>(x)->move(T);
    } else if (IsMarking(x)) {
        auto* marking = static_cast<MARKING*>(x);
        for (int i = 0; i < marking->diamondCount(); ++i) {
            DIAMOND_STORAGE* d = marking->getDiamond(i);
            if (!d || !carrier)
                continue;
            // A diamond is moved by way of the carrier figure: its data is loaded into the
            // carrier, moved there and read back. The carrier is overwritten for every diamond, so
            // one figure serves them all.
            d->assignToFigure(*carrier);
            carrier->move(T);
            d->assignFromFigure(*carrier);
        }
        for (int i = 0; i < marking->layerCount(); ++i)
            if (OBJECT_LAYER* layer = marking->getLayer(i))
                layer->setFromPlanes(T);
    } else if (IsInclusion3D(x)) {
        auto* inclusion = static_cast<INCLUSION_3D*>(x);
        inclusion->setPlacement(MovedPlacement(T, inclusion->placement()));
    }
}

// The marking panel takes a copy of the marking as a solution.
void ImportGiveMarkingToPanel(const MARKING& marking)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return;
    MARKING* copy = marking.clone();
    OnMarkingPanelResult(256, nullptr, copy);
    // The panel may decline the copy, in which case it is still ours to delete. The original stays
    // with the caller either way.
    if (!panel->holds(copy))
        delete copy;
}

void ImportAttachDefect(GROUP_DEFECT* defect, FIGURE_ENTRY* source)
{
    // Takes the defect from its owner's frame to the world and then into the frame of source. With
    // pure shifts along one axis, an owner at 10, a defect at 2 and a source at 4 give 10 + 2 =
    // 12, then 12 - 4 = 8. Without an owner the placement is taken as a world one.
    if (OBJECT* owner = FindOwnerFigure(defect)) {
        defect->placement = MovedPlacement(ImportPlacementOf(owner), defect->placement);
        UnlinkObjects(defect, owner);
    }
    defect->placement = MovedPlacement(InversePlacement(ImportPlacementOf(source)), defect->placement);
    LinkParentChild(source, defect);
    ImportShowInScenes(defect);
}

void ImportAttachLayer(OBJECT_LAYER* layer, FIGURE_ENTRY* source)
{
    // The same change of frame as for defects, but collected into one transform and applied to the
    // layer's planes once. The owner's placement has to be read before the link to it is cut.
    CONFORM e = ~CONFORM(ImportPlacementOf(source));
    if (OBJECT* owner = FindOwnerFigure(layer)) {
        e = e >> CONFORM(ImportPlacementOf(owner));
        UnlinkObjects(layer, owner);
    }
    LinkParentChild(source, layer);
    layer->setFromPlanes(e);
    layer->update();
    ImportShowInScenes(layer);
}

// The entries of the stored bag whose objects stayed, handed to the
// marking panel's environment.
void ImportHandOverBag(OBJECT* stored, const std::vector<OBJECT*>& kept)
{
    if (!IsBag(stored))
        return;
    const BAG& from = *static_cast<BAG*>(stored);
    BAG bag;
    for (int i = 0; i < from.count(); ++i) {
        // Only objects in kept pass, and that list holds just attached defects and layers. Entries
        // for other objects, even inclusions that were shown, are dropped, since many of the rest
        // are about to be deleted.
        OBJECT* object = from.object(i);
        if (object && std::find(kept.begin(), kept.end(), object) != kept.end())
            bag.add(object, from.value(i));
    }
    if (bag.count() > 0)
        OnMarkingPanelResult(257, nullptr, &bag);
}

}  // namespace

PROJECT_ENTRY_LIST::~PROJECT_ENTRY_LIST()
{
    for (OBJECT* e : list)
        delete e;
}

void PROJECT_ENTRY_LIST::read(const char* path, ProjectTypeFilter& filter)
{
    if (!path)
        return;
    file.setPath(path);
    ReadProjectHeaderObjects(list, &file, filter);
}

namespace {

void ImportEarlierProject(const char* path, const BASIS& T, PROPERTY_SET* options, FIGURE_ENTRY* source,
                          bool objectsOnly)
{
    IMPORT_CHOICES o = ImportReadOptions(options);
    if (objectsOnly)
        o.layers = false;
    ProjectTypeList types;
    AdmitImportTypes(types, o, objectsOnly);
    PROJECT_ENTRY_LIST entries;
    std::vector<OBJECT*>& list = entries.list;
    // Declared after entries and therefore destroyed first, on every return path.
    RecognitionImportFactory factory;
    entries.read(path, types);
    if (list.empty()) {
        // A project without anything to import is no failure; a file that
        // holds no project is.
        const int handle = path ? OpenProjectFile(path) : -1;
        if (handle < 0)
            GetPrintFunction()("Cannot import project '%s': it is not a readable project file\n", path ? path : "");
        else
            ::close(handle);
        return;
    }
    factory.load(list);

    std::vector<OBJECT*> loaded;
    for (OBJECT* item : list)
        if (OBJECT* x = ImportLoadedObject(item))
            loaded.push_back(x);

    DIAMOND_ENTRY* carrier = MakeDefaultBrilliantFigure();
    // This pass must finish before any attaching starts: an owner figure may come later in the
    // list than its defect, and its placement has to include T by then.
    for (OBJECT* x : loaded)
        ImportMoveByTransform(x, T, carrier);

    // Two local objects serve as collecting points for what is to be removed; whatever is linked
    // to neither stays. The carrier is only a tool of the first pass, so it goes too.
    OBJECT imported, stored;
    if (carrier)
        LinkObjects(&imported, carrier);
    std::vector<OBJECT*> kept;  // defects and layers that stay
    for (OBJECT* x : loaded) {
        // The panel works from its own copy, so the loaded marking can be removed like the
        // leftovers.
        if (o.markings && IsMarking(x)) {
            ImportGiveMarkingToPanel(*static_cast<MARKING*>(x));
            LinkObjects(&imported, x);
        } else if ((o.inclusions && IsInclusion3D(x)) || (o.models && IsFigure(x))) {
            // Shown objects are not linked to a collecting point, which is what lets them survive
            // the end of the import.
            ImportShowInScenes(x);
        } else if (o.defects && source && IsGroupDefect(x)) {
            ImportAttachDefect(static_cast<GROUP_DEFECT*>(x), source);
            kept.push_back(x);
        } else if (o.layers && source && IsLayer(x)) {
            ImportAttachLayer(static_cast<OBJECT_LAYER*>(x), source);
            kept.push_back(x);
        } else if (IsLayer(x) || IsDiamondStorage(x)) {
            LinkObjects(&stored, x);
        } else {
            LinkObjects(&imported, x);
        }
    }
    // This has to wait for the loop, as kept is complete only then, and has to come before the
    // deletions, while the objects named in the bag still exist.
    if (MARKING_STATE_READER* reader = factory.reader(); !objectsOnly && reader && reader->wasRead())
        ImportHandOverBag(reader->bagRef, kept);
    // Markings and figures go first, the layers and diamond storages after them.
    DeleteObject(&imported);
    DeleteObject(&stored);
}

}  // namespace

void ImportRecognisedProject(const char* path, const BASIS& T, PROPERTY_SET* options, FIGURE_ENTRY* source)
{
    ImportEarlierProject(path, T, options, source, false);
}

void ImportRecognisedObjects(const char* path, const BASIS& T, PROPERTY_SET* options, FIGURE_ENTRY* source)
{
    ImportEarlierProject(path, T, options, source, true);
}

int ProjectTypeList::filter(int type)
{
    // An admitted type is returned unchanged and 0 means refused, so a type code of 0 could not be
    // admitted.
    return std::find(types_.begin(), types_.end(), type) != types_.end() ? type : 0;
}
