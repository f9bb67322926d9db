// The XML document parser and writer.
#include "FuzzSeeds.h"

#include "radiel/data/OptionValues.h"
#include "radiel/data/Xml.h"

#include <cstdint>
#include <string>

// One seed is built node by node and written as text, the other is a literal with a document type.
// The entry point parses the input, writes the resulting tree, searches it and parses the written
// text again, so the parser also meets the writer's own output.
void VtFuzzWriteSeeds(const std::string& dir)
{
    pug::xml_parser p;
    pug::xml_node doc = p.document();
    pug::xml_node decl = doc.append_child(pug::node_pi);
    decl.set_name("xml");
    decl.attribute("version").set_value("1.0");
    pug::xml_node root = doc.append_child(pug::node_element);
    root.set_name("LumetData");
    root.attribute("version").set_value("10");
    radiel::WriteDoubleElement(root, "Angle", 1.5708);
    // The path holds a less-than sign and an ampersand, which XML text must escape.
    radiel::WritePanoramaPathElement(root.append_child(pug::node_element), "a < b & c.hdr");
    root.append_child(pug::node_comment).set_value("note");
    const std::string text = pug::to_string(doc);
    VtFuzzWriteSeed(dir, "document", std::vector<uint8_t>(text.begin(), text.end()));
    const std::string dtd = "<!DOCTYPE r [<!ENTITY e \"v\"><!ELEMENT r ANY>]><r/>";
    VtFuzzWriteSeed(dir, "doctype", std::vector<uint8_t>(dtd.begin(), dtd.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pug::xml_parser p;
    p.parse(reinterpret_cast<const char*>(data), size);
    const std::string text = pug::to_string(p.document());
    pug::xml_node_list list;
    radiel::FindAllElementsByName(p.document(), "*", list);
    // A second parser, so the first document and the nodes listed from it are left alone.
    pug::xml_parser again;
    again.parse(text);
    return 0;
}
