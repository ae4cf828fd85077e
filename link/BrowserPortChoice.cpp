// The port of a WebAssembly build: the page chooses between the USB adapter (Web Serial) and an
// emulator or bridge at a WebSocket address, and the link's PortName carries the choice.
#include "WebSerialPort.h"
#include "WebSocketPort.h"

namespace okran {

namespace {

class BrowserPortChoice final : public SerialPort {
public:
    PortOpenResult open(const std::string& name) override {
        close();
        if (isWebSocketAddress(name)) {
            if (!socket_) socket_ = std::make_unique<WebSocketPort>();
            current_ = socket_.get();
        } else {
            if (!serial_) serial_ = std::make_unique<WebSerialPort>();
            current_ = serial_.get();
        }
        return current_->open(name);
    }
    void close() override {
        if (current_) current_->close();
    }
    bool isOpen() const override { return current_ && current_->isOpen(); }
    std::size_t write(const std::uint8_t* data, std::size_t count) override {
        return current_ ? current_->write(data, count) : 0;
    }
    std::size_t read(std::uint8_t* buffer, std::size_t count,
                     const ReadTimeouts& timeouts) override {
        return current_ ? current_->read(buffer, count, timeouts) : 0;
    }
    void purge() override {
        if (current_) current_->purge();
    }
    void discardInput() override {
        if (current_) current_->discardInput();
    }
    void idleUntil(std::chrono::steady_clock::time_point time) override {
        // Both backends suspend the same way; the WebSocket one serves before any open.
        if (!socket_) socket_ = std::make_unique<WebSocketPort>();
        (current_ ? current_ : socket_.get())->idleUntil(time);
    }

private:
    std::unique_ptr<WebSocketPort> socket_;
    std::unique_ptr<WebSerialPort> serial_;
    SerialPort* current_ = nullptr;
};

} // namespace

std::unique_ptr<SerialPort> makeSystemSerialPort() {
    return std::make_unique<BrowserPortChoice>();
}

} // namespace okran
