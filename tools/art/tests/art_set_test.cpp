/*
 * Checks the drawn art set against a table of bitmap ids and sizes. The set is drawn once for the
 * suite and held in a static pointer; the test indexes its images by id and compares them with the
 * table.
 */
#include <gtest/gtest.h>

#include <map>

#include "art_set.h"

namespace {

struct Expected {
    int id;
    int width;
    int height;
};

// The editor's bitmap table: ids, sizes and (stacked) frame counts.
constexpr Expected kTable[] = {
    {11500, 640, 437},     {11510, 28, 40},       {11511, 28, 40},       {11512, 28, 40},
    {11513, 28, 40},       {11514, 42, 66},       {11515, 46, 48},       {11518, 26, 36},
    {11520, 11, 33},       {11521, 11, 33},       {11532, 18, 306},      {11533, 20, 306},
    {11540, 26, 38},       {11543, 26, 38},       {11546, 26, 38},       {11548, 26, 38},
    {11550, 26, 38},       {11552, 26, 38},       {11554, 26, 38},       {11542, 26, 40},
    {11556, 26, 40},       {11541, 35, 1785},     {11544, 35, 1785},     {11547, 35, 1785},
    {11549, 35, 1785},     {11551, 35, 1785},     {11553, 35, 1785},     {11555, 35, 1785},
    {11561, 55, 2805},     {11562, 35, 1785},     {11580, 400, 125},
};

class ArtSetTest : public testing::Test {
protected:
    // Drawing happens once here rather than before each test; TearDownTestSuite frees the set.
    static void SetUpTestSuite() { set_ = new lindrel::art::ArtSet(lindrel::art::drawArtSet()); }
    static void TearDownTestSuite() { delete set_; }
    static lindrel::art::ArtSet* set_;
};

lindrel::art::ArtSet* ArtSetTest::set_ = nullptr;

}  // namespace

TEST_F(ArtSetTest, DrawsEveryListedBitmapAtItsSize)
{
    // The streamed message is evaluated on failure, so front() is reached when there is a problem
    // to show.
    EXPECT_TRUE(set_->problems.empty()) << set_->problems.front();
    std::map<int, const lindrel::art::RgbImage*> drawn;
    for (const auto& b : set_->bitmaps) drawn[b.id] = &b.image;
    // Equal counts, together with the lookups below, rule out ids that the table does not list.
    EXPECT_EQ(drawn.size(), std::size(kTable));
    for (const Expected& e : kTable) {
        // Must stop the test: on a missing id, operator[] below would insert a null pointer and
        // dereference it.
        ASSERT_TRUE(drawn.count(e.id)) << e.id;
        EXPECT_EQ(drawn[e.id]->width, e.width) << e.id;
        EXPECT_EQ(drawn[e.id]->height, e.height) << e.id;
    }
}
