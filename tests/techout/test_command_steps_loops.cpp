// The main window's commands one after another as a user gives them, on the sample of a fresh home: the
// operation dialog's OK and "Отмена", adds and deletes, copy, cut, paste and delete of marked lines in either
// form of the view, moves, "÷" and "∪", the division commands and both manual windows, Algorithm I, the sorts
// and renumberings, the node commands, Undo and Redo; moves across node headers by one and by many, nodes made
// of one line and of lines of two nodes through the dialog's boxes, and New, Read and Import, whose Undo and
// Redo the random Undo and Redo then take; the cases on record and random commands under fixed seeds. After every command: the current undo step holds the technology as the view shows it, a command that
// changes nothing takes no step, every Undo changes something, and Undo then Redo give back what was shown. A
// failure names the seed and the commands and says the first difference, so that the run can be played again.
#include "places_fixture.h"
#include "sweep_fixture.h"

#include "MkNodeDlg.h"
#include "dt_undo.h"

#include <optional>

namespace
{

enum class TCommand {
    TypedTime,     // "Изменить": a time typed in the operation dialog, then OK
    TypedPlace,    // "Изменить": a work place typed, then OK
    UntouchedOk,   // "Изменить", then OK without a touch
    CancelledEdit, // "Изменить", then "Отмена"
    Add,           // "Добавить": an operation named and timed, then OK
    CancelledAdd,  // "Добавить", then "Отмена"
    Delete,        // "−" on the line under the caret
    Copy,          // the pop-up menu's commands on the lines marked
    Cut,           //
    DeleteLines,   //
    Paste,         // "Вставить" at the caret
    MoveUp,        // Ctrl+Up
    MoveDown,      // Ctrl+Down
    Split,         // "÷"
    Join,          // "∪"
    Form,          // "Сформировать по ...": the other form of the view
    FormState,     // "↺": the view by the state of the division
    OlderWorkers,  // the older manual window: workers of an operation
    OlderPlace,    // the older manual window: the place of an operation
    NewerPlace,    // the newer manual window: the place of a line
    NewerSplit,    // the newer manual window: "/" on a line
    AlgorithmI,    // "Расчет" and OK
    ClearPlaces,   // "Очистка" and OK in a manual window
    SortPlaces,    // "Отсортировать": "участки"
    SortNumber,    // "по номеру"
    SortMachine,   // "оборудование"
    Renumber,      // "Перенумеровать"
    RenumberNodes, // "Перенумеровать по узлам"
    MakeNode,      // "Создать узел" of the lines marked
    Dissolve,      // "Отменить узел"
    DeleteHeader,  // "Удалить наименование узла"
    NumbersByCode, // "Установить N# по коду"
    NameTest,      // "Тест последовательности"
    Undo,
    Redo,
    // The order of lines and the nodes.
    MoveUpMany,     // Ctrl+Up `typed` times from a line beside a node header, or the header
    MoveDownMany,   // Ctrl+Down so
    MakeNodeOne,    // "Создать узел" of one line typed in its boxes, "Применить" when `flag`
    MakeNodeAcross, // "Создать узел" of the lines marked around a node header
    New,            // "Новая"
    Read,           // "Чтение" of the sample's technology 1
    Import,         // "Экспорт", then "Импорт" of the file
};

struct TStep {
    TCommand command = TCommand::Undo;
    int32_t first = 0, last = 0;  // the document lines marked, or the caret's line
    int32_t number = 0, part = 0; // the operation a manual window edits, and which of its lines
    QString typed;                // seconds, workers, a place
    bool flag = false;            // Algorithm I by process takt; "Очистка" in the newer window

    QString Name() const
    {
        const QString at = u" at line "_s + QString::number(first);
        const QString marked = u" on lines "_s + QString::number(first) + u".."_s + QString::number(last);
        const QString op = u" of ."_s + QString::number(number) +
                           (part > 0 ? u" (its line "_s + QString::number(part + 1) + u')' : QString());
        switch (command) {
        case TCommand::TypedTime:
            return u"\"Изменить\""_s + at + u", time "_s + typed + u", OK"_s;
        case TCommand::TypedPlace:
            return u"\"Изменить\""_s + at + u", place "_s + typed + u", OK"_s;
        case TCommand::UntouchedOk:
            return u"\"Изменить\""_s + at + u", OK untouched"_s;
        case TCommand::CancelledEdit:
            return u"\"Изменить\""_s + at + u", \"Отмена\""_s;
        case TCommand::Add:
            return u"\"Добавить\""_s + at + u", time "_s + typed;
        case TCommand::CancelledAdd:
            return u"\"Добавить\""_s + at + u", \"Отмена\""_s;
        case TCommand::Delete:
            return u"\"−\""_s + at;
        case TCommand::Copy:
            return u"\"Копировать\""_s + marked;
        case TCommand::Cut:
            return u"\"Вырезать\""_s + marked;
        case TCommand::DeleteLines:
            return u"\"Удалить строки\""_s + marked;
        case TCommand::Paste:
            return u"\"Вставить\""_s + at;
        case TCommand::MoveUp:
            return u"Ctrl+Up"_s + at;
        case TCommand::MoveDown:
            return u"Ctrl+Down"_s + at;
        case TCommand::Split:
            return u"\"÷\""_s + at;
        case TCommand::Join:
            return u"\"∪\""_s + at;
        case TCommand::Form:
            return u"\"Сформировать\": the other form"_s;
        case TCommand::FormState:
            return u"\"↺\""_s;
        case TCommand::OlderWorkers:
            return u"older window: workers"_s + op + u" = "_s + typed;
        case TCommand::OlderPlace:
            return u"older window: place"_s + op + u" = "_s + typed;
        case TCommand::NewerPlace:
            return u"newer window: place"_s + op + u" = "_s + typed;
        case TCommand::NewerSplit:
            return u"newer window: \"/\""_s + op + u", the part at place "_s + typed;
        case TCommand::AlgorithmI:
            return flag ? u"Algorithm I by process takt"_s : u"Algorithm I by work kinds"_s;
        case TCommand::ClearPlaces:
            return flag ? u"\"Очистка\" in the newer window"_s : u"\"Очистка\" in the older window"_s;
        case TCommand::SortPlaces:
            return u"sort by places"_s;
        case TCommand::SortNumber:
            return u"sort by number"_s;
        case TCommand::SortMachine:
            return u"group by machine"_s;
        case TCommand::Renumber:
            return u"\"Перенумеровать\""_s;
        case TCommand::RenumberNodes:
            return u"\"Перенумеровать по узлам\""_s;
        case TCommand::MakeNode:
        case TCommand::MakeNodeAcross:
            return u"\"Создать узел\""_s + marked;
        case TCommand::Dissolve:
            return u"\"Отменить узел\""_s + at;
        case TCommand::DeleteHeader:
            return u"\"Удалить наименование узла\""_s + at;
        case TCommand::NumbersByCode:
            return u"\"Установить N# по коду\""_s;
        case TCommand::NameTest:
            return u"\"Тест последовательности\""_s;
        case TCommand::Undo:
            return u"Undo"_s;
        case TCommand::Redo:
            return u"Redo"_s;
        case TCommand::MoveUpMany:
            return u"Ctrl+Up"_s + at + u", "_s + typed + u" time(s)"_s;
        case TCommand::MoveDownMany:
            return u"Ctrl+Down"_s + at + u", "_s + typed + u" time(s)"_s;
        case TCommand::MakeNodeOne:
            return u"\"Создать узел\" typed"_s + at + (flag ? u", \"Применить\", OK"_s : u", OK"_s);
        case TCommand::New:
            return u"\"Новая\""_s;
        case TCommand::Read:
            return u"\"Чтение\" of SKIRT01 / 1"_s;
        case TCommand::Import:
            return u"\"Экспорт\", \"Импорт\""_s;
        }
        return {};
    }
};

TStep At(TCommand command, int32_t first, int32_t last = 0, const QString &typed = {})
{
    return {command, first, last > 0 ? last : first, 0, 0, typed, false};
}
TStep OfOperation(TCommand command, int32_t number, const QString &typed, int32_t part = 0)
{
    return {command, 0, 0, number, part, typed, false};
}
TStep Plain(TCommand command, bool flag = false)
{
    return {command, 0, 0, 0, 0, {}, flag};
}

// The commands of a run of one seed, each picked from what the technology offers at that point.
class TCommandRun
{
public:
    explicit TCommandRun(uint32_t seed) : picks_(seed) {}

    TStep Next(const Ops &doc)
    {
        static const std::vector<std::pair<TCommand, int32_t>> weights = {
            {TCommand::TypedTime, 3},     {TCommand::TypedPlace, 2},    {TCommand::UntouchedOk, 1},
            {TCommand::CancelledEdit, 1}, {TCommand::Add, 1},           {TCommand::CancelledAdd, 1},
            {TCommand::Delete, 1},        {TCommand::Copy, 1},          {TCommand::Cut, 2},
            {TCommand::DeleteLines, 1},   {TCommand::Paste, 2},         {TCommand::MoveUp, 2},
            {TCommand::MoveDown, 2},      {TCommand::Split, 2},         {TCommand::Join, 2},
            {TCommand::Form, 2},          {TCommand::FormState, 1},     {TCommand::OlderWorkers, 2},
            {TCommand::OlderPlace, 1},    {TCommand::NewerPlace, 1},    {TCommand::NewerSplit, 1},
            {TCommand::AlgorithmI, 1},    {TCommand::ClearPlaces, 1},   {TCommand::SortPlaces, 1},
            {TCommand::SortNumber, 1},    {TCommand::SortMachine, 1},   {TCommand::Renumber, 1},
            {TCommand::RenumberNodes, 1}, {TCommand::MakeNode, 1},      {TCommand::Dissolve, 1},
            {TCommand::DeleteHeader, 1},  {TCommand::NumbersByCode, 1}, {TCommand::NameTest, 1},
            {TCommand::Undo, 3},          {TCommand::Redo, 2},          {TCommand::MoveUpMany, 2},
            {TCommand::MoveDownMany, 2},  {TCommand::MakeNodeOne, 1},   {TCommand::MakeNodeAcross, 1},
            {TCommand::New, 1},           {TCommand::Read, 1},          {TCommand::Import, 1}};
        int32_t total = 0;
        for (const auto &[command, weight] : weights)
            total += weight;
        int32_t roll = picks_.Pick(1, total);
        TCommand command = TCommand::Undo;
        for (const auto &[c, weight] : weights)
            if ((roll -= weight) <= 0) {
                command = c;
                break;
            }
        // The operation lines as (number, which of its lines), and the lines of each kind.
        std::vector<std::pair<int32_t, int32_t>> operations;
        std::vector<int32_t> operationLines, headers;
        std::map<int32_t, int32_t> seen;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
            const Op &line = doc.o[std::size_t(i)];
            if (line.OpType == 1) {
                operations.push_back({line.OpNum, seen[line.OpNum]++});
                operationLines.push_back(i);
            } else if (line.OpType == 2) {
                headers.push_back(i);
            }
        }
        if (doc.NumberOpers == 0)
            return command == TCommand::CancelledAdd ? At(command, 0) : At(TCommand::Add, 0, 0, u"45"_s);
        const int32_t first = picks_.Pick(1, doc.NumberOpers);
        const int32_t last = std::min(doc.NumberOpers, first + picks_.Pick(0, 2));
        const auto operationLine = [&] {
            return operationLines.empty() ? first : operationLines[picks_.Choose(operationLines.size())];
        };
        const auto seconds = [&] { return Decimal(picks_.Pick(100, 300000), picks_.Pick(2, 3)); };
        switch (command) {
        case TCommand::TypedTime:
            // Often a line of an operation shared or divided over places, to the thousandth.
            if (const std::optional<TSharedLine> shared = PickSharedLine(picks_, doc))
                return At(command, shared->line, 0, Decimal(picks_.Pick(100, 300000), 3));
            return At(command, operationLine(), 0, seconds());
        case TCommand::TypedPlace:
            return At(command, operationLine(), 0, QString::number(PickPlace(picks_, doc, true)));
        case TCommand::UntouchedOk:
        case TCommand::CancelledEdit:
        case TCommand::Split:
        case TCommand::Join:
            return At(command, operationLine());
        case TCommand::Add:
            return At(command, first, 0, seconds());
        case TCommand::CancelledAdd:
            return At(command, first);
        case TCommand::Copy:
        case TCommand::Cut:
        case TCommand::DeleteLines:
        case TCommand::MakeNode:
            return At(command, first, last);
        case TCommand::Dissolve:
        case TCommand::DeleteHeader:
            return At(command, headers.empty() ? first : headers[picks_.Choose(headers.size())]);
        case TCommand::OlderWorkers:
        case TCommand::OlderPlace:
        case TCommand::NewerPlace:
        case TCommand::NewerSplit:
            if (!operations.empty()) {
                const auto [number, part] = operations[picks_.Choose(operations.size())];
                const QString typed = QString::number(
                    command == TCommand::OlderWorkers ? picks_.Pick(1, 4) : PickPlace(picks_, doc, true));
                return OfOperation(
                    command, number, typed,
                    command == TCommand::OlderWorkers || command == TCommand::OlderPlace ? 0 : part);
            }
            return Plain(TCommand::Form);
        case TCommand::AlgorithmI:
        case TCommand::ClearPlaces:
            return Plain(command, picks_.Pick(0, 1) == 1);
        case TCommand::Delete:
        case TCommand::Paste:
        case TCommand::MoveUp:
        case TCommand::MoveDown:
            return At(command, first);
        case TCommand::MoveUpMany:
        case TCommand::MoveDownMany:
        case TCommand::MakeNodeOne:
        case TCommand::MakeNodeAcross:
            return OrderStep(command, first, headers, doc.NumberOpers);
        default:
            return Plain(command);
        }
    }

    // A step on the order of lines and the nodes: beside or on a node header when there is one.
    TStep OrderStep(TCommand command, int32_t first, const std::vector<int32_t> &headers, int32_t n)
    {
        const int32_t header = headers.empty() ? first : headers[picks_.Choose(headers.size())];
        switch (command) {
        case TCommand::MoveUpMany:
        case TCommand::MoveDownMany: {
            const int32_t side = picks_.Pick(-1, 1) * (command == TCommand::MoveUpMany ? -1 : 1);
            return At(command, std::clamp(header - side, 1, n), 0, QString::number(picks_.Pick(1, 6)));
        }
        case TCommand::MakeNodeOne: {
            TStep s = At(command, first);
            s.flag = picks_.Pick(0, 1) == 1;
            return s;
        }
        default:
            return At(command, std::max(1, header - 1), std::min(n, header + 1));
        }
    }

private:
    TSeededPicks picks_;
};

// Where two images of a technology first differ: the line of each.
QString FirstDifference(const QByteArray &step, const QByteArray &shown)
{
    const QList<QByteArray> a = step.split('\n'), b = shown.split('\n');
    for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k)
        if (a.value(k) != b.value(k))
            return u"file line "_s + QString::number(k + 1) + u": \""_s +
                   QString::fromUtf8(a.value(k)).trimmed() + u"\" against \""_s +
                   QString::fromUtf8(b.value(k)).trimmed() + u'"';
    return u"no line"_s;
}
QString FirstDifference(const QString &before, const QString &after)
{
    const QStringList a = before.split(u'\n'), b = after.split(u'\n');
    for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k)
        if (a.value(k) != b.value(k))
            return u"view line "_s + QString::number(k + 1) + u": \""_s + a.value(k).trimmed() +
                   u"\" against \""_s + b.value(k).trimmed() + u'"';
    return u"no line"_s;
}

} // namespace

class CommandStepsTest : public SweepTest
{
protected:
    void SetUp() override
    {
        SweepTest::SetUp();
        // Every step of a run stays within reach: a ring that turns would hide a step taken.
        RegIni->WriteInteger(u"technolog"_s, u"memory"_s, 200);
    }

    // The window on the sample, with a ring of steps of its own.
    TdTech &OpenSample()
    {
        Win.reset();
        OperUndo->InitUndo();
        TdTech &w = Open();
        w.show();
        return w;
    }

    // Runs the action on the modal window of that class if one comes up in the command; a window its OK
    // leaves open is cancelled.
    template <class T> static void IfModal(std::function<void(T &)> action)
    {
        QTimer::singleShot(0, [action] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = dynamic_cast<T *>(modal)) {
                action(*dialog);
                if (dialog->isVisible())
                    dialog->reject();
            } else if (auto *other = qobject_cast<QDialog *>(modal)) {
                // Another window than the step's ("Изменить" on a node's header opens the node's): left as a
                // user leaves it, so that the run goes on.
                other->reject();
            }
        });
    }

    void Caret(TdTech &w, int32_t line)
    {
        w.SelectRowInView(line);
        w.ViewMouseUp();
        w.UpdatePopupStates();
    }
    // A command as a user gives it: only while it is offered. The cases on record say when one is not.
    void Trigger(const char *name)
    {
        QAction *a = Act(name);
        if (a && a->isEnabled() && a->isVisible())
            a->trigger();
        else
            notOffered_ << QString::fromLatin1(name);
    }

    void Do(TdTech &w, const TStep &s)
    {
        switch (s.command) {
        case TCommand::TypedTime:
        case TCommand::TypedPlace:
        case TCommand::UntouchedOk:
        case TCommand::CancelledEdit:
            Caret(w, s.first);
            IfModal<TOpDlg>([s](TOpDlg &dlg) {
                if (s.command == TCommand::TypedTime || s.command == TCommand::TypedPlace) {
                    auto *box = FindIn<QLineEdit>(dlg, s.command == TCommand::TypedTime ? "LabeledEdit7"
                                                                                        : "MaskEdit2");
                    box->setText(s.typed);
                    emit box->textEdited(s.typed);
                }
                FindIn<QPushButton>(dlg, s.command == TCommand::CancelledEdit ? "CancelBtn" : "OKBtn")
                    ->click();
            });
            Trigger("EditItem");
            break;
        case TCommand::Add:
        case TCommand::CancelledAdd:
            if (s.first > 0)
                Caret(w, s.first);
            IfModal<TOpDlg>([s](TOpDlg &dlg) {
                if (s.command == TCommand::CancelledAdd) {
                    FindIn<QPushButton>(dlg, "CancelBtn")->click();
                    return;
                }
                FindIn<QPlainTextEdit>(dlg, "Memo1")->setPlainText(u"Добавленная "_s + s.typed);
                auto *box = FindIn<QLineEdit>(dlg, "LabeledEdit7");
                box->setText(s.typed);
                emit box->textEdited(s.typed);
                FindIn<QPushButton>(dlg, "OKBtn")->click();
            });
            Trigger("AddItem");
            break;
        case TCommand::Delete:
            Caret(w, s.first);
            Trigger("ToolButton5");
            break;
        case TCommand::Copy:
        case TCommand::Cut:
        case TCommand::DeleteLines:
            MarkRowsInView(w, s.first, s.last);
            Trigger(s.command == TCommand::Copy  ? "CopyItem"
                    : s.command == TCommand::Cut ? "CutItem"
                                                 : "DeleteLinesItem");
            break;
        case TCommand::Paste:
            Caret(w, s.first);
            Trigger("PasteItem");
            break;
        case TCommand::MoveUp:
        case TCommand::MoveDown:
            w.SelectRowInView(s.first);
            QTest::keyClick(w.MainTech, s.command == TCommand::MoveUp ? Qt::Key_Up : Qt::Key_Down,
                            Qt::ControlModifier);
            break;
        case TCommand::Split:
        case TCommand::Join:
            Caret(w, s.first);
            Trigger(s.command == TCommand::Split ? "ToolButton26" : "ToolButton27");
            break;
        case TCommand::Form:
            Trigger("DivisionItem");
            break;
        case TCommand::FormState:
            Trigger("ToolButton29");
            break;
        case TCommand::OlderWorkers:
        case TCommand::OlderPlace:
            TypeInOlderWindow(s.number, s.command == TCommand::OlderWorkers ? 4 : 6, s.typed);
            break;
        case TCommand::NewerPlace:
        case TCommand::NewerSplit:
            NewerWindowStep(s.number, s.part, s.typed, s.command == TCommand::NewerSplit);
            break;
        case TCommand::AlgorithmI:
            RunAlgorithmI(s.flag);
            break;
        case TCommand::ClearPlaces:
            ClearPlaces(s.flag);
            break;
        case TCommand::SortPlaces:
            Trigger("SortSectionsItem");
            break;
        case TCommand::SortNumber:
            Trigger("SortNumberItem");
            break;
        case TCommand::SortMachine:
            Trigger("SortMachineItem");
            break;
        case TCommand::Renumber:
            Trigger("RenumberItem");
            break;
        case TCommand::RenumberNodes:
            Trigger("RenumberNodesItem");
            break;
        case TCommand::MakeNode:
        case TCommand::MakeNodeAcross:
            MarkRowsInView(w, s.first, s.last);
            IfModal<TMkNodeDlg>([](TMkNodeDlg &dlg) {
                FindIn<QLineEdit>(dlg, "Edit1")->setText(u"Узел"_s);
                FindIn<QPushButton>(dlg, "OKBtn")->click();
            });
            Trigger("MakeNodeItem");
            break;
        case TCommand::Dissolve:
        case TCommand::DeleteHeader:
            Caret(w, s.first);
            Trigger(s.command == TCommand::Dissolve ? "DissolveNodeItem" : "DeleteNodeNameItem");
            break;
        case TCommand::NumbersByCode:
            Trigger("NumByCodeItem");
            break;
        case TCommand::NameTest:
            Trigger("NameTestItem");
            break;
        case TCommand::Undo:
            Trigger("ToolButton20");
            break;
        case TCommand::Redo:
            Trigger("ToolButton24");
            break;
        case TCommand::MoveUpMany:
        case TCommand::MoveDownMany:
        case TCommand::MakeNodeOne:
        case TCommand::New:
        case TCommand::Read:
        case TCommand::Import:
            DoOrderStep(w, s);
            break;
        }
        // A window the command did not open leaves its script nothing to act on.
        QCoreApplication::processEvents();
    }

    // The steps on the order of lines and the nodes, and the commands that put another technology in place.
    void DoOrderStep(TdTech &w, const TStep &s)
    {
        switch (s.command) {
        case TCommand::MoveUpMany:
        case TCommand::MoveDownMany:
            w.SelectRowInView(s.first);
            for (int32_t t = 0; t < s.typed.toInt(); ++t)
                QTest::keyClick(w.MainTech, s.command == TCommand::MoveUpMany ? Qt::Key_Up : Qt::Key_Down,
                                Qt::ControlModifier);
            break;
        case TCommand::MakeNodeOne:
            Caret(w, s.first);
            IfModal<TMkNodeDlg>([s](TMkNodeDlg &dlg) {
                FindIn<QLineEdit>(dlg, "Edit1")->setText(u"Узел"_s);
                FindIn<QLineEdit>(dlg, "Edit3")->setText(QString::number(s.first));
                FindIn<QLineEdit>(dlg, "Edit4")->setText(QString::number(s.first));
                if (s.flag)
                    FindIn<QPushButton>(dlg, "ApplyBtn")->click();
                FindIn<QPushButton>(dlg, "OKBtn")->click();
            });
            Trigger("MakeNodeItem");
            break;
        case TCommand::New:
            Trigger("ToolButton17");
            break;
        case TCommand::Read:
            IfModal<QDialog>([](QDialog &dlg) {
                auto *techs = FindIn<QListWidget>(dlg, "ListBox2");
                const auto found = techs->findItems(u"1"_s, Qt::MatchExactly);
                if (found.size() == 1) {
                    techs->setCurrentItem(found.first());
                    emit techs->itemClicked(found.first());
                    FindIn<QPushButton>(dlg, "BitBtn1")->click();
                }
            });
            Trigger("ToolButton1");
            break;
        case TCommand::Import: {
            const QString file = Home() + u"steps.tch"_s;
            QFile::remove(file);
            boxes_.files = {{file, 1}};
            Trigger("ExportItem");
            boxes_.files = {{file, 1}};
            Trigger("ImportItem");
            boxes_.files.clear();
            break;
        }
        default:
            break;
        }
    }

    struct TRun {
        QString name;
        QStringList log;
        QStringList failed;
    };

    // One command and the checks after it; false once something differs.
    bool Play(TdTech &w, TRun &run, const TStep &s)
    {
        boxes_.said.clear();
        notOffered_.clear();
        const QByteArray before = TechDocumentImage(*CurOps);
        const int32_t step = OperUndo->Cundo, reach = OperUndo->RightUndo;
        run.log << QString::number(run.log.size() + 1) + u". "_s + s.Name() +
                       (CurOps->FormByParts ? u" (in the view by places)"_s : QString());
        // A run that never comes back (a window left waiting) names its step only as it goes.
        if (qEnvironmentVariableIsSet("KRV_STEP_TRACE"))
            std::fprintf(stderr, "%s\n", qPrintable(run.log.last()));
        Do(w, s);
        if (!boxes_.said.isEmpty())
            run.log.last() += u"; said: "_s + boxes_.said.join(u" / "_s);
        const QByteArray after = TechDocumentImage(*CurOps);
        const QString shown = w.MainTech->toPlainText();
        if (onRecord_ && !notOffered_.isEmpty())
            run.failed << u"not offered: "_s + notOffered_.join(u", "_s);
        if (OperUndo->Cundo < 0) {
            run.failed << u"no undo step holds the technology"_s;
            return false;
        }
        if (const QByteArray held = TechDocumentImage(OperUndo->Snapshot(OperUndo->Cundo)); held != after)
            run.failed << u"the current undo step is not the technology the view shows: "_s +
                              FirstDifference(held, after);
        const bool stepping = s.command == TCommand::Undo || s.command == TCommand::Redo;
        if (!stepping && after == before && (OperUndo->Cundo != step || OperUndo->RightUndo != reach))
            run.failed << u"a command that changed nothing took an undo step"_s;
        if (stepping && OperUndo->Cundo != step && after == before)
            run.failed << u"an undo step that changes nothing"_s;
        run.failed << placesListed_.AfterStep();
        if (!run.failed.isEmpty() || OperUndo->Cundo <= 0)
            return run.failed.isEmpty();
        // Undo, then Redo: what was shown comes back.
        Act("ToolButton20")->trigger();
        if (TechDocumentImage(*CurOps) == after)
            run.failed << u"Undo changes nothing"_s;
        Act("ToolButton24")->trigger();
        if (const QByteArray redone = TechDocumentImage(*CurOps); redone != after)
            run.failed << u"Undo then Redo does not give back the technology shown: "_s +
                              FirstDifference(redone, after);
        else if (const QString view = w.MainTech->toPlainText(); view != shown)
            run.failed << u"Undo then Redo does not give back the view: "_s + FirstDifference(view, shown);
        return run.failed.isEmpty();
    }

    // The commands one after another until one fails; the report of the run when one does.
    QString PlayRun(TdTech &w, TRun &run, const std::function<std::optional<TStep>()> &next)
    {
        SetDialogService(&boxes_);
        while (run.failed.isEmpty())
            if (const std::optional<TStep> s = next(); !s || !Play(w, run, *s))
                break;
        SetDialogService(&Dialogs());
        return RunReport(run.name, run.log, run.failed);
    }

    bool onRecord_ = false;
    QStringList notOffered_;
    TPlacesAfterSteps placesListed_;
};

// The cases on record, each on the sample of a fresh home (operation 6 is line 8, the header of node 2 line
// 5).
TEST_F(CommandStepsTest, TheCasesOnRecord)
{
    using C = TCommand;
    const struct {
        QString name;
        std::vector<TStep> steps;
    } cases[] = {
        // A delete of marked lines in the view by places leaves the view by operations: its step is of that
        // form, and the older window's OK after it takes a step of its own.
        {u"delete by places"_s,
         {Plain(C::Form), At(C::DeleteLines, 4, 5), OfOperation(C::OlderWorkers, 6, u"2"_s)}},
        // The workers follow the places a command leaves: a place typed for operation 6, and a cut and a
        // paste
        // of the operation two workers share, each settle them; a move that moves nothing after them takes no
        // step.
        {u"a place typed in the operation dialog"_s, {At(C::TypedPlace, 8, 0, u"5"_s), At(C::MoveUp, 1)}},
        {u"cut and paste of an operation two workers share"_s,
         {OfOperation(C::OlderWorkers, 6, u"2"_s), Plain(C::Form), At(C::Cut, 8), At(C::Paste, 2),
          At(C::MoveUp, 1)}},
        // A part of operation 6 split to place 0 is listed there by every output, in both forms and after the
        // view is switched either way; so is the part a place far past the workers takes.
        {u"a part at place 0"_s,
         {OfOperation(C::NewerSplit, 6, u"0"_s), Plain(C::Form), Plain(C::Form),
          OfOperation(C::NewerPlace, 6, u"300"_s, 1), Plain(C::AlgorithmI, true)}},
    };
    onRecord_ = true;
    QStringList failed;
    for (const auto &c : cases) {
        TdTech &w = OpenSample();
        TRun run{c.name, {}, {}};
        std::size_t n = 0;
        const QString report = PlayRun(w, run, [&]() -> std::optional<TStep> {
            return n < c.steps.size() ? std::optional<TStep>(c.steps[n++]) : std::nullopt;
        });
        if (!report.isEmpty())
            failed << report;
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u"\n\n"_s).toStdString();
}

// Random commands on the sample, forty for each seed. KRV_STEP_SEEDS=n runs seeds 1..n instead, for a wider
// search by hand, and KRV_STEP_SEEDS=a-b seeds a..b, to play a run that failed again; KRV_STEP_TRACE=1 prints
// each step as it starts.
TEST_F(CommandStepsTest, RandomCommands)
{
    const std::vector<uint32_t> seeds = SeedsOf("KRV_STEP_SEEDS", {1u, 2u, 3u});
    QStringList failed;
    for (const uint32_t seed : seeds) {
        TCommandRun random(seed);
        TdTech &w = OpenSample();
        TRun run{u"seed "_s + QString::number(seed), {}, {}};
        int32_t steps = 0;
        const QString report = PlayRun(w, run, [&]() -> std::optional<TStep> {
            return steps++ < 40 ? std::optional<TStep>(random.Next(*CurOps)) : std::nullopt;
        });
        if (!report.isEmpty())
            failed << report;
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u"\n\n"_s).toStdString();
}
