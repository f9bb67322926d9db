// Option values kept as one XML element each, whose only child is the
// value's text: writing, finding and reading them, and the list and
// index access the loaders use.
#pragma once

#include "radiel/data/Xml.h"

#include <string>

namespace radiel {

// The text forms: "1"/"0", decimal integers, doubles with six significant
// digits ("5000", "1.5708", "1.23457e+06").
std::string FormatDouble(double v);
// The longest sign-and-digits prefix after blanks; 0 without one.
int LeadingInt(const std::string& text);
// The same with a fraction and an exponent.
double LeadingNumber(const std::string& text);

pug::xml_node WriteBoolElement(pug::xml_node parent, const std::string& key, bool value);
pug::xml_node WriteIntElement(pug::xml_node parent, const std::string& key, int value);
pug::xml_node WriteUnsignedElement(pug::xml_node parent, const std::string& key, int value);
pug::xml_node WriteDoubleElement(pug::xml_node parent, const std::string& key, double value);
pug::xml_node WritePanoramaPathElement(pug::xml_node parent, const std::string& path);
pug::xml_node WriteShowObserverElement(pug::xml_node parent, bool value);

std::string ReadChildText(const pug::xml_node& node, const std::string& key, const std::string& def);
void ReadDoubleElement(const pug::xml_node& node, const std::string& key, double& out, double def);
void ReadBoolElement(const pug::xml_node& node, bool& out, const std::string& key);
void ReadShowObserver(bool& out, const pug::xml_node& node);

void FindAllElementsByName(const pug::xml_node& node, const std::string& pattern, pug::xml_node_list& list);
pug::xml_node NodeListItem(const pug::xml_node_list& list, int index);
pug::xml_node ChildAt(const pug::xml_node& node, int index);

}  // namespace radiel
