/*
 * Produces SVG text piece by piece and hands it to an output callback. Every drawing call ends in
 * write, which drops the text while no output is set, so setOutput has to come before
 * beginDocument. Elements pass their attribute set through writeAttributes, which picks out the
 * names listed for that kind of element. Curves are first collected as path data in an SVG_PATH
 * and then written by writePath, while SVG_PATH_WRITER draws lines and polygons as path elements.
 * beginDocument marks the document open, and close or the destructor ends it.
 */
#include "Diamond/SvgWriter.h"

#include "mainlib/Format.h"

#include <cstdarg>
#include <strings.h>

// ---- Attribute sets ---------------------------------------------------------------------------

void SVG_ATTRIBUTES::set(const char* name, const char* value)
{
    if (!name)
        return;
    // A null value is kept as an empty string, so get answers null only for a null name or one
    // that is not in the set.
    const char* stored = value ? value : "";
    for (size_t i = 0; i < names_.size(); ++i) {
        // Names match without regard to case and keep their first spelling and place: setting Fill
        // to red and then fill to none leaves one entry, Fill with the value none.
        if (strcasecmp(names_[i].c_str(), name) == 0) {
            values_[i] = stored;
            return;
        }
    }
    names_.emplace_back(name);
    values_.emplace_back(stored);
}

// The pointer leads into the set's own string and can become invalid when the set is next changed.
const char* SVG_ATTRIBUTES::get(const char* name) const
{
    if (!name)
        return nullptr;
    for (size_t i = 0; i < names_.size(); ++i)
        if (strcasecmp(names_[i].c_str(), name) == 0)
            return values_[i].c_str();
    return nullptr;
}

int SVG_ATTRIBUTES::forEach(VISITOR fn, void* context) const
{
    if (!fn)
        return static_cast<int>(names_.size());
    int visited = 0;
    for (size_t i = 0; i < names_.size(); ++i) {
        // Counted before the call, so the entry at which the visitor stops the walk by answering
        // true is included.
        ++visited;
        if (fn(names_[i].c_str(), values_[i].c_str(), context))
            break;
    }
    return visited;
}

SVG_ATTRIBUTES& SVG_ATTRIBUTES::assign(const ATTRIBUTE_SET& other)
{
    // Without this test the clearing below would empty the source before merge could read it.
    if (&other == this)
        return *this;
    names_.clear();
    values_.clear();
    return merge(other);
}

SVG_ATTRIBUTES& SVG_ATTRIBUTES::merge(const ATTRIBUTE_SET& other)
{
    if (&other == this)
        return *this;
    // The lambda captures nothing, since only then does it convert to a plain function pointer;
    // this travels as the context instead. Its false keeps the walk going. Names present in both
    // sets take the other set's value, and the remaining ones stay as they are.
    other.forEach(
        [](const char* name, const char* value, void* self) {
            static_cast<SVG_ATTRIBUTES*>(self)->set(name, value);
            return false;
        },
        this);
    return *this;
}

// ---- Path builder -----------------------------------------------------------------------------

namespace {

// Lets the compiler check the values against the format, which is parameter 3, with the values
// starting at 4.
void AppendFormatted(std::string& buffer, std::string& to, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void AppendFormatted(std::string& buffer, std::string& to, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatToString(buffer, format, arguments);
    va_end(arguments);
    // buffer is only scratch space that the caller lends, so that its memory can serve one command
    // after another; the path data grows in to.
    to += buffer;
}

}  // namespace

// The trailing space separates the command from the next one: moveTo(10, 20) appends
// M10.000,20.000 and a space.
void SVG_PATH::point(const char* command, double x, double y)
{
    AppendFormatted(buffer_, data_, "%s%.3f,%.3f ", command, x, y);
}

void SVG_PATH::twoPoints(const char* command, double x1, double y1, double x2, double y2)
{
    AppendFormatted(buffer_, data_, "%s%.3f,%.3f %.3f,%.3f ", command, x1, y1, x2, y2);
}

// SVG expects the large-arc flag first and the sweep flag second; bit 0 of flags gives the one and
// bit 1 the other. A flags value of 2 is therefore written as 0,1.
void SVG_PATH::arc(const char* command, double rx, double ry, double rotation, int flags, double x, double y)
{
    AppendFormatted(buffer_, data_, "%s%.3f,%.3f %.3f %i,%i %.3f,%.3f ", command, rx, ry, rotation, flags & 1,
                    (flags >> 1) & 1, x, y);
}

void SVG_PATH::moveTo(double x, double y) { point("M", x, y); }
void SVG_PATH::moveBy(double dx, double dy) { point("m", dx, dy); }
void SVG_PATH::lineTo(double x, double y) { point("L", x, y); }
void SVG_PATH::lineBy(double dx, double dy) { point("l", dx, dy); }

void SVG_PATH::curveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    // A cubic command takes three points, so the end point follows without a letter of its own and
    // still belongs to the C.
    twoPoints("C", x1, y1, x2, y2);
    point(" ", x, y);
}

void SVG_PATH::curveBy(double x1, double y1, double x2, double y2, double x, double y)
{
    twoPoints("c", x1, y1, x2, y2);
    point("", x, y);
}

void SVG_PATH::smoothCurveTo(double x2, double y2, double x, double y) { twoPoints("S", x2, y2, x, y); }
void SVG_PATH::smoothCurveBy(double x2, double y2, double x, double y) { twoPoints("s", x2, y2, x, y); }
void SVG_PATH::quadTo(double x1, double y1, double x, double y) { twoPoints("Q", x1, y1, x, y); }
void SVG_PATH::quadBy(double x1, double y1, double x, double y) { twoPoints("q", x1, y1, x, y); }
void SVG_PATH::smoothQuadTo(double x, double y) { point("T", x, y); }
void SVG_PATH::smoothQuadBy(double x, double y) { point("t", x, y); }

void SVG_PATH::arcTo(double rx, double ry, double rotation, int flags, double x, double y)
{
    arc("A", rx, ry, rotation, flags, x, y);
}

void SVG_PATH::arcBy(double rx, double ry, double rotation, int flags, double x, double y)
{
    arc("a", rx, ry, rotation, flags, x, y);
}

void SVG_PATH::close() { data_ += "z "; }

// The pointer is good until the builder is appended to or deleted.
const char* SVG_PATH::text() const { return data_.c_str(); }

// ---- Writer -----------------------------------------------------------------------------------

namespace {

// The null at the end of each table stops the loop in writeAttributes. An attribute missing from
// its kind's table is left out of the output, and the table, not the attribute set, decides the
// order.
const char* const kGroupNames[] = {"id", "inkscape:groupmode", "inkscape:label", "stroke", "stroke-width",
                                   "stroke-opacity", "stroke-linecap", "stroke-linejoin", "font-family",
                                   "font-size", "font-size-adjust", "font-stretch", "font-style",
                                   "font-variant", "font-weight", "style", "fill", "fill-opacity",
                                   "transform", nullptr};
const char* const kLineNames[] = {"stroke",          "stroke-width", "stroke-opacity", "stroke-linecap",
                                  "stroke-linejoin", "style",        "fill",           "transform",
                                  nullptr};
// Used for circles too. Unlike the line table it has no style entry, so a style given to a polygon
// or circle is not written.
const char* const kPolygonNames[] = {"stroke",          "stroke-width", "stroke-opacity", "stroke-linecap",
                                     "stroke-linejoin", "fill",         "transform",      nullptr};
const char* const kTextNames[] = {"stroke",      "stroke-width",     "stroke-opacity", "stroke-linecap",
                                  "stroke-linejoin", "fill",         "transform",      "font-family",
                                  "font-size",   "font-size-adjust", "font-stretch",   "font-style",
                                  "font-variant", "font-weight",     nullptr};

// The svg start tag stays open at the end of these lines; beginDocument adds the size and the
// closing bracket. The head declares Windows-1251 and write converts nothing, so text beyond ASCII
// has to arrive in that encoding.
const char* const kDocumentHead[] = {
    "<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"no\"?>\n",
    "<svg version = \"1.1\"\n",
    "  baseProfile=\"full\"\n",
    "  xmlns = \"http://www.w3.org/2000/svg\"\n",
    "  xmlns:xlink = \"http://www.w3.org/1999/xlink\"\n",
    "  xmlns:ev =\"http://www.w3.org/2001/xml-events\"\n",
    "  xmlns:inkscape =\"http://www.inkscape.org/namespaces/inkscape\"\n",
};

// Both strings are attributes from the middle of a path tag. The two markers share them and turn
// the same shape by different transforms.
const char kMarkerStyle[] =
    "        style=\"font-size:12.0;fill-rule:evenodd;stroke-width:0.62500000;stroke-linejoin:round;\"\n";
const char kMarkerPath[] =
    "        d=\"M 8.7185878,4.0337352 L -2.2072895,0.016013256 L 8.7185884,-4.0017078 C 6.9730900,-1.6296469 "
    "6.9831476,1.6157441 8.7185878,4.0337352 z\"\n";

}  // namespace

SVG_WRITER::~SVG_WRITER()
{
    // Ends a document that is still open, so the output function and its context must be valid
    // until the writer is gone.
    if (open_)
        close();
}

// A null output silences the writer: write and writef then do nothing.
void SVG_WRITER::setOutput(SVG_OUTPUT output, void* context)
{
    output_ = output;
    context_ = context;
}

void SVG_WRITER::write(const char* text)
{
    if (output_ && text)
        output_(text, context_);
}

void SVG_WRITER::writef(const char* format, ...)
{
    if (!output_)
        return;
    va_list arguments;
    va_start(arguments, format);
    FormatToString(buffer_, format, arguments);
    va_end(arguments);
    // The output receives a pointer into buffer_, which the next writef reuses, so it must copy
    // what it wants to keep.
    write(buffer_.c_str());
}

void SVG_WRITER::writeAttributes(Kind kind, const ATTRIBUTE_SET* attrs)
{
    if (!attrs || !output_)
        return;
    const char* const* names = kind == Kind::Group     ? kGroupNames
                               : kind == Kind::Line    ? kLineNames
                               : kind == Kind::Polygon ? kPolygonNames
                                                       : kTextNames;
    for (; *names; ++names) {
        const char* value = attrs->get(*names);
        // Only an absent attribute is skipped; one with an empty value is still written, with
        // nothing between the quotes.
        if (!value)
            continue;
        write(" ");
        write(*names);
        write("=\"");
        write(value);
        write("\"");
    }
}

// format must take a string and two doubles, in that order. The string is first for the first
// point and next for the others: with an empty first and a space as next, the points (1, 2) and
// (3, 4) become 1.0000,2.0000 3.0000,4.0000 in a points list. Null arrays or a count of 0 write
// nothing, which leaves the attribute empty.
void SVG_WRITER::writePoints(const char* format, const char* first, const char* next, const double* xs,
                             const double* ys, int count)
{
    if (!xs || !ys)
        return;
    for (int i = 0; i < count; ++i)
        writef(format, i == 0 ? first : next, xs[i], ys[i]);
}

// Height comes before width in the parameters. Call this before any drawing, since it writes the
// root element that the others belong in.
void SVG_WRITER::beginDocument(int height, int width)
{
    for (const char* line : kDocumentHead)
        write(line);
    writef("  height = \"%ipx\" width = \"%ipx\">\n", height, width);
    write("  <defs id=\"defs1\">\n");
    // Elements can refer to the two markers by id, for example a line whose style holds
    // marker-start:url(#Arrow2Lstart).
    write("    <marker id=\"Arrow2Lstart\" inkscape:stockid=\"Arrow2Lstart\" orient=\"auto\" refY=\"0.0\" "
          "refX=\"0.0\" style=\"overflow:visible;\">\n");
    write("      <path id=\"path1\"\n");
    write(kMarkerStyle);
    write(kMarkerPath);
    write("        transform=\"scale(1.1) translate(1,0)\" />\n");
    write("    </marker>\n");
    write("    <marker id=\"Arrow2Lend\" inkscape:stockid=\"Arrow2Lend\" orient=\"auto\" refY=\"0.0\" "
          "refX=\"0.0\" style=\"overflow:visible;\">\n");
    write("      <path id=\"path2\"\n");
    write(kMarkerStyle);
    write(kMarkerPath);
    // The half turn makes this arrow point the opposite way from the start marker.
    write("        transform=\"scale(1.1) rotate(180) translate(1,0)\" />\n");
    write("    </marker>\n");
    write("  </defs>\n");
    open_ = true;
}

void SVG_WRITER::close()
{
    write("</svg>\n");
    // Keeps the destructor from writing a second end tag.
    open_ = false;
}

// Each call needs its own endGroup, as the writer does not count open groups; SVG_GROUP_SCOPE can
// do the pairing.
void SVG_WRITER::beginGroup(const ATTRIBUTE_SET* attrs)
{
    write("<g");
    writeAttributes(Kind::Group, attrs);
    write(">\n");
}

void SVG_WRITER::endGroup() { write("</g>\n"); }

// element has to end in a space, because the points attribute follows it directly.
void SVG_WRITER::pointsElement(const char* element, Kind kind, const double* xs, const double* ys, int count,
                               const ATTRIBUTE_SET* attrs)
{
    write(element);
    write("points=\"");
    writePoints("%s%.4f,%.4f", "", " ", xs, ys, count);
    write("\"");
    writeAttributes(kind, attrs);
    write("/>\n");
}

void SVG_WRITER::polyline(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs)
{
    pointsElement("<polyline ", Kind::Line, xs, ys, count, attrs);
}

void SVG_WRITER::line(double x1, double y1, double x2, double y2, const ATTRIBUTE_SET* attrs)
{
    writef("<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\"", x1, y1, x2, y2);
    writeAttributes(Kind::Line, attrs);
    write("/>\n");
}

void SVG_WRITER::polyline(const double* xs, const double* ys, int count) { polyline(xs, ys, count, nullptr); }

void SVG_WRITER::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, nullptr); }

void SVG_WRITER::polygon(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs)
{
    pointsElement("<polygon ", Kind::Polygon, xs, ys, count, attrs);
}

void SVG_WRITER::polygon(const double* xs, const double* ys, int count) { polygon(xs, ys, count, nullptr); }

void SVG_WRITER::circle(double cx, double cy, double r, const ATTRIBUTE_SET* attrs)
{
    writef("<circle cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\"", cx, cy, r);
    writeAttributes(Kind::Polygon, attrs);
    write("/>\n");
}

void SVG_WRITER::circle(double cx, double cy, double r) { circle(cx, cy, r, nullptr); }

void SVG_WRITER::text(double x, double y, const char* text, const ATTRIBUTE_SET* attrs)
{
    writef("<text x=\"%.3f\" y=\"%.3f\"", x, y);
    writeAttributes(Kind::Text, attrs);
    write(">\n");
    // The parameter hides the method of the same name here. SVG's default white-space handling
    // drops the line breaks around the text, and a null text leaves only those.
    write(text);
    write("\n");
    write("</text>\n");
}

// Needs this-> because the parameter hides the method's name.
void SVG_WRITER::text(double x, double y, const char* text) { this->text(x, y, text, nullptr); }

void SVG_WRITER::linePath(double x1, double y1, double x2, double y2, const ATTRIBUTE_SET* attrs)
{
    const double xs[2] = {x1, x2};
    const double ys[2] = {y1, y2};
    path(xs, ys, 2, false, attrs);
}

void SVG_WRITER::path(const double* xs, const double* ys, int count, bool closed, const ATTRIBUTE_SET* attrs)
{
    write("<path d=\"");
    // The points (1, 2) and (3, 4) give M 1.0000 2.0000 L 3.0000 4.0000, and a closed path gets a
    // Z after that.
    writePoints("%s %.4f %.4f", "M", " L", xs, ys, count);
    if (closed)
        write(" Z");
    write("\"");
    writeAttributes(Kind::Line, attrs);
    write("/>\n");
}

void SVG_WRITER::linePath(double x1, double y1, double x2, double y2) { linePath(x1, y1, x2, y2, nullptr); }

void SVG_WRITER::path(const double* xs, const double* ys, int count, bool closed)
{
    path(xs, ys, count, closed, nullptr);
}

// The caller owns the builder and hands it to deletePath in the end. writePath does not delete it,
// so one path can be written several times with different attributes.
SVG_PATH* SVG_WRITER::newPath() { return new SVG_PATH(); }

void SVG_WRITER::writePath(SVG_PATH* builder, const ATTRIBUTE_SET* attrs)
{
    // A null builder still produces a path element, with empty data.
    const char* data = builder ? builder->text() : "";
    write("<path d=\"");
    write(data);
    write("\"");
    writeAttributes(Kind::Line, attrs);
    write("/>\n");
}

void SVG_WRITER::deletePath(SVG_PATH* builder) { delete builder; }

// ---- Path writer ------------------------------------------------------------------------------

void SVG_PATH_WRITER::polyline(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs)
{
    path(xs, ys, count, false, attrs);
}

void SVG_PATH_WRITER::line(double x1, double y1, double x2, double y2, const ATTRIBUTE_SET* attrs)
{
    // Written with four decimals, where the line element of SVG_WRITER has three.
    linePath(x1, y1, x2, y2, attrs);
}

void SVG_PATH_WRITER::polyline(const double* xs, const double* ys, int count)
{
    path(xs, ys, count, false, nullptr);
}

void SVG_PATH_WRITER::line(double x1, double y1, double x2, double y2) { linePath(x1, y1, x2, y2, nullptr); }

void SVG_PATH_WRITER::polygon(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs)
{
    // The closing Z takes the place of the polygon element's implied last side. As paths use the
    // line table, a style attribute is written here, unlike in SVG_WRITER::polygon.
    path(xs, ys, count, true, attrs);
}

void SVG_PATH_WRITER::polygon(const double* xs, const double* ys, int count)
{
    path(xs, ys, count, true, nullptr);
}

// ---- Group scope ------------------------------------------------------------------------------

SVG_GROUP_SCOPE::SVG_GROUP_SCOPE(const ATTRIBUTE_SET* attrs, SVG_WRITER* writer) : attrs_(attrs), writer_(writer)
{
    // active_ is set only together with a written start tag, so that end answers it with exactly
    // one end tag.
    if (attrs_ && writer_) {
        writer_->beginGroup(attrs_);
        active_ = true;
    }
}

void SVG_GROUP_SCOPE::end()
{
    // Clearing the flag makes a second call write nothing. The writer is held by plain pointer and
    // must still exist when the group ends.
    if (active_) {
        writer_->endGroup();
        active_ = false;
    }
}
