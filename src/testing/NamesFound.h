#pragma once
// The names a directory search yields, for the tests of the search.

#include <string>
#include <vector>

#include "platform/FileFind.h"

namespace testing_support {

// In the search's order; {"(no search)"} when the search does not start.
inline std::vector<std::string> NamesFound(const std::string& search) {
    platform::FileFind find;
    if (!find.FindFile(search))
        return {"(no search)"};
    std::vector<std::string> names;
    while (find.FindNextFile())
        names.push_back(find.GetFileName());
    return names;
}

}  // namespace testing_support
