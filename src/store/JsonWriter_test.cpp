// JSON as scripts read it: every text stays inside its string, and the document's layout
// is the same whether an array is empty or long.

#include "store/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonWriterTest, AStringEscapesQuotesBackslashesAndControlCharactersOnly) {
    // The text is a std::string and not a char pointer, so the case with a NUL keeps its full
    // length. That case takes both ends of the escaped range, 0x00 and 0x1f; 0x7f lies outside it
    // and stays a plain byte.
    struct Case {
        std::string text;
        std::string json;
    } cases[] = {
        {"", "\"\""},
        {"users\\a\"b", "\"users\\\\a\\\"b\""},
        {"line\none\r\ttab", "\"line\\none\\r\\ttab\""},
        {std::string("\x01\x1f", 2) + std::string(1, '\0'), "\"\\u0001\\u001f\\u0000\""},
        {"Вася / \x7f", "\"Вася / \x7f\""},  // UTF-8 and the rest as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(JsonString(c.text), c.json);
    }
}

TEST(JsonWriterTest, AnObjectStandsOnOneLineWithItsMembersInOrder) {
    EXPECT_EQ(JsonObject().Str(), "{}");
    // The key k" shows that keys are escaped like values. The inner object and 0.25 go in through
    // Json, because Text would put quotes around them.
    EXPECT_EQ(JsonObject()
                  .Text("name", "a\tb")
                  .Number("count", -3)
                  .Bool("yes", true)
                  .Bool("no", false)
                  .Json("inner", JsonObject().Number("k\"", 1).Str())
                  .Json("seconds", "0.25")
                  .Str(),
              "{\"name\": \"a\\tb\", \"count\": -3, \"yes\": true, \"no\": false, "
              "\"inner\": {\"k\\\"\": 1}, \"seconds\": 0.25}");
}

TEST(JsonWriterTest, ADocumentPutsMembersAndArrayElementsOnLinesOfTheirOwn) {
    std::string out;
    int pieces = 0;
    JsonDocumentWriter json([&](std::string_view piece) {
        out += piece;
        ++pieces;
    });
    json.Member("base", JsonString("D:\\base"));
    json.BeginArray("findings");
    json.Element("{\"a\": 1}");
    // Counted after the first element, so only the second Element call can raise the number. The
    // check asks for more pieces and not for an exact count, as one element goes out in several:
    // the separator, then its text.
    const int before = pieces;
    json.Element("{\"b\": 2}");
    EXPECT_GT(pieces, before) << "an element is handed on as it is given, not kept";
    json.EndArray();
    // An empty array right after a filled one: if the flag from "findings" were still set, the
    // closing bracket would land on a line of its own instead of giving "[]".
    json.BeginArray("none");
    json.EndArray();
    json.Member("summary", "{}");
    json.End();
    EXPECT_EQ(out,
              "{\n"
              "  \"base\": \"D:\\\\base\",\n"
              "  \"findings\": [\n"
              "    {\"a\": 1},\n"
              "    {\"b\": 2}\n"
              "  ],\n"
              "  \"none\": [],\n"
              "  \"summary\": {}\n"
              "}\n");

    // With End as the only call, the braces and the line break must still come out.
    std::string empty;
    JsonDocumentWriter nothing([&](std::string_view piece) { empty += piece; });
    nothing.End();
    EXPECT_EQ(empty, "{}\n");
}

}  // namespace
