// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built kestrune-batch program as a user or a script would.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KestruneVersion.h"
#include "platform/Tick.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/FlacMetadata.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/Mp3Pcm.h"
#include "tests/support/TempHome.h"

// Environment handed unchanged to every program started through posix_spawn, so variables such as
// KESTRUNE_BIN_DIR, ASAN_OPTIONS or a changed setting reach the program under test.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// What one finished run left behind: its status and the full text of the two files its standard
// output and error went to.
struct RunResult
{
    // Exit status, or 128 plus the signal number when a signal ended the process; -1 until Finish
    // fills it.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps "\r" and escape bytes exactly as written. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls until the condition holds or a minute has passed.
bool WaitUntil(const std::function<bool()>& fnCondition)
{
    // Unsigned subtraction keeps the elapsed count right even if the tick counter wraps between
    // the two reads. The 60000 is read as milliseconds, the minute of the comment above.
    const uint32_t dwStart = GetTickCount();
    while (!fnCondition()) {
        if (GetTickCount() - dwStart > 60000)
            return false;
        // Sleeping 10 ms between checks keeps the poll from spinning a core while the program
        // under test works.
        SleepMs(10);
    }
    return true;
}

// The two fields read from /proc/<pid>/stat: the one-letter state and the parent's pid.
struct ProcessState
{
    char state = 0;  // 0 once the process is gone
    // 0 when the stat could not be read, which never matches a real parent, so a vanished process
    // is never taken for anyone's child.
    pid_t parent = 0;
};

// A process may end between listing /proc and reading its stat, which then
// fails with ESRCH; that reads as gone.
ProcessState StateOf(const std::string& strPid)
{
    std::string strStat;
    try {
        // A process gone before this read leaves nothing to read, and an empty text has no ')' and
        // so returns the gone state below.
        strStat = ReadFile("/proc/" + strPid + "/stat");
    } catch (const std::ios_base::failure&) {
        return {};
    }
    // "pid (comm) state ppid ...": the name may hold spaces, so read after its ')'.
    const size_t nEnd = strStat.rfind(')');
    // rfind, not find: a name such as "a) b" holds a ')' of its own, and only the last one closes
    // the name.
    if (nEnd == std::string::npos)
        return {};
    // For "123 (my prog) S 1 ...", the text after the last ')' is " S 1 ...", which reads as state
    // 'S' and parent 1.
    std::istringstream fields(strStat.substr(nEnd + 1));
    ProcessState process;
    if (!(fields >> process.state >> process.parent))
        return {};
    return process;
}

// Lists the live processes whose parent is the given pid by scanning every numeric entry of /proc,
// so it finds workers whatever their names.
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string strName = entry.path().filename().string();
        // Only all-digit names are processes; entries such as "self" or "cpuinfo" are skipped, and
        // so is a process that ends during the scan.
        if (strName.find_first_not_of("0123456789") == std::string::npos && StateOf(strName).parent == parent)
            children.push_back(std::stoi(strName));
    }
    return children;
}

// Running, and not a zombie waiting for a parent that may never reap it.
bool IsAlive(pid_t pid)
{
    // 'Z' is a zombie: it has exited but is still listed, so it counts as dead here.
    const char state = StateOf(std::to_string(pid)).state;
    return state != 0 && state != 'Z';
}

// The child of parent that has the file open.
pid_t ChildHolding(pid_t parent, const std::string& strPath)
{
    // Checks each child's open descriptors by following their /proc links. strPath must be spelt
    // as the kernel reports it, an absolute path with no "..", or no link will ever match.
    for (pid_t child : ChildrenOf(parent)) {
        // The error_code overloads turn a child that exits mid-scan, or a descriptor closed
        // between listing and reading, into a non-match instead of an exception.
        std::error_code ec;
        for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec))
            if (fs::read_symlink(fd.path(), ec) == strPath)
                return child;
    }
    // -1 when no child holds the file yet, which the callers' "> 0" checks treat as not found.
    return -1;
}

// Names are relative to dir, such as "A/01.mp3", so whole trees compare against one set. Only the
// lower-case ".mp3" extension counts, and a missing dir gives an empty set.
std::set<std::string> Mp3sUnder(const fs::path& dir)
{
    std::set<std::string> names;
    if (fs::exists(dir))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
            if (entry.path().extension() == ".mp3")
                names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

// Hidden temporary files of conversions (being written, or left by a kill).
size_t PendingUnder(const fs::path& dir)
{
    // Any file whose name contains ".kestrune-" at any depth is counted, whether it is still being
    // written or was left behind.
    size_t nCount = 0;
    if (fs::exists(dir))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
            if (entry.path().filename().string().find(".kestrune-") != std::string::npos)
                ++nCount;
    return nCount;
}

// nobody's ids, for tests where permissions matter: CI runs as root.
const std::vector<std::string> kAsNobody{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};

// Counts every occurrence, overlapping ones too, since each search restarts one byte after the
// last match: "aaa" holds "aa" twice.
size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t nPos = strText.find(strPart); nPos != std::string::npos; nPos = strText.find(strPart, nPos + 1))
        ++nCount;
    return nCount;
}

// Fixture giving each test its own temporary home, with helpers to start kestrune-batch or another
// program, collect its output and build FLAC inputs.
class KestruneBatchTest : public ::testing::Test
{
protected:
    // The program comes from the directory named by KESTRUNE_BIN_DIR, so the tests always run the
    // built binary, not one found on PATH.
    std::string Program() const { return std::string(std::getenv("KESTRUNE_BIN_DIR")) + "/kestrune-batch"; }

    // Output goes to files of the temporary home named strOut and "stderr".
    // m_prefix runs the program through another (setpriv, prlimit); with
    // m_bOwnGroup it leads a process group of its own.
    pid_t Start(const std::vector<std::string>& args, const std::string& strOut = "stdout")
    {
        // The prefix comes first, so with setpriv set argv[0] is setpriv and the program's path
        // becomes one of its arguments.
        std::vector<std::string> argv = m_prefix;
        argv.push_back(Program());
        argv.insert(argv.end(), args.begin(), args.end());
        // strOut lets two runs at once write separate logs, such as "a.out" and "b.out", instead
        // of truncating one shared "stdout" file.
        return Spawn(argv, strOut);
    }

    // Starts argv[0], a full path; fdOut, when given, is its standard output.
    pid_t Spawn(std::vector<std::string> argv, const std::string& strOut = "stdout", int fdOut = -1)
    {
        // argv is taken by value so the char pointers taken here stay valid until posix_spawn has
        // copied them; raw ends with the null that execve needs.
        std::vector<char*> raw;
        for (std::string& strArg : argv)
            raw.push_back(strArg.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // A given descriptor is duplicated onto standard output in the child, so the test controls
        // what the program writes to, such as a pipe whose reader is closed.
        if (fdOut >= 0)
            posix_spawn_file_actions_adddup2(&actions, fdOut, STDOUT_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (m_home.Path() / strOut).c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error always goes to the "stderr" file of the home and is truncated on each
        // start, so every run is checked alone.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (m_home.Path() / "stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (m_bOwnGroup) {
            // With group 0 the child leads a new group whose id is its own pid, so kill(-pid, ...)
            // reaches it and every worker it starts.
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            posix_spawnattr_setpgroup(&attributes, 0);
        }
        pid_t pid = -1;
        // posix_spawn does not search PATH, so raw[0] must be a full path. A failed start is
        // recorded as a test failure and returns -1.
        EXPECT_EQ(posix_spawn(&pid, raw[0], &actions, &attributes, raw.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return pid;
    }

    // Waits for pid, turns its status into an exit code and reads back the "stdout" and "stderr"
    // files from the home.
    RunResult Finish(pid_t pid)
    {
        int nStatus = 0;
        // Reaping the process here also makes its pid free for reuse, so no pid taken from this
        // run may be used after Finish returns.
        waitpid(pid, &nStatus, 0);
        RunResult result;
        // A run ended by SIGINT (2) gives 130 here, the same code as a program that catches the
        // signal and exits with 128 + 2.
        result.exitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
        result.out = ReadFile(m_home.Path() / "stdout");
        result.err = ReadFile(m_home.Path() / "stderr");
        return result;
    }

    RunResult Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

    // Converts strSource into an emptied OutDir() with the user's Config.ini
    // holding pszIni and the options given.
    RunResult RunWithSettings(const char* pszIni, std::vector<std::string> options, const std::string& strSource)
    {
        // Emptying the output first keeps an MP3 from an earlier case from turning the new name
        // into "tagged (2).mp3" or "tones (2).mp3".
        fs::remove_all(OutDir());
        // Settings go to .config/Kestrune/Config.ini under the temporary home, where the program
        // looks for the user's settings file.
        std::ofstream(m_home.MakeDir(".config/Kestrune") / "Config.ini") << pszIni;
        // -o and the source go after the caller's options, so each case's options are parsed
        // before them.
        options.insert(options.end(), {"-o", OutDir().string(), strSource});
        return Run(options);
    }

    std::string MakeFlac(const std::string& strName, uint32_t nRate, uint32_t nChannels, double dSeconds)
    {
        // Files go under "in" of the home; a name with folders, such as "lib/A/01.flac", gets its
        // folders from the create_directories call below.
        const fs::path path = m_home.MakeDir("in") / strName;
        fs::create_directories(path.parent_path());
        FlacFixtureShape shape;
        shape.sampleRate = nRate;
        shape.channels = nChannels;
        // A 1 kHz sine at half scale in 16 bits; the frame count is truncated, so 22050 Hz for 1.5
        // s gives 33075 frames per channel.
        shape.samples = MakeSine(static_cast<uint32_t>(nRate * dSeconds), nChannels, 16, nRate, 1000.0, 0.5);
        EXPECT_TRUE(WriteFlacFixture(path.string(), shape));
        return path.string();
    }

    fs::path OutDir() const { return m_home.Path() / "out"; }

    // Lets others read the temporary home, for runs as nobody; nothing in
    // it becomes writable to them.
    void OpenHomeToAll() const
    {
        // Only read and search bits are added for others, so nobody may list and enter the home
        // but may write nowhere in it.
        const fs::perms readable = fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(m_home.Path(), readable, fs::perm_options::add);
        // Each entry in the tree gets the same bits, because a run as nobody must also read the
        // FLAC sources and pass every folder above them.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_home.Path()))
            fs::permissions(entry.path(), readable, fs::perm_options::add);
    }

    CTempHome m_home;
    // Commands put before the program by Start; tests set it for one run and clear it again, since
    // later runs must go without it.
    std::vector<std::string> m_prefix;
    // Read only by Spawn, which makes the child lead its own process group when set.
    bool m_bOwnGroup = false;
};

TEST_F(KestruneBatchTest, ConvertsEveryFileWithTheChosenSettings)
{
    // 48 kHz stereo for 1.5 s and 22050 Hz mono for 1 s, so both the rate and the channel choice
    // are put to the test.
    const std::string strStereo = MakeFlac("stereo.flac", 48000, 2, 1.5);
    const std::string strMono = MakeFlac("mono.flac", 22050, 1, 1.0);
    // Bitrate 160 and stereo are asked for on the command line; the sources follow the options.
    const RunResult result = Run({"-o", OutDir().string(), "-b", "160", "-c", "stereo", strStereo, strMono});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const Mp3Facts stereo = InspectMp3((OutDir() / "stereo.mp3").string());
    // 48000 Hz has no MP3 rate here and comes out as 44100, while 22050 is kept below.
    EXPECT_EQ(stereo.rate, 44100);
    EXPECT_EQ(stereo.channels, 2);
    ASSERT_FALSE(stereo.frameBitrates.empty());
    for (int nKbps : stereo.frameBitrates)
        EXPECT_EQ(nKbps, 160);
    const Mp3Facts mono = InspectMp3((OutDir() / "mono.mp3").string());
    EXPECT_EQ(mono.rate, 22050);
    // Mono input comes out with two channels because "-c stereo" was asked for.
    EXPECT_EQ(mono.channels, 2);

    // Numbered, time-stamped log lines; no progress line when not on a terminal.
    EXPECT_EQ(result.out.rfind("001 ", 0), 0u);
    // Standard output is a file here, not a terminal, so these lines come without "\r" or escape
    // codes.
    EXPECT_NE(result.out.find(" Converting status: OK.\n"), std::string::npos);
    EXPECT_NE(result.out.find("Total time elapsed "), std::string::npos);
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
    EXPECT_EQ(result.out.find("\033["), std::string::npos);
}

TEST_F(KestruneBatchTest, DefaultsComeFromTheUserSettingsWhichStayUntouched)
{
    // Config.ini holds only the output folder and MP3 choices given as setting values; the run
    // passes no options at all.
    const fs::path settings = m_home.MakeDir(".config/Kestrune") / "Config.ini";
    const std::string strIni =
        "[OUTPUT]\nDesDir=" + OutDir().string() + "/\n[MP3]\nLameBits=7\nFreq=7\nLameChannel=1\n";
    // The temporary stream is flushed and closed at the end of this statement, before the program
    // starts.
    std::ofstream(settings) << strIni;
    // No -o: the output folder must come from DesDir in the settings file.
    const RunResult result = Run({MakeFlac("song.flac", 44100, 2, 1.0)});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const Mp3Facts facts = InspectMp3((OutDir() / "song.mp3").string());
    // The test expects the values 7, 7 and 1 to give 32000 Hz, mono and 64 kbit/s in the written
    // MP3.
    EXPECT_EQ(facts.rate, 32000);
    EXPECT_EQ(facts.channels, 1);
    ASSERT_FALSE(facts.frameBitrates.empty());
    EXPECT_EQ(facts.frameBitrates.back(), 64);
    // The settings file must come back byte for byte: a run reads Config.ini but never writes to
    // it.
    EXPECT_EQ(ReadFile(settings), strIni);
}

TEST_F(KestruneBatchTest, InvalidFilesAreReportedAndSkipped)
{
    // A ".flac" name holding plain text, to be refused by its content, not its name.
    std::ofstream(m_home.MakeDir("in") / "text.flac") << "not audio";
    const std::string strGood = MakeFlac("good.flac", 44100, 2, 0.5);
    const RunResult result =
        Run({"-o", OutDir().string(), (m_home.Path() / "in" / "text.flac").string(), strGood, "/no/such.flac"});
    // Exit status 1 means some inputs failed; the good file is still converted.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("Invalid Flac File: " + (m_home.Path() / "in" / "text.flac").string() + "! Skipped."),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("/no/such.flac was not found."), std::string::npos);
    EXPECT_TRUE(fs::exists(OutDir() / "good.mp3"));
}

TEST_F(KestruneBatchTest, BadOptionsPrintOneLineAndExitWithTwo)
{
    const std::string strSource = MakeFlac("x.flac", 44100, 2, 0.5);
    const std::string strOut = OutDir().string();
    // Each case has to be refused as a usage error: a bitrate outside the choices, an unknown
    // option, no arguments at all, out-of-range and non-numeric values, a constant bitrate
    // together with VBR in either order, a value joined to a short option, and "-" as a source.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-b", "100", strSource},
                                                 {"--rate", "48000", strSource},
                                                 {"--nope"},
                                                 {},
                                                 {"--vbr", "10", "-o", strOut, strSource},
                                                 {"--vbr=-1", "-o", strOut, strSource},
                                                 {"--quality", "x", "-o", strOut, strSource},
                                                 {"--filter", "music", "-o", strOut, strSource},
                                                 {"-b", "192", "--vbr", "2", "-o", strOut, strSource},
                                                 {"--vbr", "2", "--bitrate=192", "-o", strOut, strSource},
                                                 {"-b100", "-o", strOut, strSource},
                                                 {"-o", strOut, strSource, "-"}}) {
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, 2);
        // Refused before any work: nothing on standard output and a single "kestrune-batch: " line
        // on standard error.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("kestrune-batch: ", 0), 0u);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The output folder is not even created, so a refused option writes nothing to disk.
        EXPECT_FALSE(fs::exists(OutDir())) << "nothing written";
    }
    const RunResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: kestrune-batch", 0), 0u);
    // The version line must match the version compiled into the tests exactly, newline included.
    EXPECT_EQ(Run({"--version"}).out, std::string("kestrune-batch ") + kKestruneVersion + "\n");
}

// The help fits a terminal of 80 columns and names the files this user's run
// would use: the settings file, and the output folder without -o.
TEST_F(KestruneBatchTest, HelpFitsEightyColumnsAndNamesTheSettingsFileAndTheOutputFolder)
{
    // MakeDir makes the folder, but the settings file is not written yet; help must still name it.
    const fs::path settings = m_home.MakeDir(".config/Kestrune") / "Config.ini";
    const RunResult plain = Run({"--help"});
    EXPECT_NE(plain.out.find("\n  " + settings.string() + "\n"), std::string::npos) << plain.out;
    // With no DesDir, the output folder shown is Music/ under the home.
    EXPECT_NE(plain.out.find("\n  " + (m_home.Path() / "Music").string() + "/\n"), std::string::npos) << plain.out;

    // Once DesDir is set, the help must show that folder in place of Music/.
    std::ofstream(settings) << "[OUTPUT]\nDesDir=" << OutDir().string() << "/\n";
    const RunResult set = Run({"-h"});
    EXPECT_NE(set.out.find("\n  " + OutDir().string() + "/\n"), std::string::npos) << set.out;
    std::istringstream lines(set.out);
    // Every line of the help, including the long paths, is checked against 80 columns.
    for (std::string strLine; std::getline(lines, strLine);)
        EXPECT_LE(strLine.size(), 80u) << strLine;
    // Help only names the output folder; it never creates it.
    EXPECT_FALSE(fs::exists(OutDir()));
}

// Colour and the progress line as a terminal shows them, under script's
// pseudo-terminal: NO_COLOR takes the colours away, TERM=dumb every escape.
TEST_F(KestruneBatchTest, ColourFollowsNoColorAndTerm)
{
    const std::string strSource = MakeFlac("x.flac", 44100, 2, 0.3);
    // Each case gives environment words for env and whether colour (the blue escape) and any
    // escape at all must appear.
    const struct
    {
        const char* pszEnvironment;
        bool bColour;
        bool bEscapes;
    } kCases[] = {
        {"TERM=xterm", true, true},
        {"TERM=xterm NO_COLOR=", true, true},
        {"TERM=xterm NO_COLOR=1", false, true},
        {"TERM=dumb", false, false},
    };
    for (const auto& c : kCases) {
        fs::remove_all(OutDir());
        // The paths are single-quoted for the shell that script starts with -c.
        const std::string strCommand = std::string("env ") + c.pszEnvironment + " '" + Program() + "' -o '" +
                                       OutDir().string() + "' '" + strSource + "'";
        // script runs the command on a pseudo-terminal with -q for quiet and -e to pass its exit
        // status on; its typescript goes to /dev/null, and what the terminal showed reaches the
        // "stdout" file.
        const RunResult result = Finish(Spawn({"/usr/bin/script", "-qec", strCommand, "/dev/null"}));
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_TRUE(fs::exists(OutDir() / "x.mp3"));
        EXPECT_NE(result.out.find("Converting status: OK."), std::string::npos) << result.out;
        // "\033[34m" is the blue escape; any other colour code does not count for this check.
        EXPECT_EQ(result.out.find("\033[34m") != std::string::npos, c.bColour) << c.pszEnvironment;
        // Any ESC byte counts here, so with TERM=dumb the progress line must be drawn without
        // cursor codes as well.
        EXPECT_EQ(result.out.find('\033') != std::string::npos, c.bEscapes) << c.pszEnvironment;
    }
}

// A log nobody can read is no reason to stop converting, but the run says so
// on standard error and in its exit status.
TEST_F(KestruneBatchTest, AFailedWriteToStandardOutputFailsTheRun)
{
    const std::string strSource = MakeFlac("x.flac", 44100, 2, 0.3);
    // The read end is closed at once, so every write to the other end fails with EPIPE.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    const struct
    {
        const char* pszWhere;
        int fdOut;
        const char* pszCause;
    } kCases[] = {
        {"/dev/full", -1, "No space left on device"},
        {"a closed pipe", pipeFds[1], "Broken pipe"},
    };
    for (const auto& c : kCases) {
        fs::remove_all(OutDir());
        std::vector<std::string> argv{Program(), "-o", OutDir().string(), strSource};
        // Standard output is /dev/full or the pipe; standard error still goes to the home's
        // "stderr" file, where the message is checked.
        const RunResult result = Finish(Spawn(argv, "/dev/full", c.fdOut));
        EXPECT_EQ(result.exitCode, 1) << c.pszWhere;
        // The error is reported once, with the cause from the system, and ends the line.
        EXPECT_EQ(result.err, std::string("kestrune-batch: cannot write to standard output: ") + c.pszCause + "\n")
            << c.pszWhere;
        // The MP3 is still whole despite the failed log: 0.3 s at 44100 Hz is 13230 samples per
        // channel.
        EXPECT_EQ(InspectMp3((OutDir() / "x.mp3").string()).samplesPerChannel, 13230) << c.pszWhere;
    }
    ::close(pipeFds[1]);
    // --help writing to a full device must fail too, even though printing help is otherwise a
    // success.
    EXPECT_EQ(Finish(Spawn({Program(), "--help"}, "/dev/full")).exitCode, 1);
}

TEST_F(KestruneBatchTest, TwoProgramsWritingOneNameIntoOneFolderKeepEveryMp3)
{
    // Named files go straight into the output folder: five sources, one MP3 name.
    constexpr int kTimes = 5;
    // All five sources share the name "x.flac" in folders "0" to "4", and named files are not
    // mirrored, so every MP3 wants the name "x.mp3".
    std::vector<std::string> args{"-o", OutDir().string()};
    for (int i = 0; i < kTimes; ++i)
        args.push_back(MakeFlac(std::to_string(i) + "/x.flac", 44100, 2, 0.3));
    // Both runs start at once with separate logs and race for the same names in one folder.
    const pid_t pidA = Start(args, "a.out");
    const pid_t pidB = Start(args, "b.out");
    for (const pid_t pid : {pidA, pidB}) {
        int nStatus = 0;
        // Each pid is reaped here so neither is left as a zombie, and the loop confirms both ran
        // to exit status 0.
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
            << ReadFile(m_home.Path() / "a.out") << ReadFile(m_home.Path() / "b.out");
    }

    // Ten names, each taken by exactly one conversion, each a whole MP3.
    std::set<std::string> expected{"x.mp3"};
    // Two runs of five files give ten MP3s: "x.mp3" and then "x (2).mp3" to "x (10).mp3", with no
    // gap and no name used twice.
    for (int n = 2; n <= 2 * kTimes; ++n)
        expected.insert("x (" + std::to_string(n) + ").mp3");
    EXPECT_EQ(Mp3sUnder(OutDir()), expected);
    for (const std::string& strName : Mp3sUnder(OutDir())) {
        const Mp3Facts facts = InspectMp3((OutDir() / strName).string());
        // A finished MP3 starts with its Info tag; a file cut off or interleaved by the other run
        // would not.
        EXPECT_TRUE(facts.infoTagFirst) << strName;
        // 0.3 s is 13230 samples; the 1152 margin is one MPEG-1 Layer III frame.
        EXPECT_NEAR(facts.samplesPerChannel, 44100 * 0.3, 1152) << strName;
    }
    // No hidden temporary file may be left once both runs are done.
    EXPECT_EQ(PendingUnder(OutDir()), 0u);
}

TEST_F(KestruneBatchTest, FoldersAreMirroredAndBadFilesDoNotStopTheOthers)
{
    // A library with good files in A and B, a JPEG to be ignored, and three bad FLACs in C: plain
    // text, a file cut inside its header and one with damaged audio.
    const fs::path lib = m_home.Path() / "in" / "lib";
    MakeFlac("lib/A/01.flac", 44100, 2, 2.0);
    MakeFlac("lib/B/01.flac", 44100, 2, 1.0);
    // The upper-case ".FLAC" extension is still taken as FLAC.
    MakeFlac("lib/B/02.FLAC", 22050, 1, 1.5);
    std::ofstream(lib / "B" / "cover.jpg") << "not audio, not FLAC: left alone";
    fs::create_directories(lib / "C");
    std::ofstream(lib / "C" / "text.flac") << "not audio";
    // The whole file is read back to make the two damaged copies below.
    const std::string strWhole = ReadFile(MakeFlac("whole.flac", 44100, 2, 1.0));
    std::ofstream(lib / "C" / "cut.flac", std::ios::binary) << strWhole.substr(0, 30);  // cut inside its header
    std::string strDamaged = strWhole;
    // 4000 bytes at one third of the file are overwritten with 0x55, damaging audio frames past
    // the header so the file passes the probe.
    std::fill(strDamaged.begin() + strDamaged.size() / 3, strDamaged.begin() + strDamaged.size() / 3 + 4000, '\x55');
    std::ofstream(lib / "C" / "damaged.flac", std::ios::binary) << strDamaged;

    // A folder as the source: its tree is mirrored under -o, with two workers.
    const RunResult result = Run({"-j", "2", "-o", OutDir().string(), lib.string()});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(Mp3sUnder(OutDir()), (std::set<std::string>{"A/01.mp3", "B/01.mp3", "B/02.mp3"})) << result.out;
    EXPECT_EQ(InspectMp3((OutDir() / "A" / "01.mp3").string()).samplesPerChannel, 2 * 44100);
    EXPECT_EQ(InspectMp3((OutDir() / "B" / "01.mp3").string()).samplesPerChannel, 44100);
    // 22050 Hz for 1.5 s is 33075 samples per channel.
    EXPECT_EQ(InspectMp3((OutDir() / "B" / "02.mp3").string()).samplesPerChannel, 33075);

    // Three converted and three failed; cover.jpg is not counted, as it is never taken for a
    // source.
    EXPECT_NE(result.out.find("Converted 3, skipped 0, failed 3."), std::string::npos) << result.out;
    for (const char* pszBad : {"text.flac: Invalid Flac File", "cut.flac: Invalid Flac File", "damaged.flac: "})
        EXPECT_NE(result.out.find("Failed: " + (lib / "C").string() + "/" + pszBad), std::string::npos) << pszBad;
    EXPECT_EQ(result.out.find("cover.jpg"), std::string::npos);

    // Each file's lines stay together: its destination follows its source.
    std::istringstream lines(result.out);
    std::string strLine;
    std::string strSource;
    int nFiles = 0;
    // With two workers, lines of different files could interleave; each "Source:" line is paired
    // with the next "Destination:" line, which must belong to it.
    while (std::getline(lines, strLine)) {
        if (const size_t nPos = strLine.find("Source:  "); nPos != std::string::npos) {
            // 9 is the length of "Source:  " with its two spaces.
            strSource = strLine.substr(nPos + 9);
        } else if (const size_t nDest = strLine.find("Destination: "); nDest != std::string::npos) {
            // 13 is the length of "Destination: ".
            const std::string strDest = strLine.substr(nDest + 13);
            // The last character of the source line is dropped, the same "." that ends the
            // destination line; the rest is made relative to the library.
            const fs::path relative = fs::relative(fs::path(strSource.substr(0, strSource.size() - 1)), lib);
            // For lib/B/02.FLAC the destination must read <out>/B/02.mp3 followed by ".".
            EXPECT_EQ(strDest, (OutDir() / relative).replace_extension("mp3").string() + ".") << result.out;
            ++nFiles;
        }
    }
    // Four source and destination pairs are expected, fewer than the six FLAC names, so some
    // failed files get no destination line.
    EXPECT_EQ(nFiles, 4);
}

TEST_F(KestruneBatchTest, StopOnErrorStartsNothingAfterTheFirstFailure)
{
    const fs::path lib = m_home.Path() / "in" / "lib";
    // Three files in name order, the middle one damaged in its audio.
    MakeFlac("lib/1.flac", 44100, 2, 1.0);
    std::string strDamaged = ReadFile(MakeFlac("lib/2.flac", 44100, 2, 1.0));
    std::fill(strDamaged.begin() + strDamaged.size() / 3, strDamaged.begin() + strDamaged.size() / 3 + 4000, '\x55');
    // Truncated and rewritten, replacing the good 2.flac with the damaged copy.
    std::ofstream(lib / "2.flac", std::ios::binary | std::ios::trunc) << strDamaged;
    MakeFlac("lib/3.flac", 44100, 2, 1.0);

    // One worker takes the files one at a time, so 3.flac has not started when 2.flac fails.
    const RunResult result = Run({"-j", "1", "--stop-on-error", "-o", OutDir().string(), lib.string()});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{"1.mp3"});
    EXPECT_NE(result.out.find("Converted 1, skipped 0, failed 1, not started 1"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Not started: " + (lib / "3.flac").string() + "\n"), std::string::npos) << result.out;

    // A file the probe refuses stops the run before anything is converted:
    // the files found before it are named as well as those after it.
    std::ofstream(lib / "4.flac") << "not audio";
    MakeFlac("lib/5.flac", 44100, 2, 1.0);
    fs::remove(lib / "2.flac");
    fs::remove_all(OutDir());
    const RunResult refused = Run({"--stop-on-error", "-o", OutDir().string(), lib.string()});
    EXPECT_EQ(refused.exitCode, 1);
    // One failed and three not started, and nothing converted, not even 1.flac which comes before
    // it.
    EXPECT_NE(refused.out.find("Converted 0, skipped 0, failed 1, not started 3"), std::string::npos) << refused.out;
    for (const char* pszName : {"1.flac", "3.flac", "5.flac"})
        EXPECT_NE(refused.out.find("Not started: " + (lib / pszName).string() + "\n"), std::string::npos) << pszName;
    EXPECT_TRUE(Mp3sUnder(OutDir()).empty());
}

TEST_F(KestruneBatchTest, SkipExistingConvertsOnlyWhatIsNew)
{
    const fs::path lib = m_home.Path() / "in" / "lib";
    MakeFlac("lib/A/01.flac", 44100, 2, 1.0);
    MakeFlac("lib/02.flac", 44100, 2, 1.0);
    // The first run fills the output with A/01.mp3 and 02.mp3.
    ASSERT_EQ(Run({"-o", OutDir().string(), lib.string()}).exitCode, 0);
    // The time of the first MP3 is kept to show later runs never rewrite it.
    const auto tFirst = fs::last_write_time(OutDir() / "A" / "01.mp3");

    MakeFlac("lib/A/03.flac", 44100, 2, 1.0);
    const RunResult again = Run({"--skip-existing", "-o", OutDir().string(), lib.string()});
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(Mp3sUnder(OutDir()), (std::set<std::string>{"A/01.mp3", "02.mp3", "A/03.mp3"}));
    // An unchanged write time means A/01.mp3 was left alone, not rewritten with the same name.
    EXPECT_EQ(fs::last_write_time(OutDir() / "A" / "01.mp3"), tFirst);
    // Both existing MP3s are each reported with " exists.", and only the new 03 is converted.
    EXPECT_EQ(CountOf(again.out, " exists."), 2u);
    EXPECT_NE(again.out.find("Converted 1, skipped 2, failed 0."), std::string::npos) << again.out;

    // Without it a taken name is numbered, never overwritten.
    EXPECT_EQ(Run({"-o", OutDir().string(), lib.string()}).exitCode, 0);
    // A third run without --skip-existing makes "01 (2).mp3" beside the original.
    EXPECT_TRUE(fs::exists(OutDir() / "A" / "01 (2).mp3"));
    EXPECT_EQ(fs::last_write_time(OutDir() / "A" / "01.mp3"), tFirst);
}

TEST_F(KestruneBatchTest, AKilledWorkerFailsOnlyItsFile)
{
    // 240 s is long enough to still be converting when the worker is killed.
    const std::string strLong = MakeFlac("lib/long.flac", 44100, 2, 240.0);
    for (const char* pszShort : {"lib/a.flac", "lib/b.flac", "lib/c.flac"})
        MakeFlac(pszShort, 44100, 2, 1.0);
    // Two workers for four files in one folder.
    const pid_t pid = Start({"-j", "2", "-o", OutDir().string(), (m_home.Path() / "in" / "lib").string()});
    pid_t worker = -1;
    // Longest first: one worker takes the long file; kill it once its MP3 is being written.
    EXPECT_TRUE(WaitUntil([&] {
        // The worker is found as the child with the long FLAC open; PendingUnder > 0 shows its MP3
        // has begun.
        worker = ChildHolding(pid, strLong);
        return worker > 0 && PendingUnder(OutDir()) > 0;
    }));
    // SIGKILL gives the worker no chance to clean up; the parent must do it.
    kill(worker, SIGKILL);
    // The parent finishes the three short files and reports the killed one as failed.
    const RunResult result = Finish(pid);
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(Mp3sUnder(OutDir()), (std::set<std::string>{"a.mp3", "b.mp3", "c.mp3"})) << result.out;
    EXPECT_EQ(PendingUnder(OutDir()), 0u) << "the parent removes what its dead worker wrote";
    for (const char* pszShort : {"a.mp3", "b.mp3", "c.mp3"})
        EXPECT_EQ(InspectMp3((OutDir() / pszShort).string()).samplesPerChannel, 44100);
    EXPECT_NE(
        result.out.find("Failed: " + strLong + ": The worker converting " + strLong + " was ended by signal SIGKILL."),
        std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Converted 3, skipped 0, failed 1."), std::string::npos);
}

TEST_F(KestruneBatchTest, InterruptStopsEveryWorkerAndLeavesNoPartialMp3)
{
    // Two long files to hold both workers, and a short third file never reached.
    const std::string strFirst = MakeFlac("long1.flac", 44100, 2, 240.0);
    const std::string strSecond = MakeFlac("long2.flac", 44100, 2, 240.0);
    const pid_t pid =
        Start({"-j", "2", "-o", OutDir().string(), strFirst, strSecond, MakeFlac("next.flac", 44100, 2, 1.0)});
    // Interrupt once both long files are being written.
    EXPECT_TRUE(WaitUntil([&] { return PendingUnder(OutDir()) == 2; }));
    // Taken before the parent is reaped: its orphans would be no children of it afterwards.
    const std::vector<pid_t> workers = ChildrenOf(pid);
    EXPECT_EQ(workers.size(), 2u);
    kill(pid, SIGINT);
    const RunResult result = Finish(pid);
    // 130 is 128 + SIGINT's 2.
    EXPECT_EQ(result.exitCode, 130) << result.out << result.err;
    // Both conversions in progress end as errors, and the third file never starts.
    EXPECT_EQ(CountOf(result.out, "Converting status: ERROR."), 2u) << result.out;
    EXPECT_NE(result.out.find("Interrupted: conversion cancelled."), std::string::npos);
    // No MP3 at all: neither temporary file may become a finished MP3 under its final name.
    EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{});
    EXPECT_EQ(PendingUnder(OutDir()), 0u);
    for (const pid_t worker : workers)
        EXPECT_TRUE(WaitUntil([&] { return !IsAlive(worker); })) << worker;
}

// Each signal that stops a run gives its own status, and the summary tells
// which files were converted, which stopped and which never started.
TEST_F(KestruneBatchTest, SignalsStopTheRunWithTheirStatusAndASummary)
{
    const std::string strFirst = MakeFlac("first.flac", 44100, 2, 0.5);
    // A short file, a long one to be stopped part way, and a short one that never starts.
    const std::string strLong = MakeFlac("long.flac", 44100, 2, 240.0);
    const std::string strLast = MakeFlac("last.flac", 44100, 2, 0.5);
    // Each signal's status is 128 plus its number: SIGINT 2, SIGTERM 15 and SIGHUP 1.
    for (const auto& [nSignal, nStatus] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
        fs::remove_all(OutDir());
        // One file at a time, in the order given.
        const pid_t pid = Start({"-j", "1", "-o", OutDir().string(), strFirst, strLong, strLast});
        // first.mp3 being done and a temporary file present means the long file is being
        // converted.
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(OutDir() / "first.mp3") && PendingUnder(OutDir()) > 0; }));
        kill(pid, nSignal);
        const RunResult result = Finish(pid);
        EXPECT_EQ(result.exitCode, nStatus) << result.out << result.err;
        // The summary line names each outcome: one converted, one stopped, one not started.
        EXPECT_NE(result.out.find("Converted 1, skipped 0, failed 0, stopped 1, not started 1 (interrupted)."),
                  std::string::npos)
            << result.out;
        for (const std::string& strLine : {"Converted: " + strFirst, "Stopped: " + strLong, "Not started: " + strLast})
            EXPECT_NE(result.out.find(strLine + "\n"), std::string::npos) << strLine;
        EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{"first.mp3"});
        EXPECT_EQ(PendingUnder(OutDir()), 0u);
        // Stopping on a signal is not an error message: standard error stays empty.
        EXPECT_EQ(result.err, "");
    }
}

// -j is a budget of threads: two files at once get one each and come out as
// with -j 1; a file alone gets both, and its encoding is split.
TEST_F(KestruneBatchTest, JobsAreAThreadBudgetSharedByTheFilesAtOnce)
{
    // Eight seconds, more than two blocks of frames, with noise in them, so a
    // split stream shows in the bytes.
    std::vector<std::string> sources;
    // Two eight-second sources with the same tone and the same noise, so the two files differ only
    // in name.
    for (const char* pszName : {"a.flac", "b.flac"}) {
        const fs::path path = m_home.MakeDir("in") / pszName;
        FlacFixtureShape shape;
        shape.samples = MakeSine(44100 * 8, 2, 16, 44100, 440.0, 0.4);
        // The generator restarts at 1 for each file, so both get the same sequence.
        uint32_t nNoise = 1;
        for (int32_t& nSample : shape.samples) {
            // A linear congruential step; its top ten bits (>> 22) give 0 to 1023, and subtracting
            // 512 gives noise from -512 to 511 added to the sine.
            nNoise = nNoise * 1664525u + 1013904223u;
            nSample += static_cast<int32_t>(nNoise >> 22) - 512;
        }
        ASSERT_TRUE(WriteFlacFixture(path.string(), shape));
        sources.push_back(path.string());
    }
    // Converts the files with the given -j into a folder of the home named strOut.
    const auto fnConvert = [&](const std::string& strJobs, const std::string& strOut,
                               const std::vector<std::string>& files) {
        std::vector<std::string> args{"-j", strJobs, "-o", (m_home.Path() / strOut).string()};
        args.insert(args.end(), files.begin(), files.end());
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    };
    fnConvert("1", "one", sources);
    fnConvert("2", "both", sources);
    // One file alone with -j 2, so both threads go to its encoding.
    fnConvert("2", "alone", {sources[0]});
    for (const char* pszName : {"a.mp3", "b.mp3"})
        EXPECT_EQ(ReadFile(m_home.Path() / "both" / pszName), ReadFile(m_home.Path() / "one" / pszName)) << pszName;
    const fs::path alone = m_home.Path() / "alone" / "a.mp3";
    // Encoding split over two threads must give different bytes, yet every sample: 44100 × 8 per
    // channel.
    EXPECT_NE(ReadFile(alone), ReadFile(m_home.Path() / "one" / "a.mp3"));
    EXPECT_EQ(InspectMp3(alone.string()).samplesPerChannel, 44100 * 8);
}

TEST_F(KestruneBatchTest, InterruptingAFileSplitOverThreadsLeavesNoPartialMp3)
{
    // A single long file with -j 2, so its encoding is split over both threads.
    const pid_t pid = Start({"-j", "2", "-o", OutDir().string(), MakeFlac("long.flac", 44100, 2, 240.0)});
    // The MP3 is being written under its hidden temporary name.
    EXPECT_TRUE(WaitUntil([&] { return PendingUnder(OutDir()) == 1; }));
    // Workers are listed before the parent is reaped, when they are still its children.
    const std::vector<pid_t> workers = ChildrenOf(pid);
    EXPECT_FALSE(workers.empty());
    kill(pid, SIGINT);
    const RunResult result = Finish(pid);
    EXPECT_EQ(result.exitCode, 130) << result.out << result.err;
    // No finished MP3 may come out of the interrupted split encoding.
    EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{});
    EXPECT_EQ(PendingUnder(OutDir()), 0u);
    for (const pid_t worker : workers)
        EXPECT_TRUE(WaitUntil([&] { return !IsAlive(worker); })) << worker;
}

TEST_F(KestruneBatchTest, TagsAndLoudnessFollowTheSettingsAndTheirOptionsTurnThemOff)
{
    const std::string strSource = MakeFlac("tagged.flac", 44100, 2, 0.5);
    // Title and two artist values; the empty second list adds no picture.
    ASSERT_TRUE(AddFlacMetadata(strSource, {{"TITLE=Tagged", "ARTIST=Someone", "ARTIST=Another"}, {}}));
    const fs::path settings = m_home.MakeDir(".config/Kestrune") / "Config.ini";
    // Each case gives the settings, the options, and whether tags and the ReplayGain value must be
    // in the MP3.
    const struct
    {
        const char* pszIni;
        std::vector<std::string> options;
        bool bTagged;
        bool bLoudness;
    } kCases[] = {
        {"", {}, true, true},
        {"", {"--no-tags"}, false, true},
        {"[MP3]\nCopyTags=0\n", {}, false, true},
        {"[MP3]\nCopyTags=1\n", {"--no-tags"}, false, true},
        {"[MP3]\nReplayGain=0\n", {}, true, false},
        {"[MP3]\nReplayGain=1\n", {"--no-replaygain"}, true, false},
        {"", {"--no-tags", "--no-replaygain"}, false, false},
    };
    for (const auto& c : kCases) {
        std::string strTrace = c.pszIni;
        for (const std::string& strOption : c.options)
            strTrace += " " + strOption;
        // The trace names the settings and options, so a failure says which case it was.
        SCOPED_TRACE(strTrace);
        const RunResult result = RunWithSettings(c.pszIni, c.options, strSource);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const Id3Facts tag = InspectId3((OutDir() / "tagged.mp3").string());
        // An ID3v2 tag is present if either tags or the loudness value is written, since the
        // loudness is kept in the tag.
        EXPECT_EQ(tag.hasId3v2, c.bTagged || c.bLoudness);
        EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_TRACK_GAIN"), c.bLoudness ? 1u : 0u);
        // TIT2 is the ID3 title frame; "" stands for missing.
        EXPECT_EQ(tag.texts.count("TIT2") ? tag.texts.at("TIT2") : "", c.bTagged ? "Tagged" : "");
        // ID3v2.3 separates values with "/": its players show them all.
        if (c.bTagged) {
            EXPECT_EQ(tag.texts.count("TPE1") ? tag.texts.at("TPE1") : "", "Someone/Another");
        }
        // Options given on the command line never change the settings file.
        EXPECT_EQ(ReadFile(settings), c.pszIni);
    }
    const std::string strHelp = Run({"--help"}).out;
    // Both switches must be described in the help.
    EXPECT_NE(strHelp.find("--no-tags"), std::string::npos);
    EXPECT_NE(strHelp.find("--no-replaygain"), std::string::npos);
}

// A ten-second album image with a cue sheet beside it: track 2 has a pregap,
// track 3 no title.
class AlbumImageTest : public KestruneBatchTest
{
protected:
    // Cue times are minutes:seconds:frames at 75 frames per second; one frame is 44100 / 75 = 588
    // samples, so 00:03:01 is 132300 + 588 = 132888.
    static constexpr int64_t kTrack2Start = 3 * 44100 + 588;  // 00:03:01
    // 00:07:00 is 7 × 44100 = 308700 samples.
    static constexpr int64_t kTrack3Start = 7 * 44100;

    void SetUp() override
    {
        // A ten-second image, the length the track starts above are measured against.
        m_strImage = MakeFlac("Album.flac", 44100, 2, 10.0);
        // The image has its own artist, title, a ripper field, its own cue sheet field and
        // comment, and a front cover picture.
        ASSERT_TRUE(AddFlacMetadata(m_strImage, {{"ARTIST=Image Artist", "TITLE=Whole Image", "RIPPER=Kept",
                                                  "CUESHEET=FILE \"x.wav\" WAVE", "COMMENT=Image comment"},
                                                 {{3, "image/png", "front", MakePictureBytes(300, 1)}}}));
        // The sheet uses CRLF line ends and non-ASCII text. Track 2 has an INDEX 00 before its
        // INDEX 01, and track 3 has no TITLE.
        WriteCue("PERFORMER \"Кино\"\r\nTITLE \"Группа крови\"\r\nREM DATE 1988\r\nREM GENRE Rock\r\n"
                 "REM COMMENT \"From the cue\"\r\nFILE \"Album.wav\" WAVE\r\n"
                 "  TRACK 01 AUDIO\r\n    TITLE \"Группа крови\"\r\n    INDEX 01 00:00:00\r\n"
                 "  TRACK 02 AUDIO\r\n    TITLE \"Rock/Roll\"\r\n    PERFORMER \"Guest\"\r\n"
                 "    SONGWRITER \"Writer\"\r\n    ISRC SUA018800002\r\n"
                 "    INDEX 00 00:02:00\r\n    INDEX 01 00:03:01\r\n"
                 "  TRACK 03 AUDIO\r\n    INDEX 01 00:07:00\r\n");
    }

    void WriteCue(const std::string& strText) const
    {
        // The sheet goes beside the image under the image's name, with .cue in place of .flac;
        // binary mode keeps its bytes and line ends.
        std::ofstream(fs::path(m_strImage).parent_path() / "Album.cue", std::ios::binary) << strText;
    }

    std::string m_strImage;
};

TEST_F(AlbumImageTest, AnImageBecomesOneExactMp3PerTrackTaggedFromTheSheet)
{
    // The image alone is given; it is split by the sheet beside it.
    const RunResult result = Run({"-j", "2", "-o", OutDir().string(), m_strImage});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Mp3sUnder(OutDir()),
              (std::set<std::string>{"01 - Группа крови.mp3", "02 - Rock_Roll.mp3", "03 - Album 03.mp3"}));
    // Each track's log names the image and the track number.
    EXPECT_NE(result.out.find("Source:  " + m_strImage + ", track 2."), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Converted 3, skipped 0, failed 0."), std::string::npos) << result.out;

    // Gapless lengths add up to the image, sample for sample.
    EXPECT_EQ(InspectMp3((OutDir() / "01 - Группа крови.mp3").string()).samplesPerChannel, kTrack2Start);
    // Track 2 is 308700 - 132888 = 175812 samples.
    EXPECT_EQ(InspectMp3((OutDir() / "02 - Rock_Roll.mp3").string()).samplesPerChannel, kTrack3Start - kTrack2Start);
    // Track 3 is 441000 - 308700 = 132300 samples, so the three add up to the whole image.
    EXPECT_EQ(InspectMp3((OutDir() / "03 - Album 03.mp3").string()).samplesPerChannel, 10 * 44100 - kTrack3Start);

    const Id3Facts second = InspectId3((OutDir() / "02 - Rock_Roll.mp3").string());
    // Expected frames for track 2: the title with "/" kept, the track's own performer as artist,
    // the album and album artist from the sheet, the track as "2/3", and the writer, ISRC, year
    // and genre from the sheet.
    const std::map<std::string, std::string> kTexts{
        {"TIT2", "Rock/Roll"}, {"TPE1", "Guest"},        {"TALB", "Группа крови"}, {"TPE2", "Кино"}, {"TRCK", "2/3"},
        {"TCOM", "Writer"},    {"TSRC", "SUA018800002"}, {"TYER", "1988"},         {"TCON", "Rock"}};
    for (const auto& [strFrame, strText] : kTexts)
        EXPECT_EQ(second.texts.count(strFrame) ? second.texts.at(strFrame) : "", strText) << strFrame;
    // Other fields of the image such as RIPPER are carried over, but not the image's cue sheet.
    EXPECT_EQ(second.userTexts.count("RIPPER") ? second.userTexts.at("RIPPER") : "", "Kept");
    EXPECT_EQ(second.userTexts.count("CUESHEET"), 0u);
    // Only the image's comment is kept; the sheet's REM COMMENT does not add one.
    EXPECT_EQ(second.comments, std::vector<std::string>{"Image comment"});
    ASSERT_EQ(second.pictures.size(), 1u);
    // The image's cover is copied byte for byte into the track.
    EXPECT_EQ(second.pictures[0].data, MakePictureBytes(300, 1));
    // Without a title in the sheet, the image's own stays in the tag.
    const Id3Facts third = InspectId3((OutDir() / "03 - Album 03.mp3").string());
    EXPECT_EQ(third.texts.count("TPE1") ? third.texts.at("TPE1") : "", "Кино");
    EXPECT_EQ(third.texts.count("TIT2") ? third.texts.at("TIT2") : "", "Whole Image");
}

TEST_F(AlbumImageTest, NoSplitAndUnusableSheetsConvertTheImageWhole)
{
    // --no-split gives one MP3 for the whole image, even with a usable sheet.
    const RunResult whole = Run({"--no-split", "-o", OutDir().string(), m_strImage});
    ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
    EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{"Album.mp3"});
    EXPECT_EQ(InspectMp3((OutDir() / "Album.mp3").string()).samplesPerChannel, 10 * 44100);

    fs::remove_all(OutDir());
    // A sheet with LF line ends whose track 2 starts at 11 s, past the ten-second image.
    WriteCue("FILE \"Album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:11:00\n");
    const RunResult broken = Run({"-o", OutDir().string(), m_strImage});
    ASSERT_EQ(broken.exitCode, 0) << broken.out << broken.err;
    EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{"Album.mp3"});
    // The unusable sheet is reported once, with the reason, and the image converts whole.
    EXPECT_EQ(CountOf(broken.out, "Cue sheet "), 1u) << broken.out;
    EXPECT_NE(broken.out.find("Cue sheet " + (fs::path(m_strImage).parent_path() / "Album.cue").string() +
                              " not used: track 2 starts at 00:11:00, past the end of Album.flac. " + m_strImage +
                              " converts whole."),
              std::string::npos)
        << broken.out;
}

TEST_F(AlbumImageTest, SkipExistingAndFailuresCountTracksOneByOne)
{
    // A first run makes all three tracks.
    ASSERT_EQ(Run({"-o", OutDir().string(), m_strImage}).exitCode, 0);
    // Only track 2 is removed, so only it is new for the next run.
    fs::remove(OutDir() / "02 - Rock_Roll.mp3");
    const RunResult again = Run({"--skip-existing", "-o", OutDir().string(), m_strImage});
    EXPECT_EQ(again.exitCode, 0) << again.out;
    // Tracks are skipped one by one and named by their number.
    EXPECT_NE(again.out.find("Skipped " + m_strImage + ", track 1: "), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("Converted 1, skipped 2, failed 0."), std::string::npos) << again.out;
    EXPECT_EQ(Mp3sUnder(OutDir()).size(), 3u);

    // Damage in track 2's audio fails that track alone.
    {
        // A block scope, so the stream is closed and its writes reach the file before the next run
        // reads it.
        std::fstream file(m_strImage, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        // The middle byte of the file; the test expects it to lie within track 2's audio, which
        // runs from 3 to 7 s of the ten.
        const std::streamoff nMiddle = file.tellg() / 2;
        file.seekp(nMiddle);
        // 64 bytes of 0x5A overwrite the audio there.
        for (int i = 0; i < 64; ++i)
            file.put('\x5A');
    }
    fs::remove_all(OutDir());
    const RunResult damaged = Run({"-o", OutDir().string(), m_strImage});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.out.find("Converted 2, skipped 0, failed 1."), std::string::npos) << damaged.out;
    // Only track 2 fails; tracks 1 and 3 are still converted.
    EXPECT_NE(damaged.out.find("Failed: " + m_strImage + ", track 2: "), std::string::npos) << damaged.out;
    EXPECT_EQ(Mp3sUnder(OutDir()), (std::set<std::string>{"01 - Группа крови.mp3", "03 - Album 03.mp3"}));
}

TEST_F(KestruneBatchTest, NamesBuildEveryOutputPathFromTags)
{
    const std::string strTagged = MakeFlac("lib/a.flac", 44100, 2, 0.5);
    // "/" in the artist and "?" in the title must become "_" in a path; only the year of the date
    // is used.
    ASSERT_TRUE(AddFlacMetadata(strTagged, {{"ARTIST=AC/DC", "TITLE=What?", "TRACKNUMBER=7", "DATE=1980-07-25"}, {}}));
    MakeFlac("lib/untagged.flac", 44100, 2, 0.5);
    // The same tags twice: the second name is numbered, as any taken name.
    for (const char* pszName : {"lib/b.flac", "lib/c.flac"})
        ASSERT_TRUE(AddFlacMetadata(MakeFlac(pszName, 44100, 2, 0.5), {{"ARTIST=Two", "TITLE=Same"}, {}}));

    // The template builds folders and the file name from tags; -j 1 converts in order, so b takes
    // the plain name and c the numbered one.
    const RunResult result = Run({"-j", "1", "--names", "{albumartist}/{album} ({date})/{track} {title}", "-o",
                                  OutDir().string(), (m_home.Path() / "in" / "lib").string()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // Missing tags become "Unknown Artist", "Unknown Album", "Unknown Year" and "Unknown Track";
    // the track number is padded to two digits; an untagged file's title is its file name.
    EXPECT_EQ(Mp3sUnder(OutDir()),
              (std::set<std::string>{"AC_DC/Unknown Album (1980)/07 What_.mp3",
                                     "Two/Unknown Album (Unknown Year)/Unknown Track Same.mp3",
                                     "Two/Unknown Album (Unknown Year)/Unknown Track Same (2).mp3",
                                     "Unknown Artist/Unknown Album (Unknown Year)/Unknown Track untagged.mp3"}));
    // This --names with that folder as a bare argument must be refused as a usage error, exit
    // status 2.
    EXPECT_EQ(Run({"--names", "{artist}/{year}", OutDir().string()}).exitCode, 2);
}

// The sound choices from the command line and from Config.ini, checked on
// the decoded MP3: 50 Hz, 1 kHz and 10 kHz tones, the Info or Xing tag.
TEST_F(KestruneBatchTest, SoundChoicesReachTheMp3)
{
    // 88533 samples is not a whole count of 1152-sample frames, so an exact length shows the
    // gapless data is used.
    const uint32_t nFrames = 2 * 44100 + 333;
    const fs::path tones = m_home.MakeDir("in") / "tones.flac";
    FlacFixtureShape shape;
    // The 50 Hz, 1 kHz and 10 kHz tones at 0.2 each add up to at most 0.6 of full scale, so the
    // sum never clips.
    shape.samples = MakeSine(nFrames, 2, 16, 44100, 50.0, 0.2);
    for (const double dFrequency : {1000.0, 10000.0}) {
        const std::vector<int32_t> tone = MakeSine(nFrames, 2, 16, 44100, dFrequency, 0.2);
        for (size_t i = 0; i < tone.size(); ++i)
            shape.samples[i] += tone[i];
    }
    ASSERT_TRUE(WriteFlacFixture(tones.string(), shape));

    enum Filter
    {
        kSpeechBand,  // 10 kHz at least 6 dB below 1 kHz
        kWholeBand,   // 50 Hz and 10 kHz within 3 dB of 1 kHz
    };
    const struct
    {
        const char* pszIni;
        std::vector<std::string> options;
        const char* pszTag;
        // By that rule the default 51 is 100 - 40 - 9; "--quality 2" gives 100 - 40 - 2 = 58; VBR
        // 2 gives 100 - 20 - 7 = 73.
        int nTagQuality;  // 100 - 10 x VBR level (4 under CBR) - quality; VBR quality is at most 7
        int nKbps;        // every frame's bitrate; 0: variable
        Filter filter;
    } kCases[] = {
        {"", {}, "Info", 51, 128, kSpeechBand},
        {"", {"--filter", "none"}, "Info", 51, 128, kWholeBand},
        {"", {"--quality", "2", "-b", "192"}, "Info", 58, 192, kSpeechBand},
        {"", {"--vbr", "2", "--filter=none"}, "Xing", 73, 0, kWholeBand},
        {"[MP3]\nQuality=2\nFilter=0\n", {}, "Info", 58, 128, kWholeBand},
        {"[MP3]\nVBR=2\n", {}, "Xing", 73, 0, kSpeechBand},
        // -b asks for a constant bitrate; the options beat the file.
        {"[MP3]\nVBR=2\nQuality=2\nFilter=0\n",
         {"-b", "160", "--quality", "9", "--filter", "speech"},
         "Info",
         51,
         160,
         kSpeechBand},
    };
    for (const auto& c : kCases) {
        std::string strTrace = c.pszIni;
        for (const std::string& strOption : c.options)
            strTrace += " " + strOption;
        SCOPED_TRACE(strTrace);
        const RunResult result = RunWithSettings(c.pszIni, c.options, tones.string());
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::string strMp3 = (OutDir() / "tones.mp3").string();

        const Mp3Facts facts = InspectMp3(strMp3);
        EXPECT_EQ(facts.tagId, c.pszTag);
        EXPECT_EQ(facts.tagQuality, c.nTagQuality);
        ASSERT_FALSE(facts.frameBitrates.empty());
        // A constant bitrate must be the same in every frame.
        if (c.nKbps != 0) {
            EXPECT_EQ(std::set<int>(facts.frameBitrates.begin(), facts.frameBitrates.end()), std::set<int>{c.nKbps});
        } else {
            // A VBR file must carry a LAME tag naming method 4, a seek table and a frame count
            // equal to the frames found.
            EXPECT_EQ(facts.lameVbrMethod, 4);
            EXPECT_TRUE(facts.tagHasSeekTable);
            EXPECT_EQ(facts.tagFrames, facts.frameBitrates.size());
            EXPECT_EQ(facts.samplesPerChannel, nFrames) << "gapless: exactly the source's length";
        }

        const Mp3Pcm pcm = DecodeMp3Pcm(strMp3);
        ASSERT_EQ(pcm.nChannels, 2);
        // Level in dB of a tone fitted on channel 0 of the decoded samples, from its RMS.
        const auto levelDb = [&](double dFrequency) { return 20.0 * std::log10(FitTone(pcm, 0, dFrequency).dToneRms); };
        const double d1k = levelDb(1000.0);
        if (c.filter == kSpeechBand) {
            // The speech band keeps 10 kHz at least 6 dB below 1 kHz.
            EXPECT_LE(levelDb(10000.0), d1k - 6.0);
        } else {
            EXPECT_NEAR(levelDb(10000.0), d1k, 3.0);
            // The whole band keeps 50 Hz and 10 kHz within 3 dB of 1 kHz.
            EXPECT_NEAR(levelDb(50.0), d1k, 3.0);
        }
    }
}

// Without the sample mask a quiet tone stays clean at 320 kbit/s (libmp3lame
// alone: 54 dB; with the mask: 28 dB).
TEST_F(KestruneBatchTest, QuietToneKeepsItsResolutionWithoutTheSpeechFilter)
{
    const fs::path quiet = m_home.MakeDir("in") / "quiet.flac";
    FlacFixtureShape shape;
    // 0.01 of full scale is 20 × log10(0.01) = -40 dBFS.
    shape.samples = MakeSine(2 * 44100, 2, 16, 44100, 1000.0, 0.01);  // -40 dBFS
    ASSERT_TRUE(WriteFlacFixture(quiet.string(), shape));
    const RunResult result = Run({"--filter", "none", "-b", "320", "-o", OutDir().string(), quiet.string()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const Mp3Pcm pcm = DecodeMp3Pcm((OutDir() / "quiet.mp3").string());
    ASSERT_EQ(pcm.nChannels, 2);
    // The 45 dB floor lies between the 54 dB and 28 dB of the comment above the test.
    EXPECT_GE(ToneToResidualDb(pcm, 0, 1000.0), 45.0);
}

// Reads the count after the first "Converted " in a log; 10 is that phrase's length. -1 means the
// log has no such phrase.
int ConvertedCount(const std::string& strLog)
{
    const size_t nAt = strLog.find("Converted ");
    // atoi stops at the first non-digit, so "Converted 3, skipped" gives 3.
    return nAt == std::string::npos ? -1 : std::atoi(strLog.c_str() + nAt + 10);
}

TEST_F(KestruneBatchTest, AnMp3ThatCannotBeSavedFailsAndNoExistingMp3IsTouched)
{
    // Changing user through setpriv needs root, so the test is skipped without it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as another user, which needs root";
    // A folder nobody may write, holding an earlier MP3.
    const std::string strSource = MakeFlac("ok.flac", 44100, 2, 0.5);
    fs::create_directories(OutDir());
    // An earlier "ok.mp3" with other content, to show it is not overwritten.
    std::ofstream(OutDir() / "ok.mp3") << "another song";
    OpenHomeToAll();
    // The run is done as nobody, who cannot write into the output folder of root.
    m_prefix = kAsNobody;
    const RunResult readOnly = Run({"-o", OutDir().string(), strSource});
    // Cleared at once so the runs below go as the test's own user.
    m_prefix.clear();
    EXPECT_EQ(readOnly.exitCode, 1) << readOnly.out << readOnly.err;
    // With ok.mp3 taken the run tries "ok (2).mp3", and creating it is what fails.
    EXPECT_NE(readOnly.out.find("Failed: " + strSource + ": Error creating file " + (OutDir() / "ok (2).mp3").string() +
                                ": Permission denied"),
              std::string::npos)
        << readOnly.out;
    EXPECT_EQ(ReadFile(OutDir() / "ok.mp3"), "another song");

    // A name of 254 bytes has no room for " (2)": the second run fails and the first MP3 stays.
    const std::string strLong = MakeFlac(std::string(250, 'n') + ".flac", 44100, 2, 0.5);
    const fs::path longMp3 = OutDir() / (std::string(250, 'n') + ".mp3");
    // The first run takes the 254-byte name.
    ASSERT_EQ(Run({"-o", OutDir().string(), strLong}).exitCode, 0);
    const std::string strFirst = ReadFile(longMp3);
    const RunResult again = Run({"-o", OutDir().string(), strLong});
    EXPECT_EQ(again.exitCode, 1) << again.out;
    EXPECT_NE(again.out.find(": File name too long."), std::string::npos) << again.out;
    // The first MP3 must come back unchanged after the second run fails.
    EXPECT_EQ(ReadFile(longMp3), strFirst);
    EXPECT_EQ(Mp3sUnder(OutDir()), (std::set<std::string>{"ok.mp3", longMp3.filename().string()}));
    EXPECT_EQ(PendingUnder(OutDir()), 0u);
}

TEST_F(KestruneBatchTest, AFullDiskFailsTheFileInsteadOfKeepingACutMp3)
{
    // Mounting needs root, so the test is skipped without it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path small = m_home.MakeDir("small");
    // A 256 KiB tmpfs; if mounting fails even as root, the test is skipped with the cause.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount
    {
        fs::path path;
        // MNT_DETACH unmounts even if the folder is in use. The destructor runs on any exit from
        // the test, an early ASSERT included.
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};
    // The audio fits; the tag with its cover, written in front of it, does not.
    const std::string strSource = MakeFlac("covered.flac", 44100, 2, 3.0);
    // A 400 KiB cover, larger than the whole file system.
    ASSERT_TRUE(
        AddFlacMetadata(strSource, {{"TITLE=Covered"}, {{3, "image/jpeg", "Front", MakePictureBytes(400 * 1024, 1)}}}));

    // The output goes straight to the small file system.
    const RunResult result = Run({"-o", small.string(), strSource});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("Failed: " + strSource + ": Cannot save " + (small / "covered.mp3").string()),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("No space left on device"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Converted 0, skipped 0, failed 1."), std::string::npos) << result.out;
    // The folder must be empty afterwards: no cut MP3 and no temporary file.
    EXPECT_TRUE(fs::is_empty(small)) << "neither a cut MP3 nor its temporary file";
}

TEST_F(KestruneBatchTest, AfterAHardKillOnlyTemporaryFilesAreLeftAndTheNextRunRedoesThem)
{
    const fs::path lib = m_home.Path() / "in" / "lib";
    MakeFlac("lib/long1.flac", 44100, 2, 120.0);
    MakeFlac("lib/long2.flac", 44100, 2, 120.0);
    // Its own group lets kill(-pid, ...) reach the parent and every worker at once.
    m_bOwnGroup = true;
    const pid_t pid = Start({"-j", "2", "-o", OutDir().string(), lib.string()});
    // Reset at once so runs started later in the test are not group leaders.
    m_bOwnGroup = false;
    EXPECT_TRUE(WaitUntil([&] { return PendingUnder(OutDir()) == 2; }));
    // As timeout -s KILL or the OOM killer would: nobody cleans up.
    ::kill(-pid, SIGKILL);
    // Reaps the parent; its status is not needed.
    Finish(pid);
    // kill(-pid, 0) fails once no member of the group is left.
    EXPECT_TRUE(WaitUntil([&] { return ::kill(-pid, 0) != 0; }));
    EXPECT_TRUE(Mp3sUnder(OutDir()).empty());
    // Both temporary files stay behind, and neither became an MP3.
    EXPECT_EQ(PendingUnder(OutDir()), 2u);

    SleepMs(1100);  // leftovers count as stale once they are older than the run that finds them
    // --skip-existing must not take the leftover temporary files for finished MP3s.
    const RunResult again = Run({"--skip-existing", "-o", OutDir().string(), lib.string()});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("Converted 2, skipped 0, failed 0."), std::string::npos) << again.out;
    EXPECT_EQ(Mp3sUnder(OutDir()), (std::set<std::string>{"long1.mp3", "long2.mp3"}));
    // The redone MP3 is whole: 120 s at 44100 Hz.
    EXPECT_EQ(InspectMp3((OutDir() / "long1.mp3").string()).samplesPerChannel, 120 * 44100);
    EXPECT_EQ(PendingUnder(OutDir()), 0u) << "the leftovers were swept";
}

TEST_F(KestruneBatchTest, EachFileIsConvertedOnceHoweverItIsNamedOrHoweverManyRunsSkipExisting)
{
    const fs::path in = m_home.Path() / "in";
    const std::string strSource = MakeFlac("lib/a/one.flac", 44100, 2, 0.5);
    // A symbolic link to folder a, giving a third way to name the same file.
    fs::create_directory_symlink(in / "lib" / "a", in / "linked");
    const RunResult named =
        Run({"-o", OutDir().string(), strSource, (in / "lib" / "a" / ".." / "a" / "one.flac").string(),
             (in / "linked" / "one.flac").string(), strSource});
    EXPECT_EQ(named.exitCode, 0) << named.out;
    // The three later names are each reported as the same file as the first.
    EXPECT_EQ(CountOf(named.out, " the same file as " + strSource + "."), 3u) << named.out;
    EXPECT_NE(named.out.find("Converted 1, skipped 3, failed 0."), std::string::npos) << named.out;
    EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{"one.mp3"});

    // Two runs over one library at once: every file once in all, never as "(2)".
    fs::remove_all(OutDir());
    std::set<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        MakeFlac("lib/b/" + std::to_string(i) + ".flac", 44100, 2, 1.0);
        expected.insert("b/" + std::to_string(i) + ".mp3");
    }
    expected.insert("a/one.mp3");
    // Both runs use --skip-existing and two workers on the same library.
    const std::vector<std::string> args{"--skip-existing", "-j", "2", "-o", OutDir().string(), (in / "lib").string()};
    const pid_t pidA = Start(args, "a.out");
    const pid_t pidB = Start(args, "b.out");
    for (const pid_t pid : {pidA, pidB}) {
        int nStatus = 0;
        // Both are reaped here; their logs go to a.out and b.out, not through Finish.
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    }
    const std::string strA = ReadFile(m_home.Path() / "a.out");
    const std::string strB = ReadFile(m_home.Path() / "b.out");
    EXPECT_EQ(Mp3sUnder(OutDir()), expected) << strA << strB;
    // Together the two runs converted 9 files, the 8 new ones and a/one, each once.
    EXPECT_EQ(ConvertedCount(strA) + ConvertedCount(strB), static_cast<int>(expected.size())) << strA << strB;
    EXPECT_EQ(PendingUnder(OutDir()), 0u);
}

TEST_F(KestruneBatchTest, ExhaustedResourcesFailFilesWithTheirCauseAndNeverHang)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as another user, which needs root";
    const std::string strFirst = MakeFlac("first.flac", 44100, 2, 0.5);
    const std::string strSecond = MakeFlac("second.flac", 44100, 2, 0.5);
    OpenHomeToAll();
    // The output folder is made writable to all, so runs as another user can write into it.
    fs::permissions(m_home.MakeDir("out"), fs::perms::all);
    // Processes for an otherwise unused user: one leaves the parent without a
    // worker; two let one worker start, which then cannot start a thread. The
    // user is this test's own, so runs side by side do not share its count.
    const std::string strUnusedId = std::to_string(1000000000 + ::getpid());
    // Each case gives a process limit and the message every file must fail with.
    const struct
    {
        const char* pszLimit;
        std::string strCause;  // after "Failed: <source>: "; "%s" stands for the source
    } kLimits[] = {
        {"--nproc=1", "no worker process could be started: Resource temporarily unavailable\n"},
        {"--nproc=2", "Cannot convert %s: Resource temporarily unavailable.\n"},
    };
    // LeakSanitizer would need a thread of its own at the exit.
    const char* pszAsan = std::getenv("ASAN_OPTIONS");
    const std::string strOldAsan = pszAsan ? pszAsan : "";
    ::setenv("ASAN_OPTIONS", (strOldAsan + ":detect_leaks=0").c_str(), 1);
    for (const auto& limit : kLimits) {
        SCOPED_TRACE(limit.pszLimit);
        // prlimit sets the limit, then setpriv changes to the unused user, so the limit counts
        // only this run's processes.
        m_prefix = {"/usr/bin/prlimit",       limit.pszLimit,   "--", "/usr/bin/setpriv", "--reuid=" + strUnusedId,
                    "--regid=" + strUnusedId, "--clear-groups", "--"};
        const RunResult result = Run({"-j", "1", "-o", OutDir().string(), strFirst, strSecond});
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        for (const std::string& strSource : {strFirst, strSecond}) {
            std::string strCause = limit.strCause;
            if (const size_t nAt = strCause.find("%s"); nAt != std::string::npos)
                strCause.replace(nAt, 2, strSource);
            EXPECT_NE(result.out.find("Failed: " + strSource + ": " + strCause), std::string::npos) << result.out;
        }
        EXPECT_TRUE(Mp3sUnder(OutDir()).empty());
    }
    m_prefix.clear();
    // ASAN_OPTIONS is put back as it was, or removed if it was not set.
    pszAsan ? ::setenv("ASAN_OPTIONS", strOldAsan.c_str(), 1) : ::unsetenv("ASAN_OPTIONS");

    // A worker that stops answering is killed after the stall time-out; the others go on.
    const std::string strLong = MakeFlac("long.flac", 44100, 2, 240.0);
    // A two-second stall time-out, and two workers so the short file goes on.
    const pid_t pid = Start({"-j", "2", "--stall-timeout", "2", "-o", OutDir().string(), strLong, strFirst});
    pid_t worker = -1;
    EXPECT_TRUE(WaitUntil([&] { return (worker = ChildHolding(pid, strLong)) > 0; }));
    ::kill(worker, SIGSTOP);
    const RunResult stalled = Finish(pid);
    EXPECT_EQ(stalled.exitCode, 1) << stalled.out;
    EXPECT_NE(stalled.out.find("Failed: " + strLong + ": The worker converting " + strLong +
                               " made no progress for 2 s and was stopped."),
              std::string::npos)
        << stalled.out;
    // The short file still gets converted, and the stopped worker's file leaves nothing behind.
    EXPECT_EQ(Mp3sUnder(OutDir()), std::set<std::string>{"first.mp3"});
    EXPECT_EQ(PendingUnder(OutDir()), 0u);
}

TEST_F(KestruneBatchTest, AWorkerWhoseParentIsGoneEnds)
{
    const std::string strLong = MakeFlac("long.flac", 44100, 2, 240.0);
    // Default settings and one long file.
    const pid_t pid = Start({"-o", OutDir().string(), strLong});
    pid_t worker = -1;
    // Waits until a worker has the source open.
    EXPECT_TRUE(WaitUntil([&] { return (worker = ChildHolding(pid, strLong)) > 0; }));
    ::kill(pid, SIGKILL);
    Finish(pid);
    // The worker must notice and exit within a minute.
    EXPECT_TRUE(WaitUntil([&] { return !IsAlive(worker); }));
    EXPECT_TRUE(Mp3sUnder(OutDir()).empty());
}

TEST_F(KestruneBatchTest, AnMp3RemovedWhileItIsWrittenIsAFailure)
{
    // 60 s of audio, long enough to be removed during encoding.
    const std::string strSource = MakeFlac("gone.flac", 44100, 2, 60.0);
    const pid_t pid = Start({"-o", OutDir().string(), strSource});
    // Removed once the encoder writes into it.
    EXPECT_TRUE(WaitUntil([&] {
        std::error_code ec;
        // The first non-empty file in the output folder is the MP3 being written; its removal ends
        // the wait.
        for (const fs::directory_entry& entry : fs::directory_iterator(OutDir(), ec))
            if (entry.file_size(ec) > 0 && !ec)
                return fs::remove(entry.path(), ec);
        return false;
    }));
    const RunResult result = Finish(pid);
    // The lost file counts as a failure, not a conversion.
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.out.find("Converted 0, skipped 0, failed 1."), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Failed: " + strSource + ": "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("No such file or directory"), std::string::npos) << result.out;
    // The folder must be empty at the end: no MP3 and no temporary file.
    EXPECT_TRUE(fs::is_empty(OutDir()));
}

TEST_F(KestruneBatchTest, FilesAFolderWalkCannotTakeAreReported)
{
    // Changing user through setpriv needs root, so the test is skipped without it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as another user, which needs root";
    const fs::path lib = m_home.Path() / "in" / "lib";
    MakeFlac("lib/good.flac", 44100, 2, 0.5);
    MakeFlac("lib/closed/inside.flac", 44100, 2, 0.5);
    // A named pipe with a ".flac" name, which the walk lists but cannot convert.
    ASSERT_EQ(::mkfifo((lib / "pipe.flac").c_str(), 0644), 0);
    OpenHomeToAll();
    // The output folder is made writable to all, so nobody can write there.
    fs::permissions(m_home.MakeDir("out"), fs::perms::all);
    // Listed but not entered: read without search permission.
    fs::permissions(lib / "closed", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    m_prefix = kAsNobody;
    const RunResult result = Run({"-o", OutDir().string(), lib.string()});
    m_prefix.clear();
    // Owner rights are put back, so the folder can be entered again.
    fs::permissions(lib / "closed", fs::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1) << result.out;
    // The pipe fails when converted; the closed folder fails at the walk with the system's reason.
    EXPECT_NE(result.out.find("Failed: " + (lib / "pipe.flac").string() + ": Cannot convert "), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Failed: " + (lib / "closed").string() + ": Permission denied\n"), std::string::npos)
        << result.out;
    // good.flac is converted; the pipe and the closed folder count as the two failures.
    EXPECT_NE(result.out.find("Converted 1, skipped 0, failed 2."), std::string::npos) << result.out;
}

TEST_F(KestruneBatchTest, ANonNumericBitrateInTheSettingsGivesTheDefault)
{
    // A bitrate that is no number.
    std::ofstream(m_home.MakeDir(".config/Kestrune") / "Config.ini") << "[MP3]\nLameBits=abc\n";
    const RunResult result = Run({"-o", OutDir().string(), MakeFlac("song.flac", 44100, 2, 1.0)});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    const Mp3Facts facts = InspectMp3((OutDir() / "song.mp3").string());
    ASSERT_FALSE(facts.frameBitrates.empty());
    // The default, 128 kbit/s.
    EXPECT_EQ(facts.frameBitrates.back(), 128);
}

TEST_F(KestruneBatchTest, AStreamOfUnknownLengthIsConverted)
{
    // As flac writes from a pipe: STREAMINFO's 36-bit total of samples is 0.
    const std::string strSource = MakeFlac("piped.flac", 44100, 2, 1.0);
    std::string strBytes = ReadFile(strSource);
    ASSERT_EQ(strBytes.compare(0, 4, "fLaC"), 0);
    // STREAMINFO's total of samples is 36 bits: the low four bits of byte 21 and bytes 22 to 25.
    // Clearing them sets it to 0; the rate, channel and bit width fields before them are
    // untouched.
    strBytes[21] = static_cast<char>(strBytes[21] & 0xF0);
    std::fill(strBytes.begin() + 22, strBytes.begin() + 26, '\0');
    std::ofstream(strSource, std::ios::binary | std::ios::trunc) << strBytes;

    const RunResult result = Run({"-o", OutDir().string(), strSource});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // The MP3 is still exact: 1 s at 44100 Hz, counted from the audio.
    EXPECT_EQ(InspectMp3((OutDir() / "piped.mp3").string()).samplesPerChannel, 44100);
}

// Shards of one library run at once, as machines sharing its storage would:
// every file is converted exactly once in all.
TEST_F(KestruneBatchTest, ShardsRunTogetherConvertEveryFileOnce)
{
    const fs::path lib = m_home.Path() / "in" / "lib";
    std::set<std::string> expected;
    // 12 files spread over three album folders, 0 to 2.
    for (int i = 0; i < 12; ++i) {
        const std::string strName = "Album " + std::to_string(i % 3) + "/" + std::to_string(i);
        MakeFlac("lib/" + strName + ".flac", 44100, 2, 0.3);
        expected.insert(strName + ".mp3");
    }
    // GNU parallel runs the three shards at once, each a command line of its own.
    const std::string strCommand =
        "'" + Program() + "' -j 1 -o '" + OutDir().string() + "' --shard {} '" + lib.string() + "'";
    // parallel runs the three shards at once, and their output is collected into the test's
    // standard output file.
    const pid_t pid = Spawn({"/usr/bin/parallel", "--will-cite", "-j", "3", strCommand, ":::", "1/3", "2/3", "3/3"});
    const RunResult result = Finish(pid);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(Mp3sUnder(OutDir()), expected) << result.out;
    // Each of the 12 files is converted once across all shards.
    EXPECT_EQ(CountOf(result.out, "Converting status: OK."), expected.size()) << result.out;
    // Each shard reports its own share once, so three "Shard " lines.
    EXPECT_EQ(CountOf(result.out, "Shard "), 3u);
}

}  // namespace
