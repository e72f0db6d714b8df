#pragma once
// CardReply: what a card of the army, skill and ship lists shares with the receive thread.
// The info answers' events call InfoArrived there; it only marks the card when the answer is
// for the card's unique id, and the card takes the mark in its next frame.
#include <atomic>
#include <string>

struct CardReply {
    explicit CardReply(std::string id) : uniqueId(std::move(id)) {}

    // Receive thread.
    void InfoArrived(const std::string& id) {
        if (id == uniqueId)
            arrived = true;
    }
    // Main thread: whether a matching answer arrived since the last call.
    bool take() { return arrived.exchange(false); }

    const std::string uniqueId;
    std::atomic<bool> arrived{false};
};
