// The times a window shows of the place model: each line's time in the table's unit and format, what one
// worker of a place spends on an operation there, and the totals of places and of the product in the totals'
// unit and format, with their prices in the totals' price format; the one step between the seconds the model
// works in and the figures of the view, the division windows, the load chart, the report and the Word export
// (technology document and storage).
#pragma once

#include "dt_norm.h"
#include "dt_time.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The figures of one place model under the settings of the moment. The parts of an operation shown apart (its
// places, the lines of its division group) add up to the operation as shown: each further part is its time
// rounded, the own part what those leave of the whole as shown (95.5 s x 1.15 = 109.825 s shows 109.83; a
// part of 31.83 x 1.15 = 36.6045 s shows 36.60, so the own part shows 73.23, not 73.2205 rounded to 73.22).
class TShownTimes
{
public:
    explicit TShownTimes(const Ops &doc);
    explicit TShownTimes(TPlaceModel model);

    const TPlaceModel &Model() const { return model_; }
    const TTimeFormat &TableFormat() const { return table_; }

    // The time document line i shows, in units of the table's last decimal, and as text.
    int64_t LineUnits(int32_t line) const;
    QString LineText(int32_t line) const;
    // What one worker of the place spends on an operation there, as the place's total adds it; 0 where the
    // operation is not worked.
    int64_t OneWorkerUnits(const TOperationWork &op, int32_t place) const;
    // What one worker of its place spends on document line i, as the place's total adds it: its operation's
    // figure there (OneWorkerUnits), shared among the operation's lines at that place by their parts; a line
    // of the joined form its figures at all its places together. So the lines of a place add up to it.
    int64_t LineOneWorkerUnits(int32_t line) const;
    double LineOneWorkerSeconds(int32_t line) const;
    // A place's time and the product's: their seconds and their texts in the totals' unit and format.
    TTimeTotal PlaceTotal(int32_t place) const;
    const TTimeTotal &ProductTotal() const { return product_; }
    // A total of document lines as shown (a node's, a machine's).
    TTimeTotal LinesTotal(const std::vector<int32_t> &lines) const;
    // A place's price and the product's as the totals' price format shows them: the places' prices, a column
    // over the product's, add up to it as shown (ShownColumn).
    double PlacePrice(int32_t place) const;
    double ProductPrice() const { return productPrice_; }

private:
    int64_t PartUnits(const TOperationWork &op, std::size_t k) const;
    // One worker's figure of the operation at a place into the lines of its parts there.
    void ShareAmongLines(const TOperationWork &op, const TWorkAt &at, int64_t oneWorker);

    const TPlaceModel model_;
    TTimeFormat table_, totals_;
    std::vector<int64_t> partUnits_; // of every part, as the model lists them, the own part keeping the rest
    std::vector<int64_t> lineUnits_;
    std::vector<std::pair<double, int64_t>> lineOneWorker_; // seconds and table units of each line
    std::vector<std::pair<double, int64_t>> places_; // seconds and table units of each place's total
    TTimeTotal product_;
    std::vector<double> placePrices_; // 0..MaxPlace, as shown
    double productPrice_ = 0;
};

// A time of one line alone, as the table shows it (a line of a node's card, a database operation).
QString ShownLineTime(double seconds);
// What one worker of the place spends on one operation there, as the table shows it: the figure a place's
// total adds, worked out from that operation alone.
QString ShownOneWorkerTime(const TOneOperation &op, int32_t place);
