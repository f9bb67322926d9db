#pragma once
// The laser's draw-line template: a named document object (type code
// 6359) that says which cut lines are burned per form and target. The
// station keeps a list of them (the zoom system's values 102-109); the
// marking code reads and edits them through their run-time value object.

#include "KavemApi.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"

#include <array>
#include <cstdint>
#include <vector>

enum : int {
    DRAW_LINE_TEMPLATE_CODE = 6359,
    DRAW_LINE_TEMPLATE_STYLES = 38,     // style ids 40-77
    DRAW_LINE_TEMPLATE_LINE_BYTES = 120,
};

class STREAM;

// One template line; the layout is also the exchange record of value 83.
struct TEMPLATE_LINE {
    uint32_t size = 0;   // an exchange's record size; 0 inside the list
    int32_t number = 0;  // an exchange's index; inside the list the line's number
    int32_t enabled = 0;
    char name[80] = {};
    int32_t targetNumber = 0;  // from 0
    int32_t targetKind = 0;    // 0 diamond, 1 layer, 2 bound
    int32_t andFollowing = 0;  // non-zero: this target and every later one
    int32_t kind = 0;          // line kind code 91-112
    int32_t style = 0;
    double offset = 0;  // millimetres
};
static_assert(sizeof(TEMPLATE_LINE) == DRAW_LINE_TEMPLATE_LINE_BYTES, "exchange record layout");

// One row of the line-kind tables.
struct TEMPLATE_LINE_KIND {
    int code;
    int storedNumber;
    int targetKind;
    const char* name;
    const int* styles;  // offered styles, closed by -1
};

// The line kinds of a target kind (0-2) in the editor's order; count gets
// the number of rows (0 and null for another kind).
KAVEM_API const TEMPLATE_LINE_KIND* TemplateLineKinds(int targetKind, int& count);
// The row of a line kind code, or null.
KAVEM_API const TEMPLATE_LINE_KIND* FindTemplateLineKind(int code);

class KAVEM_API DRAW_LINE_TEMPLATE : public NAMED_OBJECT {
public:
    DRAW_LINE_TEMPLATE() = default;

    int getType() const override;  // 6359
    // A new template with the same words, styles, reals, a copy of every
    // line entry and the same name.
    DRAW_LINE_TEMPLATE* clone() const;
    // The style value of ids 40..77; null for any other id.
    int32_t* styleValue(int id);
    // A new run-time value object over this template (one reference, the
    // caller's); the template must outlive it.
    COUNTED_CALLBACK_LIST* runtimeObject();

    // The stored record: a six-section header, the lines, the styles, flag
    // word 2, the name part ("OM02"), flag word 1 and the increases. Older
    // generations are upgraded as they are read (lines built from the flags
    // when there is no line section). A short or garbled record throws the
    // stream error and leaves the template as it was; a line of an unknown
    // kind is dropped with one message naming the template and the number.
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    uint32_t flags[2] = {0, 0};  // form flags: bits 0-40 of the 64, by the form table
    std::array<int32_t, DRAW_LINE_TEMPLATE_STYLES> styles{};
    double girdleIncrease = 0;  // id 78
    double culetIncrease = 0;   // id 79
    std::vector<TEMPLATE_LINE> lines;  // in burning order
};

// True for a non-null object of type code 6359.
KAVEM_API bool IsDrawLineTemplate(const OBJECT* object);
