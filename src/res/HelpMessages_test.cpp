// The help's messages topic quotes every message the program can show, word for word, so a
// person can look up the box in front of them.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/Text.h"
#include "res/Resource.h"
#include "ui/StringTable.h"

namespace {

// The texts of the topic's <p class="message"> paragraphs, as the box shows them: <br>
// as a line break, the HTML entities resolved.
std::set<std::string> MessagesOfTopic(const std::string& html) {
    std::set<std::string> found;
    const std::string open = "<p class=\"message\">";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        at += open.size();
        const std::size_t end = html.find("</p>", at);
        std::string text = html.substr(at, end - at);
        for (const auto& [from, to] : {std::pair<const char*, const char*>{"<br>\n", "\n"},
                                       {"<br>", "\n"},
                                       {"&lt;", "<"},
                                       {"&gt;", ">"},
                                       {"&quot;", "\""},
                                       {"&amp;", "&"}})
            platform::Replace(text, from, to);
        found.insert(text);
    }
    return found;
}

TEST(HelpMessagesTest, EveryMessageTheProgramCanShowIsInTheMessagesTopic) {
    std::ifstream file(KESTROVIN_HELP_MESSAGES, std::ios::binary);
    ASSERT_TRUE(file) << KESTROVIN_HELP_MESSAGES;
    std::ostringstream html;
    html << file.rdbuf();
    const std::set<std::string> topic = MessagesOfTopic(html.str());
    // The texts the program puts in its message boxes (the launcher's texts 129, 131, 133,
    // 172 and 177 are never shown); 207 is followed by file names, 208 by a number, 213
    // and 214 by a name, 216 and 217 by a path, 218 (on the
    // status line) by a reason, 220 by a directory.
    for (int id : {IDS_NO_TEMPLATE_PLAYER, IDS_PLAYER_NOT_FOUND,    IDS_WRONG_PASSWORD,
                   IDS_LIST_FULL,          IDS_SAVE_FAILED,         IDS_CREATE_FAILED,
                   IDS_CHOOSE_PLAYER,      IDS_GAME_EXISTS,         IDS_NEW_GAME_FAILED,
                   IDS_BAD_ALPHABETS,      IDS_CHANGED_ON_DISK,     IDS_COPY_FAILED,
                   IDS_MORE_FILES,         IDS_PASSWORD_CHARACTERS, IDS_PASSWORD_DIRECTORY,
                   IDS_PASSWORD_TOO_LONG,  IDS_COPY_TARGET_OUTSIDE, IDS_UNSAVED_PLAYER,
                   IDS_UNSAVED_GAME,       IDS_SAVE_EDITS,          IDS_HELP_MISSING,
                   IDS_HELP_NOT_SHOWN,     IDS_LOG_DROPPED,         IDS_NEW_PLAYER_REMOVED,
                   IDS_NEW_PLAYER_LEFT,    IDS_REMOVED_ON_DISK}) {
        const std::string text = platform::Cp1251ToUtf8(LoadText(id));
        EXPECT_TRUE(topic.count(text)) << id << ": " << text;
    }
}

}  // namespace
