// Rules that turn the stored times and rates of a technology into norm times, prices, tariffs, the takt,
// place loads, output per shift, node times and thread consumption (technology document and storage).
#pragma once

#include "dt_root.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

constexpr int32_t MaxNodeTimes = 400;
// Decimals a price can be rounded to: a price times 10 to the power of more would leave the integers the
// rounding works in, and the settings offer no more.
constexpr int32_t MaxPriceDecimals = 10;

// Node time of one node, keyed by the OpNum of its header.
struct NodeTimeRec {
    int32_t key = 0;
    float time = 0;
};
// Entries 1..count of 1..400.
struct NodeTimeTable {
    int32_t count = 0;
    std::array<NodeTimeRec, MaxNodeTimes + 1> e{};
};

// (1 + percent / 100) x time x TimeFactor, rounded to a Single.
float CalcNormTime(float percent, float time);
float GetOpNormTime(const Op &line);  // at the line's work place
float GetOpNormTime0(const Op &line); // of the whole operation
// The same worked on the decimals the figures stand for, without the Single's rounding: 74.075 s at a factor
// of 0.9 are 66.6675 s, which a window rounds to 66.668. `time` is a decimal of seconds (SingleDecimal of a
// held time, or a sum of such).
double NormSeconds(float percent, double time);
double OpNormSeconds(const Op &line); // at the line's work place
// The price of the place time's share of the full time at the rate: (1 + percent / 100) x placeTime x
// TimeFactor x rate, the exact product of the decimals the Singles stand for, rounded once to APt3 decimals
// (up when WorkInfo.roundup is on and the fraction passes a hundredth of the last unit); 0 for a full time of
// 0.
float CalcTimePrice(float percent, float placeTime, float fullTime, float rate);
float GetOpPrice(const Op &line); // 0 for a node header
// The same as the decimal it is (7.664, not the Single a hair off it), for a window or a file to show.
double TimePrice(float percent, float placeTime, float fullTime, float rate);
double OpPriceOf(const Op &line);
// Decimals the technology file keeps of a rate and of the norm percentage: a rate or percentage the document
// takes in is held in them, as times are (KeptFullTime).
constexpr int32_t RateDecimals = 5;
float KeptRate(double x);
// A figure the technology file and the operations base keep to the thousandth (a seam segment's length,
// coefficient and value; the time and thread of a chain or a tack), as they write it.
float KeptThousandth(double x);
// Price per second of the line's work kind and grade, in the decimals the file keeps of a rate.
float GetOpTariff(const Op &line);
void SetOpGrade(Op &line, int32_t g);
QString FormatPrice(double x);
// A total of prices (the product's, a place's, a node's) in the totals' format F4, trimmed; its decimals are
// kept, so 43.60 does not read as 43.6 beside a place's 9.46.
QString FormatPriceTotal(double x);

// A total of figures held as Singles. A price is rounded to the price decimals and a norm time is what was
// typed, but a Single holds either a hair off that decimal; added up as Singles, a total whose figures meet
// at a half lands just under it and reads a cent less than the sum of the figures shown. Each figure is added
// as a whole number of units of its last decimal, so the total is the decimal sum, which every window, report
// and export then rounds by the one rule of FloatToFixed.
class TDecimalSum
{
public:
    explicit TDecimalSum(int32_t decimals);
    void Add(double x, int32_t times = 1);
    double Value() const;

private:
    double scale_;
    // In 128 bits: a price of ten decimals past 9.2e8 has more units than 64 bits hold.
    __int128 units_ = 0;
};
TDecimalSum PriceSum(); // in the price decimals APt3

// The product's price and norm time: the totals over the operations (a node header's time is that of its
// lines and is not counted again; a divided operation is priced whole, as it is before it is divided).
struct TTechTotals {
    double Price = 0;
    double Time = 0; // seconds, the decimal sum of the operations' norm times
};
TTechTotals TechTotals(const Ops &doc);

// A work place as every view, report and export of the program counts it. An operation's workers share its
// time: each of them works at one of its places, the first OpNumWrk - 1 further places naming where the
// others stand and every worker given no place of his own standing at the operation's own place, which keeps
// the time its further places leave. In the divided form the lines of one division group are that operation,
// its main line speaking for it. A place's time is the time one of its workers spends on a garment: each
// operation adds what one of its workers there spends on it (OneWorker). Its output per shift, its load
// against the takt and its mean grade come from that time in seconds, whatever unit or format shows it. The
// operations of a place share its workers: it has as many as the most any of them brings. Its price is what
// the work done there is paid: the prices of the operations' parts there, as their lines show them (summed as
// TDecimalSum sums them), so that the places add up to the product.
struct TPlaceFigures {
    bool Any = false; // an operation line is worked there
    int32_t Workers = 0;
    double Time = 0; // seconds one worker of the place spends on a garment
    double Price = 0;
    double TimeGrade = 0; // Time weighted by the lines' grades
    double MeanGrade() const { return Time > 0 ? TimeGrade / Time : 0.0; }
};

// A part of an operation: its own place, or a further place its place list names (in the divided form, one
// line of its division group). The own part keeps what the further parts leave of the whole, in time and in
// price: each further part is priced as its time is (118 s at 0.04509 by two workers, 59 s each, 2.660), the
// own part what they leave of the operation's price (5.321 - 2.660 = 2.661), so that the parts add up to it.
struct TOpPart {
    int32_t Line = 0; // the document line that shows the part: its own line in the divided form
    int32_t Place = 0;
    double Time = 0;  // norm seconds
    double Price = 0; // in the price decimals
};
// An operation's work at one of its places, each place once: all its workers there, and what one of them
// spends on it. A worker's share of an operation of several workers is made in the decimals the file keeps
// of a place time (WorkerShare): 118 s for three are 39.33 s each, wherever they stand; the own place keeps
// the rest, which the one worker standing there alone spends with his share.
struct TWorkAt {
    int32_t Place = 0;
    int32_t Workers = 1;
    double Time = 0;      // norm seconds of all its workers there
    double OneWorker = 0; // norm seconds one of them spends on it
};
// One operation: the line speaking for it, its whole norm time, its parts (the own part first) and its places
// (the own place first), as ranges of the model's Parts and Places.
struct TOperationWork {
    int32_t Main = 0;
    double Whole = 0; // norm seconds
    double Price = 0; // of the whole operation, in the price decimals
    int32_t FirstPart = 0, PartCount = 0;
    int32_t FirstPlace = 0, PlaceCount = 0;
};

// The document's work in seconds, worked out once: every operation's parts and places, every document line's
// norm time as it stands in the document's form, the places 0..MaxPlace (place 0 holds the lines without a
// place) and the product's totals. No unit, format or window changes any of it; what a window shows is made
// from it (dt_shown).
class TPlaceModel
{
public:
    explicit TPlaceModel(const Ops &doc);

    const std::vector<TOperationWork> &Operations() const { return operations_; }
    std::span<const TOpPart> Parts(const TOperationWork &op) const;
    std::span<const TWorkAt> Places(const TOperationWork &op) const;
    // The operation a document line belongs to, nullptr for a node header or a line out of range.
    const TOperationWork *OperationOfLine(int32_t line) const;
    // Norm seconds document line i stands for: an operation's whole time in the joined form, its part's in
    // the divided form, a node header's own.
    double LineTime(int32_t line) const;
    // The price document line i shows, as LineTime its time: the whole operation's joined, its part's
    // divided; 0 for a node header.
    double LinePrice(int32_t line) const;
    int32_t LineCount() const { return int32_t(lineTime_.size()) - 1; }
    // The parts of every operation together.
    std::size_t PartCount() const { return parts_.size(); }

    const std::vector<TPlaceFigures> &PlaceFigures() const { return places_; }
    const TPlaceFigures &Place(int32_t place) const;
    const TTechTotals &Totals() const { return totals_; }
    // The product's time over the planned workers; 0 without workers.
    double Takt() const { return takt_; }

private:
    std::vector<TOperationWork> operations_;
    std::vector<TOpPart> parts_;
    std::vector<TWorkAt> workAt_;
    std::vector<int32_t> operationOfLine_; // index into operations_, -1 for none
    std::vector<double> lineTime_, linePrice_;
    std::vector<TPlaceFigures> places_;
    TTechTotals totals_;
    double takt_ = 0;
};

// One operation alone, with its parts and places (FirstPart and FirstPlace 0): what the model holds of it, for
// a window that asks about one line without the whole document's work.
struct TOneOperation {
    TOperationWork Work;
    std::vector<TOpPart> Parts;
    std::vector<TWorkAt> Places;
};
// The operation document line i belongs to; no parts for a node header.
TOneOperation OperationWork(const Ops &doc, int32_t line);
// The price document line i shows (TPlaceModel::LinePrice), worked out from its operation alone.
double LinePrice(const Ops &doc, int32_t line);

struct TOpAtPlace {
    int32_t Place = 0;
    float Time = 0;      // what one worker of the place spends on the line there
    int32_t Workers = 1; // the operation's workers at the place
};
// The places 0..MaxPlace document line i is worked at, with its share there; none for a node header. A line
// of a divided operation is worked at its own place only; where several of the operation's workers stand
// there, the line takes its part of what one of them spends on the operation.
std::vector<TOpAtPlace> OpPlaces(const Ops &doc, int32_t i);
// The same of line i when its operation was worked out already.
std::vector<TOpAtPlace> OpPlaces(const Ops &doc, int32_t i, const TOneOperation &work);
// Whether document line i is worked at the place, as OpPlaces has it: the lists of places by place, in the
// report and the Word export, show a line where it is worked and nowhere else.
bool OpWorkedAt(const Ops &doc, int32_t i, int32_t place);
TPlaceFigures PlaceFigures(const Ops &doc, int32_t place);
// Places 0..MaxPlace in one pass over the lines; place 0 holds the lines without a place.
std::vector<TPlaceFigures> AllPlaceFigures(const Ops &doc);
// The workers of the places 1..MaxPlace at which the given lines (all operation lines) are worked; `figures`
// the document's AllPlaceFigures, when the caller has them already.
int32_t WorkersOfPlaces(const Ops &doc, const std::vector<int32_t> &lines);
int32_t WorkersOfPlaces(const Ops &doc, const std::vector<int32_t> &lines,
                        const std::vector<TPlaceFigures> &figures);
int32_t WorkersOfPlaces(const Ops &doc);
// The workers the places 1..MaxPlace take (a place as many as the most any of its operations brings there),
// counted without pricing the work, and whether some operation stands at no place.
struct TPlaceWorkers {
    int32_t Needed = 0;
    bool Unplaced = false;
};
TPlaceWorkers PlaceWorkers(const Ops &doc);

// The product's norm seconds over the planned workers, as the decimal it is; 0 without workers.
double TechTakt(const Ops &doc);
// Figures of CurOps; none of them changes the document.
float CalcTechTakt();
float CalcPlaceTime(int32_t place); // the Time of PlaceFigures
float CalcShiftOutput(float time);
// The output of a shift of that many seconds at that time per piece; CalcShiftOutput at the shift of the work
// settings. The time in seconds as the model has it, never as a window shows it; the output the decimal
// quotient, so that it rounds as the user's division does (28800 / 24.003 s = 1199.85002, 1199.9).
double ShiftOutput(double shiftSeconds, double time);
double ShiftOutputOf(double time);
void BuildNodeTimeTable(NodeTimeTable &table);
float GetNodeTime(int32_t key, const NodeTimeTable &table);

// One worker's part of an operation's time shared by that many workers, in the decimals the file keeps of a
// place time: 118 s for three are 39.33 s each, the own place keeping what the others leave.
float WorkerShare(float whole, int32_t workers);
// A line's time shared by its workers: the further places of its workers (the first OpNumWrk - 1) take one
// worker's share of OpUchTime each, the own place what they leave; further places beyond the workers are
// given up, as fewer workers stand at fewer places. Every window that shares a line so asks this.
void ShareLineTime(Op &line);
// The further parts of an operation of `whole` seconds when its time becomes `seconds`: each keeps its share
// of the time, in the decimals the file keeps of a place time, a worker's share (WorkerShare, as
// ShareLineTime makes it) staying a worker's share (80 s by two: 40.00 each; 20 + 20 s a division
// placed: 30.60 + 30.60 for 61.2 s); together they never pass the new time, the own part taking what they
// leave.
std::vector<float> KeptPartTimes(float whole, float seconds, int32_t workers,
                                 const std::vector<float> &parts);
// A time typed for a line of the joined form worked at several places is its time: its places keep their
// shares of it (KeptPartTimes), the own place what they leave.
void ShareTypedTime(Op &line, float seconds);
// The time given to line i of the divided form, a line of a divided operation, is the operation's time: every
// line of its division group takes it, its part lines their shares of it (KeptPartTimes) and its main line
// what they leave, as the operation joined and given the time by ShareTypedTime would be divided.
void ShareDividedTime(Ops &doc, int32_t i, float seconds);

// Place times of a line read from a file of a format without them.
void RecalcPlaceTimes(Op &line);

// Threads of CurOps with their lengths into ThreadTypes; false when a thread found no room among the ten
// (its lengths are then left out).
bool BuildThreadTypes();
// 1-based index of the listed thread with that designation, 0 when it is not listed.
int32_t ThreadTypeIndex(const QString &tex);
// The threads a summary of the consumption shows, one after another: those of ThreadTypes with a length (a
// thread listed only by a slot of no factor has none), as indexes 1.. in their order.
std::vector<int32_t> ThreadTypesWithLength();
bool ThreadTypesHaveRoom();
// A thread's figures as the views, the report and the Word export show them, from the decimals their Singles
// stand for: a length of centimetres in metres, the weight in grams of that length at grams per kilometre,
// and a length times a take-up factor.
double ThreadMetres(float centimetres);
double ThreadGrams(float centimetres, float gramsPerKm);
double ThreadLength(float length, float factor);

// The worker of the first line at that place with a personnel number; a cleared worker and false when none.
bool FindPlaceWorker(int32_t place, PeopData &worker);
QString FormatOpNormTime(const Op &line);
