// Tests of the Win32 layer on Windows or under Wine. They use the program's own files beside the test
// program: the runner probe (the runner's start-up and resources) and the pairing engine DLL.
#include "win32/colour_setting.h"
#include "win32/command_line.h"
#include "win32/console.h"
#include "win32/module.h"
#include "win32/process_times.h"
#include "win32/program_icon.h"
#include "win32/title_bar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <windows.h>

namespace bv::win32 {
namespace {

// The folder of the running program with its closing separator, so that a file name can be
// appended directly: C:\t\x.exe gives C:\t\.
std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // GetModuleFileNameW returns the buffer's full size when the path was cut, so only a
        // smaller length proves that it fitted; otherwise the buffer doubles, from 260 to 520 and
        // on, and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring probePath()
{
    return programFolder() + L"bv_runner_probe.exe";
}

// An argument as it must stand in a command line so that CommandLineToArgvW gives it back.
std::wstring quoted(const std::wstring& argument)
{
    // Backslashes are special only before a quote, so an argument without blanks or quotes can
    // stand as it is. An empty one needs its quotes, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring out = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            // Doubling keeps the run itself and one more escapes the quote: one backslash and a
            // quote are written as three backslashes and a quote.
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        out.push_back(*it);
    }
    return out + L"\"";
}

// The program's path comes first, because the split takes the first item as the program's name and
// drops it.
std::wstring commandLine(const std::vector<std::wstring>& arguments)
{
    std::wstring line = quoted(probePath());
    for (const auto& argument : arguments) {
        line += L" " + quoted(argument);
    }
    return line;
}

// How the probe is started: its output to a pipe of ours, or as from a terminal (the console of
// ours, if any, and no redirection).
enum class Start
{
    OutputToPipe,
    InOurConsole,
};

struct ProbeRun
{
    // No ConsoleAttachment has this value, so a run that never started cannot pass for one of
    // them.
    DWORD exitCode = 0xffffffff;
    std::string output;
};

// Starts the probe, collects what it writes to the pipe and waits for its end. With InOurConsole
// there is no pipe and output stays empty, so a test reads the console instead. Failures are
// recorded with ADD_FAILURE, since gtest's ASSERT macros work only in functions that return void.
ProbeRun runProbe(const std::vector<std::wstring>& arguments, Start start)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (start == Start::OutputToPipe) {
        if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
            ADD_FAILURE() << "no pipe: " << GetLastError();
            return {};
        }
        // Both ends of the pipe are created inheritable, but the probe needs just the write end;
        // ours is taken out of the inheritance.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
    }
    // CreateProcessW may write to the command line it is given, so it gets a string of its own
    // that can be changed.
    std::wstring line = commandLine(arguments);
    const std::wstring program = probePath();
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(),
                                        line.data(),
                                        nullptr,
                                        nullptr,
                                        start == Start::OutputToPipe,
                                        0,
                                        nullptr,
                                        nullptr,
                                        &startup,
                                        &process);
    // The probe holds its own copy of the write end. Ours must be closed before reading, or
    // ReadFile would wait forever after the probe ended, as the pipe would still have a writer.
    if (writeEnd != nullptr) {
        CloseHandle(writeEnd);
    }
    ProbeRun run;
    if (!started) {
        ADD_FAILURE() << "the probe did not start: " << GetLastError();
        if (readEnd != nullptr) {
            CloseHandle(readEnd);
        }
        return run;
    }
    if (readEnd != nullptr) {
        char buffer[4096];
        DWORD got = 0;
        // Reading to the end comes before the wait for the process: a probe with more output than
        // the pipe holds would block in its write and never end.
        while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
            run.output.append(buffer, got);
        }
        CloseHandle(readEnd);
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the probe did not end";
        TerminateProcess(process.hProcess, 1);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return run;
}

// The probe's output lines without their line ends.
std::vector<std::string> linesOf(const std::string& output)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : output) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// Undoes the probe's form of an argument, two digits a byte: 622063 gives 62, 20 and 63, the bytes
// of "b c". A lone dash stands for an empty argument, which would otherwise look like a blank
// line.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    if (hex == "-") {
        return bytes;
    }
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// --- Arguments ------------------------------------------------------------------------------------

TEST(WideToUtf8, convertsValidTextAndEmptiesInvalidText)
{
    struct Case
    {
        const wchar_t* text;
        std::string utf8;
    };
    const wchar_t loneHigh[] = {L'a', 0xD834, L'b', 0};
    const wchar_t loneLow[] = {0xDD1E, 0};
    const wchar_t reversedPair[] = {0xDD1E, 0xD834, 0};
    const Case cases[] = {
        {nullptr, ""},
        {L"", ""},
        {L"round 5", "round 5"},
        {L"Gr\u00fcnfeld \u2013 Pirc \u265e",
         "Gr\xc3\xbc"
         "nfeld \xe2\x80\x93 Pirc \xe2\x99\x9e"},
        // G clef, outside the basic plane: a surrogate pair in UTF-16, four bytes in UTF-8.
        {L"\U0001D11E", "\xf0\x9d\x84\x9e"},
        {loneHigh, ""},
        {loneLow, ""},
        {reversedPair, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wideToUtf8(c.text), c.utf8);
    }
}

TEST(WideToUtf8, convertsAnArgumentLongerThan32767CodeUnitsWhole)
{
    // A surrogate pair at code units 32766 and 32767: a cut after 32767 units would split it.
    std::wstring text(32766, L'x');
    text += L"\U0001D11E";
    text += std::wstring(8000, L'y');
    std::string expected(32766, 'x');
    expected += "\xf0\x9d\x84\x9e";
    expected += std::string(8000, 'y');
    EXPECT_EQ(wideToUtf8(text), expected);
    EXPECT_EQ(wideToUtf8(text.c_str()), expected);
}

TEST(CommandLine, splitsByTheShellRulesWithoutTheProgramName)
{
    struct Case
    {
        const wchar_t* line;
        std::vector<std::string> arguments;
    };
    // The second line holds nothing but the program's name and gives no arguments. In the third,
    // two backslashes before a quote are one backslash and the closing quote, while a single
    // backslash before a quote leaves the quote as text.
    const Case cases[] = {
        {L"brevanto.exe a \"b c\" \"\"", {"a", "b c", ""}},
        {L"\"C:\\Program Files\\Brevanto\\brevanto.exe\"", {}},
        {L"brevanto.exe \"C:\\Events\\Open 2025\\\\\" say\\\"hi\\\"", {"C:\\Events\\Open 2025\\", "say\"hi\""}},
        {L"brevanto.exe \u00e9t\u00e9.trf", {"\xc3\xa9t\xc3\xa9.trf"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitCommandLine(c.line), c.arguments);
    }
}

TEST(CommandLine, reachesTheStartedProgramAsUtf8)
{
    // This cannot be turned into UTF-8, so the probe reports it as an empty argument rather than
    // leaving it out, and the arguments after it keep their places.
    const wchar_t loneSurrogate[] = {L'x', 0xD800, 0};
    const std::vector<std::wstring> arguments = {
        L"a", L"b c", L"", L"Gr\u00fcnfeld \u265e \U0001D11E", loneSurrogate, L"C:\\Events\\Open 2025\\", L"--demo"};
    const ProbeRun run = runProbe(arguments, Start::OutputToPipe);
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), arguments.size() + 1) << run.output;
    std::vector<std::string> received;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        received.push_back(fromHex(lines[i]));
    }
    const std::vector<std::string> expected = {
        "a", "b c", "", "Gr\xc3\xbcnfeld \xe2\x99\x9e \xf0\x9d\x84\x9e", "", "C:\\Events\\Open 2025\\", "--demo"};
    EXPECT_EQ(received, expected);
}

// --- Console --------------------------------------------------------------------------------------

// Gives the test program a console of its own whose text the tests can read.
class Console : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_output = openOutput();
        if (m_output == INVALID_HANDLE_VALUE) {
            // Started without a usable console (as under Wine from a pipe): make one.
            FreeConsole();
            ASSERT_TRUE(AllocConsole()) << GetLastError();
            m_output = openOutput();
        }
        ASSERT_NE(m_output, INVALID_HANDLE_VALUE) << GetLastError();
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(m_output, &info));
        m_size = info.dwSize;
        DWORD written = 0;
        // Blanks the whole buffer, so that text left by an earlier probe cannot satisfy or spoil a
        // search; the cursor then goes home so that the probe writes from the first row.
        FillConsoleOutputCharacterW(m_output, L' ', static_cast<DWORD>(m_size.X * m_size.Y), COORD{0, 0}, &written);
        SetConsoleCursorPosition(m_output, COORD{0, 0});
    }

    void TearDown() override
    {
        if (m_output != INVALID_HANDLE_VALUE) {
            CloseHandle(m_output);
        }
    }

    // The whole screen buffer as one string, row after row without line breaks. In a buffer 80
    // columns wide the second row starts at index 80, so short text that fits on one row is found
    // by a plain search.
    std::wstring text() const
    {
        std::wstring all(static_cast<std::size_t>(m_size.X * m_size.Y), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(m_output, all.data(), static_cast<DWORD>(all.size()), COORD{0, 0}, &read);
        all.resize(read);
        return all;
    }

private:
    static HANDLE openOutput()
    {
        return CreateFileW(L"CONOUT$",
                           GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr,
                           OPEN_EXISTING,
                           0,
                           nullptr);
    }

    HANDLE m_output = INVALID_HANDLE_VALUE;
    COORD m_size{};
};

TEST_F(Console, aProgramStartedFromAConsoleWritesToThatConsole)
{
    const ProbeRun run = runProbe({L"b c"}, Start::InOurConsole);
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(ConsoleAttachment::Parent));
    const std::wstring shown = text();
    EXPECT_NE(shown.find(L"console 1"), std::wstring::npos);
    // The argument's bytes in hexadecimal: "b c".
    EXPECT_NE(shown.find(L"622063"), std::wstring::npos);
}

// The probe still attaches to our console and so reports 1, but its standard output was a working
// pipe beforehand and is left alone: the line arrives in the pipe and the screen stays blank.
TEST_F(Console, aRedirectedOutputKeepsItsTarget)
{
    const ProbeRun redirected = runProbe({L"x"}, Start::OutputToPipe);
    ASSERT_FALSE(redirected.output.empty());
    EXPECT_EQ(linesOf(redirected.output).front(), "console 1");
    EXPECT_EQ(text().find(L"console"), std::wstring::npos);
}

TEST(ConsoleAttach, aProgramStartedWithoutAConsoleGetsNone)
{
    // Started from a program without a console (as from Explorer), with no debugger.
    FreeConsole();
    // With no console at the parent the attach fails, and the probe leaves with 0. The console is
    // not restored afterwards; the Console fixture makes a new one when it needs to.
    const ProbeRun run = runProbe({L"x"}, Start::InOurConsole);
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(ConsoleAttachment::None));
}

// --- Colour setting -------------------------------------------------------------------------------

// Sets "AppsUseLightTheme" as a test needs it and puts back what was there before.
class ColourSetting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Opens the key, or creates it where it is missing, so the tests do not depend on the
        // setting ever having been made.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                                  PersonalizeKey,
                                  0,
                                  nullptr,
                                  0,
                                  KEY_QUERY_VALUE | KEY_SET_VALUE,
                                  nullptr,
                                  &m_key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The old value is saved with its type and raw bytes, so that TearDown can put back a
        // value that is not a DWORD as well.
        DWORD size = sizeof(m_saved);
        m_hadValue =
            RegQueryValueExW(m_key, AppsUseLightThemeValue, nullptr, &m_savedType, m_saved, &size) == ERROR_SUCCESS;
        m_savedSize = size;
    }

    void TearDown() override
    {
        if (m_hadValue) {
            RegSetValueExW(m_key, AppsUseLightThemeValue, 0, m_savedType, m_saved, m_savedSize);
        } else {
            RegDeleteValueW(m_key, AppsUseLightThemeValue);
        }
        RegCloseKey(m_key);
    }

    void setDword(DWORD value)
    {
        ASSERT_EQ(
            RegSetValueExW(
                m_key, AppsUseLightThemeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
            ERROR_SUCCESS);
    }

    void setText(const std::wstring& value)
    {
        // The size is in bytes and includes the closing null: "0" has two code units, so 4 bytes.
        ASSERT_EQ(RegSetValueExW(m_key,
                                 AppsUseLightThemeValue,
                                 0,
                                 REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    void removeValue() { RegDeleteValueW(m_key, AppsUseLightThemeValue); }

private:
    HKEY m_key = nullptr;
    bool m_hadValue = false;
    DWORD m_savedType = 0;
    BYTE m_saved[256] = {};
    DWORD m_savedSize = 0;
};

TEST_F(ColourSetting, readsLightDarkAndNothingForAMissingOrForeignValue)
{
    setDword(0);
    // An empty optional is not equal to false, so this tells dark from a missing value.
    EXPECT_EQ(appsUseLightTheme(), false);
    setDword(1);
    EXPECT_EQ(appsUseLightTheme(), true);
    setText(L"0");
    EXPECT_EQ(appsUseLightTheme(), std::nullopt);
    removeValue();
    EXPECT_EQ(appsUseLightTheme(), std::nullopt);
}

TEST_F(ColourSetting, aWatchReportsEachChangeUntilItEnds)
{
    setDword(1);
    // An auto-reset event: the wait that sees it also clears it, so the second wait needs a new
    // call of onChange. It and calls are declared outside the block because the watching thread
    // uses them until the watch is destroyed.
    const HANDLE reported = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> calls = 0;
    {
        ColourSettingWatch watch([&] {
            // Runs on the watching thread, hence the atomic. It counts before it signals, so a
            // finished wait finds its own call counted.
            ++calls;
            SetEvent(reported);
        });
        ASSERT_TRUE(watch.isWatching());
        setDword(0);
        ASSERT_EQ(WaitForSingleObject(reported, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(appsUseLightTheme(), false);
        setDword(1);
        ASSERT_EQ(WaitForSingleObject(reported, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(appsUseLightTheme(), true);
    }
    // The watch's destructor has waited for its thread to end, so the count is final and can be
    // compared after one more change without a delay.
    const int seen = calls;
    // At least two, not exactly two, because another value set under the same key in the meantime
    // is reported as well.
    EXPECT_GE(seen, 2);
    setDword(0);
    EXPECT_EQ(calls, seen);
    CloseHandle(reported);
}

// A plain top-level window for the title bar calls.
class TestWindow
{
public:
    TestWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"BrevantoTestWindow";
        RegisterClassW(&windowClass);
        m_handle = CreateWindowExW(0,
                                   L"BrevantoTestWindow",
                                   L"Brevanto",
                                   WS_OVERLAPPEDWINDOW,
                                   10,
                                   10,
                                   320,
                                   200,
                                   nullptr,
                                   nullptr,
                                   GetModuleHandleW(nullptr),
                                   nullptr);
    }
    ~TestWindow() { destroy(); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return m_handle; }
    // Keeps m_handle, so that a test can afterwards pass the handle of a window that is gone.
    void destroy()
    {
        if (m_handle != nullptr) {
            DestroyWindow(m_handle);
        }
    }

private:
    HWND m_handle = nullptr;
};

TEST_F(ColourSetting, theTitleBarFollowsTheSettingAndStaysWithoutIt)
{
    TestWindow window;
    ASSERT_NE(window.handle(), nullptr) << GetLastError();
    EXPECT_TRUE(setDarkTitleBar(window.handle(), true));
    EXPECT_TRUE(setDarkTitleBar(window.handle(), false));
    setDword(0);
    EXPECT_TRUE(applySystemTitleBarTheme(window.handle()));
    removeValue();
    EXPECT_FALSE(applySystemTitleBarTheme(window.handle()));
    EXPECT_FALSE(setDarkTitleBar(nullptr, true));
    // From here the handle is still not null but names no window any more, which the IsWindow
    // check has to catch.
    window.destroy();
    EXPECT_FALSE(setDarkTitleBar(window.handle(), true));
}

// --- Program resources ----------------------------------------------------------------------------

std::wstring versionText(const std::vector<BYTE>& info, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    // The string table's name is two hexadecimal numbers: 0409 for U.S. English and 04B0, which is
    // 1200, for Unicode. They must match the translation that the version test checks.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) {
        return L"(none)";
    }
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(ProgramResources, versionResourceNamesTheProjectVersion)
{
    const std::wstring program = probePath();
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0U) << GetLastError();
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    const DWORD major = BV_VERSION_MAJOR;
    const DWORD minor = BV_VERSION_MINOR;
    const DWORD patch = BV_VERSION_PATCH;
    const DWORD build = BV_BUILD_NUMBER;
    // Two 16-bit numbers share a DWORD: version 1.2 is 0x00010002. The second DWORD holds patch
    // and build the same way.
    EXPECT_EQ(fixed.dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed.dwFileVersionLS, (patch << 16) | build);
    EXPECT_EQ(fixed.dwProductVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed.dwProductVersionLS, (patch << 16) | build);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4U);
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x409); // U.S. English
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 1200);  // Unicode

    const std::wstring version = std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(patch)
                                 + L"+" + std::to_wstring(build);
    EXPECT_EQ(versionText(info, L"FileVersion"), version);
    EXPECT_EQ(versionText(info, L"ProductVersion"), version);
    EXPECT_EQ(versionText(info, L"CompanyName"), L"Brevanto");
    EXPECT_EQ(versionText(info, L"FileDescription"), L"Brevanto");
    EXPECT_EQ(versionText(info, L"ProductName"), L"Brevanto");
    EXPECT_EQ(versionText(info, L"InternalName"), L"brevanto");
    EXPECT_EQ(versionText(info, L"OriginalFilename"), L"brevanto.exe");
}

TEST(ProgramResources, manifestAsksForNoElevationPerMonitorDpiAndWindows10)
{
    const std::wstring program = probePath();
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();

    wchar_t setting[64] = {};
    SIZE_T written = 0;
    ASSERT_TRUE(QueryActCtxSettingsW(
        0, context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", setting, 64, &written));
    EXPECT_STREQ(setting, L"PerMonitorV2");
    // dpiAware is the older setting, for systems that do not know dpiAwareness; a null namespace
    // selects the default one, where it belongs.
    ASSERT_TRUE(QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", setting, 64, &written));
    EXPECT_STREQ(setting, L"true/pm");

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    SIZE_T size = 0;
    ASSERT_TRUE(
        QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel, sizeof(runLevel), &size));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel.UiAccess, 0U);

    ReleaseActCtx(context);
}

// The entries of an icon group resource (GRPICONDIR): width and bits per pixel of each image.
struct GroupEntry
{
    int size;
    int bitsPerPixel;
};

std::vector<GroupEntry> iconGroup(HMODULE module, int resource)
{
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    if (found == nullptr) {
        return {};
    }
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    WORD count = 0;
    // The header has 6 bytes with the count at offset 4, and the entries follow at 14 bytes each,
    // so the third starts at 6 + 2 * 14 = 34.
    std::memcpy(&count, data + 4, sizeof(count));
    std::vector<GroupEntry> entries;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = data + 6 + i * 14;
        WORD bits = 0;
        std::memcpy(&bits, entry + 6, sizeof(bits));
        // The width is a single byte, which cannot hold 256; the format writes 0 for it.
        entries.push_back({entry[0] == 0 ? 256 : entry[0], bits});
    }
    return entries;
}

TEST(ProgramResources, iconGroupHoldsEverySizeInFullColourWithTheBrandMark)
{
    const std::wstring program = probePath();
    // Mapped as data, the program's code does not run, while its resources can be looked up as
    // usual.
    const HMODULE module =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << GetLastError();

    std::set<int> sizes;
    for (const GroupEntry& entry : iconGroup(module, ProgramIconResource)) {
        EXPECT_EQ(entry.bitsPerPixel, 32) << entry.size;
        sizes.insert(entry.size);
    }
    EXPECT_EQ(sizes, std::set<int>(std::begin(ProgramIconSizes), std::end(ProgramIconSizes)));

    // The mark: a dark green tile with rounded corners and light squares on it.
    constexpr std::uint32_t Green = 0xff1f4d3a;
    constexpr std::uint32_t Light = 0xfff3efe4;
    for (const int size : ProgramIconSizes) {
        const auto image = loadIconImage(module, ProgramIconResource, size);
        ASSERT_TRUE(image.has_value()) << size;
        ASSERT_EQ(image->argb.size(), static_cast<std::size_t>(size * size));
        // Takes a point on a 256 by 256 grid, so one pair of coordinates fits every size. At size
        // 16, (77, 77) becomes column 77 * 16 / 256 = 4 and row 4, index 4 * 16 + 4 = 68. The row
        // must be divided before it is multiplied by the width, or its fraction would shift the
        // column.
        const auto pixel = [&](int x256, int y256) {
            return image->argb[static_cast<std::size_t>(y256 * size / 256 * size + x256 * size / 256)];
        };
        EXPECT_EQ(pixel(0, 0) >> 24, 0U) << "corner outside the rounded tile, size " << size;
        EXPECT_EQ(pixel(30, 128), Green) << size;
        EXPECT_EQ(pixel(77, 77), Light) << size;
    }
    EXPECT_FALSE(loadIconImage(module, ProgramIconResource + 1, 32).has_value());
    FreeLibrary(module);
}

// --- Pairing engine -------------------------------------------------------------------------------

using PairFunction = char* (*)(const char*);
using FreeFunction = void (*)(char*);

// The names a loaded DLL exports, from its export directory.
std::set<std::string> exportedNames(HMODULE module)
{
    // A module handle from a normal load is the address the DLL is mapped at, and the offsets used
    // here count from there. The path leads from the DOS header to the NT headers, to the export
    // directory and to its table of name offsets.
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::set<std::string> names;
    if (directory.Size == 0) {
        return names;
    }
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
    }
    return names;
}

// Round 2 of six players after one round: 1 has won, four drew, 4 lost.
std::string roundTwoInput(const char* system)
{
    // The system's name is the one part that varies. Both sides of a game must agree: player 1's
    // "0004 w 1" goes with player 4's "0001 b 0", and the points are the result of that one round.
    return std::string("012 Test\n142 5\n152 W\n192 ") + system
           + "\nXXR 5\nXXC white1\n"
             "BBW  1.0\nBBD  0.5\nBBL  0.0\nBBZ  0.0\nBBF  0.0\nBBU  1.0\n"
             "001    1      Player0001                        2400                             1.0    1  0004 w 1\n"
             "001    2      Player0002                        2300                             0.5    2  0005 w =\n"
             "001    3      Player0003                        2200                             0.5    3  0006 b =\n"
             "001    4      Player0004                        2100                             0.0    4  0001 b 0\n"
             "001    5      Player0005                        2000                             0.5    5  0002 b =\n"
             "001    6      Player0006                        1900                             0.5    6  0003 w =\n";
}

TEST(PairingEngine, loadedByPathPairsARoundThroughItsTwoExports)
{
    // The path as the application gives it, with forward slashes.
    std::wstring path = programFolder() + L"pairing.dll";
    for (wchar_t& c : path) {
        c = c == L'\\' ? L'/' : c;
    }
    unsigned long error = 0;
    void* engine = openModule(path, error);
    ASSERT_NE(engine, nullptr) << errorText(error);
    EXPECT_EQ(exportedNames(static_cast<HMODULE>(engine)), (std::set<std::string>{"bv_free", "bv_pair"}));

    // GetProcAddress knows no types: the two aliases must match the engine's functions, or the
    // calls go wrong.
    const auto pair = reinterpret_cast<PairFunction>(moduleSymbol(engine, "bv_pair"));
    const auto release = reinterpret_cast<FreeFunction>(moduleSymbol(engine, "bv_free"));
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(moduleSymbol(engine, "pairText"), nullptr);
    for (const char* system : {"FIDE_DUTCH", "FIDE_DUBOV"}) {
        char* reply = pair(roundTwoInput(system).c_str());
        ASSERT_NE(reply, nullptr);
        // Each line is a pair: 3 meets 1, 5 meets 6 and 4 meets 2. None of them repeats a game of
        // round 1, which were 1-4, 2-5 and 3-6.
        EXPECT_EQ(std::string(reply), "3 1\n5 6\n4 2\n") << system;
        // The reply goes back through the engine's own function because a DLL can have a heap of
        // its own; the text was copied for the comparison first.
        release(reply);
    }
    char* refusal = pair("");
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(std::string(refusal), "ERROR: The tournament has no players.");
    release(refusal);
    // Comes last: pair and release point into the DLL and are dead once it is unloaded.
    closeModule(engine);
}

TEST(PairingEngine, aMissingLibraryGivesTheSystemsReason)
{
    unsigned long error = 0;
    EXPECT_EQ(openModule(programFolder() + L"no_such_engine.dll", error), nullptr);
    EXPECT_EQ(error, static_cast<unsigned long>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(errorText(error).empty());
    EXPECT_EQ(moduleSymbol(nullptr, "bv_pair"), nullptr);
}

// --- Process clock --------------------------------------------------------------------------------

TEST(ProcessTimes, countFromTheProcessStart)
{
    const std::int64_t first = millisecondsSinceProcessStart();
    EXPECT_GE(first, 0);
    // The limit is 600000 ms. A count left in 100-nanosecond units would pass it after 60 ms, so a
    // wrong unit is likely to show.
    EXPECT_LT(first, 10 * 60 * 1000);
    EXPECT_GE(millisecondsSinceProcessStart(), first);
}

} // namespace
} // namespace bv::win32
