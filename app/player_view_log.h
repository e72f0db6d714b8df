#pragma once
// What the client executable prints: short lines of what a player would see (scene changes,
// dialogs and panels, requests sent, answers received), picked out of the engine's log.
// Nothing else of the log reaches the output unless it is verbose; no secret is in any line
// picked (message texts are reduced to their root key and result).
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"

// The line to print for a log line, or none.
std::optional<std::string> PlayerViewLine(engine::LogLevel level, std::string_view text);
