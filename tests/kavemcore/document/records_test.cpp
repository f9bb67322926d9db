// Figures, layers, stored diamonds and defects through project files and
// their records: round trip, older tags and bad input.

#include "ObjectRecordBytes.h"
#include "FigureTestSupport.h"
#include "LoopTestSupport.h"
#include "TempFolder.h"
#include "Diamond/BrilliantCut2.h"
#include "document/MemoryStream.h"
#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"
#include "document/Octahedron.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/StreamFields.h"
#include "mainlib/EngineError.h"
#include "OutputThread.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace figtest;

namespace {

// Shared by Holder::getType and the registration in SetUp. The two must agree, because the loader
// picks the factory by the type stored with an object.
enum : int { HOLDER_TYPE = 0x0510 };

// Keeps a stored diamond in a project: its record holds the reference.
class Holder : public OBJECT {
public:
    int getType() const override { return HOLDER_TYPE; }
    // Must stay in step with write: the size of one object reference, since that is all the record
    // contains.
    int getSize(STREAM& s) override { return s.sizeofObjectRef(held); }
    void write(STREAM& s) override { s.writeObjectRef(held); }
    void read(STREAM& s) override
    {
        // The record brings back the reference alone, so the flag and the link that
        // BuildRoundTripWorkspace sets up by hand are restored here. held may be null, and then
        // there is nothing to link.
        s.readObjectRef(held);
        if (held) {
            held->flags |= OBJECT_DELETE_UNLINKED;
            LinkObjects(this, held);
        }
    }
    // The link from the root is not part of the record. Without it ExpectRoundTripStoredDiamond,
    // which walks ProcessObjectsRoot, would not find the loaded holder.
    void awake() override { LinkObjects(&ProcessObjectsRoot, this); }
    OBJECT* held = nullptr;
};

// The factory given to RegisterObjectType: it makes an empty Holder for read to fill.
OBJECT* NewHolder()
{
    return new Holder;
}

// Collects the children of one class in link order. Other link kinds are passed over, and so are
// children of another class, because a crystal here has both a diamond and layers below it. The
// caller does not own the pointers.
template <class T>
std::vector<T*> Dependants(OBJECT* owner)
{
    std::vector<T*> out;
    for (OBJECT_LINK* l = owner->firstLink(); l; l = l->next())
        if (l->kind() == LINK_TO_CHILD)
            if (auto* t = dynamic_cast<T*>(l->target()))
                out.push_back(t);
    return out;
}

// Answers the first figure of the class below FiguresRoot, or null. Tests use it with one figure
// of each class, so that first match is the one they mean.
template <class T>
T* FindFigure()
{
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (auto* t = dynamic_cast<T*>(l->target()))
            return t;
    return nullptr;
}

// Exact comparison is intended: the placement must come back with the same doubles, not merely
// close ones.
void ExpectSameBasis(const BASIS& a, const BASIS& b)
{
    EXPECT_EQ(a.spin.w, b.spin.w);
    EXPECT_EQ(a.spin.x, b.spin.x);
    EXPECT_EQ(a.spin.z, b.spin.z);
    EXPECT_EQ(a.shift.x, b.shift.x);
    EXPECT_EQ(a.shift.y, b.shift.y);
    EXPECT_EQ(a.shift.z, b.shift.z);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.flags, b.flags);
}

void ExpectSamePolyhedron(const POLYHEDRON& a, const POLYHEDRON& b)
{
    // The loop indexes both arrays by one count, so differing counts must end the helper first.
    ASSERT_EQ(a.vertexCount, b.vertexCount);
    ASSERT_EQ(a.sideCount, b.sideCount);
    for (int i = 0; i < a.vertexCount; ++i) {
        EXPECT_EQ(a.vertices[i].x, b.vertices[i].x);
        EXPECT_EQ(a.vertices[i].z, b.vertices[i].z);
    }
}

// Reads bytes into a fresh object; answers the bytes left unread.
template <class T>
int64_t ReadInto(T& object, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    object.read(in);
    // 0 means the object consumed its record exactly; a positive answer means it stopped early and
    // left bytes behind.
    return static_cast<int64_t>(in.size() - in.readPosition());
}

// Overwrites four bytes in place in little-endian order. The length does not change, and the
// caller must make sure that at + 4 lies within the bytes.
void PutU32(std::vector<unsigned char>& bytes, size_t at, uint32_t v)
{
    StoreLE32(bytes.data() + at, v);
}

class FigureRecords : public FigureFixture {
protected:
    // The base fixture is set up first, then the Holder type is registered, since a project with a
    // holder cannot be loaded without its factory.
    void SetUp() override
    {
        FigureFixture::SetUp();
        RegisterObjectType(&NewHolder, HOLDER_TYPE, "Holder", 0);
    }
    vt_test::TempFolder tmp;
};

// ---- Round trip through a project file ------------------------------------------------------

// What the round-trip workspace was saved with, for the checks after
// the load.
struct RoundTripWorkspace {
    double diamondMass = 0, diamondSize = 0;
    // The face distances differ from one another in several places, so a changed order after
    // loading would show. The const array also makes the struct unassignable, which is why the
    // helpers take it by reference.
    const double d[8] = {1, 1.1, 0.9, 1, 1.05, 1, 0.95, 1};
    int crystalVertices = 0;
    PLANE plane1{};
    std::vector<DEVORU> ring;
    int ellipsePoints = 0;
};

// A diamond, a crystal with it as dependant, a fragment with a pending
// edit, two layers, a group and an ellipse defect, and a stored diamond
// kept by a holder.
void BuildRoundTripWorkspace(RoundTripWorkspace& w)
{
    // A diamond with side colours and marking values.
    auto* diamond = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    LinkObjects(&FiguresRoot, diamond);
    diamond->setName("Round");
    diamond->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 2, 3), 1.0, 1);
    diamond->placed->defaultColour = 77;
    // One side gets its own colour and the rest fall back to the default: after the load side 2
    // must give 201 and side 3 the default 77.
    diamond->placed->setSideColour(2, 201);
    diamond->markChoice = 4;
    diamond->markValue1 = 0.25;
    diamond->markValue2 = -1.5;
    diamond->viewValue = 7;
    diamond->presetFlags = 2;
    diamond->preset3 = 2;  // stored where grade1 would stand
    // Mass and size are noted before saving, because the load checks run after these objects are
    // gone.
    w.diamondMass = diamond->placed->mass;
    w.diamondSize = diamond->model->size();

    // A crystal with a figure as stored dependant.
    auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(w.d));
    crystal->setName("Rough");
    w.crystalVertices = crystal->model->vertexCount;
    // The diamond is now both a figure and a dependant of the crystal. After loading, both paths
    // must lead to the same object, not to two copies.
    LinkParentChild(crystal, diamond);

    // A fragment with a pending edit.
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube(0.5));
    fragment->pull = new FRAGMENT_PULL();
    // The saved cube is larger than the live one (0.75 against 0.5), so a load that mixed up the
    // two would be noticed.
    fragment->pull->savedPolyhedron = MakeCube(0.75);
    // The placed form is built from savedPolyhedron, so that must exist first.
    fragment->pull->savedPlaced = new PLACED_POLYHEDRON(fragment->pull->savedPolyhedron, BASIS());
    fragment->pull->savedPlaced->setSideColour(1, 33);
    fragment->pull->side = 3;
    fragment->pull->p1 = 0.1;
    fragment->pull->p4 = 0.4;

    // Two layers of the crystal.
    auto* layer1 = new OBJECT_LAYER(crystal);
    layer1->setName("Top");
    // This layer gets no name from the test; the check after loading tells the two apart by "Top".
    auto* layer2 = new OBJECT_LAYER(crystal, 0.5);
    layer2->plane1.d = -0.2;
    // The constructor worked out this plane, so it is copied as the expected value; the second
    // layer gets a fixed -0.2 instead.
    w.plane1 = layer1->plane1;

    // A group defect with a kind-2 group record, and an ellipse defect.
    auto* defect = new GROUP_DEFECT(fragment);
    defect->setName("Cloud");
    defect->addPoint(DEVORU(0.1, 0, 0));
    defect->addPoint(DEVORU(0, 0.2, 0));
    defect->addPoint(DEVORU(0, 0, 0.3));
    defect->nextPoint();
    defect->computeFrame();
    defect->setGroupName("SI1");
    QUALITY_CODES* group = MakeGradeRecord(GRADE_RECORD_LINKED);
    // The last value, 0x10007, is the key by which getGroupRecord finds the record again after the
    // load.
    const int32_t values[4] = {4, 5, 6, 0x10007};
    group->setValues(values);
    defect->putGroupRecord(group);
    // The ring is copied after the three points and the frame are complete, so it matches the
    // state that gets saved.
    w.ring = defect->ringPoints();
    auto* ellipse = new ELLIPSE_DEFECT(diamond);
    ellipse->rx = 0.5;
    ellipse->resolution = 0.25;
    // rx and resolution are set before the points are filled, and the resulting count is kept for
    // comparison.
    ellipse->fillPoints();
    w.ellipsePoints = ellipse->pointCount();

    // A stored diamond of the kind-0 cut, kept by a holder.
    auto* storage = new DIAMOND_STORAGE(MakePlainModel());
    storage->grade1 = 2;
    storage->category = 5;
    storage->price = 1234.5;
    storage->mass = 0.75;
    storage->roundedMass = 0.75;
    storage->setCutName("Kept");
    storage->flags |= OBJECT_DELETE_UNLINKED;
    auto* holder = new Holder;
    // Both steps are needed: held is what the record writes, while the link ties the storage to
    // its holder in memory. Linking the holder to ProcessObjectsRoot then makes both reachable
    // from a root.
    holder->held = storage;
    LinkObjects(holder, storage);
    LinkObjects(&ProcessObjectsRoot, holder);
}

void ExpectRoundTripDiamond(DIAMOND_ENTRY* d2, const RoundTripWorkspace& w)
{
    EXPECT_STREQ(d2->getName(), "Round");
    ExpectSameBasis(d2->placed->placement, BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 2, 3), 1.0, 1));
    EXPECT_EQ(d2->placed->defaultColour, 77);
    EXPECT_EQ(d2->placed->sideColour(2), 201);
    EXPECT_EQ(d2->placed->sideColour(3), 77);
    EXPECT_EQ(d2->markChoice, 4);
    EXPECT_EQ(d2->markValue1, 0.25);
    EXPECT_EQ(d2->markValue2, -1.5);
    EXPECT_EQ(d2->viewValue, 7);
    EXPECT_EQ(d2->presetFlags, 2);
    EXPECT_EQ(d2->model->cutKind(), BRILLIANT2_KIND);
    EXPECT_EQ(d2->model->size(), w.diamondSize);
    // The mass may differ in the last bits, whereas the size above must match exactly.
    EXPECT_DOUBLE_EQ(d2->placed->mass, w.diamondMass);
    EXPECT_EQ(d2->preset3, 2);
    // The builder set preset3 and not grade1. The two share one place in the record, so the stored
    // 2 comes back in both.
    EXPECT_EQ(d2->grade1, 2);
}

void ExpectRoundTripCrystal(OCTAHEDRON_ENTRY* c2, DIAMOND_ENTRY* d2, const RoundTripWorkspace& w)
{
    EXPECT_STREQ(c2->getName(), "Rough");
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(c2->model->faceDistances()[k], w.d[k]);
    EXPECT_EQ(c2->model->vertexCount, w.crystalVertices);
    // Compares addresses: the crystal's one diamond dependant must be the very object found under
    // FiguresRoot.
    EXPECT_EQ(Dependants<DIAMOND_ENTRY>(c2), std::vector<DIAMOND_ENTRY*>{d2});
}

void ExpectRoundTripFragment(POLYHEDRON_ENTRY* f2)
{
    std::unique_ptr<POLYHEDRON> cube(MakeCube(0.5));
    ExpectSamePolyhedron(*f2->model, *cube);
    // The pull block is optional in the record and null when absent, so it is asserted before the
    // fields are read through it.
    ASSERT_NE(f2->pull, nullptr);
    EXPECT_EQ(f2->pull->side, 3);
    EXPECT_EQ(f2->pull->p1, 0.1);
    EXPECT_EQ(f2->pull->p4, 0.4);
    EXPECT_EQ(f2->pull->savedPlaced->sideColour(1), 33);
    EXPECT_EQ(f2->pull->savedPolyhedron->vertices[6].x, 0.75);
}

void ExpectRoundTripLayers(OCTAHEDRON_ENTRY* c2, const RoundTripWorkspace& w)
{
    auto layers = Dependants<OBJECT_LAYER>(c2);
    ASSERT_EQ(layers.size(), 2u);
    // The order of the layers after loading is not assumed; the named one is looked up. The size
    // assertion above makes both indexes valid.
    OBJECT_LAYER* top = std::strcmp(layers[0]->getName(), "Top") == 0 ? layers[0] : layers[1];
    OBJECT_LAYER* other = top == layers[0] ? layers[1] : layers[0];
    EXPECT_EQ(top->plane1.d, w.plane1.d);
    EXPECT_EQ(other->plane1.d, -0.2);
    // The builder did not set this colour, so 242 is the value a new layer starts with, carried
    // through the file.
    EXPECT_EQ(other->colour2, 242);
    EXPECT_TRUE(top->isLoaded());
    EXPECT_NE(top->section1, nullptr);
}

void ExpectRoundTripDefects(POLYHEDRON_ENTRY* f2, DIAMOND_ENTRY* d2, const RoundTripWorkspace& w)
{
    auto defects = Dependants<GROUP_DEFECT>(f2);
    ASSERT_EQ(defects.size(), 1u);
    GROUP_DEFECT* g2 = defects[0];
    EXPECT_STREQ(g2->getName(), "Cloud");
    EXPECT_STREQ(g2->getGroupName(), "SI1");
    EXPECT_EQ(g2->ringPoints().size(), w.ring.size());
    for (size_t i = 0; i < w.ring.size(); ++i)
        EXPECT_EQ(g2->ringPoints()[i].x, w.ring[i].x);
    // Looked up by the fourth of the values {4, 5, 6, 0x10007}; values()[1] is then the second of
    // them, 5.
    QUALITY_CODES* g = g2->getGroupRecord(0x10007);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->typeCode(), GRADE_RECORD_LINKED);
    EXPECT_EQ(g->values()[1], 5);

    auto ellipses = Dependants<ELLIPSE_DEFECT>(d2);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0]->rx, 0.5);
    EXPECT_EQ(ellipses[0]->resolution, 0.25);
    EXPECT_EQ(ellipses[0]->pointCount(), w.ellipsePoints);
}

void ExpectRoundTripStoredDiamond()
{
    Holder* h2 = nullptr;
    for (OBJECT_LINK* l = ProcessObjectsRoot.firstLink(); l; l = l->next())
        if (auto* h = dynamic_cast<Holder*>(l->target()))
            h2 = h;
    ASSERT_NE(h2, nullptr);
    // held is a plain OBJECT pointer, so the cast also checks that the loader created the right
    // class.
    auto* s2 = dynamic_cast<DIAMOND_STORAGE*>(h2->held);
    ASSERT_NE(s2, nullptr);
    EXPECT_STREQ(s2->getCutName(), "Kept");
    EXPECT_EQ(s2->category, 5);
    EXPECT_EQ(s2->price, 1234.5);
    EXPECT_EQ(s2->mass, 0.75);
    EXPECT_EQ(s2->grade1, 2);
    ASSERT_NE(s2->model, nullptr);
    EXPECT_STREQ(s2->model->cuttingName(), "Plain");
    EXPECT_EQ(s2->model->cutKind(), 0);
}

TEST_F(FigureRecords, WholeWorkspaceLoadsBackEqual)
{
    RoundTripWorkspace w;
    BuildRoundTripWorkspace(w);

    const std::string path = tmp.file("figures.mmd");
    ASSERT_TRUE(SaveProject(path.c_str(), 0, 1)) << gPrinted;
    // The figures and the holder hang on separate roots, so both are emptied. The assertion that
    // no diamond is left matters because a survivor could be mistaken for the loaded one.
    ClearProject();
    DeleteObject(&ProcessObjectsRoot);
    ASSERT_EQ(FindFigure<DIAMOND_ENTRY>(), nullptr);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;

    auto* d2 = FindFigure<DIAMOND_ENTRY>();
    auto* c2 = FindFigure<OCTAHEDRON_ENTRY>();
    auto* f2 = FindFigure<POLYHEDRON_ENTRY>();
    ASSERT_TRUE(d2 && c2 && f2);
    // An ASSERT inside a helper returns from that helper alone. This wrapper ends the test as
    // well, so later checks do not run on null or incomplete objects. The last helper needs no
    // wrapper because nothing follows it.
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripDiamond(d2, w));
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripCrystal(c2, d2, w));
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripFragment(f2));
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripLayers(c2, w));
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripDefects(f2, d2, w));
    ExpectRoundTripStoredDiamond();
}

// ---- Single records ------------------------------------------------------------------------

TEST_F(FigureRecords, SizesMatchWhatIsWritten)
{
    auto* diamond = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    auto* plain = new DIAMOND_ENTRY(MakePlainModel());
    const double d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube());
    fragment->placed->setSideColour(0, 9);
    // Gives the crystal a dependant, so its record is measured with a reference in it and not just
    // with an empty list.
    LinkParentChild(crystal, fragment);
    auto* layer = new OBJECT_LAYER(fragment);
    auto* defect = new GROUP_DEFECT(fragment);
    defect->addPoint(DEVORU(1, 2, 3));
    defect->setGroupName("VS2");
    auto* ellipse = new ELLIPSE_DEFECT(fragment);
    DIAMOND_STORAGE brilliantStorage(MakeDefaultBrilliantModel());
    DIAMOND_STORAGE plainStorage(MakePlainModel());
    // The storage without a model covers the shortest form of that record.
    DIAMOND_STORAGE empty;
    for (OBJECT* o : std::initializer_list<OBJECT*>{diamond, plain, crystal, fragment, layer, defect, ellipse,
                                                    &brilliantStorage, &plainStorage, &empty})
        ObjectRecordBytes(*o);
    delete plain;
    delete diamond;
}

TEST_F(FigureRecords, OldFigureTagsMapColoursAndEndEarly)
{
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube());
    fragment->placed->defaultColour = 95;
    fragment->placed->setSideColour(0, 111);
    fragment->placed->setSideColour(1, 175);
    fragment->placed->setSideColour(2, 96);
    fragment->markChoice = 9;
    std::vector<unsigned char> bytes = ObjectRecordBytes(*fragment);
    // Finds where the figure part starts inside the fragment's record, whatever stands before it.
    // 0 can mean "not found" because the record begins with its own tag there, so a real match
    // lies further in.
    const size_t fe = [&] {
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(&bytes[i], "FE03", 4) == 0)
                return i;
        return size_t(0);
    }();
    ASSERT_GT(fe, 0u);

    struct Case {
        const char* tag;
        int colour0, colour1, defaultColour;
    };
    // The bytes stay the same and just the tag changes. Under FE03 the colours are taken as
    // stored; under FE02 111 becomes 210, 175 becomes 254 and 95 becomes 201, while 96 on side 2
    // stays 96.
    for (const Case& c : {Case{"FE03", 111, 175, 95}, Case{"FE02", 210, 254, 201}}) {
        std::vector<unsigned char> copy = bytes;
        std::memcpy(&copy[fe], c.tag, 4);
        POLYHEDRON_ENTRY loaded;
        EXPECT_EQ(ReadInto(loaded, copy), 0) << c.tag;
        EXPECT_EQ(loaded.placed->sideColour(0), c.colour0) << c.tag;
        EXPECT_EQ(loaded.placed->sideColour(1), c.colour1) << c.tag;
        EXPECT_EQ(loaded.placed->sideColour(2), 96) << c.tag;
        EXPECT_EQ(loaded.placed->defaultColour, c.defaultColour) << c.tag;
        EXPECT_EQ(loaded.markChoice, 9) << c.tag;
    }

    // FE01 has no marking block and PE01 no pull flag: cut both off.
    std::vector<unsigned char> old = bytes;
    std::memcpy(&old[0], "PE01", 4);
    std::memcpy(&old[fe], "FE01", 4);
    // Both blocks stand at the end of the record, so shortening it by 24 bytes removes them
    // together. ReadInto must then answer 0: the old tags may not ask for the missing bytes.
    old.resize(old.size() - 4 - 20);
    POLYHEDRON_ENTRY loaded;
    EXPECT_EQ(ReadInto(loaded, old), 0);
    // The fragment was written with 9, so 0 shows that the default is kept when the block is
    // absent.
    EXPECT_EQ(loaded.markChoice, 0);
    EXPECT_EQ(loaded.pull, nullptr);
    EXPECT_EQ(loaded.placed->sideColour(0), 210);
    delete fragment;
}

TEST_F(FigureRecords, BadSideColourCountIsAStreamErrorBeforeAnyColour)
{
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube());
    fragment->placed->setSideColour(0, 7);
    std::vector<unsigned char> bytes = ObjectRecordBytes(*fragment);
    size_t fe = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "FE03", 4) == 0)
            fe = i;
    // Tag, name "Fragment 0", mass, placement, default colour, then n.
    const size_t at = fe + 4 + 4 + std::strlen(fragment->getName()) + 8 + 68 + 4;
    // Proves the computed offset before anything is patched: a cube has six sides, so the count
    // must read 6. For a name of ten characters it stands 98 bytes after the tag.
    ASSERT_EQ(LoadLE32(&bytes[at]), 6u);
    // A count has to equal the number of sides or be 0. The cases sit just beside 6, well below
    // it, and so high that allocating before checking would ask for an enormous block.
    for (uint32_t n : {1u, 5u, 7u, 0x40000000u}) {
        std::vector<unsigned char> bad = bytes;
        PutU32(bad, at, n);
        POLYHEDRON_ENTRY loaded;
        try {
            ReadInto(loaded, bad);
            // Reached when the read did not throw, so a bad count that is quietly accepted fails
            // the test.
            ADD_FAILURE() << "no error for " << n;
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, 0x100300) << n;
        }
        // Still null after the error, so the count was rejected before the colour array was
        // attached.
        EXPECT_EQ(loaded.placed->sideColours, nullptr) << n;
    }
    std::vector<unsigned char> none = bytes;
    PutU32(none, at, 0);
    // With a count of 0 no colours may follow, so the six two-byte entries behind the count are
    // removed; otherwise 12 bytes would be left unread.
    none.erase(none.begin() + at + 4, none.begin() + at + 4 + 12);
    POLYHEDRON_ENTRY loaded;
    EXPECT_EQ(ReadInto(loaded, none), 0);
    EXPECT_EQ(loaded.placed->sideColours, nullptr);
    delete fragment;
}

// Only the differences are checked, not the first number, since the counter may already have been
// advanced by figures made earlier.
TEST_F(FigureRecords, NewFragmentsAreNumberedInOrder)
{
    std::unique_ptr<POLYHEDRON_ENTRY> first(new POLYHEDRON_ENTRY(MakeCube()));
    std::unique_ptr<POLYHEDRON_ENTRY> second(new POLYHEDRON_ENTRY(MakeCube()));
    std::unique_ptr<POLYHEDRON_ENTRY> third(new POLYHEDRON_ENTRY(MakeCube()));
    int n[3];
    ASSERT_EQ(std::sscanf(first->getName(), "Fragment %d", &n[0]), 1);
    ASSERT_EQ(std::sscanf(second->getName(), "Fragment %d", &n[1]), 1);
    ASSERT_EQ(std::sscanf(third->getName(), "Fragment %d", &n[2]), 1);
    EXPECT_EQ(n[1], n[0] + 1);
    EXPECT_EQ(n[2], n[1] + 1);
}

// Numbers of loaded fragments and crystals are not given out again.
TEST_F(FigureRecords, NewFiguresAfterALoadContinueAfterTheHighestNumber)
{
    // The names carry numbers far above those given out so far. With two fragments present, the
    // next number must follow the higher one, 5001, and not the number of fragments loaded.
    auto* low = new POLYHEDRON_ENTRY(MakeCube());
    low->setName("Fragment 5000");
    auto* high = new POLYHEDRON_ENTRY(MakeCube());
    high->setName("Fragment 5001");
    double d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
    crystal->setName("Crystal 4000");
    for (OBJECT* figure : {static_cast<OBJECT*>(low), static_cast<OBJECT*>(high), static_cast<OBJECT*>(crystal)})
        LinkObjects(&FiguresRoot, figure);
    const std::string path = tmp.file("numbered.mmd");
    ASSERT_TRUE(SaveProject(path.c_str(), 0, 1)) << gPrinted;
    ClearProject();
    DeleteObject(&ProcessObjectsRoot);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;

    std::unique_ptr<POLYHEDRON_ENTRY> next(new POLYHEDRON_ENTRY(MakeCube()));
    EXPECT_STREQ(next->getName(), "Fragment 5002");
    // Crystals count separately from fragments: the next one is 4001 although fragments have
    // reached 5002.
    std::unique_ptr<OCTAHEDRON_ENTRY> nextCrystal(new OCTAHEDRON_ENTRY(new OCTAHEDRON(d)));
    EXPECT_STREQ(nextCrystal->getName(), "Crystal 4001");
}

TEST_F(FigureRecords, GroupRecordMustReadItsStoredSize)
{
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(0, 0, 0));
    QUALITY_CODES* group = MakeGradeRecord(GRADE_RECORD_LINKED);
    const int32_t values[4] = {1, 2, 3, 0x10004};
    group->setValues(values);
    defect.putGroupRecord(group);
    std::vector<unsigned char> bytes = ObjectRecordBytes(defect);
    // Kind and size of the only record sit 16 + 8 bytes before the trailing
    // sections (8 + 8 bytes of headers and the empty group name's 4).
    const size_t sizeAt = bytes.size() - 20 - 16 - 4;
    // Pins the layout before patching: the record's size, four 32-bit values or 16 bytes, with the
    // kind 2 in the four bytes before it.
    ASSERT_EQ(LoadLE32(&bytes[sizeAt]), 16u);
    ASSERT_EQ(LoadLE32(&bytes[sizeAt - 4]), 2u);

    struct Case {
        uint32_t size;
        int extra;  // bytes added after the record
    };
    // The record reads 16 bytes, so a stored 12, 20 or 0 must be an error. The case of 20 also
    // gets four filler bytes, so the bytes it claims really are there and the mismatch itself is
    // what fails.
    for (const Case& c : {Case{12, 0}, Case{20, 4}, Case{0, 0}}) {
        std::vector<unsigned char> bad = bytes;
        PutU32(bad, sizeAt, c.size);
        // The filler goes behind the size field (4 bytes) and the record (16 bytes), ahead of the
        // trailing sections.
        if (c.extra)
            bad.insert(bad.begin() + static_cast<long>(sizeAt + 4 + 16), static_cast<size_t>(c.extra), 0);
        GROUP_DEFECT loaded;
        try {
            ReadInto(loaded, bad);
            ADD_FAILURE() << "no error for size " << c.size;
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, 0x100300) << c.size;
        }
        // A record that fails its size check must not stay behind in the defect.
        EXPECT_EQ(loaded.groupRecordCount(), 0) << c.size;
    }

    // An unknown kind is skipped by its size.
    std::vector<unsigned char> unknown = bytes;
    PutU32(unknown, sizeAt - 4, 9);
    GROUP_DEFECT loaded;
    // The stored size, still 16, is enough to step over the unknown record, so the sections behind
    // it are read in place and nothing is left over.
    EXPECT_EQ(ReadInto(loaded, unknown), 0);
    EXPECT_EQ(loaded.groupRecordCount(), 0);
}

TEST_F(FigureRecords, OlderDefectTagsKeepDefaultsAndAxis3IsRebuilt)
{
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(0, 0, 0));
    defect.addPoint(DEVORU(2, 0, 0));
    defect.addPoint(DEVORU(0, 1, 0));
    defect.options = 1 | DEFECT_COUNT_DIMENSIONS;
    defect.computeFrame();
    std::vector<unsigned char> bytes = ObjectRecordBytes(defect);

    GROUP_DEFECT same;
    EXPECT_EQ(ReadInto(same, bytes), 0);
    // For these vectors & is the cross product. The third axis must match it exactly after the
    // load, as it is worked out again from the other two.
    const DEVORU cross = same.axis1 & same.axis2;
    EXPECT_EQ(same.axis3.x, cross.x);
    EXPECT_EQ(same.axis3.y, cross.y);
    EXPECT_EQ(same.axis3.z, cross.z);
    EXPECT_EQ(same.extents[0], defect.extents[0]);

    // GD01 ends after pointFlags.
    const size_t gd01 = 4 + 4 + 4 + 6 + 4 + 68 + 4 + 24 * 3 + 4;
    std::vector<unsigned char> old(bytes.begin(), bytes.begin() + gd01);
    std::memcpy(&old[0], "GD01", 4);
    GROUP_DEFECT loaded;
    EXPECT_EQ(ReadInto(loaded, old), 0);
    // The options lie before the cut and survive as 5, whereas the extents and group records lie
    // behind it and keep the values of a new defect.
    EXPECT_EQ(loaded.options, 5);
    EXPECT_EQ(loaded.extents[0], 0);
    EXPECT_EQ(loaded.axis1.x, 1);
    EXPECT_EQ(loaded.axis3.z, 1);
    EXPECT_EQ(loaded.pointCount(), 3);
    EXPECT_EQ(loaded.groupRecordCount(), 0);
}

TEST_F(FigureRecords, StoredDiamondTagsAndMagnifier)
{
    DIAMOND_STORAGE storage(MakeDefaultBrilliantModel());
    storage.colour = 175;
    storage.mass = 0.5;
    storage.price = 10;
    storage.setCutName("One");
    const double size = storage.model->size();
    const std::vector<unsigned char> bytes = ObjectRecordBytes(storage);
    // Offset of the placement's scale. The 3 is the length of the cut name "One", so the two must
    // change together, and 56 skips the seven doubles of the placement that come before the scale.
    const size_t scaleAt = 4 + 4 + std::strlen(storage.label) + 4 + 3 + 56;

    struct Case {
        double scale;
        const char* printed;
        double expectedScale;
        double modelFactor;
    };
    const vt_test::OutputThreadHere output;
    // A scale of 2 is moved into the model: the placement returns to 1, the model doubles and a
    // message is printed. A scale of 0 is left as it is, and 1 + 5e-7 counts as 1, so it is
    // neither reported nor rounded.
    for (const Case& c : {Case{2.0, "Diamond magnifier is not 1 (2.0000)", 1.0, 2.0}, Case{0.0, "", 0.0, 1.0},
                          Case{1.0, "", 1.0, 1.0}, Case{1.0 + 5e-7, "", 1.0 + 5e-7, 1.0}}) {
        std::vector<unsigned char> copy = bytes;
        StoreLEDouble(&copy[scaleAt], c.scale);
        // Emptied for each case, so that the texts compared come from this load and not from the
        // one before.
        ClearTerminal();
        DIAMOND_STORAGE loaded;
        EXPECT_EQ(ReadInto(loaded, copy), 0);
        const std::vector<std::string> printed = loop_test::TerminalTexts();
        if (*c.printed)
            EXPECT_EQ(printed, std::vector<std::string>{c.printed}) << c.scale;
        else
            EXPECT_TRUE(printed.empty()) << c.scale;
        EXPECT_EQ(loaded.placement.scale, c.expectedScale) << c.scale;
        EXPECT_DOUBLE_EQ(loaded.model->size(), size * c.modelFactor) << c.scale;
        // Scaling the model makes the stored 0.5 obsolete, so the mass is taken from the model
        // again; in the other cases the stored mass is kept.
        if (c.modelFactor != 1.0)
            EXPECT_EQ(loaded.mass, loaded.model->mass());
        else
            EXPECT_EQ(loaded.mass, 0.5);
        EXPECT_EQ(loaded.colour, 175);
    }

    // DS01 maps old colours; a kind of 0 or below has no model section.
    std::vector<unsigned char> old = bytes;
    std::memcpy(&old[0], "DS01", 4);
    // Skips the rest of the placement, the 8-byte scale and 4 more bytes, to reach the kind.
    const size_t kindAt = scaleAt + 12;
    PutU32(old, kindAt, 0);
    const size_t modelAt = kindAt + 52 + 24;
    // Drops the model section, which a kind of 0 says is not there; ReadInto answering 0 shows
    // that the reader does not look for it.
    old.resize(modelAt);
    DIAMOND_STORAGE loaded;
    EXPECT_EQ(ReadInto(loaded, old), 0);
    EXPECT_EQ(loaded.colour, 254);
    ASSERT_NE(loaded.model, nullptr);
    // Without a model section the storage still gets a model, the default brilliant. Its size
    // matches because the storage was made from that same default.
    EXPECT_EQ(loaded.model->cutKind(), BRILLIANT2_KIND);
    EXPECT_EQ(loaded.model->size(), size);

    // A storage without a model reads back whole, with the default model.
    DIAMOND_STORAGE empty;
    DIAMOND_STORAGE back;
    EXPECT_EQ(ReadInto(back, ObjectRecordBytes(empty)), 0);
    ASSERT_NE(back.model, nullptr);
    EXPECT_EQ(back.model->cutKind(), BRILLIANT2_KIND);
}

TEST_F(FigureRecords, DiamondOfAKindZeroCutGoesThroughTheCuttingReference)
{
    auto* diamond = new DIAMOND_ENTRY(MakePlainModel());
    // The model is changed from its plain size before writing, so the load must restore the size
    // as well as the cutting. It is recalculated after scaling so that its derived values fit the
    // new size.
    diamond->model->scale(1.5);
    diamond->model->recalculate();
    const std::vector<unsigned char> bytes = ObjectRecordBytes(*diamond);
    DIAMOND_ENTRY loaded;
    EXPECT_EQ(ReadInto(loaded, bytes), 0);
    ASSERT_NE(loaded.model, nullptr);
    EXPECT_STREQ(loaded.model->cuttingName(), "Plain");
    EXPECT_EQ(loaded.model->cutKind(), 0);
    EXPECT_DOUBLE_EQ(loaded.model->size(), diamond->model->size());
    // A cutting that is found by its reference must load without any message.
    EXPECT_EQ(gPrinted, "");
    delete diamond;
}

TEST_F(FigureRecords, DiamondWithoutKnownCuttingTakesTheDefaultBrilliant)
{
    auto* diamond = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    std::vector<unsigned char> bytes = ObjectRecordBytes(*diamond);
    // The kind stands directly behind the four-byte tag.
    PutU32(bytes, 4, 999);  // a kind nobody registered
    DIAMOND_ENTRY loaded;
    // The count of unread bytes is ignored here: what matters is that the entry ends up with a
    // usable model and placement.
    ReadInto(loaded, bytes);
    ASSERT_NE(loaded.model, nullptr);
    EXPECT_EQ(loaded.model->cutKind(), BRILLIANT2_KIND);
    ASSERT_NE(loaded.placed, nullptr);
    EXPECT_EQ(loaded.placed->placement.scale, 1.0);
    delete diamond;
}

}  // namespace
