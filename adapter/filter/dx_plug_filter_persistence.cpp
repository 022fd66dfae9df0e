// The filter's saved state. The stream layout is not written yet: saving and loading refuse
// rather than store or accept an empty state.
#include "filter/dx_plug_filter.h"

HRESULT DxPlugFilter::WriteToStream(IStream*) { return E_NOTIMPL; }
HRESULT DxPlugFilter::ReadFromStream(IStream*) { return E_NOTIMPL; }
int DxPlugFilter::SizeMax() { return 0; }
