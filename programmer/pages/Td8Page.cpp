/*
 * Builds either TD8 page from one constructor. namesOf picks the record for the chip, which holds
 * the sheet number, the key-column count and every control's name. The constructor creates and
 * lays out the controls the same way for both chips. The sheet number is needed before the body
 * runs, so namesOf is also called in the base initializer; both calls return the same static
 * record.
 */
#include "Td8Page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace okran {

namespace {

// The controls' names on each form, in the order of Td8Page's members.
struct Td8Names {
    // The sheet number handed to PageBase: 5 for the DS1996, 6 for the DS1995.
    int sheet;
    const char* table;
    // The key columns after the number and code columns: 6 or 4.
    int keyColumns;
    const char* passwords[3]; // service, system, common code
    const char* captions[3];
    const char* group;
    const char* boxes[5]; // list order, beep, individual codes, common code, priority
};

// Both records are function statics, built on the first call and kept for the life of the program,
// so the returned reference stays valid. Any chip other than Ds1996 gets the DS1995 record.
const Td8Names& namesOf(Td8Chip chip) {
    static const Td8Names ds1996{5,
                                 "SGrid6",
                                 6,
                                 {"MaskEdit8", "MaskEdit9", "MaskEdit10"},
                                 {"Label12", "Label13", "Label15"},
                                 "GroupBox5",
                                 {"CheckBox9", "CheckBox11", "CheckBox13", "CheckBox15", "CheckBox16"}};
    static const Td8Names ds1995{6,
                                 "StringGrid2",
                                 4,
                                 {"MaskEdit11", "MaskEdit12", "MaskEdit13"},
                                 {"Label16", "Label17", "Label18"},
                                 "GroupBox6",
                                 {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"}};
    return chip == Td8Chip::Ds1996 ? ds1996 : ds1995;
}

} // namespace

Td8Page::Td8Page(Td8Chip chip, QWidget* parent) : PageBase(namesOf(chip).sheet, parent) {
    const Td8Names& names = namesOf(chip);
    // The apartment number, the code, then the keys.
    std::vector<int> widths{46, 80};
    // For the DS1996 this gives 2 + 6 = 8 columns summing to 46 + 7 × 80 = 606. For the DS1995 it
    // gives 2 + 4 = 6 columns summing to 46 + 5 × 80 = 446.
    widths.insert(widths.end(), names.keyColumns, 80);
    // The names are plain ASCII, so converting them from Latin-1 leaves them unchanged.
    apartmentTable = addGrid(QString::fromLatin1(names.table), widths);
    fitWidthToColumns(apartmentTable, true);
    servicePassword = addMaskEdit(QString::fromLatin1(names.passwords[0]), 4);
    systemPassword = addMaskEdit(QString::fromLatin1(names.passwords[1]), 4);
    commonCode = addMaskEdit(QString::fromLatin1(names.passwords[2]), 4);
    servicePasswordCaption = addLabel(QString::fromLatin1(names.captions[0]));
    systemPasswordCaption = addLabel(QString::fromLatin1(names.captions[1]));
    commonCodeCaption = addLabel(QString::fromLatin1(names.captions[2]));
    configurationGroup = addGroupBox(QString::fromLatin1(names.group));
    listOrderBox = addCheckBox(QString::fromLatin1(names.boxes[0]));
    beepBox = addCheckBox(QString::fromLatin1(names.boxes[1]));
    individualCodesBox = addCheckBox(QString::fromLatin1(names.boxes[2]));
    commonCodeBox = addCheckBox(QString::fromLatin1(names.boxes[3]));
    priorityBox = addCheckBox(QString::fromLatin1(names.boxes[4]));
    stackInGroup(configurationGroup,
                 {listOrderBox, beepBox, individualCodesBox, commonCodeBox, priorityBox});

    // The apartments over the configuration (beside them on a wide page); the passwords and
    // the common code beside them.
    auto* side = fieldColumn({{servicePasswordCaption, servicePassword},
                              {systemPasswordCaption, systemPassword},
                              {commonCodeCaption, commonCode}});
    side->addStretch(1);
    layOutTable(apartmentTable, configurationGroup, side);
}

} // namespace okran
