// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/ResourceText.h"

#include <QCoreApplication>
#include <string>

QString ResourceText(std::string_view text)
{
    if (text.empty())
        return {};
    // translate() wants a terminated string; the tables' views are literals,
    // but a copy keeps that from being a hidden rule.
    const std::string strText(text);
    return QCoreApplication::translate(kResourceTextContext, strText.c_str());
}
