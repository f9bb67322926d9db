/*
 * Compares and sorts photo paths so that numbered files follow their numbers. KeyOf cuts a path
 * into a text part and a digit part, and PhotoPathLess compares those first and the whole texts
 * last. The keys are views into the compared strings and must not outlive them.
 */
#include "viewer/photo/PhotoPaths.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

struct PathKey {
    std::string_view stem;    // before the last dot, without trailing digits
    std::string_view number;  // those digits without leading zeros
};

PathKey KeyOf(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot inside a folder name is no extension: in "a.b/img3" the last slash follows it.
    const bool hasDot = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    const std::string_view base = hasDot ? path.substr(0, dot) : path;
    size_t digits = base.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1])))
        --digits;
    // "b007.jpg" gives stem "b" and number "7". Without digits the number stays empty and sorts
    // before "0".
    std::string_view number = base.substr(digits);
    while (number.size() > 1 && number.front() == '0')
        number.remove_prefix(1);
    return {base.substr(0, digits), number};
}

// Digit strings without leading zeros as numbers of any length.
int CompareNumbers(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

bool PhotoPathLess(const std::string& a, const std::string& b)
{
    const PathKey ka = KeyOf(a);
    const PathKey kb = KeyOf(b);
    if (const int stems = ka.stem.compare(kb.stem))
        return stems < 0;
    if (const int numbers = CompareNumbers(ka.number, kb.number))
        return numbers < 0;
    // Equal keys such as a7.jpg and a07.jpg still get a fixed order.
    return a < b;
}

void SortPhotoPaths(std::vector<std::string>& paths)
{
    std::sort(paths.begin(), paths.end(), PhotoPathLess);
}
