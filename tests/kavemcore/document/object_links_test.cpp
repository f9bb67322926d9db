// Parent and child links, link walks by predicate, the owner figure and
// the fantom marking of objects.
#include "mainlib/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An object whose type code is chosen by the test, so that lookups by type range can be tried at
// their edges. The flags go straight to OBJECT.
class Typed : public OBJECT {
public:
    explicit Typed(int type, uint32_t flags = 0) : OBJECT(flags), type_(type) {}
    int getType() const override { return type_; }

private:
    int type_;
};

// Targets in list order, which is newest link first. An object linked twice appears twice.
std::vector<OBJECT*> targetsOf(const OBJECT& o)
{
    std::vector<OBJECT*> v;
    for (OBJECT_LINK* l = o.firstLink(); l; l = l->next()) {
        v.push_back(l->target());
    }
    return v;
}

int countLinks(const OBJECT& o)
{
    return static_cast<int>(targetsOf(o).size());
}

}  // namespace

TEST(ParentChild, KindsOnEachSide)
{
    Typed figure(0x0A01), layer(0x0D00);
    LinkParentChild(&figure, &layer);
    ASSERT_NE(figure.firstLink(), nullptr);
    ASSERT_NE(layer.firstLink(), nullptr);
    // The kind tells what stands at the far end: the parent's half says child, the child's half
    // says parent.
    EXPECT_EQ(figure.firstLink()->kind(), LINK_TO_CHILD);
    EXPECT_EQ(layer.firstLink()->kind(), LINK_TO_PARENT);
    // A pair is two halves, one in each list, and each half must lead back to the other for
    // unlinking to work from either side.
    EXPECT_EQ(figure.firstLink()->partner(), layer.firstLink());
    EXPECT_EQ(layer.firstLink()->partner(), figure.firstLink());
    EXPECT_EQ(figure.firstLink()->target(), &layer);
    EXPECT_EQ(layer.firstLink()->target(), &figure);
    EXPECT_TRUE(figure.flags & OBJECT_LINKS_CHANGED);
    EXPECT_TRUE(layer.flags & OBJECT_LINKS_CHANGED);

    // A plain pair made later heads both lists.
    LinkObjects(&layer, &figure);
    EXPECT_EQ(layer.firstLink()->kind(), LINK_PLAIN);
    EXPECT_EQ(layer.firstLink()->next()->kind(), LINK_TO_PARENT);
    // Both pairs go in one call, the parent-child one and the plain one. The answer counts pairs,
    // not halves.
    EXPECT_EQ(UnlinkObjects(&figure, &layer), 2);
    EXPECT_EQ(layer.firstLink(), nullptr);
}

TEST(ParentChild, FlaggedChildDiesWithItsParent)
{
    auto* parent = new Typed(0x0A00);
    int deaths = 0;
    // The count is kept outside the object, because it must be readable after the child is gone.
    struct Child : Typed {
        int* deaths;
        explicit Child(int* d) : Typed(0x0E00, OBJECT_DELETE_UNLINKED), deaths(d) {}
        ~Child() override { ++*deaths; }
    };
    auto* child = new Child(&deaths);
    LinkParentChild(parent, child);
    // Deleting the parent drops its links. That was the child's only one, and the child carries
    // OBJECT_DELETE_UNLINKED, so it is deleted too.
    delete parent;
    EXPECT_EQ(deaths, 1);
    (void)child;
}

// Unlinking removes exactly the pairs between the two, whichever list is
// the shorter, leaves every other link in its order, and deletes only the
// flagged far side, once, when it loses its last link.
TEST(Unlink, RemovesOnlyThePairsBetweenTheTwo)
{
    int deaths = 0;
    struct Leaf : Typed {
        int* deaths;
        explicit Leaf(int* d) : Typed(0x0E00, OBJECT_DELETE_UNLINKED), deaths(d) {}
        ~Leaf() override { ++*deaths; }
    };
    Typed root(0x0A00), other(0x0D00);
    std::vector<std::unique_ptr<Typed>> many;
    for (int i = 0; i < 50; ++i) {
        // Created without the delete flag: the vector owns these, so losing their last link must
        // not delete them.
        many.push_back(std::make_unique<Typed>(0x0D01));
        LinkObjects(&root, many.back().get());
    }
    auto* leaf = new Leaf(&deaths);
    LinkParentChild(&root, leaf);
    // The leaf now has two pairs with root, of different kinds and made from different sides,
    // between two runs of 50 plain links.
    LinkObjects(leaf, &root);
    for (int i = 0; i < 50; ++i)
        LinkObjects(&root, many[static_cast<size_t>(i)].get());
    // Taken while the leaf is still linked: 50 + 2 + 50 = 102 targets. Linking the leaf to other
    // afterwards does not touch root's list.
    const std::vector<OBJECT*> before = targetsOf(root);

    // The long list first, then the short one: neither is the leaf's last
    // link while `other` holds one.
    LinkObjects(leaf, &other);
    // The leaf survives because other still holds a link to it.
    EXPECT_EQ(UnlinkObjects(&root, leaf), 2);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(targetsOf(*leaf), std::vector<OBJECT*>{&other});
    // The former list without the leaf, order kept. Comparing whole lists also catches a neighbour
    // that was moved or dropped.
    std::vector<OBJECT*> expected;
    for (OBJECT* target : before)
        if (target != leaf)
            expected.push_back(target);
    EXPECT_EQ(targetsOf(root), expected);
    // With no pair left between the two the answer is 0, and repeating the call does no harm.
    EXPECT_EQ(UnlinkObjects(&root, leaf), 0);

    // Its last link: the leaf goes, and the caller's side is untouched.
    EXPECT_EQ(UnlinkObjects(&other, leaf), 1);
    // The leaf has been deleted, so from here only the outside counter may be read, not the
    // pointer.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(countLinks(other), 0);
    EXPECT_EQ(targetsOf(root), expected);

    // A pair of an object with itself, beside others.
    LinkObjects(&other, &other);
    LinkObjects(&other, &root);
    // Both halves of a self pair sit in the same list, yet they count as one pair. The link to
    // root beside it must stay.
    EXPECT_EQ(UnlinkObjects(&other, &other), 1);
    EXPECT_EQ(targetsOf(other), std::vector<OBJECT*>{&root});
    EXPECT_EQ(UnlinkObjects(&root, &other), 1);
    for (auto& object : many)
        EXPECT_EQ(UnlinkObjects(object.get(), &root), 2);
    // Each of the fifty had two pairs with root, one from before the leaf and one from after it.
    EXPECT_EQ(countLinks(root), 0);
}

TEST(OwnerFigure, OnlyLinksToParentFiguresCount)
{
    struct Case {
        const char* what;
        // Seen from the object: LINK_TO_PARENT means the object is the child, so it goes second in
        // LinkParentChild below.
        int kind;  // how the object is joined to the other
        int otherType;
        bool found;
    } cases[] = {
        {"child of a figure", LINK_TO_PARENT, 0x0A01, true},
        {"child of the first figure code", LINK_TO_PARENT, 0x0A00, true},
        {"child of the last figure code", LINK_TO_PARENT, 0x0AFF, true},
        {"child of a window object", LINK_TO_PARENT, 0x0B00, false},
        {"child of code 0x09FF", LINK_TO_PARENT, 0x09FF, false},
        {"plain link to a figure", LINK_PLAIN, 0x0A01, false},
        {"parent of a figure", LINK_TO_CHILD, 0x0A01, false},
    };
    for (const Case& c : cases) {
        // New objects in each round. Their destruction removes their links, so one case cannot
        // influence the next.
        Typed object(0x0E00), other(c.otherType);
        if (c.kind == LINK_TO_PARENT) {
            LinkParentChild(&other, &object);
        } else if (c.kind == LINK_TO_CHILD) {
            LinkParentChild(&object, &other);
        } else {
            LinkObjects(&object, &other);
        }
        // Two conditions must hold together: the link leads to a parent, and that parent's type
        // lies in 0x0A00 to 0x0AFF.
        EXPECT_EQ(FindOwnerFigure(&object), c.found ? &other : nullptr) << c.what;
    }
    EXPECT_EQ(FindOwnerFigure(nullptr), nullptr);
}

TEST(OwnerFigure, SkipsOtherLinksToReachTheParentFigure)
{
    Typed defect(0x0E00), figure(0x0A02), otherFigure(0x0A03), panel(0x0400), window(0x0B01);
    // The wanted link is made first and so ends up last in the list. The search has to pass the
    // panel, the other figure and the window before it gets there.
    LinkParentChild(&figure, &defect);
    LinkParentChild(&window, &defect);     // a parent that is no figure
    LinkObjects(&defect, &otherFigure);    // a plain link to a figure
    LinkParentChild(&defect, &panel);      // a dependant
    EXPECT_EQ(FindOwnerFigure(&defect), &figure);
}

TEST(FindLinked, NullArgumentsAnswerNull)
{
    Typed a(0x0100), b(0x0100);
    LinkObjects(&a, &b);
    EXPECT_EQ(FindLinked(nullptr, IsObject), nullptr);
    EXPECT_EQ(FindLinked(&a, nullptr), nullptr);
    EXPECT_EQ(FindNextLinked(IsObject, nullptr), nullptr);
    EXPECT_EQ(FindNextLinked(nullptr, a.firstLink()), nullptr);
    EXPECT_EQ(FindLinkTo(nullptr, &b), nullptr);
    EXPECT_EQ(FindLinkTo(&a, nullptr), nullptr);
    Typed lonely(0x0100);
    EXPECT_EQ(FindLinked(&lonely, IsObject), nullptr);
}

TEST(FindLinked, WalksNewestFirstWithThePredicate)
{
    // The codes 0x00FF and 0x0200 lie directly outside the family 0x0100 to 0x01FF, while 0x0100
    // and 0x01FF are its first and last members.
    Typed holder(0), low(0x00FF), first(0x0100), mid(0x0150), last(0x01FF), high(0x0200);
    for (OBJECT* o : {&low, &first, &mid, &last, &high}) {
        LinkObjects(&holder, o);
    }
    std::vector<OBJECT*> all;
    // The usual form of a walk: FindLinked gives the first match, and FindNextLinked continues
    // behind the link it is given, with the same predicate.
    for (OBJECT_LINK* l = FindLinked(&holder, IsObject); l; l = FindNextLinked(IsObject, l)) {
        all.push_back(l->target());
    }
    EXPECT_EQ(all, targetsOf(holder));
    EXPECT_EQ(all.front(), &high);

    std::vector<OBJECT*> family;
    for (OBJECT_LINK* l = FindLinked(&holder, IsFamily01); l; l = FindNextLinked(IsFamily01, l)) {
        family.push_back(l->target());
    }
    // Newest first, as in the list, with low and high filtered out.
    EXPECT_EQ(family, (std::vector<OBJECT*>{&last, &mid, &first}));
    // The predicates answer 0 for null themselves, so they may be applied to a target without
    // checking it.
    EXPECT_EQ(IsFamily01(nullptr), 0);
    EXPECT_EQ(IsObject(nullptr), 0);
}

TEST(FindLinked, NewestPairToTheSameTargetIsFound)
{
    Typed a(0), b(0x0100);
    LinkObjects(&a, &b);
    OBJECT_LINK* older = a.firstLink();
    // A second pair to the same target does not replace the first; it heads the list.
    LinkParentChild(&a, &b);
    OBJECT_LINK* newer = a.firstLink();
    ASSERT_NE(older, newer);
    EXPECT_EQ(FindLinkTo(&a, &b), newer);
    EXPECT_EQ(FindLinked(&a, IsFamily01), newer);
    // A walk visits links rather than distinct targets, so b is met twice.
    EXPECT_EQ(FindNextLinked(IsFamily01, newer), older);
}

TEST(AddToProject, LinksToFantomObjectsAndCounts)
{
    // Both figures are shared beyond this test, so the checks compare with the starting values
    // instead of fixed numbers.
    const int before = ObjectsAddedToProject;
    const int fantomLinks = countLinks(FantomObjects);
    // Null is ignored entirely: neither the counter nor the links change.
    AddToProject(nullptr);
    EXPECT_EQ(ObjectsAddedToProject, before);
    EXPECT_EQ(countLinks(FantomObjects), fantomLinks);

    auto orphan = std::make_unique<Typed>(0x0E00);
    AddToProject(orphan.get());
    EXPECT_EQ(ObjectsAddedToProject, before + 1);
    OBJECT_LINK* link = FindLinkTo(orphan.get(), &FantomObjects);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind(), LINK_PLAIN);
    EXPECT_EQ(link->partner()->kind(), LINK_PLAIN);
    EXPECT_EQ(countLinks(FantomObjects), fantomLinks + 1);

    // Deleting the object also takes its half out of FantomObjects, so no link to a deleted object
    // stays there.
    orphan.reset();
    EXPECT_EQ(countLinks(FantomObjects), fantomLinks);
}
