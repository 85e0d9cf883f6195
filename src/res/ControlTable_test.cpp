#include "res/ControlTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/Text.h"
#include "res/Dialogs.h"

namespace {

TEST(ControlTableTest, TheTemplateMakesOneControlPerRowInTheRowsOrder) {
    const auto& controls = ConfigDialogTemplate().controls;
    const std::span<const ControlRow> rows = ControlRows();
    ASSERT_EQ(controls.size(), rows.size());
    std::set<int> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlRow& row = rows[i];
        const platform::ui::ControlTemplate& c = controls[i];
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(ids.insert(row.id).second) << "two rows of one id";
        EXPECT_EQ(ControlRowOf(row.id), &row);
        EXPECT_EQ(c.id, row.id);
        EXPECT_EQ(c.kind, row.kind);
        EXPECT_EQ(c.style, row.style);
        EXPECT_EQ(c.caption, platform::Utf8ToCp1251(row.text));
        EXPECT_EQ((Place{c.x, c.y, c.cx, c.cy}), row.unit);
        EXPECT_EQ(c.accessibleName, row.name ? platform::Utf8ToCp1251(row.name) : "");
    }
    EXPECT_EQ(ControlRowOf(0), nullptr);
}

// The page switch hides the controls in turn: a turn given twice or skipped leaves the
// order to chance or shows that a row was forgotten.
TEST(ControlTableTest, TheTurnsOfTheHiddenControlsCountFromOneWithoutGaps) {
    std::vector<int> turns;
    for (const ControlRow& row : ControlRows()) {
        if (row.hidden != 0)
            turns.push_back(row.hidden);
    }
    std::sort(turns.begin(), turns.end());
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i], static_cast<int>(i) + 1);
}

// A control shown by a page and not hidden by the page switch would stay on every page
// after it.
TEST(ControlTableTest, EveryControlAPageShowsIsHiddenByThePageSwitch) {
    for (const ControlRow& row : ControlRows()) {
        SCOPED_TRACE(row.id);
        if (!row.pages.IsEmpty()) {
            EXPECT_NE(row.hidden, 0);
        }
        if (row.itemOnly) {
            EXPECT_FALSE(row.pages.IsEmpty()) << "only on pages it is not on";
        }
        if (row.loginCaption != 0) {
            EXPECT_TRUE(row.login.has_value()) << "a login caption where the form does not go";
        }
    }
}

}  // namespace
