#pragma once
// The console line of every received JSON message, "message to string: " and the text, with
// the value of every "password" key, at any depth, blanked. The text is written from the
// parsed tree, so no way of writing the key (escapes, odd spacing) lets a password through.
#include <cstddef>
#include <string>

#include "net/messages/json_reader.h"

namespace KorvelinGameComm {

// Compact JSON text of the value with every "password" value replaced by "".
std::string RedactedJsonText(const JsonValue& value);

// Writes the line for a parsed message (when the line is switched on).
void LogReceivedMessage(const JsonValue& root);
// Writes the line for text that could not be parsed: its length only.
void LogUnreadableMessage(std::size_t length);

// The line is on by default; benchmarks and quiet runs switch it off. Any thread.
void SetReceivedMessageLogEnabled(bool enabled);
bool ReceivedMessageLogEnabled();

}  // namespace KorvelinGameComm
