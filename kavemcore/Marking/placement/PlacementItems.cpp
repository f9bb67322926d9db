/*
 * Turns document objects into items that hand their geometry to the placement search in world
 * coordinates. The two factories at the end choose the class by the object's type, and the
 * constructors do the copying, placing and triangulating. Later queries only give out pointers
 * into the item's storage, so these last as long as the item and are not the caller's to free.
 * Restriction items sort bodies, points and spheres into groups by variant, with triangulated
 * bodies in variant 1, and some also by kind. The model item gives out plain bodies instead.
 */
#include "Marking/placement/PlacementItems.h"

#include "Device/PlacementCollectors.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/placement/BoundaryObjects.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "optimise/PlacedDiamond.h"
#include "Marking/placement/RestrictionBodies.h"
#include "optimise/PolyhedronTriangulation.h"
#include "document/Inclusion.h"

#include <cstdint>
#include <memory>

namespace {

// Scaled point radii from here on give eight corner points in the held
// geometry.
constexpr double CORNER_POINT_RADIUS = 0.1;

bool IsConvexBody(POLYHEDRON* body)
{
    // A body without flags counts as not convex and so goes with the general bodies.
    const CONVEX_BONE_FLAGS* flags = body->convexBoneFlags();
    return flags && flags->allConvex != 0;
}

// The body in the world: always a copy, placed unless the placement is the
// identity.
POLYHEDRON* WorldCopy(POLYHEDRON* body, const CONFORM& placement)
{
    POLYHEDRON* world = nullptr;
    bool changed = false;
    CopyBodyToWorld(world, changed, body, false, !IsIdentityConform(placement), placement, true);
    return world;
}

// A copy whose sides are all triangles: a plain copy when they already
// are; null when triangulation fails.
POLYHEDRON* TriangulatedCopy(const POLYHEDRON& body)
{
    if (!IsTriangulated(body)) {
        return TriangulatePolyhedron(body);
    }
    auto* copy = new POLYHEDRON;
    body.copyTo(*copy);
    return copy;
}

// One kind and variant of a restriction item's geometry.
struct BodyGroup {
    BodyGroup() = default;
    // Not copyable: the raw lists refer to bodies that this group's owned list deletes.
    BodyGroup(const BodyGroup&) = delete;
    BodyGroup& operator=(const BodyGroup&) = delete;

    // Takes the body (null is ignored).
    void addBody(POLYHEDRON* body)
    {
        // Lets a failed triangulation be passed straight in; the group then simply lacks that
        // body.
        if (!body)
            return;
        owned.emplace_back(body);
        (IsConvexBody(body) ? convex : nonConvex).push_back(body);
        all.push_back(body);
    }
    // second: every body in list B (the newer query).
    void fill(RestrictionGeometry& out, bool second)
    {
        // The first query splits the bodies, convex ones in list A and the others in list B. The
        // second leaves list A empty. The arrays point into this group's vectors, so a body or
        // point added later could leave them dangling; the items fill their groups only while
        // being constructed.
        out.nBodiesA = second ? 0 : static_cast<int>(convex.size());
        out.bodiesA = second ? nullptr : convex.data();
        std::vector<POLYHEDRON*>& b = second ? all : nonConvex;
        out.nBodiesB = static_cast<int>(b.size());
        out.bodiesB = b.data();
        out.nPoints = static_cast<int>(points.size());
        out.points = points.data();
        out.nSpheres = static_cast<int>(spheres.size());
        out.spheres = spheres.data();
    }
    // valid tells whether lo and hi already hold a box. It passes through each step, so the first
    // geometry found can start the box, and an empty group adds nothing.
    bool extendBox(DEVORU& lo, DEVORU& hi, bool valid) const
    {
        for (const POLYHEDRON* body : all)
            valid = ExtendBoxByPolyhedron(lo, hi, valid, body);
        valid = ExtendBox(lo, hi, valid, points.data(), static_cast<int>(points.size()));
        return ExtendBoxBySpheres(lo, hi, valid, spheres.data(), static_cast<int>(spheres.size()));
    }

    // The lists the geometry hands out as arrays; owned holds the bodies.
    std::vector<POLYHEDRON*> convex;
    std::vector<POLYHEDRON*> nonConvex;
    std::vector<DEVORU> points;
    std::vector<SPHERE_RECORD> spheres;
    std::vector<POLYHEDRON*> all;  // both lists in insertion order
    std::vector<std::unique_ptr<POLYHEDRON>> owned;
};

// Common part of the restriction items: keeps the document object for GetObject without owning it,
// and has no forms unless a derived class supplies them.
class RestrictionItemBase : public IInternalRestrictionItem {
public:
    explicit RestrictionItemBase(OBJECT* object) : object_(object) {}
    bool GetForm(void**) override { return false; }
    bool GetSecondForm(void**) override { return false; }
    OBJECT* GetObject() override { return object_; }

protected:
    // Settles which query is meant before the untyped pointer is cast. The caller has to set
    // variant, and kind where it matters, in the structure beforehand, because the items read
    // their choice from it.
    static RestrictionGeometry* Request(const GUID& iid, void* out, bool* second)
    {
        *second = iid == IID_RestrictionGeometry2;
        return out && (*second || iid == IID_RestrictionGeometry) ? static_cast<RestrictionGeometry*>(out) : nullptr;
    }

private:
    OBJECT* object_;
};

// Figures, stored diamonds and solutions: one group per variant, whatever
// the kind; both queries.
class VariantItem : public RestrictionItemBase {
public:
    using RestrictionItemBase::RestrictionItemBase;
    bool Query(const GUID& iid, void* out) override
    {
        bool second = false;
        RestrictionGeometry* request = Request(iid, out, &second);
        // The variant indexes groups_ directly, so anything but 0 or 1 must be refused here.
        if (!request || request->variant < 0 || request->variant > 1)
            return false;
        groups_[request->variant].fill(*request, second);
        return true;
    }
    bool ExtendBox(DEVORU& lo, DEVORU& hi, bool boxValid) override
    {
        // Variant 0 is enough for the box, as variant 1 holds triangulated copies of the same
        // bodies.
        return groups_[0].extendBox(lo, hi, boxValid);
    }

protected:
    // The world body in variant 0, its triangulated copy in variant 1.
    void addPlaced(POLYHEDRON* world)
    {
        if (!world)
            return;
        // If triangulation fails, only variant 1 goes without the body; variant 0 still gets it.
        groups_[1].addBody(TriangulatedCopy(*world));
        groups_[0].addBody(world);
    }
    BodyGroup groups_[2];
};

class FigureItem final : public VariantItem {
public:
    explicit FigureItem(OBJECT* figure) : VariantItem(figure)
    {
        // A figure without a body still makes an item, one with empty groups and no forms.
        POLYHEDRON* body = FigurePolyhedron(figure);
        if (!body)
            return;
        POLYHEDRON* world = WorldCopy(body, FigureBasis(figure));
        POLYHEDRON* triangles = TriangulatedCopy(*world);
        // Read once from the placed body and used for both forms, so the triangulated form is of
        // the same type as the plain one.
        const bool convex = IsConvexBody(world);
        forms_[0] = Holding(world, convex);
        forms_[1] = triangles ? Holding(triangles, convex) : nullptr;
        groups_[0].addBody(world);
        groups_[1].addBody(triangles);
    }
    ~FigureItem() override
    {
        // A destructor body runs before the base class is torn down, so the forms go before the
        // bodies held in groups_.
        for (IInclusion* form : forms_)
            if (form)
                form->destroy();
    }
    bool GetForm(void** out) override { return Give(forms_[0], out); }
    bool GetSecondForm(void** out) override { return Give(forms_[1], out); }

private:
    static IInclusion* Holding(const POLYHEDRON* body, bool convex)
    {
        IInclusion* inclusion = convex ? MakeConvexInclusion() : MakeNonConvexInclusion();
        AsPolyhedronInclusion(inclusion)->setPolyhedron(body);
        return inclusion;
    }
    // Leaves *out untouched when there is no form. The item destroys its forms itself, so the
    // receiver must not.
    static bool Give(IInclusion* form, void** out)
    {
        if (!form)
            return false;
        *out = form;
        return true;
    }

    IInclusion* forms_[2] = {};
};

class DiamondItem final : public VariantItem {
public:
    explicit DiamondItem(OBJECT* object) : VariantItem(object)
    {
        // The cast is unchecked and relies on the factory having tested the object's type first.
        const auto* boundary = static_cast<const DIAMOND_BOUNDARY*>(object);
        if (const DIAMOND_STORAGE* diamond = boundary->diamond)
            addPlaced(PlacedDiamondPolyhedron(diamond->model, &diamond->placement, boundary->size));
    }
};

class MarkingItem final : public VariantItem {
public:
    explicit MarkingItem(OBJECT* object) : VariantItem(object)
    {
        const auto* boundary = static_cast<const MARKING_BOUNDARY*>(object);
        // Every diamond of the marking goes into the same two groups, so the whole solution acts
        // as one restriction. The bodies are built once here; a diamond moved later does not show
        // until a new item is made.
        for (int i = 0; boundary->marking && i < boundary->marking->diamondCount(); ++i)
            if (const DIAMOND_STORAGE* diamond = boundary->marking->getDiamond(i))
                addPlaced(PlacedDiamondPolyhedron(diamond->model, &diamond->placement, boundary->size));
    }
};

class GroupDefectItem final : public RestrictionItemBase {
public:
    explicit GroupDefectItem(OBJECT* object) : RestrictionItemBase(object)
    {
        const auto* defect = static_cast<const GROUP_DEFECT*>(object);
        // The points are carried into the world here, once, so the query and the box need no
        // placement.
        const BASIS world = GroupDefectWorldBasis(*defect);
        for (int i = 0; i < defect->pointCount(); ++i)
            group_.points.push_back(CarryPoint(world, defect->point(i)));
    }
    // The one group whatever the kind and variant.
    bool Query(const GUID& iid, void* out) override
    {
        if (iid != IID_RestrictionGeometry || !out)
            return false;
        group_.fill(*static_cast<RestrictionGeometry*>(out), false);
        return true;
    }
    bool ExtendBox(DEVORU& lo, DEVORU& hi, bool boxValid) override { return group_.extendBox(lo, hi, boxValid); }

private:
    BodyGroup group_;
};

// ---------------------------------------------------------------------------

class Inclusion3DItem final : public RestrictionItemBase {
public:
    explicit Inclusion3DItem(OBJECT* object) : RestrictionItemBase(object)
    {
        const auto* inclusion = static_cast<const INCLUSION_3D*>(object);
        // Must be set before the walks, as worldPoint and worldBody read it for each leaf.
        placement_ = inclusion->placement();
        // Each source geometry fills its own kind: working geometry 1, first 2, second 3 and the
        // plain geometry 0. The plain one is walked twice, once for the groups and once to build
        // the trees behind the forms.
        walk(inclusion->workingGeometry(), &Inclusion3DItem::heldLeaf, 1);
        walk(inclusion->firstGeometry(), &Inclusion3DItem::viewLeaf, 2);
        walk(inclusion->secondGeometry(), &Inclusion3DItem::viewLeaf, 3);
        walk(inclusion->geometry(), &Inclusion3DItem::nodeLeaf, 0);
        walk(inclusion->geometry(), &Inclusion3DItem::treeLeaf, 0);
    }
    ~Inclusion3DItem() override
    {
        for (IInclusion* tree : trees_)
            if (tree)
                tree->destroy();
    }
    bool GetForm(void** out) override { return give(0, out); }
    bool GetSecondForm(void** out) override { return give(1, out); }
    // The first query only, for kinds 0-3 (kind 0 plain only).
    bool Query(const GUID& iid, void* out) override
    {
        if (iid != IID_RestrictionGeometry || !out)
            return false;
        auto* request = static_cast<RestrictionGeometry*>(out);
        const int kind = request->kind;
        const int variant = request->variant;
        // Kind 0 has no variant 1 because nodeLeaf makes no triangulated copies, so that group
        // stays empty.
        if (kind < 0 || kind > 3 || variant < 0 || variant > 1 || (kind == 0 && variant != 0))
            return false;
        groups_[kind][variant].fill(*request, false);
        return true;
    }
    bool ExtendBox(DEVORU& lo, DEVORU& hi, bool boxValid) override
    {
        // The box covers all four kinds, each in its plain variant.
        for (const auto& kind : groups_)
            boxValid = kind[0].extendBox(lo, hi, boxValid);
        return boxValid;
    }

private:
    using LeafStep = void (Inclusion3DItem::*)(IInclusion* leaf, int kind);
    // VisitInclusions takes a plain function with an untyped context, so the item, the step and
    // the kind travel in this structure.
    struct Walk {
        Inclusion3DItem* item;
        LeafStep step;
        int kind;
    };

    void walk(IInclusion* tree, LeafStep step, int kind)
    {
        Walk walk{this, step, kind};
        VisitInclusions(
            tree,
            [](IInclusion* node, void* context) {
                auto& w = *static_cast<Walk*>(context);
                // Group nodes are passed over; the steps expect a point or a body leaf.
                if (node->getKind() != INCLUSION_GROUP)
                    (w.item->*w.step)(node, w.kind);
                return false;
            },
            &walk);
    }
    // Centre and radius in the world; false for a point without them.
    bool worldPoint(IInclusion* leaf, DEVORU& centre, double& radius) const
    {
        PointInclusion* point = AsPointInclusion(leaf);
        if (!point || !point->getPositionAndSize(&centre, &radius))
            return false;
        // The centre takes the full placement, the radius only its scale: 0.05 at scale 2 becomes
        // 0.1, which heldLeaf already turns into corner points.
        centre = CarryPoint(placement_, centre);
        radius *= placement_.scale;
        return true;
    }
    // The world copy of a body leaf; null for a leaf without a body.
    POLYHEDRON* worldBody(IInclusion* leaf) const
    {
        PolyhedronInclusion* node = AsPolyhedronInclusion(leaf);
        POLYHEDRON* body = nullptr;
        if (!node || !node->getPolyhedron(&body) || !body)
            return nullptr;
        return WorldCopy(body, placement_);
    }
    void addBodies(IInclusion* leaf, int kind, bool triangulated)
    {
        POLYHEDRON* world = worldBody(leaf);
        if (!world)
            return;
        // The triangulated copy is made from the placed body, so both variants lie in the same
        // position.
        if (triangulated)
            groups_[kind][1].addBody(TriangulatedCopy(*world));
        groups_[kind][0].addBody(world);
    }
    void heldLeaf(IInclusion* leaf, int kind)
    {
        DEVORU c;
        double r = 0;
        if (leaf->getKind() != INCLUSION_POINT) {
            addBodies(leaf, kind, true);
            return;
        }
        if (!worldPoint(leaf, c, r))
            return;
        // Points need no triangulation, so both variants receive the same ones.
        for (BodyGroup& group : groups_[kind]) {
            if (r < CORNER_POINT_RADIUS) {
                group.points.push_back(c);
                continue;
            }
            // The three bits of corner choose the signs of x, y and z: corner 5 is binary 101 and
            // gives +r, -r, +r. The cube with these corners encloses the ball of radius r.
            for (int corner = 0; corner < 8; ++corner)
                group.points.push_back(c + DEVORU(corner & 1 ? r : -r, corner & 2 ? r : -r, corner & 4 ? r : -r));
        }
    }
    void addPointOrSphere(BodyGroup& group, const DEVORU& c, double r)
    {
        // Where the radius does not count as a sphere it is dropped and the centre alone remains.
        if (IsSpherePrimitive(r))
            group.spheres.push_back({c, r});
        else
            group.points.push_back(c);
    }
    void viewLeaf(IInclusion* leaf, int kind)
    {
        DEVORU c;
        double r = 0;
        if (leaf->getKind() != INCLUSION_POINT) {
            addBodies(leaf, kind, true);
        } else if (worldPoint(leaf, c, r)) {
            addPointOrSphere(groups_[kind][0], c, r);
            addPointOrSphere(groups_[kind][1], c, r);
        }
    }
    void nodeLeaf(IInclusion* leaf, int kind)
    {
        DEVORU c;
        double r = 0;
        if (leaf->getKind() != INCLUSION_POINT)
            addBodies(leaf, kind, false);
        else if (worldPoint(leaf, c, r))
            addPointOrSphere(groups_[kind][0], c, r);
    }
    // The two trees of the forms: each tree holds its own objects.
    void treeLeaf(IInclusion* leaf, int)
    {
        DEVORU c;
        double r = 0;
        if (leaf->getKind() == INCLUSION_POINT) {
            if (!worldPoint(leaf, c, r))
                return;
            // Each tree gets a point object of its own, because the destructor destroys the two
            // trees separately and a shared leaf would be destroyed twice.
            for (IInclusion*& tree : trees_) {
                IInclusion* point = MakePointInclusion();
                AsPointInclusion(point)->setPositionAndSize(c, r);
                append(tree, point);
            }
            return;
        }
        POLYHEDRON* world = worldBody(leaf);
        if (!world)
            return;
        POLYHEDRON* triangles = TriangulatedCopy(*world);
        const bool convex = IsConvexBody(world);
        const POLYHEDRON* held[2] = {world, triangles};
        // Tree 0 takes the placed body and tree 1 its triangulated copy. When triangulation fails
        // only tree 1 misses this leaf, so the two trees can differ in their number of leaves.
        for (int i = 0; i < 2; ++i) {
            if (!held[i])
                continue;
            IInclusion* node = convex ? MakeConvexInclusion() : MakeNonConvexInclusion();
            AsPolyhedronInclusion(node)->setPolyhedron(held[i]);
            append(trees_[i], node);
        }
        // No group takes over these two bodies, unlike those in addBodies, so they are freed here.
        delete triangles;
        delete world;
    }
    static void append(IInclusion*& tree, IInclusion* leaf)
    {
        // The first leaf is the whole tree, and a group is made only when a second arrives: A,
        // then group(A, B), then group(A, B, C). tree is a reference so that the new root reaches
        // trees_.
        if (!tree) {
            tree = leaf;
            return;
        }
        // Trees made here hold leaves only: a tree that is not a group is
        // its first leaf.
        if (tree->getKind() != INCLUSION_GROUP) {
            IInclusion* group = MakeInclusionGroup();
            AsInclusionGroup(group)->insertChild(tree, -1);
            tree = group;
        }
        AsInclusionGroup(tree)->insertChild(leaf, -1);
    }
    bool give(int i, void** out) const
    {
        // An inclusion without a usable leaf never gets a tree, and the form is then refused.
        if (!trees_[i])
            return false;
        *out = trees_[i];
        return true;
    }

    CONFORM placement_;
    BodyGroup groups_[4][2];
    IInclusion* trees_[2] = {};
};

// ---------------------------------------------------------------------------

class ModelItem final : public IPlacementItem {
public:
    explicit ModelItem(OBJECT* figure) : object_(figure)
    {
        POLYHEDRON* body = FigurePolyhedron(figure);
        if (!body)
            return;
        const BASIS basis = FigureBasis(figure);
        // An unplaced figure is used through its own body without a copy, so the figure must
        // outlive this item. ownsWorld_ keeps the destructor from deleting that body.
        if (!IsIdentityConform(basis)) {
            world_ = WorldCopy(body, basis);
            ownsWorld_ = true;
        } else {
            world_ = body;
        }
        // Leaving here keeps triangles_ null and failed_ 0, which GetSecondForm reads as the body
        // already being triangulated.
        if (IsTriangulated(*world_))
            return;
        triangles_ = TriangulatePolyhedron(*world_);
        failed_ = triangles_ ? 0 : 1;
    }
    ~ModelItem() override
    {
        delete triangles_;
        if (ownsWorld_)
            delete world_;
    }
    // Gives out a polyhedron, whereas the restriction items give out an inclusion through the same
    // untyped parameter; the receiver must know which item it holds.
    bool GetForm(void** out) override
    {
        if (!world_)
            return false;
        *out = world_;
        return true;
    }
    bool GetSecondForm(void** out) override
    {
        // Three cases: the triangulated copy if one was made, nothing if making it failed,
        // otherwise the body itself. A figure without a body ends in the last case with a null
        // pointer and is refused.
        POLYHEDRON* form = triangles_ ? triangles_ : failed_ ? nullptr : world_;
        if (!form)
            return false;
        *out = form;
        return true;
    }
    bool Query(const GUID& iid, void* out) override
    {
        // Writes a single byte, 0 or 1, so out must point to at least that. An item without a body
        // answers 0, since no triangulation was tried.
        if (iid != IID_TriangulationFailed || !out)
            return false;
        *static_cast<uint8_t*>(out) = failed_;
        return true;
    }
    OBJECT* GetObject() override { return object_; }

private:
    OBJECT* object_;
    POLYHEDRON* world_ = nullptr;
    bool ownsWorld_ = false;
    POLYHEDRON* triangles_ = nullptr;
    uint8_t failed_ = 0;
};

}  // namespace

IPlacementItem* MakeInternalModelItem(OBJECT* object)
{
    return IsFigure(object) ? new ModelItem(object) : nullptr;
}

// The type tests protect the unchecked casts in the constructors, so a new item class needs its
// own test before it is made. The caller owns the item; an object of another type gives null.
IInternalRestrictionItem* MakeInternalRestrictionItem(OBJECT* object)
{
    if (IsInclusion3D(object))
        return new Inclusion3DItem(object);
    if (IsFigure(object))
        return new FigureItem(object);
    if (IsGroupDefect(object))
        return new GroupDefectItem(object);
    if (IsDiamondBoundary(object))
        return new DiamondItem(object);
    if (IsMarkingBoundary(object))
        return new MarkingItem(object);
    return nullptr;
}
