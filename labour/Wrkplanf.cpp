/*
 * Shows the operations of CurOps in a table, lays them out on the two sides of a conveyor in a
 * second grid, and fills a Word template from that layout. A side typed in the first table waits
 * there until BuildPlan gathers the column, rebuilds l1 and l2 and redraws the grid; a click or a
 * text typed in the grid goes into CurOps at once. The filling_ flag keeps most of the code's own
 * changes to cells from being taken for typing. The document is made from l1 and l2 as last built,
 * and leaving the window builds once more before it closes.
 */
#include "Wrkplanf.h"

#include "Dt_Form.h"
#include "d_baseinit.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_ops.h"
#include "dt_windows.h"
#include "p_dialogs.h"
#include "p_path.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Turns null by itself when the dialog is destroyed along with its owner, so WRKPlan then makes a
// new one instead of returning a dangling reference.
QPointer<TWRKPlan> wrkplanfInstance;
constexpr int CellKindRole = Qt::UserRole + 1;

QString Msg(const char *key, const char16_t *deflt)
{
    return TechMsg(QLatin1String(key), QString::fromUtf16(deflt));
}

// Work places are red ovals around the cell's centre.
class TPlanDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A work place skips the base painting altogether, so neither text nor selection is drawn
        // under its oval. The oval is 40 by 20: a cell centred at (100, 15) gets the rectangle
        // starting at (80, 5). The painter is shared with the other cells, hence the save and
        // restore around the brush.
        if (index.data(CellKindRole).toInt() != PlanWorkPlace) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QPoint c = option.rect.center();
        painter->save();
        painter->setBrush(QColor(255, 0, 0));
        painter->drawEllipse(QRect(c.x() - 20, c.y() - 10, 40, 20));
        painter->restore();
    }
};

// The fields of a line that ExecWRKPlan compares to tell whether the plan was changed. A further
// field made editable here has to be added, or a change to it alone would go unreported.
struct TPlanFields {
    uint8_t side;
    bool duplex;
    QString shortName;
    bool operator==(const TPlanFields &) const = default;
};

std::vector<TPlanFields> PlanFieldsOf(const Ops &doc)
{
    std::vector<TPlanFields> fields;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        fields.push_back({doc.o[i].OPLine, doc.o[i].OpDuplex, doc.o[i].OpShName});
    return fields;
}

// The name is joined to ProgDir without a separator, so ProgDir has to end with one.
QString DefaultTemplate()
{
    return ProgDir +
           (ReadLanguage() == 0 ? QStringLiteral("Планировка.docx") : QStringLiteral("Layout.docx"));
}

} // namespace

// The owner counts only when the dialog is made; later calls return the same dialog whatever owner
// they pass.
TWRKPlan &WRKPlan(QWidget *owner)
{
    if (!wrkplanfInstance)
        wrkplanfInstance = new TWRKPlan(owner);
    return *wrkplanfInstance;
}

// The dialog's own result is ignored, because it closes with mrCancel even after edits. The
// outcome comes from comparing the fields before and after, so an operation doubled and then set
// back, with nothing else changed, gives mrCancel.
int32_t ExecWRKPlan()
{
    const std::vector<TPlanFields> before = PlanFieldsOf(*CurOps);
    WRKPlan(dtech).exec();
    return PlanFieldsOf(*CurOps) == before ? mrCancel : mrOk;
}

TWRKPlan::TWRKPlan(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("WRKPlan"));
    const auto tool = [this](const char *name) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    ToolButton1 = tool("ToolButton1");
    ToolButton3 = tool("ToolButton3");
    ToolButton6 = tool("ToolButton6");
    ToolButton5 = tool("ToolButton5");
    StringGrid1 = new QTableWidget(0, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->verticalHeader()->hide();
    DrawGrid1 = new QTableWidget(0, 3, this);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    DrawGrid1->verticalHeader()->hide();
    // The grid does not take ownership of a delegate, so the grid is made its parent to have it
    // deleted.
    DrawGrid1->setItemDelegate(new TPlanDelegate(DrawGrid1));
    // Editing starts from the keyboard only, since a mouse click on a cell already switches the
    // doubling of its operation.
    DrawGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DrawGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {ToolButton1, ToolButton3, ToolButton6, ToolButton5})
        tools->addWidget(b);
    tools->addStretch();
    auto *grids = new QHBoxLayout;
    grids->addWidget(StringGrid1, 1);
    grids->addWidget(DrawGrid1, 1);
    auto *templ = new QHBoxLayout;
    templ->addWidget(label);
    templ->addWidget(Edit1, 1);
    templ->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(grids, 1);
    layout->addLayout(templ);
    resize(1000, 620);

    setWindowTitle(TechMsg(QStringLiteral("T178"), QStringLiteral("Планировка рабочих мест")));
    label->setText(Msg("TWP01", u"Шаблон документа"));
    ToolButton1->setText(Msg("TWP02", u"Новая схема"));
    ToolButton3->setText(Msg("TWP03", u"Построить"));
    ToolButton6->setText(Msg("TWP04", u"Создать документ"));
    ToolButton5->setText(Msg("TWP05", u"Выход"));
    StringGrid1->setHorizontalHeaderLabels(
        {u"№"_qs, Msg("TWP07", u"Операция"), Msg("TWP08", u"Оборудование"), Msg("TWP09", u"Сторона")});
    DrawGrid1->setHorizontalHeaderLabels(
        {Msg("TWP10", u"Сторона 1"), Msg("TWP11", u"Конвейер"), Msg("TWP12", u"Сторона 2")});

    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { BuildPlan(); });
    connect(ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });
    connect(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Table rows count from 0, while the cells of l1 and l2 count from 1, hence the added 1 here
    // and in the text handler below.
    connect(DrawGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) { DrawGrid1Press(r + 1, c); });
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_ && item->column() == 3)
            SideTyped(item->row(), item->text());
    });
    connect(DrawGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_)
            DrawGrid1SetText(item->row() + 1, item->column(), item->text());
    });
    // Enter in the template's box chooses no file: no button is taken by Enter here.
    MakeOkTheDefault(*this, nullptr);
}

// The one dialog is used again for every showing, so its tables are refilled from CurOps before it
// appears.
void TWRKPlan::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TWRKPlan::FormActivate()
{
    filling_ = true;
    const int32_t n = LineCount(*CurOps);
    StringGrid1->setRowCount(n);
    for (int32_t i = 1; i <= n; ++i) {
        const Op &line = CurOps->o[i];
        const QStringList texts{QString::number(i), line.OpName, line.OpMachName,
                                QString::number(line.OPLine)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Only the side, column 3, stays editable.
            if (c < 3)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            StringGrid1->setItem(i - 1, c, item);
        }
    }
    filling_ = false;
    worddoc = RegIni->ReadString(QStringLiteral("technolog"), QStringLiteral("worddoc"), DefaultTemplate());
    // Kept to be compared on leaving, so that a path the user did not touch, the default one
    // included, is not written to the settings.
    shownWorddoc_ = worddoc;
    Edit1->setText(worddoc);
    BuildPlan();
}

void TWRKPlan::SideTyped(int row, const QString &text)
{
    if (PlanSideTextValid(text) || row < 0 || row >= LineCount(*CurOps))
        return;
    ShowWarning(SubstStr(Msg("TWP15", u"Сторона — целое число от 0 до 255 (1 и 2 — стороны линии); «%s» не "
                                      u"принято."),
                         TrimStr(text)));
    // Setting the text raises itemChanged again; the flag stops it from coming back here.
    filling_ = true;
    StringGrid1->item(row, 3)->setText(QString::number(CurOps->o[row + 1].OPLine));
    filling_ = false;
}

void TWRKPlan::BuildPlan()
{
    // ShowPlan replaces the items of the grid, so an editor still open on the current cell is
    // closed first.
    if (QWidget *editor = DrawGrid1->indexWidget(DrawGrid1->currentIndex()))
        editor->close();
    QStringList sides;
    // Entry r belongs to document line r + 1. A missing item adds an empty string, so the later
    // entries keep their places.
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        sides << (StringGrid1->item(r, 3) ? StringGrid1->item(r, 3)->text() : QString());
    ::BuildPlan(*CurOps, sides, *l1, *l2);
    ShowPlan();
}

void TWRKPlan::ShowPlan()
{
    filling_ = true;
    const int32_t rows = PlanGridRows(*l1, *l2) - 1; // the heading row is the table's own
    DrawGrid1->clearContents();
    DrawGrid1->setRowCount(rows);
    for (int32_t r = 1; r <= rows; ++r) {
        // The sides may differ in length. With 5 cells in l1 and 3 in l2, rows 4 and 5 of column 2
        // get blank items that cannot be edited.
        for (const int column : {0, 2}) {
            const wrkline &side = column == 0 ? *l1 : *l2;
            auto *item = new QTableWidgetItem;
            if (r <= side.n) {
                const wrkcell &cell = side.w[size_t(r)];
                // TPlanDelegate reads the type from this role to choose between an oval and
                // ordinary text.
                item->setData(CellKindRole, cell.typ);
                if (cell.typ == PlanOperation)
                    item->setText(cell.name);
            }
            // Only an operation text can be edited.
            if (r > side.n || side.w[size_t(r)].typ != PlanOperation)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DrawGrid1->setItem(r - 1, column, item);
        }
        auto *conveyor = new QTableWidgetItem;
        // Without the selectable and editable flags the conveyor column is only a divider.
        conveyor->setFlags(Qt::ItemIsEnabled);
        conveyor->setBackground(palette().button());
        DrawGrid1->setItem(r - 1, 1, conveyor);
    }
    filling_ = false;
}

void TWRKPlan::ToolButton1Click()
{
    if (AskYesNo(Msg("TWP06", u"Обнулить планировку?"), true) != 0)
        return;
    for (int32_t i = 1; i <= LineCount(*CurOps); ++i) {
        Op &line = CurOps->o.Edit(i);
        line.OPLine = 0;
        line.OpDuplex = false;
        line.OpShName.clear();
        // BuildPlan takes the sides from the table and not from the lines, so the cells have to be
        // zeroed too, or the old sides would be handed to it again.
        if (QTableWidgetItem *item = StringGrid1->item(i - 1, 3))
            item->setText(QStringLiteral("0"));
    }
    BuildPlan();
}

void TWRKPlan::ToolButton5Click()
{
    // Sides typed since the last build are the technology's too.
    BuildPlan();
    // Compared with the path as the window was shown: only a changed one is stored.
    if (const QString typed = Edit1->text().trimmed(); typed != shownWorddoc_)
        RegIni->WriteString(QStringLiteral("technolog"), QStringLiteral("worddoc"), typed);
    done(mrCancel);
}

void TWRKPlan::ToolButton6Click()
{
    worddoc = Edit1->text().trimmed();
    const QString file = ResolveCase(LocalPath(worddoc));
    TDocxTemplate templ;
    // A template that is missing or no document is named, rather than passed over in silence.
    if (!QFileInfo(file).isFile() || !templ.Open(file)) {
        ShowReadError(worddoc);
        return;
    }
    if (!FillPlanTemplate(templ, *l1, *l2, CurOps->CurMod->dp.cm.name, CurOps->CurMod->name)) {
        ShowWarning(Msg("TWP14", u"Документ не сформирован (большое число р.м.)"));
        return;
    }
    // The document gets the model's name and number as its own, so a model "A" with cloun 2 gives
    // "A_2".
    if (!ShowNewDocument(CurOps->CurMod->dp.cm.name + u'_' + QString::number(CurOps->CurMod->dp.cloun),
                         templ.ToBytes()))
        ShowError(TechMsg(QStringLiteral("TWD01"), QStringLiteral("Ошибка вызова Word")));
}

// Escape and the window's close button arrive here, and so also build the plan and store the path.
// ToolButton5Click ends with done, which does not call reject, so there is no loop.
void TWRKPlan::reject()
{
    ToolButton5Click();
}

void TWRKPlan::Button1Click()
{
    TFileDialogRequest request;
    request.title = windowTitle();
    request.filter = Msg("TWP13", u"Word Doc |*.docx|Все файлы|*.*");
    request.initialDir = QFileInfo(LocalPath(Edit1->text())).absolutePath();
    request.fileName = QFileInfo(LocalPath(Edit1->text())).fileName();
    request.mustExist = true;
    QString file;
    // A cancelled choice leaves the box as it was; a chosen path is stored only on leaving.
    if (DialogService().FileDialog(request, file))
        Edit1->setText(file);
}

// Switches OpDuplex of the operation the clicked cell belongs to, whatever the cell's type. Clicks
// on the conveyor or below the end of a side do nothing. The plan is then built anew from the
// changed line.
void TWRKPlan::DrawGrid1Press(int32_t row, int32_t column)
{
    if (column == 1 || row < 1)
        return;
    const wrkline &side = column == 0 ? *l1 : *l2;
    if (row > side.n)
        return;
    Op &line = CurOps->o.Edit(side.w[size_t(row)].opern);
    line.OpDuplex = !line.OpDuplex;
    BuildPlan();
}

void TWRKPlan::DrawGrid1SetText(int32_t row, int32_t column, const QString &text)
{
    if (column == 1 || row < 1)
        return;
    wrkline &side = column == 0 ? *l1 : *l2;
    if (row > side.n || side.w[size_t(row)].typ != PlanOperation)
        return;
    // The text goes both into the built plan and into the line, so the two agree without a
    // rebuild.
    side.w[size_t(row)].name = text;
    CurOps->o.Edit(side.w[size_t(row)].opern).OpShName = text;
}
