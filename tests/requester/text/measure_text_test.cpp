// Measurement boxes: the formatted texts and what each typed key makes of them.
#include "text/measure_text.h"

#include <gtest/gtest.h>

namespace sendix::text {
namespace {

// Suffix and number of decimals. The blank in " mm" belongs to the suffix, so it is not part of
// the number and cannot be typed into.
const MeasureUnit inch{QStringLiteral("\""), 2};
const MeasureUnit mm{QStringLiteral(" mm"), 0};

TEST(MeasureText, FormatsInTheUnitWithItsSuffix)
{
    // The value is already in the unit, so nothing is converted: 25.4 only loses its decimals. A
    // value that rounds to zero must not keep its minus sign, as -0.001 shows.
    EXPECT_EQ(measure_text(25.4, mm), QStringLiteral("25 mm"));
    EXPECT_EQ(measure_text(48, inch), QStringLiteral("48.00\""));
    EXPECT_EQ(measure_text(-0.001, inch), QStringLiteral("0.00\""));
    EXPECT_EQ(measure_number_length(QStringLiteral("12.50\"")), 5);
}

TEST(MeasureKey, DigitsPointsAndTheSuffix)
{
    // The cursor counts the characters in front of it. A selection_start of -1 goes with rows that
    // have nothing selected. In refused rows the last two fields are mere fillers.
    struct Case {
        const char* name;
        QString text;
        int cursor, selection_start, selection_length;
        char typed;
        const MeasureUnit* unit;
        bool accepted;
        // The whole text after the key, suffix included. A point typed at 1 in 15.00" keeps the 1,
        // drops the 5 and takes over the old decimals: 1.00" with the cursor at 2, behind the
        // point. A 7 typed at 2 in 1.25" overwrites the 2, giving 1.75" and cursor 3, so the
        // number of decimals stays fixed.
        QString result;
        int result_cursor;
    } cases[] = {
        {"digit replaces the selected number", "25 mm", 2, 0, 2, '1', &mm, true, "1 mm", 1},
        {"digit at the end of the number", "1 mm", 1, -1, 0, '0', &mm, true, "10 mm", 2},
        {"no point in millimetres", "10 mm", 2, -1, 0, '.', &mm, false, "", 0},
        {"letters are refused", "10 mm", 2, -1, 0, 'x', &mm, false, "", 0},
        {"nothing inside the suffix", "10 mm", 4, -1, 0, '5', &mm, false, "", 0},
        {"inch number rebuilt with two places", "0.00\"", 4, 0, 4, '5', &inch, true, "5.00\"", 1},
        {"digit in front of the point", "5.00\"", 0, -1, 0, '1', &inch, true, "15.00\"", 1},
        {"point moves left and drops digits between", "15.00\"", 1, -1, 0, '.', &inch, true, "1.00\"", 2},
        {"point after the old one only rebuilds", "1.25\"", 3, -1, 0, '.', &inch, true, "1.25\"", 2},
        {"digit within the decimals overwrites", "1.25\"", 2, -1, 0, '7', &inch, true, "1.75\"", 3},
        {"digit past the decimals is refused", "1.25\"", 4, -1, 0, '9', &inch, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeasureEdit e =
            measure_key(c.text, c.cursor, c.selection_start, c.selection_length, QChar(c.typed), *c.unit);
        EXPECT_EQ(e.accepted, c.accepted);
        // For a refused key only the refusal is checked; what text and cursor then hold is left
        // open.
        if (c.accepted) {
            EXPECT_EQ(e.text, c.result);
            EXPECT_EQ(e.cursor, c.result_cursor);
        }
    }
}

}  // namespace
}  // namespace sendix::text
