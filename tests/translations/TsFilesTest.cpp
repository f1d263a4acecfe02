// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped translations are complete and keep what the program relies on:
// placeholders, printf conversions, mnemonics and the key after a tab.
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/CoreText.h"

namespace {

struct TsMessage
{
    QString strContext;
    QString strSource;
    QStringList translations;  // a plural message has one per number form
    bool bNumerus = false;
    bool bFinished = false;
};

std::vector<TsMessage> ReadTsFile(const QString& strPath)
{
    std::vector<TsMessage> messages;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString strContext;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            strContext = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            const bool bNumerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            messages.push_back({strContext, {}, {}, bNumerus, false});
        } else if (xml.name() == QLatin1String("source") && !messages.empty()) {
            messages.back().strSource = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !messages.empty()) {
            messages.back().bFinished = xml.attributes().value(QLatin1String("type")).isEmpty();
            if (!messages.back().bNumerus)
                messages.back().translations << xml.readElementText();
        } else if (xml.name() == QLatin1String("numerusform") && !messages.empty()) {
            messages.back().translations << xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << strPath.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// Qt's %1 ... %99 and %n placeholders, sorted, as a translation may reorder them.
QStringList QtPlaceholders(const QString& strText)
{
    static const QRegularExpression kPlaceholder(QStringLiteral("%L?(?:\\d{1,2}|n)"));
    QStringList placeholders;
    for (const QRegularExpressionMatch& match : kPlaceholder.globalMatch(strText))
        placeholders << match.captured();
    placeholders.sort();
    return placeholders;
}

// Mnemonic marks: "&" before a character other than "&" or a space.
int Mnemonics(const QString& strText)
{
    static const QRegularExpression kMnemonic(QStringLiteral("(?<!&)&(?![& ])"));
    return static_cast<int>(strText.count(kMnemonic));
}

class TsFileTest : public ::testing::TestWithParam<const char*>
{
protected:
    QString Path() const { return QStringLiteral(KESTRUNE_TS_DIR "/kestrune_%1.ts").arg(QLatin1String(GetParam())); }
};

TEST_P(TsFileTest, EveryTextIsTranslatedAndKeepsWhatTheCodeNeeds)
{
    const std::vector<TsMessage> messages = ReadTsFile(Path());
    ASSERT_FALSE(messages.empty()) << Path().toStdString();
    for (const TsMessage& message : messages) {
        SCOPED_TRACE(message.strContext.toStdString() + ": " + message.strSource.toStdString());
        EXPECT_TRUE(message.bFinished);
        ASSERT_FALSE(message.translations.isEmpty());
        // Every plural form, 21 in Russian as much as 1, names the number.
        for (const QString& strTranslation : message.translations) {
            SCOPED_TRACE(strTranslation.toStdString());
            EXPECT_FALSE(strTranslation.isEmpty());
            EXPECT_EQ(QtPlaceholders(strTranslation), QtPlaceholders(message.strSource));
            // The core's texts (CoreText) are printf formats.
            if (message.strContext.startsWith(QLatin1String("Kestrune::"))) {
                EXPECT_TRUE(
                    SameConversions(message.strSource.toUtf8().constData(), strTranslation.toUtf8().constData()));
            }
            EXPECT_EQ(Mnemonics(strTranslation), Mnemonics(message.strSource));
            EXPECT_EQ(strTranslation.count(QLatin1Char('\t')), message.strSource.count(QLatin1Char('\t')));
            // Texts the code pads or joins keep their leading and trailing blanks.
            EXPECT_EQ(strTranslation.startsWith(QLatin1Char(' ')), message.strSource.startsWith(QLatin1Char(' ')));
            EXPECT_EQ(strTranslation.endsWith(QLatin1Char(' ')), message.strSource.endsWith(QLatin1Char(' ')));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TsFileTest, ::testing::Values("de", "ru"));

}  // namespace
