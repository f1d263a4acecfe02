// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <string>

// The core's UTF-8 text as a QString.
inline QString FromUtf8(const std::string& str)
{
    return QString::fromStdString(str);
}
