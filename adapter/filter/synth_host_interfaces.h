// The COM interfaces of the soft-synth side: what the filter serves to an instrument host
// (ISynthPort, ISourceSettings, INameList) and what it calls on the host's objects (the time
// converter, the time map and the event lists). Slots follow IUnknown in declaration order.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstdint>

struct INameList;
struct IHostEventList;
struct ILiveMidiList;

// {47E8C0B9-D251-4A3E-BF16-9C0D72E4A53F}
constexpr GUID IID_ISynthPort = {0x47e8c0b9, 0xd251, 0x4a3e, {0xbf, 0x16, 0x9c, 0x0d, 0x72, 0xe4, 0xa5, 0x3f}};
// {C9A2F6D4-3E18-4B70-8D5C-21F0B7E6943A}
constexpr GUID IID_ISourceSettings = {0xc9a2f6d4, 0x3e18, 0x4b70, {0x8d, 0x5c, 0x21, 0xf0, 0xb7, 0xe6, 0x94, 0x3a}};
// A name list answers both.
// {A86E2C17-F93B-4D04-87C5-3E9D0F1B62A8}
constexpr GUID IID_INameList = {0xa86e2c17, 0xf93b, 0x4d04, {0x87, 0xc5, 0x3e, 0x9d, 0x0f, 0x1b, 0x62, 0xa8}};
// {5F0C8E31-A4D6-4B27-9E3F-8D1C60B2A4E7}
constexpr GUID IID_INameListBase = {0x5f0c8e31, 0xa4d6, 0x4b27, {0x9e, 0x3f, 0x8d, 0x1c, 0x60, 0xb2, 0xa4, 0xe7}};
// The host's objects.
// {0E6B4D28-91C7-4F35-A2D9-6B83E1C07F54}
constexpr GUID IID_IHostTimeConverter = {0x0e6b4d28, 0x91c7, 0x4f35, {0xa2, 0xd9, 0x6b, 0x83, 0xe1, 0xc0, 0x7f, 0x54}};
// {D73F15A0-6B2E-4C89-B4E1-F02A9C85D316}
constexpr GUID IID_IHostTimeMap = {0xd73f15a0, 0x6b2e, 0x4c89, {0xb4, 0xe1, 0xf0, 0x2a, 0x9c, 0x85, 0xd3, 0x16}};

struct ISynthPort : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Connect(IUnknown* hostObject) = 0;                                  // 3
  virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;                                                   // 4
  virtual HRESULT STDMETHODCALLTYPE Start(LONGLONG time) = 0;                                           // 5
  virtual HRESULT STDMETHODCALLTYPE Loop(LONGLONG start, LONGLONG end) = 0;                             // 6
  virtual HRESULT STDMETHODCALLTYPE Stop(LONG argument) = 0;                                            // 7
  virtual HRESULT STDMETHODCALLTYPE Events(DWORD, DWORD, LONG source, IHostEventList* list) = 0;        // 8
  virtual HRESULT STDMETHODCALLTYPE LiveMidi(LONG source, ILiveMidiList* list) = 0;                     // 9
  virtual HRESULT STDMETHODCALLTYPE BankIndexes(LONG** indexes, LONG* count) = 0;                       // 10
  virtual HRESULT STDMETHODCALLTYPE CheckRange(LONG a, LONG b) = 0;                                     // 11
  virtual HRESULT STDMETHODCALLTYPE CheckRangeOk(LONG a, LONG b) = 0;                                   // 12
  virtual HRESULT STDMETHODCALLTYPE Bank(LONG index, INameList** bank) = 0;                             // 13
  virtual HRESULT STDMETHODCALLTYPE Unused14(DWORD, DWORD, DWORD) = 0;                                  // 14
  virtual HRESULT STDMETHODCALLTYPE Unused15(DWORD) = 0;                                                // 15
  virtual HRESULT STDMETHODCALLTYPE Unused16(DWORD) = 0;                                                // 16
  virtual HRESULT STDMETHODCALLTYPE ParameterNames(INameList** names) = 0;                              // 17
};

// One per-source setting: kind 1 the mute flags, 2 to 5 the velocity and key shifts.
struct SourceSettingMessage {
  int32_t kind;
  int32_t source;
  uint8_t value;
  uint8_t mask;
};

struct ISourceSettings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Apply(const SourceSettingMessage* message) = 0;  // 3
};

struct INameList : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Title(char* buffer, LONG size) = 0;
  virtual HRESULT STDMETHODCALLTYPE Count(LONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Name(LONG index, char* buffer, LONG size) = 0;
  virtual HRESULT STDMETHODCALLTYPE NamesSet(LONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE FirstPosition(LONG* position) = 0;
  virtual HRESULT STDMETHODCALLTYPE Next(LONG* position, LONG* index, char* buffer, LONG size) = 0;
  virtual HRESULT STDMETHODCALLTYPE Lookup(LONG index, char* buffer, LONG size) = 0;
};

// The host's tempo map. Slot 3 gives a host time in milliseconds; the others serve the
// plug-in's time information.
struct IHostTimeConverter : IUnknown {
  virtual LONGLONG STDMETHODCALLTYPE MillisecondsAt(LONGLONG hostTime) = 0;  // 3
  virtual LONGLONG STDMETHODCALLTYPE TicksAt(LONGLONG milliseconds) = 0;
  virtual LONG STDMETHODCALLTYPE TicksPerQuarterNote() = 0;
  virtual LONG STDMETHODCALLTYPE TempoAt(LONGLONG ticks) = 0;  // hundredths of a beat per minute
};

// What the time map converts in place: {format 3, 0, host time} in, the value in the target
// format out.
struct HostTimeRecord {
  int32_t format;
  int32_t reserved;
  int64_t value;
};

struct IHostTimeMap : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Convert(HostTimeRecord* record, LONG targetFormat) = 0;  // 3
};

// A list of 20-byte host event records.
struct IHostEventList : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reserved() = 0;                           // 3
  virtual HRESULT STDMETHODCALLTYPE Count(LONG* count) = 0;                   // 4
  virtual HRESULT STDMETHODCALLTYPE Get(LONG index, BYTE record[20]) = 0;     // 5
};

// Live short messages, fetched in order until Next fails.
struct ILiveMidiList : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Next(LONGLONG* hostTime, BYTE* status, BYTE* data1, BYTE* data2) = 0;  // 3
};
