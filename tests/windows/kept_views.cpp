/*
 * Checks that the rates shown by the price table's window agree with the factors it shows.
 * KeptViews returns two views joined by one map: checking the factors' view stores each cell's
 * text there, and checking the rates' view multiplies those texts and compares the product with
 * its own cells. The factors' view must be checked first, since a rate without stored texts is
 * skipped. The product is worked out on whole numbers read from the texts, which keeps binary
 * rounding out of the expected value.
 */
#include "kept_views.h"

#include "d_Common.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>

#include <cstring>
#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{
// A decimal text as its digits and the count of its decimals: "0.03647" is 3647 and 5.
struct TDecimal {
    __int128 digits = 0;
    int32_t decimals = 0;
};
// Takes digits with one point at most: a sign, a comma, an exponent, a second point or an empty
// text gives false. On false d may hold a part of the number, so the result is tested before d is
// used.
bool ReadDecimal(const QString &text, TDecimal &d)
{
    d = {};
    bool point = false;
    for (const QChar ch : text.trimmed()) {
        if (ch == u'.' && !point) {
            point = true;
            continue;
        }
        if (ch < u'0' || ch > u'9' || d.decimals > 30)
            return false;
        d.digits = d.digits * 10 + (ch.unicode() - u'0');
        d.decimals += point ? 1 : 0;
    }
    return !text.trimmed().isEmpty();
}

// The product of two decimals written with `decimals` decimals, rounded once, a half away from zero, by hand.
QString Product(const TDecimal &a, const TDecimal &b, int32_t decimals)
{
    // The decimals of the factors add up: 0.0125 x 1.5 is 125 x 15 = 1875 at 5 decimals.
    __int128 n = a.digits * b.digits;
    int32_t have = a.decimals + b.decimals;
    for (; have < decimals; ++have)
        n *= 10;
    __int128 q = 1;
    for (; have > decimals; --have)
        q *= 10;
    // Doubling the remainder finds the half without fractions: 1875 cut from 5 decimals to 3 has q
    // = 100, so 18 with 75 over, and 150 >= 100 makes it 19.
    n = n / q + (2 * (n % q) >= q ? 1 : 0);
    QString digits;
    for (__int128 m = n; m > 0; m /= 10)
        digits.prepend(QChar(u'0' + int(m % 10)));
    // Keeps a digit before the point: 19 at 3 decimals becomes 0019, then 0.019. A zero, which has
    // left no digits at all, is filled up the same way.
    digits = digits.rightJustified(decimals + 1, u'0');
    if (decimals > 0)
        digits.insert(digits.size() - decimals, u'.');
    return digits;
}

// Every cell of the grid whose text its column cuts.
QStringList CutCells(QTableWidget &grid)
{
    QStringList cut;
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (const QTableWidgetItem *item = grid.item(r, c);
                item && grid.fontMetrics().horizontalAdvance(item->text()) + margin > grid.columnWidth(c))
                cut << u"cell [%1,%2] \"%3\" is cut by its column of %4 px"_s.arg(r).arg(c).arg(item->text()).arg(
                           grid.columnWidth(c));
    return cut;
}
} // namespace

std::vector<TKeptView> KeptViews(const TDialogRow &row)
{
    if (std::strcmp(row.cls, "TCalcPriceDlg") != 0)
        return {};
    // The factors' view is read first: the kinds' rates and the factors it shows whole are what the rates' view
    // multiplies.
    auto factors = std::make_shared<std::map<std::pair<int, int>, QString>>();
    const auto view = [factors](const char *name, bool rates) {
        auto opened = std::make_shared<QString>();
        TKeptView v;
        v.enter = [name, opened](QWidget &w) {
            // Noted before the click below changes it, because leave has to press this button
            // again.
            for (const char *radio : {"FactorRadio", "RateRadio"})
                if (auto *b = w.findChild<QAbstractButton *>(QLatin1StringView(radio)); b && b->isChecked())
                    *opened = QLatin1StringView(radio);
            auto *b = w.findChild<QAbstractButton *>(QLatin1StringView(name));
            ASSERT_NE(b, nullptr) << name;
            b->click();
        };
        v.check = [factors, rates](QWidget &w) {
            QStringList failures;
            auto *grid = w.findChild<QTableWidget *>(u"StringGrid1"_s);
            auto *format = w.findChild<QLineEdit *>(u"FormatEdit"_s);
            if (!grid || !format)
                return QStringList{u"no grid"_s};
            failures << CutCells(*grid);
            int32_t width = 0, decimals = 0;
            ParseNumFormat(format->text(), width, decimals);
            for (int g = 1; g < grid->rowCount(); ++g)
                for (int k = 1; k < grid->columnCount(); ++k) {
                    const QString text = grid->item(g, k) ? grid->item(g, k)->text() : QString();
                    if (!rates) {
                        (*factors)[{g, k}] = text;
                        continue;
                    }
                    TDecimal rate, factor;
                    // Row 1 holds the rate itself, so products start at row 2. A cell whose
                    // factors cannot be read is passed over, not reported.
                    if (g < 2 || !factors->count({1, k}) || !ReadDecimal(factors->at({1, k}), rate) ||
                        !ReadDecimal(factors->at({g, k}), factor))
                        continue;
                    if (const QString exact = Product(rate, factor, decimals); text != exact)
                        failures << u"cell [%1,%2] shows \"%3\" where %4 x %5 is %6 at %7 decimals"_s.arg(g).arg(k).arg(
                                        text, factors->at({1, k}), factors->at({g, k}), exact, QString::number(decimals));
                }
            return failures;
        };
        v.leave = [opened](QWidget &w) {
            if (auto *b = w.findChild<QAbstractButton *>(*opened))
                b->click();
        };
        return v;
    };
    return {view("FactorRadio", false), view("RateRadio", true)};
}
