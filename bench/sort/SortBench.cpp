// SPDX-License-Identifier: GPL-3.0-or-later
// Time of one full sort of a shown 10,000-row report list by a text column, a
// numeric column and a column full of ties, each including the one repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <deque>
#include <memory>

#include "ui/controls/ReportCtrl.h"

namespace {

// Each timed sort covers rows 0 to kRows - 1, the whole list.
constexpr int kRows = 10000;
// This column holds a random 32-bit number per row, so sorting by it scrambles the order before
// each timed sort. Without that, every timed sort after the first would start from rows already in
// the wanted order.
constexpr int kShuffleColumn = 4;

// The item data each row points at. The sortNumber lambdas cast the row's void pointer back to
// this type to read numeric keys.
struct BenchRow
{
    double sizeMB;
    uint32_t sampleRate;
    uint32_t channels;
};

// Counts the Paint events that reach the list's viewport. It returns false, so every event still
// goes on to the list and is painted as usual.
class PaintCounter : public QObject
{
public:
    int64_t m_nPaints = 0;
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        // The comparison gives 0 or 1, so only Paint events add to the count.
        m_nPaints += pEvent->type() == QEvent::Paint;
        return false;
    }
};

struct BenchList
{
    CReportCtrl list;
    // A deque, because push_back never moves elements already in it. Each item keeps the pointer
    // &rows.back() that it was given at insertion, and those pointers must stay valid for all
    // 10,000 rows.
    std::deque<BenchRow> rows;
    PaintCounter paints;

    BenchList()
    {
        const char* titles[] = {"Name",          "Path",     "Type",      "Size(MB)",
                                "Last Modified", "Duration", "Frequency", "Channel"};
        // The first two columns are left-aligned and the rest right-aligned, each 100 wide.
        for (int c = 0; c < 8; ++c)
            list.InsertColumn(c, titles[c], c < 2 ? LVCFMT_LEFT : LVCFMT_RIGHT, 100);
        ReportPolicy policy;
        policy.columns.resize(8);
        // Columns 3, 6 and 7 get numeric keys read from the BenchRow. No other column gets one
        // here.
        policy.columns[3].sortNumber = [](const void* p) { return static_cast<const BenchRow*>(p)->sizeMB; };
        policy.columns[6].sortNumber = [](const void* p) {
            return static_cast<double>(static_cast<const BenchRow*>(p)->sampleRate);
        };
        policy.columns[7].sortNumber = [](const void* p) {
            return static_cast<double>(static_cast<const BenchRow*>(p)->channels);
        };
        list.SetPolicy(std::move(policy));
        list.SetSortable(true);
        const uint32_t rates[] = {22050, 32000, 44100, 48000, 96000};
        QRandomGenerator random(12345);
        for (int i = 0; i < kRows; ++i) {
            // Size is bounded(50000) / 100, so 0.00 to 499.99 MB; the rate is one of five values;
            // channels is 1 or 2. A braced list is evaluated left to right, so the seeded
            // generator always yields the same rows.
            rows.push_back({random.bounded(50000) / 100.0, rates[random.bounded(5)], 1 + random.bounded(2u)});
            const int r =
                list.InsertItem(i, QString("Track %1 - %2.flac").arg(random.bounded(100000)).arg(i), &rows.back());
            // i / 12 puts twelve rows in each album folder: rows 0 to 11 in "Album 0", 12 to 23 in
            // "Album 1".
            list.SetItemText(r, 1, QString("/home/user/Music/Album %1/").arg(i / 12));
            list.SetItemText(r, 2, "FLAC");
            list.SetItemNumber(r, 3, rows.back().sizeMB, 2);
            list.SetItemText(r, kShuffleColumn, QString::number(random.generate()));
            list.SetItemText(r, 5,
                             QString("00:%1:%2")
                                 .arg(random.bounded(60), 2, 10, QChar('0'))
                                 .arg(random.bounded(60), 2, 10, QChar('0')));
            // With only five rates, this column is mostly ties. The frequency sort therefore leans
            // on its second key, the name.
            list.SetItemText(r, 6, QString("%1 Hz").arg(rows.back().sampleRate));
            list.SetItemText(r, 7, QString::number(rows.back().channels));
        }
        // The middle row, 5000, is selected and focused through every sort.
        list.SetItemStates(kRows / 2, RC_ITEM_SELECTED | RC_ITEM_FOCUSED);
        list.resize(1200, 700);
        list.show();
        // The first show and paint are drained before the filter goes in, so they never reach the
        // paint count.
        QCoreApplication::processEvents();
        list.viewport()->installEventFilter(&paints);
    }

    // Runs untimed before each measured sort. processEvents drains whatever the shuffle queued, so
    // its repaint does not fall into the timed part.
    void Shuffle()
    {
        list.SortKeys() = {{kShuffleColumn, 1}};
        list.SortItems(0, kRows - 1, false);
        QCoreApplication::processEvents();
    }
};

// Made in main, so the list goes before the application does.
BenchList* g_pList = nullptr;

// g_pList is set in main before any benchmark runs. Calling this earlier would dereference null.
BenchList& List()
{
    return *g_pList;
}

// Per iteration: untimed, it shuffles, sets the keys and notes the paint count. Timed, it sorts
// and processes events, so the repaint cost is included. The paints since the note are then summed
// untimed.
void SortBy(benchmark::State& state, std::vector<ColumnSortInfo> keys)
{
    BenchList& bench = List();
    int64_t nPaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Shuffle();
        bench.list.SortKeys() = keys;
        const int64_t nBefore = bench.paints.m_nPaints;
        state.ResumeTiming();
        bench.list.SortItems(0, kRows - 1, true);
        QCoreApplication::processEvents();
        state.PauseTiming();
        nPaints += bench.paints.m_nPaints - nBefore;
        state.ResumeTiming();
    }
    // The mean over the iterations: 20 iterations with 20 paints in all give 1.0.
    state.counters["repaints_per_sort"] = benchmark::Counter(static_cast<double>(nPaints) / state.iterations());
}

void BM_SortByName(benchmark::State& state)
{
    SortBy(state, {{0, 1}});
}
void BM_SortBySize(benchmark::State& state)
{
    SortBy(state, {{3, 0}, {0, 1}});
}
void BM_SortByFrequencyThenName(benchmark::State& state)
{
    SortBy(state, {{6, 1}, {0, 1}});
}

// Fixed at 20 iterations, since each iteration also carries an untimed 10,000-row shuffle and
// repaint.
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SortByFrequencyThenName)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform when none is set, so the bench runs without a display. A
    // platform the user set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchList list;
    g_pList = &list;
    // QApplication has already taken its own options out of argc and argv, so
    // benchmark::Initialize sees only the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
