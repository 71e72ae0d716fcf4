// The prices of a line its workers share: each further worker's part is priced as its time is, the own part
// takes what they leave of the line's price, so that the parts add up to the line, and the places made of
// parts add up to the product, in the view by places, the report's PDF and XLSX, the Word export and the
// accounting export. Operation 6 of the sample is 118 s at 0.04509 a second, 5.321.
#include "carry_fixture.h"

namespace
{
// The figures of three decimals in a text: the prices of the table (times have two, outputs one).
QStringList Prices(const QString &text)
{
    static const QRegularExpression price(uR"((?<![\d.])\d+\.\d{3}(?![\d.]))"_s);
    QStringList found;
    for (auto m = price.globalMatch(text); m.hasNext();)
        found << m.next().captured(0);
    return found;
}

// Sums of prices of three decimals, exactly.
int64_t Thousandths(const QString &price)
{
    return std::llround(price.toDouble() * 1000);
}
QString Price(int64_t thousandths)
{
    return QString::number(thousandths / 1000) + u'.' +
           QString::number(thousandths % 1000).rightJustified(3, u'0');
}

const QString Zip = u"Втачать потайную"_s;

// The number after a caption: "Стоимость : 6.799" gives "6.799".
QString After(const QString &line, const QString &caption)
{
    const qsizetype at = line.indexOf(caption);
    if (at < 0)
        return {};
    static const QRegularExpression number(uR"(^[\s:]*(\d+\.\d+))"_s);
    return number.match(QStringView(line).mid(at + caption.size())).captured(1);
}
} // namespace

class PartPricesTest : public CarryThroughTest
{
protected:
    void TypeTime(TdTech &w, const QString &seconds)
    {
        TypeTimeAtLine(w, LineOf(*CurOps, Zip), seconds);
    }
    // The older manual window: operation 6 by that many workers, the second one at place 3.
    void Share(int32_t workers)
    {
        OperDivisionNew = false;
        OnModal<THandOperDialog>([workers](THandOperDialog &hand) {
            const int32_t row = GridRowOf(hand.StringGrid1, 6);
            ASSERT_GT(row, 0);
            hand.StringGrid1->item(row, 4)->setText(QString::number(workers));
            hand.StringGrid1->item(row, 7)->setText(u"3"_s);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }
};

// Operation 6 of the sample shared by two and by three workers, at a time factor of 1.15, and at a time of
// three decimals (123.457 s, 5.567: a share of 41.15 s is 1.855, and the own place keeps 3.712 where 82.307 s
// alone would price 3.711). Every output lists operation 6 in two lines priced own + further; the places' prices, with the
// totals at three decimals, add up to the product's, and the accounting export's prices to the product's too.
TEST_F(PartPricesTest, ThePartsOfASharedLineAddUpToItsPriceInEveryOutput)
{
    const struct {
        const char *name;
        QString time; // typed for operation 6, or its 118 s
        int32_t workers;
        float factor;
        QString whole, own, further;
    } cases[] = {
        {"two workers", {}, 2, 1.0f, u"5.321"_s, u"2.661"_s, u"2.660"_s},
        {"three workers", {}, 3, 1.0f, u"5.321"_s, u"3.548"_s, u"1.773"_s},
        {"two workers at a factor of 1.15", {}, 2, 1.15f, u"6.119"_s, u"3.060"_s, u"3.059"_s},
        {"three workers, 123.457 s", u"123.457"_s, 3, 1.0f, u"5.567"_s, u"3.712"_s, u"1.855"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Win.reset();
        TdTech &w = Open();
        w.show();
        TechSet1[8] = true;     // the places' lines
        TechSet1[13] = true;    // the product's price
        WorkInfo.F4 = u"7.3"_s; // totals to the thousandth, as the lines
        if (!c.time.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(TypeTime(w, c.time));
        }
        ASSERT_NO_FATAL_FAILURE(Share(c.workers));
        ASSERT_TRUE(CurOps->FormByParts);
        TimeFactor = c.factor;
        const QStringList parts{c.own, c.further};

        // The joined line shows the whole; the lines by places its parts.
        Act("DivisionItem")->trigger();
        w.RefreshTechView(TMark::Kept, -1);
        const QStringList joined = w.MainTech->toPlainText().split(u'\n');
        EXPECT_EQ(Prices(joined.filter(Zip).join(u' ')), QStringList{c.whole})
            << joined.filter(Zip).join(u'\n').toStdString();
        Act("DivisionItem")->trigger();
        const TFigures f = Figures(w);

        const QString placeCaption = ColonText(TechMsg(u"T300"_s)), cost = ColonText(TechMsg(u"T301"_s));
        const QString product =
            After(f.view.filter(TechMsg(u"T308"_s)).value(0), ColonText(TechMsg(u"T308"_s)));
        ASSERT_FALSE(product.isEmpty());
        {
            SCOPED_TRACE("view");
            QStringList shown;
            for (const QString &line : f.view.filter(Zip))
                shown << Prices(line);
            EXPECT_EQ(shown, parts) << f.view.filter(Zip).join(u'\n').toStdString();
            int64_t places = 0;
            for (const QString &line : f.view)
                if (line.startsWith(u' ' + placeCaption))
                    places += Thousandths(After(line, cost));
            EXPECT_EQ(Price(places), product);
        }
        for (const auto &[output, texts] :
             std::vector<std::pair<const char *, const QStringList *>>{{"PDF", &f.pdf}, {"Word", &f.word}}) {
            SCOPED_TRACE(output);
            // A line's price is the first figure of three decimals after its name.
            QStringList shown;
            for (qsizetype k = 0; k < texts->size(); ++k) {
                if (!(*texts)[k].contains(Zip))
                    continue;
                QStringList after;
                for (qsizetype j = k; j < texts->size() && j < k + 30 && after.isEmpty(); ++j)
                    after = Prices((*texts)[j].mid(j == k ? (*texts)[k].indexOf(Zip) : 0));
                shown << after.value(0);
            }
            EXPECT_EQ(shown, parts) << texts->join(u'\n').toStdString();
        }
        {
            SCOPED_TRACE("XLSX");
            // The prices are number cells: their column is the one where the further part's price stands in a
            // row of operation 6.
            static const QRegularExpression cell(uR"(^([A-Z]+)(\d+)=(.*)$)"_s);
            QStringList rows;
            for (const QString &text : f.xlsx)
                if (text.contains(Zip))
                    rows << cell.match(text).captured(2);
            QString column;
            for (const QString &text : f.xlsx)
                if (const QRegularExpressionMatch m = cell.match(text);
                    rows.contains(m.captured(2)) &&
                    std::abs(m.captured(3).toDouble() - c.further.toDouble()) < 1e-9)
                    column = m.captured(1);
            QStringList shown;
            for (const QString &row : rows)
                for (const QString &text : f.xlsx)
                    if (const QRegularExpressionMatch m = cell.match(text);
                        m.captured(1) == column && m.captured(2) == row)
                        shown << Price(Thousandths(m.captured(3)));
            EXPECT_EQ(shown, parts) << f.xlsx.join(u'\n').toStdString();
        }
        {
            SCOPED_TRACE("accounting export");
            QStringList shown;
            int64_t all = 0;
            for (const QString &line : f.accounting) {
                const QStringList fields = line.split(u'\t');
                if (fields.size() != 7)
                    continue;
                all += Thousandths(fields[5]);
                if (fields[2].contains(Zip))
                    shown << Price(Thousandths(fields[5]));
            }
            EXPECT_EQ(shown, parts) << f.accounting.join(u'\n').toStdString();
            EXPECT_EQ(Price(all), product);
        }
        {
            SCOPED_TRACE("operation dialog");
            // Opened on each line of operation 6 by places, it shows the operation's price beside the
            // operation's time, which is what a time typed there sets: the whole its parts add up to.
            QStringList shown;
            for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
                if (!CurOps->o[std::size_t(i)].OpName.contains(Zip))
                    continue;
                w.SelectRowInView(i);
                w.ViewMouseUp();
                OnModal<TOpDlg>([&shown](TOpDlg &dlg) {
                    shown << FindIn<QLineEdit>(dlg, "MaskEdit8")->text();
                    FindIn<QPushButton>(dlg, "CancelBtn")->click();
                });
                Act("EditItem")->trigger();
            }
            EXPECT_EQ(shown, (QStringList{c.whole, c.whole}));
        }
        // The report's sections: their prices add up to the product's.
        {
            SCOPED_TRACE("PDF sections");
            const QString section = TechMsg(u"TFR23"_s).section(u'[', 0, 0).trimmed();
            int64_t places = 0;
            int32_t blocks = 0;
            for (const QString &line : f.pdf)
                if (line.contains(section)) {
                    const QStringList found = Prices(line);
                    ASSERT_EQ(found.size(), 1) << line.toStdString();
                    places += Thousandths(found[0]);
                    ++blocks;
                }
            EXPECT_EQ(blocks, 3);
            EXPECT_EQ(Price(places), product);
        }
    }
}
