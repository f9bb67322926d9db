/*
 * Turns OBJ text into sink calls and a source's data back into OBJ text, and ties both ends to a
 * face set. ReadObj looks at the first characters of a line and hands "v", "vn" and "f" lines to
 * helpers that share one PUSHBACK_STREAM; each helper must leave the input just past its line
 * feed, since the main loop takes the next character as the start of a line. ObjFaceSetBuilder
 * gathers the vertices and faces until takeFaceSet builds the set in one go. Indices are 1-based
 * in the text and 0-based in the face set, and are shifted in addFace and ObjFaceSetSource::face.
 */
#include "Geometry/formats/ObjFiles.h"

#include "Geometry/numeric/streams/NumberParsers.h"
#include "Geometry/numeric/streams/NumberWriters.h"

#include <climits>

namespace {

// The input with one character that can be put back, so a face line that
// ends in blanks leaves the next line whole; ended tells a number that ran
// to the end of the input from one followed by a character.
class PUSHBACK_STREAM final : public READ_STREAM {
public:
    explicit PUSHBACK_STREAM(READ_STREAM& in) : in_(in) {}

    uint32_t read(void* data, uint32_t size, uint32_t count) override { return in_.read(data, size, count); }
    bool getChar(char* c) override
    {
        if (held_) {
            held_ = false;
            *c = c_;
            return true;
        }
        if (in_.getChar(c))
            return true;
        // Stays set once the input has run out, so callers test it before they trust the last
        // character they hold.
        ended = true;
        return false;
    }
    // There is one slot: a second putBack without a getChar between them would overwrite the first
    // character.
    void putBack(char c)
    {
        held_ = true;
        c_ = c;
    }

    bool ended = false;

private:
    READ_STREAM& in_;
    bool held_ = false;
    char c_ = 0;
};

// Line feed and carriage return are left out on purpose, because they end a face line rather than
// separate its corners.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v';
}

// Skips to the line feed that ends the current line (c, the current
// character, may be it).
void SkipLine(PUSHBACK_STREAM& in, char c)
{
    // When c is already the line feed nothing is read; reading on would swallow the whole next
    // line.
    while (c != '\n' && !in.ended && in.getChar(&c)) {
    }
}

// Three numbers of a "v" or "vn" line, then the rest of the line.
bool ReadTriple(PUSHBACK_STREAM& in, double* v)
{
    char c = 0;
    for (int i = 0; i < 3; ++i)
        if (!ParseDouble(in, &c, &v[i]))
            return false;
    // c is the character that ended the third number. Extra values such as a fourth coordinate are
    // skipped here.
    SkipLine(in, c);
    return true;
}

// One face after "f" and its blank; false when it has too many corners.
bool ReadFace(PUSHBACK_STREAM& in, OBJ_SINK& sink)
{
    uint32_t indices[kObjMostCorners];
    uint32_t normals[kObjMostCorners];
    uint32_t n = 0;
    bool allNormals = true;
    bool lineDone = false;
    char c = 0;
    for (;;) {
        // Blanks before a corner; the line's end ends the face.
        char b = 0;
        while (in.getChar(&b) && IsBlank(b)) {
        }
        // The end of input is tested first, because b then still holds the last blank or its
        // initial zero.
        if (in.ended || b == '\n' || b == '\r') {
            lineDone = in.ended || b == '\n';
            c = b;
            break;
        }
        // The character is the first of a corner, so it goes back for ParseUnsigned to read as
        // part of the number.
        in.putBack(b);
        uint32_t v = 0;
        // Text that is no number ends the face without failing the read: the corners so far still
        // reach the sink and the rest of the line is skipped.
        if (!ParseUnsigned(in, &c, &v))
            break;
        // Tested after a corner was parsed and before anything is stored: 128 corners followed by
        // blanks pass, a 129th fails, and neither array is overrun.
        if (n == kObjMostCorners)
            return false;
        bool hasNormal = false;
        if (!in.ended && c == '/') {
            uint32_t texture = 0;
            // The result is ignored because the texture index may be absent. In "7//3" the parse
            // stops at the second slash, which then leads to normal 3; in "7/2" no slash follows
            // and the corner has no normal.
            ParseUnsigned(in, &c, &texture);
            if (!in.ended && c == '/')
                hasNormal = ParseUnsigned(in, &c, &normals[n]);
        }
        // One corner without a normal drops the normals of the whole face, as its entry in normals
        // is never filled in.
        allNormals = allNormals && hasNormal;
        indices[n++] = v;
        if (in.ended || c == '\n') {
            lineDone = true;
            break;
        }
        // The line feed after the carriage return is still unread, so lineDone stays false and
        // SkipLine takes it below.
        if (c == '\r')
            break;
    }
    sink.addFace(n, indices, allNormals && n > 0 ? normals : nullptr);
    if (!lineDone)
        SkipLine(in, c);
    return true;
}

bool WriteTriple(WRITE_STREAM& out, const char* tag, const double* v, uint32_t decimals)
{
    return WriteText(out, tag) && WriteFixed(out, v[0], decimals, false) && WriteText(out, " ") &&
           WriteFixed(out, v[1], decimals, false) && WriteText(out, " ") && WriteFixed(out, v[2], decimals, false) &&
           WriteText(out, "\n");
}

bool WriteHeading(WRITE_STREAM& out, uint32_t count, const char* what)
{
    return WriteText(out, "\n# ") && WriteUnsigned(out, count, 1, false) && WriteText(out, what);
}

}  // namespace

bool ReadObj(READ_STREAM& stream, OBJ_SINK& sink)
{
    PUSHBACK_STREAM in(stream);
    char c = 0;
    while (in.getChar(&c)) {
        if (IsBlank(c) || c == '\n')
            continue;
        if (c == 'v') {
            if (!in.getChar(&c))
                return false;
            double v[3];
            if (IsBlank(c)) {
                if (!ReadTriple(in, v))
                    return false;
                sink.addVertex(v[0], v[1], v[2]);
            } else if (c == 'n') {
                // A "vn" line needs a space or TAB after the tag and three numbers, otherwise the
                // whole read fails.
                if (!in.getChar(&c) || (c != ' ' && c != '\t') || !ReadTriple(in, v))
                    return false;
                sink.addNormal(v[0], v[1], v[2]);
            } else {
                // Other tags that start with v, such as "vt", are passed over. For a bare "v" c is
                // the line feed and nothing more is skipped.
                SkipLine(in, c);
            }
        } else if (c == 'f') {
            if (!in.getChar(&c))
                return false;
            if (IsBlank(c)) {
                if (!ReadFace(in, sink))
                    return false;
            } else {
                SkipLine(in, c);
            }
        } else {
            SkipLine(in, c);
        }
    }
    return true;
}

// Sections come in the order vertices, normals, faces, so a reader that checks indices as faces
// arrive, like ObjFaceSetBuilder, already has the vertices. With all three counts zero nothing is
// written.
bool WriteObj(WRITE_STREAM& out, OBJ_SOURCE& source, uint32_t decimals)
{
    uint32_t vertices = 0, normals = 0, faces = 0;
    source.counts(&vertices, &normals, &faces);
    double v[3];
    if (vertices > 0) {
        if (!WriteHeading(out, vertices, " vertices\n\n"))
            return false;
        for (uint32_t i = 0; i < vertices; ++i)
            if (!source.vertex(i, &v[0], &v[1], &v[2]) || !WriteTriple(out, "v ", v, decimals))
                return false;
    }
    if (normals > 0) {
        if (!WriteHeading(out, normals, " normals\n\n"))
            return false;
        for (uint32_t i = 0; i < normals; ++i)
            if (!source.normal(i, &v[0], &v[1], &v[2]) || !WriteTriple(out, "vn ", v, decimals))
                return false;
    }
    if (faces > 0) {
        if (!WriteHeading(out, faces, " faces\n\n"))
            return false;
        for (uint32_t i = 0; i < faces; ++i) {
            uint32_t n = 0;
            const uint32_t* indices = nullptr;
            const uint32_t* normalIndices = nullptr;
            if (!source.face(i, &n, &indices, &normalIndices) || !WriteText(out, "f"))
                return false;
            for (uint32_t k = 0; k < n; ++k) {
                if (!WriteText(out, " ") || !WriteUnsigned(out, indices[k], 1, false))
                    return false;
                // A corner with a normal is written with an empty texture field, for example
                // "7//3", which ReadFace accepts.
                if (normalIndices && (!WriteText(out, "//") || !WriteUnsigned(out, normalIndices[k], 1, false)))
                    return false;
            }
            if (!WriteText(out, "\n"))
                return false;
        }
    }
    return true;
}

void ObjFaceSetBuilder::addVertex(double x, double y, double z)
{
    if (error_)
        return;
    // A face set counts its points in an int.
    if (vertices_.size() >= static_cast<size_t>(INT_MAX)) {
        error_ = true;
        return;
    }
    vertices_.push_back(DEVORU(x, y, z));
}

void ObjFaceSetBuilder::addFace(uint32_t n, const uint32_t* indices, const uint32_t*)
{
    if (error_)
        return;
    // The limit on rings keeps the int cast of the face count in takeFaceSet exact.
    if (n < 3 || rings_.size() >= static_cast<size_t>(INT_MAX)) {
        error_ = true;
        return;
    }
    std::vector<int> ring(n + 1);
    for (uint32_t k = 0; k < n; ++k) {
        // Checked against the vertices read so far: with four vertices read, index 5 spoils the
        // builder even if a fifth vertex follows later. The unfinished ring is local and is
        // dropped.
        if (indices[k] == 0 || indices[k] > vertices_.size()) {
            error_ = true;
            return;
        }
        ring[k] = static_cast<int>(indices[k] - 1);
    }
    // Corners 1 2 3 are stored as 0 1 2 0.
    ring[n] = ring[0];
    rings_.push_back(std::move(ring));
}

bool ObjFaceSetBuilder::takeFaceSet(FACE_SET& out)
{
    if (error_)
        return false;
    // Built aside and swapped in at the end, so out never holds points without their faces, planes
    // and links.
    FACE_SET set;
    set.points.resize(static_cast<int>(vertices_.size()));
    for (size_t i = 0; i < vertices_.size(); ++i)
        set.points.data[i] = vertices_[i];
    set.faces.resize(static_cast<int>(rings_.size()));
    for (size_t i = 0; i < rings_.size(); ++i) {
        FACE& face = set.faces.data[i];
        const std::vector<int>& ring = rings_[i];
        // The count leaves out the closing entry, but the loop below writes it too: a triangle has
        // count 3 and four indices, so setCount must provide room for count + 1.
        face.setCount(static_cast<int>(ring.size() - 1));
        for (size_t k = 0; k < ring.size(); ++k)
            face.indices.data[k] = ring[k];
    }
    set.computePlanes();
    set.linkNeighbours();
    SwapArrays(out.points, set.points);
    SwapArrays(out.faces, set.faces);
    vertices_.clear();
    rings_.clear();
    // Reuses the error flag to mark the builder as spent, so later adds and takes are refused.
    error_ = true;
    return true;
}

void ObjFaceSetSource::counts(uint32_t* vertices, uint32_t* normals, uint32_t* faces)
{
    *vertices = static_cast<uint32_t>(set_->points.count);
    *normals = 0;
    *faces = static_cast<uint32_t>(set_->faces.count);
}

bool ObjFaceSetSource::vertex(uint32_t i, double* x, double* y, double* z)
{
    if (i >= static_cast<uint32_t>(set_->points.count))
        return false;
    const DEVORU& p = set_->points.data[i];
    *x = p.x;
    *y = p.y;
    *z = p.z;
    return true;
}

bool ObjFaceSetSource::face(uint32_t i, uint32_t* n, const uint32_t** indices, const uint32_t** normals)
{
    if (i >= static_cast<uint32_t>(set_->faces.count))
        return false;
    const FACE& f = set_->faces.data[i];
    const uint32_t count = static_cast<uint32_t>(f.count);
    // The buffer only grows and is shared by all faces, so the pointer handed out holds good until
    // the next call of face. WriteObj finishes with a face before it asks for another.
    if (buffer_.size() < count)
        buffer_.resize(count);
    for (uint32_t k = 0; k < count; ++k)
        buffer_[k] = static_cast<uint32_t>(f.indices.data[k]) + 1;
    *n = count;
    *indices = buffer_.data();
    *normals = nullptr;
    return true;
}
