#include "fontset.h"

#include "krv_test.h"
#include "outside_tools.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>

#include <cstdio>

void UseTestFonts()
{
    qputenv("FONTCONFIG_FILE", TestFontConfigFile().toLocal8Bit());
    // A system root would be put before the configuration's absolute folders.
    qunsetenv("FONTCONFIG_SYSROOT");
    // The font folder of a Qt built without fontconfig.
    qputenv("QT_QPA_FONTDIR", TestFontFolder().toLocal8Bit());
}

QStringList TestFontFamilies()
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif")};
}

QStringList FontNamesInUse()
{
    // The report engine's default, the technology and word-processor fonts, and the fonts of the windows.
    QStringList names{QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman"),
                      QApplication::font().family()};
    for (const QFontDatabase::SystemFont which :
         {QFontDatabase::GeneralFont, QFontDatabase::FixedFont, QFontDatabase::TitleFont,
          QFontDatabase::SmallestReadableFont})
        names << QFontDatabase::systemFont(which).family();
    // Every template of the source tree: the built-in reports and the test fixtures.
    const QRegularExpression fontName(QStringLiteral("Font\\.Name=\"([^\"]*)\""));
    QDirIterator it(SourcePath(QString()), {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/build/")) || path.contains(QStringLiteral("/.git/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : fontName.globalMatch(text))
            names << m.captured(1);
    }
    names.removeDuplicates();
    return names;
}

int CheckTestFonts()
{
    int failures = 0;
    const QStringList faces = TestFontFamilies();
    // Qt lists fontconfig's generic names as families of their own; fontconfig resolves them like any name.
    const QStringList generic{QStringLiteral("Serif"), QStringLiteral("Sans Serif"), QStringLiteral("Monospace")};
    for (const QString &family : QFontDatabase::families())
        if (!faces.contains(family) && !generic.contains(family)) {
            std::printf("Qt's font database holds \"%s\", which is no test font\n", qPrintable(family));
            ++failures;
        }
    const QString folder = TestFontFolder() + QLatin1Char('/');
    const QStringList names = FontNamesInUse() + generic;
    for (const QString &name : names) {
        // The face Qt draws with, as its file names it.
        for (const bool bold : {false, true}) {
            QFont font(name, 10);
            font.setBold(bold);
            const QString family = QRawFont::fromFont(font).familyName();
            if (!faces.contains(family)) {
                std::printf("\"%s\"%s resolves to \"%s\", which is no test font\n", qPrintable(name),
                            bold ? " bold" : "", qPrintable(family));
                ++failures;
            }
        }
        // A program the tests start (the built program, the office suite, poppler) asks fontconfig itself.
        QString file;
        if (!RunTool(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), name}, 30000,
                     &file) ||
            !file.startsWith(folder)) {
            std::printf("a started program resolves \"%s\" to %s, outside %s\n", qPrintable(name),
                        qPrintable(file), qPrintable(folder));
            ++failures;
        }
    }
    std::printf("%d font names checked against the test fonts; %d failures\n", int(names.size()), failures);
    return failures == 0 ? 0 : 1;
}
