// The recognition import of an earlier project: the resemblance displays,
// the marking panel's state reader on records of every version, the import
// factories, and the import of a project written by our own writer onto a
// new model, with and without a source.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "RichProject.h"
#include "TempFolder.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/recognition/RecognitionImport.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "Photo/ScenePanels.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "document/DiamondStorage.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/ProjectMemoryStream.h"
#include "document/PropertySet.h"
#include "document/RecordInput.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "mainlib/Stream.h"
#include "scan/Resemblance.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ResemblanceDisplays.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace recognition_import_test {

// ---- the displays -----------------------------------------------------------------------------

class ResemblanceDisplays : public figure_panels::PanelTest {
protected:
    // The base fixture is set up first and torn down last, so the panel and its displays live
    // wholly inside its lifetime.
    void SetUp() override
    {
        PanelTest::SetUp();
        panel_ = new EDIT_PANEL(nullptr, 100, 100, 300, 200, "Resemblance");
        for (int i = 0; i < 3; ++i)
            displays_[i] = new NUMBER_DISPLAY(panel_, 10, 10 + 30 * i, 80);
    }
    // The displays were built on the panel, so they go before it.
    void TearDown() override
    {
        for (NUMBER_DISPLAY* d : displays_)
            delete d;
        delete panel_;
        PanelTest::TearDown();
    }
    // The order is text, background, cursor text, cursor background. The tests expect the cursor
    // pair to be the plain pair swapped, as in {254, 180, 180, 254}.
    static std::vector<int> colours(const NUMBER_DISPLAY& d)
    {
        return {d.textBox->textColour, d.textBox->backgroundColour, d.textBox->cursorTextColour,
                d.textBox->cursorBackgroundColour};
    }

    EDIT_PANEL* panel_ = nullptr;
    NUMBER_DISPLAY* displays_[3] = {};
};

TEST_F(ResemblanceDisplays, TheColourFollowsTheThresholdsAndTheValueIsRounded)
{
    struct Case {
        double value;
        int colour;
        double shown;
    };
    NUMBER_DISPLAY& d = *displays_[0];
    for (const Case& c :
         {Case{0.039, 210, 0.039}, Case{0.04, 254, 0.04}, Case{-0.05, 254, -0.05}, Case{0.06, 228, 0.06},
          Case{-0.7, 228, -0.7}, Case{0.012345, 210, 0.0123}, Case{0.012355, 210, 0.0124}}) {
        ShowDeviation(&d, c.value, 0.04, 0.06);
        EXPECT_EQ(colours(d), (std::vector<int>{c.colour, 180, 180, c.colour})) << c.value;
        EXPECT_NEAR(d.getValue(), c.shown, 1e-12) << c.value;
    }
    // A null display has to be accepted; there is nothing to check but that the call returns.
    ShowDeviation(nullptr, 1.0, 0.04, 0.06);
}

TEST_F(ResemblanceDisplays, EachMeasureHasItsThresholdsAndAnInvalidOneIsEmpty)
{
    RESEMBLANCE r;
    r.modelMismatching = 0.04;   // model: 254 from 0.04
    r.convexMismatching = 0.04;  // convex: 228 from 0.04
    r.massDifference = 0.02;     // mass: 254 from 0.01
    // The three low bits are set, and all three measures are expected to show.
    r.valid = 7;
    ShowResemblance(displays_[0], displays_[1], displays_[2], r);
    EXPECT_EQ(colours(*displays_[0])[0], 254);
    EXPECT_EQ(colours(*displays_[1])[0], 228);
    EXPECT_EQ(colours(*displays_[2])[0], 254);
    // The qualified call reads the text of the field. The display's own getValue gives a number,
    // which could not tell an empty field from a zero.
    EXPECT_NE(displays_[0]->EDIT::getValue(), "");

    // The measures keep their values and only the flags change, so the model and mass displays
    // must be emptied of the text they got above.
    r.valid = RESEMBLANCE_CONVEX_VALID;
    ShowResemblance(displays_[0], displays_[1], displays_[2], r);
    EXPECT_EQ(displays_[0]->EDIT::getValue(), "");
    EXPECT_NE(displays_[1]->EDIT::getValue(), "");
    EXPECT_EQ(displays_[2]->EDIT::getValue(), "");

    // What a null figure measures shows nothing at all.
    MeasureResemblance(nullptr, nullptr, nullptr, r);
    // The convex flag was still set before the measuring call, so an empty convex display also
    // shows that the old result was not left standing in r.
    ShowResemblance(displays_[0], displays_[1], displays_[2], r);
    for (NUMBER_DISPLAY* d : displays_)
        EXPECT_EQ(d->EDIT::getValue(), "");
}

// ---- the state reader ------------------------------------------------------------------------

// Objects stored under ids 1, 2, ... as in a project file.
struct Table {
    // Ids are the position plus one, so the first object gets 1 and no object gets 0. The table
    // only points at the objects; the caller keeps them alive while it is in use.
    uint32_t add(OBJECT* object)
    {
        ObjectDirectoryEntry e;
        e.objectId = static_cast<uint32_t>(entries.size() + 1);
        e.object = object;
        entries.push_back(e);
        return e.objectId;
    }
    std::vector<ObjectDirectoryEntry> entries;
};

// A marking panel record written field by field.
class Record {
public:
    // Least significant byte first: 0x0102 is stored as 02 01 00 00. Returning the record lets a
    // layout be written as one chain.
    Record& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i, v >>= 8)
            bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Record& tag(const char* t) { return u32(TagValue(t)); }
    Record& zeros(int n)
    {
        bytes.insert(bytes.end(), static_cast<size_t>(n), 0);
        return *this;
    }
    // The length comes first and no terminator follows, so "Marking-out" takes 4 + 11 bytes and an
    // empty text is four zero bytes.
    Record& text(const std::string& s)
    {
        u32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A count followed by that many ids; an empty list is just its zero count, four bytes.
    Record& list(std::vector<uint32_t> ids)
    {
        u32(static_cast<uint32_t>(ids.size()));
        for (uint32_t id : ids)
            u32(id);
        return *this;
    }
    std::vector<unsigned char> bytes;
};

// A record of the version: the value entries hold bag at 8 and model at
// 11 (entries entries in all); what follows them is no reader's business.
Record HandWritten(const char* version, uint32_t bag, uint32_t model, int entries = 13)
{
    Record r;
    r.zeros(24).text("Marking-out").tag(version).zeros(8);
    for (int i = 0; i < 12; ++i)
        r.u32(0);
    r.list({bag});  // a solution list
    // The tags are compared as numbers; between "MP01" and "MP02" only the last digit differs, so
    // the comparison follows the version. An older record ends after the solution list.
    if (TagValue(version) < TagValue("MP02"))
        return r;
    // The model's id also stands in the fourth list. The nine-entry case expects no model, so a
    // reader that picked it up here would be caught.
    for (int i = 0; i < 12; ++i)
        r.list(i == 3 ? std::vector<uint32_t>{model} : std::vector<uint32_t>{});
    // After the sub-tag and one number comes a count of 3 with its three ids. The tables used with
    // this record hold at most two objects, so 7, 8 and 9 name none of them.
    r.tag("MPP4").u32(2).u32(3).u32(7).u32(8).u32(9);
    r.u32(static_cast<uint32_t>(entries));
    // Each entry is an id list followed by a text. Entry 8 lists the bag before the model, so the
    // reader has to choose the right one of two. With nine entries the loop stops at index 8 and
    // entry 11 does not exist.
    for (int i = 0; i < entries; ++i)
        r.list(i == 8        ? std::vector<uint32_t>{bag, model}
                   : i == 11 ? std::vector<uint32_t>{model}
                             : std::vector<uint32_t>{})
            .text(i == 8 ? "environment" : "");
    // The rest of the record: the tail of the process page and, from
    // "MP04", the work positions whose layout only their reader knows.
    return r.u32(0xDEADBEEF).zeros(40);
}

// Puts the bytes into a memory stream, gives it the table for turning ids into objects, and reads
// exactly one record of that length. When the reader throws, the check on the remaining bytes is
// not reached and the exception goes to the caller.
void ReadRecord(MARKING_STATE_READER& reader, const Table& table, const std::vector<unsigned char>& bytes)
{
    PROJECT_MEMORY_STREAM stream(bytes.size() + 1);
    // The stream is made one byte larger than the record, so even the empty record of the shortest
    // cut gets a stream of non-zero size.
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    stream.setObjectTable(table.entries.data(), static_cast<int>(table.entries.size()));
    RECORD_INPUT record(stream, bytes.size());
    reader.read(record);
    EXPECT_EQ(record.left(), 0u) << "the rest is passed over";
}

// Gives the code of the thrown engine error, or 0 when the record was read to its end. An
// exception of another type is not caught here.
uint32_t StreamErrorOf(MARKING_STATE_READER& reader, const Table& table, const std::vector<unsigned char>& bytes)
{
    try {
        ReadRecord(reader, table, bytes);
    } catch (const _ErrorState& e) {
        return e.code;
    }
    return 0;
}

TEST(MarkingStateReader, TakesTheBagAndTheModelFromEntriesEightAndEleven)
{
    OBJECT bag, model;
    Table table;
    const uint32_t bagId = table.add(&bag), modelId = table.add(&model);
    for (const char* version : {"MP02", "MP03", "MP04", "MP05"}) {
        MARKING_STATE_READER reader;
        ReadRecord(reader, table, HandWritten(version, bagId, modelId).bytes);
        EXPECT_TRUE(reader.wasRead()) << version;
        EXPECT_EQ(reader.bagRef, &bag) << version;
        EXPECT_EQ(reader.modelRef, &model) << version;
    }
    // "MP01" has no value entries; fewer than twelve entries give no model.
    MARKING_STATE_READER first, few;
    // An "MP01" record does hold the bag's id, but in its solution list. The reader must count it
    // as read and still leave the bag reference null.
    ReadRecord(first, table, HandWritten("MP01", bagId, modelId).bytes);
    EXPECT_TRUE(first.wasRead());
    EXPECT_EQ(first.bagRef, nullptr);
    ReadRecord(few, table, HandWritten("MP05", bagId, modelId, 9).bytes);
    EXPECT_EQ(few.bagRef, &bag);
    EXPECT_EQ(few.modelRef, nullptr);
}

// The panel's own record with the table's ids; the panel is destroyed.
std::vector<unsigned char> WrittenPanelRecord(MarkingOutPanel* panel, Table& table)
{
    PROJECT_MEMORY_STREAM written(1024);
    written.setObjectTable(table.entries.data(), static_cast<int>(table.entries.size()));
    panel->write(written);
    std::vector<unsigned char> bytes(written.data(), written.data() + written.size());
    PANEL::destroy(panel);
    return bytes;
}

// A round trip through the panel's real writer. Its nine entries have indexes 0 to 8, so the bag
// in entry 8 is found while entry 11, where the hand-written records hold the model, is absent.
// The value of "modelObject" must not be taken in its place.
TEST(MarkingStateReader, ReadsThePanelsOwnRecord)
{
    rich_project::RegisterTypes();
    MarkingOutPanel* panel = NewMarkingOutPanel();
    BAG bag;
    OBJECT other;
    panel->setFieldObject("environObject", &bag);
    panel->setFieldObject("modelObject", &other);
    // The same table serves the writing and the reading, so an id leads back to the very object it
    // was made from.
    Table table;
    table.add(&bag);
    table.add(&other);
    MARKING_STATE_READER reader;
    ReadRecord(reader, table, WrittenPanelRecord(panel, table));
    EXPECT_EQ(reader.bagRef, &bag);
    EXPECT_EQ(reader.modelRef, nullptr) << "the panel writes nine value entries";
}

// The panel's model for identification ("model3Object") is its step object
// of kind 3, the third reference of its record: the reader takes it there.
TEST(MarkingStateReader, TakesThePanelsModelForIdentificationFromItsStepObject)
{
    rich_project::RegisterTypes();
    MarkingOutPanel* panel = NewMarkingOutPanel();
    OBJECT rough, identification;
    // The rough is set as a decoy: the reader must return the object for identification and not
    // this one.
    panel->setFieldObject("modelObject", &rough);
    panel->setFieldObject("model3Object", &identification);
    Table table;
    table.add(&rough);
    table.add(&identification);
    MARKING_STATE_READER reader;
    ReadRecord(reader, table, WrittenPanelRecord(panel, table));
    EXPECT_TRUE(reader.wasRead());
    EXPECT_EQ(reader.modelRef, &identification);
}

TEST(MarkingStateReader, HugeCountsAndShortRecordsThrowTheStreamError)
{
    OBJECT bag;
    Table table;
    const uint32_t bagId = table.add(&bag);
    const std::vector<unsigned char> whole = HandWritten("MP05", bagId, bagId).bytes;
    // Counts: the title's length, the solutions, a history list, k, m.
    const size_t title = 24, solutions = 24 + 4 + 11 + 4 + 8 + 48;
    // The solution list takes 8 bytes, so the twelve lists start at 107. Their counts take 48
    // bytes, the one id 4, the sub-tag 4 and a number 4, which puts k at 167. Past k and its three
    // ids, the entry count m is at 183.
    const size_t history = solutions + 8, k = history + 12 * 4 + 4 + 4 + 4, m = k + 4 + 4 * 3;
    for (size_t at : {title, solutions, history, k, m}) {
        std::vector<unsigned char> huge = whole;
        // The bytes FF FF FF 7F give 0x7FFFFFFF, the largest positive signed 32-bit number. A
        // check for negative counts would let it pass; only a comparison with what the record can
        // hold refuses it.
        for (int i = 0; i < 4; ++i)
            huge[at + static_cast<size_t>(i)] = i == 3 ? 0x7F : 0xFF;
        MARKING_STATE_READER reader;
        EXPECT_EQ(StreamErrorOf(reader, table, huge), uint32_t(ERROR_STREAM)) << at;
        EXPECT_FALSE(reader.wasRead());
    }
    // The cuts fall in an empty record, in the leading zeros, and inside the title's length, the
    // solution's id, the count k and the list count of entry 3 (byte 213, where that count starts
    // at 211).
    for (size_t cut : {size_t(0), size_t(10), title + 2, solutions + 6, k + 2, m + 30}) {
        MARKING_STATE_READER reader;
        EXPECT_EQ(StreamErrorOf(reader, table, std::vector<unsigned char>(whole.begin(), whole.begin() + long(cut))),
                  uint32_t(ERROR_STREAM))
            << cut;
        // Each cut lies before entry 8, so no bag can have been seen by the time the error comes.
        EXPECT_EQ(reader.bagRef, nullptr);
    }
    // A tag or a process sub-tag out of range is refused too.
    for (const char* bad : {"MP00", "MP06", "OP01"}) {
        // "MP00" and "MP06" lie just outside the accepted versions "MP01" to "MP05"; "OP01" has an
        // accepted number behind a foreign prefix.
        MARKING_STATE_READER reader;
        EXPECT_EQ(StreamErrorOf(reader, table, HandWritten(bad, bagId, bagId).bytes), uint32_t(ERROR_STREAM)) << bad;
    }
    // Here only the sub-tag is changed, at byte 107 + 48 + 4 = 159, and the rest of the record
    // stays well formed. The error can therefore come only from the sub-tag.
    std::vector<unsigned char> subTag = whole;
    const size_t at = history + 12 * 4 + 4;  // after the list holding the model
    std::copy_n(reinterpret_cast<const unsigned char*>("MPP7"), 4, subTag.begin() + long(at));
    MARKING_STATE_READER reader;
    EXPECT_EQ(StreamErrorOf(reader, table, subTag), uint32_t(ERROR_STREAM));
}

TEST(RecognitionImportFactories, OneReaderPerLoadAndTheBagsAreTheFactorys)
{
    rich_project::RegisterTypes();
    RegisterBagType();
    {
        RecognitionImportFactory factory;
        OBJECT* reader = factory.create(MARKING_PANEL_TYPE);
        ASSERT_NE(dynamic_cast<MARKING_STATE_READER*>(reader), nullptr);
        EXPECT_EQ(factory.create(MARKING_PANEL_TYPE), nullptr) << "a second marking panel entry";
        EXPECT_EQ(factory.reader(), reader);
        OBJECT* a = factory.create(BAG_TYPE);
        OBJECT* b = factory.create(BAG_TYPE);
        ASSERT_TRUE(IsBag(a) && IsBag(b));
        // The new bag is not linked to the project's figures, so loading an earlier project does
        // not add its bag to the current one.
        EXPECT_EQ(FindLinkTo(&FiguresRoot, a), nullptr);
        // The factory has to notice this deletion. Otherwise its list would keep a dead pointer
        // and the end of the scope would delete b a second time.
        delete b;  // deleted by someone else first
        EXPECT_EQ(factory.bags(), (std::vector<BAG*>{static_cast<BAG*>(a)}));
        OBJECT* layer = factory.create(0x0D00);
        EXPECT_TRUE(IsLayer(layer));
        // Objects other than the reader and the bags belong to the caller, so the test deletes the
        // layer itself.
        delete layer;
    }  // the factory deletes a and the reader
    // The lookup factory shares the rule of one reader per load but does not keep the bags, so
    // this bag is the test's to delete.
    ModelLookupFactory lookup;
    EXPECT_NE(dynamic_cast<MARKING_STATE_READER*>(lookup.create(MARKING_PANEL_TYPE)), nullptr);
    EXPECT_EQ(lookup.create(MARKING_PANEL_TYPE), nullptr);
    OBJECT* bag = lookup.create(BAG_TYPE);
    EXPECT_TRUE(IsBag(bag));
    EXPECT_EQ(lookup.bags().size(), 0u) << "the default bag is the project's";
    delete bag;
}

// ---- the import ------------------------------------------------------------------------------

// A scene panel that keeps what it is given.
class ImportScene : public SCENE_PANEL {
public:
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        added.push_back(object);
        return nullptr;
    }
    void refresh() override { ++refreshes; }
    std::vector<OBJECT*> added;
    int refreshes = 0;
};

// The deletion hook is a plain function pointer without a context argument, so the fixture hands
// it the list of names and the previous views through these globals.
std::vector<std::string>* gDeleted = nullptr;
const OBJECT_DELETION_VIEWS* gDesktopViews = nullptr;

// The name is copied while the object still exists, since tests ask for it after the deletion. The
// call is then passed on to the views that were installed before, so their own reaction to a
// deletion still takes place.
void RecordDeletion(OBJECT* object)
{
    if (gDeleted && object->getName())
        gDeleted->push_back(object->getName());
    if (gDesktopViews && gDesktopViews->announce)
        gDesktopViews->announce(object);
}

BASIS Turn(const DEVORU& axis, double angle, const DEVORU& shift, double scale = 1.0)
{
    return BASIS(SPIN(axis, angle), shift, scale, 0);
}

// Compares what the placements do, not the numbers they store. A map made of a turn, a shift and a
// scale is fixed by the images of the origin and the three unit points, so agreement on these four
// is enough.
void ExpectPlacement(const BASIS& got, const BASIS& want, const char* what)
{
    const CONFORM a(got), b(want);
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)})
        EXPECT_LT(abs(a(p) - b(p)), 1e-9) << what;
}

class RecognitionImport : public figure_panels::PanelTest {
protected:
    // The types are registered before anything is saved or loaded. The earlier project is written
    // and cleared before the marking panel is made, so this panel is not in the file. The deletion
    // hook comes last, so deleted_ starts without the names of objects cleared after saving.
    void SetUp() override
    {
        PanelTest::SetUp();
        rich_project::RegisterTypes();
        RegisterBagType();
        RegisterInclusionType();
        rich_project::ClearWorkspace();
        path_ = folder_.file("earlier.mmd");
        writeEarlierProject();
        panel_ = CreateMarkingPanel();
        LinkObjects(&PanelList, panel_);
        gDesktopViews = GetObjectDeletionViews();
        // A copy of the desktop's views with only the announcement replaced; with no views
        // installed it starts empty.
        views_ = gDesktopViews ? *gDesktopViews : OBJECT_DELETION_VIEWS{};
        views_.announce = &RecordDeletion;
        SetObjectDeletionViews(&views_);
        gDeleted = &deleted_;
    }
    // The hook is taken out before anything is deleted. The scene and the workspace would
    // otherwise report to views_ and deleted_, which are members of this fixture and end with it.
    void TearDown() override
    {
        gDeleted = nullptr;
        SetObjectDeletionViews(gDesktopViews);
        delete scene_;
        rich_project::ClearWorkspace();
        PanelTest::TearDown();
    }

    // A rough with a defect and a layer, a marking of two diamonds and a
    // layer on the marking panel, whose environment bag holds the defect,
    // the layer and the rough; a 3-D inclusion.
    void writeEarlierProject()
    {
        auto* rough = new POLYHEDRON_ENTRY(MakeBoxPolyhedron(1, 1, 1));
        rough->setName("Rough");
        rough->move(roughAt_);
        auto* cloud = new GROUP_DEFECT(rough);
        cloud->setName("Cloud");
        cloud->addPoint(DEVORU(0.1, 0, 0));
        cloud->addPoint(DEVORU(0, 0.2, 0));
        // The defect's placement is relative to the rough, unlike the diamonds', which are
        // expected to move by T alone.
        cloud->placement = cloudAt_;
        auto* layer = new OBJECT_LAYER(rough, 0.4);
        layer->setName("Cut layer");
        // The plane is copied now because the layer is gone once the workspace is cleared. It is
        // given in the rough's own frame.
        layerPlane_ = layer->plane1;

        auto* marking = new MARKING;
        marking->setName("Plan");
        for (int i = 0; i < 2; ++i) {
            auto* d = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
            d->placement = diamondAt_[i];
            marking->addDiamond(d);
        }
        marking->addLayer(new OBJECT_LAYER(nullptr, 0.2));
        MarkingOutPanel* earlier = rich_project::Panel("Earlier stone");
        earlier->addSolutionRow(marking);
        auto* bag = new BAG;
        LinkObjects(&FiguresRoot, bag);
        bag->add(cloud, 1);
        bag->add(layer, 2);
        // The rough is put into the bag on purpose: the import must leave it out of the
        // environment it hands over.
        bag->add(rough, 3);
        earlier->setFieldObject("environObject", bag);

        auto* inclusion = new INCLUSION_3D;
        inclusion->setName("Feather");
        inclusion->setPlacement(inclusionAt_);
        ASSERT_TRUE(SaveProject(path_.c_str(), 0, 0));
        // From here on, whatever a test finds of the earlier project can only have come from the
        // file.
        rich_project::ClearWorkspace();
    }

    // The source has the same shape as the earlier rough but another placement, so a defect or
    // layer carried over without a change of frame ends up in the wrong place.
    FIGURE_ENTRY* makeSource()
    {
        auto* source = new POLYHEDRON_ENTRY(MakeBoxPolyhedron(1, 1, 1));
        source->setName("New scan");
        source->move(sourceAt_);
        return source;
    }
    // Constructing the scene is enough for the import to find it; it is not linked into any list
    // here.
    void openScene() { scene_ = new ImportScene; }
    bool shown(const char* name) const
    {
        return std::any_of(scene_->added.begin(), scene_->added.end(),
                           [name](OBJECT* o) { return o->getName() && std::string(o->getName()) == name; });
    }
    // True once an object of this name was announced as deleted since the end of SetUp.
    bool deleted(const char* name) const { return std::count(deleted_.begin(), deleted_.end(), name) > 0; }
    // Searches only what hangs on the given figure, so a null also means that the object may hang
    // on another one.
    static OBJECT* dependant(FIGURE_ENTRY* figure, const char* name)
    {
        for (OBJECT* o : Dependants(figure))
            if (o->getName() && std::string(o->getName()) == name)
                return o;
        return nullptr;
    }
    static OBJECT* onFigures(int type)
    {
        for (OBJECT* o : LinkTargets(&FiguresRoot))
            if (o->getType() == type)
                return o;
        return nullptr;
    }

    vt_test::TempFolder folder_;
    std::string path_;
    MarkingOutPanel* panel_ = nullptr;
    ImportScene* scene_ = nullptr;
    OBJECT_DELETION_VIEWS views_{};
    std::vector<std::string> deleted_;
    // The placements differ in axis, angle and shift. Turns about different axes do not commute,
    // so a step left out or applied in the wrong order shows up in the comparisons.
    const BASIS roughAt_ = Turn(DEVORU(0, 0, 1), 0.3, DEVORU(1, 0, 0));
    const BASIS cloudAt_ = Turn(DEVORU(1, 0, 0), 0.2, DEVORU(0.1, 0.2, 0));
    const BASIS diamondAt_[2] = {Turn(DEVORU(0, 1, 0), 0.1, DEVORU(0, 0, 0.3)),
                                 Turn(DEVORU(1, 1, 0), 0.7, DEVORU(0.2, 0, -0.3))};
    const BASIS inclusionAt_ = Turn(DEVORU(0, 1, 1), 0.4, DEVORU(0.1, 0.1, 0.1));
    const BASIS sourceAt_ = Turn(DEVORU(1, 0, 1), -0.6, DEVORU(0, 4, 0));
    const BASIS T_ = Turn(DEVORU(0, 1, 0), 0.5, DEVORU(0, 0, 3));
    PLANE layerPlane_{};
};

TEST_F(RecognitionImport, LaysTheEarlierWorkOntoTheSource)
{
    openScene();
    FIGURE_ENTRY* source = makeSource();
    // Null options take the defaults: markings, defects and inclusions come in, while the earlier
    // rough serves only for the placements and is not kept.
    ImportRecognisedProject(path_.c_str(), T_, nullptr, source);

    // The earlier rough was moved, not shown, and is gone.
    EXPECT_FALSE(shown("Rough"));
    EXPECT_TRUE(deleted("Rough"));
    EXPECT_EQ(rich_project::FigureNames(), (std::vector<std::string>{"New scan"}));

    // The marking panel holds a copy of the marking, moved by T.
    std::vector<MARKING*> solutions;
    panel_->getSolutions(solutions);
    ASSERT_EQ(solutions.size(), 1u);
    ASSERT_EQ(solutions[0]->diamondCount(), 2);
    EXPECT_EQ(solutions[0]->layerCount(), 1);
    for (int i = 0; i < 2; ++i)
        ExpectPlacement(solutions[0]->getDiamond(i)->placement, MovedPlacement(T_, diamondAt_[i]), "diamond");
    EXPECT_TRUE(deleted("Plan")) << "the loaded marking goes with the holders";

    // The defect hangs on the source, placed source^-1 after its absolute
    // placement in the moved rough.
    const BASIS roughMoved = MovedPlacement(T_, roughAt_);
    auto* cloud = dynamic_cast<GROUP_DEFECT*>(dependant(source, "Cloud"));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(FindOwnerFigure(cloud), source);
    ExpectPlacement(cloud->placement, MovedPlacement(InversePlacement(sourceAt_), MovedPlacement(roughMoved, cloudAt_)),
                    "defect");
    EXPECT_TRUE(shown("Cloud"));

    // The layer too: its planes taken from the rough's frame into the
    // source's.
    auto* layer = dynamic_cast<OBJECT_LAYER*>(dependant(source, "Cut layer"));
    ASSERT_NE(layer, nullptr);
    // The plane goes first through the moved rough into space, then through the inverse of the
    // source's placement into its frame. This is the defect's change of frame without a placement
    // of its own.
    const PLANE want = ((~CONFORM(sourceAt_)) >> CONFORM(roughMoved))(layerPlane_);
    EXPECT_LT(abs(layer->plane1.normal - want.normal), 1e-9);
    EXPECT_NEAR(layer->plane1.d, want.d, 1e-9);
    EXPECT_TRUE(shown("Cut layer"));

    // The 3-D inclusion stays in the project, moved by T and shown.
    auto* inclusion = dynamic_cast<INCLUSION_3D*>(onFigures(INCLUSION_3D_TYPE));
    ASSERT_NE(inclusion, nullptr);
    ExpectPlacement(inclusion->placement(), MovedPlacement(T_, inclusionAt_), "inclusion");
    EXPECT_TRUE(shown("Feather"));
    // The scene is refreshed once for each object added, not once at the end.
    EXPECT_EQ(scene_->refreshes, static_cast<int>(scene_->added.size()));

    // The environment receives the kept defect and layer, not the rough.
    BAG* environment = panel_->getEnvironObject();
    ASSERT_NE(environment, nullptr);
    std::set<OBJECT*> members;
    for (int i = 0; i < environment->count(); ++i)
        members.insert(environment->object(i));
    EXPECT_EQ(members, (std::set<OBJECT*>{cloud, layer}));
    environment->clear();
}

// Defects and layers need a figure to hang on, so without a source they are deleted with the rest.
// The marking and the inclusion stand by themselves and still come in.
TEST_F(RecognitionImport, WithoutASourceTheDefectsAndLayersGo)
{
    openScene();
    ImportRecognisedProject(path_.c_str(), T_, nullptr, nullptr);
    EXPECT_TRUE(deleted("Cloud"));
    EXPECT_TRUE(deleted("Cut layer"));
    EXPECT_FALSE(shown("Cloud"));
    EXPECT_TRUE(shown("Feather"));
    std::vector<MARKING*> solutions;
    panel_->getSolutions(solutions);
    EXPECT_EQ(solutions.size(), 1u);
    EXPECT_EQ(panel_->getEnvironObject(), nullptr) << "no bag handed over";
    EXPECT_TRUE(rich_project::FigureNames().empty());
}

TEST_F(RecognitionImport, TheOptionsChooseWhatIsImported)
{
    openScene();
    PROPERTY_SET options;
    // These settings reverse the defaults: the model is kept, and markings, defects and inclusions
    // are left out. No option here governs layers, and the layer is still moved to the source.
    options.addBool(IMPORT_OPTION_MARKINGS, "Import markings", false);
    options.addBool(IMPORT_OPTION_MODELS, "Import models", true);
    options.addBool(IMPORT_OPTION_DEFECTS, "Import defects", false);
    options.addBool(IMPORT_OPTION_INCLUSIONS, "Import 3D-inclusion", false);
    FIGURE_ENTRY* source = makeSource();
    ImportRecognisedProject(path_.c_str(), T_, &options, source);
    std::vector<MARKING*> solutions;
    panel_->getSolutions(solutions);
    EXPECT_TRUE(solutions.empty());
    EXPECT_TRUE(shown("Rough"));
    EXPECT_FALSE(shown("Feather"));
    EXPECT_EQ(onFigures(INCLUSION_3D_TYPE), nullptr);
    FIGURE_ENTRY* rough = nullptr;
    // Two figures are in the project now, and the one that is not the source is the kept rough.
    for (OBJECT* o : LinkTargets(&FiguresRoot))
        if (o != source && IsFigure(o))
            rough = static_cast<FIGURE_ENTRY*>(o);
    ASSERT_NE(rough, nullptr);
    BASIS at;
    rough->getBasis(at);
    ExpectPlacement(at, MovedPlacement(T_, roughAt_), "model");
    // Defects were not loaded; the layer went from the kept rough to the
    // source.
    EXPECT_EQ(dependant(source, "Cloud"), nullptr);
    EXPECT_EQ(dependant(rough, "Cloud"), nullptr);
    EXPECT_NE(dependant(source, "Cut layer"), nullptr);
    EXPECT_EQ(dependant(rough, "Cut layer"), nullptr);
}

TEST_F(RecognitionImport, TheRecognitionPanelsImportAttachesNoLayersAndHandsNoBag)
{
    openScene();
    FIGURE_ENTRY* source = makeSource();
    // The call takes the same arguments as ImportRecognisedProject but leaves out two steps: the
    // layer is deleted even though a source is there to take it, and the panel gets no
    // environment.
    ImportRecognisedObjects(path_.c_str(), T_, nullptr, source);
    std::vector<MARKING*> solutions;
    panel_->getSolutions(solutions);
    ASSERT_EQ(solutions.size(), 1u);
    for (int i = 0; i < 2; ++i)
        ExpectPlacement(solutions[0]->getDiamond(i)->placement, MovedPlacement(T_, diamondAt_[i]), "diamond");
    EXPECT_NE(dependant(source, "Cloud"), nullptr) << "the defect is attached";
    EXPECT_EQ(dependant(source, "Cut layer"), nullptr);
    EXPECT_TRUE(deleted("Cut layer"));
    EXPECT_TRUE(shown("Feather"));
    EXPECT_EQ(panel_->getEnvironObject(), nullptr) << "no bag step";
}

TEST_F(RecognitionImport, AMissingFileImportsNothing)
{
    openScene();
    FIGURE_ENTRY* source = makeSource();
    // The captured text is shared between tests, so it is emptied before the message is looked
    // for.
    vt_test::CapturedPrint().clear();
    const PRINT_FUNCTION before = GetPrintFunction();
    SetPrintFunction(&vt_test::CapturePrint);
    ImportRecognisedProject(folder_.file("missing.mmd").c_str(), T_, nullptr, source);
    // Put back before the checks, so the capture does not outlast the one call it is meant for.
    SetPrintFunction(before);
    EXPECT_NE(vt_test::CapturedPrint().find("Cannot import project '"), std::string::npos) << vt_test::CapturedPrint();
    // A null path must be refused as well; the checks below cover both calls together.
    ImportRecognisedProject(nullptr, T_, nullptr, source);
    EXPECT_EQ(panel_->solutionCount(), 0);
    EXPECT_TRUE(scene_->added.empty());
    EXPECT_TRUE(Dependants(source).empty());
}

TEST_F(RecognitionImport, AScenePanelTakesTheObjectAndTheEnumerationGoesOn)
{
    openScene();
    // A second scene on the stack, so that an enumeration stopping at the first panel that takes
    // the object would give 1 and leave one list empty.
    ImportScene second;
    OBJECT thing;
    EXPECT_EQ(ForEachScenePanel(&AddToScenePanel, &thing), 2);
    EXPECT_EQ(scene_->added, (std::vector<OBJECT*>{&thing}));
    EXPECT_EQ(second.added, (std::vector<OBJECT*>{&thing}));
    // The first argument is the panel being visited; a plain object in that place must give 0 and
    // receive nothing.
    EXPECT_EQ(AddToScenePanel(&thing, &thing), 0) << "not a scene panel";
}

}  // namespace recognition_import_test
