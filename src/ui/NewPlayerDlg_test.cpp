/*
 * Makes new players as copies of users/default, both by the command line word new and by the login
 * form's new-player entry, and checks the files, the window, the message boxes and the log. Both
 * ways claim a free directory, copy the template and then save a profile over the copied one; the
 * tests make these steps fail in turn. The clock stands still, so the directory is user_0502143015
 * while that name is free. Rounds of a table share one tree and have to clear what they made, or
 * the next player would be named user_0502143015_2.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/File.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "res/Titles.h"
#include "storage/ProfileAccess.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

class NewPlayerTest : public DialogTest {};

TEST_F(NewPlayerTest, NewOnTheCommandLineMakesAndOpensACopyOfTheTemplate) {
    m_tree.Write("base/users/default/saves/slot.sav", "save");
    Start({"new"});
    const std::string stamp = PlayerStamp(m_now, "CLUB07", "admin");
    EXPECT_EQ(Title(), "KestrovinConfig : creating new profile");
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\user_0502143015");
    EXPECT_EQ(Dialog().m_playerName, "user_0502143015");
    EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\user_0502143015");
    EXPECT_EQ(Dialog().m_created, stamp);
    EXPECT_EQ(Dialog().m_lastLogon, stamp);
    EXPECT_TRUE(Visible(IDC_TAB_TREE));
    // Nothing was typed as a password, so the stored one is scrambled from the player's directory
    // without its backslash, users and user_0502143015 run together, and not kept from the
    // template.
    EXPECT_EQ(platform::ReadProfileString(Base() + "\\users\\user_0502143015\\user.lcfg", "GLOBAL",
                                          "PASSWORD"),
              ScramblePassword("usersuser_0502143015"));
    EXPECT_EQ(m_tree.Read("base/users/user_0502143015/saves/slot.sav"), "save");
    EXPECT_TRUE(std::filesystem::exists(BaseHost("users/user_0502143015/cfg/race.ucfg")));
    // Only the login form's new player is logged.
    EXPECT_EQ(LogOf("newuser"), "");
}

TEST_F(NewPlayerTest, WhatTheCopyLeftOutIsShownAndThePlayerIsMadeAllTheSame) {
    struct Case {
        const char* name;
        bool fromLoginForm;
        int brokenLinks;
        std::string shown;  // after the copy failure text
    };
    const Case cases[] = {
        {"new on the command line", false, 1, "\n\\users\\default\\cfg\\gone0.ucfg"},
        {"the login form's new player", true, 1, "\n\\users\\default\\cfg\\gone0.ucfg"},
        {"more than ten", false, 12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.brokenLinks; ++i) {
            const std::string link =
                BaseHost("users/default/cfg/gone" + std::to_string(i) + ".ucfg");
            // A link to a missing target is listed in the directory but cannot be read, so the
            // copy fails for this one name.
            ASSERT_EQ(symlink(BaseHost("nowhere").c_str(), link.c_str()), 0);
        }
        m_boxes.clear();
        // The box comes when the copy is over: by then the editor is on the screen, where
        // the person waited for the copy.
        std::string titleAtBox;
        // Catches the title while the box is up, and still fills m_boxes, which the checks below
        // read. It refers to this round's titleAtBox, so it is set again in the next round.
        platform::ui::SetMessageBoxHandler([&](const platform::ui::MessageBoxCall& call) {
            titleAtBox = Title();
            m_boxes.push_back(call);
            return platform::ui::IDOK_RESULT;
        });
        if (c.fromLoginForm) {
            Start();
            ChoosePlayer(LoadText(IDS_NEW_PLAYER));
            Type(IDC_PASSWORD, "Pw1");
            Click(IDC_SAVE);
        } else {
            Start({"new"});
        }

        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(titleAtBox, "KestrovinConfig : creating new profile");
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONERROR);
        const std::string& text = m_boxes[0].text;
        ASSERT_EQ(text.rfind(LoadText(IDS_COPY_FAILED), 0), 0u) << text;
        if (c.brokenLinks == 1) {
            EXPECT_EQ(text, LoadText(IDS_COPY_FAILED) + c.shown);
        } else {
            // Ten names, then how many more.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
            // 12 links less the 10 shown leave 2. The 11 line breaks stand before the ten names
            // and this last line; which ten are shown is left open.
            EXPECT_EQ(text.substr(text.rfind('\n') + 1), LoadText(IDS_MORE_FILES) + "2");
        }
        // The rest of the template is copied and the player is made and opened.
        EXPECT_EQ(Title(), "KestrovinConfig : creating new profile");
        EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\user_0502143015");
        EXPECT_EQ(m_tree.Read("base/users/user_0502143015/cfg/race.ucfg"),
                  m_tree.Read("base/users/default/cfg/race.ucfg"));
        EXPECT_EQ(platform::ReadProfileString(Base() + "\\users\\user_0502143015\\user.lcfg",
                                              "GLOBAL", "NAME"),
                  "user_0502143015");
        EXPECT_EQ(LogOf("newuser").empty(), !c.fromLoginForm);

        // Without this the next round's player would take the suffix _2, and the line logged by
        // the login form's round would still be there when the third round expects an empty log.
        std::filesystem::remove_all(BaseHost("users/user_0502143015"));
        std::filesystem::remove_all(BaseHost("global/logs"));
        m_tree.MakeDir("base/global/logs");
        // symlink fails on a name that exists, so the next round needs the links gone; remove
        // takes away the link itself, not its target.
        for (int i = 0; i < c.brokenLinks; ++i)
            std::filesystem::remove(
                BaseHost("users/default/cfg/gone" + std::to_string(i) + ".ucfg"));
    }
}

// Another computer made a player in the same second: this one takes the next free name.
TEST_F(NewPlayerTest, ASecondPlayerInTheSameSecondTakesTheNextName) {
    Start({"new"});
    // Read before the second player is made, to show that its copy and save do not touch the
    // first.
    const std::string first = m_tree.Read("base/users/user_0502143015/user.lcfg");
    EXPECT_TRUE(Dialog().CreatePlayerProfile());
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\user_0502143015_2");
    EXPECT_EQ(Dialog().m_playerName, "user_0502143015_2");
    EXPECT_EQ(m_tree.Read("base/users/user_0502143015/user.lcfg"), first);
    EXPECT_EQ(platform::ReadProfileString(Base() + "\\users\\user_0502143015_2\\user.lcfg",
                                          "GLOBAL", "PASSWORD"),
              ScramblePassword("usersuser_0502143015_2"));
}

// A new player whose profile cannot be saved is no player: the copy of the template goes
// again and the warning says so, with the file and why; where something stays (a read-only
// profile, which nothing here removes), the warning names the directory. From the login
// form, the form shows again; from the command line, the window stays empty.
TEST_F(NewPlayerTest, ANewPlayerWhoseSaveFailsIsRemovedOrNamed) {
    const struct {
        const char* name;
        bool fromLoginForm;
        bool readOnlyTemplate;  // else the save's rename fails
    } cases[] = {
        {"from the command line, removed", false, false},
        {"from the login form, removed", true, false},
        {"from the command line, a read-only profile", false, true},
        {"from the login form, a read-only profile", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // The copy keeps the read-only mark, so the save into it is refused and the removal leaves
        // it in place.
        if (c.readOnlyTemplate)
            m_tree.SetReadOnly("base/users/default/user.lcfg");
        const std::string templateProfile = m_tree.Read("base/users/default/user.lcfg");
        platform::ResetFileOps();
        if (!c.readOnlyTemplate)
            platform::FailFileOp(platform::FileOp::Rename, 1);
        if (c.fromLoginForm) {
            Start();
            ChoosePlayer(LoadText(IDS_NEW_PLAYER));
            Type(IDC_PASSWORD, "Pw1");
            Click(IDC_SAVE);
        } else {
            Start({"new"});
        }
        // Reset before the ASSERT below, which could end the test with the failure still set.
        platform::ResetFileOps();

        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
        const std::string why = c.readOnlyTemplate
                                    ? Cp("файл только для чтения")
                                    : Cp("ошибка системы 5: ") +
                                          platform::Utf8ToCp1251(platform::SystemErrorMessage(5));
        // The parts in order: what became of the player, its directory if it stays, the file
        // relative to the base directory, and the reason.
        EXPECT_EQ(m_boxes[0].text,
                  (c.readOnlyTemplate ? LoadText(IDS_NEW_PLAYER_LEFT) + "\nusers\\user_0502143015"
                                      : LoadText(IDS_NEW_PLAYER_REMOVED)) +
                      "\nusers\\user_0502143015\\user.lcfg\n" + why);
        EXPECT_EQ(std::filesystem::exists(BaseHost("users/user_0502143015")), c.readOnlyTemplate);
        // Even where the read-only profile stays, the rest of the copy is removed.
        EXPECT_FALSE(std::filesystem::exists(BaseHost("users/user_0502143015/cfg")));
        EXPECT_EQ(m_tree.Read("base/users/default/user.lcfg"), templateProfile);
        EXPECT_FALSE(Visible(IDC_TAB_TREE));
        EXPECT_EQ(LogOf("newuser"), "") << "a player that was not made is logged";
        if (c.fromLoginForm) {
            EXPECT_EQ(Title(), LoginFormTitle(LoadText(IDS_LOGIN_TITLE)));
            EXPECT_TRUE(Visible(IDC_PLAYERS));
            EXPECT_TRUE(Visible(IDC_SAVE));
        } else {
            EXPECT_EQ(Title(), "KestrovinConfig");
        }
        // Clears the directory the read-only rounds leave. On POSIX, deleting a file needs write
        // permission on its directory and not on the file, so the read-only profile goes too.
        std::filesystem::remove_all(BaseHost("users/user_0502143015"));
        // Adds the owner's write bit and keeps the others, undoing SetReadOnly for the next round.
        std::filesystem::permissions(BaseHost("users/default/user.lcfg"),
                                     std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

TEST_F(NewPlayerTest, NewModeThatCannotMakeThePlayerStaysInTheTemplateState) {
    // Every name of that second is taken.
    m_tree.MakeDir("base/users/user_0502143015");
    // Together with the plain name this takes 1000 names: the plain one and _2 to _1000.
    for (int n = 2; n <= 1000; ++n)
        m_tree.MakeDir("base/users/user_0502143015_" + std::to_string(n));
    Start({"new"});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_CREATE_FAILED));
    EXPECT_EQ(Title(), "KestrovinConfig");
    EXPECT_FALSE(Visible(IDC_TAB_TREE));
    // No player directory was set, so a save here would have landed in the base directory.
    EXPECT_FALSE(std::filesystem::exists(BaseHost("user.lcfg")));
    // The search gives up after _1000 and does not go on to the next number.
    EXPECT_FALSE(std::filesystem::exists(BaseHost("users/user_0502143015_1001")));
}

}  // namespace
