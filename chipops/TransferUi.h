#pragma once
// What a chip transfer needs from whoever runs it: the window, the command-line tool or a
// test. Messages and questions come as notices whose language the implementation picks when
// it shows them; the progress follows the bytes moved between chip and image file.
//
// The waits for the adapter let the polls run through the link's event pump, not through
// this interface.

#include "Message.h"

namespace okran {

class TransferUi {
public:
    virtual ~TransferUi() = default;

    // Shows a message (modal in a window) and returns when it is dismissed.
    virtual void showMessage(const Notice& notice) = 0;
    // Asks a question with OK and Cancel; true for OK.
    virtual bool askOkCancel(const Notice& question) = 0;

    // The progress starts at 0 with `maximum`, moves by `count` for every byte moved, and is
    // hidden when the transfer ends in any way.
    virtual void progressStart(int maximum) = 0;
    virtual void progressAdvance(int count) = 0;
    virtual void progressHide() = 0;

    // Called after a running key reader mode was ended to free the adapter for a transfer,
    // so a window can raise its reader buttons.
    virtual void readerModeEnded() {}
};

} // namespace okran
