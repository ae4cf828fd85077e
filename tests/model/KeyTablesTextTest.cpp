// Keys and codes as text, and comma-separated tables as spreadsheets write them.
#include "tables/Csv.h"
#include "tables/KeyText.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace okran {
namespace {

// One table row: the text to read, the byte order of the reader that produced it, and the key it
// must give. An empty `reader` picks the one-argument parseKeyText. An empty `expected` means the
// text must be rejected.
struct KeyTextCase {
    const char* text;
    std::optional<KeyByteOrder> reader; // nullopt: as the page shows the key
    std::optional<KeyCode> expected;
};

TEST(KeyText, ReadsSixHexDigitsAsThePageShowsThemOrAsAReaderSendsThem) {
    // fromMemory takes the bytes in memory order, and the page shows them reversed. Memory EF CD
    // AB is therefore shown as "AB CD EF".
    const KeyCode pageOrder = KeyCode::fromMemory(0xEF, 0xCD, 0xAB); // shown "AB CD EF"
    const KeyCode reversed = KeyCode::fromMemory(0xAB, 0xCD, 0xEF);  // shown "EF CD AB"
    const auto page = std::nullopt;
    // Accepted: six hex digits in either case, with surrounding whitespace, with a single space
    // between bytes, or as "ABCD EF". Rejected: five or seven digits, a doubled space, a space
    // that splits a byte, a non-hex digit, a 0x prefix and the empty text. "FF FF FF" reads as the
    // empty key rather than being rejected.
    const KeyTextCase cases[] = {
        {"ABCDEF", page, pageOrder},
        {"ab cd ef", page, pageOrder},
        {"  AB CD EF\t", page, pageOrder},
        {"ABCD EF", page, pageOrder},
        // Touch Memory sends the number least significant byte first, RFID as the page shows.
        {"EF CD AB", KeyByteOrder::TouchMemory, pageOrder},
        {"ABCDEF", KeyByteOrder::TouchMemory, reversed},
        {"ABCDEF", KeyByteOrder::Rfid, pageOrder},
        {"FF FF FF", page, KeyCode::empty()},
        {"ABCDE", page, std::nullopt},
        {"ABCDEF0", page, std::nullopt},
        {"AB  CD EF", page, std::nullopt},
        {"A BCDEF", page, std::nullopt},
        {"ABCDEG", KeyByteOrder::Rfid, std::nullopt},
        {"0xABCD", page, std::nullopt},
        {"", page, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<KeyCode> key =
            c.reader ? parseKeyText(c.text, *c.reader) : parseKeyText(c.text);
        // This is an ASSERT so that `*c.expected` is never dereferenced when a key was read but
        // none was expected.
        ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.text;
        if (key) {
            EXPECT_EQ(*key, *c.expected) << c.text;
        }
    }
    // Reversing the page-order key gives the same key that "ABCDEF" gives when read in TouchMemory
    // order.
    EXPECT_EQ(withBytesReversed(pageOrder), reversed);
}

// Four decimal digits, fewer as a spreadsheet leaves them, or the four hex digits of a damaged
// code as the page shows it.
TEST(KeyText, ReadsACodeAsItsPageText) {
    // Expected DigitWords are written in hex, one hex digit per decimal digit: "1234" becomes
    // 0x1234 and "7" is zero-filled to 0x0007. A hex letter is accepted only with all four digits,
    // so "1E10" reads but "1E1" does not. A sign, an inner space, a fifth digit or an empty text
    // all give nullopt.
    const std::pair<const char*, std::optional<DigitWord>> cases[] = {
        {"1234", 0x1234},        {" 0000 ", 0x0000},     {"9999", 0x9999},
        {"123", 0x0123},         {"7", 0x0007},          {"1E10", 0x1E10},
        {"12a4", 0x12A4},        {"FFFF", 0xFFFF},       {"1E1", std::nullopt},
        {"12345", std::nullopt}, {"12G4", std::nullopt}, {"1 23", std::nullopt},
        {"-123", std::nullopt},  {"", std::nullopt},
    };
    // Comparing the optionals checks presence and value in one step.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseCodeText(text), expected) << text;
}

TEST(Csv, QuotesWhatWouldOtherwiseSplitTheLine) {
    // Cells are joined by commas and the line ends in CRLF. Plain cells stay unquoted.
    EXPECT_EQ(csvLine({"1", "FFFF", "AB CD EF"}), "1,FFFF,AB CD EF\r\n");
    // A cell is quoted if it holds a comma, a quote or a line break, or starts with a space, and
    // inner quotes are doubled. An empty cell stays bare, so the line ends in ",\r\n".
    EXPECT_EQ(csvLine({"a,b", "say \"hi\"", "two\nlines", " pad", ""}),
              "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" pad\",\r\n");
}

// `records` pairs the physical line on which each record starts (counting from 1) with its cells.
// `badLine` is 0 when the whole text was read.
struct CsvCase {
    const char* name;
    const char* text;
    std::vector<std::pair<int, std::vector<std::string>>> records; // line, cells
    int badLine;
};

TEST(Csv, ReadsRecordsWithTheirLineNumbers) {
    const CsvCase cases[] = {
        {"crlf", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}, 0},
        {"lf and no final end", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}, 0},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a\r\n",
         {{1, {"a"}}},
         0},
        {"blank lines left out", "a\r\n\r\n\nb\r\n", {{1, {"a"}}, {4, {"b"}}}, 0},
        {"empty cells", ",,\r\n", {{1, {"", "", ""}}}, 0},
        {"quoted comma, quote and break",
         "\"x,y\",\"q\"\"q\",\"l1\nl2\"\r\nnext\r\n",
         {{1, {"x,y", "q\"q", "l1\nl2"}}, {3, {"next"}}},
         0},
        {"quoted empty cell", "\"\"\r\n", {{1, {""}}}, 0},
        {"unclosed quote", "a\r\n\"open,b\r\nc\r\n", {{1, {"a"}}}, 2},
        {"a CR before a comma stays, one ending the text goes", "a\r,b\r", {{1, {"a\r", "b"}}}, 0},
        {"empty text", "", {}, 0},
    };
    for (const auto& c : cases) {
        const CsvTable table = parseCsv(c.text);
        EXPECT_EQ(table.badLine, c.badLine) << c.name;
        // This is an ASSERT so that the loop below indexes only records that exist.
        ASSERT_EQ(table.records.size(), c.records.size()) << c.name;
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(table.records[i].line, c.records[i].first) << c.name;
            EXPECT_EQ(table.records[i].cells, c.records[i].second) << c.name;
        }
    }
}

// The reader is told to keep two cells. A record keeps at most its first two cells, while
// cellCount still counts all of them.
TEST(Csv, KeepsTheFirstCellsOfARecordAndCountsTheRest) {
    // 1 << 20 is 1048576 commas, which form a record of 1048577 empty cells. Only two of those
    // cells are kept.
    const std::string commas(1 << 20, ',');
    const std::string text = "a,b,c\r\n" + commas + "\r\n\"x,y\",\"q\nq\",z\r\nlast";
    CsvReader reader(text, 2);
    CsvRecord record;
    const std::vector<std::tuple<int, std::vector<std::string>, std::size_t>> expected{
        {1, {"a", "b"}, 3},
        {2, {"", ""}, commas.size() + 1},
        {3, {"x,y", "q\nq"}, 3},
        {5, {"last"}, 1}};
    for (const auto& [line, cells, count] : expected) {
        // This is an ASSERT so that a missing record stops the test before the values left in
        // `record` from the previous read are compared.
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.line, line);
        EXPECT_EQ(record.cells, cells);
        EXPECT_EQ(record.cellCount, count);
    }
    // After the last record, next returns false, and badLine stays 0 because no quote was left
    // open.
    EXPECT_FALSE(reader.next(record));
    EXPECT_EQ(reader.badLine(), 0);
}

TEST(Csv, ReadsBackWhatItWrites) {
    // The cells cover non-ASCII text, a comma with quotes, an empty cell and a CRLF inside a cell.
    // Each of them must come back unchanged.
    const std::vector<std::string> cells{"№ кв.", "a,\"b\"", "", "x\r\ny"};
    const CsvTable table = parseCsv(csvLine(cells) + csvLine({"2"}));
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[0].cells, cells);
    EXPECT_EQ(table.records[1].line, 3);
}

} // namespace
} // namespace okran
