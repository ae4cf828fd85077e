#pragma once
// Shared pieces of the link tests: a sink that records what the user would see, and a
// short tick so that time-outs take a fraction of a second.

#include "AdapterLink.h"
#include "LinkMessages.h"

#include <string>
#include <vector>

namespace okran::test {

class RecordingSink : public MessageSink {
public:
    void show(const Notice& notice) override { notices.push_back(notice); }

    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const Notice& n : notices)
            out.emplace_back(n.id());
        return out;
    }
    std::vector<Notice> notices;
};

inline std::string idOf(LinkMessage m) {
    return std::string(linkMessage(m).id);
}

// 10 ms ticks; a missing reply is given up after 11 polls of at most about 10 + 100 ms.
inline LinkTiming
fastTiming(std::chrono::milliseconds readConstant = std::chrono::milliseconds(100)) {
    LinkTiming t;
    t.tick = std::chrono::milliseconds(10);
    t.read.interval = std::chrono::milliseconds(2);
    t.read.perByte = std::chrono::milliseconds(0);
    t.read.constant = readConstant;
    t.endTransferPause = std::chrono::milliseconds(5);
    return t;
}

} // namespace okran::test
