// The model choice over random runs of the commands that put another technology, model or number in place:
// "Новая последовательность", "Чтение", "Запись" as another number and into the other model, "Экспорт" and
// "Импорт", a size chosen, and "Выход" with a new start (the save question answered with a write, or not).
// After every step "techdp.dat" holds, line by line, the choice of the technology open (its model, number,
// size by number and name, that size alone in the size list), at once after the commands that keep it and
// after the timed autosave, which ends the autosave file with the same lines; and "Чтение" and "Новая" open
// on that model and technology.
#include "model_reference_fixture.h"

#include <QFileInfo>
#include <QTimer>

#include <functional>
#include <map>
#include <random>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace
{

const QString First = u"SKIRT01"_s;

// The sizes of SKIRT02 are named in Cyrillic first, so that a name of one model showing up with the other is
// seen.
const QString SecondSizeNames = u"Р%1 рост 176"_s;

QString SizeName(const QString &model, int32_t size)
{
    return (model == First ? u"%1-170"_s : SecondSizeNames).arg(42 + 2 * size);
}

// What the run has made so far, as a user knows it: the technology open and the stored ones, each with its
// size, and the exported files with what they hold.
struct TTech {
    QString model;
    int32_t number = 0;
    int32_t size = 0;
};

struct TRunState {
    TTech open{First, 1, 1};
    bool changed = false; // the save question comes before the technology is replaced
    bool empty = false;   // a new technology has no lines: nothing to write or export
    std::map<std::pair<QString, int32_t>, int32_t> stored{{{First, 1}, 1}};
    std::vector<std::pair<QString, TTech>> exported;
};

// Drawn from the engine's own numbers, which the standard fixes, so that a seed gives the same run with every
// library.
class TPicker
{
public:
    explicit TPicker(uint32_t seed) : rng_(seed) {}
    int32_t Pick(int32_t from, int32_t to) { return from + int32_t(rng_() % uint32_t(to - from + 1)); }
    bool Coin() { return Pick(0, 1) == 1; }

private:
    std::mt19937 rng_;
};

class ModelChoiceSweepTest : public ModelReferenceTest
{
protected:
    // The choice of the fresh home's sample as its file holds it: the frame every expected choice is cut
    // from.
    void KeepFreshChoice()
    {
        fresh_ = Choice(Work() + u"techdp.dat"_s);
        TDataTextWriter again;
        WriteDlgProcessor(again, *fresh_);
        ASSERT_TRUE(BytesEqual(ReadBytes(Work() + u"techdp.dat"_s), again.bytes)) << "the frame reads back";
    }

    // The lines "techdp.dat" holds for the technology open.
    QByteArray ExpectedChoice(const TTech &t) const
    {
        auto dp = std::make_unique<dlgprocessor>(*fresh_);
        dp->cm.name = t.model;
        dp->cloun = uint16_t(t.number);
        dp->csize = uint16_t(t.size);
        dp->cm.csname = SizeName(t.model, t.size);
        dp->usesize.fill(false);
        dp->usesize[std::size_t(t.size)] = true;
        dp->ndet = t.model == First ? fresh_->ndet : 0;
        TDataTextWriter text;
        WriteDlgProcessor(text, *dp);
        return text.bytes;
    }

    // The Write dialog, once its loop runs: the model taken in its list when it is another, the number typed.
    static void WriteDialog(const QString &model, int32_t k)
    {
        WhenModal([model, k](QDialog &dlg) {
            auto *models = dlg.findChild<QListWidget *>(u"ListBox1"_s);
            const QList<QListWidgetItem *> chosen = models->selectedItems();
            if (chosen.isEmpty() || ModelNameOfEntry(chosen.first()->text()) != model) {
                const int32_t row = ModelRow(models, model);
                models->setCurrentRow(row);
                emit models->itemClicked(models->item(row));
            }
            dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(QString::number(k));
            Click(dlg, "BitBtn1");
        });
    }

    // The questions of a write of technology k into the model: another model, then a number already stored.
    void ExpectWriteQuestions(const TRunState &s, const QString &model, int32_t k)
    {
        if (model != s.open.model)
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, ColonText(TechMsg(u"T987"_s)) + model);
        if (s.stored.count({model, k}))
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    }

    static void Wrote(TRunState &s, const QString &model, int32_t k)
    {
        if (model != s.open.model)
            s.open.size = 3; // the base size of either model
        s.open.model = model;
        s.open.number = k;
        s.stored[{model, k}] = s.open.size;
        s.changed = false;
    }

    void AskedBeforeReplacing(const TRunState &s)
    {
        if (s.changed && !s.empty)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
    }

    // One random step on the open window; what it did is put in `done`. True when the step is one after which
    // "techdp.dat" must hold the choice at once.
    bool Step(TPicker &pick, TRunState &s, QString &done)
    {
        const QString other = s.open.model == First ? Second : First;
        for (;;) {
            // New 2, Read 3, Write 4, Export 1, Import 2, a size 2, "Выход" 2 in 16.
            static constexpr int32_t Kinds[] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 4, 4, 5, 5, 6, 6};
            switch (Kinds[pick.Pick(0, 15)]) {
            case 0: {
                const QString model = pick.Coin() ? First : Second;
                done = u"New on "_s + model;
                AskedBeforeReplacing(s);
                NewOn(model);
                s.open = {model, s.open.number, 3};
                s.changed = false;
                s.empty = true;
                return true;
            }
            case 1: {
                auto it = s.stored.begin();
                std::advance(it, pick.Pick(0, int32_t(s.stored.size()) - 1));
                const auto [model, k] = it->first;
                done = u"Read "_s + model + u" / "_s + QString::number(k);
                AskedBeforeReplacing(s);
                ReadTech(model, k);
                s.open = {model, k, it->second};
                s.changed = s.empty = false;
                return true;
            }
            case 2: {
                if (s.empty)
                    continue;
                const QString model = pick.Pick(0, 2) == 0 ? other : s.open.model;
                const int32_t k = pick.Pick(1, 3);
                done = u"Write into "_s + model + u" as "_s + QString::number(k);
                ExpectWriteQuestions(s, model, k);
                WriteDialog(model, k);
                Act("WriteItem")->trigger();
                Wrote(s, model, k);
                return true;
            }
            case 3: {
                if (s.empty)
                    continue;
                const QString file = Home() + u"export%1.tch"_s.arg(s.exported.size() + 1);
                done = u"Export to "_s + QFileInfo(file).fileName();
                ExportTo(file);
                s.exported.push_back({file, s.open});
                // A technology exported is stored: nothing is asked before it is replaced.
                s.changed = false;
                return false;
            }
            case 4: {
                if (s.exported.empty())
                    continue;
                const auto &[file, tech] =
                    s.exported[std::size_t(pick.Pick(0, int32_t(s.exported.size()) - 1))];
                done = u"Import "_s + QFileInfo(file).fileName();
                AskedBeforeReplacing(s);
                Import(file);
                s.open = tech;
                s.changed = s.empty = false;
                return true;
            }
            case 5: {
                int32_t size = pick.Pick(1, 5);
                if (size == s.open.size)
                    size = size % 5 + 1;
                done = u"Size "_s + SizeName(s.open.model, size);
                ChooseSize(SizeName(s.open.model, size));
                s.open.size = size;
                s.changed = true;
                return false;
            }
            default: {
                // "Выход": a changed technology is written at the question, into either model, or not.
                const bool write = s.changed && !s.empty && pick.Pick(0, 2) > 0;
                if (write) {
                    const QString model = pick.Coin() ? other : s.open.model;
                    const int32_t k = pick.Pick(1, 3);
                    done = u"Exit, written into "_s + model + u" as "_s + QString::number(k) + u", start"_s;
                    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, TechMsg(u"T31"_s));
                    ExpectWriteQuestions(s, model, k);
                    WriteDialog(model, k);
                    Act("ToolButton21")->trigger();
                    EXPECT_FALSE(Win->isVisible());
                    Win.reset();
                    Wrote(s, model, k);
                } else {
                    done = u"Exit, start"_s;
                    Exit();
                }
                // The technology comes back from the autosave as it was left: changed or not, it is what the
                // file holds now.
                Start();
                s.changed = false;
                return true;
            }
            }
        }
    }

    // The first line of "techdp.txu", the model's name in UTF-16 after its byte-order mark.
    QString CompanionName() const
    {
        const QByteArray bytes = ReadBytes(Work() + u"techdp.txu"_s);
        QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text.section(u'\n', 0, 0).section(u'\r', 0, 0);
    }

    // The first thing that differs from what the run expects, or nothing.
    QString Difference(const TRunState &s, bool atOnce)
    {
        const QByteArray expected = ExpectedChoice(s.open);
        const auto differs = [&](const QByteArray &got, const char *what) -> QString {
            const ::testing::AssertionResult same = BytesEqual(expected, got);
            return same ? QString() : QString::fromLatin1(what) + u": "_s + QString::fromUtf8(same.message());
        };
        if (atOnce)
            if (QString d = differs(ReadBytes(Work() + u"techdp.dat"_s), "techdp.dat at once"); !d.isEmpty())
                return d;
        const QString caption = s.open.model + u" / "_s + QString::number(s.open.number);
        if (!Win->windowTitle().contains(caption) ||
            !Win->windowTitle().contains(SizeName(s.open.model, s.open.size)))
            return u"the caption reads "_s + Win->windowTitle();
        Win->Timer2Timer();
        if (QString d = differs(ReadBytes(Work() + u"techdp.dat"_s), "techdp.dat after the autosave");
            !d.isEmpty())
            return d;
        const QByteArray autosave = ReadBytes(Work() + u"krvtech.dat"_s);
        if (QString d = differs(autosave.right(expected.size()), "the autosave's choice"); !d.isEmpty())
            return d;
        if (const QString named = CompanionName(); named != s.open.model)
            return u"techdp.txu names "_s + named;

        // The autosave wrote what the start notes: the dialogs open on the same technology all the same.
        const TOpenedOn o = OpenedOn();
        QStringList numbers;
        for (const auto &[key, size] : s.stored)
            if (key.first == s.open.model)
                numbers << QString::number(key.second);
        const auto stored = s.stored.find({s.open.model, s.open.number});
        const QString number = stored == s.stored.end() ? QString() : QString::number(s.open.number);
        const QString size = stored == s.stored.end()
                                 ? QString()
                                 : ColonText(TechMsg(u"T940"_s)) + SizeName(s.open.model, stored->second);
        const auto shown = [](const QString &what, const QString &got, const QString &want) {
            return got == want ? QString() : what + u" shows \""_s + got + u"\" for \""_s + want + u"\""_s;
        };
        for (const QString &d :
             {shown(u"Read's model list"_s, o.readModel, s.open.model),
              shown(u"Read's technology list"_s, o.readNumbers.join(u' '), numbers.join(u' ')),
              shown(u"Read's technology"_s, o.readNumber, number), shown(u"Read's size"_s, o.readSize, size),
              shown(u"Read's OK"_s, o.readOk ? u"enabled"_s : u"disabled"_s,
                    number.isEmpty() ? u"disabled"_s : u"enabled"_s),
              shown(u"New's model list"_s, o.newModel, s.open.model)})
            if (!d.isEmpty())
                return d;
        return QString();
    }

    // A run of one seed: the steps until the first difference, which fails the test with the seed and the
    // steps done.
    void Run(uint32_t seed, int32_t steps)
    {
        FreshHome(SecondSizeNames);
        KeepFreshChoice();
        Start();
        // A dialog no step expected would hold the run for good: it is named and closed.
        QTimer watchdog;
        watchdog.setInterval(20000);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window left open: " << w->windowTitle().toStdString();
                w->close();
            }
        });
        watchdog.start();
        TPicker pick(seed);
        TRunState s;
        QStringList done;
        const bool failedBefore = HasFailure();
        for (int32_t i = 1; i <= steps; ++i) {
            QString step;
            const bool atOnce = Step(pick, s, step);
            done << QString::number(i) + u". "_s + step;
            const QString d = Difference(s, atOnce);
            const bool boxes = failedBefore || !HasFailure();
            if (!d.isEmpty() || !boxes) {
                ADD_FAILURE() << "seed " << seed << "\n"
                              << done.join(u'\n').toStdString() << "\n"
                              << (d.isEmpty() ? "a box not as expected (above)" : d.toStdString());
                break;
            }
        }
        Dialogs().CheckAllUsed();
        Win.reset();
    }

    std::unique_ptr<dlgprocessor> fresh_;
};

} // namespace

// Random runs of fourteen steps. Seed 15 writes into SKIRT02 and at "Выход" into it from SKIRT01, and chooses
// sizes of both models; seed 33 exports, imports and writes at "Выход" into the same model. A wider search
// runs the same loop over more seeds and steps.
TEST_F(ModelChoiceSweepTest, EveryStepLeavesTheChoiceOfTheTechnologyOpen)
{
    for (const uint32_t seed : {15u, 33u})
        Run(seed, 14);
}
