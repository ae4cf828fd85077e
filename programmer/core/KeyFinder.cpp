/*
 * Runs the find bar's search. findNext parses the typed digits in the chosen order, keeps the
 * key's places that the page shows, and steps through them on repeated calls by remembering the
 * last key and index. When no place is shown, it tries the reversed bytes and then the whole model
 * to choose the status. statusText builds its line from what findNext stored, so it follows
 * findNext, and forgetPlace restarts the cycle. Texts are Russian for flag 0 and English for any
 * other flag.
 */
#include "KeyFinder.h"

#include "DigitCoding.h"
#include "tables/KeyText.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace okran {
namespace {

struct Words {
    const char* russian;
    const char* english;
};

std::string say(const Words& words, int languageFlag) {
    return languageFlag == 0 ? words.russian : words.english;
}

// The entries of the order list, by FindOrder.
const Words kOrders[] = {
    {"как на странице", "as on the page"},
    {"как передаёт ТМ", "as Touch Memory sends it"},
    {"как передаёт RFID", "as RFID sends it"},
};

// The status line, by FindStatus; %1 of %2 and the place for a found key.
const Words kStatusTexts[] = {
    {"", ""},
    {"Найден %1 из %2: %3", "Found %1 of %2: %3"},
    {"Ключа нет на этой странице", "The key is not on this page"},
    {"Ключ в ячейке, которой нет на странице", "The key is in a slot this page does not show"},
    {"Введите 6 шестнадцатеричных цифр, например 0A 1B 2C",
     "Type six hexadecimal digits, for example 0A 1B 2C"},
    {"FF FF FF - пустая ячейка, а не ключ", "FF FF FF is an empty slot, not a key"},
    {"Ключа нет на этой странице; найден с обратным порядком байтов: %1",
     "The key is not on this page; found with its bytes reversed: %1"},
};

// Used only for a place that has a row number but no row label, giving "row 5".
const Words kRow = {"строка", "row"};

// Called only for the two reader orders, since Page is parsed without an order, so every value but
// TouchMemoryReader gives Rfid.
KeyByteOrder readerOrder(FindOrder order) {
    return order == FindOrder::TouchMemoryReader ? KeyByteOrder::TouchMemory : KeyByteOrder::Rfid;
}

// The places of `key` that the shown page has a cell or field for.
std::vector<KeyLocation> shownPlaces(const ControllerModel& model, ControllerType type,
                                     bool ds1995Form, const KeyCode& key) {
    // Places with an empty control have no cell or field on the page and are dropped.
    const std::vector<KeyLocation> all = findKey(model, type, ds1995Form, key);
    std::vector<KeyLocation> shown;
    std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
                 [](const KeyLocation& place) { return !place.control.empty(); });
    return shown;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // A text of only spaces gives an empty string. Otherwise both ends are cut, so " 3" becomes
    // "3" and an empty header leaves no stray space.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The place as the page names it: "N ap. 12, key 3"; "Guard keys, key 2" for a table whose
// rows are numbered under a blank corner.
std::string placeText(const KeyLocation& place, int languageFlag) {
    std::vector<std::string> parts;
    parts.push_back(place.place.in(languageFlag));
    // Only a place with a row number gets a row part and a column part. A row label takes the
    // place of "row N".
    if (place.row > 0) {
        const std::string column = place.columnHeader.in(languageFlag);
        const std::string rowHeader = place.rowHeader.in(languageFlag);
        const std::string row = place.rowLabel.empty()
                                    ? say(kRow, languageFlag) + ' ' + std::to_string(place.row)
                                    : place.rowLabel;
        // A label under a blank row header joins the column header in one part. Otherwise the row
        // part and the column stay separate: an empty place, row header "N ap.", label "12" and
        // column "key 3" give "N ap. 12, key 3".
        if (rowHeader.empty() && !place.rowLabel.empty()) {
            parts.push_back(trimmed(column + ' ' + row));
        } else {
            parts.push_back(trimmed(rowHeader + ' ' + row));
            parts.push_back(column);
        }
    }
    std::string out;
    for (const std::string& part : parts) {
        // Empty parts are skipped, so no ", " leads or doubles.
        if (part.empty()) continue;
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

void replaceMark(std::string& text, const char* mark, const std::string& value) {
    const std::size_t at = text.find(mark);
    // Only the first occurrence is replaced, and always two characters, the length of every mark
    // used here.
    if (at != std::string::npos) text.replace(at, 2, value);
}

} // namespace

bool KeyFinder::findNext(const ControllerModel& model, ControllerType type, bool ds1995Form,
                         const std::string& typed, FindOrder order) {
    // Page order reads the digits as shown. The reader orders pass parseKeyText the byte order the
    // digits were typed in.
    const std::optional<KeyCode> key =
        order == FindOrder::Page ? parseKeyText(typed) : parseKeyText(typed, readerOrder(order));
    // Unreadable digits and the empty-slot key both clear the cycle, so the next valid key starts
    // at its first place.
    if (!key || key->isEmpty()) {
        forgetPlace();
        status_ = key ? FindStatus::EmptyKey : FindStatus::BadDigits;
        return false;
    }
    // Without a valid type nothing is searched, and the status is left as it was.
    if (!isValidType(type)) return false;

    const std::vector<KeyLocation> shown = shownPlaces(model, type, ds1995Form, *key);
    if (shown.empty()) {
        forgetPlace();
        // Typed in the other reader's order: say where the digits would have found it.
        const KeyCode reversed = withBytesReversed(*key);
        // Tried only when reversing changes the key. Its text is kept for statusText's %1, and
        // nothing is selected.
        if (reversed != *key && !shownPlaces(model, type, ds1995Form, reversed).empty()) {
            reversedText_ = formatKeyText(reversed);
            status_ = FindStatus::FoundReversed;
            return false;
        }
        // Searching without the page filter tells a key in an unshown slot from a key that is
        // absent.
        const bool anywhere = !findKey(model, type, ds1995Form, *key).empty();
        status_ = anywhere ? FindStatus::NotOnPage : FindStatus::NotFound;
        return false;
    }
    // The same key again goes on to its next place, and round to the first.
    const int count = static_cast<int>(shown.size());
    // lastKey_ compares key values. With 3 places and lastIndex_ 2, the next call gives (2 + 1) %
    // 3 = 0, the first place again. A different key starts at 0.
    const int index = lastKey_ == key ? (lastIndex_ + 1) % count : 0;
    lastKey_ = key;
    lastIndex_ = index;
    placeNumber_ = index + 1;
    placeCount_ = count;
    place_ = shown[static_cast<std::size_t>(index)];
    status_ = FindStatus::Found;
    return true;
}

void KeyFinder::forgetPlace() {
    lastKey_.reset();
    lastIndex_ = -1;
}

std::string KeyFinder::statusText(int languageFlag) const {
    // Indexed by the status's value, so kStatusTexts must follow FindStatus's order. None gives an
    // empty line.
    std::string text = say(kStatusTexts[static_cast<int>(status_)], languageFlag);
    if (status_ == FindStatus::Found) {
        replaceMark(text, "%1", std::to_string(placeNumber_));
        replaceMark(text, "%2", std::to_string(placeCount_));
        replaceMark(text, "%3", placeText(place_, languageFlag));
    }
    if (status_ == FindStatus::FoundReversed) replaceMark(text, "%1", reversedText_);
    return text;
}

const char* KeyFinder::orderText(FindOrder order, int languageFlag) {
    // Indexed by the enum's value, so kOrders must list the entries in FindOrder's order.
    const Words& words = kOrders[static_cast<int>(order)];
    return languageFlag == 0 ? words.russian : words.english;
}

} // namespace okran
