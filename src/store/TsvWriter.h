#pragma once
// Tab-separated lines for scripts, as the command-line tools print them: one record a
// line, its fields between tabs. Texts are UTF-8.

#include <initializer_list>
#include <string>
#include <string_view>

// A field: tabs and line breaks become blanks, so a field stays one field and its record
// one line.
std::string TsvField(std::string_view utf8);

// A record: the fields, each as TsvField makes it, between tabs, and a line break.
std::string TsvLine(std::initializer_list<std::string_view> fields);
