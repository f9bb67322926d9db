/*
 * Small byte-wise text helpers, and on top of them the parsers for assignment and call arguments.
 * The parsers work in layers: the text is trimmed, a leading word is taken off, the remainder is
 * trimmed again, and for a call the enclosing parentheses are stripped and the value trimmed once
 * more. Both splitters share one template and differ only in what they do with a piece. No state
 * is kept between calls.
 */
#include "glue_vc/TextForms.h"

#include <cstring>

bool StartsWith(const char* text, const char* prefix)
{
    if (!text || !prefix) {
        return !text && !prefix;
    }
    const size_t length = std::strlen(prefix);
    return std::strncmp(text, prefix, length) == 0;
}

bool EndsWith(const char* text, const char* suffix)
{
    if (!text || !suffix) {
        return !text && !suffix;
    }
    const size_t textLength = std::strlen(text);
    const size_t length = std::strlen(suffix);
    // The length test comes first; without it a suffix longer than the text would make memcmp
    // start before the text.
    return length <= textLength && std::memcmp(text + textLength - length, suffix, length) == 0;
}

bool StripEnclosure(std::string* out, const std::string& text, const std::string& prefix, char last)
{
    // The extra byte stands for last. Without this test "(" with prefix "(" and last '(' would
    // match one byte twice, and the substr length below would wrap around.
    if (text.size() < prefix.size() + 1 || !StartsWith(text, prefix) || !EndsWith(text, last)) {
        return false;
    }
    if (out) {
        *out = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    }
    return true;
}

int CountIntegerConversions(const char* text, const char* letters)
{
    // A null argument gives the same -1 as a pattern with a foreign conversion.
    if (!text || !letters)
        return -1;
    int conversions = 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ 0#", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        // The null test is needed because strchr also finds the terminator, so a pattern ending in
        // "%5" must be refused here. With letters "d", "%03d of %d" gives 2 and "%.2d" gives -1 at
        // the dot.
        if (!*p || !std::strchr(letters, *p))
            return -1;
        ++conversions;
    }
    return conversions;
}

bool IsBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

std::string TrimBlanks(const std::string& text)
{
    size_t first = 0;
    size_t end = text.size();
    while (first < end && IsBlank(text[first])) {
        ++first;
    }
    // Stopping at first keeps an all-blank text from running backwards; it ends as an empty
    // string.
    while (end > first && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(first, end - first);
}

std::string RemoveBlanks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!IsBlank(c)) {
            out += c;
        }
    }
    return out;
}

namespace {

// Hands the pieces to take in order: "a,,b," split at "," gives "a", "" and "b".
template <typename Take>
void SplitPieces(const std::string& text, const std::string& separator, Take take)
{
    size_t start = 0;
    size_t from = 0;
    // An empty separator also matches at the very end of text, where the size test stops the loop.
    for (size_t at; (at = text.find(separator, from)) != std::string::npos && at < text.size();) {
        take(text.substr(start, at - start));
        start = at + separator.size();
        // An empty separator matches where the search starts: step one byte.
        from = at + (separator.empty() ? 1 : separator.size());
    }
    if (start < text.size()) {
        take(text.substr(start));
    }
}

}  // namespace

void SplitText(std::vector<std::string>& list, const std::string& text, const std::string& separator)
{
    SplitPieces(text, separator, [&](std::string piece) { list.push_back(std::move(piece)); });
}

void SplitTrimmed(std::vector<std::string>& list, const std::string& text, const std::string& separator)
{
    SplitPieces(text, separator, [&](const std::string& piece) { list.push_back(TrimBlanks(piece)); });
}

namespace {

// The trimmed rest of text behind the leading word, when text begins with it.
bool TakeLeading(std::string* rest, const std::string& text, const std::string& word)
{
    if (!StartsWith(text, word)) {
        return false;
    }
    *rest = TrimBlanks(text.substr(word.size()));
    // A blank between the word and what follows is dropped here, so "name (x)" and "name(x)" parse
    // alike.
    return true;
}

// "( value )" gives value.
bool TakeParenthesised(std::string* out, const std::string& text)
{
    std::string inside;
    if (!StripEnclosure(&inside, text, "(", ')')) {
        return false;
    }
    if (out) {
        *out = TrimBlanks(inside);
    }
    return true;
}

}  // namespace

bool ParseAssigned(std::string* out, const std::string& text)
{
    std::string rest;
    if (!TakeLeading(&rest, TrimBlanks(text), "=")) {
        return false;
    }
    if (out) {
        *out = rest;
    }
    return true;
}

bool ParseCall(std::string* out, const std::string& text, const std::string& name)
{
    std::string rest;
    // No separate word boundary is needed: for name "Run", "Runs(1)" leaves "s(1)", which has no
    // leading parenthesis and fails. Only the outermost pair is stripped, so "Run((1))" gives
    // "(1)".
    return TakeLeading(&rest, TrimBlanks(text), name) && TakeParenthesised(out, rest);
}

bool ParseAssignedCall(std::string* out, const std::string& text, const std::string& name)
{
    std::string rest;
    // "= Run ( 5 )" becomes "Run ( 5 )", then "( 5 )", then "5".
    return ParseAssigned(&rest, text) && ParseCall(out, rest, name);
}

void UpperCaseText(std::string& text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

void UpperCaseText(char* text)
{
    for (; text && *text; ++text) {
        if (*text >= 'a' && *text <= 'z') {
            *text = static_cast<char>(*text - 'a' + 'A');
        }
    }
}

bool TextEquals(const char* a, const char* b)
{
    if (!a || !b) {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}
