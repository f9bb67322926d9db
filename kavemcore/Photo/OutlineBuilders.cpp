#include "Photo/OutlineBuilders.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"

#include <unordered_map>
#include <vector>

namespace {

const DEVORU kViewAxis(1, 0, 0);

// The viewing direction in the frame that map takes to the view.
DEVORU ViewDirectionIn(const CONFORM& map)
{
    return (~map.spin)(kViewAxis);
}

DEVORU Flatten(const DEVORU& v, const DEVORU& u)
{
    return v - (v | u) * u;
}

CONFORM Combined(const CONFORM* view, const CONFORM* placement)
{
    const CONFORM identity;
    return (view ? *view : identity) >> (placement ? *placement : identity);
}

const POLYHEDRON* FigurePolyhedron(const FIGURE_ENTRY& figure)
{
    return figure.placed ? figure.placed->polyhedron : nullptr;
}

}  // namespace

void AddPolyhedronSilhouette(LINE_LABEL_SINK& sink, const POLYHEDRON& polyhedron, const CONFORM* placement,
                             int colour, const CONFORM* view)
{
    const CONFORM map = Combined(view, placement);
    const SIMILARITY t(map);
    const DEVORU u = ViewDirectionIn(map);
    std::vector<char> front(polyhedron.sideCount);
    for (int i = 0; i < polyhedron.sideCount; ++i)
        front[i] = (polyhedron.sides[i].plane.normal | u) > 0;
    for (int i = 0; i < polyhedron.boneCount; ++i) {
        const POLY_BONE& bone = polyhedron.bones[i];
        if (bone.firstSide >= polyhedron.sideCount || bone.secondSide >= polyhedron.sideCount ||
            bone.first >= polyhedron.vertexCount || bone.second >= polyhedron.vertexCount)
            continue;
        if (front[bone.firstSide] == front[bone.secondSide])
            continue;
        sink.addLine(t(Flatten(polyhedron.vertices[bone.first], u)), t(Flatten(polyhedron.vertices[bone.second], u)),
                     colour, 0);
    }
}

void AddFigureSilhouette(LINE_LABEL_SINK& sink, const FIGURE_ENTRY& figure, int colour, const CONFORM* view)
{
    const POLYHEDRON* polyhedron = FigurePolyhedron(figure);
    if (!polyhedron)
        return;
    BASIS placement;
    figure.getBasis(placement);
    AddPolyhedronSilhouette(sink, *polyhedron, &placement, colour, view);
}

void AddSideOutline(LINE_LABEL_SINK& sink, const FIGURE_ENTRY& figure, int side, int colour)
{
    const POLYHEDRON* polyhedron = FigurePolyhedron(figure);
    if (!polyhedron || side < 0 || side >= polyhedron->sideCount || !polyhedron->sides[side].loop)
        return;
    BASIS placement;
    figure.getBasis(placement);
    const SIMILARITY t(placement);
    const uint16_t* loop = polyhedron->sides[side].loop;
    const int n = polyhedron->vertexCount;
    // A loop that never comes back ends after as many steps as there are
    // vertices.
    for (int k = 0; k < n && loop[k] < n && loop[k + 1] < n; ++k) {
        sink.addLine(t(polyhedron->vertices[loop[k]]), t(polyhedron->vertices[loop[k + 1]]), colour, 0);
        if (loop[k + 1] == loop[0])
            break;
    }
}

void AddBodyOutline(LINE_LABEL_SINK& sink, const BODY& body, int colour, const FIGURE_ENTRY& figure,
                    const CONFORM* view)
{
    if (!body.bones.fPtr)
        return;
    const POLYHEDRON* polyhedron = FigurePolyhedron(figure);
    BASIS placement;
    figure.getBasis(placement);
    const CONFORM map = Combined(view, &placement);
    const SIMILARITY t(map);
    const DEVORU u = ViewDirectionIn(map);
    std::unordered_map<const LIST_ITEM*, int> sideIndex;
    int k = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        sideIndex[s] = k++;
    for (const LIST_ITEM* item = body.bones.fPtr; item; item = item->nextPtr) {
        const auto* bone = static_cast<const BODY_BONE*>(item);
        if (!bone->vertex0 || !bone->vertex1)
            continue;
        bool facing = false;
        for (const BODY_SIDE* side : {bone->side0, bone->side1}) {
            const auto found = side ? sideIndex.find(side) : sideIndex.end();
            if (polyhedron && found != sideIndex.end() && found->second < polyhedron->sideCount)
                facing = facing || (polyhedron->sides[found->second].plane.normal | u) > 0;
        }
        sink.addLine(t(bone->vertex0->position), t(bone->vertex1->position), colour, facing ? 0 : 1);
    }
}

namespace {

SCENE_OBJECT* NewLineLabelOverlay()
{
    return new LINE_LABEL_OVERLAY;
}

}  // namespace

int IsLineLabelSource(const OBJECT* object)
{
    return object && object->getType() == LINE_LABEL_SOURCE_TYPE ? 1 : 0;
}

void RegisterLineLabelOverlay()
{
    RegisterSceneObjectFactory(&NewLineLabelOverlay, LINE_LABEL_OVERLAY_TYPE, &IsLineLabelSource);
}
