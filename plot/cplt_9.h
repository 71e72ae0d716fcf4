// The grade-colour dialog of the plotting settings: the 15 colours the sizes of a nest are drawn in
// (markers, plotting and cutting).
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QPainter;
class QPushButton;
class QTableWidget;

// Rows offered: one per pen, 15 for page plotters, never more than 15.
int32_t GradeColorRows(int32_t model, int32_t penCount);
// The colour dialog's custom colours: "COLORA=" .. "COLORO=" and the colour as 8 upper-case hex digits.
QStringList GradeCustomColors(const std::array<int32_t, 15 + 1> &gc);

// Controls: StringGrid1 (number, colour), Button1 "change", Button2 OK, Button3 Cancel.
class Tcplt9 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcplt9(QWidget *parent = nullptr);

    std::array<int32_t, 15 + 1> GC{}; // [1..15]
    QTableWidget *StringGrid1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;

    void FormActivate();
    void DrawCell(int32_t col, int32_t row, const QRect &rect, QPainter &painter) const;
    // Opens the colour dialog on the current row's colour.
    void ChangeClick();
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;
};
