/*
 * Checks the conversion between interleaved stream bytes, 16-bit or float, and separate left and
 * right float buffers. The first tests compare frame counts, scaling, rounding, saturation and
 * mono mixing with numbers worked out by hand, calling the conversions without naming a vector
 * form. The parameterised test then runs the SSE2 and AVX2 forms beside the scalar one on the same
 * data and expects matching results. A change to the scalar rules therefore shows in the first
 * group, and a vector form that departs from them in the second.
 */
#include "filter/sample_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace sample_conversion;

namespace {

std::vector<uint8_t> pcm16Bytes(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> bytes(values.size() * 2);
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

// The byte count must be even, since all the bytes are copied into the values.
std::vector<int16_t> pcm16Values(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> values(bytes.size() / 2);
  std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

}  // namespace

// The arguments are bytes, bits per sample and channels. 4096 bytes of 16-bit stereo at 4 bytes a
// frame make 1024 frames, and 4099 leave 3 bytes over. Where a frame would have no size, with 4
// bits or no channels, the expected answer is 0.
TEST(SampleConversion, FramesFromBytes) {
  EXPECT_EQ(frameCount(4096, 16, 2), 1024);
  EXPECT_EQ(frameCount(4096, 32, 2), 512);
  EXPECT_EQ(frameCount(4096, 16, 1), 2048);
  EXPECT_EQ(frameCount(4099, 16, 2), 1024) << "a partial frame is not counted";
  EXPECT_EQ(frameCount(0, 16, 2), 0);
  EXPECT_EQ(frameCount(4096, 4, 2), 0) << "no whole bytes per sample";
  EXPECT_EQ(frameCount(4096, 16, 0), 0);
}

// Dividing by a power of two is exact in float, so the results can be compared with plain
// equality. The range is lopsided: -32768 reaches -1.0, but 32767 stays one step below 1.0.
TEST(SampleConversion, Pcm16InputScalesBy2ToTheMinus15) {
  const std::vector<uint8_t> stereo = pcm16Bytes({-32768, 32767, 0, 16384});
  float left[2] = {}, right[2] = {};
  readChannels(stereo.data(), 2, {false, 2}, left, right);
  EXPECT_EQ(left[0], -1.0f);
  EXPECT_EQ(right[0], 32767.0f / 32768.0f);
  EXPECT_EQ(left[1], 0.0f);
  EXPECT_EQ(right[1], 0.5f);

  const std::vector<uint8_t> mono = pcm16Bytes({-16384, 1});
  readChannels(mono.data(), 2, {false, 1}, left, right);
  EXPECT_EQ(left[0], -0.5f);
  EXPECT_EQ(right[0], -0.5f) << "mono goes into both channels";
  EXPECT_EQ(left[1], 1.0f / 32768.0f);
  EXPECT_EQ(right[1], 1.0f / 32768.0f);
}

TEST(SampleConversion, Pcm16OutputRoundsAndSaturates) {
  struct Case {
    float value;
    int16_t expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // One 16-bit step is 1/32768, so n/65536 is n/2 steps: 3 gives 1.5 and rounds to 2, 5 gives 2.5
  // and also rounds to 2. Rounding halves away from zero would make the latter 3. Values past
  // either end, infinities included, stop at the limits, and a not-a-number becomes silence.
  const Case cases[] = {
      {0.5f, 16384},      {-0.5f, -16384},     {1.0f, 32767} /* would wrap to -32768 */,
      {-1.0f, -32768},    {1.5f, 32767},       {-1.5f, -32768},
      {inf, 32767},       {-inf, -32768},      {std::nanf(""), 0},
      {0.99999f, 32767},  {1.0f / 65536.0f, 0} /* 0.5 steps: halves go to even */,
      {3.0f / 65536.0f, 2}, {-3.0f / 65536.0f, -2}, {5.0f / 65536.0f, 2},
      {0.7f / 32768.0f, 1} /* not truncated to 0 */, {-0.7f / 32768.0f, -1}, {0.3f / 32768.0f, 0},
      {100.6f / 32768.0f, 101}, {-100.6f / 32768.0f, -101},
      {32767.0f / 32768.0f, 32767}, {32767.4f / 32768.0f, 32767}, {-32767.6f / 32768.0f, -32768},
  };
  for (const Case& c : cases) {
    // Only the left sample is checked; the negated right one just completes the stereo frame.
    float left[1] = {c.value}, right[1] = {-c.value};
    std::vector<uint8_t> bytes(4);
    writeChannels(left, right, 1, {false, 2}, bytes.data());
    SCOPED_TRACE(c.value);
    EXPECT_EQ(pcm16Values(bytes)[0], c.expected);
  }
}

// The first frame averages 0.5 and 0.25 to 0.375, which is 12288 in 16 bits. The second averages
// to 1.0, which saturates to 32767 as 16-bit but stays 1.0 as float.
TEST(SampleConversion, MonoOutputIsTheAverageOfTheFirstTwoChannels) {
  const float left[3] = {0.5f, 1.0f, -0.25f};
  const float right[3] = {0.25f, 1.0f, -0.25f};
  std::vector<uint8_t> pcm(6);
  writeChannels(left, right, 3, {false, 1}, pcm.data());
  EXPECT_EQ(pcm16Values(pcm), (std::vector<int16_t>{12288, 32767, -8192}));

  std::vector<uint8_t> floats(12);
  writeChannels(left, right, 3, {true, 1}, floats.data());
  float out[3];
  std::memcpy(out, floats.data(), sizeof out);
  EXPECT_EQ(out[0], 0.375f);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], -0.25f);
}

TEST(SampleConversion, FloatStereoIsCopiedUnchangedBothWays) {
  // Includes levels beyond full scale, which float streams must keep, and a negative zero, whose
  // sign only the byte comparison at the end can see.
  const float in[6] = {1.5f, -2.0f, 1e-30f, -0.0f, 0.123456f, 7.0f};
  std::vector<uint8_t> bytes(sizeof in + 1);
  // Sample data need not be aligned.
  std::memcpy(bytes.data() + 1, in, sizeof in);
  float left[3], right[3];
  readChannels(bytes.data() + 1, 3, {true, 2}, left, right);
  EXPECT_EQ(left[1], 1e-30f);
  EXPECT_EQ(right[2], 7.0f);
  std::vector<uint8_t> back(sizeof in + 1);
  writeChannels(left, right, 3, {true, 2}, back.data() + 1);
  EXPECT_EQ(0, std::memcmp(back.data() + 1, in, sizeof in));
}

// Each 16-bit value divided by 32768 fits a float exactly, so writing it back has nothing to
// round.
TEST(SampleConversion, Pcm16RoundTripIsExact) {
  std::vector<int16_t> values;
  // Steps of 7 from -32768 end at 32766, so the positive limit is added separately.
  for (int v = -32768; v <= 32767; v += 7) values.push_back(static_cast<int16_t>(v));
  values.push_back(32767);
  // Stereo needs an even number of values to make whole frames.
  if (values.size() % 2) values.push_back(0);
  std::vector<uint8_t> bytes(values.size() * 2);
  std::memcpy(bytes.data(), values.data(), bytes.size());
  const auto frames = static_cast<int32_t>(values.size() / 2);
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  readChannels(bytes.data(), frames, {false, 2}, left.data(), right.data());
  std::vector<uint8_t> back(bytes.size());
  writeChannels(left.data(), right.data(), frames, {false, 2}, back.data());
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(byteCount(frames, {false, 2}), static_cast<int64_t>(bytes.size()));
}

namespace {

// Comparing bits tells 0.0 from -0.0, which == would not. Not-a-numbers match whatever their bits,
// as the forms may produce different ones.
bool sameOrBothNaN(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Floats of every class the conversions meet: not-a-numbers, infinities, beyond full scale, full scale
// itself and its 16-bit neighbours, the halfway points that round to even, signed zeros, denormals; then
// ordinary levels.
std::vector<float> everyFloatClass() {
  const float inf = std::numeric_limits<float>::infinity();
  const float denormal = std::numeric_limits<float>::denorm_min();
  std::vector<float> values = {std::nanf(""),     -std::nanf("1"),  inf,           -inf,          1.0f,
                               -1.0f,             1.5f,             -2.0f,         3e38f,         -3e38f,
                               65536.0f,          -65537.0f,        32767.0f / 32768.0f, 32767.5f / 32768.0f,
                               -32768.5f / 32768.0f, 0.5f / 32768.0f, -1.5f / 32768.0f, 0.0f,  -0.0f,
                               denormal,          -denormal,        1e-39f,        -1.17e-38f,    0.99999f};
  // The sine stays within 0.7 of zero, so these samples are never clipped.
  for (int i = 0; i < 40; ++i) values.push_back(0.7f * std::sin(0.37f * static_cast<float>(i)));
  return values;
}

}  // namespace

// The vector forms against the scalar reference: every value class, each format and channel count,
// lengths from none to past several steps of the widest (with the narrower forms' tails), data at odd
// addresses.
class VectorForms : public testing::TestWithParam<Vectors> {};

TEST_P(VectorForms, GiveTheScalarReferencesBits) {
  const Vectors form = GetParam();
  // Relies on the forms being ordered from narrowest to widest.
  if (widestVectors() < form) GTEST_SKIP() << "not on this processor";
  const std::vector<float> floats = everyFloatClass();
  std::vector<int16_t> pcm;  // every 16-bit value, in an order that puts extremes next to small ones
  for (int v = 0; v < 65536; ++v) pcm.push_back(static_cast<int16_t>(v * 40503));
  const StreamLayout layouts[] = {{false, 2}, {false, 1}, {true, 2}, {true, 1}};
  for (const StreamLayout layout : layouts) {
    // An SSE register holds four floats and an AVX one eight, so these lengths fall on, just below
    // and just above whole registers. With 15 frames, for example, eight leave seven, and four of
    // those leave three.
    for (int32_t frames : {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 23, 31, 32, 33, 47}) {
      // 11 is no multiple of 4 or 8, so a given value moves to another place in the register as
      // the offset changes.
      for (size_t offset = 0; offset + static_cast<size_t>(frames) <= floats.size(); offset += 11) {
        SCOPED_TRACE(testing::Message() << (layout.isFloat ? "float" : "16-bit") << " x" << layout.channels << ", "
                                        << frames << " frames from " << offset);
        const size_t count = static_cast<size_t>(frames);
        const float* left = floats.data() + offset;
        // Taken backwards from the end, so that left and right carry different values and swapped
        // channels would show.
        std::vector<float> right(floats.rbegin(), floats.rbegin() + static_cast<std::ptrdiff_t>(count));
        const size_t bytes = static_cast<size_t>(byteCount(frames, layout));
        // The spare first byte puts the data at an odd address. It stays zero in both buffers
        // unless a form writes ahead of its start.
        std::vector<uint8_t> vector(bytes + 1), scalar(bytes + 1);
        writeChannels(left, right.data(), frames, layout, vector.data() + 1, form);
        writeChannels(left, right.data(), frames, layout, scalar.data() + 1, Vectors::Scalar);
        if (layout.isFloat) {
          // Compared value by value rather than as bytes, because not-a-numbers may differ in
          // their bits.
          for (size_t k = 0; k < bytes / 4; ++k) {
            float v, s;
            std::memcpy(&v, vector.data() + 1 + 4 * k, 4);
            std::memcpy(&s, scalar.data() + 1 + 4 * k, 4);
            ASSERT_TRUE(sameOrBothNaN(v, s)) << "written value " << k << ": " << v << ", not " << s;
          }
        } else {
          ASSERT_EQ(vector, scalar) << "written 16-bit samples";
        }

        // Read back from data holding the same classes, or every 16-bit value in turn.
        std::vector<uint8_t> in(bytes + 1);
        if (layout.isFloat) {
          std::memcpy(in.data() + 1, floats.data() + offset, bytes);
        } else {
          // Offset 11 starts at value 1067, so successive blocks read different stretches of the
          // 16-bit values.
          std::memcpy(in.data() + 1, pcm.data() + 97 * offset, bytes);
        }
        // The extra last element holds 9.0, a value the input does not contain. The loop below
        // runs to count inclusive, so a form that writes one element too many is caught.
        std::vector<float> vl(count + 1, 9.0f), vr(count + 1, 9.0f), sl(count + 1, 9.0f), sr(count + 1, 9.0f);
        readChannels(in.data() + 1, frames, layout, vl.data(), vr.data(), form);
        readChannels(in.data() + 1, frames, layout, sl.data(), sr.data(), Vectors::Scalar);
        for (size_t k = 0; k <= count; ++k) {
          ASSERT_TRUE(sameOrBothNaN(vl[k], sl[k]) && sameOrBothNaN(vr[k], sr[k]))
              << "frame " << k << ": " << vl[k] << ", " << vr[k] << " not " << sl[k] << ", " << sr[k];
        }
      }
    }
  }
  // Every 16-bit value in one long block, both ways.
  std::vector<uint8_t> all(pcm.size() * 2);
  std::memcpy(all.data(), pcm.data(), all.size());
  std::vector<float> l(pcm.size() / 2), r(pcm.size() / 2), sl(l.size()), sr(l.size());
  const auto frames = static_cast<int32_t>(l.size());
  readChannels(all.data(), frames, {false, 2}, l.data(), r.data(), form);
  readChannels(all.data(), frames, {false, 2}, sl.data(), sr.data(), Vectors::Scalar);
  // Plain equality is enough here, as 16-bit input cannot produce a not-a-number.
  EXPECT_EQ(l, sl);
  EXPECT_EQ(r, sr);
  std::vector<uint8_t> back(all.size());
  writeChannels(l.data(), r.data(), frames, {false, 2}, back.data(), form);
  EXPECT_EQ(back, all);
}

// The scalar form is left out because it is what the others are measured against. Test names must
// be unique, so a further form needs a name of its own in the lambda, which calls everything but
// Sse2 "Avx2".
INSTANTIATE_TEST_SUITE_P(SampleConversion, VectorForms, testing::Values(Vectors::Sse2, Vectors::Avx2),
                         [](const testing::TestParamInfo<Vectors>& i) { return i.param == Vectors::Sse2 ? "Sse2" : "Avx2"; });
