#pragma once
// A port in memory for link tests that need no adapter and no time: it records what the link
// writes and asks, answers each write with the bytes `answer` gives, fails to open at the
// stage `openResult` names, and records the pauses it is asked for instead of sleeping.

#include "SerialPort.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace okran::test {

class MemoryPort : public SerialPort {
public:
    using Bytes = std::vector<std::uint8_t>;

    PortOpenResult open(const std::string& name) override {
        close();
        openedNames.push_back(name);
        if (openResult.stage == PortOpenStage::Opened) open_ = true;
        return openResult;
    }
    void close() override {
        incoming.clear();
        open_ = false;
    }
    bool isOpen() const override { return open_; }

    std::size_t write(const std::uint8_t* data, std::size_t count) override {
        if (!open_) return 0;
        writes.emplace_back(data, data + count);
        if (answer) {
            const Bytes reply = answer(writes.back());
            incoming.insert(incoming.end(), reply.begin(), reply.end());
        }
        return count;
    }
    std::size_t read(std::uint8_t* buffer, std::size_t count, const ReadTimeouts&) override {
        if (!open_) return 0;
        const std::size_t n = std::min(count, incoming.size());
        std::copy_n(incoming.begin(), n, buffer);
        incoming.erase(incoming.begin(), incoming.begin() + static_cast<long>(n));
        ++reads;
        return n;
    }
    void purge() override { incoming.clear(); }
    void discardInput() override { incoming.clear(); }

    void idleUntil(std::chrono::steady_clock::time_point time) override {
        pauses.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
            time - std::chrono::steady_clock::now()));
    }

    PortOpenResult openResult{PortOpenStage::Opened, {}, {}};
    std::function<Bytes(const Bytes&)> answer; // the adapter's reply to one packet
    std::deque<std::uint8_t> incoming;         // bytes waiting to be read
    std::vector<std::string> openedNames;
    std::vector<Bytes> writes;
    std::vector<std::chrono::milliseconds> pauses; // what each idleUntil had left to wait
    int reads = 0;

private:
    bool open_ = false;
};

} // namespace okran::test
