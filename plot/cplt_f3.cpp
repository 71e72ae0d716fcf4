/*
 * Builds and runs the plotter settings dialog, moving values between the global plotting
 * parameters and the controls of nine tab pages. Controls are registered by name, and a table ties
 * the plain ones to their parameter, kind and range, so one loop fills them and another takes them
 * back. Dependencies between controls are rules that work on a snapshot of control states,
 * captured, changed and applied again. On showing, the parameters are read, the controls filled,
 * the rules run and a backup taken, in that order. OK reads the controls back and writes the
 * settings, while Cancel restores the backup, because several clicks write to the parameters at
 * once.
 */
#include "cplt_f3.h"

#include "cdb_f12.h"
#include "cplt_9.h"
#include "cplt_f8.h"
#include "d_Common.h"
#include "d_archive.h"
#include "d_baseinit.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_editbox.h"
#include "d_list.h"
#include "d_moddlg.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unitpanels.h"
#include "d_units.h"
#include "p_bitmap.h"
#include "p_canvas.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "p_printer.h"
#include "pl_config.h"
#include "pl_dialect.h"
#include "pl_entry.h"
#include "pl_params.h"
#include "pl_plotters.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>
#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// Holds the one instance that ShowPlotSettings makes on first use and FreePlotSettings deletes. As
// a QPointer it turns null by itself if the dialog is destroyed elsewhere, so the next
// ShowPlotSettings makes a new one and does not touch a dead object.
QPointer<Tcpltf3> cpltf3;

namespace
{

// Settings section that keeps "ConfigDir", the folder where the last configuration file was saved
// or loaded.
const QString PlottersSection = u"plotters"_s;
// Section for the plotting text font. The constructor, Button7Click and StorePlotSettings must use
// the same name, or a chosen font would not be found again.
const QString PlotFontSection = u"quorin plot font"_s;

// Passes the message key together with the Russian text built into the code, so a call site shows
// both what is looked up and the text that goes with it.
QString P(const char *key, const char16_t *text)
{
    return PlotterMsg(QString::fromLatin1(key), QString::fromUtf16(text));
}

// Gives the bare value type for the cast in KRV_N. For an element such as PlotPrm.PlotNotch[2]
// decltype yields a reference, and a cast to a reference could not take the double, so the
// reference has to come off first.
template <class T> using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

} // namespace

// ---- control tables -------------------------------------------------------------------------------------

#define KRV_B(field) [] { return bool(PlotPrm.field); }, [](bool v) { PlotPrm.field = v; }
// Numeric fields travel as double whatever their own type. The cast back drops any fraction of an
// integer field, so the reader must round before it calls the setter, as the rounding kinds in
// ReadPlotSettingsControls do.
#define KRV_N(field)                                                                                          \
    [] { return double(PlotPrm.field); },                                                                     \
        [](double v) { PlotPrm.field = Plain<decltype(PlotPrm.field)>(v); }
// Text pair of accessors. Like the other two pairs these lambdas capture nothing and look PlotPrm
// up when called, so a table row stays valid after PlotPrm has been assigned as a whole.
#define KRV_T(field) [] { return PlotPrm.field; }, [](const QString &v) { PlotPrm.field = v; }
// The initialisers after the limits are three getter and setter pairs in the order number, flag,
// text. A row fills just the pair its kind uses and leaves the rest null, so a row of the wrong
// kind would end in a call through a null function.
#define CHECK(name, field) {name, TPlotCtlKind::Check, 0, 0, nullptr, nullptr, KRV_B(field), nullptr, nullptr}
// Same as CHECK, except that a greyed box is stored as false even when its tick is still shown.
// Plain CHECK stores the tick whether the box is enabled or not.
#define CHECKA(name, field)                                                                                   \
    {name, TPlotCtlKind::CheckActive, 0, 0, nullptr, nullptr, KRV_B(field), nullptr, nullptr}
// The limits apply to the figure in the box, not to the stored field. With LengthX100 and 1 to 50,
// an accepted 2.5 is stored as 250. An upper limit of -1 stands for the number of pens, which
// PenLimit looks up when the limit is needed.
#define NUM(name, kind, lo, hi, field) {name, TPlotCtlKind::kind, lo, hi, KRV_N(field), nullptr, nullptr, nullptr, nullptr}
#define TEXT(name, kind, field) {name, TPlotCtlKind::kind, 0, 0, nullptr, nullptr, nullptr, nullptr, KRV_T(field)}

// Each name must be a control that Build registers with a matching type, since filling and reading
// use the widget without a null check. To add a plain parameter, create its control in Build and
// add a row here. Parameters that depend on another value, such as the margins or the notch depth,
// are handled by hand in FillPlotSettingsControls and ReadPlotSettingsControls. The table is built
// once, on the first call.
const std::vector<TPlotControl> &PlotControlTable()
{
    // clang-format off
    static const std::vector<TPlotControl> table = {
        // General
        CHECKA("CheckBox73", PlotAutoList),
        CHECKA("CheckBox1", PlotMultiMedia),
        NUM("Edit19", Length, 0, 100, PlotAddGlueX),
        NUM("Edit21", Length, 0, 100, PlotAddGlueY),
        NUM("Edit23", Length, 0, 100, PlotRollMMAY),
        NUM("Edit25", Length, 0, 1000, PlotLastLine),
        // Only a model with a cutter cuts: greyed for the others, the box keeps what it shows.
        CHECK("CheckBox14", PlotAutoCut),
        CHECKA("CheckBox25", PlotMarkPage),
        CHECK("CheckBox66", PlotSmoothing),
        CHECK("CheckBox36", PlotAddPicCentred),
        NUM("Edit24", Integer, 1, -1, PlotPenN),
        CHECK("CheckBox26", PlotTNch),
        NUM("LabeledEdit8", Length, 0, 100, PlotNotch[2]),
        NUM("LabeledEdit7", Length, 0, 100, PlotNotch[3]),
        NUM("Edit28", Length, 0, 20, PlotHole),
        TEXT("Edit4", TextTrim, PlotHoleFile),
        CHECK("CheckBox75", PlotProgDash),
        NUM("LabeledEdit20", Length, 0, 500, PlotDashLen),
        NUM("LabeledEdit21", Length, 0, 100, PlotDashDist),
        // Text
        CHECK("CheckBox2", PlotTextOwnFont),
        CHECK("CheckBox68", PlotTextTranslit),
        NUM("Edit40", Integer, 1, -1, PlotPenText),
        NUM("Edit44", Length, 0.01f, 5, PlotTextPW),
        NUM("Edit9", LengthX100, 1, 50, PlotTextW),
        NUM("Edit10", LengthX100, 1, 50, PlotTextH),
        NUM("Edit11", Length, 0, 10, PlotAddLine),
        CHECK("CheckBox55", PlotTXTScaling),
        NUM("LabeledEdit5", Integer, 1, 20, PlotFontRep),
        NUM("LabeledEdit6", Length, 0, 2, PlotFontStep),
        // Pieces
        CHECK("CheckBox6", PlotDetDetName),
        NUM("LabeledEdit15", Integer, 0, 180, PlotDetAnnotRotA),
        CHECK("CheckBox50", PlotDetContour),
        CHECK("CheckBox4", PlotDetCPnt),
        CHECK("CheckBox8", PlotDetNotch),
        CHECK("CheckBox11", PlotDetInner),
        CHECK("CheckBox74", PlotDetOnlyInr),
        CHECK("CheckBox17", PlotDetMark),
        CHECK("CheckBox21", PlotSews),
        CHECK("CheckBox31", PlotSewDashed),
        CHECK("CheckBox13", PlotLongOL),
        CHECK("CheckBox34", PlotDetOLTolerance),
        TEXT("LabeledEdit2", TextTrim, PlotDetSymLine),
        CHECKA("CheckBox30", PlotGradeMultiColor),
        CHECK("CheckBox52", PlotDetFrame),
        CHECK("CheckBox69", PlotLODetLabels),
        // Markers
        CHECK("CheckBox54", PlotLOFrame),
        CHECK("CheckBox58", Plotloedge),
        CHECK("CheckBox29", PlotKare),
        CHECK("CheckBox61", PlotLOLabels),
        CHECK("CheckBox46", PlotStitchs),
        CHECK("CheckBox53", PlotLORuler),
        NUM("Edit15", Length, 1, 10000, PlotLORulerStep),
        CHECK("CheckBox62", PlotLOTitleForwL),
        CHECK("CheckBox63", PlotLOTitleForwR),
        CHECK("CheckBox64", PlotLOTitleBackL),
        CHECK("CheckBox65", PlotLOTitleBackR),
        NUM("Edit1", LengthX100, 1, 50, PlotLOTitleW),
        NUM("Edit2", LengthX100, 1, 50, PlotLOTitleH),
        NUM("Edit3", LengthX100, 0, 10, PlotLOTitleS),
        CHECK("CheckBox23", PlotComment),
        CHECK("CheckBox60", PlotLOLays),
        CHECK("CheckBox45", Plotlotitlesec),
        CHECK("CheckBox56", PlotLOOptOrder),
        CHECK("CheckBox57", PlotLOFindIdle),
        CHECK("CheckBox7", PlotLODetName),
        NUM("LabeledEdit16", Integer, 0, 180, PlotLOAnnotRotA),
        CHECK("CheckBox33", PlotLOContour),
        CHECK("CheckBox77", PlotLOCPnt),
        CHECK("CheckBox12", PlotLOInner),
        CHECK("CheckBox40", PlotLOOnlyInr),
        CHECK("CheckBox18", PlotLOMark),
        CHECK("CheckBox47", PlotLOSews),
        CHECK("CheckBox39", PlotLOLongOL),
        CHECK("CheckBox35", PlotLOOLTolerance),
        CHECK("CheckBox41", PlotLOModelOriLine),
        // Screen
        CHECK("CheckBox19", PlotAutoStart),
        CHECK("CheckBox38", PlotMoveGrades),
        NUM("Edit53", Length, 0, 1000, PlotGradesAStep),
        // Cutting
        CHECK("CheckBox43", PlotCutAllDet),
        NUM("Edit30", NumberX100, 0, 180, PlotCutTestAngle),
        NUM("Edit31", LengthX100, 0, 100, PlotCutBack),
        CHECK("CheckBox20", PlotEdi),
        NUM("Edit35", LengthRound, 0, 1000, PlotDetEdi),
        CHECK("CheckBox27", PlotUSERing),
        NUM("Edit41", LengthRound, 0, 20, PlotRing),
        CHECK("CheckBox24", PlotCutORI),
        CHECK("CheckBox42", PlotCutNotch),
        CHECKA("CheckBox44", PlotCutGrade),
        CHECKA("CheckBox76", PlotCutMark),
        NUM("Edit38", Length, 0, 100, PlotCutBridge),
        NUM("Edit39", Length, 0, 100, PlotCutBridgeDist),
        NUM("Edit36", Length, -100, 100, PlotCutDX),
        NUM("Edit37", Length, -100, 100, PlotCutDY),
        NUM("Edit51", Integer, 1, -1, PlotPenCut),
        CHECK("CheckBox28", PlotCutInr),
        CHECK("CheckBox71", PlotCutInrPreDraw),
        NUM("LabeledEdit19", Integer, 1, -1, PlotInnerPenCut),
        NUM("Edit48", IntegerOrZero, 0, 1000, PlotCutSpeed),
        NUM("Edit49", IntegerOrZero, 0, 100, PlotCutACC),
        NUM("Edit50", IntegerOrZero, 0, 3000, PlotCutForce),
        NUM("LabeledEdit13", IntegerOrZero, 0, -1, PlotPenPunch),
        NUM("LabeledEdit14", IntegerOrZero, 0, -1, PlotPenDrill),
        CHECK("CheckBox72", PlotSmartCut),
        // Plotter
        CHECKA("CheckBox5", PlotRollByPage),
        CHECKA("CheckBox22", PlotModified),
        NUM("Edit32", IntegerOrZero, 0, 1000, PlotSpeed),
        NUM("Edit33", IntegerOrZero, 0, 100, PlotACC),
        NUM("Edit34", IntegerOrZero, 0, 1000, PlotForce),
        CHECK("CheckBox51", PlotCalibration),
        NUM("Edit43", LengthRound, -100, 100, PlotOriginX),
        NUM("Edit42", LengthRound, -100, 100, PlotOriginY),
        CHECK("CheckBox49", PlotAskFile),
        TEXT("LabeledEdit3", Text, PlotExt),
        // Windows
        CHECK("CheckBox70", PlotWinMultiPage),
        CHECK("CheckBox37", PlotWinCut),
    };
    // clang-format on
    return table;
}

#undef CHECK
#undef CHECKA
#undef NUM
#undef TEXT
#undef KRV_B
#undef KRV_N
#undef KRV_T

// ---- helpers --------------------------------------------------------------------------------------------

int32_t RadioGroupIndex(const QGroupBox *group)
{
    // The index is the order in which the buttons were created in the group. Looking at direct
    // children alone keeps buttons of a nested group from shifting the count.
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return int32_t(i);
    // No button is checked, which is also the index that SetRadioGroupIndex takes to clear a
    // group.
    return -1;
}

// Checks the button at the index and clears the others. An index outside the group, such as -1,
// matches no button and leaves the group with none checked.
void SetRadioGroupIndex(QGroupBox *group, int32_t index)
{
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted around the change. Without this, clearing with -1 would leave the old button on.
        items[i]->setAutoExclusive(false);
        items[i]->setChecked(i == index);
        items[i]->setAutoExclusive(true);
    }
}

// Guards ClearPlotFolder and the question before it. A folder passes when its path is absolute and
// names an existing directory that is neither the root, the home folder nor the working folder.
bool PlotFolderClearable(const QString &folder)
{
    const QString path = TrimStr(folder);
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    // The canonical path has links and ".." resolved, so a link to the home folder, or a path such
    // as "/home/../", is judged by where it really leads and not by how it is spelt.
    const QString canonical = info.canonicalFilePath();
    const auto same = [&](const QString &other) {
        // An unset folder is skipped. One that does not exist has an empty canonical path, which
        // cannot equal the path of the directory found above.
        return !other.isEmpty() && QFileInfo(other).canonicalFilePath() == canonical;
    };
    return !QDir(canonical).isRoot() && !same(QDir::homePath()) && !same(WorkDir);
}

namespace
{

// Why a folder may not be emptied: missing or a file in its place by the system's number, 0 for a folder
// that is there but must be left alone.
TClearFailure RefusedFolder(const QString &folder)
{
    const QString path = TrimStr(folder);
    const QFileInfo info(path);
    int32_t error = 0;
    // An empty or relative path is reported like a missing folder, since it names no place that
    // could be cleared. The number stays 0 just for an existing directory, which ClearFailureText
    // words as the root, home or working folder.
    if (path.isEmpty() || QDir::isRelativePath(path) || !info.exists())
        error = ENOENT;
    else if (!info.isDir())
        error = ENOTDIR;
    return {path, error};
}

} // namespace

// Empties the folder of its own files, then tries to remove it and make it anew. Subfolders are
// not entered. When a record is passed, its name must be empty on entry, because both the choice
// of the first file left and the final result are judged by that name.
bool ClearPlotFolder(const QString &folder, TClearFailure *failure)
{
    const auto fail = [&](const TClearFailure &f) {
        if (failure)
            *failure = f;
        return false;
    };
    if (!PlotFolderClearable(folder))
        return fail(RefusedFolder(folder));
    // Works on the resolved folder, so when the path is a link the directory it leads to is
    // emptied and the link itself is left in place.
    QDir dir(QFileInfo(TrimStr(folder)).canonicalFilePath());
    // Hidden entries and, through the System flag, special files and broken links are listed as
    // well. Left out, they would stay unnoticed and keep the folder from being removed. For a link
    // to a file, unlink takes away the link and not the file it points to.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray name = QFile::encodeName(file.absoluteFilePath());
        // The first file left is named; the rest are still tried, so that as little as possible stays.
        if (::unlink(name.constData()) != 0 && failure && failure->name.isEmpty())
            *failure = {file.absoluteFilePath(), errno};
    }
    const QString name = dir.dirName();
    const QString path = dir.absolutePath();
    // The removal is done from the parent, by name. It has no effect while a subfolder or an
    // undeleted file remains, and then the folder simply stays with what is in it. Name and path
    // are taken beforehand because cdUp changes what dir stands for.
    dir.cdUp();
    dir.rmdir(name);
    // The folder must exist again afterwards. When rmdir did not succeed it is still there and
    // mkdir is skipped. Otherwise it is made with mode 0777 cut down by the process umask, and a
    // failure here is reported with the folder's own path.
    if (!QFileInfo(path).isDir() && ::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        return fail({path, errno});
    return !failure || failure->name.isEmpty();
}

// Builds two lines, the folder or file concerned and then the reason. The flag says which sentence
// fits: true for a folder that was refused, false for a failure during clearing. An error number
// of 0 has no system text, so it gets the wording for a protected folder.
QString ClearFailureText(const TClearFailure &failure, bool refused)
{
    const QString text = refused ? SubstStr(P("plt51", u"Папку %s нельзя очистить"), failure.name)
                                 : SubstStr(P("plt50", u"Не удалось удалить файл %s"), failure.name);
    const QString reason = failure.error != 0
                               ? FileErrorReason(failure.error, QString())
                               : SubstStr(SysMsg(u"cmerrreason"_s, u"Reason: %s"_s),
                                          P("plt52", u"это корневая, домашняя или рабочая папка"));
    return text + u"\n"_s + reason;
}

// ---- building -------------------------------------------------------------------------------------------

namespace
{

// Lays the controls of a page or group out in rows of up to four cells.
class TRows
{
public:
    // Creating the grid with the parent installs it as that widget's layout, so a widget can be
    // given to one TRows only. The parent owns the grid, and the TRows object itself may go out of
    // scope once the cells are filled.
    explicit TRows(QWidget *parent) : parent_(parent), grid_(new QGridLayout(parent)) {}
    // Adds to the current row from left to right. Nothing wraps by itself, so a row ends when Next
    // or Span is called.
    TRows &operator<<(QWidget *w)
    {
        if (w)
            grid_->addWidget(w, row_, col_++);
        return *this;
    }
    void Next()
    {
        ++row_;
        col_ = 0;
    }
    // Gives a widget a row of its own across the four columns. A row already begun is closed
    // first, so the widget does not land on top of its cells, and the next widget starts on a
    // fresh row.
    void Span(QWidget *w)
    {
        if (col_ != 0)
            Next();
        grid_->addWidget(w, row_, 0, 1, 4);
        Next();
    }
    // An empty row below the last one takes the spare height, which keeps the rows together at the
    // top of the page.
    void Finish() { grid_->setRowStretch(row_ + 1, 1); }
    QWidget *Parent() const { return parent_; }

private:
    QWidget *parent_;
    QGridLayout *grid_;
    int row_ = 0, col_ = 0;
};

} // namespace

// Registers a control under its object name, the key by which the table, the captions and the
// rules find it. Names must be unique across the pages, since a second insert replaces the first.
// Widgets made without Add, such as the arrow buttons of UpDown1, take no part in CaptureState and
// ApplyState.
template <class T> T *Tcpltf3::Add(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    controls_.insert(w->objectName(), w);
    return w;
}

// Build has to come first, because the steps after it look the controls up by name or use the
// pointers it sets. No parameter is put into the controls here. That happens in FormShow each time
// the dialog is opened.
Tcpltf3::Tcpltf3(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"cpltf3"_s);
    Build();
    TranslatePlotSettingsCaptions();
    PageControl1->setCurrentWidget(TabSheet1);
    ReadFontSettings(PlotFontSection, PlotTextFont);
    StringGrid1->setRowCount(6);
    StringGrid2->setRowCount(6);
    SetupLengthFormatPanel(Panel4, false);
    SetupLengthFormatPanel(Panel3, false);
    // A figure whose range holds no 0 (a pen, a size, a step, the sheet) cannot be left out.
    for (const TPlotControl &row : PlotControlTable())
        if (row.getN && row.lo > 0)
            if (auto *edit = qobject_cast<QLineEdit *>(Ctl(QString::fromLatin1(row.name))))
                MarkRequired(edit);
    for (const QString &name : {u"LabeledEdit17"_s, u"LabeledEdit18"_s, u"Edit29"_s})
        MarkRequired(Ctl<QLineEdit>(name));
    // The sheet's length and the plotter's step show as texts of the rules ("Roll", "--" where they take
    // none).
    for (const QString &name : {u"LabeledEdit17"_s, u"Edit29"_s})
        MarkLengthBox(Ctl<QLineEdit>(name));
    // A turn step, the step of a repeated font and of the arrow keys, the cut-in at corners and the hole are
    // worked out from; 0 would switch each off, so it is typed, never taken from a box left empty.
    for (const QString &name :
         {u"LabeledEdit15"_s, u"LabeledEdit16"_s, u"LabeledEdit6"_s, u"Edit53"_s, u"Edit30"_s, u"Edit31"_s})
        MarkRequired(Ctl<QLineEdit>(name));
    MarkRequired(Ctl<QLineEdit>(u"Edit41"_s), Ctl<QAbstractButton>(u"CheckBox27"_s)->text());
}

Tcpltf3::~Tcpltf3() = default;

// Creates the controls page by page, then wraps the pages in scroll areas and connects the
// handlers. The handlers come last because they look their controls up by name, whichever page
// those are on.
void Tcpltf3::Build()
{
    auto *layout = new QVBoxLayout(this);
    PageControl1 = Add(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);
    // A page is registered like any other control, so a rule can hide it by name. CaptureState and
    // ApplyState recognise it by its index in the tab widget.
    auto page = [this](const char *name, const QString &caption) {
        auto *w = Add(new QWidget(PageControl1), name);
        PageControl1->addTab(w, caption);
        return w;
    };
    TabSheet1 = page("TabSheet1", u"Общие"_s);
    TabSheet6 = page("TabSheet6", u"Текст"_s);
    TabDet = page("TabDet", u"Детали"_s);
    TabMark = page("TabMark", u"Раскладки"_s);
    TabSheet4 = page("TabSheet4", u"Экран"_s);
    TabSheet5 = page("TabSheet5", u"Вырезка"_s);
    TabSheet7 = page("TabSheet7", u"Плоттер"_s);
    // The captions "Conselt" and "Windows" are final, as these two pages are not in the list
    // TranslatePlotSettingsCaptions goes through. Which models show them is decided in
    // FillPlotSettingsControls.
    TabSheet8 = page("TabSheet8", u"Conselt"_s);
    TabSheet9 = page("TabSheet9", u"Windows"_s);

    auto check = [this](QWidget *parent, const char *name) { return Add(new QCheckBox(parent), name); };
    auto edit = [this](QWidget *parent, const char *name) { return Add(new QLineEdit(parent), name); };
    auto label = [this](QWidget *parent, const char *name) { return Add(new QLabel(parent), name); };
    auto radio = [this](QWidget *parent, const char *name) { return Add(new QRadioButton(parent), name); };
    auto button = [this](QWidget *parent, const char *name) { return Add(new QPushButton(parent), name); };
    auto tool = [this](QWidget *parent, const char *name) {
        auto *b = Add(new QToolButton(parent), name);
        b->setText(u"..."_s);
        return b;
    };
    auto group = [this](QWidget *parent, const char *name) { return Add(new QGroupBox(parent), name); };
    auto panel = [this](QWidget *parent, const char *name) { return Add(new QWidget(parent), name); };
    // Uses clicked and not toggled: clicked comes from the user, and setChecked does not emit it.
    // Filling the controls or applying a rule therefore does not set off handlers that would run
    // more rules or write to PlotPrm.
    auto onClick = [this](QAbstractButton *b, auto handler) { connect(b, &QAbstractButton::clicked, this, handler); };
    // The OK and Cancel buttons every page carries.
    auto okCancel = [&](TRows &rows, const char *ok, const char *cancel) {
        // The buttons have different names on each page because the name is the key in controls_,
        // but they share two handlers. OK on one page stores the settings of the whole dialog.
        auto *o = button(rows.Parent(), ok);
        o->setText(u"OK"_s);
        auto *c = button(rows.Parent(), cancel);
        c->setText(u"Отмена"_s);
        onClick(o, &Tcpltf3::Button1Click);
        onClick(c, &Tcpltf3::Button9Click);
        rows.Next();
        rows << nullptr;
        rows << nullptr;
        rows << o << c;
        rows.Next();
        rows.Finish();
    };

    // General
    {
        TRows r(TabSheet1);
        r << label(TabSheet1, "Label5") << edit(TabSheet1, "LabeledEdit17") << edit(TabSheet1, "LabeledEdit18")
          << check(TabSheet1, "CheckBox73");
        r.Next();
        r << check(TabSheet1, "CheckBox32") << check(TabSheet1, "CheckBox16") << check(TabSheet1, "CheckBox1")
          << check(TabSheet1, "CheckBox14");
        r.Next();
        r << label(TabSheet1, "Label14") << edit(TabSheet1, "Edit18") << edit(TabSheet1, "Edit20");
        r.Next();
        r << label(TabSheet1, "Label15") << edit(TabSheet1, "Edit19") << edit(TabSheet1, "Edit21");
        r.Next();
        r << label(TabSheet1, "Label19") << edit(TabSheet1, "Edit23") << label(TabSheet1, "Label17")
          << edit(TabSheet1, "Edit25");
        r.Next();
        r << check(TabSheet1, "CheckBox25") << check(TabSheet1, "CheckBox66") << check(TabSheet1, "CheckBox36");
        auto *centre = group(TabSheet1, "GroupBox33");
        auto *centreRows = new QHBoxLayout(centre);
        for (const char *name : {"RadioButton21", "RadioButton22", "RadioButton23"})
            centreRows->addWidget(radio(centre, name));
        // The third choice, both axes, is the button without a caption.
        Ctl(u"RadioButton23"_s)->setProperty("captionless", true);
        r << centre;
        r.Next();
        auto *tools = group(TabSheet1, "GroupBox7");
        TRows t(tools);
        auto *updown = panel(tools, "UpDown1");
        auto *arrows = new QVBoxLayout(updown);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        for (const auto &[name, arrow, step] : {std::tuple{"UpDown1Up", Qt::UpArrow, 1}, {"UpDown1Down", Qt::DownArrow, -1}}) {
            auto *b = new QToolButton(updown);
            b->setObjectName(QString::fromLatin1(name));
            b->setArrowType(arrow);
            b->setProperty("captionless", true);
            arrows->addWidget(b);
            onClick(b, [this, step] {
                // Whole steps from the value shown, never below 1.
                QLineEdit *box = Ctl<QLineEdit>(u"LabeledEdit4"_s);
                // The shown figure is rounded to a whole one, stepped and kept at 1 or more. From
                // "1" the down arrow gives max(1, 1 - 1), so the box stays at 1. From "2.5",
                // half-even rounding gives 2 and the up arrow makes it 3.
                const int64_t value = std::max<int64_t>(1, RoundHalfEven(ParseFloat(box->text())) + step);
                box->setText(QString::number(value));
                // setText does not emit textEdited, so the signal is sent by hand. Without it the
                // text pen width in Edit44 would follow a typed thickness but not one changed by
                // the arrows.
                emit box->textEdited(box->text());
            });
        }
        t << label(tools, "Label16") << edit(tools, "Edit24") << label(tools, "LabeledEdit4Label")
          << edit(tools, "LabeledEdit4") << updown;
        t.Next();
        t << button(tools, "BitBtn5") << label(tools, "Shape2") << label(tools, "Label12");
        r.Span(tools);
        auto *notch = group(TabSheet1, "GroupBox21");
        TRows n(notch);
        n << label(notch, "LabeledEdit9Label") << edit(notch, "LabeledEdit9") << label(notch, "LabeledEdit8Label")
          << edit(notch, "LabeledEdit8");
        n.Next();
        n << label(notch, "LabeledEdit7Label") << edit(notch, "LabeledEdit7") << label(notch, "LabeledEdit10Label")
          << edit(notch, "LabeledEdit10");
        n.Next();
        n << check(notch, "CheckBox26") << check(notch, "CheckBox78");
        auto *vnotch = group(notch, "RadioGroup1");
        auto *vrows = new QHBoxLayout(vnotch);
        // These buttons are added without names and stay out of controls_. They are reached
        // through their group with SetRadioGroupIndex, so their order here is what PlotVNotch
        // counts by: 0 for the first, 2 for the last.
        for (const QString &item : {u"/|"_s, u"/\\"_s, u"|\\"_s})
            vrows->addWidget(new QRadioButton(item, vnotch));
        vnotch->hide();
        n << vnotch;
        r.Span(notch);
        auto *drill = group(TabSheet1, "GroupBox27");
        TRows d(drill);
        d << edit(drill, "Edit28") << edit(drill, "Edit4") << tool(drill, "SpeedButton2") << label(drill, "Image2");
        r.Span(drill);
        r << check(TabSheet1, "CheckBox75");
        auto *dash = group(TabSheet1, "GroupBox32");
        TRows ds(dash);
        ds << label(dash, "LabeledEdit20Label") << edit(dash, "LabeledEdit20") << label(dash, "LabeledEdit21Label")
           << edit(dash, "LabeledEdit21");
        r << dash;
        okCancel(r, "Button1", "Button9");
    }
    // Text
    {
        QWidget *p = TabSheet6;
        TRows r(p);
        r << check(p, "CheckBox2") << check(p, "CheckBox68");
        r.Next();
        auto *pen = group(p, "GroupBox8");
        TRows pr(pen);
        pr << label(pen, "Label38") << edit(pen, "Edit40") << label(pen, "Label42") << edit(pen, "Edit44");
        r.Span(pen);
        auto *size = group(p, "GroupBox19");
        TRows s(size);
        s << label(size, "Label8") << edit(size, "Edit9") << label(size, "Label37") << edit(size, "Edit10");
        s.Next();
        s << label(size, "Label9") << edit(size, "Edit11") << check(size, "CheckBox55");
        s.Next();
        auto *source = group(size, "RadioGroup6");
        auto *sourceRows = new QHBoxLayout(source);
        sourceRows->addWidget(radio(source, "RadioGroup6Item0"));
        sourceRows->addWidget(radio(source, "RadioGroup6Item1"));
        s << source << button(size, "Button24") << label(size, "Shape4");
        r.Span(size);
        auto *p2 = panel(p, "Panel2");
        TRows r2(p2);
        r2 << label(p2, "LabeledEdit5Label") << edit(p2, "LabeledEdit5") << label(p2, "LabeledEdit6Label")
           << edit(p2, "LabeledEdit6");
        r.Span(p2);
        auto *p7 = panel(p, "Panel7");
        TRows r7(p7);
        r7 << check(p7, "CheckBox67") << edit(p7, "Edit12") << tool(p7, "SpeedButton3") << button(p7, "BitBtn7");
        r.Span(p7);
        okCancel(r, "Button2", "Button10");
    }
    // Pieces
    {
        QWidget *p = TabDet;
        TRows r(p);
        // Six rows of one column for the six annotation lines, PlotDetStr[1] to PlotDetStr[6].
        // StringGrid2 does the same for PlotLOStr.
        StringGrid1 = Add(new QTableWidget(6, 1, p), "StringGrid1");
        r << check(p, "CheckBox6") << Add(new QToolButton(p), "BitBtn1") << Add(new QToolButton(p), "BitBtn2")
          << button(p, "Button28");
        r.Span(StringGrid1);
        r << label(p, "LabeledEdit15Label") << edit(p, "LabeledEdit15");
        r.Next();
        r << check(p, "CheckBox50") << check(p, "CheckBox4") << check(p, "CheckBox8") << check(p, "CheckBox11");
        r.Next();
        r << check(p, "CheckBox74") << check(p, "CheckBox17") << check(p, "CheckBox21") << check(p, "CheckBox31");
        r.Next();
        auto *ori = group(p, "GroupBox1");
        TRows o(ori);
        o << radio(ori, "RadioButton1") << radio(ori, "RadioButton2") << radio(ori, "RadioButton3");
        o.Next();
        o << check(ori, "CheckBox13") << check(ori, "CheckBox34") << label(ori, "LabeledEdit2Label")
          << edit(ori, "LabeledEdit2");
        r.Span(ori);
        r << check(p, "CheckBox30") << button(p, "Button26") << check(p, "CheckBox52") << check(p, "CheckBox69");
        okCancel(r, "Button3", "Button11");
    }
    // Markers
    {
        QWidget *p = TabMark;
        TRows r(p);
        r << check(p, "CheckBox54") << check(p, "CheckBox58") << check(p, "CheckBox29") << check(p, "CheckBox61");
        r.Next();
        r << check(p, "CheckBox46") << check(p, "CheckBox53") << edit(p, "Edit15");
        Panel4 = CreateFormatPanel(p);
        Panel4->setObjectName(u"Panel4"_s);
        // The panel's inner controls get names of this dialog after they are made, found as the
        // first child of each type. They are not entered in controls_, so the panel is filled and
        // read through its pointer and not by the table.
        Panel4->findChild<QGroupBox *>()->setObjectName(u"RadioGroup4"_s);
        Panel4->findChild<QLineEdit *>()->setObjectName(u"LabeledEdit11"_s);
        Panel4->findChild<QLabel *>()->setObjectName(u"LabeledEdit11Label"_s);
        r << Panel4;
        r.Next();
        auto *title = group(p, "GroupBox24");
        TRows t(title);
        t << label(title, "Label57") << check(title, "CheckBox62") << check(title, "CheckBox63");
        t.Next();
        t << nullptr << check(title, "CheckBox64") << check(title, "CheckBox65");
        // The four boxes are places on the sketch of the marker that "Расположение" heads.
        for (const char *name : {"CheckBox62", "CheckBox63", "CheckBox64", "CheckBox65"})
            Ctl(QString::fromLatin1(name))->setProperty("captionless", true);
        t.Next();
        auto *font = group(title, "GroupBox23");
        TRows f(font);
        f << label(font, "Label2") << edit(font, "Edit1") << label(font, "Label3") << edit(font, "Edit2");
        f.Next();
        f << label(font, "Label4") << edit(font, "Edit3");
        t.Span(font);
        t << check(title, "CheckBox23") << check(title, "CheckBox60") << check(title, "CheckBox45");
        r.Span(title);
        r << check(p, "CheckBox56") << check(p, "CheckBox57");
        r.Next();
        auto *pieces = group(p, "GroupBox22");
        TRows g(pieces);
        StringGrid2 = Add(new QTableWidget(6, 1, pieces), "StringGrid2");
        g << check(pieces, "CheckBox7") << Add(new QToolButton(pieces), "BitBtn3")
          << Add(new QToolButton(pieces), "BitBtn4") << button(pieces, "Button29");
        g.Span(StringGrid2);
        g << label(pieces, "LabeledEdit16Label") << edit(pieces, "LabeledEdit16");
        g.Next();
        g << check(pieces, "CheckBox33") << check(pieces, "CheckBox77") << check(pieces, "CheckBox9")
          << check(pieces, "CheckBox12");
        g.Next();
        g << check(pieces, "CheckBox40") << check(pieces, "CheckBox18") << check(pieces, "CheckBox47")
          << check(pieces, "CheckBox48");
        g.Next();
        auto *ori = group(pieces, "GroupBox2");
        TRows o(ori);
        o << radio(ori, "RadioButton4") << radio(ori, "RadioButton5") << radio(ori, "RadioButton6");
        o.Next();
        o << check(ori, "CheckBox39") << check(ori, "CheckBox35") << check(ori, "CheckBox41");
        g.Span(ori);
        r.Span(pieces);
        auto *origin = group(p, "GroupBox28");
        // Has no contents and is hidden, but is registered under its name like the other groups.
        origin->hide();
        okCancel(r, "Button4", "Button12");
    }
    // Screen
    {
        QWidget *p = TabSheet4;
        TRows r(p);
        r << label(p, "Label18") << edit(p, "Edit22") << button(p, "Button7");
        r.Next();
        r << check(p, "CheckBox19") << check(p, "CheckBox38") << label(p, "Label54") << edit(p, "Edit53");
        r.Next();
        Panel3 = CreateFormatPanel(p);
        Panel3->setObjectName(u"Panel3"_s);
        Panel3->findChild<QGroupBox *>()->setObjectName(u"RadioGroup3"_s);
        Panel3->findChild<QLineEdit *>()->setObjectName(u"LabeledEdit12"_s);
        Panel3->findChild<QLabel *>()->setObjectName(u"LabeledEdit12Label"_s);
        r.Span(Panel3);
        auto *setup = group(p, "GroupBox29");
        TRows s(setup);
        s << button(setup, "Button27") << button(setup, "BitBtn8");
        r.Span(setup);
        okCancel(r, "Button5", "Button13");
    }
    // Cutting
    {
        QWidget *p = TabSheet5;
        TRows r(p);
        r << check(p, "CheckBox15") << check(p, "CheckBox43");
        r.Next();
        r << label(p, "Label1") << edit(p, "Edit30") << label(p, "Label21") << edit(p, "Edit31");
        r.Next();
        r << check(p, "CheckBox20") << edit(p, "Edit35") << check(p, "CheckBox27") << edit(p, "Edit41");
        r.Next();
        r << check(p, "CheckBox24") << check(p, "CheckBox42") << check(p, "CheckBox44") << check(p, "CheckBox76");
        r.Next();
        auto *bridges = group(p, "GroupBox3");
        TRows b(bridges);
        b << label(bridges, "Label32") << edit(bridges, "Edit38") << label(bridges, "Label33")
          << edit(bridges, "Edit39");
        r.Span(bridges);
        auto *offset = group(p, "GroupBox4");
        TRows o(offset);
        o << label(offset, "Label31") << edit(offset, "Edit36") << label(offset, "Label34") << edit(offset, "Edit37");
        r.Span(offset);
        auto *tools = group(p, "GroupBox9");
        TRows t(tools);
        t << label(tools, "Label50") << edit(tools, "Edit51");
        r.Span(tools);
        r << check(p, "CheckBox28") << check(p, "CheckBox71") << label(p, "LabeledEdit19Label")
          << edit(p, "LabeledEdit19");
        r.Next();
        auto *knife = group(p, "GroupBox10");
        TRows k(knife);
        k << label(knife, "Label46") << edit(knife, "Edit48") << label(knife, "Label47") << edit(knife, "Edit49");
        k.Next();
        k << label(knife, "Label48") << edit(knife, "Edit50");
        k.Next();
        k << label(knife, "Label49");
        r.Span(knife);
        auto *punch = group(p, "GroupBox26");
        TRows pu(punch);
        pu << label(punch, "LabeledEdit13Label") << edit(punch, "LabeledEdit13") << label(punch, "LabeledEdit14Label")
           << edit(punch, "LabeledEdit14");
        r.Span(punch);
        auto *smart = panel(p, "Panel8");
        TRows sm(smart);
        sm << check(smart, "CheckBox72");
        r.Span(smart);
        okCancel(r, "Button6", "Button16");
    }
    // Plotter
    {
        QWidget *p = TabSheet7;
        TRows r(p);
        r << label(p, "Label24") << edit(p, "Edit29") << check(p, "CheckBox3") << check(p, "CheckBox22");
        r.Next();
        r << check(p, "CheckBox5") << label(p, "Label25");
        r.Next();
        r << label(p, "Label26") << edit(p, "Edit32") << label(p, "Label27") << edit(p, "Edit33");
        r.Next();
        r << label(p, "Label28") << edit(p, "Edit34") << label(p, "Label29");
        r.Next();
        auto *calib = group(p, "GroupBox5");
        TRows c(calib);
        c << label(calib, "Label35") << label(calib, "Label36") << label(calib, "Label52");
        c.Next();
        c << button(calib, "Button18") << check(calib, "CheckBox51");
        r.Span(calib);
        auto *origin = group(p, "GroupBox6");
        TRows o(origin);
        o << label(origin, "Label40") << edit(origin, "Edit43") << label(origin, "Label41") << edit(origin, "Edit42");
        r.Span(origin);
        r << button(p, "Button14");
        r.Next();
        auto *files = group(p, "GroupBox15");
        TRows f(files);
        f << label(files, "Label20") << edit(files, "Edit26") << tool(files, "SpeedButton1")
          << button(files, "Button15");
        f.Next();
        f << check(files, "CheckBox49") << label(files, "LabeledEdit3Label") << edit(files, "LabeledEdit3");
        r.Span(files);
        auto *format = group(p, "GroupBox16");
        format->hide();
        okCancel(r, "Button8", "Button17");
    }
    // Conselt
    {
        QWidget *p = TabSheet8;
        TRows r(p);
        r << label(p, "Label44") << edit(p, "Edit46");
        r.Next();
        r << label(p, "Label45") << edit(p, "Edit47");
        okCancel(r, "Button19", "Button20");
    }
    // Windows
    {
        QWidget *p = TabSheet9;
        TRows r(p);
        auto *style = group(p, "RadioGroup5");
        auto *styleRows = new QHBoxLayout(style);
        styleRows->addWidget(radio(style, "RadioGroup5Item0"));
        styleRows->addWidget(radio(style, "RadioGroup5Item1"));
        r.Span(style);
        auto *pdf = group(p, "GroupBox31");
        TRows pd(pdf);
        pd << check(pdf, "CheckBox70");
        r << pdf << check(p, "CheckBox59") << check(p, "CheckBox37");
        r.Next();
        auto *lines = group(p, "GroupBox30");
        auto *lineRows = new QVBoxLayout(lines);
        for (const char *name : {"RadioButton11", "RadioButton12", "RadioButton13", "RadioButton14", "RadioButton15"})
            lineRows->addWidget(radio(lines, name));
        r << lines << button(p, "BitBtn6") << label(p, "Shape3") << label(p, "Label11");
        okCancel(r, "Button21", "Button22");
    }
    // The tallest page (the markers') is higher than a laptop's screen: every page scrolls within the room
    // the screen has, and the page widget stays the tab the rules find.
    for (QWidget *p :
         {TabSheet1, TabSheet6, TabDet, TabMark, TabSheet4, TabSheet5, TabSheet7, TabSheet8, TabSheet9}) {
        // The rows move into a scroll area and the page gets a new outer layout to hold it. A
        // widget can carry one layout, so the old one must have left the page before the new one
        // is made. The margins are noted before the move and set again after it.
        QLayout *rows = p->layout();
        const QMargins margins = rows->contentsMargins();
        QScrollArea *body = ScrollingBody(p, rows);
        rows->setContentsMargins(margins);
        auto *holder = new QVBoxLayout(p);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addWidget(body);
    }

    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid2->horizontalHeader()->setStretchLastSection(true);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    for (const char *name : {"m1", "s1", "c1", "d1", "n1", "N2"}) {
        QAction *item = PopupMenu1->addAction(QString());
        item->setObjectName(QString::fromLatin1(name));
        // "N2" is the entry that leaves the menu without doing anything. The other five append
        // their placeholder to an annotation line through m1Click.
        if (QLatin1String(name) != QLatin1String("N2"))
            connect(item, &QAction::triggered, this, [this, item] { m1Click(item); });
    }
    // The grid for markers also opens the menu on a right click, at the pointer. For the grid for
    // pieces the menu is opened by Button28.
    StringGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(StringGrid2->viewport()->mapToGlobal(at)); });

    // Handlers
    auto btn = [this](const char *name) { return Ctl<QAbstractButton>(QString::fromLatin1(name)); };
    // Shared by the clicks that can change what the pages offer. The rule sees the new tick
    // because the snapshot is taken after the click has changed the box.
    const auto pageRules = [this] { RunRule(UpdatePageOptions); };
    // Writes the tick to PlotPrm before the rule runs and does not wait for OK. Clicks like this
    // one are the reason a backup is kept: Cancel puts the parameters back through
    // RestorePlotParams.
    onClick(btn("CheckBox1"), [this, pageRules] {
        PlotPrm.PlotMultiMedia = Ctl<QCheckBox>(u"CheckBox1"_s)->isChecked();
        pageRules();
    });
    for (const char *name : {"CheckBox16", "CheckBox32", "CheckBox14", "CheckBox5", "CheckBox15"})
        onClick(btn(name), pageRules);
    onClick(btn("CheckBox3"), [this, pageRules] {
        PlotPrm.PlotRoll = Ctl<QCheckBox>(u"CheckBox3"_s)->isChecked();
        pageRules();
    });
    onClick(btn("CheckBox22"), [this, pageRules] {
        PlotPrm.PlotModified = Ctl<QCheckBox>(u"CheckBox22"_s)->isChecked();
        pageRules();
    });
    onClick(btn("CheckBox73"), [this] { RunRule(UpdateSheetSize); });
    onClick(btn("CheckBox36"), [this] { Ctl(u"GroupBox33"_s)->setEnabled(Ctl<QCheckBox>(u"CheckBox36"_s)->isChecked()); });
    onClick(btn("CheckBox26"), [this] { RunRule(NotchTClick); });
    onClick(btn("CheckBox75"), [this] { Ctl(u"GroupBox32"_s)->setEnabled(Ctl<QCheckBox>(u"CheckBox75"_s)->isChecked()); });
    onClick(btn("CheckBox2"), [this] {
        // With the plotter's built-in font chosen, the text pen width does not apply, so its box
        // is greyed. This is done before RunRule, whose snapshot then carries the new enabled
        // state and does not undo it. FillPlotSettingsControls repeats the same check when the
        // dialog opens.
        if (PlotPenWidthSettable) {
            const bool on = !Ctl<QCheckBox>(u"CheckBox2"_s)->isChecked();
            Ctl(u"Edit44"_s)->setEnabled(on);
            Ctl(u"Label42"_s)->setEnabled(on);
        }
        RunRule(UpdateFontPanels);
    });
    onClick(btn("CheckBox67"), [this] { RunRule(UpdateFontPanels); });
    for (const char *name : {"RadioGroup6Item0", "RadioGroup6Item1"})
        onClick(btn(name), [this] {
            // This rule needs the chosen index as well, so it does not fit the signature RunRule
            // takes. The capture, change and apply steps are written out here, as they are for the
            // orientation and title boxes.
            TPlotFormState s = CaptureState();
            UpdateTextSizeSource(s, RadioGroupIndex(Ctl<QGroupBox>(u"RadioGroup6"_s)));
            ApplyState(s);
        });
    connect(Ctl<QLineEdit>(u"Edit24"_s), &QLineEdit::textEdited, this, [this](const QString &text) {
        // The text pen follows the drawing pen while the two parameters are equal. The comparison
        // uses PlotPrm and not the boxes: with both stored as 1, typing 3 here puts 3 in Edit40,
        // but with 1 and 2 stored Edit40 is left alone. Typing does not change PlotPrm, so the
        // link holds during the whole edit.
        if (PlotPrm.PlotPenN == PlotPrm.PlotPenText)
            Ctl<QLineEdit>(u"Edit40"_s)->setText(text);
    });
    connect(Ctl<QLineEdit>(u"LabeledEdit4"_s), &QLineEdit::textEdited, this, [this](const QString &text) {
        const int32_t model = PlotIO.PlotType;
        // The text pen width follows the thickness in the same way, while the two stored widths
        // are equal. Models 1 and 58 are left out, so there the two boxes are edited separately.
        if (model != 1 && model != 58 && PlotPrm.PlotTextPW == PlotPrm.PlotPenWidth)
            Ctl<QLineEdit>(u"Edit44"_s)->setText(text);
    });
    onClick(btn("BitBtn5"), [this] {
        int32_t color = PlotPrm.PlotWinDrawColor;
        // The chosen colour goes straight into PlotPrm, from which ShowColors paints the swatch. A
        // cancelled colour dialog leaves the parameter as it was.
        if (DialogService().ColorDialog(color))
            PlotPrm.PlotWinDrawColor = color;
        ShowColors();
    });
    onClick(btn("BitBtn6"), [this] {
        int32_t color = PlotPrm.PlotWinCutColor;
        if (DialogService().ColorDialog(color))
            PlotPrm.PlotWinCutColor = color;
        ShowColors();
    });
    onClick(btn("SpeedButton2"), &Tcpltf3::SpeedButton2Click);
    onClick(btn("SpeedButton3"), &Tcpltf3::SpeedButton3Click);
    onClick(btn("BitBtn7"), &Tcpltf3::BitBtn7Click);
    onClick(btn("Button24"), &Tcpltf3::Button7Click);
    onClick(btn("Button7"), &Tcpltf3::Button7Click);
    // Each row gives a button, its line type from 0 to 2, and whether it belongs to pieces or to
    // markers. The same type numbers are used again when the buttons are filled and read.
    for (const auto &[name, type, pieces] : {std::tuple{"RadioButton1", 0, true}, {"RadioButton2", 1, true},
                                             {"RadioButton3", 2, true}, {"RadioButton4", 0, false},
                                             {"RadioButton5", 1, false}, {"RadioButton6", 2, false}})
        onClick(btn(name), [this, type, pieces] {
            TPlotFormState s = CaptureState();
            UpdateOrientationBoxes(s, type, pieces);
            ApplyState(s);
        });
    onClick(btn("CheckBox11"), [this] { Ctl(u"CheckBox74"_s)->setEnabled(Ctl<QCheckBox>(u"CheckBox11"_s)->isChecked()); });
    onClick(btn("CheckBox12"), [this] { Ctl(u"CheckBox40"_s)->setEnabled(Ctl<QCheckBox>(u"CheckBox12"_s)->isChecked()); });
    onClick(btn("CheckBox30"), [this] {
        const int32_t model = PlotIO.PlotType;
        // Grade colours can be set just for models 1 and 58, and only while colouring by grade is
        // ticked.
        Ctl(u"Button26"_s)->setEnabled((model == 1 || model == 58) && Ctl<QCheckBox>(u"CheckBox30"_s)->isChecked());
    });
    onClick(btn("CheckBox31"), [this] {
        // The dashed seams box appears on two pages but stands for one parameter, PlotSewDashed.
        // The table stores CheckBox31, so a click on either box has to be copied to the other.
        // setChecked does not emit clicked, so the two handlers do not call each other in turn.
        Ctl<QCheckBox>(u"CheckBox48"_s)->setChecked(Ctl<QCheckBox>(u"CheckBox31"_s)->isChecked());
    });
    onClick(btn("CheckBox48"), [this] {
        Ctl<QCheckBox>(u"CheckBox31"_s)->setChecked(Ctl<QCheckBox>(u"CheckBox48"_s)->isChecked());
    });
    onClick(btn("CheckBox53"), [this] { Ctl(u"Edit15"_s)->setEnabled(Ctl<QCheckBox>(u"CheckBox53"_s)->isChecked()); });
    for (const char *name : {"CheckBox62", "CheckBox63", "CheckBox64", "CheckBox65"})
        onClick(btn(name), [this, name] {
            // Capturing the name as a pointer is sound because it points to a string literal,
            // which lives as long as the program.
            TPlotFormState s = CaptureState();
            TitleBoxClick(s, name);
            ApplyState(s);
        });
    onClick(btn("BitBtn1"), [this] { ListLoadClick(StringGrid1); });
    onClick(btn("BitBtn3"), [this] { ListLoadClick(StringGrid2); });
    onClick(btn("BitBtn2"), [this] { ListSaveClick(StringGrid1); });
    onClick(btn("BitBtn4"), [this] { ListSaveClick(StringGrid2); });
    for (const char *name : {"Button28", "Button29"})
        onClick(btn(name), [this, name] {
            QWidget *b = Ctl(QString::fromLatin1(name));
            // Opens the menu at the button's lower right corner. m1Click later works out the grid
            // from the page in front, so both buttons can share the one menu.
            PopupMenu1->popup(b->mapToGlobal(QPoint(b->width(), b->height())));
        });
    onClick(btn("Button26"), &Tcpltf3::Button26Click);
    onClick(btn("CheckBox38"), [this] {
        const bool on = Ctl<QCheckBox>(u"CheckBox38"_s)->isChecked();
        Ctl(u"Edit53"_s)->setEnabled(on);
        Ctl(u"Label54"_s)->setEnabled(on);
    });
    onClick(btn("Button27"), &Tcpltf3::Button27Click);
    onClick(btn("BitBtn8"), &Tcpltf3::BitBtn8Click);
    onClick(btn("CheckBox20"), [this] { Ctl(u"Edit35"_s)->setEnabled(Ctl<QCheckBox>(u"CheckBox20"_s)->isChecked()); });
    onClick(btn("CheckBox28"), [this] { RunRule(UpdateInnerCutPen); });
    onClick(btn("CheckBox51"), [this] {
        // The calibration is switched in memory at once, before the rule that shows its figures
        // runs, so that the labels are worked out with the new setting in place.
        SetCalibration(Ctl<QCheckBox>(u"CheckBox51"_s)->isChecked());
        RunRule(ShowCalibrationLabels);
    });
    onClick(btn("Button18"), &Tcpltf3::Button18Click);
    onClick(btn("Button14"), &Tcpltf3::Button14Click);
    onClick(btn("SpeedButton1"), [this] {
        QLineEdit *box = Ctl<QLineEdit>(u"Edit26"_s);
        QString folder;
        ChooseFolderByDialog(box->text(), folder);
        box->setText(folder);
    });
    onClick(btn("Button15"), &Tcpltf3::Button15Click);
    onClick(btn("CheckBox37"), [this] { RunRule(UpdateCuttingPage); });
}

// ---- captions -------------------------------------------------------------------------------------------

namespace
{

// Says what CaptionText adds to a caption: the length unit, the treatment of SpacedText, or both.
// Pens marks labels that end in the number of pens. CaptionText returns those without it, and
// UpdatePenLabels writes the full text later.
enum class TCaptionForm : uint8_t { Plain, Unit, Spaced, SpacedUnit, Pens, System };
// Ties a control name to a message key and the text built into the code. An empty key means a
// caption that is not translated, such as "X" or "SmartCut", which is shown as it stands.
struct TCaption {
    const char *name;
    const char *key;
    const char16_t *text;
    TCaptionForm form = TCaptionForm::Plain;
};

using F = TCaptionForm;
// clang-format off
const TCaption Captions[] = {
    // General
    {"Label5", "pm3", u"Размер бумаги ", F::Unit}, {"CheckBox73", "pmx186", u"Авторазмер"},
    {"CheckBox32", "pm22", u"Лист"}, {"CheckBox16", "pm15", u"Поворот (90°)"},
    {"Label14", "pm8", u"Рамка рисунка", F::Unit}, {"Label15", "pm9", u"Припуск склейки", F::Unit},
    {"Label19", "pm10", u"Расстояние между рисунками", F::Unit}, {"CheckBox1", "pm14", u"Мультимедиа"},
    {"Label17", "pm12", u"Разделительная линия", F::Unit}, {"CheckBox14", "pm16", u"Автоотрезка"},
    {"CheckBox25", "pm17", u"Нумерация кадров"}, {"CheckBox66", "pmx177", u"Сглаживание"},
    {"CheckBox36", "pm23", u"По центру"}, {"RadioButton21", "", u"X"}, {"RadioButton22", "", u"Y"},
    {"GroupBox7", "pm19", u" Инструмент "},
    {"Label16", "pm20", u"Номер пера", F::Pens}, {"BitBtn5", "pmx129", u"Цвет"},
    {"GroupBox21", "pm4", u"Надсечки", F::SpacedUnit}, {"LabeledEdit9Label", "pm5", u"Глубина"},
    {"LabeledEdit8Label", "pm6", u"Низ"}, {"LabeledEdit7Label", "pm7", u"Верх"},
    {"LabeledEdit10Label", "pmx168", u"Угол A (min)"}, {"CheckBox26", "pm18", u"T- надсечка"},
    {"CheckBox78", "pmx195", u"Внешняя надсечка"}, {"RadioGroup1", "pmx160", u"  V-надсечки "},
    {"GroupBox27", "pm11", u"Точки сверления", F::SpacedUnit}, {"CheckBox75", "pmx187", u"Пунктир", F::Unit},
    {"LabeledEdit20Label", "pmx188", u"Длина"}, {"LabeledEdit21Label", "pmx189", u"Расстояние"},
    // Text
    {"CheckBox2", "pm29", u"Встроенный шрифт плоттера"}, {"CheckBox68", "pmx183", u"Латиница"},
    {"GroupBox8", "pm30", u" Перо "}, {"Label38", "pm31", u"Номер пера", F::Pens},
    {"Label42", "pm32", u"Толщина пера", F::Unit}, {"GroupBox19", "pm118", u"Размер шрифта", F::SpacedUnit},
    {"Label8", "", u"X"}, {"Label37", "", u"Y"}, {"Label9", "pm27", u"Межстрочный интервал"},
    {"CheckBox55", "pmx146", u"Масштабирование"}, {"RadioGroup6Item0", "pmx192", u"Плоттер"},
    {"RadioGroup6Item1", "pmx191", u"Изделие"}, {"Button24", "pm33", u"Шрифт"},
    {"LabeledEdit5Label", "pmx163", u"Повтор"}, {"LabeledEdit6Label", "pmx164", u"Шаг", F::Unit},
    {"CheckBox67", "pmx181", u"Шрифт"}, {"BitBtn7", "pmx182", u"Загрузить"},
    // Pieces
    {"CheckBox6", "pm38", u"Аннотация"}, {"LabeledEdit15Label", "pmx132", u"Шаг поворота"},
    {"Button28", "", u"?"}, {"CheckBox50", "pm66", u"Контур детали"}, {"CheckBox4", "pm37", u"Конструктивные "},
    {"CheckBox8", "pm39", u"Надсечки"}, {"CheckBox11", "pm40", u"Внутренние точки"},
    {"CheckBox74", "pmx126", u"Только для вырезки"}, {"CheckBox17", "pm47", u"Маркировка "},
    {"CheckBox21", "pm49", u"Швы"}, {"CheckBox31", "pm50", u"Пунктир"},
    {"GroupBox1", "pm41", u" Линия ориентации "}, {"RadioButton1", "pm42", u"Отсутствует"},
    {"RadioButton2", "pm43", u"Стрелка"}, {"RadioButton3", "pm44", u"Линия"}, {"CheckBox13", "pm45", u"Длинная"},
    {"CheckBox34", "pm46", u"Отклонение"}, {"LabeledEdit2Label", "pm35", u"Линия симметрии"},
    {"CheckBox30", "pm48", u"Раскраска градаций"}, {"Button26", "pmx127", u"Задать цвета"},
    {"CheckBox52", "pmx143", u"Рамка"}, {"CheckBox69", "pmx184", u"Текст"},
    // Markers
    {"CheckBox54", "pmx145", u"Рамка"}, {"CheckBox58", "pmx161", u"Кромка"}, {"CheckBox29", "pm65", u"Клетка"},
    {"CheckBox61", "pmx167", u"Маркировка"}, {"CheckBox46", "pmx137", u"Перестилы"},
    {"CheckBox53", "pmx144", u"Линейка", F::Unit}, {"GroupBox24", "pmx142", u"Заголовок", F::Spaced},
    {"Label57", "pmx134", u"Расположение"}, {"GroupBox23", "pm56", u"Шрифт", F::SpacedUnit},
    {"Label2", "", u"X"}, {"Label3", "", u"Y"}, {"Label4", "pm52", u"межстрочный интервал"},
    {"CheckBox23", "pm64", u"Комментарий"}, {"CheckBox60", "pmx165", u"Слои"}, {"CheckBox45", "pmx136", u"Секции"},
    {"CheckBox56", "pmx147", u"Оптимизация последовательности"}, {"CheckBox57", "pmx148", u"Некроеные участки"},
    {"GroupBox22", "pmx170", u"Детали", F::Spaced}, {"CheckBox7", "pm54", u"Аннотация"},
    {"LabeledEdit16Label", "pmx133", u"Шаг поворота"}, {"Button29", "", u"?"},
    {"CheckBox33", "pm66", u"Контур деталей"}, {"CheckBox77", "pmx193", u"Конструктивные"},
    {"CheckBox9", "pm55", u"Надсечки"}, {"CheckBox12", "pm57", u"Внутренние точки"},
    {"CheckBox40", "pmx126", u"Только для вырезки"}, {"CheckBox18", "pm63", u"Маркировка"},
    {"CheckBox47", "pm49", u"Швы"}, {"CheckBox48", "pm50", u"Пунктир"},
    {"GroupBox2", "pm58", u" Линия ориентации "}, {"RadioButton4", "pm59", u"Отсутствует"},
    {"RadioButton5", "pm60", u"Стрелка"}, {"RadioButton6", "pm61", u"Линия"},
    {"CheckBox39", "pmx124", u"Длинная"}, {"CheckBox35", "pm62", u"Отклонение"},
    {"CheckBox41", "pmx128", u"В изделии"},
    // Screen
    {"Label18", "pm68", u"Рамка", F::Unit}, {"Button7", "pm70", u"Шрифт"},
    {"CheckBox19", "pm73", u"Устанавливать автомат при запуске"}, {"CheckBox38", "pmx123", u"Движение градаций"},
    {"Label54", "pmx125", u"Шаг стрелками", F::Unit}, {"GroupBox29", "pmx178", u"Установки", F::Spaced},
    {"Button27", "pmx180", u"Сохранить"}, {"BitBtn8", "pmx179", u"Загрузить"},
    // Cutting
    {"CheckBox15", "pm78", u"Вырезка включена"}, {"CheckBox43", "pmx131", u"Непрерывный режим"},
    {"Label1", "pm75", u"Минимальный угол без надреза (°)"}, {"Label21", "pm76", u"Надрез угла", F::Unit},
    {"CheckBox20", "pm79", u"Окантовка", F::Unit}, {"CheckBox27", "pm87", u"Отверстие в лекале", F::Unit},
    {"CheckBox24", "pm86", u"Прорези долевой"}, {"CheckBox42", "pmx130", u"Надсечки"},
    {"CheckBox44", "pmx135", u"Градации"}, {"CheckBox76", "pmx190", u"Раскладка"},
    {"GroupBox3", "pm80", u" Перемычки "}, {"Label32", "pm81", u"Длина", F::Unit},
    {"Label33", "pm82", u"Расстояние", F::Unit}, {"GroupBox4", "pm83", u" Смещение пера относительно ножа  "},
    {"Label31", "pm84", u"X", F::Unit}, {"Label34", "pm85", u"Y", F::Unit},
    {"GroupBox9", "pm89", u"Инструмент (номер пера)", F::Spaced}, {"Label50", "pm90", u"Вырезка", F::Pens},
    {"CheckBox28", "pm88", u"Внутренние точки"}, {"CheckBox71", "pmx185", u"Прорисовка"},
    {"LabeledEdit19Label", "pmx140", u"Перо", F::Pens}, {"GroupBox10", "pm91", u" Параметры резки "},
    {"Label46", "pm93", u"Скорость*"}, {"Label47", "pm94", u"Ускорение*"}, {"Label48", "pm95", u"Прижим*"},
    {"Label49", "pm92", u"* - при 0-м значении установка игнорируется"},
    {"GroupBox26", "pmx174", u"DG2516 (номер пера)", F::Spaced}, {"LabeledEdit13Label", "pmx175", u"Перфоратор"},
    {"LabeledEdit14Label", "pmx176", u"Дрель"}, {"CheckBox72", "", u"SmartCut"},
    // Plotter
    {"Label24", "pm98", u"Шаг плоттера", F::Unit}, {"CheckBox3", "pm106", u"Рулонная подача"},
    {"CheckBox5", "pm107", u"Покадровый вывод"}, {"Label25", "", u"MUTOH (Page Mode 2)"},
    {"CheckBox22", "pm108", u"Модифицированный вариант"}, {"Label26", "pm99", u"Скорость* "},
    {"Label27", "pm100", u"Ускорение*"}, {"Label28", "pm101", u"Прижим*"},
    {"Label29", "pm102", u"* - при 0-м значении установка игнорируется"},
    {"GroupBox5", "pm109", u" Калибровка плоттера "}, {"Button18", "pm110", u"Задать калибровку"},
    {"CheckBox51", "pmx141", u"Калибровка"}, {"GroupBox6", "pm111", u" Смещение начала координат "},
    {"Label40", "", u"X", F::Unit}, {"Label41", "", u"Y", F::Unit}, {"Button14", "pm104", u"Дополнительно"},
    {"GroupBox15", "pmx138", u" Вывод в файл "}, {"Label20", "pm97", u"Папка "},
    {"CheckBox49", "pmx139", u"Имя файла"}, {"LabeledEdit3Label", "pmx159", u"Расширение"},
    {"Button15", "pm105", u"Очистить папку"},
    // Conselt
    {"Label44", "pm115", u"Команда: IP"}, {"Label45", "pm116", u"Команда: SC"},
    // Windows
    {"RadioGroup5", "pmx171", u"Стиль", F::Spaced}, {"RadioGroup5Item0", "pmx172", u"Плоттер"},
    {"RadioGroup5Item1", "pmx173", u"Рабочее изделие"}, {"GroupBox31", "pmx901", u"PDF файл", F::Spaced},
    {"CheckBox70", "pmx902", u"Многостраничный"}, {"CheckBox59", "pmx162", u"Поворот 90"},
    {"CheckBox37", "pm121", u"вырезка"}, {"RadioButton11", "", u"————————"},
    {"RadioButton12", "", u"Dot — — —"}, {"RadioButton13", "", u"Dash —— ——"},
    {"RadioButton14", "", u"DashDot —— — ——"}, {"RadioButton15", "", u"DashDotDot —— — — ——"},
    {"BitBtn6", "pm122", u"Цвет вырезки"},
    // The Cancel buttons; the Windows page keeps its design text.
    {"Button9", "pm13", u"Отмена"}, {"Button10", "pm28", u"Отмена"}, {"Button11", "pm36", u"Отмена"},
    {"Button12", "pm53", u"Отмена"}, {"Button13", "pm69", u"Отмена"}, {"Button16", "pm77", u"Отмена"},
    {"Button17", "pm103", u"Отмена"}, {"Button20", "pm117", u"Отмена"},
};
// clang-format on

QString CaptionText(const TCaption &c)
{
    // An empty key skips the lookup and uses the text itself. The unit is asked for on each call
    // and not stored, so running the captions again is enough after the length unit has changed.
    const QString base = *c.key ? PlotterMsg(QString::fromLatin1(c.key), QString::fromUtf16(c.text))
                                : QString::fromUtf16(c.text);
    switch (c.form) {
    case F::Unit:
        return base + LengthUnitCaption();
    case F::Spaced:
        return SpacedText(base);
    case F::SpacedUnit:
        return SpacedText(base + LengthUnitCaption());
    default:
        return base;
    }
}

} // namespace

// Runs in the constructor and again on each showing. It sets the pen labels without their count,
// so UpdatePenLabels has to run after it, as it does at the end of FillPlotSettingsControls. A
// caption whose control does not exist is skipped.
void Tcpltf3::TranslatePlotSettingsCaptions()
{
    const struct {
        QWidget *page;
        const char *key;
        const char16_t *text;
    } pages[] = {{TabSheet1, "pm2", u"Общие"},     {TabSheet6, "pm24", u"Текст"}, {TabDet, "pm34", u"Детали"},
                 {TabMark, "pm51", u"Раскладки"},  {TabSheet4, "pm67", u"Экран"}, {TabSheet5, "pm74", u"Вырезка"},
                 {TabSheet7, "pm96", u"Плоттер"}};
    for (const auto &p : pages)
        PageControl1->setTabText(PageControl1->indexOf(p.page), P(p.key, p.text));
    for (const TCaption &c : Captions)
        if (QWidget *w = Ctl(QString::fromLatin1(c.name)))
            SetCaptionText(w, CaptionText(c));
    const struct {
        const char *name;
        const char *key;
        const char16_t *text;
    } menu[] = {{"m1", "sm109", u"&m - изделие"}, {"s1", "sm110", u"&s - размер"}, {"c1", "sm111", u"&c - комплект"},
                {"d1", "sm112", u"&d -  деталь"}, {"n1", "sm113", u"&#n - число деталей"}, {"N2", "sm114", u"Выход"}};
    // The entries are actions and not widgets, so they are not in controls_ and are found through
    // the menu by object name.
    for (const auto &m : menu)
        if (QAction *item = PopupMenu1->findChild<QAction *>(QString::fromLatin1(m.name)))
            item->setText(SysMsg(QString::fromLatin1(m.key), QString::fromUtf16(m.text)));
    const struct {
        const char *name;
        const char *key;
        const char16_t *text;
    } hints[] = {{"SpeedButton2", "pmx194", u"Transformer"}, {"BitBtn1", "pmx149", u"Загрузить список"},
                 {"BitBtn2", "pmx150", u"Сохранить список"}, {"BitBtn3", "pmx151", u"Загрузить список"},
                 {"BitBtn4", "pmx152", u"Сохранить список"}};
    for (const auto &h : hints)
        if (QWidget *w = Ctl(QString::fromLatin1(h.name)))
            w->setToolTip(P(h.key, h.text));
    for (const char *name : {"BitBtn1", "BitBtn3"})
        Ctl<QToolButton>(QString::fromLatin1(name))->setText(u"<"_s);
    for (const char *name : {"BitBtn2", "BitBtn4"})
        Ctl<QToolButton>(QString::fromLatin1(name))->setText(u">"_s);
}

// Names the plotter in the window title and, for a model that prints through a system printer, the
// printer in brackets.
QString Tcpltf3::PlotSettingsCaption() const
{
    QString caption = TrimStr(P("pm1", u"Параметры плоттера")) + u" : "_s + PlotIO.PlotAlias;
    if (IsPrinterPlot(PlotIO.PlotType)) {
        const QStringList printers = Printer().Printers();
        // PlotPort counts printers from 1, and 0 gives -1, meaning no printer is named. With three
        // printers, port 2 gives index 1 and port 5 is held at index 2, the last one. With no
        // printers both bounds are -1, so the list is not indexed.
        const int32_t index = std::clamp(int32_t(PlotIO.PlotPort) - 1, -1, int32_t(printers.size()) - 1);
        if (index >= 0)
            caption += u" ("_s + printers[index] + u") "_s;
    }
    return caption;
}

// ---- control states -------------------------------------------------------------------------------------

TPlotFormState Tcpltf3::CaptureState() const
{
    // Takes the snapshot the rules work on, one entry for each registered control. Rules change
    // the snapshot and not the widgets, so several can run one after another and each sees what
    // the earlier ones set.
    TPlotFormState s;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        QWidget *w = it.value();
        TCtlState &c = s[it.key()];
        // Asks whether the control itself was disabled, not whether it is usable now. isEnabled
        // would also be false for a box in a greyed group. ApplyState would then disable the box
        // itself, and it would stay grey after the group was enabled again.
        c.enabled = !w->testAttribute(Qt::WA_ForceDisabled);
        const int32_t tab = PageControl1->indexOf(w);
        // A page behind another one counts as hidden for Qt, so for pages the visibility of the
        // tab is what matters. For the other controls isHidden tells whether they were hidden
        // themselves, whichever page is in front.
        c.visible = tab >= 0 ? PageControl1->isTabVisible(tab) : !w->isHidden();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            c.checked = button->isChecked();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            c.text = edit->text();
        else if (auto *label = qobject_cast<QLabel *>(w))
            c.text = label->text();
    }
    return s;
}

// Writes a snapshot back to the widgets, touching visibility, ticks and texts just where they
// differ. An unchanged edit box therefore keeps its cursor. Neither setText nor setChecked emits
// the signals the handlers listen to, so applying a rule does not start another one.
void Tcpltf3::ApplyState(const TPlotFormState &s)
{
    for (const auto &[name, c] : s.Controls()) {
        QWidget *w = controls_.value(name);
        if (!w)
            continue;
        w->setEnabled(c.enabled);
        const int32_t tab = PageControl1->indexOf(w);
        if (tab >= 0)
            PageControl1->setTabVisible(tab, c.visible);
        else if (w->isHidden() == c.visible)
            w->setHidden(!c.visible);
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable() &&
                                                              button->isChecked() != c.checked) {
            // A checked radio button cannot be cleared while it is exclusive, so exclusivity is
            // lifted for that moment. Switching a button on needs no such step, because Qt then
            // clears its siblings itself.
            if (qobject_cast<QRadioButton *>(w) && !c.checked) {
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            } else {
                button->setChecked(c.checked);
            }
        }
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text() != c.text)
            edit->setText(c.text);
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->text() != c.text)
            label->setText(c.text);
    }
}

// The usual way to run a rule after a click: capture, change, apply. The pen labels are refreshed
// afterwards because their suffix depends on which boxes the rule has left enabled.
void Tcpltf3::RunRule(void (*rule)(TPlotFormState &))
{
    TPlotFormState s = CaptureState();
    rule(s);
    ApplyState(s);
    UpdatePenLabels();
}

// ---- showing, filling, taking back ----------------------------------------------------------------------

void Tcpltf3::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Filling the controls then would throw away what the user has typed, so it is done
    // just when the program shows the dialog.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Drops the backup when the dialog is closed, but not when the window system merely hides it.
// Cancel is not harmed by this, since Button9Click restores the parameters before done hides the
// dialog.
void Tcpltf3::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        DropPlotBackup();
    QDialog::hideEvent(event);
}

void Tcpltf3::FormShow()
{
    // A configuration loaded during an earlier showing must not make this one count as changed.
    loadedFromFile_ = false;
    // The dialog lives for the run: its captions name the length unit as it is now.
    TranslatePlotSettingsCaptions();
    // The plotter is read first because its description in PlotIO is passed on to ReadPlotParams.
    // The controls are filled last, from the parameters just read, so edits left in the boxes from
    // an earlier showing are replaced.
    ReadPlotterParams(CurrentPlotter, PlotIO);
    ReadPlotParams(*RegIni, PlotterPropSectionName(CurrentPlotter), PlotIO);
    FillPlotSettingsControls();
}

namespace
{

// Turns a table row's upper limit into a number. A negative limit means the pens of the current
// model: with 8 pens -1 becomes 8, while a limit of 20 stays 20.
int32_t PenLimit(float hi)
{
    return hi < 0 ? int32_t(PlotPenCount) : int32_t(hi);
}

bool TurnSwapsMargins()
{
    // When the plot is turned and the axes are not kept, the boxes for the X and Y margins show
    // each other's parameter. Filling and reading both ask here, so the exchange is made the same
    // way in both directions.
    return PlotTurned && !PlotKeepAxes;
}

} // namespace

// Returns one string for each row of the grid. A cell that has never been filled has no item and
// counts as an empty line, so the positions of the later lines do not shift.
QStringList Tcpltf3::GridRows(QTableWidget *grid) const
{
    QStringList rows;
    for (int32_t i = 0; i < grid->rowCount(); ++i)
        rows << (grid->item(i, 0) ? grid->item(i, 0)->text() : QString());
    return rows;
}

// Fills as many rows as both the grid and the list have. Rows beyond the end of the list keep
// their text: a list of four lines changes rows 1 to 4 and leaves 5 and 6. Missing items are
// created on the way and then belong to the grid.
void Tcpltf3::SetGridRows(QTableWidget *grid, const QStringList &rows)
{
    for (int32_t i = 0; i < grid->rowCount() && i < rows.size(); ++i) {
        if (!grid->item(i, 0))
            grid->setItem(i, 0, new QTableWidgetItem);
        grid->item(i, 0)->setText(rows[i]);
    }
}

// Copies the parameters into the controls, runs the rules, takes the backup and notes what is
// shown. The order matters, because the rules need filled controls and the noted values must be
// the final ones. It is also called after a configuration is loaded and after the connection
// dialog.
void Tcpltf3::FillPlotSettingsControls()
{
    const TPlotParams &p = PlotPrm;
    for (const TPlotControl &row : PlotControlTable()) {
        QWidget *w = Ctl(QString::fromLatin1(row.name));
        auto *edit = qobject_cast<QLineEdit *>(w);
        switch (row.kind) {
        case TPlotCtlKind::Check:
        case TPlotCtlKind::CheckActive:
            static_cast<QAbstractButton *>(w)->setChecked(row.getB());
            break;
        case TPlotCtlKind::Length:
        case TPlotCtlKind::LengthRound:
            SetEditLength(edit, float(row.getN()));
            break;
        case TPlotCtlKind::LengthX100:
            // These parameters are stored as hundred times the figure shown, so 250 is passed on
            // as 2.5. Reading multiplies by 100 and rounds, which gives 250 again.
            SetEditLength(edit, float(row.getN() / 100));
            break;
        case TPlotCtlKind::Integer:
        case TPlotCtlKind::IntegerOrZero:
            edit->setText(QString::number(int64_t(row.getN())));
            break;
        case TPlotCtlKind::NumberX100:
            edit->setText(FloatToShortText(float(row.getN() / 100)));
            break;
        case TPlotCtlKind::Text:
        case TPlotCtlKind::TextTrim:
            edit->setText(row.getT());
            break;
        }
    }
    SetEditLength(Ctl<QLineEdit>(u"LabeledEdit17"_s), p.PlotListX);
    SetEditLength(Ctl<QLineEdit>(u"LabeledEdit18"_s), p.PlotListY);
    Ctl<QCheckBox>(u"CheckBox32"_s)->setChecked(p.PlotERotation);
    Ctl<QCheckBox>(u"CheckBox16"_s)->setChecked(PlotTurned);
    // With X stored as 5 and Y as 10, a swapping turn shows 10 in Edit18 and 5 in Edit20.
    // PlotTurned is already current here, as it was read with the parameters.
    const bool swap = TurnSwapsMargins();
    SetEditLength(Ctl<QLineEdit>(u"Edit18"_s), swap ? p.PlotAddPicY : p.PlotAddPicX);
    SetEditLength(Ctl<QLineEdit>(u"Edit20"_s), swap ? p.PlotAddPicX : p.PlotAddPicY);
    {
        auto *x = Ctl<QRadioButton>(u"RadioButton21"_s), *y = Ctl<QRadioButton>(u"RadioButton22"_s),
             *both = Ctl<QRadioButton>(u"RadioButton23"_s);
        // Clears the group first, so that nothing is chosen when neither axis is centred. When
        // both are, the three lines below check X, then Y, then the third button, and exclusivity
        // leaves just the third one on.
        SetRadioGroupIndex(Ctl<QGroupBox>(u"GroupBox33"_s), -1);
        if (p.PlotCenterX)
            x->setChecked(true);
        if (p.PlotCenterY)
            y->setChecked(true);
        if (p.PlotCenterX && p.PlotCenterY)
            both->setChecked(true);
    }
    auto *thickness = Ctl<QLineEdit>(u"LabeledEdit4"_s);
    // The thickness box has two meanings. For a pen measured in pixels it takes a plain whole
    // number and loses its marking as a length. Otherwise it holds a length, and its label carries
    // the unit.
    if (PlotPenPixels) {
        MarkLengthBox(thickness, false);
        thickness->setText(QString::number(p.PlotPenPix));
        Ctl<QLabel>(u"LabeledEdit4Label"_s)->setText(P("pm120", u"Толщина (пикс.)"));
    } else {
        SetEditLength(thickness, p.PlotPenWidth);
        Ctl<QLabel>(u"LabeledEdit4Label"_s)->setText(P("pm21", u"Толщина") + LengthUnitCaption());
    }
    // The sign of the notch depth is a flag and not part of the size. A stored -4 shows as 4 with
    // CheckBox78 ticked, and a stored 4 shows as 4 without the tick.
    SetEditLength(Ctl<QLineEdit>(u"LabeledEdit9"_s), std::fabs(p.PlotNotch[1]));
    Ctl<QCheckBox>(u"CheckBox78"_s)->setChecked(p.PlotNotch[1] < 0);
    // The angle is kept in radians and shown in degrees: 0.5236 divided by pi/180 gives 30.
    // Rounding to two decimals hides the small error of the conversion.
    Ctl<QLineEdit>(u"LabeledEdit10"_s)
        ->setText(FloatToShortText(RoundToDecimals(float(p.PlotNotchMinA / 0.017453292519943295), 2)));
    // Keeps the notch kind in a member, from which ReadPlotSettingsControls stores it again. The
    // buttons below merely show it.
    vnotch_ = p.PlotVNotch;
    SetRadioGroupIndex(Ctl<QGroupBox>(u"RadioGroup1"_s), p.PlotVNotch);
    SetRadioGroupIndex(Ctl<QGroupBox>(u"RadioGroup6"_s), p.PlotTXTPltSize ? 0 : 1);
    Ctl<QCheckBox>(u"CheckBox67"_s)->setChecked(p.Plot2DFont);
    Ctl<QLineEdit>(u"Edit12"_s)
        ->setText(AddBackslash(p.Plot2DFontDir.isEmpty() ? WorkDir : p.Plot2DFontDir) + p.Plot2DFontName);
    // The annotation lines are counted from 1, so element 0 is passed over.
    // ReadPlotSettingsControls goes back the same way, from grid row 0 to element 1.
    SetGridRows(StringGrid1, QStringList(p.PlotDetStr.begin() + 1, p.PlotDetStr.end()));
    SetGridRows(StringGrid2, QStringList(p.PlotLOStr.begin() + 1, p.PlotLOStr.end()));
    for (int32_t t = 0; t <= 2; ++t) {
        Ctl<QRadioButton>(u"RadioButton%1"_s.arg(t + 1))->setChecked(p.PlotDetOLType == t);
        Ctl<QRadioButton>(u"RadioButton%1"_s.arg(t + 4))->setChecked(p.PlotLOOLType == t);
    }
    Ctl<QCheckBox>(u"CheckBox48"_s)->setChecked(p.PlotSewDashed);
    // Notches of marker pieces live in memory only: true at every start, whatever was chosen before.
    Ctl<QCheckBox>(u"CheckBox9"_s)->setChecked(PlotMarkerNotches);
    ShowLengthFormatPanel(Panel4, PlotTitleFormat);
    ShowLengthFormatPanel(Panel3, PlotScreenFormat);
    SetEditLength(Ctl<QLineEdit>(u"Edit22"_s), PlotAddFrame);
    Ctl<QCheckBox>(u"CheckBox15"_s)->setChecked(p.PlotCut);
    Ctl<QCheckBox>(u"CheckBox3"_s)->setChecked(p.PlotRoll);
    // Shown as OK takes it back, with its trailing separator, so that an OK without an edit stores the same.
    Ctl<QLineEdit>(u"Edit26"_s)->setText(p.PlotFolder.isEmpty() ? QString() : AddBackslash(p.PlotFolder));
    SetRadioGroupIndex(Ctl<QGroupBox>(u"RadioGroup5"_s), p.PlotUseTEMPModColor ? 1 : 0);
    // The line type picks one of RadioButton11 to RadioButton15. Type 3 checks RadioButton14, and
    // a value outside 1 to 4 is treated as 0, which is the solid line of RadioButton11.
    const int32_t cutType = p.PlotWinCutType >= 1 && p.PlotWinCutType <= 4 ? p.PlotWinCutType : 0;
    Ctl<QRadioButton>(u"RadioButton%1"_s.arg(11 + cutType))->setChecked(true);

    // These rules share one snapshot, so each builds on the states left by the one before it, and
    // the widgets change once at the end. Their order is therefore part of the result.
    TPlotFormState s = CaptureState();
    ApplyTableRules(s);
    UpdateNotchOptions(s);
    UpdatePageOptions(s);
    UpdateModelOptions(s);
    UpdateInnerCutPen(s);
    ShowCalibrationLabels(s);
    ApplyState(s);

    // The backup is taken once the controls are filled and before the user can click anything.
    // Cancel restores it, and OK compares against it to see whether a click has changed a
    // parameter in memory.
    BackupPlotParams();
    setWindowTitle(PlotSettingsCaption());
    const int32_t model = PlotIO.PlotType;
    // The Windows page is offered for models 1, 51 and 58, and the Conselt page for model 12. The
    // tabs are set directly and not by a rule, so the snapshot taken before must not be applied
    // again.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet9), model == 1 || model == 51 || model == 58);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet8), model == 12);

    // A new snapshot is needed because the old one still holds the former visibility of the two
    // tabs. Applying it would undo the lines above.
    s = CaptureState();
    UpdateFontPanels(s);
    UpdateSheetSize(s);
    UpdateTextSizeSource(s, RadioGroupIndex(Ctl<QGroupBox>(u"RadioGroup6"_s)));
    ApplyState(s);
    // Comes after the last ApplyState, which writes the enabled flags from the snapshot and would
    // override this setting. It matches what a click on CheckBox2 does.
    if (PlotPenWidthSettable && Ctl<QCheckBox>(u"CheckBox2"_s)->isChecked()) {
        Ctl(u"Edit44"_s)->setEnabled(false);
        Ctl(u"Label42"_s)->setEnabled(false);
    }
    ShowColors();
    ShowBmpPreview(Ctl<QLabel>(u"Image2"_s), p.PlotHoleFile);
    Ctl(u"GroupBox16"_s)->hide();
    // Has to follow the rules, since a punch or drill box counts as 0 when they have disabled it.
    ShowPensAsTaken();
    // The sheet's length and the plotter's step are texts of the rules.
    for (const QString &name : {u"LabeledEdit17"_s, u"Edit29"_s})
        FitLengthBox(Ctl<QLineEdit>(name));
    UpdatePenLabels();
    // Noted last, when the texts are final. StorePlotSettings compares the controls with these
    // values, so a text changed by the program after this point would look like an edit by the
    // user.
    shownValues_ = ControlValues(this);
    shownFolder_ = TrimStr(Ctl<QLineEdit>(u"Edit26"_s)->text());
}

// Corrects the boxes whose upper limit is the number of pens, so that they show the value OK would
// store.
void Tcpltf3::ShowPensAsTaken()
{
    // A pen beyond the model's pens shows as the last one, and a tool the model lacks as none: what OK takes
    // back, so that an OK for another change stores what the boxes showed.
    for (const TPlotControl &row : PlotControlTable()) {
        if ((row.kind != TPlotCtlKind::Integer && row.kind != TPlotCtlKind::IntegerOrZero) || row.hi >= 0)
            continue;
        auto *edit = Ctl<QLineEdit>(QString::fromLatin1(row.name));
        const auto lo = int64_t(row.lo);
        // On a model with 8 pens a stored 12 shows as 8. A disabled punch or drill box shows 0.
        // The inner max keeps the upper bound from falling below the lower one, as with no pens
        // and a lowest pen of 1, because std::clamp needs its bounds in order.
        const int64_t pen =
            row.kind == TPlotCtlKind::IntegerOrZero && !edit->isEnabled()
                ? 0
                : std::clamp(int64_t(row.getN()), lo, std::max(lo, int64_t(PenLimit(row.hi))));
        edit->setText(QString::number(pen));
    }
}

// Rewrites the pen labels with the count suffix that fits each box. The suffix depends on whether
// the box is usable now, a greyed group included, so this runs after each RunRule and at the end
// of filling.
void Tcpltf3::UpdatePenLabels()
{
    const struct {
        const char *label;
        const char *follows;
        const char *key;
        const char16_t *text;
    } labels[] = {{"Label16", "Edit24", "pm20", u"Номер пера"},
                  {"Label38", "Edit40", "pm31", u"Номер пера"},
                  {"Label50", "Edit51", "pm90", u"Вырезка"},
                  {"LabeledEdit19Label", "LabeledEdit19", "pmx140", u"Перо"}};
    for (const auto &l : labels)
        Ctl<QLabel>(QString::fromLatin1(l.label))
            ->setText(P(l.key, l.text) + PenCountSuffix(Ctl(QString::fromLatin1(l.follows))->isEnabled()));
    auto *punch = Ctl<QGroupBox>(u"GroupBox26"_s);
    punch->setTitle(SpacedText(P("pmx174", u"DG2516 (номер пера)") + PenCountSuffix(punch->isEnabled())));
}

// Paints the three swatches and writes the colour values beside two of them. The colours are read
// anew on each call, so it is enough to call this after one of them has changed.
void Tcpltf3::ShowColors()
{
    const struct {
        const char *shape;
        const char *label;
        int32_t color;
    } swatches[] = {{"Shape2", "Label12", PlotPrm.PlotWinDrawColor},
                    {"Shape3", "Label11", PlotPrm.PlotWinCutColor},
                    {"Shape4", nullptr, PlotTextFont.Color}};
    for (const auto &sw : swatches) {
        auto *shape = Ctl<QLabel>(QString::fromLatin1(sw.shape));
        shape->setMinimumSize(24, 16);
        // A label does not paint its own background by default. Without this the palette colour
        // set below would not be seen.
        shape->setAutoFillBackground(true);
        QPalette palette = shape->palette();
        palette.setColor(QPalette::Window, WinColor(sw.color));
        shape->setPalette(palette);
        if (sw.label)
            Ctl<QLabel>(QString::fromLatin1(sw.label))->setText(FormatColorRGB(sw.color));
    }
}

// Writes the controls into PlotPrm and the related globals. A box may hold a text that is refused
// as a number, so callers make a copy of PlotPrm before this call and put it back if TTypedNumbers
// reports a refusal.
void Tcpltf3::ReadPlotSettingsControls()
{
    TPlotParams &p = PlotPrm;
    for (const TPlotControl &row : PlotControlTable()) {
        QWidget *w = Ctl(QString::fromLatin1(row.name));
        auto *edit = qobject_cast<QLineEdit *>(w);
        const int32_t hi = PenLimit(row.hi);
        switch (row.kind) {
        case TPlotCtlKind::Check:
            row.setB(static_cast<QAbstractButton *>(w)->isChecked());
            break;
        case TPlotCtlKind::CheckActive:
            // A greyed box stores false, whatever tick it still shows.
            row.setB(static_cast<QAbstractButton *>(w)->isChecked() && w->isEnabled());
            break;
        case TPlotCtlKind::Length:
            row.setN(GetEditLength(edit, row.lo, row.hi));
            break;
        case TPlotCtlKind::LengthRound:
            row.setN(double(GetEditLengthRounded(edit, row.lo, row.hi)));
            break;
        case TPlotCtlKind::LengthX100:
            // Rounding comes after the multiplication. The product of a float may lie just under a
            // whole number, and the setter's cast to an integer field would then cut it down by
            // one.
            row.setN(double(RoundHalfEven(double(GetEditLength(edit, row.lo, row.hi)) * 100)));
            break;
        case TPlotCtlKind::Integer:
            // The outer max keeps the limits in order when the model has fewer pens than the
            // lowest value the row allows.
            row.setN(EditIntClamped(edit, int32_t(row.lo), std::max(int32_t(row.lo), hi)));
            break;
        case TPlotCtlKind::IntegerOrZero:
            // A disabled box means the plotter lacks this setting or tool, so 0 is stored and the
            // text in the box is ignored.
            row.setN(w->isEnabled() ? EditIntClamped(edit, int32_t(row.lo), std::max(int32_t(row.lo), hi)) : 0);
            break;
        case TPlotCtlKind::NumberX100:
            row.setN(double(RoundHalfEven(double(EditFloatClamped(edit, row.lo, row.hi)) * 100)));
            break;
        case TPlotCtlKind::Text:
            row.setT(edit->text());
            break;
        case TPlotCtlKind::TextTrim:
            row.setT(TrimStr(edit->text()));
            break;
        }
    }
    // The flags below come from one snapshot, taken after the table has been read. In it On and
    // Active are asked by control name, which spares the casts.
    TPlotFormState s = CaptureState();
    const bool sheet = SheetModeOf(s);
    const int32_t model = PlotIO.PlotType;
    // A sheet sized to each plot ("Авторазмер") is the last plot's, shown greyed: it is no figure of the
    // user's, and the plot area it may exceed does not cut it.
    if (model != 1 && !s.Active("CheckBox73")) {
        auto *x = Ctl<QLineEdit>(u"LabeledEdit17"_s), *y = Ctl<QLineEdit>(u"LabeledEdit18"_s);
        // In sheet mode the length is typed, between 100 and what the plotter can take. Otherwise
        // the plotter's full length is stored. The upper limit is raised to at least 100, so a
        // smaller plot area does not turn the range round.
        if (sheet)
            p.PlotListX = GetEditLength(x, 100, std::max(100.0f, float(PlotIO.PlotMaxX)));
        else
            p.PlotListX = float(PlotIO.PlotMaxX);
        p.PlotListY = GetEditLength(y, 100, std::max(100.0f, float(PlotIO.PlotMaxY)));
    }
    p.PlotERotation = sheet;
    // Must be set before TurnSwapsMargins is asked, because that function reads PlotTurned.
    PlotTurned = s.Active("CheckBox16");
    // The margins go back through the same exchange as they were shown, so an OK never swaps them.
    const bool swap = TurnSwapsMargins();
    const float first = GetEditLength(Ctl<QLineEdit>(u"Edit18"_s), 0, 100);
    const float second = GetEditLength(Ctl<QLineEdit>(u"Edit20"_s), 0, 100);
    p.PlotAddPicX = swap ? second : first;
    p.PlotAddPicY = swap ? first : second;
    // The third button stands for both axes, so it sets both flags. With no button checked both
    // become false, the reverse of how the group was filled.
    const bool both = s.On("RadioButton23");
    p.PlotCenterX = s.On("RadioButton21") || both;
    p.PlotCenterY = s.On("RadioButton22") || both;
    auto *thickness = Ctl<QLineEdit>(u"LabeledEdit4"_s);
    if (PlotPenPixels)
        p.PlotPenPix = EditIntClamped(thickness, 1, 10);
    else
        p.PlotPenWidth = GetEditLength(thickness, 0, 5);
    // Puts the sign back that filling took off. A depth of 4 with CheckBox78 ticked becomes -4,
    // but if PlotNotch[2] is 0 it is stored as 4 again. The table loop above has already stored
    // PlotNotch[2] from its own box, so this has to come after it.
    float depth = GetEditLength(Ctl<QLineEdit>(u"LabeledEdit9"_s), 0, 100);
    if (s.On("CheckBox78"))
        depth = -depth;
    if (p.PlotNotch[2] == 0)
        depth = std::fabs(depth);
    p.PlotNotch[1] = depth;
    // The limits are in degrees and apply before the conversion: 30 is accepted and stored as
    // about 0.5236 radians, and 150 is held at 120.
    p.PlotNotchMinA = float(EditFloatClamped(Ctl<QLineEdit>(u"LabeledEdit10"_s), 0, 120) * 0.017453292519943295);
    p.PlotVNotch = vnotch_;
    p.PlotTXTPltSize = RadioGroupIndex(Ctl<QGroupBox>(u"RadioGroup6"_s)) == 0;
    {
        // The box shows one path, while the parameters keep the parent folder and the last name
        // apart. "/work/fonts/block" gives "/work/fonts" and "block". A text without a slash
        // leaves the folder empty, which stands for the working folder when it is shown again.
        const QString folder = DelBackslash(TrimStr(Ctl<QLineEdit>(u"Edit12"_s)->text()));
        const qsizetype cut = folder.lastIndexOf(u'/');
        p.Plot2DFontDir = cut < 0 ? QString() : folder.left(cut);
        p.Plot2DFontName = folder.mid(cut + 1);
        // The vector font is read from "FontData.2d" of that folder: without it the box cannot stay on.
        p.Plot2DFont = s.On("CheckBox67") && QFileInfo::exists(ResolveCase(AddBackslash(folder) + u"FontData.2d"_s));
    }
    const QStringList det = GridRows(StringGrid1), lo = GridRows(StringGrid2);
    // Row i - 1 of the grid belongs to element i of the parameter. Lines are trimmed, and a row
    // the grid lacks is stored as an empty line, so no old text stays behind.
    for (int32_t i = 1; i <= 6; ++i) {
        p.PlotDetStr[i] = i <= det.size() ? TrimStr(det[i - 1]) : QString();
        p.PlotLOStr[i] = i <= lo.size() ? TrimStr(lo[i - 1]) : QString();
    }
    p.PlotDetOLType = s.On("RadioButton3") ? 2 : s.On("RadioButton2") ? 1 : 0;
    p.PlotLOOLType = s.On("RadioButton6") ? 2 : s.On("RadioButton5") ? 1 : 0;
    // Has no box of its own. The title counts as wanted as soon as one of its four places is
    // ticked.
    p.PlotTitle = s.On("CheckBox62") || s.On("CheckBox63") || s.On("CheckBox64") || s.On("CheckBox65");
    PlotMarkerNotches = s.On("CheckBox9");
    PlotTitleFormat = ReadLengthFormatPanel(Panel4);
    PlotScreenFormat = ReadLengthFormatPanel(Panel3);
    // Cutting stays on just while the cutting page is offered. For a model whose page the rules
    // have hidden, a tick left in the box does not count.
    p.PlotCut = s.On("CheckBox15") && s["TabSheet5"].visible;
    // "--" is shown where the model takes no step. It is not a number, so the stored step is kept.
    if (auto *step = Ctl<QLineEdit>(u"Edit29"_s); step->text() != u"--"_s)
        p.PlotStep = GetEditLengthRounded(step, 10, 32000);
    p.PlotRoll = s.On("CheckBox3");
    const QString folder = TrimStr(Ctl<QLineEdit>(u"Edit26"_s)->text());
    p.PlotFolder = folder.isEmpty() ? QString() : AddBackslash(folder);
    p.PlotISOType = 1;
    p.SpecString1 = Ctl<QLineEdit>(u"Edit46"_s)->text();
    p.SpecString2 = Ctl<QLineEdit>(u"Edit47"_s)->text();
    p.PlotWR90 = s.On("CheckBox59");
    p.PlotUseTEMPModColor = RadioGroupIndex(Ctl<QGroupBox>(u"RadioGroup5"_s)) == 1;
    // Type 0, the solid line of RadioButton11, is the default and needs no check. The loop
    // replaces it when one of RadioButton12 to RadioButton15 is on, giving 1 to 4.
    p.PlotWinCutType = 0;
    for (int32_t t = 1; t <= 4; ++t)
        if (s[u"RadioButton%1"_s.arg(11 + t)].checked)
            p.PlotWinCutType = t;
}

// OK in one place: skip if nothing changed, check the format panels, read the controls, and write
// only when no figure was refused. Each early return after the first leaves the dialog open for
// the user to correct the entry.
void Tcpltf3::StorePlotSettings()
{
    // Nothing changed since the parameters were read: the settings file keeps its bytes, defaults it lacks
    // included, and no folder is asked about.
    if (!loadedFromFile_ && PlotParamsAsBackedUp() && ControlValues(this) == shownValues_) {
        done(mrOk);
        return;
    }
    // A box refused as no number, or a format that is none, keeps the dialog open with nothing stored.
    if (!TakeFormatPanel(Panel4) || !TakeFormatPanel(Panel3))
        return;
    // Made before the boxes are read and asked after it, so that it covers the figures taken in
    // between.
    const TTypedNumbers typed;
    const TPlotParams kept = PlotPrm;
    ReadPlotSettingsControls();
    // The frame box is read before the refusal check, so a bad text in it also stops the OK. Its
    // value is held in a local variable and reaches PlotAddFrame only after the check has passed.
    const float frame = float(RoundHalfEven(GetEditLength(Ctl<QLineEdit>(u"Edit22"_s), 0, 1000)));
    if (typed.Refused()) {
        PlotPrm = kept;
        return;
    }
    PlotAddFrame = frame;
    const QString section = PlotterPropSectionName(CurrentPlotter);
    WritePlotParams(*RegIni, section);
    // Records whether output to a file is offered, taken from the enabled state of its group and
    // not from a box of its own.
    RegIni->WriteBool(section, u"plotcreateplt"_s, Ctl(u"GroupBox15"_s)->isEnabled());
    WriteFontSettings(PlotFontSection, PlotTextFont);
    // A folder the user has just typed is offered to be made; one that was there before is asked about when
    // a plot goes to it.
    if (Ctl(u"Edit26"_s)->isEnabled() && TrimStr(Ctl<QLineEdit>(u"Edit26"_s)->text()) != shownFolder_)
        AskCreatePlotFolder(PlotPrm.PlotFolder);
    done(mrOk);
}

// Connected to the OK button of each page.
void Tcpltf3::Button1Click()
{
    StorePlotSettings();
}

// Restoring comes before done, because done hides the dialog and hideEvent then drops the backup.
void Tcpltf3::Button9Click()
{
    RestorePlotParams(PlotIO);
    done(mrCancel);
}

// Esc and the window's close button end up here in QDialog.
void Tcpltf3::reject()
{
    // What was clicked into memory goes back whichever way the dialog is left without OK.
    Button9Click();
}

// ---- the other dialogs ----------------------------------------------------------------------------------

void Tcpltf3::Button27Click()
{
    // The folder is read when it is needed, with the current directory as the default, so that
    // saving and loading share the last one used.
    configDir_ = RegIni->ReadString(PlottersSection, u"ConfigDir"_s, QDir::currentPath());
    TFileDialogRequest request;
    request.save = true;
    request.filter = P("pm119", u"Файл конфигурации (*.plc)|*.plc");
    request.defaultExt = u"plc"_s;
    request.initialDir = configDir_;
    request.confirmOverwrite = true;
    QString path;
    // The file is chosen before the controls are read, so cancelling here leaves PlotPrm as it
    // was.
    if (!DialogService().FileDialog(request, path))
        return;
    if (!TakeFormatPanel(Panel4) || !TakeFormatPanel(Panel3))
        return;
    const TTypedNumbers typed;
    const TPlotParams kept = PlotPrm;
    ReadPlotSettingsControls();
    if (typed.Refused()) {
        PlotPrm = kept;
        return;
    }
    // The file gets what the boxes show now, as they were read into PlotPrm just above. The dialog
    // stays open, and the plotter's own settings are written only on OK.
    if (!SavePlotConfigFile(path, PlotIO)) {
        ShowWriteError(path);
        return;
    }
    // The folder is remembered after a successful save. A path that could not be written does not
    // become the next starting point.
    configDir_ = QFileInfo(path).absolutePath();
    RegIni->WriteString(PlottersSection, u"ConfigDir"_s, configDir_);
}

// Loads a configuration file into PlotPrm and shows it in the controls. The plotter's settings on
// disk stay as they are until OK is pressed.
void Tcpltf3::BitBtn8Click()
{
    configDir_ = RegIni->ReadString(PlottersSection, u"ConfigDir"_s, QDir::currentPath());
    TFileDialogRequest request;
    request.filter = P("pm119", u"Файл конфигурации (*.plc)|*.plc") + u'|' + SysMsg(u"cm047"_s);
    request.defaultExt = u"plc"_s;
    request.initialDir = configDir_;
    request.mustExist = true;
    QString path;
    if (!DialogService().FileDialog(request, path))
        return;
    if (!LoadPlotConfigFile(path, PlotIO)) {
        ShowUnreadFile(path);
        return;
    }
    configDir_ = QFileInfo(path).absolutePath();
    RegIni->WriteString(PlottersSection, u"ConfigDir"_s, configDir_);
    FillPlotSettingsControls();
    // Filling has just noted the loaded values as the ones shown, so OK would see no change and
    // would not store them. The flag forces the write. It is set after the fill, when the values
    // are in the boxes.
    loadedFromFile_ = true;
}

// Opens the connection dialog. After its OK the parameters are read again from the settings and
// the controls refilled, so edits made here and not yet stored are replaced. The values then match
// the settings, and the flag for a loaded file is cleared.
void Tcpltf3::Button14Click()
{
    Tcdbf12n connection(this);
    if (connection.exec() == mrOk) {
        ReadPlotParams(*RegIni, PlotterPropSectionName(CurrentPlotter), PlotIO);
        FillPlotSettingsControls();
        loadedFromFile_ = false;
    }
}

// Runs the calibration dialog and, on its OK, takes over the two factors and the gap and switches
// calibration on, in the box and in memory. The figures are members of that dialog, so it is
// deleted only after they have been read.
void Tcpltf3::Button18Click()
{
    auto *calibration = new Tcpltf8(this);
    const int32_t result = calibration->exec();
    if (result == mrOk) {
        PlotPrm.PlotCorX = calibration->XMult;
        PlotPrm.PlotCorY = calibration->YMult;
        PlotPrm.PlotGapCor = calibration->GAP;
        Ctl<QCheckBox>(u"CheckBox51"_s)->setChecked(true);
        SetCalibration(true);
    }
    RunRule(ShowCalibrationLabels);
    delete calibration;
    // Cancel there is Cancel here, and like every Cancel it undoes what was clicked into memory.
    if (result != mrOk)
        Button9Click();
}

void Tcpltf3::Button26Click()
{
    Tcplt9 colors(this);
    colors.exec();
}

// Serves the font buttons of two pages. The font is read again from the settings first, so the
// font dialog starts from what is stored. A choice is written at once and does not wait for OK.
void Tcpltf3::Button7Click()
{
    ReadFontSettings(PlotFontSection, PlotTextFont);
    QFont font = PlotTextFont.ToQFont();
    if (DialogService().FontDialog(font)) {
        const TFont chosen = TFont::FromQFont(font);
        // Only name, size and style are taken over. The other members, the colour shown in Shape4
        // among them, keep their values, since assigning the whole font would replace them with
        // what came back from QFont.
        PlotTextFont.Name = chosen.Name;
        PlotTextFont.Size = chosen.Size;
        PlotTextFont.Style = chosen.Style;
        WriteFontSettings(PlotFontSection, PlotTextFont);
    }
    ShowColors();
}

// Appends the placeholder of a menu entry to the current annotation line. The page in front
// decides which grid is meant, as the menu serves both.
void Tcpltf3::m1Click(const QAction *item)
{
    QTableWidget *grid = PageControl1->currentWidget() == TabMark ? StringGrid2 : StringGrid1;
    // With no cell selected currentRow is -1, and the first line is used.
    const int32_t row = std::max(0, grid->currentRow());
    if (!grid->item(row, 0))
        grid->setItem(row, 0, new QTableWidgetItem);
    grid->item(row, 0)->setText(grid->item(row, 0)->text() + GetMenuItemWord(item));
}

// Loads annotation lines from a file into one of the grids. Lines beyond the grid's rows are
// dropped: of eight lines, the first six remain.
void Tcpltf3::ListLoadClick(QTableWidget *grid)
{
    QStringList lines;
    if (!LoadMarksListByDialog(lines))
        return;
    while (lines.size() > grid->rowCount())
        lines.removeLast();
    // A blank line becomes a single space, so its cell is still overwritten and the lines below
    // keep their places. The space is trimmed away again when the grid is read on OK.
    for (QString &line : lines)
        if (TrimStr(line).isEmpty())
            line = u" "_s;
    SetGridRows(grid, lines);
}

void Tcpltf3::ListSaveClick(QTableWidget *grid)
{
    SaveMarksListByDialog(GridRows(grid));
}

// Works on the folder stored in PlotPrm, not on a text just typed in Edit26. A folder that may not
// be cleared is reported before any question is asked.
void Tcpltf3::Button15Click()
{
    const QString folder = PlotPrm.PlotFolder;
    TClearFailure failure;
    if (!PlotFolderClearable(folder)) {
        // Called just for the reason: the folder has failed the same check, so the call fills in
        // the record and returns without deleting anything.
        ClearPlotFolder(folder, &failure);
        ShowError(ClearFailureText(failure, true));
        return;
    }
    // An answer of 0 means yes. With another answer the second condition is not evaluated, so
    // nothing is deleted and no error is shown.
    if (AskYesNo(SubstStr(P("plt12", u"Удалить все файлы папки %s?"), folder), true) == 0 &&
        !ClearPlotFolder(folder, &failure))
        ShowError(ClearFailureText(failure, false));
}

// The file goes into PlotPrm at once, and the box and the preview are then set from it, so that
// all three agree.
void Tcpltf3::SpeedButton2Click()
{
    PlotPrm.PlotHoleFile = ChooseFileByDialog(PlotPrm.PlotHoleFile, SysMsg(u"cm303"_s));
    Ctl<QLineEdit>(u"Edit4"_s)->setText(PlotPrm.PlotHoleFile);
    ShowBmpPreview(Ctl<QLabel>(u"Image2"_s), PlotPrm.PlotHoleFile);
}

// Starts the file dialog at the vector font in use and puts the folder of the chosen file into the
// box, not the file itself. PlotPrm takes it on OK, when the path is split into folder and name.
void Tcpltf3::SpeedButton3Click()
{
    const TPlotParams &p = PlotPrm;
    const QString start = AddBackslash(AddBackslash(p.Plot2DFontDir.isEmpty() ? WorkDir : p.Plot2DFontDir) +
                                       p.Plot2DFontName) +
                          u"FontData.2d"_s;
    TFileDialogRequest request;
    request.filter = u"2dfont|*.2d"_s;
    request.initialDir = QFileInfo(start).absolutePath();
    request.fileName = start;
    QString path;
    if (DialogService().FileDialog(request, path))
        Ctl<QLineEdit>(u"Edit12"_s)->setText(QFileInfo(path).absolutePath());
}

// Unpacks a font archive into a folder of its own under the working folder and enters that folder
// in the box. The folder is named after the archive without its last extension, so "block.new.2df"
// goes to "block.new".
void Tcpltf3::BitBtn7Click()
{
    TFileDialogRequest request;
    request.filter = u"Font|*.2df"_s;
    request.initialDir = DepositoryDir;
    QString pack;
    if (!DialogService().FileDialog(request, pack))
        return;
    const QString folder = AddBackslash(WorkDir) + QFileInfo(pack).completeBaseName();
    if (UnpackArchiveToFolder(pack, folder))
        ShowInformation(u"Ok"_s);
    else
        ShowError(PackErrorText.isEmpty() ? SubstStr(SysMsg(u"cm011"_s), pack) : PackErrorText);
    Ctl<QLineEdit>(u"Edit12"_s)->setText(folder);
}

// ---- entry points ---------------------------------------------------------------------------------------

int32_t ShowPlotSettings(const QString &page)
{
    // The dialog is made on the first call and reused after that. It has no parent to delete it,
    // so FreePlotSettings has to.
    if (!cpltf3)
        cpltf3 = new Tcpltf3;
    // The page is given by its control name, such as "TabSheet5". A name that is unknown, or
    // belongs to a control that is not a page, is ignored, and the dialog opens on the page it
    // showed last.
    if (QWidget *w = cpltf3->Ctl(page); w && cpltf3->PageControl1->indexOf(w) >= 0)
        cpltf3->PageControl1->setCurrentWidget(w);
    return cpltf3->exec();
}

// Harmless when the dialog was never opened, since deleting a null pointer does nothing. Call it
// while the QApplication still exists, as widgets must not outlive it.
void FreePlotSettings()
{
    delete cpltf3.data();
    cpltf3 = nullptr;
}
