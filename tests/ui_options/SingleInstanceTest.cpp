// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance rule inside one process: the lock decides who runs, the
// socket carries the request to come to the front. Later starts are played by
// a thread with its own CSingleInstance, as they block while they wait.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_options/RuntimeDir.h"
#include "ui/SingleInstance.h"

namespace fs = std::filesystem;

namespace {

using Result = CSingleInstance::AcquireResult;

// The process id and a counter keep names apart across test programs run side by side and across
// the tests of one run: pid 4242 gives names ending "-4242-1", then "-4242-2".
QString UniqueName()
{
    // Static, so the count goes on across every test in the process.
    static int s_nCount = 0;
    return QString("kestrune-test-%1-%2").arg(::getpid()).arg(++s_nCount);
}

// A later start asking from another thread while this one handles events.
bool ActivateFromOtherStart(const QString& strName, int nTimeoutMs)
{
    // The request runs on a thread of its own because ActivateRunningInstance blocks while it
    // waits, and the holder in this thread can only answer while its events are handled.
    std::future<bool> result = std::async(std::launch::async, [strName, nTimeoutMs] {
        CSingleInstance later(strName);
        return later.ActivateRunningInstance(nTimeoutMs);
    });
    // Handles this thread's events until the other thread is done; the extra 10 seconds let that
    // thread reach its own timeout first, so get normally finds the result ready.
    PumpEventsUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                    nTimeoutMs + 10000);
    return result.get();
}

class SingleInstanceTest : public testing::Test
{
protected:
    // Creates the test application for the widgets and sockets the tests use; the members below
    // are already built by the time this body runs.
    SingleInstanceTest() { TestApplication(); }

    CTempHome m_home;
    // Declared after m_home because members are built in declaration order and this one lives
    // inside m_home's folder.
    CTempRuntimeDir m_runtime{m_home.Path()};
    const QString m_strName = UniqueName();
};

TEST_F(SingleInstanceTest, OneHolderPerNameUntilItEnds)
{
    // Held by pointer so the first holder can be ended halfway through the test.
    auto pFirst = std::make_unique<CSingleInstance>(m_strName);
    CSingleInstance second(m_strName);
    CSingleInstance otherName(UniqueName());
    EXPECT_EQ(pFirst->Acquire(), Result::Acquired);
    EXPECT_EQ(second.Acquire(), Result::HeldByAnother);
    EXPECT_EQ(otherName.Acquire(), Result::Acquired);
    // The base path lies directly inside this test's runtime folder.
    EXPECT_TRUE(pFirst->BasePath().startsWith(QString::fromStdString(m_runtime.Path().string()) + "/"));
    EXPECT_TRUE(pFirst->BasePath().contains(m_strName));

    // Ending the first holder frees the name, so the second one's new attempt now succeeds.
    pFirst.reset();
    EXPECT_EQ(second.Acquire(), Result::Acquired);
}

TEST_F(SingleInstanceTest, LaterStartRestoresMinimisedWindowAndEnds)
{
    QWidget window;
    window.show();
    // Minimised before the request, so the checks below show that BringWindowToFront restored it.
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    CSingleInstance holder(m_strName);
    ASSERT_EQ(holder.Acquire(), Result::Acquired);
    int nActivations = 0;
    // Listen is called only after Acquire succeeded; ListenNeedsTheLock shows it fails otherwise.
    ASSERT_TRUE(holder.Listen([&] {
        ++nActivations;
        BringWindowToFront(&window);
    }));

    EXPECT_TRUE(ActivateFromOtherStart(m_strName, 5000));
    EXPECT_EQ(nActivations, 1);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    // A second request shows that the listener keeps serving after answering once.
    EXPECT_TRUE(ActivateFromOtherStart(m_strName, 5000));
    EXPECT_EQ(nActivations, 2);
}

TEST_F(SingleInstanceTest, ModalWindowIsBroughtToFrontOverMainWindow)
{
    QWidget window;
    window.show();
    QDialog modal(&window);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QWidget other;
    other.show();
    // Another window is made active first, so the check below proves the request moved the focus,
    // and moved it to the modal dialog rather than to the main window passed to
    // BringWindowToFront.
    other.activateWindow();
    ASSERT_TRUE(PumpEventsUntil([&] { return QApplication::activeWindow() == &other; }, 2000));

    CSingleInstance holder(m_strName);
    ASSERT_EQ(holder.Acquire(), Result::Acquired);
    ASSERT_TRUE(holder.Listen([&] { BringWindowToFront(&window); }));
    EXPECT_TRUE(ActivateFromOtherStart(m_strName, 5000));
    EXPECT_TRUE(PumpEventsUntil([&] { return QApplication::activeWindow() == &modal; }, 5000));
}

TEST_F(SingleInstanceTest, NobodyAnswersWithoutARunningInstance)
{
    // With no holder at all, the request gives up after 300 ms and reports false.
    EXPECT_FALSE(ActivateFromOtherStart(m_strName, 300));

    // Holding the name but not yet listening: still starting.
    CSingleInstance holder(m_strName);
    // The lock is held, but Listen has not been called yet.
    ASSERT_EQ(holder.Acquire(), Result::Acquired);
    EXPECT_FALSE(ActivateFromOtherStart(m_strName, 300));
}

TEST_F(SingleInstanceTest, LaterStartWaitsForInstanceStillStarting)
{
    CSingleInstance holder(m_strName);
    ASSERT_EQ(holder.Acquire(), Result::Acquired);
    // Started before Listen with a 10-second budget, so the later start has to keep trying while
    // the holder is still starting up.
    std::future<bool> result = std::async(std::launch::async, [this] {
        CSingleInstance later(m_strName);
        return later.ActivateRunningInstance(10000);
    });
    // For 300 ms nobody listens; only then does the holder begin to answer.
    PumpEventsFor(300);
    int nActivations = 0;
    ASSERT_TRUE(holder.Listen([&] { ++nActivations; }));
    PumpEventsUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000);
    EXPECT_TRUE(result.get());
    EXPECT_EQ(nActivations, 1);
}

TEST_F(SingleInstanceTest, SocketLeftByEndedInstanceIsReplaced)
{
    CSingleInstance holder(m_strName);
    ASSERT_EQ(holder.Acquire(), Result::Acquired);
    // An ordinary file at the socket's path stands in for one left behind by an ended instance;
    // Listen has to replace it for the request below to get through.
    QFile leftover(holder.BasePath() + ".socket");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    int nActivations = 0;
    ASSERT_TRUE(holder.Listen([&] { ++nActivations; }));
    EXPECT_TRUE(ActivateFromOtherStart(m_strName, 5000));
    EXPECT_EQ(nActivations, 1);
}

// Only another holder of the lock may end a start; without a usable runtime
// folder (neither $XDG_RUNTIME_DIR nor Qt's fallback under the temporary
// folder) there is no lock to be had, and the program runs unguarded.
TEST_F(SingleInstanceTest, NoUsableRuntimeFolderIsNotAnotherInstance)
{
    const fs::path notAFolder = m_home.Path() / "runtime-file";
    // A regular file where a folder is expected.
    std::ofstream(notAFolder) << "x";
    const char* pszOldTemp = std::getenv("TMPDIR");
    // Kept, even when unset, so TMPDIR can be restored after the loop.
    const std::string strOldTemp = pszOldTemp ? pszOldTemp : "";
    const struct
    {
        const char* pszCase;
        std::string strRuntimeDir;
        std::string strTempDir;
    } cases[] = {
        // A file as the temporary folder: Qt's fallback cannot be made either.
        {"no runtime folder to be had", notAFolder.string(), notAFolder.string()},
        {"the lock's place taken by a folder", m_runtime.Path().string(), strOldTemp},
    };
    // Puts a folder at the lock file's path, named from the instance name and the user id: name N
    // and uid 1000 give N-1000.lock. Only the second case uses it; in the first case the runtime
    // variable points elsewhere.
    fs::create_directory(m_runtime.Path() / (m_strName.toStdString() + "-" + std::to_string(::getuid()) + ".lock"));
    // Each case sets both variables; m_runtime's destructor later restores XDG_RUNTIME_DIR, and
    // TMPDIR is restored below.
    for (const auto& c : cases) {
        ::setenv("XDG_RUNTIME_DIR", c.strRuntimeDir.c_str(), 1);
        ::setenv("TMPDIR", c.strTempDir.c_str(), 1);
        CSingleInstance instance(m_strName);
        // The base path is printed on failure to show where the lock was looked for.
        EXPECT_EQ(instance.Acquire(), Result::Unavailable) << c.pszCase << ": " << instance.BasePath().toStdString();
        EXPECT_FALSE(instance.UnavailableReason().isEmpty()) << c.pszCase;
        // Without the lock, Listen refuses as well.
        EXPECT_FALSE(instance.Listen([] {})) << c.pszCase;
    }
    // Puts TMPDIR back as it was before the test, or removes it when it was unset.
    if (pszOldTemp)
        ::setenv("TMPDIR", strOldTemp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(SingleInstanceTest, ListenNeedsTheLock)
{
    CSingleInstance holder(m_strName);
    ASSERT_EQ(holder.Acquire(), Result::Acquired);
    CSingleInstance second(m_strName);
    EXPECT_EQ(second.Acquire(), Result::HeldByAnother);
    // A name held by another holder also rules out listening.
    EXPECT_FALSE(second.Listen([] {}));
}

}  // namespace
