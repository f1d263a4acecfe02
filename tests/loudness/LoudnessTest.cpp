// SPDX-License-Identifier: GPL-3.0-or-later
// The meter and the album pooling against libebur128 measuring the same
// audio in one piece, the worker channel's text form, and the tag values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include <ebur128.h>

#include "loudness/KWeighting.h"
#include "loudness/LoudnessMeter.h"
#include "loudness/ReplayGain.h"

namespace {

// Interleaved 32-bit audio: a tone whose level swells and falls, with a
// second of silence in the middle, so both gates have blocks to drop.
std::vector<int32_t> MakeAudio(unsigned nChannels, unsigned long nRate, double dSeconds, double dPeak, double dHz)
{
    // The frame count is truncated, so 6 s at 8000 Hz gives 48000 frames. Silence runs from half
    // the length for one second: for 6 s, that is from 3.0 s up to 4.0 s.
    const size_t nFrames = static_cast<size_t>(dSeconds * nRate);
    std::vector<int32_t> samples(nFrames * nChannels);
    for (size_t i = 0; i < nFrames; ++i) {
        const double t = static_cast<double>(i) / nRate;
        const bool bSilent = t >= dSeconds / 2 && t < dSeconds / 2 + 1.0;
        // The swell moves between 0.1 and 1.0 with a period of about 3.3 s, so the sample peak
        // stays just under dPeak. With dPeak 0.7 the meter's peak is expected within 0.01 of 0.7.
        const double dSwell = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 0.3 * t);
        for (unsigned c = 0; c < nChannels; ++c) {
            // Channel c carries dHz·(c+1), so a stereo track has different tones on its two
            // channels and both channels are exercised.
            const double v = bSilent ? 0.0 : dPeak * dSwell * std::sin(2 * std::numbers::pi * dHz * (c + 1) * t);
            // This scales to the full int32 range; it stays in range only while dPeak·dSwell is at
            // most 1.
            samples[i * nChannels + c] = static_cast<int32_t>(v * 2147483647.0);
        }
    }
    return samples;
}

// Fed in uneven pieces, as encoder chunks and block ends never line up.
TrackLoudness Measure(const std::vector<int32_t>& samples, unsigned nChannels, unsigned long nRate)
{
    CLoudnessMeter meter;
    EXPECT_TRUE(meter.Start(nChannels, nRate));
    const size_t nFrames = samples.size() / nChannels;
    // The piece sizes cycle, including 1 and 7 frames, so pieces start and end anywhere inside the
    // meter's blocks. min() trims the last piece to the frames left.
    const size_t kPieces[] = {1152, 7, 4410, 1, 333};
    for (size_t nDone = 0, nPiece = 0; nDone < nFrames; ++nPiece) {
        const size_t nTake = std::min(kPieces[nPiece % std::size(kPieces)], nFrames - nDone);
        meter.AddFrames(samples.data() + nDone * nChannels, nTake);
        nDone += nTake;
    }
    const std::optional<TrackLoudness> result = meter.Result();
    EXPECT_TRUE(result.has_value());
    // A failed Result yields a default TrackLoudness, so the loop keeps going after the EXPECT
    // above reports the failure.
    return result.value_or(TrackLoudness{});
}

// libebur128 on its own, fed the whole track at once.
struct Reference
{
    // Integrated loudness and sample peak are always requested. nMode 0 gives exact gating, and
    // EBUR128_MODE_HISTOGRAM gives binned gating.
    Reference(const std::vector<int32_t>& samples, unsigned nChannels, unsigned long nRate, int nMode)
        : pState(ebur128_init(nChannels, nRate, nMode | EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK))
    {
        // The whole track goes in one call, so any difference from Measure comes from the meter's
        // handling of pieces.
        ebur128_add_frames_int(pState, samples.data(), samples.size() / nChannels);
    }
    ~Reference() { ebur128_destroy(&pState); }
    double Loudness() const
    {
        double d = 0;
        ebur128_loudness_global(pState, &d);
        return d;
    }
    ebur128_state* pState;
};

struct Shape
{
    unsigned channels;
    unsigned long rate;
};
// The shapes cover mono and stereo, and low rates (8000, 11025) as well as common ones.
const Shape kShapes[] = {{1, 8000}, {2, 44100}, {2, 48000}, {1, 11025}};

TEST(LoudnessMeter, AgreesWithLibebur128OnTheWholeTrack)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.channels) + " ch " + std::to_string(shape.rate) + " Hz");
        const std::vector<int32_t> samples = MakeAudio(shape.channels, shape.rate, 6.0, 0.7, 997.0);
        const TrackLoudness track = Measure(samples, shape.channels, shape.rate);
        const Reference exact(samples, shape.channels, shape.rate, 0);
        const Reference binned(samples, shape.channels, shape.rate, EBUR128_MODE_HISTOGRAM);
        // Bins of 0.1 LU cost at most 0.05 LU.
        EXPECT_NEAR(track.loudness, exact.Loudness(), 0.05);
        // The kept blocks are libebur128's, gated as its histogram mode gates them.
        EXPECT_NEAR(track.loudness, binned.Loudness(), 1e-9);
        // The expected peak is the highest libebur128 sample peak over all channels, and the meter
        // must match it exactly.
        double dPeak = 0;
        for (unsigned c = 0; c < shape.channels; ++c) {
            double dChannel = 0;
            ebur128_sample_peak(exact.pState, c, &dChannel);
            dPeak = std::max(dPeak, dChannel);
        }
        EXPECT_DOUBLE_EQ(track.peak, dPeak);
        EXPECT_NEAR(track.peak, 0.7, 0.01);
    }
}

// Every 400 ms block of varied signals, weighed here and by libebur128:
// tones from the high pass's edge to near Nyquist, full-scale noise, and
// silence after a loud tone (whose decay runs into the flushed states).
TEST(KWeighting, BlocksAgreeWithLibebur128)
{
    const struct
    {
        const char* name;
        // A plain function pointer is used here; the captureless lambdas below convert to it.
        double (*sample)(double t, unsigned channel, std::mt19937& random);
    } kSignals[] = {
        {"20 Hz", [](double t, unsigned, std::mt19937&) { return 0.9 * std::sin(2 * std::numbers::pi * 20 * t); }},
        {"1 kHz and 3.7 kHz",
         [](double t, unsigned c, std::mt19937&) {
             return 0.4 * std::sin(2 * std::numbers::pi * 1000 * t) +
                    0.3 * std::sin(2 * std::numbers::pi * 3700 * t + c);
         }},
        {"noise",
         [](double, unsigned, std::mt19937& random) { return std::uniform_real_distribution<>(-1, 1)(random); }},
        {"tone then silence",
         [](double t, unsigned, std::mt19937&) {
             return t < 1.0 ? 0.8 * std::sin(2 * std::numbers::pi * 50 * t) : 0.0;
         }},
    };
    for (const Shape& shape : kShapes)
        for (const auto& signal : kSignals) {
            SCOPED_TRACE(std::string(signal.name) + ", " + std::to_string(shape.channels) + " ch " +
                         std::to_string(shape.rate) + " Hz");
            // A fixed seed makes the noise the same on every run and every shape.
            std::mt19937 random(7);
            const size_t nFrames = 4 * shape.rate;
            std::vector<int32_t> samples(nFrames * shape.channels);
            // Element i belongs to frame i / channels and channel i % channels. Clamping to [-1,
            // 1] keeps noise and summed tones inside the int32 range after scaling.
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] =
                    static_cast<int32_t>(std::clamp(signal.sample(static_cast<double>(i / shape.channels) / shape.rate,
                                                                  static_cast<unsigned>(i % shape.channels), random),
                                                    -1.0, 1.0) *
                                         2147483647.0);

            CKWeighting weighting;
            ASSERT_TRUE(weighting.Start(shape.channels, shape.rate));
            ebur128_state* pReference = ebur128_init(shape.channels, shape.rate, EBUR128_MODE_M);
            // A segment is 100 ms rounded to a whole frame: 44100 → 4410, 8000 → 800, 11025 →
            // 1103. Four segments form one 400 ms block.
            const size_t nSegment = (shape.rate + 5) / 10;
            std::vector<double> segments;
            for (size_t nDone = 0; nDone + nSegment <= nFrames; nDone += nSegment) {
                // The loop treats each return value as weighted energy summed over the segment's
                // frames. Dividing the last four values by 4·nSegment gives mean energy.
                segments.push_back(weighting.Add(samples.data() + nDone * shape.channels, nSegment));
                ebur128_add_frames_int(pReference, samples.data() + nDone * shape.channels, nSegment);
                // No block exists until four segments have been added.
                if (segments.size() < 4)
                    continue;
                double dExpected = 0;
                ebur128_loudness_momentary(pReference, &dExpected);
                const double dEnergy = std::accumulate(segments.end() - 4, segments.end(), 0.0) / (4.0 * nSegment);
                // The -0.691 dB offset is the BS.1770 loudness constant; libebur128 applies it
                // too.
                const double dLufs = 10 * std::log10(dEnergy) - 0.691;
                // Far below the gate only the gating matters: the flushed decay is not kept.
                // Above it, libebur128's single fourth-order section rounds a little more
                // near 20 Hz: the two part by some 1e-8 LU.
                if (dExpected < -200)
                    EXPECT_LT(dLufs, CBlockHistogram::kAbsoluteGateLufs) << "at " << nDone;
                else
                    EXPECT_NEAR(dLufs, dExpected, 1e-6) << "at " << nDone;
            }
            ebur128_destroy(&pReference);
        }
}

TEST(KWeighting, RefusesWhatItCannotWeigh)
{
    const struct
    {
        unsigned channels;
        unsigned long rate;
        bool weighed;
    } kCases[] = {{1, 8000, true}, {2, 48000, true}, {0, 44100, false}, {3, 44100, false}, {2, 3000, false}};
    for (const auto& c : kCases) {
        CLoudnessMeter meter;
        EXPECT_EQ(meter.Start(c.channels, c.rate), c.weighed) << c.channels << " ch " << c.rate << " Hz";
        // A successfully started meter yields a result even with no frames added.
        EXPECT_EQ(meter.Result().has_value(), c.weighed);
    }
}

TEST(LoudnessMeter, PooledTracksGateAsLibebur128GatesTheirAudioTogether)
{
    // A loud, a quiet and a very quiet track of different lengths: the album
    // is not the mean of its tracks, as the quietest falls under the gate.
    const struct
    {
        double seconds, peak, hz;
    } kTracks[] = {{5.0, 0.9, 440.0}, {8.0, 0.1, 1000.0}, {4.0, 0.01, 3000.0}};
    TrackLoudness album;
    // The references are held through unique_ptr so that vector growth never copies a Reference,
    // whose destructor frees the state that states also points to.
    std::vector<std::unique_ptr<Reference>> references;
    std::vector<ebur128_state*> states;
    double dMeanOfTracks = 0;
    for (const auto& t : kTracks) {
        const std::vector<int32_t> samples = MakeAudio(2, 44100, t.seconds, t.peak, t.hz);
        const TrackLoudness track = Measure(samples, 2, 44100);
        // Pool merges each track's histogram and peak into the album, which starts as a default
        // TrackLoudness.
        album.Pool(track);
        dMeanOfTracks += track.loudness / std::size(kTracks);
        references.push_back(std::make_unique<Reference>(samples, 2, 44100, EBUR128_MODE_HISTOGRAM));
        states.push_back(references.back()->pState);
    }
    double dProgramme = 0;
    // libebur128 gates the blocks of all three states together, which is the album's reference
    // loudness.
    ASSERT_EQ(ebur128_loudness_global_multiple(states.data(), states.size(), &dProgramme), EBUR128_SUCCESS);
    EXPECT_NEAR(album.loudness, dProgramme, 1e-6);
    EXPECT_NEAR(album.peak, 0.9, 0.01);
    // Pooling must differ from the plain mean by more than 3 LU, which proves the album is gated
    // rather than averaged.
    EXPECT_GT(std::abs(album.loudness - dMeanOfTracks), 3.0);
}

TEST(LoudnessMeter, SilenceHasNoLoudnessAndNoValues)
{
    // This is three seconds of stereo zeros.
    const TrackLoudness track = Measure(std::vector<int32_t>(2 * 44100 * 3, 0), 2, 44100);
    EXPECT_TRUE(track.IsSilent());
    // No block passes the gate, so the histogram equals an empty one.
    EXPECT_EQ(track.blocks, CBlockHistogram{});
    EXPECT_EQ(track.peak, 0.0);
    // A silent track yields no ReplayGain fields at all.
    EXPECT_TRUE(ReplayGainFieldsOf(track, ReplayGainScope::Track).empty());

    CLoudnessMeter never;
    EXPECT_FALSE(never.Result());
}

TEST(TrackLoudnessText, RoundTripsAndRefusesWhatIsNotOne)
{
    for (const TrackLoudness& track :
         {Measure(MakeAudio(2, 44100, 3.0, 0.5, 440.0), 2, 44100), Measure(std::vector<int32_t>(8000, 0), 1, 8000)}) {
        const std::optional<TrackLoudness> back = TrackLoudnessFromText(TrackLoudnessToText(track));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->loudness, track.loudness);
        EXPECT_EQ(back->peak, track.peak);
        EXPECT_EQ(back->blocks, track.blocks);
    }
    // Rejected are: empty text, a missing peak, trailing characters, NaN, a negative peak, a count
    // one past the 32-bit range, a double space, a negative count, and pairs missing either side
    // of the colon.
    for (const char* pszBad : {"", "-20", "-20 0.5x", "nan 0.5", "-20 -1", "-20 0.5 1000:1", "-20 0.5 3:", "-20 0.5 :3",
                               "-20 0.5 3:1x", "-20 0.5 3:4294967296", "-20 0.5  3:1", "-20 0.5 3:-1"}) {
        EXPECT_FALSE(TrackLoudnessFromText(pszBad)) << pszBad;
    }
}

TEST(ReplayGain, ValuesAsPlayersReadThem)
{
    const struct
    {
        double loudness, peak;
        const char *gain, *peakText;
    } kCases[] = {
        {-14.79, 0.9123454, "-3.21 dB", "0.912345"},
        {-30.0, 0.05, "12.00 dB", "0.050000"},
        {-17.996, 1.0, "0.00 dB", "1.000000"},
    };
    for (const auto& c : kCases) {
        TrackLoudness track;
        track.loudness = c.loudness;
        track.peak = c.peak;
        const ReplayGainFields expected = {{"REPLAYGAIN_ALBUM_GAIN", c.gain}, {"REPLAYGAIN_ALBUM_PEAK", c.peakText}};
        EXPECT_EQ(ReplayGainFieldsOf(track, ReplayGainScope::Album), expected);
        // Only the field names change with scope; track scope puts REPLAYGAIN_TRACK_GAIN first.
        EXPECT_EQ(ReplayGainFieldsOf(track, ReplayGainScope::Track)[0].first, "REPLAYGAIN_TRACK_GAIN");
    }
}

}  // namespace
