#pragma once
// The inclusion tree: a group owning an ordered list of further
// inclusions, a point with a size, and convex or non-convex polyhedra.
// Objects live only while an operation runs; they are never stored here.
// An object is released only through its own destroy(), never by delete;
// a group releases the children inserted into it.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <memory>
#include <vector>

class POLYHEDRON;

enum : int {
    INCLUSION_GROUP = 0,
    INCLUSION_POINT = 1,
    INCLUSION_CONVEX = 2,
    INCLUSION_NON_CONVEX = 3,
};

class KAVEM_API IInclusion {
public:
    // One of the INCLUSION_* kinds.
    virtual int getKind() const = 0;
    // Group: true; point: position and size both set; polyhedral kinds: a
    // polyhedron is held.
    virtual bool isComplete() const = 0;
    // A deep copy of the same kind.
    virtual IInclusion* clone() const = 0;
    // Frees everything the object owns, then the object.
    virtual void destroy() = 0;

protected:
    IInclusion() = default;
    IInclusion(const IInclusion&) = delete;
    IInclusion& operator=(const IInclusion&) = delete;
    virtual ~IInclusion() = default;
};

class KAVEM_API InclusionGroup : public IInclusion {
public:
    int getKind() const override;
    bool isComplete() const override;
    IInclusion* clone() const override;
    void destroy() override;

    virtual int getCount() const;
    // Null for an index outside 0..count-1.
    virtual IInclusion* getChild(int index) const;
    // Before the child at index when 0 <= index < count, else appended; the
    // group takes the child. Answers 0.
    virtual int insertChild(IInclusion* child, int index);
    // Kept free; does nothing and answers 0.
    virtual int reserved(int value);
    // Destroys every child and empties the list.
    virtual void clear();

    InclusionGroup() = default;

private:
    ~InclusionGroup() override = default;

    std::vector<IInclusion*> children_;
};

class KAVEM_API PointInclusion : public IInclusion {
public:
    int getKind() const override;
    bool isComplete() const override;
    IInclusion* clone() const override;
    void destroy() override;

    // Each answers false when a value it reports is not set.
    virtual bool getSize(double* size) const;
    virtual bool getPosition(DEVORU* position) const;
    virtual bool getPositionAndSize(DEVORU* position, double* size) const;
    // Each stores, marks the value set and answers true.
    virtual bool setSize(double size);
    virtual bool setPosition(const DEVORU& position);
    virtual bool setPositionAndSize(const DEVORU& position, double size);

    PointInclusion();

private:
    enum : unsigned { POSITION_SET = 1, SIZE_SET = 2 };
    ~PointInclusion() override;

    DEVORU position_{0, 0, 0};
    double size_ = 0;
    unsigned flags_ = 0;
};

// What the convex (kind 2) and non-convex (kind 3) inclusions share; they
// differ only in the kind they report.
class KAVEM_API PolyhedronInclusion : public IInclusion {
public:
    int getKind() const override;
    bool isComplete() const override;
    IInclusion* clone() const override;
    void destroy() override;

    // The held polyhedron itself (it stays owned by the inclusion); false
    // when none is held.
    virtual bool getPolyhedron(POLYHEDRON** out) const;
    // Holds a copy of source (nothing for null); the old polyhedron is
    // deleted after the copy is made, so source may be the held one.
    // Answers true.
    virtual bool setPolyhedron(const POLYHEDRON* source);

protected:
    explicit PolyhedronInclusion(int kind) : kind_(kind) {}
    ~PolyhedronInclusion() override;

private:
    int kind_;
    POLYHEDRON* polyhedron_ = nullptr;
};

class KAVEM_API ConvexInclusion : public PolyhedronInclusion {
public:
    ConvexInclusion() : PolyhedronInclusion(INCLUSION_CONVEX) {}

private:
    ~ConvexInclusion() override = default;
};

class KAVEM_API NonConvexInclusion : public PolyhedronInclusion {
public:
    NonConvexInclusion() : PolyhedronInclusion(INCLUSION_NON_CONVEX) {}

private:
    ~NonConvexInclusion() override = default;
};

// New objects: an empty group, a point with nothing set, polyhedral
// inclusions holding no polyhedron.
KAVEM_API IInclusion* MakeInclusionGroup();
KAVEM_API IInclusion* MakePointInclusion();
KAVEM_API IInclusion* MakeConvexInclusion();
KAVEM_API IInclusion* MakeNonConvexInclusion();

// The kind-specific view of a node; null when the node is of another kind
// (or null).
KAVEM_API InclusionGroup* AsInclusionGroup(IInclusion* node);
KAVEM_API PointInclusion* AsPointInclusion(IInclusion* node);
KAVEM_API PolyhedronInclusion* AsPolyhedronInclusion(IInclusion* node);

// Answers true to stop the walk at node.
using INCLUSION_VISITOR = bool (*)(IInclusion* node, void* context);

// Pre-order walk offering every node (groups before their children) to the
// visitor. Answers the number of nodes offered up to and including the one
// at which the visitor stopped, or the size of the tree when it never
// stopped (and without a visitor). 0 for a null root.
KAVEM_API int VisitInclusions(IInclusion* root, INCLUSION_VISITOR visitor, void* context);
// The same walk for a root that is not null.
KAVEM_API int WalkInclusions(IInclusion* root, INCLUSION_VISITOR visitor, void* context);

// Holds a tree and destroys it when the holder goes.
struct DestroyInclusion {
    void operator()(IInclusion* node) const
    {
        if (node)
            node->destroy();
    }
};
using InclusionHolder = std::unique_ptr<IInclusion, DestroyInclusion>;
