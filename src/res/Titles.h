#pragma once
// The program's name and its window titles, as the venues' people and the launcher's
// documentation know them. Two forms stand side by side, as they always have: ": " in
// the editor's page titles, " : " in the titles of the modes it starts in.

#include <string>

// The caption of the program's boxes and progress window, and of its dialog template.
inline constexpr char kProgramName[] = "KestrovinConfig";

// The editor between pages, and when a page cannot be opened.
inline constexpr char kTitleWaiting[] = "KestrovinConfig: waiting for order";
// A player opened by the login, the command line or the form.
inline constexpr char kTitleEditProfile[] = "KestrovinConfig : edit profile";
inline constexpr char kTitleNewProfile[] = "KestrovinConfig : creating new profile";

// A page of the player, or of the open game; `quotedName` is the name in double quotes.
inline std::string PlayerPageTitle(const std::string& quotedName) {
    return "KestrovinConfig: edit " + quotedName;
}
inline std::string GamePageTitle(const std::string& quotedName) {
    return "KestrovinConfig: edit game " + quotedName;
}

// The login form, with its string-table text.
inline std::string LoginFormTitle(const std::string& text) {
    return "KestrovinConfig : " + text;
}
