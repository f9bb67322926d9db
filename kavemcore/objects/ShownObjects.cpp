/*
 * Stores, loads and draws geometry held as coloured segments, faces or dots, and builds such
 * objects or polyhedron figures from face sets, triangle groups and cutting planes. Saving first
 * turns the face set into a byte image; getSize and write both rebuild it, so the announced size
 * and the written bytes agree. Loading gathers the record in local values before it changes the
 * object. For the screen, a view object registered for each type hands out a drawer, whose draw
 * call ends in DrawObjectShow or DrawObjectDot2.
 */
#include "objects/ShownObjects.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/TriangleGroups.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/GrayImage.h"
#include "Photo/SceneObjects.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/Stream.h"
#include "mainlib/TerminalOutput.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cstring>
#include <vector>

namespace {

// Four 32-bit words: the leading 1, the segment count, the edge colour and the image size.
constexpr int kHeaderBytes = 16;
// Six doubles and one 32-bit colour, 6 * 8 + 4 = 52; the offsets in write and read depend on this
// layout.
constexpr int kSegmentBytes = 52;

// Holds one decoded segment while read is still under way, so a stream error leaves the list as it
// was.
struct SEGMENT_VALUES {
    DEVORU a, b;
    uint32_t colour;
};

}  // namespace

// ---- OBJECT_SHOW --------------------------------------------------------------------------

OBJECT_SHOW::OBJECT_SHOW(const char* name) : NAMED_OBJECT(name) {}

OBJECT_SHOW::~OBJECT_SHOW() = default;

int OBJECT_SHOW::getType() const
{
    return OBJECT_SHOW_TYPE;
}

const char* OBJECT_SHOW::getTypeName() const
{
    return "OBJECT_SHOW";
}

void OBJECT_SHOW::setFaces(FACE_SET* faces)
{
    // The set held before is deleted here, so a pointer got earlier from faces() must not be used
    // afterwards.
    faces_.reset(faces);
}

SHOW_SEGMENT* OBJECT_SHOW::addSegment(const DEVORU& a, const DEVORU& b, int colour)
{
    auto* segment = new SHOW_SEGMENT;
    segment->a = a;
    segment->b = b;
    segment->key = colour;
    segments.addLast(segment);
    return segment;
}

void OBJECT_SHOW::rebuildImage()
{
    // A count of 0 is how the record says "no faces"; a failed write returns to it, so a
    // half-written image is not saved.
    image.setCount(0);
    if (!faces_)
        return;
    BUFFER_STREAM out(0, &image);
    if (!WritePolyhedFile(out, *faces_, nullptr))
        image.setCount(0);
}

int OBJECT_SHOW::getSize(STREAM& stream)
{
    rebuildImage();
    // Must add up to what write puts out: two segments and no faces give 16 + 104 = 120 bytes plus
    // the name string.
    return static_cast<int>(image.count) + stream.sizeofString(getName()) +
           kSegmentBytes * static_cast<int>(segments.listSize) + kHeaderBytes;
}

void OBJECT_SHOW::write(STREAM& stream)
{
    // Has to come before the header, which carries image.count; the faces may have changed since
    // getSize ran.
    rebuildImage();
    WriteU32(stream, 1);
    WriteU32(stream, segments.listSize);
    WriteI32(stream, edgeColour);
    WriteU32(stream, image.count);
    stream.writeString(getName());
    for (LIST_ITEM* it = segments.fPtr; it; it = it->nextPtr) {
        const auto* s = static_cast<const SHOW_SEGMENT*>(it);
        unsigned char bytes[kSegmentBytes];
        const double v[6] = {s->a.x, s->a.y, s->a.z, s->b.x, s->b.y, s->b.z};
        for (int i = 0; i < 6; ++i)
            StoreLEDouble(bytes + 8 * i, v[i]);
        StoreLE32(bytes + 48, static_cast<uint32_t>(s->key));
        stream.write(bytes, kSegmentBytes);
    }
    if (image.count)
        stream.write(image.data, static_cast<int>(image.count));
}

void OBJECT_SHOW::read(STREAM& stream)
{
    ReadU32(stream);  // the version word, 1
    // The count is checked against the bytes left, at 52 per segment, before it sizes the vector
    // below.
    const uint32_t segmentCount = stream.readCount(kSegmentBytes);
    const int32_t colour = ReadI32(stream);
    const uint32_t imageSize = stream.readCount(1);
    char* text = nullptr;
    stream.readString(text);
    // Owned from here on, so the text is freed if one of the later reads throws.
    std::unique_ptr<char[]> name(text);
    std::vector<SEGMENT_VALUES> values(segmentCount);
    for (SEGMENT_VALUES& v : values) {
        unsigned char bytes[kSegmentBytes];
        stream.read(bytes, kSegmentBytes);
        v.a = DEVORU(LoadLEDouble(bytes), LoadLEDouble(bytes + 8), LoadLEDouble(bytes + 16));
        v.b = DEVORU(LoadLEDouble(bytes + 24), LoadLEDouble(bytes + 32), LoadLEDouble(bytes + 40));
        v.colour = LoadLE32(bytes + 48);
    }
    CHAR_BUFFER bytes;
    bytes.setCount(imageSize);
    if (imageSize)
        stream.read(bytes.data, static_cast<int>(imageSize));

    // The whole record is in: the object changes now.
    edgeColour = colour;
    setName(name.get());
    // Items already in the list are reused: with 5 held and 3 stored, the last 2 are deleted and
    // the first 3 overwritten. Both loops together leave exactly segmentCount items, which is why
    // the walk below needs no null test.
    while (segments.listSize > segmentCount)
        segments.deleteItem(segments.lPtr);
    while (segments.listSize < segmentCount)
        segments.addLast(new SHOW_SEGMENT);
    LIST_ITEM* it = segments.fPtr;
    for (const SEGMENT_VALUES& v : values) {
        auto* s = static_cast<SHOW_SEGMENT*>(it);
        s->a = v.a;
        s->b = v.b;
        s->key = static_cast<int>(v.colour);
        it = it->nextPtr;
    }
    image = bytes;
    if (imageSize) {
        auto faces = std::make_unique<FACE_SET>();
        VIEW_READ_STREAM in(image.data, image.count);
        // Parsing goes into a fresh set that replaces the old one only on success. Damaged faces
        // do not fail the load: the name, colour and segments just read stay.
        if (ReadPolyhedFile(in, *faces, nullptr)) {
            faces_ = std::move(faces);
        } else {
            faces_.reset();
            error_printf("Object show '%s': the stored faces are damaged and were dropped\n",
                         getName() ? getName() : "");
        }
    }
}

// ---- OBJECT_DOT2 --------------------------------------------------------------------------

int OBJECT_DOT2::getType() const
{
    return OBJECT_DOT2_TYPE;
}

const char* OBJECT_DOT2::getTypeName() const
{
    return "OBJECT_DOT2";
}

OBJECT* NewObjectShow()
{
    return new OBJECT_SHOW;
}

int IsObjectShow(const OBJECT* object)
{
    return object && object->getType() == OBJECT_SHOW_TYPE ? 1 : 0;
}

int IsObjectDot2(const OBJECT* object)
{
    return object && object->getType() == OBJECT_DOT2_TYPE ? 1 : 0;
}

// ---- Drawing ------------------------------------------------------------------------------

namespace {

// Turns a model point into pixels: spin, scale and shift, then y runs across and z runs up, while
// x is the depth and is dropped. With a = b = 1, c = 100 and d = 200, a turned point (5, 10, 20)
// lands on (110, 180). It refers to the view, so it must not outlive it.
struct SCREEN_MAP {
    const CONFORM& view;
    double a, b, c, d;
    void operator()(const DEVORU& p, int& x, int& y) const
    {
        const DEVORU q = view.scale * view.spin(p) + view.shift;
        x = static_cast<int>(c + a * q.y);
        y = static_cast<int>(d - b * q.z);
    }
};

}  // namespace

void DrawObjectShow(CANVAS& canvas, const OBJECT_SHOW* show, const CONFORM& view, double a, double b, double c,
                    double d)
{
    if (!show)
        return;
    const SCREEN_MAP map{view, a, b, c, d};
    int x0, y0, x1, y1;
    for (LIST_ITEM* it = show->segments.fPtr; it; it = it->nextPtr) {
        const auto* s = static_cast<const SHOW_SEGMENT*>(it);
        // Just the low byte picks the colour; the higher bits of the key are saved but have no
        // effect here.
        canvas.setColor(s->key & 0xFF, 0);
        map(s->a, x0, y0);
        map(s->b, x1, y1);
        canvas.line(x0, y0, x1, y1);
    }
    const FACE_SET* faces = show->faces();
    if (!faces)
        return;
    const int n = faces->faces.count;
    const int points = faces->points.count;
    std::vector<char> front(static_cast<std::size_t>(n > 0 ? n : 0));
    // Worked out for all faces before any edge is drawn, because an edge also needs the flag of
    // its neighbour, which may come later in the array. A face seen exactly edge-on (x = 0) counts
    // as turned away.
    for (int f = 0; f < n; ++f)
        front[f] = view.spin(faces->faces.data[f].plane.normal).x > 0;
    canvas.setColor(show->edgeColour, 0);
    for (int f = 0; f < n; ++f) {
        const FACE& face = faces->faces.data[f];
        // The ring is read up to index count, one past the last corner, to close the outline, and
        // the neighbours are read as well. A triangle must therefore bring at least 10 indices, or
        // the face is skipped.
        if (face.count <= 0 || face.indices.count < 3 * face.count + 1)
            continue;
        for (int j = 0; j < face.count; ++j) {
            const int u = face.ring()[j];
            const int v = face.ring()[j + 1];
            const int t = face.neighbours()[j];
            // A neighbour of -1 marks an open edge and is valid; other values outside the arrays
            // drop this edge alone.
            if (u < 0 || u >= points || v < 0 || v >= points || t < -1 || t >= n)
                continue;
            // Two faces sharing an edge run along it in opposite directions, so 3 to 7 is drawn
            // and its twin 7 to 3 is passed over. An open edge has no twin and is drawn either way
            // round.
            if (!(v >= u || t == -1))
                continue;
            map(faces->points.data[u], x0, y0);
            map(faces->points.data[v], x1, y1);
            if (front[f] || (t >= 0 && front[t]))
                canvas.line(x0, y0, x1, y1);
            else
                canvas.dottedLine(x0, y0, x1, y1);
        }
    }
}

void DrawObjectDot2(CANVAS& canvas, const OBJECT_DOT2* dots, const CONFORM& view, double a, double b, double c,
                    double d)
{
    if (!dots || !dots->points || !dots->colours)
        return;
    // The square grows with view.scale alone, not with a or b: at scale 10, h is 3.5, and a centre
    // at 100.5 fills from 97 to 104.
    const double h = 0.35 * view.scale;
    for (int i = 0; i < dots->count; ++i) {
        canvas.setColor(dots->colours[i], 0);
        // The dots are flat: their x takes the place of the model's y and their y that of its z.
        // The added 0.5 makes the cast round positive positions to the nearest pixel.
        const double x = c + 0.5 + a * (view.shift.y + view.scale * dots->points[i].x);
        const double y = d + 0.5 - b * (view.shift.z + view.scale * dots->points[i].y);
        canvas.fillRect(static_cast<int>(x - h), static_cast<int>(y - h), static_cast<int>(x + h),
                        static_cast<int>(y + h));
    }
}

// ---- Scene views --------------------------------------------------------------------------

namespace {

// The drawer is a member of the view and lives as long as it does, so callers must not delete it.
// It looks at the shown object anew on each draw.
class OBJECT_SHOW_VIEW final : public SCENE_OBJECT {
public:
    int getType() const override { return OBJECT_SHOW_VIEW_TYPE; }
    // Its own drawer.
    SCENE_DRAWER* drawer(SCENE_DRAWER*) override { return &drawer_; }

private:
    class DRAWER final : public SCENE_DRAWER {
    public:
        explicit DRAWER(OBJECT_SHOW_VIEW& view) : view_(view) {}
        void draw(CANVAS& canvas, const CONFORM& placement, double a, double b, double c, double d) override
        {
            // The type test guards the cast and also covers a view that shows nothing.
            if (IsObjectShow(view_.shown))
                DrawObjectShow(canvas, static_cast<const OBJECT_SHOW*>(view_.shown), placement, a, b, c, d);
        }

    private:
        OBJECT_SHOW_VIEW& view_;
    };
    DRAWER drawer_{*this};
};

class OBJECT_DOT2_VIEW final : public SCENE_OBJECT {
public:
    int getType() const override { return OBJECT_DOT2_VIEW_TYPE; }
    // A new drawer over the shown dots, owned by the caller.
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override
    {
        // An existing drawer is handed back unchanged and keeps the dots pointer it was made with.
        if (existing)
            return existing;
        return new DRAWER(IsObjectDot2(shown) ? static_cast<const OBJECT_DOT2*>(shown) : nullptr);
    }

private:
    class DRAWER final : public SCENE_DRAWER {
    public:
        explicit DRAWER(const OBJECT_DOT2* dots) : dots_(dots) {}
        void draw(CANVAS& canvas, const CONFORM& placement, double a, double b, double c, double d) override
        {
            DrawObjectDot2(canvas, dots_, placement, a, b, c, d);
        }

    private:
        // Not owned: the dots must outlive the drawer. Null draws nothing.
        const OBJECT_DOT2* dots_;
    };
};

SCENE_OBJECT* NewObjectShowView()
{
    return new OBJECT_SHOW_VIEW;
}

SCENE_OBJECT* NewObjectDot2View()
{
    return new OBJECT_DOT2_VIEW;
}

}  // namespace

void RegisterObjectShowView()
{
    RegisterSceneObjectFactory(&NewObjectShowView, OBJECT_SHOW_VIEW_TYPE, &IsObjectShow);
}

void RegisterObjectDot2View()
{
    RegisterSceneObjectFactory(&NewObjectDot2View, OBJECT_DOT2_VIEW_TYPE, &IsObjectDot2);
}

// ---- Builders -----------------------------------------------------------------------------

OBJECT* ShowFaceSet(const char* name, const FACE_SET* faces)
{
    if (!faces)
        return nullptr;
    // Only a closed surface is a figure: every edge has its neighbour.
    int linked = 0;
    int open = 0;
    // An empty set also has no open edges, so linked > 0 is needed to keep it out. When the
    // conversion answers null, control falls through and the faces are still shown as an
    // OBJECT_SHOW.
    faces->countEdges(linked, open);
    if (open == 0 && linked > 0)
        if (POLYHEDRON* polyhedron = FaceSetToPolyhedron(*faces))
            return new POLYHEDRON_ENTRY(polyhedron);
    auto* show = new OBJECT_SHOW(name);
    // The caller keeps its set; ShowTriangleGroups passes a local one that is gone once it
    // returns.
    auto copy = std::make_unique<FACE_SET>();
    copy->setPoints(ARRAY_VIEW<DEVORU>(faces->points.data, faces->points.count));
    copy->faces.assign(faces->faces);
    show->setFaces(copy.release());
    RaiseObjectCreated(show);
    LinkObjects(&ProcessObjectsRoot, show);
    LinkObjects(&FiguresRoot, show);
    return show;
}

OBJECT* ShowTriangleGroups(const char* name, const GROUPED_TRIANGLES* triangles)
{
    FACE_SET faces;
    if (!MergeTriangleGroups(triangles, &faces))
        return nullptr;
    OBJECT* shown = ShowFaceSet(name, &faces);
    // An OBJECT_SHOW already got the name in its constructor; a figure did not, as ShowFaceSet
    // leaves the name out for it.
    if (shown && !IsObjectShow(shown))
        shown->setName(name);
    return shown;
}

OBJECT_SHOW* MakeObjectShow(const char* name, LIST* segments)
{
    auto* show = new OBJECT_SHOW(name);
    // The items must be SHOW_SEGMENTs, since drawing and saving cast them without a check.
    if (segments)
        segments->moveAllToEnd(show->segments);
    RaiseObjectCreated(show);
    return show;
}

// Starts from the whole cube and cuts it once per record, so n = 0 or null records give the uncut
// cube.
OBJECT* MakeFigureFromPlanes(const char* name, const void* records, int n, double halfSize, int recordSize)
{
    BODY body;
    MakeCubeBody(body, halfSize);
    const auto* bytes = static_cast<const unsigned char*>(records);
    for (int i = 0; i < n && bytes; ++i) {
        PLANE plane;
        // Copied out because a record need not be aligned for PLANE. The offset is computed in
        // size_t: record 3 at 48 bytes apart starts at byte 144.
        std::memcpy(&plane, bytes + static_cast<std::size_t>(i) * static_cast<std::size_t>(recordSize), sizeof plane);
        BODY spare;
        body.cutByPlane(plane, spare, KEY_UNSET);
    }
    POLYHEDRON* polyhedron = BodyToPolyhedron(body);
    if (!polyhedron)
        return nullptr;
    auto* figure = new POLYHEDRON_ENTRY(polyhedron);
    figure->setName(name);
    return figure;
}

OBJECT* MakeFragmentFigure(POLYHEDRON* polyhedron)
{
    return polyhedron ? new POLYHEDRON_ENTRY(polyhedron) : nullptr;
}
