// The status bar's stored layout of every drawing window: panel widths per kind of window, the bar's height,
// colour and font, the popup that offers their commands.
#include "v_scrollwin.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_msg.h"
#include "d_regini.h"
#include "f_cfstbar.h"
#include "p_dialogs.h"

#include <QMenu>

namespace {

const QString WindowSection = QStringLiteral("quorin window");

// Widths get a section per kind of window: sec "a" gives "quorin window a". Height, colour and
// font are kept in the bare WindowSection, so a change to them in one kind of window reaches the
// others when they load.
QString PanelSection(const QString &sec)
{
    return WindowSection + QLatin1Char(' ') + sec;
}

// Keys count from 1, so callers pass the panel's index plus one: the first panel is "statuspnl 1".
QString PanelKey(int32_t n)
{
    return QStringLiteral("statuspnl %1").arg(n);
}

} // namespace

void TScrollWindow::LoadPanelsx(TPanelBar *sb, const QString &sec)
{
    if (!sb || !RegIni)
        return;
    // The panel's present width is the default, so a panel with no stored value keeps the width it
    // has.
    for (size_t i = 0; i < sb->Panels.size(); ++i)
        sb->Panels[i].Width =
            RegIni->ReadInteger(PanelSection(sec), PanelKey(static_cast<int32_t>(i) + 1), sb->Panels[i].Width);
    // A stored height outside what the dialog allows would hide the bar or swallow the window.
    sb->SetBarHeight(ClampI(RegIni->ReadInteger(WindowSection, QStringLiteral("statusheight"), sb->BarHeight()),
                            MinStatusBarHeight, MaxStatusBarHeight));
    sb->SetColor(RegIni->ReadInteger(WindowSection, QStringLiteral("statusbarclr"), sb->Color()));
    TFont font = sb->BarFont();
    ReadFontSettings(WindowSection, font);
    sb->SetBarFont(font);
    sb->Refresh();
}

void TScrollWindow::SavePanels(TPanelBar *sb, const QString &sec)
{
    if (!sb || !RegIni)
        return;
    for (size_t i = 0; i < sb->Panels.size(); ++i)
        RegIni->WriteInteger(PanelSection(sec), PanelKey(static_cast<int32_t>(i) + 1), sb->Panels[i].Width);
    RegIni->WriteInteger(WindowSection, QStringLiteral("statusheight"), sb->BarHeight());
    WriteFontSettings(WindowSection, sb->BarFont());
    RegIni->WriteInteger(WindowSection, QStringLiteral("statusbarclr"), sb->Color());
}

void TScrollWindow::RestorePanels(TPanelBar *, const QString &sec)
{
    // Only the answer 0 goes on to erase. The shared section goes too, so the stored height,
    // colour and font are lost for the other kinds of window as well, while their widths stay. The
    // bar on screen is not touched.
    if (AskYesNo(SysMsg(QStringLiteral("stbar01")), true) != 0 || !RegIni)
        return;
    RegIni->EraseSection(WindowSection);
    RegIni->EraseSection(PanelSection(sec));
    ShowError(SysMsg(QStringLiteral("stbar02")));
}

void TScrollWindow::SetPanelsFont(TPanelBar *sb)
{
    if (!sb)
        return;
    QFont chosen = sb->BarFont().ToQFont();
    if (!DialogService().FontDialog(chosen))
        return;
    // The texts are set aside while the font changes and put back by index, so the number of
    // panels must stay the same until the last loop.
    std::vector<QString> texts;
    for (TStatusPanel &panel : sb->Panels) {
        texts.push_back(panel.Text);
        panel.Text.clear();
    }
    sb->Refresh();
    TFont font = TFont::FromQFont(chosen);
    // A QFont carries neither colour nor charset, so both are taken over from the bar's present
    // font before it is replaced.
    font.Color = sb->BarFont().Color;
    font.Charset = sb->BarFont().Charset;
    WriteFontSettings(WindowSection, font);
    sb->SetBarFont(font);
    for (size_t i = 0; i < sb->Panels.size(); ++i)
        sb->Panels[i].Text = texts[i];
    sb->Refresh();
}

void TScrollWindow::FormStbPopup(QMenu *pm, const std::function<void(QAction *)> &h)
{
    if (!pm)
        return;
    // PPMHandler tells these commands apart by their position in the menu, so their order must
    // match its cases 0, 1 and 2.
    AddMenuItemsFromList(pm,
                         {PatternMsg(QStringLiteral("lm687")), PatternMsg(QStringLiteral("lm688")),
                          PatternMsg(QStringLiteral("lm690"))},
                         h);
    LoadPanelsx(tb, tbsec);
}

void TScrollWindow::PPMHandler(QAction *Sender)
{
    LoadPanelsx(tb, tbsec);
    QMenu *menu = Sender ? qobject_cast<QMenu *>(Sender->parent()) : nullptr;
    // A missing sender, or one whose parent is not a menu, gives -1 and ends in the default case.
    const int32_t index = menu ? static_cast<int32_t>(menu->actions().indexOf(Sender)) : -1;
    switch (index) {
    case 0: {
        Tcfstbar &dialog = cfstbar();
        // The dialog works on the bar it is handed here, so this comes before exec. The layout is
        // stored only when the dialog ends with 1.
        dialog.sb = tb;
        if (dialog.exec() == 1)
            SavePanels(tb, tbsec);
        break;
    }
    case 1:
        SetPanelsFont(tb);
        SavePanels(tb, tbsec);
        break;
    case 2: RestorePanels(tb, tbsec); break;
    default: break;
    }
}
