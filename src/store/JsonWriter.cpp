/*
 * Builds JSON by joining text, with JsonString escaping every key. JsonObject gathers its members
 * in one string, while JsonDocumentWriter passes each piece straight to its callback and remembers
 * only whether a comma is due. Values given as JSON go out as they are, so the caller answers for
 * their form. The caller also keeps the order: Element only between BeginArray and EndArray, and
 * End last.
 */
#include "store/JsonWriter.h"

#include <cstdio>
#include <utility>

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Where char is signed, the bytes of non-ASCII UTF-8 are negative; without the
                // cast they would pass as control characters and be escaped.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view utf8) {
    return Json(key, JsonString(utf8));
}

JsonObject& JsonObject::Number(std::string_view key, std::int64_t value) {
    return Json(key, std::to_string(value));
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
    return Json(key, value ? "true" : "false");
}

JsonObject& JsonObject::Json(std::string_view key, std::string_view json) {
    // Empty text means no member yet, as even an empty key leaves its quotes and colon behind.
    m_text += m_text.empty() ? "" : ", ";
    m_text += JsonString(key);
    m_text += ": ";
    m_text += json;
    return *this;
}

std::string JsonObject::Str() const {
    return "{" + m_text + "}";
}

JsonDocumentWriter::JsonDocumentWriter(std::function<void(std::string_view)> write)
    : m_write(std::move(write)) {}

void JsonDocumentWriter::StartMember(std::string_view key) {
    // The opening brace waits for the first member, which lets End write "{}" in one piece when
    // there was none.
    m_write(m_hasMembers ? ",\n  " : "{\n  ");
    m_hasMembers = true;
    m_write(JsonString(key));
    m_write(": ");
}

void JsonDocumentWriter::Member(std::string_view key, std::string_view json) {
    StartMember(key);
    m_write(json);
}

void JsonDocumentWriter::BeginArray(std::string_view key) {
    StartMember(key);
    m_write("[");
    // Cleared for each array, or the first element of a second one would start with a comma.
    m_hasElements = false;
}

void JsonDocumentWriter::Element(std::string_view json) {
    m_write(m_hasElements ? ",\n    " : "\n    ");
    m_hasElements = true;
    m_write(json);
}

void JsonDocumentWriter::EndArray() {
    m_write(m_hasElements ? "\n  ]" : "]");
}

void JsonDocumentWriter::End() {
    m_write(m_hasMembers ? "\n}\n" : "{}\n");
}
