#pragma once
// A fixture tree for the catalog walk's tests, and the walk as they call it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/CatalogScanner.h"
#include "testing/TempTree.h"

namespace testing_support {

inline std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class CatalogFixture : public ::testing::Test {
  protected:
    // Scans and returns what was appended to the kind's array.
    std::vector<std::string> Scan(const std::string& dir, const std::string& kind,
                                  const std::string& playerDir = "\\users\\anna",
                                  bool* started = nullptr) {
        std::vector<std::string> paths, games;
        const bool ok = ScanCatalog(dir, "\\*.*", kind, {paths, games, playerDir});
        if (started)
            *started = ok;
        EXPECT_TRUE(kind == "lcfg" || kind == "ucfg" ? paths.empty() : games.empty());
        return kind == "lcfg" || kind == "ucfg" ? games : paths;
    }
    std::string Base() const { return m_tree.Text("base"); }
    TempTree m_tree;
};

}  // namespace testing_support
