/*
 * Turns a JSON answer with "${...}" expressions into the JSON text to send, and tests requests
 * against field conditions. Both checking and rendering parse the template and walk its tree; the
 * strings they meet go through scan, which hands the expressions to checkExpression or to
 * evaluate. The two try the kinds of expression in the same order: clock, request field, counter.
 * Request fields come from requestField, which matches uses as well. No state is kept between
 * calls, and a parsed element is valid only while its parser lives, so the parsers sit in the
 * function that uses the elements.
 */
#include "tests/support/answer_template.h"

#include <simdjson.h>

#include <charconv>

namespace testsupport {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// isTemplate looks for this opening alone, so a text with an unclosed "${" counts as a template
// and fails later in scan.
constexpr std::string_view kOpen = "${";

// The two forms differ for strings and absent fields: a request field holding abc has the json
// form "abc" with its quotes and the text form abc without them.
struct Value {
    std::string json;  // the value as JSON
    std::string text;  // the value written into a longer text
};

// "now", "now+30", "now-5": the offset in seconds; nothing for any other expression.
std::optional<std::int64_t> nowOffset(std::string_view expression) {
    // A name that merely begins with "now" falls through: "nowhere" leaves "here", which has no
    // sign, and is then looked up as a counter.
    if (expression.substr(0, 3) != "now")
        return std::nullopt;
    std::string_view rest = expression.substr(3);
    if (rest.empty())
        return 0;
    const char sign = rest.front();
    if (sign != '+' && sign != '-')
        return std::nullopt;
    rest.remove_prefix(1);
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
    // The digits must reach the end of the expression, so "now+3x" is no clock expression, and
    // neither is a number too large for 64 bits.
    if (error != std::errc{} || end != rest.data() + rest.size() || rest.empty())
        return std::nullopt;
    return sign == '+' ? seconds : -seconds;
}

bool isRequestPath(std::string_view expression) {
    // "request." with nothing behind it is not a path and ends up being treated as a counter name.
    return expression.substr(0, 8) == "request." && expression.size() > 8;
}

// A request path passes without a look at any request, since an absent field is legal and renders
// as null. For counters, the "latest." prefix is cut off, because both forms share one set of
// names.
void checkExpression(std::string_view expression, const std::set<std::string>& counters) {
    if (nowOffset(expression) || isRequestPath(expression))
        return;
    if (expression.substr(0, 7) == "latest.")
        expression.remove_prefix(7);
    if (counters.count(std::string(expression)) == 0)
        throw TemplateError("unknown expression \"${" + std::string(expression) + "}\"");
}

Value evaluate(std::string_view expression, const TemplateContext& context) {
    if (const auto offset = nowOffset(expression)) {
        const std::string n = std::to_string(context.now + *offset);
        return {n, n};
    }
    if (isRequestPath(expression)) {
        // The 8 is the length of "request.", so "request.skill.uniqueId" asks for
        // "skill.uniqueId".
        const auto field = requestField(context.request, expression.substr(8));
        if (!field)
            return {"null", ""};
        // A string field arrives quoted and escaped. It is parsed once more to get its bare
        // characters for use inside a longer text, and they are copied because the view points
        // into the local parser.
        if (!field->empty() && field->front() == '"') {
            simdjson::dom::parser parser;
            std::string_view text;
            if (parser.parse(*field).get_string().get(text) == simdjson::SUCCESS)
                return {*field, std::string(text)};
        }
        return {*field, *field};
    }
    // Both maps have the same keys but may differ in value: the prefix picks the map, and the rest
    // of the expression is the key.
    const bool latest = expression.substr(0, 7) == "latest.";
    const auto& counters = latest ? context.latest : context.counters;
    const auto it = counters.find(std::string(latest ? expression.substr(7) : expression));
    if (it == counters.end())
        throw TemplateError("unknown expression \"${" + std::string(expression) + "}\"");
    const std::string n = std::to_string(it->second);
    return {n, n};
}

// Calls each(expression) for every "${...}" in the text and gives the text between them to
// plain(piece). TemplateError for an expression without its closing brace.
template <typename Plain, typename Each>
void scan(std::string_view text, Plain plain, Each each) {
    std::size_t at = 0;
    while (true) {
        // Traced for "b-${uid}": open is 2 and close is 7, so plain gets "b-", each gets the three
        // characters from 4 on, and the search goes on at 8, where plain gets an empty last piece.
        const std::size_t open = text.find(kOpen, at);
        if (open == std::string_view::npos) {
            plain(text.substr(at));
            return;
        }
        // The first "}" ends the expression, so an expression can't contain a brace itself.
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos)
            throw TemplateError("\"${\" without \"}\" in \"" + std::string(text) + "\"");
        plain(text.substr(at, open - at));
        each(text.substr(open + 2, close - open - 2));
        at = close + 1;
    }
}

void renderString(std::string_view text, const TemplateContext& context, std::string& out) {
    // The first "}" must also be the last character; otherwise "${a}${b}" would be taken for one
    // expression named "a}${b".
    if (text.size() > 3 && text.substr(0, 2) == kOpen && text.back() == '}' &&
        text.find('}') == text.size() - 1) {
        // The value goes out without added quotes, which is how a number stays a number and an
        // object stays an object.
        out += evaluate(text.substr(2, text.size() - 3), context).json;
        return;
    }
    std::string filled;
    scan(
        text, [&](std::string_view piece) { filled += piece; },
        [&](std::string_view expression) { filled += evaluate(expression, context).text; });
    // Quoting comes after filling in, so a quote or line break that came from a request field is
    // escaped too and the output stays valid JSON.
    out += jsonQuoted(filled);
}

void render(element e, const TemplateContext& context, std::string& out) {
    switch (e.type()) {
        case element_type::OBJECT: {
            out += '{';
            bool first = true;
            for (auto field : simdjson::dom::object(e)) {
                if (!first)
                    out += ',';
                first = false;
                // Keys are copied as they stand; expressions are filled in only in values.
                out += jsonQuoted(field.key);
                out += ':';
                render(field.value, context, out);
            }
            out += '}';
            return;
        }
        case element_type::ARRAY: {
            out += '[';
            bool first = true;
            for (element item : simdjson::dom::array(e)) {
                if (!first)
                    out += ',';
                first = false;
                render(item, context, out);
            }
            out += ']';
            return;
        }
        case element_type::STRING:
            renderString(std::string_view(e), context, out);
            return;
        default:
            // Numbers, booleans and null can't hold an expression and are written back unchanged
            // in value.
            out += simdjson::minify(e);
            return;
    }
}

// Follows the same paths through the tree as render, so a misspelt counter is found before an
// answer is ever rendered. Keys are skipped here too.
void checkStrings(element e, const std::set<std::string>& counters) {
    switch (e.type()) {
        case element_type::OBJECT:
            for (auto field : simdjson::dom::object(e))
                checkStrings(field.value, counters);
            return;
        case element_type::ARRAY:
            for (element item : simdjson::dom::array(e))
                checkStrings(item, counters);
            return;
        case element_type::STRING:
            scan(
                std::string_view(e), [](std::string_view) {},
                [&](std::string_view expression) { checkExpression(expression, counters); });
            return;
        default:
            return;
    }
}

element parseOrThrow(simdjson::dom::parser& parser, std::string_view json) {
    element root;
    // The last argument lets simdjson copy the text into a padded buffer of its own, since a
    // string_view doesn't promise the spare bytes the parser reads past the end. The root returned
    // refers to memory of the caller's parser.
    if (parser.parse(json.data(), json.size(), true).get(root) != simdjson::SUCCESS)
        throw TemplateError("answer is not JSON");
    return root;
}

// Gives numbers and booleans one common type for comparing. Strings, null, arrays and objects have
// no number; integers beyond 2^53 may be rounded.
std::optional<double> asNumber(element e) {
    switch (e.type()) {
        case element_type::INT64:
            return static_cast<double>(std::int64_t(e));
        case element_type::UINT64:
            return static_cast<double>(std::uint64_t(e));
        case element_type::DOUBLE:
            return double(e);
        case element_type::BOOL:
            return bool(e) ? 1.0 : 0.0;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool isTemplate(std::string_view json) {
    return json.find(kOpen) != std::string_view::npos;
}

void checkTemplate(std::string_view json, const std::set<std::string>& counters) {
    simdjson::dom::parser parser;
    checkStrings(parseOrThrow(parser, json), counters);
}

std::string renderTemplate(std::string_view json, const TemplateContext& context) {
    simdjson::dom::parser parser;
    const element root = parseOrThrow(parser, json);
    std::string out;
    out.reserve(json.size() + 32);
    render(root, context, out);
    return out;
}

std::optional<std::string> requestField(std::string_view requestJson, std::string_view path) {
    simdjson::dom::parser parser;
    element root;
    if (parser.parse(requestJson.data(), requestJson.size(), true).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    element at;
    bool found = false;
    // Only the first field of the request is entered, whatever its key is; that is why paths start
    // inside the root key. An empty object has nothing to enter and gives no field.
    for (auto field : object) {
        at = field.value;
        found = true;
        break;
    }
    if (!found)
        return std::nullopt;
    // Takes one name per round: "skill.uniqueId" first looks up "skill", then "uniqueId" in the
    // result. An empty path skips the loop and returns the whole value under the root key.
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        const std::string_view name = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        if (at.type() == element_type::OBJECT) {
            if (simdjson::dom::object(at).at_key(name).get(at) != simdjson::SUCCESS)
                return std::nullopt;
        } else if (at.type() == element_type::ARRAY) {
            // In an array the name must be a plain index: "items.0" picks the first item, while
            // "items.x" or an index past the end gives nothing.
            std::size_t index = 0;
            const auto [end, error] =
                std::from_chars(name.data(), name.data() + name.size(), index);
            if (error != std::errc{} || end != name.data() + name.size())
                return std::nullopt;
            if (simdjson::dom::array(at).at(index).get(at) != simdjson::SUCCESS)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return simdjson::minify(at);
}

// The conditions must all hold, so an empty list matches any request, even an empty text. A
// condition without equals, min or max still requires the field to be there.
bool matches(const std::vector<FieldCondition>& conditions, std::string_view requestJson) {
    for (const auto& condition : conditions) {
        const auto field = requestField(requestJson, condition.path);
        if (!field)
            return false;
        simdjson::dom::parser parser;
        element actual;
        if (parser.parse(*field).get(actual) != simdjson::SUCCESS)
            return false;
        const auto number = asNumber(actual);
        if (condition.equals) {
            // A second parser is needed because parsing again with the first one would invalidate
            // the element read from it.
            simdjson::dom::parser expectedParser;
            element expected;
            if (expectedParser.parse(*condition.equals).get(expected) != simdjson::SUCCESS)
                return false;
            const auto expectedNumber = asNumber(expected);
            // As numbers, 1, 1.0 and true are equal. If either side is no number the texts are
            // compared, so the expected value has to be minified like the field; the string "1"
            // doesn't equal the number 1.
            if (number && expectedNumber) {
                if (*number != *expectedNumber)
                    return false;
            } else if (*field != *condition.equals) {
                return false;
            }
        }
        // Both bounds are inclusive, and a field without a number fails them.
        if (condition.min && (!number || *number < *condition.min))
            return false;
        if (condition.max && (!number || *number > *condition.max))
            return false;
    }
    return true;
}

std::string jsonQuoted(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of "é" would be negative and pass for control
        // characters. As unsigned values they are above 0x20 and are copied, so UTF-8 text stays
        // as it is.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20) {
            out += "\\u00";
            out += kDigits[u >> 4];
            out += kDigits[u & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace testsupport
