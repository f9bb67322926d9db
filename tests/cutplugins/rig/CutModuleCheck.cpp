/*
 * Loads cut plug-ins, runs their exports on guarded memory and checks what they produce. CutModule
 * binds the exports of one shared object, LoadedModule keeps one per name for the whole process,
 * and CutModel owns the parameter block and vertex array that the exports work on. The string
 * checks return an empty text for success and otherwise the first fault found. SweepIds and
 * CheckPolyhedron fill reports, in which a concave shape is noted apart from a fault. Writing a
 * parameter changes the block, so initVertex has to run before the vertices are read.
 */
#include "CutModuleCheck.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <sstream>
#include <utility>

namespace cutcheck {

namespace {

// These words follow the parameter block and the vertex array of a model. An export that writes
// past the end of either changes them, and canariesIntact() then tells. Four words guard the first
// 32 bytes after each array.
constexpr uint64_t kCanary = 0x5AFEC0DE5AFEC0DEull;
constexpr int kCanaryWords = 4;

// dlsym returns null for a name that is not exported, and that null is stored as it is, so a
// missing export shows up as a null function pointer.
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

std::string ModulePath(const std::string& name) { return std::string(VT_BIN_DIR) + "/Cuttings/" + name + ".so"; }

// RTLD_NOW resolves the functions a plug-in needs while it loads, so an unresolved one fails here
// and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global scope, which
// matters because the plug-ins export the same names. After a failed load no lookup is made.
CutModule::CutModule(const std::string& name) : path(ModulePath(name))
{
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

// The lock is held across the load, so two threads asking for one name cannot load it twice. The
// map owns the modules through pointers, and a returned reference stays valid while others are
// added. A failed load is kept as well and is not tried again.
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
    // A file that cannot be opened gives an empty image, so the header read fails, sections()
    // answers 0 and the callers return empty lists.
    explicit ElfImage(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        valid_ = read(0, header_) && header_.e_shentsize == sizeof(Elf64_Shdr);
    }
    int sections() const { return valid_ ? header_.e_shnum : 0; }
    // If the header lies outside the file, the result stays zeroed. Its type is then SHT_NULL,
    // which the callers skip.
    Elf64_Shdr section(int index) const
    {
        Elf64_Shdr s{};
        read(header_.e_shoff + size_t(index) * sizeof s, s);
        return s;
    }
    template <class T>
    bool read(size_t at, T& out) const
    {
        // Testing the offset first keeps the subtraction from wrapping below zero. Adding the size
        // to the offset instead could overflow for a huge offset taken from the file. The copy
        // through memcpy also allows offsets that are not aligned for T.
        if (at > image_.size() || image_.size() - at < sizeof out) {
            return false;
        }
        std::memcpy(&out, image_.data() + at, sizeof out);
        return true;
    }
    std::string text(const Elf64_Shdr& strings, size_t offset) const
    {
        const size_t at = strings.sh_offset + offset;
        // The text ends at its first zero byte. If the file has none after this offset, the
        // terminator that c_str() supplies ends it.
        return at < image_.size() ? std::string(image_.c_str() + at) : std::string();
    }

private:
    std::string image_;
    Elf64_Ehdr header_{};
    bool valid_ = false;
};

}  // namespace

// Reads the dynamic symbol table, whose sh_link names the section with its strings. The sorted
// result can be compared with an expected list whatever the order in the file.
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
            // An undefined symbol is an import and a local one is not visible to a loader, so what
            // remains is what the library offers to others.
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
        // The loop runs to the end of the section without stopping at the closing DT_NULL entry.
        // Null entries do no harm, as they fail the DT_NEEDED test.
        for (size_t at = 0; at + sizeof entry <= dynamic.sh_size && elf.read(dynamic.sh_offset + at, entry);
             at += sizeof entry) {
            if (entry.d_tag == DT_NEEDED) {
                needed.push_back(elf.text(strings, entry.d_un.d_val));
            }
        }
    }
    std::sort(needed.begin(), needed.end());
    return needed;
}

// The class record is asked for first because it gives the block size and the facet table, from
// which the vertex count follows. For 208 bytes and 65 vertices the arrays take 208 + 32 = 240
// bytes and 65 * 3 + 4 = 199 doubles.
CutModel::CutModel(const CutModule& module, int32_t cuttingId) : module_(module)
{
    if (!module.loaded() || !module.getCuttingInfo(&info_, cuttingId, DC_ClassInfo) || !info_.facetTable ||
        info_.parameterBlockBytes <= 0) {
        return;
    }
    const FacetTable table = ReadFacetTable(info_.facetTable);
    vertexCount_ = table.vertexCount;
    block_.resize(size_t(info_.parameterBlockBytes) + 8 * kCanaryWords);
    vertices_.resize(size_t(vertexCount_) * 3 + kCanaryWords);
    for (int i = 0; i < kCanaryWords; ++i) {
        std::memcpy(block_.data() + info_.parameterBlockBytes + 8 * i, &kCanary, 8);
        std::memcpy(&vertices_[size_t(vertexCount_) * 3 + i], &kCanary, 8);
    }
    // The instance holds plain pointers into this object's own members. The vectors must have
    // their final size by now, since a later resize could move them and leave the plug-in with
    // stale addresses.
    instance_.classInfo = &info_;
    instance_.parameterBlock = block_.data();
    instance_.parameterBlockBytes = info_.parameterBlockBytes;
    instance_.vertices = vertices_.data();
    // initDiamond() fills the block, so a valid model starts out with the default parameters. Its
    // vertices are not built yet.
    valid_ = vertexCount_ > 0 && initDiamond() == 1;
}

// A refused read becomes NAN, which fails comparisons in the tests. An export that reports success
// without writing leaves the odd preset value, which stands out in a failure message.
double CutModel::get(int32_t id)
{
    double value = -12345.0;
    if (module_.getParameter(&value, &id, 1, &instance_, 1) != 1) {
        return NAN;
    }
    return value;
}

int CutModel::set(int32_t id, double value) { return module_.setParameter(&value, &id, 1, &instance_, 1); }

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

// A loop opens with a vertex index and closes when that index comes again; 0xFFFF ends the table.
// The words 0 1 2 0 2 1 3 2 0xFFFF give the loops 0-1-2 and 2-1-3, a vertex count of 4 and 8
// entries, the end mark not counted.
FacetTable ReadFacetTable(const uint16_t* table, int maxEntries)
{
    FacetTable result;
    int at = 0;
    while (at < maxEntries && table[at] != 0xFFFF) {
        std::vector<int> loop{table[at++]};
        while (at < maxEntries && table[at] != 0xFFFF && table[at] != loop.front()) {
            loop.push_back(table[at++]);
        }
        // The loop was cut short by the end mark or by the limit. An empty result is returned
        // rather than the loops read so far, so callers cannot mistake half a table for a whole
        // one. The limit is tested first, which avoids a read past it.
        if (at >= maxEntries || table[at] != loop.front()) {
            return {};
        }
        ++at;
        for (int index : loop) {
            result.vertexCount = std::max(result.vertexCount, index + 1);
        }
        result.entries += int(loop.size()) + 1;
        result.loops.push_back(std::move(loop));
    }
    if (at >= maxEntries) {
        return {};
    }
    return result;
}

// Checks how the loops join before looking at coordinates, and stops at the first fault. Convexity
// is kept apart in report.concave, since a concave stone can still be a closed solid.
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
            ++directed[{loop[i], loop[(i + 1) % loop.size()]}];
        }
    }
    // On a closed surface with its loops turned the same way, neighbours run along their common
    // edge in opposite directions. So a directed edge must occur once and its reverse once; a gap,
    // a doubled facet or a flipped facet breaks this.
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) {
            fault << "edge " << edge.first << "-" << edge.second << " occurs " << count << " times, its reverse "
                  << (back == directed.end() ? 0 : back->second);
            report.fault = fault.str();
            return report;
        }
    }
    report.edges = int(directed.size() / 2);
    for (int i = 0; i < V; ++i) {
        if (!used[i]) {
            fault << "vertex " << i << " unused";
            report.fault = fault.str();
            return report;
        }
    }
    const int F = int(table.loops.size());
    // The edge test alone would accept two separate closed shells, which give 4 here, or a ring,
    // which gives 0. A stone with 47 vertices and 61 loops needs 106 edges.
    if (V - report.edges + F != 2) {
        fault << "V - E + F = " << V << " - " << report.edges << " + " << F;
        report.fault = fault.str();
        return report;
    }
    // Geometry.
    Vec low = point(0), high = point(0);
    for (int i = 0; i < V; ++i) {
        const Vec p = point(i);
        // Comparisons with NaN are false, so a NaN coordinate could slip through the tests below
        // that look for a distance above the tolerance. It has to be caught first.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            fault << "vertex " << i << " not finite";
            report.fault = fault.str();
            return report;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vec span = Sub(high, low);
    // The tolerance grows with the stone, so the verdict does not depend on its size in
    // millimetres.
    const double tolerance = 1e-9 * std::sqrt(Dot(span, span));
    double volume = 0;
    for (size_t f = 0; f < table.loops.size(); ++f) {
        const auto& loop = table.loops[f];
        // Newell's normal and the loop's centroid.
        Vec normal{0, 0, 0}, centre{0, 0, 0};
        // Summing over the edges uses all corners equally, so the normal does not hinge on three
        // corners that may lie almost in line. Its length is twice the loop's area, and it points
        // outward when the loop runs counterclockwise seen from outside.
        for (size_t i = 0; i < loop.size(); ++i) {
            const Vec a = point(loop[i]);
            const Vec b = point(loop[(i + 1) % loop.size()]);
            normal = {normal.x + (a.y - b.y) * (a.z + b.z), normal.y + (a.z - b.z) * (a.x + b.x),
                      normal.z + (a.x - b.x) * (a.y + b.y)};
            centre = {centre.x + a.x, centre.y + a.y, centre.z + a.z};
        }
        const double n = std::sqrt(Dot(normal, normal));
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
        if (report.concave.empty()) {
            for (int i = 0; i < V; ++i) {
                // A positive distance means that the vertex lies in front of the facet, which
                // cannot happen on a convex solid. The first such vertex is enough, and the
                // remaining facets skip this search.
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
        // Splits the loop into triangles from its first corner and adds the signed volume of the
        // tetrahedron that each forms with the origin. On a closed surface the parts outside
        // cancel, so the origin need not lie inside. Loops turned inward make the sum negative.
        for (size_t i = 1; i + 1 < loop.size(); ++i) {
            volume += Dot(a, Cross(point(loop[i]), point(loop[i + 1]))) / 6;
        }
    }
    report.volume = volume;
    if (!(volume > 0)) {
        report.fault = "volume not positive";
    }
    return report;
}

}  // namespace cutcheck

namespace cutcheck {

namespace {

// Compares bits, not values: equal NaN patterns match, while 0.0 and -0.0 differ.
bool Same(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The diagonal of the vertices' bounding box.
double Diameter(const CutModel& model)
{
    // The box starts from vertex 0, so the model needs at least one vertex.
    const double* v = model.vertices();
    double low[3] = {v[0], v[1], v[2]}, high[3] = {v[0], v[1], v[2]};
    for (int i = 0; i < model.vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[3 * i + k]);
            high[k] = std::max(high[k], v[3 * i + k]);
        }
    }
    return std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
}

}  // namespace

std::vector<int32_t> ListedIds(const CutModule& module)
{
    std::vector<int32_t> ids(512);
    CuttingIdList list{int32_t(ids.size()), 0, 1, ids.data()};
    // A count above the capacity is rejected along with a negative one, because resizing to it
    // would add ids that the plug-in did not write.
    if (module.getCuttingInfo(&list, 1, DC_ParameterList) != 1 || list.count < 0 || list.count > list.capacity) {
        return {};
    }
    ids.resize(list.count);
    return ids;
}

std::string CheckUnservedCutting(CutModel& model, int32_t unserved)
{
    const CutModule& module = model.module();
    unsigned char record[256];
    for (int32_t query = 250; query <= 275; ++query) {
        // The pattern is set anew for each query, so one changed byte shows that a refused query
        // still wrote to the caller's record.
        std::memset(record, 0xAB, sizeof record);
        if (module.getCuttingInfo(record, unserved, query) != 0) {
            return "query " + std::to_string(query) + " answered for cutting " + std::to_string(unserved);
        }
        for (unsigned char byte : record) {
            if (byte != 0xAB) {
                return "query " + std::to_string(query) + " for cutting " + std::to_string(unserved) +
                       " wrote its record";
            }
        }
    }
    // The block and the vertices are copied before the calls so that refusal can be shown twice:
    // the return values add up to 0 and the memory is unchanged.
    int32_t ids[4] = {1, 1, 1, 1};
    const std::vector<unsigned char> block = model.blockBytes();
    const std::vector<double> vertices = model.vertexCopy();
    double out[4] = {-7, -7, -7, -7};
    const double values[4] = {0.5, 0.5, 0.5, 0.5};
    CuttingInstance& instance = model.instance();
    const int answered = module.initDiamond(&instance, unserved) + module.initVertex(&instance, unserved) +
                         module.isCorrect(&instance, unserved) +
                         module.getParameter(out, ids, 4, &instance, unserved) +
                         module.setParameter(values, ids, 4, &instance, unserved);
    if (answered != 0) {
        return "an export answered for cutting " + std::to_string(unserved);
    }
    if (model.blockBytes() != block || !Same(model.vertexCopy(), vertices) || out[0] != -7) {
        return "an export for cutting " + std::to_string(unserved) + " wrote its records";
    }
    return "";
}

std::string CheckListedIds(CutModel& model)
{
    const std::vector<int32_t> ids = ListedIds(model.module());
    if (ids.empty()) {
        return "no parameter list";
    }
    for (int32_t id : ids) {
        const double value = model.get(id);
        if (!std::isfinite(value)) {
            return "id " + std::to_string(id) + " reads no finite value";
        }
        // Ids from 4096 up must bring their own name. Lower ids are not asked, since a plug-in may
        // leave their name to the caller, as the princess cuts do for id 1.
        if (id >= 4096) {
            CuttingParameterInfo info{id, nullptr, -1, -1};
            if (model.module().getCuttingInfo(&info, 1, DC_ParameterInfo) != 1 || !info.displayName ||
                !*info.displayName) {
                return "user id " + std::to_string(id) + " has no name";
            }
        }
    }
    return "";
}

std::string CheckWriteBack(CutModel& model, const std::vector<SearchId>& searchIds)
{
    if (model.initVertex() != 1) {
        return "the block builds no vertices";
    }
    const std::vector<unsigned char> block = model.blockBytes();
    const std::vector<double> before = model.vertexCopy();
    // A value read and written back should rebuild the same stone up to rounding, hence a limit of
    // one part in 1e9 of its diagonal. Ids listed in searchIds use their own tolerance instead.
    const double exact = 1e-9 * Diameter(model);
    for (int32_t id : ListedIds(model.module())) {
        model.setBlockBytes(block);
        double tolerance = exact;
        for (const SearchId& search : searchIds) {
            if (search.id == id) {
                tolerance = search.tolerance;
            }
        }
        const double value = model.get(id);
        if (model.set(id, value) != 1 || model.initVertex() != 1) {
            return "id " + std::to_string(id) + " does not take back its value";
        }
        const std::vector<double> after = model.vertexCopy();
        for (size_t i = 0; i < after.size(); ++i) {
            // The negated form also fails when a coordinate has become NaN, which a plain "greater
            // than" would let pass.
            if (!(std::fabs(after[i] - before[i]) <= tolerance)) {
                std::ostringstream fault;
                fault << "id " << id << " written back moves vertex " << i / 3 << " by "
                      << std::fabs(after[i] - before[i]);
                model.setBlockBytes(block);
                return fault.str();
            }
        }
    }
    model.setBlockBytes(block);
    model.initVertex();
    return "";
}

std::string CheckThreads(const CutModule& module, int threads)
{
    // One model's work: every listed id nudged, rebuilt, judged and read.
    const auto work = [&module](std::vector<double>* result) {
        CutModel model(module);
        if (!model.valid()) {
            return;
        }
        for (int round = 0; round < 20; ++round) {
            for (int32_t id : ListedIds(module)) {
                // The factor 0.999 in even rounds and 1.001 in odd ones keeps the values near
                // their start: a pair of rounds multiplies by 0.999999. The sequence is the same
                // in each run, so equal end states can be expected.
                model.set(id, model.get(id) * (round % 2 ? 1.001 : 0.999));
                model.initVertex();
                result->push_back(model.isCorrect());
            }
        }
        *result = model.vertexCopy();
        const std::vector<unsigned char> block = model.blockBytes();
        for (size_t at = 0; at + 8 <= block.size(); at += 8) {
            double word;
            std::memcpy(&word, block.data() + at, 8);
            result->push_back(word);
        }
    };
    // One run without competition gives the reference. The later threads have their own models and
    // share the loaded module, so a different end state points to data that the plug-in shares
    // between calls.
    std::vector<double> alone;
    work(&alone);
    // The vector has its full size before a thread starts, so the addresses handed out stay valid
    // until the joins.
    std::vector<std::vector<double>> results(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back(work, &results[t]);
    }
    for (std::thread& thread : running) {
        thread.join();
    }
    for (int t = 0; t < threads; ++t) {
        // An empty reference means that no valid model could be made. Without this test, empty
        // results would equal it and the check would pass.
        if (alone.empty() || !Same(results[t], alone)) {
            return "thread " + std::to_string(t) + " ended with other bytes";
        }
    }
    return "";
}

SweepReport SweepIds(CutModel& model, unsigned seed, int mixes)
{
    SweepReport report;
    const FacetTable table = ReadFacetTable(model.info().facetTable);
    const std::vector<int32_t> ids = ListedIds(model.module());
    model.initDiamond();
    const std::vector<unsigned char> defaults = model.blockBytes();
    const double factors[] = {0.95, 0.99, 1.01, 1.05};

    const auto judge = [&](const std::string& what) {
        // The verdict is taken before the vertices are rebuilt, so it has to rest on the block
        // just written. The guard words are tested before the verdict counts, because a refused
        // block must not cause a write past the arrays either.
        const int correct = model.isCorrect();
        const int built = model.initVertex();
        if (!model.canariesIntact()) {
            report.fault = what + ": wrote past its arrays";
            return;
        }
        // A refusal is counted and is no fault. What the sweep demands is that an accepted block
        // builds a closed solid with planar facets and a positive volume.
        if (correct != 1) {
            ++report.refused;
            return;
        }
        ++report.accepted;
        const PolyhedronReport polyhedron = CheckPolyhedron(table, model.vertices());
        if (built != 1 || !polyhedron.fault.empty()) {
            report.fault = what + ": " + (built != 1 ? std::string("no vertices") : polyhedron.fault);
        } else if (!polyhedron.concave.empty()) {
            report.concave.push_back(what + ": " + polyhedron.concave);
        }
    };
    const auto write = [&](int32_t id, double factor, std::string& what) {
        model.set(id, model.get(id) * factor);
        std::ostringstream step;
        step << " id " << id << " x" << factor;
        what += step.str();
    };
    for (int32_t id : ids) {
        // Each step starts again from the defaults, so a fault can be traced to one id and one
        // factor. The 33 ids of cutprincess01 make 33 * 4 = 132 steps.
        for (double factor : factors) {
            model.setBlockBytes(defaults);
            std::string what = "step";
            write(id, factor, what);
            judge(what);
            if (!report.fault.empty()) {
                // The sweep ends with the failing block still in the model, ready to be looked at.
                return report;
            }
        }
    }
    std::mt19937 random(seed);
    // Without ids the upper bound wraps to the largest size_t. That is still a valid range, and
    // nothing is drawn from it because the loop below tests for an empty list.
    std::uniform_int_distribution<size_t> pickId(0, ids.size() - 1), pickFactor(0, 3);
    std::uniform_int_distribution<int> steps(1, 3);
    for (int i = 0; i < mixes && !ids.empty(); ++i) {
        model.setBlockBytes(defaults);
        std::string what = "mix";
        for (int n = steps(random); n > 0; --n) {
            const int32_t id = ids[pickId(random)];
            write(id, factors[pickFactor(random)], what);
        }
        judge(what);
        if (!report.fault.empty()) {
            return report;
        }
    }
    model.setBlockBytes(defaults);
    return report;
}

// Gets a volume computed independently of CheckPolyhedron, from the convex hull of the points
// alone. Any failure returns NAN with a reason in *skipped, so skipped must point to a string.
double QconvexVolume(const double* vertices, int count, std::string* skipped)
{
    const char* program = "/usr/bin/qconvex";
    if (access(program, X_OK) != 0) {
        *skipped = "qconvex is not installed (Debian qhull-bin)";
        return NAN;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cutrigXXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with its
    // own terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        *skipped = "no scratch folder for qconvex";
        return NAN;
    }
    const std::string input = std::string(name.data()) + "/points.txt";
    const std::string output = std::string(name.data()) + "/volume.txt";
    {
        // The surrounding braces close the stream, which puts all points on disk before the child
        // opens the file. Seventeen digits are enough to read each double back exactly.
        std::ofstream points(input);
        points.precision(17);
        points << "3\n" << count << "\n";
        for (int i = 0; i < count; ++i) {
            points << vertices[3 * i] << " " << vertices[3 * i + 1] << " " << vertices[3 * i + 2] << "\n";
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // FS: "0", then "2 area volume" at full precision.
    char* const argv[] = {const_cast<char*>("qconvex"), const_cast<char*>("FS"), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    double volume = NAN;
    // The status has meaning only if the child started and was waited for, so the tests must stay
    // in this order. A child ended by a signal fails WIFEXITED.
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream result(output);
        int none = -1, sizes = -1;
        double area = 0, total = 0;
        if (result >> none >> sizes >> area >> total && none == 0 && sizes == 2) {
            volume = total;
        }
    }
    // Both files go first because rmdir removes only an empty folder. This runs after a failed
    // start too, so no scratch data is left behind.
    std::remove(input.c_str());
    std::remove(output.c_str());
    rmdir(name.data());
    if (std::isnan(volume)) {
        *skipped = "qconvex gave no volume";
    }
    return volume;
}

}  // namespace cutcheck
