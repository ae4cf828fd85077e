// The printed record of every page in both languages, against texts written out by hand from
// the printed forms (tests/fixtures/report, made by make_fixtures.py there).
#include "Report.h"

#include "DataFile.h"
#include "FileIo.h"

#include <gtest/gtest.h>

#include <string>

namespace okran {
namespace {

const std::string kFixtures = std::string(OKRAN_FIXTURES_DIR) + "/report/";

std::string fixtureText(const std::string& name) {
    const FileRead file = readFileStart(kFixtures + name, 1 << 20);
    EXPECT_TRUE(file.ok) << name << ": " << file.error;
    return std::string(file.bytes.begin(), file.bytes.end());
}

ControllerModel fixtureModel() {
    ControllerModel model = programStartModel();
    const DataFileResult result = loadDataFile(kFixtures + "model.okr", model);
    EXPECT_TRUE(result) << result.detail;
    return model;
}

struct ReportCase {
    ControllerType type;
    bool ds1995Form;
    const char* expected; // fixture name without the language
};

// Types 0, 1, 8 and 9 share the apartment page; the DS1995 form of type 5 prints its own table.
const ReportCase kReportCases[] = {
    {0, false, "type0"},       {1, false, "type0"}, {8, false, "type0"}, {9, false, "type0"},
    {2, false, "type2"},       {3, false, "type3"}, {4, false, "type4"}, {5, false, "type5"},
    {5, true, "type5-ds1995"}, {6, false, "type6"}, {7, false, "type7"}, {kNoType, false, "head"},
    {6, true, "type6"},        {2, true, "type2"},
};

TEST(Report, EveryPageInBothLanguagesPrintsItsFormCellForCell) {
    const ControllerModel model = fixtureModel();
    for (const auto& c : kReportCases) {
        for (const auto& [flag, language] : {std::pair{0, "ru"}, std::pair{1, "en"}}) {
            const std::string name = std::string(c.expected) + "." + language + ".txt";
            EXPECT_EQ(reportText(model, c.type, c.ds1995Form, flag), fixtureText(name))
                << "type " << c.type << (c.ds1995Form ? " (DS1995)" : "") << " against " << name;
        }
    }
}

TEST(Report, PrintsWhatThePageShowsNotTheRecord) {
    // A cell the page shows differently from the model is printed as shown.
    ControllerModel model = fixtureModel();
    auto page = describePage(model, 0);
    ASSERT_TRUE(page);
    page->fields[0].text = "12";
    page->tables[0].rows[99][7].text = "";
    const std::string text = reportText(&*page, 1);
    EXPECT_NE(text.find("Service password - 12\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "FF\t\n");
}

TEST(Report, APageWithoutTheReportsControlsPrintsEmptyCells) {
    PageView bare;
    bare.id = "TabSheet2";
    const std::string text = reportText(&bare, 1);
    EXPECT_EQ(text.rfind(fixtureText("head.en.txt"), 0), 0u);
    EXPECT_NE(text.find("master key - \n\nguard-keys:\n\n\n\n\n\n\n\n\naccess keys:\n\n\t\t\t\t\n"),
              std::string::npos);
    PageView unknown;
    unknown.id = "TabSheet9";
    EXPECT_EQ(reportText(&unknown, 0), fixtureText("head.ru.txt"));
}

} // namespace
} // namespace okran
