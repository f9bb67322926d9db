/*
 * Loads cut plug-ins as plain shared objects and checks them without the engine. A CutModule binds
 * the entry points of one library, and a CutModel runs one cutting of it on buffers that end in
 * guard words. The facet table the module hands out gives the vertex count, hence the size of the
 * vertex buffer, so it is read before the module may write a vertex. CheckPolyhedron then judges
 * table and vertices together, while ExportedNames and NeededLibraries read the library's file
 * itself and load nothing.
 */
#include "CutModuleCheck.h"

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>

namespace cutcheck {

namespace {

// A fixed bit pattern laid behind both buffers of a CutModel; a changed word means that something
// wrote past the end.
constexpr uint64_t kCanary = 0x5AFEC0DE5AFEC0DEull;
constexpr int kCanaryWords = 4;

// dlsym answers null for a name the library lacks, so a missing entry point becomes a null
// function pointer here, without an error.
template <class F>
F Bind(void* handle, const char* name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}

struct Vec {
    double x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// VT_BIN_DIR comes from the build, so the path does not depend on the folder the tests are started
// in.
std::string ModulePath(const std::string& name) { return std::string(VT_BIN_DIR) + "/Cuttings/" + name + ".so"; }

CutModule::CutModule(const std::string& name) : path(ModulePath(name))
{
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL keeps
    // the entry points, which have the same names in every cut module, out of the lookup of
    // libraries loaded later.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return;
    }
    getCuttingList = Bind<GetCuttingListFunction>(handle, "GetCuttingList");
    getCuttingInfo = Bind<GetCuttingInfoFunction>(handle, "GetCuttingInfo");
    initDiamond = Bind<CuttingInstanceFunction>(handle, "InitDiamond");
    initVertex = Bind<CuttingInstanceFunction>(handle, "InitVertex");
    isCorrect = Bind<CuttingInstanceFunction>(handle, "IsCorrect");
    getParameter = Bind<GetParameterFunction>(handle, "GetParameter");
    setParameter = Bind<SetParameterFunction>(handle, "SetParameter");
}

// Loads a module at its first request and gives the same object afterwards. A failed load is kept
// too and is not tried again. The reference stays good while the map grows, since the map holds
// pointers. The lock covers the lookup and the loading, not what callers then do with the module.
const CutModule& LoadedModule(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<CutModule>> modules;
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    auto& module = modules[name];
    if (!module) {
        module = std::make_unique<CutModule>(name);
    }
    return *module;
}

namespace {

// The sections of an ELF file, read field by field with bounds checks.
class ElfImage {
public:
    // A file that cannot be opened gives an empty image; the header read then fails and sections()
    // answers 0, so callers see empty lists.
    explicit ElfImage(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // section() steps through the table by sizeof(Elf64_Shdr), so a file with another entry
        // size counts as having no sections.
        valid_ = read(0, header_) && header_.e_shentsize == sizeof(Elf64_Shdr);
    }
    int sections() const { return valid_ ? header_.e_shnum : 0; }
    Elf64_Shdr section(int index) const
    {
        // When the read fails the zeroed header goes back: its type is SHT_NULL, which both
        // callers skip.
        Elf64_Shdr s{};
        read(header_.e_shoff + size_t(index) * sizeof s, s);
        return s;
    }
    template <class T>
    bool read(size_t at, T& out) const
    {
        // Comparing the bytes left, instead of at + sizeof out, cannot wrap round for a huge
        // offset taken from the file.
        if (at > image_.size() || image_.size() - at < sizeof out) {
            return false;
        }
        std::memcpy(&out, image_.data() + at, sizeof out);
        return true;
    }
    std::string text(const Elf64_Shdr& strings, size_t offset) const
    {
        const size_t at = strings.sh_offset + offset;
        // The name ends at its first zero byte; in a table cut short, the string's own terminator
        // ends it at the end of the image.
        return at < image_.size() ? std::string(image_.c_str() + at) : std::string();
    }

private:
    std::string image_;
    Elf64_Ehdr header_{};
    bool valid_ = false;
};

}  // namespace

// Walks the dynamic symbol table, whose sh_link is the index of the section with its names. The
// list is sorted, so it can be compared without regard to link order.
std::vector<std::string> ExportedNames(const std::string& path)
{
    const ElfImage elf(path);
    std::vector<std::string> names;
    for (int i = 0; i < elf.sections(); ++i) {
        const Elf64_Shdr symbols = elf.section(i);
        if (symbols.sh_type != SHT_DYNSYM) {
            continue;
        }
        const Elf64_Shdr strings = elf.section(symbols.sh_link);
        Elf64_Sym symbol;
        for (size_t at = 0; at + sizeof symbol <= symbols.sh_size && elf.read(symbols.sh_offset + at, symbol);
             at += sizeof symbol) {
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are imports, and local ones cannot be seen from outside.
            if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK)) {
                names.push_back(elf.text(strings, symbol.st_name));
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> NeededLibraries(const std::string& path)
{
    const ElfImage elf(path);
    std::vector<std::string> needed;
    for (int i = 0; i < elf.sections(); ++i) {
        const Elf64_Shdr dynamic = elf.section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) {
            continue;
        }
        const Elf64_Shdr strings = elf.section(dynamic.sh_link);
        Elf64_Dyn entry;
        for (size_t at = 0; at + sizeof entry <= dynamic.sh_size && elf.read(dynamic.sh_offset + at, entry);
             at += sizeof entry) {
            // For this tag d_val is an offset into the linked string table, not an address.
            if (entry.d_tag == DT_NEEDED) {
                needed.push_back(elf.text(strings, entry.d_un.d_val));
            }
        }
    }
    std::sort(needed.begin(), needed.end());
    return needed;
}

// Leaves early, before the instance is filled in, when the module is not loaded, does not know the
// id, or gives no facet table or no block size.
CutModel::CutModel(const CutModule& module, int32_t cuttingId) : module_(module)
{
    if (!module.loaded() || !module.getCuttingInfo(&info_, cuttingId, DC_ClassInfo) || !info_.facetTable ||
        info_.parameterBlockBytes <= 0) {
        return;
    }
    const FacetTable table = ReadFacetTable(info_.facetTable);
    vertexCount_ = table.vertexCount;
    // Four guard words follow each buffer: 32 bytes after the block, four doubles after the
    // vertices. With 173 vertices the buffer has 519 + 4 = 523 doubles.
    block_.resize(size_t(info_.parameterBlockBytes) + 8 * kCanaryWords);
    vertices_.resize(size_t(vertexCount_) * 3 + kCanaryWords);
    for (int i = 0; i < kCanaryWords; ++i) {
        // Copied as bytes, because the block's end need not be aligned for a 64-bit word and the
        // vertex buffer holds doubles.
        std::memcpy(block_.data() + info_.parameterBlockBytes + 8 * i, &kCanary, 8);
        std::memcpy(&vertices_[size_t(vertexCount_) * 3 + i], &kCanary, 8);
    }
    // The instance points into this object's own buffers, so neither may be resized from here on.
    instance_.classInfo = &info_;
    instance_.parameterBlock = block_.data();
    instance_.parameterBlockBytes = info_.parameterBlockBytes;
    instance_.vertices = vertices_.data();
    // An unreadable table gives a count of 0, and the module is then not asked to initialise.
    valid_ = vertexCount_ > 0 && initDiamond() == 1;
}

double CutModel::get(int32_t id)
{
    // A module that answers 1 without writing a value shows up as this number; any other answer
    // gives NaN.
    double value = -12345.0;
    if (module_.getParameter(&value, &id, 1, &instance_, 1) != 1) {
        return NAN;
    }
    return value;
}

int CutModel::set(int32_t id, double value) { return module_.setParameter(&value, &id, 1, &instance_, 1); }

// Sees only writes into the 32 bytes behind either buffer, not those before it or farther on. The
// words are compared as integers, bit for bit.
bool CutModel::canariesIntact() const
{
    for (int i = 0; i < kCanaryWords; ++i) {
        uint64_t word;
        std::memcpy(&word, block_.data() + info_.parameterBlockBytes + 8 * i, 8);
        if (word != kCanary) {
            return false;
        }
        std::memcpy(&word, &vertices_[size_t(vertexCount_) * 3 + i], 8);
        if (word != kCanary) {
            return false;
        }
    }
    return true;
}

// A loop runs until its first index comes again, and 0xFFFF ends the table. So 0 1 2 0 0 2 3 0
// 0xFFFF gives loops 0-1-2 and 0-2-3, a vertexCount of 4 and 8 entries, the end mark not counted.
FacetTable ReadFacetTable(const uint16_t* table, int maxEntries)
{
    FacetTable result;
    int at = 0;
    while (at < maxEntries && table[at] != 0xFFFF) {
        std::vector<int> loop{table[at++]};
        while (at < maxEntries && table[at] != 0xFFFF && table[at] != loop.front()) {
            loop.push_back(table[at++]);
        }
        // A loop cut off by the end mark or by maxEntries makes the whole table unreadable: the
        // result is empty, not the loops read so far.
        if (at >= maxEntries || table[at] != loop.front()) {
            return {};
        }
        ++at;
        for (int index : loop) {
            result.vertexCount = std::max(result.vertexCount, index + 1);
        }
        // One more for the repeated index that closes the loop.
        result.entries += int(loop.size()) + 1;
        result.loops.push_back(std::move(loop));
    }
    if (at >= maxEntries) {
        return {};
    }
    return result;
}

// Stops at the first fault it finds. The topology comes first, as the geometry takes closed loops
// for granted. A concave stone is noted in its own field and is no fault.
PolyhedronReport CheckPolyhedron(const FacetTable& table, const double* vertices)
{
    PolyhedronReport report;
    std::ostringstream fault;
    const int V = table.vertexCount;
    const auto point = [&](int i) { return Vec{vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; };

    if (table.loops.empty()) {
        report.fault = "empty or unterminated facet table";
        return report;
    }
    // Topology.
    std::map<std::pair<int, int>, int> directed;
    std::vector<bool> used(V, false);
    for (const auto& loop : table.loops) {
        if (loop.size() < 3) {
            report.fault = "a loop with fewer than three corners";
            return report;
        }
        for (size_t i = 0; i < loop.size(); ++i) {
            used[loop[i]] = true;
            // Counts each edge in the direction its loop runs: 0-1-2 adds 0-1, 1-2 and 2-0.
            ++directed[{loop[i], loop[(i + 1) % loop.size()]}];
        }
    }
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        // On a closed surface whose loops all turn the same way, two facets meet at an edge and
        // run along it in opposite directions. A gap, a doubled facet or a flipped loop breaks
        // this.
        if (count != 1 || back == directed.end() || back->second != 1) {
            fault << "edge " << edge.first << "-" << edge.second << " occurs " << count << " times, its reverse "
                  << (back == directed.end() ? 0 : back->second);
            report.fault = fault.str();
            return report;
        }
    }
    // Both directions of an edge were counted.
    report.edges = int(directed.size() / 2);
    for (int i = 0; i < V; ++i) {
        if (!used[i]) {
            fault << "vertex " << i << " unused";
            report.fault = fault.str();
            return report;
        }
    }
    const int F = int(table.loops.size());
    // Euler's formula for a surface without holes: a cube has 8 - 12 + 6 = 2, a ring would give 0.
    if (V - report.edges + F != 2) {
        fault << "V - E + F = " << V << " - " << report.edges << " + " << F;
        report.fault = fault.str();
        return report;
    }
    // Geometry.
    Vec low = point(0), high = point(0);
    for (int i = 0; i < V; ++i) {
        const Vec p = point(i);
        // Checked before the bounds are used, since one infinite coordinate would make the
        // tolerance infinite and let any loop pass as planar.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            fault << "vertex " << i << " not finite";
            report.fault = fault.str();
            return report;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vec span = Sub(high, low);
    // Grows with the stone: a bounding box with a diagonal of 10 allows 1e-8.
    const double tolerance = 1e-9 * std::sqrt(Dot(span, span));
    double volume = 0;
    for (size_t f = 0; f < table.loops.size(); ++f) {
        const auto& loop = table.loops[f];
        // Newell's normal and the loop's centroid.
        Vec normal{0, 0, 0}, centre{0, 0, 0};
        for (size_t i = 0; i < loop.size(); ++i) {
            const Vec a = point(loop[i]);
            const Vec b = point(loop[(i + 1) % loop.size()]);
            // Summing over all edges gives a normal even where the first corners lie on one line.
            // Its length is twice the loop's area.
            normal = {normal.x + (a.y - b.y) * (a.z + b.z), normal.y + (a.z - b.z) * (a.x + b.x),
                      normal.z + (a.x - b.x) * (a.y + b.y)};
            centre = {centre.x + a.x, centre.y + a.y, centre.z + a.z};
        }
        const double n = std::sqrt(Dot(normal, normal));
        // Written this way round so that a NaN length fails as well.
        if (!(n > 0)) {
            fault << "loop " << f << " has no area";
            report.fault = fault.str();
            return report;
        }
        normal = {normal.x / n, normal.y / n, normal.z / n};
        centre = {centre.x / loop.size(), centre.y / loop.size(), centre.z / loop.size()};
        for (int index : loop) {
            if (std::fabs(Dot(normal, Sub(point(index), centre))) > tolerance) {
                fault << "loop " << f << " not planar at vertex " << index;
                report.fault = fault.str();
                return report;
            }
        }
        // Only the first vertex found outside a facet's plane is reported. The test takes the
        // normals to point outwards, which the sign of the volume confirms below.
        if (report.concave.empty()) {
            for (int i = 0; i < V; ++i) {
                const double outside = Dot(normal, Sub(point(i), centre));
                if (outside > tolerance) {
                    std::ostringstream concave;
                    concave << "vertex " << i << " outside loop " << f << " by " << outside;
                    report.concave = concave.str();
                    break;
                }
            }
        }
        const Vec a = point(loop[0]);
        // Adds the signed tetrahedra between the origin and a fan of triangles from the loop's
        // first corner. For a unit cube with a corner at the origin, the three far faces give 1/3
        // each, in all 1.
        for (size_t i = 1; i + 1 < loop.size(); ++i) {
            volume += Dot(a, Cross(point(loop[i]), point(loop[i + 1]))) / 6;
        }
    }
    report.volume = volume;
    // Loops that all turn inwards pass the edge check but give a negative volume.
    if (!(volume > 0)) {
        report.fault = "volume not positive";
    }
    return report;
}

}  // namespace cutcheck
