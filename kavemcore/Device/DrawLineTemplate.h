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

    uint32_t flags[2] = {0, 0};  // form flags: id n is bit n of the 64
    std::array<int32_t, DRAW_LINE_TEMPLATE_STYLES> styles{};
    double girdleIncrease = 0;  // id 78
    double culetIncrease = 0;   // id 79
    std::vector<std::array<uint8_t, DRAW_LINE_TEMPLATE_LINE_BYTES>> lines;
};

// True for a non-null object of type code 6359.
KAVEM_API bool IsDrawLineTemplate(const OBJECT* object);
