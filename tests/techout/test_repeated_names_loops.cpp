// Repeated operation names through the real main window: lines picked from every source and pasted, so that
// names repeat, are written through the Write dialog; the file holds the names the view shows after Write
// ("… (2)"), Read gives them back, and a second Write of what was read stores the same bytes but the dates.
// The lines of one operation shared over places are one operation to the name test.
#include "carry_fixture.h"

#include "dt_ops.h"

namespace
{

class RepeatedNamesTest : public CarryThroughTest
{
protected:
    QString TechFile(int32_t n) const
    {
        return Work() + u"MODELS/SKIRT01.$/"_s + QString::number(n) + u".tch"_s;
    }

    // The names of the document's lines as the view shows them and the file stores them: trimmed.
    static QStringList Names(const Ops &doc)
    {
        QStringList names;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            names << TrimStr(doc.o[std::size_t(i)].OpName);
        return names;
    }
    // The names without the numbers Write gives repeats, sorted: what the lines are called whatever their
    // order.
    static QStringList Unnumbered(const Ops &doc)
    {
        QStringList names;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            names << NameBeforeUnique(doc.o[std::size_t(i)].OpName);
        names.sort();
        return names;
    }
    // The first line where two files differ, with its number.
    static QString FirstDifference(const QByteArray &a, const QByteArray &b)
    {
        const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
        for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
            if (x.value(i) != y.value(i))
                return u"line "_s + QString::number(i + 1) + u": \""_s + QString::fromLatin1(x.value(i)) +
                       u"\" against \""_s + QString::fromLatin1(y.value(i)) + u'"';
        return {};
    }
    static QStringList RepeatedNames(const Ops &doc)
    {
        QStringList seen, repeated;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
            const QString name = TrimStr(doc.o[std::size_t(i)].OpName);
            if (seen.contains(name))
                repeated << name;
            seen << name;
        }
        return repeated;
    }
};

// The sample's technology 1 read afresh for each source; the lines brought repeat names of the sample's own,
// and the run of all of them repeats some names three times.
TEST_F(RepeatedNamesTest, WriteStoresTheNamesTheViewShowsAndReadGivesThemBack)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const auto beforeButton = [this, &w] {
        w.SelectRowInView(LineOf(*CurOps, u"Пришить пуговицу"_s));
        w.ViewMouseUp();
    };
    const struct {
        const char *source;
        std::function<void()> run;
    } cases[] = {
        {"an operation of the base picked after line 10",
         [&] {
             beforeButton();
             Pick(true, false);
         }},
        {"the node of the base picked", [this] { Pick(false, true); }},
        {"lines of the stored technology picked", [this] { Pick(false, false, 1, 4); }},
        {"lines of node 1 copied and pasted into node 2",
         [this] { CopyAndPaste(2, 4, LineOf(*CurOps, u"Разутюжить боковые швы"_s)); }},
        {"all of them, the names three times",
         [&] {
             Pick(true, true, 1, 4);
             CopyAndPaste(2, 4, LineOf(*CurOps, u"Разутюжить боковые швы"_s));
         }},
    };
    int32_t n = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        ReadTechBack(w, 1);
        c.run();
        ASSERT_FALSE(RepeatedNames(*CurOps).isEmpty());
        const QStringList brought = Unnumbered(*CurOps);

        ++n;
        WriteTechAs(w, n);
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(RepeatedNames(*CurOps).isEmpty()) << RepeatedNames(*CurOps).join(u", "_s).toStdString();
        EXPECT_EQ(Unnumbered(*CurOps), brought);
        EXPECT_TRUE(w.MainTech->toPlainText().contains(u" (2)"_s));
        const QStringList shown = Names(*CurOps);
        EXPECT_EQ(Names(*ReadTech(TechFile(n))), shown) << "the file holds other names than the view shows";

        ReadTechBack(w, n);
        EXPECT_EQ(Names(*CurOps), shown) << "Read gives other names than Write showed";
        const QByteArray written = WithoutDates(TechFile(n));
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, SubstInt(TechMsg(u"T988"_s), n));
        WriteTechAs(w, n);
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(WithoutDates(TechFile(n)) == written)
            << "a second Write of what was read stores other bytes:\n"
            << FirstDifference(written, WithoutDates(TechFile(n))).toStdString();
        EXPECT_EQ(Names(*CurOps), shown);
    }
}

// Operation 6 by three workers, its second at place 3, shown by places: its three lines are one operation,
// which the name test leaves as it is, while a picked line of a repeated name is numbered. Write keeps both.
TEST_F(RepeatedNamesTest, TheNameTestTakesTheLinesOfOneOperationForOne)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const QString zip = u"Втачать потайную застёжку-молнию"_s;
    OperDivisionNew = false;
    OnModal<THandOperDialog>([](THandOperDialog &hand) {
        const int32_t row = GridRowOf(hand.StringGrid1, 6);
        ASSERT_GT(row, 0);
        hand.StringGrid1->item(row, 4)->setText(u"3"_s);
        hand.StringGrid1->item(row, 7)->setText(u"3"_s);
        hand.OKBtn->click();
    });
    Act("ManualDivItem")->trigger();
    ASSERT_TRUE(CurOps->FormByParts);
    int32_t lines = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        lines += CurOps->o[std::size_t(i)].OpName == zip ? 1 : 0;
    ASSERT_GE(lines, 2);

    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, TechMsg(u"TNAMETESTOK"_s));
    Act("NameTestItem")->trigger();
    Dialogs().CheckAllUsed();
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        EXPECT_FALSE(CurOps->o[std::size_t(i)].OpName.contains(u" ("_s))
            << CurOps->o[std::size_t(i)].OpName.toStdString();
    EXPECT_FALSE(w.MainTech->toPlainText().contains(u" (2)"_s));

    // A repeat picked beside them is numbered; the operation's lines stay one, by places as by operations.
    Pick(true, false);
    Act("DivisionItem")->trigger();
    if (!CurOps->FormByParts)
        Act("DivisionItem")->trigger();
    ASSERT_TRUE(CurOps->FormByParts);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, TechMsg(u"T37"_s));
    Act("NameTestItem")->trigger();
    Dialogs().CheckAllUsed();
    QStringList numbered;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        if (CurOps->o[std::size_t(i)].OpName.contains(u" ("_s))
            numbered << TrimStr(CurOps->o[std::size_t(i)].OpName);
    EXPECT_EQ(numbered, QStringList{u"Обметать срезы деталей юбки (2)"_s});

    WriteTechAs(w, 2);
    ReadTechBack(w, 2);
    Dialogs().CheckAllUsed();
    QStringList read;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        if (CurOps->o[std::size_t(i)].OpName.contains(u" ("_s))
            read << TrimStr(CurOps->o[std::size_t(i)].OpName);
    EXPECT_EQ(read, numbered);
}

} // namespace
