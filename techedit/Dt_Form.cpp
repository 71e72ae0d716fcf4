#include "Dt_Form.h"

#include "d_Common.h"
#include "d_archive.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "dn_globl.h"
#include "dt_folders.h"
#include "dt_machines.h"
#include "dt_mashdb.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_progset.h"
#include "dt_sortops.h"
#include "dt_start.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "dt_undo.h"
#include "dt_windows.h"
#include "f_opselnum.h"
#include "f_settime.h"
#include "p_dialogs.h"
#include "p_path.h"

#include "c_label.h"
#include "d_modcat.h"
#include "d_model.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

int32_t CurOpIndex = 0;
int32_t ClickedOpIndex = 0;
int32_t BlockFirst = 0;
int32_t BlockLast = 0;
bool TechModified = false;
int32_t LastClickColumn = 0;
TdTech *dtech = nullptr;

namespace
{

const QString Sec = QStringLiteral("Technolog");

// A command's text: the language key that replaces the form's own text at start, and whether the text is the
// hint of a tool button or the caption of a menu item.
struct TCaption {
    const char *name;
    const char *key; // empty: the built-in text stays
    const char16_t *text;
    bool hint;
};

// clang-format off
const TCaption Captions[] = {
    {"ToolButton17", "T50", u"Новая последовательность", true},
    {"ToolButton1", "T51", u"Чтение", true},
    {"ToolButton2", "T52", u"Запись", true},
    {"ToolButton4", "T53", u"Добавить", true},
    {"ToolButton5", "T54", u"Удалить", true},
    {"ToolButton6", "T55", u"Изменить", true},
    {"ToolButton26", "T56", u"Разделить", true},
    {"ToolButton27", "T57", u"Объединить", true},
    {"ToolButton18", "T58", u"Быстрый набор", true},
    {"ToolButton12", "T59", u"Перенумеровать", true},
    {"ToolButton13", "T60", u"Отсортировать", true},
    {"ToolButton20", "T61", u"Шаг назад", true},
    {"ToolButton24", "T62", u"Шаг вперед", true},
    {"ToolButton15", "T63", u"Задать нити", true},
    {"ToolButton8", "T64", u"Печать", true},
    {"ToolButton10", "T65", u"Настройки печати", true},
    {"ToolButton11", "T66", u"Настройки программы", true},
    {"ToolButton21", "T67", u"Выход", true},
    {"FileMenu", "T130", u"Файл", false},
    {"ReadItem", "T131", u"Чтение", false},
    {"WriteItem", "T132", u"Запись", false},
    {"ImportItem", "T133", u"Импорт", false},
    {"ExportItem", "T134", u"Экспорт", false},
    {"ExportFileItem", "T135", u"Экспорт в файл", false},
    {"ExportWordItem", "T136", u"Экспорт в MS Word", false},
    {"DBMenu", "T137", u"База данных", false},
    {"MachDBItem", "T138", u"Основного  оборудования", false},
    {"AddMachDBItem", "T139", u"Дополнительного оборудования", false},
    {"GroupsItem", "T140", u"Групп операций", false},
    {"NodesItem", "T141", u"Узлов", false},
    {"OpersItem", "T142", u"Операций", false},
    {"TechProcItem", "T143", u"Приемов", false},
    {"ThreadsDBItem", "T196", u"Threads", false},
    {"WorkersItem", "T144", u"Работников", false},
    {"PriceItem", "T145", u"Стоимость операций", false},
    {"FileConPartsItem", "T146", u"Связать участки", false},
    {"OpersMenu", "T147", u"Операции", false},
    {"PickItem", "T148", u"Набрать", false},
    {"AddItem", "T149", u"Добавить", false},
    {"DeleteItem", "T150", u"Удалить", false},
    {"EditItem", "T151", u"Изменить", false},
    {"SortMenu", "T152", u"Отсортировать", false},
    {"SortSectionsItem", "T153", u"участки", false},
    {"SortNumberItem", "T154", u"по номеру", false},
    {"SortMachineItem", "T155", u"оборудование", false},
    {"RenumberItem", "T156", u"Перенумеровать", false},
    {"RenumberNodesItem", "T157", u"Перенумеровать по узлам ", false},
    {"DivisionItem", "T158", u"Сформировать по участкам", false},
    {"NumByCodeItem", "T159", u"Установить N# по коду", false},
    {"FilterMenu", "T160", u"Фильтры", false},
    {"NumFilterItem", "T161", u"Первая и последняя операция", false},
    {"PlaceFilterItem", "T162", u"Выбор участков", false},
    {"ResetFilterItem", "T163", u"Отменить выбор", false},
    {"ThreadMenu", "T164", u"Расчет нити", false},
    {"ThreadListItem", "T165", u"Список нитей", false},
    {"SetThreadsItem", "T166", u"Задать нити", false},
    {"InfoMenu", "T167", u"Информация", false},
    {"MachLoadItem", "T168", u"Загрузка оборудования", false},
    {"PlaceLoadItem", "T169", u"Загрузка по участкам", false},
    {"KindLoadItem", "T170", u"Загрузка по видам работ", false},
    {"NameTestItem", "T171", u"Тест последовательности", false},
    {"PrintMenu", "T172", u"Печать", false},
    {"ScreenPrintItem", "T173", u"Печать экрана", false},
    {"PrintFRItem", "T174", u"Печать и экспорт FR", false},
    {"LabourMenu", "T175", u"Разделение труда", false},
    {"ManualDivItem", "T176", u"Ручной набор операций", false},
    {"LabourConPartsItem", "T177", u"Связать участки", false},
    {"AutoDivItem", "TMAINAUTODIV", u"Algorithm  I   (Work type)", false},
    {"WorkPlanItem", "T178", u"Планировка рабочих мест", false},
    {"SettingsMenu", "T179", u"Настройки", false},
    {"PrintSetItem", "T180", u"Печати", false},
    {"ProgSetItem", "T181", u"Программы", false},
    {"SetupItem", "T182", u"Установки", false},
    {"TimeItem", "T183", u"Время расчета", false},
    {"ModelItem", "T184", u"Изделие", false},
    {"SizeItem", "T185", u"Размер", false},
    {"Model2Item", "T186", u"Изделие", false},
    {"TechnologistItem", "T187", u"Технолог", false},
    {"HeaderItem", "TMAINHEADER", u"Заголовок", false},
    {"CopyItem", "T188", u"Копировать", false},
    {"CutItem", "T189", u"Вырезать", false},
    {"PasteItem", "T190", u"Вставить", false},
    {"DeleteLinesItem", "T191", u"Удалить строки", false},
    {"DissolveNodeItem", "T192", u"Отменить узел", false},
    {"DeleteNodeNameItem", "T193", u"Удалить наименование узла", false},
    {"MakeNodeItem", "T194", u"Создать узел", false},
    {"PopupExitItem", "T195", u"Выход", false},
};
// clang-format on

// Which hook a command needs before it can run; commands not listed need none.
struct TNeed {
    const char *name;
    bool (*available)();
};

template <auto Member> bool Has()
{
    return bool(TechWindows.*Member);
}

bool HasManualDivision()
{
    return OperDivisionNew ? bool(TechWindows.HandOperNew) : bool(TechWindows.HandOperDialog);
}

bool HasOperationDialog()
{
    return bool(EditDialogs.EditOperation);
}

bool HasPickDialog()
{
    return bool(EditDialogs.PickOps);
}

bool HasNodeDialog()
{
    return bool(EditDialogs.MakeNode);
}

// The load items of Information and the popup's Exit have nothing to do yet; disabled, they promise nothing.
bool Never()
{
    return false;
}

bool HasFileExport()
{
    return TechWindows.EOstep || TechWindows.ExportTechToTextFile;
}

// clang-format off
const TNeed Needs[] = {
    {"ToolButton1", Has<&TTechWindows::ReadRoutDlg>}, {"ReadItem", Has<&TTechWindows::ReadRoutDlg>},
    {"ToolButton2", Has<&TTechWindows::OpWtDlg>}, {"WriteItem", Has<&TTechWindows::OpWtDlg>},
    {"ToolButton4", HasOperationDialog}, {"AddItem", HasOperationDialog},
    {"ToolButton6", HasOperationDialog}, {"EditItem", HasOperationDialog},
    {"ToolButton18", HasPickDialog}, {"PickItem", HasPickDialog},
    {"ToolButton15", Has<&TTechWindows::MachDlg>}, {"SetThreadsItem", Has<&TTechWindows::MachDlg>},
    {"ToolButton8", Has<&TTechWindows::FrPrint>}, {"PrintFRItem", Has<&TTechWindows::FrPrint>},
    {"ToolButton10", Has<&TTechWindows::OpSet1Dlg>}, {"PrintSetItem", Has<&TTechWindows::OpSet1Dlg>},
    {"ToolButton11", Has<&TTechWindows::OpSet2Dialog>}, {"ProgSetItem", Has<&TTechWindows::OpSet2Dialog>},
    {"SetupItem", Has<&TTechWindows::WrkInfDlg>},
    {"ExportFileItem", HasFileExport},
    {"ExportWordItem", Has<&TTechWindows::ExportMSWord>},
    {"MachDBItem", Has<&TTechWindows::MachDBDialog>}, {"AddMachDBItem", Has<&TTechWindows::AMachDBDialog>},
    {"GroupsItem", Has<&TTechWindows::GroupDlg>}, {"NodesItem", Has<&TTechWindows::GroupDlg>},
    {"OpersItem", Has<&TTechWindows::GroupDlg>}, {"TechProcItem", Has<&TTechWindows::TechProc>},
    {"ThreadsDBItem", Has<&TTechWindows::YarnListDBDlg>}, {"ThreadListItem", Has<&TTechWindows::YarnListDBDlg>},
    {"WorkersItem", Has<&TTechWindows::Workers>},
    {"PriceItem", Has<&TTechWindows::CalcPriceDlg>},
    {"FileConPartsItem", Has<&TTechWindows::ConPartsDialog>},
    {"LabourConPartsItem", Has<&TTechWindows::ConPartsDialog>},
    {"PlaceFilterItem", Has<&TTechWindows::SelectPartsDialog>},
    {"KindLoadItem", Has<&TTechWindows::Log1InfoDialog>},
    {"ScreenPrintItem", Has<&TTechWindows::PrintStringlist>},
    {"ManualDivItem", HasManualDivision},
    {"AutoDivItem", Has<&TTechWindows::Log1Dialog>},
    {"WorkPlanItem", Has<&TTechWindows::WRKPlan>},
    {"ModelItem", Has<&TTechWindows::AskOldOrDummy>},
    {"SizeItem", Has<&TTechWindows::FSize>},
    {"TechnologistItem", Has<&TTechWindows::Techn>},
    {"MakeNodeItem", HasNodeDialog},
    {"MachLoadItem", Never}, {"PlaceLoadItem", Never}, {"PopupExitItem", Never},
};
// Enabled only with at least one line, and with at least two.
const char *const NeedOneLine[] = {
    "ToolButton2", "WriteItem", "ExportWordItem", "ToolButton8", "PrintMenu", "ToolButton15", "ThreadMenu",
    "InfoMenu", "DeleteItem", "EditItem", "MachLoadItem", "PlaceLoadItem", "FileConPartsItem", "NumFilterItem",
    "PlaceFilterItem", "NumByCodeItem", "AutoDivItem", "MakeNodeItem", "KindLoadItem", "ManualDivItem",
    "NameTestItem"};
const char *const NeedTwoLines[] = {"ToolButton12", "RenumberItem", "SortMenu", "SortNumberItem",
                                    "SortMachineItem", "ToolButton13", "RenumberNodesItem", "DivisionItem"};
// clang-format on

// Row commands: set by UpdateRowCommands, not by the line counts.
const char *const RowCommands[] = {"ToolButton5", "ToolButton6", "ToolButton26", "ToolButton27"};

bool Available(const QString &name)
{
    for (const TNeed &need : Needs)
        if (name == QLatin1String(need.name))
            return need.available();
    return true;
}

QString Text(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

QColor WindowsColor(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The view's font: the technology font, with a fixed-pitch fallback where "Courier New" is not installed,
// since the table lines up by characters.
QFont ViewFont(const QFont &font)
{
    QFont f = font;
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// The dialogs that change the whole document work on CurOps; a Cancel puts this copy back.
class TDocCopy
{
public:
    TDocCopy() : copy_(std::make_unique<Ops>()), modified_(TechModified) { *copy_ = *CurOps; }
    void Restore()
    {
        *CurOps = *copy_;
        TechModified = modified_;
    }

    const Ops &Doc() const { return *copy_; }

private:
    std::unique_ptr<Ops> copy_;
    bool modified_;
};

// Reads an imported technology file into doc, a document of the command's own; false when the file was
// not read whole, which has been reported with the name the user chose.
bool ReadImportedTech(const QString &file, const QString &shownName, Ops &doc)
{
    // The reader reports every damage of a file that is there; one that is gone is reported here.
    if (!QFileInfo(ResolveCase(file)).isFile()) {
        ShowReadError(shownName);
        return false;
    }
    ClearTechDoc(doc);
    return LoadTechFile(file, doc, false, false, shownName);
}

// What linking workers to places can change: the line count, the names, the place lists and the workers.
bool LinkingDiffers(const Ops &a, const Ops &b)
{
    if (LineCount(a) != LineCount(b))
        return true;
    for (int32_t i = 1; i <= LineCount(a); ++i) {
        const Op &x = a.o[i], &y = b.o[i];
        if (x.OpName != y.OpName || x.OPUCh.nom != y.OPUCh.nom)
            return true;
        for (std::size_t k = 0; k < x.oppeop.size(); ++k) {
            const PeopData &p = x.oppeop[k], &q = y.oppeop[k];
            if (p.Tabnum != q.Tabnum || p.Name != q.Name || p.KvalIf != q.KvalIf || p.time != q.time)
                return true;
        }
    }
    return false;
}

} // namespace

void InstallTechShutdownHook()
{
    ShutdownHook = [] {
        WriteAutosave();
        if (dtech)
            dtech->ClosingForShutdown = true;
    };
}

// ---- creation
// ------------------------------------------------------------------------------------------------

TdTech::TdTech(QWidget *parent) : QMainWindow(parent), shown_(std::make_unique<Ops>())
{
    dtech = this;
    setObjectName(QStringLiteral("dtech"));
    setWindowTitle(QStringLiteral("Technology"));
    resize(1000, 680);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RichEdit1 = new QTextEdit(central);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setFixedHeight(90);
    RichEdit1->hide();
    MainTech = new QTextEdit(central);
    MainTech->setObjectName(QStringLiteral("MainTech"));
    MainTech->setReadOnly(true);
    // The view only shows: a refresh that replaces lines must not pile up steps of the text's own undo.
    MainTech->setUndoRedoEnabled(false);
    MainTech->setAcceptRichText(false);
    MainTech->setLineWrapMode(QTextEdit::NoWrap);
    MainTech->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MainTech->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MainTech->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MainTech->setContextMenuPolicy(Qt::CustomContextMenu);
    KeepTextOnCells(MainTech->document(), MainTech->font());
    // The headings scroll sideways with the table.
    connect(MainTech->horizontalScrollBar(), &QScrollBar::valueChanged, RichEdit1->horizontalScrollBar(),
            &QScrollBar::setValue);
    layout->addWidget(RichEdit1);
    layout->addWidget(MainTech, 1);
    setCentralWidget(central);

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(StatusPanel0, 1);
    TimeFactorPanel = new QLabel(this);
    TimeFactorPanel->setObjectName(QStringLiteral("TimeFactorPanel"));
    TimeFactorPanel->setStyleSheet(QStringLiteral("color: #b00000"));
    TimeFactorPanel->hide();
    statusBar()->addPermanentWidget(TimeFactorPanel);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &QTimer::timeout, this, &TdTech::Timer2Timer);

    BuildActions();
    BuildMenus();
    for (const char *name : RowCommands)
        Action(QString::fromLatin1(name))->setEnabled(false);
    MainTech->installEventFilter(this);
    MainTech->viewport()->installEventFilter(this);
    connect(MainTech, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(MainTech->viewport()->mapToGlobal(p)); });
    FormCreate();
}

TdTech::~TdTech()
{
    // FormDestroy: the place is written whatever "savemwinparam" says. A value that is no number (edited by
    // hand, "1q00") stays while the window keeps the figure the start gave it: a run that left the window
    // where it was leaves the settings file as it was.
    if (RegIni) {
        const QRect g = geometry();
        const auto keep = [](const QString &name, int32_t now, int32_t atStart) {
            int32_t stored = 0;
            if (now == atStart && RegIni->ValueExists(Sec, name) &&
                !TextToInt(RegIni->ReadString(Sec, name, QString()), stored))
                return;
            RegIni->WriteInteger(Sec, name, now);
        };
        keep(QStringLiteral("mwleft"), g.left(), startPlace_.left());
        keep(QStringLiteral("mwtop"), g.top(), startPlace_.top());
        keep(QStringLiteral("mwwidth"), g.width(), startPlace_.width());
        keep(QStringLiteral("mwheight"), g.height(), startPlace_.height());
    }
    TechViewFontHook = nullptr;
    // The dialogs made on first use go with the window that owns them.
    if (OpSelNumDlg && OpSelNumDlg->parent() == this)
        OpSelNumDlg = nullptr;
    if (SetTime && SetTime->parent() == this)
        SetTime = nullptr;
    if (dtech == this)
        dtech = nullptr;
}

QAction *TdTech::MakeAction(const char *name, const QString &text)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction *TdTech::Action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TdTech::BuildActions()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QStyle *st = style();
    struct TButton {
        QAction **field;
        const char *name;
        QString glyph; // shown where the style has no fitting picture
        QStyle::StandardPixmap icon;
        bool hasIcon;
        void (TdTech::*slot)();
    };
    const auto none = QStyle::SP_CustomBase;
    const TButton buttons[] = {
        {&ToolButton17, "ToolButton17", {}, QStyle::SP_FileIcon, true, &TdTech::NewTechClick},
        {&ToolButton1, "ToolButton1", {}, QStyle::SP_DialogOpenButton, true, &TdTech::ReadTechClick},
        {&ToolButton2, "ToolButton2", {}, QStyle::SP_DialogSaveButton, true, &TdTech::WriteTechClick},
        {&ToolButton4, "ToolButton4", QStringLiteral("+"), none, false, nullptr},
        {&ToolButton5, "ToolButton5", QStringLiteral("−"), none, false, nullptr},
        {&ToolButton6, "ToolButton6", QStringLiteral("✎"), none, false, nullptr},
        {&ToolButton26, "ToolButton26", QStringLiteral("÷"), none, false, nullptr},
        {&ToolButton27, "ToolButton27", QStringLiteral("∪"), none, false, nullptr},
        {&ToolButton18, "ToolButton18", QStringLiteral("☰"), none, false, nullptr},
        {&ToolButton12, "ToolButton12", QStringLiteral("1‥n"), none, false, &TdTech::RenumberClick},
        {&ToolButton13, "ToolButton13", QStringLiteral("⇅"), none, false, &TdTech::SortBySectionsClick},
        {&ToolButton28, "ToolButton28", QStringLiteral("▦"), none, false, &TdTech::DivisionToggleClick},
        {&ToolButton20, "ToolButton20", {}, QStyle::SP_ArrowBack, true, &TdTech::UndoClick},
        {&ToolButton24, "ToolButton24", {}, QStyle::SP_ArrowForward, true, &TdTech::RedoClick},
        {&ToolButton15, "ToolButton15", QStringLiteral("∿"), none, false, &TdTech::ThreadsClick},
        {&ToolButton8, "ToolButton8", QStringLiteral("▤"), none, false, nullptr},
        {&ToolButton10, "ToolButton10", QStringLiteral("⚙P"), none, false, &TdTech::PrintSettingsClick},
        {&ToolButton11, "ToolButton11", QStringLiteral("⚙"), none, false, &TdTech::CalcSettingsClick},
        {&ToolButton21, "ToolButton21", {}, QStyle::SP_DialogCloseButton, true, nullptr},
        {&ToolButton29, "ToolButton29", QStringLiteral("↺"), none, false, &TdTech::DivisionStateClick},
    };
    for (const TButton &b : buttons) {
        QAction *a = MakeAction(b.name, b.glyph);
        if (b.hasIcon)
            a->setIcon(st->standardIcon(b.icon));
        *b.field = a;
        ToolBar1->addAction(a);
        if (QWidget *w = ToolBar1->widgetForAction(a))
            w->setObjectName(QString::fromLatin1(b.name) + QStringLiteral("Button"));
        if (b.slot)
            connect(a, &QAction::triggered, this, b.slot);
    }
    connect(ToolButton4, &QAction::triggered, this, [this] { LineCommand("AddOp"); });
    connect(ToolButton5, &QAction::triggered, this, [this] { LineCommand("DeleteOp"); });
    connect(ToolButton6, &QAction::triggered, this, [this] { LineCommand("EditOp"); });
    connect(ToolButton26, &QAction::triggered, this, [this] { LineCommand("SplitOp"); });
    connect(ToolButton27, &QAction::triggered, this, [this] { LineCommand("JoinOp"); });
    connect(ToolButton18, &QAction::triggered, this, [this] { LineCommand("PickFromDB"); });
    connect(ToolButton8, &QAction::triggered, this, [this] { PrintWithTemplate(0); });
    connect(ToolButton21, &QAction::triggered, this, &QWidget::close);
}

void TdTech::BuildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    const auto menu = [this](QWidget *parentMenu, const char *name) {
        auto *m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        if (auto *b = qobject_cast<QMenuBar *>(parentMenu))
            b->addMenu(m);
        else
            static_cast<QMenu *>(parentMenu)->addMenu(m);
        return m;
    };
    const auto item = [this](QMenu *m, const char *name, auto slot) {
        QAction *a = MakeAction(name, QString());
        m->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto line = [this, item](QMenu *m, const char *name, const char *hook) {
        return item(m, name, [this, hook] { LineCommand(hook); });
    };
    const auto dialog = [item](QMenu *m, const char *name, std::function<int32_t()> TTechWindows::*hook) {
        return item(m, name, [hook] {
            if (TechWindows.*hook)
                (TechWindows.*hook)();
        });
    };

    QMenu *file = menu(bar, "FileMenu");
    item(file, "ReadItem", [this] { ReadTechClick(); });
    item(file, "WriteItem", [this] { WriteTechClick(); });
    item(file, "ImportItem", [this] { ImportClick(); });
    item(file, "ExportItem", [this] { ExportClick(); });
    item(file, "ExportFileItem", [this] { ExportToFileClick(); });
    item(file, "ExportWordItem", [this] { ExportWordClick(); });
    file->addSeparator();
    QMenu *db = menu(file, "DBMenu");
    item(db, "MachDBItem", [] {
        if (!TechWindows.MachDBDialog)
            return;
        LoadMachDB();
        TechWindows.MachDBDialog();
    });
    dialog(db, "AddMachDBItem", &TTechWindows::AMachDBDialog);
    item(db, "GroupsItem", [] {
        if (TechWindows.GroupDlg)
            TechWindows.GroupDlg(false, false);
    });
    item(db, "NodesItem", [] {
        if (TechWindows.GroupDlg)
            TechWindows.GroupDlg(false, true);
    });
    item(db, "OpersItem", [] {
        if (TechWindows.GroupDlg)
            TechWindows.GroupDlg(true, false);
    });
    dialog(db, "TechProcItem", &TTechWindows::TechProc);
    dialog(db, "ThreadsDBItem", &TTechWindows::YarnListDBDlg);
    dialog(db, "WorkersItem", &TTechWindows::Workers);
    item(file, "PriceItem", [this] { PriceTableClick(); });
    item(file, "FileConPartsItem", [this] { ConPartsClick(false); });

    QMenu *opers = menu(bar, "OpersMenu");
    line(opers, "PickItem", "PickFromDB");
    // The added line leaves the divided form (AddOperation); a cancelled add leaves the document as it was.
    item(opers, "AddItem", [this] {
        if (HasOperationDialog())
            LineCommand("AddOp");
    });
    item(opers, "DeleteItem", [this] {
        if (!CurOps->FormByParts)
            LineCommand("DeleteOp");
    });
    line(opers, "EditItem", "EditOp");
    sortMenu_ = menu(opers, "SortMenu");
    item(sortMenu_, "SortSectionsItem", [this] { SortBySectionsClick(); });
    item(sortMenu_, "SortNumberItem", [this] { SortByNumberClick(); });
    item(sortMenu_, "SortMachineItem", [this] { SortByMachineClick(); });
    item(opers, "RenumberItem", [this] { RenumberClick(); });
    item(opers, "RenumberNodesItem", [this] { RenumberByNodesClick(); });
    item(opers, "DivisionItem", [this] { DivisionToggleClick(); });
    line(opers, "NumByCodeItem", "NumbersFromCodes");

    QMenu *filters = menu(bar, "FilterMenu");
    item(filters, "NumFilterItem", [this] { NumberFilterClick(); });
    item(filters, "PlaceFilterItem", [this] { PlaceFilterClick(); });
    item(filters, "ResetFilterItem", [this] { ResetFilterClick(); });

    QMenu *threads = menu(bar, "ThreadMenu");
    dialog(threads, "ThreadListItem", &TTechWindows::YarnListDBDlg);
    item(threads, "SetThreadsItem", [this] { ThreadsClick(); });

    QMenu *info = menu(bar, "InfoMenu");
    item(info, "MachLoadItem", [] {});
    item(info, "PlaceLoadItem", [] {});
    dialog(info, "KindLoadItem", &TTechWindows::Log1InfoDialog);
    line(info, "NameTestItem", "NameTest");

    printMenu_ = menu(bar, "PrintMenu");
    item(printMenu_, "ScreenPrintItem", [this] { ScreenPrintClick(); });
    item(printMenu_, "PrintFRItem", [this] { PrintWithTemplate(0); });

    QMenu *labour = menu(bar, "LabourMenu");
    item(labour, "ManualDivItem", [this] { ManualDivisionClick(); });
    item(labour, "LabourConPartsItem", [this] { ConPartsClick(true); });
    item(labour, "AutoDivItem", [this] { AutoDivisionClick(); });
    item(labour, "WorkPlanItem", [this] { WorkPlanClick(); });

    QMenu *settings = menu(bar, "SettingsMenu");
    item(settings, "PrintSetItem", [this] { PrintSettingsClick(); });
    item(settings, "ProgSetItem", [this] { CalcSettingsClick(); });
    item(settings, "SetupItem", [this] { ProgramSettingsClick(); });
    item(settings, "TimeItem", [this] { TimeFactorClick(); });
    item(settings, "ModelItem", [this] { ModelClick(); });
    item(settings, "SizeItem", [this] { SizeClick(); });
    item(settings, "Model2Item", [] {});
    item(settings, "TechnologistItem", [this] { TechnologistClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TdTech::UpdatePopupStates);
    headerItem_ = item(PopupMenu1, "HeaderItem", [this] { RichEdit1->setVisible(headerItem_->isChecked()); });
    headerItem_->setCheckable(true);
    line(PopupMenu1, "CopyItem", "CopyLines");
    line(PopupMenu1, "CutItem", "CutLines");
    line(PopupMenu1, "PasteItem", "PasteLines");
    line(PopupMenu1, "DeleteLinesItem", "DeleteMarkedLines");
    line(PopupMenu1, "DissolveNodeItem", "DissolveNode");
    line(PopupMenu1, "DeleteNodeNameItem", "DeleteNodeHeader");
    line(PopupMenu1, "MakeNodeItem", "MakeNode");
    item(PopupMenu1, "PopupExitItem", [] {});
}

void TdTech::SetCaptions()
{
    for (const TCaption &c : Captions) {
        QAction *a = Action(QString::fromLatin1(c.name));
        if (!a)
            continue;
        const QString text = *c.key ? Text(c.key, c.text) : QString::fromUtf16(c.text);
        if (c.hint)
            a->setToolTip(text);
        else
            a->setText(text);
        if (c.hint && a->icon().isNull() && a->text().isEmpty())
            a->setText(text);
    }
    ToolButton29->setToolTip(Text("T003", u"Показать по состоянию разделения"));
}

void TdTech::BuildPrintMenu()
{
    frform[0] = DefaultReportForm;
    const QDir dir(DepositoryDir);
    const QStringList files = dir.entryList(
        {QStringLiteral("*.fr3")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    int32_t i = 0;
    for (const QString &file : files) {
        if (i >= 4)
            break;
        if (!file.left(8).startsWith(QStringLiteral("KRVTECH+"), Qt::CaseInsensitive))
            continue;
        ++i;
        frform[std::size_t(i)] = DepositoryDir + file;
        const QString base = QFileInfo(file).completeBaseName().mid(8);
        QAction *a = MakeAction(QStringLiteral("PrintTemplate%1").arg(i).toLatin1().constData(),
                                Text("T001", u"Печать") + QStringLiteral(" ") + base);
        a->setData(i);
        printMenu_->addAction(a);
        newitm[std::size_t(i)] = a;
        connect(a, &QAction::triggered, this, [this, i] { PrintWithTemplate(i); });
    }
}

void TdTech::FormCreate()
{
    LoadGlobalSettings();
    SetCaptions();
    if (RegIni && RegIni->ReadBool(Sec, QStringLiteral("savemwinparam"), false)) {
        const QRect g = geometry();
        setGeometry(RegIni->ReadInteger(Sec, QStringLiteral("mwleft"), g.left()),
                    RegIni->ReadInteger(Sec, QStringLiteral("mwtop"), g.top()),
                    RegIni->ReadInteger(Sec, QStringLiteral("mwwidth"), g.width()),
                    RegIni->ReadInteger(Sec, QStringLiteral("mwheight"), g.height()));
    }
    startPlace_ = geometry();
    BuildPrintMenu();
    MainTech->clear();
    TechViewFontHook = [this](const QFont &font) {
        MainTech->setFont(ViewFont(font));
        RichEdit1->setFont(ViewFont(font));
        KeepTextOnCells(MainTech->document(), MainTech->font());
    };
    if (TechFont)
        TechViewFontHook(*TechFont);
    LoadTechSettings();
    ClearTechDoc(*CurOps);
    if (!DirFound(TechDBFolder) || FileInFolderPlace(TechDBFolder))
        ProgramSettingsClick();
    Action(QStringLiteral("SizeItem"))->setVisible(true);
    Action(QStringLiteral("Model2Item"))->setVisible(false);
    Action(QStringLiteral("WorkPlanItem"))->setVisible(ReadLanguage() == 0);

    auto chosen = std::make_unique<dlgprocessor>(CurOps->CurMod->dp);
    const bool choiceRead = LoadModelSelectionFrom(TechSelectionFile, *chosen);
    CurOps->CurMod.Edit().dp = *chosen;
    ReadAutosave(*CurOps);
    RefreshModelRecord();

    if (krvlabel)
        krvlabel->Show(GetMachDBFileName());
    LoadMachDB();
    if (krvlabel)
        krvlabel->Show(GetAddMachDBFileName());
    LoadAddMachDB();
    const QString priceFile = GetPriceTableFileName();
    if (!QFileInfo::exists(ResolveCase(priceFile))) {
        // A first start may find no database folder yet; the default table is written into a new one.
        QDir().mkpath(QFileInfo(priceFile).absolutePath());
        SavePriceTable(PriceTable, priceFile);
    }
    if (krvlabel)
        krvlabel->Show(priceFile);
    LoadPriceTable(PriceTable, priceFile);
    if (krvlabel)
        krvlabel->Resume();

    ApplyDivisionState();
    ResetAfterLoad();
    // The first step holds the document as shown, its names made unique and its lines in the form of its
    // division.
    PushTechUndo();
    NoteStartDocument(choiceRead ? chosen.get() : nullptr);
    SetupAutosaveTimer();
}

// ---- the view
// ------------------------------------------------------------------------------------------------

namespace
{
// The format the styles give line i: the default one, bold and coloured by every style that covers it.
QTextCharFormat LineFormat(const std::vector<TTextStyle> &styles, int32_t i)
{
    QTextCharFormat f;
    for (const TTextStyle &s : styles)
        if (i >= s.Line && i < s.Line + std::max(1, s.Count)) {
            if (s.Bold)
                f.setFontWeight(QFont::Bold);
            f.setForeground(WindowsColor(s.Color));
        }
    return f;
}

bool BreaksBlock(const QString &line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 ||
               c.unicode() == 0xFDD1;
    });
}
} // namespace

bool TdTech::ShowChangedLines()
{
    QTextDocument *doc = MainTech->document();
    const QStringList &lines = TechText.Lines;
    if (lines.isEmpty() || lines.size() != shownLines_.size() || doc->blockCount() != lines.size() ||
        TechText.Styles != shownStyles_)
        return false;
    std::vector<int32_t> changed;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i] != shownLines_[i]) {
            if (BreaksBlock(lines[i]))
                return false;
            changed.push_back(int32_t(i));
        }
    QTextCursor c(doc);
    c.beginEditBlock();
    for (const int32_t i : changed) {
        const QTextBlock block = doc->findBlockByNumber(i);
        c.setPosition(block.position());
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(lines[i], LineFormat(TechText.Styles, i));
    }
    c.endEditBlock();
    return true;
}

void TdTech::ShowText()
{
    if (TechText.HasHeadings)
        RichEdit1->setPlainText(TechText.Headings.join(u'\n'));
    // An edit changes a few lines of a view of the same shape (the line, its node's and the totals): only
    // those are replaced, since laying out the whole text again costs more than building it.
    const bool changedLinesOnly = ShowChangedLines();
    shownLines_ = TechText.Lines;
    shownStyles_ = TechText.Styles;
    if (changedLinesOnly)
        return;
    // Through the document, whose text takes the default format: the view's own setPlainText would give every
    // line the format under the caret, the red of a line in error.
    QTextDocument *doc = MainTech->document();
    doc->setPlainText(TechTextPlain(TechText));
    for (const TTextStyle &s : TechText.Styles) {
        const QTextBlock first = doc->findBlockByNumber(s.Line);
        const QTextBlock last = doc->findBlockByNumber(s.Line + std::max(1, s.Count) - 1);
        if (!first.isValid())
            continue;
        QTextCursor c(doc);
        c.setPosition(first.position());
        c.setPosition(last.isValid() ? last.position() + last.length() - 1 : doc->characterCount() - 1,
                      QTextCursor::KeepAnchor);
        QTextCharFormat f;
        if (s.Bold)
            f.setFontWeight(QFont::Bold);
        f.setForeground(WindowsColor(s.Color));
        c.mergeCharFormat(f);
    }
}

void TdTech::RefreshTechView(TMark mark, int32_t lineToSelect)
{
    // Every command ends here: the workers follow the places as the edit, the undo step or the file left
    // them, so that the header, the takt and every window and output count the flow alike.
    SettleWorkers(*CurOps);
    const int caret = MainTech->textCursor().position();
    const int scroll = MainTech->verticalScrollBar()->value();
    RefreshTechText(TechText);
    // The title shows the document's model, size and comment, which Undo and Redo change like any command.
    UpdateCaption();
    // Building the view brings the list of the machines used up to date in the document: the command is
    // measured, and the next one will be, by the document as the view shows it, that list included.
    const bool changed = mark == TMark::Unchanged ? false
                         : mark == TMark::Kept    ? TechModified
                                                  : TechModified || !SameTechDocumentImage(*shown_, *CurOps);
    *shown_ = *CurOps;
    TakeStep();
    ShowText();
    QTextCursor c = MainTech->textCursor();
    c.setPosition(std::min(caret, MainTech->document()->characterCount() - 1));
    MainTech->setTextCursor(c);
    MainTech->verticalScrollBar()->setValue(scroll);
    UpdateMenuStates();
    TechModified = changed;
    if (lineToSelect >= 0)
        SelectRowInView(lineToSelect);
}

void TdTech::TakeStep()
{
    // The one place a command's step is taken: once the command and what the refresh settles are done, so
    // that the step holds what the view shows. Before the window's first step (a settings window shown while
    // it is made) there is nothing to take one after.
    if (OperUndo && OperUndo->Cundo >= 0)
        OperUndo->PlusUndoOfChange();
}

void TdTech::SelectRowInView(int32_t i)
{
    const int32_t v = RowToViewLine(TechText, i);
    QTextCursor c = MainTech->textCursor();
    const QTextBlock block = MainTech->document()->findBlockByNumber(std::max(0, v - 1));
    c.setPosition(block.isValid() ? block.position() : 0);
    // The line's number is marked, so that the line just selected stands out.
    if (block.isValid())
        c.setPosition(block.position() + std::min(4, block.length() - 1), QTextCursor::KeepAnchor);
    MainTech->setTextCursor(c);
    MainTech->ensureCursorVisible();
    CurOpIndex = RowUnderCaret();
}

int32_t TdTech::RowUnderCaret() const
{
    return CharPosToRow(TechText, MainTech->textCursor().position());
}

// ---- states
// ----------------------------------------------------------------------------------------------------

void TdTech::PushTechUndo()
{
    if (OperUndo)
        OperUndo->PlusUndoOfChange();
    UpdateUndoButtons();
}

void TdTech::UpdateUndoButtons()
{
    bool undo = false, redo = false;
    if (OperUndo && OperUndo->CMaxUndo > 0) {
        undo = OperUndo->Cundo > 0;
        redo = OperUndo->Cundo < OperUndo->RightUndo;
    }
    ToolButton20->setEnabled(undo);
    ToolButton24->setEnabled(redo);
}

void TdTech::UpdateMenuStates()
{
    const int32_t n = CurOps->NumberOpers;
    const auto lines = [](const char *const *list, std::size_t count, const QString &name) {
        for (std::size_t k = 0; k < count; ++k)
            if (name == QLatin1String(list[k]))
                return true;
        return false;
    };
    const bool filterBelow = OpFilterTo > 0 && OpFilterTo < MinOpNum();
    for (QAction *a : findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || name == QLatin1String("ToolButton20") ||
            name == QLatin1String("ToolButton24") || lines(RowCommands, std::size(RowCommands), name))
            continue;
        bool on = Available(name);
        if (lines(NeedOneLine, std::size(NeedOneLine), name))
            on = on && n >= 1;
        if (lines(NeedTwoLines, std::size(NeedTwoLines), name))
            on = on && n >= 2;
        if (name == QLatin1String("RenumberNodesItem"))
            on = on && TechSet1[15];
        if (name == QLatin1String("DivisionItem") || name == QLatin1String("SortMachineItem"))
            on = on && !filterBelow;
        if (name.startsWith(QLatin1String("PrintTemplate")))
            on = on && bool(TechWindows.FrPrint);
        if (name == QLatin1String("ToolButton29"))
            on = on && !CurOps->FormByParts;
        a->setEnabled(on);
    }
    Action(QStringLiteral("ExportWordItem"))->setVisible(WordExportEnabled);
    // The row commands work on joined lines only.
    if (CurOps->FormByParts)
        for (const char *name : RowCommands)
            Action(QString::fromLatin1(name))->setEnabled(false);
    UpdateUndoButtons();
}

void TdTech::UpdateRowCommands()
{
    CurOpIndex = RowUnderCaret();
    const bool on = CurOpIndex != 0 && !CurOps->FormByParts;
    for (const char *name : RowCommands)
        Action(QString::fromLatin1(name))->setEnabled(on && Available(QString::fromLatin1(name)));
}

bool TdTech::CurrentOperationRow()
{
    CurOpIndex = RowUnderCaret();
    if (CurOpIndex == 0)
        return false;
    ClickedOpIndex = CurOpIndex;
    return OpPassesFilter(CurOpIndex) && CurOps->o[std::size_t(CurOpIndex)].OpType == 1;
}

void TdTech::UpdateCaption()
{
    if (CurOps->ThrSize.SName.isEmpty())
        CurOps->ThrSize.SName = NoSizeText;
    const dlgprocessor &dp = CurOps->CurMod->dp;
    setWindowTitle(ColonText(Text("T23", u"Изделие")) + dp.cm.name + QStringLiteral(" / ") +
                   QString::number(dp.cloun) + QStringLiteral("   ") + ColonText(Text("T24", u"Размер")) +
                   CurOps->ThrSize.SName + QStringLiteral(" ") + ParenText(CurOps->ComComment));
    UpdateDivisionCaption();
    // The factor is no part of the technology: Read sets it back to 1 and Write keeps the times without it,
    // so the figures it gives are said to be the factor's.
    const bool factor = std::abs(TimeFactor - 1.0f) > 1e-6f;
    if (factor)
        TimeFactorPanel->setText(SubstStr(
            Text("T1153", u"Время операций умножено на %s; запись сохраняет время без коэффициента"),
            TimeFactorText()));
    TimeFactorPanel->setVisible(factor);
}

void TdTech::UpdateDivisionCaption()
{
    const QString state = CurOps->FormByParts ? Text("T20", u"по операциям") : Text("T21", u"по участкам");
    Action(QStringLiteral("DivisionItem"))->setText(ColonText(Text("T22", u"Сформировать")) + state);
    ToolButton28->setToolTip(state);
}

void TdTech::ResetAfterLoad(TMark mark)
{
    MakeOpNamesUnique(*CurOps);
    UpdateCaption();
    ResetOpFilter();
    RefreshTechView(mark, 0);
}

void TdTech::ApplyDivisionState()
{
    if (CurOps->FormByParts)
        DivideOpsByPlaces(*CurOps);
    else
        WarnUnjoinedParts(JoinDividedOps(*CurOps));
    RefreshTechView(TMark::Unchanged, -1);
    ToolButton29->setToolTip(Text("T003", u"Показать по состоянию разделения"));
    ToolButton29->setEnabled(!CurOps->FormByParts);
}

void TdTech::RefreshModelRecord()
{
    const QString kept = CurOps->CurMod->dp.cm.modelname;
    ModelRec &model = CurOps->CurMod.Edit();
    // A model without a file is no error; a file that is there but cannot be read is named, so that the
    // stand-in size table below is not taken for the model's own.
    modelnamer namer = model.dp.cm;
    const QString file = ModelFileName(namer);
    const bool present = EntryAt(file);
    if (!LoadModelRec(model, present)) {
        model.sz.nsizes = 1;
        model.sz.sizedef[1] = CurOps->ThrSize.SName;
        CurOps->ThrSize.SNumber = 1;
        model.dp.cm.modelname = kept;
    }
    CurOps->ThrSize.SName = TrimStr(GetSizeDefName(model.sz, CurOps->ThrSize.SNumber));
    SettleModelChoice(*CurOps);
}

void TdTech::SetupAutosaveTimer()
{
    // The settings dialog keeps the time within 0.5..30 minutes; a value from elsewhere is held there too, so
    // that a 0 never sets off a timer that fires without pause.
    const float minutes =
        std::clamp(RegIni->ReadFloat(Sec, QStringLiteral("autosavetime"), 3.0f), 0.5f, 30.0f);
    Timer2->setInterval(AutosaveIntervalMs(minutes));
    if (RegIni->ReadBool(Sec, QStringLiteral("autosave"), false))
        Timer2->start();
    else
        Timer2->stop();
}

// ---- life cycle
// ------------------------------------------------------------------------------------------------

void TdTech::ShowMainWin()
{
    UpdateCaption();
    UpdateMenuStates();
    for (const char *name : RowCommands)
        Action(QString::fromLatin1(name))->setEnabled(false);
    ClearLineClipboard(Clip);
}

void TdTech::showEvent(QShowEvent *event)
{
    // Only when the window is shown by the program: a restore from the task bar keeps the clipboard of lines.
    if (!event->spontaneous())
        ShowMainWin();
    QMainWindow::showEvent(event);
}

void TdTech::Timer2Timer()
{
    WriteTimedAutosave();
}

bool TdTech::AskSaveIfModified()
{
    if (CurOps->NumberOpers == 0) {
        TechModified = false;
        return true;
    }
    if (!TechModified)
        return true;
    switch (AskYesNoCancel(Text("T31", u"Технология изменена. Записать?"), 0)) {
    case 0:
        // Only a technology that was really written lets the window go on.
        if (WriteThroughDialog()) {
            TechModified = false;
            return true;
        }
        return false;
    case 1:
        return true;
    default:
        return false;
    }
}

bool TdTech::WriteThroughDialog()
{
    if (!TechWindows.OpWtDlg || TechWindows.OpWtDlg() != mrOk)
        return false;
    // The user wrote the technology: the next failure of the timed autosave is told again.
    AutosaveFailureTold = false;
    KeepModelChoice();
    KeepWrittenHeader();
    return true;
}

bool TdTech::AskBeforeReplacing(bool &mark)
{
    // "Технология изменена" is asked only of a technology that was changed: one just started or read is
    // what its file holds.
    mark = TechModified;
    if (!AskSaveIfModified()) {
        TechModified = mark;
        return false;
    }
    // A technology written (or empty) at the question has nothing left to save, whatever comes next.
    mark = TechModified;
    return true;
}

bool TdTech::CloseDocumentQuery()
{
    // Written whatever the answer, so that the next start finds the document as it was at this request; and
    // again when the question wrote it, which may have been into another model or number.
    WriteAutosave(true);
    const bool changed = TechModified && CurOps->NumberOpers > 0;
    if (!AskSaveIfModified())
        return false;
    if (changed && !TechModified)
        WriteAutosave(true);
    return true;
}

bool TdTech::FormCloseQuery()
{
    return CloseDocumentQuery();
}

void TdTech::closeEvent(QCloseEvent *event)
{
    if (ClosingForShutdown || FormCloseQuery()) {
        Timer2->stop();
        event->accept();
    } else {
        event->ignore();
    }
}

bool TdTech::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainTech && event->type() == QEvent::KeyPress) {
        if (ViewKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == MainTech->viewport()) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Let the view move its caret first, then read the line under it.
            MainTech->viewport()->removeEventFilter(this);
            QCoreApplication::sendEvent(MainTech->viewport(), event);
            MainTech->viewport()->installEventFilter(this);
            ViewMouseDown(static_cast<QMouseEvent *>(event));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            MainTech->viewport()->removeEventFilter(this);
            QCoreApplication::sendEvent(MainTech->viewport(), event);
            MainTech->viewport()->installEventFilter(this);
            ViewMouseUp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TdTech::ViewKey(QKeyEvent *event)
{
    // The form sees the keys before the view.
    if (event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier) {
        UndoClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        if (AskOkCancel(SysMsg(QStringLiteral("cm000"), QStringLiteral("Close the window?")), false) == 0)
            close();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && CurOpIndex > 0) {
        LineCommand("EditOp");
        return true;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        event->modifiers() == Qt::ControlModifier) {
        if (CurOps->NumberOpers <= 1 || CurOps->FormByParts)
            return true;
        CurOpIndex = RowUnderCaret();
        const int32_t line = CurOpIndex, d = event->key() == Qt::Key_Up ? -1 : 1;
        if (line > 0)
            RunEdit([&](TEditPlace &p) { return MoveLine(*CurOps, p, line, d); });
        return true;
    }
    return false;
}

void TdTech::ViewMouseDown(QMouseEvent *)
{
    StatusPanel0->clear();
    const int32_t row = RowUnderCaret();
    const int32_t column = MainTech->textCursor().positionInBlock();
    if (row != 0 && row == CurOpIndex && ToolButton6->isEnabled() && std::abs(column - LastClickColumn) < 3) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        LineCommand("EditOp");
        QApplication::restoreOverrideCursor();
    }
    CurOpIndex = row;
    LastClickColumn = column;
    if (row != 0)
        StatusPanel0->setText(Text("T41", u"Переместить строку") + QStringLiteral("- Ctrl + ") +
                              Text("T42", u"стрелка вверх / вниз"));
}

void TdTech::ViewMouseUp()
{
    UpdateRowCommands();
    if (CurOpIndex > 0)
        CurOp = CurOps->o[std::size_t(CurOpIndex)];
    ClickedOpIndex = CurOpIndex;
}

void TdTech::keyPressEvent(QKeyEvent *event)
{
    if (!ViewKey(event))
        QMainWindow::keyPressEvent(event);
}

// ---- commands: documents and files
// ----------------------------------------------------------------------------

void TdTech::NewTechClick()
{
    bool wasModified = false;
    if (!AskBeforeReplacing(wasModified))
        return;
    dlgprocessor copy = CurOps->CurMod->dp;
    // Without the model chooser the new technology stays with the model of the open one. The chooser opens on
    // that model; the choice made is kept in "techdp.dat" below.
    const bool chosen = bool(TechWindows.AskOldOrDummy);
    if (chosen && !TechWindows.AskOldOrDummy(copy, QString())) {
        TechModified = wasModified;
        return;
    }
    ClearTechDoc(*CurOps);
    ResetTechPictFolder();
    CurOps->Author = RegIni->ReadString(Sec, QStringLiteral("technolog"), QString());
    CurOps->CurMod.Edit().dp = copy;
    // The new technology is at the model's base size, where the chooser puts its choice.
    CurOps->ThrSize.SNumber = chosen ? copy.csize : copy.basesize;
    RefreshModelRecord();
    // The choice is kept as the technology has it, so that the autosave at "Выход" finds nothing to rewrite.
    KeepModelChoice();
    for (const char *name : RowCommands)
        Action(QString::fromLatin1(name))->setEnabled(false);
    ResetAfterLoad();
}

void TdTech::ReadTechClick()
{
    if (!TechWindows.ReadRoutDlg)
        return;
    bool wasModified = false;
    if (!AskBeforeReplacing(wasModified))
        return;
    dlgprocessor curdp = CurOps->CurMod->dp;
    int32_t base = curdp.cm.bpath;
    if (TechWindows.ReadRoutDlg(curdp, base) != mrOk) {
        TechModified = wasModified;
        return;
    }
    // The technology is read into a document of its own: one that cannot be read whole leaves the open
    // document, its pictures, the view and the undo ring as they were, with the reader's message.
    auto read = std::make_unique<Ops>();
    ClearTechDoc(*read);
    read->CurMod.Edit().dp = curdp;
    modelnamer namer = curdp.cm;
    if (!LoadModelTech(namer, curdp.cloun, *read)) {
        TechModified = wasModified;
        return;
    }
    SetModelBase(read->CurMod.Edit().dp, base);
    *CurOps = *read;
    TimeFactor = 1.0f;
    ResetTechPictFolder();
    RefreshModelRecord();
    // The choice names the technology read, at the size it was stored with, not the reference the dialog
    // started from.
    KeepModelChoice();
    ResetAfterLoad();
}

namespace
{

// Whether two documents hold the same lines: a copy shares each line until one side changes it, and lines
// read apart (a technology read again as it stands) are the same when they are written alike.
bool SameLines(const Ops &a, const Ops &b)
{
    if (a.NumberOpers != b.NumberOpers)
        return false;
    bool shared = true;
    for (int32_t i = 1; i <= a.NumberOpers && shared; ++i)
        shared = a.o.SharesSlotWith(std::size_t(i), b.o, std::size_t(i));
    if (shared)
        return true;
    auto linesOfB = std::make_unique<Ops>();
    *linesOfB = a;
    linesOfB->o = b.o;
    return SameTechDocumentImage(*linesOfB, a);
}

} // namespace

bool TdTech::KeepWrittenHeader()
{
    // A write is no step of its own: it brings the header it recorded (number, model, comment, dates) into the
    // current snapshot, and into the states Redo reaches, unless the lines changed unseen. So Undo of the
    // command after the save question, and Redo after Write, come back to the technology as written.
    if (!OperUndo || OperUndo->CMaxUndo <= 0 || OperUndo->Cundo < 0 ||
        !SameLines(*CurOps, OperUndo->Snapshot(OperUndo->Cundo)))
        return false;
    OperUndo->TakeWrittenHeader();
    return true;
}

void TdTech::TakeStoredOrder()
{
    // The state written, as it was arranged, is where undo comes back to. The stored form, when it differs
    // (names numbered, a node gathered under its header), is the step the refresh after the write takes,
    // which then drops Redo.
    if (!KeepWrittenHeader() && OperUndo)
        OperUndo->PlusUndo();
    // What stays on screen is what the file holds, which is what Read brings back.
    WarnUnjoinedParts(ArrangeAsStored(*CurOps));
}

void TdTech::WriteTechClick()
{
    if (!ValidateCurOps()) {
        // A document with repaired lines is not written: it is sorted, so the user sees what changed.
        ShowError(Text("T28", u"В технологии были ошибки; они исправлены. Проверьте технологию."));
        SortTechOps(true);
        RefreshTechView(TMark::Changed, CurOpIndex);
        return;
    }
    if (!TechWindows.OpWtDlg)
        return;
    if (WriteThroughDialog()) {
        TakeStoredOrder();
        UpdateCaption();
        RefreshTechView(TMark::Unchanged, CurOpIndex);
    } else {
        RefreshTechView(TMark::Kept, CurOpIndex);
    }
}

QString TdTech::ImportExportFolder()
{
    // The folder of the last file imported or exported; else the work folder, never the folder the program
    // happened to be started from.
    const QString iedir = RegIni->ReadString(Sec, QStringLiteral("iedir"), QString());
    const QString folder = iedir.isEmpty() ? QString() : QFileInfo(LocalPath(iedir)).absolutePath();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : WorkDir;
}

void TdTech::ImportClick()
{
    bool wasModified = false;
    if (!AskBeforeReplacing(wasModified))
        return;
    TFileDialogRequest request;
    request.title = Action(QStringLiteral("ImportItem"))->text();
    request.filter = QStringLiteral("Routing (*.tch;*.pth)|*.tch;*.pth|") + Text("T39", u"Все файлы") +
                     QStringLiteral(" |*.*");
    request.initialDir = ImportExportFolder();
    request.mustExist = true;
    QString name;
    if (!DialogService().FileDialog(request, name)) {
        TechModified = wasModified;
        return;
    }
    // The open document stays as it is until the file has shown itself to be a technology.
    auto read = std::make_unique<Ops>();
    bool taken = false;
    if (QFileInfo(name).suffix().compare(QStringLiteral("pth"), Qt::CaseInsensitive) == 0) {
        const QString temp = MakeTempFileName();
        const bool unpacked = UnpackSingleFile(name, temp);
        taken = unpacked && ReadImportedTech(temp, name, *read);
        QFile::remove(temp);
        if (!unpacked)
            ShowReadError(name);
    } else {
        taken = ReadImportedTech(name, name, *read);
    }
    if (!taken) {
        TechModified = wasModified;
        return;
    }
    *CurOps = *read;
    TimeFactor = 1.0f;
    // A model that can be read brings its record (sizes and all); a failed read would spoil the model name
    // that RefreshModelRecord keeps, so it is tried on a copy.
    auto probe = std::make_unique<ModelRec>(*CurOps->CurMod);
    if (LoadModelRec(*probe, false))
        CurOps->CurMod.Edit() = *probe;
    else
        RefreshModelRecord();
    KeepModelChoice();
    RegIni->WriteString(Sec, QStringLiteral("iedir"), name);
    ResetAfterLoad();
}

void TdTech::ExportClick()
{
    const bool wasModified = TechModified;
    ApplyDivisionState();
    TFileDialogRequest request;
    request.save = true;
    request.title = Action(QStringLiteral("ExportItem"))->text();
    request.filter = QStringLiteral("Routing (*.tch)|*.tch|@Packed routing (*.pth)|*.pth|") +
                     Text("T39", u"Все файлы") + QStringLiteral(" |*.*");
    request.initialDir = ImportExportFolder();
    request.confirmOverwrite = true;
    int32_t index = std::max(1, RegIni->ReadInteger(Sec, QStringLiteral("EXPORTTYPE"), 0));
    request.filterIndex = &index;
    QString name;
    if (!DialogService().FileDialog(request, name)) {
        TechModified = wasModified;
        return;
    }
    // The extension follows the filter the user ended with, so it is added here rather than by the dialog.
    const bool packed = index == 2;
    if (QFileInfo(name).suffix().isEmpty())
        name += packed ? QStringLiteral(".pth") : QStringLiteral(".tch");
    bool written = false;
    if (packed) {
        const QString temp = MakeTempFileName();
        written = SaveTechFile(temp, *CurOps) && PackSingleFile(temp, name);
        if (!written && QFileInfo::exists(temp))
            ShowWriteError(name);
        QFile::remove(temp);
    } else {
        written = SaveTechFile(name, *CurOps);
    }
    RegIni->WriteString(Sec, QStringLiteral("iedir"), name);
    RegIni->WriteInteger(Sec, QStringLiteral("EXPORTTYPE"), index);
    TechModified = wasModified;
    if (written)
        TakeStoredOrder();
    RefreshTechView(written ? TMark::Unchanged : TMark::Kept, CurOpIndex);
}

void TdTech::ExportToFileClick()
{
    // The export settings' check box chooses: the accounting export window, or the plain text file.
    if (RegIni->ReadBool(QStringLiteral("technolog"), QStringLiteral("expostepinactive"), true)) {
        if (TechWindows.EOstep)
            TechWindows.EOstep();
    } else if (TechWindows.ExportTechToTextFile) {
        TechWindows.ExportTechToTextFile();
    }
}

void TdTech::ExportWordClick()
{
    if (TechWindows.ExportMSWord)
        TechWindows.ExportMSWord();
}

// ---- commands: undo, order, division
// ---------------------------------------------------------------------------

void TdTech::UndoClick()
{
    if (!OperUndo || !ToolButton20->isEnabled())
        return;
    StepUndo(-1);
}

void TdTech::RedoClick()
{
    if (!OperUndo || !ToolButton24->isEnabled())
        return;
    StepUndo(+1);
}

void TdTech::StepUndo(int32_t n)
{
    const TSharedValue<ModelRec> model = CurOps->CurMod;
    const sz size = CurOps->ThrSize;
    OperUndo->Undo(n);
    // A step that brings another model, number or size (Undo of New, Read or Import, or of a write into
    // another model) leaves the model choice naming the technology it brings, as that command did.
    if (!CurOps->CurMod.SharesValueWith(model) || CurOps->ThrSize.SNumber != size.SNumber ||
        CurOps->ThrSize.SName != size.SName)
        KeepModelChoice();
    // A step brings a document that no file holds, also after Write or Read: the question before New, Read
    // and exit must come for it.
    RefreshTechView(TMark::Changed, CurOpIndex);
}

void TdTech::SortBySectionsClick()
{
    if (CurOps->NumberOpers < 2)
        return;
    CurOps->OpSortType = 1;
    if (AskYesNo(Text("T30", u"Отсортировать операции по участкам?"), false) == 1)
        return;
    SortTechOps(true);
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::SortByNumberClick()
{
    WarnUnjoinedParts(SortOpsByNumber(*CurOps));
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::SortByMachineClick()
{
    if (AskYesNo(Text("T44", u"Сгруппировать операции по оборудованию?"), false) == 1)
        return;
    CurOps->OpSortType = 2;
    SortOpsByMachine();
    RefreshTechView(TMark::Kept, -1);
}

void TdTech::RenumberClick()
{
    if (CurOps->NumberOpers < 2)
        return;
    if (AskYesNo(Text("T29", u"Перенумеровать операции?"), false) == 1)
        return;
    CurOps->FormByParts = false;
    RenumberTechOps(false);
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::RenumberByNodesClick()
{
    if (AskYesNo(Text("T32", u"Перенумеровать операции по узлам?"), false) == 1)
        return;
    CurOps->FormByParts = false;
    RenumberOpsByNodes();
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::DivisionToggleClick()
{
    CurOps->OpSortType = 0;
    if (CurOps->FormByParts) {
        // The view by places lists the lines by place: by operations they go by number.
        WarnUnjoinedParts(SortOpsByNumber(*CurOps));
    } else if (DivideOpsByPlaces(*CurOps)) {
        CurOps->FormByParts = true;
        // By places the lines follow their places, so that the view lists each place once.
        SortSections();
    } else {
        // Refused (the lines would not fit); the document is as it was.
        RefreshTechView(TMark::Kept, -1);
        return;
    }
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::DivisionStateClick()
{
    // Only the form of the lines is brought in line with the division state: edits not yet written must
    // still bring the save question at close.
    const bool wasModified = TechModified;
    ApplyDivisionState();
    TechModified = wasModified;
}

void TdTech::SortSections()
{
    if (CurOps->FormByParts)
        SortTechOps(true);
}

// ---- commands: filters and settings
// ----------------------------------------------------------------------------

void TdTech::NumberFilterClick()
{
    if (!OpSelNumDlg)
        OpSelNumDlg = new TOpSelNumDlg(this);
    OpSelNumDlg->exec();
    CurOps->FormByParts = false;
    RefreshTechView(TMark::Kept, -1);
}

void TdTech::PlaceFilterClick()
{
    if (!TechWindows.SelectPartsDialog || ModalCancelled(TechWindows.SelectPartsDialog()))
        return;
    SortSections();
    RefreshTechView(TMark::Kept, -1);
}

void TdTech::ResetFilterClick()
{
    ResetOpFilter();
    RefreshTechView(TMark::Kept, -1);
}

void TdTech::TimeFactorClick()
{
    if (!SetTime)
        SetTime = new TSetTime(this);
    // The factor is not part of the document, so the changed mark stays as it was.
    if (SetTime->exec() == mrOk)
        RefreshTechView(TMark::Kept, CurOpIndex);
}

void TdTech::PriceTableClick()
{
    if (!TechWindows.CalcPriceDlg)
        return;
    bool changed = false;
    if (TechWindows.CalcPriceDlg(changed) != mrOk)
        return;
    if (changed && CurOps->NumberOpers > 0 &&
        AskYesNo(Text("T34", u"Пересчитать расценки операций?"), false) == 0) {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            CurOps->o.Edit(std::size_t(i)).OpPrice = GetOpTariff(CurOps->o[std::size_t(i)]);
        ResetOpFilter();
        RefreshTechView(TMark::Changed, -1);
        return;
    }
    ResetOpFilter();
    RefreshTechView(TMark::Kept, -1);
}

void TdTech::SizeClick()
{
    if (!TechWindows.FSize)
        return;
    uint16_t csize = CurOps->CurMod->dp.csize;
    if (TechWindows.FSize(*CurOps->CurMod, csize) != 1)
        return;
    const QString name = GetSizeDefName(CurOps->CurMod->sz, csize);
    // OK on the size the technology has already is no edit: no undo step, and no save question for it.
    if (csize == CurOps->CurMod->dp.csize && csize == CurOps->ThrSize.SNumber &&
        TrimStr(name) == TrimStr(CurOps->ThrSize.SName))
        return;
    CurOps->ThrSize.SNumber = csize;
    CurOps->ThrSize.SName = name;
    SettleModelChoice(*CurOps);
    RefreshTechView(TMark::Changed, -1);
    UpdateCaption();
}

void TdTech::ModelClick()
{
    if (!TechWindows.AskOldOrDummy)
        return;
    dlgprocessor dp = CurOps->CurMod->dp;
    if (!TechWindows.AskOldOrDummy(dp, QString()))
        return;
    // The model the technology has, chosen again, keeps the sizes in use; another model is an edit of the
    // header, which renames no operation and keeps the save question.
    const modelnamer &had = CurOps->CurMod->dp.cm;
    if (dp.cm.mtype == had.mtype && dp.cm.bpath == had.bpath &&
        dp.cm.name.compare(had.name, Qt::CaseInsensitive) == 0 &&
        dp.cm.cmodpath.compare(had.cmodpath, Qt::CaseInsensitive) == 0)
        return;
    CurOps->CurMod.Edit().dp = dp;
    RefreshModelRecord();
    UpdateCaption();
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::TechnologistClick()
{
    if (!TechWindows.Techn)
        return;
    const QString author = CurOps->Author;
    if (TechWindows.Techn() != mrOk || CurOps->Author == author)
        return;
    // Choosing the author is an edit of the header alone: no operation is renamed for it, and marking the
    // technology unchanged would drop the save question for the edits made before it.
    UpdateCaption();
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::PrintSettingsClick()
{
    if (!TechWindows.OpSet1Dlg || ModalCancelled(TechWindows.OpSet1Dlg()))
        return;
    RefreshTechView(TMark::Kept, CurOpIndex);
}

void TdTech::CalcSettingsClick()
{
    if (!TechWindows.OpSet2Dialog || ModalCancelled(TechWindows.OpSet2Dialog()))
        return;
    RefreshTechView(TMark::Kept, CurOpIndex);
}

void TdTech::ProgramSettingsClick()
{
    if (!TechWindows.WrkInfDlg || ModalCancelled(TechWindows.WrkInfDlg()))
        return;
    SetupAutosaveTimer();
    RefreshTechView(TMark::Kept, CurOpIndex);
}

void TdTech::ThreadsClick()
{
    if (!TechWindows.MachDlg)
        return;
    // The dialog edits the used machines in place and its Cancel undoes nothing: what it left changed must
    // still be marked and undoable, or the save question would not come.
    const Mchns before = CurOps->UsedMachines;
    const int32_t countBefore = CurOps->NumberUsedMach;
    const int32_t result = TechWindows.MachDlg();
    // OK with nothing edited is no step of its own either: it would ask to save a technology as it was.
    if (!UsedMachinesDiffer(before, countBefore, CurOps->UsedMachines, CurOps->NumberUsedMach)) {
        if (!ModalCancelled(result))
            RefreshTechView(TMark::Kept, CurOpIndex);
        return;
    }
    RefreshTechView(TMark::Changed, CurOpIndex);
}

// ---- commands: division of labour
// --------------------------------------------------------------------------------

void TdTech::ManualDivisionClick()
{
    if (!HasManualDivision())
        return;
    TDocCopy copy;
    if (!OperDivisionNew) {
        WarnUnjoinedParts(JoinDividedOps(*CurOps));
        CurOps->FormByParts = false;
    }
    if (ModalCancelled(OperDivisionNew ? TechWindows.HandOperNew() : TechWindows.HandOperDialog())) {
        copy.Restore();
        RefreshTechView(TMark::Kept, -1);
        return;
    }
    // The OK is one undo step, of the technology as the view then shows it: formed by sections, each place
    // once, the lines following the places typed in any order.
    if (!CurOps->FormByParts) {
        CurOps->OpSortType = 0;
        if (DivideOpsByPlaces(*CurOps))
            CurOps->FormByParts = true;
    }
    SortSections();
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::AutoDivisionClick()
{
    if (!TechWindows.Log1Dialog)
        return;
    TDocCopy copy;
    if (ModalCancelled(TechWindows.Log1Dialog())) {
        copy.Restore();
        return;
    }
    SortSections();
    // An OK without a calculation changes nothing; a place choice made there is still shown.
    if (BuildTechFile(copy.Doc()) == BuildTechFile(*CurOps)) {
        RefreshTechView(TMark::Kept, -1);
        return;
    }
    RefreshTechView(TMark::Changed, -1);
}

void TdTech::ConPartsClick(bool fromLabourMenu)
{
    if (!TechWindows.ConPartsDialog)
        return;
    // The window changes the document in place and always ends with Cancel: what it changed is found by
    // comparing, so that it is marked, can be undone and is not lost at close.
    const TDocCopy copy;
    const int32_t result = TechWindows.ConPartsDialog();
    if (fromLabourMenu && !ModalCancelled(result))
        MakeOpNamesUnique(*CurOps);
    if (LinkingDiffers(copy.Doc(), *CurOps)) {
        RefreshTechView(TMark::Changed, -1);
    } else if (!fromLabourMenu || !ModalCancelled(result)) {
        RefreshTechView(TMark::Kept, -1);
    }
}

void TdTech::WorkPlanClick()
{
    if (TechWindows.WRKPlan && TechWindows.WRKPlan() == mrOk) {
        RefreshTechView(TMark::Changed, CurOpIndex);
    }
}

// ---- commands: printing and the line commands
// ------------------------------------------------------------------

void TdTech::PrintWithTemplate(int32_t k)
{
    if (!TechWindows.FrPrint || k < 0 || k > 4)
        return;
    frform[0] = RegIni->ReadString(Sec, QStringLiteral("FRForm1"), DefaultReportForm);
    TechWindows.FrPrint(CurOp, frform[std::size_t(k)]);
}

void TdTech::ScreenPrintClick()
{
    if (!TechWindows.PrintStringlist)
        return;
    const dlgprocessor &dp = CurOps->CurMod->dp;
    TechWindows.PrintStringlist(TechText.Lines, dp.cm.name + QStringLiteral("_") + QString::number(dp.cloun));
}

void TdTech::RunEdit(const std::function<TEditOutcome(TEditPlace &)> &command)
{
    TEditPlace place;
    place.CurOpIndex = CurOpIndex;
    place.ClickedOpIndex = ClickedOpIndex;
    place.BlockFirst = BlockFirst;
    place.BlockLast = BlockLast;
    const TEditOutcome out = command(place);
    CurOpIndex = place.CurOpIndex;
    ClickedOpIndex = place.ClickedOpIndex;
    BlockFirst = place.BlockFirst;
    BlockLast = place.BlockLast;
    if (!out.Refresh)
        return;
    const TMark mark = out.Mark == TEditMark::Changed     ? TMark::Changed
                       : out.Mark == TEditMark::Unchanged ? TMark::Unchanged
                                                          : TMark::Kept;
    RefreshTechView(mark, out.Select);
    if (out.DisableRowCommands)
        for (const char *name : RowCommands)
            Action(QString::fromLatin1(name))->setEnabled(false);
}

void TdTech::LineCommand(const char *name)
{
    // The marked block is the view's selection at the moment of the command.
    const QTextCursor c = MainTech->textCursor();
    BlockFirst = CharPosToRow(TechText, c.selectionStart());
    BlockLast = CharPosToRow(TechText, std::max(c.selectionStart(), c.selectionEnd() - 1));
    Ops &doc = *CurOps;
    const QByteArray n(name);
    if (n == "AddOp")
        RunEdit([&](TEditPlace &p) { return AddOperation(doc, p); });
    else if (n == "DeleteOp")
        RunEdit([&](TEditPlace &p) { return DeleteCurrentLine(doc, p); });
    else if (n == "EditOp")
        RunEdit([&](TEditPlace &p) { return EditCurrentLine(doc, p); });
    else if (n == "SplitOp")
        RunEdit([&](TEditPlace &p) { return SplitOperation(doc, p); });
    else if (n == "JoinOp")
        RunEdit([&](TEditPlace &p) { return JoinOperation(doc, p); });
    else if (n == "PickFromDB")
        RunEdit([&](TEditPlace &p) { return PickOperations(doc, p); });
    else if (n == "NumbersFromCodes")
        RunEdit([&](TEditPlace &) { return NumbersFromCodes(doc); });
    else if (n == "NameTest")
        RunEdit([&](TEditPlace &) { return NameTest(doc); });
    else if (n == "CopyLines")
        RunEdit([&](TEditPlace &p) { return CopyMarkedLines(doc, p, TechText, Clip); });
    else if (n == "CutLines")
        RunEdit([&](TEditPlace &p) { return CutMarkedLines(doc, p, TechText, Clip); });
    else if (n == "PasteLines")
        RunEdit([&](TEditPlace &p) { return PasteLines(doc, p, Clip); });
    else if (n == "DeleteMarkedLines")
        RunEdit([&](TEditPlace &p) { return DeleteMarkedLines(doc, p, TechText); });
    else if (n == "DissolveNode")
        RunEdit([&](TEditPlace &p) { return DissolveNode(doc, p); });
    else if (n == "DeleteNodeHeader")
        RunEdit([&](TEditPlace &p) { return DeleteNodeHeader(doc, p); });
    else if (n == "MakeNode")
        RunEdit([&](TEditPlace &p) { return MakeNode(doc, p); });
}

void TdTech::UpdatePopupStates()
{
    TEditPlace place;
    place.CurOpIndex = CurOpIndex = RowUnderCaret();
    place.ClickedOpIndex = ClickedOpIndex;
    const QTextCursor c = MainTech->textCursor();
    place.BlockFirst = BlockFirst = CharPosToRow(TechText, c.selectionStart());
    place.BlockLast = BlockLast = CharPosToRow(TechText, std::max(c.selectionStart(), c.selectionEnd() - 1));
    const TEditPopupStates states = EditPopupStates(*CurOps, place, Clip);
    Action(QStringLiteral("CopyItem"))->setEnabled(states.Copy);
    Action(QStringLiteral("CutItem"))->setEnabled(states.Cut);
    Action(QStringLiteral("PasteItem"))->setEnabled(states.Paste);
    Action(QStringLiteral("DeleteLinesItem"))->setEnabled(states.DeleteLines);
    Action(QStringLiteral("DissolveNodeItem"))->setEnabled(states.DissolveNode);
    Action(QStringLiteral("DeleteNodeNameItem"))->setEnabled(states.DeleteNodeHeader);
    Action(QStringLiteral("MakeNodeItem"))->setEnabled(states.MakeNode && HasNodeDialog());
}
