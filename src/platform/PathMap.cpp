/*
 * Converts a UTF-8 host path to CP1251 first, then turns each "/" into "\" in place.
 */
#include "platform/PathMap.h"

#include "platform/Text.h"

namespace platform {

std::string HostToPathText(std::string_view hostPath) {
    std::string text = Utf8ToCp1251(hostPath);
    for (char& c : text) {
        if (c == '/')
            c = '\\';
    }
    return text;
}

}  // namespace platform
