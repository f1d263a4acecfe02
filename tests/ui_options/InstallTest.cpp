// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the build into a temporary prefix with `cmake --install` and runs
// the installed programs from there.
#include <QImage>
#include <QSvgRenderer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

#include "resources/Icons.h"
#include "resources/Resource.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_options/ProgramRun.h"
#include "tests/ui_options/RuntimeDir.h"

namespace fs = std::filesystem;

namespace {

// Installs the build once for the whole suite into a fresh prefix under the temporary directory.
// Each test's SetUp then checks the shared install result, so a failed install fails every test
// with the install's own output instead of with missing files. Each test also gets its own
// temporary home and runtime directory.
class InstallTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the template needs exactly six X at
        // its end and a writable buffer, which data() gives; on failure it returns null and the
        // assert ends the suite setup.
        std::string strTemplate = (fs::temp_directory_path() / "kestrune-prefix-XXXXXX").string();
        ASSERT_NE(::mkdtemp(strTemplate.data()), nullptr);
        s_prefix = strTemplate;
        QProcess install;
        // Merged channels put error messages into the same stream, so the saved output shows why
        // an install failed.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(KESTRUNE_CMAKE_COMMAND,
                      {"--install", KESTRUNE_BUILD_DIR, "--prefix", QString::fromStdString(s_prefix.string())});
        // Waits at most 300000 ms, five minutes; a timeout fails here before any result is
        // recorded.
        ASSERT_TRUE(install.waitForFinished(300000));
        s_strInstallOutput = install.readAll().toStdString();
        // Counts as installed only on a normal exit with code 0, so a crash or a non-zero exit
        // leaves it false.
        s_bInstalled = install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }

    static void TearDownTestSuite()
    {
        // The error_code overload reports a failed removal through ec instead of throwing during
        // suite teardown.
        std::error_code ec;
        fs::remove_all(s_prefix, ec);
    }

    InstallTest() { TestApplication(); }

    void SetUp() override { ASSERT_TRUE(s_bInstalled) << s_strInstallOutput; }

    static fs::path s_prefix;
    static bool s_bInstalled;
    static std::string s_strInstallOutput;

    CTempHome m_home;
    // Members are built in declaration order, so m_home already exists when its path is handed to
    // the runtime directory.
    CTempRuntimeDir m_runtime{m_home.Path()};
};

fs::path InstallTest::s_prefix;
bool InstallTest::s_bInstalled = false;
std::string InstallTest::s_strInstallOutput;

// Checks only the owner's execute bit; fs::is_regular_file and fs::status both follow symlinks.
bool IsExecutableFile(const fs::path& path)
{
    return fs::is_regular_file(path) && (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// Keys of the [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const fs::path& path)
{
    // A line starting with '[' opens a group, and only lines inside [Desktop Entry] are kept. Each
    // is split at its first '=', so "Exec=kestrune" gives key "Exec" and value "kestrune", and any
    // later '=' stays in the value. Lines without '=' are skipped, and a repeated key keeps its
    // last value.
    std::map<std::string, std::string> keys;
    std::istringstream in(ReadTextFile(path));
    std::string strLine;
    bool bInGroup = false;
    while (std::getline(in, strLine)) {
        if (!strLine.empty() && strLine[0] == '[')
            bInGroup = strLine == "[Desktop Entry]";
        else if (const size_t nEq = strLine.find('='); bInGroup && nEq != std::string::npos)
            keys[strLine.substr(0, nEq)] = strLine.substr(nEq + 1);
    }
    return keys;
}

TEST_F(InstallTest, FilesLandInTheirStandardPlaces)
{
    EXPECT_TRUE(IsExecutableFile(s_prefix / "bin/kestrune"));
    EXPECT_TRUE(IsExecutableFile(s_prefix / "bin/kestrune-batch"));
    EXPECT_TRUE(fs::is_regular_file(s_prefix / KESTRUNE_PRIVATE_LIBDIR / "liblame_enc.so"));
    // The translations, in share/ beside bin/, where the program looks for them.
    for (const char* pszLanguage : {"de", "ru"})
        EXPECT_TRUE(fs::is_regular_file(s_prefix / "share/kestrune/translations" /
                                        (std::string("kestrune_") + pszLanguage + ".qm")));

    // at() throws std::out_of_range for a missing key, and gtest reports that as a failure of this
    // test.
    const auto entry = DesktopEntry(s_prefix / "share/applications/org.kestrune.Kestrune.desktop");
    EXPECT_EQ(entry.at("Type"), "Application");
    EXPECT_EQ(entry.at("Name"), "Kestrune");
    EXPECT_EQ(entry.at("Exec"), "kestrune");
    EXPECT_EQ(entry.at("Icon"), "kestrune");
    EXPECT_EQ(entry.at("Categories"), "AudioVideo;Audio;");

    const fs::path icon = s_prefix / "share/icons/hicolor/scalable/apps/kestrune.svg";
    // The installed SVG must be the embedded icon text plus one trailing newline.
    EXPECT_EQ(ReadTextFile(icon), std::string(FindIconSvg(IDI_APP)) + "\n");
    EXPECT_TRUE(QSvgRenderer(QString::fromStdString(icon.string())).isValid());

    // A missing PNG loads as a null image of size 0x0, which fails the size check. For 16 the
    // opaque test reads pixel (8, 8).
    for (const int nSize : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string strSize = std::to_string(nSize);
        const QImage png(QString::fromStdString(
            (s_prefix / "share/icons/hicolor" / (strSize + "x" + strSize) / "apps/kestrune.png").string()));
        EXPECT_EQ(png.size(), QSize(nSize, nSize)) << nSize;
        // Rendered from the icon, not an empty canvas: its middle is opaque.
        EXPECT_EQ(png.pixelColor(nSize / 2, nSize / 2).alpha(), 255) << nSize;
    }
}

TEST_F(InstallTest, InstalledBatchProgramFindsEncoderLibrary)
{
    const fs::path input = m_home.MakeDir("in") / "tone.flac";
    FlacFixtureShape shape;
    shape.samples = MakeSine(44100, 2, 16, 44100, 440.0, 0.5);
    ASSERT_TRUE(WriteFlacFixture(input.string(), shape));
    const fs::path output = m_home.Path() / "out";

    QProcess batch;
    batch.setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to the folder given with -o, and the MP3 takes its name from the input's stem:
    // tone.flac becomes tone.mp3.
    batch.start(QString::fromStdString((s_prefix / "bin/kestrune-batch").string()),
                {"-o", QString::fromStdString(output.string()), QString::fromStdString(input.string())});
    // Allows at most 120000 ms for the conversion.
    ASSERT_TRUE(batch.waitForFinished(120000));
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAll().toStdString();
    const Mp3Facts facts = InspectMp3((output / "tone.mp3").string());
    EXPECT_TRUE(facts.opened);
    // The MP3 keeps the fixture's 44100 Hz rate.
    EXPECT_EQ(facts.rate, 44100);
}

TEST_F(InstallTest, InstalledProgramShowsMainWindowAndClosesOnTerminate)
{
    CProgramRun program(s_prefix / "bin/kestrune");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput().toStdString();
    ASSERT_TRUE(program.Terminate());
    EXPECT_EQ(program.ExitCode(), 0) << program.ErrorOutput().toStdString();
    // The LameBits key in Config.ini shows that the settings were saved when the program closed.
    EXPECT_NE(ReadTextFile(m_home.Path() / ".config/Kestrune/Config.ini").find("LameBits"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_home.Path() / ".config/Dovanic Corporation/Kestrune/kestrune.conf"));
}

}  // namespace
