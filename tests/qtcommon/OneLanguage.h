#pragma once
// What a user reads in a window, gathered from its widgets, and the check that all of it is in
// one language: no Cyrillic letter in English, no Latin word in Russian but the names that read
// the same in both (see kNamesInBothLanguages).

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStringList>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QWidget>

#include <functional>

namespace okran::test {

// A text a user reads, with where it stands, for readable failures.
struct ReadableText {
    QString where;
    QString text;
};

namespace detail {

inline QString withoutMnemonics(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

inline void addText(QList<ReadableText>& out, const QString& where, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    // A rich text (a link) is read as it shows, without its markup.
    out.append({where, Qt::mightBeRichText(text)
                           ? QTextDocumentFragment::fromHtml(text).toPlainText()
                           : withoutMnemonics(text)});
}

inline void addMenu(QList<ReadableText>& out, QMenu* menu, const QString& where) {
    addText(out, where, menu->title());
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString name = where + QLatin1Char('/') + withoutMnemonics(action->text());
        addText(out, name, action->text());
        addText(out, name + QStringLiteral(" (tip)"), action->toolTip());
        addText(out, name + QStringLiteral(" (status tip)"), action->statusTip());
        if (QMenu* sub = action->menu()) addMenu(out, sub, name);
    }
}

} // namespace detail

// Every text of `window` (a main window or a dialog) a user can read: its title; of each widget
// that shows, its caption, title, entries, headers, placeholder, tooltip and status tip; the
// menu bar's menus with all their items; the status bar's message. A language list (in
// `languageLists`) counts only with the entry shown, as it names every language in its own words.
// The values in fields and cells are the user's data, not the window's words, and are left out.
inline QList<ReadableText> readableTexts(QWidget* window,
                                         const QList<const QComboBox*>& languageLists = {}) {
    using detail::addText;
    QList<ReadableText> out;
    addText(out, QStringLiteral("title"), window->windowTitle().remove(QStringLiteral("[*]")));
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget) ||
            !widget->isVisibleTo(window))
            continue;
        const QString where = widget->objectName().isEmpty()
                                  ? QString::fromLatin1(widget->metaObject()->className())
                                  : widget->objectName();
        addText(out, where + QStringLiteral(" (tip)"), widget->toolTip());
        addText(out, where + QStringLiteral(" (status tip)"), widget->statusTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) addText(out, where, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            addText(out, where, button->text());
        if (auto* link = qobject_cast<QCommandLinkButton*>(widget))
            addText(out, where, link->description());
        if (auto* group = qobject_cast<QGroupBox*>(widget)) addText(out, where, group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            addText(out, where, edit->placeholderText());
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            addText(out, where, spin->specialValueText());
        if (auto* list = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                if (!languageLists.contains(list) || i == list->currentIndex())
                    addText(out, where, list->itemText(i));
        }
        if (auto* table = qobject_cast<QTableView*>(widget)) {
            QAbstractItemModel* model = table->model();
            for (int c = 0; c < model->columnCount(); ++c)
                addText(out, where + QStringLiteral(" header"),
                        model->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < model->rowCount(); ++r)
                addText(out, where + QStringLiteral(" row"),
                        model->headerData(r, Qt::Vertical).toString());
        }
    }
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    for (QAction* title : mainWindow ? mainWindow->menuBar()->actions() : QList<QAction*>()) {
        if (!title->isVisible()) continue;
        if (QMenu* menu = title->menu())
            detail::addMenu(out, menu, QStringLiteral("menu"));
        else
            addText(out, QStringLiteral("menu bar"), title->text());
    }
    if (QStatusBar* bar = window->findChild<QStatusBar*>())
        addText(out, QStringLiteral("status bar"), bar->currentMessage());
    return out;
}

// Names that read the same in Russian as in English: the brand and the adapter (OKRAN, KX21,
// OKRAN-RX), chip kinds (24C16, DS1996) and key kinds (DS1990A, DS1991), controller types
// (ZEB-64, TD8, LOR), the technologies RFID and USB, the CSV format, the lock types ML, EL and
// EML the controllers' own manuals name them by, the keyboard's Esc and the OK of a dialog, key
// digits in hexadecimal ("0A 1B 2C", "FF FF FF"), file names and patterns, mail and web
// addresses.
inline const QList<QRegularExpression>& namesInBothLanguages() {
    static const QList<QRegularExpression> names = [] {
        QList<QRegularExpression> list;
        for (const char* pattern : {
                 // The type lists of both programs.
                 R"(TA6_TB6_OKRAN-TC6|LOR 30_31_32|LOR ?3x-4450|ZEB-?52S_ZEB52S-6)",
                 R"(\S+@\S+)",
                 R"(https?://\S+)",
                 R"([\w.\- ]*\.(okr|bin|csv|txt|tmp|ini)\b)",
                 R"(\*\.\w+)",
                 R"(OKRAN[-_]?(KX21|RX|TC\d)?)",
                 R"(KX21)",
                 R"(\b\d*C\d\d\b)",
                 R"(DS199\d\w?)",
                 R"(ZEB[-_]?\w*)",
                 R"(\bLOR[\w-]*|\bTD8\b|\bTB7\b|\bTA6\b|\bTB6\b)",
                 R"(\bRFID\b|\bCSV\b|\bUSB\b)",
                 R"(\bEsc\b|\bOK\b)",
                 R"(\b(EML|ML|EL)\b)",
                 R"(\b[0-9A-F]{2}( [0-9A-F]{2}){2}\b)",
             })
            list << QRegularExpression(QString::fromLatin1(pattern));
        return list;
    }();
    return names;
}

// The texts that are not in the window's language, "where: text" each; empty when all are.
inline QStringList textsInOtherLanguage(const QList<ReadableText>& texts, bool russian) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    QStringList wrong;
    for (const ReadableText& shown : texts) {
        if (!russian) {
            if (shown.text.contains(cyrillic))
                wrong << shown.where + QStringLiteral(": ") + shown.text;
            continue;
        }
        QString text = shown.text;
        for (const QRegularExpression& name : namesInBothLanguages())
            text.replace(name, QStringLiteral(" "));
        if (text.contains(latinWord)) wrong << shown.where + QStringLiteral(": ") + shown.text;
    }
    return wrong;
}

} // namespace okran::test
