/*
 * Builds the rows of control names and enabled flags that the window applies on each change of
 * state. Some rows are fixed: the form at start, the reader buttons, a declined load and an opened
 * data file. These are static, built once on the first call. Others are built fresh on each call
 * from the chosen type, the shown page, a new model's chip or a conversion rule, using the
 * per-page and per-type tables below.
 */
#include "CommandStates.h"

#include "ImageDecoding.h"

#include <array>
#include <string>

namespace okran {
namespace {

// The chip commands a page leaves on or off; Keep leaves the control as it was.
enum Tri : char { Off, On, Keep };

// One page's entry: the sheet number that pageShownCommands matches against its argument, then one
// Tri for each chip command.
struct PageCommands {
    int sheet;
    Tri read16, write16, read64, write64, readDs1996, writeDs1996, fillCodes;
};

// Per page, in the order of the columns above.
const PageCommands kPageCommands[] = {
    {1, On, On, Off, Off, Off, Off, On},     //
    {2, On, On, Off, Off, Off, Off, Keep},   //
    {3, On, On, On, On, Off, Off, Keep},     //
    {4, Off, Off, On, On, Off, Off, On},     //
    {5, Off, Off, Off, Off, On, On, On},     // type 5, DS1996 form
    {6, Off, Off, Off, Off, Keep, Keep, On}, // type 5, DS1995 form
    {7, On, Off, On, On, Off, Off, On},      //
    {8, Off, Off, On, On, Off, Off, Keep},   //
};

// The read commands a type change leaves on; all other reads go off.
struct TypeReads {
    bool read16, read64, readDs1995, readDs1996;
};
// Indexed by the type's number, so the rows must stay in ControllerType's order and number
// kTypeCount. For example, type 6 leaves both the 24C16 and the 24C64 reads on.
const std::array<TypeReads, kTypeCount> kTypeReads = {{
    {true, false, false, false}, // 0
    {true, false, false, false}, // 1
    {true, false, false, false}, // 2
    {true, false, false, false}, // 3
    {false, true, false, false}, // 4
    {false, false, true, true},  // 5
    {true, true, false, false},  // 6
    {false, true, false, false}, // 7
    {true, false, false, false}, // 8
    {true, false, false, false}, // 9
}};

// Keep adds nothing, so the control keeps whatever state an earlier row gave it. On and Off become
// an enabled or a disabled entry.
void add(CommandRow& row, const char* control, Tri state) {
    if (state != Keep) row.push_back({control, state == On});
}

} // namespace

// Built once on the first call; the returned reference stays valid for the rest of the run.
const CommandRow& formCommands() {
    static const CommandRow row = {
        {"ASave", false},      {"ASaveAs", false},         {"N5", false},
        {"READ24c16", true},   {"N24c322", false},         {"READ24c64", false},
        {"ReadDS1995", false}, {"ReadDS1996", false},      {"MCmd_Write", false},
        {"Write24c16", false}, {"N24c323", false},         {"Write24c64", false},
        {"N1", false},         {"MFile_ExportCsv", false}, {"MFile_ImportCsv", false},
    };
    return row;
}

const CommandRow& startCommands() {
    static const CommandRow row = {{"ToolButton5", false}, {"ToolButton6", false}};
    return row;
}

// The common part turns off everything that needs a shown page or a chosen reader, and turns on
// the general read command.
CommandRow typeChangeCommands(ControllerType type) {
    CommandRow row = {
        {"MCmd_Read", true},
        {"MCmd_Write", false},
        {"ASave", false},
        {"ASaveAs", false},
        {"N3", false},
        {"N5", false},
        {"ToolButton3", false},
        {"ToolButton5", false},
        {"ToolButton6", false},
        {"MFile_ExportCsv", false},
        {"MFile_ImportCsv", false},
    };
    // An invalid type gets only the common part, so its number is never used as an index into
    // kTypeReads.
    if (!isValidType(type)) return row;
    const TypeReads& reads = kTypeReads[static_cast<std::size_t>(type)];
    row.push_back({"READ24c16", reads.read16});
    row.push_back({"READ24c64", reads.read64});
    row.push_back({"ReadDS1995", reads.readDs1995});
    row.push_back({"ReadDS1996", reads.readDs1996});
    // WriteDS1996 goes off for every type but 5; for type 5 it keeps its current state.
    if (type != 5) row.push_back({"WriteDS1996", false});
    return row;
}

// Everything a shown page needs is enabled first, then the page's table entry sets the chip
// commands. A sheet with no entry, e.g. 9, leaves the chip commands untouched.
CommandRow pageShownCommands(int sheet) {
    CommandRow row = {
        {"MCmd_Read", true},       {"MCmd_Write", true},      {"ASave", true},
        {"ASaveAs", true},         {"MFile_Save", true},      {"N3", true},
        {"ToolButton5", true},     {"ToolButton6", true},     {"N1", true},
        {"MFile_ExportCsv", true}, {"MFile_ImportCsv", true},
    };
    // For sheet 6, the DS1995 form, the DS1996 read and write keep their state, the 24C16 and
    // 24C64 commands go off and N5 goes on.
    for (const PageCommands& page : kPageCommands) {
        if (page.sheet != sheet) continue;
        add(row, "READ24c16", page.read16);
        add(row, "Write24c16", page.write16);
        add(row, "READ24c64", page.read64);
        add(row, "Write24c64", page.write64);
        add(row, "ReadDS1996", page.readDs1996);
        add(row, "WriteDS1996", page.writeDs1996);
        add(row, "N5", page.fillCodes);
    }
    return row;
}

const CommandRow& declinedLoadCommands() {
    static const CommandRow row = {
        {"MCmd_Write", false}, {"ASave", false},      {"Write24c16", false},
        {"N24c323", false},    {"Write24c64", false}, {"WriteDS1996", false},
    };
    return row;
}

// Writing is enabled only for the chip the type's raw image lives on. For a 24C64 type this
// enables Write24c64, disables Write24c16 and WriteDS1996, and also turns ReadDS1995 off.
CommandRow newFileCommands(ControllerType type) {
    CommandRow row = {{"ToolButton3", true}, {"ToolButton5", true}, {"ToolButton6", true},
                      {"MCmd_Write", true},  {"ASave", true},       {"N24c323", false}};
    const ChipKind chip = rawImageChip(type);
    row.push_back({"Write24c16", chip == ChipKind::C24C16});
    row.push_back({"Write24c64", chip == ChipKind::C24C64});
    row.push_back({"WriteDS1996", chip == ChipKind::DS1996});
    if (chip == ChipKind::C24C64) row.push_back({"ReadDS1995", false});
    return row;
}

const CommandRow& dataFileOpenedCommands() {
    static const CommandRow row = {{"ToolButton3", true}, {"ASave", true}, {"ASaveAs", true}};
    return row;
}

// writeChips is a bit set, and each write command is on when its chip's bit is set. A rule naming
// 24C16 and 24C64 therefore enables both of them and disables WriteDS1996.
CommandRow conversionCommands(const ConversionRule& rule) {
    return {{"MCmd_Write", true},
            {"ASave", true},
            {"Write24c16", (rule.writeChips & chipBit(ChipKind::C24C16)) != 0},
            {"N24c323", false},
            {"Write24c64", (rule.writeChips & chipBit(ChipKind::C24C64)) != 0},
            {"WriteDS1996", (rule.writeChips & chipBit(ChipKind::DS1996)) != 0}};
}

} // namespace okran
