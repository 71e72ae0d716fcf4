// The table of every window is whole: every dialog and main window the sources declare is a row of it, and
// every row names a window the sources still have. A new window cannot be left out of the table's checks.
#include "dialog_table.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Each class of the program's sources with the class it derives from.
std::map<QString, QString> ClassBases()
{
    static const QRegularExpression declaration(
        u"\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"_s);
    std::map<QString, QString> bases;
    for (const char *folder :
         {"platform", "base", "pattern", "techdoc", "techedit", "labour", "techout", "views", "plot", "exchange", "app"}) {
        QDirIterator it(SourcePath(QString::fromLatin1(folder)), {u"*.h"_s, u"*.cpp"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = declaration.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch one = m.next();
                bases[one.captured(1)] = one.captured(2);
            }
        }
    }
    return bases;
}

bool IsWindowClass(const std::map<QString, QString> &bases, QString cls)
{
    for (int depth = 0; depth < 10; ++depth) {
        const auto it = bases.find(cls);
        if (it == bases.end())
            return false;
        if (it->second == u"QDialog"_s || it->second == u"QMainWindow"_s)
            return true;
        cls = it->second;
    }
    return false;
}

} // namespace

TEST(DialogTableWhole, EveryWindowClassIsARowOfTheTable)
{
    const std::map<QString, QString> bases = ClassBases();
    std::set<QString> windows, parents;
    for (const auto &[cls, base] : bases)
        if (IsWindowClass(bases, cls)) {
            windows.insert(cls);
            parents.insert(base);
        }
    ASSERT_GT(windows.size(), 60u) << "the sources were not found";

    std::set<QString> rows;
    for (const auto &side : {TecheditRows(), LabourRows(), TechoutRows(), PatternRows(), PlotRows()})
        for (const TDialogRow &row : side) {
            EXPECT_TRUE(rows.insert(QString::fromLatin1(row.cls)).second) << "two rows of " << row.cls;
            EXPECT_TRUE(windows.count(QString::fromLatin1(row.cls))) << "a row of no window class: " << row.cls;
        }
    // A class that is only the common base of windows (the two manual divisions' form) is checked through
    // the windows made of it.
    for (const QString &cls : windows)
        if (!rows.count(cls) && !parents.count(cls))
            ADD_FAILURE() << "the window " << cls.toStdString()
                          << " is not in the table of every window (tests/windows/test_table_*.cpp)";
}
