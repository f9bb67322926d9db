#pragma once
// Turning side loops into body sides whose bones pair up: the step shared
// by the conversions of polyhedra and face meshes into bodies.

#include "Geometry/Body.h"

#include <vector>

// Bones made by one side wait, by their vertex0, for the side that runs
// them the other way.
class BONE_PAIRING {
public:
    // New bones come from room when it is given; bones is the number of
    // bones expected, room made for them at once.
    BONE_PAIRING(BODY& body, const std::vector<BODY_VERTEX*>& vertices, BODY_ITEM_ROOM* room = nullptr,
                 size_t bones = 0)
        : body_(body), vertices_(vertices), room_(room), first_(vertices.size(), -1), last_(vertices.size(), -1)
    {
        waits_.reserve(bones);
    }

    // Adds the edge from -> to to the side: the bone made earlier for
    // to -> from takes the side as its second and joins the body's bones;
    // otherwise a new bone with the side as its first starts waiting.
    // Inlined where it is called: a call for each edge costs more than the
    // pairing itself.
    [[gnu::always_inline]] void addEdge(BODY_SIDE& side, int from, int to)
    {
        int before = -1;
        for (int w = first_[static_cast<size_t>(to)]; w >= 0; before = w, w = waits_[static_cast<size_t>(w)].next) {
            if (waits_[static_cast<size_t>(w)].end != from)
                continue;
            BODY_BONE* const bone = waits_[static_cast<size_t>(w)].bone;
            const int next = waits_[static_cast<size_t>(w)].next;
            (before < 0 ? first_[static_cast<size_t>(to)] : waits_[static_cast<size_t>(before)].next) = next;
            if (next < 0)
                last_[static_cast<size_t>(to)] = before;
            bone->side1 = &side;
            side.insertAfter(&bone->ref1);
            body_.bones.insertAfter(bone);
            return;
        }
        BODY_VERTEX* const v0 = vertices_[static_cast<size_t>(from)];
        BODY_VERTEX* const v1 = vertices_[static_cast<size_t>(to)];
        BODY_BONE* const bone = room_ ? room_->bone(v0, v1) : new BODY_BONE(v0, v1);
        bone->side0 = &side;
        side.insertAfter(&bone->ref0);
        const int w = static_cast<int>(waits_.size());
        waits_.push_back({bone, -1, to});
        int& last = last_[static_cast<size_t>(from)];
        (last < 0 ? first_[static_cast<size_t>(from)] : waits_[static_cast<size_t>(last)].next) = w;
        last = w;
    }

    // Calls f with each bone still waiting at the vertex, oldest first.
    template <class F>
    void forEachWaiting(int vertex, F f) const
    {
        for (int w = first_[static_cast<size_t>(vertex)]; w >= 0; w = waits_[static_cast<size_t>(w)].next)
            f(waits_[static_cast<size_t>(w)].bone);
    }

    // Moves the waiting bones to the body's bones, vertex by vertex.
    void flush()
    {
        for (size_t v = 0; v < first_.size(); ++v) {
            forEachWaiting(static_cast<int>(v), [this](BODY_BONE* bone) { body_.bones.insertAfter(bone); });
            first_[v] = last_[v] = -1;
        }
        waits_.clear();
    }

private:
    // A waiting bone, the next one at its vertex (-1: none) and the index
    // of its vertex1, matched without reading the bone.
    struct WAIT {
        BODY_BONE* bone;
        int next;
        int end;
    };

    BODY& body_;
    const std::vector<BODY_VERTEX*>& vertices_;
    BODY_ITEM_ROOM* room_;
    // Each vertex's waiting bones as a chain through waits_: its first and
    // last (-1: none).
    std::vector<WAIT> waits_;
    std::vector<int> first_, last_;
};
