/*
 * Checks how bitmaps are loaded through the provider and how long they live when controls share
 * them. The fixture serves resources from a map and counts the requests. The sharing tests watch a
 * flag that the bitmap's destructor sets, along with the reference count.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "kit_test_support.h"

namespace {

// A 2 x 1 picture as a bare bitmap resource (no file header), 24 bits, bottom-up.
std::vector<std::uint8_t> tinyResource() {
  // A 40-byte header and one row: 2 pixels of 3 bytes make 6, padded to 8 because rows end on a
  // multiple of four.
  std::vector<std::uint8_t> b(40 + 8, 0);
  b[0] = 40;
  b[4] = 2;
  b[8] = 1;
  b[12] = 1;
  b[14] = 24;
  const std::uint8_t pixels[] = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40};  // blue, green, red
  std::copy(std::begin(pixels), std::end(pixels), b.begin() + 40);
  return b;
}

class BitmapProviderTest : public ::testing::Test {
protected:
  BitmapProviderTest() {
    resources[11500] = tinyResource();
    resources[11501] = {'B', 'M', 1, 2, 3};  // corrupt
    kit::setBitmapProvider([this](long id) -> std::span<const std::uint8_t> {
      ++requests;
      const auto found = resources.find(id);
      if (found == resources.end()) return {};
      return found->second;
    });
  }
  // The provider captures this fixture, so it must be removed before the fixture's map goes away.
  ~BitmapProviderTest() override { kit::setBitmapProvider(nullptr); }

  std::map<long, std::vector<std::uint8_t>> resources;
  int requests = 0;
};

TEST_F(BitmapProviderTest, LoadsByResourceNumber) {
  CBitmap bitmap(11500);
  EXPECT_TRUE(bitmap.isLoaded());
  EXPECT_EQ(bitmap.getResourceID(), 11500);
  EXPECT_EQ(bitmap.getWidth(), 2);
  EXPECT_EQ(bitmap.getHeight(), 1);
  EXPECT_EQ(bitmap.getImage().at(1, 0), 0x405060u);  // opaque: kept in the frame buffer's form
  EXPECT_EQ(requests, 1);
}

TEST_F(BitmapProviderTest, MissingOrCorruptBitmapsAreEmptyAndDrawNothing) {
  for (long id : {11501L, 99999L}) {
    CBitmap bitmap(id);
    EXPECT_FALSE(bitmap.isLoaded()) << id;
    EXPECT_EQ(bitmap.getWidth(), 0);
    // The buffer starts in a known colour, so any pixel an empty bitmap drew at the corner would
    // show.
    kit::PixelBuffer buffer(4, 4, 0x123456);
    CDrawContext context(nullptr, &buffer);
    bitmap.draw(&context, CRect(0, 0, 4, 4));
    bitmap.drawTransparent(&context, CRect(0, 0, 4, 4));
    EXPECT_EQ(buffer.at(0, 0), 0x123456u);
  }
}

TEST(Bitmap, NoProviderMeansNoBitmap) {
  kit::setBitmapProvider(nullptr);
  EXPECT_FALSE(CBitmap(11500).isLoaded());
}

class CountedBitmap : public CBitmap {
public:
  // The flag is held by reference and written in the destructor, so it must outlive the bitmap.
  // The tests declare it before the bitmap for that reason.
  CountedBitmap(bool& deletedFlag) : CBitmap(kit_test::makeImage(4, 4, [](int, int) { return 0xFF000000u; })), deleted(deletedFlag) {}
  ~CountedBitmap() override { deleted = true; }

private:
  bool& deleted;
};

// The editor's pattern: load, hand to the controls (each remembers), forget at once;
// the bitmap lives exactly as long as the last control using it.
class BitmapSharing : public kit_test::KitFixture {};

TEST_F(BitmapSharing, LivesAsLongAsTheLastControlThatUsesIt) {
  bool deleted = false;
  auto* bitmap = new CountedBitmap(deleted);
  auto* first = add(new COnOffButton(CRect(0, 0, 4, 2), &listener, 1, bitmap));
  auto* second = add(new CKnob(CRect(10, 0, 14, 4), &listener, 2, bitmap, nullptr));
  // One reference from creation and one from each of the two controls.
  EXPECT_EQ(bitmap->getNbReference(), 3);
  bitmap->forget();
  EXPECT_EQ(bitmap->getNbReference(), 2);

  frame->removeView(first);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(bitmap->getNbReference(), 1);
  // The knob stays in the frame but drops the last reference, which deletes the bitmap. The
  // pointer must not be used after this.
  second->setBackground(nullptr);
  EXPECT_TRUE(deleted);
}

TEST_F(BitmapSharing, DeletingTheFrameReleasesEveryControlAndBitmap) {
  bool deleted = false;
  auto* bitmap = new CountedBitmap(deleted);
  add(new COnOffButton(CRect(0, 0, 4, 2), &listener, 1, bitmap));
  add(new CHorizontalSwitch(CRect(0, 4, 4, 6), &listener, 2, 2, 2, 2, bitmap));
  bitmap->forget();
  // Deleting the frame deletes its controls, and their destructors give back the two remaining
  // references.
  frame.reset();
  EXPECT_TRUE(deleted);
}

}  // namespace
