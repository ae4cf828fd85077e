// The page's document to JavaScript: Module.pageSession() and the data the page draws its
// menus and lists from. Texts go out as UTF-8 strings, files as Uint8Array.
#include "PageBindings.h"

#include "ControllerTypes.h"
#include "Conversion.h"
#include "Cp1251.h"
#include "FileMessages.h"
#include "Json.h"
#include "WindowMessages.h"
#include "WindowTextTable.h"
#include "editing/EditKeys.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

using emscripten::allow_raw_pointers;
using emscripten::val;

namespace okran::web {

// A function-local static, built on the first call; every later call returns the same instance.
PageSession& thePageSession() {
    static PageSession session;
    return session;
}

namespace {

// Hands JavaScript a raw pointer to that one shared session, which is why the binding below needs
// allow_raw_pointers().
PageSession* pageSessionPointer() {
    return &thePageSession();
}

// typed_memory_view spans the vector's bytes without copying them, and slice() makes the copy. An
// empty vector gives an empty Uint8Array.
val bytesOf(const std::vector<std::uint8_t>& bytes) {
    // A copy the JavaScript side owns; the view into the module's memory would go stale.
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()))
        .call<val>("slice");
}

// The type list's entries, in order.
std::string typeListJson() {
    // The position in the array equals the ControllerType value, from 0 up to kTypeCount - 1.
    Json json;
    json.beginArray();
    for (ControllerType type = 0; type < kTypeCount; ++type)
        json.value(typeListText(type));
    return json.endArray().text();
}

// Every caption and hint of the window's text table in a language: {"control": {"caption",
// "hint"}}.
std::string windowTextsJson(int languageFlag) {
    Json json;
    json.beginObject();
    // Both texts are looked up for every entry, whatever its property, and windowTextOf gives null
    // when the control has none of that kind. A hint entry with no caption still writes an object
    // holding the hint alone.
    for (const WindowText& entry : windowTexts()) {
        const char* caption = windowTextOf(entry.control, TextProperty::Caption, languageFlag);
        const char* hint = windowTextOf(entry.control, TextProperty::Hint, languageFlag);
        if (entry.property == TextProperty::Hint && caption) continue; // written with the caption
        json.key(entry.control).beginObject();
        if (caption) json.field("caption", caption);
        if (hint) json.field("hint", hint);
        json.endObject();
    }
    return json.endObject().text();
}

// The conversion menu: [{"action", "caption"}], "to TA6" and its Russian twin "в TA6".
std::string conversionsJson(int languageFlag) {
    Json json;
    json.beginArray();
    for (const ConversionRule& rule : kConversionRules) {
        // The menu text is copied, so the Russian rewrite below leaves the rule itself untouched.
        std::string caption = rule.menuCaption;
        if (languageFlag == 0) {
            // With languageFlag 0 the first two characters are dropped, and so are the spaces
            // after them. "to TA6" gives " TA6", then "TA6", then "в TA6". A caption shorter than
            // two characters makes substr throw std::out_of_range.
            std::string rest = caption.substr(2);
            rest.erase(0, rest.find_first_not_of(' '));
            caption = "в " + rest;
        }
        json.beginObject().field("action", rule.action).field("caption", caption).endObject();
    }
    return json.endArray().text();
}

// typeNameOf gives Windows-1251 text; the page gets it as UTF-8.
std::string typeNameText(PageSession& s) {
    return cp1251ToUtf8(typeNameOf(s.model()));
}

// A message of the window's tables by its id ("window.save-changes", "file.cannot-open"), in
// the form of noticeJson(); an unknown id is a programming error of the page and says so.
std::string messageJson(const std::string& id, const std::string& argument,
                        const std::string& argument2) {
    // Window messages are searched first, and the first id that matches wins. The loop runs over
    // the enum values from 0 through KeysBeyondChip, so it reaches every window message only while
    // that is the last one.
    for (int i = 0; i <= static_cast<int>(WindowMessage::KeysBeyondChip); ++i) {
        const Message& message = windowMessage(static_cast<WindowMessage>(i));
        if (message.id == id) return noticeJson(Notice{&message, argument, argument2});
    }
    // File messages are searched the same way, from 0 through ReportNotWritten.
    for (int i = 0; i <= static_cast<int>(FileMessage::ReportNotWritten); ++i) {
        const Message& message = fileMessage(static_cast<FileMessage>(i));
        if (message.id == id) return noticeJson(Notice{&message, argument, argument2});
    }
    // Static, so the pointer kept in the Notice still points at a live object after the call. The
    // unknown id goes out as the argument, with "unknown message " before it.
    static const Message unknown{"page.unknown-message", "{}", "{}", "", "", MessageIcon::Error};
    return noticeJson(Notice{&unknown, "unknown message " + id});
}

// The session's enum results reach JavaScript as their int values.
int newModel(PageSession& s) {
    return static_cast<int>(s.newModel());
}

int openDataFile(PageSession& s, const std::string& bytes, const std::string& name, bool accept) {
    return static_cast<int>(s.openDataFile(bytes, name, accept));
}

int openRawImage(PageSession& s, const std::string& bytes, const std::string& name) {
    return static_cast<int>(s.openRawImage(bytes, name));
}

// The bytes Save writes (raw: the chip image), or null after telling the user.
val documentBytes(PageSession& s, bool raw) {
    // An empty result means the session has already told the user why there is nothing to save.
    const auto bytes = s.documentBytes(raw ? FileFormat::RawImage : FileFormat::DataFile);
    return bytes ? bytesOf(*bytes) : val::null();
}

void documentSaved(PageSession& s, const std::string& name, bool raw) {
    s.documentSaved(name, raw ? FileFormat::RawImage : FileFormat::DataFile);
}

bool rawFile(PageSession& s) {
    return s.fileFormat() == FileFormat::RawImage;
}

// JavaScript numbers are doubles. The seed is truncated to an integer and then cut to its low 32
// bits, e.g. 4294967297 gives 1. It must lie from 0 up to below 2^64 for the first conversion to
// be defined.
void fillCodes(PageSession& s, double seed) {
    s.fillCodes(static_cast<std::uint32_t>(static_cast<unsigned long long>(seed)));
}

// An order outside 0 to kFindOrderCount - 1, such as -1, falls back to FindOrder::Page.
void findNext(PageSession& s, const std::string& typed, int order) {
    s.findNext(typed, order >= 0 && order < kFindOrderCount ? static_cast<FindOrder>(order)
                                                            : FindOrder::Page);
}

// The order list of the find bar in a language.
std::string findOrdersJson(int languageFlag) {
    // Entry i is the text of FindOrder value i, the same number findNext takes as its order.
    Json json;
    json.beginArray();
    for (int i = 0; i < kFindOrderCount; ++i)
        json.value(KeyFinder::orderText(static_cast<FindOrder>(i), languageFlag));
    return json.endArray().text();
}

// True replaces the tables; false merges the imported rows into them.
void importCsv(PageSession& s, bool replace) {
    s.importCsv(replace ? TableImportMode::Replace : TableImportMode::Merge);
}

// Needs no session, so it is bound as a plain Module function.
int editKey(const std::string& code, const std::string& key) {
    return editKeyOf(code, key);
}

// These forward to the session's PageGrids with their arguments unchanged. cellClicked packs
// column and row into a CellPos, and digitKey hands back its DigitKeyAnswer as 0, 1 or 2.
void tableFocus(PageSession& s, const std::string& table, bool entered, bool byUser) {
    s.grids().tableFocus(table, entered, byUser);
}
bool tableKey(PageSession& s, const std::string& table, int key, bool release, bool command) {
    return s.grids().tableKey(table, key, release, command);
}
void cellClicked(PageSession& s, const std::string& table, int column, int row) {
    s.grids().cellClicked(table, {column, row});
}
void masterKeyFocus(PageSession& s, const std::string& control) {
    s.grids().masterKeyFocus(control);
}
bool masterKeyKey(PageSession& s, int key) {
    return s.grids().masterKeyKey(key);
}
int digitKey(PageSession& s, const std::string& control, int key, bool release,
             const std::string& text) {
    return static_cast<int>(s.grids().digitKey(control, key, release, text));
}
void digitFocusLeft(PageSession& s, const std::string& control, const std::string& text) {
    s.grids().digitFocusLeft(control, text);
}
void clickOption(PageSession& s, const std::string& control, bool checked) {
    s.grids().clickOption(control, checked);
}
void spinValue(PageSession& s, const std::string& control, int value) {
    s.grids().spinValue(control, value);
}
bool abandonEntries(PageSession& s) {
    return s.grids().abandonEntries();
}
// A presented or typed key, r0 the least significant byte.
void placeKey(PageSession& s, int r0, int r1, int r2) {
    // Each int keeps only its low 8 bits, e.g. 0x1AB gives 0xAB.
    s.placeKey({static_cast<std::uint8_t>(r0), static_cast<std::uint8_t>(r1),
                static_cast<std::uint8_t>(r2)});
}

} // namespace

// Registers the free functions on Module and the session's methods on the PageSession class. No
// constructor is bound, so JavaScript gets an instance only through pageSession().
EMSCRIPTEN_BINDINGS(okran_page) {
    emscripten::function("pageSession", &pageSessionPointer, allow_raw_pointers());
    emscripten::function("typeListJson", &typeListJson);
    emscripten::function("windowTextsJson", &windowTextsJson);
    emscripten::function("conversionsJson", &conversionsJson);
    emscripten::function("editKey", &editKey);
    emscripten::function("messageJson", &messageJson);
    emscripten::function("findOrdersJson", &findOrdersJson);

    // The free functions listed here take the instance as their first parameter, so JavaScript
    // calls them as methods of the session.
    emscripten::class_<PageSession>("PageSession")
        .function("language", &PageSession::language)
        .function("setLanguage", &PageSession::setLanguage)
        .function("selectedType", &PageSession::selectedType)
        .function("ds1995Form", &PageSession::ds1995Form)
        .function("pageShown", &PageSession::pageShown)
        .function("modified", &PageSession::modified)
        .function("markModified", &PageSession::markModified)
        .function("setModified", &PageSession::setModified)
        .function("fileName", &PageSession::fileName)
        .function("rawFile", &rawFile)
        .function("typeName", &typeNameText)
        .function("changeType", &PageSession::changeType)
        .function("selectType", &PageSession::selectType)
        .function("pageJson", &PageSession::pageJson)
        .function("refreshPage", &PageSession::refreshPage)
        .function("showPage", &PageSession::showPage)
        .function("newModel", &newModel)
        .function("openDataFile", &openDataFile)
        .function("openRawImage", &openRawImage)
        .function("documentBytes", &documentBytes)
        .function("documentSaved", &documentSaved)
        .function("convert", &PageSession::convert)
        .function("fillCodesQuestion", &PageSession::fillCodesQuestion)
        .function("fillCodes", &fillCodes)
        .function("reportText", &PageSession::reportText)
        .function("statusFieldsJson", &PageSession::statusFieldsJson)
        .function("commandsJson", &PageSession::commandsJson)
        .function("exportCsv", &PageSession::exportCsv)
        .function("importCsvQuestion", &PageSession::importCsvQuestion)
        .function("importCsv", &importCsv)
        .function("setReader", &PageSession::setReader)
        .function("reader", &PageSession::reader)
        .function("tableFocus", &tableFocus)
        .function("tableKey", &tableKey)
        .function("cellClicked", &cellClicked)
        .function("masterKeyFocus", &masterKeyFocus)
        .function("masterKeyKey", &masterKeyKey)
        .function("digitKey", &digitKey)
        .function("digitFocusLeft", &digitFocusLeft)
        .function("clickOption", &clickOption)
        .function("spinValue", &spinValue)
        .function("abandonEntries", &abandonEntries)
        .function("undo", &PageSession::undo)
        .function("redo", &PageSession::redo)
        .function("placeKey", &placeKey)
        .function("setFindBarOpen", &PageSession::setFindBarOpen)
        .function("findNext", &findNext)
        .function("findForget", &PageSession::findForget)
        .function("takeUpdates", &PageSession::takeUpdates);
}

} // namespace okran::web
