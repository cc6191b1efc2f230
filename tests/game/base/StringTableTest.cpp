// StringTable: how a string table file becomes phrases and lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "game/base/StringTable.h"

namespace {

// For input that has to parse. Parse returns an error text or nothing, and the message after << is
// evaluated only when the check fails, so the empty optional is never dereferenced.
StringTable Parsed(const std::string& xml) {
    StringTable table;
    const auto error = table.Parse(xml, "test table");
    EXPECT_FALSE(error) << *error;
    return table;
}

// Turns a null result into a visible marker. A missing phrase then fails its comparison instead of
// crashing, and it stays distinct from a phrase that is present but empty.
std::string PhraseOf(const StringTable& table, const char* key) {
    const std::string* phrase = table.FindPhrase(key);
    return phrase ? *phrase : "<missing>";
}

} // namespace

TEST(StringTable, KeyIsTheNameAttributeAndPhraseTheInnerText) {
    // The text starts right after the opening parenthesis because an XML declaration is allowed
    // only at the very beginning. The root's name is arbitrary, since only the elements inside it
    // matter.
    const StringTable table = Parsed(R"(<?xml version="1.0" encoding="utf-8"?>
<anything>
  <string name="plain">Hello</string>
  <string translatable="false" name="named_second">Named by name, not by the first attribute</string>
  <string id="other_attr" name="by_name">Named by name</string>
  <deep><deeper><string name="nested">Found at any depth</string></deeper></deep>
  <string name="markup">Tap <b>here</b> &amp; <i>there</i>!</string>
  <string name="entities">&lt;3 &#x263A; &quot;q&quot; &apos;&#65;&#x1F3B2;</string>
  <string name="not_references">&nbsp; &#; &#x; &#12 &#X41; &amp</string>
  <string name="cdata"><![CDATA[<not markup> &amp; &#0;]]></string>
  <string name="key &amp; &#x41;">entity in the key</string>
  <string name="spaces">Level </string>
  <string name="empty"></string>
  <other name="not_a_phrase">x</other>
</anything>)");
    // Character references become UTF-8: &#x263A; gives the three bytes E2 98 BA, &#x1F3B2; the
    // four bytes F0 9F 8E B2, and &#65; a plain A. In the CDATA phrase nothing is decoded, so its
    // references stay as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "Hello"},
        {"named_second", "Named by name, not by the first attribute"},
        {"by_name", "Named by name"},
        {"nested", "Found at any depth"},
        {"markup", "Tap here & there!"},
        {"entities", "<3 \xE2\x98\xBA \"q\" 'A\xF0\x9F\x8E\xB2"},
        // What is no reference stays as written, as the XML reader itself keeps it.
        {"not_references", "&nbsp; &#; &#x; &#12 &#X41; &amp"},
        {"cdata", "<not markup> &amp; &#0;"},
        {"key & A", "entity in the key"},
        {"spaces", "Level "},
        {"empty", ""},
    };
    for (const auto& [key, phrase] : cases) EXPECT_EQ(PhraseOf(table, key), phrase) << key;
    EXPECT_EQ(table.FindPhrase("false"), nullptr) << "an attribute before name once became the key";
    EXPECT_EQ(table.FindPhrase("other_attr"), nullptr);
    EXPECT_EQ(table.FindPhrase("not_a_phrase"), nullptr);
    // The table holds as many phrases as there are cases, so no other element slipped in under an
    // unexpected key.
    EXPECT_EQ(table.phrases.size(), std::size(cases));
}

// &#0; once ended the phrase where it stood, without a word; references to what
// text cannot hold are now left out, the rest of the phrase kept, and said.
TEST(StringTable, ReferencesToNoCharacterAreLeftOutWithAWarning) {
    // The capture has to exist before parsing, since the warnings are written during Parse.
    engine::testing::LogCapture logs;
    // The bad references cover zero in several spellings, the surrogate D800, and numbers past the
    // last code point: 110000 is one more than 10FFFF, and the long decimal does not even fit in
    // 32 bits.
    const StringTable table = Parsed(R"(<r>
  <string name="nul">before&#0;after</string>
  <string name="nul_forms">a&#x0;b&#00000;c&#x00;d</string>
  <string name="surrogate">a&#xD800;b</string>
  <string name="beyond">a&#x110000;b&#99999999999999;c</string>
  <string name="k&#0;ey">in a key</string>
  <string-array name="list"><item>x&#0;y</item></string-array>
  <string name="clean">&#1;&#x10FFFF;</string>
</r>)");
    EXPECT_EQ(PhraseOf(table, "nul"), "beforeafter");
    EXPECT_EQ(PhraseOf(table, "nul_forms"), "abcd");
    EXPECT_EQ(PhraseOf(table, "surrogate"), "ab");
    EXPECT_EQ(PhraseOf(table, "beyond"), "abc");
    // The reference is dropped from the key as well, so "k&#0;ey" is found under "key", and the
    // warning below names it that way.
    EXPECT_EQ(PhraseOf(table, "key"), "in a key");
    ASSERT_NE(table.FindList("list"), nullptr);
    EXPECT_EQ(*table.FindList("list"), std::vector<std::string>{"xy"});
    // Both ends of what is still accepted: code point 1 is kept as a single byte, and 10FFFF
    // becomes F4 8F BF BF. This phrase causes no warning.
    EXPECT_EQ(PhraseOf(table, "clean"), "\x01\xF4\x8F\xBF\xBF");
    for (const char* element : {"<string name=\"nul\">", "<string name=\"nul_forms\">", "<string name=\"surrogate\">",
                                "<string name=\"beyond\">", "<string name=\"key\">", "<string-array name=\"list\">"}) {
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, std::string("test table: ") + element +
                                                                 " refers to a character that text cannot hold"))
            << element;
    }
    // One warning for each affected element, not for each reference: "nul_forms" has three bad
    // references and "beyond" has two, yet the six elements give six lines.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 6);
}

TEST(StringTable, BackslashNBecomesALineBreakAndRealBreaksStay) {
    // In these literals \\n puts a backslash and the letter n into the file, while \n puts in a
    // real line break.
    const StringTable table = Parsed(
        "<r>"
        "<string name=\"escaped\">One\\nTwo\\n</string>"
        "<string name=\"real\">One\nTwo</string>"
        "<string name=\"crlf\">One\r\nTwo</string>"
        "<string name=\"others\">tab\\t quote\\\" backslash\\\\n</string>"
        "<string-array name=\"list\"><item>a\\nb</item></string-array>"
        "</r>");
    EXPECT_EQ(PhraseOf(table, "escaped"), "One\nTwo\n");
    EXPECT_EQ(PhraseOf(table, "real"), "One\nTwo");
    // The carriage return is dropped, so a file saved with Windows line ends gives the same phrase
    // as any other.
    EXPECT_EQ(PhraseOf(table, "crlf"), "One\nTwo");
    // Only backslash-n is an escape: the second backslash of "\\n" still pairs with n.
    EXPECT_EQ(PhraseOf(table, "others"), "tab\\t quote\\\" backslash\\\n");
    ASSERT_NE(table.FindList("list"), nullptr);
    EXPECT_EQ(*table.FindList("list"), std::vector<std::string>{"a\nb"});
}

TEST(StringTable, LaterPhraseWinsAndLaterListsAppend) {
    // Not const, because a second file is parsed into the same table at the end of the test.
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
    // Both lists named "days" end up in one, in file order. The children are called item, x and i,
    // so an element's name plays no part in whether it counts.
    EXPECT_EQ(*table.FindList("days"), (std::vector<std::string>{"Mon", "Tue", "Wed"}));
    EXPECT_EQ(table.FindList("none"), nullptr) << "a list without items makes no entry";
    EXPECT_EQ(table.FindList("blank"), nullptr) << "layout whitespace is not an item";
    ASSERT_NE(table.FindList("mixed"), nullptr);
    // Text directly inside the list is an item of its own, and markup within an item loses its
    // tags but keeps its words.
    EXPECT_EQ(*table.FindList("mixed"), (std::vector<std::string>{"bare text", "with markup"}));

    // A second file adds to what is there, by the same rules.
    ASSERT_FALSE(
        table.Parse(R"(<r><string name="dup">third</string><string-array name="days"><i>Thu</i></string-array></r>)",
                    "second file"));
    EXPECT_EQ(PhraseOf(table, "dup"), "third");
    // Mon, Tue and Wed from the first file plus Thu from the second. Parsing adds to the table and
    // does not clear it, so a caller that wants a fresh one has to start with an empty table.
    EXPECT_EQ(table.FindList("days")->size(), 4u);
}

TEST(StringTable, ElementsWithoutANameAreSkippedWithAWarning) {
    engine::testing::LogCapture logs;
    const StringTable table = Parsed(
        R"(<r><string>orphan</string><string-array><item>x</item></string-array><string name="ok">fine</string><string id="no_name">x</string></r>)");
    // Only "ok" is kept. The last <string> has an id, which does not stand in for the missing
    // name.
    EXPECT_EQ(table.phrases.size(), 1u);
    EXPECT_TRUE(table.phrasesArraysDict.empty());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "test table: a <string> without a name attribute is skipped"));
    EXPECT_TRUE(
        logs.Contains(engine::LogLevel::Warning, "test table: a <string-array> without a name attribute is skipped"));
}

TEST(StringTable, MalformedXmlAddsNothingAndSaysWhere) {
    // Each input breaks in its own way: a wrong closing tag, a root that is never closed, text
    // without a root, an attribute without a value, and no content at all.
    const char* broken[] = {
        "<r><string name=\"a\">unclosed</r>",
        "<r><string name=\"a\">x</string>",
        "not xml at all <",
        "<r><string name=\"a\" b>x</string></r>",
        "",
    };
    for (const char* xml : broken) {
        StringTable table;
        // The entry put in beforehand shows both that nothing is added from a broken file and that
        // a failed parse does not wipe what the table already holds.
        table.phrases["kept"] = "before";
        const auto error = table.Parse(xml, "broken");
        ASSERT_TRUE(error) << xml;
        // The message has to give the position, so that whoever edits the table can find the
        // mistake.
        EXPECT_NE(error->find("offset"), std::string::npos) << *error;
        EXPECT_EQ(table.phrases.size(), 1u) << "nothing of a broken file is added: " << xml;
    }
}

namespace {

// Puts the given number of <string> elements inside one another below the root, so the whole is
// one level deeper than the argument: Nested(3) has four levels. The keys differ, so no phrase
// replaces another.
std::string Nested(int depth) {
    std::string xml = "<r>";
    for (int i = 0; i < depth; ++i) xml += "<string name=\"k" + std::to_string(i) + "\">";
    for (int i = 0; i < depth; ++i) xml += "</string>";
    return xml + "</r>";
}

// The count includes the root, which is why the loop starts at 1: Flat(3) is <r> with the two
// phrases k1 and k2.
std::string Flat(std::size_t elements) {
    std::string xml = "<r>";
    for (std::size_t i = 1; i < elements; ++i) xml += "<string name=\"k" + std::to_string(i) + "\">x</string>";
    return xml + "</r>";
}

} // namespace

// Every <string> collects the text below it, so deep nesting made the walk
// quadratic: 20 000 nested phrases stalled the start for seconds. Such files are
// refused whole before the walk; real tables are far inside the limits.
TEST(StringTable, FilesFarBeyondARealTableAreRefusedWhole) {
    // Each limit is passed by the smallest step. Nested(MaxDepth) is one level over because of the
    // root. The tags <r> and </r> take 7 bytes, so MaxBytes - 6 spaces make a file of MaxBytes +
    // 1.
    const std::pair<const char*, std::string> refused[] = {
        {"20000 nested phrases", Nested(20000)},
        {"one level too deep", Nested(StringTable::MaxDepth)},
        {"one element too many", Flat(StringTable::MaxElements + 1)},
        {"one byte too many", "<r>" + std::string(StringTable::MaxBytes - 6, ' ') + "</r>"},
    };
    for (const auto& [what, xml] : refused) {
        StringTable table;
        table.phrases["kept"] = "before";
        const auto error = table.Parse(xml, "big");
        ASSERT_TRUE(error) << what;
        // The inputs are all well formed, so the wording has to show that a limit refused them and
        // not a syntax error.
        EXPECT_TRUE(error->starts_with("too large to read (")) << what << ": " << *error;
        EXPECT_EQ(table.phrases.size(), 1u) << what;
    }
    // The same shapes one step smaller sit exactly on the limit and must pass: MaxBytes - 7 spaces
    // and 7 bytes of tags make MaxBytes. Each also has to stay inside the other two limits, which
    // matters when one of the constants is changed.
    const std::pair<const char*, std::string> accepted[] = {
        {"as deep as allowed", Nested(StringTable::MaxDepth - 1)},
        {"as many elements as allowed", Flat(StringTable::MaxElements)},
        {"as many bytes as allowed", "<r>" + std::string(StringTable::MaxBytes - 7, ' ') + "</r>"},
    };
    for (const auto& [what, xml] : accepted) {
        StringTable table;
        EXPECT_EQ(table.Parse(xml, "big"), std::nullopt) << what;
    }
}
