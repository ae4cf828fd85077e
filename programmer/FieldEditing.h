#pragma once
// The digit fields, option boxes and spin edits of the pages: typed digits into passwords and
// codes (editing/DigitFields), clicks into configFlags and spin edit moves into their model
// fields (editing/OptionEntry). Every change a user would lose by closing marks the data
// modified.

#include "editing/DigitFields.h"

#include <QHash>
#include <QObject>

namespace okran {

class MaskEdit;
class TForm1;

class FieldEditing : public QObject {
public:
    explicit FieldEditing(TForm1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        const DigitFieldDef* def;
        DigitFieldEntry entry;
    };

    void bindDigitField(MaskEdit* edit, const DigitFieldDef& def);
    bool digitKey(MaskEdit* edit, Field& field, int key, bool release);
    void showStored(MaskEdit* edit, const Field& field);
    void bindOptions();
    void bindSpinEdits();

    TForm1& form_;
    QHash<MaskEdit*, Field> fields_;
};

} // namespace okran
