#pragma once
// Names for code addresses from the program's symbol map file.
//
// A map file is text. In each line the second blank-separated word is a
// symbol's name and the third its address in hexadecimal; the symbol's
// object file is the text from 13 characters after the start of the
// address to the line's end. A symbol reaches from its address to the next
// greater address of the file; the symbol of the greatest address has no
// end and so covers nothing. Lines whose third word is not a hexadecimal
// number of at most eight digits name nothing.
//
// MAP_FILE keeps a cache of symbols read from the file and lends cursors
// through which symbols are looked up; the file is open while a cursor is
// lent. Any thread; the cache and the cursors are guarded by one lock.

#include "KavemApi.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

class MAP_FILE;

enum : int {
    MAP_FILE_CURSORS = 10,
    MAP_FILE_CACHE = 100,
    MAP_SYMBOL_NAME_SIZE = 256,
    MAP_LINE_SIZE = 512,
};

// One cached symbol.
struct MAP_SYMBOL {
    char name[MAP_SYMBOL_NAME_SIZE];  // at most 255 characters
    std::unique_ptr<char[]> objectText;  // null when none was read
    uint32_t start;
    uint32_t length;
    uint32_t extra;       // 0 for every symbol of a map file
    int holders;          // cursors whose current symbol it is
    uint32_t lastUse;     // the reader's use counter at its last use
    bool filled;
};

// What a symbol lookup offers.
class KAVEM_API SymbolCursor {
public:
    SymbolCursor() = default;
    SymbolCursor(const SymbolCursor&) = delete;
    SymbolCursor& operator=(const SymbolCursor&) = delete;
    virtual ~SymbolCursor();

    virtual const char* objectText() const = 0;
    virtual const char* name() const = 0;
    virtual uint32_t start() const = 0;
    virtual uint32_t length() const = 0;
    virtual uint32_t extra() const = 0;
    virtual uint32_t lookup(uint32_t address) = 0;
    virtual void release() = 0;
};

// A cursor of a MAP_FILE. Without a current symbol the texts are empty
// and the numbers 0.
class KAVEM_API SymbolMapCursor : public SymbolCursor {
public:
    SymbolMapCursor() = default;

    const char* objectText() const override;
    const char* name() const override;
    uint32_t start() const override;
    uint32_t length() const override;
    uint32_t extra() const override;
    // Makes the symbol that covers the address current and answers its
    // start; 0 (no current symbol) when none covers it, when the file is
    // not open or when every cached symbol is held by another cursor.
    uint32_t lookup(uint32_t address) override;
    // Gives the cursor back to its reader.
    void release() override;

private:
    friend class MAP_FILE;
    MAP_SYMBOL* current_ = nullptr;
    MAP_FILE* reader_ = nullptr;
};

class KAVEM_API MAP_FILE {
public:
    // Keeps a copy of the file's name (stored form; a relative name is
    // taken from the program's folder); reference count 1, file closed.
    explicit MAP_FILE(const char* path);
    MAP_FILE(const MAP_FILE&) = delete;
    MAP_FILE& operator=(const MAP_FILE&) = delete;

    // The first cursor not lent, with one more reference to the reader;
    // opens the file when it is the first lent. Null when all are lent.
    SymbolMapCursor* borrowCursor();
    // Marks the cursor free (its symbol no longer held), closes the file
    // when it was the last one lent and drops one reference.
    void returnCursor(SymbolMapCursor* cursor);
    // Drops one reference; the reader is deleted at 0.
    void release();

    const char* path() const { return path_.get(); }
    bool isOpen() const { return file_ != nullptr; }

private:
    friend class SymbolMapCursor;
    ~MAP_FILE();

    uint32_t lookup(SymbolMapCursor* cursor, uint32_t address);
    // Reads the symbol covering the address into the node; false when
    // the file names none.
    bool scan(MAP_SYMBOL& node, uint32_t address);

    std::mutex lock_;
    std::unique_ptr<char[]> path_;
    std::FILE* file_ = nullptr;
    long startOffset_ = 0;
    int references_ = 1;
    uint32_t useCounter_ = 0;
    SymbolMapCursor cursors_[MAP_FILE_CURSORS];
    bool lent_[MAP_FILE_CURSORS] = {};
    MAP_SYMBOL nodes_[MAP_FILE_CACHE] = {};
};

// The program's map "..\KEDRA.MAP", made on the first call and kept for
// the run.
KAVEM_API MAP_FILE* GetProgramSymbolMap();
