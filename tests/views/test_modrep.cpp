// Text reports on the open model compared with golden texts, and the cases that change what a report lists.
#include "modrep_fixture.h"

#include "d_rules.h"
#include "d_units.h"
#include "f_meminf.h"
#include "text_columns.h"
#include "v_install.h"
#include "v_screen.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

QByteArray Text(const QStringList &lines)
{
    return lines.join(u'\n').toUtf8() + '\n';
}

} // namespace

TEST_F(ModelReportTest, EveryReportMatchesItsGoldenText)
{
    FlagReportSizes();
    struct Case {
        const char *name;
        std::function<void(QStringList &)> make;
    };
    const Case cases[] = {
        {"metrics", [&](QStringList &l) { ModelReport(1, *t, l); }},
        {"sets", [&](QStringList &l) { ModelReport(2, *t, l); }},
        {"specification", [&](QStringList &l) { ModelReport(3, *t, l); }},
        {"crossing", [&](QStringList &l) { ModelReport(4, *t, l); }},
        {"headonly", [&](QStringList &l) { ModelReport(7, *t, l); }},
        {"shrinkage", [&](QStringList &l) { ShrinkInfoReport(*buf, l); }},
        {"sizechart", [&](QStringList &l) { SizeChartReport(buf->md.sz, buf->md.dp.cm.name, l); }},
        {"protocol", [&](QStringList &l) { GradingProtocolReport(*t, *buf, l); }},
        {"modeltest", [&](QStringList &l) { ModelTestReport(*t, *buf, l); }},
        {"spectext", [&](QStringList &l) { FormModelSpecText(buf->md, l); }},
        {"pointrule",
         [&](QStringList &l) {
             auto d = Fetch(1);
             PointRuleReport(buf->md, *d, -2, l);
         }},
        {"segmenttypes",
         [&](QStringList &l) {
             SegmentTypeReport(
                 *t, {QStringLiteral("Стачной"), QStringLiteral("Обтачной")},
                 [](int32_t type) { return 125.5f * float(type); }, l);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines{QStringLiteral("left over")};
        SetScreenCursor(crCross);
        c.make(lines);
        const QByteArray actual = Text(lines);
        const QString golden =
            DataPath(QStringLiteral("views/modrep_%1.txt").arg(QString::fromLatin1(c.name)));
        if (qEnvironmentVariableIsSet("KRV_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
        }
        EXPECT_TRUE(BytesEqual(ReadBytes(golden), actual));
        // The reports with the common head show the hourglass meanwhile and put the cursor back.
        const std::string name = c.name;
        const bool head = name == "metrics" || name == "sets" || name == "specification" ||
                          name == "crossing" || name == "headonly" || name == "shrinkage" ||
                          name == "segmenttypes";
        EXPECT_EQ(ScreenCursor(), name == "modeltest" ? crArrow : head ? crDefault : crCross);
    }
}

// In both languages every column heading of the per-piece reports ends in the column where its values end,
// on every piece line, whatever mark (one letter or two) a piece's count carries, also when a piece's
// figures are wider than the area format (a front of 1.1 m²): then its column widens, heading and all. A
// set's total area and perimeter stand under their headings too.
TEST_F(ModelReportTest, ColumnHeadingsEndWhereTheirValuesEnd)
{
    FlagReportSizes();
    const QRegularExpression pieceLine(QStringLiteral("^\\s*\\d+\\. "));
    const QRegularExpression word(QStringLiteral("\\S+"));
    // The heading's word ends over a value's last character, with nothing after it.
    const auto endsOver = [](const QRegularExpressionMatch &m, const QString &heading, const QString &line) {
        const qsizetype end = m.capturedEnd();
        EXPECT_TRUE(end <= line.size() && line[end - 1] != u' ' && (end == line.size() || line[end] == u' '))
            << "\"" << m.captured().toStdString() << "\" over\n"
            << heading.toStdString() << "\n"
            << line.toStdString();
    };
    for (const bool large : {false, true}) {
        if (large)
            Add(u"Перед", {{0, 0}, {1100, 0}, {1100, 1000}, {0, 1000}}, 2, 1, 1u << 7);
        for (const int32_t language : {0, 1}) {
            DoneTexts();
            RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), language);
            InitTexts();
            const QString unit = PrintLengthUnitName();
            const QString total = SubstInt(PatternMsg(QStringLiteral("cfm228")), 1).trimmed();
            for (const int32_t kind : {1, 2, 4}) {
                SCOPED_TRACE(testing::Message() << (large ? "a large piece, " : "") << "language " << language
                                                << ", report " << kind);
                QStringList lines;
                ModelReport(kind, *t, lines);
                int32_t headings = 0, checked = 0, totals = 0;
                QString heading;
                for (const QString &line : lines) {
                    if (line.contains(QStringLiteral("X") + unit) &&
                        line.contains(QStringLiteral("Y") + unit)) {
                        heading = line;
                        ++headings;
                        continue;
                    }
                    if (heading.isEmpty())
                        continue;
                    std::vector<QRegularExpressionMatch> words;
                    for (const QRegularExpressionMatch &m : word.globalMatch(heading))
                        words.push_back(m);
                    if (pieceLine.match(line).hasMatch()) {
                        for (const QRegularExpressionMatch &m : words)
                            endsOver(m, heading, line);
                        ++checked;
                    } else if (line.trimmed().startsWith(total)) {
                        // The total area under the areas, the total perimeter under the perimeters.
                        endsOver(words.front(), heading, line);
                        endsOver(words.back(), heading, line);
                        ++totals;
                    }
                }
                EXPECT_GT(headings, 0);
                EXPECT_GE(checked, large ? 5 : 4);
                EXPECT_EQ(totals > 0, kind == 2);
            }
        }
    }
}

TEST_F(ModelReportTest, WithoutReportSizesThePerSizeReportsAreTheirHeadsAlone)
{
    FlagReportSizes(false);
    QStringList head;
    ModelReport(0, *t, head);
    ASSERT_EQ(head.size(), 5) << "date, selection, name and the two name lines that are not blank";
    for (int32_t kind : {1, 4}) {
        QStringList l;
        ModelReport(kind, *t, l);
        EXPECT_EQ(l, head) << kind;
    }
    QStringList sets;
    ModelReport(2, *t, sets);
    EXPECT_EQ(sets, head + QStringList{SubstInt(PatternMsg(QStringLiteral("cfm226")), 2)});
    QStringList test;
    ModelTestReport(*t, *buf, test);
    EXPECT_FALSE(test.join(u'\n').contains(PatternMsg(QStringLiteral("ctm66")).left(6)));
}

TEST_F(ModelReportTest, AModelWithoutSizesWritesNoSizeLines)
{
    FlagReportSizes();
    buf->md.sz.nsizes = 0;
    const QString sizeWord = QStringLiteral("Размер");
    for (int32_t kind : {1, 2, 3, 4}) {
        QStringList l;
        ModelReport(kind, *t, l);
        for (const QString &line : l)
            EXPECT_FALSE(line.contains(sizeWord)) << kind << ": " << line.toStdString();
    }
    QStringList spec;
    FormModelSpecText(buf->md, spec);
    // The chart's name and the table's name, and no range or base size after them.
    EXPECT_EQ(spec[2], SubstStr(SysMsg(QStringLiteral("cm114")), QStringLiteral("ЖЕН")));
    EXPECT_EQ(spec[3], QStringLiteral("Женская"));
    EXPECT_EQ(spec[4].trimmed(), QStringLiteral("n"));
}

TEST_F(ModelReportTest, SizeChartFramesTheRangeAndMarksEverySecondGroup)
{
    SizeRec &sz = buf->md.sz;
    sz.nsizes = 6;
    sz.minsize = 1;
    sz.maxsize = 4;
    sz.ngr0 = 2;
    for (int32_t s = 4; s <= 6; ++s) {
        sz.sizedef[size_t(s)] = QString::number(44 + 2 * (s - 1));
        sz.usesize[size_t(s)] = false;
    }
    QStringList l;
    SizeChartReport(sz, QString(), l);
    const QString frame(40, u'-');
    // date, chart, table, group size, then the frame right away: the range starts at size 1.
    ASSERT_GE(l.size(), 14);
    EXPECT_EQ(l[4], frame);
    EXPECT_EQ(l[5], QStringLiteral("      1.   44"));
    EXPECT_EQ(l[7], QStringLiteral("v     3.<*>48"));
    EXPECT_EQ(l[9], frame);
    EXPECT_EQ(l[10], QStringLiteral("      5.<*>52"));
    EXPECT_EQ(l[11], QStringLiteral("      6.<*>54"));
    EXPECT_EQ(l[12], QString()) << "no model name: the line is ended empty";
    EXPECT_EQ(l[13], SubstInt(PatternMsg(QStringLiteral("cfm225")), 2) + QStringLiteral(" (46) "));
}

TEST_F(ModelReportTest, GradingProtocolFlagsRulesAndKeepsSoundPiecesApart)
{
    // Piece 2 gets a point of rule 5 mirrored and one not, and a rule 7 it does not hold; piece 3 stays
    // sound but has only 5 rule places left, which alone does not hide "no errors".
    auto d = Fetch(2, false);
    SetBitW(d->p[1].t, ptControl);
    d->p[1].r = 5;
    SetBitW(d->p[1].t, ptRuleMirror);
    d->p[2].r = 5;
    d->p[3].r = 7;
    PutSimpleRule(d->r, 5, 1, 1);
    InitSewLine(*d);
    t->ADSave1Det(*d, 2);
    auto e = Fetch(3, false);
    for (int32_t r = 1; r <= MaxDetRules - 5; ++r)
        PutSimpleRule(e->r, r, 0, 0);
    t->ADSave1Det(*e, 3);
    QStringList l;
    GradingProtocolReport(*t, *buf, l);
    const QString text = l.join(u'\n');
    const auto after = [&](const QString &head) { return text.mid(text.indexOf(head)); };
    const QString second = after(QStringLiteral("  2. "));
    EXPECT_TRUE(second.contains(SubstInt(PatternMsg(QStringLiteral("CFM207")), -5))) << text.toStdString();
    EXPECT_TRUE(second.contains(SubstInt(PatternMsg(QStringLiteral("CFM208")), 7)));
    const QString third = after(QStringLiteral("  3. "));
    EXPECT_TRUE(third.contains(SubstInt(PatternMsg(QStringLiteral("CFM224")), 5)));
    EXPECT_TRUE(third.contains(PatternMsg(QStringLiteral("CFM212"))));
    EXPECT_FALSE(text.contains(QStringLiteral("  4. "))) << "a piece off the screen is not checked";
}

TEST_F(ModelReportTest, PointRuleReportOfRuleZeroLeavesTheListAlone)
{
    auto d = Fetch(1);
    QStringList l{QStringLiteral("kept")};
    PointRuleReport(buf->md, *d, 0, l);
    EXPECT_EQ(l, QStringList{QStringLiteral("kept")});
}

TEST_F(ModelReportTest, SharedTextWindowInsertsTheSpecificationReadFromTheModelFile)
{
    CompPieceTable table{};
    BuildCompPieceTable(buf->md, table);
    ASSERT_TRUE(SaveModelFile(buf->md, table));
    InstallViewWindows();
    ASSERT_TRUE(ModelSpecificationHook);
    QStringList want;
    FormModelSpecText(buf->md, want);
    const QStringList got = ModelSpecificationHook(buf->md.dp.cm);
    EXPECT_EQ(got, want);
    modelnamer missing = buf->md.dp.cm;
    missing.name = QStringLiteral("NOSUCH");
    Dialogs().ExpectBox(TMsgKind::Error);
    EXPECT_TRUE(ModelSpecificationHook(missing).isEmpty());
}

// Names of right-to-left letters (pieces, sets, parts, sizes, segment types) in the reports as the shared
// text window shows them: every figure, heading and caption stands where it stands with Latin names, the
// figures after a name in their columns.
TEST_F(ModelReportTest, FiguresStandInTheirColumnsInTheTextWindowWhateverTheNames)
{
    FlagReportSizes();
    // The program's font, whose fixed-pitch face the window shows the reports in.
    TFont program;
    ProgFont = &program;
    struct TScript {
        const char *name;
        QStringList pieces, sizes;
        QString part, set, segment;
    };
    const TScript scripts[] = {
        {"Arabic",
         {u"ظهر"_s, u"أمام 2"_s, u"جيب"_s, u"لسان"_s},
         {u"صغير"_s, u"وسط"_s, u"كبير"_s},
         u"أمام"_s,
         u"قماش"_s,
         u"درز"_s},
        {"Hebrew",
         {u"גב"_s, u"חזית 2"_s, u"כיס"_s, u"לשונית"_s},
         {u"קטן"_s, u"בינוני"_s, u"גדול"_s},
         u"חזית"_s,
         u"בד"_s,
         u"תפר"_s},
    };
    const auto standIns = [](const QStringList &names) {
        QStringList latin;
        for (const QString &name : names)
            latin << LatinStandIn(name);
        return latin;
    };
    // The reports with the names given, in the text window.
    const auto shown = [&](const QStringList &pieces, const QStringList &sizes, const QString &part,
                           const QString &set, const QString &segment, int32_t report) {
        ModelRec &md = buf->md;
        for (int32_t n = 1; n <= 4; ++n)
            md.d[size_t(n - 1)].detname = pieces[n - 1];
        for (int32_t s = 1; s <= 3; ++s)
            md.sz.sizedef[size_t(s)] = sizes[s - 1];
        md.cmp[1].name = set;
        EXPECT_TRUE(WriteListText(Base() + u"/REPMODEL.$/CPNList.cpn"_s, {part}));
        QStringList lines;
        switch (report) {
        case 5:
            ShrinkInfoReport(*buf, lines);
            break;
        case 6:
            ModelTestReport(*t, *buf, lines);
            break;
        case 7: {
            auto d = Fetch(1);
            PointRuleReport(md, *d, -2, lines);
            break;
        }
        case 8:
            SegmentTypeReport(
                *t, {segment, u"Обтачной"_s}, [](int32_t type) { return 125.5f * float(type); }, lines);
            break;
        default:
            ModelReport(report, *t, lines);
            break;
        }
        TMemInf &window = GetMemInf();
        window.ShowList(lines);
        return DrawnLines(*window.RMemo1);
    };
    for (const TScript &s : scripts)
        for (const int32_t report : {1, 2, 3, 4, 5, 6, 7, 8}) {
            SCOPED_TRACE(testing::Message() << s.name << ", report " << report);
            const TDrawnLines latin = shown(standIns(s.pieces), standIns(s.sizes), LatinStandIn(s.part),
                                            LatinStandIn(s.set), LatinStandIn(s.segment), report);
            EXPECT_TRUE(
                StandAsWithLatinNames(latin, shown(s.pieces, s.sizes, s.part, s.set, s.segment, report), 1));
        }
    FreeMemInf();
    ProgFont = nullptr;
}
