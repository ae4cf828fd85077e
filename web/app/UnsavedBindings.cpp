// The page's unsaved work to JavaScript (site/unsaved.js): keeping the model as it changes,
// the question of a later visit, and its answers.
#include "BrowserUnsavedWork.h"
#include "DataFile.h"
#include "Json.h"
#include "PageBindings.h"
#include "PageSession.h"
#include "UnsavedWork.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <string>

namespace okran::web {

namespace {

// [{"name", "notice"}]: each kept model of another visit with its question (the notice's
// buttons in the order of UnsavedWorkChoice), newest first.
std::string unsavedWorkJson(const std::string& visit) {
    Json json;
    json.beginArray();
    for (const BrowserUnsavedWork::Kept& kept : BrowserUnsavedWork::others(visit)) {
        const auto facts = describeUnsavedWork(kept.bytes, kept.savedAt);
        if (!facts) continue;
        json.beginObject().field("name", kept.name).key("notice").beginObject();
        json.field("id", "page.unsaved-work").field("icon", "question");
        for (const Language language : {Language::Russian, Language::English}) {
            json.key(language == Language::Russian ? "ru" : "en").beginObject();
            json.field("text", unsavedWorkQuestion(*facts, language));
            json.field("caption", unsavedWorkCaption(language));
            json.key("buttons").beginArray();
            for (const std::string& choice : unsavedWorkChoices(language))
                json.value(choice);
            json.endArray().endObject();
        }
        json.endObject().endObject();
    }
    return json.endArray().text();
}

// Open: the kept model of `name` becomes the page's, modified and in no file (FileOutcome).
int openUnsavedWork(const std::string& name) {
    BrowserUnsavedWork::Kept kept;
    if (!BrowserUnsavedWork::find(name, kept)) return static_cast<int>(FileOutcome::Refused);
    return static_cast<int>(thePageSession().openUnsavedWork(kept.bytes, kept.savedAt));
}

} // namespace

} // namespace okran::web

using okran::web::BrowserUnsavedWork;

extern "C" {

// Keeps the page's model as the unsaved work of `visit`; 1 once the browser has stored it.
EMSCRIPTEN_KEEPALIVE int okran_unsaved_keep(const char* visit) {
    const auto bytes = okran::encodeDataFile(okran::web::thePageSession().model());
    return BrowserUnsavedWork::keep(visit ? visit : "", bytes).empty() ? 1 : 0;
}

// Removes the kept file `name` (a visit's own, or one the user deleted or has opened); 1 once
// the browser has stored the change.
EMSCRIPTEN_KEEPALIVE int okran_unsaved_remove(const char* name) {
    return BrowserUnsavedWork::remove(name ? name : "").empty() ? 1 : 0;
}

} // extern "C"

EMSCRIPTEN_BINDINGS(okran_unsaved) {
    emscripten::function("unsavedWorkJson", &okran::web::unsavedWorkJson);
    emscripten::function("unsavedFileName", &BrowserUnsavedWork::fileName);
    emscripten::function("openUnsavedWork", &okran::web::openUnsavedWork);
}
