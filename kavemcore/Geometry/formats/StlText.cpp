// Text STL reader and writer.
#include "Geometry/formats/StlText.h"

#include "Geometry/numeric/streams/BufferedReader.h"
#include "Geometry/numeric/streams/NumberScan.h"
#include "Geometry/numeric/streams/NumberWriters.h"

#include <new>
#include <vector>

namespace {

// A longer name is still read up to its line feed; only the characters past this count are
// dropped.
constexpr uint32_t kNameLimit = 80;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next character that is no blank or TAB.
template <class Source>
bool NextNonBlank(Source& s, char* c)
{
    // The body runs before the test, so whatever *c held on entry is never looked at.
    do {
        if (!s.getChar(c))
            return false;
    } while (IsBlank(*c));
    return true;
}

// The next character that is no blank, TAB or line end: empty lines and
// CRLF line ends stand between any two lines.
template <class Source>
bool NextNonSpace(Source& s, char* c)
{
    do {
        if (!s.getChar(c))
            return false;
    } while (IsBlank(*c) || *c == '\r' || *c == '\n');
    return true;
}

// The letters of word, read one by one after the current character.
template <class Source>
bool Letters(Source& s, const char* word)
{
    // A mismatch has already taken the differing character, and nothing is put back, so callers
    // give up instead of trying another word.
    char c;
    for (; *word; ++word)
        if (!s.getChar(&c) || c != *word)
            return false;
    return true;
}

// A keyword starting with the current character.
template <class Source>
bool Keyword(Source& s, char c, const char* word)
{
    return c == word[0] && Letters(s, word + 1);
}

// Up to and including the line feed; the current character may be it.
template <class Source>
bool SkipLine(Source& s, char c)
{
    while (c != '\n')
        if (!s.getChar(&c))
            return false;
    return true;
}

// A line of blanks, keyword and whatever follows it.
template <class Source>
bool KeywordLine(Source& s, const char* word)
{
    // The '\0' handed to SkipLine stands for "nothing read yet": it differs from a line feed, so
    // at least one more character is read.
    char c;
    return NextNonSpace(s, &c) && Keyword(s, c, word) && SkipLine(s, '\0');
}

template <class Source, class T>
bool ParseNumber(Source& s, char* c, T* v)
{
    return number_scan::Real<T>(s, c, v);
}

// Three numbers, then the rest of the line.
template <class Source, class T>
bool Triple(Source& s, T v[3])
{
    // c passes from number to number and on to SkipLine, which stops at once if c is already the
    // line feed. Starting SkipLine afresh there could swallow the next line.
    char c = '\0';
    for (int k = 0; k < 3; ++k)
        if (!ParseNumber(s, &c, v + k))
            return false;
    return SkipLine(s, c);
}

// The caller has already taken the 'f' to tell another facet from "endsolid", so matching starts
// at "acet". In the same way *current hands back the character that decides the next step. After a
// failure normal and corners may be partly filled.
template <class Source, class T>
bool ParseFacet(Source& s, char* current, T normal[3], T corners[9])
{
    char c;
    if (!Letters(s, "acet") || !NextNonBlank(s, &c) || !Keyword(s, c, "normal") || !Triple(s, normal))
        return false;
    if (!NextNonSpace(s, &c) || !Keyword(s, c, "outer") || !NextNonBlank(s, &c) || !Keyword(s, c, "loop") ||
        !SkipLine(s, '\0'))
        return false;
    for (int k = 0; k < 3; ++k)
        if (!NextNonSpace(s, &c) || !Keyword(s, c, "vertex") || !Triple(s, corners + 3 * k))
            return false;
    // Reading one character further is part of success, so a stream that ends right after
    // "endfacet" fails here.
    return KeywordLine(s, "endloop") && KeywordLine(s, "endfacet") && NextNonSpace(s, current);
}

template <class T>
bool ReadSolids(BufferedReader& s, uint32_t* nameLength, char* nameBuffer, STL_MESH_T<T>* mesh)
{
    // Turns true after the first complete solid, so a stream of nothing but white space fails,
    // while the same end after a solid succeeds. Other text after a solid returns false, though
    // the mesh already holds that solid.
    bool result = false;
    for (;;) {
        char c;
        if (!NextNonSpace(s, &c))
            return result;
        if (!Keyword(s, c, "solid") || !NextNonBlank(s, &c))
            return false;
        char name[kNameLimit];
        // length counts the whole line and stored what fits in name. They are equal only when
        // nothing was cut, and only then is the last stored character also the line's last. With
        // 80 letters and a CR, length is 81 and stored 80, so the CR was never stored and nothing
        // is removed.
        uint32_t length = 0, stored = 0;
        while (c != '\n') {
            ++length;
            if (stored < kNameLimit)
                name[stored++] = c;
            if (!s.getChar(&c))
                return false;
        }
        // The CR of a CRLF line end is no part of the name.
        if (length == stored && stored && name[stored - 1] == '\r')
            --stored;
        length = stored;

        // One pass: the facets collect here, and the mesh is built once the
        // solid has ended well.
        std::vector<T> values;
        if (!NextNonSpace(s, &c) || c != 'f')
            return false;
        uint32_t count = 0;
        while (c == 'f') {
            // Checked before the increment, which would otherwise wrap the count to 0.
            if (count == UINT32_MAX)
                return false;
            // Each facet takes 12 values: the normal, then x, y and z of three corners. The
            // pointer is taken after the resize, which may move the storage.
            values.resize(values.size() + 12);
            T* v = values.data() + values.size() - 12;
            if (!ParseFacet(s, &c, v, v + 3))
                return false;
            ++count;
        }
        if (c != 'e' || !Letters(s, "ndsolid"))
            return false;
        // The sink first touches the mesh and name here, after "endsolid" has matched, so a solid
        // that fails earlier changes neither.
        STL_MESH_SINK<T> sink(nameLength, nameBuffer, mesh);
        sink.begin(length, name, count, true);
        for (uint32_t j = 0; j < count; ++j) {
            // Widened before multiplying: in 32 bits, 12 * j would wrap from j = 357913942 on.
            const T* v = values.data() + 12 * static_cast<size_t>(j);
            sink.triangle(j, v, v + 3, v + 6, v + 9);
        }
        // The end of the stream is as good as a line feed here, since WriteSolid puts none after
        // "endsolid".
        while (s.getChar(&c) && c != '\n') {
        }
        sink.end();
        result = true;
    }
}

template <class T>
bool ReadText(SEEKABLE_READ_STREAM& s, uint32_t* nameLength, char* nameBuffer, STL_MESH_T<T>* mesh)
{
    if (!mesh)
        return false;
    try {
        BufferedReader reader(s);
        // Kept in a variable so that release() runs after a failed parse too; with the operands of
        // && swapped it would be skipped.
        const bool read = ReadSolids(reader, nameLength, nameBuffer, mesh);
        // The stream must end where the text did.
        return reader.release() && read;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

template <class T>
bool WriteNumbers(WRITE_STREAM& out, const T* v, uint32_t decimals)
{
    return WriteFixed(out, v[0], decimals, false) && WriteText(out, " ") && WriteFixed(out, v[1], decimals, false) &&
           WriteText(out, " ") && WriteFixed(out, v[2], decimals, false);
}

template <class T>
bool WriteSolid(WRITE_STREAM& out, uint32_t nameLength, const char* name, const STL_MESH_T<T>* mesh, uint32_t decimals)
{
    if (!mesh)
        return false;
    const StlFacetSource<T> source(nameLength, name, mesh);
    if (!WriteText(out, "solid "))
        return false;
    // The name goes out as a single item of nameLength bytes, hence the comparison with 1. Without
    // a name the line is just "solid " and its line feed.
    if (name && nameLength && out.write(name, nameLength, 1) != 1)
        return false;
    if (!WriteText(out, "\n"))
        return false;
    for (uint32_t i = 0; i < mesh->facetCount; ++i) {
        // Laid out as in ReadSolids: normal at 0, corners at 3, 6 and 9, which is why k runs from
        // 1 to 3 below. The facet is fetched before its first word is written, so a bad one leaves
        // no started facet in the output, though earlier ones stay.
        T v[12];
        if (!source.facet(i, v) || !WriteText(out, "facet normal ") || !WriteNumbers(out, v, decimals) ||
            !WriteText(out, "\nouter loop\n"))
            return false;
        for (int k = 1; k <= 3; ++k)
            if (!WriteText(out, "vertex ") || !WriteNumbers(out, v + 3 * k, decimals) || !WriteText(out, "\n"))
                return false;
        if (!WriteText(out, "endloop\nendfacet\n"))
            return false;
    }
    return WriteText(out, "endsolid");
}

}  // namespace

// Runs the full facet parser and discards the numbers, so a malformed coordinate fails the count
// too. *count is set only on success.
bool CountStlFacets(READ_STREAM& stream, uint32_t* count)
{
    char c;
    if (!NextNonSpace(stream, &c) || c != 'f')
        return false;
    uint32_t n = 0;
    while (c == 'f') {
        float normal[3], corners[9];
        if (!ParseFacet(stream, &c, normal, corners) || n == UINT32_MAX)
            return false;
        ++n;
    }
    if (c != 'e' || !Letters(stream, "ndsolid"))
        return false;
    *count = n;
    return true;
}

bool ParseStlFacet(READ_STREAM& stream, char* current, float normal[3], float corners[9])
{
    return ParseFacet(stream, current, normal, corners);
}

bool ParseStlFacetDouble(READ_STREAM& stream, char* current, double normal[3], double corners[9])
{
    // The array type selects the precision: T is deduced as double here and as float in
    // ParseStlFacet.
    return ParseFacet(stream, current, normal, corners);
}

bool ReadStl(SEEKABLE_READ_STREAM& stream, uint32_t* nameLength, char* name, STL_MESH* mesh)
{
    return ReadText(stream, nameLength, name, mesh);
}

bool ReadStlTextDouble(SEEKABLE_READ_STREAM& stream, uint32_t* nameLength, char* name, STL_MESH_D* mesh)
{
    return ReadText(stream, nameLength, name, mesh);
}

bool WriteStlText(WRITE_STREAM& out, uint32_t nameLength, const char* name, const STL_MESH* mesh, uint32_t decimals)
{
    return WriteSolid(out, nameLength, name, mesh, decimals);
}

bool WriteStlTextDouble(WRITE_STREAM& out, uint32_t nameLength, const char* name, const STL_MESH_D* mesh,
                        uint32_t decimals)
{
    return WriteSolid(out, nameLength, name, mesh, decimals);
}
