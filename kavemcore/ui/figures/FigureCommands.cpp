#include "ui/figures/FigureCommands.h"

#include "mainlib/TextReader.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "mainlib/Terminal.h"
#include "mainlib/TextFiles.h"
#include "glue_vc/Print.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "scan/ContourFeatures.h"
#include "scan/ContourMarks.h"
#include "scan/ContourRegeneration.h"
#include "scan/OutsideContourMerge.h"
#include "Device/StationState.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourPrism.h"
#include "scan/OutlineProjection.h"
#include "scan/PhotoSubsets.h"
#include "scan/PointHull.h"
#include "scan/PolyhedronParts.h"
#include "scan/PrismCut.h"
#include "scan/ProfileZones.h"
#include "scan/ReconSets.h"
#include "scan/FacetRings.h"
#include "scan/ScanPlane.h"
#include "scan/defects/DustMarker.h"
#include "ui/contours/ContourList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The words of a plane line; commas and control characters separate them
// like blanks.
std::vector<std::string> PlaneWords(const char* line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = line; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ',' || c == ' ' || c < 0x20 || c == 0x7F) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(*p);
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// A word's number in the C locale; false when the word is no number.
bool WordNumber(const std::string& word, double& value)
{
    const char* first = word.data();
    if (*first == '+')
        ++first;
    value = 0;
    const auto result = std::from_chars(first, word.data() + word.size(), value);
    return result.ec == std::errc();
}

std::vector<PLANE> ReadPlanes(FileReader& reader)
{
    std::vector<PLANE> planes;
    while (reader.readLine()) {
        const std::vector<std::string> words = PlaneWords(reader.currentLine());
        if (words.size() < 4)
            continue;
        double a = 0, b = 0, c = 0, d = 0;
        if (!WordNumber(words[0], a) || !WordNumber(words[1], b) || !WordNumber(words[2], c) ||
            !WordNumber(words[3], d))
            continue;
        // A plane of infinite or undefined numbers, or without a normal,
        // cuts nothing sound.
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d) ||
            (a == 0 && b == 0 && c == 0))
            continue;
        planes.emplace_back(DEVORU(a, b, c), -d);
    }
    return planes;
}

CommandBinding gFigureCommandsBindings[] = {
    {"getobjectname", &GetObjectNamesCommand},
    {"gon", &GetObjectNamesCommand},
    {"copyfigurebasis", &CopyFigureBasisCommand},
    {"ReadVUZ", &ReadVuzCommand},
    {"ModelCutByContours", &ModelCutByContoursCommand},
    {"HullPlanes", &HullPlanesCommand},
    {"PrincipalBox", &PrincipalBoxCommand},
    {"OutlineSelfTest", &OutlineSelfTestCommand},
    {"SelectPhotoSubset", &SelectPhotoSubsetCommand},
    {"ScanContourChecks", &ScanContourChecksCommand},
    {"MarkContourFeatures", &MarkContourFeaturesCommand},
    {"ReconHeights", &ReconHeightsCommand},
    {"MarkContourProfile", &MarkContourProfileCommand},
    {"RegenerateContours", &RegenerateContoursCommand},
    {"ReduceModelEdges", &ReduceModelEdgesCommand},
    {"FacetRingModel", &FacetRingModelCommand},
};

void Say(const std::string& line) { TerminalWriteLine(line.c_str(), 1, TERMINAL_COLOUR_TEXT); }

// The named figure's polyhedron, or null after saying why.
FIGURE_ENTRY* FigureWithModel(const char* command, const char* name)
{
    FIGURE_ENTRY* figure = FindFigureNamed(name);
    if (!figure || !figure->placed || !figure->placed->polyhedron) {
        Say(std::string(command) + ": no figure with a model named " + name);
        return nullptr;
    }
    return figure;
}

// A number argument; false after saying why when it is none.
bool NumberArgument(const char* command, const char* word, double& value)
{
    if (WordNumber(word, value) && std::isfinite(value))
        return true;
    Say(std::string(command) + ": " + word + " is no number");
    return false;
}

// The listed contours, oldest first.
std::vector<CONTOUR*> Listed()
{
    std::vector<CONTOUR*> contours(static_cast<size_t>(std::max(ListedContours(nullptr, 0), 0)));
    contours.resize(static_cast<size_t>(ListedContours(contours.data(), static_cast<int>(contours.size()))));
    return contours;
}

std::string Number(double v)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

}  // namespace

int GetObjectNamesCommand(int, char**)
{
    std::vector<std::string> names;
    {
        LINK_LOCK hold;
        for (OBJECT_LINK* link = FiguresRoot.firstLink(); link; link = link->next()) {
            const char* name = link->target()->getName();
            names.emplace_back(name ? name : "");
        }
    }
    for (const std::string& name : names)
        TerminalWriteLine(name.c_str(), 1, TERMINAL_COLOUR_TEXT);
    return 0;
}

FIGURE_ENTRY* FindFigureNamed(const char* name)
{
    LINK_LOCK hold;
    for (OBJECT_LINK* link = FiguresRoot.firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        if (!IsFigure(target))
            continue;
        const char* figureName = target->getName();
        if (figureName && std::strcmp(figureName, name) == 0)
            return static_cast<FIGURE_ENTRY*>(target);
    }
    return nullptr;
}

BASIS MotionOnto(const BASIS& source, const BASIS& target)
{
    const SPIN turn = ComposeSpins(source.spin, ~target.spin);
    const double scale = source.scale / target.scale;
    const DEVORU shift = source.shift - scale * turn(target.shift);
    return BASIS(turn, shift, scale, source.flags);
}

int CopyFigureBasisCommand(int, char** argv)
{
    FIGURE_ENTRY* destination = FindFigureNamed(argv[2]);
    FIGURE_ENTRY* source = FindFigureNamed(argv[1]);
    const char* missing = !destination ? argv[2] : !source ? argv[1] : nullptr;
    if (missing) {
        const std::string line = std::string("Not found figure") + missing;
        TerminalWriteLine(line.c_str(), 1, TERMINAL_COLOUR_TEXT);
        return 0;
    }
    BASIS from, to;
    source->getBasis(from);
    destination->getBasis(to);
    destination->move(MotionOnto(from, to));
    return 0;
}

int ReadVuzCommand(int, char** argv)
{
    // Far above any list of planes.
    constexpr uintmax_t kMostPlaneFileBytes = uintmax_t(16) << 20;
    std::string path;
    if (!CheckCommandFile("ReadVUZ", argv[1], kMostPlaneFileBytes, false, &path))
        return 0;
    std::unique_ptr<FileReader> reader(OpenFileReader(path.c_str()));
    if (!reader) {
        GetPrintFunction()("ReadVUZ: cannot read %s\n", argv[1]);
        return 0;
    }
    const std::vector<PLANE> planes = ReadPlanes(*reader);
    if (planes.empty()) {
        GetPrintFunction()("ReadVUZ: %s holds no plane\n", argv[1]);
        return 0;
    }
    const double faces[8] = {100, 100, 100, 100, 100, 100, 100, 100};
    OCTAHEDRON octahedron(faces);
    POLYHEDRON* cut = CutPolyhedron(octahedron, static_cast<int>(planes.size()), planes.data());
    if (!cut || cut->vertexCount < 4 || cut->sideCount < 4) {
        delete cut;
        GetPrintFunction()("ReadVUZ: the planes of %s leave no body\n", argv[1]);
        return 0;
    }
    new POLYHEDRON_ENTRY(cut);
    return 0;
}

int ModelCutByContoursCommand(int argc, char** argv)
{
    FIGURE_ENTRY* figure = FigureWithModel("ModelCutByContours", argv[1]);
    double tolerance = 0.01;
    if (!figure || (argc > 2 && !NumberArgument("ModelCutByContours", argv[2], tolerance)))
        return 0;
    std::vector<std::unique_ptr<FaceMesh, void (*)(FaceMesh*)>> prisms;
    std::vector<FaceMesh*> meshes;
    const double request[1] = {0.01};
    for (CONTOUR* contour : Listed()) {
        prisms.emplace_back(ContourPrismFromSettings(*contour, request), DeleteFaceMesh);
        if (prisms.back())
            meshes.push_back(prisms.back().get());
    }
    if (meshes.empty()) {
        Say("ModelCutByContours: no contour prism (no listed contours or model-building settings)");
        return 0;
    }
    PRISM_CUT_STATS stats;
    std::unique_ptr<POLYHEDRON> cut(CutModelByContourPrisms(
        *figure->placed->polyhedron, static_cast<int>(meshes.size()), meshes.data(), tolerance, &stats));
    if (!cut) {
        Say("ModelCutByContours: the model lies inside every prism");
        return 0;
    }
    if (cut->vertexCount < 4 || cut->sideCount < 4) {
        Say("ModelCutByContours: the prisms leave no body; the model stays");
        return 0;
    }
    cut->copyTo(*figure->placed->polyhedron);
    figure->update();
    Say("ModelCutByContours: " + std::to_string(stats.intersections) + " cuts, " + std::to_string(cut->sideCount) +
        " sides");
    return 0;
}

int HullPlanesCommand(int, char** argv)
{
    FIGURE_ENTRY* figure = FigureWithModel("HullPlanes", argv[1]);
    if (!figure)
        return 0;
    const POLYHEDRON& model = *figure->placed->polyhedron;
    RECORD32_BUFFER planes;
    HullPlanesOfPoints(model.vertices, model.vertexCount, planes);
    if (planes.count == 0) {
        Say("HullPlanes: the vertices span no solid");
        return 0;
    }
    Say("HullPlanes: " + std::to_string(planes.count) + " planes");
    for (uint32_t i = 0; i < planes.count; ++i) {
        const PLANE& p = planes.data[i];
        Say(Number(p.normal.x) + " " + Number(p.normal.y) + " " + Number(p.normal.z) + " " + Number(p.d));
    }
    return 0;
}

int PrincipalBoxCommand(int, char** argv)
{
    FIGURE_ENTRY* figure = FigureWithModel("PrincipalBox", argv[1]);
    if (!figure)
        return 0;
    POLYHEDRON* box = PrincipalBoxPolyhedron(*figure->placed->polyhedron);
    if (!box) {
        Say(std::string("PrincipalBox: ") + argv[1] + " has no principal axes");
        return 0;
    }
    auto* made = new POLYHEDRON_ENTRY(box);
    made->setName(argv[2]);
    made->placed->placement = figure->placed->placement;
    made->update();
    return 0;
}

int OutlineSelfTestCommand(int argc, char** argv)
{
    FIGURE_ENTRY* figure = FigureWithModel("OutlineSelfTest", argv[1]);
    double seed = 1;
    if (!figure || (argc > 2 && !NumberArgument("OutlineSelfTest", argv[2], seed)))
        return 0;
    LCG_SPHERE_SOURCE directions(static_cast<uint32_t>(static_cast<int64_t>(seed)));
    OutlineSelfTest(*figure->placed->polyhedron, directions);
    return 0;
}

int SelectPhotoSubsetCommand(int argc, char** argv)
{
    double count = 0, depth = 0.1;
    if (!NumberArgument("SelectPhotoSubset", argv[1], count) ||
        (argc > 2 && !NumberArgument("SelectPhotoSubset", argv[2], depth)))
        return 0;
    if (count < 1 || count > 65535) {
        Say("SelectPhotoSubset: the count must lie in 1 .. 65535");
        return 0;
    }
    LinkList contours, chosen;
    for (CONTOUR* c : Listed())
        contours.add(c);
    SelectPhotoSubset(contours, static_cast<int>(count), depth, chosen, nullptr);
    if (chosen.getCount() == 0) {
        Say("SelectPhotoSubset: no usable contour");
        return 0;
    }
    for (int i = 0; i < chosen.getCount(); ++i) {
        const char* name = chosen.get(i)->getName();
        Say(name && *name ? name : "(unnamed)");
    }
    return 0;
}

int ScanContourChecksCommand(int, char**)
{
    LinkList contours;
    for (CONTOUR* c : Listed())
        contours.add(c);
    Say(std::string("ScanContourChecks: ") + std::to_string(contours.getCount()) + " contours, " +
        (AllContoursSmooth(contours) ? "all smooth" : "not all smooth") + ", " +
        std::to_string(CountContoursWithJumps(contours)) + " with jumps");
    return 0;
}

// "dust on d, spikes or loops on s": how many of the set's half-profiles
// carry dust (marked on the set as open polygons) and how many spikes or
// loops.
std::string ProfileDefectText(RECON_SET& rs)
{
    DUST_MARKER(ANALYSIS_DUST_HEIGHT, ANALYSIS_DUST_PASSES).markSeriesRobust(rs, true);
    int dust = 0, spikes = 0;
    std::vector<double> values;
    for (int i = 0; i < rs.contours.count; ++i) {
        const RECON_CONTOUR& view = rs.contours.data[i];
        if (view.points.count <= 0)
            continue;
        const double* heights = view.weights.data;
        dust += std::any_of(heights, heights + view.weights.count, [](double h) { return h != 0.0; }) ? 1 : 0;
        values.assign(static_cast<size_t>(view.points.count), 0.0);
        markPolylineDefects(view.points.count, view.points.data, values.data());
        spikes += std::find(values.begin(), values.end(), 0.0) != values.end() ? 1 : 0;
    }
    return "dust on " + std::to_string(dust) + ", spikes or loops on " + std::to_string(spikes);
}

int ReconHeightsCommand(int argc, char** argv)
{
    double holder = 0;
    if (argc > 1 && !NumberArgument("ReconHeights", argv[1], holder))
        return 0;
    LinkList contours;
    for (CONTOUR* c : Listed())
        contours.add(c);
    const PLANE frame(DEVORU(0, 0, 1), holder);
    const SCAN_PROJECTION_SET views(&contours, holder + 0.03, frame);
    RECON_SET rs(views, frame, 0);
    double low = 0, high = 0, middle = 0;
    if (!measureHeights(rs, low, high, middle)) {
        Say("ReconHeights: no heights from " + std::to_string(rs.nProj) + " views (" + ProfileDefectText(rs) + ")");
        return 0;
    }
    const CONSTANT_LEVEL lowLevel(low), middleLevel(middle), highLevel(high);
    ZONE_PROFILE upper, lower;
    buildProfile(upper, rs, middleLevel, highLevel, 2.5e-5);
    buildProfile(lower, rs, lowLevel, middleLevel, 2.5e-5);
    char text[200];
    std::snprintf(text, sizeof text,
                  "ReconHeights: %d views, low %.4f, middle %.4f, high %.4f; upper zone %s, lower zone %s; ", rs.nProj,
                  low, middle, high, upper.isValid() ? "valid" : "invalid", lower.isValid() ? "valid" : "invalid");
    Say(text + ProfileDefectText(rs));
    return 0;
}

int MarkContourFeaturesCommand(int argc, char** argv)
{
    double tolerance = 0.5;
    if (argc > 1 && !NumberArgument("MarkContourFeatures", argv[1], tolerance))
        return 0;
    LinkList contours;
    for (CONTOUR* c : Listed())
        contours.add(c);
    LIST photos, series;
    SortedContourAngleList(photos, contours);
    CONTOUR_BODY_PARAMS params;
    params.tolerance = tolerance;
    params.simplifyVersion = 1;
    for (LIST_ITEM* i = photos.fPtr; i; i = i->nextPtr) {
        const auto* photo = static_cast<CONTOUR_ANGLE_ITEM*>(i);
        if (!photo->contour)
            continue;
        const std::unique_ptr<CONTOUR_POLYGON> polygon = MakeContourPolygon(*photo->contour, params);
        if (polygon->count < 2)
            continue;
        auto* item = new FEATURE_PHOTO;
        item->c = std::cos(photo->angle), item->s = std::sin(photo->angle);
        item->polyline.points.assign(polygon->points.begin(), polygon->points.begin() + polygon->count);
        if (polygon->pointFlags.size() >= static_cast<size_t>(polygon->count))
            item->polyline.flags.assign(polygon->pointFlags.begin(), polygon->pointFlags.begin() + polygon->count);
        series.addLast(item);
    }
    photos.deleteAll();
    if (!series.fPtr) {
        Say("MarkContourFeatures: no usable contour");
        return 0;
    }
    MarkContourFeatures(series);
    int features = 0;
    for (LIST_ITEM* i = series.fPtr; i; i = i->nextPtr)
        for (uint8_t f : static_cast<FEATURE_PHOTO*>(i)->polyline.flags)
            features += f & 1;
    Say("MarkContourFeatures: " + std::to_string(features) + " features on " + std::to_string(series.listSize) +
        " contours");
    series.deleteAll();
    return 0;
}

int MarkContourProfileCommand(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "breaks";
    if (mode != "breaks" && mode != "defects" && mode != "zones") {
        Say("MarkContourProfile: " + mode + " is no mode (breaks, defects or zones)");
        return 0;
    }
    const std::vector<CONTOUR*> contours = Listed();
    if (contours.empty()) {
        Say("MarkContourProfile: no listed contours");
        return 0;
    }
    int marked = 0;
    size_t found = 0;
    for (CONTOUR* c : contours) {
        if (mode == "zones") {
            std::vector<CONTOUR_LABEL> labels;
            if (markContourZones(*c, ZONE_LABEL_WIDTHS, labels))
                ++marked, found += labels.size();
        } else if (markContourProfile(*c, mode == "defects" ? PROFILE_SPIKE_VALUES : 0)) {
            ++marked, found += c->angleList.size();
        }
    }
    Say("MarkContourProfile: " + std::to_string(marked) + " of " + std::to_string(contours.size()) +
        " contours marked, " + std::to_string(found) + (mode == "zones" ? " zone labels" : " corners"));
    return 0;
}

int RegenerateContoursCommand(int, char** argv)
{
    FIGURE_ENTRY* figure = FigureWithModel("RegenerateContours", argv[1]);
    if (!figure)
        return 0;
    LinkList contours;
    for (CONTOUR* c : Listed())
        contours.add(c);
    if (!contours.getCount()) {
        Say("RegenerateContours: no listed contours");
        return 0;
    }
    const int written = regenerateContoursFromModel(contours, *figure->placed->polyhedron, figure->placed->placement);
    Say("RegenerateContours: " + std::to_string(written) + " of " + std::to_string(contours.getCount()) +
        " contours rewritten from " + argv[1]);
    return 0;
}

int ReduceModelEdgesCommand(int argc, char** argv)
{
    FIGURE_ENTRY* figure = FigureWithModel("ReduceModelEdges", argv[1]);
    double tolerance = 0.01, degrees = 5;
    if (!figure || (argc > 2 && !NumberArgument("ReduceModelEdges", argv[2], tolerance)) ||
        (argc > 3 && !NumberArgument("ReduceModelEdges", argv[3], degrees)))
        return 0;
    LinkList scan;
    for (CONTOUR* c : Listed())
        scan.add(c);
    PLANE holder;
    GetHolderPlane(&holder);
    const STORED_PROJECTION_SET views(&scan, holder);
    const CONTOUR_LIST list(views);
    BODY body;
    PolyhedronToBody(*figure->placed->polyhedron, body);
    if (!ReduceModelEdges(list, body, tolerance, std::cos(degrees * M_PI / 180))) {
        Say("ReduceModelEdges: the model stays as it was");
        return 0;
    }
    const std::unique_ptr<POLYHEDRON> reduced(BodyToPolyhedron(body));
    if (!reduced) {
        Say("ReduceModelEdges: the reduced model is no valid body; the model stays");
        return 0;
    }
    reduced->copyTo(*figure->placed->polyhedron);
    figure->update();
    Say("ReduceModelEdges: " + std::to_string(reduced->sideCount) + " sides");
    return 0;
}

int FacetRingModelCommand(int, char** argv)
{
    FIGURE_ENTRY* figure = FigureWithModel("FacetRingModel", argv[1]);
    if (!figure)
        return 0;
    LinkList scan;
    for (CONTOUR* c : Listed())
        scan.add(c);
    BODY body;
    PolyhedronToBody(*figure->placed->polyhedron, body);
    const FACET_RING_RESULT r = BuildFacetRingModel(&scan, body);
    const std::string counts = std::to_string(r.upperMain) + " main and " + std::to_string(r.upperOther) +
        " other upper planes, " + std::to_string(r.lower) + " lower planes";
    if (r.cuts == 0) {
        Say("FacetRingModel: no facet ring found (" + counts + "); the model stays");
        return 0;
    }
    const std::unique_ptr<POLYHEDRON> cut(BodyToPolyhedron(body));
    if (!cut || cut->vertexCount < 4 || cut->sideCount < 4) {
        Say("FacetRingModel: the planes leave no body; the model stays");
        return 0;
    }
    cut->copyTo(*figure->placed->polyhedron);
    figure->update();
    Say("FacetRingModel: " + counts + ", " + std::to_string(cut->sideCount) + " sides");
    return 0;
}
