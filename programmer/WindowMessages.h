#pragma once
// The main window's own messages (those of the link and the transfers live with them).

#include "Message.h"

namespace okran {

enum class WindowMessage {
    SaveChanges, // Yes / No / Cancel before data are replaced, the type changes or the window
                 // closes
    DamagedData, // OK / Cancel when a DS1995's header does not check
    KeyTypeNotSelected, // a key typed into a table before a reader button chose the byte order
};

const Message& windowMessage(WindowMessage id);

inline Notice windowNotice(WindowMessage id) {
    return Notice{&windowMessage(id), {}};
}

} // namespace okran
