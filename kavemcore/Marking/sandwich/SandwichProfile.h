#pragma once
// The profile control of the sandwich panel: a size ruler of the clarity
// scale with the green, yellow and red zones, the grade slider and three
// threshold sliders, drawn in the 256-colour palette (all colours are
// palette indexes). Every change of inclusion, diamond, type or threshold
// cuts the inclusion again and refills the preview with the cut-off
// layers. Main thread only.

#include "KavemApi.h"
#include "scan/ClarityScale.h"
#include "mainlib/Object.h"
#include "scan/SandwichPreview.h"
#include "mainlib/Desktop.h"

#include <cstdint>
#include <string>
#include <vector>

class CANVAS;
class COUNTED_CALLBACK_LIST;
class FontMetrics;
class IInclusion;
class INCLUSION_3D;
class SIMILARITY;

// A 12-bit sign-magnitude field: the magnitude masked to 11 bits, bit 11
// for a negative value, shifted to the bit position.
KAVEM_API uint32_t PackTick(int value, int bit);
KAVEM_API int UnpackTick(uint32_t word, int bit);

enum : uint32_t {
    TICK_OTHER_PASS = 0x1,
    TICK_KIND_LINE = 1,  // kinds, bits 1-3
    TICK_KIND_TICK = 2,
    TICK_KIND_TEXT = 3,
};

// A mark word: kind, first offset (bits 4-15), second offset (bits 16-27).
KAVEM_API uint32_t TickWord(int kind, int first, int second);

struct KAVEM_API TICK_SPAN {
    int start;
    int end;
};

struct KAVEM_API TICK_MARK {
    uint32_t word = 0;
    int x = 0;
    int endX = 0;  // lines
    std::string text;
    const FontMetrics* font = nullptr;
};

// Marks of the ruler: lines from x to end x at y + first offset, ticks
// from y + first to y + second offset, texts at (x + first, y + second).
class KAVEM_API TickList {
public:
    // For each position p: x = floor(x0 + (x1 - x0) p + 0.5); a text (for a
    // text word, with a font and a non-empty text) and a tick (for a tick
    // word), each only where a free span takes it, which is then split.
    // Without span lists every mark is added.
    void addMarks(int x0, int x1, const char* const* texts, const double* positions, int count,
                  const FontMetrics* font, uint32_t textWord, uint32_t tickWord, std::vector<TICK_SPAN>* freeTexts,
                  std::vector<TICK_SPAN>* freeTicks);
    void addLine(int x0, int x1, uint32_t word);
    // The marks whose pass bit is pass.
    void draw(CANVAS& canvas, int pass, int y, int colour) const;

    std::vector<TICK_MARK> marks;
};

// A slider track: box in control pixels, the knob line, the value 0..1
// and an optional value mapper.
class KAVEM_API ProfileSlider {
public:
    ProfileSlider(int left, int top, int right, int bottom, double value, const ClarityScale* mapper);

    int knobX() const;
    double valueAt(int x) const;
    // Within 4 pixels of the knob and 8 of the knob line; dx = x - knob x.
    bool hitKnob(int x, int y, int* dx) const;
    bool hitBox(int x, int y) const;
    // Clamped to 0..1; through the mapper when mapped and there is one.
    void setValue(double value, bool mapped);
    void setValueMapped() { setValue(value, true); }

    int left, top, right, bottom;
    int knobLine;
    double value;
    const ClarityScale* mapper;
};

// Slider word bits.
enum : uint32_t {
    PROFILE_FIRST_ACTIVE = 0x1,
    PROFILE_SECOND_ACTIVE = 0x2,
    PROFILE_THIRD_ACTIVE = 0x4,
    PROFILE_GRADE_LIT = 0x8,
};

// Mode word bits: bit 0 no presses, bits 1-2 part status, bit 3 type.
enum : uint32_t {
    PROFILE_NO_PRESS = 0x1,
    PROFILE_STATUS_SHIFT = 1,
    PROFILE_PLANE_TYPE = 0x8,
};

class SandwichProfileDrag;

// Asked before a slider drag: kind 0 grade, 1-3 thresholds; true allows.
typedef bool (*PROFILE_REQUEST)(void* argument, int kind);

class KAVEM_API SandwichProfile : public Control {
public:
    // The scale of the current diamond appraiser in index mode, its ruler
    // marks and the four sliders.
    SandwichProfile(DesktopWindow* window, int x, int y);
    ~SandwichProfile() override;

    void draw(IMAGE_CANVAS* canvas) override;
    int onMouse(WINDOW_MOUSE_EVENT* event) override;

    // The picture in control coordinates.
    void paint(CANVAS& canvas);
    // Refills the preview from the inclusion, diamond, type and active
    // thresholds.
    void updatePreview();
    // Builds the sandwich; false without an inclusion.
    bool apply();

    // The slider of a kind: 0 grade, 1-3 thresholds.
    ProfileSlider& slider(int kind);
    // Threshold sizes of the active sliders, first slider first.
    std::vector<double> activeThresholds() const;
    INCLUSION_3D* inclusion();
    OBJECT* diamond() { return diamond_.get(); }
    void setInclusion(OBJECT* inclusion) { inclusion_.set(inclusion); }
    void setDiamond(OBJECT* diamond) { diamond_.set(diamond); }

    // The mouse after a press at (x, y) in control pixels: the slider
    // asked for, or -1.
    int press(int x, int y, int keyFlags);
    void dragTo(int x, int y);
    void release(int x, int y, int keyFlags);
    bool dragging() const { return dragKind_ >= 0; }

    TickList gradeNames, numbers, numberTicks, gradeTicks, axis, green, yellow, red;
    ProfileSlider grade, first, second, third;
    SandwichPreview preview;
    int background = 184;
    uint32_t mode = 0;
    COUNTED_CALLBACK_LIST* zoom = nullptr;  // one reference held
    ClarityScale scale;
    PROFILE_REQUEST request = nullptr;
    void* requestArgument = nullptr;
    uint32_t sliderWord = PROFILE_FIRST_ACTIVE;
    int zoneX0 = 6, zoneX1 = 469;  // the limits' columns
    int previewUpdates = 0;

private:
    void buildRuler();
    bool snapping() const;
    void drawKnob(CANVAS& canvas, const ProfileSlider& s, bool lit, bool pressed);

    OBJECT_REF inclusion_;
    OBJECT_REF diamond_;
    int dragKind_ = -1;
    int dragOffset_ = 0;
    double dragStart_ = 0;
    bool outside_ = false;
    bool snap_ = true;
    SandwichProfileDrag* capture_ = nullptr;
};

// The darker and brighter palette tables of the knobs (filled by
// FillKnobTables).
KAVEM_API const unsigned char* KnobDarkerTable();
KAVEM_API const unsigned char* KnobBrighterTable();
KAVEM_API void FillKnobTables();

// Moves every vertex of a polyhedral node by the map (side planes
// recomputed); answers false so that a walk goes on.
KAVEM_API bool TransformGeometryVertices(IInclusion* node, void* similarity);
