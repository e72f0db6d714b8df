#pragma once
// The event through which the library hands every received message on: one handler signature,
// DialogueMessageHandler, and a multicast event of it (engine::Signal: order kept, subscribe
// and disconnect from any thread, a raise runs the handlers of the list it found).
#include <functional>

#include "engine/core/signal.h"
#include "net/kmessage.h"

namespace KorvelinGameComm {

using DialogueMessageEvent = engine::Signal<const KMessagePtr&>;
using DialogueMessageHandler = DialogueMessageEvent::Handler;

}  // namespace KorvelinGameComm
