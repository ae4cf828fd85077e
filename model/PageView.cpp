/*
 * Describes the editing page for a controller type as data for filling a form's controls. Each
 * type has a constant PageDef that names its controls: fields with their value and format, check
 * boxes each bound to one bit of configFlags, key tables whose cells map to key slots through
 * SlotBlocks, and fixed labels. describePage picks the PageDef with pageDefFor, then fillField,
 * fillOption and fillTable read the model and produce texts, check states, data markers and
 * bilingual captions, in the definition's order. The model is only read, never written.
 */
#include "PageView.h"

#include "DigitCoding.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace okran {

namespace {

// English and Russian text of one caption; bilingual copies both into the view's BilingualText.
struct Texts {
    const char* english;
    const char* russian;
};

BilingualText bilingual(const Texts& texts) {
    return {texts.english, texts.russian};
}

// ---- Option boxes ---------------------------------------------------------------------------

struct CaptionPair {
    // Caption used while the option's bit is 1, with `clear` used while it is 0; fillOption picks
    // one on every fill, so a box's caption follows its state.
    Texts checked;
    Texts clear;
};

// Captions that several pages give the same bit.
const CaptionPair kBeepCaptions{
    {"disable beep at subscriber device to signal DS1990A use",
     "запрет звуковой сигнализации в УКП квартир при использовании DS1990A"},
    {"enable beep at subscriber device to signal DS1990A use",
     "Разрешение звуковой сигнализации в УКП квартир при использовании DS1990A"}};
// Here a checked box enables, while kBeepCaptions reads the other way: a checked box disables the
// beep.
const CaptionPair kIndividualCodesCaptions{
    {"enable individual access codes (for all ap.)",
     "Разрешение индивидуальных кодов доступа (для всех квартир)"},
    {"disable individual access codes (for all ap.)",
     "запрет индивидуальных кодов доступа (для всех квартир)"}};
const CaptionPair kGeneralCodeCaptions{
    {"enable general access code", "Разрешение общего кода доступа"},
    {"disable general access code", "запрет общего кода доступа"}};

// Apartment page of the 24C16 types.
const CaptionPair kLockType16Captions{{"lock type - EL", "EML - замок"},
                                      {"lock type - ML", "ML - замок"}};
// A set bit reads 5 s, a clear bit 1 s.
const CaptionPair kUnlockTimeCaptions{{"unlocked state - 5s", "Время открывания замка - 5с"},
                                      {"unlocked state - 1s", "время открывания замка - 1с"}};
const CaptionPair kIndividualDigitsCaptions{
    {"3 digits in individual access code", "Кол-во цифр в индивидуальном коде доступа - 3"},
    {"4 digits in individual access code", "Кол-во цифр в индивидуальном коде доступа - 4"}};
const CaptionPair kGeneralDigitsCaptions{
    {"3 digits in general access code", "Кол-во цифр в общем коде доступа - 3"},
    {"4 digits in general access code", "Кол-во цифр в общем коде доступа - 4"}};

// ZEB-64.
const CaptionPair kHandsetKeysCaptions{{"enable keys memorizing using subscriber devices",
                                        "Разрешено программирование ключей с трубки"},
                                       {"disable keys memorizing using subscriber device",
                                        "Запрещено программирование ключей с трубки"}};
const CaptionPair kPriorityCaptions{{"high priority", "высший приоритет"},
                                    {"low priority", "низший приоритет"}};
// The reverse of kLockType16Captions: on ZEB-64 a set bit reads ML and a clear bit EL.
const CaptionPair kLockTypeZeb64Captions{{"lock type - ML", "тип замка - ML"},
                                         {"lock type - EL", "тип замка - EL"}};

// ZEB-66.
const CaptionPair kDs1991Zeb66Captions{{"using key DS1991 - enable", "Разрешение спецключа DS1991"},
                                       {"usinng key DS1991 - disable", "Запрет спецключа DS1991"}};

// TD8.
const CaptionPair kListOrderCaptions{{"apartment numbers order", "Поквартирная организация списка"},
                                     {"continuous list mode", "Сплошная организация списка"}};
// A set bit reads priority A, a clear bit priority B.
const CaptionPair kDevicePriorityCaptions{{"priority - A", "Приоритет устройства - А"},
                                          {"priority - B", "Приоритет устройства - В"}};

// ZEB-52R.
const CaptionPair kDs1991Zeb52rCaptions{
    {"using key DS1991 - enable", "Использование спецключа DS1991 - разрешено"},
    {"using key DS1991 - disable", "Использование спецключа DS1991 - запрещено"}};
const CaptionPair kLockTypeZeb52rCaptions{{"lock type - EL", "EML замок"},
                                          {"lock type - ML", "ML замок"}};

// Read only by fillOption: Always leaves the box enabled, Never disables it whatever the flags
// hold, WhenBit7Set enables it only while configFlags has 0x80.
enum class Enabling {
    Always,
    Never,
    WhenBit7Set, // the TD8 beep box follows the list-order box
};

struct OptionDef {
    const char* control;
    // Bit index in configFlags, 0 being the lowest; the box is checked while that bit is 1.
    int bit;
    const CaptionPair* captions;
    Enabling enabling = Enabling::Always;
    // A hidden option is still filled with its state; the view only marks it not visible, as for
    // CB12 on the ZEB-66 page.
    bool visible = true;
};

// ---- Fields ---------------------------------------------------------------------------------

enum class FieldValue {
    ServicePassword,
    SystemPassword,
    CommonCode,
    LockTimeByte, // ZEB-64: the lock time is the low byte of commonCode, all the chip keeps
    // Shown on the concierge page as two hex digits.
    AuxByte,
    MasterKey,
    // These three feed spin edits, whose values fillField checks against the definition's range.
    LockOpenTime,
    VolumeLevel,
    ConciergeApartment,
    Unbound, // a spin edit that follows no field; it starts at its minimum
};

// Picks the branch of fillField: FourDigits goes through formatDigitWord, TwoDigits through printf
// hex, KeyText shows masterKey whatever the value, and Number makes a spin edit checked against
// minimum and maximum.
enum class FieldFormat {
    FourDigits, // "%04X"
    TwoDigits,  // "%02X"
    KeyText,    // "FF FF FF"
    Number,     // decimal, in a spin edit
};

// One input control with its label; the value and format decide both the control kind and its text
// in fillField.
struct FieldDef {
    const char* control;
    const char* labelControl;
    Texts label;
    FieldValue value;
    FieldFormat format = FieldFormat::FourDigits;
    // Range of a Number field, checked and clamped in fillField; fields of other formats carry it
    // unused.
    int minimum = 0;
    int maximum = 0;
};

// ---- Tables ---------------------------------------------------------------------------------

enum class KeySource { Keys, ExtraKeys };

// Rows firstRow .. firstRow + rows - 1 (counted from 0 below the header) and key columns
// firstColumn .. firstColumn + columns - 1 (counted from the first key column) show the slots
// from firstSlot on, row by row.
struct SlotBlock {
    int firstRow;
    int rows;
    int firstColumn;
    int columns;
    // Slot of the block's top-left cell; slots run along each row, so each row of the block spans
    // `columns` consecutive slots.
    int firstSlot;
};

// One grid: header captions, a label column, an optional code column and keyColumns key columns,
// built row by row in fillTable.
struct TableDef {
    const char* control;
    const char* captionControl; // "" when the table has no caption
    Texts caption;
    Texts corner;      // cell (0, 0)
    bool codeColumn;   // column 1 shows individualCodes[row]
    Texts keyHeader;   // "key"
    bool numberedKeys; // "key 1", "key 2" ...
    // Key columns after the label and code columns; each gets a header cell.
    int keyColumns;
    int rows;
    int labelledRows; // rows after these have empty label and code cells
    // Row r is labelled firstLabel + labelStep * r, so keyListTable rows read 1, 6, 11 and so on.
    int firstLabel;
    int labelStep;
    // Keys reads model.keys and ExtraKeys reads model.extraKeys; a slot past the chosen array
    // gives an empty cell.
    KeySource source;
    // Cells that no block covers stay empty.
    std::vector<SlotBlock> blocks;
};

struct LabelDef {
    const char* control;
    Texts text;
};

// Everything describePage needs for one type's form; each vector is turned into view entries in
// the order listed.
struct PageDef {
    const char* id;
    std::vector<FieldDef> fields;
    const char* groupControl; // "" when the page shows no options
    Texts group;
    std::vector<OptionDef> options;
    std::vector<TableDef> tables;
    const char* focusControl = ""; // the page's key table: the next key goes there
    std::vector<LabelDef> labels = {};
    // False hides the option group even though its options are still filled, as on the ZEB-66
    // page.
    bool groupVisible = true;
};

// Used for tables without a caption and for empty corner cells.
const Texts kNoText{"", ""};
const Texts kApartmentCorner{"N ap.", "№ кв."};
const Texts kKeyHeader{"key", "ключ"};
const Texts kConfiguration{"Configuration", "Конфигурация"};
const Texts kServicePassword{"Service password", "Пароль сервисный"};
const Texts kSystemPassword{"System password", "Пароль системный"};
const Texts kGeneralCode{"General code", "Общий код"};
const Texts kSystemKeys{"System keys", "Системные ключи"};

// A table of apartments with their code and `keys` keys, numbered from 0, slots in order.
TableDef apartmentTable(const char* control, int apartments, int keys, int rows) {
    // Labels start at 0 with step 1 and stop after `apartments` rows; with 6 keys, row 3 key
    // column 2 shows slot 20. The IButton96 page passes 300 rows for 200 apartments, so rows 200
    // to 299 show keys but no label or code.
    return {control,
            "",
            kNoText,
            kApartmentCorner,
            true,
            kKeyHeader,
            true,
            keys,
            rows,
            apartments,
            0,
            1,
            KeySource::Keys,
            {{0, rows, 0, keys, 0}}};
}

// One column of extra keys labelled 1, 2, ...
TableDef extraKeyTable(const char* control, const char* captionControl, Texts caption, int rows) {
    // A single block over column 0 shows extraKeys slots 0 to rows - 1; labels start at 1 and
    // there is no code column.
    return {control,
            captionControl,
            caption,
            kNoText,
            false,
            kKeyHeader,
            false,
            1,
            rows,
            rows,
            1,
            1,
            KeySource::ExtraKeys,
            {{0, rows, 0, 1, 0}}};
}

// Five keys a row, each row labelled with the one-based number of its first key.
TableDef keyListTable(const char* control, const char* captionControl, Texts caption, int rows) {
    // Row r shows slots 5r to 5r + 4 and is labelled 5r + 1: row 2 shows slots 10 to 14 under
    // label 11.
    return {
        control, captionControl, caption, {"N", "№"}, false, kKeyHeader,      false,
        5,       rows,           rows,    1,          5,     KeySource::Keys, {{0, rows, 0, 5, 0}}};
}

// All three use the default FourDigits format, so each value passes through formatDigitWord.
const std::vector<FieldDef> kPasswordFields16{
    {"MaskEdit1", "Label1", {"service password", "Пароль сервисный"}, FieldValue::ServicePassword},
    {"MaskEdit2", "Label25", {"system password", "Пароль системный"}, FieldValue::SystemPassword},
    {"MaskEdit3", "Label3", {"general code", "Общий код"}, FieldValue::CommonCode},
};

// The 24C16 boxes CB2 to CB8 show bits 6 down to 0; none of them shows bit 7.
const OptionDef kLockType16{"CB2", 6, &kLockType16Captions};
const OptionDef kBeep16{"CB3", 5, &kBeepCaptions};
const OptionDef kUnlockTime16{"CB4", 4, &kUnlockTimeCaptions};
const OptionDef kIndividualCodes16{"CB5", 3, &kIndividualCodesCaptions};
const OptionDef kIndividualDigits16{"CB6", 2, &kIndividualDigitsCaptions};
const OptionDef kGeneralCode16{"CB7", 1, &kGeneralCodeCaptions};
const OptionDef kGeneralDigits16{"CB8", 0, &kGeneralDigitsCaptions};

// Types 0 and 8.
const PageDef kApartmentPage{"TabSheet1",
                             kPasswordFields16,
                             "GroupBox3",
                             kConfiguration,
                             {kLockType16, kBeep16, kUnlockTime16, kIndividualCodes16,
                              kIndividualDigits16, kGeneralCode16, kGeneralDigits16},
                             {apartmentTable("SGrid1", 100, 6, 100)},
                             "SGrid1"};

// Type 1 hides the whole configuration group.
const PageDef kZeb51Page{"TabSheet1", kPasswordFields16,     "",      kNoText,
                         {},          kApartmentPage.tables, "SGrid1"};

// Type 9: no CB4; the system keys and the lock time and volume.
const PageDef kSystemKeyPage{"TabSheet1",
                             {kPasswordFields16[0],
                              kPasswordFields16[1],
                              kPasswordFields16[2],
                              {"CSpinEdit5",
                               "Label32",
                               {"unlocked state", "Время открывания замка"},
                               FieldValue::LockOpenTime,
                               FieldFormat::Number,
                               1,
                               20},
                              {"CSpinEdit6",
                               "Label33",
                               {"volume", "Уровень громкости"},
                               FieldValue::VolumeLevel,
                               FieldFormat::Number,
                               1,
                               9},
                              {"CSpinEdit7",
                               "Label34",
                               {"concierge", "Консьерж"},
                               FieldValue::Unbound,
                               FieldFormat::Number,
                               1,
                               400}},
                             "GroupBox3",
                             kConfiguration,
                             {kLockType16, kBeep16, kIndividualCodes16, kIndividualDigits16,
                              kGeneralCode16, kGeneralDigits16},
                             {apartmentTable("SGrid1", 100, 6, 100),
                              extraKeyTable("StringGrid1", "Label31", kSystemKeys, 5)},
                             "SGrid1"};

// 134 rows of five keys show slots 0 to 669; the 7 guard keys come from extraKeys.
const PageDef kKeyList16Page{
    "TabSheet2",
    {{"Edit2",
      "Label7",
      {"Master-key", "Мастер-ключ"},
      FieldValue::MasterKey,
      FieldFormat::KeyText}},
    "",
    kNoText,
    {},
    {keyListTable("SGrid2", "Label8", {"Individual keys", "Индивидуальные ключи"}, 134),
     extraKeyTable("SGrid3", "Label6", {"Guard keys", "Ключи охраны"}, 7)},
    "SGrid2"};

// 536 rows of five keys show slots 0 to 2679, beside 28 guard keys from extraKeys.
const PageDef kKeyList64Page{
    "TabSheet8",
    {{"Edit4",
      "Label26",
      {"MASTER-KEY", "МАСТЕР-КЛЮЧ"},
      FieldValue::MasterKey,
      FieldFormat::KeyText}},
    "",
    kNoText,
    {},
    {keyListTable("SGrid11", "Label28", {"LOR3x-4450", "LOR3x-4450"}, 536),
     extraKeyTable("SGrid12", "Label27", {"guard keys", "ключи охраны"}, 28)},
    "SGrid11"};

// The spin edit shows only the low byte of commonCode within 1 to 12; the key table is 40 rows of
// 30 keys, slots 0 to 1199, labelled from 1 and without a code column.
const PageDef kConciergePage{
    "TabSheet3",
    {{"MaskEdit7",
      "Label11",
      {"apartment number for concierge call", "Номер квартиры консьержа"},
      FieldValue::AuxByte,
      FieldFormat::TwoDigits},
     {"Edit3",
      "Label14",
      {"Master-key", "Мастер-ключ"},
      FieldValue::MasterKey,
      FieldFormat::KeyText},
     {"CSpinEdit1",
      "Label2",
      {"unlocked state, sec", "Установка времени открывания замка, сек"},
      FieldValue::LockTimeByte,
      FieldFormat::Number,
      1,
      12}},
    "GroupBox2",
    kConfiguration,
    {{"CheckBox6", 2, &kHandsetKeysCaptions},
     {"CheckBox7", 1, &kPriorityCaptions},
     {"CheckBox8", 0, &kLockTypeZeb64Captions}},
    {{"SGrid5",
      "",
      kNoText,
      kApartmentCorner,
      false,
      kKeyHeader,
      true,
      30,
      40,
      40,
      1,
      1,
      KeySource::Keys,
      {{0, 40, 0, 30, 0}}}},
    "SGrid5",
    {{"GroupBox4", {"System area", "Системная область"}}, {"Label29", {"ZEB64", "ZEB64"}}}};

// The concierge field shows servicePassword as two hex digits; the DS1991 box and the whole group
// are hidden. 200 rows of six keys show slots 0 to 1199.
const PageDef kDoubleApartmentPage{
    "TabSheet4",
    {{"MaskEdit6",
      "Label10",
      {"Concierje", "Консьерж"},
      FieldValue::ServicePassword,
      FieldFormat::TwoDigits},
     {"MaskEdit5", "Label9", {"Password", "Пароль"}, FieldValue::SystemPassword},
     {"MaskEdit4", "Label5", kGeneralCode, FieldValue::CommonCode}},
    "GroupBox1",
    kConfiguration,
    {{"CB12", 4, &kDs1991Zeb66Captions, Enabling::Always, false}},
    {apartmentTable("SGrid4", 200, 6, 200)},
    "SGrid4",
    {},
    false};

// 200 apartments, then 100 unlabelled rows with the rest of the 1800 keys.
const PageDef kIButton96Page{
    "TabSheet5",
    {{"MaskEdit8", "Label12", kServicePassword, FieldValue::ServicePassword},
     {"MaskEdit9", "Label13", kSystemPassword, FieldValue::SystemPassword},
     {"MaskEdit10", "Label15", kGeneralCode, FieldValue::CommonCode}},
    "GroupBox5",
    kConfiguration,
    {{"CheckBox9", 7, &kListOrderCaptions},
     {"CheckBox11", 5, &kBeepCaptions, Enabling::WhenBit7Set},
     {"CheckBox13", 3, &kIndividualCodesCaptions},
     {"CheckBox15", 1, &kGeneralCodeCaptions},
     {"CheckBox16", 0, &kDevicePriorityCaptions}},
    {apartmentTable("SGrid6", 200, 6, 300)},
    "SGrid6"};

// The DS1995 form's boxes keep one caption whatever their state. The form has them in Russian
// only; in English they read as the DS1996 form's box of the same bit reads in the state the
// Russian caption names. The beep box says "enabled" although a checked box means disabled, as
// the controller's own form has it.
const CaptionPair kFixedListOrderCaptions{
    {"apartment numbers order", "Поквартирная организация списка"},
    {"apartment numbers order", "Поквартирная организация списка"}};
// The same caption in both states, so fillOption returns it whether the bit is set or clear.
const CaptionPair kFixedBeepCaptions{
    {"enable beep at subscriber device to signal DS1990A use",
     "Разрешена звуковая сигнализация в УКП квартир при использовании DS1990A"},
    {"enable beep at subscriber device to signal DS1990A use",
     "Разрешена звуковая сигнализация в УКП квартир при использовании DS1990A"}};
const CaptionPair kFixedIndividualCodesCaptions{
    {"enable individual access codes (for all ap.)",
     "Разрешение индивидуальных кодов доступа для всех квартир"},
    {"enable individual access codes (for all ap.)",
     "Разрешение индивидуальных кодов доступа для всех квартир"}};
const CaptionPair kFixedGeneralCodeCaptions{
    {"enable general access code", "Разрешение общего кода доступа"},
    {"enable general access code", "Разрешение общего кода доступа"}};
const CaptionPair kFixedDevicePriorityCaptions{{"priority - A", "Приоритет устройства - А"},
                                               {"priority - A", "Приоритет устройства - А"}};

// CheckBox1 is never enabled; the table has four keys a row, so row r shows slots 4r to 4r + 3.
const PageDef kIButton95Page{
    "TabSheet6",
    {{"MaskEdit11", "Label16", kServicePassword, FieldValue::ServicePassword},
     {"MaskEdit12", "Label17", kSystemPassword, FieldValue::SystemPassword},
     {"MaskEdit13", "Label18", kGeneralCode, FieldValue::CommonCode}},
    "GroupBox6",
    kConfiguration,
    {{"CheckBox1", 7, &kFixedListOrderCaptions, Enabling::Never},
     {"CheckBox2", 5, &kFixedBeepCaptions},
     {"CheckBox3", 3, &kFixedIndividualCodesCaptions},
     {"CheckBox4", 1, &kFixedGeneralCodeCaptions},
     {"CheckBox5", 0, &kFixedDevicePriorityCaptions}},
    {apartmentTable("StringGrid2", 100, 4, 100)},
    "StringGrid2"};

// Keys 1 to 6 and 7 to 12 of apartments 0 to 99 and 100 to 199 lie in four blocks of slots.
const PageDef kZeb52rPage{
    "TabSheet7",
    {{"MaskEdit14", "Label4", kServicePassword, FieldValue::ServicePassword},
     {"MaskEdit15", "Label24", kSystemPassword, FieldValue::SystemPassword},
     {"MaskEdit16", "Label19", kGeneralCode, FieldValue::CommonCode},
     {"CSpinEdit3",
      "Label22",
      {"concierge apartment number", "Номер квартиры консьержа"},
      FieldValue::ConciergeApartment,
      FieldFormat::Number,
      0,
      199},
     {"CSpinEdit2",
      "Label21",
      {"unlocked state, sec", "Установка времени открывания замка, сек"},
      FieldValue::LockOpenTime,
      FieldFormat::Number,
      1,
      20},
     {"CSpinEdit4",
      "Label23",
      {"volume", "Уровень громкости"},
      FieldValue::VolumeLevel,
      FieldFormat::Number,
      1,
      9}},
    "GroupBox7",
    {"Configuration ZEB52R", "Конфигурация ZEB52R"},
    {{"CB72", 5, &kBeepCaptions},
     {"CB74", 4, &kDs1991Zeb52rCaptions},
     {"CB77", 3, &kIndividualCodesCaptions},
     {"CB79", 1, &kGeneralCodeCaptions},
     {"CB70", 6, &kLockTypeZeb52rCaptions}},
    {{"SGrid9",
      "",
      kNoText,
      kApartmentCorner,
      true,
      kKeyHeader,
      true,
      12,
      200,
      200,
      0,
      1,
      KeySource::Keys,
      {{0, 100, 0, 6, 0}, {0, 100, 6, 6, 600}, {100, 100, 0, 6, 1200}, {100, 100, 6, 6, 1800}}},
     extraKeyTable("SGrid10", "Label20", kSystemKeys, 5)},
    "SGrid9"};

// Types 0 and 8 share one page, and type 5 takes the DS1995 page only when ds1995Form is true. Any
// type not listed gives nullptr, and describePage then returns nullopt.
const PageDef* pageDefFor(ControllerType type, bool ds1995Form) {
    switch (type) {
    case 0:
    case 8:
        return &kApartmentPage;
    case 1:
        return &kZeb51Page;
    case 2:
        return &kKeyList16Page;
    case 3:
        return &kConciergePage;
    case 4:
        return &kDoubleApartmentPage;
    case 5:
        return ds1995Form ? &kIButton95Page : &kIButton96Page;
    case 6:
        return &kZeb52rPage;
    case 7:
        return &kKeyList64Page;
    case 9:
        return &kSystemKeyPage;
    default:
        return nullptr;
    }
}

// ---- Filling --------------------------------------------------------------------------------

unsigned long fieldValue(const ControllerModel& model, FieldValue value) {
    // MasterKey and Unbound give 0: fillField reads masterKey itself for KeyText and uses the
    // minimum for Unbound.
    switch (value) {
    case FieldValue::ServicePassword:
        return model.servicePassword;
    case FieldValue::SystemPassword:
        return model.systemPassword;
    case FieldValue::CommonCode:
        return model.commonCode;
    case FieldValue::LockTimeByte:
        // e.g. commonCode 0x1207 shows 7.
        return model.commonCode & 0xFFu;
    case FieldValue::AuxByte:
        return model.auxByte;
    case FieldValue::LockOpenTime:
        return model.lockOpenTime;
    case FieldValue::VolumeLevel:
        return model.volumeLevel;
    case FieldValue::ConciergeApartment:
        return model.conciergeApartment;
    case FieldValue::MasterKey:
        break;
    case FieldValue::Unbound:
        break;
    }
    return 0;
}

// Each field starts as a bound MaskEdit with empty text; the format branch then sets the text and,
// for KeyText and Number, the control kind.
PageField fillField(const ControllerModel& model, const FieldDef& def) {
    PageField field{def.control, FieldKind::MaskEdit, def.labelControl, bilingual(def.label),
                    "",          def.minimum,         def.maximum,      true};
    const unsigned long value = fieldValue(model, def.value);
    switch (def.format) {
    case FieldFormat::FourDigits:
        field.text = formatDigitWord(static_cast<DigitWord>(value));
        break;
    case FieldFormat::TwoDigits: {
        char text[16];
        // At least two hex digits: 7 gives "07", while a value above 0xFF prints all its digits,
        // e.g. 0x1A3 gives "1A3".
        std::snprintf(text, sizeof text, "%02lX", value);
        field.text = text;
        break;
    }
    case FieldFormat::KeyText:
        field.kind = FieldKind::Edit;
        field.text = formatKeyText(model.masterKey);
        break;
    case FieldFormat::Number: {
        field.kind = FieldKind::SpinEdit;
        // An Unbound spin edit shows its minimum, so the concierge edit on the type 9 page shows
        // 1.
        field.bound = def.value != FieldValue::Unbound;
        const unsigned long number = field.bound ? value : def.minimum;
        const auto minimum = static_cast<unsigned long>(def.minimum);
        const auto maximum = static_cast<unsigned long>(def.maximum);
        field.text = std::to_string(number);
        // A stored value outside the range is shown as text but flagged: lockOpenTime 0 against 1
        // to 20 gives text "0", inRange false and shown 1. Every minimum in the definitions is 0
        // or 1, so the unsigned casts keep their values.
        field.inRange = number >= minimum && number <= maximum;
        field.shown = static_cast<int>(std::clamp(number, minimum, maximum));
        break;
    }
    }
    return field;
}

PageOption fillOption(const ControllerModel& model, const OptionDef& def) {
    // configFlags 0x48 checks the boxes of bits 6 and 3 and clears all others.
    const bool checked = (model.configFlags >> def.bit) & 1;
    bool enabled = true;
    if (def.enabling == Enabling::Never) enabled = false;
    // Follows bit 7 of the same flags, so the TD8 beep box is enabled only while the list-order
    // box is checked.
    if (def.enabling == Enabling::WhenBit7Set) enabled = (model.configFlags & 0x80) != 0;
    return {def.control, def.bit,
            checked,     enabled,
            def.visible, bilingual(checked ? def.captions->checked : def.captions->clear)};
}

// Returns nullptr past the end of the chosen array, which fillTable shows as an empty cell.
const KeyCode* keySlot(const ControllerModel& model, KeySource source, int slot) {
    if (source == KeySource::Keys) return slot < kKeySlots ? &model.keys[slot] : nullptr;
    return slot < kExtraKeySlots ? &model.extraKeys[slot] : nullptr;
}

// The slot a key cell shows, or -1 when no block covers it.
int slotOfCell(const TableDef& def, int row, int keyColumn) {
    // The first covering block wins. On the ZEB-52R grid, row 150 key column 8 falls in the block
    // from row 100 and column 6 that starts at slot 1800, giving 1800 + 6 * 50 + 2 = 2102.
    for (const SlotBlock& block : def.blocks)
        if (row >= block.firstRow && row < block.firstRow + block.rows &&
            keyColumn >= block.firstColumn && keyColumn < block.firstColumn + block.columns)
            return block.firstSlot + block.columns * (row - block.firstRow) +
                   (keyColumn - block.firstColumn);
    return -1;
}

PageTable fillTable(const ControllerModel& model, const TableDef& def) {
    // The header holds the corner, then "ind. code" when the table has a code column, then one
    // caption per key column.
    PageTable table{def.control, def.captionControl, bilingual(def.caption), {}, {}};
    table.header.push_back(bilingual(def.corner));
    if (def.codeColumn) table.header.push_back({"ind. code", "инд. код"});
    for (int k = 0; k < def.keyColumns; ++k) {
        // Numbered tables read "key 1", "key 2" and so on; the others repeat "key".
        const std::string number = def.numberedKeys ? " " + std::to_string(k + 1) : "";
        table.header.push_back({def.keyHeader.english + number, def.keyHeader.russian + number});
    }

    table.rows.reserve(static_cast<std::size_t>(def.rows));
    for (int row = 0; row < def.rows; ++row) {
        std::vector<PageCell> cells;
        const bool labelled = row < def.labelledRows;
        // The label cell never counts as data, so rowHoldsData looks only at codes and keys.
        cells.push_back(
            {labelled ? std::to_string(def.firstLabel + def.labelStep * row) : "", false});
        if (def.codeColumn) {
            // Codes appear only on labelled rows that individualCodes covers; a code equal to
            // kEmptyDigitWord is shown but not marked as data.
            if (labelled && row < kCodeSlots) {
                const DigitWord code = model.individualCodes[row];
                cells.push_back({formatDigitWord(code), code != kEmptyDigitWord});
            } else {
                cells.push_back({"", false});
            }
        }
        for (int k = 0; k < def.keyColumns; ++k) {
            const int slot = slotOfCell(def, row, k);
            // A cell with no covering block (slot -1) or a slot past the array is empty; an empty
            // key still shows its text but does not count as data.
            const KeyCode* key = slot < 0 ? nullptr : keySlot(model, def.source, slot);
            if (key)
                cells.push_back({formatKeyText(*key), !key->isEmpty()});
            else
                cells.push_back({"", false});
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

} // namespace

// True when any code or key cell of the row holds data; an empty row gives false.
bool rowHoldsData(const std::vector<PageCell>& row) {
    for (const PageCell& cell : row)
        if (cell.holdsData) return true;
    return false;
}

std::optional<PageView> describePage(const ControllerModel& model, ControllerType type,
                                     bool ds1995Form) {
    // Unknown types return before anything is built.
    const PageDef* def = pageDefFor(type, ds1995Form);
    if (!def) return std::nullopt;
    PageView view;
    view.id = def->id;
    view.focusControl = def->focusControl;
    // Fields, labels, options and tables keep the order of their PageDef.
    for (const FieldDef& field : def->fields)
        view.fields.push_back(fillField(model, field));
    view.optionGroupControl = def->groupControl;
    view.optionGroup = bilingual(def->group);
    view.optionGroupVisible = def->groupVisible;
    for (const LabelDef& label : def->labels)
        view.labels.push_back({label.control, bilingual(label.text)});
    for (const OptionDef& option : def->options)
        view.options.push_back(fillOption(model, option));
    for (const TableDef& table : def->tables)
        view.tables.push_back(fillTable(model, table));
    return view;
}

} // namespace okran
