// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's part in ReplayGain: a meter for every file, the file's
// loudness logged, and the albums of the batch.
#include "batch/BatchRunner.h"
#include "loudness/LoudnessMeter.h"
#include "loudness/ReplayGain.h"
#include "settings/ConversionSettings.h"

void CBatchRunner::PlanAlbums()
{
    // A single file makes no album, so a worker's batch reads no tags here.
    if (!g_settings.replayGain || m_arrTasks.size() < 2)
        return;
    for (const CConversionTask& task : m_arrTasks)
        m_albums.AddTrack(task.m_strSource, AlbumTitleOf(task.m_strSource, task.m_trackTags));
}

void CBatchRunner::StartLoudness(CConversionTask& work) const
{
    if (!g_settings.replayGain)
        return;
    // A meter that refused the shape measures nothing and says so afterwards.
    work.m_pLoudness = std::make_shared<CLoudnessMeter>();
    work.m_pLoudness->Start(static_cast<unsigned int>(work.m_nOutChannels),
                            static_cast<unsigned long>(work.m_nOutRate));
}

std::optional<TrackLoudness> CBatchRunner::MeasuredLoudness(const CConversionTask& work)
{
    if (!work.m_pLoudness)
        return std::nullopt;
    const std::optional<TrackLoudness> loudness = work.m_pLoudness->Result();
    if (!loudness)
        PostLog(LOG_WARNING, "The loudness of %s could not be measured: no ReplayGain values.", work.m_strDest.c_str());
    else if (loudness->IsSilent())
        PostLog(LOG_INFO, "Loudness: silent (no block above -70 LUFS), no ReplayGain values.");
    else
        PostLog(LOG_INFO, "Loudness %.2f LUFS, track gain %s, peak %s.", loudness->loudness,
                FormatReplayGain(ReplayGainDb(loudness->loudness)).c_str(), FormatReplayPeak(loudness->peak).c_str());
    return loudness;
}

void CBatchRunner::TrackDone(size_t nTrack, const std::string& strMp3, const std::optional<TrackLoudness>& loudness)
{
    if (loudness)
        m_albums.TrackConverted(nTrack, strMp3, *loudness);
    else
        m_albums.TrackNotConverted(nTrack);
}
