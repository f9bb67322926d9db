/*
 * Splits text into lines and tokens and reads numbers from the start of a token. The pieces are
 * views into the caller's text, which must outlive them. The scans share one template that returns
 * the characters used, 0 meaning no number.
 */
#include "Geometry/formats/AscRecords.h"

#include <charconv>
#include <cmath>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// from_chars reads no plus sign: it is taken here.
template <class T>
size_t Scan(std::string_view text, T& out)
{
    size_t sign = 0;
    if (!text.empty() && text[0] == '+')
        sign = 1;
    // A second sign is no number.
    if (text.size() > sign && (text[sign] == '+' || (sign && text[sign] == '-')))
        return 0;
    T value{};
    const char* begin = text.data() + sign;
    // Stops at the first character that does not fit; a number too large for T sets fault, and out
    // stays untouched.
    const auto [end, fault] = std::from_chars(begin, text.data() + text.size(), value);
    if (fault != std::errc() || end == begin)
        return 0;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            return 0;
    }
    out = value;
    // Counted from the start of text, so "+12x" gives 3, plus sign included.
    return static_cast<size_t>(end - text.data());
}

}  // namespace

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> AscLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // Needed before the step below, since npos + 1 wraps to 0 and the loop would never end.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string_view> AscTokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        // Separators at the end of a line leave an empty run, which is not a token.
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

size_t AscScanDouble(std::string_view text, double& out)
{
    return Scan(text, out);
}

size_t AscScanFloat(std::string_view text, float& out)
{
    return Scan(text, out);
}

size_t AscScanInt(std::string_view text, int& out)
{
    return Scan(text, out);
}
