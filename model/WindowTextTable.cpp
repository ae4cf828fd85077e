// The window texts as data; see WindowTextTable.h.
#include "WindowTextTable.h"

#include <cstring>

namespace okran {
namespace {

// C and H shorten each row of the table below to the pattern of control name, property, Russian
// text, English text; they are visible only inside this file.
constexpr TextProperty C = TextProperty::Caption;
constexpr TextProperty H = TextProperty::Hint;

} // namespace

// The table is built once, on the first call, as a function-local static, and every caller gets a
// reference to that same vector. Its entries hold pointers to string literals, which live as long
// as the program, so a pointer handed out by windowTextOf stays valid.
const std::vector<WindowText>& windowTexts() {
    // Row order matters only for lookup: windowTextOf returns the first row that matches both
    // control and property, so a later row with the same pair would never be found. A control may
    // have two rows, one per property, as ToolButton5, ToolButton6, StartOpen and StartNew do;
    // these do not shadow each other.
    static const std::vector<WindowText> texts = {
        {"TForm1", C, "Программа OKRAN_KX21", "Program OKRAN_KX21"},
        {"Label30", C, "язык", "language"},
        {"MFile", C, "&Файл", "&File"},
        {"MCmd", C, "&Действия", "&Commands"},
        {"N1", C, "Преоб&разование", "Con&vert"},
        {"MCfg", C, "&Конфигурация", "Co&nfiguration"},
        {"N6", C, "&О программе", "&About"},
        {"MExit", C, "&Выход", "E&xit"},
        {"MFile_New", C, "&Новый", "&New"},
        {"MFile_Open", C, "&Открыть…", "&Open…"},
        {"MFile_Save", C, "&Сохранить", "&Save"},
        {"N3", C, "Сохранить &как...", "Save &As…"},
        {"MFile_Print", C, "&Печать…", "&Print…"},
        {"MFile_SaveReport", C, "Сохранить о&тчёт как…", "Save repor&t as…"},
        {"N4", C, "Отчёт в ре&дакторе", "Report in e&ditor"},
        {"MFile_Exit", C, "&Выход", "E&xit"},
        {"MFile_RestoreBackup", C, "Восстановить &резервную копию…", "&Restore backup…"},
        {"MFile_ExportCsv", C, "&Экспорт в CSV…", "&Export CSV…"},
        {"MFile_ImportCsv", C, "&Импорт из CSV…", "&Import CSV…"},
        {"MCmd_Read", C, "&Читать микросхему", "&Read chip"},
        {"MCmd_Write", C, "&Записать микросхему", "&Write chip"},
        {"MCmd_Copy", C, "&Копировать микросхему", "&Copy chip"},
        {"N5", C, "Заполнить &инд.коды", "Fill &ind. codes"},
        {"MCmd_Verify", C, "&Проверять после записи", "&Verify after writing"},
        {"MCmd_Backup", C, "&Сохранять копию перед записью", "&Keep a backup before writing"},
        {"N2", C, "&Звук", "&Sound"},
        // The tool buttons show their pictures; their captions are what a screen reader says.
        {"ToolButton5", C, "Чтение ТМ", "Reading TM"},
        {"ToolButton6", C, "Чтение RFID", "Reading RFID"},
        {"ToolButton8", C, "Конфигурация", "Configuration"},
        {"CBox2", H, "Выбор типа домофона", "Select the doorphone type"},
        {"ToolButton1", H, "Создать файл", "Create file"},
        {"ToolButton2", H, "Открыть файл", "Open file"},
        {"ToolButton3", H, "Записать файл", "Write file"},
        {"ToolButton5", H, "Чтение ключей OKRAN-ТХ", "Reading keys OKRAN-TX"},
        {"ToolButton6", H, "Чтение ключей OKRAN-RX", "Reading keys OKRAN-RX"},
        {"ToolButton8", H, "Звуковой сигнал", "Sound effects"},
        {"ToolButton10", H, "Выход", "Exit"},
        {"CB2", H, "Изменение времени открытого состояния замка (выбрано - 1сек/ пусто -  5сек)",
         "Change unlock time (selected - 1sec/ deselected -  5sec)"},
        {"CB3", H,
         "Разрешение или запрет звуковой сигнализации в УКП квартир при использовании DS1990A "
         "(выбрано - запрещено, пусто - разрешено)",
         "Enable/Disable beep at subscriber device to signal DS1990A use(selected - disabled, "
         "deselected - enabled)"},
        {"CB4", H, "Использование спецключа DS1991 (выбрано - разрешено/ пусто - запрещено)",
         "Using key DS1991 (selected - enabled/ deselected - disabled)"},
        {"CB5", H,
         "Разрешение/запрет индивидуальных кодов доступа (для всех квартир) выбрано - "
         "разрешено/ пусто - запрещено",
         "Enable/disable individual access codes (for all apartments) selected - enabled/ "
         "deselected - disabled"},
        {"CB6", H, "Кол-во цифр в индивидуальном коде доступа (выбрано - 3 /пусто - 4)",
         "Quantity digits in individual access code (selected - 3 /deselected - 4)"},
        {"CB7", H, "Разрешение/запрет общего кода доступа (выбрано - разрешено/ пусто - запрещено)",
         "Enable/disable general access code (selected - enabled/ deselected - disabled)"},
        {"CB8", H, "Кол-во цифр в общем коде доступа (выбрано - 3/пусто - 4)",
         "Quantity of digits in general access code (selected - 3/deselected - 4)"},
        {"MaskEdit1", H, "Изменение пароля входа в режим сервисных установок",
         "Change service password"},
        {"CheckBox6", H,
         " программирование ключей с трубки (выбрано - разрешено/пусто - запрещено)",
         "keys memorizing using subscriber device (selected - enabled/deselected - disabled)"},
        {"CheckBox7", H, "приоритет (выбрано - высший приоритет/пусто - низший)",
         "priority (selected - high/deselected - low)"},
        {"CheckBox8", H, "тип замка (выбрано - ML/пусто - EL)",
         "lock type (selected - ML/deselected - EL)"},
        {"CheckBox9", H,
         "Поквартирная/сплошная организация списка (выбрано - поквартирная/ пусто - сплошная)",
         "apartment/continuous list mode (selected - apartment list mode/ deselected - "
         "continuous)"},
        {"CheckBox11", H,
         "Разрешение или запрет звуковой сигнализации в УКП квартир при использовании "
         "DS1990A(выбрано - запрещено, пусто - разрешено)",
         "Enable/disable beep at subscriber device to signal DS1990A use(selected - disabled, "
         "deselected - enabled)"},
        {"CheckBox13", H,
         "Разрешение/запрет индивидуальных кодов доступа (для всех квартир, выбрано - "
         "разрешено, пусто - запрещено)",
         "Enable/disable individual access codes (for all apartments, selected - enabled, "
         "deselected - disabled)"},
        {"CheckBox15", H,
         "Разрешение/запрет общего кода доступа (выбрано - разрешено, пусто - запрещено)",
         "Enable/disable general access code (selected - enabled, deselected - disabled)"},
        {"CheckBox16", H, "Приоритет устройства (выбрано - А, пусто - В)",
         "Priority (selected - A, deselected - B)"},
        {"MaskEdit8", H, "Изменение пароля входа в режим сервисных установок",
         "Change service password"},
        {"MaskEdit9", H, "Изменение пароля входа в режим системных установок",
         "Change system password"},
        {"CB72", H,
         "Разрешение или запрет звуковой сигнализации в УКП квартир при использовании DS1990A "
         "(выбрано - запрещено, пусто - разрешено)",
         "Enable/disable beep at subscriber device to signal DS1990A use(selected - disabled, "
         "deselected - enabled)"},
        {"CB74", H, "Использование спецключа DS1991 (выбрано - разрешено/ пусто - запрещено)",
         "Using key DS1991 (selected - enabled/ deselected - disabled)"},
        {"CB77", H,
         "Разрешение/запрет индивидуальных кодов доступа (для всех квартир) выбрано - "
         "разрешено/ пусто - запрещено",
         "Enable/disable individual access codes (for all apartments, selected - enabled, "
         "deselected - disabled)"},
        {"CB70", H, "Тип замка (выбрано-EML / невыбрано-ML)",
         "lock type (selected - ML/deselected - EL)"},
        {"CB79", H,
         "Разрешение/запрет общего кода доступа (выбрано - разрешено/ пусто - запрещено)",
         "Enable/disable general access code (selected - enabled, deselected - disabled)"},
        {"MaskEdit14", H, "Изменение пароля входа в режим сервисных установок",
         "Change service password"},
        // The find bar under the page.
        {"AFindKey", C, "&Найти ключ…", "&Find key…"},
        {"MEdit", C, "&Правка", "&Edit"},
        {"AUndo", C, "&Отменить", "&Undo"},
        {"ARedo", C, "&Повторить", "&Redo"},
        {"FindKeyLabel", C, "Ключ:", "Key:"},
        {"FindNextButton", C, "Далее", "Next"},
        {"FindKeyBox", H,
         "Шесть шестнадцатеричных цифр ключа; пока панель открыта, ключ, поднесённый к "
         "считывателю, ищется здесь",
         "The key's six hexadecimal digits; while the bar is open, a key presented to the reader "
         "is looked for here"},
        {"FindOrderBox", H,
         "Цифры ключа: как их показывает страница или в том порядке, в каком их передаёт "
         "считыватель ТМ или RFID",
         "The key's digits: as the page shows them, or in the order the Touch Memory or the "
         "RFID reader sends them"},
        {"FindCloseButton", H, "Закрыть (Esc)", "Close (Esc)"},
        // The start panel, while no page shows.
        {"StartHint", C,
         "Выберите тип домофона в списке выше, затем прочитайте микросхему, откройте файл или "
         "создайте новый.",
         "Pick the doorphone type in the list above, then read its chip, open a file or start a "
         "new one."},
        {"StartReadGroup", C, "Читать микросхему", "Read chip"},
        {"StartFileGroup", C, "Файл", "File"},
        {"StartOpen", C, "О&ткрыть файл…", "&Open file…"},
        {"StartOpen", H, "Открыть файл", "Open file"},
        {"StartNew", C, "&Новый", "Ne&w"},
        {"StartNew", H, "Создать файл", "Create file"},
        {"StartRecentGroup", C, "Пос&ледние файлы", "Recen&t files"},
        {"StartNoRecentFiles", C, "Здесь будут файлы, которые вы откроете или сохраните.",
         "The files you open or save will be listed here."},
    };
    // The reference stays valid for the rest of the program, so callers may keep it or iterate it
    // without copying.
    return texts;
}

// Both the control name and the property must match. `control` must be a valid null-terminated
// string, since strcmp reads it.
const char* windowTextOf(const char* control, TextProperty property, int languageFlag) {
    // A linear scan over the whole table on each call. The property is compared first, so strcmp
    // runs only on rows of the requested kind. Any languageFlag other than 0, negative values
    // included, selects the English text.
    for (const WindowText& entry : windowTexts())
        if (entry.property == property && std::strcmp(entry.control, control) == 0)
            return languageFlag == 0 ? entry.russian : entry.english;
    // This is returned when no row matches, including when the control has a row only under the
    // other property. For example, asking for the Hint of "MFile" gives nullptr because that
    // control has only a Caption row.
    return nullptr;
}

} // namespace okran
