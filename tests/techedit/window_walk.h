// The walk over windows shared by the suites that build windows: every caption in the chosen language (not
// empty, not a message key, not in the other language's script) and every dialog fitting a laptop screen. A
// suite lists its windows in a table of makers and runs both walks in Russian and in English.
#pragma once

#include "mainwin_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include <functional>
#include <vector>

namespace window_walk
{

using namespace Qt::Literals::StringLiterals;

// Makes one window, owned by the main window (or the main window itself); shown by the walk. ownTexts names
// the controls whose caption the program shows as it is in every language (a port's name, a device's mode).
struct TWindowMaker {
    const char *name;
    std::function<QWidget *(TdTech &main)> make;
    QStringList ownTexts = {};
};

// One caption found on a window: where it is, and whether it shows a value (a label may be empty or show
// data such as a path or a code; only a text of the other language is wrong there).
struct TCaption {
    QString where;
    QString text;
    bool value = false;
};

inline void CollectMenu(const QString &where, QMenu *menu, std::vector<TCaption> &out, bool titled = true)
{
    if (titled)
        out.push_back({where + u" menu"_s, menu->title()});
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString at = where + u" / "_s + a->objectName();
        if (a->menu())
            CollectMenu(at, a->menu(), out);
        else
            out.push_back({at, a->text()});
    }
}

// One or two capitals on a box are a code shown as data (a work-kind or section letter, a notch shape "TT"),
// read in either alphabet; they are still checked for the other language's script in English.
inline bool IsLetterCode(const QString &s)
{
    static const QRegularExpression code(u"^\\p{Lu}{1,2}$"_s);
    return code.match(QString(s).remove(u'&').trimmed()).hasMatch();
}

inline std::vector<TCaption> Captions(QWidget &w)
{
    std::vector<TCaption> out;
    // A splash has no title bar to show a title in.
    if (!w.windowFlags().testFlag(Qt::FramelessWindowHint))
        out.push_back({u"title"_s, w.windowTitle()});
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        // Buttons of Qt's own widgets (scroll bars, tool bar extensions) carry no caption of ours, and a tool
        // bar's buttons are walked as its commands below.
        if (b->objectName().isEmpty() || b->objectName().startsWith(u"qt_"_s) ||
            qobject_cast<QToolBar *>(b->parentWidget()))
            continue;
        // A tab bar's scroll arrows are Qt's own, named by Qt and without text.
        if (qobject_cast<QTabBar *>(b->parentWidget()) &&
            (b->objectName() == u"ScrollLeftButton"_s || b->objectName() == u"ScrollRightButton"_s))
            continue;
        // A check box that only switches the box beside it has no caption of its own.
        if (b->text().isEmpty() && b->property("captionless").toBool())
            continue;
        out.push_back({b->objectName(), b->text(), IsLetterCode(b->text())});
    }
    for (QLabel *l : w.findChildren<QLabel *>())
        if (!l->objectName().startsWith(u"qt_"_s))
            out.push_back({l->objectName(), l->text(), true});
    for (QGroupBox *g : w.findChildren<QGroupBox *>())
        out.push_back({g->objectName(), g->title(), true});
    for (QTableWidget *t : w.findChildren<QTableWidget *>())
        for (int c = 0; c < t->columnCount(); ++c)
            if (QTableWidgetItem *item = t->horizontalHeaderItem(c))
                out.push_back({t->objectName() + u" column"_s, item->text(), true});
    if (auto *main = qobject_cast<QMainWindow *>(&w)) {
        for (QAction *a : main->menuBar()->actions())
            if (a->menu())
                CollectMenu(a->objectName(), a->menu(), out);
        // A tool button shows a picture or a sign; its hint is its caption.
        for (QToolBar *bar : main->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (!a->isSeparator() && !a->menu())
                    out.push_back({bar->objectName() + u" / "_s + a->objectName(), a->toolTip()});
    }
    // Popup menus have no title of their own.
    for (QMenu *popup : w.findChildren<QMenu *>())
        if (popup->objectName().startsWith(u"Popup"_s))
            CollectMenu(popup->objectName(), popup, out, false);
    return out;
}

inline bool HasCyrillic(const QString &s)
{
    for (QChar c : s)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

inline bool HasLatin(const QString &s)
{
    for (QChar c : s)
        if (c.script() == QChar::Script_Latin)
            return true;
    return false;
}

// A key the language file did not have: "T123 (TECH) " as the reader leaves it, or the bare key.
inline bool IsRawKey(const QString &s)
{
    static const QRegularExpression section(u"\\((SYSTEM|ADMIN|PLOTTER|MARKER|PATTERN|GRAPHEDT|TECH)\\)"_s);
    static const QRegularExpression bare(u"^(T|cm)\\d{2,5}$"_s);
    return section.match(s).hasMatch() || bare.match(s).hasMatch();
}

// A label may show a value in Latin letters (a path, a file name, a code, a value's name "A1"); words of
// English read differently: three letters or more, no digits, no path, no file name.
inline bool LooksLikeEnglishWords(const QString &s)
{
    static const QRegularExpression words(u"^[A-Za-z][A-Za-z .,:()-]{2,}$"_s);
    static const QRegularExpression fileName(u"^[A-Za-z_-]+\\.[A-Za-z]{1,4}$"_s);
    return words.match(s).hasMatch() && !fileName.match(s).hasMatch();
}

// Latin texts that are the same in both languages: a button's "OK", the program's name, the colour model
// "RGB" that a colour table heads its values with, the pattern settings' names of formats, modes and symbols
// that no language translates, the names the DXF export and the point attributes show as they are, and "#X", the
// information row's code switch, which names the code sign itself.
inline bool SharedText(const QString &s)
{
    static const QStringList shared{u"OK"_s,   u"KRVTechn"_s, u"RGB"_s,          u"o"_s,
                                    u"Auto"_s, u"ASTM"_s,     u"TORVA 2D"_s,     u"cut (Ctrl-G^)"_s,
                                    u"AutoCad DXF / HPGL"_s, u"DXF AAMA"_s, u"AutoCAD"_s, u"AutoCad"_s, u"#X"_s,
                                    // the point attributes' flag letters and piece-program fields
                                    u"z"_s, u"Mirror"_s, u"RMA"_s,
                                    // the number sign that heads a table's first column in both, and the
                                    // name a report prints for the template built into the program
                                    u"N"_s, u"Internal form"_s};
    return shared.contains(s.trimmed());
}

// One caption in the language the texts were read for.
inline void CheckCaption(const TCaption &c, bool russian)
{
    SCOPED_TRACE(c.where.toStdString() + ": \"" + c.text.toStdString() + "\"");
    const QString text = QString(c.text).remove(u'&').trimmed();
    if (text.isEmpty()) {
        EXPECT_TRUE(c.value) << "empty caption";
        return;
    }
    EXPECT_FALSE(IsRawKey(text)) << "message key instead of its text";
    if (!russian) {
        EXPECT_FALSE(HasCyrillic(text)) << "Russian text";
    } else if (!c.value) {
        EXPECT_TRUE(HasCyrillic(text) || !HasLatin(text) || SharedText(text)) << "English text";
    } else {
        EXPECT_FALSE(LooksLikeEnglishWords(text) && !SharedText(text)) << "English text";
    }
}

// Every caption of every window in the language the texts were read for.
inline void WalkCaptions(TdTech &main, const std::vector<TWindowMaker> &windows, bool russian)
{
    for (const TWindowMaker &maker : windows) {
        SCOPED_TRACE(maker.name);
        QWidget *w = maker.make(main);
        if (w != &main)
            w->setWindowFlag(Qt::Window);
        w->show();
        for (const TCaption &c : Captions(*w))
            if (!maker.ownTexts.contains(c.where))
                CheckCaption(c, russian);
        w->hide();
    }
}

// The laptop screen of 1366 x 768 less the desktop's panel and the window's title bar.
inline const QSize LaptopClientArea(1366, 768 - 40 - 30);

// A window as it opens: inside the laptop screen, and every command of its tool bars on the bar itself, none
// behind the bar's extension arrow.
inline void CheckOpeningSize(QWidget &w)
{
    EXPECT_LE(w.width(), LaptopClientArea.width()) << "opens " << w.width() << " wide";
    // A window whose body scrolls grows to show it whole as far as its screen has room, which on this test
    // screen is not a laptop's: the window table judges those on a laptop's screen (tests/windows/
    // test_geometry.cpp).
    const bool grows =
        w.findChild<QScrollArea *>(u"ScrollingBody"_s) || w.findChild<QScrollArea *>(u"BodyScroll"_s);
    if (!grows) {
        EXPECT_LE(w.height(), LaptopClientArea.height()) << "opens " << w.height() << " high";
    }
    // A window sized to the whole width of this screen (the test screen is narrower than a laptop's) can show
    // no more of its bars.
    const QScreen *screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (screen && w.width() == screen->availableGeometry().width())
        return;
    for (QToolBar *bar : w.findChildren<QToolBar *>()) {
        if (!bar->isVisibleTo(&w))
            continue;
        auto *more = bar->findChild<QWidget *>(u"qt_toolbar_ext_button"_s);
        EXPECT_FALSE(more && more->isVisibleTo(&w))
            << bar->objectName().toStdString() << " hides commands behind its extension arrow";
    }
    // Every tab on its bar, none reached only by the bar's scroll arrows.
    for (QTabBar *tabs : w.findChildren<QTabBar *>()) {
        if (!tabs->isVisibleTo(&w))
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_TRUE(!tabs->isTabVisible(i) || tabs->rect().contains(tabs->tabRect(i)))
                << "tab \"" << tabs->tabText(i).toStdString() << "\" of "
                << tabs->parent()->objectName().toStdString() << " lies beyond its bar of " << tabs->width();
    }
}

inline void WalkSizes(TdTech &main, const std::vector<TWindowMaker> &windows)
{
    const QSize screen = LaptopClientArea;
    for (const TWindowMaker &maker : windows) {
        SCOPED_TRACE(maker.name);
        QWidget *w = maker.make(main);
        w->setWindowFlag(Qt::Window);
        w->show();
        QApplication::processEvents();
        CheckOpeningSize(*w);
        const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
        EXPECT_LE(hint.width(), screen.width());
        EXPECT_LE(hint.height(), screen.height());
        // A title bar keeps about 120 pixels for its icon and buttons; the rest shows the title uncut.
        if (qobject_cast<QDialog *>(w)) {
            const int title =
                QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(w->windowTitle());
            EXPECT_GE(w->width(), title + 120) << w->windowTitle().toStdString();
        }
        w->hide();
    }
}

} // namespace window_walk

// A suite's walk: the texts read again in the language of the parameter (0 Russian, 1 English).
class WindowWalkTest : public MainWinTest, public testing::WithParamInterface<int32_t>
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        // The language is a setting; the texts and the letters of the records are read again for it.
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), GetParam());
        InitTexts();
        OpenTechMsgFile();
        EndTechRecords();
        StartTechRecords();
    }
    bool Russian() const { return GetParam() == 0; }
};

// Names the two instances of a walk "Russian" and "English".
#define KRV_WINDOW_WALK_LANGUAGES(Suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Languages, Suite, testing::Values(0, 1),                                         \
                             [](const testing::TestParamInfo<int32_t> &info) {                                 \
                                 return info.param == 0 ? std::string("Russian") : std::string("English");     \
                             })
