// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelist/FileProbe.h"
#include "platform/MessageBox.h"

struct ShownBox
{
    std::string text;
    unsigned type;
};

// The source type table, and a recorder for message boxes: the probe hands
// its message back and must never show one itself.
class ProbeTest : public ::testing::Test
{
protected:
    ProbeTest()
    {
        g_sourceTypeTable = {{"FLAC", 1}};
        m_fnOldHandler = SetMessageBoxHandler([this](const std::string& strText, const std::string&, unsigned nType) {
            m_boxes.push_back({strText, nType});
            return IDOK;
        });
    }
    ~ProbeTest() override { SetMessageBoxHandler(m_fnOldHandler); }
    void TearDown() override { EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text; }

    // Probes strPath as the loading thread does; its message in m_strMessage.
    AudioFileInfo Load(const std::string& strPath, FileRowTexts& row)
    {
        m_strMessage.clear();
        std::optional<ProbedFile> probed = ProbePath(strPath);
        EXPECT_TRUE(probed.has_value()) << strPath;
        if (!probed)
            return {};
        row = probed->entry.row;
        m_strMessage = probed->message;
        return probed->entry.info;
    }

    std::vector<ShownBox> m_boxes;
    std::string m_strMessage;

private:
    MessageBoxHandler m_fnOldHandler;
};
