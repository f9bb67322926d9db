#pragma once
// A small streaming writer of SVG 1.1 documents: layer groups, lines,
// polylines, polygons, circles, texts and paths, with presentation
// attributes taken from an attribute set.  Every piece of text goes to an
// output function at once; only a path builder accumulates text.  Texts and
// attribute values are written as given (nothing is escaped).

#include "KavemApi.h"

#include <string>
#include <vector>

// Receives each piece of output; its result is ignored.
using SVG_OUTPUT = int (*)(const char* text, void* context);

class KAVEM_API ATTRIBUTE_SET {
public:
    // Answers true to stop the walk.
    using VISITOR = bool (*)(const char* name, const char* value, void* context);

    virtual ~ATTRIBUTE_SET() = default;
    // Replaces the value of an entry of that name (case-insensitive) or
    // appends one; a null value stores an empty value.
    virtual void set(const char* name, const char* value) = 0;
    // The value of the first entry of that name, null when there is none.
    virtual const char* get(const char* name) const = 0;
    // With a null fn the number of entries; otherwise visits the entries in
    // order until fn answers true and returns how many were visited.
    virtual int forEach(VISITOR fn, void* context) const = 0;
};

class KAVEM_API SVG_ATTRIBUTES : public ATTRIBUTE_SET {
public:
    SVG_ATTRIBUTES() = default;
    SVG_ATTRIBUTES(const SVG_ATTRIBUTES&) = default;
    SVG_ATTRIBUTES& operator=(const SVG_ATTRIBUTES& other) { return assign(other); }

    void set(const char* name, const char* value) override;
    const char* get(const char* name) const override;
    int forEach(VISITOR fn, void* context) const override;

    // Empties the set, then sets every entry of other.
    SVG_ATTRIBUTES& assign(const ATTRIBUTE_SET& other);
    // Sets every entry of other: equal names replaced, new ones appended.
    SVG_ATTRIBUTES& merge(const ATTRIBUTE_SET& other);

private:
    std::vector<std::string> names_;
    std::vector<std::string> values_;
};

// Path data assembled command by command ("M1.000,2.000 L...").  Made and
// destroyed by a writer's newPath and deletePath.
class KAVEM_API SVG_PATH {
public:
    virtual ~SVG_PATH() = default;

    virtual void moveTo(double x, double y);
    virtual void moveBy(double dx, double dy);
    virtual void lineTo(double x, double y);
    virtual void lineBy(double dx, double dy);
    virtual void curveTo(double x1, double y1, double x2, double y2, double x, double y);
    virtual void curveBy(double x1, double y1, double x2, double y2, double x, double y);
    virtual void smoothCurveTo(double x2, double y2, double x, double y);
    virtual void smoothCurveBy(double x2, double y2, double x, double y);
    virtual void quadTo(double x1, double y1, double x, double y);
    virtual void quadBy(double x1, double y1, double x, double y);
    virtual void smoothQuadTo(double x, double y);
    virtual void smoothQuadBy(double x, double y);
    // flags: bit 0 the large-arc flag, bit 1 the sweep flag.
    virtual void arcTo(double rx, double ry, double rotation, int flags, double x, double y);
    virtual void arcBy(double rx, double ry, double rotation, int flags, double x, double y);
    virtual void close();
    // The accumulated path data; empty when nothing was added.
    virtual const char* text() const;

private:
    friend class SVG_WRITER;
    SVG_PATH() = default;

    void point(const char* command, double x, double y);
    void twoPoints(const char* command, double x1, double y1, double x2, double y2);
    void arc(const char* command, double rx, double ry, double rotation, int flags, double x, double y);

    std::string buffer_;
    std::string data_;
};

// Writes lines, polylines and polygons as their own elements.
class KAVEM_API SVG_WRITER {
public:
    SVG_WRITER() = default;
    // Writes "</svg>" when the document is still open.
    virtual ~SVG_WRITER();
    SVG_WRITER(const SVG_WRITER&) = delete;
    SVG_WRITER& operator=(const SVG_WRITER&) = delete;

    void setOutput(SVG_OUTPUT output, void* context);

    virtual void beginGroup(const ATTRIBUTE_SET* attrs);
    virtual void endGroup();
    virtual void polyline(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs);
    virtual void line(double x1, double y1, double x2, double y2, const ATTRIBUTE_SET* attrs);
    virtual void polyline(const double* xs, const double* ys, int count);
    virtual void line(double x1, double y1, double x2, double y2);
    virtual void polygon(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs);
    virtual void polygon(const double* xs, const double* ys, int count);
    virtual void circle(double cx, double cy, double r, const ATTRIBUTE_SET* attrs);
    virtual void circle(double cx, double cy, double r);
    virtual void text(double x, double y, const char* text, const ATTRIBUTE_SET* attrs);
    virtual void text(double x, double y, const char* text);
    virtual void linePath(double x1, double y1, double x2, double y2, const ATTRIBUTE_SET* attrs);
    virtual void path(const double* xs, const double* ys, int count, bool closed, const ATTRIBUTE_SET* attrs);
    virtual void linePath(double x1, double y1, double x2, double y2);
    virtual void path(const double* xs, const double* ys, int count, bool closed);
    virtual SVG_PATH* newPath();
    virtual void writePath(SVG_PATH* builder, const ATTRIBUTE_SET* attrs);
    virtual void deletePath(SVG_PATH* builder);

    // Passes text to the output function, when one is set.
    void write(const char* text);
    // The XML declaration, the svg element's opening tag and the arrow
    // markers; the document is open afterwards.
    void beginDocument(int height, int width);
    void close();
    bool isOpen() const { return open_; }

protected:
    enum class Kind { Group, Line, Polygon, Text };
    void writeAttributes(Kind kind, const ATTRIBUTE_SET* attrs);
    // Formats into the buffer (C locale) and writes it.
    void writef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void writePoints(const char* format, const char* first, const char* next, const double* xs,
                     const double* ys, int count);
    // "<polyline " or "<polygon ", its points attribute and attributes.
    void pointsElement(const char* element, Kind kind, const double* xs, const double* ys, int count,
                       const ATTRIBUTE_SET* attrs);

private:
    SVG_OUTPUT output_ = nullptr;
    void* context_ = nullptr;
    std::string buffer_;
    bool open_ = false;
};

// Writes lines, polylines and polygons as path elements.
class KAVEM_API SVG_PATH_WRITER : public SVG_WRITER {
public:
    void polyline(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs) override;
    void line(double x1, double y1, double x2, double y2, const ATTRIBUTE_SET* attrs) override;
    void polyline(const double* xs, const double* ys, int count) override;
    void line(double x1, double y1, double x2, double y2) override;
    void polygon(const double* xs, const double* ys, int count, const ATTRIBUTE_SET* attrs) override;
    void polygon(const double* xs, const double* ys, int count) override;
};

// Opens a group for its lifetime; with a null set or writer it opens none.
class KAVEM_API SVG_GROUP_SCOPE {
public:
    SVG_GROUP_SCOPE(const ATTRIBUTE_SET* attrs, SVG_WRITER* writer);
    ~SVG_GROUP_SCOPE() { end(); }
    SVG_GROUP_SCOPE(const SVG_GROUP_SCOPE&) = delete;
    SVG_GROUP_SCOPE& operator=(const SVG_GROUP_SCOPE&) = delete;

    void end();

private:
    const ATTRIBUTE_SET* attrs_;
    SVG_WRITER* writer_;
    bool active_ = false;
};
