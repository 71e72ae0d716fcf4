// The older manual assignment window over the joined form of the technology: a row per operation with its
// worker count and its places as columns (division of labour).
#pragma once

#include "f_handoper.h"

class THandOperDialog : public THandOperForm
{
    Q_OBJECT
public:
    explicit THandOperDialog(QWidget *owner = nullptr);

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void SetupColumns() override;
    void FillRow(int32_t row, int32_t line) override;
    THandTotals RowTotals(int32_t line) const override;
    QString SecondTotal(const std::vector<int32_t> &lines, const TTimeTotal &sum) const override;
    void CellEdited(int32_t row, int32_t col) override;
    bool TakeTolerance(QLineEdit *box, float &value) override;
};

// The one instance, made on first use.
THandOperDialog &HandOperDialog(QWidget *owner);

// The workers an operation line can have: every figure of a place shares a line's time among 1..10 of them.
constexpr int32_t MaxLineWorkers = 10;
// The worker count column of the older window typed in: an empty text or one that is no number is refused
// with a word and changes nothing; otherwise the number held to 1..MaxLineWorkers becomes OpNumWrk, 1 clears
// the further places, and the places are spread over the workers (SpreadWorkers). False when nothing changed.
bool TakeWorkerCount(Op &line, const QString &text);
// The place list of a line worked by OpNumWrk workers, each spending its time over the workers: the further
// places of its workers (the first OpNumWrk - 1) take a worker's time each, and the own place keeps the rest,
// so that a worker given no further place works at the own place and the operation's time stays whole.
void SpreadWorkers(Op &line);
// A place column typed in: a number held to 0..300; false (the old place kept) for an empty text or one that
// is no number.
bool TakePlaceCell(const QString &text, int32_t &place);
// The further places of a line emptied, as one worker leaves them.
void ClearFurtherPlaces(Op &line);
// The worker count of a joined line raised to the workers its places take as every figure counts them
// (OpPlaces): a further place elsewhere stands for a worker of its own, while one at the line's own place,
// left there by the division of a line of one worker, brings none. Only where the figures stay as they were;
// false when nothing was raised.
bool RaiseWorkersToPlaces(Ops &doc, int32_t line);
// The same with the line's places as OpPlaces gives them now.
bool RaiseWorkersToPlaces(Ops &doc, int32_t line, const std::vector<TOpAtPlace> &places);
