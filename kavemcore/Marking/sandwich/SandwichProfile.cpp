/*
 * Draws a control with a grade slider and three threshold sliders over a shared ruler, lets the
 * mouse drag them and turns their positions into sizes for the preview and the build. The
 * constructor fills the clarity scale and lays the marks out once in tick lists, which paint
 * replays at several heights. An accepted press creates a drag object that passes desktop mouse
 * events to dragTo and release, and release deletes it. Slider values stay within 0 to 1;
 * activeThresholds converts them to sizes, which updatePreview hands to a slicer and apply to
 * BuildSandwich.
 */
#include "Marking/sandwich/SandwichProfile.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/MarkingHost.h"
#include "Photo/ZoomSystem.h"
#include "appraise/AppraiserRegistry.h"
#include "Marking/sandwich/SandwichConstruction.h"
#include "scan/SandwichSlicers.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"
#include "optimise/PlacedDiamond.h"
#include "document/Inclusion.h"
#include "ui/toolkit/MouseInput.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Both tables hold zeros until FillKnobTables has run; a pressed knob drawn earlier would turn its
// inner pixels to palette index 0.
unsigned char gKnobDarker[256];
unsigned char gKnobBrighter[256];

// Rounds halves upwards for negative values too: 2.5 gives 3 and -2.5 gives -2.
int ProfileRound(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

int MarkKind(uint32_t word)
{
    return static_cast<int>((word >> 1) & 7);
}

// The span list's first span that takes [lo, hi]: the walk stops at a span
// starting after lo. -1 when none.
int ProfileTakingSpan(const std::vector<TICK_SPAN>& spans, int lo, int hi)
{
    for (size_t i = 0; i < spans.size(); ++i) {
        // The early stop depends on spans in ascending order without overlap, which
        // ProfileSplitSpan preserves.
        if (spans[i].start > lo)
            return -1;
        if (spans[i].end >= hi)
            return static_cast<int>(i);
    }
    return -1;
}

// Splits span i around [cutLo, cutHi]; empty pieces are dropped.
void ProfileSplitSpan(std::vector<TICK_SPAN>& spans, int i, int cutLo, int cutHi)
{
    // Copied, because the erase below removes the original. Cutting 99 to 101 out of 6 to 469
    // leaves 6 to 98 and 102 to 469.
    const TICK_SPAN s = spans[static_cast<size_t>(i)];
    spans.erase(spans.begin() + i);
    std::vector<TICK_SPAN> pieces;
    if (cutLo - 1 >= s.start)
        pieces.push_back({s.start, cutLo - 1});
    if (cutHi + 1 <= s.end)
        pieces.push_back({cutHi + 1, s.end});
    spans.insert(spans.begin() + i, pieces.begin(), pieces.end());
}

}  // namespace

// Stores a number as 11 bits of magnitude with a sign bit above them, so -7 becomes 0x807 before
// the shift. Magnitudes above 2047 lose their upper bits. The 64-bit step lets the smallest int be
// negated without overflow.
uint32_t PackTick(int value, int bit)
{
    const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -static_cast<int64_t>(value) : value) & 0x7FF;
    return (magnitude | (value < 0 ? 0x800u : 0u)) << bit;
}

// Reverses PackTick: 0x807 has the sign bit set and magnitude 7, so the result is -7.
int UnpackTick(uint32_t word, int bit)
{
    const uint32_t field = (word >> bit) & 0xFFF;
    const int magnitude = static_cast<int>(field & 0x7FF);
    return (field & 0x800) ? -magnitude : magnitude;
}

// Packs a mark's kind into bits 1 to 3 and two signed offsets into the fields starting at bits 4
// and 16. Bit 0 stays clear. MarkKind and TickList::draw read the same layout, so the three must
// change together.
uint32_t TickWord(int kind, int first, int second)
{
    return (static_cast<uint32_t>(kind) << 1) | PackTick(first, 4) | PackTick(second, 16);
}

// Places a label, a tick or both at each position between x0 and x1. With a free list, a mark is
// added only if its pixels lie in one free span, which is then used up, so earlier calls win over
// later ones. A null list means no such test. Label and tick are decided separately: a tick can
// stay although its label was refused.
void TickList::addMarks(int x0, int x1, const char* const* texts, const double* positions, int count,
                        const FontMetrics* font, uint32_t textWord, uint32_t tickWord,
                        std::vector<TICK_SPAN>* freeTexts, std::vector<TICK_SPAN>* freeTicks)
{
    for (int i = 0; i < count; ++i) {
        // From 6 to 469, position 0.5 gives 6 + 231.5 = 237.5, rounded to 238.
        const int x = ProfileRound(x0 + (x1 - x0) * positions[i]);
        const char* text = texts ? texts[i] : nullptr;
        if (MarkKind(textWord) == TICK_KIND_TEXT && font && text && *text) {
            const int w = font->textWidth(text);
            // Centres the label: a width of 20 at x 100 runs from 90 to 110, and 89 to 110 is
            // claimed so that a pixel stays free on the left.
            const int l = x - w / 2;
            const int e = l + w;
            bool take = true;
            if (freeTexts) {
                // The last span reaches furthest right, so if it ends before the label does, no
                // span can hold it and the walk is skipped.
                const int at = freeTexts->empty() || freeTexts->back().end < e
                                   ? -1
                                   : ProfileTakingSpan(*freeTexts, l - 1, e);
                take = at >= 0;
                if (take)
                    ProfileSplitSpan(*freeTexts, at, l - 1, e);
            }
            if (take) {
                TICK_MARK m;
                m.word = textWord;
                m.x = l;
                m.text = text;
                m.font = font;
                marks.push_back(std::move(m));
            }
        }
        if (MarkKind(tickWord) == TICK_KIND_TICK) {
            // A tick claims one pixel on both sides, so after a tick at 100 the next one fits at
            // 103 at the earliest. At the two ends the outer pixel is left out, since it would lie
            // outside a free list that runs from x0 to x1.
            const int h = x == x0 ? x : x - 1;
            const int g = x == x1 ? x : x + 1;
            bool take = true;
            if (freeTicks) {
                const int at = ProfileTakingSpan(*freeTicks, h, g);
                take = at >= 0;
                if (take)
                    ProfileSplitSpan(*freeTicks, at, h, g);
            }
            if (take) {
                TICK_MARK m;
                m.word = tickWord;
                m.x = x;
                marks.push_back(std::move(m));
            }
        }
    }
}

void TickList::addLine(int x0, int x1, uint32_t word)
{
    TICK_MARK m;
    m.word = word;
    m.x = x0;
    m.endX = x1;
    marks.push_back(std::move(m));
}

// Draws the marks whose pass bit matches, with their offsets taken from y. The same list can thus
// be drawn at different heights: a tick with offsets -1 and -7 at y 9 runs from 8 to 2. A line
// uses just the first offset, and a text takes them as x and y shifts.
void TickList::draw(CANVAS& canvas, int pass, int y, int colour) const
{
    canvas.setColor(colour, CANVAS_SET);
    for (const TICK_MARK& m : marks) {
        if (static_cast<int>(m.word & TICK_OTHER_PASS) != pass)
            continue;
        const int first = UnpackTick(m.word, 4);
        const int second = UnpackTick(m.word, 16);
        switch (MarkKind(m.word)) {
        case TICK_KIND_LINE:
            canvas.line(m.x, y + first, m.endX, y + first);
            break;
        case TICK_KIND_TICK:
            canvas.line(m.x, y + first, m.x, y + second);
            break;
        case TICK_KIND_TEXT:
            canvas.text(m.x + first, y + second, m.text.c_str(), m.font, colour);
            break;
        default:
            break;
        }
    }
}

// ---- ProfileSlider -----------------------------------------------------------------------------

ProfileSlider::ProfileSlider(int l, int t, int r, int b, double v, const ClarityScale* m)
    : left(l), top(t), right(r), bottom(b), knobLine((t + b) / 2), value(v), mapper(m)
{
}

int ProfileSlider::knobX() const
{
    const double v = std::clamp(value, 0.0, 1.0);
    return static_cast<int>(std::floor(v * (right - left - 8) + left + 4 + 0.5));
}

// Inverse of knobX up to pixel rounding. Clamping x first makes a pointer beyond the ends give
// exactly 0 or 1.
double ProfileSlider::valueAt(int x) const
{
    return (std::clamp(x, left + 4, right - 4) - (left + 4)) / static_cast<double>(right - left - 8);
}

// Tests the same 9 by 17 pixel area that drawKnob fills. On a hit, dx receives the pointer's
// distance from the knob centre; on a miss it is left unchanged.
bool ProfileSlider::hitKnob(int x, int y, int* dx) const
{
    const int k = knobX();
    if (std::abs(x - k) > 4 || std::abs(y - knobLine) > 8)
        return false;
    if (dx)
        *dx = x - k;
    return true;
}

bool ProfileSlider::hitBox(int x, int y) const
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

void ProfileSlider::setValue(double v, bool mapped)
{
    // Snapping needs a mapper. The grade slider is built without one, so its value is just
    // clamped.
    if (mapped && mapper)
        v = mapper->snapToGrade(v);
    value = std::clamp(v, 0.0, 1.0);
}

// ---- Knob tables -------------------------------------------------------------------------------

const unsigned char* KnobDarkerTable()
{
    return gKnobDarker;
}

const unsigned char* KnobBrighterTable()
{
    return gKnobBrighter;
}

// Derives both tables from the current palette, so they have to be filled again if the palette
// changes. A colour of 100, 80, 40 is looked up as 25, 20, 10 for the darker table and as 200,
// 160, 80 for the brighter one.
void FillKnobTables()
{
    for (int i = 0; i < 256; ++i) {
        const int c = PaletteColor(i);
        const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
        gKnobDarker[i] = static_cast<unsigned char>(NearestPaletteIndex(r / 4, g / 4, b / 4));
        gKnobBrighter[i] = static_cast<unsigned char>(NearestPaletteIndex(2 * r, 2 * g, 2 * b));
    }
}

// ---- The drag ----------------------------------------------------------------------------------

// Follows the mouse from the press to the release: the desktop chain's
// events (screen pixels) in control pixels.
class SandwichProfileDrag {
public:
    explicit SandwichProfileDrag(SandwichProfile* profile) : profile_(profile)
    {
        // Without a desktop mouse chain no filter is made and running() is false; onMouse then
        // gives the drag up.
        if (MOUSE_SOURCE* chain = GetDesktopMouseChain())
            filter_ = std::make_unique<MOUSE_FILTER>(&SandwichProfileDrag::handle, chain, this);
    }
    bool running() const { return filter_ != nullptr; }

private:
    static int handle(INPUT_EVENT* event, void* data)
    {
        auto* self = static_cast<SandwichProfileDrag*>(data);
        auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
        SandwichProfile* p = self->profile_;
        // Screen pixels become control pixels by subtracting the window's corner and then the
        // control's corner inside it.
        const int x = e->x - (p->window ? p->window->left : 0) - p->box.left;
        const int y = e->y - (p->window ? p->window->top : 0) - p->box.top;
        // An event without a pressed button ends the drag. Since release destroys this object,
        // nothing after that call may use self.
        if (e->buttons & MOUSE_ANY_DOWN)
            p->dragTo(x, y);
        else
            p->release(x, y, e->keyFlags);  // deletes this drag
        return 1;
    }

    SandwichProfile* profile_;
    std::unique_ptr<MOUSE_FILTER> filter_;
};

// ---- SandwichProfile ---------------------------------------------------------------------------

SandwichProfile::SandwichProfile(DesktopWindow* w, int x, int y)
    : Control(w, x, y, 478, 144),
      grade(2, 2, 473, 17, 0.3, nullptr),
      first(2, 40, 473, 55, 0.325, &scale),
      second(2, 60, 473, 75, 0.325, &scale),
      third(2, 80, 473, 95, 0.325, &scale),
      zoom(AcquireZoomSystem())
{
    // The scale must be complete before buildRuler, which reads its marks and limits. The
    // threshold sliders hold a pointer to it, so it must also live as long as they do.
    scale.build(CurrentDiamondAppraiser());
    scale.setMode(true);
    buildRuler();
}

SandwichProfile::~SandwichProfile()
{
    // Goes first, because the drag holds a pointer to this control and would otherwise go on
    // passing mouse events to it.
    delete capture_;
    detach();
    if (zoom)
        zoom->release();
}

// Lays out all marks once for the pixel range 6 to 469, in which the knob centres move. Heights
// are left open and are supplied when the lists are drawn.
void SandwichProfile::buildRuler()
{
    const FontMetrics* font = GetDefaultFont();
    const FontMetrics* small = MonoFont12 ? MonoFont12 : font;
    auto positions = [](const std::vector<RulerMark>& marks, size_t n) {
        std::vector<double> p;
        for (size_t i = 0; i < n && i < marks.size(); ++i)
            p.push_back(marks[i].position);
        return p;
    };
    auto texts = [](const std::vector<RulerMark>& marks) {
        std::vector<const char*> t;
        // An empty label becomes null, which addMarks treats as no label. The pointers lead into
        // the scale's own strings.
        for (const RulerMark& m : marks)
            t.push_back(m.text.empty() ? nullptr : m.text.c_str());
        return t;
    };
    const auto& gm = scale.gradeMarks();
    // The last two grade marks get a name but no tick. The size test also keeps the unsigned
    // subtraction from wrapping round.
    if (gm.size() >= 3) {
        const std::vector<double> p = positions(gm, gm.size() - 2);
        gradeTicks.addMarks(6, 469, nullptr, p.data(), static_cast<int>(p.size()), nullptr, 0,
                            TickWord(TICK_KIND_TICK, -1, -7), nullptr, nullptr);
    }
    // The three batches share one free list and go from the longest ticks to the shortest, so
    // where space is short the finer ticks are dropped.
    std::vector<TICK_SPAN> tickSpans{{6, 469}};
    const struct {
        const std::vector<RulerMark>* marks;
        int length;
    } batches[] = {{&scale.wholeTicks(), 7}, {&scale.tenthTicks(), 5}, {&scale.fineTicks(), 3}};
    for (const auto& batch : batches) {
        const std::vector<double> p = positions(*batch.marks, batch.marks->size());
        numberTicks.addMarks(6, 469, nullptr, p.data(), static_cast<int>(p.size()), nullptr, 0,
                             TickWord(TICK_KIND_TICK, 1, batch.length), nullptr, &tickSpans);
    }
    // 463 is the distance from 6 to 469. The zones start one pixel after the previous one ends, so
    // no column belongs to two colours.
    zoneX0 = ProfileRound(6 + 463 * scale.sizeToPosition(scale.limit(0)));
    zoneX1 = ProfileRound(6 + 463 * scale.sizeToPosition(scale.limit(1)));
    green.addLine(6, zoneX0, TickWord(TICK_KIND_LINE, 0, 0));
    yellow.addLine(zoneX0 + 1, zoneX1, TickWord(TICK_KIND_LINE, 0, 0));
    red.addLine(zoneX1 + 1, 469, TickWord(TICK_KIND_LINE, 0, 0));
    axis.addLine(6, 469, TickWord(TICK_KIND_LINE, 0, 0));
    {
        // Grade names are placed without a free list, so none of them is dropped for lack of room.
        const std::vector<double> p = positions(gm, gm.size());
        const std::vector<const char*> t = texts(gm);
        gradeNames.addMarks(6, 469, t.data(), p.data(), static_cast<int>(p.size()), font,
                            TickWord(TICK_KIND_TEXT, 0, 1), 0, nullptr, nullptr);
    }
    // Labels and ticks of the number row have separate free lists, shared by the calls below. The
    // label list spans the full 478 pixel width, since a centred label may reach beyond the
    // ruler's ends.
    std::vector<TICK_SPAN> textSpans{{0, 477}};
    std::vector<TICK_SPAN> numberSpans{{0, 469}};
    auto numbered = [&](const std::vector<RulerMark>& marks, const FontMetrics* f, int dy, int t0, int t1,
                        bool withTexts) {
        const std::vector<double> p = positions(marks, marks.size());
        const std::vector<const char*> t = texts(marks);
        numbers.addMarks(6, 469, withTexts ? t.data() : nullptr, p.data(), static_cast<int>(p.size()), f,
                         withTexts ? TickWord(TICK_KIND_TEXT, 0, dy) : 0, TickWord(TICK_KIND_TICK, t0, t1),
                         &textSpans, &numberSpans);
    };
    // Whole numbers go first and so get their room before the tenths, and the tenths before the
    // fine marks.
    numbered(scale.wholeTicks(), font, 1, 19, 29, true);
    numbered(scale.tenthTicks(), small, 9, 23, 29, true);
    numbered(scale.tenthTicks(), small, 9, 23, 28, false);
    if (!scale.fineTicks().empty()) {
        numbered(scale.fineTicks(), small, 9, 25, 29, true);
        numbered(scale.fineTicks(), small, 9, 25, 28, false);
    }
}

// The cast is unchecked; updatePreview and apply confirm the kind with IsInclusion3D before they
// use the object.
INCLUSION_3D* SandwichProfile::inclusion()
{
    return static_cast<INCLUSION_3D*>(inclusion_.get());
}

// Kinds outside 1 to 3, including the -1 for no drag, give the grade slider, so callers test for a
// running drag first.
ProfileSlider& SandwichProfile::slider(int kind)
{
    switch (kind) {
    case 1:
        return first;
    case 2:
        return second;
    case 3:
        return third;
    default:
        return grade;
    }
}

void SandwichProfile::drawKnob(CANVAS& canvas, const ProfileSlider& s, bool lit, bool pressed)
{
    const int k = s.knobX();
    const int y = s.knobLine;
    if (!pressed) {
        canvas.setColor(lit ? 186 : 182, CANVAS_SET);
        canvas.fillRect(k - 4, y - 8, k + 4, y + 8);
        return;
    }
    canvas.setColor(lit ? 178 : 182, CANVAS_SET);
    canvas.frameRect(k - 4, y - 8, k + 4, y + 8);
    canvas.frameRect(k - 3, y - 7, k + 3, y + 7);
    // Brightening needs direct access to pixels, so another kind of canvas gets just the two
    // frames.
    if (auto* image = dynamic_cast<IMAGE_CANVAS*>(&canvas))
        for (int row = y - 6; row <= y + 6; ++row)
            for (int col = k - 2; col <= k + 2; ++col)
                if (row >= 0 && row < image->height && col >= 0 && col < image->width) {
                    // Replaces the pixel by its brighter colour, so the ruler under a pressed knob
                    // stays visible. The background must already be painted, and a second pass
                    // over the same pixels would change them again.
                    unsigned char* p = image->row(row) + col;
                    *p = gKnobBrighter[*p];
                }
}

// Paints from back to front: labels, resting knobs, zone lines, ticks and axes, and last the
// dragged knob, which brightens what lies under it.
void SandwichProfile::paint(CANVAS& canvas)
{
    canvas.fill(background);
    gradeNames.draw(canvas, 0, 20, 178);
    numbers.draw(canvas, 0, 100, 178);
    axis.draw(canvas, 0, 128, 178);
    const bool gradeLit = (sliderWord & PROFILE_GRADE_LIT) != 0;
    const ProfileSlider* thresholds[3] = {&first, &second, &third};
    drawKnob(canvas, grade, gradeLit, false);
    // Bits 0, 1 and 2 of the slider word light the first, second and third threshold knob.
    for (int i = 0; i < 3; ++i)
        drawKnob(canvas, *thresholds[i], (sliderWord >> i) & 1, false);
    auto zones = [&](int y) {
        green.draw(canvas, 0, y, 210);
        yellow.draw(canvas, 0, y, 254);
        red.draw(canvas, 0, y, 228);
    };
    zones(grade.knobLine - 1);
    zones(grade.knobLine + 1);
    for (const ProfileSlider* s : thresholds)
        zones(s->knobLine + 1);
    // The ticks run upwards from the line. Drawing them again 8 pixels lower fills the lower half:
    // with the line at 9 they cover 2 to 8 and then 10 to 16.
    gradeTicks.draw(canvas, 0, grade.knobLine, 182);
    gradeTicks.draw(canvas, 0, grade.knobLine + 8, 182);
    axis.draw(canvas, 0, grade.knobLine, 182);
    numberTicks.draw(canvas, 0, grade.knobLine, 182);
    for (int i = 0; i < 3; ++i) {
        const int colour = ((sliderWord >> i) & 1) ? 178 : 182;
        gradeTicks.draw(canvas, 0, thresholds[i]->knobLine, colour);
        axis.draw(canvas, 0, thresholds[i]->knobLine, colour);
        numberTicks.draw(canvas, 0, thresholds[i]->knobLine, colour);
    }
    if (dragKind_ >= 0) {
        const ProfileSlider& s = slider(dragKind_);
        drawKnob(canvas, s, dragKind_ == 0 ? gradeLit : ((sliderWord >> (dragKind_ - 1)) & 1) != 0, true);
    }
    canvas.setColor(178, CANVAS_SET);
    // Frames the three threshold sliders together, from 0, 38 to 475, 97; the grade slider stays
    // outside.
    canvas.frameRect(first.left - 2, first.top - 2, third.right + 2, third.bottom + 2);
}

void SandwichProfile::draw(IMAGE_CANVAS* canvas)
{
    if (canvas)
        paint(*canvas);
}

// Snapping is on unless the zoom system delivers a nonzero value; a missing system or a failed
// read counts as on.
bool SandwichProfile::snapping() const
{
    int noSnap = 0;
    if (zoom && zoom->getValue(ZOOM_VALUE_NO_SLIDER_SNAP, PROPERTY_INT, &noSnap) != 0)
        noSnap = 0;
    return noSnap == 0;
}

// Starts a drag and returns the slider's kind, or -1 if pressing is disabled, no slider was hit or
// the owner refuses. Without a request callback no drag starts.
int SandwichProfile::press(int x, int y, int)
{
    if (mode & PROFILE_NO_PRESS)
        return -1;
    // Read once here, so a change of the setting during the drag has no effect until the next
    // press.
    snap_ = snapping();
    int kind = -1;
    for (int k : {1, 2, 3, 0})
        if (slider(k).hitBox(x, y)) {
            kind = k;
            break;
        }
    if (kind < 0 || !request || !request(requestArgument, kind))
        return -1;
    ProfileSlider& s = slider(kind);
    dragKind_ = kind;
    // Saved before the knob can jump, so leaving the control brings back the value from before the
    // press.
    dragStart_ = s.value;
    outside_ = false;
    int dx = 0;
    // A grabbed knob keeps its distance to the pointer and does not jump: grabbed 3 pixels right
    // of its centre, it stays 3 pixels left of the pointer. Elsewhere on the slider the knob moves
    // to the pointer at once.
    if (s.hitKnob(x, y, &dx)) {
        dragOffset_ = dx;
    } else {
        dragOffset_ = 0;
        s.setValue(s.valueAt(x), false);
        redraw();
        updatePreview();
    }
    return kind;
}

void SandwichProfile::dragTo(int x, int y)
{
    if (dragKind_ < 0)
        return;
    ProfileSlider& s = slider(dragKind_);
    const bool inside = x >= 0 && y >= 0 && x < width() && y < height();
    if (inside) {
        outside_ = false;
        s.setValue(s.valueAt(x - dragOffset_), false);
    } else {
        // The first event outside restores the start value; further ones are skipped, which saves
        // rebuilding the preview for a value that no longer changes.
        if (outside_)
            return;
        outside_ = true;
        s.setValue(dragStart_, false);
    }
    redraw();
    updatePreview();
}

// Ends the drag. Inside the control the value of the last move stands, snapped to a grade if
// snapping was on at the press and the event carries no key flags.
void SandwichProfile::release(int x, int y, int keyFlags)
{
    if (dragKind_ < 0)
        return;
    ProfileSlider& s = slider(dragKind_);
    const bool inside = x >= 0 && y >= 0 && x < width() && y < height();
    if (!inside)
        dragTo(x, y);  // outside the control the start value holds
    if (inside && keyFlags == 0 && snap_) {
        s.setValueMapped();
        // Cleared before the redraw so that the knob is painted as released.
        dragKind_ = -1;
        redraw();
        updatePreview();
    }
    dragKind_ = -1;
    // The member is emptied before the drag is deleted, so it does not point to a destroyed
    // object. This normally runs inside that drag's own event handler.
    SandwichProfileDrag* capture = capture_;
    capture_ = nullptr;
    delete capture;
    redraw();
}

int SandwichProfile::onMouse(WINDOW_MOUSE_EVENT* event)
{
    // Only a pressed button starts a drag. While one is running, its moves come through the drag's
    // filter, so they are ignored here.
    if (!(event->buttons & MOUSE_ANY_DOWN) || dragKind_ >= 0)
        return 1;
    if (press(event->x - box.left, event->y - box.top, event->keyFlags) < 0)
        return 1;
    capture_ = new SandwichProfileDrag(this);
    // Without a mouse chain no release would arrive, so the drag is ended at once; a knob that
    // jumped to the pointer stays there.
    if (!capture_->running()) {
        delete capture_;
        capture_ = nullptr;
        dragKind_ = -1;
    }
    return 1;
}

// Returns sizes in slider order, without sorting. The first is present in all cases: with the
// second inactive and the third active, the result holds the first and the third.
std::vector<double> SandwichProfile::activeThresholds() const
{
    std::vector<double> out{scale.positionToSize(first.value)};
    if (sliderWord & PROFILE_SECOND_ACTIVE)
        out.push_back(scale.positionToSize(second.value));
    if (sliderWord & PROFILE_THIRD_ACTIVE)
        out.push_back(scale.positionToSize(third.value));
    return out;
}

bool TransformGeometryVertices(IInclusion* node, void* similarity)
{
    PolyhedronInclusion* body = AsPolyhedronInclusion(node);
    POLYHEDRON* p = nullptr;
    if (!body || !body->getPolyhedron(&p) || !p)
        return false;
    const SIMILARITY& map = *static_cast<const SIMILARITY*>(similarity);
    // Vertices are changed in place, so this may be applied to freshly cut pieces but not to
    // geometry that belongs to the document. The side planes are recomputed afterwards because
    // they still describe the old position.
    for (int i = 0; i < p->vertexCount; ++i)
        p->vertices[i] = map(p->vertices[i]);
    p->computeSidePlanes();
    return false;
}

void SandwichProfile::updatePreview()
{
    ++previewUpdates;
    // Cleared before the checks, so that without an inclusion or a diamond the earlier preview
    // disappears.
    preview.clear();
    INCLUSION_3D* inc = inclusion();
    auto* dia = dynamic_cast<DIAMOND_ENTRY*>(diamond());
    if (!inc || !IsInclusion3D(inc) || !dia)
        return;
    const BASIS& placement = inc->placement();
    std::unique_ptr<SIMILARITY> transform;
    // With an identity placement the pieces already have world coordinates and the visit below is
    // skipped.
    if (!IsIdentityConform(placement))
        transform = std::make_unique<SIMILARITY>(placement);
    INCLUSION_PARTS* record = inc->parts();
    // For an existing sandwich the saved tree is cut again, so new thresholds work on the whole
    // body and not on the remaining core.
    IInclusion* geometry = record && record->value == SANDWICH_CORE && record->tree() ? record->tree()
                                                                                       : inc->geometry();
    const std::vector<double> thresholds = activeThresholds();
    std::unique_ptr<SandwichSlicer> slicer;
    if (mode & PROFILE_PLANE_TYPE)
        slicer = std::make_unique<PlaneSlicer>(geometry, placement, dia, thresholds);
    else
        slicer = std::make_unique<FacetSlicer>(geometry, placement, dia, thresholds);
    // If the slicer gives no reference, the origin, the x direction and size 1 keep the preview's
    // values defined.
    if (!slicer->referencePoints(&preview.referencePoint, &preview.normal, &preview.size)) {
        preview.referencePoint = DEVORU(0, 0, 0);
        preview.normal = DEVORU(1, 0, 0);
        preview.size = 1.0;
    }
    IInclusion* cut = nullptr;
    while (slicer->nextPart(nullptr, &cut, nullptr, nullptr)) {
        if (!cut)
            continue;
        if (transform)
            VisitInclusions(cut, &TransformGeometryVertices, transform.get());
        preview.addGeometry(cut);
        // Reset so that a turn which delivers no piece is skipped and does not add the previous
        // one twice.
        cut = nullptr;
    }
}

bool SandwichProfile::apply()
{
    INCLUSION_3D* inc = inclusion();
    // Just the inclusion is required; a missing diamond is passed on to BuildSandwich as null.
    if (!inc || !IsInclusion3D(inc))
        return false;
    OBJECT collector;
    auto* dia = dynamic_cast<DIAMOND_ENTRY*>(diamond());
    const int type = (mode & PROFILE_PLANE_TYPE) ? SANDWICH_BY_PLANE : SANDWICH_BY_FACETS;
    const int status = static_cast<int>((mode >> PROFILE_STATUS_SHIFT) & 3);
    // Uses the same thresholds as the preview, so what is built follows the current slider
    // positions and check boxes.
    BuildSandwich(collector, *inc, dia, type, status, scale, activeThresholds(), GetMarkingHost());
    DeleteObject(&collector);
    if (MARKING_HOST* panel = GetMarkingHost())
        panel->refreshEnvironmentList();
    // The build can change the inclusion's parts record, from which the preview picks its
    // geometry, so the preview is made again.
    updatePreview();
    return true;
}
