// The sample of a fresh home, with a second model beside it, put through random commands of the main window
// under fixed seeds: New, Read, Write as another number and into the other model, Export and Import (plain and
// packed), "+" anywhere, picking from the three sources and pasting (names repeated), "Создать узел", moves
// with Ctrl+Up and Ctrl+Down, the name test, and the edits of the figure sweep (both manual windows, both
// divisions); moves across every node header, on the header and from the lines beside it, by one and by
// many, in either view; "Создать узел" of one line and of lines of two nodes, typed in its boxes; Undo and
// Redo of New, Read and Import; the program killed after the timer's autosave and started again. After every
// step: what Write would store shows the lines, names, nodes and figures the view shows, Read gives them back
// and a second Write of what was read stores the same bytes; in the view by operations Write keeps the lines
// in the order shown, and the file holds each node's header once, under the name the view shows; every
// window gives each place what its seconds give, the newer manual window's lines adding up to their places;
// the model choice and the autosave name the open technology's model and size. Write and Read steps go
// through the real dialogs and check the same of the files they make. A failure names the seed, the steps and
// the first difference.
//
// KRV_SWEEP_SEEDS=<first>-<last> runs those seeds in place of the few that CI runs.
#include "figure_sweep_fixture.h"

#include "MkNodeDlg.h"
#include "OpPickDlg.h"
#include "OperDlgN.h"
#include "d_damaged.h"
#include "d_model.h"
#include "d_modsel.h"
#include "dt_start.h"
#include "dt_tchfile.h"

#include <QTest>

namespace
{

enum class TCommand {
    Edit,
    New,
    Read,
    Write,
    ExportImport,
    Add,
    Pick,
    Paste,
    MakeNode,
    Move,
    NameTest,
    // The order of lines and the nodes.
    MoveAcross,    // Ctrl+Up or Ctrl+Down on a node header, or from the line beside it across it, c times
    MakeNodeTyped, // "Создать узел" of lines typed in its boxes: one line, or lines of two nodes
    UndoRedo,      // New (c 1), Read (2) or Import (3), then Undo, and Redo when `flag`
    KillAndStart,  // the timer's autosave, the program killed and started again
};

// A command with what it was given: lines a..b (taken modulo the lines there are when it runs), a line or a
// number c, a source, a model or a name.
struct TCommandStep {
    TCommand command = TCommand::Edit;
    TStep edit{};
    int32_t a = 0, b = 0, c = 0;
    QString text;
    bool flag = false;

    QString Name() const
    {
        const QString lines = QString::number(a) + u".."_s + QString::number(b);
        switch (command) {
        case TCommand::Edit:
            return edit.Name();
        case TCommand::New:
            return u"\"Новая\""_s;
        case TCommand::Read:
            return u"\"Чтение\" of "_s + text + u" / "_s + QString::number(c);
        case TCommand::Write:
            return u"\"Запись\" into "_s + text + u" as "_s + QString::number(c) +
                   u", read back and written again"_s;
        case TCommand::ExportImport:
            return flag ? u"\"Экспорт\" packed, then \"Импорт\""_s : u"\"Экспорт\", then \"Импорт\""_s;
        case TCommand::Add:
            return u"\"+\" on line "_s + QString::number(a) + u": \""_s + text + u'"';
        case TCommand::Pick:
            if (c == 1)
                return u"\"Набрать\" operations "_s + lines + u" of group "_s +
                       (text.isEmpty() ? u"2"_s : text);
            if (c == 2)
                return u"\"Набрать\" node "_s + QString::number(a) + u" of the node base"_s;
            return u"\"Набрать\" entries "_s + lines + u" of SKIRT01 / 1"_s;
        case TCommand::Paste:
            return u"copy of lines "_s + lines + u", pasted before line "_s + QString::number(c);
        case TCommand::MakeNode:
            return u"\"Создать узел\" of lines "_s + lines + u" named \""_s + text + u'"';
        case TCommand::Move:
            return (flag ? u"Ctrl+Down"_s : u"Ctrl+Up"_s) + u" on line "_s + QString::number(a) + u", "_s +
                   QString::number(c) + u" time(s)"_s;
        case TCommand::NameTest:
            return u"\"Тест последовательности\""_s;
        case TCommand::MoveAcross:
        case TCommand::MakeNodeTyped:
        case TCommand::UndoRedo:
        case TCommand::KillAndStart:
            return OrderStepName();
        }
        return {};
    }

    QString OrderStepName() const
    {
        const QString times = u", "_s + QString::number(c) + u" time(s)"_s;
        switch (command) {
        case TCommand::MoveAcross:
            return (b == 0 ? (flag ? u"Ctrl+Down on"_s : u"Ctrl+Up on"_s)
                    : b == 1 ? u"Ctrl+Down from the line above"_s
                             : u"Ctrl+Up from the line below"_s) +
                   u" node header "_s + QString::number(a) + times;
        case TCommand::MakeNodeTyped:
            return u"\"Создать узел\" \""_s + text + u"\" typed from line "_s + QString::number(a) +
                   u" to "_s + (c == 0 ? u"the same line"_s : u"the line below the header after it"_s) +
                   (flag ? u", \"Применить\", OK"_s : u", OK"_s);
        case TCommand::UndoRedo:
            return (c == 1 ? u"\"Новая\""_s : c == 2 ? u"\"Чтение\" of SKIRT01 / 1"_s : u"\"Экспорт\", \"Импорт\""_s) +
                   (flag ? u", Undo, Redo"_s : u", Undo"_s);
        case TCommand::KillAndStart:
            return u"the timer's autosave, the program killed and started again"_s;
        default:
            return {};
        }
    }
};

const QString SampleModel = u"SKIRT01"_s;
const QString SecondModel = u"SKIRT02"_s;

// The commands of a run of one seed, each picked from what the technology offers at that point.
class TCommandRun
{
public:
    explicit TCommandRun(uint32_t seed) : random_(seed) {}

    TCommandStep Next(const Ops &doc, const std::map<QString, int32_t> &written)
    {
        bool operations = false;
        for (int32_t i = 1; i <= doc.NumberOpers && !operations; ++i)
            operations = doc.o[std::size_t(i)].OpType == 1;
        static const std::vector<std::pair<TCommand, int32_t>> weights = {
            {TCommand::Edit, 8},         {TCommand::New, 1},  {TCommand::Read, 2},  {TCommand::Write, 2},
            {TCommand::ExportImport, 1}, {TCommand::Add, 3},  {TCommand::Pick, 3},  {TCommand::Paste, 2},
            {TCommand::MakeNode, 2},     {TCommand::Move, 3}, {TCommand::NameTest, 1},
            {TCommand::MoveAcross, 4},   {TCommand::MakeNodeTyped, 2}, {TCommand::UndoRedo, 3},
            {TCommand::KillAndStart, 1}};
        int32_t total = 0;
        for (const auto &[command, weight] : weights)
            total += weight;
        int32_t roll = random_.Pick(1, total);
        TCommandStep s;
        for (const auto &[command, weight] : weights)
            if ((roll -= weight) <= 0) {
                s.command = command;
                break;
            }
        // A technology without operations takes lines first.
        if (!operations && s.command != TCommand::Read && s.command != TCommand::Pick)
            s.command = TCommand::Add;
        const int32_t n = std::max(1, doc.NumberOpers);
        s.a = random_.Pick(1, n);
        s.b = std::min(n, s.a + random_.Pick(0, 3));
        s.c = random_.Pick(1, n);
        s.flag = random_.Pick(0, 1) == 1;
        switch (s.command) {
        case TCommand::Edit:
            s.edit = random_.Next(doc);
            break;
        case TCommand::Read: {
            // A technology written in the run, or the sample's own.
            std::vector<std::pair<QString, int32_t>> stored{{SampleModel, 1}};
            for (const auto &[model, last] : written)
                for (int32_t k = 1; k <= last; ++k)
                    if (model != SampleModel || k > 1)
                        stored.push_back({model, k});
            const auto &[model, k] = stored[random_.Choose(stored.size())];
            s.text = model;
            s.c = k;
            break;
        }
        case TCommand::Write: {
            s.text = random_.Pick(0, 3) == 0 ? SecondModel : SampleModel;
            const auto it = written.find(s.text);
            s.c = (it != written.end() ? it->second : s.text == SecondModel ? 0 : 1) + 1;
            break;
        }
        case TCommand::Add: {
            // The name of a line there is, so that names repeat, or a name of its own.
            static const QString own[] = {u"Настрочить шлёвки"_s, u"Sew on the label"_s, u"Приутюжить"_s};
            const int32_t line = random_.Pick(1, n);
            s.text = random_.Pick(0, 1) == 0 && line <= doc.NumberOpers
                         ? TrimStr(doc.o[std::size_t(line)].OpName)
                         : own[random_.Choose(3)];
            // "+" with no line clicked adds after the last.
            if (random_.Pick(0, 6) == 0)
                s.a = n + 1;
            break;
        }
        case TCommand::Pick:
            s.c = random_.Pick(1, 3);
            s.text = random_.Pick(0, 1) == 0 ? u"Юбки"_s : QString();
            s.a = random_.Pick(1, 6);
            s.b = s.a + random_.Pick(0, 3);
            break;
        case TCommand::MakeNode: {
            static const QString names[] = {u"Обработка пояса"_s, u"Waist"_s, u"Сборка юбки"_s};
            s.text = names[random_.Choose(3)];
            break;
        }
        case TCommand::Move:
            s.c = random_.Pick(1, 3);
            break;
        case TCommand::MoveAcross:
        case TCommand::MakeNodeTyped:
        case TCommand::UndoRedo:
            NextOrderStep(s);
            break;
        default:
            break;
        }
        return s;
    }

    // What a step on the order of lines and the nodes is given.
    void NextOrderStep(TCommandStep &s)
    {
        static const QString names[] = {u"Final"_s, u"Обработка пояса"_s, u"Сборка юбки"_s};
        switch (s.command) {
        case TCommand::MoveAcross:
            s.b = random_.Pick(0, 2);
            s.c = random_.Pick(1, 3) == 1 ? 1 : random_.Pick(2, 6);
            break;
        case TCommand::MakeNodeTyped:
            s.c = random_.Pick(0, 1);
            s.text = names[random_.Choose(3)];
            break;
        case TCommand::UndoRedo:
            s.c = random_.Pick(1, 3);
            break;
        default:
            break;
        }
    }

private:
    TRandomRun random_;
};

// The checks of a run.
enum TCheck : unsigned {
    FiguresAsSeconds = 1,   // every window gives each place what its seconds give
    CheckStored = 2,        // the view, what Write stores and what Read gives agree; a second Write alike
    CheckModelChoice = 4,   // the model choice and the autosave name the open technology's model and size
    CheckNewerLines = 8,    // the newer manual window's lines, and its column, add up to the places
    CheckPlacesListed = 16, // the view in both forms, the report, the Word export and the accounting export
                            // list the same places, their columns adding up to the totals
};

unsigned ChecksRun()
{
    return FiguresAsSeconds | CheckStored | CheckModelChoice | CheckNewerLines | CheckPlacesListed;
}

class CommandSweepTest : public FigureSweepTest
{
protected:
    // A fresh home on the sample, and SKIRT02 beside it: the sample's model record, no pieces and no
    // technologies.
    TdTech &FreshHome()
    {
        Win.reset();
        QDir(Work()).removeRecursively();
        LayOutDefaultData();
        ForgetDamagedFiles();
        auto model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
        InitDlgProcessor(model->dp);
        SetModelBase(model->dp, 0);
        model->dp.cm.name = SampleModel;
        modelnamer namer = model->dp.cm;
        EXPECT_TRUE(LoadModel(*model, namer, true));
        model->dp.cm.name = SecondModel;
        model->ndet = 0;
        EXPECT_TRUE(QDir().mkpath(MakeModelFolder(model->dp.cm)));
        EXPECT_TRUE(SaveModelRec(*model));
        written_.clear();
        stored_.clear();
        return OpenSample();
    }

    QString TechFile(const QString &model, int32_t n) const
    {
        return Work() + u"MODELS/"_s + model + u".$/"_s + QString::number(n) + u".tch"_s;
    }

    // ---- what the view shows, as Write and Read must keep it ----

    // A name without the numbers Write gives repeats, however many: a numbered name pasted again is numbered
    // once more ("Name (2) (2)").
    static QString Unnumbered(const QString &name)
    {
        QString before = TrimStr(name);
        for (QString shorter = NameBeforeUnique(before); shorter != before; shorter = NameBeforeUnique(before))
            before = shorter;
        return before;
    }

    // Each operation of the technology as the view by operations shows it, at the time factor given: the node
    // it is shown in, its row's cells (a line of a node marked "."), its name whole (without the numbers
    // Write gives repeats, when `unnumbered`); then the view's place lines and its product line. The
    // operations sorted, as Write stores them by number. The view by operations shows a line under the header
    // above it; the view by places shows no headers, only the mark of a node's line, so a line is taken to be
    // in the node it carries when `byPlaces`.
    static QStringList Shown(const Ops &doc, bool unnumbered, float factor, bool byPlaces)
    {
        auto joined = std::make_unique<Ops>();
        *joined = doc;
        Ops *const open = CurOps;
        const float kept = TimeFactor;
        CurOps = joined.get();
        TimeFactor = factor;
        JoinDividedOps(*joined);
        joined->FormByParts = false;
        joined->OpSortType = 0;
        TTechText text;
        BuildTechText(ReadRenderSettings(), text);
        const TColumnSpans columns = ColumnSpans(text);
        const auto name = [unnumbered](const Op &line) {
            return unnumbered ? Unnumbered(line.OpName) : TrimStr(line.OpName);
        };
        std::map<int32_t, QString> headers;
        for (int32_t i = joined->NumberOpers; i >= 1; --i)
            if (const Op &line = joined->o[std::size_t(i)]; line.OpType == 2)
                headers[line.OPNode] = QString::number(NodeHeaderNumber(line)) + u' ' + name(line);
        QStringList shown;
        QString header = u"-"_s;
        for (int32_t i = 1; i <= joined->NumberOpers; ++i) {
            const Op &line = joined->o[std::size_t(i)];
            if (line.OpType == 2) {
                header = QString::number(NodeHeaderNumber(line)) + u' ' + name(line);
                continue;
            }
            if (byPlaces)
                header = line.OPNode == 0 ? u"-"_s : headers[line.OPNode];
            const TRowPlace &place = text.Rows[std::size_t(i)];
            const QString row = place.Drawn ? text.Lines.value(place.OPSLine) : QString();
            QStringList cells{header};
            for (const auto &[column, span] : columns)
                cells << (column == 2 ? name(line) : row.mid(span.first, span.second).trimmed());
            shown << cells.join(u" | "_s);
        }
        shown.sort();
        const QString places = u' ' + ColonText(TechMsg(u"T300"_s));
        for (const QString &line : text.Lines)
            if (line.startsWith(places) || line.contains(TechMsg(u"T309"_s)))
                shown << line.trimmed();
        TimeFactor = kept;
        CurOps = open;
        return shown;
    }

    // What one list of lines holds that the other lacks, each way.
    static QString FirstDifference(const QStringList &a, const QStringList &b)
    {
        QStringList onlyA = a, onlyB;
        for (const QString &line : b)
            if (!onlyA.removeOne(line))
                onlyB << line;
        return u"\n    only before: "_s + (onlyA.isEmpty() ? u"-"_s : onlyA.join(u"\n                 "_s)) +
               u"\n    only after:  "_s + (onlyB.isEmpty() ? u"-"_s : onlyB.join(u"\n                 "_s));
    }
    static QString FirstDifference(const QByteArray &a, const QByteArray &b)
    {
        const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
        for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
            if (x.value(i) != y.value(i))
                return u"line "_s + QString::number(i + 1) + u": \""_s +
                       QString::fromLatin1(x.value(i)).trimmed() + u"\" against \""_s +
                       QString::fromLatin1(y.value(i)).trimmed() + u'"';
        return {};
    }

    // The open technology as Write would store it and Read give it back, without the windows: the lines,
    // names, nodes and figures the view shows, those of the file and those of the file read; a second Write
    // of what was read stores the same bytes.
    // The bytes Write would store of the open technology, written to a file and read back as Read reads
    // them (its names numbered); null with the reason when that fails.
    std::unique_ptr<Ops> ReadBackAsWritten(const QByteArray &bytes, QString &failure) const
    {
        const QString file = Home() + u"sweep.tch"_s;
        {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
                failure = u"the test cannot write "_s + file;
                return nullptr;
            }
        }
        auto read = std::make_unique<Ops>();
        const float factor = TimeFactor;
        const bool loaded = LoadTechFile(file, *read, false, false);
        TimeFactor = factor;
        if (!loaded) {
            failure = u"the file Write would store cannot be read"_s;
            return nullptr;
        }
        MakeOpNamesUnique(*read);
        return read;
    }

    QStringList StoredAsShown()
    {
        const QByteArray bytes = BuildTechFile(*CurOps);
        QString failure;
        const std::unique_ptr<Ops> read = ReadBackAsWritten(bytes, failure);
        if (!read)
            return {failure};
        const float factor = TimeFactor;
        QStringList failed;
        const bool byPlaces = CurOps->FormByParts;
        const QStringList shown = Shown(*CurOps, true, factor, byPlaces);
        const std::unique_ptr<Ops> stored = StoredTechForm(*CurOps);
        if (const QStringList s = Shown(*stored, true, factor, byPlaces); s != shown)
            failed << u"Write would store other lines than the view shows: "_s + FirstDifference(shown, s);
        if (const QStringList s = Shown(*stored, false, factor, false), r = Shown(*read, false, factor, false);
            r != s)
            failed << u"Read gives other lines than Write would show: "_s + FirstDifference(s, r);
        if (const QByteArray again = BuildTechFile(*read); again != bytes)
            failed << u"a second Write of what was read stores other bytes: "_s + FirstDifference(bytes, again);
        return failed;
    }

    // The model choice "techdp.dat" as the step left it, then after the autosave the timer makes, with the
    // model reference of the autosave: each names the open technology's model and size, and the choice's
    // list of sizes chooses that one.
    QStringList ModelChoiceAsOpen()
    {
        QStringList failed;
        const QString model = TrimStr(CurOps->CurMod->dp.cm.name);
        const int32_t size = CurOps->ThrSize.SNumber;
        const auto check = [&](const QString &what, const dlgprocessor &dp) {
            if (TrimStr(dp.cm.name) != model || dp.csize != size)
                failed << what + u" names "_s + TrimStr(dp.cm.name) + u" size "_s + QString::number(dp.csize) +
                              u", the technology is "_s + model + u" size "_s + QString::number(size);
            for (int32_t s = 1; s <= std::min<int32_t>(dp.nsizes, 500); ++s)
                if (dp.usesize[std::size_t(s)] != (s == size)) {
                    failed << what + u"'s list of sizes chooses size "_s + QString::number(s) +
                                  (dp.usesize[std::size_t(s)] ? QString() : u" not"_s) +
                                  u", the technology is at size "_s + QString::number(size);
                    break;
                }
        };
        auto choice = std::make_unique<dlgprocessor>();
        InitDlgProcessor(*choice);
        if (LoadModelSelectionFrom(TechSelectionFile, *choice))
            check(u"\"techdp.dat\""_s, *choice);
        WriteAutosave(false);
        InitDlgProcessor(*choice);
        if (LoadModelSelectionFrom(TechSelectionFile, *choice))
            check(u"after the autosave \"techdp.dat\""_s, *choice);
        auto autosave = std::make_unique<Ops>();
        const float factor = TimeFactor;
        if (LoadTechFile(AutosaveFileName(), *autosave, false, false))
            check(u"the autosave's model reference"_s, autosave->CurMod->dp);
        TimeFactor = factor;
        return failed;
    }

    // The newer manual window's lines by places: each within one unit of what one worker of its place spends
    // on it, the lines of a place adding up to the place's time in the view, the column to the places.
    QStringList NewerLinesAddUp()
    {
        QStringList failed;
        const std::unique_ptr<Ops> byPlaces = InForm(*CurOps, true);
        Ops *const open = CurOps;
        CurOps = byPlaces.get();
        const TFormSeconds e = SecondsOf(*CurOps);
        const int32_t d = MainTimeFormat().Decimals;
        THandOperNew &hand = HandOperNew(Win.get());
        hand.show();
        const QTableWidget *grid = hand.StringGrid1;
        std::map<int32_t, int64_t> places;
        for (int32_t r = 1; r < grid->rowCount() - 1; ++r) {
            const int32_t line = GridCell(grid, 6, r).toInt(), place = GridCell(grid, 5, r).toInt();
            const std::optional<int64_t> units = UnitsIn(GridCell(grid, 4, r), d);
            if (line < 1 || line > CurOps->NumberOpers || !units)
                continue;
            places[place] += *units;
            for (const TOpAtPlace &at : OpPlaces(*CurOps, line))
                if (at.Place == place) {
                    const int64_t exact = UnitsOf(NanoOf(SingleDecimal(at.Time)), TimeUnitMain, d);
                    if (std::abs(exact - *units) > 1)
                        failed << u"newer window: line "_s + QString::number(line) + u" (."_s +
                                      GridCell(grid, 0, r) + u") at place "_s + QString::number(place) +
                                      u" shows "_s + GridCell(grid, 4, r) + u", one worker there spends "_s +
                                      Decimal(exact, d);
                }
        }
        int64_t column = 0;
        for (const auto &[place, units] : places) {
            const TPlaceSeconds &x = e.places[std::size_t(std::clamp(place, 0, MaxPlace))];
            const std::optional<int64_t> shown = UnitsIn(x.tableTime, d);
            column += shown.value_or(0);
            if (shown && *shown != units)
                failed << u"newer window: the lines at place "_s + QString::number(place) + u" add up to "_s +
                              Decimal(units, d) + u", the view's place shows "_s + x.tableTime;
        }
        const QString total = GridCell(grid, 4, grid->rowCount() - 1);
        if (const std::optional<int64_t> units = UnitsIn(total, d); units && *units != column)
            failed << u"newer window: the column's total is "_s + total + u", the places add up to "_s +
                          Decimal(column, d);
        hand.hide();
        CurOps = open;
        return failed;
    }

    // ---- the commands through the windows ----

    // Presses the button; a dialog that stays open (its OK refused what it holds) is left with Cancel, as a
    // user leaves it, which the report of a failure says.
    void ClickOrLeave(QDialog &dlg, const char *button)
    {
        auto *b = FindIn<QPushButton>(dlg, button);
        if (b->isEnabled())
            b->click();
        if (dlg.isVisible()) {
            boxes_.said << dlg.windowTitle() + u": left with Cancel"_s;
            dlg.reject();
        }
    }

    static int32_t Wrapped(int32_t n, int32_t count) { return count < 1 ? 0 : (n - 1) % count + 1; }

    static void ChooseModel(QDialog &dlg, const QString &model)
    {
        auto *models = FindIn<QListWidget>(dlg, "ListBox1");
        for (int32_t r = 0; r < models->count(); ++r)
            if (TrimStr(models->item(r)->text()) == model) {
                models->setCurrentRow(r);
                emit models->itemClicked(models->item(r));
            }
    }

    // "Чтение" of technology n of the model; Cancel when the dialog does not list it.
    void ReadStored(const QString &model, int32_t n)
    {
        OnModal<QDialog>([this, model, n](QDialog &dlg) {
            ChooseModel(dlg, model);
            auto *techs = FindIn<QListWidget>(dlg, "ListBox2");
            const auto found = techs->findItems(QString::number(n), Qt::MatchExactly);
            if (found.size() != 1) {
                ADD_FAILURE() << "the Read dialog does not list " << model.toStdString() << " / " << n;
                FindIn<QPushButton>(dlg, "BitBtn2")->click();
                return;
            }
            techs->setCurrentItem(found.first());
            emit techs->itemClicked(found.first());
            ClickOrLeave(dlg, "BitBtn1");
        });
        Act("ToolButton1")->trigger();
    }

    // "Запись" into the model as n; Cancel when OK cannot be pressed.
    void WriteStored(const QString &model, int32_t n)
    {
        OnModal<QDialog>([this, model, n](QDialog &dlg) {
            ChooseModel(dlg, model);
            FindIn<QComboBox>(dlg, "ComboBox3")->setEditText(QString::number(n));
            FindIn<QCheckBox>(dlg, "CheckBox1")->setChecked(false);
            auto *ok = FindIn<QPushButton>(dlg, "BitBtn1");
            if (!ok->isEnabled()) {
                ADD_FAILURE() << "the Write dialog does not take " << model.toStdString() << " / " << n;
                FindIn<QPushButton>(dlg, "BitBtn2")->click();
                return;
            }
            ClickOrLeave(dlg, "BitBtn1");
        });
        Act("ToolButton2")->trigger();
    }

    // Write into the model as n through the Write dialog, then Read of it and Write over it again. The view
    // before Write, after Write and after Read shows the same lines (the numbers Write gives repeated names
    // aside before it); the second file is the first but the dates.
    QStringList WriteReadAndWriteAgain(const QString &model, int32_t n)
    {
        QStringList failed;
        const float factor = TimeFactor;
        const bool byPlaces = CurOps->FormByParts;
        const QStringList before = Shown(*CurOps, true, factor, byPlaces);
        WriteStored(model, n);
        const QString file = TechFile(model, n);
        if (!QFileInfo::exists(file))
            return {u"Write made no file "_s + file};
        written_[model] = std::max(written_[model], n);
        if (const QStringList after = Shown(*CurOps, true, factor, byPlaces); after != before)
            failed << u"the view after Write shows other lines than before: "_s + FirstDifference(before, after);
        const QStringList shown = Shown(*CurOps, false, factor, false);
        stored_[{model, n}] = {WorkInfo.roundup, Shown(*CurOps, false, 1.0f, false)};
        const QByteArray first = WithoutDates(file);
        ReadStored(model, n);
        if (const QStringList read = Shown(*CurOps, false, factor, false); read != shown)
            failed << u"Read gives other lines than the view after Write: "_s + FirstDifference(shown, read);
        WriteStored(model, n);
        if (const QByteArray again = WithoutDates(file); again != first)
            failed << u"a second Write of what was read stores other bytes: "_s + FirstDifference(first, again);
        return failed;
    }

    void ExportAndImport(bool packed, QStringList &failed)
    {
        const float factor = TimeFactor;
        const QString file = Home() + (packed ? u"export.pth"_s : u"export.tch"_s);
        QFile::remove(file);
        const bool byPlaces = CurOps->FormByParts;
        const QStringList before = Shown(*CurOps, true, factor, byPlaces);
        boxes_.files = {{file, packed ? 2 : 1}};
        Act("ExportItem")->trigger();
        if (const QStringList after = Shown(*CurOps, true, factor, byPlaces); after != before)
            failed << u"the view after Export shows other lines than before: "_s + FirstDifference(before, after);
        const QStringList shown = Shown(*CurOps, false, factor, false);
        boxes_.files = {{file, 1}};
        Act("ImportItem")->trigger();
        boxes_.files.clear();
        if (const QStringList read = Shown(*CurOps, false, factor, false); read != shown)
            failed << u"Import gives other lines than the view after Export: "_s + FirstDifference(shown, read);
    }

    void PickFrom(const TCommandStep &s)
    {
        OnModal<TOpPickDlg>([this, s](TOpPickDlg &dlg) {
            auto *list = FindIn<QListWidget>(dlg, "ListBox1");
            if (s.c == 1) {
                FindIn<QRadioButton>(dlg, "RadioButton1")->click();
                auto *tabs = FindIn<QTabBar>(dlg, "TabControl1");
                for (int t = 0; t < tabs->count(); ++t)
                    if (tabs->tabText(t) == s.text || (s.text.isEmpty() && t == 1))
                        tabs->setCurrentIndex(t);
            } else if (s.c == 2) {
                FindIn<QRadioButton>(dlg, "RadioButton2")->click();
            } else {
                OnModal<QDialog>([](QDialog &read) {
                    auto *techs = FindIn<QListWidget>(read, "ListBox2");
                    const auto found = techs->findItems(u"1"_s, Qt::MatchExactly);
                    if (found.size() == 1) {
                        techs->setCurrentItem(found.first());
                        emit techs->itemClicked(found.first());
                    }
                    FindIn<QPushButton>(read, "BitBtn1")->click();
                });
                FindIn<QRadioButton>(dlg, "RadioButton3")->click();
            }
            list->clearSelection();
            const int32_t count = list->count();
            for (int32_t k = s.a; k <= (s.c == 2 ? s.a : s.b) && count > 0; ++k)
                list->item(Wrapped(k, count) - 1)->setSelected(true);
            FindIn<QPushButton>(dlg, "InsBtn")->click();
            ClickOrLeave(dlg, "OKBtn");
        });
        Act("ToolButton18")->trigger();
    }

    void DoCommand(TdTech &w, const TCommandStep &s, QStringList &failed)
    {
        const int32_t n = CurOps->NumberOpers;
        switch (s.command) {
        case TCommand::Edit:
            Do(w, s.edit);
            break;
        case TCommand::New:
            Act("ToolButton17")->trigger();
            break;
        case TCommand::Read:
            ReadStored(s.text, s.c);
            // A view shown before "округление +" was turned over shows other prices.
            if (const auto it = stored_.find({s.text, s.c});
                it != stored_.end() && it->second.first == WorkInfo.roundup)
                if (const QStringList read = Shown(*CurOps, false, 1.0f, false); read != it->second.second)
                    failed << u"Read gives other lines than the view showed after Write: "_s +
                                  FirstDifference(it->second.second, read);
            break;
        case TCommand::Write:
            failed << WriteReadAndWriteAgain(s.text, s.c);
            break;
        case TCommand::ExportImport:
            ExportAndImport(s.flag, failed);
            break;
        case TCommand::Add:
            if (s.a <= n) {
                w.SelectRowInView(Wrapped(s.a, n));
                w.ViewMouseUp();
            } else {
                ClickedOpIndex = 0;
            }
            OnModal<TOpDlg>([this, name = s.text](TOpDlg &dlg) {
                FindIn<QPlainTextEdit>(dlg, "Memo1")->setPlainText(name);
                auto *time = FindIn<QLineEdit>(dlg, "LabeledEdit7");
                time->setText(u"40.5"_s);
                emit time->textEdited(time->text());
                ClickOrLeave(dlg, "OKBtn");
            });
            Act("ToolButton4")->trigger();
            break;
        case TCommand::Pick:
            PickFrom(s);
            break;
        case TCommand::Paste: {
            const int32_t first = Wrapped(s.a, n), last = std::max(first, Wrapped(s.b, n));
            MarkRowsInView(w, first, last);
            Act("CopyItem")->trigger();
            w.SelectRowInView(Wrapped(s.c, n));
            w.UpdatePopupStates();
            if (Act("PasteItem")->isEnabled())
                Act("PasteItem")->trigger();
            break;
        }
        case TCommand::MakeNode: {
            const int32_t first = Wrapped(s.a, n), last = std::max(first, Wrapped(s.b, n));
            MarkRowsInView(w, first, last);
            if (!Act("MakeNodeItem")->isEnabled())
                break;
            OnModal<TMkNodeDlg>([this, name = s.text](TMkNodeDlg &dlg) {
                FindIn<QLineEdit>(dlg, "Edit1")->setText(name);
                ClickOrLeave(dlg, "OKBtn");
            });
            Act("MakeNodeItem")->trigger();
            break;
        }
        case TCommand::Move:
            w.SelectRowInView(Wrapped(s.a, n));
            for (int32_t t = 0; t < s.c; ++t)
                QTest::keyClick(w.MainTech, s.flag ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
            break;
        case TCommand::NameTest:
            Act("NameTestItem")->trigger();
            break;
        case TCommand::MoveAcross:
            MoveAcrossHeader(w, s);
            break;
        case TCommand::MakeNodeTyped:
            MakeNodeOfTypedLines(w, s);
            break;
        case TCommand::UndoRedo:
            UndoAndRedo(s, failed);
            break;
        case TCommand::KillAndStart:
            KillAndStart(failed);
            break;
        }
    }

    // ---- the order of lines and the nodes ----

    // The document lines of the node headers.
    static std::vector<int32_t> HeaderLines()
    {
        std::vector<int32_t> headers;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 2)
                headers.push_back(i);
        return headers;
    }

    // Ctrl+Up or Ctrl+Down across header a (taken modulo the headers there are): on the header, from the line
    // above it downwards or from the line below it upwards, c times from where each move leaves the caret;
    // in the view by places, which shows no headers, on that line all the same.
    void MoveAcrossHeader(TdTech &w, const TCommandStep &s)
    {
        const std::vector<int32_t> headers = HeaderLines();
        const int32_t n = CurOps->NumberOpers;
        const int32_t header = headers.empty() ? Wrapped(s.a, n) : headers[std::size_t((s.a - 1) % headers.size())];
        const int32_t line = std::clamp(s.b == 1 ? header - 1 : s.b == 2 ? header + 1 : header, 1, n);
        const bool down = s.b == 1 || (s.b == 0 && s.flag);
        w.SelectRowInView(line);
        for (int32_t t = 0; t < s.c; ++t)
            QTest::keyClick(w.MainTech, down ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
    }

    // "Создать узел" with its range typed in the dialog's boxes: line a alone, or from line a to the line
    // below the first header after it (lines of two nodes); "Применить" first when `flag`.
    void MakeNodeOfTypedLines(TdTech &w, const TCommandStep &s)
    {
        const int32_t n = CurOps->NumberOpers;
        const int32_t first = Wrapped(s.a, n);
        int32_t last = first;
        if (s.c == 1)
            for (const int32_t h : HeaderLines())
                if (h > first) {
                    last = std::min(n, h + 1);
                    break;
                }
        w.SelectRowInView(first);
        w.UpdatePopupStates();
        if (!Act("MakeNodeItem")->isEnabled())
            return;
        OnModal<TMkNodeDlg>([this, s, first, last](TMkNodeDlg &dlg) {
            FindIn<QLineEdit>(dlg, "Edit1")->setText(s.text);
            FindIn<QLineEdit>(dlg, "Edit3")->setText(QString::number(first));
            FindIn<QLineEdit>(dlg, "Edit4")->setText(QString::number(last));
            if (s.flag)
                FindIn<QPushButton>(dlg, "ApplyBtn")->click();
            ClickOrLeave(dlg, "OKBtn");
        });
        Act("MakeNodeItem")->trigger();
    }

    // New, Read of the sample's technology 1 or Export and Import, then Undo, and Redo when `flag`: after
    // each what Write stores and the model choice are those of the technology the step brought.
    void UndoAndRedo(const TCommandStep &s, QStringList &failed)
    {
        if (s.c == 1)
            Act("ToolButton17")->trigger();
        else if (s.c == 2)
            ReadStored(SampleModel, 1);
        else
            ExportAndImport(false, failed);
        const auto checked = [&failed, this](const QString &when) {
            for (const QString &f : StoredAsShown() + OrderAndHeadersAsStored() + ModelChoiceAsOpen())
                failed << when + f;
        };
        checked(u"after the command: "_s);
        if (!Act("ToolButton20")->isEnabled())
            return;
        Act("ToolButton20")->trigger();
        if (!s.flag)
            return;
        checked(u"after Undo: "_s);
        Act("ToolButton24")->trigger();
    }

    // The program killed after the timer's autosave and started again, as a new process starts (nothing
    // noted of the files, a fresh undo, the time factor 1): it opens on what the autosave holds, the
    // technology as Write would have stored it.
    void KillAndStart(QStringList &failed)
    {
        WriteTimedAutosave();
        const QStringList stored = Shown(*StoredTechForm(*CurOps), false, 1.0f, false);
        ForgetDamagedFiles();
        OperUndo->InitUndo();
        OpenSample();
        if (const QStringList started = Shown(*CurOps, false, 1.0f, false); started != stored)
            failed << u"the start after the kill shows other lines than the autosave was written with: "_s +
                          FirstDifference(stored, started);
    }

    // In the view by operations Write stores the lines in the order shown; the file read back holds each
    // node's header once, under the name of the header the view shows (the numbers Write gives repeated names
    // aside, which a node's own header shown again never takes).
    QStringList OrderAndHeadersAsStored()
    {
        QStringList failed;
        QString failure;
        const std::unique_ptr<Ops> read = ReadBackAsWritten(BuildTechFile(*CurOps), failure);
        if (!read)
            return {failure};
        auto shown = std::make_unique<Ops>();
        *shown = *CurOps;
        JoinDividedOps(*shown);
        const auto lines = [](const Ops &doc) {
            QStringList out;
            for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
                const Op &line = doc.o[std::size_t(i)];
                out << (line.OpType == 2 ? u"header of node "_s : u"node "_s) + QString::number(line.OPNode) +
                           u" | "_s + Unnumbered(line.OpName) +
                           (line.OpType == 2 ? QString() : u" | "_s + QString::number(line.OpNum));
            }
            return out;
        };
        // The view by places, and one sorted by places or by machine, list the lines otherwise.
        if (!CurOps->FormByParts && CurOps->OpSortType == 0)
            if (const QStringList a = lines(*shown), b = lines(*read); a != b)
                failed << u"Write stores the lines in another order than the view shows: "_s +
                              FirstDifference(a, b);
        std::map<int32_t, QStringList> headers;
        for (int32_t i = 1; i <= read->NumberOpers; ++i)
            if (const Op &line = read->o[std::size_t(i)]; line.OpType == 2 && line.OPNode != 0)
                headers[line.OPNode] << TrimStr(line.OpName);
        for (const auto &[node, names] : headers)
            if (names.size() > 1)
                failed << u"the file holds the header of node "_s + QString::number(node) + u" "_s +
                              QString::number(names.size()) + u" times: "_s + names.join(u" / "_s);
        std::map<int32_t, QString> shownHeaders;
        for (int32_t i = 1; i <= shown->NumberOpers; ++i)
            if (const Op &line = shown->o[std::size_t(i)]; line.OpType == 2 && line.OPNode != 0)
                shownHeaders.emplace(line.OPNode, Unnumbered(line.OpName));
        for (const auto &[node, names] : headers)
            if (Unnumbered(names.first()) != shownHeaders[node])
                failed << u"the file names node "_s + QString::number(node) + u" \""_s + names.first() +
                              u"\", the view \""_s + shownHeaders[node] + u'"';
        return failed;
    }

    // ---- a run ----

    // One command and the checks after it; false once something differs.
    bool PlayCommand(TdTech &w, TRun &run, const TCommandStep &s, unsigned checks)
    {
        if (s.command == TCommand::Edit) {
            // The figure sweep's own step: its undo, its figures and what it did to the operations.
            if (!Play(w, run, s.edit))
                return false;
        } else {
            boxes_.said.clear();
            run.log << QString::number(run.log.size() + 1) + u". "_s + s.Name() +
                           (CurOps->FormByParts ? u" (in the view by places)"_s : u" (in the view by operations)"_s);
            QStringList failed;
            DoCommand(w, s, failed);
            if (!boxes_.said.isEmpty())
                run.log.last() += u"; said: "_s + boxes_.said.join(u" / "_s);
            if (checks & CheckStored)
                run.failed << failed;
            // What the edits after it do to each operation is measured against the technology as it now
            // stands.
            run.ops = {};
            if ((checks & FiguresAsSeconds) && CurOps->NumberOpers > 0) {
                TShownOps ops;
                run.failed << CheckFigures(ops);
                run.ops = ops;
            }
        }
        if (checks & CheckStored)
            run.failed << StoredAsShown() << OrderAndHeadersAsStored();
        if (checks & CheckNewerLines)
            run.failed << NewerLinesAddUp();
        if (checks & CheckModelChoice)
            run.failed << ModelChoiceAsOpen();
        if (checks & CheckPlacesListed)
            run.failed << placesListed_.AfterStep();
        return run.failed.isEmpty();
    }

    // The open document line by line, for the report of a failure: headers with their node, operations with
    // number, node and place.
    static QString Lines(const Ops &doc)
    {
        QStringList lines;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
            const Op &line = doc.o[std::size_t(i)];
            lines << QString::number(i) + u": "_s +
                         (line.OpType == 2 ? u"header of node "_s + QString::number(line.OPNode)
                                           : u"."_s + QString::number(line.OpNum) + u" node "_s +
                                                 QString::number(line.OPNode) + u" place "_s +
                                                 QString::number(line.OpNPart)) +
                         u" "_s + TrimStr(line.OpName);
        }
        return u"the technology ("_s + (doc.FormByParts ? u"by places"_s : u"by operations"_s) +
               (doc.divided ? u", divided"_s : QString()) + u", sorted "_s + QString::number(doc.OpSortType) +
               u"):\n    "_s + lines.join(u"\n    "_s);
    }

    QString PlayCommands(TdTech &, uint32_t seed, int32_t steps, unsigned checks)
    {
        SetDialogService(&boxes_);
        TCommandRun random(seed);
        TRun run{u"seed "_s + QString::number(seed), {}, {}, {}};
        if (checks & FiguresAsSeconds)
            run.failed = CheckFigures(run.ops);
        for (int32_t k = 0; k < steps && run.failed.isEmpty(); ++k) {
            const TCommandStep s = random.Next(*CurOps, written_);
            // A step may start the program again: the window is the one open now.
            PlayCommand(*Win, run, s, checks);
        }
        SetDialogService(&Dialogs());
        if (run.failed.isEmpty())
            return {};
        return run.name + u" fails after step "_s + QString::number(run.log.size()) + u":\n  "_s +
               run.log.join(u"\n  "_s) + u"\n first differing: "_s + run.failed.first() +
               (run.failed.size() > 1 ? u"\n then: "_s + run.failed.mid(1, 8).join(u"\n       "_s) : QString()) +
               u"\n "_s + Lines(*CurOps);
    }

    // Seeds of a run, each on a fresh home.
    QStringList RunSeeds(const std::vector<uint32_t> &seeds, int32_t steps, unsigned checks)
    {
        QStringList failed;
        for (const uint32_t seed : seeds)
            if (const QString report = PlayCommands(FreshHome(), seed, steps, checks); !report.isEmpty())
                failed << report;
        return failed;
    }

    TPlacesAfterSteps placesListed_;
    std::map<QString, int32_t> written_;                        // the last number written into each model
    // What the view showed after each Write, and whether it rounded prices up then.
    std::map<std::pair<QString, int32_t>, std::pair<bool, QStringList>> stored_;
};

// Random commands on the sample, sixteen for each seed. A wider search runs the same loop over more seeds.
TEST_F(CommandSweepTest, RandomCommandsOnTheSample)
{
    const QStringList failed = RunSeeds(SeedsOf("KRV_SWEEP_SEEDS", {1u, 2u, 3u}), 16, ChecksRun());
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u"\n\n"_s).toStdString();
}

} // namespace
