// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/AnchorLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncates toward zero; values beyond the range (from absurd ratios) end at
// its bounds, and not-a-number at 0, instead of being undefined.
int32_t Trunc(double d)
{
    // NaN is tested first because std::clamp cannot order it, and casting NaN to int is undefined.
    // Examples: 3.9 gives 3, -3.9 gives -3, and 1e12 gives INT32_MAX.
    if (std::isnan(d))
        return 0;
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(d), kMin, kMax));
}

// For these two modes MakeAnchorItem overwrites the axis' first ratio with the control's centre
// fraction.
bool UsesCentreRatio(unsigned nMode)
{
    return nMode == ANCHOR_CENTER || nMode == ANCHOR_SCALE;
}

// The centre of [nNear, nFar) as a fraction of the axis; a client without a
// size has no fraction to keep, so the control is centred.
double CentreFraction(int32_t nNear, int32_t nFar, int32_t nSize)
{
    // Example: a control spanning [100, 200) in a client 600 wide gives (100 + 200) * 0.5 / 600 =
    // 0.25.
    return nSize > 0 ? (nNear + nFar) * 0.5 / nSize : 0.5;
}

// For these modes PlaceAxis never records new edges, so the item's rectangle stays at its initial
// edges. An unmoved axis of such an item must therefore fall back to where the control actually
// is.
bool FollowsInitialSize(unsigned nMode)
{
    return nMode == ANCHOR_SCALE || nMode == ANCHOR_RATIO;
}

// The near edge wins when both edges moved. A mode 0 on one edge passes to the other only if that
// edge moved too. Example: both moved, left NONE, right MOVE gives MOVE; only the right moved and
// its mode is NONE gives NONE.
unsigned ChooseMode(bool bNearMoved, unsigned nNearMode, bool bFarMoved, unsigned nFarMode)
{
    if (bNearMoved && nNearMode != ANCHOR_NONE)
        return nNearMode;
    if (bFarMoved && nFarMode != ANCHOR_NONE)
        return nFarMode;
    return ANCHOR_NONE;
}

// One axis of an item: the near and far edges of the working rectangle, the
// actual ones, and the axis' sizes.
struct AxisInput
{
    unsigned nMode;
    bool bSpecialNone;  // mode 0 on an item that scales or follows ratios on this axis
    int32_t nRecordedNear, nRecordedFar;
    int32_t nActualNear, nActualFar;
    int32_t nNewSize, nInitialSize;
    int32_t nDelta;         // change since the last layout
    int32_t nInitialDelta;  // change since initialisation
    double dRatio1, dRatio2;
};

struct AxisResult
{
    int32_t nNear, nFar;
    bool bRecorded;
};

// Derives new edges from the recorded ones. bRecorded tells Layout whether it may store them as
// the new recorded edges. SCALE and RATIO work from the initial client and need the initial edges
// kept, so they return false.
AxisResult PlaceAxis(const AxisInput& in)
{
    int32_t nNear = in.nRecordedNear;
    int32_t nFar = in.nRecordedFar;
    const int32_t nSize = nFar - nNear;
    switch (in.nMode) {
    case ANCHOR_NONE:
        // On a scaling or ratio item the recorded edges are still the initial ones, so the control
        // stays where it actually is and nothing is recorded.
        if (in.bSpecialNone)
            return {in.nActualNear, in.nActualFar, false};
        return {nNear, nFar, true};
    // nDelta is the change since the last layout, and the recorded edges add up those changes.
    // Example: a far edge at 300 with the client 40 wider becomes 340.
    case ANCHOR_STRETCH: return {nNear, nFar + in.nDelta, true};
    case ANCHOR_MOVE: return {nNear + in.nDelta, nFar + in.nDelta, true};
    case ANCHOR_CENTER: {
        // dRatio1 is the centre fraction set in MakeAnchorItem. Example: width 100, fraction 0.25,
        // new client 800 gives left = trunc(200 - 50) = 150 and right = 250.
        const int32_t nLeft = Trunc(in.nNewSize * in.dRatio1 - nSize * 0.5);
        return {nLeft, nLeft + nSize, true};
    }
    case ANCHOR_SCALE: {
        // A zero-sized initial client gives no scale: keep the edges.
        if (in.nInitialSize == 0)
            return {nNear, nFar, false};
        const double dNewSize = in.nNewSize;
        // Scales the untouched initial edges by new size over initial size. Example: edges 100 and
        // 200 in an initial 400, with a new size of 600, give 150 and 300.
        return {Trunc(nNear * dNewSize / in.nInitialSize), Trunc(nFar * dNewSize / in.nInitialSize), false};
    }
    case ANCHOR_RATIO:
        // dRatio1 is the near edge's share of the change since initialisation, and dRatio1 +
        // dRatio2 the far edge's share. Example: near 10, size 100, ratios 0.5 and 0.25, change 40
        // give near 30 and far 10 + 100 + 30 = 140.
        return {nNear + Trunc(in.dRatio1 * in.nInitialDelta),
                Trunc(nNear + nSize + (in.dRatio1 + in.dRatio2) * in.nInitialDelta), false};
    // The four mode bits can hold 6 to 15; any such value keeps the recorded edges.
    default: return {nNear, nFar, true};
    }
}

}  // namespace

AnchorItem MakeAnchorItem(int32_t ctrlId, const AnchorRect& rect, int32_t clientWidth, int32_t clientHeight,
                          unsigned leftMode, unsigned rightMode, unsigned topMode, unsigned bottomMode,
                          unsigned options, double hRatio1, double hRatio2, double vRatio1, double vRatio2)
{
    AnchorItem item;
    item.ctrlId = ctrlId;
    // Each mode is cut to 4 bits and the options to 2. Option bit 0 lands on bit 16
    // (ANCHOR_CLIP_ERASE) and bit 1 on bit 17 (ANCHOR_REPAINT).
    item.flags = (leftMode & 0xF) | (rightMode & 0xF) << 4 | (topMode & 0xF) << 8 | (bottomMode & 0xF) << 12 |
                 (options & 0x3) << 16;
    item.rect = rect;
    item.hRatio1 = hRatio1;
    item.hRatio2 = hRatio2;
    item.vRatio1 = vRatio1;
    item.vRatio2 = vRatio2;
    // If either edge of an axis uses the centre ratio, the passed first ratio is replaced; the
    // second ratio is kept as given.
    if (UsesCentreRatio(item.LeftMode()) || UsesCentreRatio(item.RightMode()))
        item.hRatio1 = CentreFraction(rect.left, rect.right, clientWidth);
    if (UsesCentreRatio(item.TopMode()) || UsesCentreRatio(item.BottomMode()))
        item.vRatio1 = CentreFraction(rect.top, rect.bottom, clientHeight);
    return item;
}

unsigned MovedEdges(SizeChange type, int nSizingEdge)
{
    // Example: Maximized with any sizing edge gives EDGE_RIGHT | EDGE_BOTTOM, while Minimized with
    // sizing edge 0 falls to the switch and gives 0, so nothing moves.
    if (type == SizeChange::Restored || type == SizeChange::Maximized)
        return EDGE_RIGHT | EDGE_BOTTOM;
    switch (nSizingEdge) {
    case 1: return EDGE_LEFT;
    case 2: return EDGE_RIGHT;
    case 3: return EDGE_TOP;
    case 4: return EDGE_TOP | EDGE_LEFT;
    case 5: return EDGE_TOP | EDGE_RIGHT;
    case 6: return EDGE_BOTTOM;
    case 7: return EDGE_BOTTOM | EDGE_LEFT;
    case 8: return EDGE_BOTTOM | EDGE_RIGHT;
    default: return 0;
    }
}

AnchorPlacement PlaceAnchorItem(const AnchorItem& item, unsigned nMovedEdges, const AnchorRect& newClient,
                                const AnchorRect& prevClient, const AnchorRect& initialClient, const AnchorRect& actual)
{
    // Each axis takes its mode only from its own edges, so a drag on the top edge alone leaves the
    // horizontal axis at ANCHOR_NONE. Deltas are measured against both the previous client and the
    // initial client.
    const AxisInput horizontal{
        ChooseMode(nMovedEdges & EDGE_LEFT, item.LeftMode(), nMovedEdges & EDGE_RIGHT, item.RightMode()),
        FollowsInitialSize(item.LeftMode()) || FollowsInitialSize(item.RightMode()),
        item.rect.left,
        item.rect.right,
        actual.left,
        actual.right,
        newClient.Width(),
        initialClient.Width(),
        newClient.Width() - prevClient.Width(),
        newClient.Width() - initialClient.Width(),
        item.hRatio1,
        item.hRatio2};
    const AxisInput vertical{
        ChooseMode(nMovedEdges & EDGE_TOP, item.TopMode(), nMovedEdges & EDGE_BOTTOM, item.BottomMode()),
        FollowsInitialSize(item.TopMode()) || FollowsInitialSize(item.BottomMode()),
        item.rect.top,
        item.rect.bottom,
        actual.top,
        actual.bottom,
        newClient.Height(),
        initialClient.Height(),
        newClient.Height() - prevClient.Height(),
        newClient.Height() - initialClient.Height(),
        item.vRatio1,
        item.vRatio2};

    const AxisResult x = PlaceAxis(horizontal);
    const AxisResult y = PlaceAxis(vertical);

    AnchorPlacement placement;
    placement.target = {x.nNear, y.nNear, x.nFar, y.nFar};
    placement.bRecordX = x.bRecorded;
    placement.bRecordY = y.bRecorded;
    // On an unrecorded axis the recorded edges are not where the control is, so `compare` uses the
    // actual edges there; Layout skips the item when target equals compare.
    const AnchorRect& xSource = x.bRecorded ? item.rect : actual;
    const AnchorRect& ySource = y.bRecorded ? item.rect : actual;
    placement.compare = {xSource.left, ySource.top, xSource.right, ySource.bottom};
    return placement;
}

void CAnchorLayout::Init(const AnchorRect& client)
{
    // The initial rectangle also serves as the previous one, so the first Layout measures its
    // delta from it.
    m_rcInitialClient = client;
    m_rcPrevClient = client;
}

void CAnchorLayout::Add(const AnchorItem& item)
{
    // A replaced item keeps its place, so the registration order of the moves stays the same.
    auto it = std::find_if(m_anchors.begin(), m_anchors.end(),
                           [&](const AnchorItem& existing) { return existing.ctrlId == item.ctrlId; });
    if (it != m_anchors.end())
        *it = item;
    else
        m_anchors.push_back(item);
}

std::vector<AnchorMove> CAnchorLayout::Layout(unsigned nMovedEdges, const AnchorRect& newClient,
                                              const std::function<AnchorRect(int32_t ctrlId)>& actual)
{
    std::vector<AnchorMove> moves;
    // With no items even the previous client is left unchanged.
    if (m_anchors.empty())
        return moves;
    // Zero moved edges, as from a minimise, produce no moves. The previous client is still
    // updated, so the next delta starts from this size.
    if (nMovedEdges != 0) {
        moves.reserve(m_anchors.size());
        for (AnchorItem& item : m_anchors) {
            const AnchorPlacement placement =
                PlaceAnchorItem(item, nMovedEdges, newClient, m_rcPrevClient, m_rcInitialClient, actual(item.ctrlId));
            // An item already in place gives no move and records nothing.
            if (placement.target == placement.compare)
                continue;
            // `from` is the compare rectangle, so on unrecorded axes it is the actual position
            // that gets repainted.
            moves.push_back({item.ctrlId, placement.compare, placement.target, item.flags});
            // Only recorded axes are written back; SCALE and RATIO axes keep their initial edges
            // for the next computation.
            if (placement.bRecordX) {
                item.rect.left = placement.target.left;
                item.rect.right = placement.target.right;
            }
            if (placement.bRecordY) {
                item.rect.top = placement.target.top;
                item.rect.bottom = placement.target.bottom;
            }
        }
    }
    m_rcPrevClient = newClient;
    return moves;
}
