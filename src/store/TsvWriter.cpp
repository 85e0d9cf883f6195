/*
 * Joins cleaned fields into a record, so the tabs and line break left in it are the ones TsvLine
 * adds.
 */
#include "store/TsvWriter.h"

std::string TsvField(std::string_view utf8) {
    std::string field(utf8);
    for (char& c : field) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return field;
}

std::string TsvLine(std::initializer_list<std::string_view> fields) {
    std::string line;
    // Empty only before the first field.
    const char* separator = "";
    for (const std::string_view field : fields) {
        line += separator;
        line += TsvField(field);
        separator = "\t";
    }
    return line + "\n";
}
