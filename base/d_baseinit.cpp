#include "d_baseinit.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_wheel.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QFileInfo>
#include <QGuiApplication>

QString ProgDir;
QString WorkDir;

namespace
{

QString WithSlashBaseinit(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

} // namespace

QString WorkDirSetting()
{
    const QString defaultWorkDir = QStringLiteral("C:\\KORVANTI\\");
    QString workDir =
        RegIni
            ? TrimStr(RegIni->ReadString(QStringLiteral("common"), QStringLiteral("WorkDir"), defaultWorkDir))
            : defaultWorkDir;
    // A blank setting would put the work files into whatever folder the program was started from.
    if (workDir.isEmpty())
        workDir = defaultWorkDir;
    return WithSlashBaseinit(LocalPath(workDir));
}

void InitBaseServices(const QString &programFile)
{
    ProgDir = WithSlashBaseinit(QFileInfo(programFile).absolutePath());
    ForgetDamagedFiles();

    RegIni = new TRegIni;
    // Before anything reads a data file, which is coded in this code page.
    SetAnsiCodePage(RegIni->ReadInteger(QStringLiteral("common"), QStringLiteral("ansicodepage"), 1251));

    WorkDir = WorkDirSetting();

    // Without an application object yet, Qt's own default font stands in for the platform's.
    ProgFont = new TFont(TFont::FromQFont(qGuiApp ? QGuiApplication::font() : QFont()));
    ReadFontSettings(QStringLiteral("FONT"), *ProgFont);

    InitTexts();
    // The folder settings' defaults include texts, so they come after the language files.
    LoadGlobalSettings();
    WatchWindowVisits(true);
    InstallWheelRule();
}

void DoneBaseServices()
{
    WatchWindowVisits(false);
    DoneTexts();
    ClearGlobalSettings();
    delete RegIni;
    RegIni = nullptr;
    delete ProgFont;
    ProgFont = nullptr;
}
