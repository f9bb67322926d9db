#pragma once
// The value fields beside NUMBER_EDIT: a read-only number, and the slider
// fields that put a bar of three small buttons (increase, thumb,
// decrease) beside a one-line field. Each keeps its value and shows it in
// the field's text; Enter reads the typed text back.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/NumberText.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/NumberEdit.h"

// A read-only number: 0, FormatNumber, 3 decimals, at most 20 characters.
class KAVEM_API NUMBER_DISPLAY : public EDIT {
public:
    NUMBER_DISPLAY(EDIT_PANEL* panel, int x, int y, int width);

    // Keeps the value and shows formatter(value, decimals), "####"
    // without a formatter.
    void setValueText(double v);
    // setValueText only when v differs from the value shown (NaN counts
    // as equal).
    void setValue(double v);
    double getValue() const { return value; }
    void setFormatter(NUMBER_FORMATTER f) { formatter = f; }
    void setDecimals(int n) { decimals = n; }

    double value;
    NUMBER_FORMATTER formatter;
    int decimals;
};

// The three buttons of a slider: part 0 increases, part 1 is the thumb,
// part 2 decreases. Made as a vertical strip 16 x 24 at (x, y).
class KAVEM_API SLIDER_BAR {
public:
    SLIDER_BAR(DesktopWindow* window, int x, int y);
    SLIDER_BAR(const SLIDER_BAR&) = delete;
    SLIDER_BAR& operator=(const SLIDER_BAR&) = delete;
    ~SLIDER_BAR();

    void setOwner(void* argument);
    void setAll(WIDGET_CALLBACK callback);
    void setEnabled(bool on);
    void attach();
    void detach();
    // Horizontal, 36 x 20 about the strip's middle, with arrow images.
    void layout();
    // Horizontal, width pixels, arrows of (w - w / 5) / 2 each.
    void layoutWidth(int width);
    // Beside a field of height 20: 16 x 8, 16 x 4 and 16 x 8.
    void layoutSmall();

    ARROW_BUTTON* up;
    DRAG_BUTTON* thumb;
    ARROW_BUTTON* down;

private:
    int middle() const;
};

typedef void (*SLIDER_CALLBACK)(void* argument);

// A field with a slider bar; with gap >= 0 the field stands at x and the
// bar gap pixels right of it, with gap < 0 the bar at x and the field at
// x - gap + 15. The bar goes with the field.
class KAVEM_API SLIDER_FIELD : public EDIT {
public:
    SLIDER_FIELD(EDIT_PANEL* panel, int x, int y, int width, int gap, int maxLength);
    ~SLIDER_FIELD() override;

    // Field height 20 and the small bar.
    void setStandardHeight();
    // The field to (x, y), its bar beside it as made: top to top, the
    // gap between.
    void moveTo(int x, int y) override;
    // The field and its bar.
    void attach() override;
    void detach() override;

    SLIDER_BAR* bar;

private:
    int barOffset_;  // the bar's left edge from the field's
};

// An integer in [minimum, maximum] (default -1000000..1000000, value 0).
class KAVEM_API INT_SLIDER : public SLIDER_FIELD {
public:
    INT_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap);

    virtual int getValue() const { return value; }
    // Clamps, keeps and shows the value.
    virtual void setValue(int v);
    // The typed integer (0 when none), clamped; then the callback.
    void fireCallback() override;
    // value + n when it lies in the range: setValue and the callback;
    // otherwise nothing.
    virtual void stepBy(int n);
    // The drag of the thumb: upward (negative dy) increases.
    virtual void dragBy(int dx, int dy);
    virtual void stepUp() { stepBy(1); }
    virtual void stepDown() { stepBy(-1); }

    void setRange(int low, int high);
    void setCallback(SLIDER_CALLBACK callback, void* argument);

    int value;
    void* callbackArg;
    SLIDER_CALLBACK callback;
    int minimum;
    int maximum;

protected:
    void tell();
};

// An index into a list of texts; shows the text. Without items one entry
// "***".
class KAVEM_API LIST_SLIDER : public INT_SLIDER {
public:
    LIST_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap);

    void setItems(const char* const* texts, int first, int last);
    void setValue(int index) override;
    // Typed text is not taken: the current item shows again.
    void fireCallback() override;

    const char* const* items;
};

typedef const char* (*SPIN_TEXT)(void* userData, int value);

// An integer shown through a text callback ("%i" without one).
class KAVEM_API SPIN_SLIDER : public INT_SLIDER {
public:
    SPIN_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap);

    void setTextCallback(SPIN_TEXT callback, void* data);
    void setValue(int v) override;
    void fireCallback() override;

    SPIN_TEXT textCallback;
    void* userData;
};

// One of a list of doubles; the INT_SLIDER value is the index. The text
// shows the value set, which need not be an element.
class KAVEM_API VALUE_LIST_SLIDER : public INT_SLIDER {
public:
    VALUE_LIST_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap);

    // The array is the caller's; index range 0 to count - 1.
    void setValues(const double* array, int count);
    // Format word b | (a >> 8); its low byte gives the decimals.
    void setFormat(int a, int b) { format = b | (a >> 8); }
    void setFormatter(NUMBER_FORMATTER f) { formatter = f; }
    void setParser(NUMBER_PARSER p) { parser = p; }
    // The index of the first element not below x - 1e-6 (the last when
    // none); with a formatter the value becomes x and shows.
    void setNumber(double x);
    double getNumber() const { return current; }
    // The element at the clamped index through setNumber.
    void setValue(int index) override;
    void fireCallback() override;
    void stepBy(int n) override;

    const double* values;
    int format;
    double current;
    NUMBER_FORMATTER formatter;
    NUMBER_PARSER parser;
};

// A double in [minimum, maximum] stepped by the double the step source
// points to (default 0..1000, step 1, value 500).
class KAVEM_API NUMBER_SLIDER : public SLIDER_FIELD {
public:
    NUMBER_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap);

    double getValue() const { return value; }
    // Clamps; with a formatter keeps and shows the value, without one
    // empties the text and keeps the old value.
    void setValue(double x);
    void fireCallback() override;
    // value + n x step when it lies in the range (no clamping): setValue,
    // then both callbacks. Nothing without a step source.
    void stepBy(double n);
    void dragBy(int dx, int dy);

    void setRange(double low, double high);
    void setStepSource(const double* step) { stepSource = step; }
    void setCallback(SLIDER_CALLBACK callback, void* argument);
    // Called with the field's panel.
    void setPanelCallback(SLIDER_CALLBACK callback) { panelCallback = callback; }
    void setDecimals(int n) { decimals = n; }
    void setFormatter(NUMBER_FORMATTER f) { formatter = f; }
    void setParser(NUMBER_PARSER p) { parser = p; }
    // The horizontal bars; the thumb then follows dx.
    void setHorizontal();
    void setHorizontalWidth(int width);

    double value;
    NUMBER_FORMATTER formatter;
    NUMBER_PARSER parser;
    double minimum;
    double maximum;
    const double* stepSource;
    SLIDER_CALLBACK panelCallback;
    int decimals;
    void* callbackArg;
    SLIDER_CALLBACK callback;
    bool horizontal;

private:
    void tell();
};
