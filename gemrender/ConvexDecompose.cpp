/*
 * Turns a polygon into convex pieces in three passes that hand each other triangle records. Ear
 * clipping writes three records per triangle, flipping rewrites them in place to improve the worse
 * triangle at each diagonal, and the decomposition turns the remaining diagonals into neighbour
 * lists. It then cuts only at corners that are not convex, so unused diagonals vanish and their
 * triangles merge. Vertex numbers index the caller's point array throughout.
 */
#include "gemrender/ConvexDecompose.h"

#include <cmath>

namespace gemrender {

namespace {

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// (b - a) x (p - a): positive when p lies left of a -> b.
double side(const DEVORU2& a, const DEVORU2& b, const DEVORU2& p)
{
    return cross(b.x - a.x, b.y - a.y, p.x - a.x, p.y - a.y);
}

// The polygon as a ring being clipped.
struct Ring {
    const DEVORU2* p;
    std::vector<int> succ;
    std::vector<int> edgeRecord;  // record on the inner side of a vertex's outgoing edge
    std::vector<HalfEdge>& records;
    int none;
    int remaining;
    int written = 0;

    // The turn at the vertex after a, not at a itself: positive for a left turn, which is a convex
    // corner in counter-clockwise order.
    double turn(int a) const
    {
        const int b = succ[a], c = succ[b];
        return cross(p[b].x - p[a].x, p[b].y - p[a].y, p[c].x - p[b].x, p[c].y - p[b].y);
    }
    double straightness(int a) const
    {
        const int b = succ[a], c = succ[b];
        return (p[b].x - p[a].x) * (p[c].x - p[b].x) + (p[b].y - p[a].y) * (p[c].y - p[b].y);
    }
    // A zero turn with a dot product of zero or less means the path doubles back or has an edge of
    // no length. Such a corner can be cut as a triangle without area.
    bool foldBack(int a) const { return turn(a) == 0 && straightness(a) <= 0; }

    // True when an edge of the ring from c round to a cuts into the ear.
    bool earBlocked(int a) const
    {
        const int b = succ[a], c = succ[b];
        // These are the side values of c itself, the start of the first edge walked: c lies on
        // lines bc and ca, and its side of ab is the turn.
        double I0 = 0, J0 = turn(a), K0 = 0;
        int prev = c;
        while (prev != a) {
            const int q = succ[prev];
            const DEVORU2& P = p[q];
            const double I = side(p[b], p[c], P), J = side(p[a], p[b], P), K = side(p[c], p[a], P);
            // If both ends of the edge are on or outside the same side of the ear, the edge cannot
            // enter it. Only edges that pass for all three sides need the second test.
            if ((I0 > 0 || I > 0) && (J0 > 0 || J > 0) && (K0 > 0 || K > 0)) {
                const DEVORU2& Q = p[prev];
                const double dx = P.x - Q.x, dy = P.y - Q.y;
                const double sa = cross(dx, dy, P.x - p[a].x, P.y - p[a].y);
                const double sb = cross(dx, dy, P.x - p[b].x, P.y - p[b].y);
                const double sc = cross(dx, dy, P.x - p[c].x, P.y - p[c].y);
                const double lo = std::fmin(sa, std::fmin(sb, sc)), hi = std::fmax(sa, std::fmax(sb, sc));
                // Corners strictly on both sides of the edge's line mean that the line cuts the
                // ear. An edge that merely touches a corner gives a zero there and does not block
                // by that alone.
                if (lo < 0 && hi > 0)
                    return true;
            }
            I0 = I, J0 = J, K0 = K;
            prev = q;
        }
        return false;
    }

    // Writes the triangle (a, b, c) and drops b from the ring.
    void cut(int a, bool last)
    {
        const int b = succ[a], c = succ[b];
        const int r = written;
        // A record's partner is the earlier triangle behind that ring edge, so the later triangle
        // names the earlier one. For a convex square the first cut writes records 0 to 2, and
        // record 3 of the second triangle then names record 2.
        records[r] = {r + 1, edgeRecord[a], a};
        records[r + 1] = {r + 2, edgeRecord[b], b};
        // In the last triangle c -> a is an edge of the ring too and may have a triangle behind
        // it. In earlier ones it is a new diagonal, whose other side is not yet written.
        records[r + 2] = {r, last ? edgeRecord[c] : none, c};
        written += 3;
        succ[a] = c;
        edgeRecord[a] = r + 2;
        --remaining;
    }
};

}  // namespace

int EarClip(int n, const DEVORU2* points, std::vector<HalfEdge>& records)
{
    if (n <= 2)
        return 0;
    // Three records for each of n - 2 triangles. The count itself is no valid record index, so it
    // doubles as the mark for no partner.
    const int count = 3 * n - 6;
    records.assign(count, HalfEdge{0, count, 0});
    Ring ring{points, std::vector<int>(n), std::vector<int>(n, count), records, count, n};
    for (int i = 0; i < n; ++i)
        ring.succ[i] = (i + 1) % n;
    int current = 0;
    int sinceCut = 0;
    bool fan = false;
    while (ring.remaining > 3 && !fan) {
        // sinceCut counts vertices passed over since the last ear, so reaching the ring's size
        // means that every corner was tried. The fallback cut does not reset it, so the cuts that
        // follow also come through here.
        if (sinceCut >= ring.remaining) {
            // No ear in a whole round: cut at the first turning or folding
            // vertex without the edge test, else fan the rest.
            int a = current, steps = 0;
            while (steps < ring.remaining && !(ring.turn(a) > 0 || ring.foldBack(a))) {
                a = ring.succ[a];
                ++steps;
            }
            if (steps == ring.remaining) {
                fan = true;
                break;
            }
            ring.cut(a, false);
            current = a;
            continue;
        }
        const int a = current;
        const double t = ring.turn(a);
        // Passed over are reflex corners, straight corners that run on, and ears that another edge
        // enters. A fold back goes on to the cut without the edge test.
        if (t < 0 || (t == 0 && ring.straightness(a) > 0) || (t > 0 && ring.earBlocked(a))) {
            current = ring.succ[a];
            ++sinceCut;
            continue;
        }
        ring.cut(a, false);
        sinceCut = 0;
    }
    // Finishes the ordinary case with its one last triangle, or fans the whole remainder from
    // current. The final cut must be told that it is the last, so that its closing edge keeps its
    // partner.
    while (ring.remaining > 2)
        ring.cut(current, ring.remaining == 3);
    return count;
}

void FlipToMaxMin(const Quality& Q, const Combine& combine, int m, std::vector<HalfEdge>& records)
{
    // Fewer than two triangles have no diagonal to flip.
    if (m < 6 || m % 3 != 0)
        return;
    const int none = m;
    // Both sides of every diagonal, which side names the other, and the
    // queue node of each diagonal.
    std::vector<int> twin(m, -1);
    std::vector<char> owner(m, 0);
    std::vector<Item<double>*> node(m, nullptr);
    std::vector<double> q(m / 3);
    auto vertex = [&](int r) { return unsigned(records[r].start); };
    // Steps round within one triangle: 3 to 4, 4 to 5 and 5 back to 3.
    auto next = [](int r) { return r - r % 3 + (r % 3 + 1) % 3; };
    for (int t = 0; t < m / 3; ++t)
        q[t] = Q(vertex(3 * t), vertex(3 * t + 1), vertex(3 * t + 2));
    List<Item<double>> queue;
    for (int r = 0; r < m; ++r) {
        const int p = records[r].partner;
        // Polygon edges have no partner, and neither does the unnamed side of a diagonal, so each
        // diagonal enters the queue once, from the side that names it.
        if (p == none || p < 0 || p >= m)
            continue;
        twin[r] = p;
        twin[p] = r;
        owner[r] = 1;
        auto* item = new Item<double>(combine(q[r / 3], q[p / 3]));
        item->info = r;
        node[r] = node[p] = item;
        queue.Append(item);
    }
    // An item's info is the owning record, with m added once the item is worked. With m = 6, info
    // 9 means record 3, already worked.
    auto worked = [m](const Item<double>* item) { return item->info >= m; };

    // The next item is fetched after the body, so items moved to the back while the last one is
    // being worked are still reached.
    for (Item<double>* item = queue.First(); item; item = List<Item<double>>::Next(item)) {
        const int a = item->info;  // unworked: the owning record
        const int b = twin[a];
        // The diagonal runs u -> v in one triangle and v -> u in the other, with w1 and w2 as the
        // opposite corners. The flip replaces it by w1-w2.
        const int a1 = next(a), a2 = next(a1), b1 = next(b), b2 = next(b1);
        const unsigned u = vertex(a), v = vertex(a1), w1 = vertex(a2), w2 = vertex(b2);
        const double q1 = Q(u, w2, w1), q2 = Q(w2, v, w1);
        // The gain must be strict, so equal quality leaves the diagonal alone and it cannot flip
        // back and forth. With a quality that is negative for clockwise triangles, a flip that
        // would turn one over loses to a diagonal whose value is not negative.
        if (combine(q1, q2) > item->value) {
            const int t1 = a / 3, t2 = b / 3;
            struct Saved {
                int twin;
                char owner;
                Item<double>* node;
            };
            auto save = [&](int r) { return Saved{twin[r], owner[r], node[r]}; };
            // The outer edges are saved before anything is written, because the new slots overlap
            // the records they are read from.
            const Saved outer[4] = {save(b1), save(a2), save(b2), save(a1)};
            // New triangles (u, w2, w1) and (w2, v, w1); the slots of the
            // outer edges u->w2, w1->u, w2->v and v->w1.
            const int slots[4] = {3 * t1, 3 * t1 + 2, 3 * t2, 3 * t2 + 1};
            const unsigned starts[6] = {u, w2, w1, w2, v, w1};
            for (int k = 0; k < 3; ++k) {
                records[3 * t1 + k].start = int(starts[k]);
                records[3 * t2 + k].start = int(starts[3 + k]);
            }
            for (int k = 0; k < 4; ++k) {
                const int r = slots[k];
                twin[r] = outer[k].twin;
                owner[r] = outer[k].owner;
                node[r] = outer[k].node;
                if (twin[r] >= 0) {
                    // An outer edge may have moved to another record, so the far side and the
                    // queue item must both follow it. The item keeps its worked mark.
                    twin[twin[r]] = r;
                    if (owner[r])
                        node[r]->info = r + (worked(node[r]) ? m : 0);
                    else
                        node[r]->info = twin[r] + (worked(node[r]) ? m : 0);
                }
            }
            const int d1 = 3 * t1 + 1, d2 = 3 * t2 + 2;
            twin[d1] = d2;
            twin[d2] = d1;
            owner[d1] = 1;
            owner[d2] = 0;
            node[d1] = node[d2] = item;
            item->info = d1;
            q[t1] = q1;
            q[t2] = q2;
            item->value = combine(q1, q2);
            for (int k = 0; k < 4; ++k) {
                const int r = slots[k];
                Item<double>* other = node[r];
                if (!other)
                    continue;
                // The neighbouring diagonals now border a changed triangle. A worked one may have
                // become worth flipping and goes back in the queue as unworked; one still waiting
                // just gets the new value.
                other->value = combine(q[r / 3], q[twin[r] / 3]);
                if (worked(other)) {
                    other->info -= m;
                    queue.cursor = other;
                    TarlList::MoveCurrentToBack(queue, queue);
                }
            }
        }
        item->info += m;
    }
    // Write the links back: the owning side names the other.
    for (int r = 0; r < m; ++r) {
        records[r].next = next(r);
        records[r].partner = twin[r] >= 0 && owner[r] ? twin[r] : none;
    }
}

int Triangulate(int n, const Quality& quality, const Combine& combine, const DEVORU2* points,
                std::vector<Triangle>& triangles)
{
    triangles.clear();
    if (n <= 2)
        return 0;
    std::vector<HalfEdge> records;
    const int m = EarClip(n, points, records);
    FlipToMaxMin(quality, combine, m, records);
    for (int r = 0; r < m; ++r) {
        // A start of n marks a triangle already taken, so each triple of records yields one
        // triangle.
        if (records[r].start >= n)
            continue;
        const int r1 = records[r].next, r2 = records[r1].next;
        triangles.push_back({{records[r].start, records[r1].start, records[r2].start}});
        records[r].start = records[r1].start = records[r2].start = n;
    }
    // A short list is thrown away, so callers get a full triangulation or none.
    if (int(triangles.size()) != n - 2) {
        triangles.clear();
        return 0;
    }
    return n - 2;
}

void ConvexDecompose(const std::vector<DEVORU2>& polygon, TarlList& out)
{
    const int n = int(polygon.size());
    auto* indices = new TarlList;
    for (int i = 0; i < n; ++i)
        indices->Append(new TarlItem(i));
    out.Clear();
    // A triangle or less needs no cutting. Even an empty polygon gives one piece, with no items.
    if (n <= 3) {
        out.Append(indices);
        return;
    }
    List<TarlList> work;
    work.Append(indices);

    const TQ_MinTan<double, DEVORU2> quality(polygon.data());
    const Min2a<double> combine;
    std::vector<Triangle> triangles;
    // The result is not checked: without triangles there are no diagonals, and the polygon comes
    // out as a single uncut piece.
    Triangulate(n, quality, combine, polygon.data(), triangles);
    TarlList* adjacency = TarlListArray::Make(n);
    for (const Triangle& t : triangles)
        for (int e = 0; e < 3; ++e) {
            const int i = t.v[e], j = t.v[(e + 1) % 3];
            // Neighbouring indices are a polygon side, and i < j takes only one of a diagonal's
            // two directions. In a square cut from 0 to 2, the edge 0 -> 2 is entered and 2 -> 0
            // is skipped.
            if (i + 1 < j) {
                adjacency[i].Append(new TarlItem(j));
                adjacency[j].Append(new TarlItem(i));
            }
        }

    auto findIn = [](const TarlList& list, int info) -> TarlItem* {
        for (TarlItem* x = list.first; x; x = x->next)
            if (x->info == info)
                return x;
        return nullptr;
    };
    auto unit = [&](int from, int to) {
        DEVORU2 d = polygon[to] - polygon[from];
        const double len = d.abs();
        return len > 0 ? d / len : d;
    };

    while (!work.IsEmpty()) {
        work.cursor = work.first;
        TarlList* P = work.First();
        if (P->count <= 3) {
            TarlList::MoveCurrentToBack(work, out);
            continue;
        }
        bool split = false;
        for (TarlItem* node = P->first; node && !split; node = node->next) {
            const int v = node->info;
            const int u = (node->prev ? node->prev : P->last)->info;
            const int w = (node->next ? node->next : P->first)->info;
            const DEVORU2 du = polygon[u] - polygon[v], dw = polygon[w] - polygon[v];
            // Both vectors point away from v, so a convex corner gives a negative value: from
            // (0,0) over (1,0) to (1,1) it is -1. A straight corner gives 0 and is split like a
            // reflex one if a diagonal ends there.
            if (cross(du.x, du.y, dw.x, dw.y) < 0 || adjacency[v].IsEmpty())
                continue;
            TarlItem* chosen = nullptr;
            if (adjacency[v].count == 1) {
                if (findIn(*P, adjacency[v].first->info))
                    chosen = adjacency[v].first;
            } else {
                // The difference of the two unit vectors is perpendicular to the line that halves
                // the corner. The smallest absolute dot product therefore picks the diagonal
                // closest to that line.
                const DEVORU2 bisector = unit(v, u) - unit(v, w);
                double best = 0;
                for (TarlItem* a = adjacency[v].first; a; a = a->next) {
                    // After earlier cuts a diagonal's other end may lie in a different piece.
                    if (!findIn(*P, a->info))
                        continue;
                    const double score = std::fabs(unit(v, a->info) | bisector);
                    if (!chosen || score < best) {
                        chosen = a;
                        best = score;
                    }
                }
            }
            if (!chosen)
                continue;
            const int j = chosen->info;
            // Rotate P so that v comes first.
            while (P->first != node) {
                P->cursor = P->first;
                TarlList::MoveCurrentToBack(*P, *P);
            }
            auto* N = new TarlList;
            P->cursor = findIn(*P, j);
            // P keeps v up to j and N takes what follows. With 0 1 2 3 4, v = 1 and j = 3, the
            // rotated ring 1 2 3 4 0 becomes 1 2 3, and N ends as 3 4 0 1.
            TarlList::MoveAfterCursorTo(*P, *N);
            // The diagonal's adjacency nodes close N: j in front, v at the end.
            adjacency[v].cursor = chosen;
            // Using the adjacency nodes themselves as N's end points also takes the diagonal out
            // of both lists, so it cannot be chosen again.
            TarlList::MoveCurrentToFront(adjacency[v], *N);
            adjacency[j].cursor = findIn(adjacency[j], v);
            TarlList::MoveCurrentToBack(adjacency[j], *N);
            work.Append(N);
            split = true;
        }
        // No corner of P can be cut further, so it is finished. After a split P stays in the work
        // list and is examined again.
        if (!split)
            TarlList::MoveCurrentToBack(work, out);
    }
    TarlListArray::Free(adjacency);
}

}  // namespace gemrender
