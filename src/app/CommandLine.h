#pragma once
// What the first command-line argument asks the program to do.

#include <string>
#include <vector>

enum class StartMode { Login, NewProfile, NamedProfile, None };

struct StartRequest {
    StartMode mode = StartMode::Login;
    std::string playerDirName;  // NamedProfile: the name after "user:", lower-cased
};

// Only the first argument counts, lower-cased (CP1251): none gives the login form; "new"
// or any text whose part after its first ":" is "new" a new player; "user:" and a name
// that player's profile; anything else nothing.
StartRequest ParseCommandLine(const std::vector<std::string>& arguments);

// True when a player directory name from the command line names one directory inside
// the users directory: not empty, no separator, no drive, no "..", and no "?" or "*":
// a character that code page 1251 cannot hold arrives as "?", and no Windows name holds
// either, so such a name would only find another directory through its lossy form.
bool IsPlainDirectoryName(const std::string& name);
