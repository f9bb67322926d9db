#pragma once
// What the stereo checks share: scene 1 (top left) showing the sample's
// diamond in the live trace, and the measures taken on its picture.
#include "tools/viewerrun/ViewerRun.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace viewerrun::stereo {

// Menu command of the "Office" lighting (lighting type 1): white light,
// so that both eyes' colours show (the default lighting's trace is nearly
// all red, and the green-blue eye shows little of it).
constexpr int LIGHTING_OFFICE = 33040;
constexpr int OFFICE_LIGHTING_TYPE = 1;

// Work mode 5 with the diamond current, scene 1 switched to the live
// trace (render mode 7) under the Office lighting; then its settled
// picture (empty until then).
class TracedSceneOne {
public:
    // The stereo output is the view's own live trace: the rendering
    // plug-in's panel, which would cover a live scene, draws no stereo
    // pair, so the run makes none.
    TracedSceneOne() { WithoutRenderingPanel(); }
    Picture Step(Context& context)
    {
        switch (step_) {
        case 0:  // the project is open in its scene frame
            if (context.GetScene(0) && context.GetDiamond()) {
                context.PostCommand(WORK_MODE_5);
                step_ = 1;
            }
            return Picture();
        case 1:
            if (!context.MakeDiamondCurrent())
                return Picture();
            // The lighting command goes to the scenes in the live trace.
            context.GetScene(0)->SetViewParameter(1, 7);
            context.PostCommand(LIGHTING_OFFICE);
            step_ = 2;
            return Picture();
        default:
            if (context.GetScene(0)->GetCamera()->lightingType != OFFICE_LIGHTING_TYPE)
                return Picture();
            return context.SettledScene(context.GetScene(0));
        }
    }

private:
    int step_ = 0;
};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool Empty() const { return right < left || bottom < top; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The box of the pixels other than black (the trace's background), a
// 3-pixel border left out for the active scene's frame.
inline Box StoneBox(const Picture& picture)
{
    Box box{picture.width, picture.height, -1, -1};
    for (int y = 3; y < picture.height - 3; ++y)
        for (int x = 3; x < picture.width - 3; ++x) {
            const uint8_t* p = picture.At(x, y);
            if (p[0] || p[1] || p[2]) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

// Sum of channel differences between row a at x and row b at x + shift,
// over the box's columns that stay inside it shifted by up to kMaxShift.
constexpr int kMaxShift = 8;
inline long RowDistance(const Picture& picture, const Box& box, int a, int b, int shift)
{
    long sum = 0;
    for (int x = box.left + kMaxShift; x <= box.right - kMaxShift; ++x) {
        const uint8_t* p = picture.At(x, a);
        const uint8_t* q = picture.At(x + shift, b);
        sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
    }
    return sum;
}

struct RowMeasures {
    int pairs = 0;        // adjacent row pairs inside the box
    int differing = 0;    // of them, pairs with any pixel differing
    int shifted = 0;      // pairs matching best with the lower row shifted sideways
    int rows = 0;         // rows inside the box with a row two below it
    int nextButOne = 0;   // of them, rows closer to the row two below than to the next
};

// The two eyes see the stone a few pixels apart sideways. Interlaced, each
// row and the next come from different eyes, so the next row matches best
// shifted sideways; a mono picture's next row matches best unshifted. (The
// row two below matching better than the next is logged too but proves
// less: when one eye's rows are wiped black it holds as well, while the
// black rows match every shift alike and count as unshifted.)
inline RowMeasures MeasureRows(const Picture& picture, const Box& box)
{
    RowMeasures m;
    if (box.Empty() || box.Width() <= 2 * kMaxShift + 1)
        return m;
    for (int y = box.top; y < box.bottom; ++y) {
        ++m.pairs;
        if (std::memcmp(picture.At(box.left, y), picture.At(box.left, y + 1), 3 * size_t(box.Width())) != 0)
            ++m.differing;
        // Ties go to the smaller shift.
        int best = 0;
        long bestDistance = RowDistance(picture, box, y, y + 1, 0);
        for (int s = 1; s <= kMaxShift; ++s)
            for (int shift : {-s, s}) {
                const long d = RowDistance(picture, box, y, y + 1, shift);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = shift;
                }
            }
        m.shifted += best != 0;
        if (y + 2 <= box.bottom) {
            ++m.rows;
            m.nextButOne += RowDistance(picture, box, y, y + 2, 0) < RowDistance(picture, box, y, y + 1, 0);
        }
    }
    return m;
}

inline std::string Describe(const RowMeasures& m)
{
    return "rows differing " + std::to_string(m.differing) + " of " + std::to_string(m.pairs) +
           " pairs; next row best shifted " + std::to_string(m.shifted) + " of " + std::to_string(m.pairs) +
           "; row two below closer " + std::to_string(m.nextButOne) + " of " + std::to_string(m.rows);
}

struct ColourCounts {
    long redOnly = 0;  // red, no green or blue
    long noRed = 0;    // green or blue, no red
};

inline ColourCounts CountEyeColours(const Picture& picture)
{
    ColourCounts c;
    c.redOnly = picture.Count([](const uint8_t* p) { return p[0] > 0 && p[1] == 0 && p[2] == 0; });
    c.noRed = picture.Count([](const uint8_t* p) { return p[0] == 0 && (p[1] > 0 || p[2] > 0); });
    return c;
}

}  // namespace viewerrun::stereo
