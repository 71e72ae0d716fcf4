/*
 * Runs the modal model chooser on a selection that belongs to the caller. AskOldOrDummy keeps a
 * copy of it in saved_, points cdp at the original and starts the dialog; showEvent then makes the
 * preview buffers and fills the controls. The handlers write straight into *cdp while the user
 * browses, and done either completes that selection or puts the saved copy back. List and combo
 * changes go in three steps: the widget is read into a plain record, a catalogue call works on the
 * record, and the result is shown in the widget again. Outside a run cdp is null and there are no
 * preview buffers, so code that events can reach tests for them.
 */
#include "f_model.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_modcat.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_syst.h"
#include "f_dummymod.h"
#include "f_fpathn.h"
#include "p_path.h"
#include "te_modelboxes.h"
#include "v_modwin.h"
#include "v_paintbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

namespace
{
// The characters a model code cannot hold as a folder name.
const QString NoCodeChars = u"\"*./:<>?\\|"_s;

QLabel *NewLabel(QWidget *owner, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox *NewCheck(QWidget *owner, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, owner);
    box->setObjectName(QLatin1String(name));
    return box;
}

// With "Статус" ticked the list shows each model's status glyphs and date.
class ModelItemDelegate : public QStyledItemDelegate
{
public:
    // Keeps references, not copies: the list and the flag are read at each paint, so a change by
    // the owner shows at the next repaint without a new delegate. Both must stay alive for as long
    // as the delegate paints.
    ModelItemDelegate(const QStringList &list, const bool &withStatus, QObject *parent)
        : QStyledItemDelegate(parent), list_(list), withStatus_(withStatus)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!withStatus_) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The view uses one painter for all its items, so the background and pen set here must not
        // leak into the next one.
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        // The item is cleared with the canvas's background, which takes the colours of the item's state as an
        // owner-drawn list box gives them: a chosen entry's light text on the light ground would not show.
        painter->setBackground(option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        DrawModelListItem(*painter, index.data().toString(), option.rect, list_, true);
        painter->restore();
    }

private:
    const QStringList &list_;
    const bool &withStatus_;
};

// A state without a glyph gives a null pixmap, which empties the label it is set on. State 5 is
// drawn as a box, the other three as a ring. The pen is 3 wide and so reaches 1.5 past the shape:
// the ring from 2 to 12 covers 0.5 to 13.5 and just fits the 14 pixel square.
QPixmap LockGlyphPixmap(int32_t state)
{
    QColor colour;
    switch (state) {
    case 0:
        colour = QColor(0, 160, 0);
        break;
    case 1:
        colour = QColor(200, 0, 0);
        break;
    case 4:
        colour = QColor(220, 170, 0);
        break;
    case 5:
        colour = QColor(240, 200, 0);
        break;
    default:
        return QPixmap();
    }
    QPixmap glyph(14, 14);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3));
    if (state == 5)
        p.drawRect(3, 6, 8, 6);
    else
        p.drawEllipse(2, 2, 10, 10);
    return glyph;
}

} // namespace

// Skips every leading '@' and '~' in whatever order they come: "~@K12" gives "K12", while "K~12"
// keeps its mark because the scan stops at the first other character. An entry of marks alone
// gives an empty name.
QString ModelNameOfEntry(const QString &entry)
{
    QString name = TrimStr(entry);
    qsizetype i = 0;
    while (i < name.size() && (name[i] == u'@' || name[i] == u'~'))
        ++i;
    return name.mid(i);
}

// Must run before done(mrOk), which copies basesize into csize. With a base size of 3 just
// usesize[3] ends up true; a base size at or past the end of usesize leaves no size marked,
// instead of writing outside it.
void TakeModelSizes(dlgprocessor &dp, const ModelRec &model)
{
    dp.basesize = model.sz.basesize;
    dp.minsize = model.sz.minsize;
    dp.maxsize = model.sz.maxsize;
    dp.nsizes = model.sz.nsizes;
    dp.ngr0 = model.sz.ngr0;
    dp.usesize.fill(false);
    if (dp.basesize < dp.usesize.size())
        dp.usesize[dp.basesize] = true;
    // OK puts the choice on the base size: the size name goes with it, not the one of the model before.
    dp.cm.csname = GetSizeDefName(model.sz, model.sz.basesize);
}

// Builds the widgets, lays them out, ties the preview to its paint box and connects the handlers.
// Nothing here touches a selection, as cdp is still null; the contents come with FormActivate.
TFModel::TFModel(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FModel"_s);
    setWindowTitle(SysMsg(u"cm284"_s, u"Изделие "_s));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->setEditable(true);
    ComboBox2->setEditText(u"*"_s);
    ComboBox4 = new QComboBox(this);
    ComboBox4->setObjectName(u"ComboBox4"_s);
    Label1 = NewLabel(this, "Label1");
    Label2 = NewLabel(this, "Label2");
    Label4 = NewLabel(this, "Label4", SysMsg(u"sm65"_s, u"Маска"_s));
    Label5 = NewLabel(this, "Label5");
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->setMouseTracking(true);
    // The delegate reads lbe and statusShown_ by reference, so later changes to these two members
    // need a repaint and nothing more.
    ListBox1->setItemDelegate(new ModelItemDelegate(lbe, statusShown_, ListBox1));
    RefreshButton = new QPushButton(SysMsg(u"sm68"_s, u"Обновить список"_s), this);
    RefreshButton->setObjectName(u"RefreshButton"_s);
    PathButton = new QToolButton(this);
    PathButton->setObjectName(u"PathButton"_s);
    PathButton->setText(u"..."_s);
    PathButton->setToolTip(SysMsg(u"sm69"_s));
    CheckBox1 = NewCheck(this, "CheckBox1", SysMsg(u"cm300"_s, u"Прототипы"_s));
    CheckBox2 = NewCheck(this, "CheckBox2", SysMsg(u"sm71x"_s, u"Статус"_s));
    CheckBox3 = NewCheck(this, "CheckBox3", SysMsg(u"sm70x"_s, u"Рисунок"_s));
    BitBtn1 = NewLabel(this, "BitBtn1");
    BitBtn1->setFixedSize(16, 16);
    Image1 = NewLabel(this, "Image1");
    Image1->setToolTip(u"(162*225)"_s);
    Image1->setFixedSize(MaxModelPictureSize);
    Image1->setAlignment(Qt::AlignCenter);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    ScrollBox1->setMinimumSize(240, 180);
    PaintBox1 = new TPaintBox;
    PaintBox1->setObjectName(u"PaintBox1"_s);
    PaintBox1->resize(240, 180);
    // The scroll area takes ownership of its widget here, which is why the paint box was made
    // without a parent.
    ScrollBox1->setWidget(PaintBox1);
    StatusBar1 = new TPanelBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->hide();
    LabeledEdit1Label = NewLabel(this, "LabeledEdit1Label", SysMsg(u"sm64"_s, u"Код модели"_s));
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setObjectName(u"LabeledEdit1"_s);
    RefuseUnfitNameChars(LabeledEdit1);
    LabeledEdit1->installEventFilter(this);
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    // OK starts disabled; a usable list entry or a code in the edit enables it.
    Button1->setEnabled(false);
    Button2 = new QPushButton(SysMsg(u"sm66"_s, u"Отмена"_s), this);
    Button2->setObjectName(u"Button2"_s);
    CreateButton = new QPushButton(SysMsg(u"cm304"_s, u"Create"_s), this);
    CreateButton->setObjectName(u"CreateButton"_s);
    CreateButton->hide();

    auto *grid = new QGridLayout(this);
    auto *left = new QVBoxLayout;
    auto *baseRow = new QHBoxLayout;
    baseRow->addWidget(ComboBox1, 1);
    baseRow->addWidget(PathButton);
    left->addLayout(baseRow);
    left->addWidget(Label4);
    left->addWidget(ComboBox2);
    left->addWidget(Label2);
    left->addWidget(ListBox1, 1);
    left->addWidget(RefreshButton);
    left->addWidget(ComboBox4);
    auto *right = new QVBoxLayout;
    auto *checks = new QHBoxLayout;
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3})
        checks->addWidget(box);
    right->addLayout(checks);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(BitBtn1);
    nameRow->addWidget(Label1, 1);
    right->addLayout(nameRow);
    right->addWidget(Label5);
    right->addWidget(Image1);
    right->addWidget(ScrollBox1, 1);
    right->addWidget(LabeledEdit1Label);
    right->addWidget(LabeledEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CreateButton);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    // The preview window works on the three widgets passed in, so it can be made only after them.
    // It lives as long as the dialog, while the buffers it shows are renewed for each run.
    md = std::make_unique<TModWindow>(ScrollBox1, PaintBox1, StatusBar1);
    md->EnableDKMove(true);
    // The preview draws and takes the mouse only while "Рисунок" is ticked and a buffer is attached.
    const auto live = [this] { return xy0 && CheckBox3->isChecked(); };
    PaintBox1->OnPaint = [this, live] {
        if (live())
            md->DoPaint();
    };
    PaintBox1->OnMouseDown = [this, live](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        if (!live())
            return;
        // wheelEvent hands wheel turns to the preview only while the scroll box has the focus, so
        // a click on the picture moves it there.
        ScrollBox1->setFocus();
        md->MouseDown(b, s, x, y);
    };
    PaintBox1->OnMouseMove = [this, live](TShiftState s, int32_t x, int32_t y) {
        if (live())
            md->MouseMove(s, x, y);
    };
    PaintBox1->OnMouseUp = [this, live](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        if (live())
            md->MouseUp(b, s, x, y);
    };
    PaintBox1->OnDoubleClick = [this, live](TMouseButton, TShiftState, int32_t, int32_t) {
        if (live())
            md->Panorama();
    };
    PaintBox1->OnMouseWheel = [this, live](int32_t delta) {
        if (!live())
            return false;
        md->MouseWheel(delta);
        return md->Handled;
    };

    // The model chosen by the mouse or the keys is the one OK takes.
    OnListChoice(ListBox1, this, [this](int32_t row) { ListBox1Click(row); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
    connect(ListBox1, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { ListBox1MouseMove(ListBox1->row(item)); });
    // The activated and clicked signals come from the user alone, not from setCurrentIndex or
    // setChecked. Code that fills the controls therefore does not set off these handlers, and code
    // that wants their effect has to call them itself, as ComboBox4Change does.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::textActivated, this, [this] { ComboBox2Change(); });
    connect(ComboBox4, &QComboBox::activated, this, [this] { ComboBox4Change(); });
    connect(PathButton, &QToolButton::clicked, this, [this] { PathButtonClick(); });
    connect(RefreshButton, &QPushButton::clicked, this, [this] { RefreshButtonClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
    // Unlike the signals above, textChanged also fires when code calls setText with a different
    // text. ShowStatus and CreateButtonClick thus run LabeledEdit1Change in the middle of their
    // own work.
    connect(LabeledEdit1, &QLineEdit::textChanged, this, [this] { LabeledEdit1Change(); });
    connect(CreateButton, &QPushButton::clicked, this, [this] { CreateButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here and not in the header because the unique_ptr members need the full types of
// TModWindow and Tdummymod to delete them, and the header only declares those.
TFModel::~TFModel() = default;

bool TFModel::AskOldOrDummy(dlgprocessor &dp, const QString &DPFile)
{
    ClearModelListFilter();
    LoadGlobalSettings();
    // Copied before the selection is loaded from DPFile, so Cancel undoes that load as well.
    saved_ = std::make_unique<dlgprocessor>(dp);
    cdp = &dp;
    DPFileName = TrimStr(DPFile);
    if (!DPFileName.isEmpty())
        LoadModelSelectionFrom(DPFileName, dp);
    // The edit is hidden but still in use: ShowStatus puts the chosen entry into it, and
    // Button1Click reads the model name from it.
    LabeledEdit1->hide();
    LabeledEdit1Label->hide();
    setWindowTitle(SysMsg(u"cm284"_s, u"Изделие "_s));
    CreateButton->show();
    CreateButton->setEnabled(true);
    const int result = exec();
    CreateButton->hide();
    // Cleared as soon as the run is over, because dp belongs to the caller and may not outlive the
    // call by much. showEvent and LabeledEdit1Change do nothing while it is null.
    cdp = nullptr;
    saved_.reset();
    return result == mrOk;
}

void TFModel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a run there is no selection to fill the controls from.
    if (cdp)
        FormActivate();
}

// The order matters: mem is built on xy0, and md is given both, so the buffers come first. The
// filters are reset before Refill so that the list opens unfiltered, and ShowStatus follows Refill
// because filling the list can change the selected model.
void TFModel::FormActivate()
{
    xy0 = std::make_unique<ModXY>();
    InitModelRec(xy0->md, false);
    mem = std::make_unique<TMemMod>(xy0.get());
    md->Assign(mem.get());
    md->AttachXY(xy0.get());
    cdp->cm.tempmodel = false;
    QString text;
    // The status is read on a copy, so whatever the call changes in the namer stays out of the
    // selection.
    modelnamer namer = cdp->cm;
    ReadModStatus(namer, false, text);
    Label1->setText(text);
    TModelCombo bases;
    FillModelBaseCombo(bases, *cdp, false);
    ShowModelCombo(bases, ComboBox1);
    ResetFilters();
    Refill(true);
    ShowStatus();
    RefreshButton->setVisible(IsModelFastSearch());
    CheckBox3->setChecked(cdp->cm.picture);
    ShowLockGlyph();
    QStringList recent;
    LoadRecentModels(recent);
    const QSignalBlocker block(ComboBox4);
    ComboBox4->clear();
    ComboBox4->addItems(recent);
    // No recent model appears as chosen when the dialog opens.
    ComboBox4->setCurrentIndex(-1);
}

// A null xy0 is the sign that the preview is off: the paint box handlers, ShowPreview and
// wheelEvent test it before they use md, which itself stays alive between runs.
void TFModel::FormDeactivate()
{
    xy0.reset();
    mem.reset();
}

// Unticking the boxes from code does not fire clicked, so the flag and the list filter behind them
// are reset by hand.
void TFModel::ResetFilters()
{
    cdp->cm.useshortlist = true;
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    statusShown_ = false;
    ClearModelListFilter();
}

// Rebuilds the model list for the base or folder in *cdp. With resetMask the mask goes back to
// "*"; without it the mask in ComboBox2 stays, as after a change of base or a newly created model.
void TFModel::Refill(bool resetMask)
{
    ModelCatalogue.showPacked = !cdp->cm.stpath;
    ModelCatalogue.showBackup = false;
    // Status is offered only for models of a base; CheckBox2Click applies the same condition to
    // showstatus.
    CheckBox2->setEnabled(cdp->cm.stpath);
    Label1->clear();
    Image1->hide();
    if (resetMask) {
        TModelCombo mask = ReadModelCombo(ComboBox2);
        SetModelMaskCombo(mask, u"*"_s);
        ShowModelCombo(mask, ComboBox2);
    }
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    RefillModelList(box, *cdp, lbe);
    ShowModelListBox(box, ListBox1, Label2);
    // The entry that is current after the refill becomes the selected model. An index outside the
    // items, such as -1 for none, leaves the selection as it is.
    if (box.itemIndex >= 0 && box.itemIndex < box.items.size())
        SetModelByListEntry(*cdp, box.items[box.itemIndex]);
}

void TFModel::ShowStatus()
{
    const int32_t row = SelectedListRow(ListBox1);
    // The chosen row goes into the edit with its marks, which Button1Click strips later; with no
    // row the selection's own name is shown.
    LabeledEdit1->setText(row >= 0 ? TrimStr(ListBox1->item(row)->text()) : cdp->cm.name);
    QString date, state, letters;
    GetModelStatusTexts(lbe, cdp->cm.name, date, state, cdp->cm.mtype, letters);
    // Has to come after the edit is set: a changed text runs LabeledEdit1Change, which writes the
    // bare code into this label and would wipe out the status.
    Label5->setText(TrimStr(cdp->cm.name + u"  "_s + state));
    if (CheckBox3->isChecked())
        ShowPreview();
    TModelPicture picture;
    ShowModelPicture(picture, cdp->cm);
    Image1->setVisible(picture.visible);
    // A picture that is not visible gets an empty pixmap, so the one of the model before does not
    // linger in the label.
    Image1->setPixmap(picture.visible ? QPixmap::fromImage(picture.image.scaled(picture.shown)) : QPixmap());
}

// The buffer is emptied first, so a model of another kind, or one that fails to open, leaves a
// blank preview and not the pieces of the previous model.
void TFModel::ShowPreview()
{
    if (!xy0)
        return;
    md->ClearPaintBox();
    InitModelRec(xy0->md, false);
    if (CheckBox3->isChecked() && (cdp->cm.mtype == DBModel || cdp->cm.mtype == BAKModel)) {
        // The model is opened through a copy, which keeps any change made on the way out of the
        // caller's selection.
        dlgprocessor dp = *cdp;
        if (OpenModelInMemMod(dp, *mem, *xy0))
            md->Panorama();
    }
    PaintBox1->update();
}

// Both calls share one copy of the namer: the status is read into it first, and the glyph is then
// chosen from that same copy. For a state without a glyph the label becomes empty.
void TFModel::ShowLockGlyph()
{
    modelnamer namer = cdp->cm;
    QString text, name;
    ReadModStatus(namer, false, text);
    const int32_t state = ModelLockGlyph(namer, false, &name);
    BitBtn1->setPixmap(LockGlyphPixmap(state));
    BitBtn1->setToolTip(name);
}

// The selection is set first, since the refresh of the entry and ShowStatus both work from *cdp.
// ComboBox4Change calls this too, with a row it has looked up, so the range is checked here.
void TFModel::ListBox1Click(int32_t row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    {
        // Without the block, setCurrentRow would announce the row as a new choice while this one
        // is still being handled.
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    SetModelByListEntry(*cdp, ListBox1->item(row)->text());
    QString text;
    RefreshModelListEntry(lbe, *cdp, false, text);
    Label1->setText(text);
    ShowStatus();
    // Comes after ShowStatus on purpose: the edit's change handler enables OK for any code that is
    // not blank, and this line takes it back when the kind of the model is unknown.
    Button1->setEnabled(cdp->cm.mtype != UnKnownModel && !TrimStr(LabeledEdit1->text()).isEmpty());
}

void TFModel::ListBox1MouseMove(int32_t row)
{
    if (row < 0 || row >= ListBox1->count())
        return;
    // Pointing at an entry shows its status without choosing it, so the entry is applied to a copy
    // of the whole selection.
    dlgprocessor other = *cdp;
    SetModelByListEntry(other, ListBox1->item(row)->text());
    QString text;
    ReadModStatus(other.cm, false, text);
    Label1->setText(text);
}

// The old model does not carry over to the new base: its name, glyph and OK are cleared before the
// list is filled. ShowStatus can enable OK again through the edit when the refill has made an
// entry current.
void TFModel::ComboBox1Change()
{
    ResetFilters();
    cdp->cm.stpath = true;
    SetModelBaseFromCombo(ReadModelCombo(ComboBox1), *cdp);
    cdp->cm.name.clear();
    Button1->setEnabled(false);
    BitBtn1->setPixmap(QPixmap());
    BitBtn1->setToolTip(QString());
    Refill(false);
    ShowStatus();
}

void TFModel::ComboBox2Change()
{
    TModelCombo mask = ReadModelCombo(ComboBox2);
    // Until an entry is chosen the mask text stands in the selection as the model name.
    cdp->cm.name = mask.text;
    SetModelMaskCombo(mask, mask.text);
    ShowModelCombo(mask, ComboBox2);
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    ShowModelList(box, *cdp, lbe);
    ShowModelListBox(box, ListBox1, Label2);
    Label5->clear();
    Button1->setEnabled(false);
    ShowStatus();
}

void TFModel::ComboBox4Change()
{
    int32_t base = 0;
    QString name;
    GetRecentModelBase(ReadModelCombo(ComboBox4), base, name);
    if (name.isEmpty())
        return;
    // A base index outside the combo skips the switch, and the name is looked up in the list as it
    // stands.
    if (base >= 0 && base < ComboBox1->count()) {
        ComboBox1->setCurrentIndex(base);
        // Called directly because setCurrentIndex does not fire activated.
        ComboBox1Change();
    }
    // Read only now, since a change of base has refilled the list and an earlier reading would
    // hold the old entries.
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    SelectModelListEntry(box, name);
    if (box.itemIndex >= 0)
        ListBox1Click(box.itemIndex);
}

void TFModel::PathButtonClick()
{
    ResetFilters();
    // The path dialog works on a copy, so cancelling it leaves the selection as it was.
    dlgprocessor copy = *cdp;
    if (ExecFpathn(copy) != mrOk)
        return;
    *cdp = copy;
    cdp->cm.name.clear();
    // Marks a folder picked by path and not from the bases. Refill then lists packed models too
    // and disables the status box, and Button1Click builds the model path from the folder.
    cdp->cm.stpath = false;
    Button1->setEnabled(false);
    Refill(true);
    TModelCombo bases = ReadModelCombo(ComboBox1);
    SelectModelBaseInCombo(bases, *cdp);
    ShowModelCombo(bases, ComboBox1);
    ShowStatus();
}

void TFModel::RefreshButtonClick()
{
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    RescanModelList(box, *cdp, lbe);
    ShowModelListBox(box, ListBox1, Label2);
}

void TFModel::CheckBox1Click()
{
    // The filter is held outside the dialog, so it must be set before the list is rebuilt, and
    // ResetFilters has to clear it separately from the tick.
    SetModelListOvoFilter(CheckBox1->isChecked());
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    ShowModelList(box, *cdp, lbe);
    ShowModelListBox(box, ListBox1, Label2);
}

void TFModel::CheckBox2Click()
{
    // This flag is what the delegate reads when painting; showstatus in the selection also
    // requires a model base.
    statusShown_ = CheckBox2->isChecked();
    cdp->cm.showstatus = CheckBox2->isChecked() && cdp->cm.stpath;
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    ShowModelList(box, *cdp, lbe);
    ShowModelListBox(box, ListBox1, Label2);
    // The delegate does not notice that the flag has changed, and the entries may be the same as
    // before, so the repaint is asked for here.
    ListBox1->viewport()->update();
}

void TFModel::CheckBox3Click()
{
    // Kept in the selection, from which FormActivate sets the box at the next opening. When it is
    // unticked the repaint draws nothing, as the paint handler checks the box.
    cdp->cm.picture = CheckBox3->isChecked();
    if (CheckBox3->isChecked())
        ShowPreview();
    else
        PaintBox1->update();
}

void TFModel::LabeledEdit1Change()
{
    // The edit can change while no run is on, and then there is no selection to work with.
    if (!cdp)
        return;
    Label5->setText(TrimStr(LabeledEdit1->text()));
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    SelectModelListEntry(box, TrimStr(LabeledEdit1->text()));
    ShowModelListBox(box, ListBox1, Label2);
    // Any code that is not blank enables OK, even one that is not in the list; the checks on the
    // name itself wait for Button1Click.
    Button1->setEnabled(!Label5->text().isEmpty());
    if (Button1->isEnabled())
        ShowLockGlyph();
}

void TFModel::CreateButtonClick()
{
    // The new-model window keeps a reference to the selection it fills, and each run has a selection of
    // its own, so the window is made for the run's selection.
    if (!dummy_ || &dummy_->d != cdp)
        dummy_ = std::make_unique<Tdummymod>(*cdp, this);
    if (dummy_->exec() != mrOk)
        return;
    // The current row and the old index are dropped first, so the refill does not start from the
    // model chosen before the new one was made.
    ListBox1->setCurrentRow(-1);
    cdp->cm.idx.clear();
    Refill(false);
    TModelListBox box = ReadModelListBox(ListBox1, Label2);
    SelectModelListEntry(box, cdp->cm.name);
    ShowModelListBox(box, ListBox1, Label2);
    // A different text runs LabeledEdit1Change, which looks up the entry and enables OK, so the
    // new model can be accepted at once.
    LabeledEdit1->setText(cdp->cm.name);
}

// Checks the lock and the name before it writes anything to the selection. The ownership check
// needs the loaded model and so comes after the name and sizes are already written; a refusal
// there keeps the dialog open, and Cancel still restores the saved copy.
bool TFModel::Button1Click()
{
    // A double click on the list also ends here, and it can come while OK is disabled.
    if (!cdp || !Button1->isEnabled())
        return false;
    modelnamer probe = cdp->cm;
    if (CheckModelLock(probe, true, 2, QString()))
        return false;
    const QString text = LabeledEdit1->text();
    const QString name = ModelNameOfEntry(text);
    if (const QString unfit = UnfitNameChars(name); !unfit.isEmpty()) {
        WarnUnfitNameChars(unfit);
        return false;
    }
    // The name becomes a folder below the base: one that could leave it is refused here.
    if (!IsPlainName(name)) {
        ShowWarning(SubstStr(SysMsg(u"mdlg01"_s, u"Недопустимый код модели: \"%s\""_s), name));
        return false;
    }
    // The index keeps the text with its marks while the name goes without them: "~K12" is stored
    // as idx "~K12" and name "K12".
    cdp->cm.idx = text;
    if (!cdp->cm.stpath) {
        QString folder = cdp->cm.cpath;
        // Adds the separator only when it is missing: "/m" and "/m/" both give "/m/K12.$" for the
        // name "K12".
        if (!folder.endsWith(u'/'))
            folder += u'/';
        cdp->cm.cmodpath = folder + name + u".$"_s;
    }
    cdp->cm.name = name;
    // A packed model is accepted without being loaded, so the selection keeps the sizes it had and
    // the recent list is not touched.
    if (cdp->cm.mtype == PackModel) {
        done(mrOk);
        return true;
    }
    auto model = std::make_unique<ModelRec>();
    InitModelRec(*model, false);
    modelnamer namer = cdp->cm;
    // A model that does not load closes the dialog with OK just as a packed one does, with the
    // sizes left as they were.
    if (!LoadModel(*model, namer, false)) {
        done(mrOk);
        return true;
    }
    TakeModelSizes(*cdp, *model);
    if (IsOtherUsersModel(model->persuic)) {
        ShowError(SysMsg(u"cm278"_s, u"Модель принадлежит другому пользователю"_s));
        return false;
    }
    QStringList recent;
    LoadRecentModels(recent);
    AddRecentModel(recent, *cdp);
    done(mrOk);
    return true;
}

// Cancel, Escape and the close box meet here and go on to done, which gives the selection back.
void TFModel::reject()
{
    done(mrCancel);
}

// Every way out of the dialog passes through here. It must run while cdp and saved_ are still set,
// which AskOldOrDummy ensures by clearing them only after exec has returned.
void TFModel::done(int r)
{
    if (cdp && saved_) {
        if (r == mrOk) {
            // The current size follows the base size, which TakeModelSizes has just taken from the
            // model if one was loaded.
            cdp->csize = cdp->basesize;
            if (!DPFileName.isEmpty())
                SaveModelSelectionAs(DPFileName, *cdp);
        } else {
            *cdp = *saved_;
        }
    }
    // ListBox1Click ignores row -1, so clearing the choice does not alter the selection just
    // settled above.
    ListBox1->setCurrentRow(-1);
    CreateButton->hide();
    // The buffers go before QDialog::done hides the window and ends exec; a paint that still
    // arrives finds xy0 null and draws nothing.
    FormDeactivate();
    QDialog::done(r);
}

void TFModel::wheelEvent(QWheelEvent *event)
{
    // Takes wheel turns that reach the dialog itself, under the same conditions as the paint box
    // plus the focus. One notch of an ordinary wheel arrives as 120 or -120.
    if (focusWidget() == ScrollBox1 && xy0 && CheckBox3->isChecked()) {
        md->MouseWheel(event->angleDelta().y());
        event->accept();
        return;
    }
    QDialog::wheelEvent(event);
}

// Typing "A/1" gives "A_1": the slash is swallowed and an underscore inserted in its place. Pasted
// text does not come as single key presses of its characters, so Button1Click checks the whole
// name again.
bool TFModel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabeledEdit1 && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() == 1 && NoCodeChars.contains(typed[0])) {
            LabeledEdit1->insert(u"_"_s);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TFModel &FModel()
{
    // The dialog is a child of the window that was active at first use and is deleted with it. The
    // QPointer then turns null, and the next call makes a new dialog instead of using a dead one.
    static QPointer<TFModel> form;
    if (!form)
        form = new TFModel(QApplication::activeWindow());
    return *form;
}

bool ExecAskOldOrDummy(dlgprocessor &dp, const QString &DPFile)
{
    return FModel().AskOldOrDummy(dp, DPFile);
}
