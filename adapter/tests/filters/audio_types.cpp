/*
 * Builds a complete audio media type from four numbers, deriving the remaining format fields so
 * that they agree with each other.
 */
#include "audio_types.h"

#include <uuids.h>

namespace testfilters {

dshowbase::CMediaType audioType(WORD tag, WORD channels, WORD bitsPerSample, DWORD samplesPerSecond) {
  dshowbase::CMediaType type(MEDIATYPE_Audio);
  type.subtype = tag == WAVE_FORMAT_IEEE_FLOAT ? MEDIASUBTYPE_IEEE_FLOAT : MEDIASUBTYPE_PCM;
  type.formattype = FORMAT_WaveFormatEx;
  type.bFixedSizeSamples = TRUE;
  type.bTemporalCompression = FALSE;
  WAVEFORMATEX format{};
  format.wFormatTag = tag;
  format.nChannels = channels;
  format.nSamplesPerSec = samplesPerSecond;
  format.wBitsPerSample = bitsPerSample;
  // Float stereo has 2 * 32 / 8 = 8 bytes a frame, at 44100 Hz 352800 bytes a second; 16-bit mono
  // has 2 and 88200.
  format.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
  format.nAvgBytesPerSec = samplesPerSecond * format.nBlockAlign;
  type.lSampleSize = format.nBlockAlign;
  type.SetFormat(reinterpret_cast<const BYTE*>(&format), sizeof format);
  return type;
}

}  // namespace testfilters
