// The symbol map reader, its cursors, the shu2 command and the map the
// build writes of the engine library.

#include "DiagnosticsTestSupport.h"

#include "platform/Paths.h"
#include "mainlib/NumberText.h"
#include "mainlib/SymbolMap.h"

#include "TempFolder.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using diagnostics_test::CommandTest;
using diagnostics_test::Texts;

// A line of the map: the address starts the third word; the object text
// starts 13 characters after it.
std::string MapLine(const char* address, const std::string& name, const std::string& object)
{
    // The address is written twice, inside the first word and as the third. Its eight digits and
    // the five characters " f   " make up the 13 characters before the object text.
    return std::string(" 0001:") + address + "       " + name + " " + address + " f   " + object + "\n";
}

// Gives each test a small map with three good symbols and one bad line between them. The reader
// counts its references: the fixture holds one from the constructor and gives it up with release,
// and so does each test that makes a reader of its own. Nothing is deleted directly.
class MapFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = folder_.write("KEDRA.MAP", " Address         Publics by Value              Rva+Base     Lib:Object\n"
                                           "\n" +
                                               MapLine("00001000", "_first", "a:one.o") +
                                               MapLine("00001100", "_second", "b:two.o") +
                                               // Not a hexadecimal address: names nothing.
                                               " 0001:0000110x       _bad 0000110x f   x:bad.o\n" +
                                               MapLine("00001200", "_last", "c:three.o"));
        map_ = new MAP_FILE(path_.c_str());
    }

    void TearDown() override { map_->release(); }

    struct Found {
        uint32_t start;
        std::string name;
        std::string object;
        uint32_t length;
    };

    // Borrows a cursor for one lookup and gives it back. The name and object are copied into
    // strings first, because the cursor's texts are not to be relied on once it is released and
    // may be lent again.
    std::optional<Found> lookup(uint32_t address)
    {
        SymbolMapCursor* cursor = map_->borrowCursor();
        EXPECT_NE(cursor, nullptr);
        if (!cursor)
            return std::nullopt;
        std::optional<Found> found;
        if (cursor->lookup(address))
            found = Found{cursor->start(), cursor->name(), cursor->objectText(), cursor->length()};
        // A cursor that is not released stays out of the pool and keeps the file open.
        cursor->release();
        return found;
    }

    vt_test::TempFolder folder_;
    std::string path_;
    MAP_FILE* map_ = nullptr;
};

TEST_F(MapFileTest, ASymbolReachesToTheNextGreaterAddress)
{
    struct Case {
        uint32_t address;
        const char* name;  // null: no symbol
        uint32_t start;
        const char* object;
    };
    // A symbol runs up to the next greater address, so 0x10FF still belongs to _first. The bad
    // line does not end _second, which therefore reaches to 0x11FF. From 0x1200 on there is no
    // following symbol, and the lookup finds nothing.
    const Case cases[] = {
        {0x0FFF, nullptr, 0, nullptr},           // below the first symbol
        {0x1000, "_first", 0x1000, "a:one.o"},  //
        {0x10FF, "_first", 0x1000, "a:one.o"},  //
        {0x1100, "_second", 0x1100, "b:two.o"},  //
        {0x11FF, "_second", 0x1100, "b:two.o"},  // the bad line is passed over
        {0x1200, nullptr, 0, nullptr},           // the last symbol has no end
        {0x1000, "_first", 0x1000, "a:one.o"},  // again, from the cache
    };
    for (const Case& c : cases) {
        const std::optional<Found> found = lookup(c.address);
        if (!c.name) {
            EXPECT_FALSE(found) << std::hex << c.address;
            continue;
        }
        ASSERT_TRUE(found) << std::hex << c.address;
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->start, c.start);
        EXPECT_EQ(found->object, c.object);
    }
    // The length is the distance to the next symbol: 0x1100 - 0x1000 = 0x100, whatever address
    // inside the symbol was asked for.
    EXPECT_EQ(lookup(0x1010)->length, 0x100u);
}

TEST_F(MapFileTest, LendsTenCursorsAndKeepsTheFileOpenWhileOneIsLent)
{
    // Making the reader does not open the file; borrowing a cursor does, and releasing the last
    // one closes it again.
    EXPECT_FALSE(map_->isOpen());
    SymbolMapCursor* cursors[MAP_FILE_CURSORS];
    for (SymbolMapCursor*& c : cursors) {
        c = map_->borrowCursor();
        ASSERT_NE(c, nullptr);
    }
    EXPECT_TRUE(map_->isOpen());
    // The pool has a fixed size. When every cursor is out, borrowing returns null and does not
    // make another.
    EXPECT_EQ(map_->borrowCursor(), nullptr);

    // Every cursor holds its own symbol.
    EXPECT_EQ(cursors[0]->lookup(0x1000), 0x1000u);
    EXPECT_EQ(cursors[1]->lookup(0x1150), 0x1100u);
    EXPECT_STREQ(cursors[0]->name(), "_first");
    EXPECT_STREQ(cursors[1]->name(), "_second");

    cursors[3]->release();
    SymbolMapCursor* again = map_->borrowCursor();
    // The freed cursor is handed out again, so cursors[3] is valid once more and the loop below
    // releases each cursor exactly once.
    EXPECT_EQ(again, cursors[3]);
    EXPECT_STREQ(again->name(), "");  // a borrowed cursor starts without a symbol
    for (SymbolMapCursor* c : cursors)
        c->release();
    EXPECT_FALSE(map_->isOpen());
}

TEST_F(MapFileTest, TheReaderGoesWithItsLastReference)
{
    auto* map = new MAP_FILE(path_.c_str());
    SymbolMapCursor* cursor = map->borrowCursor();
    // The cursor has a reference of its own, so the reader outlives its maker's release and the
    // lookup after it still works.
    map->release();  // the cursor still holds the reader
    EXPECT_EQ(cursor->lookup(0x1100), 0x1100u);
    cursor->release();  // and frees it now (the sanitizer build checks)
}

TEST_F(MapFileTest, ManyDifferentSymbolsReuseTheCache)
{
    std::string text;
    char address[16];
    // The loop writes one symbol more than is looked up. Without it the last symbol asked for
    // would have no end and would not be found.
    for (int i = 0; i <= 3 * MAP_FILE_CACHE; ++i) {
        std::snprintf(address, sizeof address, "%08X", 0x2000 + 16 * i);
        text += MapLine(address, "_s" + std::to_string(i), "m.o");
    }
    const std::string path = folder_.write("many.map", text);
    auto* map = new MAP_FILE(path.c_str());
    SymbolMapCursor* cursor = map->borrowCursor();
    // There are three times as many symbols as MAP_FILE_CACHE, so entries have to be replaced
    // within a round. The second round asks again for symbols that were replaced, and they must
    // come back with the right name.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3 * MAP_FILE_CACHE; ++i) {
            // The symbols are 16 bytes apart, so adding 5 stays inside one: for i = 1, address
            // 0x2015 gives the start 0x2010.
            ASSERT_EQ(cursor->lookup(0x2000 + 16 * i + 5), static_cast<uint32_t>(0x2000 + 16 * i));
            ASSERT_EQ(cursor->name(), "_s" + std::to_string(i));
        }
    cursor->release();
    map->release();
}

TEST_F(MapFileTest, ALongSymbolKeepsTheLineRestAsItsName)
{
    const std::string name(200, 'n');
    const std::string object(60, 'o');
    const std::string path = folder_.write("long.map", MapLine("00003000", name, object) +
                                                           MapLine("00003010", "_next", "short.o"));
    auto* map = new MAP_FILE(path.c_str());
    SymbolMapCursor* cursor = map->borrowCursor();
    ASSERT_EQ(cursor->lookup(0x3004), 0x3000u);
    // The rest of the line has 200 + 14 + 60 = 274 characters and is cut to 255, which leaves 41
    // letters of the object at the end of the name. The object text itself is empty.
    const std::string expected = (name + " 00003000 f   " + object).substr(0, 255);
    EXPECT_EQ(cursor->name(), expected);
    EXPECT_STREQ(cursor->objectText(), "");
    ASSERT_EQ(cursor->lookup(0x3010), 0u);  // the last symbol
    cursor->release();
    map->release();
}

TEST_F(MapFileTest, AMissingFileNamesNothing)
{
    auto* map = new MAP_FILE(folder_.file("none.map").c_str());
    SymbolMapCursor* cursor = map->borrowCursor();
    // A cursor is lent even when the file cannot be opened. The failure shows in isOpen and in
    // lookups that return 0.
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(map->isOpen());
    EXPECT_EQ(cursor->lookup(0x1000), 0u);
    cursor->release();
    map->release();
}

// ---- The engine library's map and shu2 ------------------------------------------------------

// The line of the build's map that names the symbol; empty when none.
std::string ProgramMapLine(const std::string& symbol)
{
    std::ifstream in(platform::programDir() + "/../KEDRA.MAP");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string section, name;
        // The first word holds the section together with the address, so the symbol is the second
        // word. It is compared as a whole, so a longer name that merely contains the symbol does
        // not match.
        words >> section >> name;
        if (name == symbol)
            return line;
    }
    return {};
}

TEST_F(CommandTest, Shu2NamesTheEngineFunctionAtAnOffsetOfTheLibrary)
{
    // ParseHex32(int*, const char*) of the runtime's number texts.
    const std::string line = ProgramMapLine("_Z10ParseHex32PiPKc");
    ASSERT_FALSE(line.empty()) << "the build writes the map beside the program folder";
    std::istringstream words(line);
    std::string section, name, address;
    // The third word is the address that shu2 counts with.
    words >> section >> name >> address;
    int start = 0;
    ParseHex32(&start, address.c_str());

    char command[32];
    // Three bytes past the start shows that the command finds the function around an address and
    // prints the distance. For a start of 0x1000 it is given 1003 and prints 00001000 (00000003),
    // then the name and the object.
    std::snprintf(command, sizeof command, "shu2 %X", start + 3);
    Run(command);
    char expected[256];
    std::snprintf(expected, sizeof expected, "%08X (%08X): %s   %s", start, 3, name.c_str(),
                  "kc_mainlib:NumberText.cpp.o");
    EXPECT_EQ((Texts{expected}), Output());
}

TEST_F(CommandTest, Shu2BelowTheFirstSymbolPrintsNothing)
{
    // Address 0 lies below the first symbol and zz is not a hexadecimal number. Neither of them
    // prints even an error message.
    Run("shu2 0");
    Run("shu2 zz");
    EXPECT_TRUE(Output().empty());
}

}  // namespace
