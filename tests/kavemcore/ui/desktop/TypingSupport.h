#pragma once
// Typing into a field as the user does: focus, clear, keys, Enter.

#include "ui/toolkit/Edit.h"

namespace typing_support {

inline void Type(EDIT* field, const char* text)
{
    SetEditFocus(field);
    EditHandleKey(KEY_END);
    while (!field->getValue().empty())
        EditHandleKey(KEY_BACKSPACE);
    for (const char* p = text; *p; ++p)
        EditHandleKey(static_cast<unsigned char>(*p));
    EditHandleKey(KEY_ENTER);
}

}  // namespace typing_support
