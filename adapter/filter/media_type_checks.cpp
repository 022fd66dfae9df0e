/*
 * Reduces a DirectShow media type to plain facts and turns the verdict of filter_rules into an
 * HRESULT. Both checks go through factsOf, so a missing or short format block is judged by the
 * rules as well.
 */
#include "filter/media_type_checks.h"

#include <mmreg.h>
#include <uuids.h>
#include <vfwmsgs.h>

namespace media_type_checks {

filter_rules::AudioTypeFacts factsOf(const AM_MEDIA_TYPE& type) {
  filter_rules::AudioTypeFacts facts;
  facts.isAudio = IsEqualGUID(type.majortype, MEDIATYPE_Audio) != 0;
  facts.temporalCompression = type.bTemporalCompression != FALSE;
  facts.waveFormat = IsEqualGUID(type.formattype, FORMAT_WaveFormatEx) != 0;
  // A null pbFormat counts as 0 bytes whatever cbFormat says, so the size test below also covers
  // the pointer.
  facts.formatBytes = type.pbFormat ? type.cbFormat : 0;
  if (facts.formatBytes >= filter_rules::kWaveFormatBytes) {
    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    facts.formatTag = format->wFormatTag;
    facts.channels = format->nChannels;
    facts.samplesPerSec = format->nSamplesPerSec;
    facts.avgBytesPerSec = format->nAvgBytesPerSec;
    facts.blockAlign = format->nBlockAlign;
    facts.bitsPerSample = format->wBitsPerSample;
  }
  return facts;
}

HRESULT checkAccepted(const AM_MEDIA_TYPE& type, bool stereoOnly) {
  return filter_rules::isAcceptedType(factsOf(type), stereoOnly) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// The order of the types matters: both pins pass the input connection's type first and the
// output's second.
HRESULT checkTransform(const AM_MEDIA_TYPE& input, const AM_MEDIA_TYPE& output, bool stereoOnly) {
  return filter_rules::isAcceptedTransform(factsOf(input), factsOf(output), stereoOnly) ? S_OK
                                                                                          : VFW_E_TYPE_NOT_ACCEPTED;
}

}  // namespace media_type_checks
