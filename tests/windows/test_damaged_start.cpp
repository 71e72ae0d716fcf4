// Files damaged before the program starts, and while it runs. The home is laid out from data/ with the small
// files the program's writers make (settings, price table, time steps, workers, the division's parameters, a
// technique group, the thread colours). Then every window is opened as the program opens it and left by an
// untouched OK (its "Выход" where it has none) and by Enter right after opening: it asks nothing and writes
// nothing.
// - DamagedStart.Databases_*: every database file, each with a letter in its first figure (the first machine's
//   speed in the machine base) or cut to 400 bytes, and every database window.
// - DamagedStart.ModelChoice_*: the model choice ("techdp.dat") so damaged before the start, and the main window
//   left by "Выход".
// - With KRV_DAMAGE_SEEDS=n, DamagedStart.<side>_*_<seed> for seeds 1..n: half of all the home's files damaged
//   under the seed (cut short at a random byte, or a digit turned into a letter), one half on an odd seed and the
//   other on the even one after it, and every window of the table that does not carry out a command; a window
//   that needs what a damaged file held (the document's first operation, the model) may not open.
#include "dialog_table.h"

#include "d_damaged.h"
#include "dl_divdata.h"
#include "dl_params.h"
#include "dt_techset.h"
#include "dt_threadcolors.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace
{

int SeedCount()
{
    return qEnvironmentVariableIntValue("KRV_DAMAGE_SEEDS");
}

// The database files and the windows that show them.
const char *const DatabaseFiles[] = {"TechDB/@@Mashs.dat", "TechDB/@@AMashs.dat", "TechDB/wYarn.DAT",
                                     "TechDB/#wOpsDB.1",   "TechDB/#wOpsDB.2",    "Nodes/#wNd_1.1",
                                     "TechDB/dWorkers.dat", "TechDB/dStpsT.dat",  "TechDB/Швы.opc"};
const char *const DatabaseWindows[] = {"TMachDBDialog", "TAMachDBDialog", "TYarnListDBDlg", "TMachDlg",   "TGroupDlg",
                                       "TNameNodeDlg",  "TOpPickDlg",     "TWorkers",       "TTimeStepsDlg", "TTechProc"};

std::vector<TDialogRow> DatabaseRows()
{
    std::vector<TDialogRow> rows;
    for (std::vector<TDialogRow> (*side)() : {TecheditRows, LabourRows})
        for (const TDialogRow &row : side())
            if (std::any_of(std::begin(DatabaseWindows), std::end(DatabaseWindows),
                            [&row](const char *cls) { return QLatin1StringView(cls) == QLatin1StringView(row.cls); }))
                rows.push_back(row);
    return rows;
}

// The model choice the start reads, and the main window, whose "Выход" writes it back.
const char *const SelectionFiles[] = {"techdp.dat"};

std::vector<TDialogRow> MainWindowRows()
{
    std::vector<TDialogRow> rows;
    for (const TDialogRow &row : TecheditRows())
        if (QLatin1StringView(row.cls) == "TdTech"_L1)
            rows.push_back(row);
    return rows;
}

// How the database files are damaged: a random half of every file under a seed, or each database file alike.
enum class THow { Random, Letter, Cut400 };

// Where a letter takes a digit's place: the first figure of three whole digits with decimals (the first
// machine's speed, "4000.000"), else the first digit after the first line.
qsizetype LetterPlace(const QByteArray &bytes)
{
    static const QRegularExpression figure(u"[0-9]{3,}\\.[0-9]"_s);
    if (const QRegularExpressionMatch m = figure.match(QString::fromLatin1(bytes)); m.hasMatch())
        return m.capturedStart();
    for (qsizetype i = std::max<qsizetype>(bytes.indexOf('\n'), 0); i < bytes.size(); ++i)
        if (bytes[i] >= '0' && bytes[i] <= '9')
            return i;
    return -1;
}

// Answers every question No and every other box OK, and keeps them all.
class TRecordedBoxes final : public TDialogService
{
public:
    struct Box {
        bool question;
        QString text;
    };
    std::vector<Box> boxes;

    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        const bool question = request.kind == TMsgKind::YesNo || request.kind == TMsgKind::YesNoCancel ||
                              request.kind == TMsgKind::OkCancel;
        boxes.push_back({question, request.text});
        if (!question)
            return TMsgButton::Ok;
        return request.kind == TMsgKind::OkCancel ? TMsgButton::Cancel : TMsgButton::No;
    }
    bool FileDialog(const TFileDialogRequest &request, QString &) override
    {
        boxes.push_back({true, u"file dialog "_s + request.title});
        return false;
    }
    bool FolderDialog(const QString &title, const QString &, QString &) override
    {
        boxes.push_back({true, u"folder dialog "_s + title});
        return false;
    }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};

enum class TWhen { Before, While };

} // namespace

class DamagedStart : public TDialogTableTest
{
public:
    DamagedStart(std::vector<TDialogRow> (*rows)(), TWhen when, uint32_t seed, THow how = THow::Random,
                 std::span<const char *const> files = DatabaseFiles)
        : rows_(rows), when_(when), seed_(seed), how_(how), files_(files)
    {
    }

    void TestBody() override
    {
        if (when_ == TWhen::While)
            DamageFiles();
        SCOPED_TRACE(Where());
        for (const TDialogRow &row : rows_()) {
            // A window whose OK reads, writes or exports carries out its command.
            if (row.pending || row.kind == TRowKind::Command)
                continue;
            SCOPED_TRACE(std::string("window ") + row.cls + " (" + row.what + ")");
            if (row.setup)
                row.setup(*this);
            {
                SCOPED_TRACE("OK without an edit");
                Visit(row, [&](QWidget &w) {
                    const char *leave = row.ok ? row.ok : row.cancel;
                    auto *button = leave ? w.findChild<QAbstractButton *>(QLatin1StringView(leave)) : nullptr;
                    if (button && button->isEnabled())
                        button->click();
                });
            }
            if (!row.noEdits || row.ok) {
                SCOPED_TRACE("Enter right after opening");
                Visit(row, [&](QWidget &w) {
                    QWidget *focus = QApplication::focusWidget();
                    if (!focus || (focus != &w && !w.isAncestorOf(focus)))
                        focus = w.focusWidget();
                    PressEnter(w, focus);
                });
            }
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != Win.get())
                    w->hide();
            ForgetPatternSample();
            ForgetPlotSample();
        }
    }

protected:
    // The small files, made by the program's own writers in a process of its own, so that this one starts as
    // the program does; then, before the start, the damage.
    void BeforeStart() override
    {
        WriteSmallFiles();
        SetDialogService(&recorded_);
        if (when_ == TWhen::Before)
            DamageFiles();
    }
    void BeforeMainWindow() override { SetDialogService(&recorded_); }
    void TearDown() override
    {
        ForgetPatternSample();
        ForgetPlotSample();
        TDialogTableTest::TearDown();
    }

    void WriteSmallFiles()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StartBaseServices();
            bool written = SaveTechSettings() && SaveWorkInfo() && SaveWordFonts();
            prctb table = PriceTable;
            written = SavePriceTable(table, GetPriceTableFileName()) && written;
            TimeSteps[1] = {u"Петля"_s, 2.5f};
            TimeStepCount = 1;
            written = SaveTimeSteps() && written;
            WriteOneBrigade();
            auto division = std::make_unique<TAutoDivision>();
            InitAutoDivision(*division);
            written = SaveDivisionParams(*division) && written;
            colors threadColors;
            threadColors.n = 1;
            threadColors.c[1] = {u"Красный"_s, 0x0000ff};
            written = WriteThreadColors(GetThreadColorsFileName(), threadColors) && written;
            // A technique group, as the techniques window keeps one.
            QFile group(Work() + u"TechDB/Швы.opc"_s);
            written = group.open(QIODevice::WriteOnly) &&
                      group.write("[\xcf\xf0\xee\xf1\xf2\xf0\xee\xf7\xea\xe0]\r\nC1=2\r\nC2=0\r\nC3=0\r\n"
                                  "D1=1.5\r\nD2=0\r\nD3=0\r\n") > 0 &&
                      group.flush() && written;
            // _exit flushes nothing.
            group.close();
            _exit(written ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program's writers failed";
    }

    // Half of the work folder's files, the other half of them on the next seed: each cut short at a random
    // byte, or with a digit turned into a letter.
    void DamageFiles()
    {
        if (how_ != THow::Random) {
            for (const char *name : files_) {
                const QString file = Work() + QString::fromUtf8(name);
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the home has no " << name;
                QByteArray bytes = f.readAll();
                f.close();
                QString what;
                if (how_ == THow::Letter) {
                    const qsizetype at = LetterPlace(bytes);
                    ASSERT_GE(at, 0) << name << " holds no figure";
                    bytes[at] = 'x';
                    what = u"a letter for the digit at byte %1"_s.arg(at);
                } else {
                    bytes.truncate(bytes.size() > 400 ? 400 : bytes.size() / 2);
                    what = u"cut to %1 bytes"_s.arg(bytes.size());
                }
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(bytes);
                f.close();
                damaged_ << file;
                damage_ << QString::fromUtf8(name) + u": "_s + what;
            }
            return;
        }
        std::mt19937 pair((seed_ + 1) / 2);
        std::mt19937 random(seed_);
        QStringList files;
        QDirIterator it(Work(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString &file : files) {
            const bool half = pair() % 2 == 1;
            if (half != (seed_ % 2 == 1))
                continue;
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            QByteArray bytes = f.readAll();
            f.close();
            QList<qsizetype> digits;
            for (qsizetype i = 0; i < bytes.size(); ++i)
                if (bytes[i] >= '0' && bytes[i] <= '9')
                    digits << i;
            QString how;
            if (random() % 2 == 0 && !digits.isEmpty()) {
                const qsizetype at = digits[qsizetype(random() % uint32_t(digits.size()))];
                bytes[at] = 'x';
                how = u"a letter for the digit at byte %1"_s.arg(at);
            } else if (bytes.size() > 1) {
                bytes.truncate(1 + qsizetype(random() % uint32_t(bytes.size() - 1)));
                how = u"cut to %1 bytes"_s.arg(bytes.size());
            } else {
                continue;
            }
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
            f.write(bytes);
            f.close();
            damaged_ << file;
            damage_ << file.mid(Work().size()) + u": "_s + how;
        }
    }

    std::string Where() const
    {
        return (how_ == THow::Random ? "seed " + std::to_string(seed_) : std::string("each file named")) + (when_ == TWhen::Before ? ", before the start" : ", while running") +
               "; damaged:\n  " + damage_.join(u"\n  "_s).toStdString();
    }

    // The window opened as the program opens it, once it is up and active; act leaves it by its button or
    // Enter, and the window is closed by Esc when that left it open. It said no more than the read errors
    // naming damaged files, asked nothing and wrote nothing.
    void Visit(const TDialogRow &row, const std::function<void(QWidget &)> &act)
    {
        const std::map<QString, QByteArray> before = HomeFiles();
        recorded_.boxes.clear();
        // The boxes from here on follow the Esc this test sends to a window its way out left open.
        std::size_t escapeFrom = SIZE_MAX;
        // A window cannot open on what a damaged file held (the document's first operation, the model, a node):
        // the table's failures on the way there are caught here and told as a window that did not open.
        testing::TestPartResultArray failures;
        int openingFailures = -1;
        bool opened = false;
        {
            const testing::ScopedFakeTestPartResultReporter catcher(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            opened = Drive(
            row,
            [&](QWidget &w) {
                openingFailures = failures.size();
                (void)QTest::qWaitFor([&w] { return w.isActiveWindow(); }, 2000);
                act(w);
                if (w.isVisible()) {
                    escapeFrom = recorded_.boxes.size();
                    CloseByEscape(w);
                }
                if (w.isVisible())
                    w.hide();
            },
            true);
        }
        const bool noOperation = CurOps && CurOps->NumberOpers == 0;
        for (int i = 0; i < failures.size(); ++i) {
            const testing::TestPartResult &failure = failures.GetTestPartResult(i);
            const std::string message = failure.message();
            // What the table met on its way to a window that never opened (a model or node file it needs
            // damaged, its command disabled) is that window not opening.
            const bool opening = openingFailures < 0 || i < openingFailures;
            if ((opening && !opened) ||
                (noOperation && (message.find("the document has no operation") != std::string::npos ||
                                 message.find(" did not open") != std::string::npos))) {
                opened = false;
                continue;
            }
            ADD_FAILURE_AT(failure.file_name() ? failure.file_name() : __FILE__, failure.line_number()) << message;
        }
        const QString closeQuestion = SysMsg(u"cm000"_s, u"Close the window?"_s);
        for (std::size_t i = 0; i < recorded_.boxes.size(); ++i) {
            const TRecordedBoxes::Box &box = recorded_.boxes[i];
            // The main window asks so on every Esc: it is the question of this test's own Esc.
            if (i >= escapeFrom && box.text == closeQuestion)
                continue;
            const bool namesDamage = std::any_of(damaged_.begin(), damaged_.end(),
                                                 [&box](const QString &file) { return box.text.contains(file); });
            EXPECT_FALSE(box.question) << "asked: " << box.text.toStdString();
            // What follows from a damaged file (a machine the base no longer lists) may be said.
            if (!box.question && !namesDamage)
                std::printf("%s said: %s\n", row.cls, qPrintable(box.text));
        }
        QStringList written = ChangedFiles(before, HomeFiles());
        // The close request writes the run's technology over an autosave the start could not read once that
        // is kept beside it as ".bad".
        const QString autosave = u"KORVANTI/krvtech.dat"_s;
        if (written.contains(autosave) && damaged_.contains(Work() + u"krvtech.dat"_s) &&
            QFile::exists(Work() + u"krvtech.dat.bad"_s))
            written.removeAll(autosave);
        // The new-model window offers the technology's model code; where the damage left a code that no model
        // of the base has, its OK makes that model, which is what the window is for. A model that is there is
        // never written.
        if (std::strcmp(row.cls, "Tdummymod") == 0)
            written.removeIf([&before](const QString &path) {
                const qsizetype folderEnd = path.indexOf(u".$/"_s);
                if (!path.startsWith(u"KORVANTI/MODELS/"_s) || folderEnd < 0)
                    return false;
                const QString folder = path.left(folderEnd + 3);
                return std::none_of(before.begin(), before.end(),
                                    [&folder](const auto &file) { return file.first.startsWith(folder); });
            });
        EXPECT_EQ(written, QStringList()) << "files written";
        if (!opened)
            std::printf("%s did not open\n", row.cls);
    }

    std::vector<TDialogRow> (*rows_)();
    TWhen when_;
    uint32_t seed_;
    THow how_;
    std::span<const char *const> files_;
    TRecordedBoxes recorded_;
    QStringList damaged_;
    QStringList damage_;
};

// The database windows on each database file damaged in each way; with KRV_DAMAGE_SEEDS, one case for each side
// of the program, way and seed.
[[maybe_unused]] const bool DamagedStartRegistered = [] {
    for (const TWhen when : {TWhen::Before, TWhen::While})
        for (const auto &[how, name] : {std::pair{THow::Letter, "letter"}, std::pair{THow::Cut400, "cut"}})
            testing::RegisterTest("DamagedStart",
                                  (std::string("Databases_") + (when == TWhen::Before ? "before_" : "while_") + name)
                                      .c_str(),
                                  nullptr, nullptr, __FILE__, __LINE__, [when, how]() -> DamagedStart * {
                                      return new DamagedStart(DatabaseRows, when, 0, how);
                                  });
    // The model choice damaged before the start: the main window left at once writes the reset choice over
    // nothing and asks nothing.
    for (const auto &[how, name] : {std::pair{THow::Letter, "letter"}, std::pair{THow::Cut400, "cut"}})
        testing::RegisterTest("DamagedStart", (std::string("ModelChoice_before_") + name).c_str(), nullptr, nullptr,
                              __FILE__, __LINE__, [how]() -> DamagedStart * {
                                  return new DamagedStart(MainWindowRows, TWhen::Before, 0, how, SelectionFiles);
                              });
    const std::pair<const char *, std::vector<TDialogRow> (*)()> sides[] = {
        {"Techedit", TecheditRows}, {"Labour", LabourRows}, {"Techout", TechoutRows},
        {"Pattern", PatternRows},   {"Plot", PlotRows}};
    for (const auto &[side, rows] : sides)
        for (const TWhen when : {TWhen::Before, TWhen::While})
            for (int seed = 1; seed <= SeedCount(); ++seed)
                testing::RegisterTest(
                    "DamagedStart",
                    (std::string(side) + (when == TWhen::Before ? "_before_" : "_while_") + std::to_string(seed)).c_str(),
                    nullptr, nullptr, __FILE__, __LINE__, [rows, when, seed]() -> DamagedStart * {
                        return new DamagedStart(rows, when, uint32_t(seed));
                    });
    return true;
}();
