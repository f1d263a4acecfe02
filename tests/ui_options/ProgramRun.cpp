// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui_options/ProgramRun.h"

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "ui/SingleInstance.h"

namespace fs = std::filesystem;

CProgramRun::CProgramRun(const fs::path& program) : m_program(program) {}

// Kills a program the test left running, then waits up to 10 seconds for it to end before the
// QProcess goes away with it.
CProgramRun::~CProgramRun()
{
    if (IsRunning()) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool CProgramRun::Start()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the windowed program run with no display; the rest of the
    // environment, HOME and XDG_RUNTIME_DIR included, is copied as it stands now, so a test must
    // set those before Start.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    m_process.setProcessEnvironment(env);
    m_process.setProgram(QString::fromStdString(m_program.string()));
    m_process.setArguments({});
    m_process.start();
    // False when the process has not started within 30 seconds.
    return m_process.waitForStarted(30000);
}

bool CProgramRun::WaitUntilAnswering(int nTimeoutMs) const
{
    // The probe is named after the program file's stem, so a copy from CopyBuiltProgram at
    // folder/renamed is asked for as "renamed".
    CSingleInstance probe(QString::fromStdString(m_program.stem().string()));
    // IsRunning is checked first, so a program that has already ended gives false at once, without
    // waiting out the timeout.
    return IsRunning() && probe.ActivateRunningInstance(nTimeoutMs);
}

bool CProgramRun::WaitForExit(int nTimeoutMs)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(nTimeoutMs);
}

bool CProgramRun::Terminate(int nTimeoutMs)
{
    // SIGTERM lets the program close as at the end of a session; the destructor's QProcess::kill
    // sends SIGKILL instead.
    if (IsRunning())
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    return WaitForExit(nTimeoutMs);
}

int CProgramRun::ExitCode() const
{
    // A program ended by a crash or a signal gives -1, since its exit code then carries no
    // meaning.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString CProgramRun::ErrorOutput()
{
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

fs::path CopyBuiltProgram(const fs::path& folder, const std::string& strName)
{
    const fs::path source = fs::path(std::getenv("KESTRUNE_BIN_DIR")) / "kestrune";
    const fs::path target = folder / strName;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    // Owner read, write and execute only, replacing whatever modes the copy carried over, so the
    // copy can be run.
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);
    return target;
}

std::string ReadTextFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode returns the bytes unchanged; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
