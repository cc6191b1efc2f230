// StringTable: the phrases and phrase lists of one language, read from its XML string table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file's rules: every `string` element, at any depth, is a phrase and every
// `string-array` element a list, keyed by the value of its first attribute (whatever
// it is named). A phrase is the element's text with markup removed and entities
// decoded; each child node of a list gives one item the same way. The two
// characters "\n" become a line break. A later phrase replaces an earlier one with
// the same key; a later list appends its items to the earlier one.
class StringTable {
public:
    std::map<std::string, std::string, std::less<>> phrases;
    std::map<std::string, std::vector<std::string>, std::less<>> phrasesArraysDict;

    // Adds what `xml` holds. When it is not well-formed, nothing is added and the
    // parser's message (with the byte offset) is returned. `source` names the file in
    // the warnings about elements without a key.
    std::optional<std::string> Parse(std::string_view xml, std::string_view source);
    void Clear();

    const std::string* FindPhrase(std::string_view key) const;
    const std::vector<std::string>* FindList(std::string_view key) const;

    // Every two-character backslash-n turned into a line break; nothing else is unescaped.
    static std::string UnescapeNewlines(std::string_view text);
};
