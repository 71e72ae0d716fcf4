/*
 * Makes a node from a range of the technology's lines, or edits one the caller hands in, and can
 * write it to the node database. ExecMkNodeDlg copies the request into a window that is kept
 * between calls, and copies the result back only on OK. Showing the window runs FormActivate,
 * which fills the boxes. Typing a range moves FirstOper and LastOper at once, but curnode keeps
 * the lines CollectedFirst to CollectedLast until Collect runs again. Finish brings the two into
 * step before OK or the database button uses the node.
 */
#include "MkNodeDlg.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_opsdb.h"
#include "dt_edit.h"
#include "dt_nodedb.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_shown.h"
#include "dt_time.h"
#include "dt_windows.h"
#include "te_dlgbody.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace
{
QString MkNodeDlgText(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

QPointer<TMkNodeDlg> mkNodeDialog;
} // namespace

// Builds the widgets and connections only; the boxes get their contents from FormActivate at each
// showing. The buttons have the dialog as parent from the start, the edits and labels get theirs
// from the layout.
TMkNodeDlg::TMkNodeDlg(QWidget *owner) : QDialog(owner), curnode(std::make_unique<Ops>())
{
    setObjectName(QStringLiteral("MkNodeDlg"));
    setWindowTitle(MkNodeDlgText("T1520", u"Создание узла"));
    ClearAllOps(*curnode);
    const auto edit = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto label = [](const char *name, const char *key = nullptr, const char16_t *text = nullptr) {
        auto *l = new QLabel(key ? MkNodeDlgText(key, text) : QString());
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto button = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QPushButton(MkNodeDlgText(key, text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit2->setReadOnly(true);
    // The range of lines and the node's number: OK and "Записать в БД" check them first (TakeNumbers).
    const auto number = [](const char *name, int32_t lo, int32_t hi) -> QLineEdit * {
        auto *e = new TNumberEdit(lo, hi, TNumberEdit::Whole);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // RangeChanged tests typed line numbers against the same limits, 0 and 20000, so the two
    // places have to change together.
    Edit3 = number("Edit3", 0, 20000);
    Edit4 = number("Edit4", 0, 20000);
    // Kept as a QLineEdit pointer, but Finish casts it back to TNumberEdit, so it must go on being
    // created as one.
    Edit5 = number("Edit5", 1, MaxNodeNumbers);
    // A node has a number and its lines: none of them is left out.
    MarkRequired(Edit5, MkNodeDlgText("T1523", u"Номер узла"));
    MarkRequired(Edit3, MkNodeDlgText("T1524", u"Со строки"));
    MarkRequired(Edit4, MkNodeDlgText("T1525", u"По строку"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Without this policy the list would not send customContextMenuRequested, and the delete menu
    // below would not open.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox2 = new QListWidget;
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    Label5 = label("Label5");
    Label6 = label("Label6");
    Label7 = label("Label7");
    Label8 = label("Label8");
    ApplyBtn = button("ApplyBtn", "T1526", u"Применить");
    WriteDBBtn = button("WriteDBBtn", "T1527", u"Записать в БД");
    OKBtn = button("OKBtn", "T1528", u"OK");
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", "T1529", u"Отмена");

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->addWidget(label(nullptr, "T1521", u"Наименование узла"), 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 3);
    grid->addWidget(label(nullptr, "T1522", u"Группа"), 1, 0);
    grid->addWidget(ComboBox1, 1, 1, 1, 2);
    grid->addWidget(Edit2, 1, 3);
    grid->addWidget(label(nullptr, "T1523", u"Номер узла"), 2, 0);
    grid->addWidget(Edit5, 2, 1);
    grid->addWidget(label(nullptr, "T1524", u"Со строки"), 3, 0);
    grid->addWidget(Edit3, 3, 1);
    grid->addWidget(Label5, 3, 2);
    grid->addWidget(label(nullptr, "T1525", u"По строку"), 4, 0);
    grid->addWidget(Edit4, 4, 1);
    grid->addWidget(Label6, 4, 2);
    grid->addWidget(ApplyBtn, 4, 3);
    grid->addWidget(ListBox1, 5, 0, 1, 2);
    grid->addWidget(ListBox2, 5, 2, 1, 2);
    grid->addWidget(Label7, 6, 0, 1, 2);
    grid->addWidget(Label8, 6, 2, 1, 2);
    grid->setRowStretch(5, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(WriteDBBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(720, 520);
    FitDialogToScreen(*this);

    // Clearing and refilling the box in FormActivate changes its index several times; the flag
    // keeps each of those changes from listing a group's nodes.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            GroupChosen();
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { RangeChanged(); });
    connect(Edit4, &QLineEdit::textChanged, this, [this] { RangeChanged(); });
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(WriteDBBtn, &QPushButton::clicked, this, [this] { WriteDBClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ListBox1, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        QAction *del = menu.addAction(MkNodeDlgText("TMKNODEDELETE", u"Удалить"));
        // A menu closed without a choice returns null, which is not del. With no current row the
        // list gives -1, and DeleteListedNode ignores it.
        if (menu.exec(ListBox1->mapToGlobal(at)) == del)
            DeleteListedNode(ListBox1->currentRow());
    });
}

TMkNodeDlg::~TMkNodeDlg() = default;

// Fills the window from the fields that ExecMkNodeDlg sets before exec(), so those have to be in
// place by now.
void TMkNodeDlg::showEvent(QShowEvent *event)
{
    setWindowTitle(MkNodeDlgText("T1520", u"Создание узла"));
    FormActivate();
    QDialog::showEvent(event);
}

// Drops the node names while the window is hidden; the next showing lists them again through
// GroupChosen.
void TMkNodeDlg::hideEvent(QHideEvent *event)
{
    lb.clear();
    QDialog::hideEvent(event);
}

// Rebuilds curnode from the range in FirstOper and LastOper and remembers that range, which is how
// Finish notices that the boxes have moved on. With no technology open the node stays empty. The
// typed name and the group are kept outside curnode, so collecting again loses neither.
void TMkNodeDlg::Collect()
{
    ClearAllOps(*curnode);
    if (CurOps)
        CollectNodeLines(*CurOps, FirstOper, LastOper, *curnode);
    CollectedFirst = FirstOper;
    CollectedLast = LastOper;
}

void TMkNodeDlg::FormActivate()
{
    filling_ = true;
    // A node being edited may keep the number it came with; a new node has none, hence 0.
    // TakeFreeNodeNumber passes this on to the check.
    ownNumber_ = newnod ? 0 : nodenum;
    if (newnod)
        Collect();
    else {
        // The caller has filled curnode already, so its range counts as collected; ExecMkNodeDlg
        // hands these two back on OK.
        CollectedFirst = FirstOper;
        CollectedLast = LastOper;
    }
    Edit1->setText(curnode->o[0].OpName);
    LoadGroupNames();
    ComboBox1->clear();
    for (int32_t g = 1; g <= ClampI(GroupCount, 0, MaxGroups); ++g)
        ComboBox1->addItem(GroupNames[g]);
    const int32_t own = curnode->o[0].OpGroup;
    // The node's own group comes first, then the group from the settings. Groups count from 1 and
    // combo rows from 0, so group 3 selects row 2; a group beyond the names listed selects
    // nothing.
    const int32_t g = own >= 1 ? own : ReadCurGroupSetting();
    ComboBox1->setCurrentIndex(g >= 1 && g <= ComboBox1->count() ? g - 1 : -1);
    Edit3->setText(QString::number(FirstOper));
    Edit4->setText(QString::number(LastOper));
    Edit5->setText(QString::number(nodenum));
    // The range can be changed only while a new node is being made; an existing node keeps the
    // lines it was passed with.
    Edit3->setEnabled(newnod);
    Edit4->setEnabled(newnod);
    ApplyBtn->setEnabled(newnod);
    filling_ = false;
    // The index changes above were ignored because of filling_, so the group's list and the
    // contents are brought up to date here, once.
    GroupChosen();
}

// Nothing selected is index -1 and becomes group 0, for which ShowNodeList leaves the list empty.
void TMkNodeDlg::GroupChosen()
{
    const int index = ComboBox1->currentIndex();
    CurGroup = index >= 0 ? index + 1 : 0;
    Edit2->setText(QString::number(CurGroup));
    ShowNodeList();
    ShowContents();
}

void TMkNodeDlg::ShowNodeList()
{
    NodeNames.clear();
    if (CurGroup > 0)
        ListGroupNodes(CurGroup, NodeNames);
    // lb keeps the names as ListGroupNodes gave them, while the widget shows them sorted. A row of
    // the widget is therefore no index into lb, and DeleteListedNode goes by name.
    lb = NodeNames;
    ListBox1->clear();
    ListBox1->addItems(SortedNodeNames(lb));
}

void TMkNodeDlg::ShowContents()
{
    ListBox2->clear();
    // The node's time and price add up its lines' as the view shows them.
    TTimeTotal time;
    TDecimalSum price = PriceSum();
    // The node's lines start at 1; o[0] holds the node's own name and group. The clamp keeps a
    // wrong count from running past the array.
    for (int32_t i = 1; i <= ClampI(curnode->NumberOpers, 0, MaxOpers); ++i) {
        const Op &line = curnode->o[i];
        ListBox2->addItem(line.OpName);
        time.Add(OpNormSeconds(line));
        price.Add(GetOpPrice(line));
    }
    if (newnod && CurOps) {
        // Lines of the technology are taken with the times the view shows them: the parts of an operation
        // shared over places add up to the operation as shown.
        const TShownTimes shown(*CurOps);
        const TPlaceModel &model = shown.Model();
        std::vector<int32_t> lines;
        for (int32_t i = MaxI(CollectedFirst, 1); i <= MinI(CollectedLast, model.LineCount()); ++i)
            if (CurOps->o[i].OpType == 1)
                lines.push_back(i);
        // The shown times replace the plain sum only if as many lines were found as the node
        // holds; otherwise the sum made above stays. The price is that sum in both cases.
        if (int32_t(lines.size()) == curnode->NumberOpers)
            time = shown.LinesTotal(lines);
    }
    ndt = time.Seconds();
    ndp = price.Value();
    const int32_t count = CurOps ? ClampI(CurOps->NumberOpers, 0, MaxOpers) : 0;
    // The range fields take numbers past the document's end; such a line has no number to show.
    const auto number = [count](int32_t i) {
        return i >= 1 && i <= count ? QString::number(CurOps->o[i].OpNum) : QString();
    };
    Label5->setText(number(FirstOper));
    Label6->setText(number(LastOper));
    Label7->setText(ColonText(MkNodeDlgText("TMKNODETIME", u"Время узла")) + TrimStr(time.TableText()));
    Label8->setText(ColonText(MkNodeDlgText("TMKNODEPRICE", u"Стоимость узла")) + FormatPrice(ndp));
    UpdateButtons();
}

void TMkNodeDlg::RangeChanged()
{
    // When FormActivate sets Edit3, Edit4 still holds the text of the previous showing; reading
    // both then would overwrite LastOper before it was shown.
    if (filling_)
        return;
    // Read as it is typed, without a word at each key: an empty box means no line yet; a text that is no line
    // number in range leaves the line as it was, until OK refuses it or takes it at its limit.
    const auto typed = [](QLineEdit *box, int32_t old) {
        int32_t v = 0;
        if (TrimStr(box->text()).isEmpty())
            return 0;
        // With 12 as the old line, 15 gives 15, an emptied box gives 0, and 30000 leaves 12 in
        // force.
        return TextToInt(box->text(), v) && v >= 0 && v <= 20000 ? v : old;
    };
    FirstOper = typed(Edit3, FirstOper);
    LastOper = typed(Edit4, LastOper);
    const int32_t count = CurOps ? ClampI(CurOps->NumberOpers, 0, MaxOpers) : 0;
    Label5->setText(FirstOper >= 1 && FirstOper <= count ? QString::number(CurOps->o[FirstOper].OpNum)
                                                         : QString());
    Label6->setText(LastOper >= 1 && LastOper <= count ? QString::number(CurOps->o[LastOper].OpNum)
                                                       : QString());
    UpdateButtons();
}

// Has to run after a change of the name, the range, the group or the node list, since the buttons
// depend on all four. Without an open technology OK stays disabled.
void TMkNodeDlg::UpdateButtons()
{
    const bool ok = CurOps && MkNodeOkEnabled(*CurOps, FirstOper, LastOper, Edit1->text());
    OKBtn->setEnabled(ok);
    WriteDBBtn->setEnabled(MkNodeWriteEnabled(ok, CurGroup, int32_t(lb.size())));
}

void TMkNodeDlg::ApplyClick()
{
    // A range of one line is a node of that line.
    const int32_t count = CurOps ? ClampI(CurOps->NumberOpers, 0, MaxOpers) : 0;
    // The limits serve this test only. In a technology of 10 lines, 8 to 20 is compared as 8 to 10
    // and passes, while 9 to 3 is refused. Collect works from the range as typed.
    if (count == 0 || ClampI(FirstOper, 1, count) > ClampI(LastOper, 1, count))
        return;
    Collect();
    ShowContents();
}

// Returns true when the number in Edit5 can be used, which may by then be another one than typed:
// after a yes the free number is put into the box, and the caller has to read it from there. On
// false the box is selected for retyping.
bool TMkNodeDlg::TakeFreeNodeNumber(int32_t typed)
{
    // The lines a new node is made of may carry a number of their own; only the other lines hold one.
    if (!CurOps || !NodeNumberTaken(*CurOps, typed, ownNumber_, newnod ? CollectedFirst : 0,
                                    newnod ? CollectedLast : -1))
        return true;
    const QString taken =
        SubstInt(MkNodeDlgText("TMKNODETAKEN", u"Номер узла %i уже есть в технологии."), typed);
    const int32_t free = FindFreeNodeNumber(*CurOps);
    if (free == 0)
        ShowWarning(taken);
    // With no free number, 0, the warning has been given and the question is skipped. AskYesNo
    // returns 0 for yes.
    if (free == 0 || AskYesNo(taken + QLatin1Char(' ') +
                                  SubstInt(MkNodeDlgText("TMKNODEFREE", u"Взять свободный номер %i?"), free),
                              false) != 0) {
        Edit5->setFocus();
        Edit5->selectAll();
        return false;
    }
    Edit5->setText(QString::number(free));
    return true;
}

// Settles everything the node is made of, in an order that matters: numbers are checked first,
// then the range is read and collected if it moved, then the node number is settled, and last
// FinishMkNode gets name, number and group. False means the user has something to correct. A node
// meant only for the database skips the check for a number already in use.
bool TMkNodeDlg::Finish(bool intoTechnology)
{
    if (!TakeNumbers(*this))
        return false;
    // A range held to its limits is the range the node is made of: the lines the boxes name, collected
    // again when "Применить" was not pressed after they changed.
    RangeChanged();
    if (newnod && (FirstOper != CollectedFirst || LastOper != CollectedLast)) {
        Collect();
        ShowContents();
    }
    if (intoTechnology && !TakeFreeNodeNumber(static_cast<TNumberEdit *>(Edit5)->Int()))
        return false;
    // Read again, because TakeFreeNodeNumber may have put a free number into the box.
    const int32_t number = static_cast<TNumberEdit *>(Edit5)->Int();
    // nodenum takes one byte: a limit of MaxNodeNumbers above 255 would make 256 arrive here as 0.
    nodenum = uint8_t(number);
    FinishMkNode(*curnode, Edit1->text(), nodenum, CurGroup);
    return true;
}

void TMkNodeDlg::OKClick()
{
    // A direct call has to respect the button's state as a click does. Finish updates that state
    // through RangeChanged, so the second test below sees the range as finally taken.
    if (!OKBtn->isEnabled() || !Finish(true))
        return;
    // A range made unfit by the limits it was held to leaves the window open.
    if (OKBtn->isEnabled())
        done(mrOk);
}

// Writes the node and leaves the window open, so the same node can still go into the technology
// with OK.
void TMkNodeDlg::WriteDBClick()
{
    if (!WriteDBBtn->isEnabled())
        return;
    if (!Finish(false))
        return;
    const QString name = curnode->o[0].OpName;
    int32_t stored = 0;
    switch (WriteMkNode(*curnode, CurGroup, &stored)) {
    case TMkNodeWrite::Written: {
        // The base numbers a group's nodes in the order they were written, whatever the node's number in the
        // technology: the box says which number the node took there.
        QString text = ColonText(MkNodeDlgText("T1513", u"Узел записан в базу данных")) + name +
                       QLatin1Char('\n') +
                       SubstInt(MkNodeDlgText("TMKNODEDBNUMBER", u"Номер в базе узлов группы: %i"), stored);
        // Typed number 12 stored as the group's node 4 gets the extra sentence; equal numbers need
        // no explanation.
        if (stored != nodenum)
            text +=
                QLatin1Char('\n') + SubstInt(MkNodeDlgText("TMKNODETECHNUMBER",
                                                           u"Введённый номер %i — номер узла в технологии; в "
                                                           u"базе узлы группы нумеруются по порядку записи."),
                                             nodenum);
        ShowInformation(text);
        // The group is listed again so that the new name appears, and the database button is then
        // judged by the new count of nodes.
        ShowNodeList();
        UpdateButtons();
        if (RegIni)
            RegIni->WriteString(QStringLiteral("technolog"), QStringLiteral("curgroup"),
                                TrimStr(ComboBox1->currentText()));
        break;
    }
    case TMkNodeWrite::NameExists:
        ShowWarning(MkNodeDlgText("T1512", u"Узел с таким наименованием уже есть в группе"));
        break;
    case TMkNodeWrite::Failed:
        break;
    }
}

void TMkNodeDlg::DeleteListedNode(int row)
{
    if (row < 0 || row >= ListBox1->count() || CurGroup <= 0)
        return;
    const QString name = ListBox1->item(row)->text();
    // The sorted row gives only the name, so the number is looked up in lb; 0 means the name is
    // not there and nothing is deleted.
    const int32_t number = NodeNumberOf(lb, name);
    if (number == 0)
        return;
    DeleteGroupNode(name, CurGroup, number, true);
    ShowNodeList();
    UpdateButtons();
}

// Runs the window for one request and returns its result. request.curnode must point to a node
// even for a new one, since OK writes the result there. On any other result the request stays as
// it was.
int32_t ExecMkNodeDlg(TMkNodeRequest &request)
{
    // The window belongs to whatever window was active at first use; if it is destroyed with that
    // owner, the QPointer is null and a new one is made.
    if (!mkNodeDialog)
        mkNodeDialog = new TMkNodeDlg(QApplication::activeWindow());
    TMkNodeDlg &dialog = *mkNodeDialog;
    dialog.FirstOper = request.FirstOper;
    dialog.LastOper = request.LastOper;
    dialog.newnod = request.newnod;
    dialog.nodenum = request.nodenum;
    if (!request.newnod)
        *dialog.curnode = *request.curnode;
    const int32_t result = dialog.exec();
    if (result == mrOk) {
        *request.curnode = *dialog.curnode;
        request.nodenum = dialog.nodenum;
        // The lines the node was really collected from are returned, not the current text of the
        // boxes.
        request.FirstOper = dialog.CollectedFirst;
        request.LastOper = dialog.CollectedLast;
    }
    return result;
}
