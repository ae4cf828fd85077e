// The report of the data shown, as the user asks for it: Ctrl+P or File > Print… hands it to
// the print preview (a monospace document that paginates and turns to fit its widest line),
// Save report as… writes it where the user says, and File > Report in editor writes
// "report.txt" beside the data file (or in the documents folder) without ever replacing an
// older report, and opens it.
#include "WindowFixture.h"

#include "DataFile.h"
#include "FileIo.h"
#include "PrintedText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

#include <sys/stat.h>

namespace okran {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Window;

const QString kFixtures = QStringLiteral(OKRAN_FIXTURES_DIR "/report/");

Bytes readBytes(const QString& path) {
    return readFileStart(QFile::encodeName(path).toStdString(), 1 << 20).bytes;
}

QString readText(const QString& path) {
    const Bytes bytes = readBytes(path);
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

void writeText(const QString& path, const QByteArray& text) {
    QVERIFY(
        writeFileReplacing(QFile::encodeName(path).toStdString(), Bytes(text.begin(), text.end()))
            .empty());
}

// The expected report of the fixture's record shown as `fixture` ("type4") in `language`.
QString expectedReport(const QString& fixture, int language) {
    return readText(kFixtures + fixture + (language == 0 ? ".ru.txt" : ".en.txt"));
}

bool hasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The pages of a PDF as its page objects count them.
int pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
}

class PrintReportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_; // where the data files are
    QStringList opened_;                 // files handed to the text editor

    QString path(const QString& name) const { return dir_->filePath(name); }

    // The fixture's record, every cell filled, saved as `name` for `type` and opened.
    void openFixture(Window& window, ControllerType type, const QString& name) {
        ControllerModel model = programStartModel();
        QVERIFY(loadDataFile((kFixtures + QStringLiteral("model.okr")).toStdString(), model));
        setTypeName(model, typeListText(type));
        const Bytes bytes = encodeDataFile(model);
        QVERIFY(writeFileReplacing(QFile::encodeName(path(name)).toStdString(), bytes).empty());
        QVERIFY(window->openFileAtStart(path(name)));
        QCOMPARE(window->selectedType(), type);
        window->openTextFile = [this](const QString& file) { opened_ << file; };
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QDir(documentsFolder()).removeRecursively();
        opened_.clear();
    }

    // Ctrl+P, pressed where the focus is after the file opened, hands the preview the report of
    // the page shown in the window's language, in a monospace font; nothing is written.
    void ctrlPPreviewsTheReport_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("caption");
        for (const auto& [type, fixture] :
             {std::pair{0, "type0"}, std::pair{4, "type4"}, std::pair{9, "type0"}}) {
            QTest::addRow("English, type %d", type)
                << 1 << type << QString::fromLatin1(fixture) << QStringLiteral("Print the report");
            QTest::addRow("Russian, type %d", type)
                << 0 << type << QString::fromLatin1(fixture) << QStringLiteral("Печать отчёта");
        }
    }
    void ctrlPPreviewsTheReport() {
        QFETCH(int, language);
        QFETCH(int, type);
        QFETCH(QString, fixture);
        QFETCH(QString, caption);
        test::storeLanguage(language);
        Window window;
        openFixture(window, type, QStringLiteral("data.okr"));
        QVERIFY(test::activate(window));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);

        QCOMPARE(window.prompts.previews.size(), 1);
        QCOMPARE(window.prompts.shown.size(), 0);
        const auto& preview = window.prompts.previews.front();
        QCOMPARE(preview.caption, caption);
        QCOMPARE(preview.document->toPlainText(), expectedReport(fixture, language));
        QVERIFY(QFontInfo(preview.document->defaultFont()).fixedPitch());
        QCOMPARE(hasCyrillic(preview.caption + preview.document->toPlainText()), language == 0);
        QCOMPARE(entries(dir_->path()), QStringList{"data.okr"});
        QVERIFY(opened_.isEmpty());
        QCOMPARE(window->MFile_Print->text(),
                 language == 0 ? QStringLiteral("&Печать…") : QStringLiteral("&Print…"));
    }

    // File > Print… with the mouse does the same.
    void printItemPreviewsTheReport() {
        test::storeLanguage(1);
        Window window;
        openFixture(window, 7, QStringLiteral("data.okr"));
        test::clickMenuItem(window->MFile, window->MFile_Print);
        QCOMPARE(window.prompts.previews.size(), 1);
        QCOMPARE(window.prompts.previews.front().document->toPlainText(),
                 expectedReport(QStringLiteral("type7"), 1));
    }

    // Printed on A4, the report of a long table runs over pages and a wide one turns the page
    // to landscape; the printed PDF has the pages counted.
    void printedReportFillsPages_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pages");
        QTest::newRow("type 2: 134 rows of 5 keys") << 2 << int(QPageLayout::Portrait) << 3;
        QTest::newRow("type 0: 100 apartments") << 0 << int(QPageLayout::Landscape) << 3;
        QTest::newRow("type 4: 200 apartments") << 4 << int(QPageLayout::Landscape) << 5;
        QTest::newRow("type 7: 536 keys") << 7 << int(QPageLayout::Portrait) << 10;
        QTest::newRow("type 6: 200 apartments of 12 keys, the font made smaller")
            << 6 << int(QPageLayout::Landscape) << 4;
    }
    void printedReportFillsPages() {
        QFETCH(int, type);
        QFETCH(int, orientation);
        QFETCH(int, pages);
        test::storeLanguage(1);
        Window window;
        openFixture(window, type, QStringLiteral("data.okr"));
        test::clickMenuItem(window->MFile, window->MFile_Print);
        QCOMPARE(window.prompts.previews.size(), 1);
        const QTextDocument& document = *window.prompts.previews.front().document;

        const QString before = document.toPlainText();
        const QString pdf = path(QStringLiteral("report.pdf"));
        int printed = 0;
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            QCOMPARE(int(suitedOrientation(document, writer)), orientation);
            writer.setPageOrientation(suitedOrientation(document, writer));
            printed = printText(document, writer);
        }
        QCOMPARE(printed, pages);
        QCOMPARE(pdfPages(pdf), pages);
        QCOMPARE(document.toPlainText(), before); // printing changes nothing in it
    }

    // Save report as… proposes the data file's name in its folder, writes the report's bytes,
    // asks before replacing a file, refuses a read-only one and starts the next time in the
    // folder last chosen.
    void saveReportAsWritesTheReportWhereTheUserSays_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("failed");
        QTest::newRow("English") << 1 << QStringLiteral("Save the report")
                                 << QStringLiteral("Text file (*.txt)")
                                 << QStringLiteral("Failed to create file");
        QTest::newRow("Russian") << 0 << QStringLiteral("Сохранить отчёт")
                                 << QStringLiteral("Текстовый файл (*.txt)")
                                 << QStringLiteral("Ошибка создания файла");
    }
    void saveReportAsWritesTheReportWhereTheUserSays() {
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        QFETCH(QString, failed);
        test::storeLanguage(language);
        Window window;
        openFixture(window, 6, QStringLiteral("Lenina 5.okr"));
        const Bytes expected =
            readBytes(kFixtures + (language == 0 ? "type6.ru.txt" : "type6.en.txt"));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("reports")));
        const QString target = path(QStringLiteral("reports/Lenina 5.txt"));

        window.prompts.files.enqueue({target, filter});
        test::clickMenuItem(window->MFile, window->MFile_SaveReport);
        QCOMPARE(window.prompts.dialogs.size(), 1);
        const Prompts::FileDialog& first = window.prompts.dialogs.front().dialog;
        QVERIFY(window.prompts.dialogs.front().save);
        QCOMPARE(first.caption, caption);
        QCOMPARE(first.folder, dir_->path());
        QCOMPARE(first.fileName, QStringLiteral("Lenina 5.txt"));
        QCOMPARE(first.filters, QStringList{filter});
        QVERIFY(readBytes(target) == expected);
        QCOMPARE(window.prompts.shown.size(), 0);
        QVERIFY(!window->DataModified);

        // Again onto the same file: the question, No, and the dialog again, cancelled.
        writeText(target, "kept");
        window.prompts.clear();
        window.prompts.files.enqueue({target, filter});
        window.prompts.answers.enqueue(Prompts::Answer::No);
        test::clickMenuItem(window->MFile, window->MFile_SaveReport);
        QCOMPARE(window.prompts.dialogs.size(), 2);
        QCOMPARE(window.prompts.dialogs.front().dialog.folder, path(QStringLiteral("reports")));
        QCOMPARE(window.prompts.shown.size(), 1);
        QCOMPARE(readText(target), QStringLiteral("kept"));

        // A read-only file is left as it is, whatever the answer.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
        window.prompts.clear();
        window.prompts.files.enqueue({target, filter});
        window.prompts.answers.enqueue(Prompts::Answer::Yes);
        test::clickMenuItem(window->MFile, window->MFile_SaveReport);
        QCOMPARE(window.prompts.lastText(), failed);
        QCOMPARE(readText(target), QStringLiteral("kept"));
        QCOMPARE(entries(path(QStringLiteral("reports"))), QStringList{"Lenina 5.txt"});
    }

    // "report.txt" goes beside the data file; whatever has that name already (an older report,
    // a folder, a FIFO, a link to nowhere) stays, and the report takes the next free number.
    void reportInEditorKeepsWhatIsThere() {
        test::storeLanguage(0);
        Window window;
        openFixture(window, 4, QStringLiteral("data.okr"));
        const QString expected = expectedReport(QStringLiteral("type4"), 0);
        writeText(path(QStringLiteral("report.txt")), "older");
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("report (2).txt")));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(path(QStringLiteral("report (3).txt"))).constData(), 0600),
            0);
        QVERIFY(
            QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("report (4).txt"))));

        for (const QString& name :
             {QStringLiteral("report (5).txt"), QStringLiteral("report (6).txt")}) {
            opened_.clear();
            test::clickMenuItem(window->MFile, window->N4);
            QCOMPARE(opened_, QStringList{path(name)});
            QCOMPARE(readText(path(name)), expected);
            QVERIFY(window->StatusText->text().contains(path(name)));
        }
        QCOMPARE(window.prompts.shown.size(), 0);
        QCOMPARE(readText(path(QStringLiteral("report.txt"))), QStringLiteral("older"));
        QVERIFY(QFileInfo(path(QStringLiteral("report (2).txt"))).isDir());
        QVERIFY(QFileInfo(path(QStringLiteral("report (4).txt"))).isSymLink());
        QVERIFY(!QFile::exists(path(QStringLiteral("nowhere"))));
        QCOMPARE(entries(dir_->path()).size(), 7);
        QCOMPARE(window->N4->text(), QStringLiteral("Отчёт в ре&дакторе"));
    }

    // Data without a file, and data whose file's folder is gone, report into the documents
    // folder, made when it is missing.
    void reportInEditorWithoutAFolderGoesToTheDocuments() {
        test::storeLanguage(1);
        Window window;
        window->openTextFile = [this](const QString& file) { opened_ << file; };
        QTest::mouseClick(window->ToolButton1, Qt::LeftButton); // New, type 0
        test::clickMenuItem(window->MFile, window->N4);
        const QString documents = documentsFolder();
        QCOMPARE(opened_, QStringList{documents + QStringLiteral("/report.txt")});

        openFixture(window, 2, QStringLiteral("data.okr"));
        QVERIFY(dir_->remove());
        opened_.clear();
        test::clickMenuItem(window->MFile, window->N4);
        QCOMPARE(window.prompts.shown.size(), 0);
        QCOMPARE(opened_, QStringList{documents + QStringLiteral("/report (2).txt")});
        QCOMPARE(readText(opened_.front()), expectedReport(QStringLiteral("type2"), 1));
    }
};

} // namespace
} // namespace okran

OKRAN_WINDOW_TEST_MAIN(okran::PrintReportTest)
#include "PrintReportTest.moc"
