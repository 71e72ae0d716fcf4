// The screen colours of the pens of imported HP-GL drawings and DXF layers: a grid of pens 0..48 whose colour
// cell opens the colour dialog; every change goes to the settings at once (pattern import).
#pragma once

#include <QDialog>
#include <QString>
#include <QTableWidget>

#include <cstdint>

class QPainter;
class QPushButton;

constexpr int32_t PenColorRows = 50; // the header row and pens 0..48

class Tpencolors : public QDialog
{
    Q_OBJECT
public:
    explicit Tpencolors(QWidget *parent = nullptr);

    QTableWidget *DrawGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    // The window caption; empty gives "Colors".
    QString capt;
    // The current pen, its number drawn in red.
    int32_t cpen = 0;

    void FormCreate();
    void FormShow();
    void DrawGrid1DrawCell(int32_t col, int32_t row, const QRect &rect, QPainter &painter) const;
    void DrawGrid1SelectCell(int32_t col, int32_t row);

protected:
    void showEvent(QShowEvent *event) override;
};
