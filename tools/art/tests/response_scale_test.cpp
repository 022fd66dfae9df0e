#include "response_scale.h"

#include <gtest/gtest.h>

#include "response_art.h"

using lindrel::art::rowOfDecibels;

// One background grid serves all three scales: the quarters of each span land on the same rows,
// so the legends' values sit on the grid lines whichever scale is shown.
TEST(ResponseScale, QuartersOfEverySpanFallOnTheGridRows)
{
    const auto rows = lindrel::art::gridRows();
    const std::array<int, 9> expected{0, 12, 24, 36, 47, 58, 70, 82, 94};
    EXPECT_EQ(rows, expected);
    for (double scale : {0.2, 0.5, 1.0, static_cast<double>(0.2f), static_cast<double>(0.5f)}) {
        for (int q = 0; q < 9; ++q) {
            const double db = 24.0 * scale * (4 - q) / 4.0;
            EXPECT_EQ(rowOfDecibels(db, scale), rows[q]) << "scale " << scale << ", " << db << " dB";
        }
    }
}

TEST(ResponseScale, RowsAreLimitedAroundTheDisplay)
{
    EXPECT_EQ(rowOfDecibels(40.0, 0.2), -10);
    EXPECT_EQ(rowOfDecibels(-40.0, 0.2), 105);
}

TEST(ResponseScale, FrequencyColumnsFollowTheCurveEntries)
{
    EXPECT_DOUBLE_EQ(lindrel::art::columnOfFrequency(10.0), 0.0);
    EXPECT_NEAR(lindrel::art::columnOfFrequency(100.0), 96.91929, 1e-4);
    EXPECT_NEAR(lindrel::art::columnOfFrequency(20000.0), 319.9, 0.05);
}
