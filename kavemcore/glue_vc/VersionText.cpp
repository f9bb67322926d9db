/*
 * Builds the version text once, on first use, from this source's compile date.
 */
#include "glue_vc/VersionText.h"

#include <string>

const char* KavemBuildDate()
{
    return __DATE__;
}

const char* KavemVersionText()
{
    static const std::string text = std::string(KAVEM_VERSION_WORDS).append(" (").append(KavemBuildDate()).append(").");
    return text.c_str();
}
