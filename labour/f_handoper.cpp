/*
 * Builds and runs the dialog in which the operations of the technology in CurOps are shared out
 * among work places against the takt. A change is written to CurOps first; then RefreshOperGrid
 * picks the rows and works out the places, and UpdateTotals carries them on to the totals, the
 * place list, the ratios, the warning and the chart. The chart widget keeps no figures of its own
 * and paints from the form's ut, sc, Takt and tolerances. While filling_ is set, signals from the
 * controls are taken as the code's own doing and ignored. StartShowing has to come before any
 * editing, since it starts the undo steps and keeps the document that Edited compares with.
 */
#include "f_handoper.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dl_divdata.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "dt_time.h"
#include "dt_undo.h"
#include "f_log1info.h"
#include "p_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace
{
QString MsgHandoper(const char *key, const QString &deflt)
{
    return TechMsg(QString::fromLatin1(key), deflt);
}

} // namespace

// The width comes from the grid's own item delegate, so the margins it puts around a text are
// counted as well as the text.
int32_t CellTextWidth(const QTableWidget *grid, int32_t row, int32_t col)
{
    QStyleOptionViewItem option;
    option.initFrom(grid);
    // initFrom takes over the widget's font metrics but not the font of a view item, so the font
    // is set separately; without it the hint could be measured in another font than the grid's.
    option.font = grid->font();
    return grid->itemDelegate()->sizeHint(option, grid->model()->index(row, col)).width();
}

// Columns are only widened, never narrowed, and each cell of a column is measured, so the cost
// grows with rows times columns.
void FitColumnsToCells(QTableWidget *grid)
{
    for (int32_t c = 0; c < grid->columnCount(); ++c) {
        // A column hidden or set to zero width is meant to stay out of sight; fitting it to its
        // cells would bring it back.
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
            continue;
        int32_t needed = 0;
        for (int32_t r = 0; r < grid->rowCount(); ++r)
            needed = std::max(needed, CellTextWidth(grid, r, c));
        // The grid line takes a pixel of the column.
        if (needed + 1 > grid->columnWidth(c))
            grid->setColumnWidth(c, needed + 1);
    }
}

// The width only grows from call to call. PlaceList starts with a maximum of 110: a needed width
// of 130 lifts both limits to 130, while 100 lifts the minimum alone and leaves the maximum at
// 110.
void FitListToItems(QListWidget *list)
{
    // Its widest item with its check box, beside the scroll bar its places may need.
    const int32_t needed = list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() +
                           2 * list->frameWidth() + 2;
    if (needed > list->minimumWidth()) {
        // The maximum is raised together with the minimum, or a list capped in the constructor
        // would be left with a minimum above its maximum.
        list->setMinimumWidth(needed);
        list->setMaximumWidth(std::max(list->maximumWidth(), needed));
    }
}

// Works like FitListToItems for an edit: a longer text widens the box, and a shorter one later
// leaves it as wide as it has become.
void FitEditToText(QLineEdit *edit)
{
    // The frame and the edit's own margins on either side, and room for the caret.
    const int32_t needed = edit->fontMetrics().horizontalAdvance(edit->text()) +
                           2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) + 8;
    if (needed > edit->minimumWidth()) {
        edit->setMinimumWidth(needed);
        edit->setMaximumWidth(std::max(edit->maximumWidth(), needed));
    }
}

namespace
{
// "key text : " when the key has a text, nothing otherwise.
QString Labelled(const char *key, const QString &deflt)
{
    const QString text = MsgHandoper(key, deflt);
    return text.isEmpty() ? QString() : text + u" : "_s;
}

} // namespace

// doc.CurMod must point to a model, as it is read at once. With the default texts, name "A", cloun
// 3, size "44" and comment "x" the result is "Модель : A / 3   Размер : 44  (x) "; an empty
// comment drops the brackets too.
QString HandOperCaption(const Ops &doc)
{
    QString caption = Labelled("T1201", u"Модель"_s) + doc.CurMod->dp.cm.name + u" / "_s +
                      QString::number(doc.CurMod->dp.cloun) + u"   "_s + Labelled("T1202", u"Размер"_s) +
                      doc.ThrSize.SName + u" "_s;
    if (!doc.ComComment.isEmpty())
        caption += u" ("_s + doc.ComComment + u") "_s;
    return caption;
}

TTaktChart::TTaktChart(THandOperForm *owner) : QWidget(owner), owner_(owner)
{
    setObjectName(u"PaintBox1"_s);
}

// Gives the texts in a fixed order: the time unit, the takt, then for each bar its number followed
// by its label. They are formed the same way as in paintEvent, so a change to what is painted
// belongs here too.
QStringList TTaktChart::Texts() const
{
    QStringList texts{HandTimeUnit(), HandTimeText(owner_->Takt, 1)};
    for (const ucht &bar : owner_->ut.u)
        texts << QString::number(bar.n) << bar.label;
    return texts;
}

// Returns the place of the time under bar i and leaves in font the font it must be drawn with; the
// caller has to use both together. The index i must be that of an existing bar.
QRect TTaktChart::LabelRect(int32_t i, QFont &font) const
{
    // A time wider than its bar (582.45 in hundredths of a minute) would run into the next one's and read as
    // one figure with it: it is written smaller, whole, under its own bar.
    font = this->font();
    const QString &label = owner_->ut.u[std::size_t(i)].label;
    const int32_t room = ChartBarWidth - 3;
    // Each step scales the size by room / advance: with a room of 40, a label 60 wide at 12 pixels
    // goes to 12 * 40 / 60 = 8. Glyph widths do not shrink exactly in proportion, so the result is
    // measured again, at most eight times.
    for (int32_t step = 0; step < 8; ++step) {
        const int32_t advance = QFontMetrics(font).horizontalAdvance(label);
        if (advance <= room)
            break;
        // A font set in points reports a pixel size of -1, so the unit it was set in decides which
        // size is scaled.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, font.pixelSize() * room / advance));
        else
            font.setPointSizeF(font.pointSizeF() * room / advance);
    }
    const QFontMetrics metrics(font);
    // Should the label still be too wide after the last step, the rectangle is held to the room,
    // which keeps the centring offset below from going negative.
    const int32_t advance = std::min(metrics.horizontalAdvance(label), room);
    return QRect(ChartBarX(i) + 1 + (room - advance) / 2, height() - ChartMargin + 2, advance,
                 metrics.height());
}

// Uses the same LabelRect as paintEvent, so these are the rectangles the labels are really drawn
// in, in the order of the bars.
std::vector<QRect> TTaktChart::LabelRects() const
{
    std::vector<QRect> rects;
    QFont font;
    for (std::size_t i = 0; i < owner_->ut.u.size(); ++i)
        rects.push_back(LabelRect(int32_t(i), font));
    return rects;
}

// The text is set 4 pixels from the right edge, with its bottom 3 pixels above the higher of the
// takt line and the upper tolerance line.
QRect TTaktChart::TaktRect() const
{
    // Left of the axis there is room for two figures only: a takt such as 254.7 written there was crossed by
    // it. Above the upper tolerance, so that no line crosses it.
    const QFontMetrics metrics(font());
    const int32_t advance = metrics.horizontalAdvance(HandTimeText(owner_->Takt, 1));
    const float takt = float(owner_->Takt);
    // Widget coordinates grow downwards, so the smaller y is the higher line.
    const int32_t y = std::min(ChartLoadY(height(), owner_->sc, takt),
                               ChartLoadY(height(), owner_->sc, TaktHigh(takt, owner_->DTaktP)));
    return QRect(width() - advance - 4, y - 3 - metrics.height(), advance, metrics.height());
}

void TTaktChart::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    const int32_t w = width(), h = height();
    canvas.fillRect(rect(), palette().color(QPalette::Button));
    canvas.setPen(QPen(Qt::black, 2));
    canvas.drawLine(ChartMargin, 0, ChartMargin, h);
    canvas.drawLine(0, h - ChartMargin, w, h - ChartMargin);
    const QFontMetrics metrics(canvas.font());
    const uchtime &ut = owner_->ut;
    for (std::size_t i = 0; i < ut.u.size(); ++i) {
        const ucht &bar = ut.u[i];
        const int32_t x = ChartBarX(int32_t(i));
        canvas.setPen(QPen(Qt::blue, 1));
        canvas.setBrush(Qt::white);
        // A bar stands on the time axis, which lies ChartMargin above the bottom edge, and grows
        // upwards by its height; hence bar.h is taken off to get its top.
        canvas.drawRect(x, h - ChartMargin - bar.h, bar.w, bar.h);
        canvas.setPen(Qt::black);
        canvas.drawText(QPoint(x + bar.w / 2 - 10, h - ChartMargin - 15), QString::number(bar.n));
        QFont font;
        const QRect at = LabelRect(int32_t(i), font);
        canvas.setFont(font);
        // drawText at a point expects the baseline, not the top of the text, so the ascent of the
        // very font used is added.
        canvas.drawText(QPoint(at.left(), at.top() + QFontMetrics(font).ascent()), bar.label);
        // The label's font may have been made smaller; without putting the widget's font back, the
        // next bar's number and the takt would be written in it.
        canvas.setFont(this->font());
    }
    const double takt = owner_->Takt;
    const float scale = owner_->sc;
    // Draws one level line across the chart from the load axis to the right edge. It leaves its
    // own colour in the pen, which is why the pen is set to black again before each text that
    // follows.
    const auto mark = [&](float t, const QColor &colour) {
        const int32_t y = ChartLoadY(h, scale, t);
        canvas.setPen(QPen(colour, 2));
        canvas.drawLine(ChartMargin, y, w, y);
        return y;
    };
    mark(float(takt), Qt::green);
    canvas.setPen(Qt::black);
    const QRect taktAt = TaktRect();
    canvas.drawText(QPoint(taktAt.left(), taktAt.top() + metrics.ascent()), HandTimeText(takt, 1));
    mark(TaktLow(float(takt), owner_->DTaktM), Qt::red);
    mark(TaktHigh(float(takt), owner_->DTaktP), Qt::red);
    // The loads and the takt are in the unit of the norm times, named once at the top of the time axis.
    canvas.setPen(Qt::black);
    canvas.drawText(QPoint(ChartMargin + 4, 2 + metrics.ascent()), HandTimeUnit());
}

// Only makes the controls, lays them out and connects them; the figures come with StartShowing.
// Signals that code can also cause, such as itemChanged, toggled and cellChanged, are connected to
// handlers that check filling_.
THandOperForm::THandOperForm(QWidget *owner, const QString &name) : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(u"Ручной набор операций в задании с синхронизацией по времени"_s);
    if (ProgFont)
        CF = *ProgFont;

    const auto edit = [this](const char *objName, int width, bool readOnly = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(objName));
        e->setReadOnly(readOnly);
        e->setMaximumWidth(width);
        return e;
    };
    // The workers and the tolerances: OK checks them first (BoxesTaken).
    const auto number = [this](const char *objName, int width, int32_t lo, int32_t hi) -> QLineEdit * {
        auto *e = new TNumberEdit(lo, hi, TNumberEdit::Whole, this);
        e->setObjectName(QString::fromLatin1(objName));
        e->setMaximumWidth(width);
        return e;
    };
    const auto button = [this](const char *objName, const QString &text, const char *hintKey = nullptr,
                               const QString &hint = QString()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objName));
        // In a dialog a push button is an auto-default one, and Enter typed in an edit would press
        // it; here Enter must only finish the edit.
        b->setAutoDefault(false);
        if (hintKey)
            b->setToolTip(MsgHandoper(hintKey, hint));
        return b;
    };

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    SetGridFixed(StringGrid1, 1, 0);
    StringGrid1->setMinimumHeight(120);
    RatioGrid = new QTableWidget(this);
    RatioGrid->setObjectName(u"RatioGrid"_s);
    RatioGrid->setColumnCount(2);
    RatioGrid->horizontalHeader()->hide();
    RatioGrid->verticalHeader()->hide();
    RatioGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RatioGrid->setColumnWidth(0, 40);
    RatioGrid->setColumnWidth(1, 60);
    RatioGrid->setFixedWidth(120);

    TaktEdit = edit("TaktEdit", 80, true);
    TaktUnitLabel = new QLabel(this);
    TaktUnitLabel->setObjectName(u"TaktUnitLabel"_s);
    NumWrkEdit = number("NumWrkEdit", 60, 1, MaxPlace);
    MarkRequired(NumWrkEdit, MsgHandoper("T1212", u"Число работников"_s));
    MinusEdit = number("MinusEdit", 50, 0, 99);
    PlusEdit = number("PlusEdit", 50, 0, 99);
    OpersEdit = edit("OpersEdit", 220);
    PlaceList = new QListWidget(this);
    PlaceList->setObjectName(u"PlaceList"_s);
    PlaceList->setMaximumWidth(110);
    PlaceList->setMinimumHeight(60);
    MashBox = new QComboBox(this);
    MashBox->setObjectName(u"MashBox"_s);
    MashBox->setMinimumContentsLength(14);
    MashBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int32_t k = 0; k < 6; ++k) {
        auto *box = new QCheckBox(GetWorkKindLetter(k + 1), this);
        box->setObjectName(u"KindBox%1"_s.arg(k + 1));
        KindBoxes[std::size_t(k)] = box;
    }
    for (int32_t k = 0; k < 8; ++k) {
        auto *box = new QCheckBox(GetOpTypeLetter(k + 1), this);
        box->setObjectName(u"SectionBox%1"_s.arg(k + 1));
        SectionBoxes[std::size_t(k)] = box;
    }
    WarnLabel = new QLabel(this);
    WarnLabel->setObjectName(u"WarnLabel"_s);
    // A long warning takes lines of its own rather than the room of the figures beside it.
    WarnLabel->setWordWrap(true);
    WarnLabel->setStyleSheet(u"color: red"_s);
    WarnLabel->setToolTip(MsgHandoper("T1215", u"Номер участка больше числа работников"_s));
    PaintBox1 = new TTaktChart(this);
    ChartBox = new QScrollArea(this);
    ChartBox->setObjectName(u"ChartBox"_s);
    ChartBox->setWidget(PaintBox1);
    // ScaleChart sets the size of the chart itself, wider than the viewport when there are many
    // bars; a resizable widget would have that size overruled by the scroll area.
    ChartBox->setWidgetResizable(false);
    ChartBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChartBox->setMinimumHeight(150);

    ResetBtn = button("ResetBtn", MsgHandoper("T1226", u"Сбросить фильтры"_s), "T1226", u"Сбросить фильтры"_s);
    ClearBtn = button("ClearBtn", MsgHandoper("T1214", u"Очистка участков"_s), "T1214", u"Очистка участков"_s);
    UndoBtn = button("UndoBtn", u"<"_s, "T1216", u"Шаг назад"_s);
    RedoBtn = button("RedoBtn", u">"_s, "T1217", u"Шаг вперед"_s);
    FontBtn = button("FontBtn", MsgHandoper("T1221", u"Шрифт"_s));
    InfoBtn = button("InfoBtn", MsgHandoper("T1218", u"Информация"_s));
    OKBtn = button("OKBtn", MsgHandoper("T9408", u"OK"_s));
    CancelBtn = button("CancelBtn", MsgHandoper("T9409", u"Отмена"_s));

    auto *figures = new QHBoxLayout;
    figures->addWidget(new QLabel(MsgHandoper("T1211", u"Такт процесса"_s), this));
    figures->addWidget(TaktEdit);
    figures->addWidget(TaktUnitLabel);
    figures->addWidget(new QLabel(u"-"_s, this));
    figures->addWidget(MinusEdit);
    figures->addWidget(new QLabel(u"+"_s, this));
    figures->addWidget(PlusEdit);
    figures->addWidget(new QLabel(MsgHandoper("T1212", u"Число работников"_s), this));
    figures->addWidget(NumWrkEdit);
    figures->addWidget(WarnLabel, 1);

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(MsgHandoper("T1222", u" Фильтры "_s), this), 0, 0);
    filters->addWidget(new QLabel(MsgHandoper("T1225", u"Операции (eg 1, 3 10-15)"_s), this), 0, 1);
    filters->addWidget(OpersEdit, 0, 2);
    filters->addWidget(MashBox, 0, 3);
    filters->addWidget(ResetBtn, 0, 4);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(MsgHandoper("T1223", u"Виды работ"_s), this));
    for (QCheckBox *box : KindBoxes)
        kindRow->addWidget(box);
    kindRow->addSpacing(16);
    kindRow->addWidget(new QLabel(MsgHandoper("T1224", u"Секции"_s), this));
    for (QCheckBox *box : SectionBoxes)
        kindRow->addWidget(box);
    kindRow->addStretch();
    filters->addLayout(kindRow, 1, 0, 1, 5);

    auto *places = new QVBoxLayout;
    places->addWidget(new QLabel(MsgHandoper("T1213", u"Участки"_s), this));
    places->addWidget(PlaceList, 1);
    auto *upper = new QHBoxLayout;
    upper->addWidget(StringGrid1, 1);
    upper->addLayout(places);
    auto *lower = new QHBoxLayout;
    lower->addWidget(ChartBox, 1);
    lower->addWidget(RatioGrid);

    buttons_ = new QHBoxLayout;
    for (QPushButton *b : {ClearBtn, UndoBtn, RedoBtn, FontBtn, InfoBtn})
        buttons_->addWidget(b);
    buttons_->addStretch();
    buttons_->addWidget(OKBtn);
    buttons_->addWidget(CancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(figures);
    layout->addLayout(filters);
    layout->addLayout(upper, 3);
    layout->addLayout(lower, 2);
    layout->addLayout(buttons_);
    resize(1100, 680);

    connect(PlaceList, &QListWidget::itemChanged, this, &THandOperForm::PlaceItemChanged);
    // activated is sent for a choice by the user only, so refilling MashBox or setting its index
    // in code does not come back here.
    connect(MashBox, &QComboBox::activated, this, &THandOperForm::MachineChosen);
    for (QCheckBox *box : KindBoxes)
        connect(box, &QCheckBox::toggled, this, &THandOperForm::KindBoxToggled);
    for (QCheckBox *box : SectionBoxes)
        connect(box, &QCheckBox::toggled, this, &THandOperForm::KindBoxToggled);
    connect(OpersEdit, &QLineEdit::textChanged, this, [this] {
        if (!filling_)
            RefreshOperGrid();
    });
    // A box left takes what it holds without a word: OK says it once.
    connect(NumWrkEdit, &QLineEdit::editingFinished, this, [this] {
        const TQuietNumbers quiet;
        WorkersEdited();
    });
    connect(MinusEdit, &QLineEdit::editingFinished, this, [this] {
        const TQuietNumbers quiet;
        TakeTolerance(MinusEdit, DTaktM);
        PaintBox1->update();
    });
    connect(PlusEdit, &QLineEdit::editingFinished, this, [this] {
        const TQuietNumbers quiet;
        TakeTolerance(PlusEdit, DTaktP);
        PaintBox1->update();
    });
    connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (!filling_)
            CellEdited(row, col);
    });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_)
            RowSelected(row);
    });
    connect(ResetBtn, &QPushButton::clicked, this, &THandOperForm::ResetFiltersClick);
    connect(ClearBtn, &QPushButton::clicked, this, &THandOperForm::ClearPlacesClick);
    connect(UndoBtn, &QPushButton::clicked, this, [this] { StepUndo(-1); });
    connect(RedoBtn, &QPushButton::clicked, this, [this] { StepUndo(1); });
    connect(FontBtn, &QPushButton::clicked, this, &THandOperForm::FontClick);
    connect(InfoBtn, &QPushButton::clicked, this, &THandOperForm::InfoClick);
    connect(CancelBtn, &QPushButton::clicked, this, &THandOperForm::CancelClick);
}

THandOperForm::~THandOperForm() = default;

// Leaves at once with result 2, the one for no change to take over, and asks nothing. Closing the
// window or pressing Esc goes through reject instead, which does ask.
void THandOperForm::CancelClick()
{
    done(2);
}

// Without edits the dialog just closes with 2. With edits, answer 0 goes the way of the OK button,
// including its checks, answer 1 drops the changes, and any other answer leaves the dialog open.
void THandOperForm::reject()
{
    const int32_t answer = Edited() ? AskKeepDivisionChanges() : 1;
    if (answer == 0)
        OKBtn->click();
    else if (answer == 1)
        done(2);
}

// Compares whole documents rather than noting each change, so an edit that was undone or typed
// back to the old value does not count as one.
bool THandOperForm::Edited() const
{
    return BuildTechFile(*CurOps) != shownDoc_;
}

// The column comes before the row here, while the table's own calls take the row first. Setting
// the flags of an item signals a cell change just as setting its text does, so filling_ should be
// set around calls made to show data.
void THandOperForm::SetCell(int32_t col, int32_t row, const QString &text, bool editable)
{
    SetGridCell(StringGrid1, col, row, text);
    if (QTableWidgetItem *item = StringGrid1->item(row, col)) {
        const Qt::ItemFlags flags = item->flags();
        item->setFlags(editable ? flags | Qt::ItemIsEditable : flags & ~Qt::ItemIsEditable);
    }
}

void THandOperForm::StartShowing()
{
    OkEdited = false;
    filling_ = true;
    setWindowTitle(HandOperCaption(*CurOps));
    // The undo steps are started before the rows are shown, but the first state is pushed only at
    // the end, once showing has settled the technology; the first step back therefore returns to
    // what the user saw on opening.
    undo = std::make_unique<TOperUndo>(*CurOps);
    undo->InitUndo();
    ReadFontSettings(u"TechGridFont"_s, CF);
    StringGrid1->setFont(CF.ToQFont());
    DTaktM = ClampF(RegIni->ReadFloat(u"Technolog"_s, u"Takt-"_s, 10), 0, 99);
    DTaktP = ClampF(RegIni->ReadFloat(u"Technolog"_s, u"Takt+"_s, 10), 0, 99);
    // Kept so that StoreTolerances can tell a tolerance changed in this showing from one merely
    // read, defaulted to 10 or clamped.
    shownMinus_ = DTaktM;
    shownPlus_ = DTaktP;
    CurOps->NormaNumWorkers = ClampI(CurOps->NormaNumWorkers, 1, MaxPlace);
    NumWrkEdit->setText(QString::number(CurOps->NormaNumWorkers));
    ShowTolerances();
    TaktUnitLabel->setText(HandTimeUnit());
    SetupColumns();
    filling_ = false;
    RebuildPlaceFilters();
    RefreshOperGrid();
    // No heading, machine or figure is shown cut as the window opens.
    FitColumnsToCells(StringGrid1);
    // Taken as the rows first show it: what showing settles in the technology (the workers a line's places
    // take) changes no figure, and an OK with nothing typed is no edit.
    shownDoc_ = BuildTechFile(*CurOps);
    PushUndo();
}

// Runs however the dialog is left, so the undo steps are ended and the information window is
// closed on OK, Cancel and Esc alike.
void THandOperForm::hideEvent(QHideEvent *event)
{
    if (undo)
        undo->FinUndo();
    if (info_)
        info_->close();
    QDialog::hideEvent(event);
}

void THandOperForm::ShowTolerances()
{
    MinusEdit->setText(KeptFloatText(DTaktM, 0, 4));
    PlusEdit->setText(KeptFloatText(DTaktP, 0, 4));
}

// Used in two ways: quietly when a box is left, and with warnings from BoxesTaken. If 120 is
// typed, value becomes 99 in both cases, but the quiet way leaves 120 in the box. False means that
// value was not touched.
bool THandOperForm::TakeTolerance(QLineEdit *box, float &value)
{
    const int32_t typed = EditIntClamped(box, 0, 99);
    // A text that is no number was refused with a warning: the tolerance stays as it was and the box keeps
    // what was typed, for mending.
    if (ConvError == -1)
        return false;
    value = float(typed);
    // Taken quietly, a number held to the range stays as typed for OK to say.
    if (!NumbersQuiet())
        box->setText(KeptFloatText(value, 0, 4));
    return true;
}

// All three boxes are read even if the first is refused, and the refusals are gathered in typed,
// which must therefore be made before the first reading. WorkersEdited can refresh the whole grid
// and push an undo step on the way.
bool THandOperForm::BoxesTaken()
{
    const TTypedNumbers typed;
    WorkersEdited();
    TakeTolerance(MinusEdit, DTaktM);
    TakeTolerance(PlusEdit, DTaktP);
    PaintBox1->update();
    return !typed.Refused();
}

THandFilter THandOperForm::Filter() const
{
    THandFilter filter;
    filter.numbers = ParseNumberFilter(OpersEdit->text());
    filter.showall = PlaceList->count() > 0 && PlaceList->item(0)->checkState() == Qt::Checked;
    // The flags are indexed by place number itself, so there is one more than the last place:
    // places 1, 2 and 5 give six flags, with those for 3 and 4 left false.
    filter.places.assign(std::size_t(ChartPlaces()) + 1, false);
    for (int32_t i = 1; i < PlaceList->count(); ++i) {
        const int32_t p = PlaceList->item(i)->data(Qt::UserRole).toInt();
        if (p >= 0 && p < int32_t(filter.places.size()))
            filter.places[std::size_t(p)] = PlaceList->item(i)->checkState() == Qt::Checked;
    }
    filter.HFiltrSet = HFiltrSet;
    filter.SelectMash = SelectMash;
    return filter;
}

// Turns a grid row into a line number of the technology; 0 means no line. With rows_ holding 2, 5
// and 9, row 2 gives 5, while the heading in row 0 and the totals in row 4 give 0.
int32_t THandOperForm::RowLine(int32_t row) const
{
    return row >= 1 && row <= int32_t(rows_.size()) ? rows_[std::size_t(row - 1)] : 0;
}

// Has to follow every change to the technology or the filters. The rows are chosen first, with the
// place list as it stood, and places_ is renewed before FillRow because the rows show times taken
// from it.
void THandOperForm::RefreshOperGrid()
{
    const bool was = filling_;
    filling_ = true;
    rows_ = HandOperRows(*CurOps, Filter());
    // The rows show the times as the places have them.
    places_ = HandPlaces(*CurOps);
    {
        // Each cell filled would signal an edit that filling_ ignores anyway; 800 rows make thousands.
        const QSignalBlocker quiet(StringGrid1);
        // Rows are made anew: no row stays selected.
        StringGrid1->setCurrentItem(nullptr);
        // Two rows more than the lines: the heading on top and the totals at the bottom.
        StringGrid1->setRowCount(int32_t(rows_.size()) + 2);
        for (int32_t r = 0; r < int32_t(rows_.size()); ++r)
            FillRow(r + 1, rows_[std::size_t(r)]);
        for (int32_t c = 0; c < StringGrid1->columnCount(); ++c)
            SetCell(c, int32_t(rows_.size()) + 1, QString());
    }
    filling_ = was;
    // The blocked signals also held back the change of the current cell, so the loss of the
    // selection is passed on by hand.
    RowSelected(-1);
    UpdateTotals(true);
}

// Pass true only when places_ has just been worked out from the present technology; otherwise it
// is renewed here. The steps at the end all read places_ and Takt, so both must be up to date
// before them.
void THandOperForm::UpdateTotals(bool placesFresh)
{
    const bool was = filling_;
    filling_ = true;
    Takt = TechTakt(*CurOps);
    TaktEdit->setText(HandTimeText(Takt, 1));
    FitEditToText(TaktEdit);
    if (!placesFresh)
        places_ = HandPlaces(*CurOps);
    // The norm time total is the sum of the times the rows show, in their unit and format.
    TTimeTotal norm, second;
    const TTimeFormat table = MainTimeFormat();
    for (int32_t line : rows_) {
        const THandTotals row = RowTotals(line);
        const double n = SingleDecimal(row.norm), s = SingleDecimal(row.second);
        // A row that brings its own shown figure is added with that one; otherwise its time is
        // converted by the table's format.
        norm.Add(n, row.normShown.value_or(table.Units(n)));
        second.Add(s, row.secondShown.value_or(table.Units(s)));
    }
    const int32_t last = int32_t(rows_.size()) + 1;
    SetCell(3, last, norm.TableText());
    SetCell(4, last, SecondTotal(rows_, second));
    filling_ = was;
    SyncPlaceList();
    FillRatios();
    ShowWarning();
    ScaleChart();
    RefreshLoadChart(places_.times.get());
}

// The form itself shows the plain sum and makes no use of which lines are listed.
QString THandOperForm::SecondTotal(const std::vector<int32_t> &, const TTimeTotal &sum) const
{
    return sum.TableText();
}

// Records the answer for ExecHandOper, which reads OkEdited after the dialog has closed;
// StartShowing clears it, so without this call an OK counts as no edit.
void THandOperForm::NoteWhetherEdited()
{
    OkEdited = Edited();
}

// Each tolerance is written only if it differs from the one shown on opening, so a default or
// clamped value does not get into the settings by itself.
void THandOperForm::StoreTolerances()
{
    if (DTaktM != shownMinus_)
        RegIni->WriteFloat(u"Technolog"_s, u"Takt-"_s, DTaktM);
    if (DTaktP != shownPlus_)
        RegIni->WriteFloat(u"Technolog"_s, u"Takt+"_s, DTaktP);
}

// Lets the caller go by one number: 1 comes back only for an OK with real edits, and an OK that
// changed nothing is turned into 2, as if cancelled.
int32_t ExecHandOper(THandOperForm &w)
{
    const int32_t result = w.exec();
    return result == 1 && !w.OkEdited ? 2 : result;
}

// The takt is worked out after the settling, so that it belongs to the technology as it now
// stands.
void THandOperForm::KeepWorkersForPlaces()
{
    SettleWorkers(*CurOps);
    Takt = TechTakt(*CurOps);
}

// Gives the number of the last place shown, not how many there are: for places 1, 2 and 5 it is 5.
// It is 0 when no place is shown.
int32_t THandOperForm::ChartPlaces() const
{
    return places_.shown.empty() ? 0 : places_.shown.back();
}

void THandOperForm::ScaleChart()
{
    QSize box = ChartBox->viewport()->size();
    const int32_t needed = ChartNeededWidth(int32_t(places_.shown.size()) - 1);
    // Bars wider than the viewport bring up the horizontal scroll bar, which takes height from it.
    // The vertical bar is switched off, so the chart is made lower by that much or its foot would
    // be out of reach.
    if (needed > box.width())
        box = QSize(needed, box.height() - ChartBox->horizontalScrollBar()->sizeHint().height());
    PaintBox1->resize(box);
    // The scale depends on the final height and on Takt, and the bar heights depend on the scale,
    // so the order of these steps matters.
    sc = ChartScale(box.height(), float(Takt));
    BuildTaktChart(ut, places_, sc);
    PaintBox1->update();
}

void THandOperForm::FillRatios()
{
    const int32_t n = ChartPlaces();
    // There is a row for each number up to the last place, gaps included: places 1, 2 and 5 give
    // five rows. With no places one row remains, with a time of 0.
    const int32_t rows = std::max(1, n);
    RatioGrid->setRowCount(rows);
    for (int32_t i = 1; i <= rows; ++i) {
        const double time = i <= n && i <= MaxPlace ? places_.figures[std::size_t(i)].Time : 0;
        SetGridCell(RatioGrid, 0, i - 1, QString::number(i));
        SetGridCell(RatioGrid, 1, i - 1, LoadRatioText(time, Takt));
    }
}

void THandOperForm::ShowWarning()
{
    WarnLabel->setText(HandPlaceWarning(*CurOps, places_));
}

// Call it with filling_ set: each box that changes signals KindBoxToggled, which would otherwise
// rebuild the set from half-checked boxes and refresh the grid each time.
void THandOperForm::CheckAllBoxes()
{
    HFiltrSet.reset();
    for (auto f = std::size_t(TFiltr::FP1); f <= std::size_t(TFiltr::FN1); ++f)
        HFiltrSet.set(f);
    for (auto f = std::size_t(TFiltr::FN2); f <= std::size_t(TFiltr::FX2); ++f)
        HFiltrSet.set(f);
    for (QCheckBox *box : KindBoxes)
        box->setChecked(true);
    for (QCheckBox *box : SectionBoxes)
        box->setChecked(true);
}

// Puts the place and kind filters back to showing everything and refills the machines, keeping
// SelectMash and the typed operation numbers. PlaceList is left with its first item alone, so
// RefreshOperGrid has to follow.
void THandOperForm::RebuildPlaceFilters()
{
    const bool was = filling_;
    filling_ = true;
    MashBox->clear();
    MashBox->addItem(u"  --"_s + MsgHandoper("T1199", u"Все машины"_s) + u"--"_s);
    MashBox->addItems(HandMachineNames(*CurOps));
    const int32_t found = SelectMash.isEmpty() ? 0 : MashBox->findText(SelectMash, Qt::MatchExactly);
    MashBox->setCurrentIndex(std::max(found, 0));
    PlaceList->clear();
    auto *all = new QListWidgetItem(MsgHandoper("T1198", u"Все"_s), PlaceList);
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    all->setCheckState(Qt::Checked);
    FitListToItems(PlaceList);
    showall = true;
    CheckAllBoxes();
    filling_ = was;
    // The place items, the ratios and the warning come with the figures of the refresh that follows.
}

// Brings the list in step with places_.shown and keeps the checks of places that remain: if 1, 2,
// 3 with 2 checked become 1, 2, 4, then 2 stays checked and 4 comes unchecked. An unchanged list
// is not touched.
void THandOperForm::SyncPlaceList()
{
    // Item 0 is all places, each further item one place shown, its number in the item's data.
    std::vector<int32_t> listed;
    for (int32_t i = 1; i < PlaceList->count(); ++i)
        listed.push_back(PlaceList->item(i)->data(Qt::UserRole).toInt());
    if (listed == places_.shown)
        return;
    const bool was = filling_;
    filling_ = true;
    std::vector<int32_t> checked;
    for (int32_t i = 1; i < PlaceList->count(); ++i)
        if (PlaceList->item(i)->checkState() == Qt::Checked)
            checked.push_back(listed[std::size_t(i - 1)]);
    // takeItem hands the item over to the caller, who must delete it. Going from the end down to
    // one item spares item 0, the one for all places.
    while (PlaceList->count() > 1)
        delete PlaceList->takeItem(PlaceList->count() - 1);
    for (const int32_t p : places_.shown) {
        auto *item = new QListWidgetItem(QString::number(p), PlaceList);
        item->setData(Qt::UserRole, p);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(std::find(checked.begin(), checked.end(), p) != checked.end() ? Qt::Checked
                                                                                          : Qt::Unchecked);
    }
    FitListToItems(PlaceList);
    filling_ = was;
}

// Checking "all" clears the single places, and checking a place clears "all". Any change here also
// drops the chosen machine, while choosing a machine resets the places, so the two filters do not
// narrow the rows together.
void THandOperForm::PlaceItemChanged(QListWidgetItem *item)
{
    if (filling_)
        return;
    filling_ = true;
    const int32_t index = PlaceList->row(item);
    if (index == 0 && item->checkState() == Qt::Checked) {
        for (int32_t i = 1; i < PlaceList->count(); ++i)
            PlaceList->item(i)->setCheckState(Qt::Unchecked);
    } else if (index > 0 && item->checkState() == Qt::Checked) {
        PlaceList->item(0)->setCheckState(Qt::Unchecked);
    }
    showall = PlaceList->item(0)->checkState() == Qt::Checked;
    SelectMash.clear();
    MashBox->setCurrentIndex(0);
    filling_ = false;
    RefreshOperGrid();
}

void THandOperForm::MachineChosen(int index)
{
    // The name is copied before RebuildPlaceFilters clears the box it is read from; item 0 stands
    // for all machines and gives an empty name.
    const QString machine = index > 0 ? MashBox->itemText(index) : QString();
    SelectMash = machine;
    RebuildPlaceFilters();
    RefreshOperGrid();
}

void THandOperForm::KindBoxToggled()
{
    if (filling_)
        return;
    // Box k belongs to the filter value k places after FP1, and in the next loop after FN2, so
    // these values have to stay consecutive and in the order of the boxes.
    for (std::size_t k = 0; k < 6; ++k)
        HFiltrSet[std::size_t(TFiltr::FP1) + k] = KindBoxes[k]->isChecked();
    for (std::size_t k = 0; k < 8; ++k)
        HFiltrSet[std::size_t(TFiltr::FN2) + k] = SectionBoxes[k]->isChecked();
    RefreshOperGrid();
}

void THandOperForm::ResetFiltersClick()
{
    // Clearing the edit signals textChanged, which would refresh the grid with the other filters
    // still in force; filling_ holds that back until all are reset.
    filling_ = true;
    OpersEdit->clear();
    SelectMash.clear();
    filling_ = false;
    RebuildPlaceFilters();
    RefreshOperGrid();
}

void THandOperForm::WorkersEdited()
{
    const int32_t workers = EditIntClamped(NumWrkEdit, 1, MaxPlace);
    // A text that is no number was refused with a warning: the workers stay as they were, the box keeps what
    // was typed.
    if (ConvError == -1)
        return;
    // This is reached both when the box is left and again on OK; an unchanged number must neither
    // reset the filters nor add an undo step.
    if (workers == CurOps->NormaNumWorkers)
        return;
    CurOps->NormaNumWorkers = workers;
    RebuildPlaceFilters();
    RefreshOperGrid();
    PushUndo();
}

void THandOperForm::ClearPlacesClick()
{
    // An answer of 0 is the consent; any other leaves the places as they are.
    if (AskYesNo(MsgHandoper("T1203", u"Очистить участки всех операций?"_s), true) != 0)
        return;
    for (int32_t i = 1; i <= LineCount(*CurOps); ++i) {
        Op &line = CurOps->o.Edit(i);
        line.OpNPart = 0;
        // Slots 0 to num inclusive are cleared, so num 2 clears three of them; the clamp keeps a
        // num out of range from leading past the array.
        for (int32_t k = 0; k <= ClampI(line.OPUCh.num, 0, MaxExtraPlaces); ++k)
            line.OPUCh.nom[std::size_t(k)] = 0;
        line.OpNumWrk = 1;
    }
    RebuildPlaceFilters();
    RefreshOperGrid();
    // Pushed after the refresh, so the kept state includes what showing the rows settles in the
    // lines.
    PushUndo();
}

void THandOperForm::PushUndo()
{
    if (undo)
        undo->PlusUndo();
    UpdateUndoButtons();
}

// Takes -1 for a step back and 1 for a step forward. The step may bring back another number of
// workers, so the box is set again, and filters are reset as after an edit. Nothing is pushed,
// since that would record the step itself as a new state.
void THandOperForm::StepUndo(int32_t n)
{
    if (!undo)
        return;
    undo->Undo(n);
    filling_ = true;
    NumWrkEdit->setText(QString::number(CurOps->NormaNumWorkers));
    filling_ = false;
    RebuildPlaceFilters();
    RefreshOperGrid();
    UpdateUndoButtons();
}

void THandOperForm::UpdateUndoButtons()
{
    // Cundo is the present state and RightUndo the newest one. With Cundo 1 and RightUndo 2 both
    // buttons work; at 2 of 2 only the step back does, and at 0 only the step forward.
    UndoBtn->setEnabled(undo && undo->Cundo > 0);
    RedoBtn->setEnabled(undo && undo->Cundo >= 0 && undo->Cundo < undo->RightUndo);
}

void THandOperForm::FontClick()
{
    QFont font = CF.ToQFont();
    // A dialog left without a choice changes neither the grid nor the stored font.
    if (!DialogService().FontDialog(font))
        return;
    CF = TFont::FromQFont(font);
    WriteFontSettings(u"TechGridFont"_s, CF);
    StringGrid1->setFont(font);
    StringGrid1->viewport()->update();
}

void THandOperForm::InfoClick()
{
    // Kept so that hideEvent can close the information window together with this one.
    info_ = &ShowLoadChartBeside(this);
}
