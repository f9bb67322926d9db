/*
 * Checks the two-way links between OBJECTs and the two holders built on them, OBJECT_REF and
 * LinkList. A link is a pair of cells, one in each object's list, and removing either cell removes
 * both. An object flagged OBJECT_DELETE_UNLINKED is deleted when its last pair is removed from the
 * other object's side, which is why such objects are created with new unless a test relies on them
 * surviving. Deletions are counted in variables outside the objects, so the count can still be
 * read once the object is gone. The last test runs the same operations from several threads on
 * shared objects.
 */
#include "mainlib/Object.h"
#include "mainlib/LinkList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace links_test {

namespace {

// An object with a chosen type code that counts its deletions.
class Probe : public OBJECT {
public:
    // The counter must outlive the probe, since the destructor writes to it; null leaves the
    // deletion uncounted.
    explicit Probe(int* deaths = nullptr, uint32_t flags = 0, int type = 0x0100)
        : OBJECT(flags), deaths_(deaths), type_(type)
    {
    }
    ~Probe() override
    {
        if (deaths_) {
            ++*deaths_;
        }
    }
    // The code is chosen per instance, so searches by type need no class for each type.
    int getType() const override { return type_; }

private:
    int* deaths_;
    int type_;
};

int linkCount(const OBJECT& o)
{
    // Counts the cells in this object's own list, so one pair counts once on each side and two
    // pairs with the same partner count as 2.
    int n = 0;
    for (OBJECT_LINK* l = o.firstLink(); l; l = l->next()) {
        ++n;
    }
    return n;
}

// Keeps the list's order, newest link first, so comparing with an expected vector checks the order
// as well.
std::vector<OBJECT*> targets(const OBJECT& o)
{
    std::vector<OBJECT*> v;
    for (OBJECT_LINK* l = o.firstLink(); l; l = l->next()) {
        v.push_back(l->target());
    }
    return v;
}

}  // namespace

TEST(Object, BaseSlots)
{
    OBJECT o;
    EXPECT_EQ(o.getType(), 0);
    EXPECT_STREQ(o.getName(), "");
    EXPECT_STREQ(o.getTypeName(), "OBJECT");
    void* out = &o;
    EXPECT_EQ(o.query(1322, &out), 0);
    EXPECT_EQ(o.flags, 0u);
    EXPECT_EQ(o.firstLink(), nullptr);
    OBJECT flagged(OBJECT_DELETE_UNLINKED);
    EXPECT_EQ(flagged.flags, OBJECT_DELETE_UNLINKED);
    // A reference is an OBJECT too, with type code 1, and holds null until it is given a target.
    OBJECT_REF ref;
    EXPECT_EQ(ref.getType(), 1);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Links, PairsAreSymmetricAndNewestFirst)
{
    OBJECT a, b, c;
    LinkObjects(&a, &b);
    LinkObjects(&a, &c);
    // c was linked last and therefore comes first.
    EXPECT_EQ(targets(a), (std::vector<OBJECT*>{&c, &b}));
    EXPECT_EQ(targets(b), std::vector<OBJECT*>{&a});
    OBJECT_LINK* first = a.firstLink();
    EXPECT_EQ(first->kind(), LINK_PLAIN);
    EXPECT_EQ(first->owner(), &a);
    // The partner is the cell in the other object's list: its owner is c, and its own partner
    // leads back to this cell.
    EXPECT_EQ(first->partner()->partner(), first);
    EXPECT_EQ(first->partner()->owner(), &c);
    EXPECT_EQ(first->previous(), nullptr);
    EXPECT_EQ(first->next()->previous(), first);
    EXPECT_NE(b.flags & OBJECT_LINKS_CHANGED, 0u);
}

TEST(Links, LinkingTwiceGivesTwoPairsAndUnlinkRemovesBoth)
{
    OBJECT a, b, other;
    LinkObjects(&a, &b);
    LinkObjects(&a, &other);
    // Swapping the arguments still makes another pair between a and b. Now a holds b, other, b and
    // b holds a twice, so one unlink call removes 2 pairs and leaves the link to other.
    LinkObjects(&b, &a);
    EXPECT_EQ(linkCount(a), 3);
    EXPECT_EQ(linkCount(b), 2);
    EXPECT_EQ(UnlinkObjects(&a, &b), 2);
    EXPECT_EQ(targets(a), std::vector<OBJECT*>{&other});
    EXPECT_EQ(linkCount(b), 0);
    EXPECT_EQ(UnlinkObjects(&a, &b), 0);
}

TEST(Links, LinkAndRemovalMarkBothObjectsChanged)
{
    OBJECT a, b;
    LinkObjects(&a, &b);
    // Linking has already marked both objects, so the flags are cleared to show that the removal
    // sets the mark by itself.
    a.flags = b.flags = 0;
    UnlinkObjects(&a, &b);
    EXPECT_EQ(a.flags, OBJECT_LINKS_CHANGED);
    EXPECT_EQ(b.flags, OBJECT_LINKS_CHANGED);
}

TEST(Links, DestroyingAnObjectRemovesItsPairs)
{
    OBJECT a, b;
    {
        // c takes part once as the second and once as the first argument; its end removes both
        // pairs, while the pair between a and b stays.
        OBJECT c;
        LinkObjects(&a, &c);
        LinkObjects(&c, &b);
        LinkObjects(&a, &b);
    }
    EXPECT_EQ(targets(a), std::vector<OBJECT*>{&b});
    EXPECT_EQ(targets(b), std::vector<OBJECT*>{&a});
}

TEST(Links, FlaggedObjectDiesWithItsLastLinkFromTheFarSide)
{
    int deaths = 0;
    // Linked only to X: deleted when X goes.
    {
        OBJECT x;
        // Nothing but this link keeps the probe alive, so the end of x removes its last pair and
        // deletes it.
        LinkObjects(new Probe(&deaths, OBJECT_DELETE_UNLINKED), &x);
    }
    EXPECT_EQ(deaths, 1);

    // Linked to X and Y: survives X, dies with Y.
    deaths = 0;
    auto* p = new Probe(&deaths, OBJECT_DELETE_UNLINKED);
    OBJECT y;
    {
        OBJECT x;
        LinkObjects(&x, p);
        LinkObjects(p, &y);
    }
    // The end of x took one of two pairs; the one to y still keeps the object.
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(targets(*p), std::vector<OBJECT*>{&y});
    // y comes first, so the removal starts on the far side and deletes the object. p must not be
    // used after this.
    EXPECT_EQ(UnlinkObjects(&y, p), 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(y.firstLink(), nullptr);
}

TEST(Links, RemovalStartedOnTheObjectsOwnSideNeverDeletesIt)
{
    int deaths = 0;
    OBJECT x;
    // The object lives on the stack, so a deletion by the link code would destroy it a second
    // time. The first argument of UnlinkObjects is the side where the removal starts, here the
    // object's own.
    Probe p(&deaths, OBJECT_DELETE_UNLINKED);
    LinkObjects(&p, &x);
    LinkObjects(&x, &p);
    EXPECT_EQ(UnlinkObjects(&p, &x), 2);
    EXPECT_EQ(deaths, 0);

    LinkObjects(&p, &x);
    delete p.firstLink();  // the cell in p's own list
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p.firstLink(), nullptr);
    EXPECT_EQ(x.firstLink(), nullptr);

    // Deleting the cell on the far side does delete it.
    auto* q = new Probe(&deaths, OBJECT_DELETE_UNLINKED);
    LinkObjects(q, &x);
    delete x.firstLink();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(x.firstLink(), nullptr);
}

TEST(Links, DeletionsCascadeThroughDestructors)
{
    // A flagged list hangs on root and references a flagged object: deleting
    // root deletes the list, whose references take the object down too.
    int deaths = 0;
    auto* root = new OBJECT;
    auto* list = new LinkList;
    // The flag hands the list over to its link with root: no other code here deletes it.
    list->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(root, list);
    OBJECT kept;
    list->add(new Probe(&deaths, OBJECT_DELETE_UNLINKED));
    // This target has no flag and lives on the stack, so it merely loses its link when the list
    // goes.
    list->add(&kept);
    delete root;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept.firstLink(), nullptr);
}

TEST(Links, FindLinkOfTypeFindsNewestFirst)
{
    OBJECT holder;
    Probe old(nullptr, 0, 0x0A00), plain(nullptr, 0, 0x0D00), newer(nullptr, 0, 0x0A00);
    LinkObjects(&holder, &old);
    LinkObjects(&holder, &plain);
    // The order of the arguments does not matter to the list: holder now has newer, plain, old.
    LinkObjects(&newer, &holder);

    OBJECT_LINK* l = holder.findLinkOfType(0x0A00);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->target(), &newer);
    // The search goes on behind the given cell and skips plain, whose type differs. A null cell
    // answers null and does not start again from the front.
    l = holder.findNextLinkOfType(0x0A00, l);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->target(), &old);
    EXPECT_EQ(holder.findNextLinkOfType(0x0A00, l), nullptr);
    EXPECT_EQ(holder.findNextLinkOfType(0x0A00, nullptr), nullptr);
    EXPECT_EQ(holder.findLinkOfType(0x0E00), nullptr);
    EXPECT_EQ(holder.findLinkOfType(0x0D00)->target(), &plain);

    EXPECT_EQ(FindLinkTo(&holder, &plain)->target(), &plain);
    EXPECT_EQ(FindLinkTo(&holder, nullptr), nullptr);
    EXPECT_EQ(FindLinkTo(nullptr, &plain), nullptr);
    // Both are linked to holder but not to each other, and links are not followed through a third
    // object.
    EXPECT_EQ(FindLinkTo(&old, &plain), nullptr);
}

TEST(ObjectRef, ForgetsADeletedTarget)
{
    auto* target = new OBJECT;
    OBJECT_REF ref(target);
    EXPECT_EQ(ref.get(), target);
    // The target's list holds the reference object itself; through this link the deletion reaches
    // the reference.
    EXPECT_EQ(targets(*target), std::vector<OBJECT*>{&ref});
    delete target;
    EXPECT_EQ(ref.get(), nullptr);
    // A second read gives null as well, so the first one leaves nothing stale behind.
    EXPECT_EQ(ref.get(), nullptr);

    OBJECT next;
    ref.set(&next);
    EXPECT_EQ(ref.get(), &next);
    EXPECT_EQ(targets(ref), std::vector<OBJECT*>{&next});
}

// Set straight after the target was deleted (no get between): the deleted
// target is not read (the sanitizer builds see any read of it).
TEST(ObjectRef, SetAfterItsTargetWasDeletedReadsNothingOfIt)
{
    auto* target = new OBJECT;
    OBJECT_REF ref(target);
    delete target;
    OBJECT next;
    ref.set(&next);
    EXPECT_EQ(ref.get(), &next);
    // Exactly one link on each side: nothing remains of the pair with the deleted target.
    EXPECT_EQ(targets(ref), std::vector<OBJECT*>{&next});
    EXPECT_EQ(targets(next), std::vector<OBJECT*>{&ref});
}

TEST(ObjectRef, SetMovesTheLink)
{
    OBJECT first, second;
    OBJECT_REF ref(&first);
    ref.set(&second);
    EXPECT_EQ(ref.get(), &second);
    // The old target loses its link at once, so a reference holds one target at a time.
    EXPECT_EQ(first.firstLink(), nullptr);
    EXPECT_EQ(linkCount(second), 1);
    ref.set(nullptr);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(second.firstLink(), nullptr);
    EXPECT_EQ(ref.firstLink(), nullptr);
}

TEST(ObjectRef, OtherLinksOfTheHolderDoNotClearTheTarget)
{
    OBJECT target, other;
    OBJECT_REF ref(&target);
    // The holder now has two links, and only the one to its target may clear it.
    LinkObjects(&ref, &other);
    UnlinkObjects(&other, &ref);
    EXPECT_EQ(ref.get(), &target);
}

TEST(ObjectRef, DeletingTheLastReferenceDeletesAFlaggedTarget)
{
    int deaths = 0;
    auto* group = new Probe(&deaths, OBJECT_DELETE_UNLINKED);
    // Each reference holds one pair with the group. Deleting the first leaves one; deleting the
    // second removes the last from the far side and so deletes the group.
    auto* first = new OBJECT_REF(group);
    auto* second = new OBJECT_REF(group);
    delete first;
    EXPECT_EQ(deaths, 0);
    delete second;
    EXPECT_EQ(deaths, 1);
}

TEST(LinkList, KeepsReferencesInOrder)
{
    OBJECT a, b, c, d;
    LinkList list;
    EXPECT_EQ(list.getType(), 0);
    EXPECT_EQ(list.add(&a), 1);
    EXPECT_EQ(list.add(&b), 2);
    // insert answers the position really used. Position 1 puts c between a and b, 100 is cut down
    // to the end, which is 3, and -2 is raised to 0.
    EXPECT_EQ(list.insert(&c, 1), 1);
    EXPECT_EQ(list.insert(&d, 100), 3);
    EXPECT_EQ(list.insert(&a, -2), 0);
    // a, a, c, b, d
    EXPECT_EQ(list.getCount(), 5);
    EXPECT_EQ(list.get(1), &a);
    EXPECT_EQ(list.get(2), &c);
    EXPECT_EQ(list.get(4), &d);
    EXPECT_EQ(list.get(5), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
    EXPECT_EQ(linkCount(a), 2);

    // Both references to a go, the ones at 0 and 1, leaving c, b, d.
    list.removeObject(&a);
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_EQ(list.get(0), &c);
    EXPECT_EQ(list.get(1), &b);
    EXPECT_EQ(a.firstLink(), nullptr);

    EXPECT_EQ(list.removeAt(1), &b);
    EXPECT_EQ(b.firstLink(), nullptr);
    EXPECT_EQ(list.removeAt(7), nullptr);
    EXPECT_EQ(list.getCount(), 2);

    // The replaced target is returned and loses its link; the list is now c, a.
    EXPECT_EQ(list.setAt(&a, 1), &d);
    EXPECT_EQ(list.get(1), &a);
    EXPECT_EQ(d.firstLink(), nullptr);
    EXPECT_EQ(list.setAt(&b, 2), nullptr);  // no reference there: unchanged
    EXPECT_EQ(list.setAt(&b, -1), nullptr);
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(b.firstLink(), nullptr);

    EXPECT_EQ(list.clear(), 2);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(a.firstLink(), nullptr);
    EXPECT_EQ(c.firstLink(), nullptr);
}

TEST(LinkList, DeletedTargetReadsAsNull)
{
    OBJECT kept;
    auto* gone = new OBJECT;
    LinkList list;
    list.add(gone);
    list.add(&kept);
    delete gone;
    // The dead reference keeps its place, so kept stays at index 1 and the count at 2.
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.get(1), &kept);
    EXPECT_EQ(list.getCount(), 2);
    list.removeObject(nullptr);  // drops the dead reference
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.get(0), &kept);
}

TEST(LinkList, DestroyingTheListUnlinksItsTargets)
{
    int deaths = 0;
    OBJECT a;
    auto* flagged = new Probe(&deaths, OBJECT_DELETE_UNLINKED);
    {
        LinkList list;
        list.add(&a);
        list.add(flagged);
        // a now has two links to the list, one through a reference and one direct, and both must
        // be gone afterwards.
        LinkObjects(&list, &a);  // a link of the list object itself
    }
    EXPECT_EQ(a.firstLink(), nullptr);
    EXPECT_EQ(deaths, 1);
}

// Several threads make and remove links on shared objects at once; run
// under AddressSanitizer this catches a list or pool touched unlocked.
TEST(Links, ConcurrentLinkingAndUnlinking)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 1500;
    OBJECT shared[2];
    // Atomic, because deletions and failures are counted from several threads at once.
    std::atomic<int> deaths{0};
    std::atomic<int> failures{0};

    struct Counted : OBJECT {
        explicit Counted(std::atomic<int>* d) : OBJECT(OBJECT_DELETE_UNLINKED), deaths(d) {}
        ~Counted() override { ++*deaths; }
        std::atomic<int>* deaths;
    };

    auto work = [&](int seed) {
        LinkList list;
        for (int i = 0; i < kRounds; ++i) {
            // s and t are the two different shared objects, swapping every round. The seed makes
            // neighbouring threads start on opposite ones: seed 1 begins with s at index 1 and t
            // at index 0.
            OBJECT* s = &shared[(i + seed) % 2];
            OBJECT* t = &shared[(i + seed + 1) % 2];
            auto* own = new OBJECT;
            LinkObjects(own, s);
            LinkObjects(t, own);
            auto* ref = new OBJECT_REF(s);
            auto* watcher = new OBJECT_REF(own);
            list.add(t);

            // A flagged object dies when the shared side removes its pair.
            auto* flagged = new Counted(&deaths);
            LinkObjects(flagged, s);
            LinkObjects(s, flagged);
            // Both pairs are removed starting from the shared object, so the flagged one is
            // deleted inside this call.
            if (UnlinkObjects(s, flagged) != 2) {
                ++failures;
            }
            if (ref->get() != s) {
                ++failures;
            }
            // Takes out the pairs with s, t and watcher together, after which watcher must read
            // null.
            delete own;
            if (watcher->get() != nullptr) {
                ++failures;
            }
            delete watcher;
            delete ref;
            // Lets references pile up between clears. The last clear is in round 1497, so the two
            // from 1498 and 1499 are left for the list's destructor.
            if (i % 3 == 0) {
                list.clear();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(work, t);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // One flagged object dies per round: 4 times 1500 makes 6000.
    EXPECT_EQ(deaths.load(), kThreads * kRounds);
    EXPECT_EQ(shared[0].firstLink(), nullptr);
    EXPECT_EQ(shared[1].firstLink(), nullptr);
}

}  // namespace links_test
