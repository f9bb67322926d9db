/*
 * Formats printf-style text into strings while the calling thread is switched to the C locale.
 * FormatText and AppendFormatted pass their arguments on to FormatToString, which tries a stack
 * buffer first and formats a second time only when the result is too long for it.
 */
#include "mainlib/Format.h"

#include <clocale>
#include <cstdio>

#include <locale.h>

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the C locale for its lifetime.
class CLocaleScope {
public:
    // Stays null when the C locale could not be made; the thread then keeps its own locale.
    CLocaleScope() : previous_(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (previous_)
            uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

}  // namespace

int FormatToString(std::string& text, const char* format, va_list arguments)
{
    text.clear();
    if (!format)
        return 0;
    CLocaleScope c;
    char small[512];
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass gets its own copy.
    va_copy(copy, arguments);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n <= 0)
        return 0;
    // n leaves out the terminator: 511 characters fit, 512 need the second pass.
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
        return n;
    }
    text.resize(static_cast<size_t>(n));
    va_copy(copy, arguments);
    std::vsnprintf(text.data(), static_cast<size_t>(n) + 1, format, copy);
    va_end(copy);
    return n;
}

std::string FormatText(const char* format, ...)
{
    std::string text;
    va_list arguments;
    va_start(arguments, format);
    FormatToString(text, format, arguments);
    va_end(arguments);
    return text;
}

void AppendFormatted(std::string& text, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A separate string, because FormatToString clears its target and text must keep its content.
    std::string part;
    FormatToString(part, format, arguments);
    va_end(arguments);
    text += part;
}
