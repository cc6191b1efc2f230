// StringTable: the phrases and phrase lists of one language, read from its XML string table.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file's rules: every `string` element, at any depth, is a phrase and every
// `string-array` element a list, keyed by the value of its `name` attribute (other
// attributes, such as translatable="false", are not looked at). A phrase is the
// element's text with markup removed and entities decoded; each child node of a list
// gives one item the same way. The two characters "\n" become a line break. A later
// phrase replaces an earlier one with the same key; a later list appends its items to
// the earlier one.
//
// A character reference to something text cannot hold (&#0;, a surrogate, beyond
// U+10FFFF) is dropped with a warning; the rest of the phrase stays.
//
// The tables are shipped files, read on the main thread at start-up. A file far
// beyond any real table (the limits below are some hundred times what we ship) is
// refused whole before it is walked, so a broken or hostile one cannot stall the
// start for seconds: nesting is what makes the walk slow, as every phrase collects
// the text below it.
class StringTable {
public:
    static constexpr std::size_t MaxBytes = std::size_t{1} << 20;
    static constexpr std::size_t MaxElements = 10000;
    static constexpr int MaxDepth = 16;

    std::map<std::string, std::string, std::less<>> phrases;
    std::map<std::string, std::vector<std::string>, std::less<>> phrasesArraysDict;

    // Adds what `xml` holds. When it cannot be used, nothing is added and the
    // reason is returned, worded to follow "<file> is ": "not well-formed XML (the
    // parser's message at offset N)" or "too large to read (...)". `source` names
    // the file in the warnings about single elements.
    std::optional<std::string> Parse(std::string_view xml, std::string_view source);
    void Clear();

    const std::string* FindPhrase(std::string_view key) const;
    const std::vector<std::string>* FindList(std::string_view key) const;

    // Every two-character backslash-n turned into a line break; nothing else is unescaped.
    static std::string UnescapeNewlines(std::string_view text);
};
