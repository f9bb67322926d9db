#pragma once
// The typed number field of the panel kit: an EDIT that keeps a value and
// shows it through a formatter; Enter parses the typed text with its
// parser, keeps the number when one was read, and calls the change
// callback either way.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/NumberText.h"
#include "ui/toolkit/Edit.h"

// Writes value with that many decimals into out (NUMBER_TEXT_SIZE bytes).
typedef void (*NUMBER_FORMATTER)(char* out, double value, int decimals);
// Reads a number: non-zero when one was read (*out written).
typedef int (*NUMBER_PARSER)(double* out, const char* text);

class KAVEM_API NUMBER_EDIT : public EDIT {
public:
    // Value 0, FormatNumber and ParseNumber, 3 decimals, at most 20
    // characters.
    NUMBER_EDIT(EDIT_PANEL* panel, int x, int y, int width);

    // The commit: the parsed number through setValue when the text reads
    // as one, then the change callback.
    void fireCallback() override;

    virtual double getValue() const { return value; }
    // setValueText, then redraw.
    virtual void setValue(double v);
    // Keeps the value and shows formatter(value, decimals), "####"
    // without a formatter.
    void setValueText(double v);
    void setFormatter(NUMBER_FORMATTER f) { formatter = f; }
    void setParser(NUMBER_PARSER p) { parser = p; }
    void setDecimals(int n) { decimals = n; }
    void setChangeCallback(EDIT_CALLBACK callback, void* arg) { setCallback(callback, arg); }

    double value;
    NUMBER_FORMATTER formatter;
    NUMBER_PARSER parser;
    int decimals;
};

// The label's text at (labelX, labelY) of the panel's window and a new
// attached field at (x, y) of the width, with the decimals and the value.
KAVEM_API NUMBER_EDIT* AddLabelledNumber(EDIT_PANEL* panel, int labelX, int labelY, const char* label, int x, int y,
                                         int width, int decimals, double value);
