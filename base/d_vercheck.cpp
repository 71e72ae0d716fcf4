#include "d_vercheck.h"

#include "F_verr.h"
#include "d_baseinit.h"
#include "p_path.h"

#include <QFile>

#include <array>

bool ShowVersionWarning = true;
void (*ShowVersionWarningWindow)() = ShowFverr;

namespace
{

// Table lines below this version end the table: the suite's releases before it kept no table.
constexpr int32_t FirstTableVersion = 339;

} // namespace

bool VersionNeedsWarning(int32_t version, int32_t kind, const QString &tableFile)
{
    if (version <= DataFormatVersion || kind < 0 || kind > MaxDataKind)
        return false;
    int32_t lastVersion = 0;
    std::array<bool, MaxDataKind + 1> marks{};
    QFile file(ResolveCase(tableFile));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().split('\n');
        bool readable = true;
        // Line 1 is a title.
        for (qsizetype i = 1; i < lines.size() && readable && !marks[kind]; ++i) {
            const QByteArray line = lines[i].simplified();
            // Reading a number passes over empty lines.
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(' ');
            bool ok = false;
            const int32_t v = fields[0].toInt(&ok);
            if (!ok || v < FirstTableVersion)
                break;
            lastVersion = v;
            if (v <= DataFormatVersion)
                continue;
            for (qsizetype j = 1; j < fields.size(); ++j) {
                const int32_t k = fields[j].toInt(&ok);
                if (!ok) {
                    readable = false;
                    break;
                }
                if (k < 0 || k > MaxDataKind)
                    break;
                marks[k] = true;
            }
        }
    }
    // Any newer version that changed this kind makes every newer file of it suspect, whatever its number.
    return marks[kind] || lastVersion < version;
}

void CheckDataVersion(int32_t version, int32_t kind)
{
    if (version <= DataFormatVersion || !ShowVersionWarning)
        return;
    if (VersionNeedsWarning(version, kind, ProgDir + QStringLiteral("VERCHECK.DAT")) && ShowVersionWarning &&
        ShowVersionWarningWindow)
        ShowVersionWarningWindow();
}
