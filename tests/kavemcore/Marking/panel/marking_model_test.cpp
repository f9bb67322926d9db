// The marking model: slots and roles, laying markings out on figures,
// "Remove", drops and its record.

#include "CubePolyhedron.h"
#include "OwnedCutting.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CutNotImplemented.h"
#include "Diamond/HeartCut.h"
#include "Diamond/OctagonBrilliants.h"
#include "Diamond/RadiantCut.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/process/RunObjects.h"
#include "appraise/BuiltinCuttings.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "mainlib/Events.h"
#include "appraise/AppraiserRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace marking_model_test {

// The caller owns the result until it hands it to a marking. The price serves as a label by which
// the tests recognise a diamond after rows have moved or gone.
DIAMOND_STORAGE* Stored(double price)
{
    auto* diamond = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    diamond->price = price;
    return diamond;
}

// The marking is held in a static, so the reference is good only until the next call replaces it.
// Diamonds are priced 100, 200, 300 and so on by row, and each layer joins diamonds 0 and 1.
MARKING& Marking(int diamonds, int layers)
{
    static std::unique_ptr<MARKING> m;
    m.reset(new MARKING);
    for (int i = 0; i < diamonds; ++i)
        m->addDiamond(Stored(100.0 * (i + 1)));
    for (int i = 0; i < layers; ++i) {
        m->addLayer(new OBJECT_LAYER);
        m->setLayerData(i, 0, 1);
    }
    return *m;
}

class MarkingModelTest : public ::testing::Test {
protected:
    void SetUp() override { model.reset(MakeMarkingModel()); }
    // The model deletes the diamond figures it made; the others the test's.
    void TearDown() override
    {
        // The references are taken before the model goes. One whose figure the model deletes turns
        // null, and deleting null does nothing, so the loop below reaches only the figures that
        // are left. A figure on the stack must therefore be out of these lists before TearDown.
        std::vector<std::unique_ptr<OBJECT_REF>> figures;
        for (int i = 0; i < model->diamondFigures.getCount(); ++i)
            figures.emplace_back(new OBJECT_REF(model->diamondFigures.get(i)));
        for (int i = 0; i < model->layerFigures.getCount(); ++i)
            figures.emplace_back(new OBJECT_REF(model->layerFigures.get(i)));
        model.reset();
        for (const auto& f : figures)
            delete f->get();
    }
    // Lists the diamond row shown in each slot: {2, 0, 1} means that slot 0 shows row 2, slot 1
    // row 0 and slot 2 row 1.
    std::vector<int> slots()
    {
        std::vector<int> out;
        for (int s = 0; s < model->current().diamondCount(); ++s)
            out.push_back(model->diamondIndexOfSlot(s));
        return out;
    }
    // Replaces the selection instead of adding to it, because checkRole and removeSelected act on
    // the rows selected at the time.
    void select(std::initializer_list<int> rows)
    {
        for (int i = 0; i < model->current().diamondCount(); ++i)
            model->setSelected(i, false);
        for (int i : rows)
            model->setSelected(i, true);
    }
    std::unique_ptr<MARKING_MODEL> model;
};

TEST_F(MarkingModelTest, SlotsFollowTheRoles)
{
    int rolesHeard = 0;
    // The callback is a plain function with a void pointer, so the lambda captures nothing and
    // gets the counter through its argument.
    model->setRolesChangedCallback([](void* a) { ++*static_cast<int*>(a); }, &rolesHeard);
    model->setMarking(Marking(3, 0));
    EXPECT_EQ(rolesHeard, 1);
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(model->diamondIndexOfSlot(3), -1);

    select({0});
    model->checkRole(MARKING_ROLE_D2, true);
    // Row 0 takes slot 1 through D2; the rows without a D role fill the free slots in row order,
    // so row 1 comes to slot 0 and row 2 stays in slot 2.
    EXPECT_EQ(slots(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(rolesHeard, 2);

    select({2});
    model->checkRole(MARKING_ROLE_D1, true);
    // Row 2 now has slot 0 and row 0 keeps D2 and slot 1, which leaves slot 2 for row 1.
    EXPECT_EQ(slots(), (std::vector<int>{2, 0, 1}));
    // D1 moves: only one row holds it.
    select({1});
    model->checkRole(MARKING_ROLE_D1, true);
    EXPECT_EQ(model->roles(2) & MARKING_ROLE_D1, 0u);
    EXPECT_EQ(slots(), (std::vector<int>{1, 0, 2}));

    // The figure and stored diamond of a slot follow it.
    EXPECT_EQ(model->getFigure(MODEL_FIGURE_DIAMOND, 0), model->diamondFigures.get(1));
    // The caller owns the diamond returned. Slot 0 shows row 1, hence the price of 200.
    std::unique_ptr<DIAMOND_STORAGE> d(model->getStoredDiamond(0));
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->price, 200.0);
    // A slot beyond the diamonds gives null, and setFigure with kind 5 answers 2 instead of
    // throwing.
    EXPECT_EQ(model->getStoredDiamond(7), nullptr);
    EXPECT_EQ(model->setFigure(5, 0, nullptr), 2);

    char icon[64];
    // The last digit is the D role, 2 or 1. The two before it tell fixed and shown: both are 0 for
    // a hidden row that is not fixed, both 1 for a fixed row that is not hidden.
    MARKING_MODEL::rowIconName(MARKING_ROLE_D2 | MARKING_ROLE_HIDE, icon, sizeof icon);
    EXPECT_STREQ(icon, "System\\Mdm002.bmp");
    MARKING_MODEL::rowIconName(MARKING_ROLE_D1 | MARKING_ROLE_FIXED, icon, sizeof icon);
    EXPECT_STREQ(icon, "System\\Mdm111.bmp");
}

TEST_F(MarkingModelTest, FigureEventsRebuildTheMarkingOnlyForItsOwnFigures)
{
    int changes = 0;
    model->setMarkingChangedCallback([](void* a) { ++*static_cast<int*>(a); }, &changes);
    model->setMarking(Marking(2, 0));
    EXPECT_EQ(changes, 1);
    // An object in neither figure list. Both kinds of notice are sent for it, and neither may
    // count as a change.
    OBJECT stranger;
    RaiseEvent(MARKING_EVENT_RENAMED, &stranger);
    NotifyCuttingListeners(&stranger);
    EXPECT_EQ(changes, 1);
    RaiseEvent(MARKING_EVENT_RENAMED, model->diamondFigures.get(1));
    EXPECT_EQ(changes, 2);
    NotifyCuttingListeners(model->diamondFigures.get(0));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(model->current().diamondCount(), 2);
    // A refresh carries no figure and must not rebuild the marking, so the count stays at 3.
    RaiseEvent(MARKING_EVENT_REFRESH, nullptr);
    EXPECT_EQ(changes, 3);
}

TEST_F(MarkingModelTest, FewerDiamondsKeepTheirFiguresHidden)
{
    model->setMarking(Marking(3, 0));
    ASSERT_EQ(model->diamondFigures.getCount(), 3);
    OBJECT* third = model->diamondFigures.get(2);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(model->isShown(third));
    model->setMarking(Marking(1, 0));
    // The figure list does not shrink with the marking. The third figure stays at its index,
    // merely hidden, so the length of the list is no measure of the number of diamonds.
    EXPECT_EQ(model->diamondFigures.getCount(), 3);
    EXPECT_EQ(model->diamondFigures.get(2), third);
    EXPECT_FALSE(model->isShown(third));
    EXPECT_TRUE(model->isShown(model->diamondFigures.get(0)));
    // Rebuilding from the figures takes only the marking's diamonds.
    std::unique_ptr<MARKING> rebuilt(model->getMarking(true));
    // The list still has three figures; taking them all would give 3 here.
    EXPECT_EQ(rebuilt->diamondCount(), 1);
}

TEST_F(MarkingModelTest, RemoveKeepsLayersWithoutPairs)
{
    int changes = 0;
    model->setMarkingChangedCallback([](void* a) { ++*static_cast<int*>(a); }, &changes);
    model->setMarking(Marking(3, 2));
    // setMarking has itself reported a change, so counting starts afresh. Removing with no row
    // selected must then report none.
    changes = 0;
    model->removeSelected();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model->current().diamondCount(), 3);

    select({0, 2});
    model->removeSelected();
    // Two rows go in one call, and the listener hears of it once.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(model->current().diamondCount(), 1);
    EXPECT_DOUBLE_EQ(model->current().getDiamond(0)->price, 200.0);
    ASSERT_EQ(model->current().layerCount(), 2);
    int a = 0, b = 0;
    model->current().getLayerData(1, a, b);
    // Both layers joined diamonds 0 and 1. Diamond 0 is gone, so the layer stays but loses its
    // whole pair, even though the former diamond 1 lives on as row 0.
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);

    model->selectAll();
    EXPECT_TRUE(model->selected(0));
    // Unlike removeSelected with all rows selected, which would be judged by its diamonds, this
    // also has to take the layers away.
    model->removeAll();
    EXPECT_EQ(model->current().diamondCount(), 0);
    EXPECT_EQ(model->current().layerCount(), 0);
}

TEST_F(MarkingModelTest, DropsAppendStoredDiamondsUnlessStillPressed)
{
    model->setMarking(Marking(1, 0));
    std::unique_ptr<DIAMOND_STORAGE> dropped(Stored(7.0));
    OBJECT plain;
    const std::vector<OBJECT*> objects = {dropped.get(), &plain};
    // Of the three states tried, 0x101 and 0 are refused with 2 and add nothing; 0x100 alone is
    // taken and answers 1.
    EXPECT_EQ(model->drop(objects, 0x101), 2);
    EXPECT_EQ(model->drop(objects, 0), 2);
    EXPECT_EQ(model->current().diamondCount(), 1);

    EXPECT_EQ(model->drop(objects, 0x100), 1);
    // Two objects were dropped but only one diamond is added: the plain object is passed over
    // without spoiling the drop.
    ASSERT_EQ(model->current().diamondCount(), 2);
    EXPECT_DOUBLE_EQ(model->current().getDiamond(1)->price, 7.0);
    EXPECT_EQ(model->current().getDiamond(1)->colour, MARKING_MODEL::diamondColour(1));
    // The model keeps a copy, so the dropped diamond still belongs to the test. The copy takes the
    // colour of its new row, 1.
    EXPECT_NE(model->current().getDiamond(1), dropped.get());
    EXPECT_EQ(model->diamondFigures.getCount(), 2);
}

TEST_F(MarkingModelTest, PlacingAFigureMovesTheFormerOne)
{
    OBJECT a, b, c;
    model->placeDiamondFigure(&a, 2);
    // Placing at index 2 of an empty list lengthens it to three, with empty places at 0 and 1.
    EXPECT_EQ(model->diamondFigures.getCount(), 3);
    model->placeDiamondFigure(&b, 2);
    // The figure pushed out of index 2 moves to the first empty place, 0. When c then takes 0, a
    // moves on to 1.
    EXPECT_EQ(model->diamondFigures.get(0), &a);
    EXPECT_EQ(model->diamondFigures.get(2), &b);
    model->placeDiamondFigure(&c, 0);
    EXPECT_EQ(model->diamondFigures.get(1), &a);
    model->placeDiamondFigure(&a, 2);
    // a was already in the list at 1, so it changes places with b instead of appearing twice: c,
    // b, a.
    EXPECT_EQ(model->diamondFigures.getCount(), 3);
    EXPECT_EQ(model->diamondFigures.get(2), &a);
    EXPECT_EQ(model->diamondFigures.get(1), &b);
    // These figures are on the stack, and TearDown would delete whatever is still listed.
    model->diamondFigures.clear();
}

TEST_F(MarkingModelTest, FixedDiamondsAreCollectedInSlotOrder)
{
    model->setMarking(Marking(3, 1));
    select({2});
    model->checkRole(MARKING_ROLE_D1, true);
    select({0, 2});
    model->checkRole(MARKING_ROLE_FIXED, true);
    // Slots: 2, 0, 1.
    MARKING out;
    int flags[3] = {-1, -1, -1};
    BAG bag;
    OBJECT owner;
    // Only the first two slots are asked for, so the third flag must keep its -1. Slot 0 shows row
    // 2, which is why the first diamond collected costs 300 and not 100.
    model->collectFixedDiamonds(&out, flags, 2, &bag, 0.05, &owner);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], -1);
    ASSERT_EQ(out.diamondCount(), 2);
    EXPECT_DOUBLE_EQ(out.getDiamond(0)->price, 300.0);
    EXPECT_EQ(out.layerCount(), 1);
    ASSERT_EQ(bag.count(), 2);
    EXPECT_EQ(bag.value(0), 1u);
    EXPECT_TRUE(IsPolyhedronEntry(bag.object(0)));
    // The polyhedra in the bag are the test's to delete. Going backwards keeps the remaining
    // indexes right even if an entry leaves the bag with its object.
    for (int i = bag.count() - 1; i >= 0; --i)
        delete bag.object(i);

    // Without a bag only the flags and the marking.
    model->collectFixedDiamonds(nullptr, flags, 3, nullptr, 0, nullptr);
    // Slot 2 shows row 1, the one row that was not fixed. The null marking and bag are accepted.
    EXPECT_EQ(flags[2], 0);
}

// References by position in a table (1-based; 0 null).
class TableStream : public MEMORY_STREAM {
public:
    // The table is held by reference, so it has to outlive the stream and keep its order between
    // writing and reading.
    explicit TableStream(std::vector<OBJECT*>& table) : MEMORY_STREAM(64), table_(table) {}
    int writeObjectRef(const OBJECT* object) override
    {
        uint32_t id = 0;
        // An object missing from the table is written as 0, just like null. The third entry is
        // written as 3 and read back from table_[2].
        for (size_t i = 0; i < table_.size(); ++i)
            if (table_[i] == object)
                id = static_cast<uint32_t>(i + 1);
        WriteU32(*this, id);
        return static_cast<int>(id);
    }
    int readObjectRef(OBJECT*& object) override
    {
        const uint32_t id = ReadU32(*this);
        // An id beyond the table gives a null object, but the id itself is still returned, so the
        // caller can tell it from a null reference.
        object = id && id <= table_.size() ? table_[id - 1] : nullptr;
        return static_cast<int>(id);
    }

private:
    std::vector<OBJECT*>& table_;
};

TEST_F(MarkingModelTest, RecordRoundTripsMarkingAndFigureLists)
{
    // Stored diamonds resolve their cutting through the registry.
    struct Registered {
        // Registering in a constructor and clearing in the destructor empties the registry even
        // when an ASSERT leaves the test early.
        Registered() { vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2()); }
        ~Registered() { DestroyAllCuttings(); }
    } registered;
    OBJECT parent;
    model->setMarking(Marking(2, 1));
    OBJECT_LAYER layerFigure;
    model->setFigure(MODEL_FIGURE_LAYER, 0, &layerFigure);
    // One table serves writing and reading, so each id leads back to the very same figure and
    // pointers can be compared below.
    std::vector<OBJECT*> table = {model->diamondFigures.get(0), model->diamondFigures.get(1), &layerFigure};
    TableStream out(table);
    model->write(out);
    // The announced size must equal the number of bytes really written.
    EXPECT_EQ(static_cast<int>(out.size()), model->getSize(out));
    const std::string bytes(reinterpret_cast<const char*>(out.data()), out.size());

    MARKING_MODEL other;
    TableStream in(table);
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    other.read(in);
    EXPECT_EQ(other.current().diamondCount(), 2);
    EXPECT_EQ(other.current().layerCount(), 1);
    EXPECT_EQ(other.diamondFigures.get(1), table[1]);
    EXPECT_EQ(other.layerFigures.get(0), &layerFigure);
    TableStream again(table);
    other.write(again);
    const std::string rewritten(reinterpret_cast<const char*>(again.data()), again.size());
    ASSERT_EQ(rewritten.size(), bytes.size());
    size_t firstDifference = 0;
    // Stops at the first unequal byte, so a failure names its position. The size check above keeps
    // the index within both strings.
    while (firstDifference < bytes.size() && bytes[firstDifference] == rewritten[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, bytes.size());

    // A count its section cannot hold, or a cut record: refused whole.
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 2), std::string(bytes).replace(12, 1, "\x09")}) {
        // A new model for each damaged record, one two bytes short and one with byte 12 changed.
        // After the throw it must be as empty as when it was made, with nothing half read.
        MARKING_MODEL target;
        TableStream badIn(table);
        badIn.write(bad.data(), static_cast<int>(bad.size()));
        EXPECT_THROW(target.read(badIn), _ErrorState);
        EXPECT_EQ(target.diamondFigures.getCount(), 0);
        EXPECT_EQ(target.current().diamondCount(), 0);
    }
    // The second model only refers to figures made elsewhere, and the layer figure is on the
    // stack, so the lists are emptied before anything deletes through them.
    other.diamondFigures.clear();
    other.layerFigures.clear();
    model->layerFigures.clear();
}

// A marking model of one stored diamond of the cut, written, read back
// and written again: the cut comes back of its class and identifier, and
// the second record is the first.
void ExpectCutComesBack(DIAMOND_PRICE* cut)
{
    // Takes over the cut: the storage in this marking owns it until the function returns, so the
    // caller must not delete it and the comparisons below may still use it.
    MARKING marking;
    marking.addDiamond(new DIAMOND_STORAGE(cut));
    std::vector<OBJECT*> table;
    MARKING_MODEL first;
    first.setMarkingKeepVisibility(marking);
    table.push_back(first.diamondFigures.get(0));
    TableStream out(table);
    first.write(out);
    const std::string bytes(reinterpret_cast<const char*>(out.data()), out.size());

    MARKING_MODEL second;
    TableStream in(table);
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    // A throw is recorded as a failure and the checks after it still run, which is why the diamond
    // is tested for null before use.
    EXPECT_NO_THROW(second.read(in));
    EXPECT_EQ(second.current().diamondCount(), 1);
    if (DIAMOND_STORAGE* kept = second.current().getDiamond(0)) {
        EXPECT_EQ(typeid(*kept->model), typeid(*cut));
        EXPECT_TRUE(*kept->model->cuttingGuid() == *cut->cuttingGuid());
        TableStream again(table);
        second.write(again);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), bytes);
    }
    // The figure was made by the first model, so the second forgets it before it is deleted.
    second.diamondFigures.clear();
    delete table[0];
    first.diamondFigures.clear();
}

// A user cut is stored as a bare user diamond or as a shared user cut over
// one; the two share the user-cutting class but not their records. Either
// comes back as it was written, whichever of the two the registry holds
// for the class (the engine's placeholder is a shared one) or with none,
// under the class's identifier or under a registered cutting's.
TEST(MarkingModelRecord, UserCutsComeBackWhicheverUserFormIsRegistered)
{
    // Three registry states, two forms and two identifiers make twelve rounds.
    for (const char* registered : {"nothing", "a bare user diamond", "the placeholder"})
        for (const bool shared : {false, true})
            for (const bool brilliantId : {false, true}) {
                SCOPED_TRACE(std::string(registered) + " registered, " + (shared ? "shared" : "bare") +
                             " cut stored" + (brilliantId ? " as the Brilliant" : ""));
                vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2());
                // The first letter of the text picks the registration, 't' or 'a'; "nothing"
                // matches neither. Rewording the texts would change what is tested.
                if (registered[0] == 't')
                    RegisterImportedCuttingPlaceholder();
                else if (registered[0] == 'a')
                    RegisterCutting(new USERDIAMOND(), "_User_Diamond_", "User diamond", "Kavem.exe", 0);
                auto* stone = new USERDIAMOND();
                stone->setSourcePolyhedron(vt_test::MakeCube(0.5), true);
                if (brilliantId)
                    stone->setCutting(*BRILLIANT_CUT2().cuttingGuid(), "Brilliant");
                DIAMOND_PRICE* cut = stone;
                if (shared) {
                    // The wrapper lives only in this block. Its clone is what gets stored, since
                    // the function below takes ownership of the cut.
                    const std::unique_ptr<IMPORTED_CUT> own(WrapAsImportedCut(stone));
                    cut = own->cloneSelf();
                }
                ExpectCutComesBack(cut);
                // Each round registers its own set, so none may be left over from the last.
                DestroyAllCuttings();
            }
}

// The stand-in of a cutting that is not installed stays the stand-in, not
// a user cut of its cube.
TEST(MarkingModelRecord, StandInOfAMissingCuttingComesBack)
{
    auto* standIn = new CUT_NOT_IMPLEMENTED();
    standIn->recalculate();
    ExpectCutComesBack(standIn);
}


// ---- Stored cuts of every record tag ---------------------------------------------------------

std::string CutTag(DIAMOND_PRICE& cut)
{
    MEMORY_STREAM out(64);
    cut.writeCut(out);
    // A record shorter than four bytes gives a shorter string, and the comparison fails without
    // reading past the end.
    return std::string(reinterpret_cast<const char*>(out.data()), std::min<size_t>(out.size(), 4));
}

// A user diamond read from a "CUT5" record: the "CUT6" record of the stone
// without its tag and sections.
DIAMOND_PRICE* UserDiamondOfOldRecord()
{
    USERDIAMOND stone;
    stone.setSourcePolyhedron(vt_test::MakeCube(0.5), true);
    MEMORY_STREAM out(256);
    stone.writeCut(out);
    const auto* p = static_cast<const unsigned char*>(out.data());
    const uint32_t sections = LoadLE32(p + 4) >> 16;
    // The record opens with the tag and a word whose upper 16 bits count the sections, then one
    // length per section, then the sections. Two sections of 16 and 40 bytes would give 8 + 8 + 56
    // = 72 bytes to skip.
    size_t skip = 8 + 4 * static_cast<size_t>(sections);
    for (uint32_t i = 0; i < sections; ++i)
        skip += LoadLE32(p + 8 + 4 * i);
    // What follows the sections is the part both records share, so it only needs the older tag in
    // front.
    std::string old = "CUT5" + std::string(reinterpret_cast<const char*>(p) + skip, out.size() - skip);
    MEMORY_STREAM in(old.size());
    in.write(old.data(), static_cast<int>(old.size()));
    auto* back = new USERDIAMOND();
    back->readCut(in);
    return back;
}

// The two tags differ where an older record is read but the newer one written. make returns a new
// cut that the caller owns.
struct STORED_CUT_CASE {
    const char* tag;  // what the cut's record opens with
    const char* written;  // what the stored diamond writes
    DIAMOND_PRICE* (*make)();
};

// The casts give each lambda the exact return type of the function pointer; a lambda returning the
// derived class would not convert.
const STORED_CUT_CASE kStoredCuts[] = {
    {"CUT1", "CUT1", [] { return static_cast<DIAMOND_PRICE*>(new RADIANT_CUT()); }},
    {"CUT2", "CUT2", [] { return static_cast<DIAMOND_PRICE*>(new BRILLIANT_CUT2()); }},
    {"CUT3", "CUT3", [] { return static_cast<DIAMOND_PRICE*>(new HAPPY8_CUT()); }},
    {"CUT4", "CUT4", [] { return static_cast<DIAMOND_PRICE*>(new HEART_CUT()); }},
    {"CUT5", "CUT6", &UserDiamondOfOldRecord},
    {"CUT6", "CUT6",
     [] {
         auto* stone = new USERDIAMOND();
         stone->setSourcePolyhedron(vt_test::MakeCube(0.5), true);
         return static_cast<DIAMOND_PRICE*>(stone);
     }},
};

// Serves the solution list and the marking model alike, since both have write and getSize, and
// checks the announced size on every save.
template <class HOLDER>
std::string HolderBytes(HOLDER& holder, std::vector<OBJECT*>& table)
{
    TableStream out(table);
    holder.write(out);
    EXPECT_EQ(static_cast<int>(out.size()), holder.getSize(out));
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

template <class HOLDER>
void ReadHolder(HOLDER& holder, const std::string& bytes, std::vector<OBJECT*>& table)
{
    TableStream in(table);
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    holder.read(in);
}

// The stored diamond a holder read keeps the class, the kind and the record
// tag of the cut it was written of.
void ExpectSameCut(DIAMOND_STORAGE* stored, DIAMOND_PRICE& cut, const STORED_CUT_CASE& c)
{
    // ASSERT leaves only this helper, not the calling test, and it needs a function that returns
    // void.
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->model, nullptr);
    EXPECT_EQ(typeid(*stored->model), typeid(cut));
    EXPECT_EQ(stored->model->cutKind(), cut.cutKind());
    EXPECT_EQ(CutTag(*stored->model), c.written);
    // Copies work on the geometry, as figures show it.
    const std::unique_ptr<DIAMOND_PRICE> shown(stored->model->cloneSelf());
    const std::unique_ptr<DIAMOND_PRICE> written(cut.cloneSelf());
    // The tolerance is relative, since the same check runs on cuts scaled by 1 and by 1e7.
    EXPECT_NEAR(shown->mass(), written->mass(), 1e-9 * written->mass());
}

// A cut of each record tag inside an intermediate solution and inside the
// process values' marking model: saved, loaded and saved again, twice,
// gives the first bytes and the same kind of cut, at any size.
TEST(StoredCutKinds, SaveLoadSaveKeepsTheBytesAndTheKind)
{
    // Cuts read back are resolved through the registry, so it is filled before the first case and
    // emptied after the last.
    RegisterBuiltinCuttings(true);
    for (const STORED_CUT_CASE& c : kStoredCuts)
        for (const double scale : {1.0, 1e7}) {
        SCOPED_TRACE(std::string(c.tag) + " scaled by " + std::to_string(scale));
        std::unique_ptr<DIAMOND_PRICE> cut(c.make());
        cut->recalculate();
        cut->scale(scale);
        cut->recalculate();
        // If the tag were already wrong here, the comparisons below would be testing another kind
        // of record.
        ASSERT_EQ(CutTag(*cut), c.written);
        MARKING marking;
        // A clone is stored, so the original stays at hand to compare with.
        marking.addDiamond(new DIAMOND_STORAGE(cut->cloneSelf()));
        marking.addLayer(new OBJECT_LAYER);
        marking.setLayerData(0, 0, -1);
        // With an empty table every object reference is written as 0 and read as null.
        std::vector<OBJECT*> none;

        INTERMEDIATE_SOLUTION_LIST list;
        list.add(&marking, 1.5, "Entry");
        const std::string first = HolderBytes(list, none);
        std::string bytes = first;
        // The second round reads what the first one wrote, but both are compared with the first
        // bytes, so a small drift per save cannot hide.
        for (int round = 0; round < 2; ++round) {
            INTERMEDIATE_SOLUTION_LIST back;
            ReadHolder(back, bytes, none);
            ASSERT_EQ(back.count(), 1);
            ASSERT_NE(back.entry(0)->marking, nullptr);
            ExpectSameCut(back.entry(0)->marking->getDiamond(0), *cut, c);
            bytes = HolderBytes(back, none);
            EXPECT_EQ(bytes, first) << "intermediate solutions, round " << round;
        }

        MARKING_MODEL model;
        model.setMarkingKeepVisibility(marking);
        // Diamond figures come first, then layer figures. All reads and writes of this model share
        // the table, so the ids stay the same through the rounds.
        std::vector<OBJECT*> table;
        for (int i = 0; i < model.diamondFigures.getCount(); ++i)
            table.push_back(model.diamondFigures.get(i));
        for (int i = 0; i < model.layerFigures.getCount(); ++i)
            table.push_back(model.layerFigures.get(i));
        const std::string held = HolderBytes(model, table);
        bytes = held;
        for (int round = 0; round < 2; ++round) {
            MARKING_MODEL back;
            ReadHolder(back, bytes, table);
            ASSERT_EQ(back.current().diamondCount(), 1);
            ExpectSameCut(back.current().getDiamond(0), *cut, c);
            bytes = HolderBytes(back, table);
            EXPECT_EQ(bytes, held) << "marking model, round " << round;
            // The model read back refers to the figures of the first one, so it lets go of them
            // before it is destroyed at the end of the round.
            back.diamondFigures.clear();
            back.layerFigures.clear();
        }
        // The lists are emptied first, so that the figures are deleted once, through the table.
        model.diamondFigures.clear();
        model.layerFigures.clear();
        for (OBJECT* figure : table)
            delete figure;
        }
    DestroyAllCuttings();
    DestroyAllDiamondAppraisers();  // the built-in one the registration made
}

}  // namespace marking_model_test

