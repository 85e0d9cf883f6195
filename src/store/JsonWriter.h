#pragma once
// JSON for scripts, as the command-line tools print it: strings from UTF-8 text, an
// object on one line, and a document whose members stand on lines of their own, an
// array's elements each on its own line, written out as it goes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A JSON string of UTF-8 text: quoted, with `"`, `\` and the control characters escaped;
// every other byte as it is.
std::string JsonString(std::string_view utf8);

// An object on one line, `{"key": value, ...}`, the members in the order given.
class JsonObject {
  public:
    JsonObject& Text(std::string_view key, std::string_view utf8);
    JsonObject& Number(std::string_view key, std::int64_t value);
    JsonObject& Bool(std::string_view key, bool value);
    // A value that is JSON already: an object, a number with decimals.
    JsonObject& Json(std::string_view key, std::string_view json);
    // The object's text; "{}" when it has no member.
    std::string Str() const;

  private:
    std::string m_text;
};

// A document, one object, handed to `write` piece by piece as it is made:
//   {
//     "key": value,
//     "array": [
//       element,
//       element
//     ],
//     "empty": []
//   }
// so a caller writing a long array holds only the element it writes.
class JsonDocumentWriter {
  public:
    explicit JsonDocumentWriter(std::function<void(std::string_view)> write);

    void Member(std::string_view key, std::string_view json);
    // An array member: its elements (JSON each) between BeginArray and EndArray.
    void BeginArray(std::string_view key);
    void Element(std::string_view json);
    void EndArray();
    // Closes the document, with a line break at its end.
    void End();

  private:
    void StartMember(std::string_view key);

    std::function<void(std::string_view)> m_write;
    bool m_hasMembers = false;
    bool m_hasElements = false;
};
