#pragma once
// Turning side loops into body sides whose bones pair up: the step shared
// by the conversions of polyhedra and face meshes into bodies.

#include "Geometry/Body.h"

#include <algorithm>
#include <vector>

// Bones made by one side wait, by their vertex0, for the side that runs
// them the other way.
class BONE_PAIRING {
public:
    // New bones come from room when it is given.
    BONE_PAIRING(BODY& body, const std::vector<BODY_VERTEX*>& vertices, BODY_ITEM_ROOM* room = nullptr)
        : body_(body), vertices_(vertices), room_(room), pending_(vertices.size())
    {
    }

    // Adds the edge from -> to to the side: the bone made earlier for
    // to -> from takes the side as its second and joins the body's bones;
    // otherwise a new bone with the side as its first starts waiting.
    void addEdge(BODY_SIDE& side, int from, int to)
    {
        std::vector<BODY_BONE*>& waiting = pending_[static_cast<size_t>(to)];
        const auto found = std::find_if(waiting.begin(), waiting.end(),
                                        [&](BODY_BONE* bone) { return bone->vertex1 == vertices_[static_cast<size_t>(from)]; });
        if (found != waiting.end()) {
            BODY_BONE* bone = *found;
            waiting.erase(found);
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
        pending_[static_cast<size_t>(from)].push_back(bone);
    }

    // The bones still waiting, by vertex.
    const std::vector<std::vector<BODY_BONE*>>& pending() const { return pending_; }

    // Moves the waiting bones to the body's bones, vertex by vertex.
    void flush()
    {
        for (auto& waiting : pending_) {
            for (BODY_BONE* bone : waiting)
                body_.bones.insertAfter(bone);
            waiting.clear();
        }
    }

private:
    BODY& body_;
    const std::vector<BODY_VERTEX*>& vertices_;
    BODY_ITEM_ROOM* room_;
    std::vector<std::vector<BODY_BONE*>> pending_;
};
