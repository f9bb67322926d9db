/*
 * Console commands on the global figure list, with the helpers they share. Names are looked up or
 * copied under the link lock. Placing one figure like another goes through a motion computed from
 * both placements, and a plane file is parsed line by line, then used to cut an octahedron into a
 * new figure. Every command returns 0, also when it fails, and tells of a failure only by text.
 */
#include "ui/FigureCommands.h"

#include "mainlib/TextReader.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "mainlib/Terminal.h"
#include "mainlib/TextFiles.h"
#include "glue_vc/Print.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <charconv>
#include <cmath>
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
        // Unsigned, because a byte above 0x7F in a signed char would be negative and pass for a
        // control character.
        const unsigned char c = static_cast<unsigned char>(*p);
        // A run of separators makes no empty word: "1,,2" gives two words.
        if (c == ',' || c == ' ' || c < 0x20 || c == 0x7F) {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before reuse.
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
    // from_chars takes no leading plus sign, so it is stepped over here.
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
        // from_chars also reads words such as inf and nan as numbers, hence the separate test for
        // finite values below.
        if (!WordNumber(words[0], a) || !WordNumber(words[1], b) || !WordNumber(words[2], c) ||
            !WordNumber(words[3], d))
            continue;
        // A plane of infinite or undefined numbers, or without a normal,
        // cuts nothing sound.
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d) ||
            (a == 0 && b == 0 && c == 0))
            continue;
        // The line states a x + b y + c z = d, while PLANE takes the constant on the other side:
        // "0 0 1 5" gives the normal (0, 0, 1) and -5.
        planes.emplace_back(DEVORU(a, b, c), -d);
    }
    return planes;
}

CommandBinding gFigureCommandsBindings[] = {
    {"getobjectname", &GetObjectNamesCommand},
    {"gon", &GetObjectNamesCommand},
    {"copyfigurebasis", &CopyFigureBasisCommand},
    {"ReadVUZ", &ReadVuzCommand},
};

}  // namespace

int GetObjectNamesCommand(int, char**)
{
    std::vector<std::string> names;
    {
        // The names are copied under the lock and printed after it is released. An object without
        // a name gives an empty line.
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
        // The list also holds objects that are no figures; the cast below relies on this test.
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
    // The motion takes a point p to scale * turn(p) + shift, and shift is chosen so that target's
    // shift lands on source's. Without a turn, scales 6 and 2 give 3, and shifts of 10 and 1 along
    // x give 10 - 3 * 1 = 7; then 3 * 1 + 7 = 10. The scale of target must not be zero.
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
    if (!CheckCommandFile("ReadVUZ", argv[1], kMostPlaneFileBytes, false))
        return 0;
    std::unique_ptr<FileReader> reader(OpenFileReader(argv[1]));
    if (!reader) {
        GetPrintFunction()("ReadVUZ: cannot read %s\n", argv[1]);
        return 0;
    }
    const std::vector<PLANE> planes = ReadPlanes(*reader);
    if (planes.empty()) {
        GetPrintFunction()("ReadVUZ: %s holds no plane\n", argv[1]);
        return 0;
    }
    // The octahedron bounds the result, so planes that enclose nothing by themselves still leave a
    // closed body.
    const double faces[8] = {100, 100, 100, 100, 100, 100, 100, 100};
    OCTAHEDRON octahedron(faces);
    POLYHEDRON* cut = CutPolyhedron(octahedron, static_cast<int>(planes.size()), planes.data());
    // A solid has at least four corners and four sides, as a tetrahedron does; anything less is
    // dropped.
    if (!cut || cut->vertexCount < 4 || cut->sideCount < 4) {
        delete cut;
        GetPrintFunction()("ReadVUZ: the planes of %s leave no body\n", argv[1]);
        return 0;
    }
    new POLYHEDRON_ENTRY(cut);
    return 0;
}
