// Deleting a set's objects with their dependants: a figure's parts, list
// entries, references, the panels of figure parts, and the views the
// desktop is asked to gather and update.
#include "document/DeleteObjects.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace delete_objects_test {

// Every live object of the fixture's kinds, to see what went.
std::set<const OBJECT*>& Alive()
{
    static std::set<const OBJECT*> alive;
    return alive;
}

// Adds itself to Alive() when built and takes itself out when destroyed, so a test can tell
// whether an object was deleted without touching its memory. The type number is given by the
// caller, since the deletion rules under test depend on getType().
class Counted : public OBJECT {
public:
    explicit Counted(int type, uint32_t flags = 0) : OBJECT(flags), type_(type) { Alive().insert(this); }
    ~Counted() override { Alive().erase(this); }
    int getType() const override { return type_; }

private:
    int type_;
};

// Only looks the address up and never dereferences it, so a pointer to an object already deleted
// may be passed.
bool IsAlive(const OBJECT* o)
{
    return Alive().count(o) != 0;
}

int CountLinks(const OBJECT& o)
{
    int n = 0;
    for (OBJECT_LINK* l = o.firstLink(); l; l = l->next())
        ++n;
    return n;
}

// A views record that writes down what DeleteObject asked.
struct Asked {
    std::vector<OBJECT*> announced;
    // Counts the calls for each view, so a second update of the same view would show as 2.
    std::map<OBJECT*, int> updated;
    std::vector<OBJECT*> shows;  // views that the gather links, when linked to the object
};
Asked* gAsked = nullptr;

// Links a view to the gathered set once: the second FindLinkTo skips a view that an earlier object
// already brought in. Without it a list showing two deleted objects would be linked twice.
void Gather(OBJECT* object, OBJECT* views)
{
    for (OBJECT* v : gAsked->shows)
        if (FindLinkTo(object, v) && !FindLinkTo(v, views))
            LinkObjects(views, v);
}
void Announce(OBJECT* object)
{
    gAsked->announced.push_back(object);
}
void Update(OBJECT* view)
{
    ++gAsked->updated[view];
}
const OBJECT_DELETION_VIEWS kRecorded = {&Gather, &Announce, &Update};

std::vector<OBJECT*> gClosed;

class DeleteObjects : public ::testing::Test {
protected:
    // gAsked is set before the recorder is installed, because the three callbacks dereference it
    // without a check.
    void SetUp() override
    {
        before_ = GetObjectDeletionViews();
        gAsked = &asked_;
        SetObjectDeletionViews(&kRecorded);
        gClosed.clear();
    }
    // The former views and the empty closer are put back first, so no later test calls into this
    // fixture. IsAlive then skips what the test itself had deleted, which would otherwise be
    // deleted twice.
    void TearDown() override
    {
        SetObjectDeletionViews(before_);
        SetPanelCloser(nullptr);
        gAsked = nullptr;
        for (OBJECT* o : owned_)
            if (IsAlive(o))
                delete o;
    }
    // The fixture keeps the pointer for cleanup, but a test may still let DeleteObject delete the
    // object.
    Counted* make(int type, uint32_t flags = 0)
    {
        auto* o = new Counted(type, flags);
        owned_.push_back(o);
        return o;
    }

    Asked asked_;
    const OBJECT_DELETION_VIEWS* before_ = nullptr;
    std::vector<OBJECT*> owned_;
};

// The five deletions are the figure, its two layers, the defect and the defect's own child, so
// parts are followed to any depth shown here. The bystander has a plain link and no parent, so it
// only loses that link.
TEST_F(DeleteObjects, AFigureGoesWithItsLayersAndGroupDefectAndTheSetStaysEmpty)
{
    Counted* figure = make(0x0A01);
    Counted* layer1 = make(0x0D00);
    Counted* layer2 = make(0x0D00);
    Counted* defect = make(0x0E00);
    Counted* grandchild = make(0x1200);
    for (OBJECT* part : {layer1, layer2, defect})
        ASSERT_TRUE(LinkParentChild(figure, part));
    ASSERT_TRUE(LinkParentChild(defect, grandchild));
    Counted* bystander = make(0x1200);
    LinkObjects(figure, bystander);
    OBJECT set;
    LinkObjects(&set, figure);

    DeleteObject(&set);

    for (OBJECT* o : {figure, layer1, layer2, defect, grandchild})
        EXPECT_FALSE(IsAlive(o));
    EXPECT_TRUE(IsAlive(bystander));
    EXPECT_EQ(0, CountLinks(*bystander));
    EXPECT_EQ(0, CountLinks(set));
    // Each deleted object left the window controls once; the parts first.
    EXPECT_EQ(5u, asked_.announced.size());
    EXPECT_EQ(figure, asked_.announced.back());
}

TEST_F(DeleteObjects, ListEntriesGoAndEachViewIsUpdatedOnceEvenForSeveralObjects)
{
    Counted* a = make(0x1200);
    Counted* b = make(0x1200);
    Counted* entryA = make(0x0F80);
    Counted* entryB = make(0x0F80);
    LinkObjects(a, entryA);
    LinkObjects(b, entryB);
    Counted* list = make(0x0F82);
    LinkObjects(list, a);
    LinkObjects(list, b);
    asked_.shows = {list};
    OBJECT set;
    LinkObjects(&set, a);
    LinkObjects(&set, b);
    LinkObjects(&set, a);  // twice in the set: deleted once

    DeleteObject(&set);

    EXPECT_FALSE(IsAlive(entryA));
    EXPECT_FALSE(IsAlive(entryB));
    // Two announcements stand for a and b. Their list entries are deleted as well but are not
    // announced, and the second link to a adds nothing.
    EXPECT_EQ(2u, asked_.announced.size());
    EXPECT_EQ((std::map<OBJECT*, int>{{list, 1}}), asked_.updated);
}

TEST_F(DeleteObjects, AReferenceSurvivesWithANullTargetAndItsViewsAreUpdated)
{
    Counted* target = make(0x1200);
    auto* ref = new OBJECT_REF(target);
    auto* other = new OBJECT_REF(make(0x1200));
    // The field is linked to the reference and not to the target, so Gather can find it only when
    // it is called with the reference.
    Counted* field = make(0x0901);
    LinkObjects(ref, field);
    asked_.shows = {field};
    OBJECT set;
    LinkObjects(&set, target);

    DeleteObject(&set);

    EXPECT_FALSE(IsAlive(target));
    EXPECT_EQ(nullptr, ref->get());
    EXPECT_NE(nullptr, other->get());
    EXPECT_EQ((std::map<OBJECT*, int>{{field, 1}}), asked_.updated);
    // The references are not made by make(), so the test has to delete them itself.
    delete ref;
    delete other;
}

TEST_F(DeleteObjects, PanelsOfFigurePartsCloseAndAViewDeletedMeanwhileIsNotUpdated)
{
    // Both panels have the same type; only the type of the object they are linked to differs. The
    // layer's panel must close, while the plain object's panel stays open.
    Counted* layer = make(0x0D00);
    Counted* plain = make(0x1200);
    Counted* layerPanel = make(0x0422);
    Counted* plainPanel = make(0x0422);
    LinkObjects(layer, layerPanel);
    LinkObjects(plain, plainPanel);
    // The panel's list shows the layer; it goes with the panel.
    Counted* panelList = make(0x0F82);
    LinkObjects(panelList, layer);
    asked_.shows = {panelList};
    OBJECT set;
    LinkObjects(&set, layer);
    LinkObjects(&set, plain);
    // The list goes with the closed panel.
    LinkObjects(layerPanel, panelList);
    struct Owner {
        static void Close(OBJECT* panel, ScreenRect**)
        {
            gClosed.push_back(panel);
            for (OBJECT_LINK* l = panel->firstLink(); l; l = l->next())
                if (OBJECT* t = l->target(); t && t->getType() == 0x0F82) {
                    // The loop must stop here: l is a link to the object just deleted, so reading
                    // l->next() afterwards would not be valid.
                    delete t;
                    break;
                }
            delete panel;
        }
    };
    SetPanelCloser(&Owner::Close);

    DeleteObject(&set);

    ASSERT_EQ(1u, gClosed.size());
    EXPECT_EQ(layerPanel, gClosed[0]);
    EXPECT_FALSE(IsAlive(panelList));
    EXPECT_TRUE(IsAlive(plainPanel));
    // The list shows the layer and would be due for an update, but Close has deleted it by then.
    // Calling Update with it would pass a dead pointer.
    EXPECT_TRUE(asked_.updated.empty());
}

TEST_F(DeleteObjects, WithoutACloserAPanelOnlyLetsGoAndWithoutViewsNothingIsAsked)
{
    // Replaces the recorder from SetUp; TearDown still restores the views saved in before_.
    SetObjectDeletionViews(nullptr);
    Counted* defect = make(0x0E01);
    Counted* panel = make(0x2401);
    LinkObjects(defect, panel);
    OBJECT set;
    LinkObjects(&set, defect);

    DeleteObject(&set);

    EXPECT_FALSE(IsAlive(defect));
    EXPECT_TRUE(IsAlive(panel));
    EXPECT_EQ(0, CountLinks(*panel));
    EXPECT_TRUE(asked_.announced.empty());
    // A null set must be accepted; the call only has to return.
    DeleteObject(nullptr);
}

}  // namespace delete_objects_test
