/*
 * Exercises the XML reader and writer and the radiel helpers that keep option values as XML text.
 * Most tests parse a literal or build a tree through node handles, then compare names, values and
 * child counts with what the parser is expected to make of odd input. The handles come from a
 * parser object, so each test keeps its parser in scope while it uses them. Numbers are checked
 * through their text form, because writing an option rounds it and the rounded text is what a
 * later read sees.
 */
#include "radiel/data/OptionValues.h"
#include "radiel/data/Xml.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using pug::xml_node;

// Blank runs inside text shrink to one blank and the ends are trimmed, while known references
// become characters.
TEST(XmlParse, TextIsNormalisedAndReferencesDecoded)
{
    pug::xml_parser p;
    ASSERT_TRUE(p.parse(std::string("<a><b>  two   words  </b><c>x &lt; y &amp; &unknown; z</c></a>")));
    const xml_node doc = p.document();
    EXPECT_EQ(doc.child_value("b", "?"), "two words");
    // A reference with an unknown name stays as written, ampersand and semicolon included.
    EXPECT_EQ(doc.child_value("c", "?"), "x < y & &unknown; z");
    EXPECT_EQ(doc.child_value("missing", "def"), "def");
}

TEST(XmlParse, AttributesInEitherQuotesWithBlanksAroundEquals)
{
    pug::xml_parser p;
    p.parse(std::string("<?xml version=\"1.0\"?><r a='one' b = \" two  \" c=\"&quot;q&quot;\"/>"));
    // The declaration is itself the first child of the document, so the element is looked up by
    // name and not by position.
    xml_node r = p.document().first_element_by_name("r");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.attribute("a").value(), "one");
    // Attribute values are trimmed like text: " two  " comes back as "two".
    EXPECT_EQ(r.attribute("b").value(), "two");
    EXPECT_EQ(r.attribute("c").value(), "\"q\"");
    EXPECT_EQ(p.document().child(0).type(), pug::node_pi);
    EXPECT_EQ(p.document().child(0).attribute("version").value(), "1.0");
    // An unknown name appends an empty attribute.
    EXPECT_EQ(r.attribute("new").value(), "");
    // Three parsed attributes plus the one that the lookup above added, so this check has to come
    // after it.
    EXPECT_EQ(r.attributes(), 4u);
}

TEST(XmlParse, WildcardSearchFindsGrandchildrenDepthFirst)
{
    pug::xml_parser p;
    // Beta sits one level deeper than Bz but earlier in the text, which tells a depth-first search
    // from a level-by-level one.
    p.parse(std::string("<root><x><Beta>1</Beta></x><Alpha>2</Alpha><Bz>3</Bz><Cx>4</Cx></root>"));
    const xml_node doc = p.document();
    struct Case { const char* pattern; const char* value; };
    // "B*" gives 1 because Beta is reached before Bz. Ranges respect case, so "[a-c]x" misses Cx
    // and yields the default. "[!B]z" needs a two-letter name ending in z that does not start with
    // B, and there is none; "B[!e]" skips Beta, which is too long, and lands on Bz.
    const Case cases[] = {
        {"Beta", "1"}, {"Alpha", "2"}, {"B*", "1"}, {"?z", "3"}, {"[a-c]x", "?"},
        {"[A-C]x", "4"}, {"[!B]z", "?"}, {"[!A]lpha", "?"}, {"B[!e]", "3"}, {"*a", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.child_value(c.pattern, "?"), c.value) << c.pattern;
}

TEST(XmlParse, StructureOddities)
{
    pug::xml_parser p;
    // A mismatched end tag closes the current element.
    p.parse(std::string("<a><b></c><d/></a>"));
    const xml_node a = p.document().child(0);
    // The stray </c> closes b, so d becomes a sibling of b and a has two children instead of one.
    ASSERT_EQ(a.children(), 2u);
    EXPECT_EQ(a.child(0).name(), "b");
    EXPECT_EQ(a.child(1).name(), "d");

    // An internal subset ends the parse.
    p.parse(std::string("<!DOCTYPE r [<!ENTITY e \"v\">]><r/>"));
    ASSERT_EQ(p.document().children(), 1u);
    const xml_node dt = p.document().child(0);
    EXPECT_EQ(dt.type(), pug::node_doctype);
    ASSERT_EQ(dt.children(), 1u);
    EXPECT_EQ(dt.child(0).type(), pug::node_dtd_entity);
    EXPECT_EQ(dt.child(0).name(), "e");

    // Comments, CDATA, cut text.
    p.parse(std::string("junk<r><!-- c  1 --><![CDATA[ <raw> ]]><s>unterminated"));
    // The text before the first element leaves no node, so r is at index 0.
    const xml_node r = p.document().child(0);
    ASSERT_EQ(r.children(), 3u);
    EXPECT_EQ(r.child(0).type(), pug::node_comment);
    EXPECT_EQ(r.child(0).value(), "c 1");
    EXPECT_EQ(r.child(1).value(), "<raw>");
    // The unclosed s is still kept as the third child, but a search below it finds no value and
    // returns the default.
    EXPECT_EQ(r.child(2).child_value("*", "?"), "?");
    // A null buffer of length zero is reported as a failure.
    EXPECT_FALSE(p.parse(nullptr, 0));
}

TEST(XmlParse, DeepNestingIsCut)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<a>";
    pug::xml_parser p;
    p.parse(text);
    int depth = 0;
    // The walk follows first children and stops at the empty handle that a leaf returns. The bound
    // only demands a cut far below 100000 levels, without fixing the exact limit.
    for (xml_node n = p.document().child(0); !n.empty(); n = n.child(0))
        ++depth;
    EXPECT_LT(depth, 1000);
}

// The caller passes the parser in and keeps it, because the returned handle refers to that
// parser's document.
xml_node buildSample(pug::xml_parser& p)
{
    p.create();
    xml_node doc = p.document();
    xml_node decl = doc.append_child(pug::node_pi);
    decl.set_name("xml");
    // Asking for a missing attribute creates it, so it can be set at once.
    decl.attribute("version").set_value("1.0");
    xml_node root = doc.append_child(pug::node_element);
    root.set_name("Root");
    root.attribute("path").set_value("a<b&\"c\".hdr");
    radiel::WriteIntElement(root, "Count", 3);
    xml_node inner = root.append_child(pug::node_element);
    inner.set_name("Inner");
    radiel::WritePanoramaPathElement(inner, "x < y & z");
    // Left without a name on purpose: the writer has to put a placeholder there.
    root.append_child(pug::node_element);
    return doc;
}

TEST(XmlWrite, PrettyCompactAndReadBack)
{
    pug::xml_parser p;
    const xml_node doc = buildSample(p);
    const std::string pretty = pug::to_string(doc);
    // Each level indents by one tab, an element holding only text stays on one line, and a
    // childless one closes itself.
    EXPECT_EQ(pretty,
              "<?xml version=\"1.0\"?>\n"
              "<Root path=\"a&lt;b&amp;&quot;c&quot;.hdr\">\n"
              "\t<Count>3</Count>\n"
              "\t<Inner>\n"
              "\t\t<PanoramaPath>x &lt; y &amp; z</PanoramaPath>\n"
              "\t</Inner>\n"
              "\t<anonymous/>\n"
              "</Root>\n");

    std::ostringstream compact;
    // This replaces the whole flag set, so the default dec is cleared too; with skipws alone the
    // writer leaves out line breaks and tabs.
    compact.flags(std::ios_base::skipws);
    compact << doc;
    EXPECT_EQ(compact.str().find_first_of("\n\t"), std::string::npos);

    pug::xml_parser back;
    back.parse(pretty);
    EXPECT_EQ(back.document().first_element_by_name("Root").attribute("path").value(), "a<b&\"c\".hdr");
    EXPECT_EQ(back.document().child_value("PanoramaPath", "?"), "x < y & z");

    std::ostringstream failed;
    // With badbit set before the write, nothing may reach the buffer.
    failed.setstate(std::ios_base::badbit);
    failed << doc;
    EXPECT_EQ(failed.str(), "");
}

TEST(XmlNodes, OnlyContainersTakeChildren)
{
    pug::xml_parser p;
    xml_node e = p.document().append_child(pug::node_element);
    xml_node t = e.append_child(pug::node_pcdata);
    EXPECT_FALSE(t.empty());
    // A text node refuses children by returning an empty handle. Calls on an empty handle give
    // empty handles or the default in turn, so lookups can be chained without a test at each step.
    EXPECT_TRUE(t.append_child(pug::node_element).empty());
    EXPECT_TRUE(xml_node().append_child(pug::node_element).empty());
    EXPECT_TRUE(xml_node().attribute("a").empty());
    EXPECT_EQ(xml_node().child_value("a", "d"), "d");
}

TEST(OptionValues, TextForms)
{
    // Six significant digits are kept, and the exponent form starts at 1e+06 and below 0.0001.
    EXPECT_EQ(radiel::FormatDouble(5000), "5000");
    EXPECT_EQ(radiel::FormatDouble(1.5707963267948966), "1.5708");
    EXPECT_EQ(radiel::FormatDouble(1234567.0), "1.23457e+06");
    EXPECT_EQ(radiel::FormatDouble(0.0001), "0.0001");
    EXPECT_EQ(radiel::FormatDouble(0.00001), "1e-05");
    // An exponent of three digits reads the same as one of two.
    EXPECT_DOUBLE_EQ(radiel::LeadingNumber("1.23457e+006"), 1234570.0);
    EXPECT_DOUBLE_EQ(radiel::LeadingNumber("  -2.5xyz"), -2.5);
    EXPECT_DOUBLE_EQ(radiel::LeadingNumber("abc"), 0.0);
    EXPECT_EQ(radiel::LeadingInt(" +42abc"), 42);
    // Too large a number stops at the highest 32-bit value instead of wrapping.
    EXPECT_EQ(radiel::LeadingInt("99999999999999"), 2147483647);
}

TEST(OptionValues, BoolsReadByLeadingInteger)
{
    struct Case { const char* text; bool value; };
    const Case cases[] = {{"1", true}, {"2", true}, {"-1", true}, {"0", false}, {"abc", false}, {"", false}};
    for (const Case& c : cases) {
        pug::xml_parser p;
        xml_node root = p.document().append_child(pug::node_element);
        root.set_name("Options");
        xml_node e = root.append_child(pug::node_element);
        e.set_name("Flag");
        if (*c.text)
            e.append_child(pug::node_pcdata).set_value(c.text);
        // Starting from the opposite value makes a read that leaves the variable untouched fail.
        bool out = !c.value;
        radiel::ReadBoolElement(p.document(), out, "Flag");
        EXPECT_EQ(out, c.value) << c.text;
    }
    pug::xml_parser p;
    xml_node root = p.document().append_child(pug::node_element);
    bool out = false;
    radiel::ReadShowObserver(out, root);
    // With no element present the answer is true, even though the variable held false.
    EXPECT_TRUE(out);
    radiel::WriteShowObserverElement(root, false);
    radiel::ReadShowObserver(out, root);
    EXPECT_FALSE(out);
    radiel::WriteBoolElement(root, "B", true);
    radiel::ReadBoolElement(root, out, "B");
    EXPECT_TRUE(out);
}

TEST(OptionValues, DoublesAndDefaultsRoundTripThroughText)
{
    pug::xml_parser p;
    xml_node root = p.document().append_child(pug::node_element);
    radiel::WriteDoubleElement(root, "Angle", 1.5707963267948966);
    radiel::WriteUnsignedElement(root, "PanoramaWidth", 1024);
    pug::xml_parser back;
    back.parse(pug::to_string(p.document()));
    double v = 0;
    radiel::ReadDoubleElement(back.document(), "Angle", v, 9.0);
    // The angle was written as "1.5708", so the rounded value is what returns.
    EXPECT_DOUBLE_EQ(v, 1.5708);
    radiel::ReadDoubleElement(back.document(), "Missing", v, 0.123456789);
    // The default takes the same way through text: 0.123456789 becomes 0.123457.
    EXPECT_DOUBLE_EQ(v, 0.123457);
    EXPECT_EQ(radiel::LeadingInt(radiel::ReadChildText(back.document(), "PanoramaWidth", "0")), 1024);
}

TEST(OptionValues, ElementListsAndChildIndex)
{
    pug::xml_parser p;
    p.parse(std::string("<r><HemisphereBorder id='1'><HemisphereBorder id='2'/></HemisphereBorder>"
                        "<Other/><HemisphereBorder id='3'/></r>"));
    pug::xml_node_list list(4, 4);
    radiel::FindAllElementsByName(p.document(), "HemisphereBorder", list);
    ASSERT_EQ(list.size(), 3);
    // Document order puts the nested element 2 before the later sibling 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(radiel::NodeListItem(list, i).attribute("id").value(), std::to_string(i + 1));
    EXPECT_TRUE(radiel::NodeListItem(list, 3).empty());
    EXPECT_EQ(list.at(-1), nullptr);

    const xml_node r = p.document().child(0);
    EXPECT_EQ(radiel::ChildAt(r, 1).name(), "Other");
    // Only direct children count: r has three, so index 3 is already past the end.
    EXPECT_TRUE(radiel::ChildAt(r, 3).empty());
    EXPECT_TRUE(radiel::ChildAt(r, -1).empty());
    std::string names;
    for (auto it = r.begin(); it != r.end(); ++it)
        names += (*it).name() + ",";
    EXPECT_EQ(names, "HemisphereBorder,Other,HemisphereBorder,");
    auto it = r.end();
    // The end position yields an empty handle, and stepping back from it reaches the last child.
    EXPECT_TRUE((*it).empty());
    --it;
    EXPECT_LT(r.begin(), it);
    EXPECT_EQ((*it).attribute("id").value(), "3");
}

}  // namespace
