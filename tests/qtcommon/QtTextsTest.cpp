// Qt's own texts follow the language: Russian with Qt's catalogue installed, English again once
// it is removed, and English, without failing, when the catalogue is missing.
#include "QtTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace okran;

namespace {

QString cancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
}

} // namespace

class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void russianAndBack() {
        if (!QFileInfo::exists(qtTranslationsFolder() + QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's Russian catalogue is not installed (qt6-translations-l10n)");
        QVERIFY(useQtTexts(true));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(cancelText(), QStringLiteral("Отмена"));
        QVERIFY(useQtTexts(true)); // again: still one catalogue, still Russian
        QCOMPARE(cancelText(), QStringLiteral("Отмена"));
        QVERIFY(useQtTexts(false));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

    void missingCatalogueLeavesQtInEnglish() {
        const QTemporaryDir empty;
        QVERIFY(!useQtTexts(true, empty.path()));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        QVERIFY(useQtTexts(false, empty.path()));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QtTextsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "QtTextsTest.moc"
