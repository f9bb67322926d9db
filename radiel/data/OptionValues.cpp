/*
 * Converts option values to and from the text of single XML elements. The typed writers all end in
 * writeElement; the typed readers fetch text through ReadChildText and pass it to a lenient number
 * parser, so a missing or unreadable value becomes a default or zero, not an error. The double
 * conversions use to_chars and from_chars, which ignore the locale, so the decimal sign is a point
 * everywhere.
 */
#include "radiel/data/OptionValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace radiel {

namespace {

size_t skipBlanks(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    return i;
}

pug::xml_node writeElement(pug::xml_node parent, const std::string& key, const std::string& text)
{
    pug::xml_node e = parent.append_child(pug::node_element);
    // Without a key the element stays unnamed, and the XML writer prints it as "anonymous".
    if (!key.empty())
        e.set_name(key);
    e.append_child(pug::node_pcdata).set_value(text);
    return e;
}

}  // namespace

std::string FormatDouble(double v)
{
    char buf[64];
    // The longest result has 13 characters, as in "-1.23457e-308", so the buffer is large enough
    // for every double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

int LeadingInt(const std::string& text)
{
    size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Once v has passed the int maximum, further digits are consumed but not added, so v
        // cannot overflow: "99999999999" stops at 9999999999 and is then cut to 2147483647.
        if (v <= std::numeric_limits<int>::max())
            v = v * 10 + (text[i] - '0');
    }
    if (!any)
        return 0;
    // Negated while still a long long, because 2147483648 does not fit an int but -2147483648
    // does.
    v = negative ? -v : v;
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double LeadingNumber(const std::string& text)
{
    size_t i = skipBlanks(text);
    // from_chars takes a minus sign but no plus, so the plus is stepped over here.
    if (i < text.size() && text[i] == '+')
        ++i;
    double v = 0;
    const char* b = text.data() + i;
    const auto r = std::from_chars(b, text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return (i < text.size() && text[i] == '-') ? -HUGE_VAL : HUGE_VAL;
    return r.ec == std::errc() ? v : 0.0;
}

pug::xml_node WriteBoolElement(pug::xml_node parent, const std::string& key, bool value)
{
    return writeElement(parent, key, value ? "1" : "0");
}

pug::xml_node WriteIntElement(pug::xml_node parent, const std::string& key, int value)
{
    return writeElement(parent, key, std::to_string(value));
}

pug::xml_node WriteUnsignedElement(pug::xml_node parent, const std::string& key, int value)
{
    // The cast wraps negative values: -1 is written as "4294967295".
    return writeElement(parent, key, std::to_string(static_cast<unsigned>(value)));
}

pug::xml_node WriteDoubleElement(pug::xml_node parent, const std::string& key, double value)
{
    return writeElement(parent, key, FormatDouble(value));
}

pug::xml_node WritePanoramaPathElement(pug::xml_node parent, const std::string& path)
{
    return writeElement(parent, "PanoramaPath", path);
}

pug::xml_node WriteShowObserverElement(pug::xml_node parent, bool value)
{
    return WriteBoolElement(parent, "ShowObserver", value);
}

std::string ReadChildText(const pug::xml_node& node, const std::string& key, const std::string& def)
{
    return node.child_value(key, def);
}

void ReadDoubleElement(const pug::xml_node& node, const std::string& key, double& out, double def)
{
    // The default passes through the text form as well, so a missing element yields def rounded to
    // six significant digits: 0.123456789 comes out as 0.123457. An empty element yields 0, not
    // def.
    out = LeadingNumber(ReadChildText(node, key, FormatDouble(def)));
}

void ReadBoolElement(const pug::xml_node& node, bool& out, const std::string& key)
{
    out = LeadingInt(ReadChildText(node, key, "0")) != 0;
}

void ReadShowObserver(bool& out, const pug::xml_node& node)
{
    // In contrast to ReadBoolElement, a missing element counts as true here.
    out = LeadingInt(ReadChildText(node, "ShowObserver", "1")) != 0;
}

void FindAllElementsByName(const pug::xml_node& node, const std::string& pattern, pug::xml_node_list& list)
{
    node.all_elements_by_name(pattern, list);
}

pug::xml_node NodeListItem(const pug::xml_node_list& list, int index)
{
    return pug::xml_node(list.at(index));
}

pug::xml_node ChildAt(const pug::xml_node& node, int index)
{
    // Only the lower end is checked here; child itself answers an empty node for an index past the
    // last one.
    if (index < 0)
        return pug::xml_node();
    return node.child(static_cast<size_t>(index));
}

}  // namespace radiel
