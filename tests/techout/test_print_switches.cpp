// The switches of the print settings against the three outputs they steer: the main window's view, the
// technology report and the word-processor export. A switch turned off takes its part out of each output whose
// rules give it that switch; a table row names the outputs it steers.
#include "outputs_fixture.h"

#include "dt_nodecard.h"

#include <functional>

namespace
{

// Everything the three outputs show of the open technology.
struct TOutputs {
    QStringList View, Report, WordBlocks, WordCells;
};

using TProbe = std::function<bool(const TOutputs &)>;

bool AnyContains(const QStringList &texts, const QString &part)
{
    return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(part); });
}

// The view's lines of the work places, and its totals line (the one above the rule of twenty dashes).
QStringList ViewPlaceLines(const TOutputs &o)
{
    return o.View.filter(u" "_s + TechMsg(u"T300"_s).trimmed() + u" : "_s);
}
QString ViewTotalsLine(const TOutputs &o)
{
    const qsizetype rule = o.View.indexOf(QString(20, u'-'));
    return rule > 0 ? o.View[rule - 1] : QString();
}
QString Colon(const char *key)
{
    return TechMsg(QLatin1String(key)).trimmed() + u" : "_s;
}

TProbe InView(const QString &part)
{
    return [part](const TOutputs &o) { return AnyContains(o.View, part); };
}
TProbe InViewPlaces(const QString &part)
{
    return [part](const TOutputs &o) { return AnyContains(ViewPlaceLines(o), part); };
}
TProbe InViewTotals(const QString &part)
{
    return [part](const TOutputs &o) { return ViewTotalsLine(o).contains(part); };
}
TProbe InReport(const QString &part)
{
    return [part](const TOutputs &o) { return AnyContains(o.Report, part); };
}
TProbe InWord(const QString &part)
{
    return [part](const TOutputs &o) {
        return AnyContains(o.WordBlocks, part) || AnyContains(o.WordCells, part);
    };
}
// A part of the word-processor export's totals block.
TProbe InWordTotals(const QString &part)
{
    return [part](const TOutputs &o) {
        const QStringList totals = o.WordBlocks.filter(u"Общая стоимость"_s);
        return !totals.isEmpty() && totals.first().contains(part);
    };
}

} // namespace

class PrintSwitchesTest : public OutputsTest
{
protected:
    void SetUp() override
    {
        OutputsTest::SetUp();
        Open(); // the settings of a fresh home; the switches below are set over them
        RegIni->WriteString(u"Technolog"_s, u"TitBeg"_s, Work() + u"title.txt"_s);
        RegIni->WriteString(u"Technolog"_s, u"TitEnd"_s, Work() + u"end.txt"_s);
        WriteFile(u"KORVANTI/title.txt"_s, "TITLE LINE\r\n");
        WriteFile(u"KORVANTI/end.txt"_s, "END LINE\r\n");
        TechSet2.fill(false);
        // Every switch of the print settings on; a case turns its own off and on again.
        TechSet1.fill(false);
        for (int k : {0, 1, 2, 3, 8, 13, 14, 15, 16, 17, 22, 24, 25, 26, 29, 32, 35, 37, 38, 39})
            TechSet1[std::size_t(k)] = true;
        TechSet2[13] = TechSet2[35] = TechSet2[36] = true;
        PlacePriceShown = PlaceTimeShown = TotalInShift = true;
        FillDocument();
        InitTechUnitTexts();
    }

    TOutputs Outputs(bool perSection)
    {
        CurOps->FormByParts = perSection;
        TOutputs o;
        o.View = ViewLines();
        o.Report = ReportTexts();
        o.WordBlocks = WordBlocks();
        for (const TWordCall &c : Calls)
            if (c.Kind == TWordCall::Cell)
                o.WordCells << c.Text;
        return o;
    }
};

TEST_F(PrintSwitchesTest, EachOutputFollowsTheSwitchesOfItsOwnRules)
{
    struct Case {
        const char *what;
        std::function<void(bool)> set;
        bool perSection;           // the technology divided by sections (and "Узлы" off for the export)
        TProbe view, report, word; // what the switch puts into each output; none where it steers nothing
    };
    const auto set1 = [](int k) { return [k](bool on) { TechSet1[std::size_t(k)] = on; }; };
    const auto set2 = [](int k) { return [k](bool on) { TechSet2[std::size_t(k)] = on; }; };
    const QString placeWord = u"Участок : "_s;
    const std::vector<Case> cases = {
        {"Заголовок", set1(0), false, InView(u"TITLE LINE"_s), nullptr, InWord(u"TITLE LINE"_s)},
        {"Окончание", set1(1), false, InView(u"END LINE"_s), nullptr, InWord(u"END LINE"_s)},
        {"Последовательность", set1(2), false, InView(u"Стачать"_s), nullptr, InWord(u"Стачать"_s)},
        {"Печать (расход нити)", set1(3), false, InView(TechMsg(u"T311"_s)), InReport(TechMsg(u"TFR28"_s)),
         InWord(u"2. Расчет расхода"_s)},
        {"Список участков", set1(8), false, InViewPlaces(Colon("T300")), nullptr, InWord(placeWord)},
        {"Итог: Стоимость", set1(13), false, InViewTotals(Colon("T308")), nullptr,
         InWord(u"Общая стоимость работ"_s)},
        {"Итог: Время", set1(14), false, InViewTotals(Colon("T309")), nullptr, InWordTotals(u" Время : "_s)},
        {"Число работников", set1(17), true, InViewTotals(Colon("T310")), nullptr,
         InWordTotals(u"Число работников"_s)},
        {"Узлы", set1(15), false, InView(u"Узел 1"_s), InReport(u"Узел 1"_s), InWord(u"Узел 1"_s)},
        {"Операции", set1(16), false, InView(u"Стачать"_s), InReport(u"Стачать"_s), nullptr},
        {"Разделение по участкам", set1(22), false, InView(TechMsg(u"T354"_s) + u" (3)"_s), nullptr,
         [](const TOutputs &o) { return o.WordCells.contains(u"Уч."_s); }},
        {"ФИО работника", set1(25), true, InView(Colon("T306")), nullptr, InWord(u"Работник : "_s)},
        {"Стежков на 5см", set1(26), false, InView(SubstInt(TechMsg(u"T323"_s), 5)), nullptr, nullptr},
        {"Длины швов", set1(29), false, nullptr, nullptr, InWord(u"Длина шва без цепочек"_s)},
        {"Ср. разряд (поле разряда)", set1(32), false, InViewPlaces(Colon("T303")), nullptr,
         InWord(u"Ср. разряд : "_s)},
        {"Переходы", set1(35), false, nullptr, nullptr, InWord(u"Технические условия"_s)},
        {"Оборудование: Сокращенное", set1(37), false, nullptr, nullptr,
         [](const TOutputs &o) { return o.WordCells.contains(u"Оборудование"_s); }},
        {"Оборудование: Сокращенное, по участкам", set1(37), true, nullptr, nullptr,
         [](const TOutputs &o) { return o.WordCells.contains(u"Оборудование"_s); }},
        {"Время узлов", set1(38), false, nullptr, nullptr, InWord(u"Время (сек): "_s)},
        {"Время оборудования", set1(39), false, nullptr, nullptr, InWord(u"Загрузка оборудования"_s)},
        {"Выработка (участки)", set2(13), false, InViewPlaces(Colon("T304")), nullptr, InWord(Colon("T305"))},
        {"Выработка (участки), по участкам", set2(13), true, InViewPlaces(Colon("T304")), nullptr,
         InWord(Colon("T305"))},
        {"Титульный лист", set2(36), true, nullptr, nullptr, InWord(u"ТЕХНОЛОГИЧЕСКАЯ СХЕМА"_s)},
        {"Участки: Стоимость", [](bool on) { PlacePriceShown = on; }, false, InViewPlaces(Colon("T301")),
         InReport(TechMsg(u"TFR23"_s).section(u'[', 0, 0).trimmed()), nullptr},
        {"Участки: Стоимость, по участкам", [](bool on) { PlacePriceShown = on; }, true, nullptr,
         InReport(TechMsg(u"TFR23"_s).section(u'[', 0, 0).trimmed()), nullptr},
        {"Участки: Время", [](bool on) { PlaceTimeShown = on; }, false, InViewPlaces(Colon("T302")), nullptr,
         nullptr},
        {"Выпуск в смену", [](bool on) { TotalInShift = on; }, false, InViewTotals(Colon("T338")), nullptr,
         InWordTotals(Colon("T338"))},
        {"Выпуск в смену, по участкам", [](bool on) { TotalInShift = on; }, true, InViewTotals(Colon("T338")),
         nullptr, InWordTotals(Colon("T338"))},
        // Last: the places' "Выработка" shows the output too, so it is off for the Word export's own.
        {"Выработка (Word)",
         [](bool on) {
             TechSet2[13] = false;
             TechSet2[35] = on;
         },
         true, nullptr, nullptr, InWord(u" Выработка : "_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TechSet1[15] = !c.perSection;
        c.set(false);
        const TOutputs off = Outputs(c.perSection);
        c.set(true);
        const TOutputs on = Outputs(c.perSection);
        const std::pair<const char *, const TProbe *> outputs[] = {
            {"view", &c.view}, {"report", &c.report}, {"word", &c.word}};
        for (const auto &[name, probe] : outputs) {
            if (!*probe)
                continue;
            EXPECT_TRUE((*probe)(on)) << name << " lacks it with the switch on";
            EXPECT_FALSE((*probe)(off)) << name << " shows it with the switch off";
        }
    }
}
