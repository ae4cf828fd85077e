// Everything the programmer window gives a user to read is in the language chosen: the start
// panel, every page of every type, the menus, tool buttons and their hints, the find bar, the
// status bar, the about box, and the dialogs and messages the commands bring up. No Cyrillic
// letter in English, no Latin word in Russian but the names that stay as they are
// (OneLanguage.h); also after the language is switched with data on show.
#include "WindowFixture.h"

#include "AboutBox.h"
#include "DigitCoding.h"
#include "FindBar.h"
#include "OneLanguage.h"
#include "PageFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QStackedWidget>

#include <algorithm>

using namespace okran;
using namespace okran::test;

class OneLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void everythingInOneLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("startedIn"); // the language the window opened in
        QTest::newRow("English") << 1 << 1;
        QTest::newRow("Russian") << 0 << 0;
        QTest::newRow("English, switched to with data on show") << 1 << 0;
        QTest::newRow("Russian, switched to with data on show") << 0 << 1;
    }
    void everythingInOneLanguage() {
        QFETCH(int, language);
        QFETCH(int, startedIn);
        storeLanguage(startedIn);
        Window w;
        // Each text once, with the first view it was seen in.
        QMap<QString, QString> wrong;
        auto check = [&](QWidget* window, const QString& view) {
            const QList<const QComboBox*> languageList{w->ComboBox1};
            for (const QString& text :
                 textsInOtherLanguage(readableTexts(window, languageList), language == 0))
                if (!wrong.contains(text)) wrong.insert(text, view);
        };
        if (startedIn != language) {
            // Data, a status message and the find bar on show while the language changes.
            showModelOf(w, 0, fixtureModel(0));
            w->FindBar1->open();
            w->FindBar1->keyBox->setText(QStringLiteral("0A 0B 0Z"));
            w->FindBar1->findNext();
            w->ANew->trigger();
            pickWithKeys(w->ComboBox1, startedIn, language);
            check(w.form.get(), QStringLiteral("switched"));
            w->FindBar1->close();
            pickWithKeys(w->CBox2, 0, 1); // back to no page
        }
        check(w.form.get(), QStringLiteral("start"));

        for (const PageFixture& fixture : pageFixtures()) {
            w->model() = fixtureModel(fixture.type);
            w->selectType(fixture.type);
            w->ds1995Form = fixture.ds1995Form;
            w->showPage(w->pageOfSelectedType());
            check(w.form.get(), QString::fromLatin1(fixture.name));
        }

        // The find bar with each thing it says.
        showModelOf(w, 0, fixtureModel(0));
        w->FindBar1->open();
        const QString found = QString::fromStdString(formatKeyText(w->model().keys[57]));
        QStringList reversed = found.split(QLatin1Char(' '));
        std::reverse(reversed.begin(), reversed.end());
        for (const QString& typed :
             {QString(), QStringLiteral("0A 0B 0Z"), QStringLiteral("FF FF FF"),
              QStringLiteral("0A 0B 0C"), found, reversed.join(QLatin1Char(' '))}) {
            w->FindBar1->keyBox->setText(typed);
            w->FindBar1->findNext();
            check(w.form.get(), QStringLiteral("find bar: ") + typed);
        }
        w->FindBar1->close();

        // The dialogs and messages of the commands, answered as cancelled.
        w->AOpen->trigger();
        w->ASaveAs->trigger();
        for (QAction* item : {w->MFile_ExportCsv, w->MFile_ImportCsv, w->MFile_RestoreBackup})
            item->trigger();
        w->DataModified = true;
        pickWithKeys(w->CBox2, 0, 1); // the save question, cancelled
        w->DataModified = false;
        QList<ReadableText> asked;
        for (const auto& shown : w.prompts.shown) {
            asked.append({QStringLiteral("message caption"), shown.caption});
            asked.append({QStringLiteral("message"), shown.text});
        }
        for (const auto& dialog : w.prompts.dialogs) {
            asked.append({QStringLiteral("dialog caption"), dialog.dialog.caption});
            for (const QString& filter : dialog.dialog.filters)
                asked.append({QStringLiteral("dialog filter"), filter});
        }
        QVERIFY(w.prompts.dialogs.size() >= 4);
        for (const QString& text : textsInOtherLanguage(asked, language == 0))
            wrong.insert(text, QStringLiteral("prompts"));

        TAboutBox about(language, w.form.get());
        about.show();
        check(&about, QStringLiteral("about box"));

        for (auto it = wrong.cbegin(); it != wrong.cend(); ++it)
            qWarning("%s | %s", qPrintable(it.value()), qPrintable(it.key()));
        QVERIFY2(wrong.isEmpty(), "texts in the other language: see the warnings above");
    }
};

OKRAN_WINDOW_TEST_MAIN(OneLanguageTest)
#include "OneLanguageTest.moc"
