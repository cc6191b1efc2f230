// StringTable: how a string table file becomes phrases and lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "game/shell/StringTable.h"

namespace {

// Feeds small XML texts to StringTable::Parse and checks the phrases and lists that come out.
// Parse returns an optional error and adds to the table it is called on, so several files can be
// loaded in turn, later ones replacing phrases and extending lists. Parsed() starts from an empty
// table and expects success; the test of malformed input calls Parse directly because it wants the
// error.
StringTable Parsed(const std::string& xml) {
    StringTable table;
    const auto error = table.Parse(xml, "test table");
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value. The message is evaluated only on failure, so *error is read only when there is an
    // error.
    EXPECT_FALSE(error) << *error;
    return table;
}

// The marker keeps an absent key apart from a phrase that is present but empty, and a failed
// comparison prints text instead of reading through null.
std::string PhraseOf(const StringTable& table, const char* key) {
    const std::string* phrase = table.FindPhrase(key);
    return phrase ? *phrase : "<missing>";
}

} // namespace

TEST(StringTable, KeyIsTheFirstAttributeAndPhraseTheInnerText) {
    const StringTable table = Parsed(R"(<?xml version="1.0" encoding="utf-8"?>
<anything>
  <string name="plain">Hello</string>
  <string id="other_attr" name="ignored">Named by id</string>
  <deep><deeper><string k="nested">Found at any depth</string></deeper></deep>
  <string name="markup">Tap <b>here</b> &amp; <i>there</i>!</string>
  <string name="entities">&lt;3 &#x263A; &quot;q&quot;</string>
  <string name="cdata"><![CDATA[<not markup>]]></string>
  <string name="spaces">Level </string>
  <string name="empty"></string>
  <other name="not_a_phrase">x</other>
</anything>)");
    // In the second row id stands before name, so "other_attr" is the key whatever the attribute
    // is called. &#x263A; becomes the three UTF-8 bytes E2 98 BA, and the trailing blank of "Level
    // " is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "Hello"},
        {"other_attr", "Named by id"},
        {"nested", "Found at any depth"},
        {"markup", "Tap here & there!"},
        {"entities", "<3 \xE2\x98\xBA \"q\""},
        {"cdata", "<not markup>"},
        {"spaces", "Level "},
        {"empty", ""},
    };
    for (const auto& [key, phrase] : cases) EXPECT_EQ(PhraseOf(table, key), phrase) << key;
    EXPECT_EQ(table.FindPhrase("ignored"), nullptr);
    EXPECT_EQ(table.FindPhrase("not_a_phrase"), nullptr);
    // The size catches stray entries under keys that the two lookups above do not ask for.
    EXPECT_EQ(table.phrases.size(), std::size(cases));
}

TEST(StringTable, BackslashNBecomesALineBreakAndRealBreaksStay) {
    // These are ordinary literals, not raw ones: \\n puts a backslash and an n into the XML, while
    // \n puts in a real line break.
    const StringTable table = Parsed("<r>"
                                     "<string name=\"escaped\">One\\nTwo\\n</string>"
                                     "<string name=\"real\">One\nTwo</string>"
                                     "<string name=\"crlf\">One\r\nTwo</string>"
                                     "<string name=\"others\">tab\\t quote\\\" backslash\\\\n</string>"
                                     "<string-array name=\"list\"><item>a\\nb</item></string-array>"
                                     "</r>");
    EXPECT_EQ(PhraseOf(table, "escaped"), "One\nTwo\n");
    EXPECT_EQ(PhraseOf(table, "real"), "One\nTwo");
    EXPECT_EQ(PhraseOf(table, "crlf"), "One\nTwo");
    // Only backslash-n is an escape: the second backslash of "\\n" still pairs with n.
    EXPECT_EQ(PhraseOf(table, "others"), "tab\\t quote\\\" backslash\\\n");
    ASSERT_NE(table.FindList("list"), nullptr);
    EXPECT_EQ(*table.FindList("list"), std::vector<std::string>{"a\nb"});
}

TEST(StringTable, LaterPhraseWinsAndLaterListsAppend) {
    StringTable table = Parsed(R"(<r>
  <string name="dup">first</string>
  <string-array name="days"><item>Mon</item><x>Tue</x></string-array>
  <string name="dup">second</string>
  <string-array name="days"><i>Wed</i></string-array>
  <string-array name="none"></string-array>
  <string-array name="blank">
  </string-array>
  <string-array name="mixed">bare text<item>with <b>markup</b></item></string-array>
</r>)");
    EXPECT_EQ(PhraseOf(table, "dup"), "second");
    ASSERT_NE(table.FindList("days"), nullptr);
    // Mon, Tue and Wed come from <item>, <x> and <i>: the name of the child element does not
    // matter.
    EXPECT_EQ(*table.FindList("days"), (std::vector<std::string>{"Mon", "Tue", "Wed"}));
    EXPECT_EQ(table.FindList("none"), nullptr) << "a list without items makes no entry";
    EXPECT_EQ(table.FindList("blank"), nullptr) << "layout whitespace is not an item";
    ASSERT_NE(table.FindList("mixed"), nullptr);
    EXPECT_EQ(*table.FindList("mixed"), (std::vector<std::string>{"bare text", "with markup"}));

    // A second file adds to what is there, by the same rules.
    ASSERT_FALSE(table.Parse(R"(<r><string name="dup">third</string><string-array name="days"><i>Thu</i></string-array></r>)",
                             "second file"));
    EXPECT_EQ(PhraseOf(table, "dup"), "third");
    EXPECT_EQ(table.FindList("days")->size(), 4u);
}

TEST(StringTable, ElementsWithoutAKeyAreSkippedWithAWarning) {
    engine::testing::LogCapture logs;
    const StringTable table = Parsed(R"(<r><string>orphan</string><string-array><item>x</item></string-array><string name="ok">fine</string></r>)");
    EXPECT_EQ(table.phrases.size(), 1u);
    EXPECT_TRUE(table.phrasesArraysDict.empty());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "test table: a <string> without a key attribute is skipped"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "test table: a <string-array> without a key attribute is skipped"));
}

TEST(StringTable, MalformedXmlAddsNothingAndSaysWhere) {
    // In order: a wrong closing tag, a root left open, text without an element, an attribute
    // without a value, and an empty text.
    const char* broken[] = {
        "<r><string name=\"a\">unclosed</r>",
        "<r><string name=\"a\">x</string>",
        "not xml at all <",
        "<r><string name=\"a\" b>x</string></r>",
        "",
    };
    for (const char* xml : broken) {
        StringTable table;
        // An entry put in beforehand shows that a failed Parse neither adds nor clears. In the
        // second text the element "a" is complete before the error comes, and still it must not
        // appear.
        table.phrases["kept"] = "before";
        const auto error = table.Parse(xml, "broken");
        ASSERT_TRUE(error) << xml;
        EXPECT_NE(error->find("offset"), std::string::npos) << *error;
        EXPECT_EQ(table.phrases.size(), 1u) << "nothing of a broken file is added: " << xml;
    }
}
