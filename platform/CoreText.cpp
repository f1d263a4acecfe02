// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CoreText.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// All members are guarded by mutex, since CoreText may be called from any thread.
struct CoreTextCatalogue
{
    std::mutex mutex;
    CoreTextTranslator fnTranslator;
    // Looked-up texts by context and source; cleared with a new translator.
    std::unordered_map<std::string, const char*> lookup;
    // Every translation handed out; never shrinks, so no returned text dangles.
    std::deque<std::string> texts;
};

CoreTextCatalogue& Catalogue()
{
    static CoreTextCatalogue s_catalogue;
    return s_catalogue;
}

// The conversions of a printf format ("%d", "%5.2lf", ...), each as written.
std::vector<std::string_view> Conversions(const char* pszFormat)
{
    constexpr const char* kConversionChars = "diouxXeEfFgGaAcspn";
    std::vector<std::string_view> conversions;
    const std::string_view format(pszFormat);
    // Each branch moves nPos past what it consumed, so the search always moves forward.
    for (size_t nPos = format.find('%'); nPos != std::string_view::npos; nPos = format.find('%', nPos)) {
        // "%%" prints a literal percent and takes no argument.
        if (nPos + 1 < format.size() && format[nPos + 1] == '%') {
            nPos += 2;
            continue;
        }
        size_t nEnd = nPos + 1;
        // If no conversion letter follows, nEnd reaches the end and substr keeps the rest of the
        // format.
        while (nEnd < format.size() && !std::strchr(kConversionChars, format[nEnd]))
            ++nEnd;
        // Kept as written, so "%d" and "%i" count as different even though both take an int.
        conversions.push_back(format.substr(nPos, nEnd + 1 - nPos));
        nPos = nEnd + 1;
    }
    return conversions;
}

}  // namespace

void SetCoreTextTranslator(CoreTextTranslator fnTranslator)
{
    CoreTextCatalogue& catalogue = Catalogue();
    const std::lock_guard lock(catalogue.mutex);
    catalogue.fnTranslator = std::move(fnTranslator);
    // The cached pointers came from the old translator; texts is kept because pointers already
    // handed out must stay valid.
    catalogue.lookup.clear();
}

const char* CoreText(const char* pszContext, const char* pszSource)
{
    CoreTextCatalogue& catalogue = Catalogue();
    const std::lock_guard lock(catalogue.mutex);
    if (!catalogue.fnTranslator)
        return pszSource;
    // The separator keeps context "ab" with source "c" apart from context "a" with source "bc".
    std::string strKey = std::string(pszContext) + '\x04' + pszSource;
    if (const auto it = catalogue.lookup.find(strKey); it != catalogue.lookup.end())
        return it->second;
    // Called with the mutex held, so a translator that calls CoreText would block on the same
    // mutex.
    std::string strText = catalogue.fnTranslator(pszContext, pszSource);
    const char* pszText = pszSource;
    // An empty translation, one equal to the source or one with other conversions falls back to
    // pszSource; either way the result is cached, so the translator runs once per key.
    if (!strText.empty() && strText != pszSource && SameConversions(pszSource, strText.c_str()))
        pszText = catalogue.texts.emplace_back(std::move(strText)).c_str();
    catalogue.lookup.emplace(std::move(strKey), pszText);
    return pszText;
}

bool SameConversions(const char* pszFormat, const char* pszOther)
{
    // Equal only when both formats have the same number of conversions, in the same order and
    // spelled alike.
    return Conversions(pszFormat) == Conversions(pszOther);
}
