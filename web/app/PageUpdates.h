#pragma once
// What one command of the page changed, gathered until the page's JavaScript takes it: cells
// and current cells of the tables, field texts, option boxes, the focus, the table that
// receives the next key, the status text, messages to show, a sound signal, the modified mark,
// and whether the whole page is to be drawn again.

#include "Json.h"
#include "Message.h"
#include "PageView.h"
#include "editing/KeyPlacement.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace okran::web {

class PageUpdates {
public:
    void cell(const std::string& table, CellPos cell, const std::string& text);
    void currentCell(const std::string& table, CellPos cell);
    void field(const std::string& control, const std::string& text);
    void option(const std::string& control, bool checked, bool enabled, const std::string& caption);
    void enable(const std::string& control, bool enabled);
    // A command of the window's command rows ("ASave", "READ24c16" ...) on or off.
    void command(const std::string& name, bool enabled) { commands_[name] = enabled; }
    void focus(const std::string& control) { focus_ = control; }
    void receiver(const std::string& control) { receiver_ = control; }
    void status(std::string russian, std::string english);
    void notice(const Notice& notice);
    // A message already in the form of noticeJson().
    void noticeJson(std::string json) { notices_.push_back(std::move(json)); }
    void signal(PlacementSignal signal) { signal_ = signal; }
    void modified(bool modified) { modified_ = modified; }
    // The find bar: the key box's text, the order list's entry and the status line.
    void findBar(std::string text, int order, std::string russian, std::string english);
    // The place the find bar selected: a table's current cell (else a field to mark).
    void findPlace(std::string control, bool cell) { findPlace_ = {std::move(control), cell}; }
    // The page is to be drawn whole again (another page, or the model changed under it).
    void redraw() { redraw_ = true; }

    // The updates as JSON, emptied afterwards.
    std::string take();

private:
    struct Cell {
        std::string table;
        CellPos cell;
        std::string text;
    };
    struct Option {
        bool checked;
        bool enabled;
        std::string caption;
    };

    std::vector<Cell> cells_;
    std::map<std::string, CellPos> currents_;
    std::map<std::string, std::string> fields_;
    std::map<std::string, Option> options_;
    std::map<std::string, bool> enabled_;
    std::map<std::string, bool> commands_;
    std::optional<std::string> focus_;
    std::optional<std::string> receiver_;
    std::optional<std::pair<std::string, std::string>> status_;
    std::vector<std::string> notices_;
    PlacementSignal signal_ = PlacementSignal::None;
    std::optional<bool> modified_;
    bool redraw_ = false;
    struct FindBar {
        std::string text;
        int order;
        std::string russian;
        std::string english;
    };
    std::optional<FindBar> findBar_;
    std::optional<std::pair<std::string, bool>> findPlace_;
};

// A message in both languages, as the page shows it: {"id", "icon", "ru": {"text",
// "caption"}, "en": {...}}.
std::string noticeJson(const Notice& notice);

} // namespace okran::web
