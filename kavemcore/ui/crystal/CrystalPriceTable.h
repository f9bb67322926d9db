#pragma once
// The crystal price table: four levels (form, sub-group, colour class, size
// class) whose names are built in, with a code and a price per leaf read
// from a price file ("TABLE.TXT" by default). One table is shared by the
// panels that price crystals; it lives while one of them uses it. Also the
// price files of the pricing panels' context menu and the `loadPriceList`
// console list. Main thread only.

#include "KavemApi.h"

#include <memory>
#include <string>
#include <vector>

class MENU;

// The names of one node's children; the node has one child per name.
struct PRICE_NAME_LIST {
    const char* const* names = nullptr;
    int count = 0;
};

// The label lists of the tree are its name lists.
using LABEL_LIST = PRICE_NAME_LIST;

// Walks a label list: first answers label 0, next the following label and
// moves there only when it exists; a label out of range is null.
struct KAVEM_API LABEL_CURSOR {
    const LABEL_LIST* list = nullptr;
    int index = 0;

    const char* first();
    const char* next();
    const char* label() const;
};

class PRICE_TABLE_NODE;
// Makes one child of parent (its labels still empty).
typedef PRICE_TABLE_NODE* (*PRICE_NODE_FACTORY)(PRICE_TABLE_NODE* parent);

class KAVEM_API PRICE_TABLE_NODE {
public:
    PRICE_TABLE_NODE(PRICE_TABLE_NODE* parentNode, PRICE_NAME_LIST nameList);
    PRICE_TABLE_NODE(const PRICE_TABLE_NODE&) = delete;
    PRICE_TABLE_NODE& operator=(const PRICE_TABLE_NODE&) = delete;
    virtual ~PRICE_TABLE_NODE();

    PRICE_TABLE_NODE* child(int index) const;
    // Destroys the children (each with its subtree), keeps the list and
    // makes one child per label with the factory (a plain node for null).
    void setLabels(LABEL_LIST list, PRICE_NODE_FACTORY factory = nullptr);
    int childCount() const { return static_cast<int>(children.size()); }

    PRICE_TABLE_NODE* parent;
    PRICE_NAME_LIST names;
    std::vector<std::unique_ptr<PRICE_TABLE_NODE>> children;
};

// A third-level node: a colour class with the attribute its pricing panel
// reads.
class KAVEM_API PRICE_GROUP_NODE : public PRICE_TABLE_NODE {
public:
    PRICE_GROUP_NODE(PRICE_TABLE_NODE* parentNode, PRICE_NAME_LIST nameList, int groupAttribute);
    int attribute;
};

// A leaf: one size class.
class KAVEM_API PRICE_ENTRY : public PRICE_TABLE_NODE {
public:
    explicit PRICE_ENTRY(PRICE_TABLE_NODE* parentNode);
    int code = 0;
    float price = 0;
};

// The leaf at the four indexes; null when one is out of range.
KAVEM_API PRICE_ENTRY* PriceEntryAt(PRICE_TABLE_NODE* table, int form, int group, int colour, int size);

// Makes the shared table with the built-in layout the first time;
// otherwise, with reset, sets every leaf to code 0 and price 0. Then
// applies each line of the file at path, when it can be read (a missing
// or unreadable file changes nothing more). Answers the table.
// A line longer than 79 characters is skipped with a message.
KAVEM_API PRICE_TABLE_NODE* ReadPriceTable(const char* path, int reset);
// The process-wide price tree, loaded as by ReadPriceTable.
inline PRICE_TABLE_NODE* LoadPriceTree(const char* path, int reset) { return ReadPriceTable(path, reset); }
// Frees the shared table when it is the one given.
KAVEM_API void FreePriceTable(PRICE_TABLE_NODE* table);

// One line of a price file: "code price form [-] group [-] colour size".
// Answers true when it named a leaf and set it; a line that does not parse
// changes nothing, and so does a line longer than 79 characters. A price
// that is no number, below zero or past a float's range changes nothing
// either; refused then says why (null: not told).
KAVEM_API bool ApplyPriceLine(PRICE_TABLE_NODE* table, const char* line, std::string* refused = nullptr);

// The four indexes of the leaf whose code is nearest to target (a later
// leaf only when strictly nearer; an exact match ends the walk); false,
// out untouched, when no leaf is nearer than 10000.
KAVEM_API bool FindNearestPriceEntry(int* out, PRICE_TABLE_NODE* table, int target);

// The file that the shared table is read from, with its users.
class KAVEM_API SHARED_FILE {
public:
    // Counts a user; the first one, when no file was chosen yet, takes the
    // first crystal price list file, and reads the table with reset.
    void acquire(void* user);
    // Drops a user; after the last one the table is freed, and a file that
    // was taken by default (not chosen with setFile) is forgotten.
    void release(void* user);
    // Ignored for null or for the current path (without case); else keeps
    // a copy and, while the table is in use, reads it again with reset.
    void setFile(const char* newPath);
    // Forgets the chosen file, so that the next first user takes the list's
    // first again; ignored while the table is in use.
    void forgetFile();

    const char* path() const { return hasPath ? filePath.c_str() : nullptr; }
    int users() const { return userCount; }
    PRICE_TABLE_NODE* table() const { return current; }

private:
    std::string filePath;
    bool hasPath = false;
    bool defaulted = false;  // the path was taken by acquire, not chosen
    int userCount = 0;
    PRICE_TABLE_NODE* current = nullptr;
};

KAVEM_API SHARED_FILE& SharedPriceFile();

// A listener told when the menu switches the price file.
typedef void (*PRICE_FILE_LISTENER)(void* key);
// Registers (or replaces) the listener of key.
KAVEM_API void RegisterNamedItem(void* key, PRICE_FILE_LISTENER function);
KAVEM_API void UnregisterNamedItem(void* key);

// One item per crystal price list file; choosing one makes it the shared
// file and tells every listener.
KAVEM_API void FillPriceListMenu(MENU* menu);

// The {file, name} pairs of the `loadPriceList` console command, numbered
// from 0; null outside 0 .. count - 1.
KAVEM_API int LoadedPriceListCount();
KAVEM_API const char* LoadedPriceListName(int index);
KAVEM_API const char* LoadedPriceListFile(int index);
// The command's handler: "loadPriceList file [name]".
KAVEM_API int LoadPriceListCommand(int argc, char** argv);
