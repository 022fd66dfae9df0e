// Media-type helpers: deep copies in task memory, equality and partial matching.
#include <windows.h>
#include <mmreg.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include "dshowbase/media_type.h"

namespace {

using dshowbase::CMediaType;

// Builds a 16-bit PCM type. The block alignment and byte rate stay zero, because these tests
// compare the format only as bytes and never play it.
CMediaType wave(WORD channels, DWORD rate) {
  CMediaType type(MEDIATYPE_Audio);
  type.subtype = MEDIASUBTYPE_PCM;
  type.formattype = FORMAT_WaveFormatEx;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  EXPECT_TRUE(type.SetFormat(reinterpret_cast<const BYTE*>(&format), sizeof format));
  return type;
}

// Changing the copy's channel count must not reach the original, which would happen if both shared
// one format block.
TEST(MediaTypeTest, CopiesOwnTheirFormatBlock) {
  CMediaType original = wave(2, 44100);
  CMediaType copy(original);
  ASSERT_NE(original.Format(), copy.Format());
  EXPECT_TRUE(copy == original);
  reinterpret_cast<WAVEFORMATEX*>(copy.Format())->nChannels = 1;
  EXPECT_TRUE(copy != original);
  // Assignment replaces the altered block with a new copy, making the two equal again.
  copy = original;
  EXPECT_TRUE(copy == original);
  copy = copy;  // self-assignment keeps the block
  EXPECT_TRUE(copy == original);

  AM_MEDIA_TYPE* created = dshowbase::CreateMediaType(&original);
  ASSERT_NE(nullptr, created);
  EXPECT_NE(original.pbFormat, created->pbFormat);
  EXPECT_TRUE(dshowbase::MediaTypesEqual(original, *created));
  dshowbase::DeleteMediaType(created);
  // Deleting null is allowed and does nothing.
  dshowbase::DeleteMediaType(nullptr);

  copy.Clear();
  EXPECT_EQ(nullptr, copy.Format());
  EXPECT_EQ(0u, copy.FormatLength());
  // Clear resets all three GUIDs to GUID_NULL, which counts as partially specified.
  EXPECT_TRUE(copy.IsPartiallySpecified());
  EXPECT_FALSE(original.IsPartiallySpecified());
}

TEST(MediaTypeTest, EqualityComparesTypesAndFormatBytes) {
  CMediaType stereo = wave(2, 44100);
  CMediaType otherSubtype = stereo;
  otherSubtype.subtype = MEDIASUBTYPE_IEEE_FLOAT;
  // Same GUIDs as stereo but a format length of zero, so the comparison fails on length before any
  // bytes are read.
  CMediaType noFormat(MEDIATYPE_Audio);
  noFormat.subtype = MEDIASUBTYPE_PCM;
  noFormat.formattype = FORMAT_WaveFormatEx;
  struct Case {
    const char* name;
    CMediaType other;
    bool equal;
  };
  // The cases hold deep copies, so each one owns its own format block.
  const Case cases[] = {
      {"same", wave(2, 44100), true},
      {"other rate", wave(2, 48000), false},
      {"other subtype", otherSubtype, false},
      {"no format block", noFormat, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.equal, dshowbase::MediaTypesEqual(stereo, c.other)) << c.name;
}

TEST(MediaTypeTest, PartialTypesMatchWhatTheyLeaveOpen) {
  CMediaType stereo = wave(2, 44100);
  CMediaType audio(MEDIATYPE_Audio);
  CMediaType video(MEDIATYPE_Video);
  // The default constructor leaves the major type open, so only the subtype takes part in the
  // match.
  CMediaType pcm;
  pcm.subtype = MEDIASUBTYPE_PCM;
  CMediaType waveFormatOnly;
  waveFormatOnly.formattype = FORMAT_WaveFormatEx;
  CMediaType otherRate;
  otherRate.formattype = FORMAT_WaveFormatEx;
  // The temporary from wave lives until the end of this statement, long enough for SetFormat to
  // copy its bytes.
  otherRate.SetFormat(wave(2, 48000).Format(), sizeof(WAVEFORMATEX));
  struct Case {
    const char* name;
    const CMediaType* partial;
    bool matches;
  };
  // Channels, bits and GUIDs agree in the other-rate case; only the samples per second differ, so
  // the byte comparison alone must reject it. The case without a block passes because a missing
  // block leaves the format open.
  const Case cases[] = {
      {"nothing given", nullptr, true},
      {"major type", &audio, true},
      {"other major type", &video, false},
      {"subtype", &pcm, true},
      {"format type without a block", &waveFormatOnly, true},
      {"format block of another rate", &otherRate, false},
      {"the type itself", &stereo, true},
  };
  // Stands in for the null entry: with all three GUIDs open and no block, it matches everything.
  CMediaType empty;
  for (const Case& c : cases) EXPECT_EQ(c.matches, stereo.MatchesPartial(c.partial ? *c.partial : empty)) << c.name;
}

}  // namespace
