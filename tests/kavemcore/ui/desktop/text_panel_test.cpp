// The text panel: plain, markup and hex documents, their layout into
// lines, the view's bars and scrolling, drawing, and the commands read,
// readdoc and readhex.

#include "../../mainlib/FoldersTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/PictureControl.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/desktop/TextPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace folders_test;

// Fixed-width stand-in fonts: charWidth pixels per character, 16 pixels
// high (12 for the 12-pixel terminal font).
int gCharWidth = 8;

// The font is ignored, so a text is as wide as its byte count times gCharWidth: at 8, "after"
// measures 40 pixels. With gCharWidth at 1 a test can place a width to the exact pixel.
int TestTextWidth(int, const char* text)
{
    return static_cast<int>(std::strlen(text)) * gCharWidth;
}

int TestHeight(int font)
{
    return font == TEXT_FONT_TERM12 ? 12 : 16;
}

// The table has static storage, so the address given to SetTextFontMetrics stays valid through
// every test and its teardown.
const TEXT_FONT_METRICS kTestMetrics{&TestTextWidth, &TestHeight};

// Follows the run list and keeps only text runs. Bitmap runs fail the cast and are left out, so
// the result can be shorter than runCount().
std::vector<std::string> RunTexts(const TEXT_PARAGRAPH* p)
{
    std::vector<std::string> texts;
    for (const DOC_RUN* r = p->firstRun; r; r = r->next)
        if (auto* t = dynamic_cast<const TEXT_RUN*>(r))
            texts.emplace_back(t->text);
    return texts;
}

// The words of a line; a picture shows as "<picture>".
std::vector<std::string> Words(const TEXT_LINE* line)
{
    std::vector<std::string> words;
    for (const LINE_ITEM* item = line->first; item; item = item->next) {
        // The cast tells words from pictures at run time; an item that is not a word counts as a
        // picture.
        if (auto* w = dynamic_cast<const WORD_ITEM*>(item))
            words.emplace_back(w->text);
        else
            words.emplace_back("<picture>");
    }
    return words;
}

// A line without items still adds an empty vector, so blank lines stay visible in the comparison
// and the indexes match the view's lines.
std::vector<std::vector<std::string>> Lines(const TEXT_VIEW* view)
{
    std::vector<std::vector<std::string>> lines;
    for (const TEXT_LINE* line = view->firstLine; line; line = line->next)
        lines.push_back(Words(line));
    return lines;
}

// Gives each test fixed font metrics, so line breaks and bar sizes can be worked out by hand
// instead of depending on the real glyphs.
class TextPanelTest : public FoldersTest {
protected:
    void SetUp() override
    {
        FoldersTest::SetUp();
        // A global outlives the test that changed it; the bar test sets 1, and without this reset
        // later tests would wrap at other places.
        gCharWidth = 8;
        SetTextFontMetrics(&kTestMetrics);
    }
    void TearDown() override
    {
        // Null puts the engine's own fonts back in use, so the fixed widths do not reach tests
        // outside this fixture.
        SetTextFontMetrics(nullptr);
        FoldersTest::TearDown();
    }

    // Shows the file and answers the panel it opened.
    SPECIAL_PANEL* Show(const std::string& name, const std::string& text, int kind)
    {
        // Expects exactly one new panel, so a test that shows a second file must destroy the first
        // panel before it. The checks here do not stop the test: the answer is null when no panel
        // opened or it is of another class, and callers assert on it.
        current_.write(name, text);
        EXPECT_EQ(ShowFileInPanel(name.c_str(), kind), 1);
        const std::vector<PANEL*> panels = NewPanels();
        EXPECT_EQ(panels.size(), 1u);
        return panels.empty() ? nullptr : dynamic_cast<SPECIAL_PANEL*>(panels.back());
    }

    // Files are written here and then opened by their bare names, as a user would type them in a
    // command.
    CurrentFolder current_;
};

// ---- Opening --------------------------------------------------------------------------------

TEST_F(TextPanelTest, AnUnopenableFileOpensNoPanel)
{
    EXPECT_EQ(ShowFileInPanel("missing.txt", TEXT_KIND_PLAIN), 0);
    // A null path counts as one that cannot be opened: the answer is 0, as for a missing file.
    EXPECT_EQ(ShowFileInPanel(nullptr, TEXT_KIND_PLAIN), 0);
    Run("read missing.txt");
    Run("readhex missing.txt");
    // A folder exists under its name but has no text to read, so it must be refused as well. The
    // final check covers the two commands above too, whose result is not looked at by itself.
    std::filesystem::create_directory("folder");
    EXPECT_EQ(ShowFileInPanel("folder", TEXT_KIND_MARKUP), 0);
    EXPECT_TRUE(NewPanels().empty());
}

TEST_F(TextPanelTest, ThePanelIsTitledWithThePath)
{
    SPECIAL_PANEL* panel = Show("notes.txt", "x\n", TEXT_KIND_PLAIN);
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "notes.txt");
    const DesktopWindow* w = panel->getWindow();
    EXPECT_EQ((std::vector<int>{w->left, w->top, w->width, w->height}), (std::vector<int>{256, 256, 512, 512}));
    EXPECT_EQ(panel->getType(), 1025);
    // Box edges are inclusive: 9 to 502 makes 494 columns and 33 to 502 makes 470 rows. The tests
    // of the bars below calculate with these two sizes.
    EXPECT_EQ((std::vector<int>{panel->view->box.left, panel->view->box.top, panel->view->box.right,
                                panel->view->box.bottom}),
              (std::vector<int>{9, 33, 502, 502}));
}

// One command and the shape of the document it should build from the same two-line file, which
// tells the three kinds apart.
struct CommandCase {
    const char* command;
    // 1 keeps each paragraph on a single line however long it is; 0 lets the view wrap it.
    int noWrap;
    int paragraphs;
};

class TextCommands : public TextPanelTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(TextCommands, OpenTheirKindOfDocument)
{
    current_.write("doc.txt", "alpha\nbeta\n");
    Run(std::string(GetParam().command) + " doc.txt");
    const std::vector<PANEL*> panels = NewPanels();
    ASSERT_EQ(panels.size(), 1u);
    auto* panel = dynamic_cast<SPECIAL_PANEL*>(panels[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->document.noWrap, GetParam().noWrap);
    EXPECT_EQ(panel->document.paragraphCount(), GetParam().paragraphs);
    EXPECT_TRUE(Texts().empty());
}

// The file is "alpha\nbeta\n", 11 bytes. Plain text makes a paragraph of each line, so 2; markup
// joins lines until a paragraph tag, so 1; the hex dump fits 11 bytes into one row of 16, so 1.
INSTANTIATE_TEST_SUITE_P(Cases, TextCommands,
                         ::testing::Values(CommandCase{"read", 1, 2}, CommandCase{"readdoc", 0, 1},
                                           CommandCase{"readhex", 1, 1}));

// ---- Plain text -----------------------------------------------------------------------------

TEST_F(TextPanelTest, EachLineIsAParagraphCutAtControlCharacters)
{
    const std::string longLine(100, 'x');
    // One file covers four cases: a two-character line end, a tab, a line of 100 characters and an
    // end without a line end. A line end becomes one blank after the text, which is why "last"
    // alone has none.
    SPECIAL_PANEL* panel = Show("plain.txt", "one\r\ntwo\tthree\n" + longLine + "\nlast", TEXT_KIND_PLAIN);
    ASSERT_NE(panel, nullptr);
    const TEXT_DOCUMENT& doc = panel->document;
    ASSERT_EQ(doc.paragraphCount(), 4);
    EXPECT_EQ(RunTexts(doc.first), (std::vector<std::string>{"one "}));
    // The tab ends a run and is not shown.
    EXPECT_EQ(RunTexts(doc.first->next), (std::vector<std::string>{"two", "", "three "}));
    // A line longer than one read stays one paragraph.
    EXPECT_EQ(RunTexts(doc.first->next->next), (std::vector<std::string>{longLine + " "}));
    // A last line without line end is shown.
    EXPECT_EQ(RunTexts(doc.last), (std::vector<std::string>{"last"}));
    // One line per paragraph: no wrapping in plain text.
    EXPECT_EQ(panel->view->lineCount(), 4);
    // The first blank stands for the line end, the second is the one that closes the paragraph.
    EXPECT_EQ(Words(panel->view->firstLine), (std::vector<std::string>{"one", " ", " "}));
}

TEST_F(TextPanelTest, AnEmptyFileShowsNoLines)
{
    SPECIAL_PANEL* panel = Show("empty.txt", "", TEXT_KIND_PLAIN);
    ASSERT_NE(panel, nullptr);
    // Plain text makes paragraphs only from lines it has read, so an empty file has none. Markup
    // differs, as the next test shows.
    EXPECT_EQ(panel->document.paragraphCount(), 0);
    EXPECT_EQ(panel->view->lineCount(), 0);
    EXPECT_FALSE(panel->view->verticalBarShown());
    EXPECT_FALSE(panel->view->horizontalBarShown());
}

// ---- Markup ---------------------------------------------------------------------------------

TEST_F(TextPanelTest, AnEmptyMarkupFileIsOneBlankLine)
{
    SPECIAL_PANEL* panel = Show("empty.doc", "", TEXT_KIND_MARKUP);
    ASSERT_NE(panel, nullptr);
    // Markup has its first paragraph before any text arrives. With no runs in it, only the
    // paragraph's closing blank is left to lay out.
    EXPECT_EQ(panel->document.paragraphCount(), 1);
    EXPECT_EQ(Lines(panel->view), (std::vector<std::vector<std::string>>{{" "}}));
}

TEST_F(TextPanelTest, TagsStartParagraphsAndSetFontsAndColours)
{
    // Tags match in either case, while "[paragraph]" behind a blank and followed by words stays
    // text. Of the colours, 200.4 gives 200; 300, abc and -0.4 change nothing. Font and colour act
    // on the runs after them, and the colour carries over into the next paragraph.
    SPECIAL_PANEL* panel = Show("tags.doc",
                                "first\n"
                                "still first\n"
                                "[PARAGRAPH]\n"
                                " [paragraph] is text\n"
                                "[font]:font=font_fixedwide\n"
                                "[color]:color=200.4\n"
                                "fixed\n"
                                "[color]:color=300\n"
                                "[color]:color=abc\n"
                                "[font]:font=unknown\n"
                                "[paragraph]\n"
                                "[font]:font=FONT_TERM12\n"
                                "[Color]:Color=-0.4\n"
                                "small\n",
                                TEXT_KIND_MARKUP);
    ASSERT_NE(panel, nullptr);
    const TEXT_DOCUMENT& doc = panel->document;
    // The paragraph that is there from the start, plus one for each of the two tags.
    ASSERT_EQ(doc.paragraphCount(), 3);
    EXPECT_EQ(RunTexts(doc.first), (std::vector<std::string>{"first ", "still first "}));
    EXPECT_EQ(RunTexts(doc.first->next), (std::vector<std::string>{" [paragraph] is text ", "fixed "}));

    auto* plain = static_cast<const TEXT_RUN*>(doc.first->next->firstRun);
    auto* fixed = static_cast<const TEXT_RUN*>(doc.first->next->lastRun);
    // The run before the tags keeps the starting values, system font and colour 176, although it
    // shares its paragraph with the changed run.
    EXPECT_EQ(plain->font, TEXT_FONT_SYSTEM);
    EXPECT_EQ(plain->colour, 176);
    EXPECT_EQ(fixed->font, TEXT_FONT_FIXED);
    EXPECT_EQ(fixed->colour, 200);

    // -0.4 is not a colour; the unknown font was the system font.
    auto* small = static_cast<const TEXT_RUN*>(doc.last->firstRun);
    EXPECT_EQ(small->font, TEXT_FONT_TERM12);
    EXPECT_EQ(small->colour, 200);
}

TEST_F(TextPanelTest, BitmapsBecomePicturesAndMissingOnesNothing)
{
    // The picture must be on disk before the document is shown, because the pictures are part of
    // the layout checked right after.
    WriteTestBitmap(current_.folder().file("pic.bmp"), 40, 5);
    SPECIAL_PANEL* panel = Show("pics.doc",
                                "[bitmap]:file=pic.bmp\n"
                                "[bitmap]:file=missing.bmp\n"
                                "after\n",
                                TEXT_KIND_MARKUP);
    ASSERT_NE(panel, nullptr);
    // Both bitmap tags leave a run, even the one whose file is missing; the text is the third. The
    // missing one drops out only in the layout, where it gives no item.
    EXPECT_EQ(panel->document.first->runCount(), 3);
    EXPECT_EQ(Lines(panel->view), (std::vector<std::vector<std::string>>{{"<picture>", "after", " ", " "}}));
    auto* picture = static_cast<const PICTURE_ITEM*>(panel->view->firstLine->first);
    int w = 0;
    int h = 0;
    picture->measure(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 5);
    // The picture's control serves for its size and pixels only. It is not attached to a window,
    // since the view draws it as part of the line.
    EXPECT_FALSE(picture->control->isAttached());
}

TEST_F(TextPanelTest, WrappedWordsLoseOneLeadingBlank)
{
    // The limit is the view's width less 16: 478 pixels, 59 characters.
    const std::string a(50, 'a');
    // At 8 pixels a character the first word takes 400 pixels. The second with its two blanks
    // needs 176 more, 576 in all and over 478, so it moves down and keeps one of the two blanks.
    const std::string b(20, 'b');
    SPECIAL_PANEL* panel = Show("wrap.doc", a + "  " + b + "\n", TEXT_KIND_MARKUP);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Lines(panel->view), (std::vector<std::vector<std::string>>{{a}, {" " + b, " ", " "}}));
}

TEST_F(TextPanelTest, AWordWiderThanTheViewTakesALineOfItsOwn)
{
    // 70 characters make 560 pixels, over the limit of 478 even on a fresh line. The word is still
    // placed whole. The line end's blank then wraps as well and loses its one blank, which leaves
    // the empty word before the paragraph's closing blank.
    const std::string wide(70, 'w');
    SPECIAL_PANEL* panel = Show("wide.doc", "ab\n[paragraph]\n" + wide + "\n", TEXT_KIND_MARKUP);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Lines(panel->view), (std::vector<std::vector<std::string>>{
                                      {"ab", " ", " "},
                                      {},  // the paragraph's first line stays empty
                                      {wide},
                                      {"", " "},
                                  }));
}

// ---- Hex dump -------------------------------------------------------------------------------

TEST_F(TextPanelTest, AHexDumpShowsSixteenBytesALine)
{
    // Twenty bytes make one full row of 16 and a rest of 4. Byte 1 becomes a letter and byte 18,
    // the third of the second row, a character above 127, so each row has something to show beside
    // the dots.
    std::string bytes;
    for (int i = 0; i < 20; ++i)
        bytes += static_cast<char>(i);
    bytes[1] = 'A';
    bytes[18] = '\xE9';
    SPECIAL_PANEL* panel = Show("data.bin", bytes, TEXT_KIND_HEX);
    ASSERT_NE(panel, nullptr);
    const TEXT_DOCUMENT& doc = panel->document;
    ASSERT_EQ(doc.paragraphCount(), 2);
    // The offset has eight hex digits, and the bytes stand in groups of four with a blank after
    // each group. In the text column the letter shows as itself and the control bytes as dots.
    EXPECT_EQ(RunTexts(doc.first), (std::vector<std::string>{"00000000: 00410203 04050607 08090A0B 0C0D0E0F ",
                                                             ".A.............."}));
    // A short row is not filled up: four bytes give one group, and the text follows directly. 0xE9
    // is shown as a character, not as a dot.
    EXPECT_EQ(RunTexts(doc.last), (std::vector<std::string>{"00000010: 1011E913 ", "..\xE9."}));
    EXPECT_EQ(static_cast<const TEXT_RUN*>(doc.first->firstRun)->font, TEXT_FONT_FIXED);
    EXPECT_EQ(panel->view->lineCount(), 2);
}

TEST_F(TextPanelTest, AHexDumpOfAnUnreadableFileIsEmpty)
{
    // The dump is called without a panel, so the case of a file that cannot be read is seen in the
    // document itself. The same document serves for both files, as neither adds a paragraph.
    TEXT_DOCUMENT doc;
    HexDumpToDocument(&doc, "missing.bin");
    EXPECT_EQ(doc.paragraphCount(), 0);
    current_.write("empty.bin", "");
    HexDumpToDocument(&doc, "empty.bin");
    EXPECT_EQ(doc.paragraphCount(), 0);
}

// ---- Bars and scrolling ---------------------------------------------------------------------

TEST_F(TextPanelTest, ADocumentExactlyAsWideAsTheViewGetsAHorizontalBar)
{
    // With one pixel a character the document's width can be set to exactly one below the view's
    // 494 and then to exactly 494.
    gCharWidth = 1;
    // Width: the characters, the line end's blank and the paragraph's blank.
    SPECIAL_PANEL* fits = Show("fits.txt", std::string(491, 'x') + "\n", TEXT_KIND_PLAIN);
    ASSERT_NE(fits, nullptr);
    // 491 characters and two blanks make 493, one less than the view, so no bar is needed.
    EXPECT_FALSE(fits->view->horizontalBarShown());
    // The view's 494 columns plus the rim of one pixel on either side.
    EXPECT_EQ(fits->view->host->width(), 496);
    // Show() expects one new panel, so this one has to go before the next file is shown.
    PANEL::destroy(fits);

    SPECIAL_PANEL* exact = Show("exact.txt", std::string(492, 'x') + "\n", TEXT_KIND_PLAIN);
    ASSERT_NE(exact, nullptr);
    TEXT_VIEW* view = exact->view;
    // 492 and 2 make 494, the view's full width. The bar already comes at equality, not only
    // beyond it.
    EXPECT_TRUE(view->horizontalBarShown());
    EXPECT_FALSE(view->verticalBarShown());
    EXPECT_FALSE(view->cornerShown());
    // The bar takes 16 of the 470 rows, and the rim adds 2: 456.
    EXPECT_EQ(view->host->height(), 470 - 16 + 2);
    EXPECT_EQ(view->horizontalBar->box.left, 8);
    EXPECT_EQ(view->horizontalBar->width(), 494 - 30);
    EXPECT_TRUE(view->leftButton->isAttached());
    // The button starts at 488 and so covers the last 15 columns of the view, which ends at 502.
    // The bar's length is the 494 columns less 30.
    EXPECT_EQ(view->rightButton->box.left, 9 + 494 - 15);
}

TEST_F(TextPanelTest, ScrollingIsUnboundedAndTheBarsFollowIt)
{
    SPECIAL_PANEL* panel = Show("short.txt", "a\nb\n", TEXT_KIND_PLAIN);
    ASSERT_NE(panel, nullptr);
    TEXT_VIEW* view = panel->view;
    EXPECT_FALSE(view->verticalBarShown());

    // The first step button moves the document up; scrolled, it needs a bar.
    view->scrollBy(0, -16);
    ASSERT_TRUE(view->verticalBarShown());
    // Two lines are 32 pixels of a view 470 high, yet the offset is taken as given and not held at
    // 0.
    EXPECT_EQ(view->scrollY, -16);
    EXPECT_TRUE(view->upButton->isAttached());
    EXPECT_EQ(view->host->width(), 494 - 16 + 2);

    view->scrollBy(0, -100000);
    EXPECT_EQ(view->scrollY, -100016);
    // Scrolled far past its end: the thumb stands at the bottom.
    EXPECT_EQ(view->verticalBar->thumbEnd, view->verticalBar->height() - 1);

    // Back in view, the bar and its buttons go, even from a button's click.
    view->scrollBy(0, 100000);
    // The pointer is kept because the click takes this button off the window while its own handler
    // is running. The button is detached and not deleted, so it can still be asked afterwards.
    BUTTON* down = view->downButton;
    down->click();
    // The offset stood at -100016 + 100000 = -16, and the button's step of 16 brings it to 0.
    EXPECT_EQ(view->scrollY, 0);
    EXPECT_FALSE(view->verticalBarShown());
    EXPECT_FALSE(down->isAttached());
}

TEST_F(TextPanelTest, DraggingAThumbDownMovesTheDocumentUp)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    SPECIAL_PANEL* panel = Show("tall.txt", text, TEXT_KIND_PLAIN);
    ASSERT_NE(panel, nullptr);
    TEXT_VIEW* view = panel->view;
    ASSERT_TRUE(view->verticalBarShown());
    EXPECT_EQ(view->verticalBar->thumbStart, 1);
    // 1600 pixels of document in 470: 1600 / 440 document pixels a bar pixel.
    EXPECT_DOUBLE_EQ(view->verticalRatio, 1600.0 / 440);

    // 20 bar pixels at 1600 / 440, about 3.64 each, move the document by some 73 pixels. The
    // bounds of 60 and 80 leave room for rounding.
    view->verticalBar->dragBy(0, 20);
    EXPECT_LT(view->scrollY, -60);
    EXPECT_GT(view->scrollY, -80);
    EXPECT_GT(view->verticalBar->thumbStart, 15);
    // The drag leaves no offset behind; the thumb's new place is in thumbStart.
    EXPECT_EQ(view->verticalBar->moveY, 0);
}

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(TextPanelTest, DrawingCopiesPicturesOntoTheBackground)
{
    WriteTestBitmap(current_.folder().file("pic.bmp"), 40, 5);
    SPECIAL_PANEL* panel = Show("pic.doc", "[bitmap]:file=pic.bmp\n", TEXT_KIND_MARKUP);
    ASSERT_NE(panel, nullptr);
    TEXT_VIEW_CONTROL* host = panel->control;
    GRAY_IMAGE image(host->width(), host->height());
    ASSERT_NE(image.pixels(), nullptr);
    IMAGE_CANVAS canvas(&image);
    // Rows lie one after another without padding, so a pixel is at y * width + x. The coordinates
    // are not checked and must lie inside the image.
    auto at = [&](int x, int y) { return image.pixels()[y * image.width + x]; };

    host->draw(canvas);
    // The test picture's grey is x + y, so 3 + 2 gives 5 and 39 + 4 gives 43. The 1 added to each
    // coordinate steps over the host's rim.
    EXPECT_EQ(at(1 + 3, 1 + 2), 5);    // picture pixel (3, 2)
    EXPECT_EQ(at(1 + 39, 1 + 4), 43);  // its last pixel
    EXPECT_EQ(at(1 + 40, 1), 188);     // beside it
    EXPECT_EQ(at(1 + 3, 1 + 5), 188);  // below it
    EXPECT_EQ(at(0, 0), 188);

    // Partly scrolled off the top: drawn through an image of its own.
    panel->view->scrollBy(0, -2);
    host->draw(canvas);
    // Two of the five picture rows are above the edge, so the top row shows picture row 2, again 3
    // + 2 = 5. Three rows remain, and the fourth is background.
    EXPECT_EQ(at(1 + 3, 1 + 0), 5);
    EXPECT_EQ(at(1 + 3, 1 + 3), 188);

    // A window repaint reaches the view through the control base.
    image.pixels()[0] = 0;
    // The base class draws through a pointer to the canvas, the host's own routine through a
    // reference; the cast selects the base's.
    static_cast<Control*>(host)->draw(&canvas);
    EXPECT_EQ(at(0, 0), 188);

    // Without a view the control shows its background.
    TEXT_VIEW_CONTROL bare(panel->getWindow(), 0, 0, 10, 10);
    image.pixels()[0] = 0;
    bare.draw(canvas);
    EXPECT_EQ(at(0, 0), 188);
}

}  // namespace

namespace {

// Without metrics of a caller's, words measure and draw in the engine's
// bitmap fonts.
TEST(TextFonts, WordsUseTheEngineFontsByDefault)
{
    SetTextFontMetrics(nullptr);
    // The table below copies the font pointers when it is built, so the fonts have to exist before
    // it.
    CreateEngineFonts();
    const struct {
        int font;
        const FontMetrics* engine;
    } cases[] = {{TEXT_FONT_SYSTEM, DefaultFont},
                 {TEXT_FONT_FIXED, MonoFont16},
                 {TEXT_FONT_SYMBOL, LargeFont},
                 {TEXT_FONT_TERM12, MonoFont12}};
    for (const auto& c : cases) {
        WORD_ITEM word("Wide", c.font, 176);
        // Starting at -1 keeps a size that was not filled in from passing for a measured one.
        int w = -1;
        int h = -1;
        word.measure(&w, &h);
        EXPECT_EQ(w, c.engine->textWidth("Wide")) << c.font;
        EXPECT_EQ(h, c.engine->getHeight()) << c.font;
    }
    WORD_ITEM word("i", TEXT_FONT_TERM12, 201);
    GRAY_IMAGE picture(8, 12);
    // Zeroed so that pixels the word leaves alone read 0. The loop below thus checks both halves:
    // glyph pixels take the word's colour, 201, and the ones between them stay untouched.
    std::memset(picture.data, 0, picture.size);
    IMAGE_CANVAS canvas(&picture);
    word.draw(canvas);
    const GLYPH_MASK g = MonoFont12->getGlyph('i');
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(picture.pixels()[y * 8 + x], FontMetrics::glyphPixel(g, x, y) ? 201 : 0) << x << "," << y;
}

}  // namespace
