// What the temporary trees of both builds share: places below the root, and the texts.

#include "testing/TempTree.h"

#include "platform/PathMap.h"
#include "platform/Text.h"

namespace testing_support {

TempTree::~TempTree() {
    RemoveTree(m_root);
}

std::string TempTree::Host(std::string_view rel) const {
    if (rel.empty())
        return m_root;
    std::string path = m_root;
    if (rel.front() != '/')
        path += '/';
    path += rel;
    return path;
}

std::string TempTree::Text(std::string_view rel) const {
    return platform::HostToPathText(Host(rel));
}

std::string Cp(std::string_view utf8) {
    return platform::Utf8ToCp1251(utf8);
}

}  // namespace testing_support
