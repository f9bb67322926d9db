#include "glue_vc/VersionText.h"

#include <string>

const char* KavemVersionText()
{
    static const std::string text = std::string(KAVEM_VERSION_WORDS) + " (" + __DATE__ + ").";
    return text.c_str();
}
