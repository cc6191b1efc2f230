// StringTable: the XML walk with pugixml; entities are decoded here, so none can cut a phrase short.
#include "game/base/StringTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace {

// The XML reader is asked to leave entities alone: it would decode &#0; into the
// byte that ends its C strings, and the phrase would silently stop there.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_escapes;

void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One "&...;" at the start of `text`: how many bytes it spans, and what it stands
// for. Zero length when it is no reference (then the '&' is kept as it is, as the
// XML reader does).
struct Reference {
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    bool numeric = false;
};

Reference ReadReference(std::string_view text) {
    static constexpr std::pair<std::string_view, char> named[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [name, c] : named) {
        if (text.starts_with(name)) return {name.size(), static_cast<std::uint32_t>(c), false};
    }
    if (!text.starts_with("&#")) return {};
    const bool hex = text.size() > 2 && text[2] == 'x';
    std::size_t i = hex ? 3 : 2;
    const std::size_t digitsBegin = i;
    // Saturates rather than wraps, so a huge number stays out of range.
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
            digit = (c | 0x20) - 'a' + 10;
        } else {
            break;
        }
        value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (i == digitsBegin || i >= text.size() || text[i] != ';') return {};
    return {i + 1, value, true};
}

// Entities and character references decoded; `dropped` counts the references to
// characters that text cannot hold, which are left out.
std::string DecodeEntities(std::string_view text, int& dropped) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const Reference ref = ReadReference(text.substr(i));
        if (ref.length == 0) {
            out += '&';
            continue;
        }
        const std::uint32_t c = ref.codePoint;
        if (ref.numeric && (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) {
            ++dropped;
        } else {
            AppendUtf8(out, c);
        }
        i += ref.length - 1;
    }
    return out;
}

std::string TextOf(pugi::xml_node node, int& dropped) {
    // CDATA is taken as it stands: "&#0;" there is four plain characters.
    if (node.type() == pugi::node_cdata) return node.value();
    return DecodeEntities(node.value(), dropped);
}

// The text of a node and everything below it, without the markup. pugixml walks
// the subtree without recursion, so no nesting depth can exhaust the stack.
std::string InnerText(pugi::xml_node node, int& dropped) {
    std::string text;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        text = TextOf(node, dropped);
    } else {
        struct TextWalker : pugi::xml_tree_walker {
            std::string& out;
            int& dropped;
            TextWalker(std::string& o, int& d) : out(o), dropped(d) {}
            bool for_each(pugi::xml_node& n) override {
                if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += TextOf(n, dropped);
                return true;
            }
        } walker(text, dropped);
        node.traverse(walker);
    }
    return StringTable::UnescapeNewlines(text);
}

void WarnNoKey(std::string_view source, const char* element) {
    engine::Log::Warning("Localization: " + std::string(source) + ": a <" + element +
                         "> without a name attribute is skipped");
}

void WarnDropped(std::string_view source, const char* element, const std::string& key) {
    engine::Log::Warning("Localization: " + std::string(source) + ": <" + element + " name=\"" + key +
                         "\"> refers to a character that text cannot hold (such as &#0;); it is left out");
}

// Counts the elements and the deepest nesting, to refuse a file before the walk
// that would take too long.
std::optional<std::string> CheckLimits(pugi::xml_document& document) {
    struct Counter : pugi::xml_tree_walker {
        std::size_t elements = 0;
        int deepest = 0;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() != pugi::node_element) return true;
            ++elements;
            deepest = std::max(deepest, depth() + 1);
            return elements <= StringTable::MaxElements && deepest <= StringTable::MaxDepth;
        }
    } counter;
    document.traverse(counter);
    if (counter.elements > StringTable::MaxElements) {
        return "too large to read (more than " + std::to_string(StringTable::MaxElements) + " elements)";
    }
    if (counter.deepest > StringTable::MaxDepth) {
        return "too large to read (elements nested more than " + std::to_string(StringTable::MaxDepth) + " deep)";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> StringTable::Parse(std::string_view xml, std::string_view source) {
    if (xml.size() > MaxBytes) {
        return "too large to read (" + std::to_string(xml.size()) + " bytes, more than " + std::to_string(MaxBytes) +
               ")";
    }
    pugi::xml_document document;
    // Whitespace-only text between elements is layout, not content, so it makes no
    // list items; comments and processing instructions are not kept either.
    const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), kParseOptions);
    if (!result) {
        return "not well-formed XML (" + std::string(result.description()) + " at offset " +
               std::to_string(result.offset) + ")";
    }
    if (auto tooLarge = CheckLimits(document)) return tooLarge;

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
            const pugi::xml_attribute name = node.attribute("name");
            if (!name) {
                WarnNoKey(source, node.name());
                return true;
            }
            int dropped = 0;
            std::string key = DecodeEntities(name.value(), dropped);
            if (isString) {
                std::string phrase = InnerText(node, dropped);
                table.phrases.insert_or_assign(key, std::move(phrase));
            } else {
                for (const pugi::xml_node& child : node.children()) {
                    table.phrasesArraysDict[key].push_back(InnerText(child, dropped));
                }
            }
            if (dropped > 0) WarnDropped(source, node.name(), key);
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
