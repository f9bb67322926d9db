/*
 * Gathers the parts, inclusions and group defects of a rough and serves them to the code that
 * computes and prints a report. The constructor makes a part per bag, the add methods fill the
 * parts and the two record lists, and the accessors read parts through part and element, which
 * check the indices. The report owns the rough, figures, saw planes and printer, and shares the
 * bags by counted reference. Default picture values are read from the template file on each
 * request.
 */
#include "document/RoughReport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/ParameterBag.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "report/ReportPrinter.h"
#include "report/SettingsFile.h"

#include <cstdio>
#include <memory>

#include <strings.h>

#include <utility>

namespace {

const char* const kPartsMessage = "Index is out of bounds while accessing rough parts.\n";
const char* const kDiamondsMessage = "Index is out of bounds while accessing diamonds\n";
const char* const kSawPlanesMessage = "Index is out of bounds while accessing saw planes\n";

// Called by VisitInclusions with a node; adds a copy of its solid, if it has one, to the record,
// which then does not depend on the life of the inclusion. context must point to a
// REPORT_INCLUSION, as the cast is unchecked.
bool CollectBody(IInclusion* node, void* context)
{
    POLYHEDRON* body = nullptr;
    if (PolyhedronInclusion* solid = AsPolyhedronInclusion(node); solid && solid->getPolyhedron(&body) && body) {
        auto copy = std::make_unique<POLYHEDRON>();
        body->copyTo(*copy);
        static_cast<REPORT_INCLUSION*>(context)->bodies.push_back(std::move(copy));
    }
    return false;
}

}  // namespace

// Defaulted here and not in the header, where POLYHEDRON is only declared: destroying a unique_ptr
// to it needs the complete type. The same holds for REPORT_INCLUSION below.
ROUGH_PIECE::ROUGH_PIECE() = default;
ROUGH_PIECE::ROUGH_PIECE(ROUGH_PIECE&&) noexcept = default;
ROUGH_PIECE& ROUGH_PIECE::operator=(ROUGH_PIECE&&) noexcept = default;
ROUGH_PIECE::~ROUGH_PIECE() = default;

REPORT_INCLUSION::REPORT_INCLUSION() = default;
REPORT_INCLUSION::REPORT_INCLUSION(REPORT_INCLUSION&&) noexcept = default;
REPORT_INCLUSION& REPORT_INCLUSION::operator=(REPORT_INCLUSION&&) noexcept = default;
REPORT_INCLUSION::~REPORT_INCLUSION() = default;

ROUGH_PART::ROUGH_PART(PARAMETER_BAG* bag) : parameters(bag)
{
    if (parameters)
        parameters->addRef();
}

// The bag pointer is taken out of other, whose destructor then releases nothing, so the reference
// count stays right. The lists are emptied because the raw pointers in them must be deleted by one
// part only. parts_ relies on this move when it grows.
ROUGH_PART::ROUGH_PART(ROUGH_PART&& other) noexcept
    : diamonds(std::move(other.diamonds)), sawPlanes(std::move(other.sawPlanes)), pieces(std::move(other.pieces)),
      parameters(std::exchange(other.parameters, nullptr))
{
    other.diamonds.clear();
    other.sawPlanes.clear();
}

ROUGH_PART::~ROUGH_PART()
{
    for (FIGURE_ENTRY* diamond : diamonds)
        delete diamond;
    for (OBJECT_LAYER* plane : sawPlanes)
        delete plane;
    if (parameters)
        parameters->release();
}

bool ReportInclusionHasGrade(const REPORT_INCLUSION& record, const char* argument)
{
    return !argument || strcasecmp(record.gradeName.c_str(), argument) == 0;
}

// The rough is owned from here on through rough_. A null bag still makes a part, one without
// parameters, so part indices match those in bags.
ROUGH_REPORT::ROUGH_REPORT(const std::vector<PARAMETER_BAG*>& bags, POLYHEDRON* rough, const BASIS& roughBasis,
                           const PLANE& holderPlane)
    : rough_(rough), roughBasis_(roughBasis), holderPlane_(holderPlane)
{
    parts_.reserve(bags.size());
    for (PARAMETER_BAG* bag : bags)
        parts_.emplace_back(bag);
}

ROUGH_REPORT::~ROUGH_REPORT()
{
    // Runs before the members are destroyed, so the printer goes while the parts, records and
    // rough still exist.
    setPrinter(nullptr);
}

// With 1 part present, index 3 appends three parts without a bag. Growth can move the parts, so
// references taken earlier become invalid. The index must not be negative; both add methods check
// that.
ROUGH_PART& ROUGH_REPORT::partFor(int index)
{
    while (static_cast<int>(parts_.size()) <= index)
        parts_.emplace_back();
    return parts_[index];
}

void ROUGH_REPORT::addDiamond(int part, FIGURE_ENTRY* diamond)
{
    if (diamond && part >= 0)
        partFor(part).diamonds.push_back(diamond);
}

void ROUGH_REPORT::addSawPlane(int part, OBJECT_LAYER* sawPlane)
{
    if (sawPlane && part >= 0)
        partFor(part).sawPlanes.push_back(sawPlane);
}

void ROUGH_REPORT::addInclusions(const PtrArray* inclusions)
{
    for (int i = 0; inclusions && i < inclusions->getCount(); ++i) {
        // The cast is unchecked, so the list must really hold INCLUSION_3D objects.
        auto* inclusion = static_cast<INCLUSION_3D*>(inclusions->get(i));
        if (!inclusion)
            continue;
        REPORT_INCLUSION record;
        record.placement = inclusion->placement();
        if (const char* grade = inclusion->gradeText())
            record.gradeName = grade;
        VisitInclusions(inclusion->geometry(), &CollectBody, &record);
        inclusions_.push_back(std::move(record));
    }
}

void ROUGH_REPORT::addGroupDefects(const PtrArray* defects)
{
    for (int i = 0; defects && i < defects->getCount(); ++i) {
        auto* defect = static_cast<GROUP_DEFECT*>(defects->get(i));
        if (!defect)
            continue;
        // Stays a default BASIS when the owner is no figure. IsFigure is tested before the cast,
        // which would otherwise be invalid.
        BASIS owner;
        if (OBJECT* figure = defect->ownerFigure(); IsFigure(figure))
            static_cast<FIGURE_ENTRY*>(figure)->getBasis(owner);
        REPORT_INCLUSION record;
        record.placement = MovedPlacement(owner, defect->placement);
        record.points = defect->ringPoints();
        record.gradeName = defect->getGroupName() ? defect->getGroupName() : "n/a";
        groupDefects_.push_back(std::move(record));
    }
}

void ROUGH_REPORT::setPrinter(REPORT_PRINTER* printer)
{
    // Setting the same printer again must stop here, or the printer being kept would be destroyed.
    if (printer_ == printer)
        return;
    // The member is switched first, so printer_ no longer points to the old printer while that is
    // destroyed.
    DestroyReportPrinter(std::exchange(printer_, printer));
}

const ROUGH_PART* ROUGH_REPORT::part(int index, const char* message) const
{
    if (index >= 0 && index < static_cast<int>(parts_.size()))
        return &parts_[index];
    // Passed as an argument and not as the format, so a percent sign in a message would be printed
    // as it is.
    error_printf("%s", message);
    return nullptr;
}

// Checks the part index, then i against the diamonds or the saw planes as the flag says. A
// non-null answer therefore lets the caller index that list directly.
const ROUGH_PART* ROUGH_REPORT::element(int index, int i, bool diamonds, const char* message) const
{
    if (index >= 0 && index < static_cast<int>(parts_.size())) {
        const ROUGH_PART& p = parts_[index];
        const size_t count = diamonds ? p.diamonds.size() : p.sawPlanes.size();
        if (i >= 0 && static_cast<size_t>(i) < count)
            return &p;
    }
    error_printf("%s", message);
    return nullptr;
}

PARAMETER_BAG* ROUGH_REPORT::getParameters(int index) const
{
    const ROUGH_PART* p = part(index, "Index is out of bounds while accessing report parameters.\n");
    return p ? p->parameters : nullptr;
}

int ROUGH_REPORT::getDiamondCount(int index) const
{
    const ROUGH_PART* p = part(index, kDiamondsMessage);
    return p ? static_cast<int>(p->diamonds.size()) : 0;
}

FIGURE_ENTRY* ROUGH_REPORT::getDiamond(int index, int i) const
{
    const ROUGH_PART* p = element(index, i, true, kDiamondsMessage);
    return p ? p->diamonds[i] : nullptr;
}

DIAMOND_PRICE* ROUGH_REPORT::getDiamondModel(int index, int i) const
{
    const ROUGH_PART* p = element(index, i, true, "Index is out of bounds while accessing diamons\n");
    // A bad index and a figure that is no DIAMOND_ENTRY both end in null, but only the bad index
    // prints the message.
    auto* diamond = p ? dynamic_cast<DIAMOND_ENTRY*>(p->diamonds[i]) : nullptr;
    return diamond ? diamond->model : nullptr;
}

BASIS ROUGH_REPORT::getDiamondBasis(int index, int i) const
{
    BASIS basis;
    if (const ROUGH_PART* p = element(index, i, true, kDiamondsMessage))
        p->diamonds[i]->getBasis(basis);
    return basis;
}

int ROUGH_REPORT::getSawPlaneCount(int index) const
{
    const ROUGH_PART* p = part(index, kSawPlanesMessage);
    return p ? static_cast<int>(p->sawPlanes.size()) : 0;
}

OBJECT_LAYER* ROUGH_REPORT::getSawPlane(int index, int i) const
{
    const ROUGH_PART* p = element(index, i, false, kSawPlanesMessage);
    return p ? p->sawPlanes[i] : nullptr;
}

const std::vector<ROUGH_PIECE>& ROUGH_REPORT::getPieces(int index) const
{
    if (const ROUGH_PART* p = part(index, kPartsMessage))
        return p->pieces;
    // The reference needs a target that outlives the call: the first part's list, or the member
    // noPieces_ when there are no parts.
    return parts_.empty() ? noPieces_ : parts_[0].pieces;
}

std::vector<ROUGH_PIECE>& ROUGH_REPORT::getPieces(int index)
{
    // Shares the checks and the fallback of the const overload. Dropping const is allowed because
    // the report itself is not const here.
    return const_cast<std::vector<ROUGH_PIECE>&>(std::as_const(*this).getPieces(index));
}

int ROUGH_REPORT::countInclusions(REPORT_INCLUSION_FILTER filter, const char* argument) const
{
    int count = 0;
    // The lists are walked by pointer, as their move-only records cannot be copied into the
    // braces.
    for (const auto* list : {&inclusions_, &groupDefects_})
        for (const REPORT_INCLUSION& record : *list)
            if (!filter || filter(record, argument))
                ++count;
    return count;
}

namespace {

const char kDefaultPictureSection[] = "DefaultPictureParameters";

}  // namespace

bool ROUGH_REPORT::readDefaultPictureInt(int* out, const char* key) const
{
    // The unique_ptr closes the file on every return path; when opening gives null, the deleter
    // does not run.
    std::unique_ptr<SETTINGS_FILE, void (*)(SETTINGS_FILE*)> file(OpenSettingsFile(templateName_.c_str()),
                                                                  &CloseSettingsFile);
    char text[1024];
    int value = 0;
    // The tests run left to right, so nothing is read without a file and a key. Only a leading
    // number is needed: a text of 12 mm gives 12, while abc fails.
    if (!file || !key || !file->readString(text, kDefaultPictureSection, key, sizeof text) ||
        std::sscanf(text, "%d", &value) != 1) {
        return false;
    }
    // out may be null when the caller only wants to know whether the number is there.
    if (out) {
        *out = value;
    }
    return true;
}

bool ROUGH_REPORT::readDefaultPictureColour(uint8_t out[4], const char* key) const
{
    std::unique_ptr<SETTINGS_FILE, void (*)(SETTINGS_FILE*)> file(OpenSettingsFile(templateName_.c_str()),
                                                                  &CloseSettingsFile);
    return file && key && file->readColour(out, kDefaultPictureSection, key);
}
