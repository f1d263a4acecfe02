// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine_encode/FakeEncoder.h"

#include <cstring>

// C linkage keeps these names unmangled and default visibility keeps them exported even under
// hidden-by-default builds, so each entry point can be found by its plain name once the library is
// loaded.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// One record shared by every entry point; it keeps its contents between files only while this
// library stays loaded.
FakeEncoder g_fake;
// Handed out on a successful init; the other entry points here ignore the handle they receive.
constexpr EncoderStream kHandle = 42;
}  // namespace

// Sits outside the FAKE_WITHOUT_FUNCTIONS guard, so every build of the library exposes the record
// the test configures before a conversion and reads afterwards.
FAKE_EXPORT FakeEncoder* FakeEncoderState()
{
    return &g_fake;
}

#ifndef FAKE_WITHOUT_FUNCTIONS
// The event and the config are recorded before initResult is checked, so a failed init still
// leaves both for inspection while the out-parameters stay unwritten; the unnamed arguments are
// accepted and ignored.
FAKE_EXPORT uint32_t beInitStream(const EncoderConfig* pConfig, uint32_t* pnChunk, uint32_t* pnOutput,
                                  EncoderStream* phStream, int32_t, int32_t, const char*, const char*, const char*,
                                  const char*, const char*, const char*, const char*, int32_t, int32_t, int32_t,
                                  int32_t, int32_t, int32_t)
{
    g_fake.events.push_back("init");
    g_fake.config = *pConfig;
    if (g_fake.initResult != 0)
        return g_fake.initResult;
    *pnChunk = g_fake.chunkSamples;
    *pnOutput = 4096;
    *phStream = kHandle;
    return 0;
}

FAKE_EXPORT uint32_t beEncodeChunkFloatS16NI(EncoderStream, uint32_t nSamples, const float* pLeft, const float* pRight,
                                             uint8_t* pOutput, uint32_t* pnWritten)
{
    g_fake.events.push_back("encode");
    // pLeft and pRight are read only when nSamples is nonzero, so an empty call never touches the
    // buffers; a null right buffer marks a call carrying one channel.
    g_fake.encodeCalls.push_back(
        {nSamples, pRight == nullptr, nSamples ? pLeft[0] : 0.0f, nSamples && pRight ? pRight[0] : 0.0f});
    // The call is logged before the failure check, so failing calls still show up in events and
    // encodeCalls.
    if (g_fake.encodeResult != 0)
        return g_fake.encodeResult;
    // The caller's buffer must hold bytesPerCall bytes; 'e' bytes here and 'd' bytes at deinit let
    // a test tell encode output from flush output in the file.
    std::memset(pOutput, 'e', g_fake.bytesPerCall);
    *pnWritten = g_fake.bytesPerCall;
    return 0;
}

FAKE_EXPORT uint32_t beDeinitStream(EncoderStream, uint8_t* pOutput, uint32_t* pnWritten)
{
    g_fake.events.push_back("deinit");
    std::memset(pOutput, 'd', g_fake.bytesPerCall);
    *pnWritten = g_fake.bytesPerCall;
    // The flush bytes are written even when deinitResult reports failure.
    return g_fake.deinitResult;
}

FAKE_EXPORT uint32_t beCloseStream(EncoderStream)
{
    g_fake.events.push_back("close");
    return 0;
}

FAKE_EXPORT uint32_t beWriteVBRHeader(const char* pszPath)
{
    g_fake.events.push_back("vbrheader");
    // This and beWriteInfoTag share taggedPath, so it holds whichever path was written last.
    g_fake.taggedPath = pszPath;
    return 0;
}

#ifndef FAKE_WITHOUT_INFO_TAG
// A build with FAKE_WITHOUT_INFO_TAG lacks this entry point while keeping beWriteVBRHeader.
FAKE_EXPORT uint32_t beWriteInfoTag(EncoderStream, const char* pszPath)
{
    g_fake.events.push_back("infotag");
    g_fake.taggedPath = pszPath;
    return 0;
}
#endif
#endif
