/*
 * Holds each LinkMessage's text in both languages with its captions and icon, and looks an entry
 * up using the enum's value as the index. The port-permission entry uses "{}" for the port and
 * "{2}" for the group. Adding a message means adding its entry at the same position as its
 * enumerator.
 */
#include "LinkMessages.h"

#include <iterator>

namespace okran {
namespace {

// In the order of LinkMessage.
const Message kLinkMessages[] = {
    {"link.no-adapter", "Отсутствует подключение адаптера",
     "There is no connection of the programmer", "Ошибка", "Error", MessageIcon::None},
    {"link.list-unavailable", "Ошибка получения списка оборудования",
     "Failed to get list of equipment", "Информация", "Info", MessageIcon::None},
    {"link.get-last-error", "{}", "{}", "GetLastError", "GetLastError", MessageIcon::Information},
    {"link.port-busy", "Этот порт занят или отсутствует (порт {}).",
     "This port is busy or absent (port {}).", "Информация", "Info", MessageIcon::None},
    {"link.port-error-2", "Ошибка 2 открытия порта .", "Error2: cannot open the port.", "", "",
     MessageIcon::None},
    {"link.port-error-3", "Ошибка 3 инициализации порта.", "Error 3 port initialization", "", "",
     MessageIcon::None},
    {"link.port-error-4", "Ошибка 4 инициализации порта.", "Error 4 port initialization", "", "",
     MessageIcon::None},
    {"link.adapter-check-failed", "Ошибка (0) связи с адаптером", "Connection to adapter failed(0)",
     "ОШИБКА", "Error", MessageIcon::Error},
    {"link.adapter-in-use",
     "Адаптер занят другой операцией. Дождитесь её окончания и повторите команду.",
     "The adapter is busy with another operation. Wait until it ends and try again.", "Информация",
     "Info", MessageIcon::Information},
    {"link.port-permission",
     "Нет доступа к порту адаптера {}: устройство принадлежит группе \"{2}\", а этот сеанс в "
     "неё не входит.\nДобавьте своего пользователя в группу командой\n    sudo usermod -aG {2} "
     "$USER\nи войдите в систему заново.",
     "No permission to open the adapter's port {}: the device belongs to the group \"{2}\", and "
     "this session is not a member of it.\nAdd your user to the group with\n    sudo usermod "
     "-aG {2} $USER\nthen log out and in again.",
     "Ошибка", "Error", MessageIcon::Error},
};

// Catches a missing or extra entry, but not one out of order; each entry's position must still
// match its enumerator.
static_assert(std::size(kLinkMessages) == static_cast<std::size_t>(LinkMessage::PortPermission) + 1,
              "one entry per LinkMessage");

} // namespace

const Message& linkMessage(LinkMessage id) {
    // PortBusy, the fourth enumerator, reads index 3. The reference points into the static table
    // and stays valid for the program's whole run.
    return kLinkMessages[static_cast<std::size_t>(id)];
}

} // namespace okran
