#pragma once
// NicknameReply: what the options dialog and the nickname picker share with the receive
// thread for the answer to a nickname change (KComm::KEventSetNickName). A non-empty name is
// the accepted nickname and becomes KPlayerData::s_NickName at once; an empty one is a refusal
// whose error text is kept. Either way the dialog takes the answer in its next frame.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "client/player/kplayer_data.h"

struct NicknameReply {
    // Receive thread.
    void updateNickname(const std::string& name, const std::string& errorMSG) {
        if (!name.empty()) {
            KPlayerData::s_NickName.set(name);
        } else {
            std::lock_guard lock(mutex);
            errorMsg = errorMSG;
        }
        canUpdateName = true;
    }

    // Main thread: the error of an answer that arrived since the last call (empty for an
    // accepted name), or none when no answer arrived. The error is emptied.
    std::optional<std::string> take() {
        if (!canUpdateName.exchange(false))
            return std::nullopt;
        std::lock_guard lock(mutex);
        return std::exchange(errorMsg, std::string());
    }

    std::atomic<bool> canUpdateName{false};

  private:
    std::mutex mutex;
    std::string errorMsg;
};
