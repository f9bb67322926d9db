/*
 * Builds a four-level price tree from fixed name lists, fills its leaves from text lines and
 * shares one such tree between counted users. SHARED_FILE decides which path is read and when: its
 * first acquire and each real change of path go through ReadPriceTable, which hands the file's
 * lines to ApplyPriceLine, and the last release frees the tree. Menu choices and named lists both
 * end in ChoosePriceFile, which switches the file first and tells the registered listeners
 * afterwards, so they find the new prices. The tree, the user count, the listeners and the loaded
 * lists are process-wide state without a lock.
 */
#include "ui/crystal/CrystalPriceTable.h"

#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/NumberText.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/TextFiles.h"
#include "platform/Paths.h"
#include "ui/toolkit/Menu.h"
#include "ui/diamond/PriceLists.h"
#include "appraise/AppraiserRegistry.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// The count comes from sizeof, so the argument must be a true array; a pointer would compile and
// give a wrong count.
#define PRICE_NAMES(list)                                                                                              \
    PRICE_NAME_LIST { list, static_cast<int>(sizeof(list) / sizeof(list[0])) }

// The index of a name here is the form index used throughout, so the order must match the rows of
// kLayout.
const char* const kForms[] = {"ST",    "SH",      "CL",          "FL",         "MAC",     "MBFL",
                              "BLKZ",  "BLKMB",   "BLKCLIV",     "CLFL",       "REJ",     "BLKCLIV/MB",
                              "DRESS", "CUBES",   "BRT",         "DKBRNST",    "DKBRNSH", "BRNREJ",
                              "BRNMB", "BRNCLIV", "COATED CLIV", "COATED REJ", "COATED Z"};
const char* const kSizes[] = {"10 CT", "9 CT", "8 CT", "7 CT", "6 CT", "5 CT", "4 CT", "3 CT", "10 GR", "8 GR"};

const char* const kG5[] = {"TOP", "SPT", "SPEC", "DK", "BLK"};
const char* const kN234[] = {"2", "3", "4"};
const char* const kN123[] = {"1", "2", "3"};
const char* const kN12345[] = {"1", "2", "3", "4", "5"};
const char* const kN4[] = {"4"};
const char* const kNF[] = {"1", "2", "3/F"};
const char* const kQ134[] = {"1/2Q", "3Q", "4Q"};
const char* const kQ123[] = {"1Q", "2Q", "3Q"};
const char* const kE0[] = {""};
const char* const kE12[] = {"", "1", "2"};
const char* const kC11[] = {"EXT", "1C", "2C", "3C", "4C", "5C", "6C", "7C", "8C", "9C", "COATED"};
const char* const kCB6[] = {"1C", "2C", "3C", "CP", "1/2BRN", "3/4BRN"};
const char* const kCR7[] = {"1C", "2C", "3C", "BLK", "CP", "2BRN", "3/4BRN"};
const char* const kCN7[] = {"1C", "2C", "3C", "4C", "1/2BLK BRN", "3/4BLK BRN", "3/4C"};
const char* const kC56[] = {"5/6C"};
const char* const kC5_6[] = {"5C", "6C"};

// Lists that are the first names of a longer one.
PRICE_NAME_LIST First(const PRICE_NAME_LIST& list, int count) { return {list.names, count}; }

// First copies the pointer and shortens the count, so G4 shares the array of G5. Each source list
// must be defined before the list cut from it, since objects in one source file are initialised in
// order of definition.
const PRICE_NAME_LIST G5 = PRICE_NAMES(kG5), G4 = First(G5, 4), N234 = PRICE_NAMES(kN234), N23 = First(N234, 2),
                      N123 = PRICE_NAMES(kN123), N12 = First(N123, 2), N12345 = PRICE_NAMES(kN12345),
                      N4 = PRICE_NAMES(kN4), NF = PRICE_NAMES(kNF), Q134 = PRICE_NAMES(kQ134),
                      Q123 = PRICE_NAMES(kQ123), Q12 = First(Q123, 2), E0 = PRICE_NAMES(kE0), E12 = PRICE_NAMES(kE12),
                      C11 = PRICE_NAMES(kC11), C10 = First(C11, 10), C8 = First(C11, 8), CB6 = PRICE_NAMES(kCB6),
                      CR7 = PRICE_NAMES(kCR7), CN7 = PRICE_NAMES(kCN7), C56 = PRICE_NAMES(kC56),
                      C5_6 = PRICE_NAMES(kC5_6);
// "1C", "2C", "3C": the first three of CB6.
const PRICE_NAME_LIST C3_ = First(CB6, 3);

const PRICE_NAME_LIST kFormList = PRICE_NAMES(kForms);
const PRICE_NAME_LIST kSizeList = PRICE_NAMES(kSizes);

// One form of the layout: its level-2 list, the level-3 list of each
// level-2 name and the attribute of the level-3 nodes.
struct FORM_LAYOUT {
    PRICE_NAME_LIST level2;
    // Called with the index of a level-2 name; the answer may differ per group, as in
    // StoneColours.
    PRICE_NAME_LIST (*level3)(int group);
    int attribute;
};

// The list is a template argument, so a fixed list fits the plain function pointer of FORM_LAYOUT,
// which has no room for captured data.
template <const PRICE_NAME_LIST* list>
PRICE_NAME_LIST Same(int)
{
    return *list;
}

// Groups 0 to 3 (TOP to DK) get eleven colours ending in COATED; group 4 (BLK) stops at 9C, so
// colour index 10 does not exist there.
PRICE_NAME_LIST StoneColours(int group) { return group < 4 ? C11 : C10; }

// Group 0 has the single colour 5/6C; groups 1 and 2 have the seven of CN7.
PRICE_NAME_LIST BrownRejectColours(int group) { return group == 0 ? C56 : CN7; }

const FORM_LAYOUT kLayout[] = {
    {G5, &StoneColours, 2},         // ST
    {G5, &Same<&C10>, 2},           // SH
    {G5, &StoneColours, 2},         // CL
    {G4, &Same<&C8>, 2},            // FL
    {G4, &Same<&C10>, 2},           // MAC
    {N12, &Same<&C3_>, 3},          // MBFL
    {N234, &Same<&CB6>, 2},         // BLKZ
    {N23, &Same<&CB6>, 2},          // BLKMB
    {N123, &Same<&CB6>, 2},         // BLKCLIV
    {E0, &Same<&C3_>, 2},           // CLFL
    {N12, &Same<&CR7>, 3},          // REJ
    {N4, &Same<&CB6>, 2},           // BLKCLIV/MB
    {N12345, &Same<&E0>, 4},        // DRESS
    {E0, &Same<&E0>, 4},            // CUBES
    {NF, &Same<&E0>, 4},            // BRT
    {Q134, &Same<&E0>, 5},          // DKBRNST
    {Q12, &Same<&E0>, 5},           // DKBRNSH
    {E12, &BrownRejectColours, 3},  // BRNREJ
    {N12, &Same<&C5_6>, 3},         // BRNMB
    {E0, &Same<&C56>, 3},           // BRNCLIV
    {Q123, &Same<&E0>, 6},          // COATED CLIV
    {E0, &Same<&E0>, 6},            // COATED REJ
    {N123, &Same<&E0>, 4},          // COATED Z
};
// Checks the number of rows only; a row in the wrong place still compiles and gives a form the
// wrong groups and colours.
static_assert(sizeof(kLayout) / sizeof(kLayout[0]) == sizeof(kForms) / sizeof(kForms[0]));

// The attribute 0 is provisional: BuildLayout sets the real one right after the node is made.
PRICE_TABLE_NODE* NewColourNode(PRICE_TABLE_NODE* parent) { return new PRICE_GROUP_NODE(parent, PRICE_NAME_LIST{}, 0); }

PRICE_TABLE_NODE* NewSizeLeaf(PRICE_TABLE_NODE* parent) { return new PRICE_ENTRY(parent); }

// Answers a new tree with code 0 and price 0 in its leaves. The caller owns the root, and deleting
// it deletes the whole tree.
PRICE_TABLE_NODE* BuildLayout()
{
    auto* root = new PRICE_TABLE_NODE(nullptr, PRICE_NAME_LIST{});
    root->setLabels(kFormList);
    for (int f = 0; f < kFormList.count; ++f) {
        const FORM_LAYOUT& layout = kLayout[f];
        PRICE_TABLE_NODE* form = root->child(f);
        form->setLabels(layout.level2);
        for (int g = 0; g < layout.level2.count; ++g) {
            const PRICE_NAME_LIST colours = layout.level3(g);
            PRICE_TABLE_NODE* group = form->child(g);
            group->setLabels(colours, &NewColourNode);
            for (int c = 0; c < colours.count; ++c) {
                // The coated stones of the first four sub-groups of ST and CL.
                const bool coated = layout.level3 == &StoneColours && g < 4 && c == 10;
                // The cast holds because NewColourNode made these children; with the default
                // factory they would be plain nodes without an attribute.
                auto* colour = static_cast<PRICE_GROUP_NODE*>(group->child(c));
                colour->attribute = coated ? 1 : layout.attribute;
                colour->setLabels(kSizeList, &NewSizeLeaf);
            }
        }
    }
    return root;
}

// Owned here and deleted only by FreePriceTable; SHARED_FILE keeps a second pointer to it, which
// it clears itself.
PRICE_TABLE_NODE* gTable = nullptr;  // the shared table

// Visits the leaves in index order, the size index running fastest, and stops the whole walk when
// visit answers false. The table must have the depth of BuildLayout, because fourth-level nodes
// are cast to PRICE_ENTRY unchecked.
template <typename Visit>
void ForEachLeaf(PRICE_TABLE_NODE* table, Visit visit)
{
    for (int f = 0; f < table->childCount(); ++f)
        for (int g = 0; g < table->child(f)->childCount(); ++g)
            for (int c = 0; c < table->child(f)->child(g)->childCount(); ++c)
                for (int s = 0; s < table->child(f)->child(g)->child(c)->childCount(); ++s) {
                    const int at[4] = {f, g, c, s};
                    if (!visit(static_cast<PRICE_ENTRY*>(table->child(f)->child(g)->child(c)->child(s)), at))
                        return;
                }
}

const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// Blanks, one optional "-" and the blanks after it.
const char* SkipSeparator(const char* text)
{
    text = SkipBlanks(text);
    if (*text == '-')
        text = SkipBlanks(text + 1);
    return text;
}

// The longest name of the list that is a prefix of text (-1 when none),
// with its length.
int LongestPrefix(const PRICE_NAME_LIST& list, const char* text, size_t* length)
{
    int best = -1;
    size_t bestLength = 0;
    for (int i = 0; i < list.count; ++i) {
        const size_t n = std::strlen(list.names[i]);
        // For "BLKCLIV/MB 4", BLKCLIV matches with 7 characters and BLKCLIV/MB then replaces it
        // with 10. The best < 0 test also admits a name of length zero, which any longer match
        // displaces.
        if (std::strncmp(text, list.names[i], n) == 0 && (best < 0 || n > bestLength)) {
            best = i;
            bestLength = n;
        }
    }
    *length = bestLength;
    return best;
}

// The longest name at the first position of text where one is a prefix;
// text then points past it.
int SearchName(const PRICE_NAME_LIST& list, const char*& text)
{
    // Position counts before length: text ahead of the first match is skipped unseen. The end of
    // the text is tried too, before the loop gives up.
    for (const char* at = text;; ++at) {
        size_t length = 0;
        const int found = LongestPrefix(list, at, &length);
        if (found >= 0) {
            text = at + length;
            return found;
        }
        if (!*at)
            return -1;
    }
}

// The longest name at the start of text, text then past it.
int NameHere(const PRICE_NAME_LIST& list, const char*& text)
{
    size_t length = 0;
    const int found = LongestPrefix(list, text, &length);
    if (found >= 0)
        text += length;
    return found;
}

// The most a price file may hold.
constexpr std::uintmax_t kMostPriceFileBytes = std::uintmax_t(16) << 20;
// Measured without the line end: both readers strip a trailing carriage return first, so 79
// characters plus "\r\n" still pass.
constexpr size_t kMostLineCharacters = 79;

struct PRICE_LISTENER {
    void* key;
    PRICE_FILE_LISTENER function;
};

// In the order of registration, found by key: one per open panel, so
// registering and unregistering walk none of them.
struct PRICE_LISTENERS {
    std::list<PRICE_LISTENER> order;
    // List iterators stay valid while other elements come and go, so they can be stored here. Both
    // containers must change together.
    std::unordered_map<void*, std::list<PRICE_LISTENER>::iterator> byKey;
};

// A local static is built on first use, so code running during static initialisation can call this
// as well.
PRICE_LISTENERS& Listeners()
{
    static PRICE_LISTENERS listeners;
    return listeners;
}

struct LOADED_PRICE_LIST {
    std::string file;
    std::string name;
};

std::vector<LOADED_PRICE_LIST>& LoadedLists()
{
    static std::vector<LOADED_PRICE_LIST> lists;
    return lists;
}

// The file is switched before the listeners run, because they read the shared table. They are told
// even when the path was already the current one.
void ChoosePriceFile(void* file)
{
    SharedPriceFile().setFile(static_cast<const char*>(file));
    // A listener may register or unregister others: walk a copy.
    const std::vector<PRICE_LISTENER> listeners(Listeners().order.begin(), Listeners().order.end());
    for (const PRICE_LISTENER& listener : listeners)
        if (listener.function)
            listener.function(listener.key);
}

CommandBinding gCrystalPriceTableBindings("loadPriceList", &LoadPriceListCommand);

// `SetPriceList` of a list `loadPriceList` loaded: its file becomes the
// crystal price file, as the price list menu makes it.
bool ChooseLoadedPriceList(const char* name)
{
    // The first list with the name wins, ignoring case; a later one loaded under the same name is
    // not reached from here.
    for (const LOADED_PRICE_LIST& list : LoadedLists())
        if (StrCompareNoCase(list.name.c_str(), name) == 0) {
            // A copy, because a listener called below could load another list and so move the
            // strings of the vector.
            const std::string file = list.file;
            ChoosePriceFile(const_cast<char*>(file.c_str()));
            return true;
        }
    return false;
}

// The constructor of this one object installs the hook during static initialisation, so no other
// code has to call it.
struct NAMED_PRICE_LIST_INSTALLER {
    NAMED_PRICE_LIST_INSTALLER() { InstallNamedPriceListHook(&ChooseLoadedPriceList); }
} gNamedPriceListInstaller;

}  // namespace

PRICE_TABLE_NODE::PRICE_TABLE_NODE(PRICE_TABLE_NODE* parentNode, PRICE_NAME_LIST nameList)
        : parent(parentNode), names(nameList)
{
}

PRICE_TABLE_NODE::~PRICE_TABLE_NODE() = default;

// Afterwards there is one child per name, so an index found in names is valid for child. The name
// strings are borrowed, not copied, and must outlive the node; what the factory returns is owned
// by children.
void PRICE_TABLE_NODE::setLabels(LABEL_LIST list, PRICE_NODE_FACTORY factory)
{
    while (!children.empty())
        children.pop_back();
    names = list;
    children.reserve(static_cast<size_t>(list.count > 0 ? list.count : 0));
    for (int i = 0; i < list.count; ++i)
        children.emplace_back(factory ? factory(this) : new PRICE_TABLE_NODE(this, PRICE_NAME_LIST{}));
}

const char* LABEL_CURSOR::label() const
{
    return list && index >= 0 && index < list->count ? list->names[index] : nullptr;
}

const char* LABEL_CURSOR::first()
{
    index = 0;
    return label();
}

// At the end the index stays put: after the last of three labels it remains 2, and label still
// answers the third.
const char* LABEL_CURSOR::next()
{
    if (!list || index + 1 >= list->count)
        return nullptr;
    ++index;
    return label();
}

PRICE_TABLE_NODE* PRICE_TABLE_NODE::child(int index) const
{
    return index >= 0 && index < childCount() ? children[static_cast<size_t>(index)].get() : nullptr;
}

PRICE_GROUP_NODE::PRICE_GROUP_NODE(PRICE_TABLE_NODE* parentNode, PRICE_NAME_LIST nameList, int groupAttribute)
        : PRICE_TABLE_NODE(parentNode, nameList), attribute(groupAttribute)
{
}

PRICE_ENTRY::PRICE_ENTRY(PRICE_TABLE_NODE* parentNode) : PRICE_TABLE_NODE(parentNode, PRICE_NAME_LIST{}) {}

PRICE_ENTRY* PriceEntryAt(PRICE_TABLE_NODE* table, int form, int group, int colour, int size)
{
    PRICE_TABLE_NODE* node = table;
    // Once a step yields null the rest stay null. The indexes 0, 4, 10, 0 (ST, BLK, an eleventh
    // colour) fail at the third step, while 2, 0, 10, 9 reaches CL, TOP, COATED, 8 GR.
    for (int index : {form, group, colour, size})
        node = node ? node->child(index) : nullptr;
    return static_cast<PRICE_ENTRY*>(node);
}

// The whole line is parsed before the leaf is written, which is why a refusal leaves the table as
// it was. After code and price, "ST - TOP EXT 10 CT" finds index 0 at all four levels. Of the
// failures, only a bad price fills refused.
bool ApplyPriceLine(PRICE_TABLE_NODE* table, const char* line, std::string* refused)
{
    if (!table || !line)
        return false;
    // strnlen looks at 80 characters at most, enough to tell that the line is too long.
    if (strnlen(line, kMostLineCharacters + 1) > kMostLineCharacters)
        return false;
    const char* at = line;
    int code = 0;
    const int codeLength = ParseInteger(&code, at);
    if (codeLength == 0)
        return false;
    at += codeLength;
    double price = 0;
    const int priceLength = ParseNumber(&price, at);
    // A price is a number from 0 to what a float holds.
    if (priceLength == 0 || !std::isfinite(price) || price < 0 || price > std::numeric_limits<float>::max()) {
        if (refused) {
            const char* word = SkipBlanks(at);
            const char* end = word;
            while (*end && *end != ' ' && *end != '\t')
                ++end;
            *refused = "the price " + std::string(word, end) + " is no price from 0 to " +
                       std::to_string(std::numeric_limits<float>::max());
        }
        return false;
    }
    at += priceLength;

    const int form = SearchName(table->names, at);
    if (form < 0)
        return false;
    PRICE_TABLE_NODE* formNode = table->child(form);
    // The separator has to go before the search: a zero-length name in the list would match at a
    // blank, ahead of a longer name behind it.
    at = SkipSeparator(at);
    const int group = SearchName(formNode->names, at);
    if (group < 0)
        return false;
    PRICE_TABLE_NODE* groupNode = formNode->child(group);
    at = SkipSeparator(at);
    // Unlike form and group, the colour must start exactly here; unknown text in front of it
    // refuses the line.
    const int colour = NameHere(groupNode->names, at);
    if (colour < 0)
        return false;
    PRICE_TABLE_NODE* colourNode = groupNode->child(colour);
    at = SkipBlanks(at);
    int size = -1;
    // The first match is enough, as no size name is the start of another. Text after the size is
    // ignored.
    for (int s = 0; s < colourNode->names.count && size < 0; ++s)
        if (std::strncmp(at, colourNode->names.names[s], std::strlen(colourNode->names.names[s])) == 0)
            size = s;
    if (size < 0)
        return false;
    auto* entry = static_cast<PRICE_ENTRY*>(colourNode->child(size));
    // When several lines name the same leaf, the last one stands.
    entry->code = code;
    entry->price = static_cast<float>(price);
    return true;
}

PRICE_TABLE_NODE* ReadPriceTable(const char* path, int reset)
{
    if (!gTable) {
        gTable = BuildLayout();
    } else if (reset) {
        // Reset clears values in place, so the nodes survive and pointers to entries stay valid
        // when the file is switched.
        ForEachLeaf(gTable, [](PRICE_ENTRY* entry, const int*) {
            entry->code = 0;
            entry->price = 0;
            return true;
        });
    }
    if (!path)
        return gTable;
    const std::optional<std::string> file = platform::readFile(path, kMostPriceFileBytes);
    if (!file) {
        // A missing file is passed over silently; only a regular file that could not be read gets
        // a message. The error_code form keeps the check from throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            error_printf("Cannot read the price file %s\n", path);
        return gTable;
    }
    int number = 0;
    for (size_t at = 0; at < file->size();) {
        size_t end = file->find('\n', at);
        if (end == std::string::npos)
            end = file->size();
        std::string line = file->substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        // Blank lines count too, so the number in a message matches the line in a text editor.
        ++number;
        // Too long a line and a bad price are reported; other lines that do not parse, such as
        // headings, are skipped without a word.
        if (line.size() > kMostLineCharacters)
            GetErrorPrintFunction()("%s, line %i: longer than %i characters, skipped\n", path, number,
                                    static_cast<int>(kMostLineCharacters));
        else if (std::string refused; !line.empty() && !ApplyPriceLine(gTable, line.c_str(), &refused) &&
                                      !refused.empty())
            GetErrorPrintFunction()("%s, line %i: %s, skipped\n", path, number, refused.c_str());
    }
    return gTable;
}

// Does nothing for null or for a table that is not the shared one, which stays with its owner.
void FreePriceTable(PRICE_TABLE_NODE* table)
{
    if (table && table == gTable) {
        delete gTable;
        gTable = nullptr;
    }
}

bool FindNearestPriceEntry(int* out, PRICE_TABLE_NODE* table, int target)
{
    if (!table)
        return false;
    // The comparison below is strict, so a distance of 9999 is the largest accepted.
    long long best = 10000;
    bool found = false;
    ForEachLeaf(table, [&](PRICE_ENTRY* entry, const int* at) {
        // Widened before subtracting, since the difference of two ints can overflow. Leaves that
        // no line has set take part with code 0: for target 40, such a leaf at distance 40 beats
        // code 101 at 61.
        const long long distance = std::llabs(static_cast<long long>(entry->code) - target);
        if (distance < best) {
            best = distance;
            found = true;
            std::memcpy(out, at, 4 * sizeof(int));
        }
        return distance != 0;
    });
    return found;
}

SHARED_FILE& SharedPriceFile()
{
    static SHARED_FILE file;
    return file;
}

// The user pointer is not kept; only the number counts, so each acquire needs exactly one release.
void SHARED_FILE::acquire(void*)
{
    if (userCount++ > 0)
        return;
    if (!hasPath) {
        if (const char* first = CrystalPriceListFile(1)) {
            filePath = first;
            hasPath = true;
            defaulted = true;
        }
    }
    // Without a path this still builds the table, with zeros in its leaves.
    current = ReadPriceTable(path(), 1);
}

void SHARED_FILE::release(void*)
{
    // A surplus release is ignored, so the count never goes below zero.
    if (userCount <= 0)
        return;
    // The count must reach zero before forgetFile is called, which does nothing while there are
    // users.
    if (--userCount == 0) {
        FreePriceTable(current);
        current = nullptr;
        // A file taken by default is looked for again by the next first user.
        if (defaulted)
            forgetFile();
    }
}

void SHARED_FILE::forgetFile()
{
    if (userCount > 0)
        return;
    filePath.clear();
    hasPath = false;
    defaulted = false;
}

void SHARED_FILE::setFile(const char* newPath)
{
    // Naming the current path again does not reread the file, but it turns a default into a
    // choice, which then outlives the last release.
    if (!newPath || (hasPath && StrCompareNoCase(newPath, filePath.c_str()) == 0)) {
        if (newPath)
            defaulted = false;
        return;
    }
    filePath = newPath;
    hasPath = true;
    defaulted = false;
    // The reset keeps prices of the old file from lingering in leaves the new one does not name.
    // Without users only the path is stored, and the next acquire reads it.
    if (userCount > 0)
        current = ReadPriceTable(path(), 1);
}

// Replacing the function of a known key keeps its place in the calling order.
void RegisterNamedItem(void* key, PRICE_FILE_LISTENER function)
{
    PRICE_LISTENERS& listeners = Listeners();
    if (auto it = listeners.byKey.find(key); it != listeners.byKey.end()) {
        it->second->function = function;
        return;
    }
    listeners.order.push_back({key, function});
    listeners.byKey.emplace(key, std::prev(listeners.order.end()));
}

void UnregisterNamedItem(void* key)
{
    PRICE_LISTENERS& listeners = Listeners();
    auto it = listeners.byKey.find(key);
    if (it == listeners.byKey.end())
        return;
    // The list element goes first, because its iterator is stored in the map entry erased next.
    listeners.order.erase(it->second);
    listeners.byKey.erase(it);
}

void FillPriceListMenu(MENU* menu)
{
    if (!menu)
        return;
    // File numbers start at 1 and a null ends the list. The item carries the file pointer itself
    // as the data for ChoosePriceFile, so the text must live as long as the menu can be used.
    for (int i = 1; const char* file = CrystalPriceListFile(i); ++i) {
        MENU_ITEM* item = menu->addItem(&ChoosePriceFile, const_cast<char*>(file), file, 0);
        if (item)
            item->tipText = "Read the crystal prices from this file";
    }
}

int LoadedPriceListCount() { return static_cast<int>(LoadedLists().size()); }

// The text belongs to LoadedLists; loading another list may move it, so the pointer should not be
// kept.
const char* LoadedPriceListName(int index)
{
    return index >= 0 && index < LoadedPriceListCount() ? LoadedLists()[static_cast<size_t>(index)].name.c_str()
                                                        : nullptr;
}

const char* LoadedPriceListFile(int index)
{
    return index >= 0 && index < LoadedPriceListCount() ? LoadedLists()[static_cast<size_t>(index)].file.c_str()
                                                        : nullptr;
}

namespace {

// Whether a line of the text sets a leaf of a price table: what makes a
// file a price list. Tried on a table of its own.
bool HoldsPriceLine(const std::string& text)
{
    std::unique_ptr<PRICE_TABLE_NODE> scratch(BuildLayout());
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() <= kMostLineCharacters && ApplyPriceLine(scratch.get(), line.c_str()))
            return true;
    }
    return false;
}

}  // namespace

// Answers 1 when the list was added and 0 otherwise. Only path and name are stored, so the current
// prices stay as they are and the file is read again when the list is chosen.
int LoadPriceListCommand(int argc, char** argv)
{
    std::string text;
    if (argc < 2 || !argv[1] || !ReadCommandTextFile("loadPriceList", argv[1], kMostPriceFileBytes, &text))
        return 0;
    if (!HoldsPriceLine(text)) {
        GetPrintFunction()("loadPriceList: cannot read %s: it holds no price line\n", argv[1]);
        return 0;
    }
    // Without a second argument the path serves as the name.
    LoadedLists().push_back({argv[1], argc > 2 && argv[2] ? argv[2] : argv[1]});
    return 1;
}
