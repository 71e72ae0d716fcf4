#include "f_pltlon.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_memmod.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_unitpanels.h"
#include "d_units.h"
#include "f_fsize.h"
#include "f_pltque.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "pl_entry.h"
#include "pl_markjob.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_protocol.h"
#include "pl_writer.h"
#include "v_paintbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

TPlotEntryServices PlotEntryServices;
std::function<std::unique_ptr<TPlotPreview>(QWidget *paintBox)> MakePlotPreview;
std::function<bool(QWidget *owner, bool markerPage)> PlotSettingsDialog;

namespace
{

const QString PlottersSectionPltlon = u"plotters"_s;
const QString MarkMainSection = u"MARKMAIN"_s;

QString Msg(const char *key)
{
    return PlotterMsg(QString::fromLatin1(key));
}

// A group caption with a blank on either side, as the group boxes show them.
QString GroupCaption(const char *key)
{
    return u" "_s + Msg(key).trimmed() + u" "_s;
}

Tfpltlon *sharedDialog = nullptr;

} // namespace

Tfpltlon::Tfpltlon(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"fpltlon"_s);
    auto tool = [this](const char *name, const char *hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(Msg(hint));
        b->setText(Msg(hint));
        return b;
    };
    ToolButton1 = tool("ToolButton1", "p90x");
    ToolButton5 = tool("ToolButton5", "p92x");
    ToolButton3 = tool("ToolButton3", "p93x");
    ToolButton2 = tool("ToolButton2", "p94x");
    ToolButton6 = tool("ToolButton6", "p95x");
    ToolButton4 = tool("ToolButton4", "p91x");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // The box takes the width the tools leave (FitPlotterBox); a name longer than that is cut short in the
    // box and shown whole in its list.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(20);
    ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    CheckBox1 = new QCheckBox(Msg("p96x"), this);
    CheckBox1->setObjectName(u"CheckBox1"_s);

    GroupBox1 = new QGroupBox(GroupCaption("p97x"), this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    Label1 = new QLabel(SysMsg(u"s79"_s), GroupBox1);
    Edit1 = new QLineEdit(u"1"_s, GroupBox1);
    Edit1->setObjectName(u"Edit1"_s);
    UpDown1Up = new QToolButton(GroupBox1);
    UpDown1Up->setObjectName(u"UpDown1Up"_s);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Up->setText(u"\u25B2"_s);
    UpDown1Down = new QToolButton(GroupBox1);
    UpDown1Down->setObjectName(u"UpDown1Down"_s);
    UpDown1Down->setArrowType(Qt::DownArrow);
    UpDown1Down->setText(u"\u25BC"_s);
    auto *copies = new QHBoxLayout(GroupBox1);
    copies->addWidget(Label1);
    copies->addWidget(Edit1);
    MarkRequired(Edit1);
    copies->addWidget(UpDown1Up);
    copies->addWidget(UpDown1Down);

    GroupBox2 = new QGroupBox(GroupCaption("px107"), this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    // Named again with the length unit as each showing fills the boxes (LoadGradeSettings).
    Label2 = new QLabel(Msg("px99") + LengthUnitCaption(), GroupBox2);
    Label3 = new QLabel(Msg("px100") + LengthUnitCaption(), GroupBox2);
    Label4 = new QLabel(Msg("px101"), GroupBox2);
    Edit2 = new QLineEdit(GroupBox2);
    Edit2->setObjectName(u"Edit2"_s);
    Edit3 = new QLineEdit(GroupBox2);
    Edit3->setObjectName(u"Edit3"_s);
    Edit4 = new QLineEdit(GroupBox2);
    Edit4->setObjectName(u"Edit4"_s);
    CheckBox2 = new QCheckBox(Msg("px102"), GroupBox2);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    CheckBox3 = new QCheckBox(Msg("px103"), GroupBox2);
    CheckBox3->setObjectName(u"CheckBox3"_s);
    CheckBox3->setChecked(true);
    CheckBox4 = new QCheckBox(Msg("px104"), GroupBox2);
    CheckBox4->setObjectName(u"CheckBox4"_s);
    ListBox1 = new QListWidget(GroupBox2);
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    ListBox1->setMinimumHeight(100);
    Button3 = new QPushButton(Msg("px105"), GroupBox2);
    Button3->setObjectName(u"Button3"_s);
    ToolButton7 = new QToolButton(GroupBox2);
    ToolButton7->setObjectName(u"ToolButton7"_s);
    ToolButton7->setToolTip(Msg("px106"));
    ToolButton7->setText(Msg("px106"));
    auto *grades = new QGridLayout(GroupBox2);
    grades->addWidget(Label2, 0, 0);
    grades->addWidget(Edit2, 0, 1);
    grades->addWidget(Label3, 1, 0);
    grades->addWidget(Edit3, 1, 1);
    grades->addWidget(Label4, 2, 0);
    grades->addWidget(Edit4, 2, 1);
    // 0 seconds turns the automatic layout off: it is typed, never taken from a box left empty.
    MarkRequired(Edit4, Label4->text());
    grades->addWidget(CheckBox2, 0, 2);
    grades->addWidget(CheckBox3, 1, 2);
    grades->addWidget(CheckBox4, 2, 2);
    grades->addWidget(ListBox1, 0, 3, 4, 1);
    grades->addWidget(Button3, 3, 0);
    grades->addWidget(ToolButton7, 3, 1);

    Label5 = new QLabel(this);
    Label5->setObjectName(u"Label5"_s);
    OkBtn = new QPushButton(u"OK"_s, this);
    OkBtn->setObjectName(u"OkBtn"_s);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(SysMsg(u"b01"_s), this);
    CancelBtn->setObjectName(u"CancelBtn"_s);
    FileBtn = new QPushButton(Msg("p98x"), this);
    FileBtn->setObjectName(u"FileBtn"_s);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setMinimumHeight(240);
    auto *box = new TPaintBox;
    box->setObjectName(u"PaintBox1"_s);
    box->OnPaint = [this] { PaintPreview(); };
    box->installEventFilter(this);
    PaintBox1 = box;
    ScrollBox1->setWidget(PaintBox1);

    auto *tools = new QHBoxLayout;
    tools_ = tools;
    for (QWidget *w : {static_cast<QWidget *>(ToolButton1), static_cast<QWidget *>(ToolButton5),
                       static_cast<QWidget *>(ToolButton3), static_cast<QWidget *>(ToolButton2),
                       static_cast<QWidget *>(ToolButton6), static_cast<QWidget *>(ToolButton4),
                       static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(CheckBox1)})
        tools->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label5, 1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(FileBtn);
    auto *all = new QVBoxLayout(this);
    all->addLayout(tools);
    all->addWidget(GroupBox1);
    all->addWidget(GroupBox2);
    all->addLayout(buttons);
    all->addWidget(ScrollBox1, 1);

    connect(ToolButton1, &QToolButton::clicked, this, [this] { QueueClick(); });
    connect(ToolButton4, &QToolButton::clicked, this, [this] { SettingsClick(); });
    connect(ToolButton5, &QToolButton::clicked, this, [this] {
        if (mw)
            mw->ZoomByFrame();
    });
    connect(ToolButton3, &QToolButton::clicked, this, [this] {
        if (mw)
            mw->ZoomIn();
    });
    connect(ToolButton2, &QToolButton::clicked, this, [this] {
        if (mw)
            mw->ZoomOut();
    });
    connect(ToolButton6, &QToolButton::clicked, this, [this] {
        if (mw)
            mw->ShowWhole();
    });
    connect(ToolButton7, &QToolButton::clicked, this, [this] { RebuildPreview(); });
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { PlotterChange(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { PreviewCheckClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { SizeClick(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { SizeListClick(); });
    connect(UpDown1Up, &QToolButton::clicked, this,
            [this] { Edit1->setText(QString::number(std::min(100, TakeCopies() + 1))); });
    connect(UpDown1Down, &QToolButton::clicked, this,
            [this] { Edit1->setText(QString::number(std::max(1, TakeCopies() - 1))); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(FileBtn, &QPushButton::clicked, this, [this] { FileClick(); });

    copy = 1;
    setWindowTitle(Msg("p87"));
    if (MakePlotPreview)
        mw = MakePlotPreview(PaintBox1);
    CheckBox1->setChecked(false);
    ShowPreviewPanel(false);
}

Tfpltlon::~Tfpltlon()
{
    DeleteJobFile();
    mw.reset();
    if (sharedDialog == this)
        sharedDialog = nullptr;
}

void Tfpltlon::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tfpltlon::hideEvent(QHideEvent *event)
{
    DeleteJobFile();
    QDialog::hideEvent(event);
}

bool Tfpltlon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PaintBox1 && mw && showpic) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            if (mw->HandleEvent(event))
                return true;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfpltlon::DeleteJobFile()
{
    if (exfile && !filen.isEmpty())
        QFile::remove(ResolveCase(filen));
    exfile = false;
}

void Tfpltlon::ShowPreviewPanel(bool on)
{
    if (showpic != on || ScrollBox1->isVisible() != on) {
        const int32_t h = ScrollBox1->height();
        ScrollBox1->setVisible(on);
        if (isVisible()) {
            int32_t grown = std::max(100, height() + (on ? h : -h));
            // On a small screen the grown dialog stays on it: the preview takes the room there is.
            if (const QScreen *sc = screen()) {
                const QRect room = sc->availableGeometry();
                const int32_t frame = frameGeometry().height() - height();
                grown = std::min(grown, std::max(height(), room.height() - frame));
                resize(width(), grown);
                if (frameGeometry().bottom() > room.bottom())
                    move(x(), std::max(room.top(), room.bottom() + 1 - frameGeometry().height()));
            } else {
                resize(width(), grown);
            }
        }
    }
    showpic = on;
    for (QToolButton *b : {ToolButton5, ToolButton3, ToolButton2, ToolButton6})
        b->setEnabled(on);
    ListBox1->setEnabled(!on);
}

void Tfpltlon::PreviewCheckClick()
{
    if (mmd)
        FillSizes();
    ShowPreviewPanel(CheckBox1->isChecked());
    if (showpic)
        PaintBox1->update();
}

void Tfpltlon::FillPlotters()
{
    QStringList names;
    FillPlotterList(names);
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(std::clamp(CurrentPlotterNumber() - 1, -1, int32_t(names.size()) - 1));
    FitPlotterBox();
}

void Tfpltlon::FitPlotterBox()
{
    // An entry names the plotter and the folder it writes to: the box shows it whole where the screen leaves
    // room beside the tools, and is never so wide that the dialog leaves the screen.
    int32_t widest = 0;
    const QFontMetrics metrics(ComboBox1->font());
    for (int32_t i = 0; i < ComboBox1->count(); ++i)
        widest = std::max(widest, int32_t(metrics.horizontalAdvance(ComboBox1->itemText(i))));
    ComboBox1->setMinimumWidth(0);
    const int32_t least = ComboBox1->sizeHint().width();
    QStyleOptionComboBox option;
    option.initFrom(ComboBox1);
    const int32_t whole =
        style()
            ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), ComboBox1)
            .width();
    int32_t room = whole;
    if (const QScreen *sc = screen()) {
        const QMargins frame = WindowFrameMargins(this);
        const QMargins margins = layout()->contentsMargins();
        const int32_t beside = tools_->sizeHint().width() - least;
        room = sc->availableGeometry().width() - frame.left() - frame.right() - margins.left() -
               margins.right() - beside;
        ComboBox1->view()->setMinimumWidth(std::min(whole, sc->availableGeometry().width()));
    }
    ComboBox1->setMinimumWidth(std::max(least, std::min(whole, room)));
}

void Tfpltlon::FillSizes()
{
    if (!mmd || !mmd->cm)
        return;
    SizeRec &sz = mmd->cm->md.sz;
    FillSizeListBox(ListBox1, sz, sz.grdp);
}

void Tfpltlon::FormShow()
{
    copy = 1;
    Edit1->setText(u"1"_s);
    setWindowTitle(Msg("p87"));
    FillPlotters();
    CurrentPlotter = CurrentPlotterNumber();
    CheckBox1->setChecked(RegIni->ReadBool(MarkMainSection, u"showpic"_s, false));
    ShowPreviewPanel(CheckBox1->isChecked());
    ToolButton4->setEnabled(PlotSettingsDialog != nullptr);
    switch (modetype) {
    case 1:
        exfile = false;
        GroupBox2->hide();
        GroupBox1->show();
        filen.clear();
        break;
    case 2:
        GroupBox1->hide();
        GroupBox2->hide();
        exfile = true;
        break;
    default: {
        exfile = false;
        // The compaction runs in this process on any machine, so the option is always offered.
        CheckBox4->setVisible(true);
        CheckBox4->setEnabled(true);
        GroupBox2->move(15, 40);
        GroupBox2->show();
        GroupBox1->hide();
        if (!mmd || !mmd->cm)
            break;
        const ModelRec &md = mmd->cm->md;
        const bool sizes = SizeCount(md.sz) != 0;
        ListBox1->setVisible(sizes);
        Button3->setVisible(sizes);
        FillSizes();
        ListBox1->setEnabled(!showpic);
        if (md.dp.cm.name != modnam) {
            ListBox1->clearSelection();
            const int32_t base = int32_t(md.sz.basesize) - int32_t(md.sz.minsize);
            if (base >= 0 && base < ListBox1->count())
                ListBox1->item(base)->setSelected(true);
        }
        modnam = md.dp.cm.name;
        // The preview and a plot at once cut the first size of the nests.
        PlotCutSizeIndex = 1;
        LoadGradeSettings();
        break;
    }
    }
    RebuildPreview();
    // The plotter's name may have widened the dialog since it was placed.
    layout()->activate();
    KeepWindowOnScreen(this);
    FocusDefault();
}

void Tfpltlon::FocusDefault()
{
    // The dialog keeps the control last pressed; a button with the focus would take Enter from OK.
    if (OkBtn->isEnabled())
        OkBtn->setFocus();
    else
        ComboBox1->setFocus();
}

void Tfpltlon::LoadGradeSettings()
{
    const QString section = PlotterSectionName(CurrentPlotter);
    const QString list = RegIni->ReadString(section, u"listsize"_s, u"0,1000,5"_s);
    gr.GradeListX = CommaFieldWord(list, 1);
    gr.GradeListY = CommaFieldWord(list, 2);
    gr.GradeDY = CommaFieldWord(list, 3);
    gr.GradeBSym = RegIni->ReadBool(section, u"buildsym"_s, true);
    // The dialog lives for the run: its captions name the length unit the boxes show now.
    Label2->setText(Msg("px99") + LengthUnitCaption());
    Label3->setText(Msg("px100") + LengthUnitCaption());
    SetEditLength(Edit2, float(gr.GradeListY));
    SetEditLength(Edit3, float(gr.GradeDY));
    CheckBox2->setChecked(gr.GradeBSym);
    gr.calctime = RegIni->ReadInteger(PlottersSectionPltlon, u"calctime"_s, gr.calctime);
    gr.ss = RegIni->ReadBool(PlottersSectionPltlon, u"tressalock"_s, gr.ss);
    const bool seamsBuilt = mmd && mmd->cm && mmd->cm->wsew;
    CheckBox3->setEnabled(!seamsBuilt);
    if (seamsBuilt)
        CheckBox3->setChecked(true);
    Edit4->setText(QString::number(gr.calctime));
    CheckBox4->setChecked(gr.ss);
}

bool Tfpltlon::TakeGradeSettings()
{
    // A box that holds no number is named and leaves the settings as they were.
    const TTypedNumbers typed;
    const calcgrdparam kept = gr;
    gr.GradeListY = GetEditLengthRounded(Edit2, 0, 10000);
    gr.GradeDY = GetEditLengthRounded(Edit3, 0, 100);
    gr.calctime = EditIntClamped(Edit4, 0, 10000);
    if (typed.Refused()) {
        gr = kept;
        return false;
    }
    gr.GradeBSym = CheckBox2->isChecked();
    gr.ss = CheckBox4->isChecked();
    gr.sew = CheckBox3->isChecked();
    if (mmd && mmd->cm) {
        SizeRec &sz = mmd->cm->md.sz;
        for (int32_t i = 0; i < ListBox1->count(); ++i) {
            const size_t s = size_t(sz.minsize) + size_t(i);
            if (s < sz.grdp.usesize.size())
                sz.grdp.usesize[s] = ListBox1->item(i)->isSelected();
        }
    }
    return true;
}

uint16_t Tfpltlon::TakeCopies()
{
    return uint16_t(EditIntClamped(Edit1, 1, 100));
}

bool Tfpltlon::TakeJobBoxes()
{
    const TTypedNumbers typed;
    if (modetype == 0 && !TakeGradeSettings())
        return false;
    if (modetype == 1)
        TakeCopies();
    return !typed.Refused();
}

void Tfpltlon::BuildGradeFile()
{
    if (!mmd || !mmd->cm || !pg)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DeleteJobFile();
    filen.clear();
    QString fn;
    if (!mmd->GradesTOPlotQue(mmd->cm->md, gr, 1, false, *pg, fn) && !fn.isEmpty()) {
        // A job file that could not be written whole is no job: it goes, so that OK has nothing to queue.
        QFile::remove(ResolveCase(fn));
        fn.clear();
    }
    filen = fn;
    exfile = !filen.isEmpty();
    builtgr_ = gr;
    const SizeRec &sz = mmd->cm->md.sz;
    builtSizes_.assign(sz.grdp.usesize.begin(), sz.grdp.usesize.end());
    QApplication::restoreOverrideCursor();
}

bool Tfpltlon::GradeSettingsChanged()
{
    if (modetype != 0 || !mmd || !mmd->cm)
        return false;
    TakeGradeSettings();
    const calcgrdparam &a = gr;
    const calcgrdparam &b = builtgr_;
    const SizeRec &sz = mmd->cm->md.sz;
    const std::vector<bool> sizes(sz.grdp.usesize.begin(), sz.grdp.usesize.end());
    return filen.isEmpty() || a.GradeListX != b.GradeListX || a.GradeListY != b.GradeListY ||
           a.GradeDY != b.GradeDY || a.calctime != b.calctime || a.GradeBSym != b.GradeBSym || a.ss != b.ss ||
           a.sew != b.sew || sizes != builtSizes_;
}

void Tfpltlon::LoadJobPlotter(int32_t n, PlotDrawType kind)
{
    if (PlotEntryServices.LoadPlotterForJob) {
        PlotEntryServices.LoadPlotterForJob(n, kind);
        return;
    }
    ReadPlotterParams(n, PlotIO);
    ReadPlotParams(*RegIni, PlotterPropSectionName(n), PlotIO);
    AutoPageSize();
    PlotPicKind = kind;
}

void Tfpltlon::RebuildPreview()
{
    q = queuerec();
    CurrentPlotter = CurrentPlotterNumber();
    ReadPlotterParams(CurrentPlotter, PlotIO);
    const int32_t type = PlotIO.PlotType;
    fileOutputPossible_ = type != 1 && (type != 58 || FastReportEnabled());
    OkBtn->setEnabled(ComboBox1->currentIndex() >= 0 && !PlotIO.PlotIgnoreQue);
    switch (modetype) {
    case 0:
        plotmode = PltGrade;
        LoadJobPlotter(CurrentPlotter, PltGrade);
        // Without a model the grades boxes were never filled: there is nothing to read from them yet.
        if (mmd && mmd->cm)
            TakeGradeSettings();
        BuildGradeFile();
        if (pg) {
            plotpicsizex0 = pg->dl;
            plotpicsizey0 = pg->hl;
            q.comment = pg->comment;
            q.ncomment = uint16_t(std::max(0, pg->sz));
        }
        break;
    case 1:
        if (!mm)
            return;
        plotmode = MarkerJobKind(*mm);
        LoadJobPlotter(CurrentPlotter, plotmode);
        MarkerJobPicture(*mm, plotmode,
                         PlotEntryServices.MarkerTitleWidth ? PlotEntryServices.MarkerTitleWidth(*mm) : 0,
                         plotpicsizex0, plotpicsizey0, q);
        break;
    default:
        plotmode = PltSegment;
        LoadJobPlotter(CurrentPlotter, PltSegment);
        break;
    }
    PlotPicLength = PlotEndAllowance() + plotpicsizex0 + 2 * PlotMarginX();
    PlotPicWidth = plotpicsizey0 + 2 * PlotMarginY();
    AutoPageSize();
    const lenformat lf = ReadLengthFormat();
    Label5->setText(FormatLength(lf, PlotPicLength) + u" x "_s + FormatLength(lf, PlotPicWidth) +
                    LengthUnitCaption());
    if (mw) {
        mw->FitMedia(PlotTotalLength(), PlotTotalWidth(), PlotAddFrame);
        mw->ShowWhole();
    }
    FileBtn->setVisible(PlotFileOutput);
    // Without the plotting of a queue entry there is nothing that could write the file.
    FileBtn->setEnabled(fileOutputPossible_ && PlotPagesAlong() * PlotPagesAcross() == 1 &&
                        PlotEntryServices.PlotQueueEntry != nullptr);
    PaintBox1->update();
}

bool Tfpltlon::JobFileMissing() const
{
    // Another program may have cleared the queue folder since the build.
    return modetype == 0 && (filen.isEmpty() || !QFileInfo::exists(ResolveCase(filen)));
}

void Tfpltlon::PaintPreview()
{
    if (!showpic || !mw)
        return;
    const int32_t across = PlotPagesAcross();
    for (int32_t i = 0; i < across; ++i) {
        const int32_t along = PlotPagesAlong();
        for (int32_t j = 0; j < along; ++j) {
            // Sheets are drawn edge to edge on screen; the overlaps come back with the next loading.
            PlotPrm.PlotAddGlueX = 0;
            PlotPrm.PlotAddGlueY = 0;
            mw->DrawMedia(j + 1, i + 1, float(j) * PlotSheetX(), float(i) * PlotSheetY());
        }
    }
    mw->DrawPictureFile(CurrentPlotter, mm, plotmode, filen, pg.get(), PlotMarginX(), PlotMarginY());
}

void Tfpltlon::StoreShowSettings()
{
    RegIni->WriteBool(MarkMainSection, u"showpic"_s, CheckBox1->isChecked());
}

void Tfpltlon::StoreOkSettings()
{
    StoreShowSettings();
    StoreAutoPageSize();
}

void Tfpltlon::OkClick()
{
    // A box that holds no number keeps the dialog open: nothing is queued or stored.
    if (!TakeJobBoxes())
        return;
    SaveDefaultPlotter(ComboBox1->currentIndex());
    // The job queued is the one the boxes show.
    if (!showpic || GradeSettingsChanged() || JobFileMissing())
        RebuildPreview();
    // No job file could be made (the build said where and why): nothing to queue, and the user may mend it.
    if (JobFileMissing())
        return;
    // The job goes to the chosen plotter's queue, so that is the queue that must be free.
    if (PlotQueueBusy(CurrentPlotter)) {
        ShowError(Msg("plt47"));
        return;
    }
    // A grades job is queued here, so that a refusal (the queue full or in use, No to a queue that cannot be
    // read, a failed write) goes back to the dialog as it was; the settings go with the queued job.
    if (modetype == 0 && mmd && mmd->cm && pg) {
        pg->comment = q.comment;
        if (!QueueGradeJob(CurrentPlotter, *pg)) {
            FocusDefault();
            return;
        }
        filen = pg->filename;
        queued_ = true;
    }
    copy = TakeCopies();
    exfile = false;
    done(mrOk);
}

void Tfpltlon::FileClick()
{
    if (!TakeJobBoxes())
        return;
    if (!PlotEntryServices.PlotQueueEntry)
        return;
    // The plot is drawn from the job file: one that could not be made is tried again, and told again.
    if (JobFileMissing()) {
        RebuildPreview();
        if (JobFileMissing()) {
            FocusDefault();
            return;
        }
    }
    CurrentPlotter = CurrentPlotterNumber();
    // The preview's paint sets the sheet overlaps to 0 in the shared parameters: the output reads them anew.
    LoadJobPlotter(CurrentPlotter, plotmode);
    PlotIO.PlotIgnoreQue = true;

    picture &pic = PlotPictures[0];
    pic = picture();
    PlotPictureCount = 1;
    pic.x = PlotPicLength;
    pic.y = PlotPicWidth;
    pic.q = q;
    queuerec &e = pic.q;
    switch (modetype) {
    case 0:
        pic.t = PltGrade;
        e.plttype = 2;
        e.name = mmd && mmd->cm ? mmd->cm->md.dp.cm.name : QString();
        e.marknum = 0;
        break;
    case 1:
        if (!mm)
            return;
        pic.t = MarkerJobKind(*mm);
        e.plttype = pic.t == PltMark ? 0 : 1;
        e.name = MarkerJobName(*mm);
        e.marknum = MarkerJobNumber(*mm);
        break;
    default:
        pic.t = PltSegment;
        e.plttype = 3;
        e.name = u"SEGMENTS"_s;
        e.marknum = 0;
        e.comment.clear();
        e.ncomment = 0;
        break;
    }
    e.pltfile = FileNamePart(filen);
    e.d = PlotPicLength;
    e.h = PlotPicWidth;
    if (e.name != prevname || e.marknum != prevnum)
        PlotJobCounter = 0;

    PlotFileCancelled = false;
    PlotJobFailed = false;
    PlotEntryServices.PlotQueueEntry(mm, pg.get(), 0);
    TPlotNameEntry names;
    names.name = e.name;
    names.kind = pic.t;
    names.marknum = e.marknum;
    EndPlotJob(TPlotEntryNames(names), true);
    prevname = e.name;
    prevnum = e.marknum;
    // A plot that made no file (its save cancelled, or a failure told in its box) leaves the dialog open as
    // it was, with nothing stored or recorded: the user goes back a step, not out.
    if (PlotFileCancelled || PlotJobFailed) {
        FocusDefault();
        return;
    }

    quex one;
    one.nque = 1;
    one.queue.push_back(e);
    one.outfile = PlotOutputFile;
    LogPlotEvent(1, one);
    LogPlotEvent(5, one);
    copy = TakeCopies();
    StoreShowSettings();
    done(mrCancel);
}

void Tfpltlon::QueueClick()
{
    const int32_t n = ComboBox1->currentIndex() + 1;
    if (n < 1)
        return;
    if (PlotQueueBusy(n)) {
        ShowError(Msg("plt47"));
        return;
    }
    CurrentPlotter = n;
    PlotQueueDialog(this).exec();
}

void Tfpltlon::SettingsClick()
{
    if (!PlotSettingsDialog)
        return;
    QStringList before;
    for (int32_t i = 0; i < ComboBox1->count(); ++i)
        before << ComboBox1->itemText(i);
    const bool taken = PlotSettingsDialog(this, plotmode == PltMark);
    // The settings' plotter connection stores its model at once: the box names what the plotters are now.
    FillPlotters();
    QStringList after;
    for (int32_t i = 0; i < ComboBox1->count(); ++i)
        after << ComboBox1->itemText(i);
    if (taken || after != before)
        RebuildPreview();
    layout()->activate();
    KeepWindowOnScreen(this);
}

void Tfpltlon::PlotterChange()
{
    SaveDefaultPlotter(ComboBox1->currentIndex());
    RebuildPreview();
}

void Tfpltlon::SizeClick()
{
    if (!mmd || !mmd->cm)
        return;
    SizeRec &sz = mmd->cm->md.sz;
    TakeGradeSettings();
    bool chosen = false;
    {
        TFSize chooser(this);
        chosen = chooser.SelectSizes(sz, sz.grdp);
    }
    if (chosen) {
        FillSizes();
        RebuildPreview();
    }
}

void Tfpltlon::SizeListClick()
{
    if (showpic)
        FillSizes();
}

void Tfpltlon::BeginPlotMod(TMemMod &mod)
{
    mmd = &mod;
    mm = nullptr;
    modetype = 0;
    queued_ = false;
    pg = std::make_unique<plotgrade>();
    // A placeholder's square is never plotted: the job goes without those pieces, and says which.
    const QStringList leftOut = mod.ADLeftOutTexts();
    if (!leftOut.isEmpty())
        ShowWarning(leftOut.join(u'\n'));
}

bool Tfpltlon::EndPlotMod(int32_t result)
{
    const bool queued = result == mrOk && queued_;
    queued_ = false;
    // A job file that no entry names would only lie in the queue folder.
    if (!queued)
        exfile = !filen.isEmpty();
    // A job not queued stores nothing.
    if (queued) {
        TakeGradeSettings();
        const QString section = PlotterSectionName(CurrentPlotter);
        RegIni->WriteString(section, u"listsize"_s,
                            QString::number(gr.GradeListX) + u","_s + QString::number(gr.GradeListY) +
                                u","_s + QString::number(gr.GradeDY));
        RegIni->WriteBool(section, u"buildsym"_s, gr.GradeBSym);
        RegIni->WriteInteger(PlottersSectionPltlon, u"calctime"_s, gr.calctime);
        RegIni->WriteBool(PlottersSectionPltlon, u"tressalock"_s, gr.ss);
        StoreOkSettings();
    }
    DeleteJobFile();
    pg.reset();
    return queued;
}

bool Tfpltlon::SendPlotMod(TMemMod &mod)
{
    BeginPlotMod(mod);
    return EndPlotMod(exec());
}

void Tfpltlon::BeginPlotLO(fullmark &marker)
{
    mm = &marker;
    mmd = nullptr;
    modetype = 1;
}

bool Tfpltlon::EndPlotLO(int32_t result, bool send)
{
    if (result != mrOk || !mm)
        return false;
    if (send)
        for (int32_t i = 1; i <= copy; ++i)
            QueueMarker(CurrentPlotter, *mm, MarkerJobName(*mm), MarkerJobNumber(*mm),
                        uint16_t(copy > 1 ? i : 0));
    StoreOkSettings();
    return true;
}

bool Tfpltlon::SendPlotLO(fullmark &marker, bool send)
{
    BeginPlotLO(marker);
    return EndPlotLO(exec(), send);
}

bool Tfpltlon::SendPlotSegm(const QString &fileName, float width, float length)
{
    mm = nullptr;
    mmd = nullptr;
    modetype = 2;
    filen = fileName;
    plotpicsizex0 = length;
    plotpicsizey0 = width;
    if (exec() != mrOk)
        return false;
    StoreOkSettings();
    return true;
}

Tfpltlon &PlotOutputDialog(QWidget *owner)
{
    if (sharedDialog == nullptr)
        sharedDialog = new Tfpltlon(owner);
    return *sharedDialog;
}

bool SendModelToPlotter(TMemMod &mod)
{
    return PlotOutputDialog().SendPlotMod(mod);
}
