#include "d_baseinit.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QFileInfo>
#include <QGuiApplication>

QString ProgDir;
QString WorkDir;
void (*OpenLanguageHook)() = InitTexts;
void (*CloseLanguageHook)() = DoneTexts;

namespace
{

QString WithSlash(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

} // namespace

void InitBaseServices(const QString &programFile)
{
    ProgDir = WithSlash(QFileInfo(programFile).absolutePath());

    RegIni = new TRegIni;
    // Before anything reads a data file, which is coded in this code page.
    SetAnsiCodePage(RegIni->ReadInteger(QStringLiteral("common"), QStringLiteral("ansicodepage"), 1251));

    const QString defaultWorkDir = QStringLiteral("C:\\KORVANTI\\");
    QString workDir =
        TrimStr(RegIni->ReadString(QStringLiteral("common"), QStringLiteral("WorkDir"), defaultWorkDir));
    // A blank setting would put the work files into the root folder.
    if (workDir.isEmpty())
        workDir = defaultWorkDir;
    WorkDir = WithSlash(LocalPath(workDir));

    // Without an application object yet, Qt's own default font stands in for the platform's.
    ProgFont = new TFont(TFont::FromQFont(qGuiApp ? QGuiApplication::font() : QFont()));
    ReadFontSettings(QStringLiteral("FONT"), *ProgFont);

    if (OpenLanguageHook)
        OpenLanguageHook();
    // After the texts: the common model base's shown name is one of them.
    LoadGlobalSettings();
}

void DoneBaseServices()
{
    if (CloseLanguageHook)
        CloseLanguageHook();
    ClearGlobalSettings();
    delete RegIni;
    RegIni = nullptr;
    delete ProgFont;
    ProgFont = nullptr;
}
