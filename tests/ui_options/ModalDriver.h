// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs fn on the topmost modal window of class T as soon as it is visible and
// active (the focus lands on activation, which a busy machine delays), from the
// event loop of the modal run the test is about to start. A window that is never
// activated is handed over after two seconds, so no test hangs on it.
template <class T>
void WhenModalShown(std::function<void(T&)> fn)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, nTicksVisible = 0]() mutable {
        auto* pWindow = qobject_cast<T*>(QApplication::activeModalWidget());
        if (pWindow == nullptr || !pWindow->isVisible())
            return;
        if (!pWindow->isActiveWindow() && ++nTicksVisible < 200)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        fn(*pWindow);
    });
    pTimer->start();
}
