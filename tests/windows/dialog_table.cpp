#include "dialog_table.h"

#include "control_states.h"

#include "Dt_Form.h"
#include "Frrx.h"
#include "d_Common.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dl_windows.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "dt_undo.h"
#include "ex_init.h"
#include "f_prn.h"
#include "f_settime.h"
#include "p_docx.h"
#include "p_printer.h"
#include "pl_init.h"
#include "v_install.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

std::string RowName(const testing::TestParamInfo<TDialogRow> &info)
{
    return info.param.cls;
}

void PrintTo(const TDialogRow &row, std::ostream *os)
{
    *os << row.cls << " (" << row.what << ")";
}

// ---- the boxes ------------------------------------------------------------------------------------------

namespace
{

bool IsQuestion(TMsgKind kind)
{
    return kind == TMsgKind::YesNo || kind == TMsgKind::YesNoCancel || kind == TMsgKind::OkCancel;
}

} // namespace

TMsgButton TTableDialogs::MessageBox(const TMsgBoxRequest &request)
{
    boxes.push_back({request.kind, request.text, request.defaultButton});
    if (acceptQuestions && IsQuestion(request.kind))
        return request.kind == TMsgKind::OkCancel ? TMsgButton::Ok : TMsgButton::Yes;
    for (const auto &[part, answer] : answers)
        if (request.text.contains(part))
            return answer;
    const bool warning = request.kind == TMsgKind::Warning || request.kind == TMsgKind::Error ||
                         request.kind == TMsgKind::Information;
    if (tolerateWarnings && warning)
        return TMsgButton::Ok;
    if (refuseQuestions && !warning)
        return request.kind == TMsgKind::OkCancel ? TMsgButton::Cancel : TMsgButton::No;
    ADD_FAILURE() << "unexpected box: " << request.text.toStdString();
    switch (request.kind) {
    case TMsgKind::YesNo:
    case TMsgKind::YesNoCancel:
        return TMsgButton::No;
    case TMsgKind::OkCancel:
        return TMsgButton::Cancel;
    default:
        return TMsgButton::Ok;
    }
}

bool TTableDialogs::FileDialog(const TFileDialogRequest &request, QString &)
{
    ADD_FAILURE() << "unexpected file dialog \"" << request.title.toStdString() << "\"";
    return false;
}

bool TTableDialogs::FolderDialog(const QString &title, const QString &, QString &)
{
    ADD_FAILURE() << "unexpected folder dialog \"" << title.toStdString() << "\"";
    return false;
}

bool TTableDialogs::ColorDialog(int32_t &)
{
    ADD_FAILURE() << "unexpected colour dialog";
    return false;
}

bool TTableDialogs::FontDialog(QFont &)
{
    ADD_FAILURE() << "unexpected font dialog";
    return false;
}

// ---- finding and driving windows ------------------------------------------------------------------------

namespace
{

QString ClassOf(const QObject &o)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : typeid(o).name());
    std::free(name);
    return result;
}

// The shown window of that class; the modal one first, then the active one.
QWidget *FindWindow(const char *cls)
{
    const QString wanted = QString::fromLatin1(cls);
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isVisible() && ClassOf(*w) == wanted)
            return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && ClassOf(*w) == wanted)
            return w;
    return nullptr;
}

QObject *Named(QWidget &w, const QString &name)
{
    if (auto *b = w.findChild<QAbstractButton *>(name))
        return b;
    if (auto *a = w.findChild<QAction *>(name))
        return a;
    return w.findChild<QWidget *>(name);
}

// A control inside another control (a choice's own edit, a grid's editor) is changed through its owner.
bool InsideAControl(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// A box by its name, or by "panel/box" where panels of one window name their boxes alike.
QWidget *BoxWidget(QWidget &w, const QString &name)
{
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0)
        return w.findChild<QWidget *>(name);
    QWidget *panel = w.findChild<QWidget *>(name.left(slash));
    return panel ? panel->findChild<QWidget *>(name.mid(slash + 1)) : nullptr;
}

// The line edit of a number box: the box itself, or the edit of a choice typed into.
QLineEdit *BoxEdit(QWidget &w, const QString &name)
{
    QWidget *box = BoxWidget(w, name);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(box);
}

// The name a box is found by again: its own, or its panel's and its own where another box shares it.
QString BoxName(QWidget &w, const QWidget &box)
{
    if (w.findChildren<QWidget *>(box.objectName()).size() > 1 && box.parentWidget())
        return box.parentWidget()->objectName() + u'/' + box.objectName();
    return box.objectName();
}

// A button that deletes what a list shows.
bool IsDeleteButton(const QObject &b)
{
    return b.objectName().startsWith(u"Del"_s) || b.objectName().startsWith(u"Remove"_s);
}

QString NumberText(const QString &typed)
{
    return typed.isEmpty() ? u"\"\""_s : typed;
}

} // namespace

// Key presses carrying the characters, as a keyboard of any layout sends them.
void KeyIn(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

void TypeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    if (!box->text().isEmpty())
        box->clear();
    KeyIn(box, text);
    if (box->text() != text) {
        // A mask or a validator stood in the way of the keys: the text is put in as pasted.
        box->setText(text);
        emit box->textEdited(text);
    }
    box->setModified(true);
}

QStringList EditEveryControl(QWidget &window, const QStringList &leave)
{
    QStringList changed;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (leave.contains(name) || name.startsWith(u"qt_"_s) || InsideAControl(w, &window) ||
            !ReachableControl(w, &window))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->isReadOnly())
                continue;
            e->setFocus();
            e->end(false);
            KeyIn(e, u"7"_s);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (c->isEditable() && c->lineEdit()) {
                c->lineEdit()->end(false);
                KeyIn(c->lineEdit(), u"7"_s);
            } else if (c->count() > 1) {
                const int i = (c->currentIndex() + 1) % c->count();
                c->setCurrentIndex(i);
                emit c->activated(i);
                emit c->textActivated(c->itemText(i));
            } else {
                continue;
            }
        } else if (auto *r = qobject_cast<QRadioButton *>(w)) {
            if (r->isChecked())
                continue;
            r->click();
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->click();
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
            if (s->isReadOnly())
                continue;
            s->stepBy(1);
        } else if (auto *t = qobject_cast<QTableWidget *>(w)) {
            if (t->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            bool any = false;
            for (int k = 0; k < t->columnCount(); ++k)
                for (int r = 0; r < t->rowCount(); ++r)
                    if (QTableWidgetItem *item = t->item(r, k); item && (item->flags() & Qt::ItemIsEditable)) {
                        item->setText(item->text() + u"7"_s);
                        any = true;
                        break;
                    }
            if (!any)
                continue;
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            if (p->isReadOnly())
                continue;
            p->appendPlainText(u"7"_s);
        } else if (auto *x = qobject_cast<QTextEdit *>(w)) {
            if (x->isReadOnly())
                continue;
            x->append(u"7"_s);
        } else {
            continue;
        }
        changed << name;
        // A control may close the window (a choice that acts at once): nothing more to change then.
        if (!window.isVisible())
            break;
    }
    return changed;
}

bool TDialogTableTest::WhenUp(const char *cls, const std::function<void()> &opener,
                              const std::function<void(QWidget &)> &act, bool mayNotOpen)
{
    bool acted = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (acted)
            return;
        QWidget *w = FindWindow(cls);
        if (!w)
            return;
        acted = true;
        timer.stop();
        act(*w);
    });
    timer.start();
    // A window that no step closes would hold the opener's loop for ever: it is closed and named.
    QElapsedTimer sinceAct;
    QTimer watchdog;
    watchdog.setInterval(500);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (!acted) {
            sinceAct.restart();
            return;
        }
        if (sinceAct.elapsed() < 15000)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) {
                ADD_FAILURE() << "left open: " << ClassOf(*w).toStdString();
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                else
                    w->close();
                if (w->isVisible())
                    w->hide();
            }
        sinceAct.restart();
    });
    sinceAct.start();
    watchdog.start();
    opener();
    QElapsedTimer clock;
    clock.start();
    while (!acted && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    timer.stop();
    if (!acted && !mayNotOpen)
        ADD_FAILURE() << cls << " did not open";
    return acted;
}

bool TDialogTableTest::Drive(const TDialogRow &row, const std::function<void(QWidget &)> &act, bool mayNotOpen)
{
    return WhenUp(
        row.cls, [this, &row] { row.open(*this); },
        [this, &act](QWidget &w) {
            // Which boxes the window reads figures from is seen as it reads them (its OK, a commit, a box
            // left).
            QList<QPointer<QLineEdit>> reachable;
            for (QLineEdit *e : w.findChildren<QLineEdit *>())
                if (ReachableControl(e, &w) && !e->isReadOnly())
                    reachable << e;
            act(w);
            for (const QPointer<QLineEdit> &e : reachable) {
                if (!e || !ReadAsFigure(e))
                    continue;
                // A choice typed into is named by the choice.
                if (auto *choice = qobject_cast<QComboBox *>(e->parentWidget()))
                    figureBoxes_.insert(BoxName(w, *choice));
                else if (!InsideAControl(e, &w))
                    figureBoxes_.insert(BoxName(w, *e));
            }
        },
        mayNotOpen);
}

void TDialogTableTest::Press(QWidget &w, const char *name)
{
    QObject *o = Named(w, QString::fromLatin1(name));
    if (!o) {
        ADD_FAILURE() << "no control " << name;
        return;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        EXPECT_TRUE(b->isEnabled()) << name << " is not available";
        b->click();
    } else if (auto *a = qobject_cast<QAction *>(o)) {
        EXPECT_TRUE(a->isEnabled()) << name << " is not available";
        a->trigger();
    } else {
        ADD_FAILURE() << name << " is no button";
    }
}

QWidgetList TDialogTableTest::ShownWindows()
{
    QWidgetList shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

void TDialogTableTest::WaitUntilClosed(const QWidgetList &before)
{
    QElapsedTimer clock;
    clock.start();
    const auto newOne = [&before] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu *>(w))
                return true;
        return false;
    };
    while (newOne() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TDialogTableTest::PressEnter(QWidget &w, QWidget *focus)
{
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&w] {
        QWidget *opened = QApplication::activeModalWidget();
        if (opened && opened != &w && opened->isVisible())
            CloseByEscape(*opened);
    });
    closer.start();
    QTest::keyClick(focus ? focus : &w, Qt::Key_Return);
    closer.stop();
}

void TDialogTableTest::CloseByEscape(QWidget &w)
{
    QTest::keyClick(&w, Qt::Key_Escape);
    if (w.isVisible())
        w.close();
}

int32_t TDialogTableTest::FirstOperation()
{
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        if (CurOps->o[std::size_t(i)].OpType == 1)
            return i;
    ADD_FAILURE() << "the document has no operation";
    return 1;
}

void TDialogTableTest::SelectLine(int32_t line)
{
    Win->SelectRowInView(line);
    Win->ViewMouseUp();
}

void TDialogTableTest::MarkLines(int32_t first, int32_t last)
{
    Win->SelectRowInView(first);
    QTextCursor c = Win->MainTech->textCursor();
    const int from = c.selectionStart();
    Win->SelectRowInView(last);
    QTextCursor end = Win->MainTech->textCursor();
    c.setPosition(from);
    c.setPosition(end.selectionEnd(), QTextCursor::KeepAnchor);
    Win->MainTech->setTextCursor(c);
    Win->ViewMouseUp();
}

void TDialogTableTest::Leave(QWidget &w, const TDialogRow &row)
{
    if (!w.isVisible())
        return;
    if (row.cancel)
        Press(w, row.cancel);
    if (w.isVisible())
        QTest::keyClick(&w, Qt::Key_Escape);
    if (w.isVisible())
        w.close();
    if (w.isVisible()) {
        ADD_FAILURE() << row.cls << " could not be closed";
        w.hide();
    }
}

void TDialogTableTest::DeleteAsks(const TDialogRow &row)
{
    TState before = State();
    QStringList pressed;
    boxes_.refuseQuestions = true;
    boxes_.tolerateWarnings = true;
    Drive(row, [&](QWidget &w) {
        if (row.prepare)
            row.prepare(w);
        // The window's own command gives a list that may be empty something to delete.
        if (row.command) {
            row.command(w);
            before = State();
        }
        // A list with nothing chosen gets its first entry chosen, as a user does before a delete.
        for (QListWidget *l : w.findChildren<QListWidget *>())
            if (l->count() > 0 && !l->currentItem() && ReachableControl(l, &w)) {
                l->setCurrentRow(0);
                emit l->itemClicked(l->item(0));
            }
        // A question that deletes has "Нет" as its default, so that Enter deletes nothing.
        const auto press = [&](const QString &name, const std::function<void()> &act) {
            pressed << name;
            const std::size_t asked = boxes_.boxes.size();
            act();
            for (std::size_t k = asked; k < boxes_.boxes.size(); ++k) {
                const TTableDialogs::Box &box = boxes_.boxes[k];
                if (IsQuestion(box.kind)) {
                    EXPECT_TRUE(box.defaultButton == TMsgButton::No ||
                                box.defaultButton == TMsgButton::Cancel)
                        << name.toStdString() << " asks \"" << box.text.toStdString()
                        << "\" with a default that deletes";
                }
            }
        };
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
            if (!IsDeleteButton(*b) || !b->isEnabled() || !ReachableControl(b, &w) || !w.isVisible())
                continue;
            press(b->objectName(), [b] { b->click(); });
        }
        // A tool bar's commands are actions.
        for (QAction *a : w.findChildren<QAction *>()) {
            if (!IsDeleteButton(*a) || !a->isEnabled() || !w.isVisible())
                continue;
            press(a->objectName(), [a] { a->trigger(); });
        }
        Leave(w, row);
    });
    boxes_.refuseQuestions = false;
    boxes_.tolerateWarnings = false;
    SCOPED_TRACE("pressed: " + pressed.join(u", "_s).toStdString());
    // Each delete asked, and the answer No deleted nothing.
    ExpectKept(before, "a delete answered No");
}

// ---- the home and the document --------------------------------------------------------------------------

std::map<QString, QByteArray> TDialogTableTest::HomeFiles() const
{
    std::map<QString, QByteArray> files;
    for (const auto &[path, bytes] : FilesBelow(Home()))
        // A model base's list cache is rebuilt from the folder at every scan of a model chooser; it holds
        // nothing of the user's.
        if (!path.endsWith(u".mdx"_s, Qt::CaseInsensitive))
            files[path.mid(Home().size())] = bytes;
    return files;
}

QByteArray TDialogTableTest::Document()
{
    return CurOps ? BuildTechFile(*CurOps) : QByteArray();
}

void TDialogTableTest::WriteOneBrigade()
{
    Brigades[1].BrgdNumber = 3;
    Brigades[1].NumberWorkers = 1;
    Brigades[1].Workers[1].Tabnum = u"15"_s;
    Brigades[1].Workers[1].Name = u"Андреева"_s;
    BrigadeCount = 1;
    ASSERT_TRUE(SaveWorkers());
}

void TDialogTableTest::PutBackHomeFiles(const std::map<QString, QByteArray> &files)
{
    for (const QString &path : ChangedFiles(files, HomeFiles())) {
        const auto was = files.find(path);
        if (was == files.end()) {
            QFile::remove(Home() + path);
            continue;
        }
        QSaveFile f(Home() + path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(was->second);
        ASSERT_TRUE(f.commit()) << path.toStdString();
    }
    if (RegIni)
        RegIni->Registry().Reload();
}

TDialogTableTest::TState TDialogTableTest::State() const
{
    return {HomeFiles(), Document(), TechModified, OperUndo ? OperUndo->Cundo : -1,
            OperUndo ? OperUndo->RightUndo : -1};
}

void TDialogTableTest::ExpectKept(const TState &before, const char *step, const QStringList &mayWrite,
                                  bool documentMayChange, bool okPressed)
{
    const TState after = State();
    QStringList changed = ChangedFiles(before.files, after.files);
    // A file the command names itself (a job file under a fresh name) is allowed by a pattern.
    changed.removeIf([&mayWrite](const QString &path) {
        for (const QString &allowed : mayWrite)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(allowed),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(path)
                    .hasMatch())
                return true;
        return false;
    });
    EXPECT_EQ(changed, QStringList()) << step << ": files written";
    // A command that reads or writes the technology changes the document, but leaves it unchanged as to its
    // file.
    if (!documentMayChange) {
        EXPECT_TRUE(BytesEqual(before.document, after.document)) << step << ": the document changed";
        if (!okPressed) {
            EXPECT_EQ(after.undoStep, before.undoStep) << step << ": an undo step was recorded";
            EXPECT_EQ(after.undoReach, before.undoReach) << step << ": the steps redo reaches changed";
        }
    }
    EXPECT_EQ(TechModified, before.modified) << step << ": the technology's changed mark";
}

// ---- set-up ---------------------------------------------------------------------------------------------

void TDialogTableTest::SetUp()
{
    KrvTest::SetUp();
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", PrivateRuntimeDir().toLocal8Bit());
    // The work folder is there before the program starts, as a first start lays it out.
    LayOutDefaultData();
    BeforeStart();
    StartBaseServices();
    if (Language() >= 0) {
        // The texts and the letters of the records are read again for the language of the setting.
        RegIni->WriteInteger(u"common"_s, u"language"_s, Language());
        InitTexts();
        OpenTechMsgFile();
        EndTechRecords();
        StartTechRecords();
    }
    SetDialogService(&boxes_);
    BeforeMainWindow();
    if (HasFatalFailure())
        return;
    InitPlotServices();
    ClearMashData(CurMach);
    ClearMashData(CurAddMach);
    InstallEditorWindows();
    InstallReportWindows();
    InstallLabourWindows();
    InstallViewWindows();
    InstallExchangeServices();
    Printer().SetRecordedOutput(600, QSize(4960, 7016));
    // A document written is not handed to the desktop.
    ShowDocumentHook = [](const QString &) { return true; };
    TdTech &main = Open();
    SetTime = new TSetTime(&main);
    if (TechWindows.CreateOpDivOP)
        TechWindows.CreateOpDivOP();
    main.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(TechModified) << "the sample opens unchanged";
}

void TDialogTableTest::TearDown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != Win.get())
            w->hide();
    Win.reset();
    SetTime = nullptr;
    FreePRN();
    Printer().SetSystemOutput();
    ShowDocumentHook = nullptr;
    SetDialogService(&Dialogs());
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    MainWinTest::TearDown();
}

// ---- the checks -----------------------------------------------------------------------------------------

void TDialogTableTest::AnswerAsTheRowSays(const TDialogRow &row)
{
    // The questions are known by their text in the language of the run, up to its first placeholder.
    boxes_.answers.clear();
    for (const auto &[key, answer] : row.answers) {
        // The base's own boxes take their texts from its section, the pattern side's from theirs when the
        // technology's lacks the key; a box that names a file a command wrote is known by the file's path below
        // the home (no key holds a "/").
        const QString missing = u"\1"_s;
        QString text = key.contains(u'/')         ? key
                       : key.startsWith(u"cm"_s) ? SysMsg(key)
                                                 : TechMsg(key, missing);
        if (text == missing)
            text = PatternMsg(key);
        for (const QString &placeholder : {u"%s"_s, u"%i"_s})
            if (const qsizetype at = text.indexOf(placeholder); at >= 0)
                text.truncate(at);
        boxes_.answers.push_back({text.trimmed(), answer});
    }
}

void TDialogTableTest::RunRow(const TDialogRow &row)
{
    if (row.pending)
        GTEST_SKIP() << row.pending;
    if (row.setup)
        row.setup(*this);
    AnswerAsTheRowSays(row);
    {
        SCOPED_TRACE("OK without an edit");
        UntouchedOk(row);
    }
    // A window without OK and with nothing to change takes Enter as its text's own (a text window).
    if (!row.noEdits || row.ok) {
        SCOPED_TRACE("Enter right after opening");
        // A database window is also given Enter on an entry of its list, as a user does who picked one.
        if (EnterAtOnce(row, false) && row.kind == TRowKind::WritesAtOnce) {
            SCOPED_TRACE("Enter after choosing an entry");
            EnterAtOnce(row, true);
        }
    }
    if (row.cancel && !row.noEdits) {
        SCOPED_TRACE("Cancel after changing every control");
        CancelAfterEdits(row, false);
    }
    if (!row.noEdits) {
        SCOPED_TRACE("Esc after changing every control");
        CancelAfterEdits(row, true);
    }
    if (row.command) {
        SCOPED_TRACE("the window's own command, then Cancel");
        CommandThenLeave(row, false);
        if (row.ok) {
            SCOPED_TRACE("the window's own command, then OK");
            CommandThenLeave(row, true);
        }
    }
    {
        SCOPED_TRACE("every delete, answered No");
        DeleteAsks(row);
    }
    NumberBoxes(row);
}

void TDialogTableTest::UntouchedOk(const TDialogRow &row)
{
    const TState before = State();
    Drive(row, [&](QWidget &w) {
        // An OK that the window offers only after a choice (a line to read, a step to take) is left alone.
        auto *ok = row.ok ? qobject_cast<QAbstractButton *>(Named(w, QString::fromLatin1(row.ok))) : nullptr;
        if (row.ok && (!ok || ok->isEnabled())) {
            Press(w, row.ok);
            if (!row.okRefusedUntouched) {
                EXPECT_FALSE(w.isVisible()) << "OK left the window open";
            }
        }
        Leave(w, row);
    });
    const bool command = row.kind == TRowKind::Command;
    ExpectKept(before, "OK without an edit", command ? row.commandWrites : QStringList(),
               command && row.commandChangesDocument, true);
}

bool TDialogTableTest::EnterAtOnce(const TDialogRow &row, bool afterChoice)
{
    const TState before = State();
    bool lists = false;
    // Whatever Enter did is then kept: every question on the way out is answered Yes, so that a window that
    // took Enter for a change of its own (a renumbering) would store it.
    boxes_.acceptQuestions = true;
    Drive(row, [&](QWidget &w) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || (focus != &w && !w.isAncestorOf(focus)))
            focus = w.focusWidget();
        // An entry chosen by a click, which leaves the focus in its list.
        for (QListWidget *l : w.findChildren<QListWidget *>())
            if (l->count() > 0 && ReachableControl(l, &w) && l->isVisible()) {
                lists = true;
                if (afterChoice) {
                    if (!l->currentItem()) {
                        l->setCurrentRow(0);
                        emit l->itemClicked(l->item(0));
                    }
                    l->setFocus();
                    focus = l;
                }
            }
        // What Enter would press: the default button, or a button with the focus that takes Enter.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->isVisible() && (b->isDefault() || (b == focus && b->autoDefault()))) {
                EXPECT_FALSE(IsDeleteButton(*b)) << "Enter presses " << b->objectName().toStdString();
            }
        PressEnter(w, focus);
        if (w.isVisible())
            Leave(w, row);
    });
    boxes_.acceptQuestions = false;
    const bool command = row.kind == TRowKind::Command;
    ExpectKept(before, afterChoice ? "Enter after choosing an entry" : "Enter right after opening",
               command ? row.commandWrites : QStringList(), command && row.commandChangesDocument, true);
    return lists;
}

void TDialogTableTest::CancelAfterEdits(const TDialogRow &row, bool byEscape)
{
    const TState before = State();
    QStringList edited;
    Drive(row, [&](QWidget &w) {
        // A box left with a number beyond its range may be answered with a word as the focus leaves it.
        boxes_.tolerateWarnings = true;
        edited = EditEveryControl(w, row.leave);
        boxes_.tolerateWarnings = false;
        if (!w.isVisible()) {
            ADD_FAILURE() << "an edit closed the window: " << edited.join(u", "_s).toStdString();
            return;
        }
        if (byEscape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            Press(w, row.cancel);
        EXPECT_FALSE(w.isVisible()) << (byEscape ? "Esc" : "Cancel") << " left the window open";
        Leave(w, row);
    });
    SCOPED_TRACE("changed: " + edited.join(u", "_s).toStdString());
    ExpectKept(before, byEscape ? "Esc after edits" : "Cancel after edits");
}

void TDialogTableTest::CommandThenLeave(const TDialogRow &row, bool byOk)
{
    TState afterCommand;
    Drive(row, [&](QWidget &w) {
        row.command(w);
        afterCommand = State();
        auto *ok = qobject_cast<QAbstractButton *>(Named(w, QString::fromLatin1(row.ok ? row.ok : "")));
        if (byOk && ok && ok->isEnabled())
            Press(w, row.ok);

        else
            Leave(w, row);
        Leave(w, row);
    });
    // What OK keeps of the user's own command (the group just added chosen) may be written by OK.
    ExpectKept(afterCommand, byOk ? "OK after the command" : "Cancel after the command",
               byOk ? row.commandWrites : QStringList(), false, byOk);
}

namespace
{

// Types into a number box, or a cell of a grid, as the user does; false (a failure) when there is none.
bool TypeIntoNumberBox(QWidget &w, const TNumberBox &b, const QString &typed)
{
    if (b.row >= 0) {
        auto *grid = w.findChild<QTableWidget *>(b.box);
        if (!grid || b.row >= grid->rowCount() || b.column >= grid->columnCount()) {
            ADD_FAILURE() << "no cell";
            return false;
        }
        if (!grid->item(b.row, b.column))
            grid->setItem(b.row, b.column, new QTableWidgetItem);
        grid->setCurrentCell(b.row, b.column);
        grid->item(b.row, b.column)->setText(typed);
        return true;
    }
    if (QLineEdit *e = BoxEdit(w, b.box)) {
        TypeInto(e, typed);
        return true;
    }
    ADD_FAILURE() << "no box";
    return false;
}

} // namespace

// "1x" typed, then the window left by Cancel (Esc where it has none) and every question answered Yes, as a user
// who wants to keep what was typed: a window that then saves takes its boxes as its OK does, refusing the text
// with a word and staying open; one that asks nothing stores nothing.
void TDialogTableTest::LeaveKeepingNoNumber(const TDialogRow &row, const TNumberBox &b)
{
    SCOPED_TRACE("left by Cancel with the question to keep it answered Yes");
    const TState before = State();
    const std::size_t shown = boxes_.boxes.size();
    std::size_t questions = 0;
    bool stayedOpen = false;
    boxes_.tolerateWarnings = true;
    Drive(row, [&](QWidget &w) {
        if (row.prepare)
            row.prepare(w);
        if (!TypeIntoNumberBox(w, b, u"1x"_s)) {
            Leave(w, row);
            return;
        }
        const std::size_t asked = boxes_.boxes.size();
        boxes_.acceptQuestions = true;
        if (row.cancel)
            Press(w, row.cancel);
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        boxes_.acceptQuestions = false;
        for (std::size_t i = asked; i < boxes_.boxes.size(); ++i)
            questions += IsQuestion(boxes_.boxes[i].kind) ? 1 : 0;
        stayedOpen = w.isVisible();
        boxes_.refuseQuestions = true;
        Leave(w, row);
        boxes_.refuseQuestions = false;
    });
    boxes_.tolerateWarnings = false;
    if (questions > 0) {
        QStringList words;
        for (std::size_t i = shown; i < boxes_.boxes.size(); ++i)
            if (boxes_.boxes[i].kind == TMsgKind::Warning || boxes_.boxes[i].kind == TMsgKind::Error)
                words << boxes_.boxes[i].text;
        EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                [](const QString &text) { return text.contains(u"1x"_s); }))
            << "kept on Yes, and no warning names the text: " << words.join(u" | "_s).toStdString();
        EXPECT_TRUE(stayedOpen) << "the window closed on a text that is no number";
    }
    ExpectKept(before, "a text that is no number, kept on leaving", {}, false);
}

void TDialogTableTest::FindFigureBoxes(const TDialogRow &row)
{
    // A window whose OK with nothing changed reads none of its boxes is given a text that is no number in
    // every box that is not a number box by its type, and OK: it reads them to refuse it. A window that finds
    // no figure among them takes the texts as typed: what it stored is put back.
    if (!row.ok || row.noEdits)
        return;
    const TState before = State();
    auto document = std::make_unique<Ops>();
    *document = *CurOps;
    // A text taken as a file name lands below the home, where it is taken away again.
    const QString folder = QDir::currentPath();
    QDir::setCurrent(Home());
    boxes_.tolerateWarnings = true;
    boxes_.refuseQuestions = true;
    Drive(row, [&](QWidget &w) {
        if (row.prepare)
            row.prepare(w);
        bool typed = false;
        for (QLineEdit *e : w.findChildren<QLineEdit *>()) {
            auto *choice = qobject_cast<QComboBox *>(e->parentWidget());
            if (!ReachableControl(e, &w) || e->isReadOnly() || (!choice && InsideAControl(e, &w)) ||
                qobject_cast<TNumberEdit *>(e) || qobject_cast<TFormatEdit *>(e))
                continue;
            const QString name = choice ? BoxName(w, *choice) : BoxName(w, *e);
            if (row.leave.contains(name) || figureBoxes_.count(name))
                continue;
            TypeInto(e, u"1x"_s);
            typed = true;
        }
        auto *ok = qobject_cast<QAbstractButton *>(Named(w, QString::fromLatin1(row.ok)));
        if (typed && ok && ok->isEnabled())
            ok->click();
        Leave(w, row);
    });
    boxes_.tolerateWarnings = false;
    boxes_.refuseQuestions = false;
    QDir::setCurrent(folder);
    PutBackHomeFiles(before.files);
    if (!BytesEqual(Document(), before.document)) {
        *CurOps = *document;
        Win->ResetAfterLoad();
    }
    TechModified = before.modified;
}

void TDialogTableTest::NumberBoxes(const TDialogRow &row)
{
    FindFigureBoxes(row);
    // Each box the row names says what its figure is when left out.
    for (const TNumberBox &b : row.numbers) {
        EXPECT_TRUE(!b.required.isEmpty() || (b.none && *b.none))
            << b.box.toStdString() << ": the row says neither that it is required nor what it is left empty";
    }
    // The boxes the row names and every number box the window holds.
    std::vector<TNumberBox> boxes = row.numbers;
    const auto named = [&row](const QString &name) {
        return std::any_of(row.numbers.begin(), row.numbers.end(),
                           [&name](const TNumberBox &b) { return b.box == name && b.row < 0; });
    };
    // Every box the window read a figure from in the checks so far is named, so that none is left out of the
    // question whether it may be left empty.
    for (const QString &name : figureBoxes_) {
        EXPECT_TRUE(named(name)) << name.toStdString()
                                 << " takes a figure, and the row does not say whether it may be left empty";
        if (!named(name))
            boxes.push_back({name});
    }
    Drive(row, [&](QWidget &w) {
        if (row.prepare)
            row.prepare(w);
        for (const TNumberBox &b : row.numbers) {
            QWidget *box = b.row >= 0 ? w.findChild<QWidget *>(b.box) : BoxWidget(w, b.box);
            EXPECT_NE(box, nullptr) << "no number box " << b.box.toStdString();
            if (box) {
                EXPECT_TRUE(ReachableControl(box, &w)) << b.box.toStdString() << " cannot be reached";
            }
        }
        for (TNumberEdit *e : w.findChildren<TNumberEdit *>()) {
            // A choice's own edit is typed into through the choice.
            if (InsideAControl(e, &w))
                continue;
            const QString name = BoxName(w, *e);
            if (!named(name) && !figureBoxes_.count(name) && ReachableControl(e, &w) && !e->isReadOnly()) {
                ADD_FAILURE() << name.toStdString()
                              << " takes a number, and the row does not say whether it may be left empty";
                boxes.push_back({name});
            }
            // A box that cannot hold 0 cannot be left out: its figure is required.
            if (ReachableControl(e, &w) && !e->isReadOnly() && (e->Lo() > 0 || e->Hi() < 0)) {
                EXPECT_FALSE(RequiredCaption(e).isEmpty())
                    << name.toStdString() << " holds no 0 and is not required";
            }
        }
        // Figures are always shown in some format: a format box is never left out.
        for (TFormatEdit *e : w.findChildren<TFormatEdit *>())
            if (ReachableControl(e, &w) && !e->isReadOnly()) {
                EXPECT_FALSE(RequiredCaption(e).isEmpty())
                    << BoxName(w, *e).toStdString() << " is not required";
            }
        // The table names every box the window requires, with the caption its word names it by.
        for (QLineEdit *e : w.findChildren<QLineEdit *>()) {
            const QString caption = RequiredCaption(e);
            if (caption.isEmpty() || !ReachableControl(e, &w) || e->isReadOnly())
                continue;
            const QString name = BoxName(w, InsideAControl(e, &w) ? *e->parentWidget() : *e);
            const auto listed = std::find_if(row.numbers.begin(), row.numbers.end(),
                                             [&name](const TNumberBox &b) { return b.box == name; });
            EXPECT_TRUE(listed != row.numbers.end() && listed->required == caption)
                << name.toStdString() << " is required (\"" << caption.toStdString()
                << "\") and the row does not say so";
        }
        Leave(w, row);
    });
    const char *commitOf = row.ok;
    for (const TNumberBox &b : boxes) {
        const QString commit = b.commit.isEmpty() ? QString::fromLatin1(commitOf ? commitOf : "") : b.commit;
        if (commit.isEmpty()) {
            ADD_FAILURE() << b.box.toStdString() << ": no button takes it";
            continue;
        }
        for (const QString &typed : {u"1x"_s, QString(), u"-5"_s, u"99999999999"_s}) {
            SCOPED_TRACE((b.box + (b.row >= 0 ? u"[%1,%2]"_s.arg(b.row).arg(b.column) : QString()) +
                          u" = \""_s + typed + u"\""_s)
                             .toStdString());
            const TState before = State();
            const std::size_t shown = boxes_.boxes.size();
            bool stayedOpen = false;
            bool commitOffered = true;
            const bool atCell = commit == u"@cell"_s;
            QString shownAfter;
            boxes_.tolerateWarnings = true;
            Drive(row, [&](QWidget &w) {
                if (row.prepare)
                    row.prepare(w);
                if (!TypeIntoNumberBox(w, b, typed)) {
                    Leave(w, row);
                    return;
                }
                // A window that stops offering the button while the box holds what was typed refuses it so; a
                // grid that takes a cell as it is typed needs no button.
                auto *button = qobject_cast<QAbstractButton *>(Named(w, commit));
                commitOffered = atCell || !button || button->isEnabled();
                if (commitOffered && !atCell)
                    Press(w, commit.toLatin1().constData());
                stayedOpen = w.isVisible();
                if (b.row >= 0) {
                    auto *grid = w.findChild<QTableWidget *>(b.box);
                    if (grid && grid->item(b.row, b.column))
                        shownAfter = grid->item(b.row, b.column)->text();
                } else if (QLineEdit *e = BoxEdit(w, b.box)) {
                    shownAfter = e->text();
                }
                Leave(w, row);
            });
            boxes_.tolerateWarnings = false;
            QStringList words;
            for (std::size_t i = shown; i < boxes_.boxes.size(); ++i)
                if (boxes_.boxes[i].kind == TMsgKind::Warning || boxes_.boxes[i].kind == TMsgKind::Error)
                    words << boxes_.boxes[i].text;
            const bool named = std::any_of(words.begin(), words.end(), [&typed](const QString &text) {
                return text.contains(NumberText(typed));
            });
            if (!commitOffered) {
                ExpectKept(before, "a text the window does not offer to take", {}, false);
                continue;
            }
            if (typed.isEmpty() && !b.required.isEmpty()) {
                // A required figure left out: refused with one word naming the box, nothing stored.
                EXPECT_EQ(words.size(), 1) << words.join(u" | "_s).toStdString();
                EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                        [&b](const QString &text) { return text.contains(b.required); }))
                    << "no warning names " << b.required.toStdString() << ": "
                    << words.join(u" | "_s).toStdString();
                if (b.commit.isEmpty()) {
                    EXPECT_TRUE(stayedOpen) << "the window closed on a required figure left out";
                }
                ExpectKept(before, "a required figure left out", {}, false);
                continue;
            }
            if (typed.isEmpty()) {
                EXPECT_TRUE(words.isEmpty()) << "an optional box left empty is 0, without a word: "
                                             << words.join(u" | "_s).toStdString();
            }
            if (typed == u"1x"_s) {
                // Nothing can be stored from a box that holds no number: no question comes before the word.
                for (std::size_t i = shown; i < boxes_.boxes.size(); ++i) {
                    if (!IsQuestion(boxes_.boxes[i].kind) && boxes_.boxes[i].text.contains(typed))
                        break;
                    EXPECT_FALSE(IsQuestion(boxes_.boxes[i].kind))
                        << "asked before the text was refused: " << boxes_.boxes[i].text.toStdString();
                }
                EXPECT_TRUE(named) << "no warning names the text: " << words.join(u" | "_s).toStdString();
                EXPECT_EQ(words.size(), 1) << words.join(u" | "_s).toStdString();
                if (b.commit.isEmpty()) {
                    EXPECT_TRUE(stayedOpen) << "the window closed on a text that is no number";
                }
                ExpectKept(before, "a text that is no number refused", {}, false);
                if (!atCell && !row.noEdits)
                    LeaveKeepingNoNumber(row, b);
                continue;
            }
            if (named || !words.isEmpty())
                continue; // taken at a limit with a word, or refused
            // Taken without a word: it must be the number typed, as the window shows it again (or, where what
            // the window took goes back to a window that holds it, as the box shows it after the commit).
            const auto readBack = [&] {
                QString shown;
                Drive(row, [&](QWidget &w) {
                    if (row.prepare)
                        row.prepare(w);
                    if (b.row >= 0) {
                        auto *grid = w.findChild<QTableWidget *>(b.box);
                        if (grid && grid->item(b.row, b.column))
                            shown = grid->item(b.row, b.column)->text();
                    } else if (QLineEdit *e = BoxEdit(w, b.box)) {
                        shown = e->text();
                    }
                    Leave(w, row);
                });
                return shown;
            };
            QString stored = shownAfter;
            if (!row.readBackAfterCommit && !atCell)
                stored = readBack();
            const double want = typed.isEmpty() ? 0.0 : typed.toDouble();
            bool ok = false;
            const double got = stored.trimmed().isEmpty() ? 0.0 : stored.trimmed().replace(u',', u'.').toDouble(&ok);
            bool same = (stored.trimmed().isEmpty() || ok) &&
                        std::abs(got - want) <= 1e-6 * std::max(1.0, std::abs(want));
            // A window may show a 0 as what it stands for (the screen's own size): left empty, the box is
            // then shown as after a 0 typed.
            QString zero;
            if (!same && typed.isEmpty() && !row.readBackAfterCommit && !atCell) {
                Drive(row, [&](QWidget &w) {
                    if (row.prepare)
                        row.prepare(w);
                    if (TypeIntoNumberBox(w, b, u"0"_s))
                        Press(w, commit.toLatin1().constData());
                    Leave(w, row);
                });
                zero = readBack();
                same = zero == stored;
            }
            EXPECT_TRUE(same) << "\"" << NumberText(typed).toStdString() << "\" was stored as \""
                              << stored.toStdString() << "\" without a word (a 0 typed: \""
                              << zero.toStdString() << "\")";
        }
    }
}
