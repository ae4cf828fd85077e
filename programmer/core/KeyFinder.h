#pragma once
// The search of the find bar, without Qt: a key typed as six hex digits (as the page shows a
// key, or in the order a reader sends its bytes) looked for among the places the shown page has
// a cell or field for; the same key again goes on to its next place, round to the first. The
// window's find bar and the browser page's both run it, and say the same in its status line.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "tables/KeySearch.h"

#include <optional>
#include <string>

namespace okran {

// How the typed digits are read, as `okran find` reads them: as the page shows a key, or as a
// reader sends its bytes (Touch Memory least significant byte first, RFID most significant
// byte first, as the page shows it).
enum class FindOrder { Page, TouchMemoryReader, RfidReader };
constexpr int kFindOrderCount = 3;

// What the bar last said under the box.
enum class FindStatus { None, Found, NotFound, NotOnPage, BadDigits, EmptyKey, FoundReversed };

class KeyFinder {
public:
    // Looks for the typed key on the page of `type` (kNoType while no page shows: nothing is
    // looked for and the status stays). True when a place was found: place() names it.
    bool findNext(const ControllerModel& model, ControllerType type, bool ds1995Form,
                  const std::string& typed, FindOrder order);
    // The next search starts from the key's first place again.
    void forgetPlace();
    void setStatus(FindStatus status) { status_ = status; }

    FindStatus status() const { return status_; }
    const KeyLocation& place() const { return place_; }
    // The status line in `languageFlag` (0 Russian, 1 English): "Found 1 of 2: N ap. 12, key 3".
    std::string statusText(int languageFlag) const;

    // The entry of the order list.
    static const char* orderText(FindOrder order, int languageFlag);

private:
    FindStatus status_ = FindStatus::None;
    // The last key found and which of its places is selected, so the next search moves on.
    std::optional<KeyCode> lastKey_;
    int lastIndex_ = -1;
    // The place the status line names: its number among the key's places on the page.
    int placeNumber_ = 0;
    int placeCount_ = 0;
    KeyLocation place_;
    // The key found with its bytes reversed, as the page shows it.
    std::string reversedText_;
};

} // namespace okran
