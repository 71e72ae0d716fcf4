/*
 * Lists entries from one of three sources, the operations of a group, the nodes of a group or the
 * lines of a stored technology, and collects the chosen ones in Picks, which ExecPickDialog copies
 * to the caller on OK. The tabs, key buttons, filter boxes and source buttons each set their own
 * state (CurGroup, the two keys, FiltrSet, ModeView) and then have BuildList refill the list.
 * PickSelected passes the selected rows to PickEntry, and ShowMemoAndStats redraws the memo and
 * the statistics from Picks. One dialog object is kept between uses, so FormShow has to reset its
 * state at each showing.
 */
#include "OpPickDlg.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_opsdb.h"
#include "dt_edit.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "dt_windows.h"
#include "te_dlgbody.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace
{
QString OpPickDlgText(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// One radio button of a key group. Key becomes the button's id in its QButtonGroup, which lets
// KeyChanged cast checkedId() straight back to Keyyy; Name is the object name, and TextKey with
// Text gives the caption.
struct TKeyChoice {
    Keyyy Key;
    const char *Name;
    const char *TextKey;
    const char16_t *Text;
};
// The order here is the order on the screen, two buttons to a row. The id comes from Key and not
// from the position, so entries can be moved without changing what a button selects.
const TKeyChoice FirstChoices[] = {
    {Keyyy::NoKey, "FirstKeyNoKey", "T1035", u"нет"},
    {Keyyy::TypeWork, "FirstKeyTypeWork", "T1036", u"вид работ"},
    {Keyyy::Razr, "FirstKeyRazr", "T1037", u"разряд"},
    {Keyyy::Node, "FirstKeyNode", "T1038", u"узел"},
    {Keyyy::NOper, "FirstKeyNOper", "T1039", u"номер операции"},
    {Keyyy::PartOper, "FirstKeyPartOper", "T1040", u"секция"},
    {Keyyy::NameOper, "FirstKeyNameOper", "T1041", u"наименование"},
};
// NameOper is offered as a first key only. NoKey has to stay in both tables, because FormShow
// dereferences the button with that id in each group.
const TKeyChoice SecondChoices[] = {
    {Keyyy::NoKey, "SecondKeyNoKey", "T1043", u"нет"},
    {Keyyy::TypeWork, "SecondKeyTypeWork", "T1044", u"вид работ"},
    {Keyyy::Node, "SecondKeyNode", "T1045", u"узел"},
    {Keyyy::Razr, "SecondKeyRazr", "T1046", u"разряд"},
    {Keyyy::NOper, "SecondKeyNOper", "T1047", u"номер операции"},
    {Keyyy::PartOper, "SecondKeyPartOper", "T1048", u"секция"},
};
// The filter boxes in the order of TFiltr, FNo1 and FNo2 left out.
const char *const FilterNames[16] = {nullptr, "FP1", "FM1", "FC1", "FA1", "FY1", "FN1", nullptr,
                                     "FN2",   "FZ2", "FM2", "FO2", "FB2", "FF2", "FY2", "FX2"};

// Turns null by itself when the owning window destroys the dialog, so PickDialog then creates a
// new one instead of returning a dead object.
QPointer<TOpPickDlg> pickDialog;
} // namespace

// Lays out the controls and connects them to the handlers. The tabs, the list and the checked
// buttons are left to FormShow, which runs at each showing and not just once.
TOpPickDlg::TOpPickDlg(QWidget *owner) : QDialog(owner), Oprs(std::make_unique<Ops>())
{
    setObjectName(QStringLiteral("OpPickDlg"));
    setWindowTitle(OpPickDlgText("T1030", u"Набор операций"));
    ClearTechDoc(*Oprs);
    FiltrSet = FullFiltrSet();
    // Buttons, group boxes and labels share no common text setter, so the widget's real class
    // decides which one is called. A widget of another class would get no caption and no message.
    const auto caption = [](QWidget *w, const char *key, const char16_t *text) {
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(OpPickDlgText(key, text));
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(OpPickDlgText(key, text));
        else if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(OpPickDlgText(key, text));
    };

    auto *body = new QWidget;
    auto *top = new QHBoxLayout;
    auto *sources = new QGroupBox;
    caption(sources, "T1077", u"Источник");
    auto *sourceLayout = new QVBoxLayout(sources);
    RadioButton1 = new QRadioButton;
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    caption(RadioButton1, "T1031", u"БД операций");
    RadioButton2 = new QRadioButton;
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    caption(RadioButton2, "T1032", u"БД узлов");
    RadioButton3 = new QRadioButton;
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    caption(RadioButton3, "T1033", u"Последовательность");
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        sourceLayout->addWidget(r);
    top->addWidget(sources);

    // The group parameter is a reference to the member pointer, so each call fills in FirstKeys or
    // SecondKeys. The buttons run through a grid of two columns: k = 0, 1, 2 land in cells (0,0),
    // (0,1) and (1,0).
    const auto keyGroup = [&](const char *name, const char *key, const char16_t *text, const auto &choices,
                              QButtonGroup *&group) {
        auto *box = new QGroupBox;
        box->setObjectName(QString::fromLatin1(name));
        caption(box, key, text);
        auto *grid = new QGridLayout(box);
        group = new QButtonGroup(this);
        int k = 0;
        for (const TKeyChoice &c : choices) {
            auto *r = new QRadioButton;
            r->setObjectName(QString::fromLatin1(c.Name));
            caption(r, c.TextKey, c.Text);
            group->addButton(r, int(c.Key));
            grid->addWidget(r, k / 2, k % 2);
            ++k;
        }
        top->addWidget(box);
    };
    keyGroup("FirstKeyGroup", "T1034", u"Первый ключ", FirstChoices, FirstKeys);
    keyGroup("SecondKeyGroup", "T1042", u"Второй ключ", SecondChoices, SecondKeys);

    auto *filters = new QGroupBox;
    auto *filterGrid = new QGridLayout(filters);
    auto *kindsLabel = new QLabel;
    caption(kindsLabel, "T1049", u"Вид работ");
    auto *typesLabel = new QLabel;
    caption(typesLabel, "T1050", u"Секция операций");
    filterGrid->addWidget(kindsLabel, 0, 0);
    filterGrid->addWidget(typesLabel, 0, 1);
    for (int f = 0; f < 16; ++f) {
        // Positions 0 and 7 have no name and so no box. FilterBoxes keeps null there, which is why
        // the loops over it test the pointer, and FilterClicked leaves those two bits of FiltrSet
        // as they are.
        if (!FilterNames[f])
            continue;
        auto *box = new QCheckBox;
        box->setObjectName(QString::fromLatin1(FilterNames[f]));
        FilterBoxes[std::size_t(f)] = box;
        // The position splits into a column and a number within it. With FNo1 at 0 and FNo2 at 7,
        // f = 3 is work kind 3 in the left column and f = 10 is operation type 3 in the right one.
        const bool kind = f < int(TFiltr::FNo2);
        const int number = kind ? f - int(TFiltr::FNo1) : f - int(TFiltr::FNo2);
        // The last operation type has no name of its own: its box shows the type's letter.
        const QString name = kind ? GetWorkKindName(number) : GetOpTypeName(number);
        box->setText(name.trimmed().isEmpty() ? GetOpTypeLetter(number) : name);
        filterGrid->addWidget(box, number, kind ? 0 : 1);
        // The clicked signal is not emitted by setChecked, so FormShow can check the boxes one
        // after another without a rebuild of the list for each.
        connect(box, &QCheckBox::clicked, this, [this] { FilterClicked(); });
    }
    top->addWidget(filters);

    TabControl1 = new QTabBar;
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setExpanding(false);
    TabControl1->setUsesScrollButtons(true);

    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel;
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel;
    Label3->setObjectName(QStringLiteral("Label3"));
    auto *labels = new QHBoxLayout;
    labels->addWidget(Label1, 1);
    labels->addWidget(Label2);
    labels->addWidget(Label3);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setFont(fixed);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(fixed);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *memoBox = new QWidget;
    auto *memoLayout = new QVBoxLayout(memoBox);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    auto *memoLabel = new QLabel;
    caption(memoLabel, "T1076", u"Набранные операции");
    memoLayout->addWidget(memoLabel);
    memoLayout->addWidget(Memo1);

    auto *stats = new QGroupBox;
    caption(stats, "T1073", u"Статистика");
    auto *statGrid = new QGridLayout(stats);
    // Returns the value label for the caller to keep in its member. The value spans two columns
    // because the work kind rows below use columns 1 and 2 for time and share.
    const auto statRow = [&](int row, const char *name, const char *key, const char16_t *text) {
        auto *l = new QLabel;
        caption(l, key, text);
        auto *v = new QLabel;
        v->setObjectName(QString::fromLatin1(name));
        v->setFont(fixed);
        statGrid->addWidget(l, row, 0);
        statGrid->addWidget(v, row, 1, 1, 2);
        return v;
    };
    StatTime = statRow(0, "StatTime", "T1054", u"Время, сек");
    StatCost = statRow(1, "StatCost", "T1055", u"Стоимость");
    StatOutput = statRow(2, "StatOutput", "T1056", u"Выпуск в смену");
    StatGrade = statRow(3, "StatGrade", "T1057", u"Средний разряд");
    StatRate = statRow(4, "StatRate", "T1072", u"Средний тариф");
    // Work kinds count from 1, so element 0 of these arrays stays null. Kinds 1 to 6 take grid
    // rows 5 to 10, under the five totals in rows 0 to 4, and the empty row 11 takes up the spare
    // height.
    for (int32_t kind = 1; kind <= 6; ++kind) {
        KindLetters[kind] = new QLabel(GetWorkKindLetter(kind));
        StatKindTime[kind] = new QLabel;
        StatKindTime[kind]->setObjectName(QStringLiteral("StatKindTime%1").arg(kind));
        StatKindTime[kind]->setFont(fixed);
        StatKindShare[kind] = new QLabel;
        StatKindShare[kind]->setObjectName(QStringLiteral("StatKindShare%1").arg(kind));
        StatKindShare[kind]->setFont(fixed);
        statGrid->addWidget(KindLetters[kind], 4 + kind, 0);
        statGrid->addWidget(StatKindTime[kind], 4 + kind, 1);
        statGrid->addWidget(StatKindShare[kind], 4 + kind, 2);
    }
    statGrid->setRowStretch(11, 1);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    auto *listBox = new QWidget;
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(TabControl1);
    listLayout->addLayout(labels);
    listLayout->addWidget(ListBox1);
    splitter->addWidget(listBox);
    auto *lower = new QWidget;
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(memoBox, 1);
    lowerLayout->addWidget(stats);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addLayout(top);
    bodyLayout->addWidget(splitter, 1);

    InsBtn = new QPushButton;
    InsBtn->setObjectName(QStringLiteral("InsBtn"));
    caption(InsBtn, "T1051", u"Вставить (Ins)");
    OKBtn = new QPushButton;
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    caption(OKBtn, "T1052", u"OK");
    CancelBtn = new QPushButton;
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    caption(CancelBtn, "T1053", u"Отмена");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(InsBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);

    auto *insert = new QAction(this);
    insert->setShortcut(QKeySequence(Qt::Key_Insert));
    // With this context the Insert key works while the focus is on the dialog or on a child of it,
    // so the list itself need not have the focus.
    insert->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(insert);
    connect(insert, &QAction::triggered, this, [this] { PickSelected(); });
    connect(InsBtn, &QPushButton::clicked, this, [this] { PickSelected(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { PickSelected(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // currentChanged is also emitted when code adds, removes or selects tabs, so TabChanged has to
    // test building_. The button signals connected below do not come from setChecked and need no
    // such test.
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int i) { TabChanged(i); });
    connect(FirstKeys, &QButtonGroup::idClicked, this, [this] { KeyChanged(); });
    connect(SecondKeys, &QButtonGroup::idClicked, this, [this] { KeyChanged(); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { SourceClicked(1); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { SourceClicked(2); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { SourceClicked(3); });
    connect(Memo1, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint &at) {
        // Blocks count from 0 and memo lines from 1. The line is taken from the place of the
        // click, not from the text cursor, and before the menu opens. Closing the menu without a
        // choice gives null, and neither branch runs.
        const int32_t k = Memo1->cursorForPosition(at).blockNumber() + 1;
        QMenu menu(this);
        QAction *del = menu.addAction(OpPickDlgText("T1074", u"Удалить"));
        QAction *clear = menu.addAction(OpPickDlgText("T1075", u"Очистить"));
        QAction *chosen = menu.exec(Memo1->mapToGlobal(at));
        if (chosen == del)
            DeleteMemoLine(k);
        else if (chosen == clear)
            ClearMemo();
    });

    resize(1000, 640);
    ReadDialogPlace(*this, QStringLiteral("pickdlg"));
    if (RegIni) {
        // The default 0 means that no height is stored, and the splitter keeps its own division.
        // Otherwise the lower part gets the rest, but at least 100: at a dialog height of 640 a
        // stored 300 gives 300 and 340, while a stored 600 gives 600 and 100, which QSplitter then
        // fits to the space it has.
        const int lbh = RegIni->ReadInteger(QStringLiteral("technolog"), QStringLiteral("pickdlglbh"), 0);
        if (lbh > 0)
            splitter->setSizes({lbh, qMax(100, height() - lbh)});
    }
}

TOpPickDlg::~TOpPickDlg() = default;

// The state is reset before the base class handles the event. The list height is passed as a
// callable and not as a number, which leaves the moment of measuring to NoteSettledPlace.
void TOpPickDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
    NoteSettledPlace(*this, [this] { return ListBox1->height(); });
}

// Stores the place and the list height when the dialog stops being the active window while still
// visible, and only if they differ from those noted. A question box opened over the dialog is such
// a moment too, not just a switch to another window.
void TOpPickDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() &&
        PlaceChangedSinceShown(*this, ListBox1->height())) {
        // The new place is noted as the shown one, so the next loss of activation is compared with
        // what was stored here and not with the place at opening.
        NoteShownPlace(*this, ListBox1->height());
        WriteDialogPlace(*this, QStringLiteral("pickdlg"));
        if (RegIni)
            RegIni->WriteInteger(QStringLiteral("technolog"), QStringLiteral("pickdlglbh"),
                                 ListBox1->height());
    }
}

// Returns to the operations source with the filters on, no keys and no picks. building_ stays true
// while the controls are set, because removing, adding and selecting tabs emits signals that would
// each rebuild the list. It must be lowered before the BuildList at the end, which would otherwise
// return at once.
void TOpPickDlg::FormShow()
{
    namedUnread_.clear();
    building_ = true;
    setWindowTitle(OpPickDlgText("T1030", u"Набор операций"));
    ModeView = 1;
    RadioButton1->setChecked(true);
    // Without a handler that lets the user choose a technology the third source cannot work, so
    // its button is disabled. ReadStoredTech tests the same handler again before calling it.
    RadioButton3->setEnabled(bool(TechWindows.ReadRoutDlg));
    LoadGroupNames();
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    // Tabs are added in group order, so the tab index is the group number less one; TabChanged and
    // the selection below count on that. The captions hold at most 16 characters of the group
    // name.
    for (int32_t g = 1; g <= ClampI(GroupCount, 0, MaxGroups); ++g)
        TabControl1->addTab(GroupNames[g].left(16));
    for (QCheckBox *box : FilterBoxes)
        if (box)
            box->setChecked(true);
    FiltrSet = FullFiltrSet();
    ClearPicks(Picks);
    FirstLevelKey = SecondLevelKey = Keyyy::NoKey;
    FirstKeys->button(int(Keyyy::NoKey))->setChecked(true);
    SecondKeys->button(int(Keyyy::NoKey))->setChecked(true);
    if (GroupCount > 0) {
        // A stored group within range replaces CurGroup; otherwise the group used last stays and
        // is clamped. With 5 groups, a setting of 0 and a CurGroup of 8, the dialog opens on group
        // 5. Without groups no tab is selected, and BuildList leaves the list empty.
        const int32_t g = ReadCurGroupSetting();
        if (g >= 1 && g <= GroupCount)
            CurGroup = g;
        CurGroup = ClampI(CurGroup, 1, GroupCount);
        TabControl1->setCurrentIndex(CurGroup - 1);
    }
    openedTab_ = TabControl1->currentIndex();
    building_ = false;
    ShowMemoAndStats();
    UpdateKeyStates();
    BuildList();
}

// For nodes BuildList uses only the question whether the first key is NameOper, so the other first
// keys and the whole second group are disabled. Disabling does not uncheck a button or change the
// key fields: a key chosen for operations stays in force and applies again when the source is
// switched back.
void TOpPickDlg::UpdateKeyStates()
{
    for (QAbstractButton *b : FirstKeys->buttons()) {
        const auto key = Keyyy(FirstKeys->id(b));
        b->setEnabled(ModeView != 2 || key == Keyyy::NoKey || key == Keyyy::NameOper);
    }
    for (QAbstractButton *b : SecondKeys->buttons())
        b->setEnabled(ModeView != 2);
}

// Refills entries_ and ListBox1 in the same order, so that row r of the list shows entries_[r];
// PickSelected depends on this. For operations and nodes a CurGroup out of range leaves the list
// and the labels empty, while a stored technology does not depend on the group.
void TOpPickDlg::BuildList()
{
    if (building_)
        return;
    ListBox1->clear();
    entries_.clear();
    Label1->clear();
    Label2->clear();
    Label3->clear();
    const bool grouped = CurGroup >= 1 && CurGroup <= ClampI(GroupCount, 0, MaxGroups);
    const QString groupName = grouped ? GroupNames[CurGroup] : QString();
    if (ModeView == 1) {
        if (grouped) {
            int32_t count = 0;
            // DBOps is not owned by the dialog, yet the indexes in entries_ refer to its lines. It
            // has to hold this same group until the user picks, because PickEntry copies the
            // operation from DBOps and does not load the group again.
            LoadOpsGroup(CurGroup, *DBOps, count);
            entries_ = ListPickLines(*DBOps, count, FirstLevelKey, SecondLevelKey, FiltrSet, false);
            Label1->setText(GetOpsDBFileName(CurGroup));
            Label2->setText(ColonText(OpPickDlgText("T1011", u"Операций")) + QString::number(count));
            Label3->setText(groupName);
        }
    } else if (ModeView == 2) {
        if (grouped) {
            // The node list names a file it cannot read the first time it meets it, and says nothing after.
            QStringList markedBefore;
            // The marks must be collected before ListPickNodes runs. That call can meet a bad file
            // for the first time and report it itself, and afterwards such a file could not be
            // told from one marked earlier.
            for (int32_t n = 1; n <= MaxNodesInGroup && EntryAt(GetNodeFileName(CurGroup, n)); ++n)
                if (FileMarkedDamaged(GetNodeFileName(CurGroup, n)))
                    markedBefore << GetNodeFileName(CurGroup, n);
            QStringList unread;
            entries_ = ListPickNodes(CurGroup, FirstLevelKey == Keyyy::NameOper, &unread);
            Label1->setText(GetNodeFileName(CurGroup, int32_t(NodeNames.size())));
            Label2->setText(ColonText(OpPickDlgText("T1012", u"Узлов")) + QString::number(NodeNames.size()));
            Label3->setText(groupName);
            // The count holds the nodes the list leaves out: the user is told which files and why.
            QStringList named;
            for (const QString &file : unread)
                if (!namedUnread_.contains(file)) {
                    // Noted even when no warning follows. A file met as unreadable just now is not
                    // in markedBefore, so it is left out of this warning; at the next rebuild it
                    // will be there, and this entry keeps it from being named a second time.
                    namedUnread_ << file;
                    if (markedBefore.contains(file))
                        named << ReadFailureText(file);
                }
            if (!named.isEmpty())
                ShowWarning(OpPickDlgText("TPICKUNREAD", u"Узлы, файлы которых не прочитаны, не показаны:") +
                            QLatin1Char('\n') + named.join(QLatin1Char('\n')));
        }
    } else {
        // The lines come from the dialog's own Oprs, which ReadStoredTech filled, and not from
        // DBOps. Keys and filters apply here as they do to the operations of a group.
        entries_ = ListPickLines(*Oprs, Oprs->NumberOpers, FirstLevelKey, SecondLevelKey, FiltrSet, true);
        Label1->setText(OpPickDlgText("T1013", u"Технология"));
        Label2->setText(Oprs->CurMod->dp.cm.name + QStringLiteral(" / ") +
                        QString::number(Oprs->CurMod->dp.cloun));
    }
    for (const TPickEntry &e : entries_)
        ListBox1->addItem(e.Text);
    // Only the operations source starts with a current row, so that Insert has something to pick
    // at once. For the other two sources the user selects first.
    if (ModeView == 1 && ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

// The index is -1 when the last tab has been removed. That case, and the changes FormShow makes
// while it fills the tabs, must not reach CurGroup, whose numbers start at 1.
void TOpPickDlg::TabChanged(int index)
{
    if (building_ || index < 0)
        return;
    CurGroup = index + 1;
    BuildList();
}

// The ids are the Keyyy values given to the buttons in the constructor. FormShow checks a button
// in each exclusive group, so checkedId() does not return the -1 of an empty choice here.
void TOpPickDlg::KeyChanged()
{
    FirstLevelKey = Keyyy(FirstKeys->checkedId());
    SecondLevelKey = Keyyy(SecondKeys->checkedId());
    BuildList();
}

// Reads all the boxes again and not just the one clicked, so a single handler without arguments
// serves the fourteen of them.
void TOpPickDlg::FilterClicked()
{
    for (std::size_t f = 0; f < FilterBoxes.size(); ++f)
        if (FilterBoxes[f])
            FiltrSet.set(f, FilterBoxes[f]->isChecked());
    BuildList();
}

// Sources 1 and 2 take effect at once. Source 3 first needs a technology to be chosen and read, so
// ModeView is not touched here and ReadStoredTech sets it only after success.
void TOpPickDlg::SourceClicked(int32_t mode)
{
    if (mode == 3) {
        ReadStoredTech();
        return;
    }
    ModeView = mode;
    UpdateKeyStates();
    BuildList();
}

// Lets the user choose a technology, starting from the model of the current document, and makes it
// the source of the list. The click has already moved the check mark to the third button, so each
// early return checks the button that belongs to the unchanged ModeView. Clicking the third source
// again asks for another technology.
void TOpPickDlg::ReadStoredTech()
{
    dlgprocessor curdp = CurOps ? CurOps->CurMod->dp : dlgprocessor();
    int32_t base = curdp.cm.bpath;
    if (!TechWindows.ReadRoutDlg || !CurOps || TechWindows.ReadRoutDlg(curdp, base) != mrOk) {
        // No technology chosen: the source stays what it was.
        (ModeView == 1 ? RadioButton1 : ModeView == 2 ? RadioButton2 : RadioButton3)->setChecked(true);
        return;
    }
    // Read into a document of its own: a technology that cannot be read whole (the reader said so) leaves
    // the source and its list as they were.
    modelnamer namer = curdp.cm;
    auto read = std::make_unique<Ops>();
    ClearTechDoc(*read);
    if (!LoadModelTech(namer, curdp.cloun, *read)) {
        (ModeView == 1 ? RadioButton1 : ModeView == 2 ? RadioButton2 : RadioButton3)->setChecked(true);
        return;
    }
    *Oprs = *read;
    // The chosen reference is put into the copied document after reading, because BuildList takes
    // the model name and technology number of the label from there.
    Oprs->CurMod.Edit().dp = curdp;
    ModeView = 3;
    RadioButton3->setChecked(true);
    UpdateKeyStates();
    BuildList();
}

// Adds one list entry to Picks. The source decides what entry.Index means: a line of DBOps, the
// number of a node in the group, or a line of Oprs. The result is false if the index is out of
// range, the node cannot be loaded or the lines do not fit.
bool TOpPickDlg::PickEntry(const TPickEntry &entry)
{
    // Once an entry has not fitted, noRoom_ makes each later call answer false, even for a smaller
    // entry, until PickSelected resets it. If MaxOpers were 100 with 95 lines held, a node needing
    // 8 would be refused, and so would the single operation selected after it.
    const auto room = [this](int32_t lines) {
        noRoom_ = noRoom_ || Picks.PickOpers->NumberOpers + lines > MaxOpers;
        return !noRoom_;
    };
    if (ModeView == 1) {
        if (entry.Index < 1 || entry.Index > DBOps->NumberOpers || !room(1))
            return false;
        return PickOperation(Picks, DBOps->o[entry.Index], false);
    }
    if (ModeView == 2) {
        QStringList names;
        if (!ListGroupNodes(CurGroup, names)) {
            ShowError(OpPickDlgText("T1010", u"Нет списка узлов группы"));
            return false;
        }
        auto node = std::make_unique<Ops>();
        // LoadGroupNode names the node it read as the current one; the pick must not move it.
        const int32_t keptNode = CurNode;
        const bool loaded = LoadGroupNode(CurGroup, entry.Index, *node, false);
        CurNode = keptNode;
        // A node takes one line more than it has operations, for its header. Loading is tested
        // first, so a node that cannot be read does not ask for room and does not stop the picks
        // after it.
        return loaded && room(node->NumberOpers + 1) && PickNode(Picks, *node);
    }
    if (entry.Index < 1 || entry.Index > Oprs->NumberOpers || !room(1))
        return false;
    return PickOperation(Picks, Oprs->o[entry.Index], true);
}

// Goes through the rows from the top, so the picks follow the list and not the order of selecting.
// The result of PickEntry is ignored on purpose of the loop: a failed entry is skipped and the
// next one tried, while lack of room refuses the rest through noRoom_ and is reported once at the
// end.
void TOpPickDlg::PickSelected()
{
    noRoom_ = false;
    for (int row = 0; row < ListBox1->count(); ++row)
        if (ListBox1->item(row)->isSelected() && row < int(entries_.size()))
            PickEntry(entries_[std::size_t(row)]);
    // The picks stop at the first that does not fit, so they are never taken out of order.
    if (noRoom_)
        SayTooManyLines();
    ShowMemoAndStats();
}

// Builds the memo text anew from Picks after each change and never edits it in place, so line k on
// the screen stays line k for RemovePick. An empty share is shown as nothing and not as a lone
// percent sign.
void TOpPickDlg::ShowMemoAndStats()
{
    Memo1->setPlainText(PickMemoLines(Picks).join(u'\n'));
    const TPickStats s = ComputePickStats(*Picks.PickOpers);
    StatTime->setText(s.Time);
    StatCost->setText(s.Cost);
    StatOutput->setText(s.Output);
    StatGrade->setText(s.Grade);
    StatRate->setText(s.Rate);
    for (int32_t kind = 1; kind <= 6; ++kind) {
        StatKindTime[kind]->setText(s.KindTime[kind]);
        StatKindShare[kind]->setText(s.KindShare[kind].isEmpty() ? QString() : s.KindShare[kind] + u'%');
    }
}

// Only lines that begin with o (an operation) or n (a node) can be deleted; the letter also
// chooses the question. For a k outside the text Qt returns an invalid block with empty text, so
// the method returns without asking.
void TOpPickDlg::DeleteMemoLine(int32_t k)
{
    const QString line = Memo1->document()->findBlockByNumber(k - 1).text();
    if (!line.startsWith(u'o') && !line.startsWith(u'n'))
        return;
    const QString question = SubstInt(
        line.startsWith(u'o') ? OpPickDlgText("T1023", u"Удалить операцию %i?") : OpPickDlgText("T1024", u"Удалить узел %i?"), k);
    if (AskYesNo(question, true) == 1)
        return;
    if (!RemovePick(Picks, k))
        ShowError(ColonText(OpPickDlgText("T1022", u"Нет такой строки")) + QString::number(k));
    ShowMemoAndStats();
}

// Only the answer 0 clears the picks; with another answer the memo and the statistics stay as they
// are.
void TOpPickDlg::ClearMemo()
{
    if (AskYesNo(OpPickDlgText("TPICKCLEARASK", u"Очистить список набранных операций?"), true) != 0)
        return;
    ClearPicks(Picks);
    ShowMemoAndStats();
}

// An empty set of picks is accepted only after a question, since the caller will then receive zero
// lines. The group is stored as the text of its tab, that is, the name cut to 16 characters, and
// not as a number.
void TOpPickDlg::OKClick()
{
    if (Picks.PickOpers->NumberOpers == 0 &&
        AskYesNo(OpPickDlgText("T1020", u"Ничего не набрано") + QStringLiteral(", ") + OpPickDlgText("T1021", u"закрыть?"), true) !=
            0)
        return;
    // The group is remembered when the user chose another than the one the dialog opened on.
    if (RegIni && TabControl1->currentIndex() >= 0 && TabControl1->currentIndex() != openedTab_)
        RegIni->WriteString(QStringLiteral("technolog"), QStringLiteral("curgroup"),
                            TabControl1->tabText(TabControl1->currentIndex()));
    done(mrOk);
}

// The owner matters only at the call that creates the dialog. A later call from another window
// gets the same object, still parented to the first.
TOpPickDlg &PickDialog(QWidget *owner)
{
    if (!pickDialog)
        pickDialog = new TOpPickDlg(owner);
    return *pickDialog;
}

int32_t ExecPickDialog(QWidget *owner, Ops &picked)
{
    TOpPickDlg &dialog = PickDialog(owner);
    const int32_t result = dialog.exec();
    if (result == mrOk) {
        const int32_t n = ClampI(dialog.Picks.PickOpers->NumberOpers, 0, MaxOpers);
        for (int32_t i = 1; i <= n; ++i)
            picked.o.Renew(i, dialog.Picks.PickOpers->o[i]);
        picked.NumberOpers = n;
    }
    return result;
}
