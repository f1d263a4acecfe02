// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support_qt/QtTestApp.h"

#include <QElapsedTimer>
#include <QThread>

#include "resources/ProgramResources.h"

QApplication& TestApplication()
{
    static int s_nArgc = 1;
    static char s_szName[] = "kestrune-test";
    static char* s_argv[] = {s_szName, nullptr};
    // Never destroyed: Qt's own objects (input devices of QTest) must not be
    // torn down by exit handlers in an arbitrary order.
    static QApplication* s_pApp = [] {
        InstallResourceModule(ProgramResources());
        return new QApplication(s_nArgc, s_argv);
    }();
    return *s_pApp;
}

bool PumpEventsUntil(const std::function<bool()>& fnDone, uint32_t nTimeoutMs)
{
    TestApplication();
    QElapsedTimer timer;
    timer.start();
    while (!fnDone()) {
        if (timer.elapsed() >= nTimeoutMs)
            return fnDone();
        // One pass at a time, so the condition is checked as soon as the event
        // that meets it was handled, before events posted after it.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return true;
}

void PumpEventsFor(uint32_t nMs)
{
    PumpEventsUntil([] { return false; }, nMs);
}
