// StringTable: the XML walk with pugixml.
#include "game/shell/StringTable.h"

#include <cstring>

#include <pugixml.hpp>

#include "engine/core/Log.h"

namespace {

// The text of a node and everything below it, without the markup. pugixml walks
// the subtree without recursion, so no nesting depth can exhaust the stack.
std::string InnerText(pugi::xml_node node) {
    std::string text;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        text = node.value();
    } else {
        struct TextWalker : pugi::xml_tree_walker {
            std::string& out;
            explicit TextWalker(std::string& o) : out(o) {}
            bool for_each(pugi::xml_node& n) override {
                if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
                return true;
            }
        } walker(text);
        node.traverse(walker);
    }
    return StringTable::UnescapeNewlines(text);
}

void WarnNoKey(std::string_view source, const char* element) {
    engine::Log::Warning("Localization: " + std::string(source) + ": a <" + element +
                         "> without a key attribute is skipped");
}

} // namespace

std::optional<std::string> StringTable::Parse(std::string_view xml, std::string_view source) {
    pugi::xml_document document;
    // Whitespace-only text between elements is layout, not content, so it makes no
    // list items; comments and processing instructions are not kept either.
    const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!result) {
        return std::string(result.description()) + " at offset " + std::to_string(result.offset);
    }

    // Document order, at any depth; a <string> inside a list counts as a phrase too.
    struct Walker : pugi::xml_tree_walker {
        StringTable& table;
        std::string_view source;
        Walker(StringTable& t, std::string_view s) : table(t), source(s) {}

        bool for_each(pugi::xml_node& node) override {
            if (node.type() != pugi::node_element) return true;
            const bool isString = std::strcmp(node.name(), "string") == 0;
            const bool isArray = !isString && std::strcmp(node.name(), "string-array") == 0;
            if (!isString && !isArray) return true;
            const pugi::xml_attribute key = node.first_attribute();
            if (!key) {
                WarnNoKey(source, node.name());
                return true;
            }
            if (isString) {
                table.phrases.insert_or_assign(key.value(), InnerText(node));
            } else {
                for (const pugi::xml_node& child : node.children()) {
                    table.phrasesArraysDict[key.value()].push_back(InnerText(child));
                }
            }
            return true;
        }
    } walker(*this, source);
    document.traverse(walker);
    return std::nullopt;
}

void StringTable::Clear() {
    phrases.clear();
    phrasesArraysDict.clear();
}

const std::string* StringTable::FindPhrase(std::string_view key) const {
    const auto it = phrases.find(key);
    return it == phrases.end() ? nullptr : &it->second;
}

const std::vector<std::string>* StringTable::FindList(std::string_view key) const {
    const auto it = phrasesArraysDict.find(key);
    return it == phrasesArraysDict.end() ? nullptr : &it->second;
}

std::string StringTable::UnescapeNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
