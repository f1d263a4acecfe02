// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/HyperLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QUrl>

#include "platform/MessageBox.h"

namespace {

// Result codes of an open: above 32 is success; a failed open of the desktop
// services means no application took the address.
constexpr int kOpenSucceeded = 42;
// Every failed open returns this code, which OpenErrorText maps to the no-associated-application
// text.
constexpr int kNoAssociation = 31;

// Empty by default, in which case OpenLink uses QDesktopServices::openUrl. One opener is shared by
// every link in the process.
CHyperLink::UrlOpener g_fnOpener;

// Returns the untranslated source text. QT_TRANSLATE_NOOP only marks it for the translation tools
// under the CHyperLink context, and ShowOpenError translates it with tr. Codes without a text give
// nullptr.
const char* OpenErrorText(int nCode)
{
    switch (nCode) {
    case 0: return QT_TRANSLATE_NOOP("CHyperLink", "The operating system is out\nof memory or resources.");
    case 2: return QT_TRANSLATE_NOOP("CHyperLink", "The specified file was not found.");
    case 3: return QT_TRANSLATE_NOOP("CHyperLink", "The specified path was not found.");
    case 5: return QT_TRANSLATE_NOOP("CHyperLink", "The operating system denied\naccess to the specified file.");
    case 8: return QT_TRANSLATE_NOOP("CHyperLink", "There was not enough memory to complete the operation.");
    case 11:
        return QT_TRANSLATE_NOOP("CHyperLink", "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26: return QT_TRANSLATE_NOOP("CHyperLink", "A sharing violation occurred. ");
    case 27: return QT_TRANSLATE_NOOP("CHyperLink", "The filename association is\nincomplete or invalid.");
    case 28:
        return QT_TRANSLATE_NOOP("CHyperLink",
                                 "The DDE transaction could not\nbe completed because the request timed out.");
    case 29: return QT_TRANSLATE_NOOP("CHyperLink", "The DDE transaction failed.");
    case 30:
        return QT_TRANSLATE_NOOP(
            "CHyperLink",
            "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.");
    case 31:
        return QT_TRANSLATE_NOOP("CHyperLink",
                                 "There is no application associated\nwith the given filename extension.");
    case 32: return QT_TRANSLATE_NOOP("CHyperLink", "The specified dynamic-link library was not found.");
    default: return nullptr;
    }
}

}  // namespace

CHyperLink::CHyperLink(QWidget* pParent) : QLabel(pParent) {}

CHyperLink::UrlOpener CHyperLink::SetUrlOpener(UrlOpener fnOpener)
{
    // The swap installs the new opener and leaves the old one in the parameter, which is then
    // returned.
    std::swap(g_fnOpener, fnOpener);
    return fnOpener;
}

void CHyperLink::Attach()
{
    // Moves are needed without a button pressed to see the pointer arrive.
    setMouseTracking(true);
    // The order matters: the target is taken from the text before the text is filled from the
    // target. Example: text "Home" with no target gives target "Home"; with neither set, both stay
    // empty.
    if (m_strTarget.isEmpty())
        m_strTarget = text();
    if (text().isEmpty())
        setText(m_strTarget);
    // The plain font is whatever the label has at Attach time. Hovering only switches between
    // these two copies, so a setFont after Attach is overridden on the next hover.
    m_fontPlain = font();
    m_fontUnderlined = m_fontPlain;
    m_fontUnderlined.setUnderline(true);
    // Set before FitToText, which does nothing until the link is attached.
    m_bAttached = true;
    FitToText();
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_strTarget);
    ApplyColor();
}

void CHyperLink::SetLinkTarget(const QString& strTarget)
{
    m_strTarget = strTarget;
    if (!m_bAttached)
        return;
    FitToText();
    setToolTip(m_strTarget);
}

void CHyperLink::FitToText()
{
    if (!m_bAttached || !m_bFitToText)
        return;
    QRect window = geometry();
    const QRect client = contentsRect();
    // Measured with the hover font. The frame and margins, that is the widget size minus the
    // contents size, are added back. Example: text 80 wide, widget 120 with contents 116 gives a
    // needed width of 84.
    const QSize text = QFontMetrics(m_fontUnderlined).size(0, this->text());
    const int nNeededW = text.width() + (window.width() - client.width());
    const int nNeededH = text.height() + (window.height() - client.height());

    int nLeft = window.left();
    int nTop = window.top();
    int nRight = window.left() + window.width();
    int nBottom = window.top() + window.height();
    const Qt::Alignment align = alignment();
    // A vertically centred label shrinks equally at top and bottom; otherwise the top stays.
    // Example: height 30 with 20 needed gives an inset of 5 on each side, while height 31 still
    // gives 5 and leaves 21.
    if (align & Qt::AlignVCenter) {
        const int nInset = (window.height() - nNeededH) / 2;
        nTop += nInset;
        nBottom -= nInset;
    } else {
        nBottom = nTop + nNeededH;
    }
    // A centred label shrinks from both sides, a right-aligned one keeps its right edge, and any
    // other keeps its left edge.
    if (align & Qt::AlignHCenter) {
        const int nInset = (window.width() - nNeededW) / 2;
        nLeft += nInset;
        nRight -= nInset;
    } else if (align & Qt::AlignRight) {
        nLeft = nRight - nNeededW;
    } else {
        nRight = nLeft + nNeededW;
    }
    // nRight and nBottom are exclusive while setCoords takes inclusive corners, hence the -1.
    window.setCoords(nLeft, nTop, nRight - 1, nBottom - 1);
    setGeometry(window);
}

int CHyperLink::OpenLink(const QString& strTarget)
{
    // fromUserInput also accepts text without a scheme and turns it into a URL.
    const QUrl url = QUrl::fromUserInput(strTarget);
    const bool bOpened = g_fnOpener ? g_fnOpener(url) : QDesktopServices::openUrl(url);
    // The opener's true or false is mapped onto the platform-style codes, so the only failure code
    // that comes from here is 31.
    return bOpened ? kOpenSucceeded : kNoAssociation;
}

void CHyperLink::ShowOpenError(int nCode)
{
    const char* pszText = OpenErrorText(nCode);
    // A code without a text shows its number; for example, 99 gives "Unknown Error (99) occurred."
    const QString strReason = pszText != nullptr ? tr(pszText) : tr("Unknown Error (%1) occurred.").arg(nCode);
    ShowMessageBox(tr("Unable to open hyperlink:\n\n%1").arg(strReason).toStdString(), kMessageBoxCaption,
                   MB_OK | MB_ICONWARNING);
}

QColor CHyperLink::TextColor() const
{
    // Hovering takes priority over the visited colour.
    if (m_bHovering)
        return m_colorHover;
    return m_bWasVisited ? m_colorVisited : m_colorLink;
}

void CHyperLink::ApplyColor()
{
    // Only WindowText in the widget's own palette changes, and QLabel draws its text with that
    // colour.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, TextColor());
    setPalette(pal);
}

// The hover ends with the leave event, which every platform sends, rather
// than by polling the pointer position, which some (Wayland) stop updating
// once the pointer has left the window.
void CHyperLink::mouseMoveEvent(QMouseEvent* pEvent)
{
    // While a button is held the link also gets the moves outside it, and
    // the leave only on release.
    if (rect().contains(pEvent->position().toPoint()))
        BeginHover();
    else
        EndHover();
    // The base handler still runs, so QLabel's own mouse handling is kept.
    QLabel::mouseMoveEvent(pEvent);
}

void CHyperLink::leaveEvent(QEvent* pEvent)
{
    EndHover();
    QLabel::leaveEvent(pEvent);
}

void CHyperLink::BeginHover()
{
    // Repeated moves inside the link do not set the font and colour again each time.
    if (m_bHovering)
        return;
    m_bHovering = true;
    setFont(m_fontUnderlined);
    ApplyColor();
}

void CHyperLink::EndHover()
{
    // A click clears the hover but keeps the underline until the pointer leaves.
    if (!m_bHovering && !font().underline())
        return;
    m_bHovering = false;
    setFont(m_fontPlain);
    ApplyColor();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // The label's own release handling runs first. A release outside the rectangle, after the
    // pointer was dragged away, opens nothing.
    QLabel::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton && rect().contains(pEvent->position().toPoint()))
        OnClicked();
}

void CHyperLink::OnClicked()
{
    // Only the hover flag is cleared; the underlined font stays, and EndHover's underline test
    // lets the later leave restore the plain font.
    m_bHovering = false;
    const int nResult = OpenLink(m_strTarget);
    // Visited reflects only the last click, so a failed open after a successful one turns the
    // colour back to the link colour.
    m_bWasVisited = nResult > 32;
    ApplyColor();
    if (!m_bWasVisited) {
        // The colour is applied before the beep and the modal message box.
        QApplication::beep();
        ShowOpenError(nResult);
    }
}
