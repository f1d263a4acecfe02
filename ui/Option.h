// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/qt/TemplateDialog.h"

class QCheckBox;
class QComboBox;

// The Options dialog: output folder, sampling frequency, channel mode,
// bitrate and whether tags and cover art are copied; beside them the sound
// choices (constant or variable bitrate with its V level, encoder quality,
// speech filter), album splitting and ReplayGain. It edits g_settings in memory only (the main window saves them
// when it closes); Reset deletes "Config.ini" and restores the defaults at once. The position of each combo box item is
// the stored index.
class COption : public CTemplateDialog
{
    Q_OBJECT

public:
    explicit COption(QWidget* pParent = nullptr);

protected:
    void OnInitDialog() override;
    void OnCommand(int nId) override;
    void OnOK() override;

private:
    void OnBrowse();
    void OnReset();
    // The bitrate box counts only for constant bitrate, the V level only for VBR.
    void OnBitrateModeChanged();
    bool IsVbrChosen() const;

    QComboBox* m_pFrequency;
    QComboBox* m_pChannelMode;
    QComboBox* m_pBitrate;
    QCheckBox* m_pCopyTags;
    QComboBox* m_pBitrateMode;
    QComboBox* m_pVbrQuality;
    QComboBox* m_pEncoderQuality;
    QCheckBox* m_pSpeechFilter;
    QCheckBox* m_pSplitImages;
    QCheckBox* m_pReplayGain;
};
