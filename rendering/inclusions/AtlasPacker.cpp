/*
 * Packs rectangles by sorting them by falling area and filling one bin after another. Each bin is
 * a binary tree: an item takes the corner of a free node, and what remains is cut into two free
 * child nodes that are filled in turn. The nodes of all bins share one vector and refer to each
 * other by index, because the vector grows during the work. Once filling is over, each tree is
 * walked from its root to list the placements.
 */
#include "rendering/inclusions/AtlasPacker.h"

#include "gemrender/Polyhedron.h"

#include <algorithm>
#include <climits>

namespace rendering {
namespace {

int64_t area(const PackRect& r) { return int64_t(r.width) * r.height; }

PackRect freeNode(int32_t x, int32_t y, int32_t w, int32_t h)
{
    PackRect r;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
}

// Two cuts are possible: a and b give the right-hand piece the full height, c and d give the lower
// piece the full width. The cut with the larger single piece wins, c and d on a tie. For a 60 x 30
// item in a 100 x 100 node the areas are a 4200, b 4000, c 1200 and d 7000, so d becomes the first
// child and c the second.
void splitNode(AtlasPacker& s, int32_t node, PackRect& item)
{
    // A copy, since the push_backs below may move the vector's storage; the reference to the taken
    // node is fetched only after them.
    const PackRect n = s.nodes[size_t(node)];
    const int32_t w = item.width, h = item.height;
    const PackRect a = freeNode(n.x, n.y + h, w, n.height - h);
    const PackRect b = freeNode(n.x + w, n.y, n.width - w, n.height);
    const PackRect c = freeNode(n.x + w, n.y, n.width - w, h);
    const PackRect d = freeNode(n.x, n.y + h, n.width, n.height - h);
    PackRect firstNode, secondNode;
    if (std::max(area(a), area(b)) > std::max(area(c), area(d))) {
        const bool aFirst = area(a) > area(b);
        firstNode = aFirst ? a : b;
        secondNode = aFirst ? b : a;
    } else {
        const bool cFirst = area(c) > area(d);
        firstNode = cFirst ? c : d;
        secondNode = cFirst ? d : c;
    }
    const int32_t firstIndex = int32_t(s.nodes.size());
    s.nodes.push_back(firstNode);
    s.nodes.push_back(secondNode);
    PackRect& taken = s.nodes[size_t(node)];
    taken.width = w;
    taken.height = h;
    taken.index = item.index;
    taken.turned = item.turned;
    taken.first = firstIndex;
    taken.second = firstIndex + 1;
    item.placed = 1;
}

// Recurses into the first child and loops on the second. The items are sorted, so the first one
// that fits is the largest by area.
void fillNode(AtlasPacker& s, int32_t node, bool turning)
{
    while (node >= 0) {
        const int32_t nw = s.nodes[size_t(node)].width, nh = s.nodes[size_t(node)].height;
        PackRect* chosen = nullptr;
        for (PackRect& item : s.items) {
            if (item.placed)
                continue;
            if (item.width <= nw && item.height <= nh) {
                chosen = &item;
                break;
            }
            if (turning && item.height <= nw && item.width <= nh) {
                // The exchange stays in the item, so splitNode sees the turned size and the node
                // inherits the turned mark.
                std::swap(item.width, item.height);
                item.turned = !item.turned;
                chosen = &item;
                break;
            }
        }
        if (!chosen)
            return;
        ++s.placedCount;
        splitNode(s, node, *chosen);
        const int32_t first = s.nodes[size_t(node)].first;
        const int32_t second = s.nodes[size_t(node)].second;
        fillNode(s, first, turning);
        node = second;
    }
}

void collect(const AtlasPacker& s, int32_t node, std::vector<Placement>& out)
{
    while (node >= 0) {
        const PackRect& n = s.nodes[size_t(node)];
        // Free space ends a branch; a taken node has both children.
        if (n.index < 0)
            return;
        out.push_back({uint32_t(n.index), uint32_t(n.x), uint32_t(n.y), n.turned ? 1u : 0u});
        collect(s, n.first, out);
        node = n.second;
    }
}

}  // namespace

bool PackIntoBins(const std::vector<uint32_t>& sizes, AtlasPacker& state,
                  std::vector<std::vector<Placement>>& result, int32_t side)
{
    state = AtlasPacker();
    state.side = side;
    const size_t count = sizes.size() / 2;
    state.items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        PackRect item;
        // Sizes beyond the int range can never fit a bin anyway.
        item.width = int32_t(std::min<uint32_t>(sizes[2 * i], INT32_MAX));
        item.height = int32_t(std::min<uint32_t>(sizes[2 * i + 1], INT32_MAX));
        item.index = int32_t(i);
        state.items.push_back(item);
    }
    // Stable, so images of equal area keep their input order and the same input gives the same
    // layout.
    std::stable_sort(state.items.begin(), state.items.end(),
                     [](const PackRect& a, const PackRect& b) { return area(a) > area(b); });
    while (size_t(state.placedCount) < state.items.size()) {
        const int32_t before = state.placedCount;
        const int32_t root = int32_t(state.nodes.size());
        state.nodes.push_back(freeNode(0, 0, side, side));
        state.roots.push_back(root);
        fillNode(state, root, true);
        // The root was not split, so it is still the last node and one pop_back removes it.
        if (state.placedCount == before) {
            // Nothing fits an empty bin: drop it and stop.
            state.roots.pop_back();
            state.nodes.pop_back();
            break;
        }
    }
    result.resize(state.roots.size());
    for (size_t b = 0; b < state.roots.size(); ++b) {
        result[b].clear();
        collect(state, state.roots[b], result[b]);
    }
    return std::all_of(state.items.begin(), state.items.end(), [](const PackRect& r) { return r.placed != 0; });
}

void TransformPolyhedron(gemrender::POLYHEDRON& polyhedron, const CONFORM& map)
{
    for (DEVORU& v : polyhedron.vertices)
        v = map(v);
    for (gemrender::PolySide& side : polyhedron.sides)
        side.plane = map(side.plane);
}

}  // namespace rendering
