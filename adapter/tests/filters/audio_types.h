// Audio media types for tests: MEDIATYPE_Audio with a WAVEFORMATEX block.
#pragma once

#include <windows.h>
#include <mmreg.h>

#include "dshowbase/media_type.h"

namespace testfilters {

// tag WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT; the subtype follows the tag.
dshowbase::CMediaType audioType(WORD tag, WORD channels, WORD bitsPerSample, DWORD samplesPerSecond = 44100);
inline dshowbase::CMediaType floatStereo(DWORD rate = 44100) { return audioType(WAVE_FORMAT_IEEE_FLOAT, 2, 32, rate); }
inline dshowbase::CMediaType pcm16Stereo(DWORD rate = 44100) { return audioType(WAVE_FORMAT_PCM, 2, 16, rate); }
inline dshowbase::CMediaType pcm16Mono(DWORD rate = 44100) { return audioType(WAVE_FORMAT_PCM, 1, 16, rate); }

}  // namespace testfilters
