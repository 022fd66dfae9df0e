// The format rules applied to DirectShow media types: what both pins answer about a type.
#pragma once

#include <windows.h>
#include <strmif.h>

#include "filter/audio_format_rules.h"

namespace media_type_checks {

// Reads the WAVEFORMATEX fields only when the block holds a whole one.
filter_rules::AudioTypeFacts factsOf(const AM_MEDIA_TYPE& type);

// S_OK or VFW_E_TYPE_NOT_ACCEPTED.
HRESULT checkAccepted(const AM_MEDIA_TYPE& type, bool stereoOnly);
HRESULT checkTransform(const AM_MEDIA_TYPE& input, const AM_MEDIA_TYPE& output, bool stereoOnly);

}  // namespace media_type_checks
