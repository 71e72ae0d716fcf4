// The main of every suite: an offscreen QApplication, so windows can be built and driven by name, on the test
// fonts of tests/fonts/ (fontset.h).
//
// With --krv_file=<test file name> the program runs the cases of that one source file, each in a process of
// its own forked from this one after the start-up: every case begins from the same fresh global state, as if
// the program had been started for it alone, while the start-up (loading the program, the sanitizers' set-up,
// the Qt application) is paid once per file. A case's process ends after the application is gone and the leak
// check is done, without the program's static destructors: under the address sanitizer those rewrite the
// shadow of every global, a copy of most of the pages shared with the parent. --krv_check_files and
// --krv_check_fonts run the suite's checks of the harness itself.
#include "d_wheel.h"
#include "fontset.h"
#include "fork_each.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <link.h>
#include <sys/mman.h>

#include <algorithm>
#include <utility>
#endif

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
// Bounds of the range the test programs' link gathers the sanitizers' records into (sanitizer_records.ld).
extern char krv_sanitizer_records_begin[] __attribute__((weak, visibility("hidden")));
extern char krv_sanitizer_records_end[] __attribute__((weak, visibility("hidden")));
}
#endif

namespace
{

#if defined(__SANITIZE_ADDRESS__)
// The undefined-behaviour sanitizer's record of every checked place, padded and described by the address
// sanitizer as a global, is about 80 MB of a test program's data that holds no pointer to the heap; the leak
// check, which scans every writable segment the program headers list, spent most of a case's time on it. The
// program's headers are rewritten in memory to list its writable segment without that range: the segment is
// cut before the range, and the stack's header, read only while the program is loaded, lists the part after
// it. Listing less can only make a leak reported, never hide one.
void KeepSanitizerRecordsFromLeakCheck()
{
    std::pair<std::uintptr_t, std::uintptr_t> records{
        reinterpret_cast<std::uintptr_t>(krv_sanitizer_records_begin),
        reinterpret_cast<std::uintptr_t>(krv_sanitizer_records_end)};
    if (records.first >= records.second)
        return;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            const auto [begin, end] = *static_cast<std::pair<std::uintptr_t, std::uintptr_t> *>(data);
            auto *headers = const_cast<ElfW(Phdr) *>(info->dlpi_phdr);
            const auto first =
                reinterpret_cast<std::uintptr_t>(headers) & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
            const auto last = reinterpret_cast<std::uintptr_t>(headers + info->dlpi_phnum);
            ElfW(Phdr) *segment = nullptr, *stack = nullptr;
            int protection = -1; // that of the segment the headers lie in
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                ElfW(Phdr) &header = headers[i];
                const std::uintptr_t from = info->dlpi_addr + header.p_vaddr, to = from + header.p_memsz;
                if (header.p_type == PT_LOAD && (header.p_flags & PF_W) && from <= begin && end <= to)
                    segment = &header;
                else if (header.p_type == PT_GNU_STACK)
                    stack = &header;
                if (header.p_type == PT_LOAD && from <= first && last <= to)
                    protection = ((header.p_flags & PF_R) ? PROT_READ : 0) |
                                 ((header.p_flags & PF_W) ? PROT_WRITE : 0) |
                                 ((header.p_flags & PF_X) ? PROT_EXEC : 0);
            }
            // The first module is the program; nothing is done if its layout is another.
            const std::size_t length = last - first;
            if (!segment || !stack || protection < 0 ||
                mprotect(reinterpret_cast<void *>(first), length, protection | PROT_WRITE) != 0)
                return 1;
            const std::uintptr_t segmentEnd = info->dlpi_addr + segment->p_vaddr + segment->p_memsz;
            *stack = *segment;
            stack->p_vaddr = stack->p_paddr = end - info->dlpi_addr;
            stack->p_offset = 0;
            stack->p_filesz = 0;
            stack->p_memsz = segmentEnd - end;
            segment->p_memsz = begin - (info->dlpi_addr + segment->p_vaddr);
            segment->p_filesz = std::min(segment->p_filesz, segment->p_memsz);
            mprotect(reinterpret_cast<void *>(first), length, protection);
            return 1;
        },
        &records);
}
#endif

std::string FileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Runs each case of the file in a child process and waits for it. Returns the exit code for the parent;
// in a child it returns nothing, with the filter narrowed to the child's one case.
std::optional<int> RunEachCaseOfFile(const std::string &file)
{
    std::vector<std::string> cases;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo &info = *suite.GetTestInfo(j);
            if (FileName(info.file()) == file)
                cases.push_back(std::string(info.test_suite_name()) + '.' + info.name());
        }
    }
    if (cases.empty()) {
        std::fprintf(stderr, "no test case comes from %s\n", file.c_str());
        return 1;
    }
    // The font database is read at the latest when the application ends; read once here, every case has it.
    QFontDatabase::families();
    // The JPEG plugin is loaded here too: loaded first in a forked case, its thread-local storage trips the leak
    // checker's scan at the case's end.
    {
        QBuffer sink;
        QImage(1, 1, QImage::Format_RGB32).save(&sink, "JPG");
    }
    std::vector<std::string> failed;
    if (const std::optional<std::string> name = ForkEach(cases, failed)) {
        GTEST_FLAG_SET(filter, *name);
        return std::nullopt;
    }
    std::printf("%s: %zu cases, each in its own process; %zu failed\n", file.c_str(), cases.size(),
                failed.size());
    for (const std::string &name : failed)
        std::printf("  FAILED %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}

// CTest runs the cases of test_*.cpp files only: a case written in another file (a fixture) would never run.
int CheckEveryCaseIsInATestFile()
{
    int stray = 0;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo &info = *suite.GetTestInfo(j);
            if (FileName(info.file()).rfind("test_", 0) != 0) {
                std::printf("%s.%s is in %s, which is no test_*.cpp file\n", info.test_suite_name(),
                            info.name(), info.file());
                ++stray;
            }
        }
    }
    return stray == 0 ? 0 : 1;
}

// The end of a case's process: the application is destroyed, the leaks are looked for as at a normal exit (a
// leak ends the process with the sanitizer's exit code), and the process ends with the case's result.
[[noreturn]] void EndCaseProcess(std::optional<QApplication> &app, int result)
{
    app.reset();
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(result);
}

} // namespace

int main(int argc, char **argv)
{
#if defined(__SANITIZE_ADDRESS__)
    KeepSanitizerRecordsFromLeakCheck();
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the cases leave in the temporary folder (documents handed to the viewer, say) goes with the run;
    // the cases' processes end without destructors, so only this process removes it.
    // The folder's name comes from mkdtemp, not from Qt: Qt seeds the generator of its temporary names at
    // their first use, and seeded here, before the cases are forked, every case would draw the names the
    // cases before it drew and meet their files in this shared folder.
    QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/krv-test-XXXXXX"));
    struct TRemoveFolder {
        QString path;
        ~TRemoveFolder()
        {
            if (!path.isEmpty())
                QDir(path).removeRecursively();
        }
    } const temporary{mkdtemp(folder.data()) ? QFile::decodeName(folder) : QString()};
    if (!temporary.path.isEmpty())
        qputenv("TMPDIR", folder);
    UseTestFonts();
    std::optional<QApplication> app(std::in_place, argc, argv);
    // The windows of the tests take the wheel as the program's do, with or without the base services.
    InstallWheelRule();
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--krv_check_files") == 0)
            return CheckEveryCaseIsInATestFile();
        if (std::strcmp(argv[i], "--krv_check_fonts") == 0)
            return CheckTestFonts();
        static const char flag[] = "--krv_file=";
        if (std::strncmp(argv[i], flag, sizeof flag - 1) == 0) {
            if (const std::optional<int> parent = RunEachCaseOfFile(argv[i] + sizeof flag - 1))
                return *parent;
            EndCaseProcess(app, RUN_ALL_TESTS());
        }
    }
    return RUN_ALL_TESTS();
}
