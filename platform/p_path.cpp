/*
 * Turns paths as settings spell them into paths of this machine. LocalPath only rewrites the text,
 * ResolveCase asks the disk for the existing spelling, and FileKey chains the two into a key for
 * comparing files. IsPlainName stands apart and tests a single name.
 */
#include "p_path.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString HomeDir()
{
    QString home = QDir::homePath();
    if (!home.endsWith(u'/'))
        home += u'/';
    return home;
}

QString LocalPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    // "C:/rest" or "C:" alone: the drive root of the original maps to the home folder.
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) {
        // "C:\data\a.txt" leaves "data/a.txt"; its leading slashes go because HomeDir already ends
        // in one.
        QString rest = p.mid(2);
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        return HomeDir() + rest;
    }
    return p;
}

QString ResolveCase(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(u'/');
    const bool trailingSlash = path.endsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QString candidate = resolved + part;
        // An exact name wins over one that differs in case, and the folder is listed only without
        // it.
        if (!QFileInfo::exists(candidate) && part != u"." && part != u"..") {
            QDir dir(resolved.isEmpty() ? QStringLiteral(".") : resolved);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    candidate = resolved + entry;
                    found = true;
                    break;
                }
            }
            if (!found)
                return path;
        }
        resolved = candidate;
        if (i + 1 < parts.size() || trailingSlash)
            resolved += u'/';
    }
    return resolved;
}

QString FileKey(const QString &path)
{
    // Case is folded last, since the disk lookups before it need the real spelling.
    return QDir::cleanPath(QFileInfo(ResolveCase(LocalPath(path))).absoluteFilePath()).toCaseFolded();
}

bool IsPlainName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // A zero character would end the name early in a system call.
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}
