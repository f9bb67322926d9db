/*
 * Runs three process steps that turn photos of a stone into located defects. Each step alternates
 * between poll, which spawns a child to fetch the next input, and received, which collects it or
 * reports the end. The photo step adds a third state, in which the window of the photo held in its
 * image is thresholded and posted as a set of areas. The link step holds all sets back until input
 * ends, because it links across the whole series, while the locate step handles each link as it
 * arrives. A step returns 0 to be called again and 1 once its output is closed.
 */
#include "scan/defects/OldDefectStages.h"

#include "Device/EngineDevice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/TextForms.h"
#include "mainlib/Events.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Clock.h"
#include "scan/FacetTables.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/DefectPrisms.h"
#include "scan/defects/DefectProcessParameters.h"
#include "scan/defects/ImageAreas.h"
#include "scan/defects/ModelAreaLinks.h"
#include "scan/defects/PhotoAcquisition.h"
#include "scan/defects/PhotoSegmentation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum : int {
    kNameTemplate = 0,
    kResolution = 2,
    kNoLevelLimit = 1000000,
};

const char* const kDefaultTemplate = "Photo%03i.bmp";

// A level limit: missing or -1 is no limit.
int LevelLimit(COUNTED_CALLBACK_LIST* p, int id, int none)
{
    // A missing parameter and a stored -1 both give none, so -1 itself cannot serve as a limit.
    // With none = 1000000 a stored 200 gives 200 and a stored -1 gives 1000000.
    const int value = DefectParameterInt(p, id, -1);
    return value == -1 ? none : value;
}

}  // namespace

// ---- The common part --------------------------------------------------------

OLD_DEFECT_STAGE::OLD_DEFECT_STAGE(PROPERTY_SET* parameters_) : parameters(parameters_)
{
    if (parameters)
        parameters->addRef();
}

OLD_DEFECT_STAGE::~OLD_DEFECT_STAGE()
{
    delete child;
    if (parameters)
        parameters->release();
}

// The child is given the addresses of input and status, which received reads on a later step.
// State 2 keeps a second child from being spawned over this one.
int OLD_DEFECT_STAGE::poll()
{
    child = spawnChild(&input, &status);
    state = 2;
    return 0;
}

bool OLD_DEFECT_STAGE::received()
{
    delete child;
    child = nullptr;
    state = 1;
    if (status == PROCESS_FINISHED)
        return true;
    if (input && input->getType() == 1)
        input = static_cast<OBJECT_REF*>(input)->get();
    return false;
}

FIGURE_ENTRY* OLD_DEFECT_STAGE::environmentModel() const
{
    for (const char* key : {"Model", "Model3", "Model2", "Model1"}) {
        // A null from findObject stays null through both casts. The test of placed and polyhedron
        // lets callers use model->placed->polyhedron without checking again.
        auto* figure = dynamic_cast<FIGURE_ENTRY*>(static_cast<OBJECT*>(findObject(key)));
        if (figure && figure->placed && figure->placed->polyhedron)
            return figure;
    }
    return nullptr;
}

void* OLD_DEFECT_STAGE::owner() const
{
    return findObject("Owner");
}

// ---- Photo set --------------------------------------------------------------

bool IsPhotoNameTemplate(const char* text)
{
    return CountIntegerConversions(text, "di") == 1;
}

std::string PhotoFileName(const std::string& nameTemplate, int n)
{
    // The check comes before the text is used as a format, since a second conversion would make
    // snprintf read an argument that was not passed. The default template passes the check, so the
    // recursion is one level deep.
    if (!IsPhotoNameTemplate(nameTemplate.c_str()))
        return PhotoFileName(kDefaultTemplate, n);
    // The default template has 13 characters, giving 42 bytes, and photo 7 becomes Photo007.bmp. A
    // longer result is cut at the buffer's end.
    std::vector<char> buffer(2 * nameTemplate.size() + 16);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer.data(), buffer.size(), nameTemplate.c_str(), n);
#pragma GCC diagnostic pop
    return buffer.data();
}

void PhotoSetWindow(const int margins[4], double k, int size, int* left, int* top, int* right, int* bottom)
{
    // Each far edge is clamped from its near edge, so at least one pixel is left whatever the
    // margins. At k = 1 and size 512, left and right margins of 300 give left 300 and a right of
    // 211 that is raised to 300. At k = 2 and size 1024, margins of 10 and 20 give 20 to 982.
    const int last = std::max(size - 1, 0);
    *left = std::clamp(RoundToInt(margins[0] * k), 0, last);
    *right = std::clamp(RoundToInt((511 - margins[1]) * k), *left, last);
    *top = std::clamp(RoundToInt(margins[2] * k), 0, last);
    *bottom = std::clamp(RoundToInt((511 - margins[3]) * k), *top, last);
}

PHOTO_SET_METHOD::PHOTO_SET_METHOD(PROPERTY_SET* parameters_)
        : OLD_DEFECT_STAGE(parameters_), image(std::make_unique<PHOTO_IMAGE>())
{
}

PHOTO_SET_METHOD::~PHOTO_SET_METHOD()
{
    // The source was given a plain pointer to image. The destructor body runs before the members
    // are destroyed, so the source goes first.
    delete source;
}

int PHOTO_SET_METHOD::start()
{
    started = true;
    state = 1;
    int resolution = DefectParameterInt(parameters, kResolution, 4);
    int size = 512;
    if (!GetPhotoResolutionSize(size, resolution) || size < 1) {
        resolution = 4;
        size = 512;
    }
    image->resize(size, size);
    image->clear();
    image->resolution = resolution;
    double k = 1.0;
    if (!GetPhotoResolutionScale(k, resolution) || !(k > 0))
        k = 1.0;
    int margins[4];
    for (int i = 0; i < 4; ++i)
        margins[i] = DefectParameterInt(parameters, OLD_DEFECT_MARGIN_LEFT + i, 0);
    PhotoSetWindow(margins, k, size, &left, &top, &right, &bottom);
    // Both ends of the window are inclusive: 20 to 982 is 963 pixels. analyse compares the buffer
    // with this size before filling it.
    const size_t count = static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(right - left + 1);
    levels.assign(count, 0);
    mask.assign(count, 0);
    const char* text = nullptr;
    if (parameters && parameters->getValue(kNameTemplate, PROPERTY_TEXT, &text) == 0 && text)
        nameTemplate = text;
    if (!IsPhotoNameTemplate(nameTemplate.c_str())) {
        if (!nameTemplate.empty())
            error_printf("Photo name pattern <%s> is not a number pattern: %s is used\n", nameTemplate.c_str(),
                         kDefaultTemplate);
        nameTemplate = kDefaultTemplate;
    }
    // These positions serve twice: takePhoto adds them to the targets of motors 1 and 2, and step
    // sends both motors back to them when input ends.
    startKnown = EngineGetPositions(startPositions, 2);
    return 1;
}

// Motor positions lead to a photo from the camera, a directory entry to one read from its path.
// For other input state stays 1, as received left it, and the next step polls again.
void PHOTO_SET_METHOD::takePhoto()
{
    if (IsMotorPositions(input)) {
        const auto& positions = *static_cast<MOTOR_POSITIONS*>(input);
        std::vector<MotorTarget> targets(positions.records, positions.records + std::max(positions.count, 0));
        // Records for motors 1 and 2 count from where these motors stood at the start: a start of
        // 30 and a record of 10 give a target of 40. Other motors keep the recorded position.
        for (MotorTarget& t : targets)
            if (startKnown && (t.motor == 1 || t.motor == 2))
                t.position += startPositions[t.motor - 1];
        source = new PHOTO_SOURCE_TASK(image.get());
        source->setTargets(targets.data(), static_cast<int>(targets.size()),
                           DefectParameterInt(parameters, OLD_DEFECT_SAVE_PHOTO, 0) != 0);
        // Numbering starts at 0 and counts only photos made from motor positions, so directory
        // entries in between leave no gaps.
        source->setFileName(PhotoFileName(nameTemplate, photoCounter++).c_str());
    } else if (input && input->getType() == DIRECTORY_TYPE) {
        source = new PHOTO_SOURCE_TASK(image.get());
        source->setFileName(static_cast<Directory*>(input)->getPath());
    } else {
        return;
    }
    RunTask(this, source);
    state = 3;
}

void PHOTO_SET_METHOD::analyse()
{
    delete source;
    source = nullptr;
    state = 1;
    const int w = right - left + 1, h = bottom - top + 1;
    const unsigned char* pixels = image->getPixels();
    if (!pixels || levels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            levels[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(y + top) * image->width + x + left];
    const int convert = DefectParameterInt(parameters, OLD_DEFECT_CONVERT_PHOTO, 1);
    int border = 0;
    // Modes 1 and 2 run conversion kind 2 and leave a border of 1 pixel out of the area search;
    // modes 3 and 4 run kind 3 with a border of 2. For other values the raw pixels are
    // thresholded, without a border.
    if (convert >= 1 && convert <= 4) {
        const int kind = convert <= 2 ? 2 : 3;
        border = convert <= 2 ? 1 : 2;
        // The origin is counted so that the photo's centre falls on 256 when the offset is zero: a
        // 512-pixel photo gives 0 + left, a 1024-pixel one -256 + left.
        const int originX = RoundToInt(image->offsetX + 256 - image->width / 2.0) + left;
        const int originY = RoundToInt(image->offsetY + 256 - image->height / 2.0) + top;
        ConvertIntBuffer(mask.data(), levels.data(), kind, w, h, originX, originY);
        // The converted values were written to mask, so the swap puts them where the threshold
        // below reads them, and mask is free to be overwritten.
        std::swap(levels, mask);
        if (convert == 2 || convert == 4)
            terminal_printf("'Mono' image not yet emplemented\n");
    }
    const int levelFrom = LevelLimit(parameters, OLD_DEFECT_LEVEL_FROM, -kNoLevelLimit);
    const int levelTo = LevelLimit(parameters, OLD_DEFECT_LEVEL_TO, kNoLevelLimit);
    for (size_t i = 0; i < levels.size(); ++i)
        mask[i] = levelFrom <= levels[i] && levels[i] <= levelTo ? 1 : 0;
    if (w <= 2 * border || h <= 2 * border)
        return;
    AREA_SET* set = FindMaskAreaObjects(reinterpret_cast<const uint32_t*>(mask.data()), border, border,
                                        w - 2 * border, h - 2 * border, left, top, w);
    if (!set)
        return;
    const int objectFrom = LevelLimit(parameters, OLD_DEFECT_OBJECT_FROM, -kNoLevelLimit);
    const int objectTo = LevelLimit(parameters, OLD_DEFECT_OBJECT_TO, kNoLevelLimit);
    // The second filter runs only when it is narrower than the threshold on some side. With levels
    // 0 to 100 and objects 0 to 40, an area must also pass AreaReachesLevels to stay.
    if (objectFrom > levelFrom || objectTo < levelTo) {
        // The index moves only past a kept area, because a removal brings the next one into the
        // same place.
        for (int i = 0; i < set->areaCount();) {
            if (AreaReachesLevels(levels.data(), w, h, left, top, *set->area(i), objectFrom, objectTo)) {
                ++i;
                continue;
            }
            delete static_cast<IMAGE_AREA*>(set->areas.removeAt(i));
        }
    }
    if (const FULL_BASIS* basis = FindLinkedFullBasis(image.get()))
        set->camera = basis->placement;
    char name[48];
    std::snprintf(name, sizeof name, "%i: (%i)", previews + 1, set->areaCount());
    set->setName(name);
    if (void* key = owner())
        CallOnMainThread(key, "photoSetPreview", set);
    set->resolution = image->resolution;
    postResult(set);
    ++previews;
}

int PHOTO_SET_METHOD::step()
{
    if (!started)
        start();
    if (state == 1)
        return poll();
    if (state == 3) {
        analyse();
        return 0;
    }
    if (received()) {
        if (startKnown) {
            // No callback is passed, so the stage closes its output without waiting for the motors
            // to get back.
            const MotorTarget back[2] = {{1, startPositions[0]}, {2, startPositions[1]}};
            EngineMove(back, 2, false, nullptr, nullptr, nullptr);
        }
        closeOutput();
        return 1;
    }
    takePhoto();
    return 0;
}

// ---- Area links -------------------------------------------------------------

AREA_LINK_METHOD::AREA_LINK_METHOD(PROPERTY_SET* parameters_) : OLD_DEFECT_STAGE(parameters_) {}

double AreaLinkCosineLimit(COUNTED_CALLBACK_LIST* parameters)
{
    double angle = 0;
    if (!parameters || parameters->getValue(OLD_DEFECT_RAY_ANGLE, PROPERTY_DOUBLE, &angle) != 0)
        return -1.0;
    // The limit falls as the angle grows: 0 degrees gives 1, 60 degrees gives 0.5, so a larger
    // angle admits more areas.
    return std::cos(angle * M_PI / 180.0);
}

// Both ways of linking append to the same array and may both be switched on; count is then their
// sum. With neither, nothing is posted.
void AREA_LINK_METHOD::link()
{
    COUNTED_CALLBACK_LIST* p = parameters;
    PtrArray links;
    int count = 0;
    if (DefectParameterInt(p, OLD_DEFECT_MAKE_OLD_LINK, 0) != 0) {
        count = TrackAreaObjects(links, sets, DefectParameterDouble(p, OLD_DEFECT_SQUARE_EQUAL, 0.5),
                                 DefectParameterInt(p, OLD_DEFECT_OFFSET_X, 5),
                                 DefectParameterInt(p, OLD_DEFECT_OFFSET_Y, 5),
                                 DefectParameterInt(p, OLD_DEFECT_SQUARE_TO, 400));
        terminal_printf("Old ndefs %i\n", count);
    }
    if (DefectParameterInt(p, OLD_DEFECT_MAKE_NEW_LINK, 0) != 0) {
        if (FIGURE_ENTRY* model = environmentModel()) {
            BASIS placement;
            model->getBasis(placement);
            AREA_CONE_LIMITS limits;
            limits.polygonDelta = DefectParameterDouble(p, OLD_DEFECT_POLYGON_DELTA, 1.0);
            limits.squareFrom = DefectParameterInt(p, OLD_DEFECT_SQUARE_FROM, 0);
            limits.squareTo = DefectParameterInt(p, OLD_DEFECT_SQUARE_TO, 400);
            limits.cosineLimit = AreaLinkCosineLimit(p);
            count += LinkAreaSetsThroughModel(links, sets, placement, model->placed->polyhedron,
                                              DefectParameterDouble(p, OLD_DEFECT_LINEAR_EQUAL, 0.7),
                                              DefectParameterDouble(p, OLD_DEFECT_SQUARE_EQUAL, 0.7), limits);
        }
        terminal_printf("All ndefs %i\n", count);
    }
    for (int i = 0; i < links.getCount(); ++i) {
        const auto& link = *static_cast<AREA_LINK*>(links.get(i));
        terminal_printf("Center %i", i);
        for (int j = 0; j < link.setCount(); ++j) {
            AREA_SET* set = link.set(j);
            char name[32];
            std::snprintf(name, sizeof name, "Area %i", j + 1);
            set->setName(name);
            const IMAGE_AREA* area = set->areaCount() > 0 ? set->area(0) : nullptr;
            terminal_printf("%s (%.1f %.1f; %i)", j == 0 ? "" : ",", area ? area->centreX : 0.0,
                            area ? area->centreY : 0.0, area ? area->pixels : 0);
        }
        terminal_printf("\n");
    }
    void* key = owner();
    for (int i = 0; i < links.getCount(); ++i) {
        auto* link = static_cast<AREA_LINK*>(links.get(i));
        char name[32];
        std::snprintf(name, sizeof name, "Link %i", i + 1);
        link->setName(name);
        if (key)
            CallOnMainThread(key, "photoLinkPreview", link);
        postResult(link);
    }
}

int AREA_LINK_METHOD::step()
{
    if (state == 1)
        return poll();
    if (!received()) {
        // The sets are kept as plain pointers in arrival order, which link passes on as the order
        // of the photos. Other objects are dropped.
        if (IsAreaSet(input))
            sets.push_back(static_cast<AREA_SET*>(input));
        return 0;
    }
    link();
    closeOutput();
    return 1;
}

// ---- Locate -----------------------------------------------------------------

LOCATE_METHOD::LOCATE_METHOD(PROPERTY_SET* parameters_) : OLD_DEFECT_STAGE(parameters_) {}

int LOCATE_METHOD::start()
{
    started = true;
    state = 1;
    model = environmentModel();
    if (!model)
        return 0;
    const POLYHEDRON& stone = *model->placed->polyhedron;
    const double began = GetMicroseconds();
    FACET_TABLE clusters;
    ClusterPolyhedronSides(clusters, stone, 0, DefectParameterDouble(parameters, OLD_DEFECT_SIDE_EPSILON, 0.01));
    terminal_printf("Cluster %i (%.3f)", clusters.count, (GetMicroseconds() - began) * 1e-6);
    BASIS placement;
    model->getBasis(placement);
    const SPIN& q = placement.spin;
    // This is the third row of the rotation matrix of a unit quaternion, (0, 0, 1) for the
    // identity. It is compared with normals in model coordinates, which therefore need no turning.
    const DEVORU axis(2 * (q.x * q.z - q.w * q.y), 2 * (q.y * q.z + q.w * q.x),
                      q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z);
    const double least = DefectParameterDouble(parameters, OLD_DEFECT_SIDE_SQUARE, 1.0);
    // The angle is 20 degrees, its cosine about 0.940. A cluster is kept when its normal lies at
    // least 20 degrees away from the axis, whichever way along it the normal points.
    const double steep = std::cos(0.3490658503988659);
    directions.clear();
    std::vector<int> kept;
    for (int c = 0; c < clusters.count; ++c)
        if (clusters.sideCount[c] > 0 && clusters.weight[c] >= least &&
            std::fabs(clusters.plane[c].normal | axis) <= steep)
            kept.push_back(c);
    terminal_printf(" %i\n", static_cast<int>(kept.size()));
    for (int c : kept) {
        directions.push_back(clusters.plane[c].normal);
        // The colour is 0xC0 plus the low six bits of the cluster index, so it stays within 192 to
        // 255 and repeats after 64: clusters 1 and 65 both get 0xC1.
        for (int s = 0; s < clusters.sideCount[c]; ++s)
            model->placed->setSideColour(clusters.sides[c][s], 0xC0 | (c & 0x3F));
    }
    FreeFacetTable(clusters);
    return 1;
}

int LocateBySinusWeights(DEVORU& out, POLYHEDRON& stone, DEFECT_RAYS& rays, COUNTED_CALLBACK_LIST* parameters)
{
    const int n = static_cast<int>(rays.use.size());
    // This run is needed in both modes, because it fills the refracted lines and use flags that
    // the pair loop and the caller go on to use.
    if (!NearestPointToRefractedRays(out, stone, rays.camera.data(), rays.use.data(), rays.refracted.data(),
                                     rays.planes.data(), n))
        return 0;
    if (DefectParameterInt(parameters, OLD_DEFECT_USE_SINUS, 0) == 0)
        return 1;
    double power = DefectParameterDouble(parameters, OLD_DEFECT_SINUS_POWER, 1.0);
    if (power < 0)
        power = 1.0;
    DEVORU sum(0, 0, 0);
    double weights = 0;
    int answer = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (!rays.use[static_cast<size_t>(i)] || !rays.use[static_cast<size_t>(j)])
                continue;
            // The pair works on its own lines and flags, so rays stays as the run over the full
            // set filled it.
            const RAY_LINE pair[2] = {rays.camera[static_cast<size_t>(i)], rays.camera[static_cast<size_t>(j)]};
            RAY_LINE refracted[2];
            int use[2] = {1, 1};
            DEVORU crossing;
            if (!NearestPointToRefractedRays(crossing, stone, pair, use, refracted, nullptr, 2))
                continue;
            // Here & is the cross product and | the dot product. For unit directions m is the sine
            // of the angle between the rays: 1 at a right angle, 0.5 at 30 degrees, 0.25 there
            // with power 2. Nearly parallel rays fix a crossing poorly and so count little.
            const DEVORU x = refracted[0].direction & refracted[1].direction;
            double m = std::sqrt(x | x);
            if (power != 1.0)
                m = std::pow(m, power);
            sum = sum + m * crossing;
            weights += m;
            answer = 1;
        }
    // When no pair gives a crossing the answer stays 0, even though the first run found a point.
    out = weights > 0 ? sum / weights : DEVORU(0, 0, 0);
    return answer;
}

void LOCATE_METHOD::locate(const AREA_LINK& link)
{
    const int n = link.setCount();
    if (n == 0 || !model)
        return;
    POLYHEDRON* stone = model->placed->polyhedron;
    BASIS placement;
    model->getBasis(placement);
    DEFECT_RAYS rays;
    CameraRaysOfLink(link, placement, rays);
    DEVORU a;
    if (!LocateBySinusWeights(a, *stone, rays, parameters))
        return;
    // The distance is squared and signed, negative inside: -0.04 means a depth of 0.2, shown as
    // 1.000 at a placement scale of 5. MakeDefectBody gets the unscaled depth, in model units.
    const double d = PointDistanceToPolyhedron(stone, a);
    const bool inside = d < 0;
    if (inside && DefectParameterInt(parameters, OLD_DEFECT_MAKE_DEFECT, 1) != 0) {
        const double depth = std::sqrt(-d);
        char name[64];
        std::snprintf(name, sizeof name, "Point %.3f", depth * placement.scale);
        auto* point = new GROUP_DEFECT(model);
        point->addPoint(a);
        point->setName(name);
        AnnounceObjectCreated(point);
        MakeDefectBody(link, a, depth, rays, directions.data(), static_cast<int>(directions.size()), model,
                       parameters);
    }
    terminal_printf("Locate '%s' %.3fmm: %f %f %f\n", inside ? "in" : "out", std::sqrt(std::fabs(d)) * placement.scale,
                    a.x, a.y, a.z);
}

int LOCATE_METHOD::step()
{
    if (!started)
        start();
    if (state == 1)
        return poll();
    if (received()) {
        closeOutput();
        return 1;
    }
    if (IsAreaLink(input))
        locate(*static_cast<AREA_LINK*>(input));
    return 0;
}

// ---- Factories --------------------------------------------------------------

ProcessNode* MakePhotoSetMethod(PROPERTY_SET* parameters, intptr_t)
{
    // The base constructor takes its own reference on the record, so the node does not rely on the
    // caller keeping one.
    return parameters ? new PHOTO_SET_METHOD(parameters) : nullptr;
}

ProcessNode* MakeAreaLinkMethod(PROPERTY_SET* parameters, intptr_t)
{
    return parameters ? new AREA_LINK_METHOD(parameters) : nullptr;
}

ProcessNode* MakeLocateMethod(PROPERTY_SET* parameters, intptr_t)
{
    return parameters ? new LOCATE_METHOD(parameters) : nullptr;
}
