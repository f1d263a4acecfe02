// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "platform/CoreText.h"

namespace {

// Keeps the two translators together so that one reset frees them as a pair. QCoreApplication
// holds only pointers to installed translators, so each must stay alive for as long as it is
// installed.
struct InstalledTranslators
{
    QTranslator program;
    QTranslator qt;
};

// A function-local static, created on first use; the pointer stays empty until the first
// LoadTranslations call.
std::unique_ptr<InstalledTranslators>& Installed()
{
    static std::unique_ptr<InstalledTranslators> s_pInstalled;
    return s_pInstalled;
}

}  // namespace

QString TranslationsFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrune/translations");
}

bool LoadTranslations(const QLocale& locale)
{
    std::unique_ptr<InstalledTranslators>& pInstalled = Installed();
    // Cleared first and set again only when the program's own file loads, so a locale without that
    // file leaves the core on its English texts.
    SetCoreTextTranslator({});
    if (pInstalled) {
        // Both are removed before reset() destroys them, so the application never keeps a pointer
        // to a freed translator.
        QCoreApplication::removeTranslator(&pInstalled->program);
        QCoreApplication::removeTranslator(&pInstalled->qt);
        pInstalled.reset();
    }
    auto pNew = std::make_unique<InstalledTranslators>();
    // With this prefix, Qt looks for names such as kestrune_de.qm for a German locale, trying each
    // of the locale's UI languages in turn.
    const QString strPrefix = QStringLiteral("_");
    if (pNew->qt.load(locale, QStringLiteral("qtbase"), strPrefix, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&pNew->qt);
    const bool bProgram = pNew->program.load(locale, QStringLiteral("kestrune"), strPrefix, TranslationsFolder());
    if (bProgram) {
        QCoreApplication::installTranslator(&pNew->program);
        SetCoreTextTranslator([](const char* pszContext, const char* pszSource) {
            return QCoreApplication::translate(pszContext, pszSource).toStdString();
        });
    }
    // Stored whether or not either file loaded; the next call removes both, and removing one that
    // was never installed does nothing.
    pInstalled = std::move(pNew);
    return bProgram;
}
