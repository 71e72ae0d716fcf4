// The program links every library into one executable: two units that define a type of one name at global
// scope break the one-definition rule, and the linker keeps one of their inline members (a destructor) for
// both, which then runs on the other type's data. Each such type lives in an unnamed namespace or a named one
// of its own.
#include "krv_test.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>

using namespace Qt::StringLiterals;

namespace
{

// The types defined at global scope in one source file. Namespaces open and close on lines of their own, as
// the sources are formatted; a type at namespace scope starts in the first column.
QStringList GlobalTypes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression opens(QStringLiteral("^namespace\\b"));
    static const QRegularExpression closes(QStringLiteral("^\\}\\s*//\\s*namespace"));
    static const QRegularExpression type(
        QStringLiteral("^(?:struct|class|union|enum(?: class)?)\\s+(\\w+)(?!\\w|::)"));
    QStringList types;
    int depth = 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (opens.match(line).hasMatch() && !line.contains(u'=') && !line.endsWith(u';')) {
            ++depth;
            continue;
        }
        if (closes.match(line).hasMatch()) {
            --depth;
            continue;
        }
        const QRegularExpressionMatch m = type.match(line);
        if (depth > 0 || !m.hasMatch())
            continue;
        // A definition has a body, on its line or the next; a declaration ends in ";".
        const QString next = i + 1 < lines.size() ? lines[i + 1].trimmed() : QString();
        if (line.endsWith(u';') || (!line.contains(u'{') && !next.startsWith(u'{')))
            continue;
        types << m.captured(1);
    }
    return types;
}

} // namespace

TEST(TypeNames, NoTwoUnitsDefineATypeOfOneNameAtGlobalScope)
{
    const QStringList folders = {u"platform"_s, u"base"_s,     u"pattern"_s, u"techdoc"_s,
                                 u"techedit"_s, u"labour"_s,   u"techout"_s, u"views"_s,
                                 u"plot"_s,     u"exchange"_s, u"app"_s};
    std::map<QString, QStringList> where;
    int files = 0;
    for (const QString &folder : folders) {
        QDirIterator it(SourcePath(folder), {u"*.h"_s, u"*.cpp"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            for (const QString &name : GlobalTypes(path))
                where[name] << path.mid(SourcePath(QString()).size());
        }
    }
    EXPECT_GT(files, 300);
    EXPECT_FALSE(where.empty());
    for (const auto &[name, paths] : where) {
        QStringList units;
        for (const QString &p : paths) {
            // A header and its own .cpp name one unit.
            QString unit = p;
            unit.chop(unit.endsWith(u".cpp") ? 4 : 2);
            if (!units.contains(unit))
                units << unit;
        }
        EXPECT_EQ(units.size(), 1) << name.toStdString() << " is defined at global scope in "
                                   << paths.join(u", "_s).toStdString();
    }
}
