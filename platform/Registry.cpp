/*
 * Keeps a tree of named keys and typed values in memory and mirrors it to one XML file. Reads walk
 * the tree by path; a change edits the tree and then rewrites the whole file through save().
 * Public calls that touch the tree take mutex_, which is not recursive, while find, make, save,
 * parseFile and setAside expect it to be held already. load() must run before the first change, or
 * save() would write a tree that lacks the file's contents.
 */
#include "platform/Registry.h"

#include "platform/Paths.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace platform {

// A node owns its children, so erasing one frees its whole subtree and leaves pointers into it
// dangling.
struct RegistryStore::Key {
    std::string name;
    std::vector<std::unique_ptr<Key>> children;
    std::vector<std::pair<std::string, RegValue>> values;

    // The length test is needed because strncasecmp compares just n.size() characters: without it,
    // "App" would also match "Apple". Names repeated in a loaded file are all kept, and the first
    // one wins here.
    Key* child(std::string_view n) const {
        for (auto& c : children)
            if (c->name.size() == n.size() && ::strncasecmp(c->name.data(), n.data(), n.size()) == 0)
                return c.get();
        return nullptr;
    }
    std::pair<std::string, RegValue>* value(std::string_view n) {
        for (auto& v : values)
            if (v.first.size() == n.size() && ::strncasecmp(v.first.data(), n.data(), n.size()) == 0) return &v;
        return nullptr;
    }
};

namespace {

// Empty parts are dropped, so doubled, leading and trailing separators do not matter. An empty
// path gives no parts, which the callers take as the root. The views point into the argument,
// which must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('\\', pos);
        if (next == std::string_view::npos) next = path.size();
        if (next > pos) parts.push_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

// readKeyInto compares against these same four words, so a change here must be made there too.
const char* typeName(RegType t) {
    switch (t) {
        case RegType::String: return "string";
        case RegType::Dword: return "dword";
        case RegType::Binary: return "binary";
        case RegType::MultiString: return "strings";
    }
    return "string";
}

std::string toHex(const std::vector<uint8_t>& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t c : b) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

bool fromHex(std::string_view s, std::vector<uint8_t>& out) {
    if (s.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        unsigned v = 0;
        auto r = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
        // from_chars reports success after a single good digit: for "4g" it stops behind the 4
        // without an error, and the pointer test is what refuses the pair.
        if (r.ec != std::errc() || r.ptr != s.data() + i + 2) return false;
        out.push_back(uint8_t(v));
    }
    return true;
}

void writeKey(pugi::xml_node node, const auto& key) {
    for (auto& v : key.values) {
        pugi::xml_node e = node.append_child("value");
        e.append_attribute("name") = v.first.c_str();
        e.append_attribute("type") = typeName(v.second.type);
        switch (v.second.type) {
            case RegType::String: e.text() = v.second.text.c_str(); break;
            case RegType::Dword: e.text() = std::to_string(v.second.dword).c_str(); break;
            case RegType::Binary: e.text() = toHex(v.second.bytes).c_str(); break;
            case RegType::MultiString:
                for (const std::string& item : v.second.strings) e.append_child("item").text() = item.c_str();
                break;
        }
    }
    for (auto& c : key.children) {
        pugi::xml_node e = node.append_child("key");
        e.append_attribute("name") = c->name.c_str();
        writeKey(e, *c);
    }
}

}  // namespace

static bool readKeyInto(const pugi::xml_node& node, RegistryStore::Key& key, std::string& error, int depth);

RegistryStore::RegistryStore(std::string file) : file_(std::move(file)), root_(std::make_unique<Key>()) {}
RegistryStore::~RegistryStore() = default;

// A root other than CurrentUser uses slot 1. call_once makes other threads wait until the first
// has finished loading, so nobody gets a half-loaded store, and the separate flags keep the use of
// one root from loading the other.
RegistryStore& RegistryStore::get(RegRoot root) {
    static std::once_flag once[2];
    static RegistryStore* stores[2];
    int i = root == RegRoot::CurrentUser ? 0 : 1;
    std::call_once(once[i], [i] {
        std::string dir;
        if (const char* e = std::getenv("VT_REGISTRY_DIR"); e && *e) {
            dir = e;
            makeDirs(dir);
        } else {
            dir = configDir() + "/registry";
            makeDirs(dir);
        }
        // Never deleted, so the reference stays valid even for code that runs during static
        // destruction.
        stores[i] = new RegistryStore(dir + (i == 0 ? "/CurrentUser.xml" : "/LocalMachine.xml"));
        stores[i]->load();
        if (!stores[i]->lastError().empty()) std::fprintf(stderr, "%s\n", stores[i]->lastError().c_str());
    });
    return *stores[i];
}

bool RegistryStore::parseFile(const std::string& path, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_file(path.c_str());
    if (!r) {
        error = r.description();
        return false;
    }
    pugi::xml_node top = doc.child("registry");
    if (!top) {
        error = "no <registry> element";
        return false;
    }
    // Built apart from root_ and swapped in once the whole tree was read, so a file that fails
    // half-way leaves the current tree as it was.
    auto fresh = std::make_unique<Key>();
    if (!readKeyInto(top, *fresh, error, 0)) return false;
    root_ = std::move(fresh);
    return true;
}

// The top element is depth 0, so a key of 256 path parts is read and one of 257 makes the file
// count as damaged. make() applies the same limit, so the store does not save a depth it would
// refuse to load. On failure key may be partly filled and must be discarded.
static bool readKeyInto(const pugi::xml_node& node, RegistryStore::Key& key, std::string& error, int depth) {
    if (depth > RegistryStore::kMaxKeyDepth) {
        error = "keys nested deeper than " + std::to_string(RegistryStore::kMaxKeyDepth);
        return false;
    }
    for (pugi::xml_node e : node.children()) {
        if (e.type() != pugi::node_element) continue;
        std::string tag = e.name();
        pugi::xml_attribute name = e.attribute("name");
        // The attribute must be present but may be empty: name="" is a value with an empty name.
        if (!name) {
            error = "<" + tag + "> without a name";
            return false;
        }
        if (tag == "key") {
            auto child = std::make_unique<RegistryStore::Key>();
            child->name = name.value();
            if (!readKeyInto(e, *child, error, depth + 1)) return false;
            key.children.push_back(std::move(child));
        } else if (tag == "value") {
            std::string type = e.attribute("type").value();
            std::string text = e.text().get();
            RegValue v;
            if (type == "string") {
                v.type = RegType::String;
                v.text = text;
            } else if (type == "dword") {
                v.type = RegType::Dword;
                // Both tests are needed: 4294967296 gives an out-of-range error, while "12x"
                // parses as 12 and is refused because the pointer stops before the x.
                auto r = std::from_chars(text.data(), text.data() + text.size(), v.dword);
                if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
                    error = "bad dword value \"" + text + "\"";
                    return false;
                }
            } else if (type == "binary") {
                v.type = RegType::Binary;
                if (!fromHex(text, v.bytes)) {
                    error = "bad binary value";
                    return false;
                }
            } else if (type == "strings") {
                v.type = RegType::MultiString;
                for (pugi::xml_node item : e.children("item")) v.strings.emplace_back(item.text().get());
            } else {
                error = "unknown value type \"" + type + "\"";
                return false;
            }
            key.values.emplace_back(name.value(), std::move(v));
        } else {
            error = "unknown element <" + tag + ">";
            return false;
        }
    }
    return true;
}

// Starts from an empty tree, so a second call drops what is in memory. With the main file missing
// and a good backup it returns true without a message; the next save then finds no main file to
// move and leaves that backup in place.
bool RegistryStore::load() {
    std::lock_guard lock(mutex_);
    error_.clear();
    root_ = std::make_unique<Key>();
    mainGood_ = true;
    struct stat st;
    const std::string bak = file_ + ".bak";
    if (::stat(file_.c_str(), &st) != 0) {
        // No main file: a save cut short after moving it aside leaves the backup.
        if (::stat(bak.c_str(), &st) != 0) return true;
        std::string e;
        if (parseFile(bak, e)) return true;
        root_ = std::make_unique<Key>();
        error_ = "Settings file " + file_ + " is missing and its last good copy is damaged (" + e + ")";
        error_ += setAside(bak) + "; settings start empty";
        return false;
    }
    std::string e;
    if (parseFile(file_, e)) return true;
    // The damaged file is moved away before the backup is read, so that the next save cannot
    // rename it over the good backup.
    error_ = "Settings file " + file_ + " is damaged (" + e + ")" + setAside(file_);
    std::string e2;
    if (::stat(bak.c_str(), &st) == 0 && parseFile(bak, e2))
        error_ += "; the last good copy is used";
    else {
        root_ = std::make_unique<Key>();
        error_ += "; no good copy is left, settings start empty";
    }
    return false;
}

std::string RegistryStore::setAside(const std::string& path) {
    // Kept for whoever wants to look at it; no later save touches it.
    const std::string aside = path + ".damaged";
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        mainGood_ = false;  // the next save must not make it the backup
        return "";
    }
    return "; it is kept as " + aside;
}

std::string RegistryStore::lastError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// A failed write does not undo the change in memory, so the tree may be ahead of the file until a
// later save succeeds.
bool RegistryStore::save() {
    pugi::xml_document doc;
    pugi::xml_node top = doc.append_child("registry");
    writeKey(top, *root_);
    std::ostringstream out;
    doc.save(out, "  ");
    struct stat st;
    // The old file becomes the backup before the new one is written. If writing then fails, the
    // main file is missing and load() picks up the backup; a further save finds nothing to move
    // and so keeps that backup.
    if (mainGood_ && ::stat(file_.c_str(), &st) == 0) {
        // Keep the file being replaced as the last good copy.
        std::string bak = file_ + ".bak";
        std::rename(file_.c_str(), bak.c_str());
    }
    if (!writeFileAtomic(file_, out.str())) {
        error_ = "Cannot save settings file " + file_;
        return false;
    }
    mainGood_ = true;
    return true;
}

// Returns a pointer into the tree, valid while mutex_ stays held and the key is not erased. An
// empty path gives the root, so null means a missing key.
RegistryStore::Key* RegistryStore::find(std::string_view path) const {
    Key* k = root_.get();
    for (std::string_view part : splitPath(path)) {
        k = k->child(part);
        if (!k) return nullptr;
    }
    return k;
}

RegistryStore::Key* RegistryStore::make(std::string_view path) {
    const std::vector<std::string_view> parts = splitPath(path);
    // Checked before anything is created, so a path that is too deep leaves no half-built chain
    // behind.
    if (parts.size() > size_t(kMaxKeyDepth)) return nullptr;
    Key* k = root_.get();
    for (std::string_view part : parts) {
        Key* c = k->child(part);
        if (!c) {
            auto n = std::make_unique<Key>();
            n->name = std::string(part);
            c = n.get();
            k->children.push_back(std::move(n));
        }
        k = c;
    }
    return k;
}

bool RegistryStore::keyExists(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return find(path) != nullptr;
}

bool RegistryStore::createKey(std::string_view path) {
    std::lock_guard lock(mutex_);
    if (find(path)) return true;
    if (!make(path)) return false;
    return save();
}

bool RegistryStore::deleteKey(std::string_view path) {
    std::lock_guard lock(mutex_);
    auto parts = splitPath(path);
    if (parts.empty()) return false;
    std::string parentPath;
    // For a\b\c this builds the path of a\b with a trailing separator; for a top-level key it
    // stays empty, and find() then returns the root.
    for (size_t i = 0; i + 1 < parts.size(); ++i) parentPath += std::string(parts[i]) + "\\";
    Key* parent = find(parentPath);
    if (!parent) return false;
    Key* target = parent->child(parts.back());
    if (!target) return false;
    // Compares by address, so of several siblings with the same name just the one that child()
    // found goes.
    std::erase_if(parent->children, [target](const std::unique_ptr<Key>& c) { return c.get() == target; });
    return save();
}

std::vector<std::string> RegistryStore::subKeys(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    if (Key* k = find(path))
        for (auto& c : k->children) out.push_back(c->name);
    return out;
}

std::vector<std::string> RegistryStore::valueNames(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    if (Key* k = find(path))
        for (auto& v : k->values) out.push_back(v.first);
    return out;
}

std::optional<RegValue> RegistryStore::getValue(std::string_view path, std::string_view name) const {
    std::lock_guard lock(mutex_);
    Key* k = find(path);
    if (!k) return std::nullopt;
    auto* v = k->value(name);
    if (!v) return std::nullopt;
    return v->second;
}

// Replaces type and data together, while the stored name keeps its first spelling. The typed
// setters below rely on the lock taken here and must not lock mutex_ themselves.
bool RegistryStore::setValue(std::string_view path, std::string_view name, const RegValue& value) {
    std::lock_guard lock(mutex_);
    Key* k = make(path);
    if (!k) return false;
    if (auto* v = k->value(name))
        v->second = value;
    else
        k->values.emplace_back(std::string(name), value);
    return save();
}

bool RegistryStore::setString(std::string_view path, std::string_view name, std::string_view text) {
    RegValue v;
    v.type = RegType::String;
    v.text = std::string(text);
    return setValue(path, name, v);
}

bool RegistryStore::setDword(std::string_view path, std::string_view name, uint32_t value) {
    RegValue v;
    v.type = RegType::Dword;
    v.dword = value;
    return setValue(path, name, v);
}

bool RegistryStore::setBinary(std::string_view path, std::string_view name, const std::vector<uint8_t>& bytes) {
    RegValue v;
    v.type = RegType::Binary;
    v.bytes = bytes;
    return setValue(path, name, v);
}

bool RegistryStore::setStrings(std::string_view path, std::string_view name, const std::vector<std::string>& strings) {
    RegValue v;
    v.type = RegType::MultiString;
    v.strings = strings;
    return setValue(path, name, v);
}

bool RegistryStore::deleteValue(std::string_view path, std::string_view name) {
    std::lock_guard lock(mutex_);
    Key* k = find(path);
    if (!k) return false;
    auto before = k->values.size();
    // Unlike value(), which stops at the first match, this removes all entries of that name, so a
    // duplicate read from the file cannot surface afterwards.
    std::erase_if(k->values, [name](const auto& v) {
        return v.first.size() == name.size() && ::strncasecmp(v.first.data(), name.data(), name.size()) == 0;
    });
    if (k->values.size() == before) return false;
    return save();
}

}  // namespace platform
