// One technology of a fresh home carried through Write and Read: the sample skirt with a node picked from the
// node base, a price meeting a half, a place doubled by a second worker, a second worker at another place and
// a line split over two places, all made through the real windows. Every figure the program shows of it (the
// main view, the division windows, the load chart, the technology report's PDF and XLSX, the word-processor
// export and the accounting export) is read before Write, after Write and after Read, in both forms of the
// technology, and must not move; the places and the product are checked against the user's own arithmetic.
#include "carry_fixture.h"

// The view's place lines and its product line by hand: place 1 is 64 + 48 + 30 / 2 = 127 s (operation 3 shared
// by its two workers there), place 2 72 + 40 + 118 / 2 = 171 s, place 3 the 46 s left of operation 7 and
// 21 + 84 + 45 + 150 = 346 s, place 4 the node's 48 + 30 and the 46 s part = 124 s; six workers (places 1 and 2
// two each), the product 764 + 78 = 842 s, the takt 842 / 6 = 140.3 s. Prices: 2.118 + 1.876 + 0.993 = 4.99,
// 2.814 + 1.324 + 5.321 = 9.46, 2.074 + 0.821 + 3.284 + 1.489 + 7.664 = 15.33, 1.876 + 0.993 + 2.074 = 4.94;
// the product 30.052 - 5.864 + 7.664 + 1.876 + 0.993 = 34.721, 34.72.
TEST_F(CarryThroughTest, EveryFigureOfTheTechnologyStaysThroughWriteAndRead)
{
    TdTech &w = Open();
    w.show();
    TechSet1[8] = TechSet1[17] = true;
    TechSet2[36] = true; // the labour scheme's title page with its indicators
    TotalInShift = true;
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));

    const TFigures byPlaces = Figures(w);
    Act("DivisionItem")->trigger();
    ASSERT_FALSE(CurOps->FormByParts);
    const TFigures joined = Figures(w);

    // The windows show the same in either form (the newer one its lines in the order the technology has
    // them); the view's places and product read alike in both.
    EXPECT_EQ(joined.older, byPlaces.older);
    QStringList newerJoined = joined.newer, newerByPlaces = byPlaces.newer;
    newerJoined.sort();
    newerByPlaces.sort();
    EXPECT_EQ(newerJoined, newerByPlaces);
    EXPECT_EQ(joined.autoDiv, byPlaces.autoDiv);
    EXPECT_EQ(joined.chart, byPlaces.chart);
    const QString place = u" "_s + TechMsg(u"T300"_s) + u" :"_s;
    const auto summaries = [&place](const QStringList &view) {
        QStringList lines = view.filter(QRegularExpression(u"^"_s + QRegularExpression::escape(place)));
        lines << view.filter(TechMsg(u"T308"_s));
        return lines;
    };
    const QStringList summary = summaries(byPlaces.view);
    EXPECT_EQ(summaries(joined.view), summary);
    const struct {
        int32_t place;
        const char16_t *time, *price, *load;
    } hand[] = {{1, u"127.00", u"4.99", u"0.90"},
                {2, u"171.00", u"9.46", u"1.22"},
                {3, u"346.00", u"15.33", u"2.47"},
                {4, u"124.00", u"4.94", u"0.88"}};
    ASSERT_EQ(summary.size(), 5) << summary.join(u'\n').toStdString();
    for (const auto &h : hand) {
        SCOPED_TRACE(h.place);
        const QString &line = summary[h.place - 1];
        EXPECT_TRUE(line.contains(u" "_s + QString::number(h.place) + u"."_s)) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromUtf16(h.time)) && line.contains(QString::fromUtf16(h.load)))
            << line.toStdString();
        EXPECT_TRUE(line.contains(u" "_s + QString::fromUtf16(h.price) + u" "_s)) << line.toStdString();
    }
    const QString product = summary.last();
    EXPECT_TRUE(product.contains(u"842.00"_s) && product.contains(u" 34.72 "_s) && product.contains(u": 6 "_s))
        << product.toStdString();
    // The report by sections lists each line in the block of the place it is worked at, and nowhere else.
    static const QRegularExpression operation(uR"(^\d+ .* \d+\.\d\d (\d+) \d+\.\d{3} \d+\.\d$)"_s);
    static const QRegularExpression block(uR"(\b(\d+)\b)"_s);
    QList<int32_t> listed;
    int32_t blocks = 0, rows = 0;
    for (const QString &text : byPlaces.pdf) {
        const QString line = text.simplified();
        if (const QRegularExpressionMatch m = operation.match(line); m.hasMatch()) {
            listed << m.captured(1).toInt();
            ++rows;
        } else if (line.contains(TechMsg(u"TFR23"_s).section(u'[', 0, 0).trimmed())) {
            const QRegularExpressionMatch b = block.match(line);
            ASSERT_TRUE(b.hasMatch()) << line.toStdString();
            ++blocks;
            for (const int32_t at : listed)
                EXPECT_EQ(at, b.captured(1).toInt()) << line.toStdString();
            listed.clear();
        }
    }
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(rows, 15); // the 13 operations, operation 6 in two lines and operation 7 in two

    // The product in every output that carries it, and the takt of the Word title page as every window has it.
    EXPECT_TRUE(byPlaces.pdf.join(u' ').contains(u"34.72"_s));
    EXPECT_TRUE(byPlaces.xlsx.join(u' ').contains(u"34.72"_s));
    EXPECT_TRUE(byPlaces.word.join(u' ').contains(u"34.72"_s));
    EXPECT_TRUE(byPlaces.word.join(u' ').contains(u"  140.3"_s)) << byPlaces.word.join(u' ').toStdString();
    EXPECT_TRUE(byPlaces.older.contains(u"140.3"_s));
    // 28800 s / 140.33 s = 205.2 pieces a shift, in the view's totals and on the title page.
    EXPECT_TRUE(product.contains(TechMsg(u"T338"_s) + u" : 205.2"_s)) << product.toStdString();
    EXPECT_TRUE(byPlaces.word.join(u' ').contains(u"шт. :       205.2"_s))
        << byPlaces.word.join(u' ').toStdString();

    // Back by places; written (the accounting export asked by the Write dialog gets what the screen showed);
    // both forms again; read back; both forms again.
    Act("DivisionItem")->trigger();
    ExpectSame(Figures(w), byPlaces, "by places again");
    WriteAs(w, 1);
    EXPECT_EQ(NewestExport(), byPlaces.accounting);
    ExpectSame(Figures(w), joined, "written");
    Act("DivisionItem")->trigger();
    ExpectSame(Figures(w), byPlaces, "written, by places");
    ReadTechBack(w, 1);
    ExpectSame(Figures(w), joined, "read back");
    Act("DivisionItem")->trigger();
    ExpectSame(Figures(w), byPlaces, "read back, by places");
}

// Nodes picked from the node base carry their node's number in every output: "Обработка вытачек" picked into
// the sample is node 3 in the view, the report and the Word export; picked twice into a new technology, the
// two are nodes 1 and 2 (they came with the picks' own numbers, 0 and 1).
TEST_F(CarryThroughTest, PickedNodesShowTheirNumbersInEveryOutput)
{
    TdTech &w = Open();
    w.show();
    const QString node = u"Обработка вытачек"_s;
    const auto pick = [&](int32_t times) {
        OnModal<TOpPickDlg>([&node, times](TOpPickDlg &dlg) {
            FindIn<QRadioButton>(dlg, "RadioButton2")->click();
            auto *list = FindIn<QListWidget>(dlg, "ListBox1");
            const auto found = list->findItems(node, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            for (int32_t k = 0; k < times; ++k) {
                list->clearSelection();
                found.first()->setSelected(true);
                FindIn<QPushButton>(dlg, "InsBtn")->click();
            }
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton18")->trigger();
    };
    // The numbers the node rows show in the view, the report's PDF and the Word export's table.
    const auto numbers = [&] {
        QStringList view, pdf, word;
        w.RefreshTechView(TMark::Kept, -1);
        for (const QString &line : w.MainTech->toPlainText().split(u'\n'))
            if (line.contains(node))
                view << line.section(node, 0, 0).trimmed();
        prepared_ = TPreparedReport();
        Act("PrintFRItem")->trigger();
        const QString file = Home() + u"nodes.pdf"_s;
        EXPECT_TRUE(ExportPreparedReport(prepared_, TExportFormat::Pdf, file));
        for (const QString &line : PdfText(file).split(u'\n'))
            if (line.contains(node))
                pdf << line.section(node, 0, 0).trimmed();
        shown_.clear();
        OnModal<TExportMSWord>([](TExportMSWord &d) { d.BitBtn1->click(); });
        Act("ExportWordItem")->trigger();
        EXPECT_EQ(shown_.size(), 1u);
        const QStringList runs = shown_.empty() ? QStringList() : DocxRuns(shown_.back());
        for (qsizetype k = 1; k < runs.size(); ++k)
            if (runs[k].startsWith(node))
                word << runs[k - 1].trimmed();
        return std::vector<QStringList>{view, pdf, word};
    };

    pick(1);
    for (const QStringList &shown : numbers())
        EXPECT_EQ(shown, QStringList{u"3"_s});

    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s)); // not written
    Act("ToolButton17")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, 0);
    pick(2);
    for (const QStringList &shown : numbers())
        EXPECT_EQ(shown, (QStringList{u"1"_s, u"2"_s}));
}

// Operation 11 at 150 s and 0.03 x 1.703 = 0.05109 a second costs 7.6635, which the user rounds to 7.664:
// every output shows that, before and after Write and Read (the rate as a Single, 0.0510899983, would round it
// down to 7.663).
TEST_F(CarryThroughTest, APriceAtAHalfReadsAsTheUserRoundsItInEveryOutput)
{
    TdTech &w = Open();
    w.show();
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));
    const QString name = u"влажно-тепловая"_s;
    const auto expectRounded = [&](const char *when) {
        SCOPED_TRACE(when);
        const TFigures f = Figures(w);
        const std::vector<std::pair<const char *, QStringList>> outputs = {
            {"view", f.view}, {"PDF", f.pdf}, {"XLSX", f.xlsx}, {"Word", f.word}, {"accounting", f.accounting}};
        for (const auto &[output, texts] : outputs) {
            SCOPED_TRACE(output);
            EXPECT_TRUE(texts.join(u' ').contains(u"7.664"_s));
            EXPECT_FALSE(texts.join(u' ').contains(u"7.663"_s));
        }
        EXPECT_TRUE(f.view.filter(name).join(u' ').contains(u" 7.664 "_s));
    };
    expectRounded("by places");
    WriteAs(w, 1);
    expectRounded("written");
    ReadTechBack(w, 1);
    expectRounded("read back");
}

// The Write dialog counts the operations Write stores: the technology by places shows operations 6 and 7 in two
// lines each, which the file holds joined, and a node's header is no operation.
TEST_F(CarryThroughTest, TheWriteDialogCountsTheLinesItStores)
{
    TdTech &w = Open();
    w.show();
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));
    ASSERT_TRUE(CurOps->FormByParts);
    const int32_t shownLines = CurOps->NumberOpers;
    QString counted;
    OnModal<QDialog>([&counted](QDialog &dlg) {
        counted = FindIn<QLabel>(dlg, "Label6")->text();
        FindIn<QComboBox>(dlg, "ComboBox3")->setEditText(u"2"_s);
        FindIn<QPushButton>(dlg, "BitBtn1")->click();
    });
    w.WriteTechClick();
    QString comment, author, size;
    double updated = 0, created = 0;
    int32_t stored = 0;
    modelnamer namer = CurOps->CurMod->dp.cm;
    ASSERT_TRUE(ReadModelTechHeader(namer, 2, comment, author, updated, created, stored, size));
    EXPECT_EQ(stored, shownLines - 2);
    int32_t operations = 0;
    ASSERT_TRUE(ModelTechOperationCount(namer, 2, operations));
    EXPECT_LT(operations, stored);
    EXPECT_EQ(counted, ColonText(TechMsg(u"T984"_s)) + QString::number(operations));
}

// A time factor of 1.5, typed in its window, multiplies every figure of time and price the outputs show: the
// places 127, 171, 346 and 124 s become 190.5, 256.5, 519 and 186 s, the product 842 s 1263 s, the takt 210.5 s;
// the loads stay. Write stores the times as typed, so the technology read back (the factor back at 1) shows the
// figures it had without the factor.
TEST_F(CarryThroughTest, ATimeFactorMultipliesEveryOutputAndWriteStoresTheTimesAsTyped)
{
    TdTech &w = Open();
    w.show();
    TechSet2[36] = true; // the title page with the takt
    OnModal<TSetTime>([](TSetTime &dlg) {
        dlg.Edit1->setText(u"1.5"_s);
        dlg.OkBtn->click();
    });
    Act("TimeItem")->trigger();
    ASSERT_FLOAT_EQ(TimeFactor, 1.5f);
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));

    const TFigures f = Figures(w);
    const QString place = u" "_s + TechMsg(u"T300"_s) + u" :"_s;
    const QStringList places = f.view.filter(QRegularExpression(u"^"_s + QRegularExpression::escape(place)));
    const struct {
        const char16_t *time, *load;
    } hand[] = {{u"190.50", u"0.90"}, {u"256.50", u"1.22"}, {u"519.00", u"2.47"}, {u"186.00", u"0.88"}};
    ASSERT_EQ(places.size(), 4) << places.join(u'\n').toStdString();
    for (std::size_t k = 0; k < std::size(hand); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_TRUE(places[qsizetype(k)].contains(QString::fromUtf16(hand[k].time)) &&
                    places[qsizetype(k)].contains(QString::fromUtf16(hand[k].load)))
            << places[qsizetype(k)].toStdString();
    }
    for (const auto &[output, texts] : std::vector<std::pair<const char *, QStringList>>{
             {"view", f.view}, {"PDF", f.pdf}, {"XLSX", f.xlsx}, {"Word", f.word}}) {
        SCOPED_TRACE(output);
        EXPECT_TRUE(texts.join(u' ').contains(u"1263.00"_s));
    }
    EXPECT_TRUE(f.older.contains(u"210.5"_s));
    EXPECT_TRUE(f.newer.contains(u"210.5"_s));
    EXPECT_TRUE(f.autoDiv.contains(u"  210.5"_s)) << f.autoDiv.join(u'\n').toStdString();
    EXPECT_TRUE(f.word.join(u' ').contains(u"  210.5"_s));
    // Line 11, 150 s at 0.05109 a second, is 225 s and 11.495 in the view and the accounting export alike.
    EXPECT_TRUE(f.view.filter(u"влажно-тепловая"_s).join(u' ').contains(u"225.00   3    11.495 "_s))
        << f.view.filter(u"влажно-тепловая"_s).join(u'\n').toStdString();
    EXPECT_TRUE(f.accounting.filter(u"влажно-тепловая"_s).join(u' ').contains(u"\t225\t11.495\t"_s));

    WriteAs(w, 1);
    ReadTechBack(w, 1);
    EXPECT_FLOAT_EQ(TimeFactor, 1.0f);
    w.RefreshTechView(TMark::Kept, -1);
    const QStringList read = w.MainTech->toPlainText().split(u'\n');
    const QString product = read.filter(TechMsg(u"T308"_s)).join(u' ');
    EXPECT_TRUE(product.contains(u"842.00"_s) && product.contains(u" 34.72 "_s)) << product.toStdString();
}
