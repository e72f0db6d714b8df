#pragma once
// Answers written as templates: a JSON text whose string values may hold expressions in "${...}",
// filled in when the answer goes out.
//
//   ${now}, ${now+30}, ${now-5}   unix seconds (UTC) of the server's clock, plus or minus seconds
//   ${request.skill.uniqueId}     a field of the request being answered (the path starts inside
//                                 the request's root key); copied with its JSON type
//   ${energy}                     the value of the scenario's counter "energy" (for a timed
//                                 push: when it was scheduled)
//   ${latest.energy}              the counter's value when the message goes out
//
// A string that is one expression and nothing else becomes the value itself ("${now+30}" gives
// the number 1700000030); an expression inside a longer text is written into the text
// ("b-${uid}" gives "b-101"). A request field that is absent gives null (or nothing in a text).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TemplateContext {
    std::int64_t now = 0;                          // unix seconds
    std::map<std::string, std::int64_t> counters;  // name -> value
    std::map<std::string, std::int64_t> latest;    // the same, when the message goes out
    std::string request;                           // the request's JSON text, may be empty
};

// True when the text holds an expression at all (only those answers are rendered).
bool isTemplate(std::string_view json);
// TemplateError for an expression that is neither now, a request field nor one of the counters.
void checkTemplate(std::string_view json, const std::set<std::string>& counters);
// The JSON text with every expression filled in (minified). TemplateError for a bad expression
// or a counter not in the context.
std::string renderTemplate(std::string_view json, const TemplateContext& context);

// The field at a dotted path inside the request's root key, as minified JSON; nothing when the
// request is no JSON object or the field is absent.
std::optional<std::string> requestField(std::string_view requestJson, std::string_view path);

// One condition on a request field: equal to a JSON value (numbers and booleans compare as
// numbers, true = 1), or within a range of numbers.
struct FieldCondition {
    std::string path;
    std::optional<std::string> equals;  // minified JSON
    std::optional<double> min;
    std::optional<double> max;
};
bool matches(const std::vector<FieldCondition>& conditions, std::string_view requestJson);

// A JSON string literal for the text (quotes, reverse solidus and control characters escaped).
std::string jsonQuoted(std::string_view text);

}  // namespace testsupport
