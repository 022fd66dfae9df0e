// A push source for tests: one output pin that offers exactly the media type the test gives
// and, once active, delivers the test's samples from a thread of its own, then end of stream.
// Delivery starts on leaving the stopped state, as a renderer completes its pause only when
// the first sample arrives.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dshowbase/base_filter.h"
#include "dshowbase/media_type.h"
#include "dshowbase/output_pin.h"

namespace testfilters {

// {5E0B7A21-96C4-4D38-A1F2-3B8C0D4E6F71}
inline constexpr CLSID kTestSourceClsid = {0x5e0b7a21, 0x96c4, 0x4d38, {0xa1, 0xf2, 0x3b, 0x8c, 0x0d, 0x4e, 0x6f, 0x71}};

struct SourceSample {
  std::vector<BYTE> data;
  bool hasTimes = false;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  bool hasMediaTimes = false;
  LONGLONG mediaStart = 0;
  LONGLONG mediaStop = 0;
  bool discontinuity = false;
  bool syncPoint = false;
};

class TestSourceFilter;

class TestSourcePin : public dshowbase::CBaseOutputPin {
public:
  TestSourcePin(TestSourceFilter* filter, dshowbase::CCritSec* lock, const AM_MEDIA_TYPE& type, long bufferBytes);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT GetMediaType(int position, dshowbase::CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
  const dshowbase::CMediaType offered;
  const long bufferBytes;
};

class TestSourceFilter : public dshowbase::CBaseFilter {
public:
  // Made with one reference for the caller.
  static TestSourceFilter* Create(const AM_MEDIA_TYPE& type, std::vector<SourceSample> samples);

  int GetPinCount() override { return 1; }
  dshowbase::CBasePin* GetPin(int index) override { return index == 0 ? &pin : nullptr; }

  // Pause from stopped starts delivering; Stop ends delivery and waits for it.
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Stop() override;

  // No delivery thread from now on: the test drives the pin itself.
  void HoldDelivery() { held = true; }

  IPin* OutputPin() { return &pin; }
  TestSourcePin& Pin() { return pin; }
  // Waits (up to milliseconds) until the delivery thread has finished.
  bool WaitUntilDelivered(DWORD milliseconds);
  // The first failing result of GetDeliveryBuffer or Deliver, S_OK when none failed.
  HRESULT DeliveryResult() const { return deliveryResult.load(); }
  // The sample objects delivered, in order (for identity checks only; not referenced).
  std::vector<const void*> DeliveredSamples();

private:
  TestSourceFilter(const AM_MEDIA_TYPE& type, std::vector<SourceSample> samples, long bufferBytes);
  ~TestSourceFilter() override;
  void deliverAll();
  void joinDelivery();

  dshowbase::CCritSec filterLock;
  dshowbase::CCritSec pinLock;
  TestSourcePin pin;
  const std::vector<SourceSample> samples;
  std::thread delivery;
  HANDLE delivered;  // manual-reset event, set when the thread ends
  std::atomic<bool> stopRequested{false};
  bool held = false;
  std::atomic<HRESULT> deliveryResult{S_OK};
  dshowbase::CCritSec recordLock;
  std::vector<const void*> deliveredSamples;
};

}  // namespace testfilters
