// Every database window with a file it reads cut short, one that holds no data at all, or a folder in the
// file's place: the read-error
// box names the file once per visit of the window, however often and by whichever reader the window reads the
// file again (a click on each entry of its lists, a delete), and once more at the next visit; a visit left by
// its OK without a change asks nothing and writes nothing.
#include "dialog_table.h"
#include "table_openers.h"

#include "d_damaged.h"
#include "d_editbox.h"
#include "dt_mashdb.h"
#include "dt_techset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

struct TDamagedRow {
    const char *cls;  // the window, opened as the table of every window opens it
    const char *file; // below the work folder
    // Deletes in the window are answered Yes (a base kept in memory until OK), else No.
    bool deleteYes = false;
    // The menu command that opens the window, where it is not the table's.
    const char *menu = nullptr;
};

// clang-format off
const TDamagedRow DamagedRows[] = {
    {"TMachDBDialog", "TechDB/wYarn.DAT", true},
    {"TMachDBDialog", "TechDB/@@Mashs.dat", true},
    {"TAMachDBDialog", "TechDB/@@AMashs.dat"},
    {"TYarnListDBDlg", "TechDB/wYarn.DAT"},
    {"TMachDlg", "TechDB/wYarn.DAT"},
    {"TGroupDlg", "TechDB/#wOpsDB.1"},
    {"TGroupDlg", "TechDB/#wOpsDB.2"},
    // The node groups list a group's node names (each node file read for its name) and read the node clicked.
    {"TGroupDlg", "Nodes/#wNd_1.1", false, "NodesItem"},
    {"TNameNodeDlg", "Nodes/#wNd_1.1"},
    {"TOpPickDlg", "TechDB/#wOpsDB.1"},
    {"TWorkers", "TechDB/dWorkers.dat"},
    {"TTimeStepsDlg", "TechDB/dStpsT.dat"},
    {"TTechProc", "TechDB/Швы.opc"},
};
// clang-format on

const TDialogRow *TableRow(const std::vector<TDialogRow> &rows, const char *cls)
{
    for (const TDialogRow &row : rows)
        if (QLatin1StringView(row.cls) == QLatin1StringView(cls))
            return &row;
    return nullptr;
}

// Answers every question No, a delete Yes where the row says so, and counts the error boxes naming the file.
class TCountingDialogs final : public TDialogService
{
public:
    QString file;
    bool deleteYes = false;
    int named = 0;
    QStringList boxes;
    QStringList questions;

    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        boxes << request.text;
        if (request.kind == TMsgKind::Error && request.text.contains(file))
            ++named;
        const bool question = request.kind == TMsgKind::YesNo || request.kind == TMsgKind::YesNoCancel ||
                              request.kind == TMsgKind::OkCancel;
        if (!question)
            return TMsgButton::Ok;
        questions << request.text;
        if (deleteYes && !request.text.contains(file) && request.kind == TMsgKind::YesNo)
            return TMsgButton::Yes;
        return request.kind == TMsgKind::OkCancel ? TMsgButton::Cancel : TMsgButton::No;
    }
    bool FileDialog(const TFileDialogRequest &, QString &) override { return false; }
    bool FolderDialog(const QString &, const QString &, QString &) override { return false; }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};

} // namespace

class DamagedOnceTest : public TDialogTableTest
{
protected:
    void SetUp() override
    {
        TDialogTableTest::SetUp();
        SetDialogService(&counting_);
        // The sample has no workers, time steps or techniques: the program writes them first.
        WriteOneBrigade();
        TimeSteps[1].Name = u"Петля"_s;
        TimeSteps[1].time = 2.5f;
        TimeStepCount = 1;
        ASSERT_TRUE(SaveTimeSteps());
    }

    // Every entry of every list of the window clicked, every delete pressed, then the window left.
    void Walk(QWidget &w, const TDialogRow &row)
    {
        for (QListWidget *l : w.findChildren<QListWidget *>()) {
            if (!ReachableControl(l, &w))
                continue;
            for (int i = 0; i < l->count() && i < 8 && w.isVisible(); ++i) {
                l->setCurrentRow(i);
                emit l->itemClicked(l->item(i));
            }
        }
        for (QTableWidget *t : w.findChildren<QTableWidget *>()) {
            if (!ReachableControl(t, &w))
                continue;
            for (int r = 0; r < t->rowCount() && r < 8 && w.isVisible(); ++r)
                t->setCurrentCell(r, 0);
        }
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
            if (w.isVisible() && b->isEnabled() && ReachableControl(b, &w) &&
                (b->objectName().startsWith(u"Del"_s) || b->objectName().startsWith(u"Remove"_s)))
                b->click();
        if (w.isVisible() && row.cancel)
            Press(w, row.cancel);
        if (w.isVisible())
            CloseByEscape(w);
    }

    // Damages the file as the case says; put back by Mend.
    enum class TDamage { CutShort, Garbage, Folder };
    QByteArray Damage(const QString &file, TDamage damage)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "the sample has no " << file.toStdString();
        const QByteArray sound = f.readAll();
        f.close();
        if (damage != TDamage::Folder) {
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damage == TDamage::CutShort ? sound.left(sound.size() * 2 / 3)
                                                : QByteArray(600, '\x01') + QByteArray(600, '\xff'));
        } else {
            EXPECT_TRUE(f.remove());
            EXPECT_TRUE(QDir().mkdir(file));
        }
        return sound;
    }
    void Mend(const QString &file, const QByteArray &sound)
    {
        if (QFileInfo(file).isDir()) {
            ASSERT_TRUE(QDir(file).removeRecursively());
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sound);
        f.close();
        ForgetDamagedFiles();
        LoadMachDB();
        LoadAddMachDB();
    }
    static std::string DamageText(TDamage damage)
    {
        return damage == TDamage::CutShort  ? " cut short"
               : damage == TDamage::Garbage ? " holding no data"
                                            : " a folder in the file's place";
    }

    // Each window of the list with its file damaged in each way, as the table opens it (or by its menu):
    // `visit` gets the row and the damaged file, which is mended after it. A window whose OK carries out a
    // command of its own is left out when `commands` is false.
    void ForEachDamagedWindow(bool commands,
                              const std::function<void(const TDialogRow &, const QString &)> &visit)
    {
        std::vector<TDialogRow> rows = TecheditRows();
        for (const TDialogRow &row : LabourRows())
            rows.push_back(row);
        // A file read in part, one whose very first line is no data (not even a name to list), and one that
        // cannot be opened at all.
        for (const TDamage damage : {TDamage::CutShort, TDamage::Garbage, TDamage::Folder})
            for (const TDamagedRow &d : DamagedRows) {
                SCOPED_TRACE(std::string(d.cls) + (d.menu ? std::string(" by ") + d.menu : std::string()) +
                             " with " + d.file + DamageText(damage));
                const TDialogRow *tableRow = TableRow(rows, d.cls);
                ASSERT_NE(tableRow, nullptr);
                TDialogRow row = *tableRow;
                if (!commands && row.kind == TRowKind::Command)
                    continue;
                if (d.menu)
                    row.open = Menu(d.menu);
                if (row.setup)
                    row.setup(*this);
                const QString file = WorkFolder() + QString::fromUtf8(d.file);
                const QByteArray sound = Damage(file, damage);
                counting_.file = file;
                counting_.deleteYes = d.deleteYes;
                visit(row, file);
                // The next row starts from the sample as it was.
                Mend(file, sound);
            }
    }

    TCountingDialogs counting_;
};

TEST_F(DamagedOnceTest, ADamagedFileIsNamedOncePerVisitOfAWindow)
{
    ForEachDamagedWindow(true, [this](const TDialogRow &row, const QString &) {
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE(visit == 1 ? "first visit" : "second visit");
            counting_.named = 0;
            counting_.boxes.clear();
            Drive(row, [&](QWidget &w) { Walk(w, row); });
            EXPECT_EQ(counting_.named, 1) << counting_.boxes.join(u" | "_s).toStdString();
        }
    });
}

// The window visited and left by its OK (its "Выход") with nothing changed: the read error is all it says,
// and no file is written, the settings' choice of a group included; a file that could not be read is not
// offered to be written over.
TEST_F(DamagedOnceTest, AnUntouchedVisitWithADamagedFileAsksNothingAndWritesNothing)
{
    // A window whose OK carries out a command of its own is left out.
    ForEachDamagedWindow(false, [this](const TDialogRow &row, const QString &file) {
        counting_.boxes.clear();
        counting_.questions.clear();
        const std::map<QString, QByteArray> before = HomeFiles();
        Drive(row, [&](QWidget &w) {
            const char *leave = row.ok ? row.ok : row.cancel;
            auto *button = leave ? w.findChild<QAbstractButton *>(QLatin1StringView(leave)) : nullptr;
            if (button && button->isEnabled())
                button->click();
            if (w.isVisible())
                CloseByEscape(w);
        });
        EXPECT_EQ(counting_.questions, QStringList()) << "asked";
        for (const QString &text : counting_.boxes) {
            EXPECT_TRUE(text.contains(file))
                << "the window said more than the read error: " << text.toStdString();
        }
        EXPECT_EQ(ChangedFiles(before, HomeFiles()), QStringList()) << "files written";
    });
}
