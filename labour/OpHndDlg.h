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
    QString SecondTotal(const std::vector<int32_t> &lines, float sum) const override;
    void CellEdited(int32_t row, int32_t col) override;
    bool TakeTolerance(QLineEdit *box, float &value) override;
};

// The one instance, made on first use.
THandOperDialog &HandOperDialog(QWidget *owner);

// The worker count column of the older window typed in: an empty text changes nothing; otherwise the number
// (0 when it is none) held to 0..15 becomes OpNumWrk, 1 clears the further places, and every place time
// becomes the time per worker. False when nothing changed.
bool TakeWorkerCount(Op &line, const QString &text);
// A place column typed in: a number held to 0..300; false (the old place kept) for an empty text or one that
// is no number.
bool TakePlaceCell(const QString &text, int32_t &place);
// The further places of a line emptied, as one worker leaves them.
void ClearFurtherPlaces(Op &line);
