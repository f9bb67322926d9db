/*
 * Parses diamond forms from text, keeps them in one list and evaluates them against the vertices
 * of a polyhedron. Text is cut into lines, FormReader turns them into forms, and the load routines
 * append these to the list, whose order decides which fitting form is found first. Evaluation
 * turns each entry into a level of 2D points with a height; points are numbered through the
 * entries in order, and the side loops rely on that numbering. FormPolyhedron and
 * MakeFormFragments build solids from the evaluated levels, while PrintDiamondFormText goes the
 * other way and writes a model as form text.
 */
#include "crystal/DiamondForms.h"

#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "mainlib/Console.h"
#include "mainlib/Lines.h"
#include "mainlib/TextFiles.h"
#include "mainlib/NumberText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <map>
#include <numbers>

namespace {

// Form files are small texts; a larger file is not read.
constexpr std::uintmax_t kMostFormFileBytes = std::uintmax_t(1) << 24;
// Point numbers of side loops are 16-bit, 0xFFFF ending a loop list.
constexpr int kMostFormPoints = 0xFFFF;
// Lines meet when the determinant of their unit normals passes this.
constexpr double kParallel = 0.00001;

// The list is built on first use. It holds pointers, so appending forms does not move those
// already handed out by DiamondFormAt or FindDiamondForm.
std::vector<std::unique_ptr<DIAMOND_FORM>>& FormList()
{
    static std::vector<std::unique_ptr<DIAMOND_FORM>> list;
    return list;
}

using Words = std::vector<std::string>;

Words SplitWords(const std::string& line)
{
    // The splitter takes a writable, zero-ended buffer, hence the copy of the line. The words
    // become strings before the pointer array is freed and the buffer goes out of scope.
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    int count = 0;
    char** words = nullptr;
    SplitCommandLine(text.data(), count, words);
    Words out(words, words + count);
    delete[] words;
    return out;
}

// Matches a prefix of the first word, so "MainDirection" and "Diameter" are accepted with or
// without a colon after them.
bool Begins(const Words& w, const char* keyword)
{
    return !w.empty() && StrStartsWithNoCase(w[0].c_str(), keyword);
}

// An index past the last word is simply no match, so callers need no size check of their own.
bool Is(const Words& w, size_t i, const char* word)
{
    return i < w.size() && EqualsNoCase(w[i].c_str(), word);
}

// A whole integer word.
bool Integer(const Words& w, size_t i, int* out)
{
    if (i >= w.size())
        return false;
    int value = 0;
    // The number of characters read must reach the end of the word: "12a" stops at index 2 on 'a'
    // and fails. On failure *out keeps its old value, which lets defaults stand.
    const int read = ParseInteger(&value, w[i].c_str());
    if (read == 0 || w[i].c_str()[read] != '\0')
        return false;
    *out = value;
    return true;
}

bool NonNegative(const Words& w, size_t i, int* out)
{
    return Integer(w, i, out) && *out >= 0;
}

// Two words from i: "Real" k, or two numbers; fewer give no value.
bool Value(const Words& w, size_t i, FORM_VALUE* out)
{
    *out = FORM_VALUE{};
    // A missing pair is not an error here but leaves FORM_VALUE_NONE; a caller that needs the pair
    // must check the word count itself, as readForm does for "Diameter".
    if (i + 1 >= w.size())
        return true;
    // "Real 5" names vertex 5 of the model. Only the sign can be checked now, since the model is
    // not known until evaluation.
    if (Is(w, i, "Real")) {
        out->kind = FORM_VALUE_VERTEX;
        return NonNegative(w, i + 1, &out->vertex);
    }
    out->kind = FORM_VALUE_EXPLICIT;
    ParseNumber(&out->a, w[i].c_str());
    ParseNumber(&out->b, w[i + 1].c_str());
    return true;
}

bool Line(const Words& w, FORM_LINE* out)
{
    static const std::pair<const char*, int32_t> kinds[] = {
        {"ExternalLine", FORM_LINE_EXTERNAL}, {"StreightLine", FORM_LINE_STRAIGHT}, {"Segment", FORM_LINE_SEGMENT},
        {"LineTo", FORM_LINE_TO},             {"LineFrom", FORM_LINE_FROM},
    };
    *out = FORM_LINE{};
    for (const auto& [word, kind] : kinds)
        if (Is(w, 0, word))
            out->kind = kind;
    if (out->kind == FORM_LINE_INVALID)
        return false;
    // An external line needs the corner and its two neighbours, the other kinds two points:
    // "Segment 4 7" fills vertex[0] and vertex[1] and leaves vertex[2] at 0.
    const int n = out->kind == FORM_LINE_EXTERNAL ? 3 : 2;
    for (int k = 0; k < n; ++k)
        if (!NonNegative(w, static_cast<size_t>(k) + 1, &out->vertex[k]))
            return false;
    return true;
}

// An unknown word gives 0 and does not reject the form; DiamondFormListLine then prints no model
// letters.
int32_t ModelKind(const std::string& word)
{
    if (EqualsNoCase(word.c_str(), "Up&DownHeight"))
        return FORM_MODEL_HEIGHTS;
    if (EqualsNoCase(word.c_str(), "FullDiamond"))
        return FORM_MODEL_FULL;
    if (EqualsNoCase(word.c_str(), "IntellectFullDiamond"))
        return FORM_MODEL_INTELLECT;
    return 0;
}

// A word that is not recognised falls back to the radius, the same value a new form starts with.
int32_t ResultFunction(const std::string& word)
{
    if (EqualsNoCase(word.c_str(), "Diameter"))
        return FORM_RESULT_DIAMETER;
    if (EqualsNoCase(word.c_str(), "CubeRadius"))
        return FORM_RESULT_CUBE_RADIUS;
    return FORM_RESULT_RADIUS;
}

// The lines of a text; CR before LF dropped, a last line without LF kept.
std::vector<std::string> TextLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // Empty lines are kept, because the reader steps by line position: "a\r\n\nb" gives "a", ""
    // and "b". A final LF adds no extra empty line, since at then equals the size.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(at, end - at));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// Reads one form at a time with a cursor, at_, that stays on the line being examined; advance
// moves it first and splits afterwards. After a failure it therefore still marks the offending
// line. The lines are held by reference and must outlive the reader.
class FormReader {
public:
    explicit FormReader(const std::vector<std::string>& lines) : lines_(lines) {}

    // The form starting at line i; on return next is the line to go on
    // from. Null after the error line was printed.
    std::unique_ptr<DIAMOND_FORM> read(size_t i, size_t* next)
    {
        at_ = i;
        auto form = std::make_unique<DIAMOND_FORM>();
        const bool ok = readForm(*form);
        if (!ok) {
            // The cursor may stand past the last line when the text ends inside a form; an empty
            // string is printed then.
            const std::string& line = at_ < lines_.size() ? lines_[at_] : std::string();
            GetPrintFunction()("Load diamond form error: <%s>\n", line.c_str());
            *next = at_ + 1;
            return nullptr;
        }
        *next = at_ + 2;  // the separator line after "ResultFunction:"
        return form;
    }

private:
    // The words of the current line; false at the end of the text.
    bool words(Words* w)
    {
        if (at_ >= lines_.size())
            return false;
        *w = SplitWords(lines_[at_]);
        return true;
    }
    bool advance(Words* w)
    {
        ++at_;
        return words(w);
    }

    bool readForm(DIAMOND_FORM& form)
    {
        Words w;
        if (!words(&w) || !Begins(w, "DiamondType:") || w.size() < 2)
            return false;
        form.typeName = w[1];
        int entries = 1;
        // Index and entry count may be left out, and both are then 1, but a word that is present
        // must be a whole integer.
        if (w.size() > 2 && !Integer(w, 2, &form.index))
            return false;
        if (w.size() > 3 && !Integer(w, 3, &entries))
            return false;
        // A count of 0 or less is read as one entry, so a form has at least one.
        entries = std::max(entries, 1);
        for (int e = 0; e < entries; ++e) {
            FORM_ENTRY entry;
            if (!advance(&w) || !readEntry(w, entry))
                return false;
            form.entries.push_back(std::move(entry));
        }
        if (!advance(&w))
            return false;
        // The side loops can be checked only after the entries, because the valid point numbers
        // follow from the items read so far. This section and "MainDirection" are optional; each
        // moves on to the next line itself when present.
        if (Begins(w, "Sides:")) {
            if (!readSides(w, form) || !advance(&w))
                return false;
        }
        if (Begins(w, "MainDirection")) {
            if (!Value(w, 1, &form.mainDirection) || !advance(&w))
                return false;
        }
        // Keyword and two pairs make five words, as in "Diameter Real 18 Real 22". Without the
        // size test a missing pair would pass as an empty value.
        if (!Begins(w, "Diameter") || w.size() <= 4 || !Value(w, 1, &form.diameter1) ||
            !Value(w, 3, &form.diameter2))
            return false;
        if (!advance(&w) || !Begins(w, "DiamondModel:") || w.size() < 2)
            return false;
        form.modelKind = ModelKind(w[1]);
        if (!advance(&w) || !Begins(w, "ResultFunction:") || w.size() < 2)
            return false;
        // The cursor is left on this line, which read relies on when it works out where to go on.
        form.resultFunction = ResultFunction(w[1]);
        return true;
    }

    bool readEntry(const Words& head, FORM_ENTRY& entry)
    {
        if (Begins(head, "GirdleForm:"))
            entry.girdle = 1;
        else if (!Begins(head, "Form:"))
            return false;
        // A radius entry has no item lines, and its pairs start at words 2 and 4. The other kinds
        // have a count and a level first, which moves the pairs to words 4 and 6.
        if (Is(head, 1, "Radius")) {
            entry.kind = FORM_ENTRY_RADIUS;
            return Value(head, 2, &entry.radius) && Value(head, 4, &entry.height);
        }
        if (Is(head, 1, "Points"))
            entry.kind = FORM_ENTRY_POINTS;
        else if (Is(head, 1, "Lines"))
            entry.kind = FORM_ENTRY_LINES;
        else
            return false;
        int n = 0;
        // "Form: Points 8 1 1 0 Real 3" means 8 items at level 1, the explicit radius pair (1, 0)
        // of length 1, and the height of model vertex 3. The 8 item lines follow.
        if (!NonNegative(head, 2, &n) || !Integer(head, 3, &entry.level) || !Value(head, 4, &entry.radius) ||
            !Value(head, 6, &entry.height))
            return false;
        Words w;
        for (int k = 0; k < n; ++k) {
            if (!advance(&w))
                return false;
            if (entry.kind == FORM_ENTRY_POINTS) {
                FORM_VALUE value;
                if (!Value(w, 0, &value))
                    return false;
                entry.points.push_back(value);
            } else {
                FORM_LINE line;
                if (!Line(w, &line))
                    return false;
                entry.lines.push_back(line);
            }
        }
        return true;
    }

    bool readSides(const Words& head, DIAMOND_FORM& form)
    {
        int m = 0;
        if (!NonNegative(head, 1, &m))
            return false;
        // Counts the items of all entries, which are complete by now. With at most 65535 points
        // the highest number is 65534, so no point number can equal the 0xFFFF that ends a loop
        // list.
        const int points = form.pointCount();
        if (m > 0 && points > kMostFormPoints)
            return false;
        Words w;
        for (int s = 0; s < m; ++s) {
            int c = 0;
            // A loop of c points needs c + 2 words: with c = 3, four words fail and five pass. The
            // keyword test comes first and ensures at least one word, so size() - 1 cannot wrap
            // below zero.
            if (!advance(&w) || !Is(w, 0, "SidePoints") || !NonNegative(w, 1, &c) || c < 3 ||
                static_cast<size_t>(c) >= w.size() - 1)
                return false;
            std::vector<uint16_t> loop;
            for (int k = 0; k < c; ++k) {
                int p = 0;
                if (!NonNegative(w, static_cast<size_t>(k) + 2, &p) || p >= points)
                    return false;
                loop.push_back(static_cast<uint16_t>(p));
            }
            // Repeating the first number closes the loop; FormPolyhedron takes it off again when
            // it counts edges.
            loop.push_back(loop.front());
            form.sideLoops.push_back(std::move(loop));
        }
        return true;
    }

    const std::vector<std::string>& lines_;
    size_t at_ = 0;
};

// The upper bound is tested here, at evaluation, since one form can be applied to models of
// different sizes. Null lets each caller choose its own fallback.
const DEVORU* ModelVertex(const FORM_VALUE& value, const POLYHEDRON& model)
{
    if (value.kind != FORM_VALUE_VERTEX || value.vertex < 0 || value.vertex >= model.vertexCount)
        return nullptr;
    return &model.vertices[value.vertex];
}

// Projects the vertex onto the horizontal plane by dropping z; an index outside the model gives
// the origin.
DEVORU2 VertexPoint(int k, const POLYHEDRON& model)
{
    if (k < 0 || k >= model.vertexCount)
        return DEVORU2(0, 0);
    return DEVORU2(model.vertices[k].x, model.vertices[k].y);
}

// A zero vector stays zero and is not divided. A line built from it has a zero normal, which
// Corner treats like a parallel one.
DEVORU2 Unit(const DEVORU2& v)
{
    const double length = std::hypot(v.x, v.y);
    return length > 0 ? DEVORU2(v.x / length, v.y / length) : DEVORU2(0, 0);
}

// A 2D line as a unit normal n and offset c: n | p = c.
struct LINE_2D {
    DEVORU2 normal;
    double offset;
};

// Turns a line item into normal form using x and y of the model's vertices. Every kind but the
// external one is taken as the unbounded line through its first two vertices.
LINE_2D FormLine2D(const FORM_LINE& line, const POLYHEDRON& model)
{
    DEVORU2 through;
    DEVORU2 direction;
    if (line.kind == FORM_LINE_EXTERNAL) {
        const DEVORU2 a = VertexPoint(line.vertex[0], model);
        const DEVORU2 b = VertexPoint(line.vertex[1], model);
        const DEVORU2 c = VertexPoint(line.vertex[2], model);
        through = b;
        // Adding the unit directions of both edges gives a line that touches the corner b and
        // leans equally to each, whatever their lengths. For a = (1, 0), b = (1, 1), c = (0, 1)
        // the sum is (0, 1) + (-1, 0) = (-1, 1), the line x + y = 2.
        direction = Unit(b - a) + Unit(c - b);
    } else {
        through = VertexPoint(line.vertex[0], model);
        direction = VertexPoint(line.vertex[1], model) - through;
    }
    const DEVORU2 normal = Unit(DEVORU2(-direction.y, direction.x));
    return LINE_2D{normal, normal | through};
}

DEVORU2 Corner(const LINE_2D& a, const LINE_2D& b)
{
    // Cramer's rule for the two equations. Lines x = 1 and y = 2 have normals (1, 0) and (0, 1),
    // so det = 1 and the corner is (1, 2). With unit normals det is the sine of the angle between
    // them.
    const double det = a.normal.x * b.normal.y - a.normal.y * b.normal.x;
    // Written as a negated comparison so that a NaN determinant also ends at the origin.
    if (!(std::fabs(det) > kParallel))
        return DEVORU2(0, 0);
    return DEVORU2((a.offset * b.normal.y - b.offset * a.normal.y) / det,
                   (a.normal.x * b.offset - b.normal.x * a.offset) / det);
}

FORM_LEVEL EvaluateEntry(const FORM_ENTRY& entry, const POLYHEDRON& model)
{
    FORM_LEVEL level;
    level.level = entry.level;
    if (entry.kind == FORM_ENTRY_POINTS) {
        for (const FORM_VALUE& value : entry.points)
            level.points.push_back(FormPoint(value, model));
    } else if (entry.kind == FORM_ENTRY_LINES) {
        std::vector<LINE_2D> lines;
        for (const FORM_LINE& line : entry.lines)
            lines.push_back(FormLine2D(line, model));
        const size_t n = lines.size();
        for (size_t i = 0; i < n; ++i)
            level.points.push_back(Corner(lines[(i + n - 1) % n], lines[i]));
    }
    level.radius = FormLength(entry.radius, model);
    level.height = FormHeight(entry.height, model);
    const double r2 = level.radius * level.radius;
    // A polygon's area is scaled by the squared radius while its points stay unscaled: area 3 with
    // radius 2 gives 12. A radius entry of 2 is a circle of 4 pi. The absolute value removes the
    // sign that depends on the direction of the points.
    level.area = entry.kind == FORM_ENTRY_RADIUS
                     ? std::numbers::pi * r2
                     : std::fabs(polygonArea(level.points.data(), static_cast<int>(level.points.size()))) * r2;
    return level;
}

// The figure's model polyhedron; null for a figure without one.
const POLYHEDRON* FigureModel(OBJECT* figure)
{
    // The check must come before the cast, because static_cast does not test the object's real
    // type.
    if (!IsFigure(figure))
        return nullptr;
    auto* f = static_cast<FIGURE_ENTRY*>(figure);
    return f->placed ? f->placed->polyhedron : nullptr;
}

bool FitsTypeName(const DIAMOND_FORM& form, const char* typeName)
{
    // The form's name has to begin with the requested one, not the reverse: a form "Round57" fits
    // the request "Round", but a form "Round" does not fit "Round57". A "DEFAULT" form fits every
    // request.
    return StrStartsWithNoCase(form.typeName.c_str(), typeName ? typeName : "") ||
           EqualsNoCase(form.typeName.c_str(), "DEFAULT");
}

int InitDiamondFormCommand(int, char** argv)
{
    std::string text;
    if (!ReadCommandTextFile("initdiamondform", argv[1], kMostFormFileBytes, &text))
        return 0;
    std::vector<std::unique_ptr<DIAMOND_FORM>> forms = ReadDiamondForms(text);
    if (forms.empty())
        GetPrintFunction()("initdiamondform: %s holds no diamond form\n", argv[1]);
    // Forms are added behind those already loaded, so earlier ones keep their precedence in
    // searches.
    for (auto& form : forms)
        FormList().push_back(std::move(form));
    return 0;
}

int SkipDiamondFormCommand(int, char**)
{
    ClearDiamondForms();
    return 0;
}

CommandBinding gBindings[] = {
    {"initdiamondform", &InitDiamondFormCommand},
    {"skipdiamondform", &SkipDiamondFormCommand},
};

}  // namespace

// A radius entry has neither list filled and counts 0, so it takes no point numbers.
int32_t FORM_ENTRY::itemCount() const
{
    return static_cast<int32_t>(kind == FORM_ENTRY_LINES ? lines.size() : points.size());
}

// Has to agree with the number of points EvaluateEntry makes, since it bounds the loop numbers on
// reading and sizes the polyhedron later.
int DIAMOND_FORM::pointCount() const
{
    int n = 0;
    for (const FORM_ENTRY& e : entries)
        n += e.itemCount();
    return n;
}

DEVORU2 FormPoint(const FORM_VALUE& value, const POLYHEDRON& model)
{
    if (const DEVORU* v = ModelVertex(value, model))
        return DEVORU2(v->x, v->y);
    return value.kind == FORM_VALUE_EXPLICIT ? DEVORU2(value.a, value.b) : DEVORU2(0, 0);
}

double FormHeight(const FORM_VALUE& value, const POLYHEDRON& model)
{
    if (const DEVORU* v = ModelVertex(value, model))
        return v->z;
    // An explicit height is the first number of its pair; the second is read from the file but not
    // used here.
    return value.kind == FORM_VALUE_EXPLICIT ? value.a : 0.0;
}

// Measures the horizontal distance from the origin, so the explicit pair (3, 4) gives 5. With no
// value the result 1.0 leaves a polygon's area unscaled.
double FormLength(const FORM_VALUE& value, const POLYHEDRON& model)
{
    if (const DEVORU* v = ModelVertex(value, model))
        return std::hypot(v->x, v->y);
    return value.kind == FORM_VALUE_EXPLICIT ? std::hypot(value.a, value.b) : 1.0;
}

std::vector<std::unique_ptr<DIAMOND_FORM>> ReadDiamondForms(std::string_view text)
{
    const std::vector<std::string> lines = TextLines(text);
    FormReader reader(lines);
    std::vector<std::unique_ptr<DIAMOND_FORM>> forms;
    size_t i = 0;
    while (i < lines.size()) {
        // Lines between forms are passed over.
        if (!Begins(SplitWords(lines[i]), "DiamondType:")) {
            ++i;
            continue;
        }
        // The reader sets next to a line beyond i on success and on failure alike, so the loop
        // ends.
        size_t next = i + 1;
        if (auto form = reader.read(i, &next))
            forms.push_back(std::move(form));
        i = next;
    }
    return forms;
}

int LoadDiamondForms(const char* path)
{
    if (!path)
        return 0;
    const std::optional<std::string> found = platform::findExisting(platform::toNativePath(path));
    const std::optional<std::string> text = found ? platform::readFile(*found, kMostFormFileBytes) : std::nullopt;
    if (!text)
        return 0;
    std::vector<std::unique_ptr<DIAMOND_FORM>> forms = ReadDiamondForms(*text);
    for (auto& form : forms)
        FormList().push_back(std::move(form));
    // Moving the pointers out leaves null elements behind but does not shorten the vector, so its
    // size is still the number added.
    return static_cast<int>(forms.size());
}

// Pointers obtained earlier from DiamondFormAt or FindDiamondForm dangle after this call.
void ClearDiamondForms()
{
    FormList().clear();
}

int DiamondFormCount()
{
    return static_cast<int>(FormList().size());
}

const DIAMOND_FORM* DiamondFormAt(int i)
{
    return i >= 0 && i < DiamondFormCount() ? FormList()[static_cast<size_t>(i)].get() : nullptr;
}

const DIAMOND_FORM* FindDiamondForm(const char* typeName, int index)
{
    // The first fit in load order wins, so a "DEFAULT" form loaded early is chosen over a later
    // one with the requested name.
    for (const auto& form : FormList())
        if (FitsTypeName(*form, typeName) && (index < 0 || form->index == index))
            return form.get();
    return nullptr;
}

// The result is never null, so it can be passed straight to "%s" or to a comparison.
const char* DiamondFigureTypeName(OBJECT* diamondFigure)
{
    if (!IsDiamondEntry(diamondFigure))
        return "";
    DIAMOND_PRICE* model = static_cast<DIAMOND_ENTRY*>(diamondFigure)->model;
    const char* name = model ? model->cuttingName() : nullptr;
    return name ? name : "";
}

DIAMOND_FORM_RESULT EvaluateForm(const DIAMOND_FORM& form, const POLYHEDRON& model)
{
    GetPrintFunction()("*** Old diamond form ***\n");
    DIAMOND_FORM_RESULT result;
    // Collects the points of all levels in entry order; the loop numbers index this array, so the
    // planes can be computed only after the last entry.
    std::vector<DEVORU> points3;
    for (const FORM_ENTRY& entry : form.entries) {
        FORM_LEVEL level = EvaluateEntry(entry, model);
        // The first entry sets the value instead of competing with the initial 0: levels -2 and -1
        // give -1. The level is read here and in the loop below before it is moved away.
        result.highestLevel = result.levels.empty() ? level.level : std::max(result.highestLevel, level.level);
        for (const DEVORU2& p : level.points)
            points3.emplace_back(p.x, p.y, level.height);
        result.levels.push_back(std::move(level));
    }
    result.mainDirection = FormPoint(form.mainDirection, model);
    result.diameter[0] = FormPoint(form.diameter1, model);
    result.diameter[1] = FormPoint(form.diameter2, model);
    result.modelKind = form.modelKind;
    result.resultFunction = form.resultFunction;
    for (const std::vector<uint16_t>& loop : form.sideLoops) {
        PLANE plane;
        ComputeSidePlane(plane, points3.data(), loop.data());
        result.sidePlanes.push_back(plane);
    }
    return result;
}

// A figure without a model and a model without a fitting form both end in the default circle, so
// callers get at least one level.
DIAMOND_FORM_RESULT EvaluateDiamondForm(OBJECT* diamondFigure, int formIndex)
{
    const POLYHEDRON* model = FigureModel(diamondFigure);
    const DIAMOND_FORM* form = model ? FindDiamondForm(DiamondFigureTypeName(diamondFigure), formIndex) : nullptr;
    if (form)
        return EvaluateForm(*form, *model);
    DIAMOND_FORM_RESULT result;
    FORM_LEVEL level;
    level.radius = 1.0;
    level.area = std::numbers::pi;
    result.levels.push_back(level);
    return result;
}

std::string DiamondFormListLine(const DIAMOND_FORM& form)
{
    std::string entries;
    for (const FORM_ENTRY& e : form.entries) {
        const char* letter = e.kind == FORM_ENTRY_POINTS ? "P" : e.kind == FORM_ENTRY_LINES ? "L" : "R";
        char counts[32] = "";
        // Entries without items show their letter alone: a points entry of 8 items at level 1
        // becomes " P8(1), ", a radius entry " R ".
        if (e.itemCount() != 0)
            std::snprintf(counts, sizeof counts, "%i(%i),", e.itemCount(), e.level);
        entries += std::string(" ") + letter + counts + " ";
    }
    const char* model = form.modelKind == FORM_MODEL_HEIGHTS    ? "H, "
                        : form.modelKind == FORM_MODEL_FULL      ? "D, "
                        : form.modelKind == FORM_MODEL_INTELLECT ? "H+D, "
                                                                 : "";
    const char* result = form.resultFunction == FORM_RESULT_DIAMETER      ? "D"
                         : form.resultFunction == FORM_RESULT_CUBE_RADIUS ? "R3"
                                                                          : "R";
    char line[160];
    // For example " 1: Round 1  P8(1),  H+D, R3". The type name is cut at 16 characters, and the
    // whole line at 159 by the buffer.
    std::snprintf(line, sizeof line, "%2i: %.16s %i %s %s%s", form.index, form.typeName.c_str(),
                  static_cast<int>(form.entries.size()), entries.c_str(), model, result);
    return line;
}

void PrintDiamondFormText(OBJECT* diamondFigure)
{
    const POLYHEDRON* model = FigureModel(diamondFigure);
    if (!model)
        return;
    // Vertices by exact height, lowest first; the new numbering follows.
    std::map<double, std::vector<int>> levels;
    // The heights are compared exactly, so vertices that differ in the last bits of z land in
    // separate levels.
    for (int i = 0; i < model->vertexCount; ++i)
        levels[model->vertices[i].z].push_back(i);
    std::vector<int> renumbered(model->vertexCount, 0);
    int next = 0;
    // Reading the text back numbers points by entry, so the loops need the same order. Heights 2,
    // 0, 2 give the levels {1} and {0, 2}, and vertices 0, 1, 2 become points 1, 0, 2.
    for (const auto& [z, members] : levels)
        for (int i : members)
            renumbered[static_cast<size_t>(i)] = next++;
    const PRINT_FUNCTION print = GetPrintFunction();
    print("%s\t%s\t2\t%i\n", "DiamondType:", DiamondFigureTypeName(diamondFigure), static_cast<int>(levels.size()));
    for (const auto& [z, members] : levels) {
        // The level takes its height from its first vertex, which stands for the rest as all share
        // the same z. "Real" lines keep the model's own vertex numbers; only the side loops use
        // the new ones.
        print("%s\t%s %i\t%i\t1 0\t%s %i\n", "Form:", "Points", static_cast<int>(members.size()), 1, "Real",
              members.front());
        for (int i : members)
            print("%s %i\n", "Real", i);
    }
    print("%s\t%i\n", "Sides:", model->sideCount);
    for (int j = 0; j < model->sideCount; ++j) {
        const uint16_t* loop = model->sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        print("%s %i\t", "SidePoints", n);
        for (int k = 0; k < n; ++k)
            print("%i ", loop[k] < renumbered.size() ? renumbered[loop[k]] : 0);
        print("\n");
    }
    print("%s\t%s %i\n", "MainDirection", "Real", 16);
    print("%s\t%s %i\t%s %i\n", "Diameter", "Real", 18, "Real", 22);
    print("%s\t%s\n", "DiamondModel:", "IntellectFullDiamond");
    print("%s\t%s\n", "ResultFunction:", "CubeRadius");
}

POLYHEDRON* FormPolyhedron(const DIAMOND_FORM& form, const POLYHEDRON& model)
{
    if (form.sideLoops.empty())
        return nullptr;
    const DIAMOND_FORM_RESULT result = EvaluateForm(form, model);
    std::vector<uint16_t> loops;
    int edges = 0;
    for (const std::vector<uint16_t>& loop : form.sideLoops) {
        loops.insert(loops.end(), loop.begin(), loop.end());
        // Leaves out the closing index. An edge shared by two sides is counted twice, so this is
        // an upper bound: a cube gives 6 * 4 = 24 for its 12 edges.
        edges += static_cast<int>(loop.size()) - 1;
    }
    // Marks the end of the joined loop list; each loop inside it ends by repeating its own first
    // number.
    loops.push_back(0xFFFF);
    const int points = form.pointCount();
    const int sides = static_cast<int>(form.sideLoops.size());
    // The limits are tested before the polyhedron is allocated, so this early return leaves
    // nothing to free.
    if (points > kMostFormPoints || sides > kMostFormPoints || edges > kMostFormPoints)
        return nullptr;
    // The bones come from the loops, each edge of a loop at most once.
    auto* body = new POLYHEDRON(loops.data(), points, edges, sides);
    int v = 0;
    // Same walk as in pointCount and EvaluateForm, so vertex v is the point that the loops call v.
    for (const FORM_LEVEL& level : result.levels)
        for (const DEVORU2& p : level.points)
            body->vertices[v++] = DEVORU(p.x, p.y, level.height);
    // Must follow the filling of the vertices, from which the planes are computed.
    body->computeSidePlanes();
    return body;
}

std::vector<POLYHEDRON_ENTRY*> MakeFormFragments(OBJECT* diamondFigure)
{
    std::vector<POLYHEDRON_ENTRY*> made;
    const POLYHEDRON* model = FigureModel(diamondFigure);
    if (!model)
        return made;
    const char* typeName = DiamondFigureTypeName(diamondFigure);
    for (const auto& form : FormList()) {
        if (!FitsTypeName(*form, typeName))
            continue;
        // Ends the search instead of passing over this form, so fitting forms behind it produce
        // nothing.
        if (form->sideLoops.empty())
            break;
        // A form beyond the size limits gives null and is left out, and the search goes on.
        if (POLYHEDRON* body = FormPolyhedron(*form, *model))
            made.push_back(new POLYHEDRON_ENTRY(body));
    }
    return made;
}
