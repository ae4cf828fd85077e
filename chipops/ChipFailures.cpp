// The failure report around writes and copies: their messages wait while the command runs, so
// that a failure shows them in one box together with what the chip holds and the backup.
#include "ChipTransfers.h"
#include "PathText.h"
#include "TransferPlans.h"

#include <stdexcept>
#include <utility>

namespace okran {
namespace {

// Stands in for the user's TransferUi and for the link's message sink while a write or a copy
// runs: the messages are held, everything else goes through. A question shows the messages
// held before it first, so the user reads them in their order.
class HeldMessages final : public MessageSink, public TransferUi {
public:
    HeldMessages(AdapterLink& link, TransferUi& ui)
        : link_(link), ui_(ui), linkMessages_(link.SetMessages(*this)) {}
    ~HeldMessages() override { link_.SetMessages(linkMessages_); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    void show(const Notice& notice) override { held_.push_back(notice); }
    void showMessage(const Notice& notice) override { held_.push_back(notice); }
    bool askOkCancel(const Notice& question) override {
        for (const Notice& notice : take())
            ui_.showMessage(notice);
        return ui_.askOkCancel(question);
    }
    void progressStart(int maximum) override { ui_.progressStart(maximum); }
    void progressAdvance(int count) override { ui_.progressAdvance(count); }
    void progressHide() override { ui_.progressHide(); }
    void readerModeEnded() override { ui_.readerModeEnded(); }

    std::vector<Notice> take() { return std::exchange(held_, {}); }

private:
    AdapterLink& link_;
    TransferUi& ui_;
    MessageSink& linkMessages_;
    std::vector<Notice> held_;
};

} // namespace

template <typename Run> TransferStatus ChipTransfers::reported(Run run) {
    restoreAsked_ = false;
    TransferUi* const user = ui_;
    TransferStatus status = TransferStatus::Failed;
    std::vector<Notice> messages;
    {
        HeldMessages held(link_, *user);
        ui_ = &held;
        try {
            status = run();
        } catch (...) {
            ui_ = user;
            throw;
        }
        ui_ = user;
        messages = held.take();
    }
    if (status != TransferStatus::Failed) {
        for (const Notice& notice : messages)
            ui_->showMessage(notice);
        return status;
    }
    restoreAsked_ =
        ui_->showFailure(ChipFailure{std::move(messages), report_}) && report_.restorable();
    return status;
}

TransferStatus ChipTransfers::write(ChipKind kind, const std::optional<ChipImage>& image,
                                    const std::filesystem::path& source) {
    const WritePlan* plan = writePlan(kind);
    if (plan == nullptr) throw std::invalid_argument("no write transfer for this chip kind");
    report_ = ChipReport{};
    report_.kind = kind;
    report_.blocks = plan->blocks;
    return reported([&] { return writeChip(kind, image, source); });
}

TransferStatus ChipTransfers::copy(ChipKind kind) {
    const CopyPlan* plan = copyPlan(kind);
    if (plan == nullptr) throw std::invalid_argument("no copy for this chip kind");
    report_ = ChipReport{};
    report_.kind = kind;
    report_.copy = true;
    report_.blocks = plan->writeBlocks;
    return reported([&] { return copyChip(kind); });
}

Notice ChipTransfers::notCreated() const {
    const std::filesystem::path& folder = folder_.path();
    return chipNotice(ChipMessage::ImageFileNotCreated, folder.empty() ? "." : textOfPath(folder));
}

} // namespace okran
