// Numbers in the renderer's text records, always in the C locale: scanf's
// "%d" and "%lf" at the front of a text, printf's "%d" and "%f".
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace gemrender {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

inline std::string_view SkipBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

// scanf's "%d" or "%f" at the front of s (after blanks); the rest of s is
// left in s. False when no number is there or it does not fit.
template <typename T>
bool TakeNumber(std::string_view& s, T& value)
{
    s = SkipBlanks(s);
    if (!s.empty() && s.front() == '+' && (s.size() < 2 || s[1] != '-'))
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    if (r.ec != std::errc())
        return false;
    s.remove_prefix(r.ptr - s.data());
    return true;
}

// printf's "%f": six decimals.
inline void AppendFixed(std::string& out, double v)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
}

inline void AppendInt(std::string& out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace gemrender
