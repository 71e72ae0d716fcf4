// Every window of the table opened on a home that holds none of its defaults (kept_states.h: the document,
// the databases, the small files and the settings written with random figures at every decimal each keeps,
// and the time factor in memory), after its number boxes were given random figures of their ranges and taken
// by its OK. Then an untouched OK, Enter right after opening, and the boxes given the numbers they show spelt
// otherwise ("1.5" as "1.50", "15" as "015"; every cell of a grid) and taken by OK, leave the document, the view,
// the settings and every file as they were, and OK takes them without a word: a box shows what is kept whole. A
// window of several views (kept_views.h) is read in each; a window whose OK hands its figures to the window under
// it leaves that window showing what an OK without an edit leaves. A failure names the seed, the window and the
// control. Each case is one side of the program on one seed, its windows one after the other on the same home
// ("NodeEditor": the windows the sweep alone opens); seeds 1 and 2 run the windows that show figures,
// KRV_KEPT_SEEDS=n runs every window on seeds 1..n.
#include "dialog_table.h"
#include "kept_states.h"
#include "kept_views.h"
#include "table_openers.h"

#include "control_states.h"

#include "Dt_Form.h"
#include "d_Common.h"
#include "d_editbox.h"
#include "d_unitpanels.h"
#include "d_units.h"
#include "dn_globl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace
{

int SeedCount()
{
    const int n = qEnvironmentVariableIntValue("KRV_KEPT_SEEDS");
    return n > 0 ? n : 2;
}

// The windows a run of two seeds tries: those that show figures; a wider run tries every window.
bool ShowsFigures(const TDialogRow &row)
{
    return !row.numbers.empty() || (row.kind == TRowKind::Settings && row.ok && !row.noEdits);
}

// The settings file's values by section and name (escapes left as written: equal texts are equal values).
std::map<QString, QString> SettingValues(const QByteArray &bytes)
{
    std::map<QString, QString> values;
    QString section;
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString l = line.trimmed();
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            section = l.toLower();
            continue;
        }
        // A "=" in a name is escaped, so the first plain one ends it.
        qsizetype eq = -1;
        for (qsizetype i = 0; i < l.size() && eq < 0; ++i)
            if (l[i] == u'\\')
                ++i;
            else if (l[i] == u'=')
                eq = i;
        if (eq > 0)
            values[section + l.left(eq).toLower()] = l.mid(eq + 1);
    }
    return values;
}

// The settings that had a value and have another now; one written where there was none is a window's OK
// storing its settings whole, not a change.
QStringList ChangedSettings(const QByteArray &before, const QByteArray &after)
{
    QStringList changed;
    const std::map<QString, QString> was = SettingValues(before), is = SettingValues(after);
    for (const auto &[key, value] : was)
        if (const auto now = is.find(key); now == is.end() || now->second != value)
            changed << key + u": "_s + value + u" -> "_s + (now == is.end() ? u"(gone)"_s : now->second);
    return changed;
}

// The first line where two texts differ, for the text of a failure.
std::string FirstDifference(const QString &a, const QString &b)
{
    const QStringList x = a.split(u'\n'), y = b.split(u'\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const QString l = i < x.size() ? x[i] : QString(), r = i < y.size() ? y[i] : QString();
        if (l != r)
            return u"line %1: \"%2\" became \"%3\""_s.arg(i + 1).arg(l.trimmed(), r.trimmed()).toStdString();
    }
    return {};
}

// A box by its name, or by "panel/box" where panels of one window name their boxes alike; the edit of a
// choice typed into.
QLineEdit *BoxEdit(QWidget &w, const QString &name)
{
    const qsizetype slash = name.indexOf(u'/');
    QWidget *box = w.findChild<QWidget *>(name);
    if (slash >= 0)
        if (QWidget *panel = w.findChild<QWidget *>(name.left(slash)))
            box = panel->findChild<QWidget *>(name.mid(slash + 1));
    if (auto *choice = qobject_cast<QComboBox *>(box))
        return choice->lineEdit();
    return qobject_cast<QLineEdit *>(box);
}

QObject *NamedControl(QWidget &w, const QString &name)
{
    if (auto *b = w.findChild<QAbstractButton *>(name))
        return b;
    return w.findChild<QWidget *>(name);
}

} // namespace

class KeptStates : public TDialogTableTest
{
public:
    KeptStates(std::vector<TDialogRow> (*rows)(), uint32_t seed) : rows_(rows), seed_(seed) {}

    void TestBody() override
    {
        const bool every = qEnvironmentVariableIsSet("KRV_KEPT_SEEDS");
        for (const TDialogRow &row : rows_()) {
            if (row.pending || (!every && !ShowsFigures(row)))
                continue;
            RunWindow(row);
            CloseOtherWindows();
            typed_.clear();
        }
    }

protected:
    void BeforeMainWindow() override { drawn_ = WriteRandomHome(seed_); }
    void TearDown() override
    {
        ForgetPatternSample();
        ForgetPlotSample();
        TDialogTableTest::TearDown();
    }

    void RunWindow(const TDialogRow &row)
    {
        if (row.setup)
            row.setup(*this);
        AnswerAsTheRowSays(row);
        TKeptRandom r(seed_ * 7919u + uint32_t(std::hash<std::string>()(row.cls) % 7919u));
        QStringList typed;
        if (SettingsWindow(row)) {
            SCOPED_TRACE("seed " + std::to_string(seed_) + ", window " + row.cls +
                         ": random figures typed and taken by OK");
            typed = TypeRandomFigures(row, r);
        }
        SCOPED_TRACE(Where(row, typed));
        {
            SCOPED_TRACE("OK without an edit");
            UntouchedOk(row);
        }
        if (!row.noEdits || row.ok) {
            SCOPED_TRACE("Enter right after opening");
            EnterAtOnce(row);
        }
        SCOPED_TRACE("the numbers the boxes show typed again");
        RespellBoxes(row);
    }

    // What an OK may change: every file below the home, the document, its changed mark and undo steps, and
    // the figures the main window shows (the time factor is held in memory only).
    struct TKept {
        std::map<QString, QByteArray> files;
        QString document;
        bool modified = false;
        int32_t undo = -1;
        QString view;
        QString factor;
    };
    TKept Kept() const
    {
        TKept k;
        k.files = HomeFiles();
        k.document = QString::fromLatin1(Document());
        k.modified = TechModified;
        k.undo = OperUndo ? OperUndo->Cundo : -1;
        k.view = Win->MainTech->toPlainText();
        k.factor = Win->TimeFactorPanel->isHidden() ? QString() : Win->TimeFactorPanel->text();
        return k;
    }
    // A window whose OK carries out a command may write what the row says and read a document.
    // A number typed again may make a window store its settings whole: what it writes where there was nothing
    // (settingsAdded) is no change.
    void ExpectSame(const TKept &before, const char *step, const TDialogRow *command = nullptr,
                    bool settingsAdded = false)
    {
        const TKept after = Kept();
        QStringList files = ChangedFiles(before.files, after.files);
        // Settings and files written where there were none: the window's OK storing its settings whole.
        if (settingsAdded)
            files.removeIf([&before](const QString &path) { return !before.files.count(path); });
        if (settingsAdded && files.contains(u"registry.ini"_s)) {
            const auto was = before.files.find(u"registry.ini"_s), is = after.files.find(u"registry.ini"_s);
            if (was != before.files.end() && is != after.files.end()) {
                const QStringList settings = ChangedSettings(was->second, is->second);
                EXPECT_EQ(settings, QStringList()) << step << ": settings changed";
                files.removeAll(u"registry.ini"_s);
            }
        }
        if (command)
            files.removeIf([command](const QString &path) {
                for (const QString &allowed : command->commandWrites)
                    if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(allowed),
                                           QRegularExpression::CaseInsensitiveOption)
                            .match(path)
                            .hasMatch())
                        return true;
                return false;
            });
        std::string how;
        for (const QString &path : files) {
            const auto was = before.files.find(path), is = after.files.find(path);
            how += "\n  " + path.toStdString() + ": " +
                   (was == before.files.end()  ? std::string("made")
                    : is == after.files.end() ? std::string("removed")
                                              : FirstDifference(QString::fromLatin1(was->second),
                                                                QString::fromLatin1(is->second)));
        }
        EXPECT_EQ(files, QStringList()) << step << ": files written" << how;
        if (command && command->commandChangesDocument)
            return;
        EXPECT_TRUE(before.document == after.document)
            << step << ": the document changed, " << FirstDifference(before.document, after.document);
        EXPECT_EQ(before.modified, after.modified) << step << ": the changed mark";
        EXPECT_EQ(before.undo, after.undo) << step << ": an undo step was taken";
        EXPECT_TRUE(before.view == after.view)
            << step << ": the view changed, " << FirstDifference(before.view, after.view);
        EXPECT_EQ(before.factor, after.factor) << step << ": the time factor's panel";
    }
    // Whether nothing changed, as ExpectSame judges it for a number typed again.
    bool Same(const TKept &before, const TKept &after) const
    {
        for (const auto &[path, bytes] : after.files) {
            const auto was = before.files.find(path);
            if (was == before.files.end())
                continue;
            if (was->second != bytes &&
                (path != u"registry.ini"_s || !ChangedSettings(was->second, bytes).isEmpty()))
                return false;
        }
        for (const auto &[path, bytes] : before.files)
            if (!after.files.count(path))
                return false;
        return before.document == after.document && before.modified == after.modified &&
               before.undo == after.undo && before.view == after.view && before.factor == after.factor;
    }

    static const TDialogRow *AsCommand(const TDialogRow &row)
    {
        return row.kind == TRowKind::Command ? &row : nullptr;
    }

    std::string Where(const TDialogRow &row, const QStringList &typed) const
    {
        return "seed " + std::to_string(seed_) + ", window " + row.cls + " (" + row.what + "); the home drawn:\n  " +
               drawn_.join(u"\n  "_s).toStdString() + "\n  typed: " + typed.join(u", "_s).toStdString();
    }

    // Drives the row's window as a user does, once it is up and active: Qt gives a window its focus as it
    // becomes active, and a window closed before that would have its focus moved on at its next showing.
    void Visit(const TDialogRow &row, const std::function<void(QWidget &)> &act)
    {
        Drive(row, [&](QWidget &w) {
            EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isActiveWindow(); }, 2000)) << "the window is not active";
            act(w);
        });
    }

    static bool SettingsWindow(const TDialogRow &row)
    {
        return row.kind == TRowKind::Settings && row.ok && !row.noEdits && !row.okRefusedUntouched;
    }

    // The button pressed, when there is one to press, and the window left if it stays open (a box refused),
    // every question of the way out answered No.
    void PressThenLeave(QWidget &w, const TDialogRow &row, QAbstractButton *button)
    {
        if (button && button->isEnabled() && w.isVisible())
            button->click();
        boxes_.acceptQuestions = false;
        if (w.isVisible()) {
            boxes_.refuseQuestions = true;
            Leave(w, row);
            boxes_.refuseQuestions = false;
        }
    }
    // The windows a row left shown hidden, and the samples it opened dropped: the next window starts with
    // nothing of this one.
    void CloseOtherWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != Win.get())
                w->hide();
        ForgetPatternSample();
        ForgetPlotSample();
    }

    // Every number box of the window with a range gets a random figure of it, every decimal a Single holds,
    // and OK takes them, every question answered Yes: the window's own state, as a user leaves it.
    QStringList TypeRandomFigures(const TDialogRow &row, TKeptRandom &r)
    {
        boxes_.tolerateWarnings = true;
        boxes_.acceptQuestions = true;
        QStringList typed;
        Visit(row, [&](QWidget &w) {
            if (row.prepare)
                row.prepare(w);
            for (TNumberEdit *e : w.findChildren<TNumberEdit *>()) {
                if (!ReachableControl(e, &w) || e->isReadOnly() || row.leave.contains(e->objectName()) ||
                    OwnCommit(row, e->objectName()) || !w.isVisible())
                    continue;
                const QString text = e->Kind() == TNumberEdit::Whole
                                         ? QString::number(r.Whole(int32_t(e->Lo()), int32_t(std::min(e->Hi(), 1e6))))
                                         : KeptShortText(r.Single(e->Lo(), e->Hi()));
                TypeInto(e, text);
                typed << e->objectName() + u'=' + text;
                typed_[e->objectName()] = text;
            }
            PressThenLeave(w, row,
                           qobject_cast<QAbstractButton *>(NamedControl(w, QString::fromLatin1(row.ok))));
        });
        boxes_.acceptQuestions = false;
        boxes_.tolerateWarnings = false;
        return typed;
    }

    // A box whose own button (not OK) takes what is typed: a command of its own.
    static bool OwnCommit(const TDialogRow &row, const QString &box)
    {
        for (const TNumberBox &b : row.numbers)
            if (b.box == box && !b.commit.isEmpty() && b.commit != u"@cell"_s)
                return true;
        return false;
    }

    void UntouchedOk(const TDialogRow &row)
    {
        const TKept before = Kept();
        QStringList otherwise;
        Visit(row, [&](QWidget &w) {
            // A box that shows other than the figure it was given names the control a change comes from.
            for (const auto &[name, text] : typed_)
                if (auto *e = w.findChild<QLineEdit *>(name); e && e->text() != text) {
                    float was = 0, is = 0;
                    if (!TextToSingle(text, was) || !TextToSingle(e->text(), is) || was != is)
                        otherwise << name + u" shows \""_s + e->text() + u"\" where \""_s + text +
                                         u"\" was taken"_s;
                }
            auto *ok = row.ok ? qobject_cast<QAbstractButton *>(NamedControl(w, QString::fromLatin1(row.ok)))
                              : nullptr;
            if (ok && ok->isEnabled())
                ok->click();
            Leave(w, row);
        });
        SCOPED_TRACE("controls: " + (otherwise.isEmpty() ? u"each shows what it was given"_s
                                                           : otherwise.join(u"; "_s))
                                        .toStdString());
        ExpectSame(before, "OK without an edit", AsCommand(row));
    }

    void EnterAtOnce(const TDialogRow &row)
    {
        const TKept before = Kept();
        Visit(row, [&](QWidget &w) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (focus != &w && !w.isAncestorOf(focus)))
                focus = w.focusWidget();
            PressEnter(w, focus);
            Leave(w, row);
        });
        ExpectSame(before, "Enter right after opening", AsCommand(row));
    }

    // The number a box shows, spelt otherwise: one more 0 after its decimals, or a 0 before a whole number, which
    // a box of whole numbers takes too.
    static QString Respelt(const QString &shown)
    {
        const QString t = shown.trimmed();
        float x = 0;
        if (t.isEmpty() || !TextToSingle(QString(t).replace(u',', u'.'), x))
            return {};
        return t.contains(u'.') || t.contains(u',') ? t + u'0' : u'0' + t;
    }

    // The boxes the row names, each taken by the button that takes it (OK, or one of the window's own that
    // stores the figures), less those a button makes something new of and those that show their 0 as what it
    // stands for (the screen's own size), which take that number, typed, as a size of their own.
    static std::map<QString, std::vector<TNumberBox>> BoxesByCommit(const TDialogRow &row)
    {
        std::map<QString, std::vector<TNumberBox>> groups;
        if (!row.ok || row.noEdits || row.okRefusedUntouched || row.kind == TRowKind::Command)
            return groups;
        for (const TNumberBox &b : row.numbers) {
            if (b.commit.contains(u"Add"_s) || (b.none && QString::fromLatin1(b.none).startsWith(u"the screen's own"_s)))
                continue;
            groups[b.commit.isEmpty() || b.commit == u"@cell"_s ? QString::fromLatin1(row.ok) : b.commit].push_back(b);
        }
        return groups;
    }

    static std::string ControlName(const TNumberBox &b)
    {
        return b.box.toStdString() +
               (b.row >= 0 ? "[" + std::to_string(b.row) + "," + std::to_string(b.column) + "]" : std::string());
    }

    // The boxes given the numbers they show spelt otherwise and taken by the button: what a box shows is what
    // it holds, so nothing changes. Returns what each showed and was given.
    QStringList Respell(const TDialogRow &row, const std::vector<TNumberBox> &boxes, const QString &commit,
                        const TKeptView &view = {})
    {
        QStringList typed;
        boxes_.tolerateWarnings = true;
        boxes_.acceptQuestions = true;
        Visit(row, [&](QWidget &w) {
            if (row.prepare)
                row.prepare(w);
            if (view.enter)
                view.enter(w);
            if (view.check)
                for (const QString &failure : view.check(w))
                    ADD_FAILURE() << "window " << row.cls << ": " << failure.toStdString();
            std::set<QString> grids;
            const std::size_t asked = boxes_.boxes.size();
            // Each box is given what it showed before any was typed into: typing into one box may fill another
            // (a pen's width the inner points' one), which is then given back what it held.
            std::map<QString, QString> before;
            for (const TNumberBox &b : boxes)
                if (QLineEdit *e = b.row < 0 ? BoxEdit(w, b.box) : nullptr)
                    before[b.box] = e->text();
            for (const TNumberBox &b : boxes) {
                QString shown, again;
                if (b.row >= 0 && boxes.size() > 1) {
                    // Every cell of the grid, not only the one the row names.
                    if (grids.insert(b.box).second)
                        typed << RespellGrid(w, b.box);
                    continue;
                }
                if (b.row >= 0) {
                    auto *grid = w.findChild<QTableWidget *>(b.box);
                    QTableWidgetItem *item = grid ? grid->item(b.row, b.column) : nullptr;
                    if (item && (item->flags() & Qt::ItemIsEditable)) {
                        shown = item->text();
                        if (!(again = Respelt(shown)).isEmpty()) {
                            grid->setCurrentCell(b.row, b.column);
                            item->setText(again);
                        }
                    }
                } else if (QLineEdit *e = BoxEdit(w, b.box);
                           e && ReachableControl(e, &w) && !qobject_cast<TFormatEdit *>(e)) {
                    shown = before.count(b.box) ? before[b.box] : e->text();
                    if (!(again = Respelt(shown)).isEmpty())
                        TypeInto(e, again);
                }
                if (!again.isEmpty())
                    typed << QString::fromStdString(ControlName(b)) + u" showed \""_s + shown + u"\", typed \""_s +
                                 again + u'"';
            }
            if (view.leave)
                view.leave(w);
            auto *button = qobject_cast<QAbstractButton *>(NamedControl(w, commit));
            if (!typed.isEmpty() && button && button->isEnabled()) {
                button->click();
                ExpectTaken(row, w, commit, typed, asked);
            }
            boxes_.acceptQuestions = false;
            if (w.isVisible()) {
                boxes_.refuseQuestions = true;
                Leave(w, row);
                boxes_.refuseQuestions = false;
            }
        });
        boxes_.acceptQuestions = false;
        boxes_.tolerateWarnings = false;
        return typed;
    }

    // All boxes at once; where that changed something, the files and the document put back and each box
    // alone, so that the failure names the control. A window of several views is read in each of them.
    void RespellBoxes(const TDialogRow &row)
    {
        const std::vector<TKeptView> views = KeptViews(row);
        if (views.empty())
            RespellGroups(row, BoxesByCommit(row), TKeptView{});
        for (std::size_t v = 0; v < views.size(); ++v) {
            SCOPED_TRACE("view " + std::to_string(v + 1));
            RespellGroups(row, BoxesByCommit(row), views[v]);
        }
    }
    // The same for boxes grouped by the button that takes them; a command row's OK may write what the row
    // says.
    void RespellGroups(const TDialogRow &row, const std::map<QString, std::vector<TNumberBox>> &groups,
                       const TKeptView &view = {})
    {
        for (const auto &[commit, boxes] : groups) {
            if (row.readBackAfterCommit) {
                HolderKept(row, boxes, commit);
                continue;
            }
            TKept before = Kept();
            const TKept first = before;
            auto document = std::make_unique<Ops>();
            *document = *CurOps;
            const QStringList typed = Respell(row, boxes, commit, view);
            if (typed.isEmpty() || Same(before, Kept()))
                continue;
            if (boxes.size() == 1) {
                SCOPED_TRACE("control " + typed.join(u"; "_s).toStdString());
                ExpectSame(before, "the number a box shows typed again", AsCommand(row), true);
                continue;
            }
            const TKept all = Kept();
            bool named = false;
            for (const TNumberBox &b : EachBox(row, boxes, view)) {
                PutBackHomeFiles(before.files);
                *CurOps = *document;
                Win->ResetAfterLoad(before.modified ? TMark::Changed : TMark::Unchanged);
                before = Kept();
                const QStringList alone = Respell(row, {b}, commit, view);
                if (alone.isEmpty() || Same(before, Kept()))
                    continue;
                named = true;
                SCOPED_TRACE("control " + alone.join(u"; "_s).toStdString());
                ExpectSame(before, "the number a box shows typed again", AsCommand(row), true);
            }
            if (!named) {
                ADD_FAILURE() << "the numbers the boxes show, typed again and taken by " << commit.toStdString()
                              << ", changed what is kept, and no box alone does: " << typed.join(u"; "_s).toStdString()
                              << "\n  changed: " << ChangedFiles(first.files, all.files).join(u", "_s).toStdString()
                              << (first.document == all.document ? "" : ", the document: ")
                              << FirstDifference(first.document, all.document);
            }
        }
    }

    // The boxes one by one, a grid's every cell a user can type into (the rows name one of them).
    std::vector<TNumberBox> EachBox(const TDialogRow &row, const std::vector<TNumberBox> &boxes,
                                    const TKeptView &view)
    {
        std::vector<TNumberBox> each;
        std::set<QString> grids;
        for (const TNumberBox &b : boxes) {
            if (b.row < 0) {
                each.push_back(b);
                continue;
            }
            if (!grids.insert(b.box).second)
                continue;
            Visit(row, [&](QWidget &w) {
                if (row.prepare)
                    row.prepare(w);
                if (view.enter)
                    view.enter(w);
                if (auto *grid = w.findChild<QTableWidget *>(b.box))
                    for (int r = 0; r < grid->rowCount(); ++r)
                        for (int c = 0; c < grid->columnCount(); ++c)
                            if (QTableWidgetItem *item = grid->item(r, c); item && (item->flags() & Qt::ItemIsEditable)) {
                                TNumberBox cell = b;
                                cell.row = r;
                                cell.column = c;
                                each.push_back(cell);
                            }
                Leave(w, row);
            });
        }
        return each;
    }

    // Every cell of the grid a user can type into, given the number it shows spelt otherwise; returns what each
    // showed and was given.
    static QStringList RespellGrid(QWidget &w, const QString &name)
    {
        QStringList typed;
        auto *grid = w.findChild<QTableWidget *>(name);
        if (!grid)
            return typed;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) {
                QTableWidgetItem *item = grid->item(r, c);
                if (!item || !(item->flags() & Qt::ItemIsEditable))
                    continue;
                const QString shown = item->text(), again = Respelt(shown);
                if (again.isEmpty())
                    continue;
                grid->setCurrentCell(r, c);
                item->setText(again);
                typed << name + u"[%1,%2] showed \""_s.arg(r).arg(c) + shown + u"\", typed \""_s + again + u'"';
            }
        return typed;
    }

    // The window's OK took the numbers its boxes show, typed again: a box that refuses what it shows (a figure
    // beyond its range, a text it cannot read) keeps the window open with a word.
    void ExpectTaken(const TDialogRow &row, QWidget &w, const QString &commit, const QStringList &typed,
                     std::size_t asked)
    {
        if (!row.ok || commit != QString::fromLatin1(row.ok) || !w.isVisible())
            return;
        QStringList words;
        for (std::size_t k = asked; k < boxes_.boxes.size(); ++k)
            words << boxes_.boxes[k].text;
        ADD_FAILURE() << "window " << row.cls << ": the numbers its boxes show, typed again, were refused ("
                      << words.join(u"; "_s).toStdString() << "): " << typed.join(u"; "_s).toStdString();
    }

    // The line edits of a window by name, with what each shows.
    static std::map<QString, QString> BoxTexts(QWidget &w)
    {
        std::map<QString, QString> texts;
        // Its own: a dialog it made keeps it as parent, in a window of its own.
        for (QLineEdit *e : w.findChildren<QLineEdit *>())
            if (!e->objectName().isEmpty() && e->window() == &w)
                texts[e->objectName()] = e->text();
        return texts;
    }

    // A window whose OK hands its figures to the window under it (the time calculator to the operation dialog):
    // what that window shows after an OK without an edit, and after the numbers the boxes show were typed again,
    // is the same. The box whose number changes it is named.
    void HolderKept(const TDialogRow &row, const std::vector<TNumberBox> &boxes, const QString &commit)
    {
        std::optional<std::map<QString, QString>> shown;
        AfterButtonWindow() = [&shown](QWidget &holder) {
            if (!shown)
                shown = BoxTexts(holder);
        };
        const auto holderAfter = [&](const std::vector<TNumberBox> &typedBoxes, QStringList *typed) {
            shown.reset();
            if (typedBoxes.empty()) {
                Visit(row, [&](QWidget &w) {
                    if (row.prepare)
                        row.prepare(w);
                    if (auto *ok = qobject_cast<QAbstractButton *>(NamedControl(w, commit)); ok && ok->isEnabled())
                        ok->click();
                    Leave(w, row);
                });
            } else {
                *typed = Respell(row, typedBoxes, commit);
            }
            return shown.value_or(std::map<QString, QString>());
        };
        const std::map<QString, QString> untouched = holderAfter({}, nullptr);
        QStringList typed;
        if (holderAfter(boxes, &typed) == untouched) {
            AfterButtonWindow() = nullptr;
            return;
        }
        for (const TNumberBox &b : boxes) {
            QStringList alone;
            const std::map<QString, QString> after = holderAfter({b}, &alone);
            for (const auto &[name, text] : after)
                if (const auto was = untouched.find(name); was != untouched.end() && was->second != text)
                    ADD_FAILURE() << "window " << row.cls << ", control " << alone.join(u"; "_s).toStdString()
                                  << ": the window under it shows " << name.toStdString() << " \""
                                  << text.toStdString() << "\" where an OK without an edit leaves \""
                                  << was->second.toStdString() << "\"";
        }
        AfterButtonWindow() = nullptr;
    }

    std::vector<TDialogRow> (*rows_)();
    uint32_t seed_ = 0;
    QStringList drawn_;
    std::map<QString, QString> typed_;
};

// One case for each side of the program and seed: "KeptStates.Techedit_1".
[[maybe_unused]] const bool KeptStatesRegistered = [] {
    const std::pair<const char *, std::vector<TDialogRow> (*)()> sides[] = {
        {"Techedit", TecheditRows}, {"Labour", LabourRows}, {"Techout", TechoutRows},
        {"Pattern", PatternRows},   {"Plot", PlotRows}};
    // The windows the sweep alone opens.
    for (int seed = 1; seed <= SeedCount(); ++seed)
        testing::RegisterTest("KeptStates", ("NodeEditor_" + std::to_string(seed)).c_str(), nullptr, nullptr, __FILE__,
                              __LINE__, [seed]() -> KeptStates * { return new KeptStates(NodeEditorKeptRows, uint32_t(seed)); });
    for (const auto &[side, rows] : sides)
        for (int seed = 1; seed <= SeedCount(); ++seed)
            testing::RegisterTest("KeptStates", (std::string(side) + "_" + std::to_string(seed)).c_str(), nullptr,
                                  nullptr, __FILE__, __LINE__, [rows, seed]() -> KeptStates * {
                                      return new KeptStates(rows, uint32_t(seed));
                                  });
    return true;
}();

// ---- lengths in every unit ------------------------------------------------------------------------------

namespace
{

// The length units by their index, as a failure names them.
const struct {
    std::string name;
    int32_t unit;
} LengthUnits[] = {{"mm", 0}, {"cm", 1}, {"dm", 2}, {"m", 3}, {"inch", 4}, {"yard", 5}};

// What a window shows, control by control, greyed ones too: a box ticked and greyed that an OK stores
// otherwise shows so at the next opening.
QStringList ShownStates(const QWidget &w)
{
    QStringList states;
    for (const QWidget *c : w.findChildren<QWidget *>()) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"_s) || c->window() != &w)
            continue;
        if (const auto *e = qobject_cast<const QLineEdit *>(c);
            e && !qobject_cast<const QComboBox *>(c->parentWidget()))
            states << name + u'=' + e->text();
        else if (const auto *b = qobject_cast<const QAbstractButton *>(c); b && b->isCheckable())
            states << name + (b->isChecked() ? u"=checked"_s : u"=clear"_s);
        else if (const auto *choice = qobject_cast<const QComboBox *>(c))
            states << name + u'=' + choice->currentText();
    }
    states.sort();
    return states;
}

// The layout that holds item directly, below root.
QLayout *HoldingLayout(QLayout *root, QLayoutItem *item, QLayoutItem *&held)
{
    for (int k = 0; k < root->count(); ++k) {
        QLayoutItem *i = root->itemAt(k);
        if (i == item || (i->widget() && i->widget() == item->widget() && item->widget())) {
            held = i;
            return root;
        }
        if (QLayout *inner = i->layout())
            if (QLayout *found = HoldingLayout(inner, item, held))
                return found;
    }
    return nullptr;
}

// The texts a box is read by: its buddy labels; what stands before it in its row of each layout it lies in (a
// label, a check box that switches it), the row's layout within a grid included; the heading over a block of
// rows of boxes in a grid; and the titles of the groups it lies in.
QStringList CaptionTexts(const QWidget &w, const QLineEdit &box)
{
    QStringList texts;
    for (const QLabel *label : w.findChildren<QLabel *>())
        if (label->buddy() == &box)
            texts << label->text();
    const auto textOf = [](const QWidget *c) {
        if (const auto *label = qobject_cast<const QLabel *>(c))
            return label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(c))
            return button->text();
        return QString();
    };
    const QWidget *parent = box.parentWidget();
    QLayout *top = parent ? parent->layout() : nullptr;
    QLayoutItem *item = nullptr;
    if (top)
        for (QLayout *l : parent->findChildren<QLayout *>())
            if (const int i = l->indexOf(const_cast<QLineEdit *>(&box)); i >= 0)
                item = l->itemAt(i);
    // From the box's own layout outward: what stands before the item in each.
    while (top && item) {
        QLayoutItem *held = nullptr;
        QLayout *layout = HoldingLayout(top, item, held);
        if (!layout)
            break;
        const int index = layout->indexOf(held);
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            for (int k = 0; k < column; ++k)
                if (QLayoutItem *before = grid->itemAtPosition(row, k); before && before->widget())
                    texts << textOf(before->widget());
            // Rows of boxes under one heading: the first row above without a box in this column.
            for (int r = row - 1; r >= 0; --r) {
                QLayoutItem *above = grid->itemAtPosition(r, column);
                if (above && qobject_cast<QLineEdit *>(above->widget()))
                    continue;
                if (above && above->widget())
                    texts << textOf(above->widget());
                break;
            }
        } else {
            for (int k = 0; k < index; ++k)
                if (QWidget *before = layout->itemAt(k)->widget())
                    texts << textOf(before);
        }
        if (layout == top)
            break;
        // The layout as an item of the one that holds it.
        QLayoutItem *self = nullptr;
        for (QLayout *l : parent->findChildren<QLayout *>())
            for (int k = 0; k < l->count(); ++k)
                if (l->itemAt(k)->layout() == layout)
                    self = l->itemAt(k);
        item = self;
    }
    for (const QWidget *p = box.parentWidget(); p && p != &w; p = p->parentWidget())
        if (const auto *group = qobject_cast<const QGroupBox *>(p))
            texts << group->title();
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// Whether a box shows its text whole: with the cursor at its end, the first character still stands at the
// box's left edge (a text wider than the box scrolls).
bool ShowsWhole(QLineEdit &box)
{
    const int cursor = box.cursorPosition();
    box.end(false);
    const bool whole = box.text().isEmpty() || box.cursorPositionAt(QPoint(2, box.height() / 2)) == 0;
    box.setCursorPosition(cursor);
    return whole;
}

// Whether the captions name unit u, and no other unit, in brackets as the program writes a unit after a
// caption.
bool NamesUnit(const QStringList &captions, int32_t u)
{
    const QString all = captions.join(u' ');
    const auto named = [&all](int32_t unit) { return all.contains(u'(' + LengthUnitName(unit) + u')'); };
    if (!named(u))
        return false;
    for (const auto &other : LengthUnits)
        if (other.unit != u && LengthUnitName(other.unit) != LengthUnitName(u) && named(other.unit))
            return false;
    return true;
}

} // namespace

// Every window of a side whose boxes show lengths, in one length unit on one seed: each length box's caption
// names the unit; random lengths typed in the unit with many decimals and taken by OK; the window opened
// again shows every control as it showed before that OK (the boxes typed into aside), and the lengths it
// shows, typed again and taken by OK, leave every file as it was: OK after OK keeps every length. A failure
// names the unit, the window and the box.
class KeptLengths : public KeptStates
{
public:
    KeptLengths(std::vector<TDialogRow> (*rows)(), uint32_t seed) : KeptStates(rows, seed) {}

    void TestBody() override
    {
        // The windows that show lengths, each opened in millimetres: a window kept for the run keeps what it
        // made then, until it shows again in the next unit.
        std::vector<TDialogRow> rows;
        for (const TDialogRow &row : rows_()) {
            // A command's window that takes no number (a print, an export) shows no length either.
            if (row.pending || !row.ok || row.noEdits || row.okRefusedUntouched ||
                (!SettingsWindow(row) && (row.kind != TRowKind::Command || row.numbers.empty())))
                continue;
            if (row.setup)
                row.setup(*this);
            AnswerAsTheRowSays(row);
            bool lengths = false;
            Visit(row, [&](QWidget &w) {
                if (row.prepare)
                    row.prepare(w);
                lengths = !LengthBoxes(w, row).empty();
                Leave(w, row);
            });
            if (lengths)
                rows.push_back(row);
        }
        // A side without a window of lengths found none because the boxes were not marked as lengths.
        ASSERT_FALSE(rows.empty()) << "no window of the side shows a length";
        for (const int32_t unit : {1, 2, 3, 4, 5, 0}) {
            unit_ = unit;
            RegIni->WriteInteger(u"sysmetrix"_s, u"lengthunits"_s, unit);
            for (const TDialogRow &row : rows) {
                RunLengths(row);
                CloseOtherWindows();
            }
        }
    }

protected:
    void BeforeMainWindow() override
    {
        KeptStates::BeforeMainWindow();
        RegIni->WriteInteger(u"sysmetrix"_s, u"lengthunits"_s, 0);
    }

    // The length boxes of the window a user can type into.
    static std::vector<QLineEdit *> LengthBoxes(QWidget &w, const TDialogRow &row)
    {
        std::vector<QLineEdit *> boxes;
        for (QLineEdit *e : w.findChildren<QLineEdit *>())
            if (IsLengthBox(e) && ReachableControl(e, &w) && !e->isReadOnly() &&
                !row.leave.contains(e->objectName()))
                boxes.push_back(e);
        return boxes;
    }
    // A box that shows what its 0 stands for (the screen's own size) takes that number, typed, as a size of
    // its own: it is not typed again.
    static bool ShowsWhatItsZeroIs(const TDialogRow &row, const QString &box)
    {
        return std::any_of(row.numbers.begin(), row.numbers.end(), [&box](const TNumberBox &b) {
            return b.box == box && b.none && QString::fromLatin1(b.none).startsWith(u"the screen's own"_s);
        });
    }

    void RunLengths(const TDialogRow &row)
    {
        if (row.setup)
            row.setup(*this);
        AnswerAsTheRowSays(row);
        const std::string where = "unit " + LengthUnits[unit_].name + ", seed " + std::to_string(seed_) +
                                  ", window " + row.cls + " (" + row.what + ")";
        SCOPED_TRACE(where);
        TKeptRandom r(seed_ * 7919u + uint32_t(unit_) + uint32_t(std::hash<std::string>()(row.cls) % 7919u));
        QStringList shown, typed;
        std::set<QString> typedBoxes;
        std::map<QString, std::vector<TNumberBox>> groups;
        boxes_.tolerateWarnings = true;
        boxes_.acceptQuestions = true;
        Visit(row, [&](QWidget &w) {
            if (row.prepare)
                row.prepare(w);
            const std::vector<QLineEdit *> boxes = LengthBoxes(w, row);
            if (boxes.empty()) {
                Leave(w, row);
                return;
            }
            for (QLineEdit *e : boxes) {
                EXPECT_TRUE(ShowsWhole(*e)) << "box " << e->objectName().toStdString() << " " << e->width()
                                            << " px wide shows \"" << e->text().toStdString() << "\" cut";
                const QStringList captions = CaptionTexts(w, *e);
                EXPECT_TRUE(NamesUnit(captions, unit_))
                    << "box " << e->objectName().toStdString() << " showing \"" << e->text().toStdString()
                    << "\" has the captions \"" << captions.join(u"\", \""_s).toStdString()
                    << "\", which do not name the unit";
            }
            shown = ShownStates(w);
            // Up to 100 mm in the unit, with every decimal a Single holds: what a user types reading a rule.
            const double most = 100 / MillimetresPerUnit(unit_);
            for (QLineEdit *e : boxes) {
                const QString text = KeptShortText(r.Single(most / 1000, most));
                TypeInto(e, text);
                typed << e->objectName() + u'=' + text;
                typedBoxes.insert(e->objectName());
                if (!ShowsWhatItsZeroIs(row, e->objectName()))
                    groups[QString::fromLatin1(row.ok)].push_back({e->objectName()});
            }
            PressThenLeave(w, row,
                           qobject_cast<QAbstractButton *>(NamedControl(w, QString::fromLatin1(row.ok))));
        });
        boxes_.acceptQuestions = false;
        boxes_.tolerateWarnings = false;
        if (typed.isEmpty())
            return;
        SCOPED_TRACE("typed: " + typed.join(u", "_s).toStdString());
        Visit(row, [&](QWidget &w) {
            if (row.prepare)
                row.prepare(w);
            QStringList otherwise;
            const QStringList now = ShownStates(w);
            for (const QString &state : shown)
                if (!typedBoxes.count(state.section(u'=', 0, 0)) && !now.contains(state))
                    otherwise << state;
            EXPECT_EQ(otherwise, QStringList()) << "controls that showed these before an OK that wrote show "
                                                << "otherwise after it: " << now.join(u", "_s).toStdString();
            for (QLineEdit *e : LengthBoxes(w, row))
                EXPECT_TRUE(ShowsWhole(*e))
                    << "box " << e->objectName().toStdString() << " " << e->width() << " px wide shows \""
                    << e->text().toStdString() << "\" cut after the lengths typed were taken";
            Leave(w, row);
        });
        RespellGroups(row, groups);
    }

    int32_t unit_ = 0;
};

// One case for each side with windows that show lengths and seed, in every unit: "KeptLengths.Plot_1". Seed 1
// runs in the suite; KRV_KEPT_SEEDS=n runs seeds 1..n.
[[maybe_unused]] const bool KeptLengthsRegistered = [] {
    const std::pair<const char *, std::vector<TDialogRow> (*)()> sides[] = {
        {"Pattern", PatternRows}, {"Plot", PlotRows}, {"Techout", TechoutRows}};
    const int seeds = qEnvironmentVariableIsSet("KRV_KEPT_SEEDS") ? SeedCount() : 1;
    for (const auto &[side, rows] : sides)
        for (int seed = 1; seed <= seeds; ++seed)
            testing::RegisterTest("KeptLengths", (std::string(side) + "_" + std::to_string(seed)).c_str(),
                                  nullptr, nullptr, __FILE__, __LINE__, [rows, seed]() -> KeptStates * {
                                      return new KeptLengths(rows, uint32_t(seed));
                                  });
    return true;
}();
