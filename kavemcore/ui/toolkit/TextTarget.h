#pragma once
// TEXT_TARGET: where a station panel sends a text: the caption of an
// attached bitmap control. The control stays its window's; detach it
// before it goes.

#include "KavemApi.h"

class BITMAP_CONTROL;

class KAVEM_API TEXT_TARGET {
public:
    explicit TEXT_TARGET(BITMAP_CONTROL* control = nullptr) : control_(control) {}
    virtual ~TEXT_TARGET() = default;

    // The control's caption becomes text and the control is redrawn;
    // nothing without a control.
    virtual void setText(const char* text);
    // Nothing.
    virtual void clear() {}

    void attach(BITMAP_CONTROL* control) { control_ = control; }
    BITMAP_CONTROL* control() const { return control_; }

private:
    BITMAP_CONTROL* control_;
};
